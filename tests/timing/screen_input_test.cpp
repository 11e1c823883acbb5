// The operator's mouse on the timing screen: presses and clicks that make a
// course active, double-clicks on rows, the DNS / DNF / EDIT pop-ups, the
// ignore and arm banners, and drags of one row onto another. Every gesture
// stores at most one command with its bib for the next pass; the tests read
// what was stored and what the operator was asked. The races are timed from
// a Timy's lines, so the rows show real racers, finishers and stacked pulses.

#include "timing/screen_input.h"

#include <gtest/gtest.h>

#include <deque>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TimingRace;
using test::tod;

// The screen's questions show one button, No; the box's cancel button reads Yes.
constexpr int Yes = 0, No = 1;

// The dispatcher as the screen sees it: the captions it was handed.
struct RecordingCommands : ScreenCommands {
    std::vector<std::string> fromKey, menu;
    void CommandFromKey(const std::string& caption) override { fromKey.push_back(caption); }
    void DoMenuCommand(const std::string& caption) override { menu.push_back(caption); }
    void NewActivityPage() override { menu.push_back("new page"); }
};

// The pop-ups answered in turn (true: the item is chosen) and the pointer.
struct ScriptedView : ScreenInputView {
    std::vector<std::pair<PopUp, std::string>> shown;
    std::deque<bool> choose;
    Pointer pointer = Pointer::Default;
    bool showPopUp(PopUp menu, const std::string& item) override {
        shown.emplace_back(menu, item);
        const bool c = !choose.empty() && choose.front();
        if (!choose.empty()) choose.pop_front();
        return c;
    }
    void setPointer(Pointer p) override { pointer = p; }
};

// A race being timed with the operator's hands on its screen.
struct Hands {
    TimingRace race;
    RecordingCommands commands;
    ScriptedView view;
    ScreenInput input{race.rig.core.forScreenInput(), commands, view};
    TimingSession& session = race.session;
    TimingRunState& run = race.run;
    PulseLoopState& loop = race.loop;

    explicit Hands(const RaceSpec& spec) : race(spec) {
        race.start();
        input.reset();
        race.openCourses();
    }
    const PanelRows& panel(int k = 0) const { return session.rows.panel[static_cast<std::size_t>(k)]; }
    // The first cell of a label: zone 0 Blue, 1 Red.
    std::pair<int, int> cell(int k, int slot) const {
        const Zone z = k == 0 ? Zone::Blue : Zone::Red;
        const ScreenLabelRec& rec = session.grid.cells(z)[static_cast<std::size_t>(slot)];
        const auto [r0, c0] = session.grid.origin(z);
        return {rec.Row + r0, rec.Col + c0};
    }
    // A cell of the Blue panel with no label on it.
    std::pair<int, int> bareCell() const {
        for (int r = 4; r <= GridRows; ++r)
            for (int c = 1; c <= GridColumns; ++c)
                if (input.targetAt(r, c) == ScreenTarget{ScreenTarget::Kind::Panel, 0, 0}) return {r, c};
        ADD_FAILURE() << "no bare cell";
        return {0, 0};
    }
    std::string bib(int k, int slot) const {
        const ScreenLabel* l = session.grid.label(k == 0 ? Zone::Blue : Zone::Red, slot);
        return l ? TrimStr(l->text.substr(0, 4)) : std::string();
    }
    void press(int k, int slot, int button = LeftButton) {
        const auto [r, c] = cell(k, slot);
        input.mouseDown(r, c, button);
    }
    void release(int k, int slot, int button = LeftButton) {
        const auto [r, c] = cell(k, slot);
        input.mouseUp(r, c, button);
    }
    void move(int k, int slot) {
        const auto [r, c] = cell(k, slot);
        input.mouseMove(r, c);
    }
    void doubleClick(int k, int slot) {
        const auto [r, c] = cell(k, slot);
        input.doubleClick(r, c, LeftButton);
        input.mouseUp(r, c, LeftButton);
    }
    // Press on one row, move a little (the moves stay with it), release over
    // the other and move over it: the drop.
    void drag(int fromK, int from, int toK, int to) {
        press(fromK, from);
        move(fromK, from);
        release(toK, to);
        move(toK, to);
    }
    void clearCommand() {
        race.rig.TimingCommand.clear();
        race.rig.loop().CommandBib = "keep";
        run.ChosenPulse.clear();
    }
    std::string command() const { return race.rig.TimingCommand; }
    std::string commandBib() const { return race.rig.loop().CommandBib; }
    std::vector<std::string> questions() const {
        std::vector<std::string> out;
        for (const auto& b : race.ui.ofKind("button")) out.push_back(b.text);
        return out;
    }
};

// Racers 1 and 2 have finished (2 the newest), 3, 4 and 5 are on course
// (5 the newest starter), 6 is in the gate; one stray finish waits on the stack.
void timeFiveRacers(Hands& h) {
    for (int i = 0; i < 5; ++i) h.race.pulse("C0", tod(10, 1, 20 * i));
    h.race.pulse("C1", tod(10, 2, 3, 45));
    h.race.pulse("C1", tod(10, 2, 21, 7));
    h.race.rig.loop().courses[0].FinishArmed = 0;
    h.race.pulse("C1", tod(10, 2, 40, 12));  // disarmed: stacked
    h.race.rig.loop().courses[0].FinishArmed = 1;
    h.race.tick();
}

