// The operator's corrections on a running course, queued as the timing
// screen queues them and run by the loop over a replayed Timy: after each,
// the racer records, the course tables, the best lists and the timing log
// hold exactly what the correction means, and nothing else changed.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/pass_journal.h"
#include "common/text_routines.h"
#include "racefiles/pairing_file.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

// A box's text as one line (the boxes wrap long texts).
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

bool logHas(const std::vector<std::string>& log, const std::string& what) {
    for (const auto& l : log)
        if (l.find(what) != std::string::npos) return true;
    return false;
}

struct Corrections : ::testing::Test {
    TimingRace race;
    void SetUp() override {
        race.start();
        race.openCourses();
        race.rig.race.MinOnCourse = 10;
        race.rig.race.MaxOnCourse = 120;
    }
    CourseTables& blue() { return race.rig.blue(); }
    std::string gateBib() { return TrimStr(blue().InGateText.substr(0, 4)); }
    int headFinisher() { return blue().LastFinishers[1].bib(); }
    std::string e1(int bib) { return TrimStr(race.racer(bib).E1Sec); }
    const BestTimes& best() { return race.rig.race.best(Course::Blue); }
};

TEST_F(Corrections, AFalseStartPutsTheNewestStarterBackAndHisStartCanBeTakenAgainOrRestored) {
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    const int started = race.rig.ranking().counters().StartedCount;

    race.command("FS");
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(gateBib(), "2");
    EXPECT_EQ(race.rig.ranking().counters().StartedCount, started - 1);
    EXPECT_DOUBLE_EQ(race.racer(2).S1Tod, 36090) << "his start time stays for a same start";
    EXPECT_EQ(race.racer(2).FalseStartRun, 1) << "his record says the start was taken back";
    EXPECT_EQ(race.racer(1).FalseStartRun, 0);
    EXPECT_TRUE(logHas(race.log(), "False Start    2 Now Back in Start"));

    // The same start restores his kept start time.
    race.ui.buttonAnswers = {0};
    race.command("SS");
    EXPECT_NE(race.ui.lastBoxText().find("REVERSE False Start for Racer    2"), std::string::npos);
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    EXPECT_DOUBLE_EQ(race.racer(2).S1Tod, 36090);
    EXPECT_EQ(race.racer(2).FalseStartRun, 0) << "his start is his again";
    EXPECT_TRUE(logHas(race.log(), "*** REVERSE False Start ***"));

    // Put back again, the next start pulse takes him at once, even inside
    // the start delay of the false one.
    race.command("FS");
    EXPECT_EQ(race.racer(2).FalseStartRun, 1);
    race.pulse("C0", tod(10, 1, 32));
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    EXPECT_DOUBLE_EQ(race.racer(2).S1Tod, 36092);
    EXPECT_EQ(race.racer(2).FalseStartRun, 0) << "his restart is his start";
}

// While the course ignores its pulses a false start does nothing; a false
// finish still works.
TEST_F(Corrections, AFalseStartWaitsWhileTheCourseIgnoresItsPulses) {
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 2, 0));
    race.loop.courses[0].IgnorePulses = -1;
    race.command("FS");
    EXPECT_EQ(race.onCourse(), std::vector<int>{2});
    EXPECT_EQ(gateBib(), "3");
    race.command("FF");
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    race.loop.courses[0].IgnorePulses = 0;
    race.command("FS");
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(gateBib(), "2");
}

// While the course ignores its pulses a same start does nothing either: no
// question, nobody moves. Once the course takes its pulses again it gives
// the racer of the false start his kept start back.
TEST_F(Corrections, ASameStartWaitsWhileTheCourseIgnoresItsPulses) {
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.command("FS");
    ASSERT_EQ(race.onCourse(), std::vector<int>{1});
    ASSERT_EQ(gateBib(), "2");
    race.loop.courses[0].IgnorePulses = -1;
    race.ui.shown.clear();
    race.ui.buttonAnswers = {0};
    race.command("SS");
    EXPECT_TRUE(race.ui.ofKind("button").empty());
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(gateBib(), "2");
    EXPECT_EQ(race.racer(2).FalseStartRun, 1);
    race.loop.courses[0].IgnorePulses = 0;
    race.ui.buttonAnswers = {0};
    race.command("SS");
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    EXPECT_EQ(race.racer(2).FalseStartRun, 0);
}

// Racer 2 went with racer 1: he takes racer 1's place and start time on
// course and keeps everything that is his own; racer 1 goes back to start.
TEST_F(Corrections, ASameStartGivesTheRacerInTheGateTheNewestStartersStart) {
    race.pulse("C0", tod(10, 1, 0));
    ASSERT_EQ(gateBib(), "2");
    const RacerRec before = race.racer(2);
    race.ui.buttonAnswers = {0};
    race.command("SS");
    EXPECT_NE(oneLine(race.ui.lastBoxText()).find("START RACER    2 with SAME START time as Racer    1"),
              std::string::npos)
        << race.ui.lastBoxText();
    EXPECT_EQ(race.onCourse(), std::vector<int>{2});
    const RacerRec a = race.racer(2);
    EXPECT_DOUBLE_EQ(a.S1Tod, 36060);
    EXPECT_EQ(a.Start1, before.Start1);
    EXPECT_EQ(a.Cat, before.Cat);
    EXPECT_EQ(a.Name, before.Name);
    EXPECT_EQ(a.Factor, before.Factor);
    EXPECT_DOUBLE_EQ(race.racer(1).S1Tod, 36060) << "racer 1's record is not changed";
    const auto log = race.log();
    EXPECT_TRUE(logHas(log, "False Start    1 Now Back in Start"));
    EXPECT_TRUE(logHas(log, "Racer    2 Assigned previous start"));

    // Racer 2 finishes with the start he took over.
    race.pulse("C1", tod(10, 2, 0));
    EXPECT_EQ(e1(2), "00060.00");
}

