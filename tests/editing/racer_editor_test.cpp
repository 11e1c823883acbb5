// The racer editor's model over a real race and racer file: opening, the
// status rules, the time-of-day rules, the section rows of both runs, the
// audit lines of the timing log and the commit's re-ranking. The race is
// not being timed here unless a test opens the timer link itself.

#include <gtest/gtest.h>

#include "editing/editor_race.h"
#include "ranking/text_columns.h"

namespace vexal::test::racer_editor_test {
namespace {

const std::string kNine(9, ' ');

std::string nameField(int bib) {
    return fitText("Racer " + std::to_string(bib), 30);
}

TEST(RacerEditorOpening, RefusesWhatCannotBeEditedAndAsksTheRunOfTheSectionData) {
    EditorRace race;
    race.rig.race.CurRun = 0;
    race.edit(5, [](RacerEditor& e) { e.Okay(); });
    EXPECT_EQ(race.ui.lastBoxText(), "Race Has Not Started - Nothing to Edit");
    EXPECT_FALSE(race.formLoaded);
    race.bibs.clear();  // no bib was asked
    race.scripts.clear();

    race.rig.race.CurRun = 1;
    race.edit(77, [](RacerEditor& e) { e.Okay(); });
    EXPECT_EQ(race.ui.lastBoxText(), "BIB NOT IN ANY CATEGORY");
    EXPECT_FALSE(race.formLoaded);
    race.scripts.clear();

    // The bib question cancelled (or bib 0) ends the command without a word.
    race.ui.shown.clear();
    race.edit(0, [](RacerEditor& e) { e.Okay(); });
    EXPECT_TRUE(race.ui.shown.empty());
    EXPECT_FALSE(race.formLoaded);
    EXPECT_EQ(race.standingsUpdates, 0);
    race.scripts.clear();

    // Run 2 with a speed trap: which run's section data; Cancel opens nothing.
    race.rig.race.CurRun = 2;
    race.rig.race.ChannelCodes[kChanSpd6] = "C9 ";
    race.ui.buttonAnswers = {0};
    race.edit(5, [](RacerEditor& e) { e.Okay(); });
    EXPECT_EQ(race.ui.lastBoxText(), "Edit INTERVAL data for which Run");
    EXPECT_FALSE(race.formLoaded);
    race.scripts.clear();
    race.ui.buttonAnswers = {1};
    race.edit(5, [](RacerEditor& e) { EXPECT_EQ(e.EditRuns, 1); });
    EXPECT_TRUE(race.formLoaded);
    EXPECT_EQ(race.standingsUpdates, 1);
}

TEST(RacerEditorOpening, LaysTheFormOutForTheRaceAndShowsTheRacersTimes) {
    EditorRace race({.racers = 10, .intCount = 2, .raceType = 2});
    race.rig.race.ChannelCodes[kChanSpd6] = "C9 ";
    RacerRec r = race.racer(4);
    r.S1Tod = 9 * 3600 + 5 * 60 + 3.12;
    r.E1Sec = "00083.45 ";
    r.Stat2 = "DNQ";
    race.write(4, r);
    race.rig.race.CurRun = 2;
    race.ui.buttonAnswers = {2};
    race.edit(4, [&](RacerEditor& e) {
        EXPECT_EQ(e.LayoutShrink, 1500);
        EXPECT_FALSE(e.BoxVisible[kTrapStartBox]);  // no start speed trap
        EXPECT_TRUE(e.BoxVisible[kTrapFinishBox]);
        EXPECT_TRUE(e.BoxVisible[intervalBox(2)]);
        EXPECT_FALSE(e.BoxVisible[sectionTrapBox(2)]);  // its trap has no code
        EXPECT_FALSE(e.BoxVisible[intervalBox(3)]);
        EXPECT_EQ(e.Box[2], "09");
        EXPECT_EQ(e.Box[3], "05");
        EXPECT_EQ(e.Box[4], "03");
        EXPECT_EQ(e.Box[5], "120000000");
        EXPECT_EQ(e.Readout[kRun1Readout], "1:23.45");
        EXPECT_FALSE(e.BoxEnabled[0]);  // a run-2 status holds the run-1 status
        EXPECT_EQ(e.DnqBib, 4);
        EXPECT_EQ(e.RefocusRacerEdit(), 1);
        // On focus the operator edits only the significant digits.
        EXPECT_EQ(e.GotFocus(2, "09"), "9");
        EXPECT_EQ(e.GotFocus(3, "00"), "0");
        EXPECT_EQ(e.GotFocus(5, "120000000"), "12");
        EXPECT_EQ(e.GotFocus(9, "000000000"), "");
        e.Cancel();
    });
    EXPECT_EQ(race.editor.DnqBib, 4);  // Cancel keeps him marked
}

// The bottom of the form goes with the intermediates not in use, the row of
// column heads too when there is none.
TEST(RacerEditorOpening, TheFormIsCutByTheIntermediatesNotInUse) {
    for (const auto& [intCount, shrink] : std::vector<std::pair<int, int>>{{0, 3000}, {1, 2000}, {2, 1500}, {5, 0}}) {
        SCOPED_TRACE(intCount);
        EditorRace race({.racers = 4, .intCount = intCount, .raceType = intCount > 0 ? 2 : 1});
        race.edit(2, [&](RacerEditor& e) {
            EXPECT_EQ(e.LayoutShrink, shrink);
            e.Cancel();
        });
    }
}

// A hand-timed run keeps its start: its hour box is left as it is on focus,
// run 1 by the run-1 status, run 2 by the run-2 status.
TEST(RacerEditorOpening, TheStartHourOfAHandTimedRunIsLeftAsItIsOnFocus) {
    EditorRace race;
    race.rig.race.CurRun = 2;
    race.edit(2, [](RacerEditor& e) {
        for (const int run : {1, 2}) {
            const int status = run == 1 ? kStatus1Box : kStatus2Box;
            const int hour = run == 1 ? kStart1Box : kStart2Box;
            const int other = run == 1 ? kStart2Box : kStart1Box;
            e.setBox(status, "HND");
            EXPECT_EQ(e.GotFocus(hour, "09"), "09") << run;
            EXPECT_EQ(e.GotFocus(other, "09"), "9") << run;
            e.setBox(status, "");
            EXPECT_EQ(e.GotFocus(hour, "09"), "9") << run;
        }
        e.Cancel();
    });
}

// A racer of another category than the course's current one: while he is
// edited the course's category is his, and leaving the editor, by Cancel or
// by Okay, gives the course its own back.
TEST(RacerEditorOpening, TheCourseHasTheRacersCategoryOnlyWhileHeIsEdited) {
    for (const bool okay : {false, true}) {
        SCOPED_TRACE(okay ? "Okay" : "Cancel");
        EditorRace race({.racers = 10});
        RaceSettings& s = race.rig.race;
        s.Cats.push_back(s.cat(1));
        s.cat(1).CatBibList = ",1-5,";
        s.cat(2).CatBibList = ",6-10,";
        s.NumCats = 2;
        s.CurCat[0] = 1;
        race.edit(8, [&](RacerEditor& e) {
            EXPECT_EQ(s.CurCat[0], 2);
            if (okay)
                e.Okay();
            else
                e.Cancel();
        });
        EXPECT_EQ(s.CurCat[0], 1);
    }
}

TEST(RacerEditorAudit, EachChangedFieldIsFourLinesItsValuesFittedToTheTimersFraction) {
    struct Case {
        int fracLen;
        std::string field, oldText, newText, last;
    };
    const std::vector<Case> cases = {
        {2, "START TOD", "10:15:20.12", "10:15:20.15", "*** '10:15:20.12 ' to '10:15:20.15 '"},
        {3, "STATUS", "DNF", "", "*** 'DNF' to '   '"},
        {4, "FINISH TOD", "10:15:20.1234", "10:15:20.12345", "*** '10:15:20.1234' to '10:15:20.1234'"},
        {2, "TIME", "a much longer old text", "1", "*** 'a much longe' to '1           '"},
    };
    for (const auto& c : cases) {
        const auto lines = editAuditLines(c.fracLen, "12", "Lee", "1", c.field, c.oldText, c.newText);
        EXPECT_EQ(lines, (std::vector<std::string>{std::string(38, '*'), "*** EDIT BIB 12 Lee",
                                                   "*** RACER RUN 1 " + c.field, c.last}))
            << c.field;
    }
}

TEST(RacerEditorStatus, ARunOneStatusWithTheLinkClosedBlanksTheTimesAndIsLoggedOnce) {
    EditorRace race;
    race.finished(5, 36010, 36071.23);
    race.edit(5, [](RacerEditor& e) {
        EditorRace::typeStatus(e, 0, "DNF");
        EXPECT_EQ(e.Readout[kRun1Readout], kNine);
        EXPECT_EQ(e.Readout[kTotalReadout], kNine);
        EditorRace::typeStatus(e, 0, "DNF");  // leaving it again logs nothing more
        e.Okay();
    });
    const std::vector<std::string> expected = {std::string(38, '*'), "*** EDIT BIB    5 " + nameField(5),
                                               "*** RACER RUN 1 STATUS", "*** '   ' to 'DNF'"};
    EXPECT_EQ(race.log(), expected);
    const RacerRec r = race.racer(5);
    EXPECT_EQ(r.Stat1, "DNF");
    EXPECT_EQ(r.E1Sec, kNine);
    EXPECT_EQ(r.Total, kNine);
    EXPECT_EQ(r.TotalKey, "00999.99 ");
    EXPECT_EQ(r.S1Tod, 36010);
}

TEST(RacerEditorStatus, InvalidStatusesAreRefusedAndAnInvalidTextStaysInTheBox) {
    struct Case {
        int box;
        const char* typed;
        bool link;
        const char* message;  // "" for none
        const char* boxAfter;
    } cases[] = {
        // Refused as invalid, the typed text stays for the operator to
        // correct; what is stored stays as it was.
        {0, "XX", false, "ONLY DNS, DNF, DSQ or '   ' are Valid", "XX"},
        {0, "DNQ", false, "ONLY DNS, DNF, DSQ or '   ' are Valid", "DNQ"},
        {0, "DNQ", true, "ONLY DNS, DNF, DSQ or '   ' are Valid", "DNQ"},
        {1, "XX", false, "ONLY DNS, DNF, DSQ or '   ' are Valid", "XX"},
        {1, "HND", false, "", "HND"},
        {0, "HND", false, "", "HND"},
        {0, "DSQ", true, "DSQ and DNQ Racers from Setup Screen - Leave Timing Screen", ""},
        {0, "DNS", true, "Use Proper Function Keys to Set Status to DNS or Edit in Setup Screen", ""},
    };
    for (const auto& c : cases) {
        EditorRace race;
        race.finished(5, 36010, 36071.23);
        race.rig.devices.TimerLinkOpen = c.link ? 1 : 0;
        race.edit(5, [&](RacerEditor& e) {
            EditorRace::typeStatus(e, c.box, c.typed);
            EXPECT_EQ(e.Box[static_cast<std::size_t>(c.box)], c.boxAfter) << c.typed;
            EXPECT_EQ(e.Stat1Text, "") << c.typed;
            e.Okay();
        });
        const auto shown = race.messages();
        if (*c.message)
            EXPECT_EQ(shown, std::vector<std::string>{c.message}) << c.typed;
        else
            EXPECT_TRUE(shown.empty()) << c.typed;
        EXPECT_EQ(race.racer(5).Stat1, "   ") << c.typed;
    }
}

// The run-2 side of the status rules with the link closed, during run 2:
// the unchanged run-1 status of a racer with a run-2 time reads as the
// penalty run 1, of a racer without one as no time; a cleared run-2 status sends the focus to the run-2 start;
// a run-2 status raises the finish flag to 2; with run 1 hand-timed, a
// cleared run-2 status leaves run 1 alone as the total.
TEST(RacerEditorStatus, RunTwoStatusRulesWithTheLinkClosed) {
    struct Case {
        const char* what;
        const char *stat1, *e1, *stat2, *e2;  // the racer as stored
        int box;                              // the status box left
        const char* typed;
        const char *run1Readout, *totalReadout;
        int refocus;  // the box the focus returns to
        int finFlg;   // the finish flag the commit writes
    } cases[] = {
        {"penalty run 1", "DNF", "", "", "00065.32", 0, "DNF", "060:00.00", "61:05.32", 0, 1},
        // Without a run-2 time the run-1 status is kept as it is: no penalty run.
        {"no run-2 time, no penalty", "DNF", "", "", "", 0, "DNF", kNine.c_str(), kNine.c_str(), 0, 1},
        {"run-2 status cleared", "", "00060.00", "", "00065.32", 1, "", "1:00.00", "2:05.32", 10, 1},
        {"run-2 status given", "", "00060.00", "", "00065.32", 1, "DNF", "1:00.00", kNine.c_str(), 1, 2},
        {"hand-timed run 1", "HND", "00060.00", "DNF", "", 1, "", "1:00.00", "1:00.00", 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorRace race;
        race.rig.race.CurRun = 2;
        RacerRec r = race.racer(9);
        r.Stat1 = fitText(c.stat1, 3);
        r.E1Sec = fitText(c.e1, 9);
        r.Stat2 = fitText(c.stat2, 3);
        r.E2Sec = fitText(c.e2, 9);
        if (!TrimStr(c.e2).empty()) {
            r.S2Tod = 39600;
            r.F2Tod = 39665.32;
        }
        const double total = SafeVal(TrimStr(c.e1)) + SafeVal(TrimStr(c.e2));
        // A run-2 status leaves no total.
        r.Total = total > 0 && TrimStr(c.stat2).empty() ? STRNUM(total, 5, 2) : kNine;
        r.FinFlg = 1;
        const bool handRun1 = TrimStr(c.stat1) == "HND";
        if (handRun1) r.H2Calc = "H";
        race.write(9, r);
        race.edit(9, [&](RacerEditor& e) {
            EditorRace::typeStatus(e, c.box, c.typed);
            // With run 1 timed by hand, run 2 loses its hand mark with its status.
            if (handRun1) {
                EXPECT_EQ(e.H2CalcText, " ");
            }
            EXPECT_EQ(e.Readout[kRun1Readout], c.run1Readout);
            EXPECT_EQ(e.Readout[kTotalReadout], c.totalReadout);
            EXPECT_EQ(e.TotalText, std::string(c.totalReadout));
            EXPECT_EQ(e.RefocusField, c.refocus);
            EXPECT_EQ(e.FinFlgValue, c.finFlg);
            e.Cancel();
        });
    }
}

// With the link closed, a run-2 status typed for a racer without a total
// replaces nothing and is not taken: the box shows the status he keeps, the
// one the commit stores, never one it would not store.
TEST(RacerEditorStatus, WithoutATotalATypedRunTwoStatusIsNotTakenAndTheBoxShowsTheKeptOne) {
    struct Case {
        const char* stored;  // his run-2 status
        const char* typed;
    } cases[] = {{"", "DNF"}, {"", "DSQ"}, {"DNS", "DNQ"}, {"DNF", "NPS"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " typed over with " + c.typed);
        EditorRace race;
        race.rig.race.CurRun = 2;
        RacerRec r = race.racer(9);
        r.Stat2 = fitText(c.stored, 3);
        r.Total = kNine;
        r.FinFlg = 1;
        race.write(9, r);
        race.edit(9, [&](RacerEditor& e) {
            EditorRace::typeStatus(e, 1, c.typed);
            EXPECT_EQ(TrimStr(e.Box[1]), c.stored);
            EXPECT_EQ(e.Stat2Text, c.stored);
            EXPECT_EQ(TrimStr(e.TotalText), "");
            e.Okay();
        });
        EXPECT_EQ(TrimStr(race.racer(9).Stat2), c.stored);
        EXPECT_EQ(race.racer(9).FinFlg, 1);
    }
}

// While timing, a run-2 status left as it was takes the total away, and the
// total's read-out shows it at once for every status (DNF and DSQ alike):
// the read-out never shows a total the commit will not store.
TEST(RacerEditorStatus, ARunTwoStatusKeptWhileTimingClearsTheTotalReadout) {
    for (const char* status : {"DNF", "DSQ"}) {
        SCOPED_TRACE(status);
        EditorRace race;
        race.rig.race.CurRun = 2;
        RacerRec r = race.racer(9);
        r.E1Sec = "00060.00 ";
        r.Stat2 = status;
        r.Total = "00060.00 ";
        r.FinFlg = 2;
        race.write(9, r);
        race.rig.devices.TimerLinkOpen = 1;
        race.edit(9, [&](RacerEditor& e) {
            ASSERT_FALSE(TrimStr(e.TotalText).empty());
            EditorRace::typeStatus(e, 1, status);
            EXPECT_EQ(TrimStr(e.TotalText), "");
            EXPECT_EQ(TrimStr(e.Readout[kTotalReadout]), "");
            EXPECT_TRUE(race.messages().empty());
            e.Cancel();
        });
    }
}

// While timing run 2, a status typed in the run-1 box changes nothing and
// says nothing: the box shows the run-1 status kept, which the commit
// stores as it was. In run 1 the same status is refused with its message.
TEST(RacerEditorStatus, WhileTimingRunTwoARunOneStatusEndsQuietly) {
    struct Case {
        int run;
        const char* typed;
        const char* message;  // "" for none
    } cases[] = {{2, "DNF", ""},
                 {2, "DSQ", ""},
                 {2, "DNS", ""},
                 {1, "DNF", "Use Proper Function Keys to Set Status to DNF or Edit in Setup Screen"},
                 {1, "DSQ", "DSQ and DNQ Racers from Setup Screen - Leave Timing Screen"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("run ") + std::to_string(c.run) + ", " + c.typed);
        EditorRace race;
        race.rig.race.CurRun = static_cast<std::int16_t>(c.run);
        RacerRec r = race.racer(9);
        r.S1Tod = 36010;
        r.F1Tod = 36070;
        r.E1Sec = "00060.00 ";
        r.Total = "00060.00 ";
        r.FinFlg = 1;
        race.write(9, r);
        race.rig.devices.TimerLinkOpen = 1;
        race.edit(9, [&](RacerEditor& e) {
            EditorRace::typeStatus(e, 0, c.typed);
            EXPECT_EQ(e.Box[0], "");
            EXPECT_EQ(e.Stat1Text, "");
            e.Okay();
        });
        const auto shown = race.messages();
        if (*c.message)
            EXPECT_EQ(shown, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(shown.empty()) << shown.front();
        EXPECT_EQ(race.racer(9).Stat1, "   ");
    }
}

TEST(RacerEditorStatus, WithTheLinkOpenOnlyAFinishersDnfCanBeTakenAway) {
    EditorRace race;
    RacerRec r = race.racer(6);
    r.S1Tod = 36010;
    r.F1Tod = 36072.5;
    r.Stat1 = "DNF";
    r.FinFlg = 1;
    race.write(6, r);
    race.finished(7, 36020, 36080);
    r = race.racer(7);
    r.Stat1 = "DNS";
    r.E1Sec = r.Total = kNine;
    race.write(7, r);
    race.rig.devices.TimerLinkOpen = 1;
    race.clock.setMsOfDay(36200 * 1000);

    race.edit(7, [](RacerEditor& e) {
        EditorRace::typeStatus(e, 0, "");
        EXPECT_EQ(e.Box[0], "DNS");
        EXPECT_EQ(e.Stat1Text, "DNS");
        e.Cancel();
    });
    EXPECT_EQ(race.messages().back(), "Use Proper Function Keys to Set Status to DNS or Edit in Setup Screen");
    // The status he has, typed again, is kept without a word.
    const std::size_t asked = race.messages().size();
    race.edit(7, [](RacerEditor& e) {
        EditorRace::typeStatus(e, 0, "DNS");
        EXPECT_EQ(e.Box[0], "DNS");
        EXPECT_EQ(e.Stat1Text, "DNS");
        e.Cancel();
    });
    EXPECT_EQ(race.messages().size(), asked);

    race.edit(6, [](RacerEditor& e) {
        EditorRace::typeStatus(e, 0, "");
        EXPECT_EQ(e.Stat1Text, "");
        EXPECT_EQ(e.Readout[kRun1Readout], "1:02.50");
        EXPECT_EQ(e.Readout[kTotalReadout], "1:02.50");
        e.Okay();
    });
    // The status block, then his run time, now that he has one again.
    const auto log = race.log();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[3], "*** 'DNF' to '   '");
    EXPECT_EQ(log[4], "  6 -- Run 1 Time: 1:02.50");
    const RacerRec after = race.racer(6);
    EXPECT_EQ(after.Stat1, "   ");
    EXPECT_EQ(after.E1Sec, "00062.50 ");
}

// Clearing statuses works the run times out again only from what is known:
// run 2 needs both its times of day, a start alone gives no run-2 time. A
// run-2 status still standing holds the run-1 rule back: cleared run 1 first,
// nothing is worked out (and run 2, cleared next, has no run-1 time to add
// to); cleared run 2 first, leaving run 1 works out both runs and the total.
// Only a stored status beginning with D counts as replaced by the run-2
// time (an NPS taken away does not). A finisher whose DNF is taken away stays
// "finished this run" (the commit then files him as this run's finisher)
// until his run time has been worked out again.
TEST(RacerEditorStatus, ClearedStatusesWorkOutOnlyTheTimesThatAreKnown) {
    struct Case {
        const char* what;
        bool link;
        int run;
        const char *stat1, *stat2;  // as stored
        bool finish1, start2, finish2;
        std::vector<int> cleared;  // the status boxes emptied, in this order
        const char *run1, *run2, *total;
        int finishedThisRun;
        bool replaced;
        int audits;  // status blocks logged
    };
    // clang-format off
    const Case cases[] = {
        {"run 2: only its start known", false, 2, "DNF", "", true, true, false, {0}, "1:00.00", "", "1:00.00", 0, false, 1},
        {"run 2: both its times known", false, 2, "DNF", "", true, true, true, {0}, "1:00.00", "1:05.32", "2:05.32", 0, false, 1},
        {"run-2 DNF cleared, only its start known", false, 2, "", "DNF", true, true, false, {1}, "1:00.00", "", "", 1, false, 0},
        {"run-2 DNF cleared", false, 2, "", "DNF", true, true, true, {1}, "1:00.00", "1:05.32", "2:05.32", 1, true, 1},
        {"run-2 NPS cleared", false, 2, "", "NPS", true, true, true, {1}, "1:00.00", "1:05.32", "2:05.32", 1, false, 0},
        {"both DNF cleared, run 1 first", false, 2, "DNF", "DNF", true, true, true, {0, 1}, "", "", "", 1, false, 1},
        {"both DNF cleared, run 2 first", false, 2, "DNF", "DNF", true, true, true, {1, 0}, "1:00.00", "1:05.32", "2:05.32", 0, false, 1},
        {"timing: a finisher's DNF taken away", true, 1, "DNF", "", true, false, false, {0}, "1:00.00", "", "1:00.00", 0, false, 1},
        {"timing: a DNF taken away without a finish", true, 1, "DNF", "", false, false, false, {0}, "", "", "", 1, false, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorRace race;
        race.rig.race.CurRun = c.run;
        RacerRec r = race.racer(9);
        r.S1Tod = 36000;
        r.F1Tod = c.finish1 ? 36060 : -1;
        r.E1Sec = c.finish1 && !*c.stat1 ? "00060.00 " : kNine;
        r.Stat1 = fitText(c.stat1, 3);
        r.S2Tod = c.start2 ? 39600 : -1;
        r.F2Tod = c.finish2 ? 39665.32 : -1;
        r.E2Sec = c.finish2 && !*c.stat1 && !*c.stat2 ? "00065.32 " : kNine;
        r.Stat2 = fitText(c.stat2, 3);
        r.Total = *c.stat1 || *c.stat2 ? kNine : c.finish2 ? "00125.32 " : "00060.00 ";
        r.FinFlg = static_cast<std::int16_t>(c.run);
        race.write(9, r);
        race.rig.devices.TimerLinkOpen = c.link ? 1 : 0;
        race.clock.setMsOfDay(40000 * 1000);
        race.edit(9, [&](RacerEditor& e) {
            for (int box : c.cleared) EditorRace::typeStatus(e, box, "");
            EXPECT_EQ(e.Readout[kRun1Readout], c.run1);
            EXPECT_EQ(e.Readout[kRun2Readout], c.run2);
            EXPECT_EQ(e.Readout[kTotalReadout], c.total);
            EXPECT_EQ(e.FinishedThisRun, c.finishedThisRun);
            EXPECT_EQ(e.StatusReplaced, c.replaced);
            e.Okay();
        });
        int audits = 0;
        for (const auto& line : race.log())
            if (line.rfind("*** RACER RUN ", 0) == 0) ++audits;
        EXPECT_EQ(audits, c.audits);
    }
}

TEST(RacerEditorTimes, RefusedTimesOfDayGoBackToTheirOpeningValue) {
    EditorRace race;
    race.finished(5, 36010, 36071.23);
    race.rig.devices.TimerLinkOpen = 1;
    race.clock.setMsOfDay(10 * 3600 * 1000 + 5 * 60 * 1000);  // the timer reads 10:05:00
    race.edit(5, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:06:00.00");
        EXPECT_EQ(e.S1TodText, "10:00:10.0000");
        EXPECT_EQ(e.RefocusRacerEdit(), kStart1Box);
        EditorRace::typeTime(e, kFinish1Box, "10:07:00.00");
        // Nothing later than the timer's clock stays: the member and the boxes show the opening finish.
        EXPECT_EQ(e.F1TodText, "10:01:11.2300");
        EXPECT_EQ(e.Box[kFinish1Box + 1], "01");
        EXPECT_EQ(e.Box[kFinish1Box + 3], "230000000");
        e.Okay();
    });
    EXPECT_EQ(race.messages(),
              (std::vector<std::string>{"Time Greater then Time on Timer", "Time Greater then Time on Timer"}));
    const RacerRec r = race.racer(5);
    EXPECT_EQ(r.F1Tod, 36071.23);
    EXPECT_EQ(r.E1Sec, "00061.23 ");
    EXPECT_TRUE(race.log().empty());
}

// While the race is timed the timer reads 10:05:00: a time of day a minute
// later is refused in each group the operator can reach, run 1 and run 2,
// and goes back to the value it had; a start takes the keyboard back to its
// hour box, a finish leaves it where the operator went.
TEST(RacerEditorTimes, ATimeLaterThanTheTimersClockIsRefusedInEveryGroupOfEitherRun) {
    struct Case {
        int run;
        int box;
        const std::string RacerEditor::*member;
        const char* opening;
        int refocus;  // the box the keyboard goes back to, -1 none
    } cases[] = {
        {1, kStart1Box, &RacerEditor::S1TodText, "10:00:10.0000", kStart1Box},
        {1, kFinish1Box, &RacerEditor::F1TodText, "10:01:11.2300", -1},
        {2, kStart2Box, &RacerEditor::S2TodText, "10:03:00.0000", kStart2Box},
        {2, kFinish2Box, &RacerEditor::F2TodText, "10:04:00.5000", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("run " + std::to_string(c.run) + ", box " + std::to_string(c.box));
        EditorRace race;
        race.finished(5, 36010, 36071.23);
        RacerRec r = race.racer(5);
        r.S2Tod = 36180;
        r.F2Tod = 36240.5;
        race.write(5, r);
        race.rig.race.CurRun = static_cast<std::int16_t>(c.run);
        race.rig.devices.TimerLinkOpen = 1;
        race.clock.setMsOfDay(36300 * 1000);  // the timer reads 10:05:00
        race.edit(5, [&](RacerEditor& e) {
            e.RefocusRacerEdit();  // the opening's own return to the status box
            EditorRace::typeTime(e, c.box, "10:06:00.00");
            EXPECT_EQ(e.*c.member, c.opening);
            EXPECT_EQ(e.RefocusRacerEdit(), c.refocus);
            // One a hundredth earlier than the clock is taken.
            EditorRace::typeTime(e, c.box, "10:04:59.99");
            EXPECT_EQ(e.*c.member, "10:04:59.9900");
            e.Cancel();
        });
        EXPECT_EQ(race.messages(), std::vector<std::string>{"Time Greater then Time on Timer"});
    }
}

// A finish not after its start: with a finish at opening and no status it
// is refused and the opening finish comes back, in run 1 (all four boxes
// filled) and in run 2 (emptied boxes too); a run-1 finish emptied under a
// start trigger "Y" is no time and no message, and a finish with none at
// opening stays as typed.
TEST(RacerEditorTimes, AFinishNotAfterItsStartInEitherRun) {
    struct Case {
        const char* name;
        int run;
        bool finishAtOpening;
        const char* typed;  // empty: the four boxes emptied
        const char* after;  // the finish afterwards
        bool refused;
    } cases[] = {
        {"run 1 typed before the start", 1, true, "10:00:05.00", "10:01:11.2300", true},
        {"run 1 emptied", 1, true, "", "", false},
        {"run 2 typed before the start", 2, true, "10:02:59.00", "10:04:00.5000", true},
        {"run 2 emptied", 2, true, "", "10:04:00.5000", true},
        {"run 2 without a finish at opening", 2, false, "10:02:59.00", "10:02:59.0000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRace race;
        race.rig.race.StartTrigger = "Y";
        race.finished(5, 36010, 36071.23);
        RacerRec r = race.racer(5);
        r.S2Tod = 36180;
        r.F2Tod = c.finishAtOpening ? 36240.5 : -1;
        race.write(5, r);
        race.rig.race.CurRun = static_cast<std::int16_t>(c.run);
        const int box = c.run == 1 ? kFinish1Box : kFinish2Box;
        race.edit(5, [&](RacerEditor& e) {
            EditorRace::typeTime(e, box, c.typed);
            EXPECT_EQ(c.run == 1 ? e.F1TodText : e.F2TodText, c.after);
            e.Cancel();
        });
        EXPECT_EQ(race.messages(),
                  c.refused ? std::vector<std::string>{"Finish Time <= Start Time"} : std::vector<std::string>{});
    }
}

TEST(RacerEditorTimes, OneChangeAtATimeAndNoBlankStartOnCourseWhileTimed) {
    EditorRace race;
    race.finished(5, 36010, 36071.23);
    race.rig.devices.TimerLinkOpen = 1;
    race.clock.setMsOfDay(36300 * 1000);
    race.edit(5, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:11.00");
        EditorRace::typeTime(e, kFinish1Box, "10:01:12.00");
        EXPECT_EQ(e.F1TodText, "10:01:11.2300");
        EXPECT_EQ(e.Box[kFinish1Box + 2], "11");
        e.Okay();
    });
    EXPECT_EQ(race.messages(), std::vector<std::string>{"Only 1 Change Allowed at a Time"});
    EXPECT_EQ(race.racer(5).S1Tod, 36011);
    EXPECT_EQ(race.racer(5).E1Sec, "00060.23 ");

    // Racer 6 is on course: his start cannot be emptied.
    RacerRec r = race.racer(6);
    r.S1Tod = 36100;
    race.write(6, r);
    CourseTables& t = race.rig.ranking().tables(Course::Blue);
    t.CourseTable[0][1].setRacerText("   6 Racer 6");
    t.OnCourseCount[0] = 1;
    race.edit(6, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "");
        EXPECT_EQ(e.S1TodText, "10:01:40.0000");
        EXPECT_EQ(e.Box[kStart1Box], "10");
        e.Cancel();
    });
    EXPECT_EQ(race.messages().back(), "Start Time of Day can not be blank");

    // Run 2: a finish changed after the start is refused, and the racer who
    // finished run 2 is still its finisher when his new start is stored.
    EditorRace two;
    r = two.racer(7);
    r.S1Tod = 36000;
    r.F1Tod = 36063.45;
    r.E1Sec = "00063.45 ";
    r.S2Tod = 40000;
    r.F2Tod = 40061.25;
    r.E2Sec = "00061.25 ";
    r.Total = "00124.70 ";
    r.FinFlg = 2;
    two.write(7, r);
    two.rig.race.CurRun = 2;
    two.rig.devices.TimerLinkOpen = 1;
    two.clock.setMsOfDay(41000 * 1000);
    two.edit(7, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart2Box, "11:06:39.00");
        EditorRace::typeTime(e, kFinish2Box, "11:07:42.00");
        e.Okay();
    });
    EXPECT_EQ(two.messages(), std::vector<std::string>{"Only 1 Change Allowed at a Time"});
    EXPECT_EQ(two.racer(7).S2Tod, 39999);
    EXPECT_EQ(two.racer(7).F2Tod, 40061.25);
    EXPECT_EQ(two.racer(7).E2Sec, "00062.25 ");
    EXPECT_EQ(two.racer(7).FinFlg, 2);
}

