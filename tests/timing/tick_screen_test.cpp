// What the timing screen shows each tick, read back from the grid model:
// the gate rows with the countdown, running times on course, the finish rows
// with run, total, rank and colours, the stacks of unassigned finish pulses
// and a stacked pulse given to a racer.

#include <gtest/gtest.h>

#include "boards/board_models.h"
#include "common/pass_journal.h"
#include "common/text_routines.h"
#include "courses/course_operations.h"
#include "racefiles/cat_bibs.h"
#include "ranking/run2_order.h"
#include "support/grid_text.h"
#include "support/recording_live_results.h"
#include "timing/finish_rows.h"
#include "timing/pulse_stacks.h"
#include "timing/tick_output.h"
#include "timing/tick_services.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::tod;

// A race timed with the core's own finish side: stacks, finish rows, board and live output.
class TickRace {
public:
    test::TempDir dir;
    test::ScriptedUi ui;
    ReplayClock clock;
    test::RecordingServices rest;
    TimingRig rig{ui, clock, &rest};
    TimingSession& session = rig.session();
    TimingRunState& run = rig.run();
    PulseLoopState& loop = rig.loop();
    test::TimerSimulator timy{"Timy"};
    // The core's own finish side: its stacks, rows, board and live output.
    PulseStacks& stacks = rig.stacks();
    CourseOps& ops = rig.ops();
    TickServices& services = rig.services();
    StackAssignment& assign = rig.assign();
    // A live port that records what the screen's refresh tells it.
    RecordingLiveResults live;

    explicit TickRace(const RaceSpec& spec = {}) {
        clock.setMsOfDay(10 * 3600 * 1000);
        EXPECT_TRUE(rig.openRace(test::writeRace(dir, spec)).ok());
        if (spec.dualType > 0) {
            // The parallel race list puts each course's category in its gate.
            rest.onParRace = [this] { test::parallelCategoriesInGates(rig); };
        }
        session.Load();
        tick();
        EXPECT_TRUE(session.TimingActive);
        const int courses = spec.dualType > 0 ? 2 : 1;
        for (int c = 0; c < courses; ++c) command("I");
        for (int c = 1; c <= courses; ++c) {
            rig.loop().ActiveCourse = c;
            command("A");
        }
        rig.loop().ActiveCourse = 1;
    }
    void tick() {
        session.Timer1();
        clock.advanceMs(100);
    }
    void command(const std::string& code) {
        rig.TimingCommand = code;
        tick();
    }
    // A stacked line given to a racer as the F6 command gives it: in the
    // timing pass, whose writes are on the disk when it returns.
    bool assignStacked(Course course, int bib, const std::string& line) {
        std::string inHand;
        RunLogLines lines;
        guarded::Pass pass;
        const bool made = assign.AssignStackPulse(course, bib, line, inHand, lines);
        const guarded::PassEnd ended = pass.end();
        EXPECT_TRUE(ended.ok) << ended.error;
        return made;
    }
    void pulse(const std::string& channel, std::int64_t units) {
        const std::int64_t ms = units / 100;
        if (clock.msOfDay() < ms) clock.setMsOfDay(ms);
        rig.timerLink.queue(timy.pulse(channel, units), 0);
        rig.timerLink.deliverDue();
        for (int i = 0; i < 50 && (!rig.timerLink.drained() || rig.devices.pendingBytes(rig.timerLink) > 0 ||
                                   session.hasHeldLine());
             ++i)
            tick();
        tick();  // the refresh after the dispatch shows it
    }
    const ScreenLabel& label(int slot, Zone z = Zone::Blue) const {
        const ScreenLabel* l = session.grid.label(z, slot);
        EXPECT_NE(l, nullptr) << "slot " << slot;
        static ScreenLabel none;
        return l ? *l : none;
    }
    std::string textAt(int slot) const { return TrimStr(label(slot).text); }
    const PanelRows& blue() const { return session.rows.panel[0]; }
    const std::array<int, 7>& finishRow(int r) const { return blue().FinishRows[static_cast<std::size_t>(r)]; }
};