TEST_F(Corrections, AFalseFinishPutsHimBackOnCourseAndASameFinishCanRestoreIt) {
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C1", tod(10, 2, 3, 45));
    ASSERT_EQ(e1(1), "00063.45");
    ASSERT_EQ(best().BestBib[1], 1);

    race.command("FF");
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(e1(1), "");
    EXPECT_EQ(race.racer(1).FinFlg, 0);
    EXPECT_DOUBLE_EQ(race.racer(1).F1Tod, 36123.45) << "his finish time stays for a same finish";
    EXPECT_EQ(best().BestBib[1], 0);
    EXPECT_EQ(race.loop.courses[0].LastFinishersCount, 0);
    EXPECT_TRUE(logHas(race.log(), "False Finish    1"));

    race.ui.buttonAnswers = {0};
    race.command("SF");
    EXPECT_TRUE(race.onCourse().empty());
    EXPECT_EQ(e1(1), "00063.45");
    EXPECT_EQ(best().BestBib[1], 1);
    EXPECT_EQ(headFinisher(), 1);
    EXPECT_TRUE(logHas(race.log(), "*** REVERSE False Finish ***"));
}

// A correction's question offers "&No" alone with "&Yes" on its cancel
// button: "&No" changes nothing, Esc (the cancel button) answers Yes and
// the correction is made. The same start, the reversal of a false finish
// and the same finish of a racer on course alike.
TEST_F(Corrections, EscAtACorrectionsQuestionAnswersYes) {
    // The buttons of the last question asked with this text.
    auto buttonsOf = [&](const std::string& asked) {
        std::vector<std::string> buttons;
        for (const auto& b : race.ui.ofKind("button"))
            if (oneLine(b.text).find(asked) != std::string::npos) buttons = b.buttons;
        return buttons;
    };
    const std::vector<std::string> noThenYes{"&No", "", "", "", "&Yes"};

    race.pulse("C0", tod(10, 1, 0));
    ASSERT_EQ(gateBib(), "2");
    race.ui.buttonAnswers = {1};  // "&No"
    race.command("SS");
    EXPECT_EQ(buttonsOf("with SAME START time as Racer"), noThenYes);
    EXPECT_EQ(race.onCourse(), std::vector<int>{1}) << "No: no same start";
    race.ui.buttonAnswers = {0};  // Esc
    race.command("SS");
    EXPECT_EQ(race.onCourse(), std::vector<int>{2}) << "Esc: the same start is made";

    race.pulse("C1", tod(10, 2, 0));
    ASSERT_TRUE(race.onCourse().empty());
    race.command("FF");
    ASSERT_EQ(race.onCourse(), std::vector<int>{2});
    race.ui.buttonAnswers = {1};
    race.command("SF");
    EXPECT_EQ(buttonsOf("REVERSE False Finish for Racer"), noThenYes);
    EXPECT_EQ(race.onCourse(), std::vector<int>{2}) << "No: the false finish stands";
    race.ui.buttonAnswers = {0};
    race.command("SF");
    EXPECT_TRUE(race.onCourse().empty()) << "Esc: the false finish is reversed";
    EXPECT_EQ(e1(2), "00060.00");
}

// Racer 2 crossed the line with racer 1: he gets racer 1's finish, racer 1
// goes back on course with his finish undone everywhere. The run time keeps
// the race's decimals.
class SameFinish : public Corrections, public ::testing::WithParamInterface<int> {};

TEST_P(SameFinish, TheRacerOnCourseTakesTheNewestFinishAndTheFinisherGoesBack) {
    const int decimals = GetParam();
    race.rig.race.KeepDecimals = decimals;
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 2, 5, 30));
    ASSERT_EQ(headFinisher(), 1);
    const int finished = race.rig.ranking().counters().FinishedCount;

    race.ui.buttonAnswers = {0};
    race.command("SF");
    EXPECT_NE(race.ui.lastBoxText().find("FINISH RACER 2 with SAME FINISH as Racer 1"), std::string::npos)
        << race.ui.lastBoxText();
    const RacerRec a = race.racer(2);
    EXPECT_EQ(TrimStr(a.E1Sec), decimals == 3 ? "00035.300" : "00035.30");
    EXPECT_EQ(TrimStr(a.Total), TrimStr(a.E1Sec));
    EXPECT_DOUBLE_EQ(a.F1Tod, 36125.30);
    EXPECT_EQ(a.FinFlg, 1);
    const RacerRec b = race.racer(1);
    EXPECT_EQ(TrimStr(b.E1Sec), "");
    EXPECT_DOUBLE_EQ(b.F1Tod, -1);
    EXPECT_EQ(b.FinFlg, 0);
    EXPECT_DOUBLE_EQ(b.S1Tod, 36060) << "his start stays";
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(headFinisher(), 2);
    EXPECT_EQ(race.loop.courses[0].LastFinishersCount, 1);
    EXPECT_EQ(best().BestBib[1], 2);
    EXPECT_EQ(best().BestBib[2], 0) << "racer 1 left the best times";
    EXPECT_EQ(race.rig.ranking().counters().FinishedCount, finished);
    EXPECT_TRUE(logHas(race.log(), "False Finish    1 - Finish is 2's"));
}

