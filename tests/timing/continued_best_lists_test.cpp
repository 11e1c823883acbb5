// A parallel round timed to its end and the program started again over it
// with nothing more from the timer: the continued run's mend of the
// best-times and top-ranked lists files what the finishes filed and no
// more. The first of a one-wand heat to finish runs 0 (his finish is his
// start) and files nothing; his partner runs the time behind him, or the
// penalty after a DNF.

#include <gtest/gtest.h>

#include "racefiles/race_file.h"
#include "ranking/best_lists.h"
#include "timing/continued_run.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::TempDir;
using test::Timing;
using test::timy;

// Both courses' lists as the race file holds them for the categories on
// course.
std::vector<BestTimes> storedLists(const std::string& race) {
    std::vector<BestTimes> out;
    for (Course c : {Course::Blue, Course::Red}) {
        RaceSettings s;
        s.RaceFilePath = race;
        EXPECT_TRUE(LoadRaceHdr(s, c == Course::Blue ? 1 : 2, c, 36000).ok());
        out.push_back(s.best(c));
    }
    return out;
}

std::string listsText(const std::vector<BestTimes>& lists) {
    std::string out;
    for (std::size_t c = 0; c < lists.size(); ++c) {
        out += c == 0 ? "Blue best:" : " Red best:";
        for (std::size_t i = 1; i <= kBestListSize && lists[c].BestTime[i] != kEmptyBestTime; ++i)
            out += " " + std::to_string(lists[c].BestBib[i]) + "@" + std::to_string(toUnits(lists[c].BestTime[i]));
        out += " top:";
        for (std::size_t i = 1; i <= kBestListSize && lists[c].TopTime[i] != kEmptyBestTime; ++i)
            out += " " + std::to_string(lists[c].TopBib[i]) + "@" + std::to_string(toUnits(lists[c].TopTime[i]));
    }
    return out;
}

struct RoundCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, int>> answers;
    // Some list holds an entry at the end (the penalty's).
    bool filed;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.name;
}

class ContinuedRoundLists : public ::testing::TestWithParam<RoundCase> {};

TEST_P(ContinuedRoundLists, StayAsTheFinishesFiledThem) {
    const RoundCase& rc = GetParam();
    TempDir dir;
    // The one-wand race of 4 racers a course (penalty 1800 s after a DNF) in a
    // round of 8, category 1 on Blue, category 2 on Red.
    const std::string race = test::writeOneWandRound(dir);
    std::int64_t msOfDay = 0;
    {
        Timing t(race, 10 * 3600 * 1000, rc.answers);
        t.openCourses();
        for (const auto& line : rc.lines) t.feed(line);
        msOfDay = t.clock.msOfDay();
    }
    const std::vector<BestTimes> timed = storedLists(race);
    EXPECT_EQ(listsText(timed).find('@') != std::string::npos, rc.filed) << listsText(timed);

    // The program started again: nothing from the timer.
    Timing again(race, msOfDay + 60 * 1000, rc.answers);
    EXPECT_EQ(listsText(storedLists(race)), listsText(timed));
    for (Course c : {Course::Blue, Course::Red})
        EXPECT_EQ(listsText({again.rig.race.best(c)}), listsText({timed[c == Course::Blue ? 0 : 1]}))
            << (c == Course::Blue ? "Blue" : "Red");
}

const char* const kDnsQuestion = "is being DNS'd";
const char* const kCourseQuestion = "SELECT COURSE";

const RoundCase kRounds[] = {
    // Heat 1: Red racer 5 finishes first; Blue racer 1 DNFs and takes the
    // penalty behind him. Heat 2 the other way round.
    {"PenaltyDnfOnBlue",
     {timy("C0", 1, 0), timy("C2", 2, 0, 50), "#F9 1", timy("C0", 2, 30), timy("C1", 3, 30), timy("C2", 3, 31, 25)},
     {},
     true},
    {"PenaltyDnfOnRed",
     {timy("C0", 1, 0), timy("C1", 2, 0, 50), "#F9 5", timy("C0", 2, 30), timy("C2", 3, 30), timy("C1", 3, 31, 25)},
     {},
     true},
    // A DNS the operator reverses, then the heats raced.
    {"ReverseDnsOnBlue",
     {"#F4 1", timy("C0", 1, 0), timy("C2", 2, 0, 50), timy("C1", 2, 10)},
     {{kDnsQuestion, 0}},
     true},
    {"ReverseDnsOnRed",
     {"#F4 5", timy("C0", 1, 0), timy("C1", 2, 0, 50), timy("C2", 2, 10, 7)},
     {{kCourseQuestion, 1}, {kDnsQuestion, 0}},
     true},
};

INSTANTIATE_TEST_SUITE_P(Rounds, ContinuedRoundLists, ::testing::ValuesIn(kRounds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexal
