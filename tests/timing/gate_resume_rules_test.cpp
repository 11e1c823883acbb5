// A run continued after a stop puts back in the gate the racer the operator
// put there ("In Gate" with his bib), the newest of them, as long as he has
// not started since: the gate's three rows are those of the run that never
// stopped, at the stop and after the gate's racer starts, in run 1 and in
// run 2.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text_routines.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "support/fixture_pass.h"
#include "timing/continued_run.h"
#include "timing/kill_table.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::TempDir;
using test::Timing;
using test::timy;
using test::tod;

std::string gateRows(Timing& t, Course c = Course::Blue) {
    const CourseTables& tables = t.rig.ranking().tables(c);
    auto bib = [](const std::string& row) { return TrimStr(row.substr(0, std::min<std::size_t>(4, row.size()))); };
    return "in gate '" + bib(tables.InGateText) + "', next '" + bib(tables.NextUpText) + "', on deck '" +
           bib(tables.OnDeckText) + "'";
}

// Six racers in one category; in run 2 run 1 was timed whole first. With a
// second category, bibs 11-14 in it, starting in bib order.
std::string race(TempDir& dir, int run, bool secondCategory) {
    const std::string file = test::writeRace(dir, test::RaceSpec{.racers = 6});
    if (secondCategory) {
        test::FixtureWrites pass;
        RaceSettings s;
        s.RaceFilePath = file;
        EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        s.NumCats = 2;
        s.Cats.resize(3);
        CategorySettings& two = s.cat(2);
        two.CatBibList = "11-14";
        two.CatRacers = 4;
        two.CatCodex = "NONE";
        two.CatForerunner = "N";
        s.CurCat[0] = 2;
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        s.CurCat[0] = 1;
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        for (int i = 1; i <= 4; ++i)
            EXPECT_TRUE(WriteRacerRec(s, 10 + i,
                                      test::makeRacer(test::RacerSpec(10 + i, i, "Racer " + std::to_string(10 + i), 2)))
                            .ok());
    }
    if (run == 2) {
        {
            Timing t(file, 9 * 3600 * 1000);
            t.openCourses();
            t.rig.race.KeepDecimals = 3;
            test::TimerSimulator sim("Timy");
            for (int bib = 1; bib <= 6; ++bib) {
                t.feed(sim.pulseText("C0", tod(9, bib, 0)));
                t.feed(sim.pulseText("C1", tod(9, bib, 40, 7 * bib)));
            }
        }
        test::makeRunTwo(file);
    }
    return file;
}

TEST(GateResumeRules, TheContinuedRunHasTheGateOfTheRunThatNeverStopped) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;  // before the stop
        const char* gate;                // the gate's racer at the stop, in both runs
        bool secondCategory = false;     // (timed in run 1 only)
    };
    const Case cases[] = {
        {"racer 3, then racer 5 put in the gate", {timy("C0", 1, 0), "#F1 3", "#F1 5"}, "5"},
        {"racer 5, then racer 3 put in the gate", {timy("C0", 1, 0), "#F1 5", "#F1 3"}, "3"},
        {"racer 5 put in the gate, started since", {timy("C0", 1, 0), "#F1 5", timy("C0", 1, 30)}, "6"},
        {"racer 12 of category 2 put in the gate", {timy("C0", 1, 0), "#F1 12"}, "12", true},
    };
    // After the stop the gate's racer starts: the gate goes on from his place.
    const std::string after = timy("C0", 6, 0);
    for (const int run : {1, 2}) {
        for (const Case& c : cases) {
            if (c.secondCategory && run == 2) continue;
            SCOPED_TRACE(std::string(c.what) + ", run " + std::to_string(run));
            TempDir dir, stopped;
            const std::string file = race(dir, run, c.secondCategory);
            std::string kept, atStop, afterStart;
            {
                Timing t(file, 10 * 3600 * 1000);
                t.openCourses();
                for (const std::string& l : c.lines) t.feed(l);
                atStop = gateRows(t);
                kept = test::copyRace(file, stopped);
                t.feed(after);
                afterStart = gateRows(t);
            }
            EXPECT_EQ(TrimStr(atStop.substr(9, atStop.find('\'', 9) - 9)), c.gate) << atStop;
            Timing continued(kept, 10 * 3600 * 1000 + 5 * 60 * 1000);
            EXPECT_EQ(gateRows(continued), atStop);
            continued.openCourses();
            continued.feed(after);
            EXPECT_EQ(gateRows(continued), afterStart);
        }
    }
}

