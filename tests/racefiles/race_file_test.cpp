// Loading and saving the race settings on real files in a temporary folder.

#include "racefiles/race_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/text_routines.h"
#include "file_bytes.h"
#include "support/named_ports.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

using test::Bytes;

class RaceFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string path = dir.file("Downhill.cfg");

    // A race of `cats` categories saved category by category on both courses.
    RaceSettings makeRace(int cats) {
        RaceSettings s;
        s.RaceFilePath = path;
        s.TimerModel = "ALG4 ";
        s.NumCats = static_cast<std::int16_t>(cats);
        s.CatsCreated = 1;
        s.Cats.resize(static_cast<std::size_t>(cats) + 1);
        for (int c = 1; c <= cats; ++c) {
            s.cat(c).CatBibList = std::to_string(c * 100 + 1) + "-" + std::to_string(c * 100 + 20);
            s.cat(c).CatRacers = 20;
            s.cat(c).CatCodex = "C" + std::to_string(c);
            s.cat(c).CatForerunner = "N";
            s.CurCat = {static_cast<std::int16_t>(c), static_cast<std::int16_t>(c)};
            s.NextStartPos = {1, 1};
            EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
            EXPECT_TRUE(SaveRaceHdr(s, Course::Red).ok());
        }
        return s;
    }

    RaceSettings freshSettings() {
        RaceSettings s;
        s.RaceFilePath = path;
        return s;
    }
};

// A category record is taken only as a form could have written it: each
// number inside its range (both sides of each limit tried), the bib list of
// printable characters. One that is not is refused naming its category, and
// the race file stays as it was; the other categories load as always.
// A race made on Windows spells its files in any case: its sibling is the
// file of that name whatever the case, never a folder of that name.
TEST(RaceSiblingPath, IsTheFileOfItsNameInAnyCaseAndNeverAFolder) {
    test::TempDir dir;
    const std::string race = dir.file("GS.cfg");
    test::writeBytes(dir.file("gs.Prs"), Bytes(2, 0));
    std::filesystem::create_directory(dir.file("gs.par"));
    struct Case {
        const char* ext;
        std::string sibling;
    };
    const Case cases[] = {
        {"PRS", dir.file("gs.Prs")},  // a file spelt otherwise is used under its own name
        {"PAR", dir.file("GS.PAR")},  // only a folder of the name: the race's own spelling
        {"VXL", dir.file("GS.VXL")},  // nothing of the name
    };
    for (const auto& c : cases) EXPECT_EQ(raceSiblingPath(race, c.ext), c.sibling) << c.ext;
}

TEST_F(RaceFileTest, ACategoryRecordNoFormWroteIsRefusedNamingItsCategory) {
    struct Case {
        const char* name;
        std::function<void(Bytes& record)> change;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"as saved", [](Bytes&) {}, true},
        {"no racers", [](Bytes& r) { test::putI16(r, 0, 0); }, true},
        {"every bib a racer", [](Bytes& r) { test::putI16(r, 0, 32767); }, true},
        {"racers below none", [](Bytes& r) { test::putI16(r, 0, -1); }, false},
        {"racers far below none", [](Bytes& r) { test::putI16(r, 0, -32768); }, false},
        {"two penalty runs", [](Bytes& r) { test::putI16(r, 1266, 2); }, true},
        {"three penalty runs", [](Bytes& r) { test::putI16(r, 1266, 3); }, false},
        {"penalty runs below none", [](Bytes& r) { test::putI16(r, 1266, -1); }, false},
        {"a penalty time", [](Bytes& r) { test::putF64(r, 1258, 0.5); }, true},
        {"a penalty time below none", [](Bytes& r) { test::putF64(r, 1258, -0.01); }, false},
        {"a bib list with a tilde", [](Bytes& r) { test::putTxt(r, 4, "101-120~"); }, true},
        {"a bib list with a NUL", [](Bytes& r) { r[10] = 0; }, false},
        {"a bib list with a DEL", [](Bytes& r) { r[10] = 0x7F; }, false},
        {"zeros", [](Bytes& r) { std::fill(r.begin(), r.end(), 0); }, false},
        {"0xFF bytes", [](Bytes& r) { std::fill(r.begin(), r.end(), 0xFF); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRace(3);
        Bytes file = test::readBytes(path);
        Bytes record(file.begin() + (categoryRecNo(2) - 1) * 1280, file.begin() + categoryRecNo(2) * 1280);
        c.change(record);
        std::copy(record.begin(), record.end(), file.begin() + (categoryRecNo(2) - 1) * 1280);
        test::writeBytes(path, file);
        RaceSettings s = freshSettings();
        auto r = LoadRaceHdr(s, 2, Course::Blue, 0);
        EXPECT_EQ(r.ok(), c.taken) << r.message();
        if (!c.taken) {
            EXPECT_NE(r.message().find("the record of category 2 "), std::string::npos) << r.message();
            EXPECT_NE(r.message().find(path), std::string::npos) << r.message();
        }
        EXPECT_EQ(test::readBytes(path), file);
        RaceSettings other = freshSettings();
        EXPECT_TRUE(LoadRaceHdr(other, 3, Course::Blue, 0).ok());
    }
}

TEST_F(RaceFileTest, SavedRaceHasWholeRecordsAndLoadsBack) {
    RaceSettings s = makeRace(3);
    EXPECT_EQ(std::filesystem::file_size(path), test::raceFileSize(3));

    s.CurCat = {2, 3};
    s.Best[0].BestTime[1] = 61.23;
    s.Best[0].BestBib[1] = 4;
    s.Best[1].TopTime[2] = 70.01;
    s.Run2Reverse = 15;
    s.LiveLinkOn = true;
    s.LivePcAddress = "  10.1.1.1 ";
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    ASSERT_TRUE(SaveRaceHdr(s, Course::Red).ok());

    RaceSettings blue = freshSettings();
    auto r = LoadRaceHdr(blue, 0, Course::Blue, 0);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_TRUE(r->warnings.empty());
    EXPECT_EQ(blue.TimerModel, "ALG4 ");  // kept as stored, trailing blank included
    EXPECT_EQ(blue.CurCat[0], 2);
    EXPECT_EQ(blue.CurCat[1], 3);
    EXPECT_EQ(blue.cat(2).CatBibList, "201-220");
    EXPECT_EQ(blue.cat(2).CatCodex, "C2");
    EXPECT_EQ(blue.best(Course::Blue).BestTime[1], 61.23);
    EXPECT_EQ(blue.best(Course::Blue).BestBib[1], 4);
    EXPECT_EQ(blue.best(Course::Blue).BestTime[2], 99999.999);
    EXPECT_EQ(blue.Run2Reverse, 15);
    EXPECT_TRUE(blue.LiveLinkOn);
    EXPECT_EQ(blue.LivePcAddress, "10.1.1.1");

    RaceSettings red = freshSettings();
    ASSERT_TRUE(LoadRaceHdr(red, 0, Course::Red, 0).ok());
    EXPECT_EQ(red.best(Course::Red).TopTime[2], 70.01);
    EXPECT_EQ(red.cat(3).CatBibList, "301-320");
}

TEST_F(RaceFileTest, MissingRaceFileIsAnErrorAndIsNotCreated) {
    RaceSettings s = freshSettings();
    s.TimerModel = "KEEP ";
    auto r = LoadRaceHdr(s, 0, Course::Blue, 0);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find("does not exist"), std::string::npos) << r.message();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(s.TimerModel, "KEEP ");

    RaceSettings none;
    EXPECT_FALSE(LoadRaceHdr(none, 0, Course::Blue, 0).ok());
    EXPECT_FALSE(SaveRaceHdr(none, Course::Blue).ok());
}

