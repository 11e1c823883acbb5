// The racer editor's Okay, rule by rule: when it writes nothing at all, each
// field of the record it writes, the re-ranking and time lines of a changed
// total (finished this run or not, run 1 and run 2), and how the form closes.
// The racers are timed by the timer where the rule is about a timed race.

#include <gtest/gtest.h>

#include <cmath>

#include "common/guarded_files.h"
#include "editing/editor_race.h"
#include "ranking/text_columns.h"

namespace vexal::test {
namespace {

const std::string kNine(9, ' ');
const char* const kStart = "C0";
const char* const kFinish = "C1";

// A racer (4 unless named) who ran run 1 (10:00:00 to 10:01:03.45) and,
// when run2, run 2 (11:06:40 to 11:07:41.25); a stale run-2 time is left in
// run 1's record.
RacerRec ranBoth(EditorRace& race, bool run2, int bib = 4) {
    RacerRec r = race.racer(bib);
    r.Start2 = "  9";
    r.S1Tod = 36000;
    r.F1Tod = 36063.45;
    r.E1Sec = "00063.45 ";
    r.Total = "00063.45 ";
    r.TotalKey = "00063.45 ";
    r.E2Sec = "00070.00 ";
    r.FinFlg = 1;
    if (run2) {
        r.S2Tod = 40000;
        r.F2Tod = 40061.25;
        r.E2Sec = "00061.25 ";
        r.Total = "00124.70 ";
        r.TotalKey = "00061.25 ";
        r.FinFlg = 2;
    }
    race.write(bib, r);
    return r;
}

long long hundredthsOf(const std::string& seconds) {
    return std::llround(LeadingNumber(seconds) * 100);
}

// Okay writes the record unless the race is timed in run 1, the racer has a
// run-1 finish and both statuses and the total text are as they were. The
// witness: a field changed on file behind the open form comes back when the
// form writes its record.
TEST(EditorCommit, OkayWritesTheRecordUnlessAFinisherOfATimedRunOneIsUnchanged) {
    struct Case {
        const char* name;
        bool timed;
        int run;
        bool finish;  // the racer has the current run's finish
        std::function<void(RacerEditor&)> change;
        bool written;
    };
    const std::vector<Case> cases = {
        {"timed run 1, nothing changed", true, 1, true, nullptr, false},
        {"not timed", false, 1, true, nullptr, true},
        {"timed run 2", true, 2, true, nullptr, true},
        {"timed run 1 without a finish", true, 1, false, nullptr, true},
        {"run-1 status", true, 1, true, [](RacerEditor& e) { e.Stat1Text = "DSQ"; }, true},
        {"run-2 status", true, 1, true, [](RacerEditor& e) { e.Stat2Text = "DNF"; }, true},
        // Texts compare exactly: the same total with a blank is a change.
        {"total text", true, 1, true, [](RacerEditor& e) { e.TotalText += " "; }, true},
        // A finish corrected by less than the hundredths the race keeps
        // leaves the run time and total as they were: the corrected time
        // of day, already in the log as an edit, still goes to the record.
        {"finish moved within its hundredth", true, 1, true,
         [](RacerEditor& e) { EditorRace::typeTime(e, kFinish1Box, "10:01:03.454"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRace race;
        if (c.timed) race.start();
        race.rig.race.CurRun = static_cast<std::int16_t>(c.run);
        RacerRec r = ranBoth(race, c.run == 2);
        // Past every time of day the racer has, so a typed one is taken.
        race.clock.setMsOfDay(41000 * 1000);
        if (!c.finish) {
            r.F1Tod = -1;
            r.E1Sec = r.Total = r.TotalKey = kNine;
            r.FinFlg = 0;
            race.write(4, r);
        }
        race.edit(4, [&](RacerEditor& e) {
            RacerRec behind = race.racer(4);
            behind.Card = "WITNESS";
            race.write(4, behind);
            if (c.change) c.change(e);
            e.Okay();
        });
        EXPECT_EQ(race.racer(4).Card == "WITNESS", !c.written);
    }
    // The corrected finish is the racer's now, his run time as it was.
    EditorRace race;
    race.start();
    race.rig.race.CurRun = 1;
    ranBoth(race, false);
    race.clock.setMsOfDay(41000 * 1000);
    const std::size_t logged = race.log().size();
    race.edit(4, [](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, "10:01:03.454");
        EXPECT_EQ(e.TotalText, e.OrigTotal);
        e.Okay();
    });
    EXPECT_EQ(toUnits(race.racer(4).F1Tod), toUnits(36063.454));
    EXPECT_EQ(race.racer(4).E1Sec, "00063.45 ");
    const auto log = race.logSince(logged);
    EXPECT_NE(std::find(log.begin(), log.end(), "*** RACER RUN 1 FINISH TOD"), log.end());
}

// A start the operator types is the racer's start of that run: a start of
// that run taken back as false is his no longer. A start left as it stands,
// or a start typed for the other run, keeps the mark.
TEST(EditorCommit, ATypedStartReplacesAStartTakenBackAsFalse) {
    struct Case {
        const char* name;
        int run;       // the run timed, and the run of the false start
        int typedRun;  // the run whose start is typed; 0 none
        int mark;      // the record's mark after Okay
    };
    const std::vector<Case> cases{
        {"run 1, start typed", 1, 1, 0},         {"run 1, nothing typed", 1, 0, 1}, {"run 2, start typed", 2, 2, 0},
        {"run 2, run 1's start typed", 2, 1, 2}, {"run 2, nothing typed", 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRace race;
        race.rig.race.CurRun = static_cast<std::int16_t>(c.run);
        RacerRec r = ranBoth(race, false);
        if (c.run == 2) r.S2Tod = 40000;
        r.FalseStartRun = static_cast<std::int16_t>(c.run);
        race.write(4, r);
        race.edit(4, [&](RacerEditor& e) {
            if (c.typedRun == 1) EditorRace::typeTime(e, kStart1Box, "09:59:59.00");
            if (c.typedRun == 2) EditorRace::typeTime(e, kStart2Box, "11:06:41.00");
            e.NameText = "Renamed";
            e.Okay();
        });
        EXPECT_EQ(race.racer(4).FalseStartRun, c.mark);
        if (c.typedRun == 1) {
            EXPECT_EQ(race.racer(4).S1Tod, 35999);
        }
        if (c.typedRun == 2) {
            EXPECT_EQ(race.racer(4).S2Tod, 40001);
        }
    }
}

// Every field Okay fills, with the link closed: run 1 blanks a stale run-2
// time; run 2 stores both runs, the total and the better run as the key; a
// race keeping 3 decimals stores 3.
TEST(EditorCommit, TheRecordTakesEachFieldOfTheForm) {
    {
        SCOPED_TRACE("run 1");
        EditorRace race;
        ranBoth(race, false);
        race.edit(4, [](RacerEditor& e) {
            EditorRace::typeTime(e, kStart1Box, "09:59:59.00");
            EditorRace::typeTime(e, kFinish1Box, "10:01:04.45");
            e.Okay();
        });
        const RacerRec r = race.racer(4);
        EXPECT_EQ(r.Start1, "  4");
        EXPECT_EQ(r.Start2, "  9");
        EXPECT_EQ(r.S1Tod, 35999);
        EXPECT_EQ(r.F1Tod, 36064.45);
        EXPECT_EQ(r.E1Sec, "00065.45 ");
        EXPECT_EQ(r.E2Sec, kNine);
        EXPECT_EQ(r.Total, "00065.45 ");
        EXPECT_EQ(r.TotalKey, "00065.45 ");
        EXPECT_EQ(r.Edit1, "*");
        EXPECT_EQ(r.Edit2, " ");
        EXPECT_EQ(r.FinFlg, 1);
    }
    {
        SCOPED_TRACE("run 2");
        EditorRace race;
        race.rig.race.CurRun = 2;
        ranBoth(race, true);
        race.edit(4, [](RacerEditor& e) {
            EditorRace::typeTime(e, kStart2Box, "11:06:41.00");
            EditorRace::typeTime(e, kFinish2Box, "11:07:42.50");
            e.Okay();
        });
        const RacerRec r = race.racer(4);
        EXPECT_EQ(r.S1Tod, 36000);
        EXPECT_EQ(r.F1Tod, 36063.45);
        EXPECT_EQ(r.S2Tod, 40001);
        EXPECT_EQ(r.F2Tod, 40062.5);
        EXPECT_EQ(r.E1Sec, "00063.45 ");
        EXPECT_EQ(r.E2Sec, "00061.50 ");
        EXPECT_EQ(r.Total, "00124.95 ");
        EXPECT_EQ(r.TotalKey, "00061.50 ");
        EXPECT_EQ(r.Edit1, " ");
        EXPECT_EQ(r.Edit2, "*");
    }
    {
        SCOPED_TRACE("run-2 status");
        EditorRace race;
        race.rig.race.CurRun = 2;
        RacerRec before = ranBoth(race, true);
        before.FinFlg = 1;
        race.write(4, before);
        race.edit(4, [](RacerEditor& e) {
            EditorRace::typeStatus(e, kStatus2Box, "DSQ");
            e.Okay();
        });
        const RacerRec r = race.racer(4);
        EXPECT_EQ(r.Stat1, "   ");
        EXPECT_EQ(r.Stat2, "DSQ");
        EXPECT_EQ(r.E2Sec, kNine);
        EXPECT_EQ(r.Total, kNine);
        EXPECT_EQ(r.FinFlg, 2);
    }
    {
        SCOPED_TRACE("run-1 status");
        EditorRace race;
        ranBoth(race, false);
        race.edit(4, [](RacerEditor& e) {
            EditorRace::typeStatus(e, kStatus1Box, "DNF");
            e.Okay();
        });
        const RacerRec r = race.racer(4);
        EXPECT_EQ(r.Stat1, "DNF");
        EXPECT_EQ(r.E1Sec, kNine);
        EXPECT_EQ(r.Total, kNine);
    }
    {
        SCOPED_TRACE("3 decimals");
        EditorRace race;
        race.rig.race.KeepDecimals = 3;
        ranBoth(race, false);
        race.edit(4, [](RacerEditor& e) {
            EditorRace::typeTime(e, kFinish1Box, "10:01:04.456");
            e.Okay();
        });
        EXPECT_EQ(race.racer(4).E1Sec, "00064.456");
        EXPECT_EQ(race.racer(4).Total, "00064.456");
    }
}

// A total that changed re-ranks the racer who has not finished the current
// run and logs his stored times in minutes with two decimals, each line only
// for a field that is not blank; an unchanged total logs no time line.
TEST(EditorCommit, AChangedTotalOfARacerNotFinishedIsLoggedInMinutes) {
    {
        SCOPED_TRACE("run 2, no run-2 time");
        EditorRace race;
        race.rig.race.CurRun = 2;
        RacerRec r = ranBoth(race, false);
        r.E2Sec = kNine;
        race.write(4, r);
        // His run-1 finish corrected during run 2: the total is run 1 alone.
        race.edit(4, [](RacerEditor& e) {
            EditorRace::typeTime(e, kFinish1Box, "10:01:04.45");
            EXPECT_EQ(e.FinishedThisRun, 0);
            e.Okay();
        });
        const auto log = race.log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], "  4 -- Run 1 Time: 1:04.45");
        EXPECT_EQ(log.back(), "       Total Time: 1:04.45");
        EXPECT_EQ(race.racer(4).Total, "00064.45 ");
    }
    {
        SCOPED_TRACE("run 2, both runs");
        EditorRace race;
        race.rig.race.CurRun = 2;
        RacerRec r = ranBoth(race, true);
        r.FinFlg = 1;
        race.write(4, r);
        race.edit(4, [](RacerEditor& e) {
            EditorRace::typeTime(e, kFinish2Box, "11:07:42.50");
            e.Okay();
        });
        const auto log = race.log();
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
                  (std::vector<std::string>{"  4 -- Run 1 Time: 1:03.45", "       Run 2 Time: 1:02.50",
                                            "       Total Time: 2:05.95"}));
        const BestTimes& best = race.rig.race.best(Course::Blue);
        EXPECT_EQ(best.BestTime[1], 62.5);  // the run-2 time ranks run 2
        EXPECT_EQ(best.BestBib[1], 4);      // his run-1 start position
        EXPECT_EQ(best.TopTime[1], 125.95);
    }
    {
        SCOPED_TRACE("3 decimals kept, two logged");
        EditorRace race;
        race.rig.race.KeepDecimals = 3;
        RacerRec r = ranBoth(race, false);
        r.FinFlg = 0;
        race.write(4, r);
        race.edit(4, [](RacerEditor& e) {
            EditorRace::typeTime(e, kFinish1Box, "10:01:04.456");
            e.Okay();
        });
        EXPECT_EQ(race.log().back(), "  4 -- Run 1 Time: 1:04.46");
    }
    {
        SCOPED_TRACE("bib of four digits");
        EditorRace race({.racers = 1, .bibs = {1234}});
        RacerRec r = race.racer(1234);
        r.S1Tod = 36000;
        race.write(1234, r);
        race.edit(1234, [](RacerEditor& e) {
            EditorRace::typeTime(e, kFinish1Box, "10:01:03.45");
            e.Okay();
        });
        EXPECT_EQ(race.log().back(), "234 -- Run 1 Time: 1:03.45");
    }
    {
        SCOPED_TRACE("re-ranked once");
        EditorRace race;
        RacerRec r = ranBoth(race, false);
        r.FinFlg = 0;
        race.write(4, r);
        const BestTimes& best = race.rig.race.best(Course::Blue);
        const double none = best.BestTime[2];
        for (const char* finish : {"10:01:05.45", "10:01:06.45"}) {
            race.edit(4, [&](RacerEditor& e) {
                EditorRace::typeTime(e, kFinish1Box, finish);
                e.Okay();
            });
        }
        EXPECT_EQ(best.BestTime[1], 66.45);
        EXPECT_EQ(best.BestTime[2], none);
    }
    {
        SCOPED_TRACE("a status takes his times: no time line");
        EditorRace race;
        RacerRec r = ranBoth(race, false);
        r.FinFlg = 0;
        race.write(4, r);
        race.edit(4, [](RacerEditor& e) {
            EditorRace::typeStatus(e, kStatus1Box, "DNF");
            e.Okay();
        });
        for (const auto& line : race.log()) EXPECT_EQ(line.find("Time:"), std::string::npos) << line;
        EXPECT_EQ(race.racer(4).Stat1, "DNF");
    }
    {
        SCOPED_TRACE("total unchanged");
        EditorRace race;
        RacerRec r = ranBoth(race, false);
        r.FinFlg = 0;
        race.write(4, r);
        const double best = race.rig.race.best(Course::Blue).BestTime[1];
        race.edit(4, [](RacerEditor& e) {
            // Start and finish one second later: the same run time.
            EditorRace::typeTime(e, kStart1Box, "10:00:01.00");
            EditorRace::typeTime(e, kFinish1Box, "10:01:04.45");
            e.Okay();
        });
        for (const auto& line : race.log()) EXPECT_EQ(line.find("Time:"), std::string::npos) << line;
        EXPECT_EQ(race.racer(4).S1Tod, 36001);
        EXPECT_EQ(race.rig.race.best(Course::Blue).BestTime[1], best);
    }
}

// A run-2 status replaced by his times with the link closed: his run-2 time
// and total are worked out from his start and finish and logged, on either
// course of a two-course race (bib 4, category 1, runs run 2 on the Red
// course). The two-run total kept for the screen's newest finisher: the
// Blue course's stays as it was, the Red course's takes the edited total.
TEST(EditorCommit, AReplacedRunTwoStatusLeavesTheBlueTotalForTheScreen) {
    struct Case {
        const char* name;
        RaceSpec spec;
        Course course;
        const char* newest;
    };
    const std::vector<Case> cases = {
        {"one course: Blue", {}, Course::Blue, "kept"},
        {"two courses: Red", {.racers = 4, .raceType = 3, .dualType = 1}, Course::Red, "2:04.70"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRace race(c.spec);
        // Run 2 as the run control leaves it, saved with the race: opening a
        // racer of the other course's category reads the race back.
        race.rig.race.CurRun = 2;
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        RacerRec r = ranBoth(race, true);
        r.Stat2 = "DNF";
        r.E2Sec = kNine;
        r.Total = kNine;
        race.write(4, r);
        const std::size_t ci = c.course == Course::Red ? 1 : 0;
        race.rig.loop().courses[ci].LastTotalText = "kept";
        race.edit(4, [&](RacerEditor& e) {
            EXPECT_EQ(e.EditCourse, c.course == Course::Red ? "RED" : "BLU");
            EditorRace::typeStatus(e, kStatus2Box, "");
            EXPECT_TRUE(e.StatusReplaced);
            e.Okay();
        });
        EXPECT_EQ(hundredthsOf(race.racer(4).E2Sec), 6125);
        EXPECT_EQ(hundredthsOf(race.racer(4).Total), 12470);
        EXPECT_EQ(race.rig.loop().courses[ci].LastTotalText, c.newest);
        const auto log = race.log();
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
                  (std::vector<std::string>{"  4 -- Run 1 Time: 63.45", "       Run 2 Time: 61.25",
                                            "       Total Time: 124.7"}));
    }
}

// Okay on a run-2 "DNQ" racer clears the live link's DNQ bib; Cancel keeps
// it and writes and logs nothing, whatever was typed. Reaching a button
// drops a pending return of the focus.
TEST(EditorCommit, CancelWritesNothingAndOkayClearsTheDnqBib) {
    for (const bool okay : {true, false}) {
        SCOPED_TRACE(okay ? "Okay" : "Cancel");
        EditorRace race;
        race.rig.race.CurRun = 2;
        RacerRec r = ranBoth(race, false);
        r.Stat2 = "DNQ";
        r.E2Sec = kNine;
        race.write(4, r);
        const std::size_t logged = race.log().size();
        race.edit(4, [&](RacerEditor& e) {
            EXPECT_EQ(e.DnqBib, 4);
            EditorRace::typeTime(e, kFinish1Box, "10:01:05.00");
            if (okay)
                e.Okay();
            else
                e.Cancel();
        });
        EXPECT_EQ(race.editor.DnqBib, okay ? 0 : 4);
        EXPECT_EQ(race.racer(4).F1Tod, okay ? 36065 : 36063.45);
        if (!okay) {
            EXPECT_TRUE(race.logSince(logged).empty());
        }
    }
    EditorRace race;
    ranBoth(race, false);
    race.edit(4, [](RacerEditor& e) {
        EditorRace::typeStatus(e, kStatus1Box, "XYZ");  // refused: the focus goes back
        e.ButtonGotFocus();
        EXPECT_EQ(e.RefocusRacerEdit(), -1);
        e.Cancel();
    });
}

// --- While the race is timed ---

class EditorCommitTimed : public ::testing::Test {
protected:
    EditorRace race;

