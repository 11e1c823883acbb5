// The racer editor while a race is timed: the timing loop's F7 command opens
// it, and its commit puts a racer on course or into the finish through a
// made-up timer line that the loop dispatches on the same tick, like a line
// from the timer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "editing/editor_race.h"
#include "ranking/text_columns.h"

namespace vexal::test::editor_timing_test {
namespace {

// Timy channels of the test race.
const char* const kStart = "C0";
const char* const kFinish = "C1";

class EditorTiming : public ::testing::Test {
protected:
    EditorRace race;

    void SetUp() override {
        race.start();
        race.openCourses();
    }
    // F7 on the timing screen for a racer.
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
};

TEST_F(EditorTiming, AStartTimeGivenToTheRacerInTheGatePutsHimOnCourse) {
    race.clock.setMsOfDay(36020 * 1000);
    race.ui.buttonAnswers = {1};  // "Put Racer On Course": Yes
    editFromScreen(1, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:15.00");
        e.Okay();
    });
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(race.racer(1).S1Tod, 36015);
    const auto log = race.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "Racer PUT ON Course    1"), log.end());

    // He is due at the finish: the finish time given now finishes him.
    race.clock.setMsOfDay(36100 * 1000);
    race.ui.buttonAnswers = {1};  // "Place Racer in FINISH": Yes
    editFromScreen(1, [](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, "10:01:16.37");
        e.Okay();
    });
    EXPECT_TRUE(race.onCourse().empty());
    const RacerRec r = race.racer(1);
    EXPECT_EQ(r.F1Tod, 36076.37);
    EXPECT_EQ(r.E1Sec, "00061.37 ");
    EXPECT_EQ(r.FinFlg, 1);
    EXPECT_EQ(lastFinishers(), std::vector<int>{1});
    EXPECT_EQ(race.rig.loop().ForcePulse, 0);  // the finish routine took the forced line
}

TEST_F(EditorTiming, InRunTwoOnlyTheRunTwoBoxesCanBeChanged) {
    race.rig.race.CurRun = 2;
    race.rig.race.ChannelCodes[kChanSpd0] = "C8 ";
    editFromScreen(3, [](RacerEditor& e) {
        EXPECT_EQ(e.EditRuns, 2);  // no question while timing
        for (int i : {0, 2, 5, 9}) EXPECT_FALSE(e.BoxEnabled[static_cast<std::size_t>(i)]) << i;
        EXPECT_TRUE(e.BoxEnabled[kStatus2Box]);
        EXPECT_TRUE(e.BoxEnabled[kStart2Box]);
        EXPECT_FALSE(e.BoxEnabled[kTrapStartBox]);  // section rows are read-only
        EXPECT_TRUE(e.BoxVisible[kTrapStartBox]);
        EXPECT_EQ(e.RefocusRacerEdit(), kStatus2Box);
        e.Cancel();
    });
    EXPECT_TRUE(race.ui.ofKind("button").empty());
}

TEST_F(EditorTiming, TheEditorWaitsWhileATimerLineIsInHand) {
    race.clock.setMsOfDay(36020 * 1000);
    race.rig.timerLink.queue(race.timy.pulse(kStart, tod(10, 0, 10)), 0);
    race.rig.timerLink.deliverDue();
    race.scripts.push_back([](RacerEditor& e) { e.Okay(); });
    race.command("F7", "2");
    EXPECT_FALSE(race.formLoaded);
    EXPECT_EQ(race.scripts.size(), 1u);
    // The line was not lost: racer 1 started with it.
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
}

