// The backup timer's run file loaded into the racers' hand times: only the
// chosen category's racers, a D status skipped, the first line's checks.

#include <gtest/gtest.h>

#include "common/page_writer.h"
#include "editing/editor_race.h"
#include "editing/eet.h"
#include "reports/report_frame.h"
#include "support/fixed_header.h"
#include "support/memory_settings.h"
#include "support/recorded_report_windows.h"

namespace vexal::test {
namespace {

TEST(EetSecondaryFile, OnlyTheChosenCategorysRacersGetTheBackupTimes) {
    EditorRace race;
    RaceSettings& s = race.rig.race;
    s.NumCats = 2;
    s.Cats.resize(3);
    s.cat(2).CatBibList = "31-40";
    race.write(35, makeRacer(RacerSpec(35, 5, "Other Cat", 2)));
    const RacerRec before35 = race.racer(35);
    const std::vector<std::string> lines = {
        "MGS1,12-12-2026,5,62.5,,,,,", "MGS1,12-12-2026,35,61.0,,,,,",    "",
        "MGS1,12-12-2026,0,60.0,,,,,", "MGS1,12-12-2026,1500,60.0,,,,,",  "MGS1,12-12-2026,7,59.1,DNF,,,,",
        "MGS1,12-12-2026,8,,,,,,",     "MGS1,12-12-2026,9,3725.125,,,,,",
    };
    const int applied = LoadSecondaryFile(lines, {"M", "GS", "1", "12-12-2026"}, 1, s, race.rig.boxes);
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(race.racer(5).H1FTod, "00:01:02.500");
    EXPECT_EQ(race.racer(5).H1STod, "00:00:00.000");
    EXPECT_EQ(race.racer(8).H1FTod, std::string(12, ' '));
    EXPECT_EQ(race.racer(9).H1FTod, "01:02:05.125");
    EXPECT_EQ(race.racer(7).H1FTod, std::string(12, ' '));  // DNF in the backup timer
    EXPECT_EQ(race.racer(35), before35);
    EXPECT_TRUE(race.ui.ofKind("button").empty());  // a file of today: nothing asked
}

// A line's bib is a racer's from 1 to 999, the last record of the racer
// file: bib 999 takes his backup time, 1000 and 0 change nobody.
TEST(EetSecondaryFile, TheBibsOfTheRacerFileFrom1To999TakeTheirTimes) {
    EditorRace race;
    RaceSettings& s = race.rig.race;
    s.cat(1).CatBibList = "1-10,998-999";
    race.write(999, makeRacer(RacerSpec(999, 12, "Last Record", 1)));
    race.write(998, makeRacer(RacerSpec(998, 11, "Next To Last", 1)));
    const std::vector<std::string> lines = {"MGS1,12-12-2026,1,61.5,,,,,", "MGS1,12-12-2026,998,62.5,,,,,",
                                            "MGS1,12-12-2026,999,63.5,,,,,", "MGS1,12-12-2026,1000,64.5,,,,,",
                                            "MGS1,12-12-2026,0,65.5,,,,,"};
    EXPECT_EQ(LoadSecondaryFile(lines, {"M", "GS", "1", "12-12-2026"}, 1, s, race.rig.boxes), 3);
    EXPECT_EQ(race.racer(1).H1FTod, "00:01:01.500");
    EXPECT_EQ(race.racer(998).H1FTod, "00:01:02.500");
    EXPECT_EQ(race.racer(999).H1FTod, "00:01:03.500");
    EXPECT_TRUE(race.ui.ofKind("button").empty());
}

// A backup time of any width becomes a whole time of day, hours, minutes,
// seconds and thousandths: under a minute, under ten minutes, ten minutes
// to an hour, under ten hours and above.
TEST(EetSecondaryFile, EveryBackupTimeBecomesAWholeTimeOfDay) {
    const struct {
        const char* secs;
        const char* tod;
    } cases[] = {
        {"5.25", "00:00:05.250"},     {"59.999", "00:00:59.999"},  {"62.5", "00:01:02.500"},
        {"599.999", "00:09:59.999"},  {"600", "00:10:00.000"},     {"3599.999", "00:59:59.999"},
        {"3725.125", "01:02:05.125"}, {"36000.5", "10:00:00.500"},
    };
    EditorRace race;
    RaceSettings& s = race.rig.race;
    std::vector<std::string> lines;
    int bib = 1;
    for (const auto& c : cases) lines.push_back("MGS1,12-12-2026," + std::to_string(bib++) + "," + c.secs + ",,,,,");
    ASSERT_EQ(LoadSecondaryFile(lines, {"M", "GS", "1", "12-12-2026"}, 1, s, race.rig.boxes),
              static_cast<int>(std::size(cases)));
    bib = 1;
    for (const auto& c : cases) EXPECT_EQ(race.racer(bib++).H1FTod, c.tod) << c.secs;
}

TEST(EetSecondaryFile, TheFirstLineMustBeTheRaceAsked) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"MGS12,12-12-2026,5,62.5,,,,,", "File NOT a Skelvane File"},
        {"MGS,12-12-2026,5,62.5,,,,,", "File NOT a Skelvane File"},
        {"M,12-12-2026,5,62.5,,,,,", "File NOT a Skelvane File"},
        {",12-12-2026,5,62.5,,,,,", "File NOT a Skelvane File"},
        {"MSL1,12-12-2026,5,62.5,,,,,", "File Contains a different Discipline SL"},
        {"LGS1,12-12-2026,5,62.5,,,,,", "File Contains a different Gender L"},
        {"MGS2,12-12-2026,5,62.5,,,,,", "File Contains a different RUN Number 2"},
    };
    for (const auto& c : cases) {
        EditorRace race;
        EXPECT_EQ(LoadSecondaryFile({c.line}, {"M", "GS", "1", "12-12-2026"}, 1, race.rig.race, race.rig.boxes), -1)
            << c.line;
        EXPECT_EQ(race.ui.lastBoxText(), c.message) << c.line;
        EXPECT_EQ(race.racer(5).H1FTod, std::string(12, ' ')) << c.line;
    }
    // Another day's file: the operator is told both dates and may stop the
    // load (Yes) or go on with it (No).
    for (const int answer : {1, 0}) {
        SCOPED_TRACE(answer ? "Yes" : "No");
        EditorRace race;
        race.ui.buttonAnswers = {answer};
        EXPECT_EQ(LoadSecondaryFile({"MGS1,12-11-2026,5,62.5,,,,,"}, {"M", "GS", "1", "12-12-2026"}, 1, race.rig.race,
                                    race.rig.boxes),
                  answer ? -1 : 1);
        EXPECT_EQ(race.ui.lastBoxText(),
                  "DATE CHECK FAILED\nYOUR PC's DATE IS 12-12-2026\nVexal FILE DATE IS 12-11-2026\n"
                  "MAYBE WRONG VEXAL FILE\n\nABORT Vexal FILE LOAD");
        EXPECT_EQ(race.racer(5).H1FTod, answer ? std::string(12, ' ') : std::string("00:01:02.500"));
    }
}

