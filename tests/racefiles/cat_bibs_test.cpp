// Category bib walks, bib ranges of categories, the category of a bib, the pairing file and the race list.

#include "racefiles/cat_bibs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "common/time_units.h"
#include "file_bytes.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_list.h"
#include "racefiles/race_settings.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

using test::Bytes;

std::vector<int> walk(const std::string& list, int limit = 2000) {
    BibListCursor w(list);
    std::vector<int> out;
    for (int b = NextCatBib(w); b != 0 && static_cast<int>(out.size()) < limit; b = NextCatBib(w)) out.push_back(b);
    return out;
}

std::vector<int> span(int from, int to) {
    std::vector<int> v;
    for (int b = from; b <= to; ++b) v.push_back(b);
    return v;
}

TEST(CatBibWalk, ListsGiveTheirBibsInOrder) {
    struct Case {
        std::string list;
        std::vector<int> bibs;
    };
    std::vector<int> v80 = span(1, 75);
    v80.push_back(80);
    const std::vector<Case> cases = {
        {"1-3,7", {1, 2, 3, 7}},
        {",1-100,", span(1, 100)},
        {"1-75,80", v80},
        {"5-", {5}},
        {"5- ,7", {5, 7}},  // blanks after the dash: still bib 5 alone
        {"5-  ", {5}},      // the list's last item
        {"5- -9,7", {7}},   // a blank middle part is no last bib: nothing
        {"2- 4 ,7", {2, 3, 4, 7}},
        {"-7,9", {9}},
        {"10-5", {}},
        {"10-5,6", {6}},
        {"3,3", {3, 3}},
        {"1,0,2", {1, 2}},  // a ghost 0 is stepped over
        {"1,abc,2", {1}},
        {"", {}},
        {"   ", {}},
        {"2-4-9", {2, 3, 4}},
        {"3--5,7", {3, 7}},  // an empty second part: the first bib alone
        {"12a", {12}},
        {std::string("1\0-\0003", 5), {1, 2, 3}},  // NUL characters of a zero-filled record
        {" 4 - 6 , 9 ", {4, 5, 6, 9}},
        {"20,1-2", {20, 1, 2}},
        {"+5,7", {5, 7}},          // a plus sign in front is the bib's sign
        {"2.6-4.4,9", {3, 4, 9}},  // a decimal point: the bib is the number rounded
        {"2e1,3", {20, 3}},        // a part reads as a number does: exponent and "&H" too
        {"&H10-&H11", {16, 17}},
    };
    for (const auto& c : cases) EXPECT_EQ(walk(c.list), c.bibs) << "'" << c.list << "'";
}

TEST(CatBibWalk, EndsAndStaysEnded) {
    BibListCursor w("4");
    EXPECT_EQ(w.next(), 4);
    EXPECT_EQ(w.next(), 0);
    EXPECT_EQ(w.next(), 0);
    w.restart();
    EXPECT_EQ(w.next(), 4);
}

TEST(CatBibWalk, AHugeRangeInADamagedListStillEnds) {
    EXPECT_EQ(walk("32760-999999999", 100).size(), 8u);
}

RaceSettings raceWithLists(const std::vector<std::string>& lists) {
    RaceSettings s;
    s.NumCats = static_cast<std::int16_t>(lists.size());
    s.Cats.resize(lists.size() + 1);
    for (std::size_t c = 0; c < lists.size(); ++c) s.Cats[c + 1].CatBibList = lists[c];
    return s;
}

TEST(CategoryOfBib, FirstCategoryThatListsTheBib) {
    RaceSettings s = raceWithLists({"1-10", "11-20,50", "", "50,21-30", "0,40"});
    for (int b = 1; b <= 10; ++b) EXPECT_EQ(CategoryOfBib(s, b), 1);
    EXPECT_EQ(CategoryOfBib(s, 15), 2);
    EXPECT_EQ(CategoryOfBib(s, 50), 2);  // listed by 2 and 4
    EXPECT_EQ(CategoryOfBib(s, 25), 4);
    EXPECT_EQ(CategoryOfBib(s, 40), 5);  // behind a ghost 0, which is stepped over
    EXPECT_EQ(CategoryOfBib(s, 99), 0);
    EXPECT_EQ(CategoryOfBib(s, 0), 0);
    s.NumCats = 0;
    EXPECT_EQ(CategoryOfBib(s, 5), 0);
    s.NumCats = 9;  // more categories than tables: only the tables are walked
    EXPECT_EQ(CategoryOfBib(s, 25), 4);
}

