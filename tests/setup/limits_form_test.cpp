// The race-limits form over a real race file: the rows a race shows, OK
// storing all rows or none, the live link's rows kept while it is not
// connected, one run-1 penalty row, the printing switch.

#include "setup/limits_form.h"

#include <gtest/gtest.h>

#include "racefiles/race_file.h"
#include "setup/scripted_limits_checks.h"
#include "setup/setup_fixture.h"

namespace vexal::test {
namespace {

class LimitsFormTest : public SetupTest {
protected:
    BoardSettings boards;
    bool logOnly = true;
    std::string printerName;
    int printerIndex = -1;
    bool sendOnCourse = true;
    bool pushTrap = true, finishTrap = false;
    std::array<char, 8> sectionOn{'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'};
    ScriptedLimitsChecks checks;
    bool& withBoards = checks.boards;

    void writeRace(int raceType, int dualType, int intCount) {
        race.RaceFilePath = dir.file("limits.cfg");
        race.RaceType = static_cast<std::int16_t>(raceType);
        race.DualType = static_cast<std::int16_t>(dualType);
        race.IntCount = static_cast<std::int16_t>(intCount);
        race.NumCats = 1;
        race.CatsCreated = 1;
        race.CurRun = 1;
        race.Cats.resize(2);
        race.cat(1).CatBibList = "1-20";
        race.cat(1).CatCodex = "NONE";
        race.cat(1).CatForerunner = "N";
        race.CurCat[0] = 1;
        race.StartInterval = 30;
        race.MaxOnCourse = 70;
        race.MinOnCourse = 20;
        race.StartDelay = 5;
        race.FinishDelay = 0.3;
        race.TrapDistance[0] = 20;
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    }
    LimitsForm form() {
        LimitsTargets t;
        t.logOnly = &logOnly;
        t.printerName = &printerName;
        t.printerIndex = &printerIndex;
        t.printers = {"Laser", "Matrix"};
        t.defaultPrinterNo = 1;
        t.sendOnCourseInfo = &sendOnCourse;
        t.pushTrapOn = &pushTrap;
        t.finishTrapOn = &finishTrap;
        t.sectionOn = &sectionOn;
        checks.printers = {"Laser"};
        return LimitsForm(race, boards, settings, boxes, t, checks);
    }
    RaceSettings stored() {
        RaceSettings s;
        s.RaceFilePath = race.RaceFilePath;
        EXPECT_TRUE(LoadRaceHdr(s, 1, Course::Blue, 36000).ok());
        return s;
    }
};

TEST_F(LimitsFormTest, AnIndividualRaceShowsItsRowsAndOkStoresThem) {
    writeRace(2, 0, 2);
    LimitsForm f = form();
    f.Load();
    EXPECT_EQ(f.rows[0].text, "30.00");
    EXPECT_EQ(f.rows[1].text, "1:10.00");
    EXPECT_EQ(f.rows[3].text, "5.00");
    EXPECT_EQ(f.rows[6].label, "Category #1 is a Forerunner Cat");
    EXPECT_FALSE(f.rows[7].shown);  // no live link
    EXPECT_FALSE(f.rows[9].shown);  // no boards
    EXPECT_TRUE(f.rows[13].shown);  // the push start has a trap
    EXPECT_FALSE(f.rows[14].shown);
    EXPECT_TRUE(f.rows[15].shown && f.rows[16].shown);
    EXPECT_FALSE(f.rows[17].shown);

    f.rows[0].text = "45";
    ASSERT_TRUE(f.LeaveField(0));
    EXPECT_EQ(f.rows[0].answer, "45.00");
    f.rows[0].text = f.rows[0].answer;
    f.rows[2].text = "0:25.50";
    f.rows[4].text = "0.5";
    f.choose(6, true);
    f.choose(13, false);
    f.choose(16, false);
    ASSERT_TRUE(f.Okay());
    const RaceSettings s = stored();
    EXPECT_EQ(s.StartInterval, 45);
    EXPECT_EQ(s.MinOnCourse, 25.5);
    EXPECT_EQ(s.FinishDelay, 0.5);
    EXPECT_EQ(s.cat(1).CatForerunner, "Y");
    EXPECT_FALSE(pushTrap);
    EXPECT_EQ(sectionOn[1], 'Y');
    EXPECT_EQ(sectionOn[2], 'N');
}

TEST_F(LimitsFormTest, AnEmptyRowStoresNothingAtAll) {
    writeRace(1, 0, 0);
    LimitsForm f = form();
    f.Load();
    f.rows[0].text = "40.00";
    f.rows[1].text = "2:00.00";
    f.rows[4].text = "";
    f.choose(6, true);
    EXPECT_FALSE(f.Okay());
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"ENTRY ABORTED BY OPERATOR"});
    EXPECT_EQ(race.StartInterval, 30);
    EXPECT_EQ(race.MaxOnCourse, 70);
    EXPECT_EQ(race.cat(1).CatForerunner, "N");
    EXPECT_EQ(stored().StartInterval, 30);
    // Filled in, OK stores every row.
    f.rows[4].text = "0.40";
    ASSERT_TRUE(f.Okay());
    EXPECT_EQ(stored().MaxOnCourse, 120);
    EXPECT_EQ(stored().FinishDelay, 0.4);
}