// Each line's run digit chooses its time and status fields (4 and 5 for run
// 1, 7 and 8 for run 2) and the run's hand fields it writes; its bib is the
// category's own number, the bib pad added (the first category's pad too).
TEST(EetSecondaryFile, TheRunDigitAndTheBibPadChooseWhatEachLineWrites) {
    struct Case {
        const char* line;
        int run;
        int bib;  // the racer written
        const char *finish, *otherFinish;
        int category = 2;  // the category with bibs 101-110, pad 100
    } cases[] = {
        {"MGS1,12-12-2026,5,62.5,,,71.25,DNF,", 1, 105, "00:01:02.500", "            "},
        {"MGS2,12-12-2026,5,62.5,DNF,,71.25,,", 2, 105, "00:01:11.250", "            "},
        {"MGS2,12-12-2026,7,62.5,,,71.25,DSQ,", 2, 0, "", ""},  // run 2 disqualified: nothing
        {"MGS1,12-12-2026,9,3725.125,,,,,", 1, 109, "01:02:05.125", "            "},
        {"MGS1,12-12-2026,5,62.5,,,71.25,DNF,", 1, 105, "00:01:02.500", "            ", 1},
        {"MGS2,12-12-2026,7,62.5,,,71.25,,", 2, 107, "00:01:11.250", "            ", 1},
    };
    for (const auto& c : cases) {
        EditorRace race;
        RaceSettings& s = race.rig.race;
        s.NumCats = 2;
        s.Cats.resize(3);
        const int other = c.category == 1 ? 2 : 1;
        s.cat(c.category).CatBibList = "101-110";
        s.cat(c.category).CatBibPad = 100;
        s.cat(other).CatBibList = "1-10";
        s.cat(other).CatBibPad = 0;
        std::vector<RacerRec> before;
        for (int bib : {5, 7, 9, 105, 107, 109}) before.push_back(race.racer(bib));
        const int applied =
            LoadSecondaryFile({c.line}, {"M", "GS", std::to_string(c.run), "12-12-2026"}, c.category, s,
                              race.rig.boxes);
        EXPECT_EQ(applied, c.bib ? 1 : 0) << c.line;
        std::size_t k = 0;
        for (int bib : {5, 7, 9, 105, 107, 109}) {
            const RacerRec r = race.racer(bib);
            if (bib != c.bib) {
                EXPECT_EQ(r, before[k]) << c.line << " bib " << bib;
            } else {
                EXPECT_EQ(c.run == 1 ? r.H1FTod : r.H2FTod, c.finish) << c.line;
                EXPECT_EQ(c.run == 1 ? r.H1STod : r.H2STod, "00:00:00.000") << c.line;
                EXPECT_EQ(c.run == 1 ? r.H2FTod : r.H1FTod, c.otherFinish) << c.line;
            }
            ++k;
        }
    }
}

