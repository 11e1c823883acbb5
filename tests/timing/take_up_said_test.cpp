// A pass the program was killed inside, taken up by the continued run, is
// said in the log ("NOW TAKEN WHOLE" followed by the lines of the pass it
// finished) and to the operator in a box naming the same lines; a pass the
// log does not show, or whose records were all written, is not said. Each
// take-up over a table of small logs: the race timed up to the pass, the
// pass killed before each of its writes in turn, the continued run opened
// over what the kill left, in run 1 and run 2, on Blue and on Red.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/text_routines.h"
#include "reports/timing_log.h"
#include "timing/continued_run.h"
#include "timing/kill_table.h"
#include "timing/run_two_races.h"
#include "timing/timing_race.h"

namespace vexal::test::take_up_said_test {
namespace {

using Answers = std::vector<std::pair<std::string, int>>;

// The question of the course of a command in a two-course race: 1 Red, 2 Blue.
const char* const kCourseQuestion = "SELECT COURSE";

struct CutCase {
    const char* name;
    std::string (*race)(TempDir&);
    std::vector<std::string> before;
    // The one line or command ("#FS") the pass takes.
    std::string pass;
    // The lines the pass logs first (0 its first line, rows of dots among
    // them) that the continued run says it took whole, in that order.
    std::vector<std::size_t> said;
    Answers answers{};
    std::vector<int> bibs{};
    // Lines the session taking the pass takes first (a stacked line).
    std::vector<std::string> inSession{};
    // The pass is said until its records are all written; else only while
    // none of them is (the rest is finished as the log shows it, unsaid).
    bool saidTillWhole = true;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

std::string individualRace(TempDir& dir) {
    return writeRace(dir, RaceSpec{.racers = 6});
}

std::string twoStartRace(TempDir& dir) {
    return twoStarts(dir);
}

std::string oneWandRace(TempDir& dir) {
    return writeOneWandPenaltyRace(dir);
}

// The log's lines from byte `from` on, blank ones left out.
std::vector<std::string> logLinesFrom(const std::string& race, std::size_t from) {
    const std::string bytes = fileBytes(timingLogPath(race));
    std::vector<std::string> lines;
    std::size_t at = std::min(from, bytes.size());
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        const std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!TrimStr(line).empty()) lines.push_back(TrimStr(line));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return lines;
}

// The lines the continued run's log says it took whole (nothing when it
// says none), from byte `from` of the log on.
std::vector<std::string> saidInLog(const std::string& race, std::size_t from, std::size_t count) {
    const std::vector<std::string> lines = logLinesFrom(race, from);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("NOW TAKEN WHOLE") == std::string::npos) continue;
        std::vector<std::string> said(
            lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
            lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), i + 1 + count)));
        return said.empty() ? std::vector<std::string>{"(nothing after the heading)"} : said;
    }
    return {};
}

// The box the operator was shown of the passes taken whole, "" none.
std::string saidInBox(const std::string& said) {
    std::istringstream boxes(said);
    for (std::string box; std::getline(boxes, box);)
        if (box.find("continued run has now finished it") != std::string::npos) return box;
    return {};
}

// The session that takes the pass, over the race as the lines before left
// it; the log's size when the pass begins.
std::size_t openAtThePass(Timing& t, const CutCase& cc) {
    t.openCourses();
    for (const auto& line : cc.inSession) t.feed(line);
    return fileBytes(timingLogPath(t.rig.race.RaceFilePath)).size();
}

void takePass(Timing& t, const CutCase& cc) {
    t.rig.bibAnswers = cc.bibs;
    t.feed(cc.pass);
    t.rig.bibAnswers.clear();
}

// What the race's files held when the pass began: the log's length and the
// racer file's bytes (hashed).
struct PassBegan {
    std::size_t logSize = 0;
    std::size_t racersHash = 0;
};

class TakeUpSaid : public ::testing::TestWithParam<CutCase> {};