TEST_F(LimitsFormTest, TheLiveLinksRowsAreKeptWhileItIsNotConnected) {
    writeRace(1, 0, 0);
    race.LiveLinkOn = true;
    LimitsForm f = form();
    f.Load();
    ASSERT_TRUE(f.rows[7].shown);
    ASSERT_TRUE(f.rows[8].shown);
    EXPECT_EQ(f.rows[7].label, "Category #1 Codex");
    f.rows[7].text = "1234";
    f.choose(8, false);
    ASSERT_TRUE(f.Okay());
    EXPECT_EQ(stored().cat(1).CatCodex, "1234");
    EXPECT_FALSE(sendOnCourse);
}

TEST_F(LimitsFormTest, ARoundRobinShowsOneRunOnePenaltyRow) {
    writeRace(3, 2, 0);
    LimitsForm f = form();
    f.Load();
    EXPECT_TRUE(f.rows[13].shown);
    EXPECT_EQ(f.rows[13].label, "Penalty Required for Run 1");
    EXPECT_FALSE(f.rows[14].shown);
    EXPECT_EQ(f.rows[15].label, "Penalty Required for Run 2");
    f.choose(13, true);
    f.choose(15, false);
    f.rows[16].text = "2.50";
    ASSERT_TRUE(f.Okay());
    EXPECT_EQ(stored().cat(1).CatPenaltyRuns, 1);
    EXPECT_EQ(stored().cat(1).CatPenaltyTime, 2.5);

    // A side-by-side race has no set penalty.
    writeRace(3, 1, 0);
    race.cat(1).CatPenaltyRuns = 2;
    LimitsForm g = form();
    g.Load();
    EXPECT_FALSE(g.rows[13].shown);
    ASSERT_TRUE(g.Okay());
    EXPECT_EQ(stored().cat(1).CatPenaltyRuns, 0);
}

TEST_F(LimitsFormTest, TheBoardsRowsOfRunTwoAreWrittenToTheSettingsAndExcludeEachOther) {
    writeRace(1, 0, 0);
    race.CurRun = 2;
    withBoards = true;
    settings.saveSetting("Settings", "DisplayBestOf", "Y");
    LimitsForm f = form();
    f.Load();
    ASSERT_TRUE(f.rows[11].shown && f.rows[12].shown);
    EXPECT_EQ(f.rows[9].text, "15.00");
    EXPECT_TRUE(*f.rows[12].yes);
    f.choose(11, true);
    EXPECT_FALSE(*f.rows[12].yes);
    f.rows[9].text = "8";
    ASSERT_TRUE(f.Okay());
    EXPECT_EQ(boards.DspDelay, 8);
    EXPECT_EQ(settings.getSetting("Settings", "DisplayDelay"), "8");
    EXPECT_EQ(settings.getSetting("Settings", "DisplayRun1andRun2"), "Y");
    EXPECT_EQ(settings.getSetting("Settings", "DisplayBestOf"), "N");
}