TEST(CategoryOfBib, FollowsTheListsAsTheyAreNow) {
    RaceSettings s = raceWithLists({"1-10", "11-20"});
    EXPECT_EQ(CategoryOfBib(s, 15), 2);
    // A list edited, emptied, a category added or dropped: the next lookup sees it.
    s.Cats[2].CatBibList = "11-14, 16-20";
    EXPECT_EQ(CategoryOfBib(s, 15), 0);
    EXPECT_EQ(CategoryOfBib(s, 16), 2);
    s.Cats[1].CatBibList = "1-10,16";
    EXPECT_EQ(CategoryOfBib(s, 16), 1);
    s.Cats.push_back({});
    s.Cats[3].CatBibList = "15";
    s.NumCats = 3;
    EXPECT_EQ(CategoryOfBib(s, 15), 3);
    s.NumCats = 2;
    EXPECT_EQ(CategoryOfBib(s, 15), 0);
    // Another race with its own lists, asked in turn with the first.
    const RaceSettings other = raceWithLists({"15"});
    EXPECT_EQ(CategoryOfBib(other, 15), 1);
    EXPECT_EQ(CategoryOfBib(s, 15), 0);
    EXPECT_EQ(CategoryOfBib(other, 16), 0);
    // The highest bib a list can give, and bibs no list can give.
    const RaceSettings wide = raceWithLists({"32760-40000"});
    EXPECT_EQ(CategoryOfBib(wide, 32767), 1);
    EXPECT_EQ(CategoryOfBib(wide, 32768), 0);
    EXPECT_EQ(CategoryOfBib(wide, -3), 0);
}

TEST(CategoryOfBib, IsTheFirstCategoryWhoseWalkGivesTheBib) {
    // Lists of every shape a list can take, damaged ones too: the category
    // of a bib is the first whose walk gives him before it ends.
    const std::vector<std::string> parts = {"1-10", "5",   "0",           "-3",     "7-2",  "12-12", "20-",
                                            "x",    "",    " 8 ",         "3-9-30", "-",    "25-40", "0-4",
                                            "abc",  "9.6", "32760-40000", "15,16",  "2 - 6"};
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> lists;
        const int cats = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < cats; ++c) {
            std::string list;
            const int items = static_cast<int>(random() % 5);
            for (int i = 0; i < items; ++i) list += (i ? "," : "") + parts[random() % parts.size()];
            lists.push_back(list);
        }
        const RaceSettings s = raceWithLists(lists);
        for (const int bib : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 16, 20, 25, 30, 33, 40, 32767}) {
            int expected = 0;
            for (int c = 1; c <= cats && expected == 0; ++c) {
                BibListCursor walk = catBibWalk(s, c);
                for (int b = walk.next(); b >= 1; b = walk.next())
                    if (b == bib) {
                        expected = c;
                        break;
                    }
            }
            ASSERT_EQ(CategoryOfBib(s, bib), expected) << "bib " << bib << " round " << round;
        }
    }
}

TEST(CatBibWalk, AWalkInsideAWalkLeavesBothWhole) {
    RaceSettings s = raceWithLists({"1-3", "4-5,9"});
    std::vector<std::pair<int, int>> seen;
    BibListCursor outer = catBibWalk(s, 1);
    for (int b = outer.next(); b; b = outer.next()) {
        // An inner walk, and a category lookup that walks every list.
        BibListCursor inner = catBibWalk(s, 2);
        for (int i = inner.next(); i; i = inner.next()) seen.emplace_back(b, i);
        EXPECT_EQ(CategoryOfBib(s, 9), 2);
    }
    ASSERT_EQ(seen.size(), 9u);
    EXPECT_EQ(seen.front(), std::make_pair(1, 4));
    EXPECT_EQ(seen.back(), std::make_pair(3, 9));
    EXPECT_EQ(catBibWalk(s, 7).next(), 0);  // no such category
}