TEST(RacerEditorTimes, TimesOfDayAcrossMidnight) {
    EditorRace race;
    race.clock.setMsOfDay(5 * 60 * 1000);  // 00:05:00 on the timer
    race.rig.race.SyncOffset = 300;
    race.rig.race.SyncStamp = 300;
    RacerRec r = race.racer(8);
    r.S1Tod = 23 * 3600 + 58 * 60;  // started before midnight
    race.write(8, r);
    race.rig.devices.TimerLinkOpen = 1;
    race.edit(8, [](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, "00:06:00.00");  // a minute ahead of the timer
        EXPECT_EQ(e.F1TodText, "");
        EditorRace::typeTime(e, kFinish1Box, "00:01:02.50");
        EXPECT_EQ(e.F1TodText, "00:01:02.5000");
        EXPECT_EQ(e.Readout[kRun1Readout], "3:02.50");
        e.Okay();
    });
    EXPECT_EQ(race.messages(), std::vector<std::string>{"Time Greater then Time on Timer"});
    const RacerRec after = race.racer(8);
    EXPECT_EQ(after.E1Sec, "00182.50 ");
    EXPECT_EQ(after.F1Tod, 62.5);
}

TEST(RacerEditorTimes, AFinishNotAfterTheStartIsRefused) {
    EditorRace race;
    race.finished(5, 36010, 36071.23);
    race.edit(5, [](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, "10:00:05.00");
        EXPECT_EQ(e.F1TodText, "10:01:11.2300");
        e.Okay();
    });
    EXPECT_EQ(race.messages(), std::vector<std::string>{"Finish Time <= Start Time"});
    EXPECT_EQ(race.racer(5).E1Sec, "00061.23 ");
}

