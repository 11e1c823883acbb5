// The ladder file's 56-byte records and the seed tables of the first round.

#include "skicross/ladder_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixture_pass.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

// The heat picks one of three ranges. Heats 1 to 16 hold six records each, numbered (heat - 1) * 6
// + pos, so heat 3 position 2 is 12 + 2 = 14 and heat 16 position 6 is 96, the last slot. Heat
// values 100 and 200 are simply added to the position: 100 + 7 = 107 for information, 200 + 14 =
// 214 for text.
TEST(LadderFileTest, RecordNumbersOfSlotsInformationAndText) {
    struct Case {
        int heat, pos, record;
    } cases[] = {{1, 1, 1}, {3, 2, 14}, {16, 6, 96}, {100, 7, 107}, {200, 1, 201}, {200, 14, 214}};
    for (const auto& c : cases) EXPECT_EQ(ladderRecordNumber(c.heat, c.pos), c.record) << c.heat << "," << c.pos;
}

TEST(LadderFileTest, SlotRecordBytesAndReadBack) {
    TempDir dir;
    const std::string file = dir.file("M16.MLD");
    LadderRecord r;
    r.Rank = "7";
    r.Bib = "12";
    r.Place = "3";
    r.Stat = "DNF";
    r.Colour = "2";
    ASSERT_TRUE(inPass([&] { return WriteLadderRecord(file, 2, 1, r); }));
    const std::string bytes = TempDir::readFile(file);
    // Heat 2 position 1 is record 7, so the file ends right after it: 7 * 56 = 392 bytes.
    ASSERT_EQ(bytes.size(), 7u * 56);
    EXPECT_EQ(bytes.substr(0, 6 * 56), std::string(6 * 56, '\0'));  // records 1-6 never written
    // Values are right-aligned in fixed columns with one blank between them: rank 2 wide, bib 3,
    // place 2, status 3, colour 1. That makes 15 characters, and 41 blanks fill the record up to
    // 56.
    EXPECT_EQ(bytes.substr(6 * 56), " 7  12  3 DNF 2" + std::string(41, ' '));

    LadderRecord back;
    // A slot record stores no name, so the read has to empty this field itself; otherwise a reused
    // record would carry over the previous racer's name.
    back.Name = "left over";
    ASSERT_TRUE(ReadLadderRecord(file, 2, 1, back));
    // Numbers come back with their leading blanks at full column width, so callers must trim them
    // before comparing.
    EXPECT_EQ(back.Rank, " 7");
    EXPECT_EQ(back.Bib, " 12");
    EXPECT_EQ(back.Place, " 3");
    EXPECT_EQ(back.Stat, "DNF");
    EXPECT_EQ(back.Colour, "2");
    // The joined string is empty only if every one of these fields is empty, including the slot
    // columns that were written as blanks.
    EXPECT_EQ(back.FinalPlace + back.StartSlot + back.HeatSlot + back.NextSlot + back.Name + back.Text, "");

    // A record never written reads as NUL characters.
    LadderRecord hole;
    ASSERT_TRUE(ReadLadderRecord(file, 1, 3, hole));
    // NUL characters are not trimmed like blanks: the bib keeps its three columns, so an unwritten
    // slot can be told from one written with an empty bib.
    EXPECT_EQ(hole.Bib, std::string(3, '\0'));
}