TEST(PairingFile, PairsAreWrittenBothWaysOnlyForTwoBibs) {
    test::TempDir dir;
    std::string prs = pairingFilePath(dir.file("Par.cfg"));
    EXPECT_EQ(prs, dir.file("Par.PRS"));
    ASSERT_TRUE(createPairingFile(prs).ok());
    ASSERT_EQ(std::filesystem::file_size(prs), 1998u);
    Bytes empty = test::readBytes(prs);

    int paired = -1;
    ASSERT_TRUE(PutPair(prs, 12, 0, paired).ok());
    EXPECT_EQ(paired, 0);
    ASSERT_TRUE(PutPair(prs, 0, 7, paired).ok());
    EXPECT_EQ(paired, 0);
    EXPECT_EQ(test::readBytes(prs), empty);

    ASSERT_TRUE(PutPair(prs, 12, 7, paired).ok());
    EXPECT_EQ(paired, 12);
    Bytes b = test::readBytes(prs);
    EXPECT_EQ(test::i16At(b, 22), 7);
    EXPECT_EQ(test::i16At(b, 12), 12);
    EXPECT_EQ(*readPairedBib(prs, 12), 7);
    EXPECT_EQ(*readPairedBib(prs, 7), 12);
    EXPECT_EQ(*readPairedBib(prs, 8), 0);
    EXPECT_EQ(*readPairedBib(prs, 2000), 0);  // past the end: no partner
    EXPECT_FALSE(readPairedBib(dir.file("None.PRS"), 1).ok());

    // A bib no racer can have (0 is the ghost racer's) has no partner, and
    // is never paired: the file keeps its bytes. The last bib is a bib.
    for (int bib : {0, -4, 32768}) {
        const auto partner = readPairedBib(prs, bib);
        ASSERT_TRUE(partner.ok()) << bib << ": " << partner.message();
        EXPECT_EQ(*partner, 0) << bib;
    }
    const Bytes before = test::readBytes(prs);
    for (auto [a, c] : {std::pair{40000, 5}, std::pair{5, 32768}}) {
        const FileStatus refused = PutPair(prs, a, c, paired);
        EXPECT_EQ(refused.message(),
                  "Bibs " + std::to_string(a) + " and " + std::to_string(c) + " cannot be paired.");
    }
    EXPECT_EQ(test::readBytes(prs), before);
    ASSERT_TRUE(PutPair(prs, 32767, 5, paired).ok());
    EXPECT_EQ(std::filesystem::file_size(prs), 2u * kMaxPairingRecords);
    EXPECT_EQ(*readPairedBib(prs, 32767), 5);
    EXPECT_EQ(*readPairedBib(prs, 5), 32767);
    EXPECT_TRUE(checkPairingFile(prs).ok());
}

// The last pairing set follows each bib above 0 (b when a is, then a when b
// is), also for bib 1; a pair is written only when both bibs are 1 or more.
TEST(PairingFile, TheLastPairingFollowsEachBibAboveZeroAndBib1IsABib) {
    struct Case {
        int a, b;
        int pairedAfter;  // PairedBib was 55 before
        bool written;
    };
    const Case cases[] = {
        {0, 0, 55, false}, {-1, -2, 55, false}, {1, 0, 0, false},  {0, 1, 0, false},  {12, -3, -3, false},
        {-3, 12, -3, false}, {1, 7, 1, true},   {7, 1, 7, true},   {1, 2, 1, true},   {12, 7, 12, true},
    };
    test::TempDir dir;
    const std::string prs = dir.file("Par.PRS");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        ASSERT_TRUE(createPairingFile(prs).ok());
        const Bytes empty = test::readBytes(prs);
        int paired = 55;
        ASSERT_TRUE(PutPair(prs, c.a, c.b, paired).ok());
        EXPECT_EQ(paired, c.pairedAfter);
        if (!c.written) {
            EXPECT_EQ(test::readBytes(prs), empty);
            continue;
        }
        EXPECT_EQ(*readPairedBib(prs, c.a), c.b);
        EXPECT_EQ(*readPairedBib(prs, c.b), c.a);
        Bytes expected = empty;
        test::putI16(expected, static_cast<std::size_t>(c.a - 1) * 2, c.b);
        test::putI16(expected, static_cast<std::size_t>(c.b - 1) * 2, c.a);
        EXPECT_EQ(test::readBytes(prs), expected);
    }
}

