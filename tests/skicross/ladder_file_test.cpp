// The ladder file's 56-byte records: numbers, layouts, what reads back, and
// the records that are refused.

#include "skicross/ladder_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace vexal::test {
namespace {

std::string recordBytes(const std::string& path, int n) {
    const std::string all = TempDir::readFile(path);
    return all.substr(static_cast<std::size_t>(n - 1) * 56, 56);
}

TEST(LadderFile, RecordNumbers) {
    const struct {
        int heat, position, record;
    } cases[] = {{1, 1, 1},     {3, 2, 14},     {16, 6, 96}, {100, 7, 107}, {100, 99, 199},
                 {200, 1, 201}, {200, 14, 214}, {17, 1, 0},  {1, 7, 0},     {200, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(ladderRecordNo(c.heat, c.position), c.record) << c.heat << "/" << c.position;
}

TEST(LadderFile, SlotInformationAndTextRecordsAsStoredAndReadBack) {
    TempDir dir;
    const std::string path = dir.file("SXM16.MLD");
    EXPECT_FALSE(ReadLadderRecord(path, 1, 1).ok()) << "a read creates no file";
    EXPECT_FALSE(std::filesystem::exists(path));

    LadderRecord slot;
    slot.Rank = "7";
    slot.Bib = "12";
    slot.Place = "3";
    slot.Stat = "DNF";
    slot.Colour = "2";
    slot.StartSlot = "4_02_1";
    slot.NextSlot = "4_XX_3";
    ASSERT_TRUE(WriteLadderRecord(path, 2, 1, slot).ok());
    EXPECT_EQ(recordBytes(path, 7), " 7  12  3 DNF 2" + std::string(5, ' ') + "  4_02_1" + std::string(10, ' ') +
                                        "  4_XX_3" + std::string(10, ' '));
    // Records never written before it read blank.
    EXPECT_EQ(TempDir::readFile(path).size(), 7u * 56);
    auto back = ReadLadderRecord(path, 2, 1);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->Rank, " 7");
    EXPECT_EQ(back->Bib, " 12");
    EXPECT_EQ(back->Place, " 3");
    EXPECT_EQ(back->Stat, "DNF");
    EXPECT_EQ(back->NextSlot, "4_XX_3");
    EXPECT_EQ(back->FinalPlace, "");
    EXPECT_EQ(back->Name, "");
    auto never = ReadLadderRecord(path, 1, 3);
    ASSERT_TRUE(never.ok());
    EXPECT_EQ(never->Bib, "   ");

    LadderRecord info;
    info.Name = std::string(45, 'N');
    info.Nation = "SUI/Valais-Ouest";
    info.Division = "J1";
    info.Bib = "ignored";
    ASSERT_TRUE(WriteLadderRecord(path, 100, 7, info).ok());
    EXPECT_EQ(recordBytes(path, 107), std::string(40, 'N') + " SUI/Valais-O J1");
    back = ReadLadderRecord(path, 100, 7);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->Rank, "  7");
    EXPECT_EQ(back->Name, std::string(40, 'N'));
    EXPECT_EQ(back->Nation, "SUI/Valais-O");
    EXPECT_EQ(back->Division, "J1");
    EXPECT_EQ(back->Bib, "");

    LadderRecord line;
    line.Text = "Zürich Open";
    ASSERT_TRUE(WriteLadderRecord(path, 200, 1, line).ok());
    EXPECT_EQ(recordBytes(path, 201), "Z\xFCrich Open" + std::string(45, ' '));
    EXPECT_EQ(ReadLadderRecord(path, 200, 1)->Text, "Zürich Open");

    // A bib of 1234 keeps its last three digits.
    slot.Bib = "1234";
    ASSERT_TRUE(WriteLadderRecord(path, 16, 6, slot).ok());
    EXPECT_EQ(ReadLadderRecord(path, 16, 6)->Bib, "234");

    const std::string before = TempDir::readFile(path);
    for (auto [heat, pos] : {std::pair{200, 11}, std::pair{100, 100}, std::pair{17, 1}}) {
        FileStatus st = WriteLadderRecord(path, heat, pos, line);
        EXPECT_FALSE(st.ok());
        EXPECT_EQ(st.message(), kNoSuchLadderRecord);
    }
    EXPECT_EQ(TempDir::readFile(path), before);
}

TEST(LadderFile, FieldSizeAndGenderFromTheName) {
    EXPECT_EQ(ladderFieldSize("/races/BigAirM32.MLD"), 32);
    EXPECT_EQ(ladderGender("/races/BigAirM32.MLD"), 'M');
    EXPECT_EQ(ladderFieldSize("/races/CupF08.FLD"), 8);
    EXPECT_EQ(ladderFieldSize("/races/CupF24.FLD"), 24);
    EXPECT_EQ(RacersPerHeat(24), 6);
    EXPECT_EQ(RacersPerHeat(48), 6);
    EXPECT_EQ(RacersPerHeat(16), 4);
}

}  // namespace
}  // namespace vexal::test