TEST_P(TakeUpSaid, APassCutShortIsSaidWithItsLinesAndAWholeOneIsNot) {
    const CutCase& cc = GetParam();
    TempDir base;
    const std::string race = cc.race(base);
    std::int64_t msOfDay = 0;
    {
        Timing t(race, 10 * 3600 * 1000, cc.answers);
        t.openCourses();
        for (const auto& line : cc.before) t.feed(line);
        msOfDay = t.clock.msOfDay();
    }
    constexpr int kRacers = 12;

    // The run that never stopped: the pass's lines and writes, and the
    // records it leaves.
    TempDir wholeDir;
    const std::string whole = copyRace(race, wholeDir);
    std::vector<std::string> passLines;
    int writes = 0;
    {
        Timing t(whole, msOfDay, cc.answers);
        const std::size_t began = openAtThePass(t, cc);
        CountWrites counting;
        takePass(t, cc);
        writes = writesSeen;
        passLines = logLinesFrom(whole, began);
    }
    std::vector<std::string> want;
    for (std::size_t i : cc.said) {
        ASSERT_LT(i, passLines.size()) << "the pass logs fewer lines";
        want.push_back(passLines[i]);
    }
    const std::vector<std::string> wholeRecords = racerRecordBytes(whole, kRacers);

    int saidOnce = 0;
    for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE("killed before write " + std::to_string(k) + " of " + std::to_string(writes));
        TempDir dir;
        const std::string copy = copyRace(race, dir);
        const auto child = runChild<PassBegan>([&](int toldFd) {
            Timing t(copy, msOfDay, cc.answers);
            const std::size_t logSize = openAtThePass(t, cc);
            tell(toldFd, PassBegan{logSize, std::hash<std::string>{}(fileBytes(racerFilePath(copy)))});
            CountWrites counting(k);
            takePass(t, cc);
            _exit(3);  // the pass ended before its k-th write
        });
        ASSERT_TRUE(child.stopped) << "the pass was not stopped there";
        ASSERT_FALSE(child.told.empty());
        const std::size_t logAtKill = fileBytes(timingLogPath(copy)).size();
        const bool logged = logAtKill > child.told.back().logSize;
        const bool cut = logged && racerRecordBytes(copy, kRacers) != wholeRecords;
        // Some of its records written: a pass not said till whole is not looked at.
        if (cut && !cc.saidTillWhole &&
            std::hash<std::string>{}(fileBytes(racerFilePath(copy))) != child.told.back().racersHash)
            continue;

        Timing continued(copy, msOfDay, cc.answers);
        const std::vector<std::string> inLog = saidInLog(copy, logAtKill, want.size());
        const std::string box = saidInBox(continued.said.str());
        if (!cut) {
            EXPECT_TRUE(inLog.empty()) << "said taken whole: " << (inLog.empty() ? "" : inLog.front());
            EXPECT_EQ(box, "");
            continue;
        }
        ++saidOnce;
        EXPECT_EQ(inLog, want);
        for (const std::string& line : want) EXPECT_NE(box.find(line), std::string::npos) << line << "\nbox: " << box;
    }
    EXPECT_GT(saidOnce, 0) << "no kill left the pass in the log with its records unwritten";
}