// A pairing file that is missing is made whole (its 999 records) by the
// first pair, and takes pairs of bibs past 999 as records of their own.
TEST(PairingFile, AMissingFileIsMadeWholeByTheFirstPair) {
    test::TempDir dir;
    const std::string prs = dir.file("Par.PRS");
    int paired = 0;
    ASSERT_TRUE(PutPair(prs, 12, 7, paired).ok());
    Bytes expected(2 * kPairingRecords, 0);
    test::putI16(expected, 22, 7);
    test::putI16(expected, 12, 12);
    EXPECT_EQ(test::readBytes(prs), expected);
    ASSERT_TRUE(PutPair(prs, 1200, 1201, paired).ok());
    expected.resize(1201 * 2, 0);
    test::putI16(expected, 1199 * 2, 1201);
    test::putI16(expected, 1200 * 2, 1200);
    EXPECT_EQ(test::readBytes(prs), expected);
    EXPECT_TRUE(checkPairingFile(prs).ok());
    EXPECT_EQ(*readPairedBib(prs, 1201), 1200);
}

// A damaged pairing file (empty, cut short, cut inside a record, holding what
// no pairing holds, far larger than one for every bib) is refused with its
// name by the check, by a pair and by the lookup, and keeps its bytes. A
// file of whole records from the 999 up to one for every bib is taken.
TEST(PairingFile, ADamagedFileIsRefusedByNameAndKeptAsItIs) {
    Bytes random(2 * kPairingRecords);
    std::mt19937 gen(7);
    for (auto& byte : random) byte = static_cast<std::uint8_t>(gen());
    test::putI16(random, 2 * 500, -3);  // at least one record no pairing holds
    struct Case {
        const char* name;
        Bytes bytes;
        std::uintmax_t sparseSize;  // 0: the bytes as they are
        bool damaged;
    };
    const std::vector<Case> cases = {
        {"empty", {}, 0, true},
        {"cut short, whole records", Bytes(2 * kPairingRecords - 2, 0), 0, true},
        {"cut inside its last record", Bytes(2 * kPairingRecords + 1, 0), 0, true},
        {"random bytes", random, 0, true},
        {"two gigabytes", {}, 2ull << 30, true},
        {"one byte past a record for every bib", Bytes(2 * kMaxPairingRecords + 1, 0), 0, true},
        {"the set-up's 999 records", Bytes(2 * kPairingRecords, 0), 0, false},
        {"a record for every bib", Bytes(2 * kMaxPairingRecords, 0), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string prs = dir.file("Par.PRS");
        test::writeBytes(prs, c.bytes);
        if (c.sparseSize) std::filesystem::resize_file(prs, c.sparseSize);
        const Bytes before = c.sparseSize ? Bytes() : test::readBytes(prs);
        const FileStatus checked = checkPairingFile(prs);
        int paired = 0;
        const FileStatus put = PutPair(prs, 12, 7, paired);
        const auto read = readPairedBib(prs, 3);
        if (!c.damaged) {
            EXPECT_TRUE(checked.ok()) << checked.message();
            EXPECT_TRUE(put.ok()) << put.message();
            EXPECT_TRUE(read.ok()) << read.message();
            EXPECT_EQ(*readPairedBib(prs, 12), 7);
            continue;
        }
        for (const std::string& message : {checked.message(), put.message(), read.message()})
            EXPECT_NE(message.find("\"" + prs + "\""), std::string::npos) << message;
        EXPECT_FALSE(checked.ok());
        EXPECT_FALSE(put.ok());
        EXPECT_FALSE(read.ok());
        if (c.sparseSize)
            EXPECT_EQ(std::filesystem::file_size(prs), c.sparseSize);
        else
            EXPECT_EQ(test::readBytes(prs), before);
    }
}

TEST(RaceList, RoundTripInItsFixedColumns) {
    test::TempDir dir;
    std::string par = raceListPath(dir.file("Par.cfg"));
    std::vector<RaceListEntry> races = {
        {1, "Ladies final", 1, 2}, {2, "Men's final Łódź — Größe", 3, 4}, {3, std::string(50, 'n'), 98, 99},
        {4, "", 5, 6}};
    ASSERT_TRUE(writeRaceList(par, races).ok());
    std::string text = test::TempDir::readFile(par);
    EXPECT_EQ(text.size(), 4u * 56);
    EXPECT_EQ(text.substr(0, 56), "1    Ladies final" + std::string(33, ' ') + " 1 2\r\n");
    EXPECT_EQ(text.substr(2 * 56 + 50, 6), "9899\r\n");

    auto back = readRaceList(par);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back->size(), 4u);
    EXPECT_EQ((*back)[0], races[0]);
    EXPECT_EQ((*back)[3], races[3]);  // a race without a name
    EXPECT_EQ((*back)[1].name, "Men's final ?ód? — Größe");  // no "Ł", "ź" in the single-byte file
    EXPECT_EQ((*back)[2].name, std::string(45, 'n'));
    EXPECT_EQ((*back)[2].blueCat, 98);
}

