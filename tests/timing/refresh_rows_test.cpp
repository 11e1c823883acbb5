// The screen keeps what it worked out of each row from tick to tick and
// works a row out again only when its entry changed: a race timed that way
// shows, sends to the board and posts to the live link exactly what a
// screen that works every row out afresh on every tick does, after every
// single tick. Two whole timing paths (rows, finish side, board output,
// live link) take the same lines side by side; the second forgets before
// each tick whatever its rows keep, so it reads every racer it shows again.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "../../bench/replay_race.h"
#include "boards/board_models.h"
#include "common/text_routines.h"
#include "courses/course_operations.h"
#include "support/grid_text.h"
#include "support/recording_live_results.h"
#include "timing/race_board_view.h"
#include "timing/tick_screen_rig.h"
#include "timing/tick_services.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

// One timing screen with its finish side, a display board and the live link.
struct Screen : test::TickScreenRig {
    // Every row worked out afresh on every tick.
    bool afresh = false;

    void open(const std::string& raceFile, bool bestOf) {
        openWithBoard(raceFile);
        rig.boards.DspBestOf = bestOf ? "Y" : "N";
    }

    // A two-course race: the parallel race list puts each course's category
    // in its gate; both courses take pulses and both finishes are armed.
    void openTwoCourses(const std::string& raceFile) {
        rest.onParRace = [this] { test::parallelCategoriesInGates(rig); };
        openWithBoard(raceFile);
        rig.TimingCommand = "I";
        tick();
        rig.loop().ActiveCourse = 2;
        rig.TimingCommand = "A";
        tick();
        rig.loop().ActiveCourse = 1;
    }

    void tick() override {
        // Straight to what the rows keep, not through the notice the
        // program gives when records may have changed: the screen that is
        // checked must not be the one that checks it.
        if (afresh) session.forgetKeptRows();
        TickScreenRig::tick();
    }
    bool waiting() {
        return !rig.timerLink.drained() || rig.devices.pendingBytes(rig.timerLink) > 0 || session.hasHeldLine() ||
               !rig.TimingCommand.empty();
    }

    // What the operator, the board and the live link were shown.
    std::string shown() const {
        std::ostringstream o;
        o << dumpLabels(session.grid) << "clock " << session.grid.RunningTime.text << "\nboard "
          << rig.displayLink.written << "\nlive";
        for (const std::string& f : liveSocket.frames) o << ' ' << f;
        return o.str();
    }
};

// Both screens take the same steps; after every tick they must agree.
class SideBySide {
public:
    SideBySide(const std::function<std::string(test::TempDir&)>& writeRace, bool bestOf, bool twoCourses = false) {
        kept_.afresh = false;
        fresh_.afresh = true;
        for (Screen* s : {&kept_, &fresh_}) {
            if (twoCourses)
                s->openTwoCourses(writeRace(s->dir));
            else
                s->open(writeRace(s->dir), bestOf);
        }
    }

    void tick(const std::string& what) {
        kept_.tick();
        fresh_.tick();
        ++ticks_;
        if (compare && kept_.shown() != fresh_.shown() && failures_++ < 3)
            ADD_FAILURE() << "tick " << ticks_ << " after " << what << "\nkept:\n"
                          << kept_.shown() << "\nafresh:\n"
                          << fresh_.shown();
    }

    // A timer line at its time of day, ticked until it is taken.
    void line(const std::string& l) {
        const std::int64_t ms = test::recordingLineMs(l);
        for (Screen* s : {&kept_, &fresh_}) {
            if (ms > s->clock.msOfDay()) s->clock.setMsOfDay(ms);
            s->rig.timerLink.queue(l + "\r", 0);
            s->rig.timerLink.deliverDue();
        }
        for (int i = 0; i < 20 && kept_.waiting(); ++i) tick(l);
        tick(l);
    }

    // An operator command ("F1 31": the code and the bib).
    void command(const std::string& text) {
        const auto blank = text.find(' ');
        for (Screen* s : {&kept_, &fresh_}) {
            s->rig.TimingCommand = text.substr(0, blank);
            s->rig.loop().CommandBib = blank == std::string::npos ? "" : TrimStr(text.substr(blank + 1));
        }
        tick("#" + text);
    }