INSTANTIATE_TEST_SUITE_P(Decimals, SameFinish, ::testing::Values(2, 3));

TEST_F(Corrections, ASameFinishOutsideTheRunTimeLimitsIsAskedAndNoChangesNothing) {
    race.rig.race.MinOnCourse = 45;
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 2, 14));  // racer 2 would have 44.00
    race.ui.buttonAnswers = {0, 1};
    race.command("SF");
    EXPECT_NE(oneLine(race.ui.lastBoxText()).find("RUN TIME of 44.00 Which is LESS THAN the MINIMUM TIME of 45.00"),
              std::string::npos)
        << race.ui.lastBoxText();
    EXPECT_EQ(e1(1), "00074.00");
    EXPECT_EQ(e1(2), "");
    EXPECT_EQ(race.onCourse(), std::vector<int>{2});
}

TEST_F(Corrections, AMovedFinishGoesToTheFinisherBeforeWithTheLastFinishTime) {
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 2, 0));
    race.pulse("C1", tod(10, 2, 10));
    ASSERT_EQ(e1(1), "00060.00");
    ASSERT_EQ(e1(2), "00040.00");
    CategoryCounters& tally = race.rig.ranking().counters();
    const int finished = tally.FinishedCount;

    // The finish is disarmed meanwhile: the moved finish is still given,
    // and the course stays disarmed.
    race.command("A");
    ASSERT_EQ(race.rig.loop().courses[0].FinishArmed, 0);
    race.ui.buttonAnswers = {0};
    race.command("WF");
    EXPECT_EQ(race.rig.loop().courses[0].FinishArmed, 0);
    EXPECT_EQ(e1(1), "00070.00");
    EXPECT_EQ(e1(2), "");
    EXPECT_EQ(race.onCourse(), std::vector<int>{2});
    EXPECT_EQ(headFinisher(), 1);
    EXPECT_EQ(race.loop.courses[0].LastFinishersCount, 1);
    EXPECT_EQ(best().BestBib[1], 1);
    EXPECT_EQ(best().BestBib[2], 0);
    const auto log = race.log();
    EXPECT_TRUE(logHas(log, "False Finish    2"));
    EXPECT_TRUE(logHas(log, "FINISH PULSE moved from   2 to   1"));
    // One racer of the two is finished now: racer 1 counted once, racer 2 not.
    EXPECT_EQ(tally.FinishedCount, finished - 1);
}

// A DNS at the head of the finishers holds no finish pulse: the racer before
// him takes the last finish all the same, the DNS stays, and the operator is
// told once that a DNS is taken back in the gate.
TEST_F(Corrections, AMovedFinishPastADnsGivesTheLastFinishToTheFinisherBeforeAndKeepsTheDns) {
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 2, 5));
    race.command("F4", "5");
    ASSERT_EQ(TrimStr(blue().LastFinishers[1].RunText), "DNS");
    ASSERT_EQ(blue().LastFinishers[2].bib(), 1);
    const std::size_t before = race.ui.shown.size();
    race.ui.buttonAnswers = {0};
    race.command("WF");
    int toldInGate = 0;
    for (std::size_t i = before; i < race.ui.shown.size(); ++i)
        toldInGate += race.ui.shown[i].text.find("USE F1 - IN GATE") != std::string::npos ? 1 : 0;
    EXPECT_EQ(toldInGate, 1);
    EXPECT_TRUE(logHas(race.log(), "FINISH PULSE moved from   5 to   1"));
    EXPECT_EQ(e1(1), "00065.00");
    EXPECT_EQ(TrimStr(race.racer(5).Stat1), "DNS");
    EXPECT_EQ(headFinisher(), 1);
    EXPECT_EQ(race.onCourse(), std::vector<int>{2});
}

// The course is full: the newest finisher cannot go back, so the finish is
// not moved at all (no racer is finished twice with one time).
TEST(CorrectionsFullCourse, AMovedFinishIsRefusedWhenTheNewestFinisherCannotGoBack) {
    TimingRace race({.racers = 12});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 2, 0));
    race.pulse("C1", tod(10, 2, 10));
    for (int i = 0; i < 10; ++i) race.pulse("C0", tod(10, 3, 6 * i));
    ASSERT_EQ(race.rig.blue().NumOnCourse(), 10);

    race.ui.buttonAnswers = {0};
    race.command("WF");
    EXPECT_NE(race.ui.lastBoxText().find("MAXIMUM OF 10 RACERS ON COURSE"), std::string::npos);
    EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00060.00");
    EXPECT_EQ(TrimStr(race.racer(2).E1Sec), "00040.00");
    EXPECT_EQ(race.loop.courses[0].LastFinishersCount, 2);
    EXPECT_EQ(race.rig.blue().NumOnCourse(), 10);
}