TEST(RaceList, AListThatDoesNotFitIsRefusedAndNothingWritten) {
    test::TempDir dir;
    std::string par = dir.file("Par.PAR");
    ASSERT_TRUE(writeRaceList(par, {{1, "A", 1, 2}}).ok());
    std::string before = test::TempDir::readFile(par);
    for (const auto& bad : {RaceListEntry{2, "B", 100, 101}, RaceListEntry{2, "B", 0, 3}}) {
        auto st = writeRaceList(par, {{1, "A", 1, 2}, bad});
        EXPECT_FALSE(st.ok());
        EXPECT_NE(st.message().find("category"), std::string::npos) << st.message();
        EXPECT_EQ(test::TempDir::readFile(par), before);
    }
}

// A category takes two columns: 1 to 99 on each course, and each course's
// category alone on either side of both limits.
TEST(RaceList, EachCoursesCategoryTakesItsTwoColumns) {
    struct Case {
        int blue, red;
        const char* columns;  // "" when refused
    } cases[] = {{1, 1, " 1 1"}, {99, 1, "99 1"}, {1, 99, " 199"}, {99, 99, "9999"}, {100, 1, ""},
                 {1, 100, ""},   {0, 1, ""},      {1, 0, ""},      {-1, 1, ""},      {1, -1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.blue) + " and " + std::to_string(c.red));
        auto line = formatRaceListLine({1, "R", c.blue, c.red});
        EXPECT_EQ(line.ok(), *c.columns != 0) << (line.ok() ? *line : line.message());
        if (!line.ok()) {
            EXPECT_NE(line.message().find("its category " + std::to_string(c.blue == 1 ? c.red : c.blue)),
                      std::string::npos)
                << line.message();
            continue;
        }
        EXPECT_EQ(line->substr(50), c.columns);
        const RaceListEntry back = parseRaceListLine(*line, 1);
        EXPECT_EQ(back.blueCat, c.blue);
        EXPECT_EQ(back.redCat, c.red);
    }
}

