// A DNF given while both racers of a one-wand heat are on course finishes
// the one closer to the finish at once and leaves his partner's DNF due for
// the next pass without a timer line. A command the operator queued from the
// screen before that pass is his own: it is run first, on the racer and the
// course he named, and the DNF still due is given after it, once.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "common/text_routines.h"
#include "timing/continued_run.h"
#include "timing/screen_input.h"

namespace vexal::test::due_dnf_waits_test {
namespace {

// The DNF's questions: button 0 says both did not finish; then 1 gives the
// racer named the finish and leaves his partner's DNF due.
const char* const kBothDnfQuestion = "Did BOTH Racers";
const char* const kClosestQuestion = "CLOSEST to Finish";
// A DNS in a round's heat: 2 gives the racer in the other gate a bye.
const char* const kDnsQuestion = "is being DNS'd";
// The screen's own questions (the pop-ups' DNS and DNF): the cancel button
// reads Yes.
const char* const kScreenDnsQuestion = "DID NOT START Correct?";
const char* const kScreenDnfQuestion = "DID NOT FINISH Correct?";

struct NoMenus : ScreenCommands {
    void CommandFromKey(const std::string&) override {}
    void DoMenuCommand(const std::string&) override {}
    void NewActivityPage() override {}
};

// Every pop-up shown is chosen.
struct ChoosingView : ScreenInputView {
    int shown = 0;
    bool showPopUp(PopUp, const std::string&) override {
        ++shown;
        return true;
    }
    void setPointer(Pointer) override {}
};

// The one-wand round timed on the screen: heat 1 (1 on Blue against 5 on
// Red) finished, heat 2 (2 against 6) started by the wand at 10:02:00;
// racers 3 and 7 stand in the gates.
struct Round {
    TempDir dir;
    Timing t{writeOneWandRound(dir), 10 * 3600 * 1000};
    NoMenus menus;
    ChoosingView view;
    ScreenInput input{t.rig.core.forScreenInput(), menus, view};

