// The sibling product's race file: its record to texts and back, the bib
// index and its rewrite.

#include "exchange/skel_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/text_routines.h"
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

// Every text field of a record at its own offset and width: each field is
// filled with a letter of its own, so a field read a byte off shows its
// neighbour's letter. Left-set and right-set fields alike read as stored.
TEST(SkelFieldsTest, EveryTextFieldIsReadAtItsOwnPlace) {
    struct Field {
        int no, offset, bytes;
    };
    const std::vector<Field> fields = {
        {1, 0, 40},   {2, 40, 7},   {3, 47, 5},    {4, 52, 7},    {5, 59, 3},    {6, 62, 3},    {7, 65, 3},
        {8, 68, 3},   {9, 71, 2},   {12, 81, 3},   {13, 84, 3},   {14, 87, 3},   {20, 110, 5},  {21, 115, 1},
        {23, 120, 4}, {24, 124, 8}, {25, 132, 8},  {26, 140, 8},  {34, 176, 10}, {35, 186, 10}, {36, 196, 3},
        {40, 211, 7}, {41, 218, 7}, {42, 225, 3},  {43, 228, 3},  {44, 231, 3},  {45, 234, 3},
    };
    std::string record = currentRecord({});
    auto letter = [](int no) { return static_cast<char>((no % 2 ? 'A' : 'a') + no % 26); };
    for (const Field& f : fields)
        putText(record, f.offset, f.bytes, std::string(static_cast<std::size_t>(f.bytes), letter(f.no)));
    SkelFields read = SkelRacerToFields(record);
    for (const Field& f : fields)
        EXPECT_EQ(read[static_cast<std::size_t>(f.no)], std::string(static_cast<std::size_t>(f.bytes), letter(f.no)))
            << "field " << f.no;
    // Written back, every byte stays where it was.
    const std::string again = FieldsToSkelRacer(read);
    EXPECT_EQ(again.substr(0, 106), record.substr(0, 106));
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

// Number fields keep every integer digit they hold: a run time of an hour or
// a penalty of 3600 s reads whole and goes back into the record unchanged.
TEST(SkelFieldsTest, NumberFieldsOfAThousandAndMoreKeepEveryDigit) {
    struct Field {
        int no, offset;
        float value;
        std::string text;
    };
    const std::vector<Field> fields = {
        {10, 73, 1500.0f, "1500.00"},  {11, 77, 12345.5f, "12345.50"}, {15, 90, 1234.5f, "1234.50"},
        {16, 94, 3600.0f, "3600.00"},  {17, 98, 1001.25f, "1001.25"},  {18, 102, 999.75f, "999.75"},
        {22, 116, 1000.0f, "1000.00"}, {38, 203, 2500.0f, "2500.00"},  {39, 207, 45.5f, "045.50"},
    };
    std::string record = currentRecord({"Long Run", "", "", "8"});
    for (const Field& f : fields) putFloat(record, f.offset, f.value);
    SkelFields f = SkelRacerToFields(record);
    for (const Field& d : fields) EXPECT_EQ(f[d.no], d.text) << "field " << d.no;
    const std::string again = FieldsToSkelRacer(f);
    for (const Field& d : fields) EXPECT_EQ(again.substr(d.offset, 4), record.substr(d.offset, 4)) << d.no;

    // The index rewrites every record: the digits stay there as well.
    TempDir dir;
    const std::string path = dir.file("Long.rcr");
    TempDir::writeFile(path, record);
    ASSERT_TRUE(LoadSkelRaceFile(path).ok());
    const SkelFields after = SkelRacerToFields(TempDir::readFile(path));
    EXPECT_EQ(after[15], "1234.50");
    EXPECT_EQ(after[17], "1234.50");  // the timed run follows the counted one
    EXPECT_EQ(after[16], "3600.00");
    EXPECT_EQ(after[18], "3600.00");
    EXPECT_EQ(after[11], "12345.50");
}

// Blank rule C (field 10 without statuses), and the zeros of fields 27-33:
// "no value" in an older writer's record (marker 0) only.
TEST(SkelFieldsTest, FieldTenBlankRuleAndZerosOfTheSectionFields) {
    struct Case {
        std::string stat1, stat2;
        float field10, marker, field27;
        std::string text10, text27;
    } cases[] = {
        {"", "", 0, 6.6f, 0, "      ", STRNUM(0, -4, 2)},
        {"DNF", "", 0, 6.6f, 12.5f, "000.00", STRNUM(12.5, -4, 2)},
        {"", "DNQ", 0, 6.6f, -1, "000.00", "       "},
        {"", "", 12.5f, 0, 0, "012.50", "       "},
        {"", "", 0, 0, 3.25f, "      ", STRNUM(3.25, -4, 2)},
    };
    for (const auto& c : cases) {
        std::string record = currentRecord({"A", "", "", "1", "", "", "", "", "", 1, c.stat1, c.stat2}, c.marker);
        putFloat(record, 73, c.field10);
        putFloat(record, 148, c.field27);
        const SkelFields f = SkelRacerToFields(record);
        EXPECT_EQ(f[10], c.text10) << c.stat1 << "|" << c.stat2 << "|" << c.marker;
        EXPECT_EQ(f[27], c.text27) << c.stat1 << "|" << c.stat2 << "|" << c.marker;
    }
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

    // A file with nothing left to normalise is read, never replaced: the
    // sibling product keeps the very file it wrote.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    auto again = LoadSkelRaceFile(path);
    ASSERT_TRUE(again.ok()) << again.message();
    EXPECT_EQ(again->entries.size(), 3u);
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(TempDir::readFile(path), after);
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