TEST_F(Corrections, RacersOvertakeAndMoveUpOneStepAndAFinisherGoesBackOnCourse) {
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C0", tod(10, 2, 0));
    ASSERT_EQ(race.onCourse(), (std::vector<int>{3, 2, 1}));

    race.command("F5", "3");  // 3 overtakes 2
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 3, 1}));
    race.command("F5", "1");
    EXPECT_NE(race.ui.lastBoxText().find("CLOSEST TO FINISH ALREADY"), std::string::npos);
    race.command("F8", "1");
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1, 3}));
    race.command("F8", "2");
    EXPECT_NE(race.ui.lastBoxText().find("CLOSEST TO START ALREADY"), std::string::npos);
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1, 3}));

    // Racer 3 is next at the finish; moved up after it he is back on course.
    race.pulse("C1", tod(10, 3, 0));
    ASSERT_EQ(e1(3), "00060.00");
    race.command("F8", "3");
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(e1(3), "");
    EXPECT_EQ(best().BestBib[1], 0);
    EXPECT_TRUE(logHas(race.log(), "False Finish    3"));
}

// With intermediate 1 switched off and nobody past it, a racer at the end of
// section 0 has no section to go down to: the move is refused, not made
// into his own section.
TEST(CorrectionsSections, AMoveDownWithNoSectionToGoToIsRefused) {
    TimingRace race({.racers = 10, .intCount = 1});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.rig.blue().SectionOn[1] = 'N';
    race.command("F5", "1");
    EXPECT_NE(race.ui.lastBoxText().find("INTERMEDIATE 1 - HAS NO ROOM"), std::string::npos) << race.ui.lastBoxText();
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    EXPECT_EQ(race.rig.blue().OnCourseCount[0], 2);
    EXPECT_EQ(race.rig.blue().OnCourseCount[1], 0);

    // With the intermediate in use he passes it after the question.
    race.rig.blue().SectionOn[1] = 'Y';
    race.ui.buttonAnswers = {0};  // Esc: Yes
    race.command("F5", "1");
    EXPECT_EQ(race.rig.blue().OnCourseCount[0], 1);
    EXPECT_EQ(race.rig.blue().OnCourseCount[1], 1);
    EXPECT_EQ(race.rig.blue().CourseTable[1][1].bib(), 1);
}

// A finisher moved up goes to the last section in use; with the last
// intermediate switched off that is section 0, whose room is what counts.
TEST(CorrectionsSections, AFinisherMovedUpIsRefusedWhenTheSectionHeWouldGoToIsFull) {
    TimingRace race({.racers = 10, .intCount = 1});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C5", tod(10, 1, 50));  // racer 1 at intermediate 1
    race.pulse("C1", tod(10, 2, 10));  // racer 1 finishes
    ASSERT_EQ(TrimStr(race.racer(1).E1Sec), "00070.00");
    CourseTables& t = race.rig.blue();
    t.SectionOn[1] = 'N';
    t.MaxPerSection = 1;  // section 0 is full with racer 2
    race.command("F8", "1");
    EXPECT_NE(race.ui.lastBoxText().find("MAX RACERS AT START OF COURSE"), std::string::npos) << race.ui.lastBoxText();
    EXPECT_EQ(t.OnCourseCount[0], 1);
    EXPECT_EQ(t.OnCourseCount[1], 0);
    EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00070.00");
    EXPECT_EQ(race.loop.courses[0].LastFinishersCount, 1);
}

// The newest starter has passed intermediate 1: the racer who takes his
// start takes his time there too, and the log shows it under his bib.
TEST(CorrectionsSections, ASameStartTakesTheTimingPointsTheStarterPassed) {
    TimingRace race({.racers = 10, .intCount = 1});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C5", tod(10, 1, 40));
    ASSERT_EQ(race.rig.blue().CourseTable[1][1].bib(), 1);
    race.ui.buttonAnswers = {0};
    race.command("SS");
    EXPECT_EQ(race.rig.blue().CourseTable[1][1].bib(), 2);
    const RacerRec a = race.racer(2), b = race.racer(1);
    EXPECT_DOUBLE_EQ(a.S1Tod, 36060);
    EXPECT_DOUBLE_EQ(a.Sect[1].IntTod, b.Sect[1].IntTod);
    EXPECT_EQ(a.Sect[1].IntSec, b.Sect[1].IntSec);
    EXPECT_EQ(a.Bib, "   2");
    bool logged = false;
    for (const auto& l : race.log())
        logged = logged || (l.starts_with(race.rig.pulses().BuildPulseLine("Int 1", 36100)) &&
                            l.find(" Int 1    2 ") != std::string::npos && l.ends_with(" 40.00"));
    EXPECT_TRUE(logged);
    // Racer 2 finishes from there with racer 1's start.
    race.pulse("C1", tod(10, 2, 10));
    EXPECT_EQ(TrimStr(race.racer(2).E1Sec), "00070.00");
}