TEST(RaceList, TheRaceNumberTakesItsFiveColumns) {
    // Race numbers on both sides of 99 and of the column's limit.
    struct Case {
        int number;
        const char* columns;  // "" when refused
    } cases[] = {{1, "1    "},     {99, "99   "}, {100, "100  "}, {12345, "12345"},
                 {99999, "99999"}, {100000, ""},  {0, ""}};
    for (const auto& c : cases) {
        auto line = formatRaceListLine({c.number, "R", 1, 2});
        EXPECT_EQ(line.ok(), *c.columns != 0) << c.number;
        if (line.ok()) {
            EXPECT_EQ(line->substr(0, 5), c.columns) << c.number;
            EXPECT_EQ(line->size(), 54u);
            EXPECT_EQ(parseRaceListLine(*line, c.number).blueCat, 1);
        }
    }
    // A list of more than 99 races is written whole.
    test::TempDir dir;
    std::string par = dir.file("Par.PAR");
    std::vector<RaceListEntry> races;
    for (int i = 1; i <= 120; ++i) races.push_back({i, "R" + std::to_string(i), 1, 2});
    ASSERT_TRUE(writeRaceList(par, races).ok());
    auto back = readRaceList(par);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back->size(), 120u);
    EXPECT_EQ((*back)[99].name, "R100");
    EXPECT_EQ(test::TempDir::readFile(par).substr(99 * 56, 9), "100  R100");
}

TEST(BetterRunTimeTest, SmallerRunWinsATieKeepsRunOne) {
    struct Case {
        std::string e1, e2, s1, s2, expect;
    };
    const std::vector<Case> cases = {
        {"00061.23 ", "00059.99 ", "   ", "   ", "00059.99"},
        {"00059.99 ", "00061.23 ", "   ", "   ", "00059.99"},
        {"00061.23", "61.23", "", "", "00061.23"},  // equal times: run 1
        {"0.29", "0.28999999", "", "", "0.29"},     // equal in whole units: a tie
        {"0.29", "0.28998", "", "", "0.28998"},
        {"00061.23 ", "         ", "   ", "   ", "00061.23"},
        {"         ", "00050.00 ", "DNF", "   ", "00050.00"},
        {"         ", "         ", "DNF", "DNS", "00999.99"},
        {"         ", "00050.00 ", "   ", "   ", "         "},
        {"1:01.23  ", "00050.00 ", "", "", "         "},  // a minutes text is no plain number
        {"00061.23", "DSQ", "", "", "00061.23"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BetterRunTime(c.e1, c.e2, c.s1, c.s2), c.expect) << c.e1 << "|" << c.e2 << "|" << c.s1;
}

TEST(CatBibRange, LowestAndHighestBibOfAList) {
    struct Case {
        const char* list;
        int lowest, highest;
    } cases[] = {
        {"1-75", 1, 75},       {"5,3,20-30", 3, 30},    {"5", 5, 5}, {",,  ,", 0, 0},
        {"200-100", 200, 100}, {" 10 - 12 , 4", 4, 12}, {"", 0, 0},
        // A part beyond the bibs' range reads 0, as a non-number does.
        {"5,32767", 5, 32767}, {"5,32768", 0, 5}, {"5,x", 0, 5},
    };
    for (const auto& c : cases) {
        RaceSettings s;
        s.NumCats = 1;
        s.Cats.resize(2);
        s.cat(1).CatBibList = c.list;
        int lo = -1, hi = -1;
        CatBibRange(s, 1, lo, hi);
        EXPECT_EQ(lo, c.lowest) << c.list;
        EXPECT_EQ(hi, c.highest) << c.list;
    }
    RaceSettings s;
    int lo = -1, hi = -1;
    CatBibRange(s, 0, lo, hi);
    EXPECT_EQ(lo + hi, 0);
    CatBibRange(s, 40, lo, hi);  // outside the tables: no message, both 0
    EXPECT_EQ(lo + hi, 0);
}

TEST(CatHighBib, AnEmptyCategoryAnswersTheHighestBibOfTheOneBefore) {
    RaceSettings s;
    s.NumCats = 3;
    s.Cats.resize(4);
    s.cat(1).CatBibList = "1-75";
    s.cat(3).CatBibList = "80-99";
    EXPECT_EQ(CatHighBib(s, 0), 0);
    EXPECT_EQ(CatHighBib(s, 1), 75);
    EXPECT_EQ(CatHighBib(s, 2), 75);
    EXPECT_EQ(CatHighBib(s, 3), 99);
    EXPECT_EQ(CatHighBib(s, 9), 0);
    s.cat(1).CatBibList.clear();
    EXPECT_EQ(CatHighBib(s, 1), 0);
}

}  // namespace
}  // namespace vexal