    void SetUp() override {
        race.start();
        race.openCourses();
    }
    void editFromScreen(int bib, EditorRace::Script script) {
        race.scripts.push_back(std::move(script));
        race.command("F7", std::to_string(bib));
    }
    std::vector<int> lastFinishers() {
        std::vector<int> out;
        CourseTables& t = race.rig.ranking().tables(Course::Blue);
        for (int i = 1; i <= race.loop.courses[0].LastFinishersCount; ++i)
            out.push_back(t.LastFinishers[static_cast<std::size_t>(i)].bib());
        return out;
    }
    const OnCourseEntry& lastFinisher(int i) {
        return race.rig.ranking().tables(Course::Blue).LastFinishers[static_cast<std::size_t>(i)];
    }
};

// A finisher of run 1 whose finish is corrected: re-ranked, listed once on
// top of the last finishers with the entry the screen shows, his run-1 line
// logged and no two-run total kept.
TEST_F(EditorCommitTimed, ACorrectedFinisherIsListedOnTopWithHisEntry) {
    for (int bib = 1; bib <= 3; ++bib) race.pulse(kStart, tod(10, 0, 10 * bib));
    for (int bib = 1; bib <= 3; ++bib) race.pulse(kFinish, tod(10, 1, 10 * bib + 1));
    race.clock.setMsOfDay(36300 * 1000);
    race.rig.loop().courses[0].LastTotalText = "stale";
    editFromScreen(2, [](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, "10:01:25.50");
        e.Okay();
    });
    EXPECT_EQ(lastFinishers(), (std::vector<int>{2, 3, 1}));
    const OnCourseEntry& top = lastFinisher(1);
    EXPECT_EQ(TrimStr(top.RacerText), "2 Racer 2");
    EXPECT_EQ(top.StartTime, 36020);
    EXPECT_EQ(TrimStr(top.RunText), "1:05.50");
    EXPECT_EQ(TrimStr(top.Run1Text), "");
    EXPECT_EQ(top.StartPcTime, 36085.5);
    EXPECT_EQ(race.rig.loop().courses[0].LastTotalText, "");
    EXPECT_EQ(race.log().back(), "  2 -- Run 1 Time: 1:05.50");
    const BestTimes& best = race.rig.race.best(Course::Blue);
    EXPECT_EQ(best.BestTime[1], 61);
    EXPECT_EQ(best.BestTime[3], 65.5);
    EXPECT_EQ(race.racer(2).E1Sec, "00065.50 ");
    EXPECT_TRUE(race.services.madeLine.empty());
}

// A finisher further down the last finishers whose total changes while his
// finish stays (his start corrected): his own entry moves to the top and
// the others move down behind him, so nobody else leaves the list and he
// is never listed twice.
TEST_F(EditorCommitTimed, AFinisherCorrectedWithHisFinishUnchangedMovesHisOwnEntryToTheTop) {
    for (int bib = 1; bib <= 3; ++bib) race.pulse(kStart, tod(10, 0, 10 * bib));
    for (int bib = 1; bib <= 3; ++bib) race.pulse(kFinish, tod(10, 1, 10 * bib + 1));
    race.clock.setMsOfDay(36300 * 1000);
    ASSERT_EQ(lastFinishers(), (std::vector<int>{3, 2, 1}));
    editFromScreen(1, [](RacerEditor& e) {
        EXPECT_EQ(e.FinishedThisRun, 1);
        EditorRace::typeTime(e, kStart1Box, "10:00:09.50");
        EXPECT_NE(e.TotalText, e.OrigTotal);
        e.Okay();
    });
    EXPECT_EQ(lastFinishers(), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(TrimStr(lastFinisher(1).RunText), "1:01.50");
}

// Run 2: the entry carries run 1 beside run 2, and the lines give run 1, run
// 2 and the total, which is kept for the screen's newest finisher.
TEST_F(EditorCommitTimed, ARunTwoFinisherCorrectedKeepsHisTotalForTheScreen) {
    race.rig.race.CurRun = 2;
    ranBoth(race, true);
    race.clock.setMsOfDay(41000 * 1000);
    editFromScreen(4, [](RacerEditor& e) {
        EXPECT_EQ(e.FinishedThisRun, 1);
        EditorRace::typeTime(e, kFinish2Box, "11:07:42.50");
        e.Okay();
    });
    ASSERT_EQ(lastFinishers(), std::vector<int>{4});
    const OnCourseEntry& top = lastFinisher(1);
    EXPECT_EQ(TrimStr(top.Run1Text), "1:03.45");
    EXPECT_EQ(TrimStr(top.RunText), "1:02.50");
    EXPECT_EQ(top.StartTime, 40000);
    EXPECT_EQ(top.StartPcTime, 40062.5);
    EXPECT_EQ(race.rig.loop().courses[0].LastTotalText, "2:05.95");
    const auto log = race.log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"  4 -- Run 1 Time: 1:03.45", "       Run 2 Time: 1:02.50",
                                        "       Total Time: 2:05.95"}));
    EXPECT_EQ(race.racer(4).Total, "00125.95 ");
    const BestTimes& best = race.rig.race.best(Course::Blue);
    EXPECT_EQ(best.BestTime[1], 62.5);
    EXPECT_EQ(best.BestBib[1], 4);  // his run-1 start position, in run 2 too
}