TEST_F(EditorTiming, OnlyTheEditedRacerIsStartedWithHisEditedTime) {
    // Bib 31 joins the category after the start list was built: he is not
    // part of the run, and the operator declines to insert him.
    RaceSettings& s = race.rig.race;
    s.cat(1).CatBibList = "1-31";
    race.write(31, makeRacer(RacerSpec(31, 31, "Late Racer", 1)));
    race.clock.setMsOfDay(36030 * 1000);
    race.ui.buttonAnswers = {0, 0};  // "Put Racer On Course": No; "insert anyway": No
    editFromScreen(31, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:25.00");
        e.Okay();
    });
    EXPECT_TRUE(race.onCourse().empty()) << "no timer line made";
    EXPECT_EQ(race.racer(1).S1Tod, -1);  // the racer in the gate still waits
    EXPECT_EQ(race.racer(31).S1Tod, 36025);
}

TEST_F(EditorTiming, ACorrectedFinisherIsListedOnceAtTheTopOfTheLastFinishers) {
    for (int bib = 1; bib <= 3; ++bib) race.pulse(kStart, tod(10, 0, 10 * bib));
    for (int bib = 1; bib <= 3; ++bib) race.pulse(kFinish, tod(10, 1, 10 * bib + 1));
    race.clock.setMsOfDay(36300 * 1000);
    ASSERT_EQ(lastFinishers(), (std::vector<int>{3, 2, 1}));
    editFromScreen(1, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:08.00");
        e.Okay();
    });
    EXPECT_EQ(lastFinishers(), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(race.racer(1).E1Sec, "00063.00 ");
    const auto log = race.log();
    EXPECT_EQ(log.back(), "  1 -- Run 1 Time: 1:03.00");
    EXPECT_EQ(race.rig.race.best(Course::Blue).BestTime[1], 61);
}

// A finisher whose start the operator corrects heads the last finishers
// again, with no finish-trap speed on his row. A trap pulse that then finds
// him long after his finish gives no speed and leaves the speed and trap
// section time his finish got in his record.
TEST(EditorTrap, ACorrectedFinisherKeepsHisFinishTrapSpeedWhenALatePulseFindsHim) {
    EditorRace race({.racers = 4, .traps = {{6, 20}}});
    race.start();
    race.openCourses();
    race.pulse(kStart, tod(10, 0, 10));
    race.pulse(kFinish, tod(10, 1, 11));
    race.pulse("D6", tod(10, 1, 11) + 85000);
    ASSERT_EQ(race.racer(1).Sect[6].TrapSpd, "84.71 ");
    race.clock.setMsOfDay(36300 * 1000);
    race.scripts.push_back([](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:08.00");
        e.Okay();
    });
    race.command("F7", "1");
    ASSERT_EQ(race.racer(1).E1Sec, "00063.00 ");
    CourseTables& t = race.rig.ranking().tables(Course::Blue);
    ASSERT_EQ(t.LastFinishers[1].bib(), 1);
    ASSERT_EQ(TrimStr(t.LastFinishers[1].Speed[6]), "");
    race.pulse("D6", tod(10, 5, 30));
    const RacerRec r = race.racer(1);
    EXPECT_EQ(r.Sect[6].TrapSpd, "84.71 ");
    EXPECT_EQ(TrimStr(r.Sect[6].IntSec), "00.85");
    EXPECT_EQ(race.log().back().substr(race.log().back().size() - 10), "SpdF    1 ");
}

TEST_F(EditorTiming, AStartChangeThatLeavesTheRunTimeIsStillStored) {
    race.pulse(kStart, tod(10, 0, 10));
    race.pulse(kFinish, tod(10, 1, 10));
    race.clock.setMsOfDay(36300 * 1000);
    // 4 timer decimals, run times cut to 2: the run stays 1:00.00.
    editFromScreen(1, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:09.9960");
        EXPECT_EQ(e.TotalText, e.OrigTotal);
        e.Okay();
    });
    EXPECT_EQ(race.racer(1).S1Tod, 36009.996);
    const auto log = race.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "*** '10:00:10.0000' to '10:00:09.9960'"), log.end());
}

