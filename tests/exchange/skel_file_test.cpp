// The sibling product's race file: its record to texts and back, the bib
// index and its rewrite.

#include "exchange/skel_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "skel_records.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

TEST(SkelFieldsTest, ARecordReadsAsTextsAndWritesBackUnchanged) {
    SkelRacer r{"Lee Ann", "12345", "SKI", "7", "U16", "85", "*", "CAN", "LW2", 0.875f, "DNF", "", 0, 62.5f};
    std::string record = currentRecord(r);
    SkelFields f = SkelRacerToFields(record);
    EXPECT_EQ(f[1], "Lee Ann");
    EXPECT_EQ(f[2], "  12345");
    EXPECT_EQ(f[3], "  SKI");
    EXPECT_EQ(f[5], "  7");
    EXPECT_EQ(f[8], "U16");
    EXPECT_EQ(f[19], "1985");  // "*" takes the two-digit year
    EXPECT_EQ(f[12], "DNF");
    EXPECT_EQ(f[15], "000.00");  // a run with a status keeps its zero
    EXPECT_EQ(f[16], "062.50");
    EXPECT_EQ(f[35], "LW2       ");
    EXPECT_EQ(f[37], "00.8750000");
    EXPECT_EQ(f[27], std::string(7, ' '));  // -1: no value
    EXPECT_EQ(f[46], "006.60");

    // Back to bytes: only the birth year and what the texts normalise change.
    const SkelFields before = f;
    std::string again = FieldsToSkelRacer(f);
    ASSERT_EQ(again.size(), 243u);
    EXPECT_EQ(SkelRacerToFields(again), before);
    EXPECT_EQ(again.substr(0, 106), record.substr(0, 106));
    EXPECT_EQ(again.substr(106, 4), "1985");
    EXPECT_EQ(again.substr(110), record.substr(110));
}

TEST(SkelFieldsTest, BlankRulesAndBirthYears) {
    struct Case {
        std::string stat1, stat2;
        float run1, run2;
        std::string col15, col16;
    };
    const std::vector<Case> cases = {
        {"", "", 0, 0, "      ", "      "},
        {"DNF", "", 0, 0, "000.00", "000.00"},
        {"", "DSQ", 0, 0, "      ", "000.00"},
        {"", "", 45.67f, 0, "045.67", "      "},
    };
    for (const auto& c : cases) {
        SkelFields f = SkelRacerToFields(
            currentRecord({"A", "", "", "1", "", "", "", "", "", 1, c.stat1, c.stat2, c.run1, c.run2}));
        EXPECT_EQ(f[15], c.col15) << c.stat1 << c.stat2;
        EXPECT_EQ(f[17], c.col15 == "      " ? c.col15 : STRNUM(c.run1 + 1, 3, 2));
        EXPECT_EQ(f[16], c.col16) << c.stat1 << c.stat2;
    }
    SkelFields f;
    f[19] = "1979";
    f[9] = "85";
    EXPECT_EQ(BirthYearField(f), "1979");
    f[19] = "    ";
    EXPECT_EQ(BirthYearField(f), "1985");
    f[9] = "  ";
    EXPECT_EQ(BirthYearField(f), "");
    // An older writer's zeros in fields 27..33 read as "no value".
    SkelFields old = SkelRacerToFields(currentRecord({"A", "", "", "1"}, 0));
    EXPECT_EQ(old[27], std::string(7, ' '));
    FieldsToSkelRacer(old);
    EXPECT_EQ(old[27], "-001.00");
}