// Racer 4 ended run 2 with the given status and no time, started at
// 11:06:40, the clock standing at 11:23:20.
void finishedRunTwoWith(EditorRace& race, const std::string& status) {
    race.start();
    race.openCourses();
    race.rig.race.CurRun = 2;
    RacerRec r = ranBoth(race, false);
    r.S2Tod = 40000;
    r.E2Sec = kNine;
    r.Stat2 = status;
    r.FinFlg = 2;
    race.write(4, r);
    race.clock.setMsOfDay(41000 * 1000);
}

// A run-2 finisher with a status, edited while the race is timed: leaving
// his status box as it stands takes his total away, so he is re-ranked and
// listed on top of the last finishers. The entry the screen shows carries
// his status in place of a run time, and his run-2 line gives it; a status
// that is not a way of ending the run (DNQ) leaves the time blank.
TEST_F(EditorCommitTimed, AFinisherWithAStatusIsListedWithItInPlaceOfHisTime) {
    struct Case {
        const char* status;
        const char* shown;
    };
    const std::vector<Case> cases{{"DNS", "DNS"}, {"DNF", "DNF"}, {"DSQ", "DSQ"}, {"NPS", "NPS"}, {"DNQ", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EditorRace race;
        finishedRunTwoWith(race, c.status);
        const std::size_t logged = race.log().size();
        race.scripts.push_back([&](RacerEditor& e) {
            EXPECT_EQ(e.FinishedThisRun, 1);
            EditorRace::typeStatus(e, kStatus2Box, c.status);
            e.Okay();
        });
        race.command("F7", "4");
        const CourseTables& t = race.rig.ranking().tables(Course::Blue);
        ASSERT_EQ(race.loop.courses[0].LastFinishersCount, 1);
        EXPECT_EQ(t.LastFinishers[1].bib(), 4);
        EXPECT_EQ(TrimStr(t.LastFinishers[1].RunText), c.shown);
        EXPECT_EQ(TrimStr(t.LastFinishers[1].Run1Text), "1:03.45");
        const auto log = race.logSince(logged);
        if (*c.shown) {
            EXPECT_NE(std::find(log.begin(), log.end(), "       Run 2 Time: " + std::string(c.shown)), log.end());
        }
    }
}

// The commit of such a finisher's status logs his run lines before his
// record takes the status: a stop in between never leaves a record that the
// log does not account for. Every write of the commit is watched: once the
// racer file differs from what it held, the log shows his run-2 line.
struct CommitWatch {
    std::string racers, log, line, heldBefore;
    bool recordFirst = false;
};
CommitWatch* watchedCommit = nullptr;

int checkCommitOrder(guarded::DiskStep, const std::string&) {
    CommitWatch* w = watchedCommit;
    if (!w || w->recordFirst || fileBytes(w->racers) == w->heldBefore) return 0;
    w->recordFirst = fileBytes(w->log).find(w->line) == std::string::npos;
    return 0;
}

TEST_F(EditorCommitTimed, AFinishersStatusIsLoggedBeforeHisRecordTakesIt) {
    for (const char* status : {"DNS", "DSQ"}) {
        SCOPED_TRACE(status);
        EditorRace race;
        finishedRunTwoWith(race, status);
        const std::string& file = race.rig.race.RaceFilePath;
        CommitWatch watch{racerFilePath(file), timingLogPath(file), "       Run 2 Time: " + std::string(status),
                          fileBytes(racerFilePath(file))};
        race.scripts.push_back([&](RacerEditor& e) {
            EditorRace::typeStatus(e, kStatus2Box, status);
            watchedCommit = &watch;
            guarded::watchWrites(&checkCommitOrder);
            e.Okay();
            guarded::watchWrites(nullptr);
            watchedCommit = nullptr;
        });
        race.command("F7", "4");
        EXPECT_NE(fileBytes(watch.racers), watch.heldBefore) << "the commit wrote his record";
        EXPECT_NE(fileBytes(watch.log).find(watch.line), std::string::npos);
        EXPECT_FALSE(watch.recordFirst) << "his record took the status before the log showed it";
    }
}

// --- On-course moves ---

// "Put Racer On Course" is asked only of a racer with a start and no finish
// who is neither on course nor finished this run. A start that changed puts
// him into the gate and starts him whatever the answer; an unchanged start
// only on Yes. Only he is started with his time: another racer standing in
// the gate makes way for him. The racer already in the gate is not taken
// into it again, so his record keeps the mark of the start typed for him.
TEST_F(EditorCommitTimed, PutOnCourseIsAskedOfAStartedRacerOffTheCourseOnly) {
    struct Case {
        const char* name;
        std::function<void(EditorRace&)> setUp;
        int bib;
        const char* typedStart;  // nullptr: nothing typed
        int answer;              // 1 Yes, 0 No
        bool asked;
        bool onCourse;
        bool statusCleared = false;  // the run-1 status box emptied first
        const char* mark = nullptr;  // his run-1 edit mark on file afterwards (nullptr: not checked)
    };
    auto startOnFile = [](int bib, double start, double finish, int finFlg, const char* status) {
        return [=](EditorRace& race) {
            RacerRec r = race.racer(bib);
            r.S1Tod = start;
            r.F1Tod = finish;
            r.FinFlg = static_cast<std::int16_t>(finFlg);
            r.Stat1 = status;
            race.write(bib, r);
        };
    };
    const std::vector<Case> cases = {
        {"start typed, No", nullptr, 1, "10:00:15.00", 0, true, true, false, "*"},
        {"start typed, another racer in the gate", nullptr, 3, "10:00:15.00", 1, true, true},
        {"start on file, Yes", startOnFile(1, 36015, -1, 0, "   "), 1, nullptr, 1, true, true},
        {"start on file, No", startOnFile(1, 36015, -1, 0, "   "), 1, nullptr, 0, true, false},
        {"no start", nullptr, 1, nullptr, 1, false, false},
        {"a finish", startOnFile(1, 36015, 36075, 0, "   "), 1, nullptr, 1, false, false},
        {"finished this run", startOnFile(1, 36015, -1, 1, "DNF"), 1, nullptr, 1, false, false},
        // Without a finish there is no run time to work out again: he still
        // counts as finished this run and is not offered back to the course.
        {"finished this run, DNF taken away", startOnFile(1, 36015, -1, 1, "DNF"), 1, nullptr, 1, false, false, true},
        {"on course", [](EditorRace& r) { r.pulse(kStart, tod(10, 0, 15)); }, 1, nullptr, 1, false, true},
        {"run 2, start on file, No",
         [](EditorRace& r) {
             r.rig.race.CurRun = 2;
             RacerRec x = r.racer(1);
             x.S1Tod = 35000;
             x.F1Tod = 35060;
             x.E1Sec = x.Total = x.TotalKey = "00060.00 ";
             x.FinFlg = 1;
             x.S2Tod = 36015;
             r.write(1, x);
         },
         1, nullptr, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRace race;
        race.start();
        race.openCourses();
        if (c.setUp) c.setUp(race);
        race.clock.setMsOfDay(36020 * 1000);
        race.ui.buttonAnswers = {c.answer};
        const std::size_t logged = race.log().size();
        race.scripts.push_back([&](RacerEditor& e) {
            if (c.statusCleared) EditorRace::typeStatus(e, kStatus1Box, "");
            if (c.typedStart) EditorRace::typeTime(e, kStart1Box, c.typedStart);
            e.Okay();
        });
        race.command("F7", std::to_string(c.bib));
        const auto asked = race.messages();
        EXPECT_EQ(std::find(asked.begin(), asked.end(), "Put Racer On Course") != asked.end(), c.asked);
        const auto log = race.logSince(logged);
        const std::string bib = std::to_string(c.bib);
        const std::string putOn = "Racer PUT ON Course " + std::string(4 - bib.size(), ' ') + bib;
        EXPECT_EQ(std::find(log.begin(), log.end(), putOn) != log.end(), c.asked && c.answer);
        EXPECT_EQ(race.onCourse(), c.onCourse ? std::vector<int>{c.bib} : std::vector<int>{});
        if (c.onCourse) {
            EXPECT_EQ(race.rig.ranking().tables(Course::Blue).CourseTable[0][1].StartTime, 36015);
        }
        if (c.mark) {
            EXPECT_EQ(race.racer(c.bib).Edit1, c.mark);
        }
    }
}

// "Place Racer in FINISH" is asked only of the racer due next at the finish
// (the last of the last section in use) with a finish after his start. A
// finish that changed moves any racer on course to the finish, a finish
// within the acceptance delay after the previous one included.
TEST_F(EditorCommitTimed, PlaceInFinishIsAskedOfTheRacerDueNextOnly) {
    race.pulse(kStart, tod(10, 0, 10));
    race.pulse(kStart, tod(10, 0, 40));
    race.pulse(kStart, tod(10, 1, 10));
    race.clock.setMsOfDay(36200 * 1000);
    ASSERT_EQ(race.onCourse(), (std::vector<int>{3, 2, 1}));
    // Racer 2 is not due next: no question; his entry goes to the finish first.
    race.ui.buttonAnswers = {1};
    editFromScreen(2, [](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, "10:01:45.00");
        e.Okay();
    });
    EXPECT_TRUE(race.messages().empty());
    EXPECT_EQ(race.onCourse(), (std::vector<int>{3, 1}));
    EXPECT_EQ(race.racer(2).F1Tod, 36105);
    EXPECT_EQ(race.racer(1).F1Tod, -1);
    // Racer 1 is due next; a finish the same as his start is no finish.
    editFromScreen(1, [](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, "10:00:10.00");
        e.Okay();
    });
    EXPECT_TRUE(race.messages().empty());
    // Racer 1's finish 0.1 s after racer 2's, inside the finish delay.
    race.pulse(kFinish, tod(10, 1, 50));  // racer 1 finishes on the timer
    ASSERT_EQ(race.onCourse(), std::vector<int>{3});
    editFromScreen(3, [](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, "10:01:50.10");
        e.Okay();
    });
    EXPECT_TRUE(race.onCourse().empty());
    EXPECT_EQ(race.racer(3).F1Tod, 36110.1);
    EXPECT_EQ(race.rig.loop().ForcePulse, 0);
}