TEST(LadderFileTest, InformationAndTextRecordsAndRefusals) {
    TempDir dir;
    const std::string file = dir.file("F08.FLD");
    LadderRecord info;
    info.Name = std::string(45, 'N');
    info.Nation = "SWITZERLAND/X";
    info.Division = "J";
    ASSERT_TRUE(inPass([&] { return WriteLadderRecord(file, LadderInfoHeat, 7, info); }));
    LadderRecord back;
    ASSERT_TRUE(ReadLadderRecord(file, LadderInfoHeat, 7, back));
    // The stored bytes of an information record hold only name, nation and division. The rank is
    // filled from the position asked for, right-aligned to three characters.
    EXPECT_EQ(back.Rank, "  7");
    EXPECT_EQ(back.Name, std::string(40, 'N'));
    EXPECT_EQ(back.Nation, "SWITZERLAND/");
    EXPECT_EQ(back.Division, "J");
    // Bib 7 is record 107, which starts at byte 106 * 56. Name and nation are cut at the right to
    // 40 and 12 columns; with the blank after the name and three columns for the division that
    // gives 40 + 1 + 12 + 3 = 56.
    EXPECT_EQ(TempDir::readFile(file).substr(106 * 56), std::string(40, 'N') + " SWITZERLAND/  J");

    // Bibs 1 to 99 have an information record; positions 0 and 100 name none.
    for (int bib : {1, 99}) {
        LadderRecord named;
        named.Name = "Racer " + std::to_string(bib);
        ASSERT_TRUE(inPass([&] { return WriteLadderRecord(file, LadderInfoHeat, bib, named); })) << bib;
        ASSERT_TRUE(ReadLadderRecord(file, LadderInfoHeat, bib, back)) << bib;
        EXPECT_EQ(back.Name, named.Name) << bib;
    }
    for (int bib : {0, 100}) {
        // The whole content is compared, not just the size: position 0 would compute to record
        // 100, which lies inside the file by now and could be overwritten without the file
        // growing.
        const auto before = TempDir::readFile(file);
        LadderRecord named;
        named.Name = "Racer " + std::to_string(bib);
        EXPECT_FALSE(inPass([&] { return WriteLadderRecord(file, LadderInfoHeat, bib, named); })) << bib;
        EXPECT_EQ(TempDir::readFile(file), before) << bib;
    }

    LadderRecord slot;
    slot.Bib = "1234";
    ASSERT_TRUE(inPass([&] { return WriteLadderRecord(file, 1, 1, slot); }));
    ASSERT_TRUE(ReadLadderRecord(file, 1, 1, back));
    // A bib too long for its three columns loses its leading digits, whereas names and nations
    // lose their end.
    EXPECT_EQ(back.Bib, "234");

    const auto size = std::filesystem::file_size(file);
    LadderRecord text;
    text.Text = "line 11";
    EXPECT_FALSE(inPass([&] { return WriteLadderRecord(file, LadderTextHeat, 11, text); }));
    EXPECT_FALSE(inPass([&] { return WriteLadderRecord(file, 17, 2, slot); }));  // record 98
    EXPECT_EQ(std::filesystem::file_size(file), size);

    // A refused read must leave the caller's record as it was, unlike a successful one, which
    // empties the fields it does not find.
    LadderRecord untouched;
    untouched.Rank = "keep";
    EXPECT_FALSE(ReadLadderRecord(file, LadderTextHeat, 0, untouched));
    // Record 215: past the last.
    EXPECT_FALSE(ReadLadderRecord(file, LadderTextHeat, 15, untouched));
    EXPECT_FALSE(ReadLadderRecord(file, 17, 1, untouched));  // record 97
    EXPECT_FALSE(ReadLadderRecord(file, 1, 0, untouched));   // record 0: before the first slot
    EXPECT_EQ(untouched.Rank, "keep");
}

