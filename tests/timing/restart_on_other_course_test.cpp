// On two courses whose categories are not paired, a racer who finished
// his run on one course is put in the other course's gate to run again
// (the course switches to his category, his restart confirmed twice): his
// run is cleared from the lists of both courses, the one he finished on
// and the one he now stands in the gate of, and after his new run he is
// listed on the course he ran it on alone. Blue to Red and Red to Blue, in
// run 1 and in run 2.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "racefiles/cat_bibs.h"
#include "timing/category_races.h"
#include "timing/continued_run.h"
#include "timing/run_two_races.h"

namespace vexal::test::restart_on_other_course_test {
namespace {

// The round robin brought to run 2 after a whole run 1 at nine o'clock:
// in heat h (0..3) the Blue racer took 40 s and 7 * h + 1 thousandths, the
// Red one 40.4 s and 3 * h thousandths.
std::string roundRobinInRunTwo(TempDir& dir) {
    return parallelInRunTwo(roundRobinRace(dir), {40001, 7}, {40400, 3});
}

struct RestartCase {
    const char* name;
    std::string (*race)(TempDir&);
    Course finishedOn;
};

void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << c.name;
}

const char* const kCourseQuestion = "SELECT COURSE";

// A course's start and finish channels.
const char* startOf(Course c) {
    return c == Course::Blue ? "C0" : "C3";
}
const char* finishOf(Course c) {
    return c == Course::Blue ? "C1" : "C4";
}

// How often the course's last finishers list the bib.
int timesListed(Timing& t, Course c, int bib) {
    int n = 0;
    for (const std::string& entry : t.state(c).lastFinishers)
        if (entry.substr(0, entry.find(' ')) == std::to_string(bib)) ++n;
    return n;
}

// Whether the course's best-times or top-ranked lists hold the racer (by
// his start position, while the course runs his category, and by his bib
// in the top list's texts).
bool inLists(Timing& t, Course c, int bib) {
    const RaceSettings& s = t.rig.race;
    const RacerRec r = ReadRacerRec(s, bib).value();
    const BestTimes& lists = s.best(c);
    const bool ownCategory = s.CurCat[static_cast<std::size_t>(courseIndex(c))] == CategoryOfBib(s, bib);
    const int position = static_cast<int>(LeadingNumber(TrimStr(r.Start1)));
    for (std::size_t i = 1; i < lists.BestText.size(); ++i) {
        if (LeadingNumber(TrimStr(std::string(lists.BestText[i].substr(0, 4)))) == bib) return true;
        if (ownCategory && (lists.BestBib[i] == position || lists.TopBib[i] == position)) return true;
    }
    return false;
}

class RestartOnOtherCourse : public ::testing::TestWithParam<RestartCase> {};

TEST_P(RestartOnOtherCourse, HisRunLeavesTheListsOfBothCourses) {
    const RestartCase& rc = GetParam();
    TempDir dir;
    const std::string race = rc.race(dir);
    const Course own = rc.finishedOn, other = otherCourse(own);
    Timing t(race, 10 * 3600 * 1000, {{kCourseQuestion, other == Course::Red ? 1 : 2}});
    t.openCourses();
    const int run = t.rig.race.CurRun;
    const int bib = t.state(own).gateBib, partner = t.state(other).gateBib;
    ASSERT_GT(bib, 0);
    ASSERT_GT(partner, 0);
    t.feed(timyMs(startOf(own), 1, 0, 0));
    t.feed(timyMs(startOf(other), 1, 0, 300));
    t.feed(timyMs(finishOf(own), 1, 40, 457));
    t.feed(timyMs(finishOf(other), 1, 41, 39));
    ASSERT_EQ(timesListed(t, own, bib), 1);
    ASSERT_TRUE(inLists(t, own, bib));

    t.feed("#F1 " + std::to_string(bib));
    ASSERT_EQ(t.state(other).gateBib, bib) << t.said.str();
    EXPECT_EQ(ReadRacerRec(t.rig.race, bib).value().FinFlg, run - 1);
    for (Course c : {Course::Blue, Course::Red}) {
        SCOPED_TRACE(c == Course::Blue ? "Blue" : "Red");
        EXPECT_EQ(timesListed(t, c, bib), 0);
        EXPECT_FALSE(inLists(t, c, bib));
    }
    EXPECT_EQ(timesListed(t, other, partner), 1) << "the other course's own finisher stays";

    // His new run, on the other course.
    t.feed(timyMs(startOf(other), 2, 0, 0));
    t.feed(timyMs(finishOf(other), 2, 39, 993));
    EXPECT_EQ(timesListed(t, other, bib), 1);
    EXPECT_EQ(timesListed(t, own, bib), 0);
    EXPECT_FALSE(inLists(t, own, bib)) << "his new run is no run of the course he left";
}

const RestartCase kRestarts[] = {
    {"BlueFinisherInTheRedGate", roundRobinRace, Course::Blue},
    {"RedFinisherInTheBlueGate", roundRobinRace, Course::Red},
    {"BlueFinisherInTheRedGateInRunTwo", roundRobinInRunTwo, Course::Blue},
    {"RedFinisherInTheBlueGateInRunTwo", roundRobinInRunTwo, Course::Red},
};

INSTANTIATE_TEST_SUITE_P(Restarts, RestartOnOtherCourse, ::testing::ValuesIn(kRestarts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexal::test::restart_on_other_course_test