TEST_F(RaceFileTest, LoadWithCategoryArgument) {
    makeRace(5);
    RaceSettings s = freshSettings();
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 0).ok());
    EXPECT_EQ(s.CurCat[0], 5);  // as stored
    ASSERT_TRUE(LoadRaceHdr(s, 4, Course::Blue, 0).ok());
    EXPECT_EQ(s.CurCat[0], 4);
    EXPECT_EQ(s.CurCat[1], 5);
    EXPECT_EQ(s.cat(4).CatBibList, "401-420");
    ASSERT_TRUE(LoadRaceHdr(s, 2, Course::Red, 0).ok());
    EXPECT_EQ(s.CurCat[1], 2);
    EXPECT_EQ(s.CurCat[0], 5);  // the stored Blue category, not the one set in memory
}

// A stored current category beyond the race's (above its categories or
// below 0, on either course) is written by no step of the program: the load
// refuses the file, naming the field, and keeps the settings in memory. A
// category the caller asks for that the race does not have is no damage of
// the file: the course has none current, and the load says so.
TEST_F(RaceFileTest, StoredCategoriesOutOfRangeAreRefusedAndAskedOnesBecomeNone) {
    struct Case {
        std::size_t at;
        int value;
        const char* says;
    } cases[] = {
        {141, 7, "CurCat(0) (the Blue course's current category) holds 7"},
        {141, -1, "CurCat(0) (the Blue course's current category) holds -1"},
        {143, 3, "CurCat(1) (the Red course's current category) holds 3"},
        {143, -3, "CurCat(1) (the Red course's current category) holds -3"},
    };
    for (const Case& c : cases) {
        makeRace(2);
        Bytes b = test::readBytes(path);
        test::putI16(b, c.at, c.value);
        test::writeBytes(path, b);
        RaceSettings s = freshSettings();
        s.TimerModel = "KEEP ";
        auto r = LoadRaceHdr(s, 0, Course::Blue, 0);
        ASSERT_FALSE(r.ok()) << c.says;
        EXPECT_NE(r.message().find(c.says), std::string::npos) << r.message();
        EXPECT_NE(r.message().find(path), std::string::npos) << r.message();
        EXPECT_EQ(s.TimerModel, "KEEP ");
        EXPECT_EQ(test::readBytes(path), b);
    }

    makeRace(2);
    RaceSettings s = freshSettings();
    auto r = LoadRaceHdr(s, 2, Course::Red, 0);  // the race's last category
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(s.CurCat[1], 2);
    EXPECT_TRUE(r->warnings.empty());
    auto r2 = LoadRaceHdr(s, 9, Course::Red, 0);  // a category the race does not have
    ASSERT_TRUE(r2.ok()) << r2.message();
    EXPECT_EQ(s.CurCat[1], 0);
    ASSERT_EQ(r2->warnings.size(), 1u);
    EXPECT_NE(r2->warnings[0].find("current category 9 of the Red course"), std::string::npos) << r2->warnings[0];
}