    // Both clocks moved on to a time of day (units), without a tick.
    void jumpTo(std::int64_t units) {
        for (Screen* s : {&kept_, &fresh_}) s->clock.setMsOfDay(units / 100);
    }

    // The racers still on course run on until they are in.
    void runOn(int ticks) {
        for (int i = 0; i < ticks; ++i) tick("the end");
    }

    void both(const std::function<void(Screen&)>& f) {
        f(kept_);
        f(fresh_);
    }
    const Screen& kept() const { return kept_; }
    const Screen& fresh() const { return fresh_; }
    // The screens are compared after each tick.
    bool compare = true;
    int ticks() const { return ticks_; }

private:
    Screen kept_, fresh_;
    int ticks_ = 0;
    int failures_ = 0;
};

TEST(RefreshRows, ARecordedRunShowsTheSameAsRowsWorkedOutAfreshOnEveryTick) {
    const auto lines = test::recordingLines(test::timyRecording());
    ASSERT_EQ(lines.size(), 260u) << "fixture missing";
    SideBySide race([](test::TempDir& dir) { return test::writeRace(dir, {.racers = 70, .maxOnCourse = 300}); }, false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        race.line(lines[i]);
        // A category's bib pad changed in the middle of the run: every row
        // showing one of its racers shows his bib less the pad from then on.
        if (i == 120) race.both([](Screen& s) { s.rig.race.cat(1).CatBibPad = 10; });
    }
    race.runOn(200);
    EXPECT_NE(race.kept().rig.displayLink.written, "") << "the board was sent the finishers";
    EXPECT_FALSE(race.kept().liveSocket.frames.empty()) << "the live link was given the finishers";
}

// The bib of a racer on the Blue course, the newest starter; 0 when none.
int aRacerOnCourse(const Screen& s) {
    for (const auto& section : s.rig.blue().CourseTable)
        for (const OnCourseEntry& e : section)
            if (!TrimStr(e.RacerText).empty())
                return static_cast<int>(LeadingNumber(TrimStr(e.RacerText.substr(0, 4))));
    return 0;
}

TEST(RefreshRows, IntermediatesTwoCategoriesAndARacerMovedToAnotherCategory) {
    test::TempDir plans;
    auto write = [](test::TempDir& dir) {
        return bench::writeReplayRace(dir.path(), {.racers = 40, .intermediates = 5, .categories = 2}).race;
    };
    SideBySide race(write, true);
    std::ifstream in(bench::writeReplayRace(plans.path(), {.racers = 40, .intermediates = 5, .categories = 2}).lines,
                     std::ios::binary);
    std::string l;
    int n = 0;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.empty()) continue;
        if (l[0] == '#') {
            race.command(l.substr(1));
            continue;
        }
        race.line(l);
        if (++n == 60) {
            // A racer on course is put in category 2 on file, as only a
            // command does; from the tick after the command the screen reads
            // him again (here the command disarms the finish, and the next
            // arms it again). His finish row then shows no rank in
            // category 1, and the board is not given his time.
            const int bib = aRacerOnCourse(race.kept());
            ASSERT_GT(bib, 0);
            race.both([bib](Screen& s) {
                test::FixtureWrites pass;
                RacerRec r = ReadRacerRec(s.rig.race, bib).value();
                r.Cat = "  2";
                ASSERT_TRUE(WriteRacerRec(s.rig.race, bib, r).ok());
                s.rig.race.cat(2).CatBibPad = 1;
            });
            race.compare = false;
            race.command("A");
            race.compare = true;
            race.command("A");
        }
    }
    race.runOn(1300);
    EXPECT_GT(race.ticks(), 400);
    EXPECT_FALSE(race.kept().liveSocket.frames.empty());
}

TEST(RefreshRows, MoreRacersInASectionThanItHasRows) {
    // Eight racers (as many as a section holds) start six seconds apart on
    // a course with one intermediate, so each section's last row marks the
    // racer due next while the field passes; then they pass the
    // intermediate and finish.
    SideBySide race(
        [](test::TempDir& dir) { return test::writeRace(dir, {.racers = 12, .intCount = 1, .raceType = 2}); }, false);
    const std::int64_t start = test::tod(10, 1, 0);
    const std::int64_t second = kUnitsPerSecond;
    for (int i = 0; i < 8; ++i) race.line(bench::replayTimyLine("C0", start + 6 * i * second));
    EXPECT_EQ(race.kept().rig.blue().OnCourseCount[0], 8);
    for (int i = 0; i < 8; ++i) race.line(bench::replayTimyLine("C5", start + (70 + 6 * i) * second + 1234));
    for (int i = 0; i < 8; ++i) race.line(bench::replayTimyLine("C1", start + (140 + 6 * i) * second + 5678));
    race.runOn(100);
    EXPECT_EQ(race.kept().rig.blue().NumOnCourse(), 0);
}