TEST_F(LimitsFormTest, PrintingTurnedOnAsksThePrinterAndGivesUpOnAnUnknownOne) {
    writeRace(1, 0, 0);
    LimitsForm f = form();
    f.Load();
    f.choose(5, false);
    ui.pick("Laser");
    ASSERT_TRUE(f.Okay());
    EXPECT_FALSE(logOnly);
    EXPECT_EQ(printerName, "Laser");
    EXPECT_EQ(printerIndex, 0);

    logOnly = true;
    LimitsForm g = form();
    g.Load();
    g.choose(5, false);
    ui.pick("Matrix");
    ASSERT_TRUE(g.Okay());
    EXPECT_TRUE(logOnly);
    EXPECT_EQ(printerIndex, -1);
}

// Which rows a race shows: the live link's rows for an individual race with
// the link in use and a current category, the boards' rows with a board
// (the run-2 ones in run 2 only), a speed trap's row when it has a length,
// one row per intermediate of an individual race, and the set penalty only
// in a round robin.
TEST_F(LimitsFormTest, EachRaceShowsTheRowsOfWhatItHas) {
    struct Case {
        const char* name;
        int raceType, dualType, intCount, curRun, category;
        bool live, boards;
        double trap0, trap6;
        std::vector<int> shown;
    } cases[] = {
        {"individual, everything", 2, 0, 5, 2, 1, true, true, 20, 20, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                                       10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"individual, run 1, finish trap, two intermediates",
         2,
         0,
         2,
         1,
         1,
         false,
         true,
         0,
         20,
         {0, 1, 2, 3, 4, 5, 6, 9, 10, 14, 15, 16}},
        {"individual, no current category", 1, 0, 0, 1, 0, true, false, 0, 0, {0, 1, 2, 3, 4, 5, 8}},
        {"side by side", 3, 1, 2, 2, 1, true, true, 20, 20, {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12}},
        {"round robin", 3, 2, 2, 1, 1, true, false, 20, 20, {0, 1, 2, 3, 4, 5, 6, 13, 15, 16}},
        // Without a current category a set penalty would go to no category's record.
        {"round robin, no current category", 3, 2, 0, 1, 0, false, false, 0, 0, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeRace(c.raceType, c.dualType, c.intCount);
        race.CurRun = static_cast<std::int16_t>(c.curRun);
        race.CurCat[0] = static_cast<std::int16_t>(c.category);
        race.LiveLinkOn = c.live;
        race.TrapDistance[0] = c.trap0;
        race.TrapDistance[6] = c.trap6;
        withBoards = c.boards;
        LimitsForm f = form();
        f.Load();
        std::vector<int> shown;
        for (int n = 0; n < kLimitRows; ++n)
            if (f.rows[static_cast<std::size_t>(n)].shown) shown.push_back(n);
        EXPECT_EQ(shown, c.shown);
    }
}

// In run 1 the boards' run-2 options are neither shown nor written; the
// run-2 penalty of a round robin makes the penalty both runs'; a codex
// "NONE" is taken without the check, any other is checked.
TEST_F(LimitsFormTest, RunTwoOptionsPenaltyRunsAndTheCodexCheck) {
    writeRace(1, 0, 0);
    withBoards = true;
    LimitsForm f = form();
    f.Load();
    ASSERT_TRUE(f.Okay());
    EXPECT_EQ(settings.getSetting("Settings", "DisplayRun1andRun2", "unset"), "unset");
    EXPECT_EQ(settings.getSetting("Settings", "DisplayBestOf", "unset"), "unset");
    EXPECT_EQ(settings.getSetting("Settings", "DisplayDelay", "unset"), "15");

    writeRace(3, 2, 0);
    LimitsForm g = form();
    g.Load();
    g.choose(13, false);
    g.choose(15, true);
    g.rows[16].text = "3";
    ASSERT_TRUE(g.Okay());
    EXPECT_EQ(stored().cat(1).CatPenaltyRuns, 2);
    EXPECT_EQ(stored().cat(1).CatPenaltyTime, 3);

    writeRace(1, 0, 0);
    race.LiveLinkOn = true;
    ScriptedLimitsChecks refusing;
    refusing.onlyListedCodexes = true;  // and none is listed
    const std::vector<std::string>& checked = refusing.checked;
    LimitsTargets t;
    LimitsForm h(race, boards, settings, boxes, t, refusing);
    h.Load();
    h.rows[7].text = "NONE";
    EXPECT_TRUE(h.LeaveField(7));
    h.rows[7].text = "NAT";
    EXPECT_FALSE(h.LeaveField(7));
    EXPECT_EQ(checked, std::vector<std::string>{"NAT"});
}

// A round-robin category's set penalty comes back as it was stored when the
// operator opens the form and presses OK: run 1 only stays run 1 only, both
// runs stay both, none stays none. A parallel race of another kind, or of
// race type 2 (no parallel race), shows no penalty rows.
TEST_F(LimitsFormTest, ARoundRobinPenaltyIsKeptByOkAsStored) {
    const struct {
        int runs;
        bool run1Row, run2Row;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runs);
        writeRace(3, 2, 0);
        race.cat(1).CatPenaltyRuns = static_cast<std::int16_t>(c.runs);
        race.cat(1).CatPenaltyTime = 2.5;
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        LimitsForm f = form();
        f.Load();
        ASSERT_TRUE(f.rows[13].shown && f.rows[15].shown && f.rows[16].shown);
        EXPECT_EQ(f.rows[13].answer, c.run1Row ? "Y" : "N");
        EXPECT_EQ(f.rows[15].answer, c.run2Row ? "Y" : "N");
        EXPECT_EQ(f.rows[16].text, "2.50");
        ASSERT_TRUE(f.Okay());
        EXPECT_EQ(stored().cat(1).CatPenaltyRuns, c.runs);
        EXPECT_EQ(stored().cat(1).CatPenaltyTime, 2.5);
    }
    // Run 1 given up: the penalty is none, whatever run 2's row said before.
    writeRace(3, 2, 0);
    race.cat(1).CatPenaltyRuns = 1;
    LimitsForm f = form();
    f.Load();
    f.choose(13, false);
    ASSERT_TRUE(f.Okay());
    EXPECT_EQ(stored().cat(1).CatPenaltyRuns, 0);

    // Race types and kinds with no set penalty: a stored one is cleared by a
    // parallel race, left alone by an individual race. (A race type above 3,
    // or a parallel race of no kind, is written by no form: such a race file
    // is refused when it is read.)
    const struct { int raceType, dualType, runsAfter; } others[] = {{3, 1, 0}, {2, 2, 1}};
    for (const auto& o : others) {
        SCOPED_TRACE(std::to_string(o.raceType) + "/" + std::to_string(o.dualType));
        writeRace(o.raceType, o.dualType, 0);
        race.cat(1).CatPenaltyRuns = 1;
        race.cat(1).CatPenaltyTime = 4;
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        LimitsForm g = form();
        g.Load();
        EXPECT_NE(g.rows[16].label, "Penalty to be Applied");
        ASSERT_TRUE(g.Okay());
        EXPECT_EQ(stored().cat(1).CatPenaltyRuns, o.runsAfter);
        EXPECT_EQ(stored().cat(1).CatPenaltyTime, o.runsAfter == 0 ? 0 : 4);
    }
}

