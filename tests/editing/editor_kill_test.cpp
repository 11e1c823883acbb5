// The racer editor giving a racer his start or finish while a race is timed:
// a start typed for a racer not on course (put on course at the operator's
// Yes, out of the start list's order or from the gate), a finish typed for a
// racer on course (the one due next at the finish, placed in it at the
// operator's Yes, or another one), on the Blue course and on the Red one, in
// run 1 and in run 2. The log names the time he is given with the edit's
// lines, before any record is written, and the timing loop's next pass gives
// it to him. The program killed before each write of the edit and of that
// pass, or stopped right after it, and started again over the same folder:
// once the log names the time he has it, and every racer's record and every
// course are those of the run that never stopped; before that, those of the
// run the edit never reached. A start corrected for a racer on course leaves
// no line and no such log line: his record takes it, and the gate stays.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "common/pass_journal.h"
#include "editing/editor_race.h"
#include "timing/continued_run.h"
#include "timing/kill_table.h"

namespace vexal::test::editor_kill_test {
namespace {

// A timer pulse: its channel and time of day.
using Pulse = std::pair<const char*, std::int64_t>;

// A race of the table: run 1 timed whole before run 2 (none: the edit is
// in run 1), the pulses of the edit's run before the edit, the racer whose
// start or finish the operator types on his course, the time he types, and
// the pulses after.
struct EditCase {
    const char* name;
    RaceSpec spec;
    std::vector<Pulse> runOne;
    std::vector<Pulse> before;
    Course course;
    int bib;
    bool finish;
    const char* time;
    std::vector<Pulse> after;
    // The edit leaves a line for the loop (a correction of a racer's start
    // on course leaves none: his record and his row take it).
    bool givesLine = true;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

int runOf(const EditCase& c) {
    return c.runOne.empty() ? 1 : 2;
}

// The racer's start or finish of the case's run.
double typedPoint(const EditCase& c, const RacerRec& r) {
    if (runOf(c) == 2) return c.finish ? r.F2Tod : r.S2Tod;
    return c.finish ? r.F1Tod : r.S1Tod;
}

// What the race's files say of every racer, and what each course holds.
std::string outcome(EditorRace& race) {
    std::ostringstream out;
    const std::vector<std::string> records = racerRecordBytes(race.rig.race.RaceFilePath, 8);
    for (std::size_t i = 0; i < records.size(); ++i) {
        RacerRec r;
        RacerFile::racerFromBytes(reinterpret_cast<const std::uint8_t*>(records[i].data()), r);
        out << "racer " << i + 1 << ": start " << r.S1Tod << " finish " << r.F1Tod << " run '" << r.E1Sec
            << "' start 2 " << r.S2Tod << " finish 2 " << r.F2Tod << " run 2 '" << r.E2Sec << "' total '" << r.Total
            << "' finished " << r.FinFlg << "\n";
    }
    const int courses = race.rig.race.DualType > 0 ? 2 : 1;
    for (int c = 0; c < courses; ++c) {
        const Course course = c == 0 ? Course::Blue : Course::Red;
        const CourseTables& t = race.rig.ranking().tables(course);
        out << (c == 0 ? "Blue" : "Red") << ": in gate '" << TrimStr(t.InGateText.substr(0, 4)) << "', on course";
        for (int bib : race.onCourse(course)) out << " " << bib;
        out << ", last finishers";
        for (int i = 1; i <= race.loop.courses[course].LastFinishersCount; ++i)
            out << " [" << t.LastFinishers[static_cast<std::size_t>(i)].bib() << " "
                << TrimStr(t.LastFinishers[static_cast<std::size_t>(i)].RunText) << "]";
        out << ", best";
        for (int i = 1; i <= kBestListSize; ++i) {
            const std::string row = TrimStr(race.rig.race.best(course).BestText[static_cast<std::size_t>(i)]);
            if (!row.empty()) out << " [" << row << "]";
        }
        out << "\n";
    }
    return out.str();
}

// A session over the race at the edit: timing started again (the racers
// who started and have not finished all on course, at the operator's Yes),
// its courses open, as the operator opens them.
void open(EditorRace& race) {
    race.ui.buttonAnswers = {1, 1};
    race.start();
    race.ui.buttonAnswers.clear();
    race.openCourses();
}

// The operator's edit: the time typed for the racer, Okay, and Yes to the
// question that follows ("Put Racer On Course", "Place Racer in FINISH").
void edit(EditorRace& race, const EditCase& c) {
    race.ui.buttonAnswers = {1};
    const int box = c.finish ? (runOf(c) == 2 ? kFinish2Box : kFinish1Box) : (runOf(c) == 2 ? kStart2Box : kStart1Box);
    race.scripts.push_back([box, time = std::string(c.time)](RacerEditor& e) {
        EditorRace::typeTime(e, box, time);
        e.Okay();
    });
    race.command("F7", std::to_string(c.bib));
    race.ui.buttonAnswers.clear();
}

// The rest of the race after the edit, and what the files say then.
std::string finish(EditorRace& race, const EditCase& c) {
    for (const auto& [channel, at] : c.after) race.pulse(channel, at);
    return outcome(race);
}

// The racer has the typed time: on course with the start, or finished with
// the finish.
void expectGiven(EditorRace& race, const EditCase& c) {
    const RacerRec r = race.racer(c.bib);
    EXPECT_EQ(toUnits(typedPoint(c, r)), toUnits(TimeToSecs(c.time))) << "his time is the typed one";
    const std::vector<int> on = race.onCourse(c.course);
    const bool onCourse = std::find(on.begin(), on.end(), c.bib) != on.end();
    EXPECT_EQ(onCourse, !c.finish) << "on course";
    EXPECT_EQ(r.FinFlg >= runOf(c), c.finish) << "finished";
}

class EditorKilled : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditorKilled, TheTimeGivenIsLoggedFirstAndTheRacerKeepsItAfterAStop) {
    const EditCase& c = GetParam();
    const int run = runOf(c);
    const std::string courseName = c.course == Course::Red ? "Red course" : "Blue course";
    const std::string bibText = std::to_string(c.bib);
    const std::string inGate = courseName + ": racer " + bibText + " put in the gate";
    // The log's line of the time he is given, with the time as typed.
    const std::string givenHead =
        courseName + ": racer " + bibText + (c.finish ? " given the finish " : " given the start ");
    const std::string givenTail = " typed in the racer editor";
    auto given = [&](const std::string& line) {
        const std::string l = TrimStr(line);
        if (l.size() <= givenHead.size() + givenTail.size() || l.rfind(givenHead, 0) != 0 ||
            l.compare(l.size() - givenTail.size(), givenTail.size(), givenTail) != 0)
            return false;
        const std::string time = l.substr(givenHead.size(), l.size() - givenHead.size() - givenTail.size());
        return toUnits(TimeToSecs(time)) == toUnits(TimeToSecs(c.time));
    };
    // The log's line of the pass giving him that time.
    const std::string word = c.finish ? " Fini " : " Strt ";
    auto passLine = [&](const std::string& line) {
        const std::string l = TrimStr(line);
        return l.find(word) != std::string::npos && l.size() >= 4 && TrimStr(l.substr(l.size() - 4)) == bibText;
    };
    // The race brought to the edit, in a folder kept for every copy.
    std::string race;
    std::int64_t msOfDay = 0;
    TempDir base, runTwoDir;
    {
        std::unique_ptr<EditorRace> before = std::make_unique<EditorRace>(c.spec);
        if (run == 2) {
            open(*before);
            for (const auto& [channel, at] : c.runOne) before->pulse(channel, at);
            ASSERT_TRUE(before->rig.saveHeaders().ok());
            const std::string file = before->rig.race.RaceFilePath;
            ASSERT_NO_FATAL_FAILURE(makeRunTwo(file));
            const std::int64_t now = before->clock.msOfDay();
            const std::string kept = copyRace(file, runTwoDir);
            before = std::make_unique<EditorRace>(kept, now);
        }
        open(*before);
        ASSERT_EQ(before->rig.race.CurRun, run);
        for (const auto& [channel, at] : c.before) before->pulse(channel, at);
        // The operator types the time a little after it.
        before->clock.setMsOfDay(before->clock.msOfDay() + 20 * 1000);
        msOfDay = before->clock.msOfDay();
        ASSERT_TRUE(before->rig.saveHeaders().ok());
        race = copyRace(before->rig.race.RaceFilePath, base);
    }