TEST(RefreshRows, SpeedTrapsGiveARacerOnCourseAndTheNewestFinisherTheirSpeeds) {
    // Racers 15 s apart pass a trap behind the start, the intermediate and
    // a trap behind it, and the finish with its own trap: each speed shows
    // on the row of the racer who took it, and moves with him.
    SideBySide race(
        [](test::TempDir& dir) {
            return test::writeRace(dir,
                                   {.racers = 10, .intCount = 1, .raceType = 2, .traps = {{0, 10}, {1, 20}, {6, 20}}});
        },
        false);
    const std::int64_t s = kUnitsPerSecond;
    const std::int64_t start = test::tod(10, 1, 0);
    for (int i = 0; i < 6; ++i) {
        const std::int64_t t = start + 15 * i * s;
        race.line(bench::replayTimyLine("C0", t));
        race.line(bench::replayTimyLine("D0", t + 50000 + 1000 * i));
        race.runOn(3);
    }
    for (int i = 0; i < 6; ++i) {
        const std::int64_t t = start + (60 + 15 * i) * s + 4321;
        race.line(bench::replayTimyLine("C5", t));
        race.line(bench::replayTimyLine("D1", t + 80000 + 2000 * i));
        race.runOn(3);
    }
    for (int i = 0; i < 6; ++i) {
        const std::int64_t t = start + (120 + 15 * i) * s + 8765;
        race.line(bench::replayTimyLine("C1", t));
        race.line(bench::replayTimyLine("D6", t + 85000 + 3000 * i));
        race.runOn(3);
    }
    race.runOn(10);
    EXPECT_EQ(race.kept().rig.blue().NumOnCourse(), 0);
    EXPECT_FALSE(TrimStr(race.kept().rig.blue().LastFinishers[1].Speed[6]).empty()) << "the finish trap gave a speed";
    EXPECT_NE(race.kept().shown().find("72.00"), std::string::npos) << "a speed of the first trap was shown";
    // The finish rows show the newest three finishers' finish speeds (20 m
    // in 1.00 s, 0.97 s and 0.94 s) under the SPEED heading, in the colours
    // of the row's run.
    const Screen& screen = race.kept();
    const std::string speeds[] = {"", "72.00", "74.23", "76.60"};
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE("finish row " + std::to_string(r));
        const auto& cells = screen.session.rows.panel[0].FinishRows[static_cast<std::size_t>(r)];
        const ScreenLabel* heading = screen.session.grid.label(Zone::Blue, cells[2]);
        const ScreenLabel* speed = screen.session.grid.label(Zone::Blue, cells[3]);
        const ScreenLabel* run = screen.session.grid.label(Zone::Blue, cells[4]);
        ASSERT_TRUE(heading && speed && run);
        EXPECT_EQ(TrimStr(heading->text), "SPEED");
        EXPECT_EQ(TrimStr(speed->text), speeds[r]);
        EXPECT_EQ(speed->back, run->back);
        EXPECT_EQ(speed->fore, run->fore);
    }
}

TEST(RefreshRows, ACountdownOverAMinuteRunsDownPastTheStartDue) {
    // Starts due 100 s apart: the countdown to the next start runs down
    // across a minute, below zero, and is set afresh once the start is more
    // than two minutes late.
    SideBySide race([](test::TempDir& dir) { return test::writeRace(dir, {.racers = 6, .raceType = 2}); }, false);
    race.both([](Screen& s) { s.rig.race.StartInterval = 100; });
    const std::int64_t s = kUnitsPerSecond;
    const std::int64_t start = test::tod(10, 1, 0);
    race.line(bench::replayTimyLine("C0", start));
    race.runOn(30);
    EXPECT_NE(race.kept().shown().find("\"1:3"), std::string::npos) << "a countdown over a minute";
    race.jumpTo(start + 38 * s + 4321);
    race.runOn(30);
    race.jumpTo(start + 98 * s + 1234);
    race.runOn(40);
    EXPECT_NE(race.kept().shown().find("\"-0"), std::string::npos) << "a countdown past the start due";
    race.jumpTo(start + 221 * s);
    race.runOn(20);
    race.line(bench::replayTimyLine("C0", start + 230 * s));
    race.runOn(20);
}