// Each text row stores its own value into its own setting, the boards'
// numbers also into the per-user settings: no two rows share a value here.
TEST_F(LimitsFormTest, EachTextRowStoresItsOwnValue) {
    writeRace(1, 0, 0);
    withBoards = true;
    LimitsForm f = form();
    f.Load();
    const std::pair<int, const char*> typed[] = {{0, "40"},  {1, "2:00"}, {2, "20"}, {3, "7"},
                                                 {4, "0.6"}, {9, "12"},   {10, "3"}};
    for (const auto& [row, text] : typed) f.rows[static_cast<std::size_t>(row)].text = text;
    ui.shown.clear();
    ASSERT_TRUE(f.Okay());
    EXPECT_TRUE(ui.shown.empty()) << "a box after a good save: " << ui.lastBoxText();
    const RaceSettings s = stored();
    EXPECT_EQ(s.StartInterval, 40);
    EXPECT_EQ(s.MaxOnCourse, 120);
    EXPECT_EQ(s.MinOnCourse, 20);
    EXPECT_EQ(s.StartDelay, 7);
    EXPECT_EQ(s.FinishDelay, 0.6);
    EXPECT_EQ(boards.DspDelay, 12);
    EXPECT_EQ(boards.DspIncrement, 3);
    EXPECT_EQ(settings.getSetting("Settings", "DisplayDelay"), "12");
    EXPECT_EQ(settings.getSetting("Settings", "DisplayIncrement"), "3");
}

