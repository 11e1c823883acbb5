// The operator's walk on a race opened for timing: F2, the Timy on a serial
// device he types the path of (a pty of a socat pair the system does not
// list), F3 with the start on channel 0 and the finish on 1, then F4 Load
// Racers and "Other Ascii File Formats". The program stays up through every
// step and each step's window ends with its step: after F3's Okay no empty
// frame of the channel form is left in the main window.
//
// "Stays up" is more than a window still shown: main() ends the program when
// the main window says the program is ending, or when Abort was chosen in an
// error box (the application's ending flag), and neither shows on a window
// that the test's own rig keeps. Each walk watches both.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/text_routines.h"
#include "devices/channel_config.h"
#include "devices/ui/frm_choice_panels.h"
#include "devices/ui/frm_com_settings.h"
#include "devices/ui/frm_timer_other.h"
#include "devices/ui/frm_timer_tst.h"
#include "devices/ui/frm_timer_config.h"
#include "exchange/ui/frm_racer_load.h"
#include "platform/qt_application.h"
#include "platform/qt_ui_entry_field.h"
#include "racefiles/race_file.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

void typeInto(EntryField* f, const QString& text) {
    f->setFocus(Qt::TabFocusReason);
    f->selectAll();
    pressKey(f, Qt::Key_Delete);
    for (QChar c : text) pressKey(f, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// What main() ends the program on, seen from the walk: the main window's
// "program ending", and Abort chosen in an error box.
struct ProgramEndWatch {
    explicit ProgramEndWatch(TimingProgram& t) : t_(t) {
        QObject::connect(&t.window(), &frmMain::programEnding, &t.window(), [this](int code) {
            ended = true;
            exitCode = code;
        });
    }
    bool programEnded() const { return ended || static_cast<QtApplication&>(t_.qt).ending(); }

    bool ended = false;
    int exitCode = 0;

private:
    TimingProgram& t_;
};

// The main window's frames that hold no form: a window that outlived its step.
int emptyFrames(frmMain& window) {
    int n = 0;
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
        if (!sub->widget()) ++n;
    return n;
}

TEST(TypedPortWalk, TheTimyOnATypedPathThenChannelsThenOtherAsciiKeepTheProgramAndItsWindowsWhole) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    // The Timy's own cable: a pty the system's port list does not hold.
    std::filesystem::create_directories(t.dir.path() / "typed");
    VirtualSerialPair typed((t.dir.path() / "typed").string());
    ASSERT_TRUE(typed.available());
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    ProgramEndWatch end(t);
    const int framesAtStart = static_cast<int>(t.window().mdiArea()->subWindowList().size());
    EXPECT_EQ(emptyFrames(t.window()), 0);

    // F2 Choose Devices, "Choose Timer", Another device, its path typed, Timy.
    t.clickPanel(1, 2);
    ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.devicePanel() != nullptr; }));
    t.program->timerWindows.devicePanel()->cmdFunc(1)->click();
    ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.timerPanel() != nullptr; }));
    t.op.pick("", "Another device");
    t.op.type("Type the path", typed.programEnd());
    t.program->timerWindows.timerPanel()->cmdFunc(5)->click();
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    ASSERT_TRUE(t.op.unexpected.empty()) << t.op.report();
    const std::string port = TrimStr(t.app().race.TimerComPort);
    ASSERT_FALSE(port.empty());
    // The timer's name opens the device typed, not one the port list showed.
    EXPECT_EQ(TrimStr(t.program->timers.links.ports().deviceOf(port)), typed.programEnd()) << port;
    t.program->timerWindows.timerPanel()->cmdFunc(29)->click();
    ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.devicePanel() != nullptr; }));
    pressKey(t.program->timerWindows.devicePanel(), Qt::Key_F10);
    ASSERT_TRUE(waitUntil([&] { return t.app().state.MenuActive; })) << "F10 leaves the device panel";

    // F3 Config Timer: the start on "0", the finish on "1", Okay.
    t.clickPanel(1, 3);
    QPointer<frmTimerConfig> config;
    ASSERT_TRUE(waitUntil([&] { return (config = t.program->timerWindows.timerConfig()) != nullptr; }));
    typeInto(config->Channel(0), "0");
    typeInto(config->Channel(6), "1");
    // The finish's code is judged when its field is left, as a Tab would.
    ASSERT_TRUE(focusOn(config->Channel(0), Qt::TabFocusReason));
    config->cmdOkay()->click();
    ASSERT_TRUE(waitUntil([&] { return t.app().state.MenuActive && config.isNull(); }))
        << "the channel form ends with its Okay";
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
    // Stored as typed.
    EXPECT_EQ(TrimStr(t.app().race.ChannelCodes[kChanStart]), "0");
    EXPECT_EQ(TrimStr(t.app().race.ChannelCodes[kChanFinish]), "1");
    // Nothing of the form is left in the main window: no empty frame over
    // the main menu.
    EXPECT_EQ(emptyFrames(t.window()), 0);
    EXPECT_EQ(static_cast<int>(t.window().mdiArea()->subWindowList().size()), framesAtStart);

    // F4 Load Racers: "Other Ascii File Formats", Okay: the page of the two
    // text layouts; then Cancel.
    bool asciiPage = false, formShown = false;
    t.op.then("", [&](QWidget* w) {
        auto* form = qobject_cast<frmRacerLoad*>(w);
        if (!form) return;
        form->OptFileFormat(1)->click();
        form->cmdOkay()->click();
        asciiPage = waitUntil([&] {
            return form->isVisible() && form->dspFrame(0)->title().contains(QStringLiteral("Ascii")) &&
                   form->OptFileFormat(0)->isVisible() && !form->OptFileFormat(2)->isVisible();
        });
        formShown = form->isVisible();
        form->cmdCancel()->click();
    });
    t.clickPanel(1, 4);
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
    EXPECT_TRUE(asciiPage);
    EXPECT_TRUE(formShown);
    EXPECT_TRUE(t.window().isVisible()) << "the program's window stays";
    EXPECT_FALSE(end.programEnded()) << "exit code " << end.exitCode;
    EXPECT_TRUE(t.app().state.MenuActive);
    EXPECT_EQ(emptyFrames(t.window()), 0);
}