// Every header field the timing relies on, on both sides of each limit of
// what the program writes there: the last value written loads, the first
// beyond it is refused naming the field, and the file keeps its bytes.
TEST_F(RaceFileTest, HeaderValuesNoStepWritesAreRefusedOnBothSidesOfEachLimit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* field;
        std::function<void(Bytes&)> put;
        bool loads;
    };
    auto i16 = [](std::size_t at, int v) { return [at, v](Bytes& b) { test::putI16(b, at, v); }; };
    auto f64 = [](std::size_t at, double v) { return [at, v](Bytes& b) { test::putF64(b, at, v); }; };
    auto chr = [](std::size_t at, char v) { return [at, v](Bytes& b) { b[at] = static_cast<std::uint8_t>(v); }; };
    std::vector<Case> cases = {
        {"CurRun", i16(139, -1), true},         {"CurRun", i16(139, -2), false},
        {"CurRun", i16(139, 2), true},          {"CurRun", i16(139, 3), false},
        {"CurCat(0)", i16(141, 0), true},       {"CurCat(0)", i16(141, 2), true},
        {"CurCat(0)", i16(141, 3), false},      {"CurCat(1)", i16(143, 0), true},
        {"CurCat(1)", i16(143, -1), false},     {"CurCat(1)", i16(143, 3), false},
        {"IntCount", i16(163, 0), true},        {"IntCount", i16(163, -1), false},
        {"IntCount", i16(163, 5), true},        {"IntCount", i16(163, 6), false},
        {"RaceType", i16(107, 0), true},        {"RaceType", i16(107, -1), false},
        {"RaceType", i16(107, 2), true},        {"RaceType", i16(107, 4), false},
        {"DualType", i16(109, 0), true},        {"DualType", i16(109, -1), false},
        {"DualType", i16(109, 3), true},        {"DualType", i16(109, 4), false},
        {"StartKind", i16(457, 0), true},       {"StartKind", i16(457, -1), false},
        {"StartKind", i16(457, 2), true},       {"StartKind", i16(457, 3), false},
        {"NumCats", i16(137, -1), false},       {"NumCats", i16(137, 10922), true},
        {"NumCats", i16(137, 10923), false},    {"StartTrigger", chr(440, 'Y'), true},
        {"StartTrigger", chr(440, 'S'), true},  {"StartTrigger", chr(440, ' '), true},
        {"StartTrigger", chr(440, 'y'), false}, {"StartTrigger", chr(440, 'N'), false},
    };
    // A parallel race is of a kind, and its round state and largest round
    // lie between what the set-up and the rounds write (-1 to 512 racers, 0
    // to 512), and never -1 (no rounds) in a race in rounds. A race on one
    // course is not read by its round fields, whatever a file of an older
    // release left there.
    struct Parallel {
        int raceType, dualType, parRound, maxParRound;
        const char* refused;  // the field named; "" loads
    } parallel[] = {
        {3, 1, -1, 0, ""},
        {3, 1, -2, 0, "ParRound"},
        {3, 2, 0, 0, ""},
        {3, 2, 512, 512, ""},
        {3, 2, 513, 512, "ParRound"},
        {3, 2, 1000, 0, "ParRound"},
        {3, 3, 1, 0, ""},
        {3, 3, -32768, 0, "ParRound"},
        {3, 2, 0, 513, "MaxParRound"},
        {3, 2, 0, -1, "MaxParRound"},
        {3, 0, 0, 0, "DualType"},
        {3, 0, 16, 16, "DualType"},
        {3, 2, -1, 0, "ParRound"},
        {3, 3, -1, 0, "ParRound"},
        {3, 3, 0, 0, ""},
        {1, 0, 1000, 8224, ""},
        {2, 0, 8224, -1, ""},
    };
    for (const Parallel& p : parallel) {
        cases.push_back({*p.refused ? p.refused : "RaceType",
                         [p](Bytes& b) {
                             test::putI16(b, 107, p.raceType);
                             test::putI16(b, 109, p.dualType);
                             test::putI16(b, 443, p.parRound);
                             test::putI16(b, 455, p.maxParRound);
                         },
                         !*p.refused});
    }
    const std::pair<const char*, std::size_t> doubles[] = {
        {"StartDelay", 91},       {"FinishDelay", 99},      {"StartInterval", 111},   {"MaxOnCourse", 119},
        {"MinOnCourse", 127},     {"TrapDistance(0)", 165}, {"TrapDistance(1)", 173}, {"TrapDistance(2)", 181},
        {"TrapDistance(3)", 189}, {"TrapDistance(4)", 197}, {"TrapDistance(5)", 205}, {"TrapDistance(6)", 213},
    };
    for (const auto& [field, at] : doubles) {
        cases.push_back({field, f64(at, -12.5), true});
        cases.push_back({field, f64(at, nan), false});
        cases.push_back({field, f64(at, -inf), false});
    }
    for (const Case& c : cases) {
        makeRace(2);
        Bytes b = test::readBytes(path);
        c.put(b);
        test::writeBytes(path, b);
        RaceSettings s = freshSettings();
        s.TimerModel = "KEEP ";
        auto r = LoadRaceHdr(s, 0, Course::Blue, 0);
        if (c.loads) {
            EXPECT_TRUE(r.ok()) << c.field << ": " << r.message();
            continue;
        }
        ASSERT_FALSE(r.ok()) << c.field;
        EXPECT_NE(r.message().find("its " + std::string(c.field) + " "), std::string::npos) << r.message();
        EXPECT_EQ(s.TimerModel, "KEEP ") << c.field;
        EXPECT_TRUE(test::readBytes(path) == b) << c.field;
    }
}

// Each column of the layout that a line of the timer's length holds reads
// it; one past the line's last column reads nothing, and is named with its
// value. Lines of separated fields, and a timer whose line length is not
// known, lay no such limit.
TEST(TimerLayoutFault, EachColumnBeginsInsideTheTimersLine) {
    using Field = std::int16_t TimerLineLayout::*;
    struct Case {
        const char* name;
        Field start, len;
    } fields[] = {
        {"ChanStart", &TimerLineLayout::ChanStart, &TimerLineLayout::ChanLen},
        {"HourStart", &TimerLineLayout::HourStart, &TimerLineLayout::HourLen},
        {"MinStart", &TimerLineLayout::MinStart, &TimerLineLayout::MinLen},
        {"SecStart", &TimerLineLayout::SecStart, &TimerLineLayout::SecLen},
        {"FracStart", &TimerLineLayout::FracStart, &TimerLineLayout::FracLen},
        {"FilterStart", &TimerLineLayout::FilterStart, &TimerLineLayout::FilterLen},
    };
    for (const Case& f : fields) {
        SCOPED_TRACE(f.name);
        RaceHeaderFields h;
        h.TimerLineLen = 26;
        h.TimerLayout.*f.len = 2;
        h.TimerLayout.*f.start = 26;
        EXPECT_EQ(timerLayoutFault(h), "");
        h.TimerLayout.*f.start = 27;
        EXPECT_EQ(timerLayoutFault(h).rfind(std::string("TimerLayout.") + f.name + " (", 0), 0u) << timerLayoutFault(h);
        EXPECT_NE(timerLayoutFault(h).find(") holds 27, past the 26 characters of the timer's lines (TimerLineLen)"),
                  std::string::npos)
            << timerLayoutFault(h);
        h.TimerLayout.*f.len = 0;  // a part the timer does not send
        EXPECT_EQ(timerLayoutFault(h), "");
        h.TimerLayout.*f.len = 2;
        h.TimerFieldSep = 9;
        EXPECT_EQ(timerLayoutFault(h), "");
        h.TimerFieldSep = 0;
        h.TimerLineLen = 0;
        EXPECT_EQ(timerLayoutFault(h), "");
    }
}