TEST(TickScreen, GateRowsCountDownToTheNextStart) {
    TickRace race;
    const PanelRows& p = race.blue();
    EXPECT_EQ(TrimStr(race.label(p.InGateRow).text.substr(0, 4)), "1");
    EXPECT_EQ(TrimStr(race.label(p.NextUpRow).text.substr(0, 4)), "2");
    EXPECT_EQ(TrimStr(race.label(p.OnDeckRow).text.substr(0, 4)), "3");
    // Racer 1 starts; 30 s later the next is due and the cell counts down.
    race.pulse("C0", tod(10, 1, 0));
    EXPECT_EQ(TrimStr(race.label(p.InGateRow).text.substr(0, 4)), "2");
    const int due = static_cast<int>(SafeVal(race.textAt(p.StartDueRow)));
    EXPECT_GE(due, 29);
    EXPECT_LE(due, 30);
    race.clock.advanceMs(10'000);
    race.tick();
    EXPECT_EQ(race.textAt(p.StartDueRow).substr(0, 2), "19");
}

TEST(TickScreen, RunningTimesOnCourseAndTheFinishRowsWithRunRankAndColours) {
    TickRace race;
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.clock.setMsOfDay(tod(10, 1, 45) / 100);
    race.tick();
    // Racer 1 has run 45 s, racer 2 15 s: the row map puts the earliest
    // starter lowest.
    const auto& rows = race.blue().OnCourseRows;
    std::vector<std::string> shown;
    for (int a = 1; a <= 6; ++a) {
        const std::string racer = TrimStr(race.label(rows[static_cast<std::size_t>(a)][1]).text);
        if (!racer.empty())
            shown.push_back(racer.substr(0, 1) + "@" + race.textAt(rows[static_cast<std::size_t>(a)][2]).substr(0, 3));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2@15.", "1@45."}));

    // Racer 1 finishes in 52.31 s, racer 2 in 55.07 s.
    race.pulse("C1", tod(10, 1, 52, 31));
    auto row1 = race.finishRow(1);
    EXPECT_EQ(TrimStr(race.label(row1[1]).text).substr(0, 1), "1");
    EXPECT_EQ(race.textAt(row1[4]), "0:52.31");
    EXPECT_EQ(race.textAt(row1[6]), "0:52.31");
    EXPECT_EQ(race.textAt(row1[5]), "");
    EXPECT_EQ(race.label(row1[0]).text, "RNK 1  ");
    // The best time of the category: light green.
    EXPECT_EQ(race.label(row1[1]).back, colour::LightGreen);
    EXPECT_EQ(race.label(row1[4]).back, colour::LightGreen);

    race.pulse("C1", tod(10, 2, 25, 7));
    row1 = race.finishRow(1);
    const auto row2 = race.finishRow(2);
    EXPECT_EQ(race.textAt(row1[4]), "0:55.07");
    EXPECT_EQ(race.label(row1[0]).text, "RNK 2  ");
    EXPECT_EQ(race.label(row1[1]).back, colour::LightYellow);
    EXPECT_EQ(TrimStr(race.label(row2[1]).text).substr(0, 1), "1");
    EXPECT_EQ(race.label(row2[1]).back, colour::LightGreen);
    // Row 3 is empty: its default title and its base colour.
    const auto row3 = race.finishRow(3);
    EXPECT_EQ(race.label(row3[0]).text, "3rd LST");
    EXPECT_EQ(race.textAt(row3[1]), "");
}

TEST(TickScreen, ShortRunIsRedWithTwoAlarmsAndAStatusIsNotFlagged) {
    TickRace race;
    race.rig.race.MinOnCourse = 45;
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C1", tod(10, 1, 38, 20));
    for (int i = 0; i < 5; ++i) race.tick();
    const auto row1 = race.finishRow(1);
    EXPECT_EQ(race.label(row1[1]).back, colour::Red);
    EXPECT_EQ(race.label(row1[4]).back, colour::Red);
    int alarms = 0;
    for (const auto& b : race.ui.ofKind("sound")) alarms += b.text == "Windows XP Critical Stop";
    EXPECT_EQ(alarms, 2);
    EXPECT_EQ(race.loop.courses[0].FinishAlarmCount, 2);
}

// The too-short alarm sounds twice for each newest finisher below the
// shortest time on course: a finisher at it or above it ends the count, so
// the next one too short sounds again; one just below it sounds.
TEST(TickScreen, EachFinisherTooShortSoundsTwiceAfterOneWhoWasNot) {
    TickRace race;
    race.rig.race.MinOnCourse = 45;
    auto alarms = [&] {
        int n = 0;
        for (const auto& b : race.ui.ofKind("sound")) n += b.text == "Windows XP Critical Stop";
        return n;
    };
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C0", tod(10, 2, 0));
    race.pulse("C0", tod(10, 2, 30));
    const struct {
        std::int64_t finish;  // run: 38.20, 45.00, 44.99, 45.01
        int alarmsAfter, count;
    } finishes[] = {
        {tod(10, 1, 38, 20), 2, 2}, {tod(10, 2, 15), 2, 0}, {tod(10, 2, 44, 99), 4, 2}, {tod(10, 3, 15, 1), 4, 0}};
    for (const auto& f : finishes) {
        race.pulse("C1", f.finish);
        for (int i = 0; i < 5; ++i) race.tick();
        EXPECT_EQ(alarms(), f.alarmsAfter);
        EXPECT_EQ(race.loop.courses[0].FinishAlarmCount, f.count);
    }
}

// Colours of a finish row by its run, with MinOnCourse 45 s and MaxOnCourse
// 120 s: a run that did not take place is not flagged, a long run only on row 1.
TEST(TickScreen, FinishRowColoursByRunAndRow) {
    struct Case {
        const char* run;
        int row;
        Colour back;
        const char* title;
        // One start for both courses ("S"): only the third row flags a run
        // too short.
        const char* trigger = "Y";
        // The run equals the best time of this place (1..3 coloured, 4 not).
        int bestPlace = 0;
    } cases[] = {
        {"DNF", 1, colour::LightCyan, "LST FIN"},
        {"DSQ", 1, colour::Red, "LST FIN"},
        {"2:10.00", 1, colour::Red, "LST FIN"},
        {"2:10.00", 2, colour::TitleBlue, "2nd LST"},
        {"0:40.00", 2, colour::Red, "2nd LST"},
        {"0:40.00", 3, colour::Red, "3rd LST"},
        {"1:00.00", 3, colour::LightViolet, "3rd LST"},
        {"0:40.00", 2, colour::TitleBlue, "2nd LST", "S"},
        {"0:40.00", 3, colour::Red, "3rd LST", "S"},
        {"1:00.00", 3, colour::LightGreen, "3rd LST", "Y", 1},
        {"1:00.00", 3, colour::LightOrange, "3rd LST", "Y", 3},
        {"1:00.00", 3, colour::LightViolet, "3rd LST", "Y", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.run) + " row " + std::to_string(c.row) + " trigger " + c.trigger + " best " +
                     std::to_string(c.bestPlace));
        TickRace race({.racers = 10, .maxOnCourse = 120});
        race.rig.race.MinOnCourse = 45;
        race.rig.race.StartTrigger = c.trigger;
        if (c.bestPlace > 0) race.rig.race.best(Course::Blue).BestTime[static_cast<std::size_t>(c.bestPlace)] = 60.0;
        OnCourseEntry& e = race.rig.blue().LastFinishers[static_cast<std::size_t>(c.row)];
        e.setRacerText("   4 Racer 4");
        e.setRunText(c.run);
        race.tick();
        const auto row = race.finishRow(c.row);
        EXPECT_EQ(race.label(row[1]).back, c.back);
        EXPECT_EQ(race.label(row[4]).back, c.back);
        EXPECT_EQ(race.label(row[1]).fore, colour::Black);
        EXPECT_EQ(race.label(row[0]).text, c.title);
        // Without a finish trap the speed cell stays blank in the panel's
        // colours, like its heading cell.
        EXPECT_EQ(race.textAt(row[3]), "");
        EXPECT_EQ(race.label(row[3]).back, race.label(row[2]).back);
    }
}

TEST(TickScreen, AFullStackKeepsTheNewestTwentyAndShowsTheNewestFirst) {
    TickRace race;
    // Nobody on course: every finish pulse waits on the stack.
    for (int i = 0; i < 21; ++i) race.pulse("C1", tod(10, 5, i));
    EXPECT_EQ(race.stacks.count(Course::Blue), 20);
    const auto lines = race.stacks.lines(Course::Blue);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_NE(lines.front().find("10:05:20"), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("10:05:01"), std::string::npos) << lines.back();
    for (const auto& l : lines) EXPECT_EQ(l.find("10:05:00"), std::string::npos);

    const PanelRows& p = race.blue();
    EXPECT_EQ(race.label(p.PulseTitle).text, "UNASSIGNED FINISH PULSES < 20 >");
    EXPECT_EQ(TrimStr(race.label(p.PulseRows[1]).text), TrimStr(lines[0].substr(0, 40)));
    for (int i = 1; i <= race.session.rows.StackRows; ++i) {
        EXPECT_EQ(race.label(p.PulseRows[static_cast<std::size_t>(i)]).fore, colour::Yellow);
        EXPECT_EQ(race.label(p.PulseRows[static_cast<std::size_t>(i)]).back, colour::Red);
    }
}

// Each stacked pulse has its row, the oldest one shown as much as the
// newest, and the rows below the last stacked pulse are blank: fewer pulses
// than rows, as many, one more. On either course's panel.
TEST(TickScreen, EveryStackedPulseHasItsRowAndTheRowsBelowAreBlank) {
    for (const bool red : {false, true}) {
        TickRace probe(red ? RaceSpec{.racers = 10, .raceType = 3, .dualType = 1} : RaceSpec{});
        const int rows = probe.session.rows.StackRows;
        for (const int pulses : {1, rows - 1, rows, rows + 1}) {
            SCOPED_TRACE(std::string(red ? "Red, " : "Blue, ") + std::to_string(pulses) + " pulses");
            TickRace race(red ? RaceSpec{.racers = 10, .raceType = 3, .dualType = 1} : RaceSpec{});
            const Course course = red ? Course::Red : Course::Blue;
            const Zone zone = red ? Zone::Red : Zone::Blue;
            // Nobody on course: every finish pulse waits on the stack.
            for (int i = 0; i < pulses; ++i) race.pulse(red ? "C4" : "C1", tod(10, 5, i));
            ASSERT_EQ(race.stacks.count(course), pulses);
            const auto lines = race.stacks.lines(course);
            const PanelRows& p = race.session.rows.panel[red ? 1 : 0];
            for (int i = 1; i <= rows; ++i) {
                const auto& cell = race.label(p.PulseRows[static_cast<std::size_t>(i)], zone);
                if (i <= pulses)
                    EXPECT_EQ(TrimStr(cell.text), TrimStr(lines[static_cast<std::size_t>(i - 1)].substr(0, 40)))
                        << "row " << i;
                else
                    EXPECT_EQ(TrimStr(cell.text), "") << "row " << i;
            }
        }
    }
}

TEST(PulseStacks, PushClearAndStaleElements) {
    PulseStacks s;
    for (const char* l : {"a", "b", "c"}) {
        std::string line = l;
        s.push(Course::Red, line);
        EXPECT_TRUE(line.empty());
    }
    std::string blank = "   ";
    s.push(Course::Red, blank);
    EXPECT_EQ(s.lines(Course::Red), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(s.PulseStack[1][1].size(), 68u);
    s.ClearStack(Course::Red, " a ");
    EXPECT_EQ(s.lines(Course::Red), (std::vector<std::string>{"c", "b"}));
    s.ClearStack(Course::Red, "x");
    EXPECT_EQ(s.count(Course::Red), 2);
    s.ClearStack(Course::Red, "c");
    EXPECT_EQ(s.lines(Course::Red), (std::vector<std::string>{"b"}));
    EXPECT_EQ(s.count(Course::Blue), 0);
}

// A stacked line given to a racer who is not the one the finish expects
// next: he is moved to the finish first and the others stay on course. Given
// again to the same racer, his first finish is undone and the new line is his.
TEST(TickScreen, AStackedPulseGivenToARacer) {
    TickRace race;
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    auto stackAt = [&](std::int64_t units) {
        std::string l = race.rig.pulses().BuildPulseLine("FINISH", static_cast<double>(units) / 100000.0);
        race.stacks.push(Course::Blue, l);
        race.tick();
        return race.stacks.lines(Course::Blue)[0];
    };
    const std::string first = stackAt(tod(10, 2, 40));
    EXPECT_EQ(race.label(race.blue().PulseTitle).text, "UNASSIGNED FINISH PULSES < 1 >");

    EXPECT_TRUE(race.assignStacked(Course::Blue, 2, first));
    EXPECT_EQ(race.stacks.count(Course::Blue), 0);
    EXPECT_EQ(TrimStr(ReadRacerRec(race.rig.race, 2).value().E1Sec), "00070.00");
    EXPECT_EQ(race.rig.blue().NumOnCourse(), 1);
    EXPECT_EQ(race.loop.courses[0].LastFinishersCount, 1);
    race.tick();
    EXPECT_EQ(race.textAt(race.finishRow(1)[4]), "1:10.00");
    EXPECT_EQ(race.label(race.blue().PulseTitle).text, "UNASSIGNED FINISH PULSES");

    // The same racer again: his old finish is undone, the new line is his.
    const std::string second = stackAt(tod(10, 2, 35));
    EXPECT_TRUE(race.assignStacked(Course::Blue, 2, second));
    EXPECT_EQ(TrimStr(ReadRacerRec(race.rig.race, 2).value().E1Sec), "00065.00");
    EXPECT_EQ(race.loop.courses[0].LastFinishersCount, 1);
    EXPECT_EQ(race.rig.blue().NumOnCourse(), 1);
    EXPECT_EQ(race.stacks.count(Course::Blue), 0);

    // A racer who never started the run is refused; the line stays stacked.
    const std::string third = stackAt(tod(10, 2, 50));
    EXPECT_FALSE(race.assignStacked(Course::Blue, 9, third));
    EXPECT_EQ(race.ui.lastBoxText(), "Racer Never Started Run");
    EXPECT_EQ(race.stacks.count(Course::Blue), 1);
}

// A two-course race: each course's finish rows and pulse rows on its own
// panel, two finish rows each, four pulse rows.
TEST(TickScreen, TwoCoursesPaintTheirOwnFinishAndPulseRows) {
    TickRace race({.racers = 10, .raceType = 3, .dualType = 1});
    ASSERT_TRUE(race.session.grid.twoCourses());
    EXPECT_EQ(race.session.rows.StackRows, 4);
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C3", tod(10, 1, 0, 2));
    race.pulse("C4", tod(10, 1, 48, 50));
    race.pulse("C4", tod(10, 1, 58));  // nobody left on Red: stacked
    const PanelRows& red = race.session.rows.panel[1];
    const auto& redRow1 = red.FinishRows[1];
    EXPECT_EQ(TrimStr(race.label(redRow1[1], Zone::Red).text).substr(0, 2), "11");
    EXPECT_EQ(TrimStr(race.label(redRow1[4], Zone::Red).text), "0:48.48");
    EXPECT_EQ(race.label(redRow1[1], Zone::Red).back, colour::LightGreen);
    EXPECT_EQ(race.label(red.PulseTitle, Zone::Red).text, "UNASSIGNED FINISH PULSES < 1 >");
    EXPECT_EQ(race.label(red.PulseRows[1], Zone::Red).back, colour::Red);
    EXPECT_EQ(race.label(red.PulseRows[4], Zone::Red).back, colour::Red);
    // The Blue panel is untouched by the Red finish.
    EXPECT_EQ(race.textAt(race.finishRow(1)[1]), "");
    EXPECT_EQ(race.label(race.blue().PulseTitle).text, "UNASSIGNED FINISH PULSES");
    EXPECT_EQ(race.stacks.count(Course::Blue), 0);
    EXPECT_EQ(race.stacks.count(Course::Red), 1);
}

// The operator's desk of the pick below: his sounds are kept, he picks the
// first line offered; the rest is the rig's.
struct PickingDesk : TimingDesk {
    TimingDesk& rig;
    std::vector<std::string> offered, sounds;
    explicit PickingDesk(TimingDesk& r) : rig(r) {}
    void playSound(const std::string& s) override { sounds.push_back(s); }
    int askBibOrCat(const std::string& header, std::string& queryText) override {
        return rig.askBibOrCat(header, queryText);
    }
    std::string pickPulse(const std::vector<std::string>& lines, const std::string& caption, const std::string&,
                          const std::string&) override {
        offered = lines;
        EXPECT_EQ(caption, "Pick Pulse from Finish Stack");
        return lines[0];
    }
    void pauseBeforeResult(std::int64_t ms) override { rig.pauseBeforeResult(ms); }
    void setCategory(int category, const std::string& startAtBib) override { rig.setCategory(category, startAtBib); }
};

TEST(TickScreen, PickingAStackedPulseAsksForTheBib) {
    TickRace race;
    PickingDesk desk(race.rig);
    const std::vector<std::string>& offered = desk.offered;
    const std::vector<std::string>& sounds = desk.sounds;
    race.rig.bibAnswers = {4};
    const TimingCoreParts& over = race.rig.core.builtOver();
    StackAssignment picker({.race = over.race,
                            .boxes = over.boxes,
                            .texts = over.texts,
                            .ranking = race.rig.ranking(),
                            .pulses = race.rig.pulses(),
                            .ops = race.ops,
                            .loop = race.rig.loop(),
                            .stacks = race.stacks,
                            .desk = desk});
    std::string chosen;
    // Nothing stacked: a beep and no pick.
    EXPECT_EQ(picker.PickStackPulse(Course::Blue, "", chosen), 0);
    EXPECT_EQ(sounds, std::vector<std::string>{""});
    race.pulse("C1", tod(10, 0, 50));
    // A timer line in hand: a beep and no pick.
    EXPECT_EQ(picker.PickStackPulse(Course::Blue, "C1 ...", chosen), 0);
    EXPECT_EQ(sounds.size(), 2u);
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(picker.PickStackPulse(Course::Blue, "", chosen), 4);
    EXPECT_EQ(race.rig.bibQueries, std::vector<std::string>{"ASSIGN FINISH PULSE TO"});
    EXPECT_EQ(offered, race.stacks.lines(Course::Blue));
    EXPECT_EQ(chosen, offered[0]);
    EXPECT_FALSE(race.ui.flashVisible);
}

// A Blue racer who already finished is given a stacked line; his old finish
// line goes on the Red stack. It is older than every line there, so it goes
// behind them; only a full stack takes it as a new line and loses its oldest,
// never growing past 20.
class OldFinishLine : public ::testing::TestWithParam<int> {};

TEST_P(OldFinishLine, GoesBehindTheOtherStacksLinesUnlessThatStackIsFull) {
    const int held = GetParam();
    TickRace race({.racers = 10, .raceType = 3, .dualType = 1});
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C3", tod(10, 1, 0, 2));
    race.pulse("C1", tod(10, 1, 50));  // Blue racer 1 finishes; Red racer 11 runs on
    for (int i = 0; i < held; ++i) {
        std::string l = race.rig.pulses().BuildPulseLine("FINISH RED", 37000 + i);
        race.stacks.push(Course::Red, l);
    }
    const auto before = race.stacks.lines(Course::Red);
    std::string l = race.rig.pulses().BuildPulseLine("FINISH", 36000 + 115);
    race.stacks.push(Course::Blue, l);
    const std::string chosen = race.stacks.lines(Course::Blue)[0];

    race.ui.buttonAnswers = {1};  // yes: the old line goes on the Red stack
    ASSERT_TRUE(race.assignStacked(Course::Blue, 1, chosen));
    EXPECT_EQ(TrimStr(ReadRacerRec(race.rig.race, 1).value().E1Sec), "00055.00");
    std::string old = race.rig.pulses().BuildPulseLine("FINISH RED", 36000 + 110);
    while (!old.empty() && old.back() == ' ') old.pop_back();
    std::vector<std::string> expected = before;
    if (held < kStackSize) {
        expected.push_back(old);
    } else {
        expected.insert(expected.begin(), old);
        expected.pop_back();
    }
    EXPECT_EQ(race.stacks.lines(Course::Red), expected);
    EXPECT_NE(race.ui.lastBoxText().find("In the RED Course Stack"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(RedStack, OldFinishLine, ::testing::Values(3, 19, 20),
                         [](const auto& info) { return "Holding" + std::to_string(info.param); });

// Run 2 of the race: the header set to run 2 as the run control leaves it
// (run-2 settings of category 1, each racer's run-2 start position his
// run-1 one), timing loaded again with the courses open.
void goToRunTwo(TickRace& race) {
    race.session.Unload();
    ASSERT_NO_FATAL_FAILURE(test::makeRunTwo(race.rig.race.RaceFilePath));
    ASSERT_TRUE(race.rig.openRace(race.rig.race.RaceFilePath).ok());
    race.session.Load();
    race.tick();
    ASSERT_TRUE(race.session.TimingActive);
    race.command("I");
    race.command("A");
}

// The three time cells of a finish row by run: in run 1 RN1 carries the
// run and RN2 nothing; in run 2 RN1 carries run 1's time, RN2 run 2's and
// TOT their sum, in the newest finisher's row and the one below it.
TEST(TickScreen, RunTwoShowsRunOneRunTwoAndTheirSumInTheirOwnCells) {
    TickRace race({.racers = 2});
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 2, 1, 3));   // racer 1: 61.03
    race.pulse("C1", tod(10, 2, 25, 7));  // racer 2: 55.07
    EXPECT_EQ(race.textAt(race.finishRow(1)[4]), "0:55.07");
    EXPECT_EQ(race.textAt(race.finishRow(1)[5]), "");
    EXPECT_EQ(race.textAt(race.finishRow(1)[6]), "0:55.07");

    goToRunTwo(race);
    ASSERT_EQ(race.rig.race.CurRun, 2);
    race.pulse("C0", tod(10, 10, 0));
    race.pulse("C0", tod(10, 10, 30));
    race.pulse("C1", tod(10, 10, 58, 20));  // the first starter: 58.20
    race.pulse("C1", tod(10, 11, 30, 4));   // the second: 60.04
    struct Row {
        int row;
        const char* rn1;
        const char* rn2;
        const char* tot;
    };
    const std::string first = TrimStr(race.label(race.finishRow(2)[1]).text).substr(0, 1);
    const bool racer1First = first == "1";
    const Row rows[] = {
        {1, racer1First ? "0:55.07" : "1:01.03", "1:00.04", racer1First ? "1:55.11" : "2:01.07"},
        {2, racer1First ? "1:01.03" : "0:55.07", "0:58.20", racer1First ? "1:59.23" : "1:53.27"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(race.textAt(race.finishRow(r.row)[4]), r.rn1);
        EXPECT_EQ(race.textAt(race.finishRow(r.row)[5]), r.rn2);
        EXPECT_EQ(race.textAt(race.finishRow(r.row)[6]), r.tot);
    }
}

// The colours of a finish row's time cells by run and row. RN1 and TOT in
// run 1, RN2 and TOT in run 2, take the racer cell's colours. RN1 in run 2
// is written in window text, forced. The empty RN2 cell of run 1 is written
// in window text, forced in rows 2 and 3 but not in row 1, whose cell keeps
// the colours the screen gave it.
TEST(TickScreen, TimeCellColoursFollowTheRunAndTheRow) {
    TickRace race({.racers = 3});
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C0", tod(10, 2, 0));
    race.pulse("C1", tod(10, 2, 1, 3));
    race.pulse("C1", tod(10, 2, 25, 7));
    race.pulse("C1", tod(10, 3, 2, 11));
    auto check = [&](int run) {
        for (int r = 1; r <= 3; ++r) {
            SCOPED_TRACE("run " + std::to_string(run) + " row " + std::to_string(r));
            const auto row = race.finishRow(r);
            const ScreenLabel& racer = race.label(row[1]);
            ASSERT_FALSE(TrimStr(racer.text).empty());
            const std::vector<int> timeCells = run == 1 ? std::vector<int>{4, 6} : std::vector<int>{5, 6};
            for (int k : timeCells) {
                EXPECT_EQ(race.label(row[static_cast<std::size_t>(k)]).fore, racer.fore) << "cell " << k;
                EXPECT_EQ(race.label(row[static_cast<std::size_t>(k)]).back, racer.back) << "cell " << k;
            }
            const ScreenLabel& plain = race.label(row[run == 1 ? 5 : 4]);
            const Colour plainFore = run == 1 && r == 1 ? colour::ButtonText : colour::WindowText;
            EXPECT_EQ(plain.fore, plainFore);
            EXPECT_EQ(plain.back, colour::WindowBack);
        }
    };
    check(1);

    goToRunTwo(race);
    ASSERT_EQ(race.rig.race.CurRun, 2);
    race.pulse("C0", tod(10, 10, 0));
    race.pulse("C0", tod(10, 10, 30));
    race.pulse("C0", tod(10, 11, 0));
    race.pulse("C1", tod(10, 10, 58, 20));
    race.pulse("C1", tod(10, 11, 30, 4));
    race.pulse("C1", tod(10, 12, 1, 50));
    check(2);
}

// The finish row's title names the racer's rank in his category, except in
// a round robin (DualType 2) and for a racer without a time: there it stays
// the row's own title. On either course of a parallel race.
TEST(TickScreen, TheRankTitleIsShownOutsideRoundRobinsForARacerWithATime) {
    struct Case {
        const char* what;
        int dualType;
        Zone zone;
        bool dnf;
        const char* title;
    };
    const Case cases[] = {
        {"one course", 0, Zone::Blue, false, "RNK 1  "},        {"one course, DNF", 0, Zone::Blue, true, "LST FIN"},
        {"parallel, Blue", 1, Zone::Blue, false, "RNK 1  "},    {"parallel, Red", 1, Zone::Red, false, "RNK 1  "},
        {"round robin, Blue", 2, Zone::Blue, false, "LST FIN"}, {"round robin, Red", 2, Zone::Red, false, "LST FIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TickRace race({.racers = 4, .raceType = c.dualType ? 3 : 1, .dualType = c.dualType});
        const bool red = c.zone == Zone::Red;
        const std::string start = red ? "C3" : "C0", finish = red ? "C4" : "C1";
        race.pulse(start, tod(10, 1, 0));
        if (c.dnf) {
            race.rig.loop().ActiveCourse = 1;
            race.rig.TimingCommand = "F9";
            race.rig.loop().CommandBib = "1";
            race.tick();
            race.tick();
        } else {
            race.pulse(finish, tod(10, 1, 52, 31));
        }
        const PanelRows& panel = race.session.rows.panel[red ? 1 : 0];
        const int title = panel.FinishRows[1][0];
        ASSERT_FALSE(TrimStr(race.label(panel.FinishRows[1][1], c.zone).text).empty()) << "the finisher's row";
        EXPECT_EQ(race.label(title, c.zone).text, c.title);
    }
}

// Run 2 on the display board through the whole tick: while a racer runs the
// newest result goes out once; once nobody runs it is sent again on every
// tick, so the board keeps showing it.
TEST(TickScreen, InRunTwoTheResultIsSentAgainEachTickOnceNobodyRuns) {
    TickRace race({.racers = 2});
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 2, 1, 3));
    race.pulse("C1", tod(10, 2, 25, 7));
    goToRunTwo(race);
    test::useAlgeDisplayBoard(race.rig.race.DspBoard, race.rig.boards);
    const std::string& sent = race.rig.displayLink.written;
    auto lines = [&](const std::string& head) {
        int n = 0;
        for (std::size_t at = sent.find(head); at != std::string::npos; at = sent.find(head, at + 1)) ++n;
        return n;
    };
    race.pulse("C0", tod(10, 10, 0));
    race.pulse("C0", tod(10, 10, 30));
    race.pulse("C1", tod(10, 10, 58, 20));  // the first starter finishes, the second runs
    for (int i = 0; i < 30; ++i) race.tick();
    EXPECT_EQ(lines("0:58.20"), 1) << sent;
    race.pulse("C1", tod(10, 11, 30, 4));  // nobody runs
    for (int i = 0; i < 30; ++i) race.tick();
    EXPECT_EQ(lines("0:58.20"), 1) << sent;
    EXPECT_GE(lines("1:00.04"), 25) << sent;
}

// The running time on the board in run 2 through the whole tick: with the
// run-1-and-run-2 option the racer on course shows his run-1 time added,
// without it his run-2 time alone.
TEST(TickScreen, InRunTwoTheBoardsRunningTimeAddsRunOneOnlyWithItsOption) {
    struct Case {
        const char* setting;
        const char* shown;
        const char* notShown;
    } cases[] = {{"Y", "1:46.2", "0:45.2"}, {"N", "0:45.2", "1:46.2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        TickRace race({.racers = 2});
        race.pulse("C0", tod(10, 1, 0));
        race.pulse("C0", tod(10, 1, 30));
        race.pulse("C1", tod(10, 2, 1, 3));   // racer 1: 61.03
        race.pulse("C1", tod(10, 2, 25, 7));  // racer 2: 55.07
        goToRunTwo(race);
        test::useAlgeDisplayBoard(race.rig.race.DspBoard, race.rig.boards);
        race.rig.boards.DspRun1andRun2 = c.setting;
        race.pulse("C0", tod(10, 10, 0));
        race.clock.setMsOfDay(tod(10, 10, 45, 20) / 100);
        race.tick();
        const std::string& sent = race.rig.displayLink.written;
        EXPECT_NE(sent.find(c.shown), std::string::npos) << sent;
        EXPECT_EQ(sent.find(c.notShown), std::string::npos) << sent;
    }
}

// The countdown to the next start is taken afresh from the start interval
// once it lies too far from now: past 120.01 s on the Blue (or only)
// course, past 3600.01 s on the Red one; up to the limit it counts on.
TEST(TickScreen, TheCountdownStartsAgainOnlyBeyondItsCoursesLimit) {
    struct Case {
        const char* name;
        int dualType;
        Zone zone;
        std::int64_t pastMs;
        bool negative;
    };
    const std::vector<Case> cases{
        {"Blue, 120.00 s past", 0, Zone::Blue, 120000, true},
        {"Blue, 120.01 s past", 0, Zone::Blue, 120010, true},
        {"Blue, 120.02 s past", 0, Zone::Blue, 120020, false},
        {"Blue of two, 120.01 s past", 1, Zone::Blue, 120010, true},
        {"Blue of two, 120.02 s past", 1, Zone::Blue, 120020, false},
        {"Red, 120.02 s past", 1, Zone::Red, 120020, true},
        {"Red, 3600.01 s past", 1, Zone::Red, 3600010, true},
        {"Red, 3600.02 s past", 1, Zone::Red, 3600020, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickRace race({.racers = 4, .raceType = c.dualType ? 3 : 1, .dualType = c.dualType});
        const std::size_t k = c.zone == Zone::Blue ? 0 : 1;
        CourseTables& t = race.rig.ranking().tables(k == 0 ? Course::Blue : Course::Red);
        // Due when timing started, at 10:00:00.
        ASSERT_DOUBLE_EQ(t.NextStartDue, 36000);
        race.clock.setMsOfDay(36000000 + c.pastMs);
        race.session.Timer1();
        const std::string shown = TrimStr(race.label(race.session.rows.panel[k].StartDueRow, c.zone).text);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0] == '-', c.negative) << shown;
        if (!c.negative) {
            EXPECT_EQ(shown, "30.00");
        }
    }
}

// Each section of the only course shows as many racers as its rows (6, 6,
// 4, 3, 2 and 2 rows for 0 to 5 intermediates); with one racer more in the
// start section its last row shows the racer due next at the next point,
// and the racer before him is not shown.
TEST(TickScreen, EachSectionShowsItsRowsAndTheRacerDueNextOnItsLast) {
    const int rowsPerSection[] = {6, 6, 4, 3, 2, 2};
    for (int ic = 0; ic <= 5; ++ic) {
        SCOPED_TRACE(ic);
        const int k = rowsPerSection[ic];
        TickRace race({.racers = k + 1, .intCount = ic, .raceType = ic > 0 ? 2 : 1});
        for (int n = 0; n <= k; ++n) race.pulse("C0", tod(10, 1, 10 * n));
        const std::string screen = gridText(race.session.grid);
        EXPECT_NE(screen.find(ic == 0 ? "NXT@FIN" : "NXT@IN1"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Racer 1 "), std::string::npos) << "the racer due next";
        EXPECT_EQ(screen.find("Racer 2 "), std::string::npos) << "hidden behind him" << screen;
        for (int bib = 3; bib <= k + 1; ++bib)
            EXPECT_NE(screen.find("Racer " + std::to_string(bib) + " "), std::string::npos) << bib;
    }
}

// The live link on every tick: who stands in the Blue gate, then the
// sections of the Blue course in order. The only course tells every
// section and the ICONIC frame's change; on two courses the start section
// and the finish are told each tick, and the sections' change is kept.
TEST(TickScreen, TheLiveLinkIsToldTheGateAndTheSectionsEveryTick) {
    struct Case {
        const char* name;
        int intCount;
        int dualType;
        bool changed;
        std::vector<std::string> told;
    };
    const std::vector<Case> cases{
        {"no intermediate", 0, 0, false, {"GATE 2", "BEGIN 2", "SECTION 0", "END 0"}},
        {"three intermediates, changed",
         3,
         0,
         true,
         {"GATE 2", "BEGIN 2", "SECTION 0", "SECTION 1", "SECTION 2", "SECTION 3", "END 1"}},
        {"two courses", 0, 1, false, {"GATE 2", "BEGIN 2", "SECTION 0", "FINISH"}},
        {"two courses, changed", 0, 1, true, {"GATE 2", "BEGIN 2", "CHANGED", "SECTION 0", "FINISH"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickRace race({.racers = 4,
                       .intCount = c.intCount,
                       .raceType = c.dualType ? 3 : (c.intCount ? 2 : 1),
                       .dualType = c.dualType});
        race.pulse("C0", tod(10, 1, 0));
        // The screen refreshed as the session refreshes it on every tick,
        // over the race as it stands, telling a recording live port.
        struct NoFinishSide : FinishSide {
            void refreshFinishSide() override {}
            void runningTimeToBoard(const std::string&, const std::string&, int) override {}
            void runningRacer(Course, const std::string&, const std::string&) override {}
        } noFinish;
        TimingRig& rig = race.rig;
        TimingScreen screen{{.race = rig.race,
                             .texts = rig.texts,
                             .clock = race.clock,
                             .ranking = rig.ranking(),
                             .pulses = rig.pulses(),
                             .loop = rig.loop(),
                             .devices = rig.devices,
                             .finish = noFinish,
                             .live = race.live,
                             .run = rig.run()}};
        // No boards are configured: the layout never touches their switch.
        struct : LayoutBoardSwitch {
            void ShowBoardStatus(const std::string&) override {}
        } boardSwitch;
        screen.build({false, boardSwitch});
        race.live.sectionsChanged = c.changed;
        screen.refresh("", false);
        EXPECT_EQ(race.live.sections, c.told);
        // Again on the next tick, though nothing moved.
        race.live.sections.clear();
        screen.refresh("", false);
        EXPECT_EQ(race.live.sections, c.told);
    }
}

// Beyond the end of the start list the IN GATE row shows nothing, unless
// the ghost racer "000" stands in the gate: he is shown there.
TEST(TickScreen, PastTheEndOfTheListOnlyTheGhostIsShownInTheGate) {
    TickRace race({.racers = 2, .raceType = 3, .dualType = 1});
    for (const char* start : {"C0", "C3"}) {
        race.pulse(start, tod(10, 1, 0));
        race.pulse(start, tod(10, 1, 30));
    }
    const PanelRows& blue = race.session.rows.panel[0];
    const PanelRows& red = race.session.rows.panel[1];
    ASSERT_GT(race.rig.blue().GatePos, race.rig.blue().StartCount);
    ASSERT_GT(race.rig.red().GatePos, race.rig.red().StartCount);
    EXPECT_EQ(TrimStr(race.label(red.InGateRow, Zone::Red).text), "");
    // Nobody in either gate: no start is due on either course.
    EXPECT_EQ(TrimStr(race.label(blue.InGateRow, Zone::Blue).text), "");
    EXPECT_EQ(TrimStr(race.label(blue.StartDueRow, Zone::Blue).text), "");
    EXPECT_EQ(TrimStr(race.label(red.StartDueRow, Zone::Red).text), "");
    race.ui.buttonAnswers = {1};  // the ghost racer asks the course: "&Red"
    race.command("G");
    race.tick();
    ASSERT_EQ(TrimStr(race.rig.red().InGateText).substr(0, 3), "000");
    EXPECT_EQ(TrimStr(race.label(red.InGateRow, Zone::Red).text).substr(0, 3), "000");
    // The ghost is due at the start like any racer.
    EXPECT_FALSE(TrimStr(race.label(red.StartDueRow, Zone::Red).text).empty());
    EXPECT_EQ(TrimStr(race.label(blue.StartDueRow, Zone::Blue).text), "");
}

}  // namespace
}  // namespace vexal