// In run 2, the finish question answered No for a finish already on file
// moves nothing; Yes finishes him with it and logs it. Disarmed, a changed
// finish leaves the entry where it is.
TEST_F(EditorCommitTimed, AnUnchangedFinishMovesOnlyOnYesAndADisarmedFinishMovesNoEntry) {
    race.rig.race.CurRun = 2;
    for (int bib = 1; bib <= 3; ++bib) ranBoth(race, false, bib);
    race.pulse(kStart, tod(11, 0, 10));
    race.pulse(kStart, tod(11, 0, 40));
    race.clock.setMsOfDay(40000 * 1000);
    ASSERT_EQ(race.onCourse().size(), 2u);
    const int due = race.onCourse().back();
    const int other = race.onCourse().front();
    RacerRec r = race.racer(due);
    r.F2Tod = 39670;
    race.write(due, r);
    race.ui.buttonAnswers = {0};
    editFromScreen(due, [](RacerEditor& e) { e.Okay(); });
    EXPECT_EQ(race.messages(), std::vector<std::string>{"Place Racer in FINISH"});
    EXPECT_EQ(race.onCourse(), (std::vector<int>{other, due}));
    EXPECT_TRUE(race.services.madeLine.empty());
    race.ui.shown.clear();
    race.ui.buttonAnswers = {1};
    const std::size_t logged = race.log().size();
    editFromScreen(due, [](RacerEditor& e) { e.Okay(); });
    EXPECT_EQ(race.messages(), std::vector<std::string>{"Place Racer in FINISH"});
    const auto log = race.logSince(logged);
    const std::string moved = "RACER Moved to Finish " + race.racer(due).Bib;
    EXPECT_NE(std::find(log.begin(), log.end(), moved), log.end());
    EXPECT_EQ(race.onCourse(), std::vector<int>{other});
    EXPECT_EQ(race.racer(due).E2Sec, "00060.00 ");

    race.rig.loop().courses[0].FinishArmed = 0;
    race.pulse(kStart, tod(11, 1, 10));
    ASSERT_EQ(race.onCourse().size(), 2u);
    const int newest = race.onCourse().front();
    race.clock.setMsOfDay(41000 * 1000);
    race.ui.shown.clear();
    editFromScreen(newest, [](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish2Box, "11:02:30.00");
        e.Okay();
    });
    EXPECT_EQ(race.onCourse().front(), newest);
    EXPECT_TRUE(race.messages().empty());
}