// A category's last record is numbered 3c + 1, and record numbers stay
// below 32768: a race holds 10922 categories and is saved with them, one
// more is refused before anything is written.
TEST_F(RaceFileTest, SaveTakesAtMostTheCategoriesARecordNumberReaches) {
    for (const auto& [count, saves] : {std::pair{10922, true}, std::pair{10923, false}, std::pair{-1, false}}) {
        SCOPED_TRACE(count);
        makeRace(2);
        const Bytes before = test::readBytes(path);
        RaceSettings s = freshSettings();
        ASSERT_TRUE(LoadRaceHdr(s, 1, Course::Blue, 0).ok());
        s.NumCats = static_cast<std::int16_t>(count);
        const FileStatus saved = SaveRaceHdr(s, Course::Blue);
        EXPECT_EQ(saved.ok(), saves) << saved.message();
        if (saves) {
            RaceSettings back = freshSettings();
            ASSERT_TRUE(LoadRaceHdr(back, 0, Course::Blue, 0).ok());
            EXPECT_EQ(back.NumCats, count);
        } else {
            EXPECT_EQ(saved.message(), "A race cannot have " + std::to_string(count) + " categories.");
            EXPECT_TRUE(test::readBytes(path) == before);
        }
    }
}

TEST_F(RaceFileTest, DamagedCategoryCountIsRefusedAndSettingsKept) {
    makeRace(1);
    Bytes b = test::readBytes(path);
    test::putI16(b, 137, -5);
    test::writeBytes(path, b);
    RaceSettings s = freshSettings();
    s.TimerModel = "KEEP ";
    auto r = LoadRaceHdr(s, 0, Course::Blue, 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(s.TimerModel, "KEEP ");
    EXPECT_EQ(test::readBytes(path), b);
}

TEST_F(RaceFileTest, CategoryTablesFollowCatsCreated) {
    makeRace(3);
    // Tables already created, holding 5 entries: all five stay.
    RaceSettings s = freshSettings();
    s.CatsCreated = 1;
    s.Cats.resize(6);
    s.Cats[5].CatBibList = "kept";
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 0).ok());
    EXPECT_EQ(s.catTableBound(), 5);
    EXPECT_EQ(s.Cats[5].CatBibList, "kept");

    // Created, one entry: they grow to three with entry 1 kept.
    RaceSettings one = freshSettings();
    one.CatsCreated = 1;
    one.Cats.resize(2);
    one.Cats[1].CatCodex = "MINE";
    ASSERT_TRUE(LoadRaceHdr(one, 1, Course::Blue, 0).ok());
    EXPECT_EQ(one.catTableBound(), 3);
    EXPECT_EQ(one.Cats[1].CatBibList, "101-120");  // category 1 was the one loaded
    EXPECT_EQ(one.Cats[1].CatCodex, "C1");

    // Not created and one category stored: emptied before category 1 is read.
    test::TempDir other;
    std::string p1 = other.file("One.cfg");
    RaceSettings w;
    w.RaceFilePath = p1;
    w.NumCats = 1;
    w.CatsCreated = 1;
    w.Cats.resize(2);
    w.CurCat = {0, 0};
    ASSERT_TRUE(SaveRaceHdr(w, Course::Blue).ok());
    RaceSettings fresh;
    fresh.RaceFilePath = p1;
    fresh.Cats.resize(4);
    fresh.Cats[3].CatBibList = "gone";
    ASSERT_TRUE(LoadRaceHdr(fresh, 0, Course::Blue, 0).ok());
    EXPECT_EQ(fresh.catTableBound(), 1);
}

// The racer import's column lengths are not stored in the race file: a load
// keeps those the operator set for this session.
TEST_F(RaceFileTest, ALoadKeepsTheImportColumnLengthsOfTheSession) {
    makeRace(2);
    RaceSettings l = freshSettings();
    l.RacerLoadCols.BibLen = 5;
    l.RacerLoadCols.FourthLen = 6;
    l.RacerLoadCols.ClubLen = 7;
    ASSERT_TRUE(LoadRaceHdr(l, 2, Course::Red, 0).ok());
    EXPECT_EQ(l.RacerLoadCols.BibLen, 5);
    EXPECT_EQ(l.RacerLoadCols.FourthLen, 6);
    EXPECT_EQ(l.RacerLoadCols.ClubLen, 7);
}

TEST_F(RaceFileTest, DerivedSettingsOnLoad) {
    RaceSettings s = makeRace(1);
    s.TimerComPort = "COM1 ";
    s.TimerBaud = "9600";
    s.TimerParity = "N";
    s.TimerDataBits = "8";
    s.TimerStopBits = "1";
    s.RacerLoadCols.ClubStart = 0;
    s.DspBoard.Template = "JBBB         M:SS.DD   a";
    s.DspBoard.Baud = "2400 ";
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());

    struct Case {
        std::string trigger;
        int decimals;
        std::string addr1, addr2;
        int courseBoards;
    };
    for (const Case& c :
         {Case{"S", 3, "A", " ", 1}, Case{"T", 3, "A", "B", 2}, Case{"Y", 2, " ", "B", 0}, Case{" ", 2, " ", " ", 0}}) {
        s.StartTrigger = c.trigger;
        s.DspBoard.BoardAddr[1] = c.addr1;
        s.DspBoard.BoardAddr[2] = c.addr2;
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        // The save counts them afresh in memory too, whatever they were before.
        EXPECT_EQ(s.DspBoard.CourseBoards, c.courseBoards) << c.addr1 << "|" << c.addr2;
        RaceSettings l = freshSettings();
        ASSERT_TRUE(LoadRaceHdr(l, 0, Course::Blue, 0).ok());
        EXPECT_EQ(l.KeepDecimals, c.decimals) << c.trigger;
        EXPECT_EQ(l.DspBoard.CourseBoards, c.courseBoards) << c.addr1 << "|" << c.addr2;
        EXPECT_EQ(l.TimerCommSettings, "COM1: 9600,N,8,1");  // the speed is trimmed on load
        EXPECT_EQ(l.RacerLoadCols.ClubStart, 29);
        EXPECT_EQ(l.DspBoard.Baud, "2400");
        EXPECT_EQ(l.DspBoard.Settings, ": 2400, , , ");
        // The board lines count the field letters of the template as loaded.
        EXPECT_EQ(CountChar("J", l.DspBoard.Template), 1);
        EXPECT_EQ(CountChar("B", l.DspBoard.Template), 3);
        EXPECT_EQ(CountChar("S", l.DspBoard.Template), 2);
        EXPECT_EQ(CountChar("D", l.DspBoard.Template), 2);
        EXPECT_EQ(CountChar("A", l.DspBoard.Template), 0);  // lower-case "a" does not count
        EXPECT_EQ(CountChar("J", l.MtxBoard.Template), 0);
    }
}