// The newest starter was moved past intermediate 1 by hand (F5): he has no
// time there, so a same start logs no timing-point line for it, while the
// racer taking his start takes his section all the same.
TEST(CorrectionsSections, ASameStartLogsNoTimingPointTheStarterHasNoTimeFor) {
    TimingRace race({.racers = 10, .intCount = 1});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.ui.buttonAnswers = {0};  // Esc: Yes
    race.command("F5", "1");
    ASSERT_EQ(race.rig.blue().CourseTable[1][1].bib(), 1);
    ASSERT_LT(race.racer(1).Sect[1].IntTod, 0);
    race.ui.buttonAnswers = {0};
    race.command("SS");
    ASSERT_EQ(race.rig.blue().CourseTable[1][1].bib(), 2);
    for (const auto& l : race.log()) {
        EXPECT_EQ(l.find("Int 1"), std::string::npos) << l;
        EXPECT_EQ(l.find("00:00:01"), std::string::npos) << l;
    }
    EXPECT_TRUE(logHas(race.log(), "Racer    2 Assigned previous start"));
}

// The bib list: a bib picked for the gate goes in without a question; its
// category button and a category picked put that category's next racer in.
TEST_F(Corrections, TheBibListPutsAPickedBibOrACategorysNextRacerInTheGate) {
    race.services.onBibList = [&] {
        race.rig.loop().CommandBib = "4";
        race.rig.TimingCommand = "F1";
    };
    race.command("GB");
    EXPECT_EQ(gateBib(), "4");
    EXPECT_TRUE(race.ui.ofKind("input").empty());

    race.pulse("C0", tod(10, 1, 0));  // racer 4 starts
    race.services.onBibList = [&] {
        race.rig.loop().CommandBib = "GetCat";
        race.rig.TimingCommand = "F1";
    };
    race.services.onCatList = [&] { race.rig.loop().CommandBib = "GetCat   1"; };
    race.command("GB");
    EXPECT_EQ(gateBib(), "1") << "the first racer of category 1 still to start";
    EXPECT_TRUE(race.rig.loop().CommandBib.empty());
}

TEST_F(Corrections, StatusesAreCountedOnlyWhenGivenAndF9DoesNotForceTheNextFinish) {
    CategoryCounters& tally = race.rig.ranking().counters();
    const int statuses = tally.StatusCount;
    race.command("F4");  // the bib query left with Escape
    EXPECT_EQ(tally.StatusCount, statuses);
    race.command("F4", "3");
    EXPECT_EQ(TrimStr(race.racer(3).Stat1), "DNS");
    EXPECT_EQ(tally.StatusCount, statuses + 1);

    race.pulse("C0", tod(10, 1, 0));
    race.arrive("C1", tod(10, 1, 1));
    race.command("F9");  // a line in hand, the bib asked and left
    EXPECT_EQ(race.rig.loop().ForcePulse, 0);
    EXPECT_EQ(tally.StatusCount, statuses + 1);
    race.drain();
    // The held finish line came inside the acceptance delay of no one: the
    // racer is finished by it, but a bounce after it is not forced in.
    EXPECT_EQ(e1(1), "00001.00");
}

// F4 and F9 count a status and hold it for the course's board only when it
// was given. F9 with a timer line in hand gives the DNF at once; the line
// waits for the next pass and is dispatched there.
TEST_F(Corrections, AStatusGivenIsCountedAndHeldForTheBoardAndF9GivesItWithALineInHand) {
    CategoryCounters& tally = race.rig.ranking().counters();
    auto& held = race.rig.output().HeldBoardTime;
    const int statuses = tally.StatusCount;
    race.command("F4");  // the bib query left with Escape
    EXPECT_EQ(held[0], "");
    race.command("F4", "5");
    EXPECT_EQ(held[0], "DNS");
    EXPECT_EQ(tally.StatusCount, statuses + 1);
    race.command("F4", "5");  // already at the finish: refused
    EXPECT_EQ(tally.StatusCount, statuses + 1);

    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    held[0].clear();
    race.arrive("C1", tod(10, 2, 0));
    race.rig.bibAnswers = {2};
    race.command("F9");
    EXPECT_EQ(TrimStr(race.racer(2).Stat1), "DNF");
    EXPECT_EQ(held[0], "DNF");
    EXPECT_EQ(tally.StatusCount, statuses + 2);
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_TRUE(race.session.hasHeldLine());
    race.drain();
    EXPECT_EQ(e1(1), "00060.00");
}

TEST_F(Corrections, BestTimesAndTopRankedListsAreLogged) {
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C1", tod(10, 2, 3, 45));
    race.command("B");
    race.command("R");
    const auto log = race.log();
    EXPECT_TRUE(logHas(log, "Best Times for Run 1 in Category 1"));
    EXPECT_TRUE(logHas(log, "Best Time #   1 ...    1 Racer 1"));
    EXPECT_TRUE(logHas(log, "1:03.45"));
    EXPECT_TRUE(logHas(log, "Top Ranked Racers for Category 1"));
    int ranked = 0;
    for (const auto& l : log) ranked += l.find("Ranked # ") != std::string::npos;
    EXPECT_EQ(ranked, 15);
}

