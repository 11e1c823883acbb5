// A false start and the lines that follow it. The Timy sends a start, and
// once its operator has cleared that time it sends the same line again,
// marked "c" in its first column. Neither that copy nor any other start no
// later than the false start is ever the racer's restart: whatever the order
// in which the operator's Ctrl+S and the timer's lines reach the loop, every
// later racer keeps his own start. The lines are fed to the loop as the
// timer sends them, through the timer link.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/text_routines.h"
#include "devices/timer_catalogue.h"
#include "devices/timer_lines.h"
#include "timing/timing_race.h"

namespace vexal::false_start_lines_test {
namespace {

using test::RaceSpec;
using test::TimingRace;
using test::tod;

// A Timy line as the timer writes it: mark (" " none), the timer's own
// start number, the channel and the time of day, CR-ended.
std::string timyLine(char mark, int number, const std::string& channel, const std::string& time) {
    std::string n = std::to_string(number);
    n = std::string(4 - n.size(), '0') + n;
    std::string ch = channel;
    ch.resize(3, ' ');
    return std::string(1, mark) + n + " " + ch + " " + time + " 00\r";
}

int logCount(const std::vector<std::string>& log, const std::string& what) {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; }));
}

struct Order {
    const char* name;
    // Ctrl+S reaches the loop before the cleared copy is read (the copy
    // waits in the link behind the false start), or after it was read.
    bool falseStartFirst;
    // The copy the timer sends: marked cleared, or unmarked (a line sent
    // twice, a backlog): the false start's own time refuses it either way.
    char copyMark;
};

class ClearedStart : public ::testing::TestWithParam<Order> {};