TEST_F(RaceFileTest, SyncStampMovesBackAfterMidnight) {
    RaceSettings s = makeRace(1);
    s.SyncOffset = 80010;
    s.SyncStamp = 80000;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    RaceSettings l = freshSettings();
    ASSERT_TRUE(LoadRaceHdr(l, 0, Course::Blue, 3600).ok());
    EXPECT_EQ(l.SyncOffset, 80010 - 76400);
    EXPECT_EQ(l.SyncStamp, 3600);
    ASSERT_TRUE(LoadRaceHdr(l, 0, Course::Blue, 85000).ok());  // clock at or above the stamp: unchanged
    EXPECT_EQ(l.SyncStamp, 80000);
}

TEST_F(RaceFileTest, SaveWritesOnlyTheRecordsItOwns) {
    RaceSettings s = makeRace(3);
    Bytes before = test::readBytes(path);

    // No current category: record 1 only.
    s.CurCat = {0, 0};
    s.TimerModel = "NONE ";
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    Bytes after = test::readBytes(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(test::record(after, 1, 1280), test::record(before, 1, 1280));
    EXPECT_TRUE(std::equal(after.begin() + 1280, after.end(), before.begin() + 1280));

    // The Red course never writes the Blue best times.
    s.CurCat = {2, 2};
    s.Best[1].BestTime[1] = 50.5;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Red).ok());
    Bytes red = test::readBytes(path);
    EXPECT_EQ(test::record(red, 6, 1280), test::record(before, 6, 1280));
    EXPECT_EQ(test::f64At(test::record(red, 7, 1280), 2), 50.5);

    // Blue before its first start: the Blue best times stand for both courses.
    s.NextStartPos = {0, 0};
    s.Best[0].BestTime[1] = 44.25;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    Bytes blue = test::readBytes(path);
    EXPECT_EQ(test::record(blue, 6, 1280), test::record(blue, 7, 1280));
    EXPECT_EQ(test::f64At(test::record(blue, 7, 1280), 2), 44.25);
    s.NextStartPos = {3, 0};
    s.Best[0].BestTime[1] = 40.0;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    Bytes started = test::readBytes(path);
    EXPECT_EQ(test::f64At(test::record(started, 7, 1280), 2), 44.25);
}

// A race without categories saves its header alone, whatever current
// category either course still names.
TEST_F(RaceFileTest, ARaceWithoutCategoriesSavesItsHeaderOnly) {
    RaceSettings s = freshSettings();
    s.NumCats = 0;
    s.CurCat = {1, 2};
    s.TimerModel = "ALG4 ";
    for (Course course : {Course::Blue, Course::Red}) {
        auto saved = SaveRaceHdr(s, course);
        ASSERT_TRUE(saved.ok()) << saved.message();
        EXPECT_EQ(std::filesystem::file_size(path), 1280u);
    }
    RaceSettings l = freshSettings();
    ASSERT_TRUE(LoadRaceHdr(l, 0, Course::Blue, 0).ok());
    EXPECT_EQ(l.TimerModel, "ALG4 ");
}

TEST_F(RaceFileTest, SavingALaterCategoryFillsTheGapWithBlankRecords) {
    RaceSettings s = freshSettings();
    s.NumCats = 3;
    s.CatsCreated = 1;
    s.Cats.resize(4);
    s.CurCat = {3, 0};
    s.NextStartPos = {1, 0};
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    Bytes b = test::readBytes(path);
    ASSERT_EQ(b.size(), 9u * 1280);  // records 1 to 9; category 3's Red record not yet written
    EXPECT_EQ(test::record(b, 2, 1280), test::record(b, 5, 1280));
    EXPECT_EQ(test::txtAt(b, 1280 + 4, 10), std::string(10, ' '));
    EXPECT_EQ(test::f64At(test::record(b, 3, 1280), 2), 99999.999);  // a blank best time, not zeros

    // A category whose records lie past the end of the file loads as blank.
    s.CurCat = {3, 3};
    s.NumCats = 4;
    s.Cats.resize(5);
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    RaceSettings l = freshSettings();
    auto r = LoadRaceHdr(l, 4, Course::Red, 0);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(l.cat(4).CatBibList, "");
    EXPECT_EQ(l.best(Course::Red).BestTime[1], 99999.999);
}

TEST_F(RaceFileTest, SaveRefusesAFileOfAnotherKind) {
    Bytes foreign = test::spaces(768);
    test::putTxt(foreign, 764, "V003");
    test::writeBytes(path, foreign);
    RaceSettings s = freshSettings();
    auto st = SaveRaceHdr(s, Course::Blue);
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(test::readBytes(path), foreign);

    s.NumCats = 2;
    s.CurCat = {5, 0};
    std::filesystem::remove(path);
    EXPECT_FALSE(SaveRaceHdr(s, Course::Blue).ok());  // current category outside the race
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RaceFileTest, SpareBytesSurviveALoadAndSave) {
    makeRace(1);
    Bytes b = test::readBytes(path);
    test::putTxt(b, 900, "filler kept");
    test::putTxt(b, 1280 + 1278, "zz");
    test::putTxt(b, 2 * 1280 + 302, "spare text");
    test::putTxt(b, 2 * 1280 + 1000, "best filler");
    test::writeBytes(path, b);
    RaceSettings s = freshSettings();
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 0).ok());
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    Bytes after = test::readBytes(path);
    EXPECT_EQ(test::txtAt(after, 900, 11), "filler kept");
    EXPECT_EQ(test::txtAt(after, 1280 + 1278, 2), "zz");
    EXPECT_EQ(test::txtAt(after, 2 * 1280 + 302, 10), "spare text");
    EXPECT_EQ(test::txtAt(after, 2 * 1280 + 1000, 11), "best filler");
}