TEST_F(EditorTiming, OpenedFromTheMenuWhileTheLoopRunsTheEditorWritesOnlyItsOwnRacer) {
    race.pulse(kStart, tod(10, 0, 10));
    race.pulse(kStart, tod(10, 0, 40));
    race.pulse(kFinish, tod(10, 1, 10));
    race.clock.setMsOfDay(36080 * 1000);
    race.edit(1, [&](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:09.00");
        // The loop goes on while the form is open: racer 2 finishes.
        race.pulse(kFinish, tod(10, 1, 45));
        e.Okay();
    });
    const RacerRec one = race.racer(1);
    EXPECT_EQ(TrimStr(one.Bib), "1");
    EXPECT_EQ(one.S1Tod, 36009);
    EXPECT_EQ(one.F1Tod, 36070);
    EXPECT_EQ(one.E1Sec, "00061.00 ");
    const RacerRec two = race.racer(2);
    EXPECT_EQ(two.F1Tod, 36105);
    EXPECT_EQ(two.E1Sec, "00065.00 ");
}

// --- A parallel race ---

// 6501 hundredths: "1:05.01".
std::string minutes(long long hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}
long long hundredthsOf(const std::string& seconds) {
    return std::llround(LeadingNumber(seconds) * 100);
}

// A two-course race whose race list cannot be read cannot tell which course
// a racer runs on: the error box says why and the editor does not open,
// rather than edit a Red racer as a Blue one.
TEST(EditorParallel, WithoutItsRaceListTheEditorDoesNotOpen) {
    EditorRace race({.racers = 4, .raceType = 3, .dualType = 1});
    std::filesystem::remove(raceListPath(race.rig.race.RaceFilePath));
    const RacerRec before = race.racer(5);
    race.edit(5, [](RacerEditor& e) {
        EditorRace::typeStatus(e, 0, "DNF");
        e.Okay();
    });
    EXPECT_FALSE(race.formLoaded);
    bool shown = false;
    for (const auto& b : race.ui.ofKind("button"))
        shown = shown || b.text.find("CourseOfCategory") != std::string::npos;
    EXPECT_TRUE(shown) << race.ui.lastBoxText();
    EXPECT_EQ(race.racer(5).Stat1, before.Stat1);
}