TEST_P(ClearedStart, EveryLaterRacerKeepsHisOwnStart) {
    const Order& o = GetParam();
    TimingRace race({.racers = 8});
    race.start();
    race.openCourses();
    auto send = [&](const std::string& line) {
        race.rig.timerLink.queue(line, 0);
        race.rig.timerLink.deliverDue();
    };
    race.clock.setMsOfDay(36060000);
    send(timyLine(' ', 1, "C0", "10:01:00.0000"));
    race.drain();
    race.clock.setMsOfDay(36090000);
    // Racer 2 goes early: a false start; the timer's operator clears it.
    send(timyLine(' ', 2, "C0", "10:01:30.1234"));
    if (o.falseStartFirst) {
        race.tick();
        send(timyLine(o.copyMark, 2, "C0", "10:01:30.1234"));
        race.command("FS");  // Ctrl+S: the pass reads the copy, runs the command, then dispatches the copy
    } else {
        send(timyLine(o.copyMark, 2, "C0", "10:01:30.1234"));
        race.drain();
        race.command("FS");
    }
    race.drain();
    EXPECT_EQ(race.onCourse(), std::vector<int>{1}) << "racer 2 is back in the gate";
    EXPECT_EQ(TrimStr(race.rig.blue().InGateText.substr(0, 4)), "2");

    // His real restart 32 s later, then the next racers.
    race.clock.setMsOfDay(36122000);
    send(timyLine(' ', 3, "C0", "10:02:02.5000"));
    race.drain();
    race.clock.setMsOfDay(36150000);
    send(timyLine(' ', 4, "C0", "10:02:30.0100"));
    race.drain();
    race.clock.setMsOfDay(36180000);
    send(timyLine(' ', 5, "C0", "10:03:00.0000"));
    race.drain();

    EXPECT_DOUBLE_EQ(race.racer(1).S1Tod, 36060);
    EXPECT_NEAR(race.racer(2).S1Tod, 36122.5, 1e-9);
    EXPECT_NEAR(race.racer(3).S1Tod, 36150.01, 1e-9);
    EXPECT_DOUBLE_EQ(race.racer(4).S1Tod, 36180);
    EXPECT_EQ(race.racer(5).S1Tod, -1) << "nobody started racer 5";
    EXPECT_EQ(race.onCourse(), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(TrimStr(race.rig.blue().InGateText.substr(0, 4)), "5");

    // The copy is in the log, said not to be a pulse; nothing is lost. An
    // unmarked copy after the false start is asked about (No by default).
    const auto log = race.log();
    int asked = 0;
    for (const auto& b : race.ui.ofKind("button"))
        asked += b.text.find("not later than the false start") != std::string::npos;
    if (o.copyMark == 'c') {
        EXPECT_EQ(logCount(log, "c0002 C0  10:01:30.1234 00 ... CLEARED ON THE TIMER - NOT A PULSE"), 1);
        EXPECT_EQ(asked, 0);
    } else if (o.falseStartFirst) {
        EXPECT_EQ(logCount(log, "0002 C0  10:01:30.1234 00 ... START NOT TAKEN - NOT LATER THAN THE FALSE START"), 1);
        EXPECT_EQ(asked, 1);
    }
    EXPECT_EQ(logCount(log, "False Start    2 Now Back in Start"), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, ClearedStart,
                         ::testing::Values(Order{"CtrlSBeforeTheClearedCopy", true, 'c'},
                                           Order{"CtrlSAfterTheClearedCopy", false, 'c'},
                                           Order{"CtrlSBeforeAnUnmarkedCopy", true, ' '},
                                           Order{"CtrlSAfterAnUnmarkedCopy", false, ' '}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a start later than the false start is a restart: at its time, or
// before it, the operator is asked, and unless he takes it as a new start
// the line is logged as not taken; a ten-thousandth later it starts the
// racer without a question. The rule holds for each course of a parallel
// race on its own start channel.
TEST(FalseStartLines, OnlyAStartLaterThanTheFalseStartIsARestartOnEitherCourse) {
    struct Case {
        const char* name;
        Course course;
        const char* restart;
        bool asked;
        bool taken;  // with the answer No (Yes when asked and taken)
    };
    const std::vector<Case> cases{
        {"Blue, at the false start's time", Course::Blue, "10:01:30.0000", true, false},
        {"Blue, a second before it", Course::Blue, "10:01:29.0000", true, false},
        {"Blue, a second before it, taken by the operator", Course::Blue, "10:01:29.0000", true, true},
        {"Blue, a ten-thousandth later", Course::Blue, "10:01:30.0001", false, true},
        {"Red, at the false start's time", Course::Red, "10:01:30.0000", true, false},
        {"Red, taken by the operator", Course::Red, "10:01:30.0000", true, true},
        {"Red, a ten-thousandth later", Course::Red, "10:01:30.0001", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        const bool red = c.course == Course::Red;
        const std::string channel = red ? "C3" : "C0";
        const int bib = red ? 5 : 1;
        race.clock.setMsOfDay(36090000);
        race.rig.timerLink.queue(timyLine(' ', 1, channel, "10:01:30.0000"), 0);
        race.drain();
        ASSERT_EQ(race.onCourse(c.course), std::vector<int>{bib});
        race.ui.buttonAnswers = {red ? 1 : 2};  // the course asked: "&Red" or "&Blue"
        race.command("FS");
        ASSERT_TRUE(race.onCourse(c.course).empty());
        race.ui.shown.clear();
        if (c.asked && c.taken) race.ui.buttonAnswers = {1};  // "&Yes"
        race.rig.timerLink.queue(timyLine(' ', 2, channel, c.restart), 0);
        race.drain();
        EXPECT_EQ(race.onCourse(c.course).size(), c.taken ? 1u : 0u);
        const bool noted = logCount(race.log(), "NOT LATER THAN THE FALSE START AT 10:01:30") == 1;
        EXPECT_EQ(noted, !c.taken);
        const auto boxes = race.ui.ofKind("button");
        EXPECT_EQ(boxes.size(), c.asked ? 1u : 0u);
        if (c.asked && !boxes.empty()) {
            EXPECT_NE(boxes[0].text.find("is not later than the false start at 10:01:30"), std::string::npos)
                << boxes[0].text;
        }
        EXPECT_TRUE(race.onCourse(red ? Course::Blue : Course::Red).empty()) << "the other course is left alone";
    }
}

// The program stopped after a false start and the run continued: the racer
// is back in the gate and his recorded start is the false one. A line of
// that start coming in again (the timer sending it twice, a backlog read
// after the restart) is asked about and, answered with Enter, not taken;
// his real restart is his, and every later racer keeps his own start. A
// line a ten-thousandth after the false start is his restart at once.
TEST(FalseStartLines, AContinuedRunStillKnowsTheFalseStart) {
    struct Case {
        const char* name;
        const char* again;  // the start line that comes in after the run continued
        bool asked;
        std::vector<double> starts;  // racers 2..5 (-1: not started)
        std::vector<int> onCourse;
    };
    const std::vector<Case> cases{
        {"the false start again", "10:01:30.1234", true, {36122.5, 36150.01, 36180, -1}, {4, 3, 2, 1}},
        {"a second before it", "10:01:29.1234", true, {36122.5, 36150.01, 36180, -1}, {4, 3, 2, 1}},
        {"a ten-thousandth later", "10:01:30.1235", false, {36090.1235, 36122.5, 36150.01, 36180}, {5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingRace first({.racers = 8});
        first.start();
        first.openCourses();
        auto send = [](TimingRig& rig, const std::string& line) {
            rig.timerLink.queue(line, 0);
            rig.timerLink.deliverDue();
        };
        first.clock.setMsOfDay(36060000);
        send(first.rig, timyLine(' ', 1, "C0", "10:01:00.0000"));
        first.drain();
        first.clock.setMsOfDay(36090000);
        send(first.rig, timyLine(' ', 2, "C0", "10:01:30.1234"));
        first.drain();
        first.command("FS");  // Ctrl+S: racer 2 went early
        first.drain();
        ASSERT_EQ(first.onCourse(), std::vector<int>{1});
        ASSERT_TRUE(first.rig.saveHeaders().ok());
        first.session.Unload();

        // Timing again on the race: racer 1 is on course, racer 2 is not.
        test::ScriptedUi ui;
        ReplayClock clock;
        clock.setMsOfDay(36100000);
        TimingRig rig(ui, clock);
        ASSERT_TRUE(rig.openRace(first.rig.race.RaceFilePath).ok());
        ui.buttonAnswers = {2, 1};  // asked racer by racer: 1 is on course (2 is not asked about)
        rig.session().Load();
        rig.session().Timer1();
        ASSERT_FALSE(rig.session().setUpFailed()) << ui.lastBoxText();
        ASSERT_EQ(rig.blue().NumOnCourse(), 1);
        ASSERT_EQ(TrimStr(rig.blue().InGateText.substr(0, 4)), "2");
        EXPECT_GT(rig.loop().courses[Course::Blue].FalseStartTime, 0);
        auto tick = [&] {
            rig.session().Timer1();
            clock.advanceMs(100);
        };
        auto drain = [&] {
            for (int i = 0; i < 1000 && (!rig.timerLink.drained() || rig.devices.pendingBytes(rig.timerLink) > 0 ||
                                         rig.session().hasHeldLine());
                 ++i)
                tick();
        };
        for (const char* key : {"I", "A"}) {
            rig.TimingCommand = key;
            tick();
        }
        const std::size_t boxesBefore = ui.ofKind("button").size();
        send(rig, timyLine(' ', 2, "C0", c.again));  // the answer by Enter: No
        drain();
        const auto boxes = ui.ofKind("button");
        EXPECT_EQ(boxes.size() - boxesBefore, c.asked ? 1u : 0u);
        if (c.asked && boxes.size() > boxesBefore) {
            EXPECT_NE(boxes.back().text.find("not later than the false start at 10:01:30"), std::string::npos)
                << boxes.back().text;
        }
        // His real restart, then the next racers.
        const std::pair<std::int64_t, const char*> lines[] = {
            {36122000, "10:02:02.5000"}, {36150000, "10:02:30.0100"}, {36180000, "10:03:00.0000"}};
        int number = 3;
        for (const auto& [ms, time] : lines) {
            clock.setMsOfDay(ms);
            send(rig, timyLine(' ', number++, "C0", time));
            drain();
        }
        const std::string& raceFile = first.rig.race.RaceFilePath;
        EXPECT_DOUBLE_EQ(first.racer(1).S1Tod, 36060);
        auto startOf = [&](int bib) {
            auto r = ReadRacerRec(rig.race, bib);
            EXPECT_TRUE(r.ok()) << raceFile;
            return r.ok() ? r.value().S1Tod : 0;
        };
        for (int bib = 2; bib <= 5; ++bib)
            EXPECT_NEAR(startOf(bib), c.starts[static_cast<std::size_t>(bib - 2)], 1e-9) << "racer " << bib;
        std::vector<int> onCourse;
        for (int k = 1; k <= rig.blue().OnCourseCount[0]; ++k)
            onCourse.push_back(rig.blue().CourseTable[0][static_cast<std::size_t>(k)].bib());
        EXPECT_EQ(onCourse, c.onCourse);
        const bool noted = logCount(first.log(), "NOT LATER THAN THE FALSE START AT 10:01:30") == 1;
        EXPECT_EQ(noted, c.asked);
    }
}

// The marks of the Timy's first column: "c" (cleared) and "d"
// (disqualified) lines are logged and never taken; a blank, "?" (no valid
// bib), "m" (from memory) or "i" (typed in) leaves the time a pulse. Models
// that do not write the Timy's marks take the line as it is.
TEST(FalseStartLines, TheTimysClearedAndDisqualifiedMarksAreNeverPulses) {
    RaceSettings s;
    for (const char* model : {"Timy", "T8001", "COMET"}) {
        applyTimerModel(s, *findTimerModel(model));
        const bool marks = std::string(model) != "COMET";
        for (char mark : {'c', 'd'}) {
            const std::string line = std::string(1, mark) + "0131 C0  12:31:16.7488 00";
            EXPECT_EQ(timerClearedLine(s, line), marks) << model << " " << mark;
            EXPECT_EQ(timerClearedLine(s, "\n" + line), marks) << "after a line feed";
        }
        for (char mark : {' ', '?', 'm', 'i', 'n', 'C'})
            EXPECT_FALSE(timerClearedLine(s, std::string(1, mark) + "0131 C0  12:31:16.7488 00")) << model << mark;
        EXPECT_FALSE(timerClearedLine(s, ""));
    }

    // Through the loop: a finish marked "d" is logged, not stacked, not taken.
    TimingRace race;
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.rig.timerLink.queue(timyLine('d', 1, "C1", "10:02:00.0000"), 0);
    race.drain();
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(race.rig.stacks().count(Course::Blue), 0);
    EXPECT_EQ(logCount(race.log(), "d0001 C1  10:02:00.0000 00 ... CLEARED ON THE TIMER"), 1);
    race.pulse("C1", tod(10, 2, 1));
    EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00061.00");
}

}  // namespace
}  // namespace vexal::false_start_lines_test