// A save that follows another writes every change made between them, down
// to a number that turned from 0 to -0: the file ends as a save from settings
// that never saved before leaves it.
TEST_F(RaceFileTest, EachSaveWritesWhatChangedSinceTheLastOne) {
    RaceSettings s = makeRace(2);
    s.CurCat = {1, 1};
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    auto savedAsByFreshSettings = [&](const std::string& what) {
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok()) << what;
        const Bytes saved = test::readBytes(path);
        RaceSettings fresh = s;  // a copy holds no file and knows no earlier save
        ASSERT_TRUE(SaveRaceHdr(fresh, Course::Blue).ok()) << what;
        EXPECT_EQ(test::readBytes(path), saved) << what;
        // The save was right; the next change starts from it.
    };
    for (const auto& f : raceHeaderFields()) {
        if (f.name == "LiveLinkOn" || f.name.starts_with("Spare") || f.name == "Version") continue;
        RaceHeader h;
        static_cast<RaceHeaderFields&>(h) = s;
        switch (f.kind) {
            case FieldKind::Text:
                // The start trigger takes another the program writes.
                f.text(h) =
                    f.name == "StartTrigger" ? std::string("T") : std::string(static_cast<std::size_t>(f.width), '#');
                break;
            case FieldKind::Int16:
                // The kind of parallel race comes with a parallel race, and
                // its round state with that kind.
                if (f.name == "DualType") {
                    h.RaceType = 3;
                    h.DualType = 1;
                } else if (f.name == "ParRound") {
                    h.ParRound = -1;
                } else {
                    ++f.int16(h);
                }
                break;
            case FieldKind::Double:
                f.dbl(h) = f.dbl(h) == 0 ? -0.0 : f.dbl(h) + 0.5;
                break;
        }
        static_cast<RaceHeaderFields&>(s) = h;
        savedAsByFreshSettings(f.name);
    }
    s.LiveLinkOn = !s.LiveLinkOn;
    savedAsByFreshSettings("LiveLinkOn");

    s.cat(1).CatBibList = "1-5,9";
    savedAsByFreshSettings("CatBibList");
    s.cat(1).CatPenaltyTime = -0.0;
    savedAsByFreshSettings("CatPenaltyTime");
    s.Run2Reverse = 1;
    savedAsByFreshSettings("Run2Reverse");
    s.Best[0].BestTime[5] = 61.25;
    savedAsByFreshSettings("BestTime");
    s.Best[0].TopBib[3] = 17;
    savedAsByFreshSettings("TopBib");
    s.NextStartPos[0] = 4;
    savedAsByFreshSettings("NextStartPos");
    s.cat(1).CatCodex = "X9";
    savedAsByFreshSettings("CatCodex");
    // Another category saved from the same settings.
    s.CurCat = {2, 2};
    savedAsByFreshSettings("category 2");

    // What a load puts in the buffers is encoded again at the next save.
    RaceSettings l = freshSettings();
    ASSERT_TRUE(LoadRaceHdr(l, 2, Course::Blue, 0).ok());
    l.StartInterval = 12.5;
    l.cat(2).CatRacers = 33;
    ASSERT_TRUE(SaveRaceHdr(l, Course::Blue).ok());
    RaceSettings back = freshSettings();
    ASSERT_TRUE(LoadRaceHdr(back, 2, Course::Blue, 0).ok());
    EXPECT_EQ(back.StartInterval, 12.5);
    EXPECT_EQ(back.cat(2).CatRacers, 33);
}

// Each value of a category's record and of its best-times record changed
// alone between two saves of the same settings is in the file afterwards:
// the race loaded again holds it. Between them the steps change every field
// of both records' tables.
TEST_F(RaceFileTest, EachCategoryAndBestTimesValueChangedAloneIsSaved) {
    RaceSettings s = makeRace(2);
    s.CurCat = {1, 1};
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    CategorySettings& cat = s.cat(1);
    BestTimes& best = s.best(Course::Blue);
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"CatRacers", [&] { cat.CatRacers = 19; }},
        {"CatBibPad", [&] { cat.CatBibPad = 100; }},
        {"CatPenaltyRuns", [&] { cat.CatPenaltyRuns = 2; }},
        {"CatPenaltyTime", [&] { cat.CatPenaltyTime = 3.25; }},
        {"CatBibList", [&] { cat.CatBibList = "101-119"; }},
        {"Run2Invert", [&] { s.Run2Invert = 15; }},
        {"Run2Reverse", [&] { s.Run2Reverse = 1; }},
        {"Run2ByFinish", [&] { s.Run2ByFinish = 1; }},
        {"PairRacers", [&] { s.PairRacers = 1; }},
        {"Run2IncludeDnx", [&] { s.Run2IncludeDnx = 1; }},
        {"NextStartPos", [&] { s.NextStartPos[0] = 7; }},
        {"BestTime", [&] { std::ranges::fill(best.BestTime, 61.5); }},
        {"BestBib", [&] { std::ranges::fill(best.BestBib, std::int16_t{4}); }},
        {"TopTime", [&] { std::ranges::fill(best.TopTime, 59.75); }},
        {"TopBib", [&] { std::ranges::fill(best.TopBib, std::int16_t{9}); }},
        {"BestTimesText", [&] { s.BestTimesText = "  1:01.50   "; }},
        {"CatCodex", [&] { cat.CatCodex = "X9"; }},
        {"CatForerunner", [&] { cat.CatForerunner = "Y"; }},
    };
    // Which bytes of category 1's two records each save changed.
    std::vector<bool> changedCat(kRaceRecordSize), changedBest(kRaceRecordSize);
    Bytes before = test::readBytes(path);
    for (const auto& [name, change] : steps) {
        SCOPED_TRACE(name);
        change();
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        const Bytes after = test::readBytes(path);
        for (int i = 0; i < kRaceRecordSize; ++i) {
            const auto at = [&](int record) { return static_cast<std::size_t>((record - 1) * kRaceRecordSize + i); };
            if (before[at(categoryRecNo(1))] != after[at(categoryRecNo(1))])
                changedCat[static_cast<std::size_t>(i)] = true;
            if (before[at(bestTimesRecNo(1, 0))] != after[at(bestTimesRecNo(1, 0))])
                changedBest[static_cast<std::size_t>(i)] = true;
        }
        before = after;
        RaceSettings l = freshSettings();
        ASSERT_TRUE(LoadRaceHdr(l, 1, Course::Blue, 0).ok());
        EXPECT_EQ(l.cat(1), cat);
        EXPECT_EQ(l.Run2Invert, s.Run2Invert);
        EXPECT_EQ(l.Run2Reverse, s.Run2Reverse);
        EXPECT_EQ(l.Run2ByFinish, s.Run2ByFinish);
        EXPECT_EQ(l.PairRacers, s.PairRacers);
        EXPECT_EQ(l.Run2IncludeDnx, s.Run2IncludeDnx);
        EXPECT_EQ(l.NextStartPos[0], s.NextStartPos[0]);
        const BestTimes& b = l.best(Course::Blue);
        for (std::size_t k = 1; k <= 15; ++k) {
            EXPECT_EQ(b.BestTime[k], best.BestTime[k]) << k;
            EXPECT_EQ(b.BestBib[k], best.BestBib[k]) << k;
            EXPECT_EQ(b.TopTime[k], best.TopTime[k]) << k;
            EXPECT_EQ(b.TopBib[k], best.TopBib[k]) << k;
        }
        EXPECT_EQ(l.BestTimesText, s.BestTimesText);
    }
    // A field of either record that no step changed is a value the steps
    // above do not yet try.
    for (const auto& f : categoryRecFields())
        EXPECT_TRUE(std::any_of(changedCat.begin() + f.offset, changedCat.begin() + f.offset + f.width,
                                [](bool b) { return b; }))
            << f.name << " was never changed";
    for (const auto& f : bestTimesRecFields())
        EXPECT_TRUE(std::any_of(changedBest.begin() + f.offset, changedBest.begin() + f.offset + f.width,
                                [](bool b) { return b; }))
            << f.name << " was never changed";
}

