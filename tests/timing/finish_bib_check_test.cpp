// The timer's own bib on a finish line against the racer the course order
// gives the finish to. The finish always goes by the course order; when an
// ALGE timer of the Timy's layout names another racer, the log marks the
// line and a flash tells the operator at once, without a box that holds
// timing. A timer that numbers its lines itself raises nothing. The lines
// reach the loop through the timer link as the timer sends them.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "common/text_routines.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

// A Timy line: mark (" " none), the number the timer gives it, the channel
// and the time of day.
std::string timyLine(char mark, int number, const std::string& channel, const std::string& time) {
    std::string n = std::to_string(number);
    n = std::string(4 - n.size(), '0') + n;
    return std::string(1, mark) + n + " " + channel + "  " + time + " 00";
}

// One line as the timer sends it, taken by the loop.
void sendLine(TimingRace& race, const std::string& line) {
    race.rig.timerLink.queue(line + "\r", 0);
    race.drain();
}

int logCount(const std::vector<std::string>& log, const std::string& what) {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; }));
}

struct Finish {
    char mark;
    int number;  // the timer's number on the line
    const char* time;
};

struct Case {
    const char* name;
    bool red;                      // on the Red course of a parallel race
    std::vector<Finish> finishes;  // after four racers started
    int noticeNumber;              // the timer's number the notice names; 0 no notice
    int noticeGiven;               // the racer the program gave that finish to
};