    // The run the edit never reached.
    std::string unedited;
    {
        TempDir dir;
        EditorRace t(copyRace(race, dir), msOfDay);
        open(t);
        unedited = finish(t, c);
    }

    // The run that never stopped: the log names the time he is given with
    // the operator's answer, before the line putting him in the gate and
    // before the pass gives him the time.
    int writes = 0;
    TempDir wholeDir;
    std::string whole;
    {
        EditorRace t(copyRace(race, wholeDir), msOfDay);
        open(t);
        const int gateBefore = t.rig.ranking().tables(c.course).gateBib();
        const bool wasInGate = gateBefore == c.bib;
        const std::size_t logged = t.log().size();
        {
            CountWrites counting;
            edit(t, c);
            writes = writesSeen;
        }
        expectGiven(t, c);
        const std::vector<std::string> log = t.logSince(logged);
        auto at = [&](auto found) {
            return static_cast<std::size_t>(std::find_if(log.begin(), log.end(), found) - log.begin());
        };
        const std::size_t typed = at(given);
        const std::size_t passed = at(passLine);
        if (!c.givesLine) {
            EXPECT_EQ(typed, log.size()) << "no line for the loop";
            EXPECT_EQ(passed, log.size()) << "no line for the loop";
            EXPECT_EQ(t.rig.ranking().tables(c.course).gateBib(), gateBefore) << "the gate stays";
        } else {
            const std::size_t answered = at([&](const std::string& l) {
                return l.find(c.finish ? "RACER Moved to Finish" : "PUT ON Course") != std::string::npos;
            });
            const std::size_t named = at([&](const std::string& l) { return TrimStr(l) == inGate; });
            if (answered < log.size()) {
                EXPECT_EQ(answered + 1, typed) << "the time is logged with the operator's Yes";
            }
            if (wasInGate || c.finish) {
                EXPECT_EQ(named, log.size()) << "nobody was put in the gate";
            } else {
                EXPECT_LT(typed, named);
                EXPECT_LT(named, passed);
            }
            EXPECT_LT(typed, passed);
            EXPECT_LT(passed, log.size());
        }
        whole = finish(t, c);
        // The finish the pass gave him filed him once.
        std::vector<std::string> best;
        for (int i = 1; i <= kBestListSize; ++i) {
            const std::string row = t.rig.race.best(c.course).BestText[static_cast<std::size_t>(i)];
            if (!TrimStr(row).empty()) best.push_back(TrimStr(row.substr(0, 4)));
        }
        std::sort(best.begin(), best.end());
        EXPECT_EQ(std::adjacent_find(best.begin(), best.end()), best.end()) << "a racer listed twice in the best times";
    }
    ASSERT_GE(writes, 2);
    ASSERT_NE(whole, unedited);