// A run-2 start blanked for the racer due next at the finish is no start:
// his finish on file is not offered, with Yes queued nothing moves him to
// the finish and no line is left; he stays on course.
TEST_F(EditorCommitTimed, ABlankedRunTwoStartAsksNoFinishQuestion) {
    race.rig.race.CurRun = 2;
    for (int bib = 1; bib <= 3; ++bib) ranBoth(race, false, bib);
    race.pulse(kStart, tod(11, 0, 10));
    race.pulse(kStart, tod(11, 0, 40));
    race.clock.setMsOfDay(40000 * 1000);
    const std::vector<int> onCourse = race.onCourse();
    ASSERT_EQ(onCourse.size(), 2u);
    const int due = onCourse.back();
    RacerRec r = race.racer(due);
    r.F2Tod = 39670.125;
    race.write(due, r);
    race.ui.buttonAnswers = {1};
    editFromScreen(due, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart2Box, "");
        e.Okay();
    });
    EXPECT_TRUE(race.messages().empty());
    EXPECT_EQ(race.onCourse(), onCourse);
    EXPECT_TRUE(race.services.madeLine.empty());
    EXPECT_EQ(race.racer(due).F2Tod, 39670.125);
    EXPECT_EQ(race.racer(due).FinFlg, 1);
}