// A parallel race started by one trigger: a DNS on the Blue course asks what
// becomes of the heat; with no round running there is nothing to ask.
TEST(ParallelDns, TheOpponentGetsAByeAndThePairIsWritten) {
    TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    race.rig.race.StartTrigger = "S";
    race.rig.race.ParRound = 16;
    ASSERT_EQ(TrimStr(race.rig.red().InGateText.substr(0, 4)), "5");
    race.ui.buttonAnswers = {2, 2};  // the Blue course; "Get By"
    race.command("F4", "1");
    EXPECT_EQ(TrimStr(race.racer(1).Stat1), "DNS");
    EXPECT_NE(oneLine(race.ui.lastBoxText()).find("Should RACER < 5 > on RED Course"), std::string::npos)
        << race.ui.lastBoxText();
    EXPECT_EQ(race.racer(5).FinFlg, 1) << "racer 5 has his bye";
    EXPECT_EQ(race.rig.red().LastFinishers[1].bib(), 5);
    int paired = 0;
    auto pair = readPairedBib(pairingFilePath(race.rig.race.RaceFilePath), 1);
    if (pair.ok()) paired = pair.value();
    EXPECT_EQ(paired, 5);
}

// The header saves the core hands to its course operations (byes,
// corrections) and to the pulse stacks are the pulse routines' own: a race
// file that refuses the write is said in the error box and, the operator
// going on, written to the timing log. The saves stand in a step of their
// own, as every caller's do.
TEST(HeaderSaves, ARaceFileThatRefusesTheWriteIsShownAndLogged) {
    TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
    race.start();
    // A folder stands where the race file was: nothing can be written there.
    const std::string path = race.rig.race.RaceFilePath;
    race.rig.race.heldFiles.drop();
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    race.ui.buttonAnswers = {};  // each error box closed: Ignore
    {
        guarded::Pass step;
        race.rig.pulses().saveHeader(Course::Red);
        race.rig.pulses().saveHeader(Course::Blue);
        EXPECT_TRUE(step.end().ok);
    }
    std::string boxes;
    for (const auto& b : race.ui.ofKind("button")) boxes += b.text + "\n";
    EXPECT_NE(boxes.find("SaveRaceHdr"), std::string::npos) << boxes;
    const auto log = race.log();
    EXPECT_TRUE(logHas(log, "*** RACE HEADER NOT SAVED (RED)"));
    EXPECT_TRUE(logHas(log, "*** RACE HEADER NOT SAVED (BLUE)"));
    // Each log line says why: the folder standing where the file is written.
    for (const char* course : {"RED", "BLUE"}) {
        const std::string head = std::string("*** RACE HEADER NOT SAVED (") + course + "): ";
        std::string why;
        for (const auto& l : log)
            if (const auto at = l.find(head); at != std::string::npos) why = l.substr(at + head.size());
        EXPECT_NE(why.find(path), std::string::npos) << course << ": " << why;
        EXPECT_NE(why.find("folder"), std::string::npos) << course << ": " << why;
    }
}

