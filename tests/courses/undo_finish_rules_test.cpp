// Taking back a racer's end of the run ("FINI"), in run 1 and run 2, for a
// finisher and for a DNF, for bibs 1 and 999: his record loses the run's
// time and status, the tally he was counted in goes down, and on the Blue
// course he ranks at the finish as having no time.

#include <gtest/gtest.h>

#include "courses/course_operations.h"
#include "courses/ops_hooks.h"
#include "courses/pulse_race.h"
#include "ranking/section_ranks.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

TEST(UndoFinishRules, TheRunsEndIsTakenBackInEitherRunForAFinisherOrADnf) {
    struct Case {
        int run;
        int bib;
        bool dnf;
    };
    for (const Case& c : {Case{1, 1, false}, Case{1, 999, false}, Case{1, 1, true}, Case{1, 999, true},
                          Case{2, 1, false}, Case{2, 999, false}, Case{2, 1, true}}) {
        SCOPED_TRACE("run " + std::to_string(c.run) + ", bib " + std::to_string(c.bib) + (c.dnf ? ", DNF" : ""));
        const int other = c.bib == 1 ? 999 : 1;
        // He starts first, the other racer 10 s later.
        PulseRace race{{std::to_string(c.bib) + "," + std::to_string(other)}, "Y", c.run};
        for (int b : {c.bib, other}) {
            RacerRec r = test::makeRacer({b, b == c.bib ? 1 : 2});
            if (c.run == 2) {
                r.E1Sec = "00061.23 ";
                r.Total = "00061.23 ";
                r.TotalKey = "00061.23 ";
                r.FinFlg = 1;
            }
            race.writeRecord(b, r);
        }
        race.beginTiming(1);
        test::OpsHooks hooks;
        CourseOps ops{race.s, race.texts, race.clock, *race.ranking, race.gate, race.loop, hooks, hooks};
        const auto t0 = todUnits(10, 0, 0);
        race.start(t0);
        race.start(t0 + 1000000);
        if (c.dnf)
            race.dnsDnf("DNF", std::to_string(c.bib));
        else
            race.finish(t0 + 5000000);  // 50 s
        race.finish(t0 + 7000000);      // the other: 60 s
        const SectionRankTables& ranks = race.ranking->sectionRanks();
        if (!c.dnf) {
            ASSERT_EQ(ranks.rowOf(kFinishColumn, c.bib), 1);
        }
        const CategoryCounters before = race.ranking->counters();

        ops.UpdateBestAndRank(Course::Blue, rightText(std::to_string(c.bib), 4), "FINI");
        const RacerRec r = race.read(c.bib);
        EXPECT_EQ(r.FinFlg, c.run - 1);
        EXPECT_EQ(c.run == 1 ? r.E1Sec : r.E2Sec, std::string(9, ' '));
        EXPECT_EQ(c.run == 1 ? r.Stat1 : r.Stat2, "   ");
        EXPECT_EQ(r.Total, c.run == 1 ? std::string(9, ' ') : std::string("00061.23 "));
        const CategoryCounters& after = race.ranking->counters();
        EXPECT_EQ(after.FinishedCount, before.FinishedCount - (c.dnf ? 0 : 1));
        EXPECT_EQ(after.StatusCount, before.StatusCount - (c.dnf ? 1 : 0));
        EXPECT_EQ(ranks.rowOf(kFinishColumn, other), 1);
        EXPECT_EQ(ranks.rowOf(kFinishColumn, c.bib), 2);
    }
}

TEST(UndoFinishRules, ATimingPointBelowHisSectionIsClearedForBibsOneTo999) {
    for (int bib : {1, 999}) {
        SCOPED_TRACE(bib);
        PulseRace race{{"1,999"}, "Y", 1, 3};
        test::OpsHooks hooks;
        CourseOps ops{race.s, race.texts, race.clock, *race.ranking, race.gate, race.loop, hooks, hooks};
        race.write({1, 1});
        race.write({999, 2});
        race.beginTiming(1);
        RacerRec r = race.read(bib);
        r.Sect[3].IntTod = 36000;  // left from a pass further down
        race.writeRecord(bib, r);
        CourseTables& t = race.ranking->tables(Course::Blue);
        t.CourseTable[2][1].setRacerText(rightText(std::to_string(bib), 4) + " Racer");
        t.OnCourseCount[2] = 1;
        ops.ClearSectionTimes(Course::Blue, 2, 1);
        EXPECT_EQ(race.read(bib).Sect[3].IntTod, -1);
    }
}

TEST(UndoFinishRules, ARacerOfAnotherCategoryIsTakenBackInHisOwnAndTheCourseComesBack) {
    // Racer 10 of category 2 finished; the course times category 1 again.
    PulseRace race{{"1-2", "10"}};
    race.write({1, 1});
    race.write({2, 2});
    race.write({10, 1, "", 2});
    race.beginTiming(2);
    const auto t0 = todUnits(10, 0, 0);
    race.start(t0);
    race.finish(t0 + 5000000);
    race.ranking->BuildRunList(Course::Blue, 1);
    ASSERT_EQ(race.read(10).FinFlg, 1);
    test::OpsHooks hooks;
    CourseOps ops{race.s, race.texts, race.clock, *race.ranking, race.gate, race.loop, hooks, hooks};
    race.view.standings.clear();

    ops.UpdateBestAndRank(Course::Blue, "  10", "FINI");
    EXPECT_EQ(race.read(10).FinFlg, 0);
    EXPECT_EQ(race.s.CurCat[0], 1);
    EXPECT_EQ(race.startOrder(Course::Blue), (std::vector<int>{1, 2}));
    // The live standings follow the course there and back.
    EXPECT_EQ(race.view.standings, (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}}));
}

}  // namespace
}  // namespace vexal
