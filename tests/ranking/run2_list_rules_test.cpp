// Rules of the run-2 start list the other tests of the list leave open: how
// each run-2 outcome counts in the category's counters (a hand time starts
// but neither finishes nor counts as a status; a DNS counts as a status but
// did not start), which races order the list (round robins keep their bib
// order), the sorting time a parallel race writes for a run-1 DNF or DSQ,
// the Red course's hand times, and a run-1 DNF out of run 2.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "ranking/race_folder.h"
#include "ranking/run2_order.h"
#include "ranking/time_arithmetic.h"

namespace vexal::test {
namespace {

struct Run2Race : RaceFolder {
    explicit Run2Race(const std::vector<std::string>& bibLists, int dualType = 0) : RaceFolder(bibLists, "Y", 2) {
        s.DualType = static_cast<std::int16_t>(dualType);
        texts.LoadButtonTexts();
    }
    void racer(int bib, int start1, const std::string& e1, const std::string& stat1 = {}, int cat = 1) {
        RacerRec rec = makeRacer({bib, start1, "", cat});
        rec.E1Sec = fitText(e1, 9);
        rec.Stat1 = fitText(stat1, 3);
        rec.FinFlg = 1;
        writeRecord(bib, rec);
    }
    void run2(int bib, const std::string& e2, const std::string& stat2) {
        RacerRec r = read(bib);
        r.E2Sec = fitText(e2, 9);
        r.Stat2 = fitText(stat2, 3);
        r.FinFlg = 2;
        writeRecord(bib, r);
    }
    std::vector<int> build(int c, int racers, int include = 0, Course course = Course::Blue) {
        s.CurCat[static_cast<std::size_t>(courseIndex(course))] = static_cast<std::int16_t>(c);
        s.Run2ByFinish = 1;
        s.Run2Reverse = 0;
        s.Run2Invert = 0;
        s.Run2IncludeDnx = static_cast<std::int16_t>(include);
        s.cat(c).CatRacers = static_cast<std::int16_t>(racers);
        EXPECT_TRUE(SaveRaceHdr(s, course).ok());
        ranking->BuildRunList(course, c);
        return startOrder(course);
    }
};

// One racer's run-2 outcome, the category loaded again: what it adds to the
// started, finished and status counters.
TEST(Run2ListRules, EachRunTwoOutcomeCountsAsItShould) {
    struct Case {
        const char* stat2;
        const char* e2;
        int started, finished, status;
    } cases[] = {
        {"", "00050.00", 1, 1, 0},     // finished
        {"HND", "00050.00", 1, 0, 0},  // a hand time: started, no status
        {"DNS", "", 0, 0, 1},         {"DNF", "", 1, 0, 1},
        {"DSQ", "00050.00", 1, 0, 1}, {"", "", 0, 0, 0},  // not run yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.stat2 + "\" \"" + c.e2 + "\"");
        Run2Race race({"1-2"});
        race.racer(1, 1, "00060.00");
        race.racer(2, 2, "00061.00");
        if (*c.stat2 || *c.e2) race.run2(1, c.e2, c.stat2);
        race.build(1, 2);
        const CategoryCounters& n = race.ranking->counters();
        EXPECT_EQ(n.EntryCount, 2);
        EXPECT_EQ(n.StartedCount, c.started);
        EXPECT_EQ(n.FinishedCount, c.finished);
        EXPECT_EQ(n.StatusCount, c.status);
    }
}

// Racers 1, 2 and 3 with run-1 times from slowest to fastest: one course
// and racers side by side order by run 1; the round robins keep the bib list.
TEST(Run2ListRules, RoundRobinsKeepTheBibOrder) {
    struct Case {
        int dualType;
        std::vector<int> order;
    } cases[] = {{0, {3, 2, 1}}, {1, {3, 2, 1}}, {2, {1, 2, 3}}, {3, {1, 2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dualType);
        Run2Race race({"1-3"}, c.dualType);
        race.racer(1, 1, "00062.00");
        race.racer(2, 2, "00061.00");
        race.racer(3, 3, "00060.00");
        EXPECT_EQ(race.build(1, 3), c.order);
    }
}

// What the timing screen is told of a run-2 list built: a parallel race, and
// always the Red course, shows the course headers; the only course of an
// individual race writes its category header (the category built, in run 2),
// and only while the timing screen runs.
TEST(Run2ListRules, TheHeadersEachCourseAndRaceShow) {
    struct Case {
        const char* what;
        int dualType;
        Course course;
        bool screenActive;
        std::size_t courseHeaders;
        std::vector<std::string> categoryHeaders;
        int category = 1;
    } cases[] = {
        {"individual race, screen running", 0, Course::Blue, true, 0, {"Category 1 Run 2"}},
        {"individual race, category 3", 0, Course::Blue, true, 0, {"Category 3 Run 2"}, 3},
        {"individual race, screen not running", 0, Course::Blue, false, 0, {}},
        {"parallel race, Blue course", 1, Course::Blue, true, 1, {}},
        {"parallel race, Red course", 1, Course::Red, true, 1, {}},
        {"parallel race, Red course, screen not running", 1, Course::Red, false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run2Race race({"1-2", "3-4", "5-6"}, c.dualType);
        const int first = 2 * c.category - 1;
        race.racer(first, 1, "00062.00", "", c.category);
        race.racer(first + 1, 2, "00061.00", "", c.category);
        race.view.screenActive = c.screenActive;
        race.build(c.category, 2, 0, c.course);
        EXPECT_EQ(race.view.courseHeaders.size(), c.courseHeaders);
        for (const auto& h : race.view.courseHeaders) EXPECT_EQ(h, std::make_pair(std::string("1"), std::string("1")));
        EXPECT_EQ(race.view.headers, c.categoryHeaders);
    }
}

// A parallel race writes the status sorting time for a run-1 DNF or DSQ,
// even one that kept a time, and for no other status; the racer starts
// behind every run-1 time.
TEST(Run2ListRules, AParallelRaceWritesTheSortingTimeForADnfOrADsq) {
    struct Case {
        const char* stat1;
        const char* e1;
        const char* stored;
        std::vector<int> order;
    } cases[] = {
        {"DSQ", "00059.00", "03600.00", {1, 3, 2}},
        {"DNF", "00059.00", "03600.00", {1, 3, 2}},
        {"DNS", "", "", {1, 3, 2}},
        {"HND", "00059.00", "00059.00", {2, 1, 3}},
        {"HND", "", "", {1, 3, 2}},  // a hand time not entered yet: no time, never the fastest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stat1) + " \"" + c.e1 + "\"");
        Run2Race race({"1-3"}, 1);
        race.racer(1, 1, "00060.00");
        race.racer(2, 2, c.e1, c.stat1);
        race.racer(3, 3, "00061.00");
        EXPECT_EQ(race.build(1, 3, 1), c.order);
        EXPECT_EQ(TrimStr(race.read(2).E1Sec), c.stored);
    }
}

// The Red course lists a hand time with his time, and a run-1 DNF (with his
// sorting time); a DNS stays out.
TEST(Run2ListRules, TheRedCourseListsHandTimesAndDnfs) {
    Run2Race race({"1-2", "3-6"}, 1);
    race.racer(1, 1, "00040.00", "", 1);
    race.racer(2, 2, "00039.00", "", 1);
    race.racer(3, 1, "00042.00", "", 2);
    race.racer(4, 2, "00041.50", "HND", 2);
    race.racer(5, 3, "", "DNS", 2);
    race.racer(6, 4, "", "DNF", 2);
    EXPECT_EQ(race.build(2, 4, 0, Course::Red), (std::vector<int>{4, 3, 6}));
}

// Without the non-finishers, a run-1 DNF of a parallel race runs on his
// sorting time until run 2 gives him a status or a time.
TEST(Run2ListRules, ARunOneDnfLeavesTheListOnceRunTwoGivesHimATimeOrAStatus) {
    struct Case {
        const char* e2;
        const char* stat2;
        std::vector<int> order;
    } cases[] = {{"", "", {3, 1, 2}}, {"00050.00", "", {3, 1}}, {"", "DNS", {3, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.e2) + "/" + c.stat2);
        Run2Race race({"1-3"}, 1);
        race.racer(1, 1, "00041.00");
        race.racer(2, 2, "", "DNF");
        race.racer(3, 3, "00040.00");
        if (*c.e2 || *c.stat2) race.run2(2, c.e2, c.stat2);
        EXPECT_EQ(race.build(1, 3), c.order);
    }
}

}  // namespace
}  // namespace vexal::test