// The division sits right-aligned in the record's last two columns and is
// read back from the three before the end.
TEST(LadderFileTest, TheDivisionKeepsItsLastTwoCharacters) {
    TempDir dir;
    const std::string file = dir.file("M16.MLD");
    // Only the first entry spells out std::tuple; it fixes the element type for the braced ones
    // after it. " U16 " shows the order of steps: blanks are trimmed first, then the last two
    // characters kept, giving "16" and not "6 ".
    for (auto [written, stored, read] : {std::tuple{"J", " J", "J"}, {"JR", "JR", "JR"}, {" U16 ", "16", "16"}}) {
        SCOPED_TRACE(written);
        LadderRecord info;
        info.Name = "Ann";
        info.Division = written;
        ASSERT_TRUE(inPass([&] { return WriteLadderRecord(file, LadderInfoHeat, 12, info); }));
        // Bib 12 is record 112, starting at byte 111 * 56. Offset 53 in it is column 54, which
        // stays blank because a written division takes just columns 55 and 56.
        EXPECT_EQ(TempDir::readFile(file).substr(111 * 56 + 53), std::string(" ") + stored);
        LadderRecord back;
        ASSERT_TRUE(ReadLadderRecord(file, LadderInfoHeat, 12, back));
        EXPECT_EQ(back.Division, read);
        EXPECT_EQ(back.Name, "Ann");
    }
}

// A ladder file may carry a division of three characters, from column 54
// on (the column before the two this program writes): it is read whole, and
// the nation before it is not touched.
TEST(LadderFileTest, ADivisionOfThreeCharactersIsReadWhole) {
    struct Case {
        const char* columns54to56;
        const char* read;
    } cases[] = {{"U16", "U16"}, {"  J", "J"}, {"JR ", "JR"}, {"M  ", "M"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns54to56);
        TempDir dir;
        const std::string file = dir.file("M16.MLD");
        // The record is built by hand because WriteLadderRecord keeps two characters of a
        // division. The 111 records before it are NUL, as in a file where they were never written.
        std::string bytes(111 * 56, '\0');
        bytes += std::string("Ann") + std::string(37, ' ') + " " + "SUI/Club    " + c.columns54to56;
        ASSERT_EQ(bytes.size(), 112u * 56);
        TempDir::writeFile(file, bytes);
        LadderRecord back;
        ASSERT_TRUE(ReadLadderRecord(file, LadderInfoHeat, 12, back));
        EXPECT_EQ(back.Division, c.read);
        EXPECT_EQ(back.Nation, "SUI/Club");
        EXPECT_EQ(back.Name, "Ann");
    }
}