// Run 2 current, the racer ran 1:00.00 and 1:01.00 (his stored run-2 time
// a stale 1:39.00). A start left recomputes by the statuses: without any,
// run 1, run 2 and the total; a hand-timed run 2 keeps its total; a run-1
// status blanks run 1 and the total; a run-2 start of a racer whose run 1
// was cleared by his status leaves no total.
TEST(RacerEditorTimes, AStartLeftRecomputesTheRunsAndTheTotalByTheStatuses) {
    struct Case {
        const char* name;
        const char* stat1;
        const char* stat2;
        const char* e1sec;
        int box;
        const char* typed;
        const char* run1;
        const char* run2;
        const char* total;
    } cases[] = {
        {"no status", "", "", "00060.00 ", kStart1Box, "10:00:11.00", "0:59.00", "1:01.00", "2:00.00"},
        {"run 2 hand-timed", "", "HND", "00060.00 ", kStart1Box, "10:00:11.00", "0:59.00", "1:39.00", "2:01.00"},
        {"run-1 status", "DNF", "", "00060.00 ", kStart1Box, "10:00:11.00", "         ", "1:39.00", "         "},
        {"run 1 cleared by its status", "DNS", "", "", kStart2Box, "11:06:41.00", "", "1:39.00", "         "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRace race;
        race.rig.race.CurRun = 2;
        race.rig.race.StartTrigger = "Y";
        RacerRec r = race.racer(5);
        r.S1Tod = 36010;
        r.F1Tod = 36070;
        r.E1Sec = fitText(c.e1sec, 9);
        r.S2Tod = 40000;
        r.F2Tod = 40061;
        r.E2Sec = "00099.00 ";
        r.Total = "00121.00 ";
        r.Stat1 = fitText(c.stat1, 3);
        r.Stat2 = fitText(c.stat2, 3);
        r.FinFlg = 2;
        race.write(5, r);
        race.edit(5, [&](RacerEditor& e) {
            EditorRace::typeTime(e, c.box, c.typed);
            EXPECT_EQ(e.Readout[kRun1Readout], c.run1);
            EXPECT_EQ(e.Readout[kRun2Readout], c.run2);
            EXPECT_EQ(e.Readout[kTotalReadout], c.total);
            e.Cancel();
        });
    }
}

TEST(RacerEditorTimes, RunTwoGetsThePenaltyRunOneOfItsStartTrigger) {
    struct Case {
        const char* trigger;
        const char* stat1;
        const char* e1sec;  // run 1 as stored before
        const char* run1;
        const char* total;
    } cases[] = {
        {"Y", "", "", "060:00.00", "61:05.32"},
        {"S", "DNF", "03600.00", "030:00.00", "31:05.32"},
    };
    for (const auto& c : cases) {
        EditorRace race;
        race.rig.race.CurRun = 2;
        race.rig.race.StartTrigger = c.trigger;
        RacerRec r = race.racer(9);
        r.Stat1 = fitText(c.stat1, 3);
        r.E1Sec = fitText(c.e1sec, 9);
        r.FinFlg = 1;
        race.write(9, r);
        race.edit(9, [&](RacerEditor& e) {
            EditorRace::typeTime(e, kFinish2Box, "11:01:05.32");
            EditorRace::typeTime(e, kStart2Box, "11:00:00.00");
            EXPECT_EQ(e.Run1Text, c.run1) << c.trigger;
            EXPECT_EQ(e.Readout[kRun2Readout], "1:05.32") << c.trigger;
            EXPECT_EQ(e.Readout[kTotalReadout], c.total) << c.trigger;
            e.Okay();
        });
        const RacerRec after = race.racer(9);
        EXPECT_EQ(after.E2Sec, "00065.32 ") << c.trigger;
        EXPECT_EQ(TimeToSecs(TrimStr(after.Total)), TimeToSecs(c.total)) << c.trigger;
    }
}

TEST(RacerEditorSections, RowsOfTheCurrentRunAreStoredWithTheirTwoRunTexts) {
    EditorRace race({.racers = 10, .intCount = 2, .raceType = 2});
    race.rig.race.ChannelCodes[kChanSpd1] = "C8 ";
    race.rig.race.TrapDistance[1] = 20;
    race.finished(3, 36000, 36090);
    race.edit(3, [](RacerEditor& e) {
        EditorRace::typeTime(e, sectionTrapBox(1), "10:00:31.00");
        EditorRace::typeTime(e, intervalBox(1), "10:00:30.00");
        EXPECT_EQ(e.Readout[static_cast<std::size_t>(elapsedReadout(1))], "0:30.00");
        EXPECT_EQ(e.Readout[static_cast<std::size_t>(speedReadout(1))], "72.00");
        EditorRace::typeTime(e, intervalBox(2), "10:01:00.25");
        EXPECT_EQ(e.Readout[static_cast<std::size_t>(elapsedReadout(2))], "1:00.25");
        EXPECT_EQ(e.Readout[static_cast<std::size_t>(differenceReadout(2))], "0:30.25");
        e.Okay();
    });
    const RacerRec r = race.racer(3);
    EXPECT_EQ(r.Sect[1].IntTod, 36030);
    EXPECT_EQ(r.Sect[1].IntSec, "00030.00 ");
    EXPECT_EQ(r.Sect[1].TrapSpd, "72.00 ");
    EXPECT_EQ(r.Sect[2].IntSec, "00060.25 ");
    EXPECT_EQ(r.Sect[2].IntDif, "00030.25 ");
    for (std::size_t k = 0; k <= 6; ++k) {
        EXPECT_EQ(r.SumSect[k].SumSec, r.Sect[k].IntSec) << k;
        EXPECT_EQ(r.SumSect[k].SumDif, r.Sect[k].IntDif) << k;
    }
}

TEST(RacerEditorSections, RunOneRowsEditedDuringRunTwoLeaveRunTwosRowsAlone) {
    EditorRace race({.racers = 10, .intCount = 2, .raceType = 2});
    RacerRec r = race.racer(3);
    r.E1Sec = "00090.00 ";
    r.Run1Sect[1].IntTod = 36030;
    r.Run1Sect[1].IntSec = "00030.00 ";
    r.Run1Sect[2].IntSec = "00060.00 ";
    r.Run1Sect[2].IntDif = "00030.00 ";
    r.Sect[1].IntTod = 40020;
    r.Sect[1].IntSec = "00020.00 ";
    r.Sect[2].IntSec = "00041.00 ";
    r.Sect[2].IntDif = "00021.00 ";
    // The start and finish speed traps' points of both runs.
    r.Run1Sect[0].IntSec = "00001.00 ";
    r.Sect[0].IntSec = "00001.50 ";
    r.Run1Sect[6].IntSec = "00089.00 ";
    r.Sect[6].IntSec = "00088.50 ";
    r.S1Tod = 36000;
    r.F1Tod = 36090;
    r.S2Tod = 40000;
    r.FinFlg = 1;
    race.write(3, r);
    race.rig.race.CurRun = 2;
    race.rig.race.ChannelCodes[kChanSpd0] = "C7 ";
    race.ui.buttonAnswers = {1};  // run 1's section data
    race.edit(3, [](RacerEditor& e) {
        EXPECT_EQ(e.IntSecText[1], "0:30.00");
        EditorRace::typeTime(e, intervalBox(1), "10:00:29.00");
        e.Okay();
    });
    const RacerRec after = race.racer(3);
    EXPECT_EQ(after.Run1Sect[1].IntSec, "00029.00 ");
    EXPECT_EQ(after.Run1Sect[1].IntTod, 36029);
    EXPECT_EQ(after.Sect, r.Sect);  // run 2 exactly as before
    // Over both runs: point 1 adds the whole run-1 time, point 2 both runs' elapsed times.
    EXPECT_EQ(after.SumSect[1].SumSec, "00110.00 ");
    EXPECT_EQ(after.SumSect[2].SumSec, "00101.00 ");
    EXPECT_EQ(after.SumSect[2].SumDif, "0052.00  ");
    // The speed traps' points are run 2's own, not added up.
    EXPECT_EQ(after.SumSect[0].SumSec, "00001.50 ");
    EXPECT_EQ(after.SumSect[6].SumSec, "00088.50 ");
}

// The section rows show one run. A run-2 start left while they show run 2
// refreshes their elapsed times from it; while they show run 1 it leaves
// them alone. A speed-trap time of day cleared keeps the speed shown until
// the interval row is left.
TEST(RacerEditorSections, TheRunTwoStartRefreshesOnlyTheRowsOfRunTwo) {
    for (const int editRuns : {1, 2}) {
        SCOPED_TRACE("rows of run " + std::to_string(editRuns));
        EditorRace race({.racers = 10, .intCount = 1, .raceType = 2});
        race.rig.race.ChannelCodes[kChanSpd1] = "C8 ";
        race.rig.race.TrapDistance[1] = 20;
        RacerRec r = race.racer(3);
        r.S1Tod = 36000;
        r.F1Tod = 36090;
        r.E1Sec = "00090.00 ";
        r.Run1Sect[1].IntTod = 36030;
        r.Run1Sect[1].IntSec = "00030.00 ";
        r.S2Tod = 40000;
        r.Sect[1].IntTod = 40020;
        r.Sect[1].IntSec = "00020.00 ";
        r.Sect[1].TrapTod = 40021;
        r.Sect[1].TrapSpd = "72.00 ";
        r.FinFlg = 1;
        race.write(3, r);
        race.rig.race.CurRun = 2;
        race.ui.buttonAnswers = {editRuns};
        race.edit(3, [&](RacerEditor& e) {
            const auto elapsed = static_cast<std::size_t>(elapsedReadout(1));
            const auto speed = static_cast<std::size_t>(speedReadout(1));
            EXPECT_EQ(e.Readout[elapsed], editRuns == 1 ? "0:30.00" : "0:20.00");
            EditorRace::typeTime(e, kStart2Box, "11:06:50.00");
            EXPECT_EQ(e.Readout[elapsed], editRuns == 1 ? "0:30.00" : "0:10.00");
            EXPECT_EQ(e.IntSecText[1], editRuns == 1 ? "0:30.00" : "0:10.00");
            if (editRuns == 2) {
                EXPECT_EQ(e.Readout[speed], "72.00");
                EditorRace::typeTime(e, sectionTrapBox(1), "");
                EXPECT_EQ(e.Readout[speed], "72.00");
                EditorRace::typeTime(e, intervalBox(1), "11:07:00.00");
                EXPECT_EQ(e.Readout[speed], "");
            }
            e.Cancel();
        });
    }
}

// Opening and Okay without a change rewrite every shown row through its
// text: a time of day at the timer's decimals, an elapsed or difference time
// at the race's, the speed in its six characters, "-1" left in the elapsed
// text of a shown speed-trap row; a row not shown keeps its record values,
// and during run 1 the texts over both runs repeat every section's own.
TEST(RacerEditorSections, OkayRewritesTheShownRowsAndOnlyThose) {
    EditorRace race({.racers = 10, .intCount = 2, .raceType = 2});
    race.rig.race.ChannelCodes[kChanSpd0] = "   ";  // no start speed trap
    race.rig.race.ChannelCodes[kChanSpd1] = "C8 ";
    race.rig.race.ChannelCodes[kChanSpd6] = "C9 ";
    race.rig.race.KeepDecimals = 2;
    race.finished(3, 36000, 36090);
    RacerRec r = race.racer(3);
    r.Sect[0].IntTod = 36001;
    r.Sect[0].IntSec = "00001.00 ";
    r.Sect[1].IntTod = 36030.123456;
    r.Sect[1].IntSec = "00083.456";
    r.Sect[1].TrapTod = 36031;
    r.Sect[1].TrapSpd = "123.45";
    r.Sect[2].IntDif = "00030.25 ";
    r.Sect[5].IntSec = "00050.00 ";
    r.Sect[5].IntDif = "00011.00 ";
    for (auto& both : r.SumSect) both = {"00999.00 ", "0999.00  "};
    race.write(3, r);
    race.edit(3, [](RacerEditor& e) {
        EXPECT_EQ(e.Readout[static_cast<std::size_t>(differenceReadout(2))], "0:30.25");
        EXPECT_EQ(e.Readout[static_cast<std::size_t>(speedReadout(1))], "123.45");
        e.Okay();
    });
    const RacerRec after = race.racer(3);
    EXPECT_EQ(after.Sect[0].IntTod, 36001);  // its row is not shown
    EXPECT_EQ(after.Sect[0].IntSec, "00001.00 ");
    EXPECT_NEAR(after.Sect[1].IntTod, 36030.1235, 1e-6);
    EXPECT_EQ(after.Sect[1].IntSec, "00083.46 ");
    EXPECT_EQ(after.Sect[1].TrapSpd, "123.45");
    EXPECT_EQ(after.Sect[2].IntTod, -1);
    EXPECT_EQ(after.Sect[2].IntSec, kNine);
    EXPECT_EQ(after.Sect[2].IntDif, "00030.25 ");
    EXPECT_EQ(after.Sect[6].IntSec, "-1       ");
    EXPECT_EQ(after.Sect[6].TrapTod, -1);
    EXPECT_EQ(after.Sect[5].IntSec, "00050.00 ");  // beyond the race's intermediates
    for (std::size_t k = 0; k <= 6; ++k) {
        EXPECT_EQ(after.SumSect[k].SumSec, after.Sect[k].IntSec) << k;
        EXPECT_EQ(after.SumSect[k].SumDif, after.Sect[k].IntDif) << k;
    }
}

TEST(RacerEditorAudit, ChangedTimesAreLoggedOnceEachWithTheTimersWidth) {
    EditorRace race;
    race.rig.race.CurRun = 2;
    RacerRec r = race.racer(5);
    r.S1Tod = 36010;
    r.F1Tod = 36070;
    r.E1Sec = "00060.00 ";
    r.S2Tod = 40000;
    r.F2Tod = 40061;
    r.E2Sec = "00061.00 ";
    r.Total = "00121.00 ";
    r.FinFlg = 2;
    race.write(5, r);
    race.edit(5, [&](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:10.5");
        // Moving between the boxes of the changed group writes nothing yet.
        e.LostFocus(kStart1Box);
        EXPECT_TRUE(race.log().empty());
        EditorRace::typeTime(e, kFinish2Box, "11:07:42.00");
        e.Okay();
    });
    const std::string stars(38, '*');
    const std::string bib = "*** EDIT BIB    5 " + nameField(5);
    const std::vector<std::string> expected = {
        stars, bib, "*** RACER RUN 1 START TOD", "*** '10:00:10.0000' to '10:00:10.5000'",
        stars, bib, "*** RACER RUN 2 TIME",      "*** '11:07:41.0000' to '11:07:42.0000'",
    };
    const auto log = race.log();
    ASSERT_GE(log.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 8), expected);
    const RacerRec after = race.racer(5);
    EXPECT_EQ(after.Edit1, "*");
    EXPECT_EQ(after.Edit2, "*");
    EXPECT_EQ(after.E1Sec, "00059.50 ");
    EXPECT_EQ(after.E2Sec, "00062.00 ");
    EXPECT_EQ(after.Total, "00121.50 ");
    EXPECT_EQ(after.TotalKey, "00059.50 ");
}