    // Killed before each write of the edit and its pass, or stopped right
    // after it.
    int taken = 0;
    for (int k = 1; k <= writes + 1; ++k) {
        const bool after = k > writes;
        SCOPED_TRACE(after ? "stopped right after the edit"
                           : "killed before write " + std::to_string(k) + " of " + std::to_string(writes));
        TempDir dir;
        const std::string copy = copyRace(race, dir);
        const auto child = runChild<int>([&](int toldFd) {
            EditorRace t(copy, msOfDay);
            open(t);
            tell(toldFd, 1);
            {
                CountWrites counting(after ? 0 : k);
                edit(t, c);
            }
            _exit(after ? 0 : 3);
        });
        ASSERT_TRUE(child.stopped) << "the edit was not stopped there";
        // The files as the race's next open finds them: a pass whose journal
        // was whole is finished, one cut before it is dropped.
        guarded::settleJournal(copy);
        const std::vector<std::string> log = TempDir::readLines(timingLogPath(copy));
        RaceSettings files;
        files.RaceFilePath = copy;
        const RacerRec r = ReadRacerRec(files, c.bib).value();
        const bool recorded = toUnits(typedPoint(c, r)) == toUnits(TimeToSecs(c.time));
        const bool logged = std::any_of(log.begin(), log.end(), given);
        EXPECT_TRUE(logged || !recorded || !c.givesLine) << "his record came first";
        EditorRace continued(copy, msOfDay);
        open(continued);
        if (!(c.givesLine ? logged : recorded)) {
            EXPECT_FALSE(after) << "the edit was whole";
            EXPECT_EQ(finish(continued, c), unedited);
            continue;
        }
        ++taken;
        expectGiven(continued, c);
        // The log shows the line giving it to him once: the pass's, or the
        // continued run's. (A finish the pass wrote to his record before
        // its line came back with his record, as a timer's finish does.)
        const std::vector<std::string> now = continued.log();
        const auto typedAt = std::find_if(now.begin(), now.end(), given);
        const auto lines = std::count_if(typedAt, now.end(), passLine);
        if (!c.givesLine) {
            EXPECT_EQ(lines, 0) << "no line for the loop";
        } else if (c.finish) {
            EXPECT_LE(lines, 1) << "his line in the log";
        } else {
            EXPECT_EQ(lines, 1) << "his line in the log";
        }
        EXPECT_EQ(finish(continued, c), whole);
    }
    // The kills once the log names his time, and the stop after the edit
    // (after a correction, the stop alone).
    EXPECT_GE(taken, c.givesLine ? 3 : 1);
}

// Every racer's run 1, started a minute apart on the course's channels.
std::vector<Pulse> wholeRunOne(int racers, const char* start, const char* finish) {
    std::vector<Pulse> pulses;
    for (int bib = 1; bib <= racers; ++bib) {
        pulses.push_back({start, tod(9, bib, 0)});
        pulses.push_back({finish, tod(9, bib, 40, 3 * bib)});
    }
    return pulses;
}

const EditCase kEdits[] = {
    // Racer 4 put on course at 10:02:10 while racer 3 waits in the gate.
    {"StartOnBlue",
     {.racers = 6},
     {},
     {{"C0", tod(10, 1, 0)}, {"C1", tod(10, 1, 40, 12)}, {"C0", tod(10, 2, 0)}},
     Course::Blue,
     4,
     false,
     "10:02:10.00",
     {{"C0", tod(10, 4, 0)}, {"C1", tod(10, 4, 10, 7)}, {"C1", tod(10, 4, 20, 3)}, {"C1", tod(10, 4, 45, 50)}}},
    // Racer 3, in the gate, given the start the timer missed.
    {"StartOnBlueFromTheGate",
     {.racers = 6},
     {},
     {{"C0", tod(10, 1, 0)}, {"C1", tod(10, 1, 40, 12)}, {"C0", tod(10, 2, 0)}},
     Course::Blue,
     3,
     false,
     "10:02:12.01",
     {{"C0", tod(10, 4, 0)}, {"C1", tod(10, 4, 10, 7)}, {"C1", tod(10, 4, 20, 3)}, {"C1", tod(10, 4, 45, 50)}}},
    // Racer 7 put on course on the Red course while racer 6 waits there.
    {"StartOnRed",
     {.racers = 4, .raceType = 3, .dualType = 1},
     {},
     {{"C0", tod(10, 1, 0)}, {"C3", tod(10, 1, 0, 20)}, {"C4", tod(10, 1, 41, 3)}},
     Course::Red,
     7,
     false,
     "10:01:55.00",
     {{"C3", tod(10, 4, 0, 10)}, {"C4", tod(10, 4, 10, 7)}, {"C1", tod(10, 4, 15)}, {"C4", tod(10, 4, 45, 50)}}},
    // Run 2: racer 4 put on course while racer 3 waits in the gate.
    {"StartOnBlueInRunTwo",
     {.racers = 6},
     wholeRunOne(6, "C0", "C1"),
     {{"C0", tod(11, 1, 0)}, {"C1", tod(11, 1, 40, 12)}, {"C0", tod(11, 2, 0)}},
     Course::Blue,
     4,
     false,
     "11:02:10.005",
     {{"C0", tod(11, 4, 0)}, {"C1", tod(11, 4, 10, 7)}, {"C1", tod(11, 4, 20, 3)}, {"C1", tod(11, 4, 45, 50)}}},
    // Racer 1, due next at the finish, placed in it with the finish the
    // timer missed; racers 2 and 3 on course behind him.
    {"FinishOnBlue",
     {.racers = 6},
     {},
     {{"C0", tod(10, 1, 0)}, {"C0", tod(10, 1, 30)}, {"C0", tod(10, 2, 0)}},
     Course::Blue,
     1,
     true,
     "10:02:05.07",
     {{"C1", tod(10, 2, 40, 12)}, {"C0", tod(10, 3, 0)}, {"C1", tod(10, 3, 10, 3)}, {"C1", tod(10, 3, 45, 50)}}},
    // Racer 2 given his finish while racer 1, ahead of him, is on course
    // still: he goes to the finish out of order.
    {"FinishOnBlueOutOfOrderInRunTwo",
     {.racers = 6},
     wholeRunOne(6, "C0", "C1"),
     {{"C0", tod(11, 1, 0)}, {"C0", tod(11, 1, 30)}},
     Course::Blue,
     2,
     true,
     "11:01:45.005",
     {{"C1", tod(11, 2, 40, 12)}, {"C0", tod(11, 3, 0)}, {"C1", tod(11, 3, 45, 50)}}},
    // Racer 5, due next at the Red finish, placed in it.
    {"FinishOnRed",
     {.racers = 4, .raceType = 3, .dualType = 1},
     {},
     {{"C0", tod(10, 1, 0)}, {"C3", tod(10, 1, 0, 20)}, {"C3", tod(10, 1, 30)}},
     Course::Red,
     5,
     true,
     "10:01:50.03",
     {{"C4", tod(10, 2, 10, 7)}, {"C1", tod(10, 2, 15)}, {"C3", tod(10, 3, 0, 10)}, {"C4", tod(10, 3, 45, 50)}}},
    // Racer 2's start, on course, corrected: his row and record take it,
    // the gate stays on racer 3.
    {"StartCorrectedOnCourse",
     {.racers = 6},
     {},
     {{"C0", tod(10, 1, 0)}, {"C0", tod(10, 1, 30)}},
     Course::Blue,
     2,
     false,
     "10:01:29.50",
     {{"C0", tod(10, 2, 30)}, {"C1", tod(10, 2, 40, 12)}, {"C1", tod(10, 2, 50, 3)}, {"C1", tod(10, 3, 10)}},
     false},
};

INSTANTIATE_TEST_SUITE_P(Edits, EditorKilled, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexal::test::editor_kill_test