// A finisher put in the gate again (his restart), then replaced there by
// another racer before his new start: he is on course nowhere and keeps his
// old start, which is no run of his. The racer put in his place takes the
// next start; once the racers after him have started, the gate comes back
// to the restarted finisher, whose next start is his new one. A run
// continued after a stop there does the same, in run 1 and in run 2.
TEST(GateResumeRules, ARestartedFinisherReplacedInTheGateWaitsOffCourseForHisNewStart) {
    const std::vector<std::string> lines = {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 1, 40, 7), "#F1 1",
                                            "#F1 4"};
    const std::vector<std::string> after = {timy("C0", 6, 0), timy("C0", 6, 30), timy("C0", 7, 0),
                                            timy("C0", 7, 30, 3)};
    for (const int run : {1, 2}) {
        SCOPED_TRACE("run " + std::to_string(run));
        TempDir dir, stopped;
        const std::string file = race(dir, run, false);
        std::string kept, atStop, afterStarts;
        std::vector<std::pair<int, int>> onCourseAtStop, onCourseAfter;
        {
            Timing t(file, 10 * 3600 * 1000);
            t.openCourses();
            for (const std::string& l : lines) t.feed(l);
            atStop = gateRows(t);
            onCourseAtStop = t.state(Course::Blue).onCourse;
            const RacerRec one = ReadRacerRec(t.rig.race, 1).value();
            EXPECT_EQ(one.FinFlg, run - 1) << "racer 1 has not finished this run";
            EXPECT_EQ(run == 1 ? one.S1Tod : one.S2Tod, 36060) << "his old start is kept";
            kept = test::copyRace(file, stopped);
            for (std::size_t i = 0; i + 1 < after.size(); ++i) t.feed(after[i]);
            EXPECT_EQ(gateRows(t).substr(0, 12), "in gate '1',") << "the gate came back to racer 1";
            t.feed(after.back());
            afterStarts = gateRows(t);
            onCourseAfter = t.state(Course::Blue).onCourse;
        }
        EXPECT_EQ(atStop.substr(0, 12), "in gate '4',");
        // Newest start first.
        EXPECT_EQ(onCourseAtStop, (std::vector<std::pair<int, int>>{{0, 2}}));
        EXPECT_EQ(onCourseAfter, (std::vector<std::pair<int, int>>{{0, 1}, {0, 6}, {0, 5}, {0, 4}, {0, 2}}));
        const std::vector<std::string> records = test::racerRecordBytes(file, 6);

        Timing continued(kept, 10 * 3600 * 1000 + 5 * 60 * 1000);
        EXPECT_EQ(gateRows(continued), atStop);
        EXPECT_EQ(continued.state(Course::Blue).onCourse, onCourseAtStop);
        continued.openCourses();
        for (const std::string& l : after) continued.feed(l);
        EXPECT_EQ(gateRows(continued), afterStarts);
        EXPECT_EQ(continued.state(Course::Blue).onCourse, onCourseAfter);
        EXPECT_EQ(test::recordDifferences(test::racerRecordBytes(kept, 6), records), "");
    }
}

// Each course of a pair takes back the racer put in its own gate, whichever
// course's line the log shows last.
TEST(GateResumeRules, EachCourseOfAPairTakesBackItsOwnRacerPutInTheGate) {
    for (const bool blueFirst : {true, false}) {
        SCOPED_TRACE(blueFirst ? "Blue first" : "Red first");
        TempDir dir, stopped;
        const std::string file = test::writeQualificationRace(dir);
        std::string kept, atStop;
        {
            Timing t(file, 10 * 3600 * 1000);
            t.openCourses();
            t.feed(timy("C0", 1, 0));
            t.feed(timy("C3", 1, 0, 20));
            for (const Course c :
                 blueFirst ? std::vector{Course::Blue, Course::Red} : std::vector{Course::Red, Course::Blue}) {
                t.ui.answers = {{"SELECT COURSE", c == Course::Blue ? 2 : 1}};
                t.feed(c == Course::Blue ? "#F1 4" : "#F1 8");
            }
            atStop = "Blue " + gateRows(t, Course::Blue) + "; Red " + gateRows(t, Course::Red);
            kept = test::copyRace(file, stopped);
        }
        EXPECT_NE(atStop.find("Blue in gate '4'"), std::string::npos) << atStop;
        EXPECT_NE(atStop.find("Red in gate '8'"), std::string::npos) << atStop;
        Timing continued(kept, 10 * 3600 * 1000 + 5 * 60 * 1000);
        EXPECT_EQ("Blue " + gateRows(continued, Course::Blue) + "; Red " + gateRows(continued, Course::Red), atStop);
    }
}

}  // namespace
}  // namespace vexal