// A finish typed after the fact is earlier than the timer's clock: the
// racer due next on either course of a parallel race is finished with it on
// his course's finish channel, and his run lines follow that finish line
// in the timing log; so is a finish equal to the timer's clock. A finish
// later than the timer's clock, by one hundredth, is refused with "Time
// Greater then Time on Timer" and moves nothing. Both courses, both runs
// (in run 2 each category runs on the other course).
TEST(EditorParallel, AFinishTypedAfterTheFactIsTakenOnEitherCourseOneLaterThanTheTimerIsRefused) {
    struct Typed {
        const char* name;
        long long fromClock;  // hundredths from the timer's clock as the form reads it
        bool taken;
    };
    const Typed typed[] = {{"after the fact", -4500, true}, {"the timer's clock", 0, true}, {"ahead of it", 1, false}};
    for (const int run : {1, 2}) {
        for (const Course course : {Course::Blue, Course::Red}) {
            for (const Typed& t : typed) {
                const bool red = course == Course::Red;
                SCOPED_TRACE(std::string("run ") + std::to_string(run) + (red ? " Red, " : " Blue, ") + t.name);
                EditorRace race({.racers = 4, .raceType = 3, .dualType = 1});
                if (run == 2) {
                    // Everybody ran run 1 (1:00.00 and his bib in hundredths) and runs run 2 in his run-1 place.
                    for (int bib = 1; bib <= 8; ++bib) {
                        race.finished(bib, 35000, 35060 + bib / 100.0);
                        RacerRec r = race.racer(bib);
                        r.Start2 = r.Start1;
                        race.write(bib, r);
                    }
                    race.rig.race.CurRun = 2;
                }
                race.start();
                race.openCourses();
                race.pulse("C0", tod(10, 0, 10));
                race.pulse("C3", tod(10, 0, 11));
                const std::vector<int> started = race.onCourse(course);
                ASSERT_EQ(started.size(), 1u);
                const int bib = started.front();
                // Category 1 (bibs 1-4) runs on the Blue course in run 1, on the Red in run 2.
                EXPECT_EQ(bib <= 4, red == (run == 2)) << bib;
                race.clock.setMsOfDay(36120 * 1000);

                race.ui.buttonAnswers = {1};  // "Place Racer in FINISH": Yes
                const std::size_t logged = race.log().size();
                long long finishTyped = 0;  // hundredths of the day
                race.scripts.push_back([&](RacerEditor& e) {
                    finishTyped = std::llround(race.timerClock() * 100) + t.fromClock;
                    EditorRace::typeTime(e, run == 1 ? kFinish1Box : kFinish2Box,
                                         SecsToTime(static_cast<double>(finishTyped) / 100, 2, 1));
                    e.Okay();
                });
                race.command("F7", std::to_string(bib));
                const RacerRec r = race.racer(bib);
                const double finish = run == 1 ? r.F1Tod : r.F2Tod;
                const auto log = race.logSince(logged);
                const std::string code = red ? "C4" : "C1";
                const auto finishLine = std::find_if(log.begin(), log.end(), [&](const std::string& l) {
                    return l.find(code) != std::string::npos && l.find(" Fini ") != std::string::npos;
                });
                if (!t.taken) {
                    EXPECT_EQ(race.messages(), std::vector<std::string>{"Time Greater then Time on Timer"});
                    EXPECT_EQ(race.onCourse(course), started);
                    EXPECT_EQ(finish, -1);
                    EXPECT_EQ(finishLine, log.end());
                    continue;
                }
                EXPECT_EQ(race.messages(), std::vector<std::string>{"Place Racer in FINISH"});
                EXPECT_TRUE(race.onCourse(course).empty());
                EXPECT_EQ(std::llround(finish * 100), finishTyped);
                const long long runTime = finishTyped - (red ? 3601100 : 3601000);
                EXPECT_EQ(hundredthsOf(run == 1 ? r.E1Sec : r.E2Sec), runTime);
                ASSERT_NE(finishLine, log.end());
                EXPECT_EQ(std::stoi(finishLine->substr(finishLine->size() - 4)), bib) << *finishLine;
                const std::string bibText = std::string(4 - std::to_string(bib).size(), ' ') + std::to_string(bib);
                std::vector<std::string> runLines{bibText + " -- Run 1 Time: " + minutes(runTime)};
                if (run == 2) {
                    const long long run1 = 6000 + bib;
                    runLines = {bibText + " -- Run 1 Time: " + minutes(run1), "        Run 2 Time: " + minutes(runTime),
                                "        Total Time: " + minutes(run1 + runTime)};
                }
                const auto after = static_cast<std::size_t>(finishLine - log.begin()) + 1;
                ASSERT_GE(log.size(), after + runLines.size());
                EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(after),
                                                   log.begin() + static_cast<std::ptrdiff_t>(after + runLines.size())),
                          runLines);
            }
        }
    }
}

// A racer on course, on either course of a parallel race, cannot have his
// start emptied while timed: "Start Time of Day can not be blank" and the
// start he had.
TEST(EditorParallel, TheStartOfARacerOnEitherCourseCannotBeEmptied) {
    for (const Course course : {Course::Blue, Course::Red}) {
        const bool red = course == Course::Red;
        SCOPED_TRACE(red ? "Red" : "Blue");
        EditorRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 0, 10));
        race.pulse("C3", tod(10, 0, 11));
        const std::vector<int> started = race.onCourse(course);
        ASSERT_EQ(started.size(), 1u);
        const int bib = started.front();
        std::string opening;
        race.scripts.push_back([&](RacerEditor& e) {
            opening = e.S1TodText;
            EditorRace::typeTime(e, kStart1Box, "");
            EXPECT_EQ(e.S1TodText, opening);
            EXPECT_EQ(e.Box[kStart1Box], "10");
            e.Okay();
        });
        race.command("F7", std::to_string(bib));
        EXPECT_EQ(opening, red ? "10:00:11.0000" : "10:00:10.0000");
        EXPECT_EQ(race.messages(), std::vector<std::string>{"Start Time of Day can not be blank"});
        EXPECT_EQ(race.onCourse(course), started);
        EXPECT_EQ(race.racer(bib).S1Tod, red ? 36011 : 36010);
    }
}

