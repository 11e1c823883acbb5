// The racer editor putting a racer in the gate while a race is timed (a
// start typed for a racer neither in the gate nor on course, put on course
// at the operator's Yes), on the Blue course and on the Red one. The log
// names the racer put in the gate before his record is made ready for the
// run, as the In Gate command does. The program killed at a write once the
// log names him there and his record holds the typed start, or stopped
// right after the commit, and started again over the same folder: he is on
// course with the start he was given, not waiting in the gate for the
// timer's next one; after a stop, every racer's record and every course are
// those of the run that never stopped.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "editing/editor_race.h"
#include "timing/continued_run.h"
#include "timing/kill_table.h"

namespace vexal::test::editor_kill_test {
namespace {

// A timer pulse: its channel and time of day.
using Pulse = std::pair<const char*, std::int64_t>;

// A race of the table: the pulses before the edit, the racer whose start the
// operator types, the time he types, and the pulses after.
struct EditCase {
    const char* name;
    RaceSpec spec;
    std::vector<Pulse> before;
    int bib;
    const char* start;
    std::vector<Pulse> after;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

// What the race's files say of every racer, and what each course holds.
std::string outcome(EditorRace& race) {
    std::ostringstream out;
    const std::vector<std::string> records = racerRecordBytes(race.rig.race.RaceFilePath, 8);
    for (std::size_t i = 0; i < records.size(); ++i) {
        RacerRec r;
        RacerFile::racerFromBytes(reinterpret_cast<const std::uint8_t*>(records[i].data()), r);
        out << "racer " << i + 1 << ": start " << r.S1Tod << " finish " << r.F1Tod << " run '" << r.E1Sec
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

// The operator's edit: the start typed for the racer, Okay, and Yes to
// putting him on course.
void edit(EditorRace& race, const EditCase& c) {
    race.ui.buttonAnswers = {1};
    race.scripts.push_back([start = std::string(c.start)](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, start);
        e.Okay();
    });
    race.command("F7", std::to_string(c.bib));
}

// The start the operator types, in seconds of the day.
double typedStart(const EditCase& c) {
    return TimeToSecs(c.start);
}

class EditorKilled : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditorKilled, TheRacerPutInTheGateIsLoggedFirstAndKeepsHisTypedStartAfterAStop) {
    const EditCase& c = GetParam();
    const Course course = c.bib > 4 ? Course::Red : Course::Blue;
    const std::string inGate = std::string(course == Course::Red ? "Red" : "Blue") + " course: racer " +
                               std::to_string(c.bib) + " put in the gate";
    // The race brought to the edit, in a folder kept for every copy.
    std::string race;
    std::int64_t msOfDay = 0;
    TempDir base;
    {
        EditorRace before(c.spec);
        open(before);
        for (const auto& [channel, at] : c.before) before.pulse(channel, at);
        // The operator types the start a little after it.
        before.clock.setMsOfDay(before.clock.msOfDay() + 20 * 1000);
        msOfDay = before.clock.msOfDay();
        ASSERT_TRUE(before.rig.saveHeaders().ok());
        race = copyRace(before.rig.race.RaceFilePath, base);
    }

    // The run that never stopped: the log names him put in the gate after
    // the operator's Yes and before his start.
    int writes = 0;
    TempDir wholeDir;
    std::string whole;
    {
        EditorRace t(copyRace(race, wholeDir), msOfDay);
        open(t);
        const std::size_t logged = t.log().size();
        {
            CountWrites counting;
            edit(t, c);
            writes = writesSeen;
        }
        ASSERT_EQ(t.onCourse(course).front(), c.bib) << "he is on course";
        const std::vector<std::string> log = t.logSince(logged);
        auto at = [&](auto found) {
            return static_cast<std::size_t>(std::find_if(log.begin(), log.end(), found) - log.begin());
        };
        const std::size_t putOn =
            at([&](const std::string& l) { return l.find("PUT ON Course") != std::string::npos; });
        const std::size_t named = at([&](const std::string& l) { return TrimStr(l) == inGate; });
        const std::size_t started = at([&](const std::string& l) {
            return l.find(" Strt ") != std::string::npos && std::stoi(l.substr(l.size() - 4)) == c.bib;
        });
        EXPECT_LT(putOn, named);
        EXPECT_LT(named, started);
        EXPECT_LT(started, log.size());
        for (const auto& [channel, at] : c.after) t.pulse(channel, at);
        whole = outcome(t);
    }
    ASSERT_GE(writes, 2);

    // Killed at a write once the log names him in the gate, his start the
    // one he was given in the editor, or stopped right after the edit.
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
        const std::vector<std::string> log = TempDir::readLines(timingLogPath(copy));
        const bool named =
            std::any_of(log.begin(), log.end(), [&](const std::string& l) { return TrimStr(l) == inGate; });
        RaceSettings files;
        files.RaceFilePath = copy;
        const RacerRec r = ReadRacerRec(files, c.bib).value();
        if (!after && (!named || toUnits(r.S1Tod) != toUnits(typedStart(c)))) continue;
        EditorRace continued(copy, msOfDay);
        open(continued);
        const std::vector<int> on = continued.onCourse(course);
        EXPECT_NE(std::find(on.begin(), on.end(), c.bib), on.end()) << "he is on course";
        for (const auto& [channel, at] : c.after) continued.pulse(channel, at);
        EXPECT_EQ(toUnits(continued.racer(c.bib).S1Tod), toUnits(typedStart(c))) << "his start is the typed one";
        if (after) {
            EXPECT_EQ(outcome(continued), whole);
        }
    }
}

const EditCase kEdits[] = {
    // Racer 4 put on course at 10:02:10 while racer 3 waits in the gate.
    {"Blue",
     {.racers = 6},
     {{"C0", tod(10, 1, 0)}, {"C1", tod(10, 1, 40, 12)}, {"C0", tod(10, 2, 0)}},
     4,
     "10:02:10.00",
     {{"C0", tod(10, 4, 0)}, {"C1", tod(10, 4, 10, 7)}, {"C1", tod(10, 4, 20, 3)}, {"C1", tod(10, 4, 45, 50)}}},
    // Racer 7 put on course on the Red course while racer 6 waits there.
    {"Red",
     {.racers = 4, .raceType = 3, .dualType = 1},
     {{"C0", tod(10, 1, 0)}, {"C3", tod(10, 1, 0, 20)}, {"C4", tod(10, 1, 41, 3)}},
     7,
     "10:01:55.00",
     {{"C3", tod(10, 4, 0, 10)}, {"C4", tod(10, 4, 10, 7)}, {"C1", tod(10, 4, 15)}, {"C4", tod(10, 4, 45, 50)}}},
};

INSTANTIATE_TEST_SUITE_P(Edits, EditorKilled, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexal::test::editor_kill_test