// Each changed time is logged once at Okay, noted when a box of another time group is
// left or at Okay, in the order run-1 start, run-1 finish, run-2 start,
// run-2 finish; run 2's two fields are "TIME". A time changed back writes
// nothing, and when it changes again it is logged again. Cancel logs none
// of them.
TEST(RacerEditorAudit, EveryChangedTimeInRowOrderAndAReturnedOneAgainWhenItChangesAgain) {
    auto twoRuns = [](EditorRace& race) {
        race.rig.race.CurRun = 2;
        RacerRec r = race.racer(5);
        r.S1Tod = 36010;
        r.F1Tod = 36070;
        r.E1Sec = "00060.00 ";
        r.S2Tod = 40000;
        r.F2Tod = 40061;
        r.E2Sec = "00061.00 ";
        r.Total = "00121.00 ";
        r.FinFlg = 2;
        race.write(5, r);
    };
    const std::string stars(38, '*');
    const std::string bib = "*** EDIT BIB    5 " + nameField(5);
    {
        SCOPED_TRACE("all four changed");
        EditorRace race;
        twoRuns(race);
        race.edit(5, [](RacerEditor& e) {
            EditorRace::typeTime(e, kStart1Box, "10:00:11.00");
            EditorRace::typeTime(e, kFinish1Box, "10:01:11.00");
            EditorRace::typeTime(e, kStart2Box, "11:06:41.00");
            EditorRace::typeTime(e, kFinish2Box, "11:07:42.00");
            e.Okay();
        });
        const std::vector<std::string> expected = {
            stars, bib, "*** RACER RUN 1 START TOD",  "*** '10:00:10.0000' to '10:00:11.0000'",
            stars, bib, "*** RACER RUN 1 FINISH TOD", "*** '10:01:10.0000' to '10:01:11.0000'",
            stars, bib, "*** RACER RUN 2 TIME",       "*** '11:06:40.0000' to '11:06:41.0000'",
            stars, bib, "*** RACER RUN 2 TIME",       "*** '11:07:41.0000' to '11:07:42.0000'",
        };
        EXPECT_EQ(race.log(), expected);
    }
    {
        SCOPED_TRACE("changed, back, changed again");
        EditorRace race;
        twoRuns(race);
        race.edit(5, [](RacerEditor& e) {
            EditorRace::typeTime(e, kStart1Box, "10:00:11.00");
            EditorRace::typeTime(e, kFinish1Box, "10:01:10.00");
            EditorRace::typeTime(e, kStart1Box, "10:00:10.00");
            EditorRace::typeTime(e, kFinish1Box, "10:01:10.00");
            EditorRace::typeTime(e, kStart1Box, "10:00:12.00");
            EditorRace::typeTime(e, kFinish1Box, "10:01:10.00");
            e.Okay();
        });
        const std::vector<std::string> expected = {
            stars, bib, "*** RACER RUN 1 START TOD", "*** '10:00:10.0000' to '10:00:11.0000'",
            stars, bib, "*** RACER RUN 1 START TOD", "*** '10:00:10.0000' to '10:00:12.0000'",
        };
        EXPECT_EQ(race.log(), expected);
    }
    {
        SCOPED_TRACE("changed, left, then Cancel");
        EditorRace race;
        twoRuns(race);
        const RacerRec before = race.racer(5);
        race.edit(5, [](RacerEditor& e) {
            EditorRace::typeTime(e, kStart1Box, "10:00:11.00");
            EditorRace::typeTime(e, kFinish1Box, "10:01:11.00");
            EditorRace::typeTime(e, kStart2Box, "11:06:41.00");
            e.Cancel();
        });
        EXPECT_TRUE(race.log().empty());
        EXPECT_EQ(race.racer(5), before);
    }
}