    Round() {
        input.reset();
        t.openCourses();
        for (const std::string& line :
             {timy("C0", 1, 0), timy("C1", 1, 40, 17), timy("C2", 1, 45, 3), timy("C0", 2, 0)})
            t.feed(line);
    }
    TimingSession& session() { return t.rig.session(); }
    // A right press and release on a row of a course's panel (0 Blue, 1 Red).
    void rightClick(int k, int slot) {
        const Zone z = k == 0 ? Zone::Blue : Zone::Red;
        const ScreenLabelRec& rec = session().grid.cells(z)[static_cast<std::size_t>(slot)];
        const auto [r0, c0] = session().grid.origin(z);
        input.mouseDown(rec.Row + r0, rec.Col + c0, RightButton);
        input.mouseUp(rec.Row + r0, rec.Col + c0, RightButton);
    }
    std::string bibOn(int k, int slot) {
        const ScreenLabel* l = session().grid.label(k == 0 ? Zone::Blue : Zone::Red, slot);
        return l ? TrimStr(l->text.substr(0, 4)) : std::string();
    }
    const PanelRows& panel(int k) { return session().rows.panel[static_cast<std::size_t>(k)]; }
    // The row of a racer on a course.
    int onCourseRow(int k, int bib) {
        for (int slot : panel(k).RowList)
            if (slot > 0 && bibOn(k, slot) == std::to_string(bib)) return slot;
        ADD_FAILURE() << "racer " << bib << " has no row on course " << k;
        return 0;
    }
    RacerRec racer(int bib) {
        auto r = ReadRacerRec(t.rig.race, bib);
        EXPECT_TRUE(r.ok()) << r.message();
        return r.ok() ? r.value() : RacerRec{};
    }
    // The passes run until nothing is queued or due.
    void settle() {
        for (int i = 0; i < 20 && (!t.rig.TimingCommand.empty() || !t.rig.run().PendingDnfBibs.empty()); ++i) t.tick();
        t.tick();
    }
    int logLinesOf(const std::string& what) {
        int n = 0;
        for (const auto& l : TempDir::readLines(timingLogPath(t.rig.race.RaceFilePath)))
            n += l.find(what) != std::string::npos;
        return n;
    }
};

struct Case {
    const char* name;
    // Heat 2's racer given the DNF (2 on Blue, 6 on Red): named the
    // closer, he wins; his partner's DNF is due.
    int dnfBib;
    int dueBib;
    // What the operator does on the screen before the next pass, and what
    // it does to his racer.
    std::function<void(Round&)> queue;
    std::function<void(Round&)> tookEffect;
};

// The DNS pop-up on the racer in a course's gate (0 Blue, 1 Red), the bye
// given to the racer in the other gate.
void dnsInGate(Round& r, int k) {
    r.t.ui.answers = {{kScreenDnsQuestion, 0}, {kDnsQuestion, 2}};
    r.rightClick(k, r.panel(k).InGateRow);
}

const Case kCases[] = {
    {"DnsOnBlueWhileRedsDnfIsDue", 2, 6, [](Round& r) { dnsInGate(r, 0); },
     [](Round& r) {
         EXPECT_EQ(TrimStr(r.racer(3).Stat1), "DNS");
         EXPECT_EQ(r.racer(7).FinFlg, 1) << "the bye";
     }},
    {"DnsOnRedWhileBluesDnfIsDue", 6, 2, [](Round& r) { dnsInGate(r, 1); },
     [](Round& r) {
         EXPECT_EQ(TrimStr(r.racer(7).Stat1), "DNS");
         EXPECT_EQ(r.racer(3).FinFlg, 1) << "the bye";
     }},
    // The operator gives the racer whose DNF is due his DNF himself: it is
    // given once.
    {"TheDueRacersOwnDnfOnRed", 2, 6,
     [](Round& r) {
         r.t.ui.answers = {{kScreenDnfQuestion, 0}};
         r.rightClick(1, r.onCourseRow(1, 6));
     },
     [](Round&) {}},  // the DNF's checks below
    {"TheDueRacersOwnDnfOnBlue", 6, 2,
     [](Round& r) {
         r.t.ui.answers = {{kScreenDnfQuestion, 0}};
         r.rightClick(0, r.onCourseRow(0, 2));
     },
     [](Round&) {}},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class DueDnf : public ::testing::TestWithParam<Case> {};

TEST_P(DueDnf, ACommandQueuedBeforeItsPassIsRunOnItsRacerAndTheDnfIsGivenOnce) {
    const Case& c = GetParam();
    Round r;
    ASSERT_EQ(r.t.state(Course::Blue).onCourse.size(), 1u);
    ASSERT_EQ(r.t.state(Course::Red).onCourse.size(), 1u);
    // The DNF as the screen's F9 gives it, in one pass.
    r.t.ui.answers = {{kBothDnfQuestion, 0}, {kClosestQuestion, 1}};
    r.t.command("F9", std::to_string(c.dnfBib));
    ASSERT_EQ(r.racer(c.dnfBib).FinFlg, 1);
    ASSERT_EQ(r.t.rig.run().PendingDnfBibs, std::deque<int>{c.dueBib});

    c.queue(r);
    ASSERT_FALSE(r.t.rig.TimingCommand.empty()) << "the screen queued the command";
    r.settle();
    c.tookEffect(r);
    // The DNF of run 1: his partner's finish and the penalty, once.
    const RacerRec due = r.racer(c.dueBib);
    EXPECT_EQ(due.FinFlg, 1) << "the DNF due was given";
    EXPECT_EQ(TrimStr(due.E1Sec), "01800.000");
    EXPECT_DOUBLE_EQ(due.F1Tod, r.racer(c.dnfBib).F1Tod + 1800);
    EXPECT_TRUE(r.t.rig.run().PendingDnfBibs.empty());
    EXPECT_TRUE(r.t.rig.TimingCommand.empty());
    EXPECT_EQ(r.t.state(c.dueBib == 2 ? Course::Blue : Course::Red).onCourse.size(), 0u);
    EXPECT_EQ(r.logLinesOf("Run 1 Time: 30:00.000"), 1) << "one penalty finish";
    EXPECT_EQ(r.t.said.str().find("NOT on ANY Course"), std::string::npos) << "no DNF of a racer gone";
}

INSTANTIATE_TEST_SUITE_P(Queued, DueDnf, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The operator stops letting a course's pulses in after the DNF: the
// penalty the due DNF makes is a pulse of the due racer's course, so while
// that course takes no pulses the passes without a line hold the DNF (his
// racer stays on course, nothing lost); once it takes them again the next
// such pass gives it, once. The other course's pulses stopped hold nothing.
struct Held {
    const char* name;
    int dnfBib;
    int dueBib;
    int stoppedCourse;  // 1 Blue, 2 Red
    bool holds;
};

void PrintTo(const Held& c, std::ostream* os) {
    *os << c.name;
}

const Held kHeld[] = {
    {"DueOnRedWhileRedTakesNoPulses", 2, 6, 2, true},
    {"DueOnBlueWhileBlueTakesNoPulses", 6, 2, 1, true},
    {"DueOnRedWhileBlueTakesNoPulses", 2, 6, 1, false},
    {"DueOnBlueWhileRedTakesNoPulses", 6, 2, 2, false},
};

class DueDnfCourseTakingNoPulses : public ::testing::TestWithParam<Held> {};

TEST_P(DueDnfCourseTakingNoPulses, TheDnfWaitsForItsCourseAndIsGivenOnce) {
    const Held& c = GetParam();
    Round r;
    r.t.ui.answers = {{kBothDnfQuestion, 0}, {kClosestQuestion, 1}};
    r.t.command("F9", std::to_string(c.dnfBib));
    ASSERT_EQ(r.t.rig.run().PendingDnfBibs, std::deque<int>{c.dueBib});
    const Course dueCourse = c.dueBib == 2 ? Course::Blue : Course::Red;

    r.t.command("I", {}, c.stoppedCourse);
    ASSERT_TRUE(r.t.rig.loop().courses[static_cast<std::size_t>(c.stoppedCourse - 1)].IgnorePulses);
    for (int i = 0; i < 5; ++i) r.t.tick();
    if (c.holds) {
        EXPECT_EQ(r.t.rig.run().PendingDnfBibs, std::deque<int>{c.dueBib}) << "still due";
        EXPECT_EQ(r.racer(c.dueBib).FinFlg, 0);
        EXPECT_EQ(r.t.state(dueCourse).onCourse.size(), 1u);
        EXPECT_EQ(r.logLinesOf("Run 1 Time: 30:00.000"), 0);
        r.t.command("I", {}, c.stoppedCourse);
    }
    r.settle();
    const RacerRec due = r.racer(c.dueBib);
    EXPECT_EQ(due.FinFlg, 1) << "the DNF due was given";
    EXPECT_EQ(TrimStr(due.E1Sec), "01800.000");
    EXPECT_DOUBLE_EQ(due.F1Tod, r.racer(c.dnfBib).F1Tod + 1800);
    EXPECT_TRUE(r.t.rig.run().PendingDnfBibs.empty());
    EXPECT_EQ(r.t.state(dueCourse).onCourse.size(), 0u);
    EXPECT_EQ(r.logLinesOf("Run 1 Time: 30:00.000"), 1) << "one penalty finish";
}

INSTANTIATE_TEST_SUITE_P(Stopped, DueDnfCourseTakingNoPulses, ::testing::ValuesIn(kHeld),
                         [](const ::testing::TestParamInfo<Held>& i) { return std::string(i.param.name); });

// Heat 3 started too while heat 2 is on course: the operator's DNF in heat
// 2 leaves one partner's DNF due, and his DNF in heat 3, from the pop-up
// before the next pass, leaves the other's due behind it. Each is given to
// his own racer: in run 1 the penalty behind the partner who won at the
// wand's start (2:00 for heat 2, 3:00 for heat 3).
struct TwoHeats {
    const char* name;
    int dnfBib;  // heat 2's racer given the DNF by the command
    int popUpCourse;
    int popUpBib;  // heat 3's racer given it from the pop-up
    int dues[2];   // the partners, in the order their DNFs were left due
};

void PrintTo(const TwoHeats& c, std::ostream* os) {
    *os << c.name;
}

const TwoHeats kTwoHeats[] = {
    {"BothDueOnRed", 2, 0, 3, {6, 7}},
    {"BothDueOnBlue", 6, 1, 7, {2, 3}},
    {"DueOnBlueThenOnRed", 6, 0, 3, {2, 7}},
};

class TwoDnfsDueFromTheScreen : public ::testing::TestWithParam<TwoHeats> {};

TEST_P(TwoDnfsDueFromTheScreen, TheSecondIsQueuedBehindTheFirstAndEachIsGivenToHisRacer) {
    const TwoHeats& c = GetParam();
    Round r;
    r.t.feed(timy("C0", 3, 0));
    ASSERT_EQ(r.t.state(Course::Blue).onCourse.size(), 2u);
    ASSERT_EQ(r.t.state(Course::Red).onCourse.size(), 2u);
    r.t.ui.answers = {{kBothDnfQuestion, 0}, {kClosestQuestion, 1}};
    r.t.command("F9", std::to_string(c.dnfBib));
    ASSERT_EQ(r.t.rig.run().PendingDnfBibs, std::deque<int>{c.dues[0]});

    r.t.ui.answers = {{kScreenDnfQuestion, 0}, {kBothDnfQuestion, 0}, {kClosestQuestion, 1}};
    r.rightClick(c.popUpCourse, r.onCourseRow(c.popUpCourse, c.popUpBib));
    ASSERT_EQ(r.t.rig.TimingCommand, "F9") << "the screen queued the DNF";
    r.t.tick();
    EXPECT_EQ(r.racer(c.popUpBib).FinFlg, 1) << "heat 3's racer named closer won";
    EXPECT_EQ(r.t.rig.run().PendingDnfBibs, (std::deque<int>{c.dues[0], c.dues[1]}));
    r.settle();
    const int wand[2] = {2, 3};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("racer " + std::to_string(c.dues[i]));
        const RacerRec due = r.racer(c.dues[i]);
        EXPECT_EQ(due.FinFlg, 1) << "the DNF due was given";
        EXPECT_EQ(TrimStr(due.E1Sec), "01800.000");
        EXPECT_EQ(toUnits(due.F1Tod), tod(10, wand[i], 0) + toUnits(1800));
    }
    EXPECT_TRUE(r.t.rig.run().PendingDnfBibs.empty());
    EXPECT_TRUE(r.t.state(Course::Blue).onCourse.empty());
    EXPECT_TRUE(r.t.state(Course::Red).onCourse.empty());
    EXPECT_EQ(r.logLinesOf("Run 1 Time: 30:00.000"), 2) << "one penalty finish each";
    // Given in the order they were made.
    const auto lines = TempDir::readLines(timingLogPath(r.t.rig.race.RaceFilePath));
    const auto penalty = [&](int bib) {
        const std::string run = std::to_string(bib) + " -- Run 1 Time: 30:00.000";
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return TrimStr(l) == run; });
    };
    EXPECT_LT(penalty(c.dues[0]), penalty(c.dues[1]));
    EXPECT_EQ(r.t.said.str().find("NOT on ANY Course"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Queued, TwoDnfsDueFromTheScreen, ::testing::ValuesIn(kTwoHeats),
                         [](const ::testing::TestParamInfo<TwoHeats>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vexal::test::due_dnf_waits_test