// With an intermediate, the racer due next at the finish is the last of
// section 1; a finish given to the racer below him in section 0 asks
// nothing and finishes him, moved first to the end of section 1.
TEST(EditorCommitSections, TheRacerDueNextIsTheLastOfTheLastSectionInUse) {
    EditorRace race({.intCount = 1});
    race.start();
    race.openCourses();
    race.pulse(kStart, tod(10, 0, 10));
    race.pulse(kStart, tod(10, 0, 40));
    race.pulse("C5", tod(10, 0, 50));
    ASSERT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    ASSERT_EQ(race.rig.ranking().tables(Course::Blue).OnCourseCount[1], 1);
    race.clock.setMsOfDay(36200 * 1000);
    race.ui.buttonAnswers = {1};
    race.scripts.push_back([](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, "10:01:30.00");
        e.Okay();
    });
    race.command("F7", "2");
    EXPECT_TRUE(race.messages().empty());
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(race.racer(2).F1Tod, 36090);
}

// A start corrected on course: the entry's start and its PC-clock reference
// follow at once, and the time of the last start only for the newest racer.
TEST_F(EditorCommitTimed, AStartCorrectedOnCourseMovesTheEntrysTimes) {
    race.pulse(kStart, tod(10, 0, 10));
    race.pulse(kStart, tod(10, 0, 40));
    race.clock.setMsOfDay(36100 * 1000);
    RaceSettings& s = race.rig.race;
    s.SyncStamp = s.SyncOffset + 2.5;  // the PC clock 2.5 s ahead of the timer
    const std::string lastStart = race.rig.loop().courses[0].LastStartTod;
    CourseTables& t = race.rig.ranking().tables(Course::Blue);
    editFromScreen(1, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:09.00");
        e.Okay();
    });
    EXPECT_EQ(t.CourseTable[0][2].bib(), 1);
    EXPECT_EQ(t.CourseTable[0][2].StartTime, 36009);
    EXPECT_EQ(t.CourseTable[0][2].StartPcTime, 36011.5);
    EXPECT_EQ(race.rig.loop().courses[0].LastStartTod, lastStart);
    editFromScreen(2, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:39.00");
        e.Okay();
    });
    EXPECT_EQ(t.CourseTable[0][1].StartTime, 36039);
    EXPECT_EQ(race.rig.loop().courses[0].LastStartTod, "10:00:39.0000");
    EXPECT_TRUE(race.messages().empty());
    EXPECT_TRUE(race.services.madeLine.empty());
}