// Inside a timing pass: each course's start saves its course's header. A
// race file that refuses the write is said in the error box, the start is
// still taken, and the operator going on, the failure is in the timing log.
TEST(HeaderSaves, AHeaderTheRaceFileRefusesInsideAPassIsShownAndLogged) {
    TimingRace race({.racers = 8, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    const std::string path = race.rig.race.RaceFilePath;
    race.rig.race.heldFiles.drop();
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    race.ui.buttonAnswers = {};  // each error box closed: Ignore
    const std::size_t shownBefore = race.ui.ofKind("button").size();
    auto inGate = [](const CourseTables& t) {
        return static_cast<int>(LeadingNumber(TrimStr(t.InGateText.substr(0, 4))));
    };
    const int blueGate = inGate(race.rig.blue()), redGate = inGate(race.rig.red());
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C3", tod(10, 1, 5));
    std::string boxes;
    const auto shown = race.ui.ofKind("button");
    for (std::size_t i = shownBefore; i < shown.size(); ++i) boxes += shown[i].text + "\n";
    EXPECT_NE(boxes.find("SaveRaceHdr"), std::string::npos) << boxes;
    const auto log = race.log();
    EXPECT_TRUE(logHas(log, "*** RACE HEADER NOT SAVED (BLUE)"));
    EXPECT_TRUE(logHas(log, "*** RACE HEADER NOT SAVED (RED)"));
    EXPECT_EQ(race.onCourse(Course::Blue), std::vector<int>{blueGate});
    EXPECT_EQ(race.onCourse(Course::Red), std::vector<int>{redGate});
}

// The other answers: the DNS'd racer's gate takes the ghost to race the
// opponent (the pair is written), or the DNS is reversed (nothing written).
TEST(ParallelDns, TheGhostRacesTheOpponentOrTheDnsIsReversed) {
    struct Case {
        std::deque<int> answers;  // the course, the heat, then the restart questions
        const char* blueGate;
        int paired;
    } cases[] = {{{2, 1}, "000", 5}, {{2, 0, 1, 1}, "1", 0}};
    for (const auto& c : cases) {
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.rig.race.StartTrigger = "S";
        race.rig.race.ParRound = 16;
        race.ui.buttonAnswers = c.answers;
        race.command("F4", "1");
        EXPECT_EQ(TrimStr(race.rig.blue().InGateText.substr(0, 4)), c.blueGate) << c.blueGate;
        EXPECT_EQ(race.rig.loop().ActiveCourse, 1) << "the DNS'd racer's course";
        auto pair = readPairedBib(pairingFilePath(race.rig.race.RaceFilePath), 1);
        EXPECT_EQ(pair.ok() ? pair.value() : 0, c.paired) << c.blueGate;
        EXPECT_EQ(race.racer(5).FinFlg, 0) << "no bye";
        if (c.paired == 0) {
            EXPECT_EQ(TrimStr(race.racer(1).Stat1), "") << "the DNS is reversed";
        }
    }
}

// The partner rules hand back a finish for the other course: it is taken at
// once, inside the acceptance delay, and the force is spent on it. Both
// racers of the heat did not finish and the partner, just started on Red,
// was closest: he gets a finish at his own start, 0.1 s after the last Red
// finish.
TEST(ParallelDnf, AFinishHandedBackForThePartnerIsForcedThrough) {
    TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C3", tod(10, 1, 0));
    race.pulse("C4", tod(10, 2, 0));  // Red racer 5 finishes
    ASSERT_EQ(race.racer(5).FinFlg, 1);
    race.pulse("C3", tod(10, 2, 0, 10));  // Red racer 6 starts
    ASSERT_EQ(race.onCourse(Course::Red), std::vector<int>{6});
    race.rig.race.StartTrigger = "S";
    ASSERT_TRUE(createPairingFile(pairingFilePath(race.rig.race.RaceFilePath)).ok());
    int paired = 0;
    ASSERT_TRUE(PutPair(pairingFilePath(race.rig.race.RaceFilePath), 1, 6, paired).ok());
    // The Blue course; both did not finish (the lone "No" box's other
    // button); racer 1 was not the closest.
    race.ui.buttonAnswers = {2, 0, 0};
    race.rig.bibAnswers = {1};
    race.command("F9");
    EXPECT_EQ(race.racer(6).FinFlg, 1) << "the partner's finish went in despite the delay";
    EXPECT_DOUBLE_EQ(race.racer(6).F1Tod, 36120.1);
    EXPECT_EQ(race.rig.loop().ForcePulse, 0) << "spent";
}

// Racer 1's DNF is still due after his partner's finish went in: the next
// pass without a timer line gives it on the course he is on, where the
// screen marks that course. A pass that reads a timer line lets it wait;
// when that line finishes him, the DNF due is dropped.
TEST(ParallelDnf, TheDnfStillDueIsGivenInThePassWithoutATimerLine) {
    for (const bool finishLineFirst : {false, true}) {
        SCOPED_TRACE(finishLineFirst);
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));
        race.pulse("C3", tod(10, 1, 0));
        race.pulse("C4", tod(10, 2, 0));
        race.pulse("C3", tod(10, 2, 0, 10));
        race.rig.race.StartTrigger = "S";
        ASSERT_TRUE(createPairingFile(pairingFilePath(race.rig.race.RaceFilePath)).ok());
        int paired = 0;
        ASSERT_TRUE(PutPair(pairingFilePath(race.rig.race.RaceFilePath), 1, 6, paired).ok());
        race.ui.buttonAnswers = {2, 0, 0};
        race.rig.bibAnswers = {1};
        race.rig.TimingCommand = "F9";
        race.rig.loop().CommandBib.clear();
        race.tick();
        ASSERT_EQ(race.racer(6).FinFlg, 1);
        ASSERT_EQ(race.run.PendingDnfBibs, std::deque<int>{1});
        race.rig.loop().CourseFromScreen = 1;
        race.rig.loop().ActiveCourse = 2;
        race.ui.shown.clear();
        if (finishLineFirst) {
            race.arrive("C1", tod(10, 2, 30));
            race.tick();
            EXPECT_EQ(TrimStr(race.racer(1).Stat1), "") << "the line's pass gives no DNF";
            EXPECT_EQ(race.racer(1).FinFlg, 1);
            race.tick();
            EXPECT_TRUE(race.run.PendingDnfBibs.empty()) << "no longer on a course: dropped";
            EXPECT_EQ(TrimStr(race.racer(1).Stat1), "");
        } else {
            race.tick();
            EXPECT_EQ(TrimStr(race.racer(1).Stat1), "DNF");
            EXPECT_TRUE(race.run.PendingDnfBibs.empty());
            EXPECT_EQ(race.rig.loop().ActiveCourse, 1) << "the DNF's course";
            EXPECT_EQ(race.rig.output().HeldBoardTime[0], "DNF");
            EXPECT_TRUE(race.rig.loop().CommandBib.empty());
        }
        EXPECT_TRUE(race.rig.TimingCommand.empty());
    }
}