TEST(ScreenInputDrops, EachPairOfRowsQueuesItsCommandOnOneCourse) {
    Hands h({.racers = 20});
    timeFiveRacers(h);
    const PanelRows& p = h.panel();
    ASSERT_EQ(h.race.onCourse(), (std::vector<int>{5, 4, 3}));
    ASSERT_EQ(h.race.rig.stacks().count(Course::Blue), 1);
    const int first = p.RowList[1];
    ASSERT_EQ(h.bib(0, first), "5") << "the newest starter is the first on-course row";
    // In a one-course race without intermediates the racer rows are every second position.
    const int second = p.RowList[3], third = p.RowList[5];
    ASSERT_EQ(h.bib(0, second), "4");
    ASSERT_EQ(h.bib(0, third), "3");
    ASSERT_EQ(h.bib(0, p.InGateRow), "6");
    ASSERT_EQ(h.bib(0, p.FinishRows[1][1]), "2");
    ASSERT_EQ(h.bib(0, p.FinishRows[2][1]), "1");
    const std::string stacked = TrimStr(h.race.rig.stacks().PulseStack[0][1]);

    struct Case {
        const char* what;
        int source, target;
        std::vector<int> answers;  // the buttons of the questions asked (a "No" question: 0 Yes, 1 No)
        std::string code, bib;     // "keep": CommandBib untouched
        std::string asked;         // the question the drop asks, naming its racer ("": none)
    };
    const std::string toGate = "Place Racer 7 in the Start Gate", assignTo4 = "ASSIGN Pulse to Racer  <  4  >";
    const std::vector<Case> cases = {
        {"NEXT UP into the gate, confirmed", p.NextUpRow, p.InGateRow, {Yes}, "F1", "7", toGate},
        {"NEXT UP into the gate, refused", p.NextUpRow, p.InGateRow, {No}, "", "keep", toGate},
        {"ON DECK into the gate", p.OnDeckRow, p.InGateRow, {Yes}, "F1", "8", "Place Racer 8 in the Start Gate"},
        {"the first on-course row back to the gate: false start",
         first,
         p.InGateRow,
         {Yes},
         "FS",
         "keep",
         "FALSE START - Place Racer 5 back in START?"},
        {"a finisher back into the gate", p.FinishRows[1][1], p.InGateRow, {}, "F1", "2", ""},
        {"the gate onto the first row: same start", p.InGateRow, first, {}, "SS", "keep", ""},
        {"a lower row onto the first: moved up", third, first, {}, "F8", "3", ""},
        {"the gate onto a lower row", p.InGateRow, second, {}, "", "keep", ""},
        {"the newest finisher onto a lower row: false finish",
         p.FinishRows[1][1],
         second,
         {Yes},
         "FF",
         "keep",
         "FALSE FINISH - Place Racer 2 back on Course?"},
        {"the newest finisher onto a lower row, refused", p.FinishRows[1][1], second, {No}, "", "keep",
         "FALSE FINISH - Place Racer 2 back on Course?"},
        {"NEXT UP onto a lower row: overtake", p.NextUpRow, third, {}, "F5", "7", ""},
        {"a row onto the one below it: overtake", second, third, {}, "F5", "4", ""},
        {"a row onto the one above it: moved up", third, second, {}, "F8", "3", ""},
        {"the gate onto the newest finisher: DNS",
         p.InGateRow,
         p.FinishRows[1][1],
         {Yes},
         "F4",
         "6",
         "Racer 6 DID NOT START Correct?"},
        {"the bottom row onto the newest finisher: same finish", third, p.FinishRows[1][1], {}, "SF", "keep", ""},
        {"a row not at the bottom onto the newest finisher", second, p.FinishRows[1][1], {}, "", "keep", ""},
        {"the stacked pulse onto a racer, confirmed", p.PulseRows[1], second, {Yes}, "F6", "4", assignTo4},
        {"the stacked pulse onto a racer, refused",
         p.PulseRows[1],
         first,
         {No},
         "",
         "keep",
         "ASSIGN Pulse to Racer  <  5  >"},
        {"the stacked pulse onto an older finisher",
         p.PulseRows[1],
         p.FinishRows[2][1],
         {Yes},
         "F6",
         "1",
         "ASSIGN Pulse to Racer  <  1  >"},
        {"the newest finisher onto the one before: moved finish",
         p.FinishRows[1][1],
         p.FinishRows[2][1],
         {},
         "WF",
         "keep",
         ""},
        {"an empty pulse row", p.PulseRows[2], first, {}, "", "keep", ""},
        {"the first row onto itself", first, first, {}, "", "keep", ""},
        {"a row onto a title", second, p.OnCourseTitle, {}, "", "keep", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.clearCommand();
        h.race.ui.shown.clear();
        h.race.ui.buttonAnswers.assign(c.answers.begin(), c.answers.end());
        h.drag(0, c.source, 0, c.target);
        EXPECT_EQ(h.command(), c.code);
        EXPECT_EQ(h.commandBib(), c.bib);
        const std::vector<std::string> asked = h.questions();
        ASSERT_EQ(asked.size(), c.asked.empty() ? 0u : 1u);
        if (!c.asked.empty()) {
            EXPECT_NE(asked[0].find(c.asked), std::string::npos) << asked[0];
        }
        EXPECT_FALSE(h.input.DragActive[0]) << "every drop ends the drag";
        EXPECT_FALSE(h.session.TimingBusy());
        EXPECT_EQ(h.view.pointer, Pointer::Default);
    }
    // The assignment asks with the whole stacked line above the question,
    // and hands the loop that whole line, not the 40 characters the row shows.
    h.clearCommand();
    h.race.ui.shown.clear();
    h.race.ui.buttonAnswers = {Yes};
    h.drag(0, p.PulseRows[1], 0, second);
    EXPECT_EQ(h.run.ChosenPulse, stacked);
    ASSERT_EQ(h.questions().size(), 1u);
    EXPECT_NE(h.questions()[0].find("ASSIGN Pulse to Racer  <  4  >"), std::string::npos) << h.questions()[0];
    // The moved finish carries the newest finisher's row.
    h.clearCommand();
    h.drag(0, p.FinishRows[1][1], 0, p.FinishRows[2][1]);
    EXPECT_EQ(TrimStr(h.run.ChosenPulse.substr(0, 4)), "2");
    // Nothing changed on the course: drops only queue.
    EXPECT_EQ(h.race.onCourse(), (std::vector<int>{5, 4, 3}));
}

// The drops' limits: rows far down the course, the older finishers, the
// start trigger of the stacked-pulse assignment to older finishers, and
// rows that show no racer.
TEST(ScreenInputDrops, TheLimitsOfEachPairOfRows) {
    Hands h({.racers = 20});
    // Racers 1..8 start 20 s apart; 1, 2 and 3 finish (3 the newest); one
    // stray finish waits on the stack. On course, newest first: 8, 7, 6, 5, 4.
    for (int i = 0; i < 8; ++i) h.race.pulse("C0", tod(10, 1, 20 * i));
    for (int i = 0; i < 3; ++i) h.race.pulse("C1", tod(10, 4, 10 * i, 7));
    h.race.rig.loop().courses[0].FinishArmed = 0;
    h.race.pulse("C1", tod(10, 4, 40, 12));
    h.race.rig.loop().courses[0].FinishArmed = 1;
    h.race.tick();
    const PanelRows& p = h.panel();
    ASSERT_EQ(h.bib(0, p.RowList[9]), "4");
    ASSERT_EQ(h.bib(0, p.FinishRows[1][1]), "3");
    ASSERT_EQ(h.bib(0, p.FinishRows[2][1]), "2");
    ASSERT_EQ(h.bib(0, p.FinishRows[3][1]), "1");
    ASSERT_EQ(h.bib(0, p.NextUpRow), "10");
    ASSERT_EQ(h.race.rig.stacks().count(Course::Blue), 1);

    struct Case {
        const char* what;
        int source, target;
        std::string blank;  // "source" or "target": that row shows no racer
        std::string trigger;
        std::vector<int> answers;
        std::string code, bib;
        int questions;
    };
    const std::vector<Case> cases = {
        {"NEXT UP onto the fifth racer down: overtake", p.NextUpRow, p.RowList[9], "", "Y", {}, "F5", "10", 0},
        {"an older finisher onto a racer on course", p.FinishRows[2][1], p.RowList[3], "", "Y", {}, "", "keep", 0},
        {"the newest finisher onto the third last", p.FinishRows[1][1], p.FinishRows[3][1], "", "Y", {}, "", "keep", 0},
        {"the stacked pulse onto an older finisher, start trigger Y",
         p.PulseRows[1],
         p.FinishRows[3][1],
         "",
         "Y",
         {Yes},
         "F6",
         "1",
         1},
        {"the stacked pulse onto an older finisher, another trigger",
         p.PulseRows[1],
         p.FinishRows[3][1],
         "",
         "N",
         {Yes},
         "",
         "keep",
         0},
        {"an empty NEXT UP into the gate", p.NextUpRow, p.InGateRow, "source", "Y", {Yes}, "", "keep", 0},
        {"an empty first row back to the gate: false start",
         p.RowList[1],
         p.InGateRow,
         "source",
         "Y",
         {},
         "FS",
         "keep",
         0},
        {"an empty newest finisher onto a racer: false finish",
         p.FinishRows[1][1],
         p.RowList[3],
         "source",
         "Y",
         {},
         "FF",
         "keep",
         0},
        {"an empty gate onto the newest finisher: still asked",
         p.InGateRow,
         p.FinishRows[1][1],
         "source",
         "Y",
         {Yes},
         "F4",
         "",
         1},
        {"a finisher onto an empty newest finisher's row",
         p.FinishRows[2][1],
         p.FinishRows[1][1],
         "target",
         "Y",
         {},
         "",
         "keep",
         0},
        {"the newest finisher onto an empty second last: no moved finish",
         p.FinishRows[1][1],
         p.FinishRows[2][1],
         "target",
         "Y",
         {},
         "",
         "keep",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.blank.empty()) h.session.grid.write(c.blank == "source" ? c.source : c.target, "");
        h.race.rig.race.StartTrigger = c.trigger;
        h.clearCommand();
        h.race.ui.shown.clear();
        h.race.ui.buttonAnswers.assign(c.answers.begin(), c.answers.end());
        h.drag(0, c.source, 0, c.target);
        EXPECT_EQ(h.command(), c.code);
        EXPECT_EQ(h.commandBib(), c.bib);
        EXPECT_EQ(h.questions().size(), static_cast<std::size_t>(c.questions));
        EXPECT_FALSE(h.input.DragActive[0]);
        // The rows shown again as the loop paints them.
        h.race.rig.race.StartTrigger = "Y";
        h.clearCommand();
        h.race.tick();
    }
}

// The false-finish drop keeps the racer's finish line on his course's
// stack only when the other course holds two or more racers more; on
// either course, with the line of its own finish channel.
TEST(ScreenInputDrops, AFalseFinishKeepsTheLineOnlyWhenTheOtherCourseIsTwoAhead) {
    for (const int here : {0, 1}) {
        for (const int ahead : {1, 2}) {
            SCOPED_TRACE(std::string(here == 0 ? "Blue" : "Red") + ", ahead by " + std::to_string(ahead));
            Hands h({.racers = 10, .raceType = 3, .dualType = 1});
            const std::string start = here == 0 ? "C0" : "C3", finish = here == 0 ? "C1" : "C4";
            const std::string otherStart = here == 0 ? "C3" : "C0";
            h.race.pulse(start, tod(10, 1, 0));
            h.race.pulse(start, tod(10, 1, 30));
            h.race.pulse(finish, tod(10, 2, 0, 50));
            for (int i = 0; i < 1 + ahead; ++i) h.race.pulse(otherStart, tod(10, 1, 10 * i));
            h.race.tick();
            const Course c = here == 0 ? Course::Blue : Course::Red;
            const PanelRows& p = h.panel(here);
            ASSERT_EQ(h.bib(here, p.FinishRows[1][1]), here == 0 ? "1" : "11");
            const int before = h.race.rig.stacks().count(c);
            h.clearCommand();
            h.race.ui.shown.clear();
            h.race.ui.buttonAnswers = {Yes, 1};
            h.drag(here, p.FinishRows[1][1], here, p.RowList[2]);
            EXPECT_EQ(h.command(), "FF");
            EXPECT_EQ(h.questions().size(), ahead >= 2 ? 2u : 1u);
            ASSERT_EQ(h.race.rig.stacks().count(c), before + (ahead >= 2 ? 1 : 0));
            if (ahead >= 2) {
                const std::string kept =
                    h.race.rig.stacks().PulseStack[static_cast<std::size_t>(here)][static_cast<std::size_t>(before + 1)];
                EXPECT_EQ(TrimStr(kept),
                          TrimStr(h.race.rig.pulses().BuildPulseLine(here == 0 ? "Finish Blue" : "Finish Red", 36120.5)));
            }
        }
    }
}

TEST(ScreenInputDrops, ADragReleasedOffTheRowsWaitsForTheNextRowTheMouseCrosses) {
    Hands h({.racers = 20});
    timeFiveRacers(h);
    const PanelRows& p = h.panel();
    h.clearCommand();
    h.press(0, p.FinishRows[1][1]);
    EXPECT_EQ(h.view.pointer, Pointer::Drag);
    // Released over the bare panel: nothing yet.
    const auto [r, c] = h.cell(0, p.InGateRow);
    const auto [br, bc] = h.bareCell();
    h.input.mouseUp(br, bc, LeftButton);
    h.input.mouseMove(br, bc);
    EXPECT_EQ(h.command(), "");
    EXPECT_TRUE(h.input.DragActive[0]);
    // Much later the mouse crosses the gate row: the finisher goes back into the gate.
    h.race.tick();
    h.input.mouseMove(r, c);
    EXPECT_EQ(h.command(), "F1");
    EXPECT_EQ(h.commandBib(), "2");
    EXPECT_FALSE(h.input.DragActive[0]);

    // While the course ignores pulses the drag shows the no-drop pointer.
    h.loop.courses[0].IgnorePulses = -1;
    h.press(0, p.InGateRow);
    EXPECT_EQ(h.view.pointer, Pointer::NoDrop);
    h.release(0, p.InGateRow);
}

TEST(ScreenInputDrops, AFalseFinishWhileTheOtherCourseIsAheadKeepsTheFinishOnTheStack) {
    Hands h({.racers = 10, .raceType = 3, .dualType = 1});
    // Blue: racer 1 started and finished, racer 2 on course; Red: three racers on course.
    h.race.pulse("C0", tod(10, 1, 0));
    h.race.pulse("C0", tod(10, 1, 30));
    h.race.pulse("C1", tod(10, 2, 0, 50));
    for (int i = 0; i < 3; ++i) h.race.pulse("C3", tod(10, 1, 10 * i));
    h.race.tick();
    const PanelRows& p = h.panel();
    ASSERT_EQ(h.bib(0, p.FinishRows[1][1]), "1");
    // In a two-course panel the on-course rows follow each other.
    ASSERT_EQ(h.bib(0, p.RowList[1]), "2");
    const int before = h.race.rig.stacks().count(Course::Blue);
    h.clearCommand();
    // Yes to the false finish, Yes (the box's only button) to keeping the line.
    h.race.ui.buttonAnswers = {Yes, 1};
    h.drag(0, p.FinishRows[1][1], 0, p.RowList[2]);
    EXPECT_EQ(h.command(), "FF");
    ASSERT_EQ(h.race.rig.stacks().count(Course::Blue), before + 1);
    const std::string kept = h.race.rig.stacks().PulseStack[0][static_cast<std::size_t>(before + 1)];
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(kStackLineWidth));
    EXPECT_EQ(TrimStr(kept), TrimStr(h.race.rig.pulses().BuildPulseLine("Finish Blue", 36120.5)));

    // A full stack takes no more: the drop ends with nothing queued.
    h.race.rig.stacks().PulseStackCount[0] = kStackSize;
    h.clearCommand();
    h.race.ui.buttonAnswers = {Yes, 1};
    h.drag(0, p.FinishRows[1][1], 0, p.RowList[2]);
    EXPECT_EQ(h.command(), "");
    EXPECT_EQ(h.race.rig.stacks().count(Course::Blue), kStackSize);
    EXPECT_FALSE(h.session.TimingBusy());
}