// The recorded Timy run fed whole while the race is timed. Opened on each
// of the 64 racers, the editor shows his start and finish at the timer's
// four decimals as recorded and his run time as the timer's own "RT" line
// gives it. A finish corrected a hundredth earlier (before the timer's
// clock) is stored with the run time a hundredth shorter; one later than
// the timer's clock is refused and the racer keeps his time.
TEST(EditorRecording, TheRecordedRunShowsAsTheTimerSentItAndTakesACorrectedFinish) {
    const auto lines = recordingLines(timyRecording());
    ASSERT_EQ(lines.size(), 260u) << "fixture missing";
    const RecordedRun run = recordedRun(lines);
    std::map<int, std::string> startText, finishText;
    for (const auto& l : lines) {
        if (recordingLineMs(l) < 0) continue;
        const int bib = std::stoi(l.substr(1, 4));
        const std::string channel = l.substr(6, 2);
        if (channel == kStart) startText[bib] = l.substr(10, 13);
        if (channel == kFinish) finishText[bib] = l.substr(10, 13);
    }
    EditorRace race(RaceSpec{.maxOnCourse = 300, .bibs = run.starters});
    race.start();
    race.openCourses();
    race.ui.buttonAnswers = {0, 1};  // warnings off; not to the printer
    // Each line at its own time of day, as the timer sent it.
    for (const auto& l : lines) {
        const std::int64_t ms = recordingLineMs(l);
        if (ms > race.clock.msOfDay()) race.clock.setMsOfDay(ms);
        race.rig.timerLink.queue(l + "\r", 0);
        race.rig.timerLink.deliverDue();
        race.tick();
    }
    for (int i = 0; i < 12; ++i) race.tick();
    ASSERT_EQ(race.session.counters().linesRead, 260u);
    ASSERT_EQ(run.starters.size(), 64u);

    for (const int bib : run.starters) {
        SCOPED_TRACE("bib " + std::to_string(bib));
        race.edit(bib, [&](RacerEditor& e) {
            EXPECT_EQ(e.S1TodText, startText.at(bib));
            EXPECT_EQ(e.F1TodText, finishText.at(bib));
            EXPECT_EQ(e.Readout[kRun1Readout], SecsToMinSec(run.timerRunTime.at(bib), 2));
            e.Cancel();
        });
    }

    const int bib = run.starters[10];
    const double rt = run.timerRunTime.at(bib);
    const double finish = TimeToSecs(finishText.at(bib));
    race.edit(bib, [&](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, SecsToTime(race.timerClock() + 1, 2, 1));
        EXPECT_EQ(e.F1TodText, finishText.at(bib));
        EditorRace::typeTime(e, kFinish1Box, SecsToTime(finish - 0.01, 4, 1));
        EXPECT_EQ(e.F1TodText, SecsToTime(finish - 0.01, 4, 1));
        e.Okay();
    });
    EXPECT_EQ(race.messages().back(), "Time Greater then Time on Timer");
    EXPECT_EQ(race.messages().size(), 3u);
    const RacerRec r = race.racer(bib);
    EXPECT_NEAR(r.F1Tod, finish - 0.01, 1e-6);
    EXPECT_EQ(r.E1Sec, STRNUM(rt - 0.01, 5, 2) + " ");
}

}  // namespace
}  // namespace vexal::test::editor_timing_test