TEST(EetReportFile, TwoBlocksAPageInTheFileOfTheCurrentRun) {
    EditorRace race;
    race.rig.race.CurRun = 2;
    std::array<EetRow, 11> rows{};
    rows[0] = {"5", "", "10:05:59.870", "10:05:00.000", "59.870", ""};
    for (int i = 1; i <= 10; ++i)
        rows[static_cast<std::size_t>(i)] = {std::to_string(10 + i), "60.120", "10:01:00.000",
                                             "10:00:00.000",         "60.000", "0.12"};
    EetResult r;
    ASSERT_EQ(ComputeEet(rows, r), EetComputation::Done);
    std::vector<std::string> buffer;
    for (const char* bib : {"5", "6", "7"}) {
        const auto block = eetReportBlock(rows, r, std::string("Calculation for Bib# '") + bib + "'");
        buffer.insert(buffer.end(), block.begin(), block.end());
    }
    MemorySettings settings;
    FixedHeader raceHeader;
    ReportWriter writer(
        settings, [] { return true; }, raceHeader);
    RecordedReportWindows windows;
    UtilityReports util(race.rig.race, race.rig.boxes, race.clock, writer, windows);
    ReportHeading& heading = util.frame.heading;
    heading.titles[0] = "Club Race";
    heading.subtitle = "Equivalent Electronic Times (EET)";
    heading.columns = "CALCULATIONS FOR RUN < 1 >";
    const std::string path = WriteEetReport(util, buffer);
    EXPECT_EQ(path, race.dir.file("race.EE2"));
    const std::string text = TempDir::readFile(path);
    const auto firstFeed = text.find('\f');
    ASSERT_NE(firstFeed, std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2);
    const auto third = text.find("Calculation for Bib# '7'");
    EXPECT_GT(third, firstFeed);
    EXPECT_LT(text.find("Calculation for Bib# '6'"), firstFeed);
    EXPECT_NE(text.find("BIB#  11 =  60.120 - (10:01:00.000 - 10:00:00.000 =  60.000) =   0.12           \r\n"),
              std::string::npos);
    EXPECT_NE(text.find("       5 = 10:05:59.870 - 10:05:00.000 =  59.870  +    0.12  =   59.99"), std::string::npos);
    // Before the race's first run the report is filed as a report of another kind.
    race.rig.race.CurRun = 0;
    EXPECT_EQ(WriteEetReport(util, buffer), race.dir.file("race.TMP"));
}

}  // namespace
}  // namespace vexal::test