TEST(ScreenInputDrops, ARedRacerDroppedOnTheBlueBottomRowGivesHisFinishOfTheRunBeingTimed) {
    for (int run : {1, 2}) {
        SCOPED_TRACE("run " + std::to_string(run));
        Hands h({.racers = 10, .raceType = 3, .dualType = 1});
        h.race.rig.race.CurRun = static_cast<std::int16_t>(run);
        // Racer 11 of the Red course holds a finish in each run.
        RacerRec r = h.race.racer(11);
        r.F1Tod = 36000 + 61.25;
        r.F2Tod = 36000 + 3600 + 58.5;
        {
            test::FixtureWrites pass;
            ASSERT_TRUE(WriteRacerRec(h.race.rig.race, 11, r).ok());
        }
        h.race.pulse("C0", tod(10, 1, 0));  // Blue racer 1 on course: the bottom row
        h.race.tick();
        const PanelRows& blue = h.panel(0);
        const PanelRows& red = h.panel(1);
        ASSERT_EQ(h.bib(0, blue.RowList[1]), "1");
        ASSERT_EQ(h.bib(1, red.InGateRow), "11");
        h.clearCommand();
        h.drag(1, red.InGateRow, 0, blue.RowList[1]);
        EXPECT_EQ(h.command(), "F6");
        EXPECT_EQ(h.commandBib(), "1");
        const double finish = run == 1 ? r.F1Tod : r.F2Tod;
        EXPECT_EQ(h.run.ChosenPulse, h.race.rig.pulses().BuildPulseLine("FINISH BLUE", finish));
        EXPECT_FALSE(h.input.DragActive[1]);

        // A Red row dropped on any other Blue row queues nothing, and the drag is over.
        h.clearCommand();
        h.drag(1, red.InGateRow, 0, blue.InGateRow);
        EXPECT_EQ(h.command(), "");
        EXPECT_FALSE(h.input.DragActive[1]);
    }
}

