// The operator's keyboard on the timing screen, through the program's own
// dispatcher: each sequence of keys (key-down with its Shift 1 / Ctrl 2 /
// Alt 4 bits, the character typed, key-up) stores the command the next pass
// runs, or leaves timing, or makes a start or finish pulse from the PC clock.

#include <gtest/gtest.h>

#include "racefiles/pairing_file.h"
#include "racefiles/race_list.h"
#include "shell/wired_program.h"
#include "timing/screen_input.h"

namespace vexal::test {
namespace {

// One key event: down (with modifier bits), typed character, or up.
struct Key {
    enum Kind { Down, Char, Up, FocusLost } kind;
    int code;
    int shift = 0;
};
Key down(int code, int shift = 0) {
    return {Key::Down, code, shift};
}
Key typed(int ch) {
    return {Key::Char, ch};
}
Key up(int code) {
    return {Key::Up, code};
}

void play(ScreenInput& input, const std::vector<Key>& keys) {
    for (const Key& k : keys) {
        switch (k.kind) {
            case Key::Down:
                input.keyDown(k.code, k.shift);
                break;
            case Key::Char:
                input.keyPress(k.code);
                break;
            case Key::Up:
                input.keyUp(k.code);
                break;
            case Key::FocusLost:
                input.focusLost();
                break;
        }
    }
}

struct KeyCase {
    const char* what;
    std::vector<Key> keys;
    std::string code;
};

TEST(TimingKeys, EachKeySequenceStoresItsCommand) {
    WiredProgram p;
    ASSERT_NO_FATAL_FAILURE(p.startTiming(writeRace(p.dir, {.racers = 10})));
    ScreenInput& input = p.screen.input();
    const int F = 'F', S = 'S', I = 'I', A = 'A';
    const std::vector<KeyCase> cases = {
        {"F1", {down(vk::F1)}, "F1"},
        {"F2", {down(vk::F1 + 1)}, "F2"},
        {"F3", {down(vk::F1 + 2)}, "F3"},
        {"F4", {down(vk::F1 + 3)}, "F4"},
        {"F5", {down(vk::F1 + 4)}, "F5"},
        {"F6", {down(vk::F1 + 5)}, "F6"},
        {"F7", {down(vk::F1 + 6)}, "F7"},
        {"F8", {down(vk::F1 + 7)}, "F8"},
        {"F9", {down(vk::F1 + 8)}, "F9"},
        {"Shift+F1 stores nothing", {down(vk::Shift, 1), down(vk::F1, 1)}, ""},
        {"Alt+F4 stores nothing", {down(vk::Alt, 4), down(vk::F1 + 3, 4), up(vk::Alt)}, ""},
        {"Ctrl+F9 only reaches the keyboard pulse keys", {down(vk::Ctrl, 2), down(vk::F1 + 8, 2), up(vk::Ctrl)}, ""},
        {"A typed: key and character store it once", {down(A), typed('a'), up(A)}, "A"},
        {"Shift+A: the character alone", {down(vk::Shift, 1), down(A, 1), typed('A')}, "A"},
        {"b typed", {down('B'), typed('b')}, "B"},
        {"B typed", {down(vk::Shift, 1), down('B', 1), typed('B')}, "B"},
        {"R typed", {down(vk::Shift, 1), down('R', 1), typed('R')}, "R"},
        {"r typed", {down('R'), typed('r')}, "R"},
        {"t typed without the keyboard start trigger", {down('T'), typed('t')}, ""},
        {"F typed alone", {down(F), typed('f')}, ""},
        {"Shift+F: move finish", {down(vk::Shift, 1), down(F, 1), typed('F')}, "WF"},
        {"Alt+F: same finish", {down(vk::Alt, 4), down(F, 4), up(vk::Alt)}, "SF"},
        {"Alt+I: ignore pulses", {down(vk::Alt, 4), down(I, 4), up(vk::Alt)}, "I"},
        {"Alt+S: same start", {down(vk::Alt, 4), down(S, 4), up(vk::Alt)}, "SS"},
        {"Alt released before the letter", {down(vk::Alt, 4), up(vk::Alt), down(S, 0), typed('s')}, ""},
        {"Ctrl+F: false finish", {down(vk::Ctrl, 2), down(F, 2), typed(6), up(vk::Ctrl)}, "FF"},
        {"Ctrl+S: false start", {down(vk::Ctrl, 2), down(S, 2), typed(19), up(vk::Ctrl)}, "FS"},
        {"Ctrl+G outside a parallel race", {down(vk::Ctrl, 2), down('G', 2), typed(7), up(vk::Ctrl)}, ""},
        {"Alt held while the screen lost the keyboard",
         {down(vk::Alt, 4), Key{Key::FocusLost, 0}, down(I, 0), typed('i')},
         ""},
        {"Left in a one-course race", {down(vk::Left)}, ""},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        p.app->neighbours.TimingCommand.clear();
        play(input, c.keys);
        EXPECT_EQ(p.app->neighbours.TimingCommand, c.code);
        EXPECT_EQ(p.timing->core.loop().ActiveCourse, 1);
        EXPECT_TRUE(p.timing->core.loop().KeyboardPulse.empty());
        // Leave every modifier released for the next case.
        play(input, {up(vk::Alt), up(vk::Ctrl)});
    }

    // With the keyboard start trigger, T in either case is its command.
    const std::string trigger = p.app->race.StartTrigger;
    p.app->race.StartTrigger = "T";
    for (const int ch : {'t', 'T'}) {
        p.app->neighbours.TimingCommand.clear();
        play(input, {down('T', ch == 'T' ? 1 : 0), typed(ch)});
        EXPECT_EQ(p.app->neighbours.TimingCommand, "T") << static_cast<char>(ch);
    }
    p.app->race.StartTrigger = trigger;

    // After Alt+S the dispatcher forgets Alt: a second S with Alt still held does nothing.
    p.app->neighbours.TimingCommand.clear();
    play(input, {down(vk::Alt, 4), down(S, 4)});
    EXPECT_EQ(p.app->neighbours.TimingCommand, "SS");
    EXPECT_EQ(p.timing->core.loop().AltHeld, 0);
    p.app->neighbours.TimingCommand.clear();
    play(input, {down(S, 4), up(vk::Alt)});
    EXPECT_EQ(p.app->neighbours.TimingCommand, "");
}

TEST(TimingKeys, CtrlAndAltThenFOrSMakeAPulseFromTheClockAndNothingElseDoes) {
    WiredProgram p;
    ASSERT_NO_FATAL_FAILURE(p.startTiming(writeRace(p.dir, {.racers = 10})));
    ScreenInput& input = p.screen.input();
    PulseLoopState& loop = p.timing->core.loop();
    const int F = 'F', S = 'S';

    // F6 (117) and F7 (118) with Ctrl held are no Ctrl and Alt: F after them makes no pulse.
    play(input, {down(vk::Ctrl, 2), down(vk::F1 + 5, 2), down(vk::F1 + 6, 2), down(F, 2), up(vk::Ctrl)});
    EXPECT_TRUE(loop.KeyboardPulse.empty());
    EXPECT_EQ(loop.CtrlHeld, 0);

    // Ctrl and Alt held, then S: a start from the PC clock waits for the loop.
    p.app->neighbours.TimingCommand.clear();
    play(input, {down(vk::Ctrl, 2), down(vk::Alt, 6), down(S, 6)});
    ASSERT_FALSE(loop.KeyboardPulse.empty());
    EXPECT_NE(loop.KeyboardPulse.find("C0"), std::string::npos) << "the start channel: " << loop.KeyboardPulse;
    EXPECT_EQ(p.app->neighbours.TimingCommand, "") << "the pulse is no command";
    EXPECT_EQ(loop.AltHeld, 0);
    EXPECT_EQ(loop.CtrlHeld, 0);
    const std::string made = loop.KeyboardPulse;

    // While it waits, Alt letters do nothing, and a Ctrl key that makes no pulse leaves it waiting.
    play(input, {up(vk::Alt), up(vk::Ctrl), down(vk::Alt, 4), down(S, 4), up(vk::Alt)});
    EXPECT_EQ(p.app->neighbours.TimingCommand, "");
    play(input, {down(vk::Ctrl, 2), down('Q', 2), up(vk::Ctrl)});
    EXPECT_EQ(loop.KeyboardPulse, made);

    // The next pass takes it: racer 1 in the gate starts.
    p.tick();
    EXPECT_TRUE(loop.KeyboardPulse.empty());
    EXPECT_EQ(p.timing->ranking().tables(Course::Blue).NumOnCourse(), 1);
}

// On two courses the course marked on the screen is the one the commands
// act on: the arrow moves the mark, a key's command takes that course without
// asking; only the ghost racer (Ctrl+G) still asks the course.
TEST(TimingKeys, OnTwoCoursesTheCommandsTakeTheMarkedCourseAndOnlyTheGhostRacerAsks) {
    WiredProgram p;
    const std::string path = p.writeCourseRace(true);
    ASSERT_NO_FATAL_FAILURE(p.startTiming(path));
    ScreenInput& input = p.screen.input();
    PulseLoopState& loop = p.timing->core.loop();
    auto courseQuestions = [&] {
        int n = 0;
        for (const auto& b : p.ui.ofKind("button")) n += b.text.find("SELECT COURSE") != std::string::npos;
        return n;
    };
    p.timing->session().SelectBlueCourse();
    play(input, {down(vk::Right)});
    ASSERT_EQ(loop.ActiveCourse, 2);
    const int asked = courseQuestions();
    play(input, {down(vk::F1 + 3)});  // F4: the bib asked, left with Escape
    ASSERT_EQ(p.app->neighbours.TimingCommand, "F4");
    p.tick();
    EXPECT_EQ(courseQuestions(), asked);
    EXPECT_FALSE(p.ui.ofKind("input").empty()) << "the bib is asked on the marked course";

    loop.ActiveCourse = 2;
    p.ui.buttonAnswers = {0};
    play(input, {down(vk::Ctrl, 2), down('G', 2), typed(7), up(vk::Ctrl)});
    ASSERT_EQ(p.app->neighbours.TimingCommand, "G");
    p.tick();
    EXPECT_EQ(courseQuestions(), asked + 1);
    EXPECT_EQ(loop.ActiveCourse, 2);
}

TEST(TimingKeys, EscapeAndF10AskToLeaveTiming) {
    WiredProgram p;
    ASSERT_NO_FATAL_FAILURE(p.startTiming(writeRace(p.dir, {.racers = 10})));
    ScreenInput& input = p.screen.input();
    struct Case {
        const char* what;
        std::vector<Key> keys;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"Esc", {down(vk::Escape)}, true},
        {"Shift+Esc", {down(vk::Shift, 1), down(vk::Escape, 1)}, true},
        {"Ctrl+Alt+Esc", {down(vk::Ctrl, 2), down(vk::Alt, 6), down(vk::Escape, 6)}, true},
        {"F10", {down(vk::F10)}, true},
        {"Shift+F10", {down(vk::Shift, 1), down(vk::F10, 1)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.ui.shown.clear();
        // No results out, and stay.
        p.ui.buttonAnswers = {1, 1};
        play(input, c.keys);
        play(input, {up(vk::Alt), up(vk::Ctrl)});
        EXPECT_EQ(p.ui.ofKind("button").size(), c.asks ? 2u : 0u);
        EXPECT_TRUE(p.app->neighbours.TimingActive) << "the operator chose to stay";
    }
    // Leaving for good.
    p.ui.buttonAnswers = {1, 0};
    play(input, {down(vk::Escape)});
    EXPECT_FALSE(p.app->neighbours.TimingActive);
}

}  // namespace
}  // namespace vexal::test