// Four racers on course; the finishes come in; the course order gives each
// to the first racer on course.
TEST(FinishBibCheck, AFinishTheTimerGaveAnotherRacerIsShownAndLoggedWithoutHoldingTiming) {
    const std::vector<Case> cases{
        {"the bibs match", false, {{' ', 1, "10:03:01.1000"}, {' ', 2, "10:03:31.2000"}}, 0, 0},
        // Racer 2 stopped on the course and has no DNF yet: racer 3's finish
        // goes to him, and the timer says 3, who is still on course.
        {"the next racer's finish, his bib still on course",
         false,
         {{' ', 1, "10:03:01.1000"}, {' ', 3, "10:04:01.3000"}},
         3,
         2},
        {"the same on the Red course", true, {{' ', 5, "10:03:01.1000"}, {' ', 7, "10:04:01.3000"}}, 7, 6},
        // Two finishes in a row carried their racers' bibs: the timer's
        // numbers are bibs, and one of a racer not on course is noticed.
        {"bibs known, a bib not on course",
         false,
         {{' ', 1, "10:03:01.1000"}, {' ', 2, "10:03:31.2000"}, {' ', 9, "10:04:01.3000"}},
         9,
         3},
        {"bibs known on Red, a bib not on course",
         true,
         {{' ', 5, "10:03:01.1000"}, {' ', 6, "10:03:31.2000"}, {' ', 12, "10:04:01.3000"}},
         12,
         7},
        // One match is no proof: a number that names nobody on course is
        // not taken for a bib.
        {"one match, a number of nobody on course",
         false,
         {{' ', 1, "10:03:01.1000"}, {' ', 9, "10:03:31.2000"}},
         0,
         0},
        // A timer numbering its lines itself (51, 52 ...) never matched.
        {"a timer numbering its own lines",
         false,
         {{' ', 51, "10:03:01.1000"}, {' ', 52, "10:03:31.2000"}, {' ', 53, "10:04:01.3000"}},
         0,
         0},
        // The timer itself says the bib is not valid.
        {"a bib the timer marks not valid", false, {{' ', 1, "10:03:01.1000"}, {'?', 3, "10:04:01.3000"}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingRace race(c.red ? RaceSpec{.racers = 4, .raceType = 3, .dualType = 1} : RaceSpec{.racers = 8});
        race.start();
        race.openCourses();
        const Course course = c.red ? Course::Red : Course::Blue;
        const int first = c.red ? 5 : 1;
        const std::string start = c.red ? "C3" : "C0", finish = c.red ? "C4" : "C1";
        auto send = [&](const std::string& line) { sendLine(race, line); };
        const char* starts[] = {"10:02:00.0000", "10:02:30.0000", "10:03:00.0000", "10:03:30.0000"};
        for (int i = 0; i < 4; ++i) send(timyLine(' ', first + i, start, starts[i]));
        ASSERT_EQ(race.onCourse(course).size(), 4u);
        const std::size_t boxesBefore = race.ui.ofKind("button").size();
        for (const Finish& f : c.finishes) send(timyLine(f.mark, f.number, finish, f.time));

        // Every finish went by the course order, each racer one in turn.
        for (std::size_t i = 0; i < c.finishes.size(); ++i)
            EXPECT_GT(race.racer(first + static_cast<int>(i)).F1Tod, 0) << "racer " << first + static_cast<int>(i);
        EXPECT_EQ(race.onCourse(course).size(), 4u - c.finishes.size());
        EXPECT_EQ(race.ui.ofKind("button").size(), boxesBefore) << "no box holds timing";

        const auto log = race.log();
        const auto flashes = race.ui.ofKind("flash");
        const auto noticed = std::count_if(flashes.begin(), flashes.end(), [](const test::ShownBox& b) {
            return b.text.find("FINISH CHECK") != std::string::npos;
        });
        if (c.noticeNumber == 0) {
            EXPECT_EQ(logCount(log, "THE TIMER GAVE THIS FINISH TO BIB"), 0);
            EXPECT_EQ(noticed, 0);
            continue;
        }
        EXPECT_EQ(logCount(log, "THE TIMER GAVE THIS FINISH TO BIB"), 1);
        EXPECT_EQ(logCount(log, "Fini " + rightText(std::to_string(c.noticeGiven), 4) +
                                    " ... THE TIMER GAVE THIS FINISH TO BIB " + std::to_string(c.noticeNumber)),
                  1)
            << "the finish's own log line is marked";
        ASSERT_EQ(noticed, 1);
        // The flash wraps its text; read as one line.
        std::string text = std::find_if(flashes.begin(), flashes.end(), [](const test::ShownBox& b) {
                               return b.text.find("FINISH CHECK") != std::string::npos;
                           })->text;
        std::replace(text.begin(), text.end(), '\n', ' ');
        EXPECT_NE(
            text.find("to bib " + std::to_string(c.noticeNumber) + ", Vexal to racer " + std::to_string(c.noticeGiven)),
            std::string::npos)
            << text;
        EXPECT_NE(text.find(c.finishes.back().time), std::string::npos) << text;
        EXPECT_TRUE(race.ui.flashVisible);
    }
}

// The notice stays until a finish of its course carries its racer's bib
// again: then it goes.
TEST(FinishBibCheck, TheNoticeGoesOnceTheTimerAndTheCourseAgreeAgain) {
    TimingRace race(RaceSpec{.racers = 8});
    race.start();
    race.openCourses();
    auto send = [&](const std::string& line) { sendLine(race, line); };
    const char* starts[] = {"10:02:00.0000", "10:02:30.0000", "10:03:00.0000", "10:03:30.0000"};
    for (int i = 0; i < 4; ++i) send(timyLine(' ', i + 1, "C0", starts[i]));
    send(timyLine(' ', 1, "C1", "10:03:01.1000"));
    send(timyLine(' ', 2, "C1", "10:03:31.2000"));
    send(timyLine(' ', 9, "C1", "10:04:01.3000"));  // a bib typed wrong on the timer
    ASSERT_TRUE(race.ui.flashVisible);
    send(timyLine(' ', 4, "C1", "10:04:31.4000"));
    EXPECT_EQ(race.racer(4).F1Tod, 36271.4);
    EXPECT_FALSE(race.ui.flashVisible);
}

// A line whose time no clock shows is flashed until the next line with a
// good time hides it; from then on the lines hide nothing: a notice another
// part of the program shows later (the live link's "send failed") stays
// through the finishes that follow.
TEST(BadTimeNotice, TheNextGoodLineHidesItAndLaterLinesHideNothingElse) {
    TimingRace race(RaceSpec{.racers = 8});
    race.start();
    race.openCourses();
    auto send = [&](const std::string& line) { sendLine(race, line); };
    send(timyLine(' ', 1, "C0", "10:02:00.0000"));
    send(timyLine(' ', 2, "C0", "10:02:30.0000"));
    send(timyLine(' ', 3, "C1", "25:61:61.9999"));
    ASSERT_TRUE(race.ui.flashVisible);
    send(timyLine(' ', 1, "C1", "10:03:01.1230"));
    EXPECT_FALSE(race.ui.flashVisible);
    race.rig.boxes.FlashMsg(-1, false, " SEND FAILED ", 0, 0, "L", "");
    send(timyLine(' ', 2, "C1", "10:03:31.2340"));
    EXPECT_DOUBLE_EQ(race.racer(2).F1Tod, 36211.234);
    EXPECT_TRUE(race.ui.flashVisible) << "the other notice stays";
}

// ---- The recording ----

std::string joined(const std::vector<std::string>& lines, std::size_t from, std::size_t to,
                   std::size_t leaveOut = static_cast<std::size_t>(-1)) {
    std::string out;
    for (std::size_t i = from; i < to; ++i)
        if (i != leaveOut) out += lines[i] + "\r\n";
    return out;
}

// The real recording timed whole: every finish line carries the bib of the
// racer the course order gives it to, and nothing is marked. Cut in two
// with the finish line after the cut lost (the program was not running when
// the timer sent it): the next finish goes to the racer whose finish was
// lost, as the course order says, and that line and every later one the
// timer gave another racer is marked in the log and flashed.
TEST(FinishBibCheck, TheRecordingMarksEveryFinishAfterALostOneAndNoneWhenWhole) {
    const std::vector<std::string> lines = recordingLines(timyRecording());
    ASSERT_EQ(lines.size(), 260u) << "fixture missing";
    const RecordedRun run = recordedRun(lines);
    {
        TempDir dir;
        const std::string raceFile = writeRace(dir, RaceSpec{.maxOnCourse = 300, .bibs = run.starters});
        TempDir::writeFile(dir.file("all.txt"), joined(lines, 0, lines.size()));
        std::ostringstream out, err;
        ASSERT_EQ(replayMain({raceFile, dir.file("all.txt"), "--lines-per-tick", "1"}, out, err), 0) << err.str();
        const auto log = TempDir::readLines(timingLogPath(raceFile));
        EXPECT_EQ(logCount(log, "THE TIMER GAVE THIS FINISH TO BIB"), 0);
        EXPECT_EQ(err.str().find("FINISH CHECK"), std::string::npos);
    }
    // The cut after racer 33's finish; racer 34's finish (" 0034 C1") is lost.
    std::size_t cut = 0, lost = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(" 0033 C1", 0) == 0) cut = i + 1;
        if (lines[i].rfind(" 0034 C1", 0) == 0) lost = i;
    }
    ASSERT_GT(lost, cut);
    TempDir dir;
    const std::string raceFile = writeRace(dir, RaceSpec{.maxOnCourse = 300, .bibs = run.starters});
    TempDir::writeFile(dir.file("first.txt"), joined(lines, 0, cut));
    TempDir::writeFile(dir.file("rest.txt"), joined(lines, cut, lines.size(), lost));
    std::ostringstream out1, err1, out2, err2;
    ASSERT_EQ(replayMain({raceFile, dir.file("first.txt"), "--lines-per-tick", "1"}, out1, err1), 0) << err1.str();
    replayMain({raceFile, dir.file("rest.txt"), "--lines-per-tick", "1"}, out2, err2);
    const auto log = TempDir::readLines(timingLogPath(raceFile));
    // Racer 35's finish went to racer 34, still on course when the run
    // continued: the first finish after the loss is marked and flashed.
    EXPECT_EQ(logCount(log, " 0035 C1  10:24:04.0756 00 Fini   34 ... THE TIMER GAVE THIS FINISH TO BIB 35"), 1);
    EXPECT_NE(err2.str().find("FINISH CHECK: the timer gave the finish at 10:24:04.0756 to bib 35, Vexal to racer 34"),
              std::string::npos)
        << err2.str();
    // Every later finish is one racer off, and each is marked.
    int finishesAfter = 0;
    for (std::size_t i = lost + 1; i < lines.size(); ++i)
        finishesAfter += lines[i].size() > 8 && lines[i].substr(6, 2) == "C1";
    EXPECT_EQ(logCount(log, "THE TIMER GAVE THIS FINISH TO BIB"), finishesAfter);
}

}  // namespace
}  // namespace vexal::test
