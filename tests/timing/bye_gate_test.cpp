// A bye in a one-wand round given to the racer due second to last on his
// course: the gate moves past him for good. The last racer's start leaves
// the gate empty, and a further start of the wand starts nobody in his
// place, his bye finish kept.

#include <gtest/gtest.h>

#include "timing/continued_run.h"
#include "timing/kill_table.h"
#include "timing/parallel_round.h"
#include "timing/timing_race.h"

namespace vexal::test::bye_gate_test {
namespace {

using Answers = std::vector<std::pair<std::string, int>>;

struct ByeCase {
    const char* what;
    const char* dns;   // the command giving the DNS
    Answers answers;   // the course (1 Red, 2 Blue), then "Get By"
    Course byeCourse;  // the opponent's course
    int byeBib;
};

void feedHeat(Timing& t, int m, int blueS, int blueH, int redS, int redH) {
    for (const std::string& line : {timy("C0", m, 0), timy("C1", m, blueS, blueH), timy("C2", m, redS, redH)})
        t.feed(line);
}

TEST(ByeGate, TheGateMovesPastTheRacerWithTheByeForGood) {
    // Blue races category 1 (1-4), Red category 2 (5-8): heats 1/5 and 2/6
    // timed, then the racer in one gate does not start and his opponent,
    // third of four, gets the bye.
    const ByeCase cases[] = {
        {"racer 3 DNS on Blue, racer 7 the bye on Red", "#F4 3", {{"is being DNS'd", 2}}, Course::Red, 7},
        {"racer 7 DNS on Red, racer 3 the bye on Blue",
         "#F4 7",
         {{"SELECT COURSE", 1}, {"is being DNS'd", 2}},
         Course::Blue,
         3},
    };
    for (const ByeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string race = writeOneWandRound(dir);
        Timing t(race, 10 * 3600 * 1000);
        t.openCourses();
        feedHeat(t, 1, 40, 17, 45, 3);
        feedHeat(t, 2, 30, 11, 40, 5);
        t.clock.setMsOfDay((10 * 3600 + 2 * 60 + 50) * 1000);
        t.ui.answers = c.answers;
        t.feed(c.dns);
        t.ui.answers.clear();

        RaceSettings s;
        s.RaceFilePath = race;
        ASSERT_EQ(ReadRacerRec(s, c.byeBib).value().FinFlg, 1) << "he has his bye";
        const std::string byeRecord = racerRecordBytes(race, 8)[static_cast<std::size_t>(c.byeBib - 1)];
        CourseTables& tables = t.rig.ranking().tables(c.byeCourse);
        EXPECT_NE(tables.gateBib(), c.byeBib) << "the bye took him out of the gate";
        EXPECT_NE(
            LeadingNumber(TrimStr(tables.NextUpText.substr(0, std::min<std::size_t>(4, tables.NextUpText.size())))),
            c.byeBib)
            << "he is not next up: " << tables.NextUpText;

        // The last heat: 4 against 8. Nobody is due after it.
        t.feed(timy("C0", 3, 0));
        EXPECT_NE(tables.gateBib(), c.byeBib) << "the last start put him back in the gate";
        EXPECT_EQ(TrimStr(tables.InGateText), "") << "nobody is left for the gate";
        for (const std::string& line : {timy("C1", 3, 50, 2), timy("C2", 3, 44, 70)}) t.feed(line);
        // A further start of the wand, and finishes after it.
        feedHeat(t, 4, 40, 17, 45, 3);
        const std::string after = racerRecordBytes(race, 8)[static_cast<std::size_t>(c.byeBib - 1)];
        EXPECT_EQ(recordDifferences({after}, {byeRecord}), "") << "a further start kept his bye finish";
        EXPECT_EQ(tables.ONCOURSE(c.byeBib, OnCourseOp::Check), 0) << "he was not started again";
    }
}

}  // namespace
}  // namespace vexal::test::bye_gate_test