// The same walk with the timer's own windows on the typed path: the Timy
// typed, its pulse test (a line sent while it is open, then Esc), the
// unlisted timer's layout window on the same typed path (a line learned,
// then Cancel), lines sent while no window reads them, then F3 and F4 "Other
// Ascii File Formats" as above. The program stays up and its window stays.
// Rows: a race of one course; a ski cross race opened for timing ("TIME", as
// the operator opens its qualification run); and the timer sending lines all
// along, a few milliseconds apart, good ones, cut ones and ones without a
// time, while each window opens, reads and closes.
struct PulseWalkRow {
    const char* name;
    bool skiCross;
    bool linesAllAlong;
};

class TypedPortPulseWalk : public ::testing::TestWithParam<PulseWalkRow> {};

TEST_P(TypedPortPulseWalk, ThePulseTestAndTheUnlistedLayoutOnATypedPathThenChannelsThenOtherAsciiKeepTheProgram) {
    const PulseWalkRow& row = GetParam();
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    std::filesystem::create_directories(t.dir.path() / "typed");
    VirtualSerialPair typed((t.dir.path() / "typed").string());
    ASSERT_TRUE(typed.available());
    if (row.skiCross) {
        ASSERT_EQ(t.app().Main(), StartupResult::Running);
        t.window().resize(1280, 760);
        const std::string race = writeRace(t.dir, {.racers = 5});
        {
            RaceSettings s;
            s.RaceFilePath = race;
            ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
            s.Discipline = "SX";
            ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        }
        ChoicePanelForm* races = t.raceChoicePanel();
        ASSERT_NE(races, nullptr);
        t.op.file(race);
        t.op.button("TIME RACERS QUALIFICATION", 2);  // "TIME"
        races->press(2);
        ASSERT_TRUE(waitUntil([&] { return t.op.done() && t.app().race.RaceFilePath == race; })) << t.op.report();
        ASSERT_TRUE(t.app().state.MenuActive) << t.op.report();
        ASSERT_TRUE(t.op.unexpected.empty()) << t.op.report();
    } else {
        ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    }
    ProgramEndWatch end(t);
    TimerSimulator timy("Timy");
    QTimer lines;
    int sent = 0;
    QObject::connect(&lines, &QTimer::timeout, [&] {
        ++sent;
        if (sent % 7 == 3)
            typed.write("NO TIME ON THIS LINE\r");
        else if (sent % 7 == 5)
            typed.write("C1  10:0");  // a line cut short, run into the next one
        else
            typed.write(timy.pulse(sent % 2 ? "C1" : "C0", tod(10, 2, sent % 60)));
    });
    if (row.linesAllAlong) lines.start(3);

    t.clickPanel(1, 2);
    ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.devicePanel() != nullptr; }));
    t.program->timerWindows.devicePanel()->cmdFunc(1)->click();
    ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.timerPanel() != nullptr; }));
    t.op.pick("", "Another device");
    t.op.type("Type the path", typed.programEnd());
    t.program->timerWindows.timerPanel()->cmdFunc(5)->click();
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    ASSERT_TRUE(t.op.unexpected.empty()) << t.op.report();

    // The pulse test: a start line shows its channel; Esc ends the test.
    bool pulseShown = false;
    t.op.then("", [&](QWidget* w) {
        auto* form = qobject_cast<frmTimerTst*>(w);
        if (!form) return;
        typed.write(timy.pulse("C0", tod(10, 0, 10)));
        auto* channel = form->findChild<QLabel*>(QStringLiteral("lblTimer5"));
        pulseShown = channel && waitUntil([&] { return !channel->text().trimmed().isEmpty(); });
        pressKey(form, Qt::Key_Escape);
    });
    t.program->timerWindows.timerPanel()->cmdFunc(28)->click();
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    EXPECT_TRUE(pulseShown) << t.op.report();

    // The unlisted timer on the same typed path: RS232, the path typed, the
    // serial settings as offered, a line learned, then Cancel. With lines
    // coming all along, the line learned is whichever came first.
    t.op.button("Select Communication Protocol", 2);
    t.op.pick("", "Another device");
    t.op.type("Type the path", typed.programEnd());
    t.op.then("", [&](QWidget* w) {
        if (auto* form = qobject_cast<frmComSettings*>(w)) form->cmdOkay()->click();
    });
    bool learned = false;
    t.op.then("", [&](QWidget* w) {
        auto* form = qobject_cast<frmTimerOther*>(w);
        if (!form) return;
        typed.write("C1  10:00:20.00  0002\r");
        learned = waitUntil([&] {
            const QString shown = form->Pulse()->text();
            return row.linesAllAlong ? !shown.trimmed().isEmpty() : shown.startsWith(QStringLiteral("C1  10:00:20.00"));
        });
        form->cmdCancel()->click();
    });
    t.program->timerWindows.timerPanel()->cmdFunc(27)->click();
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    EXPECT_TRUE(learned) << t.op.report();
    t.program->timerWindows.timerPanel()->cmdFunc(29)->click();
    ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.devicePanel() != nullptr; }));
    pressKey(t.program->timerWindows.devicePanel(), Qt::Key_F10);
    ASSERT_TRUE(waitUntil([&] { return t.app().state.MenuActive; })) << "F10 leaves the device panel";
    // The timer goes on sending while no window reads it.
    for (int k = 0; k < 20; ++k) typed.write(timy.pulse(k % 2 ? "C1" : "C0", tod(10, 1, k)));

    t.clickPanel(1, 3);
    QPointer<frmTimerConfig> config;
    ASSERT_TRUE(waitUntil([&] { return (config = t.program->timerWindows.timerConfig()) != nullptr; }));
    typeInto(config->Channel(0), "0");
    typeInto(config->Channel(6), "1");
    config->cmdOkay()->click();
    ASSERT_TRUE(waitUntil([&] { return t.app().state.MenuActive && config.isNull(); }));
    EXPECT_EQ(TrimStr(t.app().race.ChannelCodes[kChanStart]), "0");
    EXPECT_EQ(TrimStr(t.app().race.ChannelCodes[kChanFinish]), "1");

    bool asciiPage = false;
    t.op.then("", [&](QWidget* w) {
        auto* form = qobject_cast<frmRacerLoad*>(w);
        if (!form) return;
        form->OptFileFormat(1)->click();
        form->cmdOkay()->click();
        asciiPage = waitUntil([&] {
            return form->isVisible() && form->dspFrame(0)->title().contains(QStringLiteral("Ascii"));
        });
        form->cmdCancel()->click();
    });
    t.clickPanel(1, 4);
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    lines.stop();
    EXPECT_TRUE(asciiPage);
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
    EXPECT_TRUE(t.window().isVisible()) << "the program's window stays";
    EXPECT_FALSE(end.programEnded()) << "exit code " << end.exitCode;
    EXPECT_TRUE(t.app().state.MenuActive);
    EXPECT_EQ(emptyFrames(t.window()), 0);
    if (row.linesAllAlong) {
        EXPECT_GT(sent, 20) << "the timer sent lines all along the walk";
    }
}

INSTANTIATE_TEST_SUITE_P(Races, TypedPortPulseWalk,
                         ::testing::Values(PulseWalkRow{"OneCourseRace", false, false},
                                           PulseWalkRow{"SkiCrossRaceOpenedForTiming", true, false},
                                           PulseWalkRow{"TimerSendingAllAlong", false, true},
                                           PulseWalkRow{"SkiCrossRaceWithTheTimerSendingAllAlong", true, true}),
                         [](const ::testing::TestParamInfo<PulseWalkRow>& info) { return info.param.name; });

}  // namespace
}  // namespace vexal::test