const CutCase kCases[] = {
    // "False Start 2 Now Back in Start".
    {"FalseStart", individualRace, {timy("C0", 1, 0), timy("C0", 1, 30)}, "#FS", {0}},
    {"FalseStartOnRedInRunTwo",
     qualificationInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C3", 1, 30, 407)},
     "#FS",
     {0},
     {{kCourseQuestion, 1}}},
    // The false start's line and the racer assigned the start; not the
    // row of dots between them, nor the start line below.
    {"SameStart",
     individualRace,
     {timy("C0", 1, 0), timy("C1", 1, 50), timy("C0", 2, 0)},
     "#SS",
     {0, 2},
     {{"SAME START time", 0}}},
    // "*** REVERSE False Start ***" and the start line given back.
    {"FalseStartReversed",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30, 45), "#FS"},
     "#SS",
     {0, 1},
     {{"REVERSE False Start", 0}}},
    {"FalseStartReversedOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#FS"},
     "#SS",
     {0, 1},
     {{kCourseQuestion, 1}, {"REVERSE False Start", 0}}},
    // A DNS or DNF: its racer's run lines below the row of dots (in run 2
    // the run-1 line and the run-2 line).
    {"DnsInTheGate", individualRace, {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 5, 12)}, "#F4 3", {1}},
    {"DnfOnCourse",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C0", 2, 0), timy("C1", 2, 5, 12)},
     "#F9 2",
     {1}},
    {"DnfOnCourseInRunTwo",
     sixRacersInRunTwo,
     {timy("C0", 1, 0), timyMs("C0", 1, 30, 457), timy("C0", 2, 0), timyMs("C1", 2, 5, 12)},
     "#F9 2",
     {1, 2}},
    // "False Finish B - Finish is A's" between its rows of dots.
    {"SameFinish",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 10)},
     "#SF",
     {1},
     {{"with SAME FINISH as Racer", 0}}},
    {"SameFinishInRunTwo",
     sixRacersInRunTwo,
     {timy("C0", 1, 0), timyMs("C0", 1, 30, 457), timyMs("C1", 2, 10, 73)},
     "#SF",
     {1},
     {{"with SAME FINISH as Racer", 0}}},
    // "False Finish B".
    {"FalseFinish", individualRace, {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 10)}, "#FF", {0}},
    {"FalseFinishOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), timy("C4", 1, 41, 3), timy("C4", 1, 50, 50)},
     "#FF",
     {0},
     {{kCourseQuestion, 1}}},
    // "*** REVERSE False Finish ***" and the finish line given back.
    {"FalseFinishReversed",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 10), "#FF"},
     "#SF",
     {0, 1},
     {{"REVERSE False Finish for Racer", 0}}},
    // "Pulse ASSIGNED FROM STACK TO B" and the line.
    {"StackedFinishToARacerOnCourse",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30)},
     "#F6",
     {0, 1},
     {},
     {1},
     {"#A", timy("C1", 2, 10), "#A"}},
    // A finisher put in the gate again: "In Gate". Once his finish is undone
    // in his record, he is put back in the gate as the log shows him put
    // there, which is not said.
    {"InGateAFinisher",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 1, 40, 12)},
     "#F1 1",
     {0},
     {},
     {},
     {},
     false},
    {"InGateAFinisherOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C4", 1, 41, 3)},
     "#F1 5",
     {0},
     {{kCourseQuestion, 1}},
     {},
     {},
     false},
    // A finish moved to the finisher before: "False Finish F" and "FINISH
    // PULSE moved from F to B", while neither record is written (the
    // reversal heading and the line itself are not said).
    {"MoveFinish",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 10), timy("C1", 2, 20)},
     "#WF",
     {0, 2},
     {{"with the same FINISH as Racer", 0}},
     {},
     {},
     false},
    // A start: its line.
    {"Start", individualRace, {timy("C0", 1, 0)}, timy("C0", 1, 30), {0}},
    {"StartOnRedInRunTwo", qualificationInRunTwo, {timy("C0", 1, 0)}, timyMs("C3", 1, 0, 207), {0}},
    // The finish a DNF makes in a heat of one wand: the partner's finish
    // plus the penalty, its line given to the racer.
    {"PenaltyDnfBlue", oneWandRace, {timy("C0", 1, 0), timy("C2", 2, 0, 50)}, "#F9 1", {0}},
    {"PenaltyDnfRed", oneWandRace, {timy("C0", 1, 0), timy("C1", 2, 0, 50)}, "#F9 5", {0}},
};

INSTANTIATE_TEST_SUITE_P(Passes, TakeUpSaid, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexal::test::take_up_said_test