// While timed, a start changed and changed back leaves no change pending:
// the finish can be changed next.
TEST(RacerEditorTimes, AChangeTakenBackLeavesTheOtherGroupsFree) {
    EditorRace race;
    race.finished(5, 36010, 36071.23);
    race.rig.devices.TimerLinkOpen = 1;
    race.clock.setMsOfDay(36300 * 1000);
    race.edit(5, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:11.00");
        EXPECT_EQ(e.PendingGroup, 3);
        EditorRace::typeTime(e, kStart1Box, "10:00:10.00");
        EXPECT_EQ(e.PendingGroup, 0);
        EditorRace::typeTime(e, kFinish1Box, "10:01:12.00");
        EXPECT_EQ(e.F1TodText, "10:01:12.0000");
        EXPECT_EQ(e.PendingGroup, 4);
        e.Cancel();
    });
    EXPECT_TRUE(race.messages().empty());
}

TEST(RacerEditorCommit, AChangedTotalIsReRankedInTheBestListsAndLogged) {
    EditorRace race;
    race.finished(1, 36000, 36060);
    race.finished(2, 36030, 36091);
    race.rig.ranking().BuildRunList(Course::Blue, 1, -1);
    // Racer 3 has a start, no finish: the edit gives him one.
    RacerRec r = race.racer(3);
    r.S1Tod = 36060;
    race.write(3, r);
    race.edit(3, [](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, "10:01:55.00");
        e.Okay();
    });
    const BestTimes& best = race.rig.race.best(Course::Blue);
    EXPECT_EQ(best.BestTime[1], 55);
    EXPECT_EQ(best.BestBib[1], 3);  // his run-1 start position
    EXPECT_EQ(best.TopTime[1], 55);
    const auto log = race.log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "  3 -- Run 1 Time: 0:55.00");
    EXPECT_EQ(race.racer(3).TotalKey, "00055.00 ");
}