TEST(SkelIndexTest, TheIndexSortsBibsSkipsDeletedRecordsAndNormalisesTheFile) {
    TempDir dir;
    const std::string path = dir.file("Cup.RCR");
    std::string bytes = currentRecord({"Ann", "", "", "12", "", "", "", "", "", 1, "", "", 50.25f, 51.5f}) +
                        currentRecord({"DELETED RECORD", "", "", "99"}, 0) +
                        currentRecord({"Bo", "", "", "3", "", "", "", "", "", 1, "", "", 40.0f}, 0) +
                        currentRecord({"Cy", "", "", "7"});
    TempDir::writeFile(path, bytes);
    auto index = LoadSkelRaceFile(path);
    ASSERT_TRUE(index.ok()) << index.message();
    EXPECT_EQ(index->SkelRecCount, 4);
    ASSERT_EQ(index->entries.size(), 3u);
    EXPECT_EQ(index->entries[0].recordNo, 3);
    EXPECT_EQ(index->entries[1].recordNo, 4);
    EXPECT_EQ(index->entries[2].recordNo, 1);

    std::string after = TempDir::readFile(path);
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_EQ(after.substr(243, 243), bytes.substr(243, 243));  // the deleted record is not rewritten
    for (int rec : {0, 2, 3}) {
        SkelFields f = SkelRacerToFields(after.substr(rec * 243, 243));
        EXPECT_EQ(f[17], f[15]) << rec;
        EXPECT_EQ(f[18], f[16]) << rec;
        EXPECT_EQ(f[46], "006.60") << rec;
        EXPECT_EQ(after.substr(rec * 243 + 241, 2), "\r\n");
    }
    EXPECT_EQ(SkelRacerToFields(after.substr(0, 243))[15], "050.25");

    struct Find {
        std::string bib;
        int position;
    };
    for (Find f : {Find{"3", 0}, Find{" 12", 2}, Find{"7", 1}, Find{"5", -1}, Find{"13", -1}, Find{"1", -1}})
        EXPECT_EQ(FindBibInList(*index, f.bib), f.position) << f.bib;
}

TEST(SkelIndexTest, ReadSkelHdrNeedsAFileThatHoldsSomething) {
    TempDir dir;
    std::string record;
    EXPECT_EQ(ReadSkelHdr(dir.file("missing.rcr"), record), 0);
    TempDir::writeFile(dir.file("empty.rcr"), "");
    EXPECT_EQ(ReadSkelHdr(dir.file("empty.rcr"), record), 0);
    TempDir::writeFile(dir.file("one.rcr"), currentRecord({"Ann", "", "", "1"}));
    EXPECT_EQ(ReadSkelHdr(dir.file("one.rcr"), record), 243);
    EXPECT_EQ(record.substr(0, 3), "Ann");
}

TEST(SkelIndexTest, ReadSkelRecordsReadsEveryRecordAndLeavesTheFileAsItIs) {
    TempDir dir;
    const std::string path = dir.file("race.rcr");
    // A ski cross racer: rank, seeded ladder slot, category, club and team.
    std::string first = currentRecord({"Ann", "", "SUI", "21", "SX", "", "", "GR"});
    putText(first, 120, 4, "1", true);
    putText(first, 124, 8, "4_01_1", true);
    const std::string bytes = first + currentRecord({"DELETED RECORD", "", "", "22"});
    TempDir::writeFile(path, bytes);

    const auto records = ReadSkelRecords(path);
    ASSERT_TRUE(records) << records.message();
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[1].substr(0, 14), SkelDeletedName);
    EXPECT_EQ(TempDir::readFile(path), bytes);  // not normalised, not rewritten

    const SkelFields f = SkelRacerToFields((*records)[0]);
    EXPECT_EQ(f[SkelNameField], "Ann");
    EXPECT_EQ(f[SkelBibField], " 21");
    EXPECT_EQ(f[SkelLadderRankField], "   1");
    EXPECT_EQ(f[SkelLadderSlotField], "  4_01_1");
    EXPECT_EQ(f[SkelLadderDivisionField], "SX ");
    EXPECT_EQ(f[SkelLadderNationField], "  SUI");
    EXPECT_EQ(f[SkelLadderNation2Field], "GR   ");

    // A file that is missing stays missing.
    EXPECT_FALSE(ReadSkelRecords(dir.file("missing.rcr")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.rcr")));
}

}  // namespace
}  // namespace vexal::test