TEST_F(RaceFileTest, EveryHeaderSettingSurvivesSaveAndLoad) {
    // Each header field gets a value of its own, texts filled to their width.
    RaceHeader h;
    int n = 0;
    for (const auto& f : raceHeaderFields()) {
        ++n;
        switch (f.kind) {
            case FieldKind::Text:
                f.text(h) = std::string(static_cast<std::size_t>(f.width), static_cast<char>('A' + n % 26));
                break;
            case FieldKind::Int16:
                f.int16(h) = static_cast<std::int16_t>(100 + n);
                break;
            case FieldKind::Double:
                f.dbl(h) = 1000.125 + n;
                break;
        }
    }
    RaceSettings s;
    static_cast<RaceHeaderFields&>(s) = h;
    s.RaceFilePath = path;
    s.NumCats = 50;
    s.CurCat = {3, 4};
    s.CatsCreated = 1;
    s.Cats.resize(51);
    // The fields a load checks hold values of their own that the program writes.
    s.CurRun = 2;
    s.IntCount = 4;
    s.RaceType = 3;
    s.DualType = 2;
    s.StartKind = 1;
    s.StartTrigger = "T";
    s.LiveLinkOn = true;
    s.SyncStamp = 0;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());

    RaceSettings l = freshSettings();
    ASSERT_TRUE(LoadRaceHdr(l, 0, Course::Blue, 0).ok());
    EXPECT_TRUE(static_cast<const RaceHeaderFields&>(l) == static_cast<const RaceHeaderFields&>(s));
    EXPECT_TRUE(l.LiveLinkOn);
    EXPECT_EQ(l.TimerLayout.FracLen, s.TimerLayout.FracLen);
    EXPECT_EQ(l.MtxBoard.Codes[12], s.MtxBoard.Codes[12]);
    EXPECT_EQ(l.ChannelCodes[kChanFinish2], s.ChannelCodes[kChanFinish2]);
}

// Addresses, ports, speeds, the board codes and addresses, the start trigger
// and the live PC's address come back without their blanks; every other text
// comes back as the file holds it, blanks and padding included.
TEST_F(RaceFileTest, LoadTrimsAddressesSpeedsAndCodesAndTakesOtherTextsAsStored) {
    RaceSettings s = makeRace(1);
    s.TimerIP = " 10.0.0.7";
    s.TimerPort = " 7001";
    s.TimerBaud = " 9600";
    for (BoardCfg* b : {&s.DspBoard, &s.MtxBoard}) {
        b->IpAddress = " 10.0.0.8";
        b->IpPort = " 23";
        b->Baud = " 2400";
        for (std::size_t k = 1; k <= 12; ++k) b->Codes[k] = " 7";
        b->BoardAddr[1] = " ";
        b->BoardAddr[2] = "B";
        b->Model = " SWI";
        b->Link = " TCP";
        b->ComPort = " COM3";
        b->Option = " Y";
        b->Template = " JBBB";
    }
    s.StartTrigger = " ";
    s.TimerModel = " AL4";
    s.TimerLink = " TCP";
    s.TimerComPort = " COM2";
    s.TimerLayout.FilterText = " F";
    s.ChannelCodes[kChanStart] = " C0";
    s.Discipline = " S";
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());

    RaceSettings l = freshSettings();
    ASSERT_TRUE(LoadRaceHdr(l, 0, Course::Blue, 0).ok());
    EXPECT_EQ(l.TimerIP, "10.0.0.7");
    EXPECT_EQ(l.TimerPort, "7001");
    EXPECT_EQ(l.TimerBaud, "9600");
    EXPECT_EQ(l.StartTrigger, "");
    for (const BoardCfg* b : {&l.DspBoard, &l.MtxBoard}) {
        EXPECT_EQ(b->IpAddress, "10.0.0.8");
        EXPECT_EQ(b->IpPort, "23");
        EXPECT_EQ(b->Baud, "2400");
        for (std::size_t k = 1; k <= 12; ++k) EXPECT_EQ(b->Codes[k], "7") << k;
        EXPECT_EQ(b->BoardAddr[1], "");
        EXPECT_EQ(b->BoardAddr[2], "B");
        EXPECT_EQ(b->Model, " SWI ");
        EXPECT_EQ(b->Link, " TCP ");
        EXPECT_EQ(b->ComPort, " COM3");
        EXPECT_EQ(b->Option, " Y");
        EXPECT_EQ(b->Template, " JBBB" + std::string(75, ' '));
    }
    EXPECT_EQ(l.TimerModel, " AL4 ");
    EXPECT_EQ(l.TimerLink, " TCP ");
    EXPECT_EQ(l.TimerComPort, " COM2");
    EXPECT_EQ(l.TimerLayout.FilterText, " F");
    EXPECT_EQ(l.ChannelCodes[kChanStart], " C0");
    EXPECT_EQ(l.Discipline, " S");
    // The settings texts are joined from the trimmed port and the speed as loaded.
    EXPECT_EQ(l.TimerCommSettings.substr(0, 10), "COM2: 9600");
    EXPECT_EQ(l.DspBoard.Settings.substr(0, 10), "COM3: 2400");
}