TEST(RefreshRows, TwoCoursesWithTheirOwnFinishAndPulseRows) {
    // A parallel race: pairs start together on the Blue and the Red course
    // and finish apart; a stray finish on each course waits on its stack
    // while the next pair runs.
    SideBySide race(
        [](test::TempDir& dir) { return test::writeRace(dir, {.racers = 8, .raceType = 3, .dualType = 1}); }, false,
        true);
    ASSERT_TRUE(race.kept().session.grid.twoCourses());
    const std::int64_t s = kUnitsPerSecond;
    const std::int64_t start = test::tod(10, 1, 0);
    for (int i = 0; i < 6; ++i) {
        const std::int64_t t = start + 60 * i * s;
        race.line(bench::replayTimyLine("C0", t));
        race.line(bench::replayTimyLine("C3", t + 2000));
        race.runOn(5);
        race.line(bench::replayTimyLine("C1", t + 35 * s + 1000 * i + 123));
        race.line(bench::replayTimyLine("C4", t + 36 * s + 7000 - 1000 * i));
        if (i == 2) {
            race.line(bench::replayTimyLine("C4", t + 40 * s));
            race.line(bench::replayTimyLine("C1", t + 41 * s));
        }
        race.runOn(10);
    }
    race.runOn(20);
    EXPECT_FALSE(TrimStr(race.kept().rig.red().LastFinishers[1].RunText).empty()) << "the Red course finished";
    EXPECT_GT(race.kept().stacks.count(Course::Red), 0);
}

TEST(RefreshRows, RunsOverAnHourAndRaceSettingsChangedWithoutACommand) {
    // Six racers 20 s apart on a course with one intermediate and no limit
    // that flags them stay out for more than an hour: the time of day passes
    // 11:00:00.0 and each running time passes 59:59.99 while the screen
    // ticks. After the intermediate the race's decimals, its start trigger
    // and its finish speed trap change under the screen, as nothing but the
    // race settings tell it; then the field finishes over the hour and the
    // decimals change once more.
    SideBySide race(
        [](test::TempDir& dir) {
            return test::writeRace(dir, {.racers = 8, .intCount = 1, .raceType = 2, .maxOnCourse = 9000});
        },
        false);
    const std::int64_t s = kUnitsPerSecond;
    const std::int64_t start = test::tod(10, 1, 0);
    for (int i = 0; i < 6; ++i) race.line(bench::replayTimyLine("C0", start + 20 * i * s));
    race.jumpTo(test::tod(10, 59, 58));
    race.runOn(40);
    for (int i = 0; i < 6; ++i) {
        race.jumpTo(start + (20 * i + 3598) * s + 37000);
        race.runOn(30);
    }
    EXPECT_NE(race.kept().shown().find("\"1:00:0"), std::string::npos) << "a running time over the hour";
    for (int i = 0; i < 6; ++i) race.line(bench::replayTimyLine("C5", start + (3700 + 20 * i) * s + 1234));
    race.both([](Screen& sc) {
        sc.rig.race.KeepDecimals = 1;
        sc.rig.race.StartTrigger = "N";
        sc.rig.race.TrapDistance[6] = 50;
    });
    race.runOn(20);
    for (int i = 0; i < 6; ++i) race.line(bench::replayTimyLine("C1", start + (3720 + 21 * i) * s + 56789));
    race.runOn(20);
    race.both([](Screen& sc) { sc.rig.race.KeepDecimals = 3; });
    race.runOn(20);
    EXPECT_EQ(race.kept().rig.blue().NumOnCourse(), 0);
    EXPECT_FALSE(TrimStr(race.kept().rig.blue().LastFinishers[1].RunText).empty()) << "the field finished";
}

}  // namespace
}  // namespace vexal