TEST(RacerEditorCommit, ARunTwoStatusReplacedByATimeLogsItsTimesAsPlainNumbers) {
    EditorRace race;
    race.rig.race.CurRun = 2;
    RacerRec r = race.racer(5);
    r.S1Tod = 36000;
    r.F1Tod = 36060.5;
    r.E1Sec = "00060.50 ";
    r.S2Tod = 40000;
    r.F2Tod = 40061.25;
    r.Stat2 = "DNF";
    r.FinFlg = 2;
    race.write(5, r);
    race.edit(5, [](RacerEditor& e) {
        EditorRace::typeStatus(e, kStatus2Box, "");
        EXPECT_TRUE(e.StatusReplaced);
        EXPECT_EQ(e.Readout[kTotalReadout], "2:01.75");
        e.Okay();
    });
    const auto log = race.log();
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[3], "*** 'DNF' to '   '");
    // Always a decimal point, whatever the machine's locale.
    EXPECT_EQ(log[4], "  5 -- Run 1 Time: 60.5");
    EXPECT_EQ(log[5], "       Run 2 Time: 61.25");
    EXPECT_EQ(log[6], "       Total Time: 121.75");
    const RacerRec after = race.racer(5);
    EXPECT_EQ(after.Stat2, "   ");
    EXPECT_EQ(after.E2Sec, "00061.25 ");
    EXPECT_EQ(after.Total, "00121.75 ");
    EXPECT_EQ(after.TotalKey, "00060.50 ");
}