// The time of the last start follows a corrected start only for the racer
// who started last: the first racer past an intermediate heads his section
// as the newest starter heads the start's, but he is not the newest start.
TEST(EditorCommitSections, OnlyTheNewestStarterMovesTheTimeOfTheLastStart) {
    struct Case {
        const char* what;
        int bib;
        const char* typed;
        const char* lastStart;
    } cases[] = {
        {"first past the intermediate", 1, "10:00:09.00", "10:00:40.0000"},
        {"newest starter", 2, "10:00:39.00", "10:00:39.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorRace race({.racers = 4, .intCount = 1, .raceType = 2});
        race.start();
        race.openCourses();
        race.pulse(kStart, tod(10, 0, 10));
        race.pulse(kStart, tod(10, 0, 40));
        race.pulse("C5", tod(10, 0, 50));  // racer 1 at intermediate 1
        CourseTables& t = race.rig.ranking().tables(Course::Blue);
        ASSERT_EQ(t.CourseTable[1][1].bib(), 1);
        ASSERT_EQ(t.CourseTable[0][1].bib(), 2);
        ASSERT_EQ(race.rig.loop().courses[0].LastStartTod, "10:00:40.0000");
        race.clock.setMsOfDay(36100 * 1000);
        const std::string typed = c.typed;
        race.scripts.push_back([typed](RacerEditor& e) {
            EditorRace::typeTime(e, kStart1Box, typed);
            e.Okay();
        });
        race.command("F7", std::to_string(c.bib));
        EXPECT_TRUE(race.messages().empty());
        EXPECT_EQ(race.rig.loop().courses[0].LastStartTod, c.lastStart);
    }
}

// A start given to the racer in a gate of a parallel race puts him on his
// own course: the line the editor makes carries that course's start channel.
TEST(EditorCommitCourses, AStartGivenInEitherGateStartsTheRacerOnThatCourse) {
    for (const Course course : {Course::Blue, Course::Red}) {
        const bool red = course == Course::Red;
        SCOPED_TRACE(red ? "Red" : "Blue");
        EditorRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        const Course other = red ? Course::Blue : Course::Red;
        const std::string gate = race.rig.ranking().tables(course).InGateText;
        const int bib = std::stoi(gate.substr(0, 4));
        race.clock.setMsOfDay(36020 * 1000);
        race.ui.buttonAnswers = {1};  // "Put Racer On Course": Yes
        race.scripts.push_back([](RacerEditor& e) {
            EditorRace::typeTime(e, kStart1Box, "10:00:15.00");
            e.Okay();
        });
        race.command("F7", std::to_string(bib));
        EXPECT_EQ(race.onCourse(course), std::vector<int>{bib});
        EXPECT_TRUE(race.onCourse(other).empty());
        EXPECT_EQ(race.racer(bib).S1Tod, 36015);
        const auto log = race.log();
        const std::string code = red ? "C3" : "C0";
        EXPECT_NE(std::find_if(log.begin(), log.end(),
                               [&](const std::string& l) { return l.find(code) != std::string::npos; }),
                  log.end());
    }
}

// A racer off the course who had not finished this run and is given a
// finish counts as finished at once: his record says so, he is ranked and
// listed on top of the last finishers.
TEST_F(EditorCommitTimed, AFinishGivenOffTheCourseFinishesTheRacer) {
    RacerRec r = race.racer(5);
    r.S1Tod = 36015;
    race.write(5, r);
    race.clock.setMsOfDay(36200 * 1000);
    race.ui.buttonAnswers = {0};
    editFromScreen(5, [](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, "10:01:17.00");
        e.Okay();
    });
    EXPECT_EQ(race.racer(5).FinFlg, 1);
    EXPECT_EQ(race.racer(5).E1Sec, "00062.00 ");
    EXPECT_EQ(lastFinishers(), std::vector<int>{5});
    EXPECT_EQ(race.rig.race.best(Course::Blue).BestTime[1], 62);
    EXPECT_TRUE(race.services.madeLine.empty());
}