TEST(LadderFileTest, ReadingAMissingFileCreatesNothing) {
    TempDir dir;
    const std::string file = dir.file("M32.MLD");
    LadderRecord r;
    // A missing file is no failure: the read succeeds and gives the same NUL characters as an
    // unwritten record, so success does not prove that the file exists.
    ASSERT_TRUE(ReadLadderRecord(file, 5, 2, r));
    EXPECT_EQ(r.Rank, std::string(2, '\0'));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(LadderFileTest, FieldSizeAndGenderFromTheName) {
    // The folder name contains a dot as well, so the extension has to be taken from the file
    // name's own last dot.
    EXPECT_EQ(ladderFieldSizeOf("/races/sx.1/SXM16.MLD"), 16);
    EXPECT_EQ(ladderGenderOf("/races/sx.1/SXM16.MLD"), 'M');
    EXPECT_EQ(ladderFieldSizeOf("C:\\R\\F08.FLD"), 8);
    EXPECT_EQ(ladderGenderOf("C:\\R\\F08.FLD"), 'F');
    EXPECT_EQ(ladderFieldSizeOf("/r/ladder.MLD"), 0);
    // Both characters before the extension are the field's digits.
    EXPECT_EQ(ladderFieldSizeOf("/r/SXM1A.MLD"), 0);
    EXPECT_EQ(ladderFieldSizeOf("/r/SXMA6.MLD"), 0);
    EXPECT_EQ(ladderFieldSizeOf("/r/6.MLD"), 0);
    // The gender stands three characters before the extension; a shorter
    // name has none.
    EXPECT_EQ(ladderGenderOf("/r/f16.fld"), 'F');
    EXPECT_EQ(ladderGenderOf("/r/16.MLD"), 0);
    EXPECT_EQ(ladderGenderOf("/r/.MLD"), 0);
    EXPECT_EQ(RacersPerHeat(24), 6);
    EXPECT_EQ(RacersPerHeat(48), 6);
    EXPECT_EQ(RacersPerHeat(32), 4);
}

TEST(LadderSeedingTest, FieldsOf32And16FollowTheHeatTable) {
    std::vector<std::string> slots;
    // The result is indexed by rank, with entry 0 unused. An id reads as heats in the round, heat,
    // position: "8_02_4" is position 4 of heat 2 out of 8.
    SeedLadderSlots(slots, 32, "M32");
    struct Case {
        int rank;
        const char* id;
    } of32[] = {{1, "8_01_1"}, {2, "8_08_1"}, {16, "8_01_2"}, {17, "8_01_3"}, {25, "8_02_4"}, {32, "8_01_4"}};
    for (const auto& c : of32) EXPECT_EQ(slots[static_cast<size_t>(c.rank)], c.id) << c.rank;
    // Every heat gets four different ranks, one in each quarter of the field.
    for (int h = 1; h <= 8; ++h) {
        for (int p = 1; p <= 4; ++p) {
            // Zero stands for a slot no rank received. It fails the lower bound below even for
            // position 1, where that bound is 0.
            int found = 0;
            for (int r = 1; r <= 32; ++r)
                if (slots[static_cast<size_t>(r)] == "8_0" + std::to_string(h) + "_" + std::to_string(p)) found = r;
            EXPECT_GT(found, (p - 1) * 8) << h << "_" << p;
            EXPECT_LE(found, p * 8) << h << "_" << p;
        }
    }

    // The text chooses the table and the number sets how many ranks need an entry. Ranks 17 to 20
    // have no place in a field of 16 and get the tilde filler.
    SeedLadderSlots(slots, 20, "F16");
    const char* of16[] = {"",       "4_01_1", "4_04_1", "4_03_1", "4_02_1", "4_02_2", "4_03_2", "4_04_2", "4_01_2",
                          "4_01_3", "4_04_3", "4_03_3", "4_02_3", "4_02_4", "4_03_4", "4_04_4", "4_01_4"};
    for (int r = 1; r <= 16; ++r) EXPECT_EQ(slots[static_cast<size_t>(r)], of16[r]) << r;
    for (int r = 17; r <= 20; ++r) EXPECT_EQ(slots[static_cast<size_t>(r)], "~~~~~~~~");

    SeedLadderSlots(slots, 8, "M16");
    // With fewer racers than the field, the table is still filled completely: 16 ranks plus the
    // unused entry 0.
    EXPECT_EQ(slots.size(), 17u);
    EXPECT_EQ(slots[16], "4_01_4");
    SeedLadderSlots(slots, 24, "M24");
    // No table exists for 24. The vector still held "4_01_1" for rank 1, so the empty entry shows
    // that old ids are cleared.
    EXPECT_EQ(slots[1], "");
    std::vector<std::string> kept{"x"};
    // A count of zero returns before anything is cleared, so the caller's vector survives.
    SeedLadderSlots(kept, 0, "M32");
    EXPECT_EQ(kept, std::vector<std::string>{"x"});
}

TEST(LadderSeedingTest, BuildTableDiffersOnlyInPositions) {
    // Rank 25 is in heat 2 in both tables, but at position 2 here and at position 4 from
    // SeedLadderSlots.
    EXPECT_EQ(LadderSeedTables(25, "08"), "8_02_2");
    EXPECT_EQ(LadderSeedTables(3, "04"), "4_03_3");
    EXPECT_EQ(LadderSeedTables(7, "02"), "2_02_4");
    EXPECT_EQ(LadderSeedTables(0, "08"), "");
    EXPECT_EQ(LadderSeedTables(5, "03"), "");
    // Rank 0 and an unknown heat count give an empty string, but a rank above the field throws, so
    // callers must limit the rank first.
    EXPECT_THROW(LadderSeedTables(17, "04"), std::out_of_range);
}

// Every entry of both seed tables: for each heat of the first round, the
// qualification ranks in its positions 1-4, for fields of 32, 16 and 8.
// SeedLadderSlots gives each rank its slot; LadderSeedTables gives the slot
// of one rank for the ladder built from a qualification race, with the
// positions inside some heats in another order.
TEST(LadderSeedingTest, EveryRankOfEveryFieldHasItsSlot) {
    struct Heat {
        const char* prefix;
        int ranks[4];
    };
    // With h heats, the heat of top rank r gets r, 2h + 1 - r, 2h + r and 4h + 1 - r. For h = 8
    // and r = 5 that is 5, 12, 21, 28.
    const Heat serpentine[] = {
        {"8_01", {1, 16, 17, 32}}, {"8_02", {8, 9, 24, 25}},  {"8_03", {5, 12, 21, 28}}, {"8_04", {4, 13, 20, 29}},
        {"8_05", {3, 14, 19, 30}}, {"8_06", {6, 11, 22, 27}}, {"8_07", {7, 10, 23, 26}}, {"8_08", {2, 15, 18, 31}},
        {"4_01", {1, 8, 9, 16}},   {"4_02", {4, 5, 12, 13}},  {"4_03", {3, 6, 11, 14}},  {"4_04", {2, 7, 10, 15}},
        {"2_01", {1, 4, 5, 8}},    {"2_02", {2, 3, 6, 7}},
    };
    // Each heat has the same four ranks as above. A change that moves a rank to another heat would
    // break this; only the order within a heat may differ.
    const Heat built[] = {
        {"8_01", {1, 16, 17, 32}}, {"8_02", {9, 25, 24, 8}},  {"8_03", {5, 12, 21, 28}}, {"8_04", {4, 13, 29, 20}},
        {"8_05", {14, 3, 19, 30}}, {"8_06", {6, 22, 27, 11}}, {"8_07", {7, 10, 23, 26}}, {"8_08", {2, 18, 15, 31}},
        {"4_01", {1, 8, 9, 16}},   {"4_02", {4, 5, 12, 13}},  {"4_03", {6, 11, 3, 14}},  {"4_04", {10, 7, 2, 15}},
        {"2_01", {1, 4, 5, 8}},    {"2_02", {2, 3, 6, 7}},
    };
    struct Field {
        int size;
        const char* fieldText;
        const char* heats;
        char prefix;
    } fields[] = {{32, "M32", "08", '8'}, {16, "F16", "04", '4'}, {8, "M08", "02", '2'}};
    for (const Field& field : fields) {
        SCOPED_TRACE(field.fieldText);
        std::vector<std::string> slots;
        SeedLadderSlots(slots, field.size, field.fieldText);
        ASSERT_EQ(slots.size(), static_cast<size_t>(field.size) + 1);
        EXPECT_EQ(slots[0], "");
        EXPECT_EQ(LadderSeedTables(0, field.heats), "");
        int seen = 0;
        for (const Heat& h : serpentine) {
            // The first character of the id is the number of heats, which separates the three
            // fields sharing one table.
            if (h.prefix[0] != field.prefix) continue;
            for (int p = 1; p <= 4; ++p, ++seen)
                EXPECT_EQ(slots[static_cast<size_t>(h.ranks[p - 1])], std::string(h.prefix) + "_" + std::to_string(p))
                    << "rank " << h.ranks[p - 1];
        }
        for (const Heat& h : built) {
            if (h.prefix[0] != field.prefix) continue;
            for (int p = 1; p <= 4; ++p)
                EXPECT_EQ(LadderSeedTables(h.ranks[p - 1], field.heats),
                          std::string(h.prefix) + "_" + std::to_string(p))
                    << "rank " << h.ranks[p - 1];
        }
        // Guards the expectations themselves: if the prefix matched too few heats, the loops would
        // check less and still pass.
        EXPECT_EQ(seen, field.size);
    }
}

}  // namespace
}  // namespace vexal::test