// A correction on the Red course of a parallel race: the operator names the
// course; the Blue course is left alone.
TEST(TwoCourseCommands, AFalseStartOnTheRedCourse) {
    TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C3", tod(10, 1, 0, 50));
    race.ui.buttonAnswers = {1};  // "&Red"
    race.command("FS");
    EXPECT_TRUE(race.onCourse(Course::Red).empty());
    EXPECT_EQ(TrimStr(race.rig.red().InGateText.substr(0, 4)), "5");
    EXPECT_EQ(race.onCourse(Course::Blue), std::vector<int>{1});
    EXPECT_DOUBLE_EQ(race.racer(5).S1Tod, 36060.5);
}

// F6 in a two-course race asks the course first: cancelled, nothing more
// (no pick list, the stack stays); answered Red, the line is picked from
// the Red stack and given to the Red racer, though Blue was active.
TEST(TwoCourseCommands, F6AsksTheCourseAndCancelledDoesNothing) {
    TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    race.pulse("C3", tod(10, 1, 0));  // Red racer 5 starts
    race.rig.loop().ActiveCourse = 2;
    race.command("A");  // the Red finish disarmed: his finish is stacked
    race.pulse("C4", tod(10, 2, 0, 25));
    race.command("A");
    ASSERT_EQ(race.rig.stacks().count(Course::Red), 1);
    race.rig.loop().ActiveCourse = 1;

    race.ui.shown.clear();
    race.ui.buttonAnswers = {0};
    race.command("F6");
    EXPECT_EQ(race.ui.ofKind("button").size(), 1u) << "the course is asked";
    EXPECT_TRUE(race.ui.ofKind("list").empty()) << "cancelled: no pick list";
    EXPECT_EQ(race.rig.stacks().count(Course::Red), 1);
    EXPECT_EQ(race.rig.loop().ActiveCourse, 1);

    race.ui.buttonAnswers = {1};  // "&Red"
    race.ui.listAnswers = {race.rig.stacks().lines(Course::Red)[0]};
    race.rig.bibAnswers = {5};
    race.command("F6");
    EXPECT_EQ(race.rig.stacks().count(Course::Red), 0);
    EXPECT_TRUE(race.onCourse(Course::Red).empty());
    EXPECT_EQ(TrimStr(race.racer(5).E1Sec), "00060.25");
}

TEST(ParallelDns, WithNoRoundRunningTheDnsStandsWithoutAQuestion) {
    TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    race.rig.race.StartTrigger = "S";
    race.rig.race.ParRound = 0;
    race.ui.buttonAnswers = {2};  // the Blue course
    race.ui.shown.clear();
    race.command("F4", "1");
    EXPECT_EQ(TrimStr(race.racer(1).Stat1), "DNS");
    EXPECT_EQ(race.ui.ofKind("button").size(), 1u) << "only the course was asked";
    EXPECT_EQ(race.racer(5).FinFlg, 0);
}

// A cancelled course question ends F9 with nothing done: the next finish
// on either course still passes its acceptance delay.
TEST(ParallelDnf, ACancelledCourseQuestionForcesNoFinish) {
    TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    race.rig.race.StartTrigger = "S";
    race.ui.buttonAnswers = {0};
    race.command("F9");
    EXPECT_EQ(race.rig.loop().ForcePulse, 0);
    EXPECT_EQ(race.ui.ofKind("input").size(), 0u) << "no bib was asked";
}

// In a two-course race the course of a command is asked; F1 answered 0
// loads the next parallel race, and a DNF goes to the course the racer is on.
TEST(TwoCourseCommands, F1ZeroLoadsTheNextRaceAndADnfFindsTheRacersCourse) {
    TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    int loads = 0;
    race.services.onParRace = [&] { ++loads; };
    race.ui.buttonAnswers = {2};  // the Blue course
    race.rig.bibAnswers = {0};
    race.command("F1");
    EXPECT_EQ(loads, 1);

    race.pulse("C3", tod(10, 1, 0));  // Red racer 5 starts
    ASSERT_EQ(race.onCourse(Course::Red), std::vector<int>{5});
    race.rig.race.StartTrigger = "S";
    struct Case {
        int bib;
        const char* message;
    } cases[] = {{7, "Racer NOT on ANY Course"}, {5, nullptr}};
    for (const auto& c : cases) {
        race.ui.buttonAnswers = {2};  // asked from the Blue course
        race.rig.bibAnswers = {c.bib};
        race.command("F9");
        if (c.message) {
            EXPECT_NE(race.ui.lastBoxText().find(c.message), std::string::npos) << c.bib;
            EXPECT_TRUE(race.rig.loop().CommandBib.empty()) << "no bib is left for the next command";
        }
    }
    EXPECT_EQ(TrimStr(race.racer(5).Stat1), "DNF");
    EXPECT_TRUE(race.onCourse(Course::Red).empty());
    EXPECT_EQ(race.rig.loop().ActiveCourse, 2) << "the DNF's course is the active one";
    EXPECT_EQ(race.rig.loop().ForcePulse, 0);
}

}  // namespace
}  // namespace vexal::test