// The live link is on only when the file holds 1; the live PC's address is
// stored without its leading blanks.
// An unlisted (OTHER) board saved with an empty link field, as races set up
// before its link was stored hold it: loaded, it is driven on the serial port
// its settings name, and the load says so, naming the port by the device the
// operator gave for it (COM3 here), or by its name where it stands for none
// (COM4); with no port stored the load says it is sent nothing. A listed
// board, or an OTHER board with its link, is taken as stored. Both boards.
TEST_F(RaceFileTest, AnUnlistedBoardWithoutItsLinkIsDrivenOnItsPortOrSaidToBeSentNothing) {
    struct Case {
        int board;
        std::string model, link, port;
        std::string linkAfter;  // "" when the load leaves the link empty
        std::string told;       // a part of the load's notice, "" for none
        std::string portTold;   // the port as the notice names it
    };
    const Case cases[] = {
        {1, "OTHER", "     ", "COM3 ", "RS232", "1st display board (OTHER) was stored without its link",
         "serial port /dev/ttyUSB0 and"},
        {2, "OTHER", "     ", "COM3 ", "RS232", "2nd display board (OTHER) was stored without its link",
         "serial port /dev/ttyUSB0 and"},
        {2, "OTHER", "     ", "COM4 ", "RS232", "2nd display board (OTHER) was stored without its link",
         "serial port COM4 and"},
        {1, "OTHER", "     ", "     ", "", "1st display board (OTHER) has no link and no serial port", ""},
        {2, "OTHER", "     ", "     ", "", "2nd display board (OTHER) has no link and no serial port", ""},
        {2, "OTHER", "TCPIP", "COM4 ", "TCPIP", "", ""},
        {1, "HL970", "     ", "COM3 ", "", "", ""},
    };
    test::NamedPorts ports;
    ports.devices["COM3"] = "/dev/ttyUSB0";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.board) + " " + c.model + " [" + c.link + "] [" + c.port + "]");
        RaceSettings s = makeRace(1);
        BoardCfg& b = c.board == 1 ? s.DspBoard : s.MtxBoard;
        b.Model = c.model;
        b.Link = c.link;
        b.ComPort = c.port;
        b.IpAddress = "10.0.0.5";
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());

        RaceSettings loaded = freshSettings();
        auto r = LoadRaceHdr(loaded, 0, Course::Blue, 0);
        ASSERT_TRUE(r.ok()) << r.message();
        const BoardCfg& got = c.board == 1 ? loaded.DspBoard : loaded.MtxBoard;
        const BoardCfg& other = c.board == 1 ? loaded.MtxBoard : loaded.DspBoard;
        EXPECT_EQ(TrimStr(got.Link), c.linkAfter);
        EXPECT_EQ(TrimStr(got.ComPort), TrimStr(c.port));
        // Driven on its serial port: no network address is left with it.
        EXPECT_EQ(got.IpAddress, c.linkAfter == "RS232" ? "" : "10.0.0.5");
        EXPECT_EQ(other.Link, (c.board == 1 ? s.MtxBoard : s.DspBoard).Link) << "the other board is as stored";
        const std::vector<std::string> told = loadNotices(*r, ports);
        if (c.told.empty()) {
            EXPECT_TRUE(told.empty());
        } else {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
            EXPECT_NE(told[0].find(c.portTold), std::string::npos) << told[0];
        }
    }
}

TEST_F(RaceFileTest, TheLiveLinkIsOnOnlyWhenTheFileHoldsOne) {
    RaceSettings s = makeRace(1);
    s.LivePcAddress = "  192.168.1.20";
    s.LiveLinkOn = true;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    Bytes b = test::readBytes(path);
    EXPECT_EQ(test::txtAt(b, 506, 14), "192.168.1.20  ");
    EXPECT_EQ(test::i16At(b, 504), 1);
    for (const auto& [stored, on] : {std::pair{1, true}, {0, false}, {-1, false}, {2, false}}) {
        test::putI16(b, 504, stored);
        test::writeBytes(path, b);
        RaceSettings l = freshSettings();
        l.LiveLinkOn = !on;
        ASSERT_TRUE(LoadRaceHdr(l, 0, Course::Blue, 0).ok());
        EXPECT_EQ(l.LiveLinkOn, on) << stored;
        EXPECT_EQ(l.LivePcAddress, "192.168.1.20");
    }
    s.LiveLinkOn = false;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    EXPECT_EQ(test::i16At(test::readBytes(path), 504), 0);
}

// A race of one category opened afresh (tables not yet created) starts from
// empty tables: nothing of another race's first category survives, whether
// or not the race has a current category to read.
TEST_F(RaceFileTest, AFreshLoadOfAOneCategoryRaceEmptiesTheTables) {
    RaceSettings w = freshSettings();
    w.NumCats = 1;
    w.CatsCreated = 1;
    w.Cats.resize(2);
    w.CurCat = {0, 0};
    ASSERT_TRUE(SaveRaceHdr(w, Course::Blue).ok());
    RaceSettings other = freshSettings();
    other.Cats.resize(3);
    other.Cats[1] = CategorySettings{12, 100, 2, 5.5, "101-112", "C9", "Y"};
    ASSERT_TRUE(LoadRaceHdr(other, 0, Course::Blue, 0).ok());
    EXPECT_EQ(other.catTableBound(), 1);
    EXPECT_EQ(other.Cats[1], CategorySettings{});
    EXPECT_EQ(other.CatsCreated, 1);

    // Created already: the same load keeps what the tables hold.
    other.Cats[1].CatCodex = "KEPT";
    ASSERT_TRUE(LoadRaceHdr(other, 0, Course::Blue, 0).ok());
    EXPECT_EQ(other.Cats[1].CatCodex, "KEPT");
}

TEST(CountCharTest, CountsOneCharacterExactly) {
    EXPECT_EQ(CountChar("B", "JBBB         M:SS.DD   a"), 3);
    EXPECT_EQ(CountChar("a", "JBBB         M:SS.DD   a"), 1);
    EXPECT_EQ(CountChar("A", "JBBB         M:SS.DD   a"), 0);
    EXPECT_EQ(CountChar("B", ""), 0);
    EXPECT_EQ(CountChar("BB", "BBBB"), 0);
    EXPECT_EQ(CountChar("é", "éte é"), 2);
}

}  // namespace
}  // namespace vexal