// The made-up line is laid out as the chosen timer sends its lines: channel,
// hour, minute, second and at most three decimals, the filter text, cut to
// the line length with the end-of-line character last (none for a timer
// without one).
TEST_F(EditorCommitTimed, TheMadeLineIsLaidOutAsTheTimersLines) {
    RaceSettings& s = race.rig.race;
    race.clock.setMsOfDay(36020 * 1000);
    race.ui.buttonAnswers = {1};
    editFromScreen(1, [&s](RacerEditor& e) {
        // A timer on the network: nothing has set its end-of-line code.
        s.TimerEol = 0;
        EditorRace::typeTime(e, kStart1Box, "09:05:12.3456");
        e.Okay();
    });
    const TimerLineLayout& lay = s.TimerLayout;
    const std::string line = race.services.madeLine;
    ASSERT_FALSE(line.empty());
    auto at = [&](int start, int len) {
        return line.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(len));
    };
    EXPECT_EQ(TrimStr(at(lay.ChanStart, lay.ChanLen)), "C0");
    EXPECT_EQ(at(lay.HourStart, 2), "09");
    EXPECT_EQ(at(lay.MinStart, 2), "05");
    EXPECT_EQ(at(lay.SecStart, 2), "12");
    EXPECT_EQ(at(lay.FracStart, 4), "345 ");
    // A timer with no end-of-line code: the line ends as laid out.
    EXPECT_EQ(line.size(), static_cast<std::size_t>(s.TimerLineLen));
    EXPECT_EQ(line.find('\0'), std::string::npos);
    EXPECT_EQ(line.back(), ' ');
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});

    // A timer with a filter and an end-of-line code; racer 1 is due next.
    s.TimerLayout.FilterStart = 1;
    s.TimerLayout.FilterLen = 2;
    s.TimerLayout.FilterText = "00";
    const int len = s.TimerLineLen;
    s.TimerEol = 13;
    race.ui.buttonAnswers = {1};
    editFromScreen(1, [](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, "09:06:20.00");
        e.Okay();
    });
    const std::string fin = race.services.madeLine;
    ASSERT_EQ(fin.size(), static_cast<std::size_t>(len));
    EXPECT_EQ(fin.substr(0, 2), "00");
    EXPECT_EQ(fin.back(), '\r');
    EXPECT_EQ(TrimStr(fin.substr(static_cast<std::size_t>(lay.ChanStart - 1), static_cast<std::size_t>(lay.ChanLen))),
              "C1");
}

}  // namespace
}  // namespace vexal::test