// A run of no time counts only in a race started by a single trigger ("T"
// or "S"): leaving the run-1 start during run 2 works out run 2 again, and a
// run 2 whose start and finish are the same time of day shows as a run of
// no time there, while any other race keeps the run-2 time it showed.
TEST(RacerEditorTimes, ARunTwoOfNoTimeCountsOnlyInASingleTriggerRace) {
    struct Case {
        const char* trigger;
        bool counts;
    };
    for (const Case& c : std::vector<Case>{{"T", true}, {"S", true}, {" ", false}}) {
        SCOPED_TRACE(std::string("start trigger '") + c.trigger + "'");
        EditorRace race;
        race.rig.race.StartTrigger = c.trigger;
        race.rig.race.CurRun = 2;
        RacerRec r = race.racer(4);
        r.S1Tod = 36000;
        r.F1Tod = 36063.45;
        r.E1Sec = "00063.45 ";
        r.S2Tod = 40000;
        r.F2Tod = 40000;
        r.E2Sec = "00061.25 ";
        r.Total = "00124.70 ";
        r.FinFlg = 2;
        race.write(4, r);
        race.edit(4, [&](RacerEditor& e) {
            const std::string shown = e.Run2Text;
            EditorRace::typeTime(e, kStart1Box, "10:00:00.00");
            EXPECT_EQ(TrimStr(e.Run2Text), c.counts ? "0:00.00" : TrimStr(shown));
            e.Cancel();
        });
    }
}

}  // namespace
}  // namespace vexal::test::racer_editor_test