// In a parallel race a row of one course dropped on the other course's
// bottom on-course row gives that racer a finish: a stacked line is given
// whole, a racer's row (its caption starts with his bib) gives his own
// finish of the run being timed, built with the finish channel of the
// course dropped on. Both ways.
TEST(ScreenInputDrops, ARowDroppedOnTheOtherCoursesBottomRowGivesThatRacerAFinish) {
    struct Case {
        const char* what;
        int from;           // the course dragged from: 0 Blue, 1 Red
        bool stackedLine;   // the source: a stacked pulse line, else the racer in the gate
    };
    const Case cases[] = {
        {"a Red stacked line onto the Blue bottom row", 1, true},
        {"a Blue stacked line onto the Red bottom row", 0, true},
        {"the Red gate racer onto the Blue bottom row", 1, false},
        {"the Blue gate racer onto the Red bottom row", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hands h({.racers = 10, .raceType = 3, .dualType = 1});
        const int to = 1 - c.from;
        const Course fromCourse = c.from == 0 ? Course::Blue : Course::Red;
        // The racer the drop gives a finish: on course alone on the other course.
        h.race.pulse(to == 0 ? "C0" : "C3", tod(10, 1, 0));
        const std::string gateBib = h.bib(c.from, h.panel(c.from).InGateRow);
        if (c.stackedLine) {
            // A finish while the source course is disarmed waits on its stack.
            // The line as the Timy sends it, its running number first.
            h.loop.courses[fromCourse].FinishArmed = 0;
            const std::int64_t at = tod(10, 2, 40, 12);
            std::string line = h.race.timy.pulse(c.from == 0 ? "C1" : "C4", at);
            ASSERT_EQ(line.substr(0, 6), "      ");
            line.replace(1, 4, "0012");
            h.race.clock.setMsOfDay(at / 100);
            h.race.rig.timerLink.queue(line, 0);
            h.race.rig.timerLink.deliverDue();
            h.race.drain();
            h.loop.courses[fromCourse].FinishArmed = 1;
        } else {
            test::FixtureWrites pass;
            RacerRec r = h.race.racer(std::stoi(gateBib));
            r.F1Tod = 36000 + 61.25;
            ASSERT_TRUE(WriteRacerRec(h.race.rig.race, std::stoi(gateBib), r).ok());
        }
        h.race.tick();
        const PanelRows& target = h.panel(to);
        const std::string targetBib = h.bib(to, target.RowList[1]);
        ASSERT_EQ(targetBib, to == 0 ? "1" : "11");
        const int source = c.stackedLine ? h.panel(c.from).PulseRows[1] : h.panel(c.from).InGateRow;
        const std::string expected =
            c.stackedLine ? TrimStr(h.race.rig.stacks().PulseStack[static_cast<std::size_t>(c.from)][1])
                          : h.race.rig.pulses().BuildPulseLine(to == 0 ? "FINISH BLUE" : "FINISH RED", 36061.25);
        ASSERT_FALSE(expected.empty());
        h.clearCommand();
        h.drag(c.from, source, to, target.RowList[1]);
        EXPECT_EQ(h.command(), "F6");
        EXPECT_EQ(h.commandBib(), targetBib);
        EXPECT_EQ(h.run.ChosenPulse, expected);
        EXPECT_FALSE(h.input.DragActive[static_cast<std::size_t>(c.from)]);
        EXPECT_EQ(h.race.onCourse(to == 0 ? Course::Blue : Course::Red), (std::vector<int>{std::stoi(targetBib)}))
            << "the drop only queues";
    }
}

TEST(ScreenInputMouse, DoubleClicksQueueTheRowsCommand) {
    Hands h({.racers = 20});
    timeFiveRacers(h);
    const PanelRows& p = h.panel();
    struct Case {
        const char* what;
        int slot;
        std::string code, bib;
    };
    const std::vector<Case> cases = {
        {"a gate title: the bib list", p.NextUpTitle, "GB", "keep"},
        {"a gate row: in gate", p.OnDeckRow, "F1", "keep"},
        {"the category line: the category's next racer", h.session.rows.CatHeaderRow, "F1", "0"},
        {"a finish row while armed: disarm", p.FinishRows[2][4], "A", "keep"},
        {"the finish title", p.FinishTitle, "A", "keep"},
        {"a pulse row with a stacked line", p.PulseRows[3], "F6", "keep"},
        {"an on-course row", p.RowList[1], "", "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.clearCommand();
        h.doubleClick(0, c.slot);
        EXPECT_EQ(h.command(), c.code);
        EXPECT_EQ(h.commandBib(), c.bib);
        h.move(0, c.slot);  // a drag pending from the click is dropped on itself
    }
    // Disarmed, a finish row does nothing; with an empty stack a pulse row neither.
    h.race.rig.loop().courses[0].FinishArmed = 0;
    h.race.rig.stacks().PulseStackCount[0] = 0;
    for (int slot : {p.FinishRows[1][1], p.PulseRows[1]}) {
        h.clearCommand();
        h.doubleClick(0, slot);
        EXPECT_EQ(h.command(), "");
    }
}

TEST(ScreenInputMouse, RightClicksShowThePopUpOfTheRowAndItsItemQueuesTheCommand) {
    Hands h({.racers = 20});
    timeFiveRacers(h);
    const PanelRows& p = h.panel();
    struct Case {
        const char* what;
        int slot;
        bool choose;
        std::vector<int> answers;
        std::optional<PopUp> popUp;
        std::string code, bib;
    };
    const std::vector<Case> cases = {
        {"DNS on the gate, confirmed", p.InGateRow, true, {Yes}, PopUp::DNS, "F4", "6"},
        {"DNS on the gate, refused", p.InGateRow, true, {No}, PopUp::DNS, "", "keep"},
        {"DNS shown, dismissed", p.InGateRow, false, {}, PopUp::DNS, "", "keep"},
        {"DNS on NEXT UP with start trigger Y", p.NextUpRow, true, {Yes}, PopUp::DNS, "F4", "7"},
        {"DNF on course", p.RowList[3], true, {Yes}, PopUp::DNF, "F9", "4"},
        {"EDIT on a finisher's time: for the pair's racer", p.FinishRows[2][4], true, {}, PopUp::EDIT, "F7", "1"},
        {"no pop-up on a title", p.OnCourseTitle, true, {}, std::nullopt, "", "keep"},
        {"no pop-up on a row without a racer", p.RowList[11], true, {}, std::nullopt, "", "keep"},
        // Only a finisher's own cells are his: the next pair's title and the
        // stacked pulse rows below the pairs belong to no finisher.
        {"no pop-up on the second pair's title", p.FinishRows[2][0], true, {}, std::nullopt, "", "keep"},
        {"no pop-up on a stacked pulse row", p.PulseRows[1], true, {}, std::nullopt, "", "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.clearCommand();
        h.view.shown.clear();
        h.view.choose = {c.choose};
        h.race.ui.shown.clear();
        h.race.ui.buttonAnswers.assign(c.answers.begin(), c.answers.end());
        h.press(0, c.slot, RightButton);
        h.release(0, c.slot, RightButton);
        ASSERT_EQ(h.view.shown.size(), c.popUp ? 1u : 0u);
        if (c.popUp) {
            EXPECT_EQ(h.view.shown[0].first, *c.popUp);
        }
        EXPECT_EQ(h.command(), c.code);
        EXPECT_EQ(h.commandBib(), c.bib);
        EXPECT_EQ(h.input.MenuBib, "") << "the pop-up's racer is forgotten once it closed";
        EXPECT_FALSE(h.session.TimingBusy());
    }
    // The DNS question names the racer.
    h.view.choose = {true};
    h.race.ui.shown.clear();
    h.race.ui.buttonAnswers = {No};
    h.press(0, p.InGateRow, RightButton);
    ASSERT_EQ(h.questions().size(), 1u);
    EXPECT_NE(h.questions()[0].find("Racer 6 DID NOT START Correct?"), std::string::npos) << h.questions()[0];

    // With another start trigger NEXT UP has no pop-up.
    h.race.rig.race.StartTrigger = "N";
    h.view.shown.clear();
    h.press(0, p.NextUpRow, RightButton);
    EXPECT_TRUE(h.view.shown.empty());
}

// On the only course the banners answer a click as on either course of two:
// the ignore banner takes pulses again, then the arm banner arms the finish.
TEST(ScreenInputMouse, OnTheOnlyCourseTheBannersStopIgnoringAndArm) {
    Hands h({.racers = 10});
    TimingSession& s = h.session;
    h.loop.courses[0].IgnorePulses = -1;
    h.loop.courses[1].IgnorePulses = 0;
    h.loop.courses[0].FinishArmed = 0;
    h.loop.courses[1].FinishArmed = 0;
    s.grid.IgnoreBanner[0].visible = true;
    s.grid.ArmBanner[0].visible = true;
    for (const bool arm : {false, true}) {
        SCOPED_TRACE(arm ? "arm banner" : "ignore banner");
        const auto place = s.grid.bannerPlace(0, arm);
        const int col = place.col + 10;
        ASSERT_EQ(h.input.targetAt(place.row, col).kind,
                  arm ? ScreenTarget::Kind::ArmBanner : ScreenTarget::Kind::IgnoreBanner);
        h.input.mouseDown(place.row, col, LeftButton);
        h.input.mouseUp(place.row, col, LeftButton);
        EXPECT_FALSE((arm ? s.grid.ArmBanner : s.grid.IgnoreBanner)[0].visible);
    }
    EXPECT_EQ(h.loop.courses[0].IgnorePulses, 0);
    EXPECT_EQ(h.loop.courses[0].FinishArmed, 1);
}

TEST(ScreenInputMouse, TheBannersStopIgnoringAndArmTheirCourseAndPressesChooseTheCourse) {
    Hands h({.racers = 10, .raceType = 3, .dualType = 1});
    TimingSession& s = h.session;
    // Start over: both courses ignore pulses with their finishes disarmed.
    for (Course c : {Course::Blue, Course::Red}) {
        h.race.rig.loop().courses[c].IgnorePulses = -1;
        h.race.rig.loop().courses[c].FinishArmed = 0;
    }
    for (int k = 0; k < 2; ++k) {
        s.grid.IgnoreBanner[static_cast<std::size_t>(k)].visible = true;
        s.grid.ArmBanner[static_cast<std::size_t>(k)].visible = true;
    }
    const std::size_t dings = h.race.ui.ofKind("sound").size();
    auto clickBanner = [&](int k, bool arm) {
        const auto place = s.grid.bannerPlace(k, arm);
        const int col = place.col + 10;
        ASSERT_EQ(h.input.targetAt(place.row, col).kind,
                  arm ? ScreenTarget::Kind::ArmBanner : ScreenTarget::Kind::IgnoreBanner);
        h.input.mouseDown(place.row, col, LeftButton);
        h.input.mouseUp(place.row, col, LeftButton);
    };
    // The arm banner does nothing while its course ignores pulses.
    clickBanner(0, true);
    EXPECT_EQ(h.race.rig.loop().courses[0].FinishArmed, 0);
    // Blue's ignore banner: Blue takes pulses, Red is left active.
    clickBanner(0, false);
    EXPECT_EQ(h.loop.courses[0].IgnorePulses, 0);
    EXPECT_FALSE(s.grid.IgnoreBanner[0].visible);
    EXPECT_EQ(h.race.rig.loop().ActiveCourse, 2);
    // Red's ignore banner leaves Blue active.
    clickBanner(1, false);
    EXPECT_EQ(h.loop.courses[1].IgnorePulses, 0);
    EXPECT_EQ(h.race.rig.loop().ActiveCourse, 1);
    // Red's arm banner arms Red and makes it active.
    clickBanner(1, true);
    EXPECT_EQ(h.race.rig.loop().courses[1].FinishArmed, 1);
    EXPECT_FALSE(s.grid.ArmBanner[1].visible);
    EXPECT_EQ(h.race.rig.loop().ActiveCourse, 2);
    EXPECT_EQ(h.race.ui.ofKind("sound").size(), dings + 3);

    // A press anywhere on a panel, on its rows or with the middle button makes its course active.
    const PanelRows& blue = h.panel(0);
    h.press(0, blue.OnDeckTitle, MiddleButton);
    EXPECT_EQ(h.race.rig.loop().ActiveCourse, 1);
    h.input.mouseDown(20, 100, LeftButton);
    h.input.mouseUp(20, 100, LeftButton);
    EXPECT_EQ(h.race.rig.loop().ActiveCourse, 2);
    // A double-click on a course's category line puts its category's next racer in the gate.
    const auto& hdr = s.grid.cells(Zone::Header)[static_cast<std::size_t>(s.rows.CatHeaderRow)];
    h.clearCommand();
    h.input.doubleClick(hdr.Row, hdr.Col + 1, LeftButton);
    EXPECT_EQ(h.race.rig.loop().ActiveCourse, 1);
    EXPECT_EQ(h.command(), "F1");
    EXPECT_EQ(h.commandBib(), "0");
}

// On two courses each course-information frame, category line and panel
// chooses its own course: odd frames and the left line Blue, even frames
// and the right line Red, whichever course was active before.
TEST(ScreenInputMouse, EachFrameAndCategoryLineChoosesItsOwnCourse) {
    Hands h({.racers = 10, .raceType = 3, .dualType = 1});
    TimingSession& s = h.session;
    int& active = h.race.rig.loop().ActiveCourse;
    auto at = [&](Zone z, int slot) {
        const ScreenLabelRec& rec = s.grid.cells(z)[static_cast<std::size_t>(slot)];
        const auto [r0, c0] = s.grid.origin(z);
        return std::pair{rec.Row + r0, rec.Col + c0 + 2};
    };
    struct Case {
        const char* what;
        Zone zone;
        int slot;
        int course;
    };
    std::vector<Case> cases;
    for (int n = 1; n <= 6; ++n)
        cases.push_back({"a course-information frame", Zone::CourseInfo, n, n % 2 == 1 ? 1 : 2});
    cases.push_back({"the Blue category line", Zone::Header, s.rows.CatHeaderRow, 1});
    cases.push_back({"the Red category line", Zone::Header, s.rows.CatHeaderRowR, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.slot));
        for (const int before : {1, 2}) {
            active = before;
            const auto [row, col] = at(c.zone, c.slot);
            h.input.mouseDown(row, col, LeftButton);
            h.input.mouseUp(row, col, LeftButton);
            EXPECT_EQ(active, c.course);
        }
    }
    // The Red line's double-click: the Red category's next racer.
    active = 1;
    h.clearCommand();
    const auto [row, col] = at(Zone::Header, s.rows.CatHeaderRowR);
    h.input.doubleClick(row, col, LeftButton);
    EXPECT_EQ(active, 2);
    EXPECT_EQ(h.command(), "F1");
    EXPECT_EQ(h.commandBib(), "0");
}

// The ghost racer has no record to edit: EDIT on his finish row queues
// nothing, while DNF on his on-course row is queued without a question.
TEST(ScreenInputMouse, TheGhostRacersPopUpsAskNothingAndEditNothing) {
    Hands h({.racers = 20});
    timeFiveRacers(h);
    const PanelRows& p = h.panel();
    struct Case {
        const char* what;
        int slot;
        PopUp popUp;
        std::string code, bib;
    };
    const Case cases[] = {
        {"EDIT", p.FinishRows[1][1], PopUp::EDIT, "", "keep"},
        {"DNF", p.RowList[3], PopUp::DNF, "F9", "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.session.grid.write(c.slot, " 000 Ghost Racer");
        h.clearCommand();
        h.view.shown.clear();
        h.view.choose = {true};
        h.race.ui.shown.clear();
        h.press(0, c.slot, RightButton);
        h.release(0, c.slot, RightButton);
        ASSERT_EQ(h.view.shown.size(), 1u);
        EXPECT_EQ(h.view.shown[0].first, c.popUp);
        EXPECT_EQ(h.command(), c.code);
        EXPECT_EQ(h.commandBib(), c.bib);
        EXPECT_TRUE(h.questions().empty());
    }
}

// The board switch is a button: each click on it switches the boards, and
// a double-click is two clicks, so the boards end as they were.
TEST(ScreenInputMouse, EachClickOnTheBoardSwitchSwitchesTheBoards) {
    struct Boards : test::RecordingServices {
        bool boardsConfigured() override { return true; }
        int boardsInUse() override { return 1; }
    } services;
    TimingRace race;
    TimingRig rig(race.ui, race.clock, &services);
    ASSERT_TRUE(rig.openRace(race.rig.race.RaceFilePath).ok());
    rig.session().Load();
    rig.session().Timer1();
    RecordingCommands commands;
    ScriptedView view;
    ScreenInput input{rig.core.forScreenInput(), commands, view};
    input.reset();
    ASSERT_EQ(rig.boards.BoardsOn, 1);
    const int row = TimingGrid::DisplayButtonPlace.row, col = TimingGrid::DisplayButtonPlace.col + 5;
    ASSERT_EQ(input.targetAt(row, col).kind, ScreenTarget::Kind::DisplayButton);
    input.mouseDown(row, col, LeftButton);
    input.mouseUp(row, col, LeftButton);
    EXPECT_EQ(rig.boards.BoardsOn, 0);
    // A double-click: press, release, the double-click, release.
    input.mouseDown(row, col, LeftButton);
    input.mouseUp(row, col, LeftButton);
    EXPECT_EQ(rig.boards.BoardsOn, 1);
    input.doubleClick(row, col, LeftButton);
    input.mouseUp(row, col, LeftButton);
    EXPECT_EQ(rig.boards.BoardsOn, 0);
    EXPECT_TRUE(commands.fromKey.empty());
    EXPECT_TRUE(commands.menu.empty());
}

TEST(ScreenInputMouse, NeighbourRowWalksTheRowListByItsStride) {
    Hands h({.racers = 10});
    const auto& list = h.panel().RowList;
    // One course without intermediates: racer rows at 1, 3, 5, ...
    EXPECT_EQ(h.input.NeighbourRow(0, list[3], -1), 2);
    EXPECT_EQ(h.input.NeighbourRow(0, list[3], 2), 5);
    EXPECT_EQ(h.input.NeighbourRow(0, list[11], 2), 12) << "kept within the list";
    EXPECT_EQ(h.input.NeighbourRow(0, h.panel().InGateRow, 2), 2) << "no on-course row: 0 + step";
    EXPECT_EQ(h.input.NeighbourRow(0, h.panel().InGateRow, -1), 0);

    // Two courses: the racer rows follow each other, on either panel.
    Hands two({.racers = 10, .raceType = 3, .dualType = 1});
    for (int k : {0, 1}) {
        const auto& rows = two.panel(k).RowList;
        EXPECT_EQ(two.input.NeighbourRow(k, rows[2], -1), 1);
        EXPECT_EQ(two.input.NeighbourRow(k, rows[2], 1), 3);
    }
}

// A modifier held while the timing screen opens (its release went to the
// window before) is forgotten: the screen starts with Alt and Ctrl up, so a
// stale Alt cannot turn a letter into a correction, nor a stale Ctrl turn
// Alt and a letter into a pulse from the PC clock.
TEST(ScreenInputKeys, AModifierHeldBeforeTheScreenOpensIsForgotten) {
    struct Key {
        int code, shift;
    };
    struct Case {
        const char* what;
        int heldBefore;            // the modifier pressed before the screen opened
        std::vector<Key> keys;     // pressed once it is open
        std::vector<std::string> captions;  // handed to the dispatcher
    };
    const std::vector<Case> cases = {
        {"Alt held before, then S alone", vk::Alt, {{vk::S, 0}}, {}},
        {"Alt held before, then I alone", vk::Alt, {{vk::I, 0}}, {}},
        {"Ctrl held before, then Alt and S", vk::Ctrl, {{vk::Alt, 4}, {vk::S, 4}}, {"Same Start Time"}},
        {"Ctrl held before, then Alt and F", vk::Ctrl, {{vk::Alt, 4}, {vk::F, 4}}, {"Same Finish Time"}},
        {"nothing held before, Alt and S", 0, {{vk::Alt, 4}, {vk::S, 4}}, {"Same Start Time"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hands h({.racers = 10});
        const int pulses = h.race.rig.stacks().count(Course::Blue);
        if (c.heldBefore != 0) h.input.keyDown(c.heldBefore, c.heldBefore == vk::Alt ? 4 : 2);
        h.input.reset();  // the screen opens again
        h.commands.fromKey.clear();
        for (const Key& k : c.keys) h.input.keyDown(k.code, k.shift);
        EXPECT_EQ(h.commands.fromKey, c.captions);
        EXPECT_TRUE(h.commands.menu.empty());
        h.race.tick();
        EXPECT_EQ(h.race.rig.stacks().count(Course::Blue), pulses) << "no pulse was made";
        EXPECT_TRUE(h.race.onCourse().empty()) << "no pulse was made";
    }
}

}  // namespace
}  // namespace vexal

namespace vexal {
namespace {

// Only the timing menu's Exit Timing Race ends the printed activity's page
// before it leaves; Esc (like F10) leaves without a form feed.
TEST(ScreenInputKeys, OnlyTheMenusExitEndsThePrintedPageBeforeLeaving) {
    Hands h({.racers = 10});
    h.commands.menu.clear();
    h.input.exitTimingMenu();
    EXPECT_EQ(h.commands.menu, (std::vector<std::string>{"new page", "Exit Timing Race"}));
    h.commands.menu.clear();
    h.input.keyDown(vk::Escape, 0);
    EXPECT_EQ(h.commands.menu, std::vector<std::string>{"Exit Timing Race"});
}

}  // namespace
}  // namespace vexal