// The forerunner row opens as the category has it, and OK untouched keeps it.
TEST_F(LimitsFormTest, TheForerunnerRowKeepsTheCategorysAnswer) {
    for (const char* was : {"Y", "N"}) {
        SCOPED_TRACE(was);
        writeRace(1, 0, 0);
        race.cat(1).CatForerunner = was;
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        LimitsForm f = form();
        f.Load();
        EXPECT_EQ(f.rows[6].answer, was);
        ASSERT_TRUE(f.Okay());
        EXPECT_EQ(stored().cat(1).CatForerunner, was);
    }
}

// Leaving a text row shows its normalised answer: times as minutes and
// seconds, the delays and the boards' numbers with two decimals, the
// penalty and the codex as typed.
TEST_F(LimitsFormTest, LeavingARowNormalisesItsAnswerByTheRowsKind) {
    writeRace(1, 0, 0);
    race.LiveLinkOn = true;
    withBoards = true;
    const struct {
        int row;
        const char* typed;
        const char* answer;
    } cases[] = {
        {0, "45", "45.00"}, {1, "1:10", "1:10.00"}, {2, "25.5", "25.50"}, {3, "5", "5.00"},
        {4, "0.3", "0.30"}, {9, "8", "8.00"},       {10, "1", "1.00"},    {7, "NONE ", "NONE"},
    };
    LimitsForm f = form();
    f.Load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(f.rows[static_cast<std::size_t>(c.row)].shown);
        f.rows[static_cast<std::size_t>(c.row)].text = c.typed;
        EXPECT_TRUE(f.LeaveField(c.row));
        EXPECT_EQ(f.rows[static_cast<std::size_t>(c.row)].answer, c.answer);
    }
    writeRace(3, 2, 0);
    LimitsForm g = form();
    g.Load();
    g.rows[16].text = "3";
    EXPECT_TRUE(g.LeaveField(16));
    EXPECT_EQ(g.rows[16].answer, "3");
}

// The printing switch: Yes turns printing off; No while it was off asks for
// the printer (a cancelled pick keeps it off); No while it was on changes
// nothing and asks nothing.
TEST_F(LimitsFormTest, ThePrintingSwitchAsksForAPrinterOnlyWhenTurnedOn) {
    writeRace(1, 0, 0);
    logOnly = false;
    printerName = "Laser";
    printerIndex = 0;
    LimitsForm f = form();
    f.Load();
    EXPECT_EQ(f.rows[5].answer, "N");
    ASSERT_TRUE(f.Okay());
    EXPECT_FALSE(logOnly);
    EXPECT_EQ(printerIndex, 0);
    EXPECT_TRUE(ui.ofKind("list").empty());

    LimitsForm g = form();
    g.Load();
    g.choose(5, true);
    ASSERT_TRUE(g.Okay());
    EXPECT_TRUE(logOnly);

    LimitsForm h = form();
    h.Load();
    EXPECT_EQ(h.rows[5].answer, "Y");
    h.choose(5, false);
    ui.pick("");
    ASSERT_TRUE(h.Okay());
    EXPECT_TRUE(logOnly);
    EXPECT_EQ(printerIndex, -1);
}

}  // namespace
}  // namespace vexal::test
