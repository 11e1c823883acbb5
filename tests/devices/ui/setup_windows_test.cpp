// The timer set-up in its windows over real links: the timer played on a
// socat pty pair and on a TCP socket on 127.0.0.1, the operator's answers
// scripted. A timer is chosen from the ports the PC lists, its channels are
// typed into frmTimerConfig, the clock is synchronised in frmSyncTimer and
// the pulse test shows what arrives; the main menu's steps open in turn.
// With VEXAL_SHOTS_DIR set, screenshots of the forms are saved there.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QNetworkInterface>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "devices/boxes_notices.h"
#include "devices/scripted_setup_hooks.h"
#include "devices/timer_catalogue.h"
#include "devices/timer_choice.h"
#include "devices/timer_lines.h"
#include "devices/ui/frm_choice_panels.h"
#include "devices/ui/frm_com_settings.h"
#include "devices/ui/frm_sync_timer.h"
#include "devices/ui/frm_timer_cfg_par.h"
#include "devices/ui/frm_timer_config.h"
#include "devices/ui/frm_timer_tst.h"
#include "devices/ui/timer_setup_windows.h"
#include "fixture_paths.h"
#include "platform/qt_clock.h"
#include "platform/qt_link.h"
#include "platform/qt_network_info.h"
#include "platform/qt_port_scan.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/serial_port_map.h"
#include "racefiles/race_file.h"
#include "reports/timing_log.h"
#include "shell/menu_steps.h"
#include "support/memory_settings.h"
#include "support/menu_steps_text.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/timer_models.h"
#include "support/timer_simulator.h"
#include "support/virtual_serial_pair.h"
#include "support_qt/wait_until.h"
#include "tcp_timer.h"

namespace vexal::setup_windows_test {
namespace {

using test::TcpTimer;
using test::TimerSimulator;
using test::todUnits;

// Widgets need the full application object. It is made in the first
// environment's set-up, ahead of any environment that would make a plain
// core application, and only when tests run (not when they are listed).
class WidgetApp : public ::testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance()) return;
        if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_devices_ui";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};
struct RegisterWidgetApp {
    RegisterWidgetApp() { ::testing::AddGlobalTestEnvironment(new WidgetApp); }
};
// Registered before the environments of the other test files.
__attribute__((init_priority(101))) const RegisterWidgetApp registerWidgetApp;

// Caps for a test that would otherwise hang, not speed goals.
constexpr int CapMs = test::WaitCapMs;

bool waitFor(const std::function<bool()>& done, int capMs = CapMs) {
    return test::waitUntil(done, capMs);
}

void pressKey(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) pressKey(w, c.toUpper().unicode(), QString(c));
}

// Pictures only when asked for: tests write nothing outside their own folders.
void saveShot(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    w->grab().save(folder + QStringLiteral("/") + name);
}

class SetupWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        race.RaceFilePath = dir.file("race.cfg");
        race.RaceType = 2;
        race.TimerModel = "NONE ";
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        // The program's answers, through these windows: the main menu coming
        // back closes the panel shown last, as the main window does.
        hooks.on.returnToMainMenu = [&] {
            ++menus;
            if (shownPanel) shownPanel->deleteLater();
        };
        hooks.on.showBoardMenu = [this](int board) {
            if (!boardMenusExpected) ADD_FAILURE() << "a board menu was opened";
            boardMenus.push_back(board);
        };
        hooks.on.showParallelChannels = [this](ParallelChannelsForm& f) { windows.showParallelChannels(f); };
        hooks.on.showTimerConfig = [this](TimerConfigForm& f) { windows.showTimerConfig(f); };
        hooks.on.unlistedTimerForm = [](const std::string&) {
            ADD_FAILURE() << "the unlisted timer's form was opened";
            return false;
        };
        hooks.on.ptbClockSet = [] {
            ADD_FAILURE() << "the time base's clock set was opened";
            return false;
        };
        hooks.on.showTimerPanel = [this] { windows.showTimerPanel(); };
        hooks.on.showDevicePanel = [this] { windows.showDevicePanel(); };
        hooks.on.setTimerPanelCaption = [this](const std::string& c) { windows.setTimerPanelCaption(c); };
        hooks.on.showComSettings = [this](ComSettingsForm& f) { windows.showComSettings(f); };
        hooks.on.showPulseTest = [this](PulseTest& t, const std::string& c) { windows.showPulseTest(t, c); };
        hooks.on.showSyncTimer = [this](ClockSync& y, const std::string& c) { windows.showSyncTimer(y, c); };
        hooks.on.pickRaceFile = [this](const std::string& t, const std::string& f) {
            return windows.pickRaceFile(t, f);
        };
        // Each modal dialog, once it runs, is handed to the test's beforeModal.
        modalWatch.setInterval(5);
        QObject::connect(&modalWatch, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w == lastModal) return;
            lastModal = w;
            if (beforeModal) beforeModal(w);
        });
        modalWatch.start();
    }
    void TearDown() override {
        modalWatch.stop();
        delete shownPanel.data();
    }
    bool pty() {
        if (!test::VirtualSerialPair::socatInstalled()) return false;
        pair = std::make_unique<test::VirtualSerialPair>(dir.path().string());
        if (!pair->available()) {
            // socat is there: a pair it cannot make is a fault, not a reason to skip.
            ADD_FAILURE() << "socat made no pty pair";
            return false;
        }
        settings.saveSetting(SerialPortMap::Section, "COM3", pair->programEnd());
        return true;
    }
    std::string steps() { return menuStepsText(computeMenuSteps(race)); }
    RaceSettings saved() {
        RaceSettings s;
        s.RaceFilePath = race.RaceFilePath;
        EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 0).ok());
        return s;
    }
    // The serial settings form shown and active, the focus in its port list.
    static QComboBox* showWithThePortFocused(frmComSettings& form) {
        form.show();
        QApplication::setActiveWindow(&form);
        QComboBox* port = form.list(0);
        port->setFocus(Qt::TabFocusReason);
        test::waitUntil([&] { return port->hasFocus(); });
        return port;
    }
    // A device path typed into the port list over what it held.
    static void typePath(QComboBox* port, const std::string& path) {
        port->lineEdit()->selectAll();
        pressKey(port->lineEdit(), Qt::Key_Delete);
        typeText(port->lineEdit(), QString::fromStdString(path));
    }
    // The channel form as the set-up's timer step opens it, at a size that
    // shows every row, and active for the keys.
    frmTimerConfig* openChannelForm() {
        EXPECT_TRUE(setup.ConfigTimer());
        frmTimerConfig* form = windows.timerConfig();
        if (form) {
            form->resize(900, 700);
            QApplication::setActiveWindow(form);
        }
        return form;
    }
    // Types into a field of frmTimerConfig as the operator does: focus in,
    // keys, focus out to the next field.
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus(Qt::TabFocusReason);
        test::waitUntil([&] { return field->hasFocus(); });
        field->selectAll();
        pressKey(field, Qt::Key_Delete);
        typeText(field, text);
        QApplication::processEvents();
    }

    test::TempDir dir;
    test::ScriptedUi ui;
    test::MemorySettings settings;
    QtClock clock;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    RaceSettings race;
    BoardSettings boards{race};
    SerialPortMap portMap{settings};
    QtSerialLink timerSerial{portMap}, display{portMap}, matrix{portMap};
    QtTcpLink timerSocket, formSocket;
    BoxesNotices notices{boxes};
    Devices devices{DeviceLinks{timerSerial, timerSocket, display, matrix}, race, boards, clock, clock, notices};
    QtPortScan ports{settings};
    QtNetworkInfo network;
    // The channel forms are these windows'; the board menus, the unlisted
    // timer's form and the time base's clock set are not part of these tests.
    test::ScriptedSetupHooks hooks{race, boxes};
    TimerSetup setup{race, boards, devices, notices, boxes, clock, ports, network, formSocket, hooks};
    // The choice panels in the main menu's place: the panel shown before goes
    // once its handler has returned, as the main window does it.
    struct Host : PanelHost {
        std::vector<QString> hosted;
        QPointer<QWidget>& shown;
        explicit Host(QPointer<QWidget>& shown) : shown(shown) {}
        void showPanel(QWidget* panel) override {
            hosted.push_back(panel->objectName());
            if (shown) shown->deleteLater();
            shown = panel;
            panel->resize(1024, 700);
            panel->show();
            panel->setFocus();
        }
    };
    QPointer<QWidget> shownPanel;
    Host host{shownPanel};
    TimerSetupWindows windows{setup, texts, host, nullptr};
    // Called with each modal dialog once it runs (the tests drive it here).
    std::function<void(QWidget*)> beforeModal;
    QTimer modalWatch;
    QPointer<QWidget> lastModal;
    std::unique_ptr<test::VirtualSerialPair> pair;
    int menus = 0;
    // The board menus the device panel opened (1 the first board, 2 the second).
    std::vector<int> boardMenus;
    bool boardMenusExpected = false;
};

// The accelerators of a form's buttons and frames that more than one of them
// share, each with the captions that share it ("" when every one is unique).
std::string sharedAccelerators(const QList<QWidget*>& forms) {
    std::map<int, QStringList> captions;
    for (QWidget* form : forms) {
        for (auto* b : form->findChildren<QAbstractButton*>()) {
            if (b->isHidden()) continue;
            const QKeySequence key = b->shortcut().isEmpty() ? QKeySequence::mnemonic(b->text()) : b->shortcut();
            captions[key[0].toCombined()] << b->text();
        }
        for (auto* g : form->findChildren<QGroupBox*>())
            captions[QKeySequence::mnemonic(g->title())[0].toCombined()] << g->title();
    }
    std::string out;
    for (const auto& [key, texts] : captions)
        if (key != 0 && texts.size() > 1) out += texts.join(QStringLiteral(" | ")).toStdString() + "\n";
    return out;
}

// Every button of the device panel and of the timer panel has an accelerator
// of its own, also once a timer is chosen and its caption heads the panel.
// The captions show no hot-key mark (an underlined "i)" read as "j)"): the
// models' letters stand in their captions, and Alt with the letter chooses.
TEST_F(SetupWindowsTest, NoTwoButtonsOfAPanelShareAnAccelerator) {
    race.TimerMenuId = 2450;  // the caption "&j)  TAG HEURER - CHRONOPRINTER 505"
    windows.showDevicePanel();
    ASSERT_NE(windows.devicePanel(), nullptr);
    windows.devicePanel()->cmdFunc(1)->click();
    ASSERT_NE(windows.timerPanel(), nullptr);
    frmTimers* timers = windows.timerPanel();
    // Opened on a chosen timer, the panel names it: the entry loses its
    // letter and one blank, so two blanks follow the "<".
    EXPECT_EQ(timers->frameCaption().toStdString(), "Active Timer <  TAG HEURER - CHRONOPRINTER 505 >");
    ASSERT_EQ(timers->findChildren<QPushButton*>().size(), 18);
    EXPECT_EQ(sharedAccelerators({timers}), "");
    for (auto* b : timers->findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->text().contains('&')) << b->text().toStdString();
        EXPECT_FALSE(b->shortcut().isEmpty()) << b->text().toStdString();
    }
    EXPECT_EQ(timers->cmdFunc(9)->text().toStdString(), "i)  TAG HEURER - CHRONOPRINTER 502");
    EXPECT_EQ(timers->cmdFunc(9)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_I));
    EXPECT_EQ(timers->cmdFunc(10)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_J));
    EXPECT_EQ(timers->cmdFunc(29)->text().toStdString(), "EXIT TIMER CHOICE");
    EXPECT_EQ(timers->cmdFunc(29)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
    saveShot(timers, QStringLiteral("frmTimers-captions.png"));
    frmDevices devices(setup, texts);
    EXPECT_EQ(sharedAccelerators({&devices}), "");
    EXPECT_EQ(devices.cmdFunc(1)->text().toStdString(), "Choose Timer");
    EXPECT_EQ(devices.cmdFunc(1)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_T));
}

// The device panel's frame says what it chooses; the timer panel's says
// "Choose Timer" until a timer is chosen. Esc leaves either panel as its exit
// button does: the timer panel goes back to the device panel, the device
// panel back to the main menu.
TEST_F(SetupWindowsTest, ThePanelsFramesAndEscapeLeaveEachPanelByItsExit) {
    windows.showDevicePanel();
    ASSERT_NE(windows.devicePanel(), nullptr);
    EXPECT_EQ(windows.devicePanel()->frameCaption().toStdString(), "Choose Devices");
    windows.devicePanel()->cmdFunc(1)->click();
    ASSERT_NE(windows.timerPanel(), nullptr);
    QPointer<frmTimers> timers = windows.timerPanel();
    EXPECT_EQ(timers->frameCaption().toStdString(), "Choose Timer");
    // Models 1-9 down the left column, the others and the unlisted timer on
    // the right; the pulse test, then the exit, below both.
    timers->resize(900, 600);
    timers->layout()->activate();
    for (QLayout* l : timers->findChildren<QLayout*>()) l->activate();
    auto at = [&](int k) { return timers->cmdFunc(k)->geometry(); };
    EXPECT_EQ(at(9).x(), at(1).x());
    EXPECT_GT(at(9).y(), at(1).y());
    EXPECT_GT(at(10).x(), at(1).x());
    EXPECT_EQ(at(27).x(), at(10).x());
    EXPECT_GT(at(28).y(), at(9).y());
    EXPECT_GT(at(28).y(), at(27).y());
    EXPECT_GT(at(29).y(), at(28).y());
    EXPECT_GT(at(28).width(), at(27).right() - at(1).x() - 20) << "across both columns";

    pressKey(timers, Qt::Key_Escape);
    test::waitUntil([&] {
        return (windows.devicePanel() != nullptr) && (timers.isNull() || !timers->isVisible()) && menus == 0 &&
               race.TimerMenuId == 0;
    });
    ASSERT_NE(windows.devicePanel(), nullptr) << "Esc on the timer panel comes back to the device panel";
    EXPECT_TRUE(timers.isNull() || !timers->isVisible());
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(race.TimerMenuId, 0) << "leaving chooses no timer";

    pressKey(windows.devicePanel(), Qt::Key_Escape);
    EXPECT_EQ(menus, 1);

    // The panels' menus hold the same choices and do what the buttons do.
    windows.showDevicePanel();
    ASSERT_NE(windows.devicePanel()->menu, nullptr);
    QStringList entries;
    for (QAction* a : windows.devicePanel()->menu->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entries.join('|').toStdString(),
              "Choose &Timer|Choose &1st Display Board|Choose &2nd Display Board|-|E&xit Device Choice");
    windows.devicePanel()->menu->actions().first()->trigger();
    ASSERT_NE(windows.timerPanel(), nullptr);
    QList<QAction*> timerEntries = windows.timerPanel()->menu->actions();
    ASSERT_EQ(timerEntries.size(), 20);  // 15 models, the unlisted timer, the test and the exit, two lines
    EXPECT_EQ(timerEntries[15]->text().toStdString(), "&z)  OTHER TIMER SETUP");
    EXPECT_TRUE(timerEntries[16]->isSeparator());
    EXPECT_EQ(timerEntries[17]->text().toStdString(), "&TEST TIMER PULSE");
    EXPECT_TRUE(timerEntries[18]->isSeparator());
    EXPECT_EQ(timerEntries[19]->text().toStdString(), "E&XIT TIMER CHOICE");
    const int menusBefore = menus;
    timerEntries[19]->trigger();  // back to the device panel
    ASSERT_NE(windows.devicePanel(), nullptr);
    windows.devicePanel()->menu->actions().last()->trigger();
    EXPECT_EQ(menus, menusBefore + 1);

    // The board buttons open each its own board's menu.
    boardMenusExpected = true;
    windows.showDevicePanel();
    windows.devicePanel()->cmdFunc(2)->click();
    windows.showDevicePanel();
    windows.devicePanel()->cmdFunc(3)->click();
    EXPECT_EQ(boardMenus, (std::vector<int>{1, 2}));
}

TEST_F(SetupWindowsTest, PortScanListsTheFreePtyAndNotOneInUse) {
    if (!pty()) GTEST_SKIP() << "no socat pty pair";
    auto listed = [&] {
        const auto found = ports.scanPorts();
        return std::find(found.begin(), found.end(), "COM3") != found.end();
    };
    EXPECT_TRUE(listed());
    SerialSettings held;
    held.port = "COM3";
    held.portNumber = 3;
    held.baud = 9600;
    QtSerialLink holder{portMap};
    ASSERT_TRUE(holder.openSerial(held));
    EXPECT_FALSE(listed());
    holder.close();
}

// The port list shows the device each name opens; the name chosen is kept
// with its device; a port that does not open names its device and why.
TEST_F(SetupWindowsTest, PortsShowTheirDevicesAndAPortThatWillNotOpenSaysWhich) {
    if (!pty()) GTEST_SKIP() << "no socat pty pair";
    ports.scanPorts();
    EXPECT_EQ(ports.describePort("COM3"), "COM3  " + pair->programEnd());
    ports.keepPort("COM3");
    EXPECT_EQ(settings.getSetting(SerialPortMap::Section, "COM3"), pair->programEnd());

    settings.saveSetting(SerialPortMap::Section, "COM9", dir.file("no-such-port"));
    SerialSettings s;
    s.port = "COM9";
    s.portNumber = 9;
    s.baud = 9600;
    QtSerialLink link{portMap};
    EXPECT_FALSE(link.openSerial(s));
    EXPECT_NE(link.errorText().find(dir.file("no-such-port")), std::string::npos) << link.errorText();
    EXPECT_NE(link.errorText().find("no such device"), std::string::npos) << link.errorText();
}

// A timer on a device the system does not list (a socat pty that no COM name
// reaches): chosen from the timer panel by typing its path, it gets a COM name
// kept in the settings with its device, and the timer's link opens it.
TEST_F(SetupWindowsTest, ATimerOnADeviceTheSystemDoesNotListIsChosenByItsPath) {
    if (!test::VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    test::VirtualSerialPair unlisted(dir.path().string());
    ASSERT_TRUE(unlisted.available());
    for (const std::string& name : ports.scanPorts())
        ASSERT_NE(ports.describePort(name).find(unlisted.programEnd()), 0u) << "the pty is not listed";

    windows.showDevicePanel();
    windows.devicePanel()->cmdFunc(1)->click();
    ASSERT_NE(windows.timerPanel(), nullptr);
    ui.listAnswers = {texts.ResText(7224)};
    ui.inputAnswers = {{1, unlisted.programEnd()}};
    windows.timerPanel()->cmdFunc(5)->click();  // Timy
    EXPECT_TRUE(setup.TimerChoiceOk);
    const std::string port = TrimStr(saved().TimerComPort);
    ASSERT_EQ(port.rfind("COM", 0), 0u) << port;
    EXPECT_EQ(settings.getSetting(SerialPortMap::Section, port), unlisted.programEnd());
    EXPECT_EQ(TrimStr(saved().TimerCommSettings).rfind(port + ":", 0), 0u) << saved().TimerCommSettings;

    // The timer's link opens that device: a line from the timer arrives.
    devices.DeviceIO("TIMER", saved().TimerCommSettings + SerialOpenSuffix, "OPEN");
    ASSERT_EQ(devices.CommsError, 0);
    const std::string line = TimerSimulator("Timy").pulse("C0", todUnits(10, 15, 0, 12300));
    ASSERT_TRUE(unlisted.write(line));
    std::string got;
    waitFor([&] {
        if (got.empty()) got = devices.DeviceIO("TIMER", "", "RECV");
        return !got.empty();
    });
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.substr(0, 12), line.substr(0, 12));
    devices.DeviceIO("TIMER", "", "CLOSE");

    // The synchronisation window names the timer's port by the path typed,
    // not by the COM name it is filed under.
    std::string status;
    beforeModal = [&](QWidget* w) {
        auto* sync = qobject_cast<frmSyncTimer*>(w);
        if (!sync) return;
        QTimer::singleShot(0, sync, [&, sync] {
            if (auto* label = sync->findChild<QLabel*>(QStringLiteral("lblTimer0")))
                status = label->text().toStdString();
            sync->Command1()->click();
        });
    };
    setup.SyncTimer("C0", StripHotKeys(texts.ResText(2705)) + "  < Timy >");
    EXPECT_EQ(status, "PLEASE TRANSMIT TIMER PULSE < " + unlisted.programEnd() + " >");
    beforeModal = {};

    // A path that is no serial device is refused and named.
    ui.shown.clear();
    std::string why;
    EXPECT_EQ(ports.nameForDevice(dir.file("no-such-device"), why), "");
    EXPECT_FALSE(why.empty());
}

// A device typed by its path takes the first free name up to the last one,
// COM256; with every name taken it is refused and the operator told why.
TEST_F(SetupWindowsTest, ADeviceTypedByItsPathTakesTheLastFreeNameAndNoneBeyond) {
    if (!test::VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    test::VirtualSerialPair first(dir.path().string()), second(dir.path().string());
    ASSERT_TRUE(first.available());
    ASSERT_TRUE(second.available());
    for (int n = 1; n <= 255; ++n)
        settings.saveSetting(SerialPortMap::Section, "COM" + std::to_string(n), dir.file("gone" + std::to_string(n)));
    std::string why;
    EXPECT_EQ(ports.nameForDevice(first.programEnd(), why), "COM256") << why;
    EXPECT_EQ(settings.getSetting(SerialPortMap::Section, "COM256"), first.programEnd());
    // The same device asked again keeps its name.
    EXPECT_EQ(ports.nameForDevice(first.programEnd(), why), "COM256") << why;
    why.clear();
    EXPECT_EQ(ports.nameForDevice(second.programEnd(), why), "");
    EXPECT_NE(why.find("COM256"), std::string::npos) << why;
}

TEST_F(SetupWindowsTest, NetworkAddressIsAnIpv4AddressOrNone) {
    // The IPv4 addresses a peer on the network can reach this PC at: those of
    // the interfaces in use, other than the loopback.
    std::vector<std::string> reachable;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlags(QNetworkInterface::IsUp | QNetworkInterface::IsRunning)) continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback())
                reachable.push_back(entry.ip().toString().toStdString());
    }
    const std::string a = network.localAddress();
    if (reachable.empty()) {
        EXPECT_EQ(a, "");
        GTEST_SKIP() << "no network";
    }
    EXPECT_EQ(std::count(a.begin(), a.end(), '.'), 3) << a;
    EXPECT_NE(a.rfind("127.", 0), 0u) << a;
    EXPECT_NE(std::find(reachable.begin(), reachable.end(), a), reachable.end()) << a;
}

TEST_F(SetupWindowsTest, ChoosingConfiguringAndSynchronisingOpensTheStepsInTurn) {
    if (!pty()) GTEST_SKIP() << "no socat pty pair";
    EXPECT_EQ(steps(), "1100000001");

    // Choose &Devices: the device panel, then the Timy from the timer panel.
    windows.showDevicePanel();
    ASSERT_NE(windows.devicePanel(), nullptr);
    windows.devicePanel()->cmdFunc(1)->click();
    ASSERT_NE(windows.timerPanel(), nullptr);
    ui.listAnswers = {"COM3"};
    windows.timerPanel()->cmdFunc(5)->click();  // Timy
    EXPECT_TRUE(setup.TimerChoiceOk);
    EXPECT_EQ(windows.timerPanel()->frameCaption().toStdString(),
              "Choose Timer  < " + StripHotKeys(texts.ResText(2445)) + " >");
    EXPECT_EQ(saved().TimerComPort, "COM3 ");
    windows.timerPanel()->resize(900, 560);
    saveShot(windows.timerPanel(), QStringLiteral("frmTimers.png"));
    EXPECT_EQ(steps(), "1110000001");

    // C&onfig Timer: codes typed into the form.
    frmTimerConfig* form = openChannelForm();
    ASSERT_NE(form, nullptr);
    type(form->Channel(0), QStringLiteral("c0"));
    form->cmdTrap(6)->click();
    type(form->Channel(6), QStringLiteral("c1"));
    type(form->Channel(16), QStringLiteral("c8"));
    type(form->TrapLen(6), QStringLiteral("45.5"));
    type(form->Channel(1), QStringLiteral("c2"));
    form->Channel(2)->setFocus(Qt::TabFocusReason);
    test::waitUntil([&] { return form->Channel(0)->text() == QStringLiteral("C0") && form->TrapLen(6)->isVisible(); });
    EXPECT_EQ(form->Channel(0)->text(), QStringLiteral("C0"));
    EXPECT_TRUE(form->TrapLen(6)->isVisible());
    saveShot(form, QStringLiteral("frmTimerConfig.png"));
    form->cmdOkay()->click();
    EXPECT_EQ(menus, 1);
    const RaceSettings s = saved();
    EXPECT_EQ(s.ChannelCodes[kChanStart], "C0 ");
    EXPECT_EQ(s.ChannelCodes[kChanInt1], "C2 ");
    EXPECT_EQ(s.ChannelCodes[kChanFinish], "C1 ");
    EXPECT_EQ(s.ChannelCodes[kChanSpd6], "C8 ");
    EXPECT_DOUBLE_EQ(s.TrapDistance[6], 45.5);
    EXPECT_EQ(s.IntCount, 1);
    EXPECT_EQ(steps(), "1111110001");

    // &Sync Time: one pulse on the start channel over the pty.
    bool shown = false;
    beforeModal = [&](QWidget* w) {
        auto* sync = qobject_cast<frmSyncTimer*>(w);
        if (!sync) return;
        QTimer::singleShot(0, sync, [&, sync] {
            shown = true;
            pair->write(TimerSimulator("Timy").pulse("C0", todUnits(10, 15, 0, 12300)));
            waitFor([&] { return race.SyncOffset > 0; });
            saveShot(sync, QStringLiteral("frmSyncTimer.png"));
            sync->Command1()->click();  // the copy question cancelled
        });
    };
    EXPECT_TRUE(setup.SyncTimer("C0", StripHotKeys(texts.ResText(2705)) + "  < Timy >"));
    EXPECT_TRUE(shown);
    EXPECT_NEAR(race.SyncOffset, 36900.123, 1e-9);
    EXPECT_GT(race.SyncStamp, 0);
    EXPECT_EQ(steps(), "1111110011");
    EXPECT_NE(
        test::TempDir::readFile(timingLogPath(race.RaceFilePath)).find("PC AND TIMER SYNCHRONIZED AT 10:15:00.1230"),
        std::string::npos);
    double stored = 0;
    const std::string bytes = test::TempDir::readFile(race.RaceFilePath);
    std::memcpy(&stored, bytes.data() + 147, 8);
    EXPECT_NEAR(stored, 36900.123, 1e-9);
    EXPECT_FALSE(timerSerial.isOpen());
}

TEST_F(SetupWindowsTest, PulseTestOverATcpTimer) {
    TcpTimer timer;
    applyTimerModel(race, *findTimerModel("TG540"), {.tcp = true});
    race.TimerIP = "127.0.0.1";
    race.TimerPort = std::to_string(timer.port());
    race.TimerComPort = "";
    refreshDerivedSettings(race);
    bool shown = false;
    beforeModal = [&](QWidget* w) {
        auto* test = qobject_cast<frmTimerTst*>(w);
        if (!test) return;
        QTimer::singleShot(0, test, [&, test] {
            shown = true;
            ASSERT_TRUE(waitFor([&] { return timer.connectionWaiting(); }) && timer.accept());
            TimerSimulator tg540("TG540");
            timer.send(tg540.pulse("1", todUnits(9, 0, 1, 25000)));
            EXPECT_TRUE(waitFor([&] { return test->lblTimer(5)->text() == QStringLiteral("1  "); }));
            EXPECT_EQ(test->lblTimer(6)->text(), QStringLiteral("09:00:01.2500"));
            timer.send(tg540.pulse("4", todUnits(9, 0, 7, 50000)));
            EXPECT_TRUE(waitFor([&] { return test->lblTimer(6)->text() == QStringLiteral("09:00:07.5000"); }));
            EXPECT_EQ(test->lblTimer(5)->text(), QStringLiteral("4  "));
            saveShot(test, QStringLiteral("frmTimerTst.png"));
            pressKey(test, Qt::Key_Escape);
        });
    };
    setup.TimerChoice(StripHotKeys(texts.ResText(2468)), 0);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(setup.pulseTest.PulseTestMode);
}

// A run recorded at a real race (an ALGE timer with the Timy's lines), sent
// line by line exactly as recorded, bib entries and the timer's own run
// times among the pulses, over a pty pair and over TCP on 127.0.0.1: the
// synchronisation window takes every start as its pulse and the pulse test
// shows every pulse; the 68 bib entries (never more than three in a row in
// the recording) never close either window.
// The pty pair and TCP are rows of their own, run beside each other.
class SetupWindowsRecordedRun : public SetupWindowsTest, public testing::WithParamInterface<bool> {};

TEST_P(SetupWindowsRecordedRun, RecordedTimyRunThroughSynchronisationAndPulseTest) {
    const std::string bytes =
        test::TempDir::readFile(std::string(VEXAL_SHARED_FIXTURE_DIR) + "/timers/alge-timy-run.txt");
    std::vector<std::string> lines;
    for (std::size_t from = 0, cr = bytes.find('\r'); cr != std::string::npos;
         from = cr + 1, cr = bytes.find('\r', from))
        lines.push_back(bytes.substr(from, cr + 1 - from));
    ASSERT_EQ(lines.size(), 260u) << "fixture missing";

    const bool tcp = GetParam();
    SCOPED_TRACE(tcp ? "TCP" : "pty");
    std::unique_ptr<TcpTimer> timer;
    applyTimerModel(race, *findTimerModel("Timy"));
    race.ChannelCodes[kChanStart] = "C0 ";
    race.ChannelCodes[kChanFinish] = "C1 ";
    if (tcp) {
        timer = std::make_unique<TcpTimer>();
        race.TimerLink = "TCPIP";
        race.TimerIP = "127.0.0.1";
        race.TimerPort = std::to_string(timer->port());
        race.TimerComPort = "";
    } else {
        if (!pty()) return;
        race.TimerComPort = "COM3 ";
    }
    refreshDerivedSettings(race);
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    auto send = [&](const std::string& line) {
        if (tcp) return timer->send(line);
        return pair->write(line);
    };
    auto connect = [&] { return !tcp || (waitFor([&] { return timer->connectionWaiting(); }) && timer->accept()); };

    // The synchronisation window: each line is taken as the serial
    // port's receive event takes it, before the next comes.
    ClockSync& sync = setup.clockSync;
    int synchronised = 0, linesSeen = 0;
    beforeModal = [&](QWidget* w) {
        auto* form = qobject_cast<frmSyncTimer*>(w);
        if (!form) return;
        QTimer::singleShot(0, form, [&, form] {
            // The window closes however the lines went.
            const std::unique_ptr<QWidget, void (*)(QWidget*)> closer(form,
                                                                      [](QWidget* w) { pressKey(w, Qt::Key_Escape); });
            ASSERT_TRUE(connect());
            for (const std::string& line : lines) {
                SCOPED_TRACE(line);
                sync.status.clear();
                ASSERT_TRUE(send(line));
                if (line[0] == 'n') {
                    // A bib entry is the timer's normal traffic: it is
                    // read and never counts as a line without a time.
                    waitFor(
                        [&] {
                            form->poll();
                            return false;
                        },
                        300);
                    EXPECT_EQ(sync.linesWithoutTime, 0);
                } else {
                    ASSERT_TRUE(waitFor([&] {
                        form->poll();
                        return !sync.status.empty();
                    }));
                    const std::string body = line.substr(0, line.size() - 1);
                    if (body.substr(6, 2) == "C0") {
                        EXPECT_EQ(sync.status, "PC AND TIMER SYNCHRONIZED AT " + body.substr(10, 13));
                        EXPECT_NEAR(race.SyncOffset, timeOfDayUnits(body.substr(10, 13)) / 1e5, 1e-9);
                        ++synchronised;
                    } else {
                        EXPECT_EQ(sync.status, texts.ResText(2708) + "\r\n" + body);
                    }
                    EXPECT_EQ(sync.linesWithoutTime, 0);
                }
                ++linesSeen;
            }
        });
    };
    EXPECT_TRUE(setup.SyncTimer("C0", StripHotKeys(texts.ResText(2705)) + "  < Timy >"));
    EXPECT_EQ(linesSeen, 260);
    EXPECT_EQ(synchronised, 64);
    EXPECT_EQ(ui.ofKind("button").size(), 0u) << "a box was shown: " << ui.lastBoxText();

    // The pulse test, over the same link.
    PulseTest& pulses = setup.pulseTest;
    int shown = 0;
    linesSeen = 0;
    beforeModal = [&](QWidget* w) {
        auto* form = qobject_cast<frmTimerTst*>(w);
        if (!form) return;
        QTimer::singleShot(0, form, [&, form] {
            const std::unique_ptr<QWidget, void (*)(QWidget*)> closer(form,
                                                                      [](QWidget* w) { pressKey(w, Qt::Key_Escape); });
            ASSERT_TRUE(connect());
            for (const std::string& line : lines) {
                SCOPED_TRACE(line);
                pulses.heading.clear();
                ASSERT_TRUE(send(line));
                ASSERT_TRUE(waitFor([&] {
                    form->poll();
                    return !pulses.heading.empty();
                }));
                ++linesSeen;
                if (line[0] == 'n') {
                    EXPECT_EQ(pulses.linesWithoutTime, 0);
                    continue;
                }
                EXPECT_EQ(pulses.channel, line.substr(6, 2) + " ");
                // The run-time lines carry two decimals: shown with the timer's four.
                std::string expected = TrimStr(line.substr(10, 13));
                expected.resize(13, '0');
                EXPECT_EQ(pulses.timeOfDay, expected);
                EXPECT_EQ(form->lblTimer(6)->text().toStdString(), expected);
                ++shown;
            }
        });
    };
    setup.TimerChoice(StripHotKeys(texts.ResText(2468)), 0);
    EXPECT_EQ(linesSeen, 260);
    EXPECT_EQ(shown, 192);
    EXPECT_FALSE(pulses.PulseTestMode);
    EXPECT_EQ(ui.ofKind("button").size(), 0u) << "a box was shown: " << ui.lastBoxText();
    pair.reset();
}

INSTANTIATE_TEST_SUITE_P(SetupWindowsTest, SetupWindowsRecordedRun, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& link) { return link.param ? "Tcp" : "Pty"; });

TEST_F(SetupWindowsTest, PanelsShownByTheMainWindowsHost) {
    const std::vector<QString>& hosted = host.hosted;
    windows.showDevicePanel();
    windows.devicePanel()->cmdFunc(1)->click();
    EXPECT_EQ(hosted, (std::vector<QString>{QStringLiteral("frmDevices"), QStringLiteral("frmTimers")}));
    windows.timerPanel()->cmdFunc(29)->click();  // back to the device choice
    ASSERT_EQ(hosted.size(), 3u);
    pressKey(windows.devicePanel(), Qt::Key_Escape);  // leaves the device choice
    EXPECT_EQ(menus, 1);
}

TEST_F(SetupWindowsTest, ChannelFormRefusesAndCancels) {
    ASSERT_TRUE(setup.ConfigTimer());
    frmTimerConfig* form = windows.timerConfig();
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(form);
    type(form->Channel(0), QStringLiteral("c0"));
    type(form->Channel(6), QStringLiteral("c0"));
    // Okay while the duplicate field still has the focus: refused there.
    form->cmdOkay()->click();
    ASSERT_FALSE(ui.ofKind("button").empty());
    EXPECT_EQ(ui.ofKind("button").back().text, "Duplicate Channel Names Not Allowed -- Please Change");
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(form->isVisible());
    // Escape in a field is Cancel: nothing stored, the main menu back.
    form->Channel(6)->setFocus(Qt::TabFocusReason);
    pressKey(form->Channel(6), Qt::Key_Escape);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(saved().ChannelCodes[kChanStart], "   ");
    EXPECT_TRUE(waitFor([&] { return windows.timerConfig() == nullptr; }));
}

// Esc is Cancel wherever the focus stands in the channel form, on a field
// or on one of its buttons: nothing typed is stored, the main menu comes
// back once and the form goes.
TEST_F(SetupWindowsTest, EscFromAFieldOrAButtonCancelsTheChannelFormOnce) {
    for (const int where : {0, 1, 2}) {
        SCOPED_TRACE(where == 0 ? "a field" : where == 1 ? "Okay" : "Cancel");
        frmTimerConfig* form = openChannelForm();
        ASSERT_NE(form, nullptr);
        type(form->Channel(0), QStringLiteral("c0"));
        QWidget* target = where == 0   ? static_cast<QWidget*>(form->Channel(0))
                          : where == 1 ? static_cast<QWidget*>(form->cmdOkay())
                                       : static_cast<QWidget*>(form->cmdCancel());
        target->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::waitUntil([&] { return target->hasFocus(); }));
        const int before = menus;
        pressKey(target, Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return windows.timerConfig() == nullptr; }));
        EXPECT_EQ(menus, before + 1);
        EXPECT_EQ(saved().ChannelCodes[kChanStart], "   ");
    }
}

TEST_F(SetupWindowsTest, SerialSettingsFormWritesThePickedValues) {
    if (!pty()) GTEST_SKIP() << "no socat pty pair";
    ComSettingsForm& rules = setup.comSettings;
    rules.ComSettingsDevice = "Display";
    race.DspBoard.Baud = "2400";
    ASSERT_TRUE(rules.Load());
    frmComSettings form(rules, texts);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Comm Settings for Display"));
    EXPECT_EQ(form.list(1)->currentText(), QStringLiteral("  2400"));
    EXPECT_EQ(form.list(0)->currentIndex(), -1);
    const int com3 = form.list(0)->findText(QStringLiteral("COM3"), Qt::MatchStartsWith);
    ASSERT_GE(com3, 0);
    form.show();
    // Port, speed, parity, data bits and stop bits stand side by side, in
    // that order, none over another.
    for (int k = 1; k < 5; ++k) EXPECT_GT(form.list(k)->geometry().left(), form.list(k - 1)->geometry().right()) << k;
    for (int k : {0, 1}) {
        form.list(k)->setFocus(Qt::TabFocusReason);
        test::waitUntil([&] { return form.list(k)->hasFocus(); });
        form.list(k)->setCurrentIndex(k == 0 ? com3 : 6);
    }
    form.cmdOkay()->setFocus(Qt::TabFocusReason);
    test::waitUntil([&] { return form.cmdOkay()->hasFocus(); });
    form.cmdOkay()->click();
    EXPECT_TRUE(rules.ComSettingsOk);
    EXPECT_EQ(race.DspBoard.ComPort, "COM3");
    EXPECT_EQ(race.DspBoard.Baud, "9600");
    EXPECT_EQ(race.DspBoard.Settings.rfind("COM3: 9600,", 0), 0u);
}

// The serial settings form of an unlisted board: the port is typed as the
// path of a device the system does not list. It joins the list under a COM
// name kept with its device; a path that does not open is refused, named,
// and the port stays as it was.
TEST_F(SetupWindowsTest, SerialSettingsFormTakesATypedDevicePath) {
    if (!pty()) GTEST_SKIP() << "no socat pty pair";
    test::VirtualSerialPair unlisted(dir.path().string());
    ASSERT_TRUE(unlisted.available());
    ComSettingsForm& rules = setup.comSettings;
    rules.ComSettingsDevice = "Display";
    ASSERT_TRUE(rules.Load());
    frmComSettings form(rules, texts);
    form.show();
    QApplication::setActiveWindow(&form);
    QComboBox* port = form.list(0);
    ASSERT_TRUE(port->isEditable());
    ASSERT_NE(form.cmdBrowse(), nullptr);
    EXPECT_EQ(form.cmdBrowse()->text(), QStringLiteral("&Browse..."));

    // A path that opens no device: refused, and the port stays unchosen.
    port->setFocus(Qt::TabFocusReason);
    test::waitUntil([&] { return port->hasFocus(); });
    port->lineEdit()->selectAll();
    typeText(port->lineEdit(), QString::fromStdString(dir.file("no-such-device")));
    pressKey(port->lineEdit(), Qt::Key_Return);
    std::string told;
    for (const auto& b : ui.shown) told += b.text;
    EXPECT_NE(told.find(dir.file("no-such-device") + " cannot be used as a"), std::string::npos) << told;
    EXPECT_EQ(rules.selected[ComSettingsForm::Port], -1);

    // The pty's path, typed and left with Tab.
    typePath(port, unlisted.programEnd());
    form.list(1)->setFocus(Qt::TabFocusReason);
    test::waitUntil([&] { return form.list(1)->hasFocus(); });
    // The list's line names the device; the port is kept by its COM name.
    const std::string line = port->currentText().toStdString();
    const std::string name = line.substr(0, line.find(' '));
    ASSERT_EQ(name.rfind("COM", 0), 0u) << line;
    EXPECT_NE(line.find(unlisted.programEnd()), std::string::npos) << line;
    EXPECT_EQ(settings.getSetting(SerialPortMap::Section, name), unlisted.programEnd());
    form.list(1)->setCurrentIndex(6);
    QTest::mouseClick(form.cmdOkay(), Qt::LeftButton);
    EXPECT_TRUE(rules.ComSettingsOk);
    EXPECT_EQ(race.DspBoard.ComPort, name);
    EXPECT_EQ(race.DspBoard.Settings.rfind(name + ": 9600,", 0), 0u) << race.DspBoard.Settings;
}

// Browse opens the file dialog under its own caption; the device picked
// there and accepted stands in the port list by its path, kept under a COM
// name, and Okay stores that port.
TEST_F(SetupWindowsTest, SerialSettingsFormTakesTheDevicePickedByBrowse) {
    if (!pty()) GTEST_SKIP() << "no socat pty pair";
    test::VirtualSerialPair unlisted(dir.path().string());
    ASSERT_TRUE(unlisted.available());
    ComSettingsForm& rules = setup.comSettings;
    rules.ComSettingsDevice = "Display";
    ASSERT_TRUE(rules.Load());
    frmComSettings form(rules, texts);
    form.show();
    QApplication::setActiveWindow(&form);

    // The dialog, once it runs, is answered with the pty's path.
    QString dialogTitle;
    std::function<void()> answer = [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
        if (!dialog) {
            QTimer::singleShot(0, &form, answer);
            return;
        }
        dialogTitle = dialog->windowTitle();
        dialog->selectFile(QString::fromStdString(unlisted.programEnd()));
        static_cast<QDialog*>(dialog)->accept();  // the dialog's own accept, as its Open button
    };
    QTimer::singleShot(0, &form, answer);
    QTest::mouseClick(form.cmdBrowse(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return !dialogTitle.isEmpty(); }));
    EXPECT_EQ(dialogTitle, QStringLiteral("Browse..."));

    QComboBox* port = form.list(0);
    ASSERT_TRUE(test::waitUntil([&] {
        return port->currentText().toStdString().find(unlisted.programEnd()) != std::string::npos;
    })) << port->currentText().toStdString();
    const std::string line = port->currentText().toStdString();
    const std::string name = line.substr(0, line.find(' '));
    ASSERT_EQ(name.rfind("COM", 0), 0u) << line;
    EXPECT_EQ(settings.getSetting(SerialPortMap::Section, name), unlisted.programEnd());
    QTest::mouseClick(form.cmdOkay(), Qt::LeftButton);
    EXPECT_TRUE(rules.ComSettingsOk);
    EXPECT_EQ(race.DspBoard.ComPort, name);
    EXPECT_EQ(race.DspBoard.Settings.rfind(name + ": ", 0), 0u) << race.DspBoard.Settings;
}

TEST_F(SetupWindowsTest, ParallelChannelsFormShowsTheTriggerBanner) {
    race.RaceType = 3;
    race.DualType = 2;
    race.ChannelCodes[kChanStart] = "C0 ";
    race.ChannelCodes[kChanFinish] = "C1 ";
    race.ChannelCodes[kChanFinish2] = "C3 ";
    ui.buttonAnswers = {1};  // one start wand
    beforeModal = [&](QWidget* w) {
        auto* par = qobject_cast<frmTimerCfgPar*>(w);
        if (!par) return;
        QTimer::singleShot(0, par, [&, par] {
            EXPECT_TRUE(par->banner()->isVisible());
            EXPECT_FALSE(par->Channel(1)->isVisible());
            EXPECT_EQ(par->Channel(2)->text(), QStringLiteral("C0"));
            // The form's title heads the Blue course's frame only.
            QStringList titles;
            for (auto* g : par->findChildren<QGroupBox*>()) titles << g->title();
            EXPECT_EQ(titles, QStringList({QStringLiteral("Timer Configuration"), QString()}));
            // Blue course left in the highlight's colour, Red course right in red.
            auto* blue = par->findChild<QWidget*>(QStringLiteral("Picture1"));
            auto* red = par->findChild<QWidget*>(QStringLiteral("Picture2"));
            ASSERT_TRUE(blue && red);
            EXPECT_EQ(blue->palette().color(QPalette::Window), blue->palette().color(QPalette::Highlight));
            EXPECT_EQ(red->palette().color(QPalette::Window), QColor(200, 0, 0));
            saveShot(par, QStringLiteral("frmTimerCfgPar.png"));
            par->cmdOkay()->click();
        });
    };
    EXPECT_TRUE(setup.ConfigTimer());
    EXPECT_EQ(saved().StartTrigger, "S");
    EXPECT_EQ(saved().ChannelCodes[kChanStart], "C0 ");
}

// The parallel race's channel form says a repeated code when the operator
// leaves the field he typed it into, not when he passes through the Blue and
// Red finish as they were stored with the same code.
TEST_F(SetupWindowsTest, ParallelChannelsFormSaysARepeatedCodeOnlyOnLeavingTheFieldTypedInto) {
    race.RaceType = 3;
    race.DualType = 3;
    race.ParRound = 1;
    race.ChannelCodes[kChanStart] = "C1 ";
    race.ChannelCodes[kChanStart2] = "C2 ";
    race.ChannelCodes[kChanFinish] = "C3 ";
    race.ChannelCodes[kChanFinish2] = "C3 ";
    bool ran = false;
    beforeModal = [&](QWidget* w) {
        auto* par = qobject_cast<frmTimerCfgPar*>(w);
        if (!par) return;
        QTimer::singleShot(0, par, [&, par] {
            ran = true;
            QApplication::setActiveWindow(par);
            test::waitUntil([&] { return test::readyForKeys(par); });
            ui.shown.clear();
            for (int i : {3, 4, 1}) {
                par->Channel(i)->setFocus(Qt::TabFocusReason);
                test::waitUntil([&] { return par->Channel(i)->hasFocus(); });
            }
            EXPECT_TRUE(par->Channel(1)->hasFocus());
            EXPECT_TRUE(ui.ofKind("button").empty()) << ui.ofKind("button").front().text;
            type(par->Channel(4), QStringLiteral("c3"));
            par->Channel(1)->setFocus(Qt::TabFocusReason);
            EXPECT_TRUE(waitFor([&] { return par->Channel(4)->hasFocus(); }));
            EXPECT_EQ(ui.ofKind("button").size(), 1u);
            par->cmdCancel()->click();
        });
    };
    EXPECT_FALSE(setup.ConfigTimer()) << "cancelled";
    EXPECT_TRUE(ran);
}

// The channel form's rows and its keys, as the operator works them.

// Presses a button with the mouse: the press goes through the application,
// which moves the focus by the button's focus policy first.
void mouseClick(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
}

// The trap row after the start and the one after the finish each show with
// their Enable button and hide with their Disable button; the other row
// keeps as it stood.
TEST_F(SetupWindowsTest, ChannelFormShowsEachTrapRowByItsOwnButtons) {
    struct Row {
        int row, enable, disable, other;
    };
    for (const Row& t : {Row{0, 0, 10, 6}, Row{6, 6, 16, 0}}) {
        SCOPED_TRACE(t.row);
        frmTimerConfig* form = openChannelForm();
        ASSERT_NE(form, nullptr);
        auto rowShown = [&](int r) {
            return std::vector<bool>{form->Channel(r + 10)->isVisible(), form->TrapLen(r)->isVisible(),
                                     form->findChild<QLabel*>(QStringLiteral("lblTrap%1").arg(r))->isVisible(),
                                     form->findChild<QLabel*>(QStringLiteral("Units%1").arg(r))->isVisible()};
        };
        const std::vector<bool> shown(4, true), hidden(4, false);
        // No trap code stored: both rows hidden, both Enable buttons offered.
        EXPECT_EQ(rowShown(t.row), hidden);
        EXPECT_EQ(rowShown(t.other), hidden);
        EXPECT_TRUE(form->cmdTrap(t.enable)->isVisible());
        EXPECT_FALSE(form->cmdTrap(t.disable)->isVisible());
        EXPECT_TRUE(form->Channel(0)->isVisible());
        EXPECT_TRUE(form->Channel(6)->isVisible());

        mouseClick(form->cmdTrap(t.enable));
        EXPECT_EQ(rowShown(t.row), shown);
        EXPECT_EQ(rowShown(t.other), hidden);
        EXPECT_FALSE(form->cmdTrap(t.enable)->isVisible());
        EXPECT_TRUE(form->cmdTrap(t.disable)->isVisible());
        EXPECT_TRUE(form->cmdTrap(t.other)->isVisible());

        mouseClick(form->cmdTrap(t.disable));
        EXPECT_EQ(rowShown(t.row), hidden);
        EXPECT_TRUE(form->cmdTrap(t.enable)->isVisible());
        EXPECT_FALSE(form->cmdTrap(t.disable)->isVisible());
        form->cmdCancel()->click();
        EXPECT_TRUE(waitFor([&] { return windows.timerConfig() == nullptr; }));
    }
}

// Enter in a field takes the operator to the next field in the order the
// grid stands on screen: start, its trap and length, the finish, its trap
// and length, then interval 1 and its trap.
TEST_F(SetupWindowsTest, ChannelFormEnterWalksTheGridFromStartToFinishThenTheIntervals) {
    frmTimerConfig* form = openChannelForm();
    ASSERT_NE(form, nullptr);
    mouseClick(form->cmdTrap(0));
    mouseClick(form->cmdTrap(6));
    struct Step {
        QLineEdit* field;
        QString typed;
        QLineEdit* next;
    };
    const std::vector<Step> walk = {
        {form->Channel(0), QStringLiteral("c0"), form->Channel(10)},
        {form->Channel(10), QStringLiteral("t0"), form->TrapLen(0)},
        {form->TrapLen(0), QStringLiteral("12.5"), form->Channel(6)},
        {form->Channel(6), QStringLiteral("c6"), form->Channel(16)},
        {form->Channel(16), QStringLiteral("t6"), form->TrapLen(6)},
        {form->TrapLen(6), QStringLiteral("40"), form->Channel(1)},
        {form->Channel(1), QStringLiteral("c1"), form->Channel(11)},
    };
    for (const Step& s : walk) {
        SCOPED_TRACE(s.field->objectName().toStdString());
        type(s.field, s.typed);
        ASSERT_EQ(QApplication::focusWidget(), s.field);
        pressKey(s.field, Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == s.next; }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    }
    EXPECT_TRUE(ui.ofKind("button").empty());
    form->cmdOkay()->click();
    EXPECT_EQ(menus, 1);
    const RaceSettings s = saved();
    EXPECT_EQ(s.ChannelCodes[kChanStart], "C0 ");
    EXPECT_EQ(s.ChannelCodes[kChanFinish], "C6 ");
    EXPECT_EQ(s.ChannelCodes[kChanInt1], "C1 ");
    EXPECT_DOUBLE_EQ(s.TrapDistance[0], 12.5);
    EXPECT_DOUBLE_EQ(s.TrapDistance[6], 40);
}

// Every row's trap length typed in the form is the one stored on Okay: the
// start and the finish, and each interval in between.
TEST_F(SetupWindowsTest, ChannelFormStoresEachRowsTrapLength) {
    frmTimerConfig* form = openChannelForm();
    ASSERT_NE(form, nullptr);
    mouseClick(form->cmdTrap(0));
    mouseClick(form->cmdTrap(6));
    for (int r : {0, 6, 1, 2, 3, 4, 5}) {
        type(form->Channel(r), QStringLiteral("c%1").arg(r));
        type(form->Channel(r + 10), QStringLiteral("t%1").arg(r));
        type(form->TrapLen(r), QStringLiteral("%1.25").arg(10 + r));
    }
    form->Channel(0)->setFocus(Qt::TabFocusReason);
    test::waitUntil([&] { return ui.ofKind("button").empty(); });
    EXPECT_TRUE(ui.ofKind("button").empty());
    form->cmdOkay()->click();
    EXPECT_EQ(menus, 1);
    const RaceSettings s = saved();
    EXPECT_EQ(s.IntCount, 5);
    for (int r = 0; r < 7; ++r) EXPECT_DOUBLE_EQ(s.TrapDistance[static_cast<std::size_t>(r)], 10 + r + 0.25) << r;
}

// Okay pressed with the mouse while the field just typed into repeats a
// code: the refusal is said once, the focus goes back to that field, and once
// the code is mended the operator moves on from there, not back to the start.
// The start and the finish field alike.
TEST_F(SetupWindowsTest, ChannelFormOkayByMouseOnARepeatedCodeSaysSoOnceAndKeepsThatField) {
    struct Case {
        int kept, repeated, next;
        QString code, mended;
    };
    for (const Case& c : {Case{6, 0, 6, QStringLiteral("c5"), QStringLiteral("c7")},
                          Case{0, 6, 1, QStringLiteral("c8"), QStringLiteral("c9")}}) {
        SCOPED_TRACE(c.repeated);
        frmTimerConfig* form = openChannelForm();
        ASSERT_NE(form, nullptr);
        ui.shown.clear();
        const int menusBefore = menus;
        type(form->Channel(c.kept), c.code);
        type(form->Channel(c.repeated), c.code);
        ASSERT_EQ(QApplication::focusWidget(), form->Channel(c.repeated));
        mouseClick(form->cmdOkay());
        EXPECT_EQ(ui.ofKind("button").size(), 1u);
        EXPECT_EQ(menus, menusBefore);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == form->Channel(c.repeated); }));
        type(form->Channel(c.repeated), c.mended);
        pressKey(form->Channel(c.repeated), Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == form->Channel(c.next); }));
        test::waitUntil(
            [&] { return QApplication::focusWidget() == form->Channel(c.next) && ui.ofKind("button").size() == 1u; });
        EXPECT_EQ(QApplication::focusWidget(), form->Channel(c.next));
        EXPECT_EQ(ui.ofKind("button").size(), 1u);
        mouseClick(form->cmdOkay());
        EXPECT_EQ(menus, menusBefore + 1);
        EXPECT_EQ(saved().ChannelCodes[c.repeated == 0 ? kChanStart : kChanFinish],
                  c.mended.toUpper().toStdString() + " ");
        EXPECT_EQ(saved().ChannelCodes[c.kept == 0 ? kChanStart : kChanFinish], c.code.toUpper().toStdString() + " ");
        EXPECT_TRUE(waitFor([&] { return windows.timerConfig() == nullptr; }));
    }
}

// A field still holding the focus is judged as left before a click on Okay
// or on a trap button acts (neither button takes the focus): interval 2
// emptied while interval 3 stands empties the intervals after it, so Okay
// stores one interval and asks nothing, whichever button was clicked first.
TEST_F(SetupWindowsTest, ChannelFormJudgesTheFieldLeftByAClickOnOkayOrATrapButton) {
    for (const bool trapFirst : {false, true}) {
        SCOPED_TRACE(trapFirst ? "trap button, then Okay" : "Okay");
        frmTimerConfig* form = openChannelForm();
        ASSERT_NE(form, nullptr);
        ui.shown.clear();
        const int menusBefore = menus;
        type(form->Channel(0), QStringLiteral("c0"));
        type(form->Channel(6), QStringLiteral("c6"));
        type(form->Channel(1), QStringLiteral("c1"));
        type(form->Channel(2), QStringLiteral("c2"));
        type(form->Channel(3), QStringLiteral("c3"));
        type(form->Channel(2), QString());
        ASSERT_EQ(QApplication::focusWidget(), form->Channel(2));
        if (trapFirst) {
            mouseClick(form->cmdTrap(6));
            EXPECT_EQ(form->Channel(3)->text(), QString());
            EXPECT_EQ(QApplication::focusWidget(), form->Channel(2));
        }
        mouseClick(form->cmdOkay());
        EXPECT_TRUE(ui.ofKind("button").empty()) << ui.ofKind("button").front().text;
        ASSERT_EQ(menus, menusBefore + 1);
        const RaceSettings s = saved();
        EXPECT_EQ(s.IntCount, 1);
        EXPECT_EQ(s.ChannelCodes[kChanStart], "C0 ");
        EXPECT_EQ(s.ChannelCodes[kChanInt1], "C1 ");
        EXPECT_EQ(s.ChannelCodes[kChanInt2], "   ");
        EXPECT_EQ(s.ChannelCodes[kChanInt3], "   ");
        EXPECT_EQ(s.ChannelCodes[kChanFinish], "C6 ");
        EXPECT_TRUE(waitFor([&] { return windows.timerConfig() == nullptr; }));
    }
}

// Insert in any field of the channel form switches every field between
// inserting and typing over, and the program's own mode with them: a
// location, a trap code and a trap length alike, shown or not.
TEST_F(SetupWindowsTest, ChannelFormInsertSwitchesEveryFieldAndTheProgramsMode) {
    frmTimerConfig* form = openChannelForm();
    ASSERT_NE(form, nullptr);
    std::vector<EntryField*> fields;
    for (int r = 0; r < 7; ++r) {
        fields.push_back(form->Channel(r));
        fields.push_back(form->Channel(r + 10));
        fields.push_back(form->TrapLen(r));
    }
    const int before = boxes.OvertypeMode;
    for (EntryField* pressed : {form->Channel(0), form->Channel(12), form->TrapLen(1), form->Channel(6)}) {
        SCOPED_TRACE(pressed->objectName().toStdString());
        const int mode = 1 - boxes.OvertypeMode;
        pressed->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([&] { return pressed->hasFocus(); }));
        pressKey(pressed, Qt::Key_Insert);
        EXPECT_EQ(boxes.OvertypeMode, mode);
        for (EntryField* f : fields) EXPECT_EQ(f->overtypeMode(), mode) << f->objectName().toStdString();
    }
    EXPECT_EQ(boxes.OvertypeMode, before);
    // Typed over in another field: the caret's character is replaced.
    pressKey(form->Channel(6), Qt::Key_Insert);
    type(form->Channel(1), QStringLiteral("c1"));
    form->Channel(1)->setCursorPosition(0);
    typeText(form->Channel(1), QStringLiteral("x"));
    EXPECT_EQ(form->Channel(1)->text(), before ? QStringLiteral("XC1") : QStringLiteral("X1"));
    form->cmdCancel()->click();
    EXPECT_TRUE(waitFor([&] { return windows.timerConfig() == nullptr; }));
}

// A trap length is typed afresh: entering one that stands at 0.00 empties
// it. Leaving it empty under a trap code for another field says so once and
// brings the operator back to it. The start's trap row and the finish's.
TEST_F(SetupWindowsTest, ChannelFormEmptiesANoughtTrapLengthOnEntryAndAsksForAMissingOne) {
    struct Row {
        int row, elsewhere;
    };
    for (const Row& t : {Row{0, 6}, Row{6, 1}}) {
        SCOPED_TRACE(t.row);
        frmTimerConfig* form = openChannelForm();
        ASSERT_NE(form, nullptr);
        ui.shown.clear();
        mouseClick(form->cmdTrap(t.row));
        EntryField* length = form->TrapLen(t.row);
        EXPECT_EQ(length->text(), QStringLiteral("0.00"));
        type(form->Channel(t.row + 10), QStringLiteral("t%1").arg(t.row));
        length->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([&] { return length->hasFocus(); }));
        EXPECT_EQ(length->text(), QString());

        form->Channel(t.elsewhere)->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(waitFor([&] { return length->hasFocus(); }));
        EXPECT_EQ(ui.ofKind("button").size(), 1u);
        EXPECT_EQ(length->text(), QString());
        typeText(length, QStringLiteral("12.5"));
        form->Channel(t.elsewhere)->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(waitFor([&] { return form->Channel(t.elsewhere)->hasFocus(); }));
        EXPECT_EQ(ui.ofKind("button").size(), 1u);
        form->cmdCancel()->click();
        EXPECT_TRUE(waitFor([&] { return windows.timerConfig() == nullptr; }));
    }
}

// A repeated code is said when the operator leaves the field he typed it
// into, not when he passes through fields as they were stored: a race whose
// start and finish hold the same code opens without a word, Tab through
// both says nothing, and the finish typed again is refused on leaving it.
TEST_F(SetupWindowsTest, ChannelFormSaysARepeatedCodeOnlyOnLeavingTheFieldTypedInto) {
    race.ChannelCodes[kChanStart] = "C0 ";
    race.ChannelCodes[kChanFinish] = "C0 ";
    frmTimerConfig* form = openChannelForm();
    ASSERT_NE(form, nullptr);
    ui.shown.clear();
    for (EntryField* f : {form->Channel(0), form->Channel(6), form->Channel(1)}) {
        f->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([&] { return f->hasFocus(); }));
    }
    EXPECT_TRUE(waitFor([&] { return form->Channel(1)->hasFocus() && ui.ofKind("button").empty(); }));
    EXPECT_TRUE(ui.ofKind("button").empty()) << ui.ofKind("button").front().text;

    type(form->Channel(6), QStringLiteral("c0"));
    form->Channel(1)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(waitFor([&] { return form->Channel(6)->hasFocus(); }));
    ASSERT_EQ(ui.ofKind("button").size(), 1u);
    EXPECT_EQ(ui.ofKind("button").back().text, "Duplicate Channel Names Not Allowed -- Please Change");
    form->cmdCancel()->click();
    EXPECT_TRUE(waitFor([&] { return windows.timerConfig() == nullptr; }));
}

// The parallel race's channel form for each way the starts are triggered:
// separate start channels show all four fields and no banner; one start wand
// keeps the Red start field and a banner that ends just before it; starts
// typed on the keyboard hide both start fields under a centred banner.
// Enter walks Blue start, Red start, Blue finish, Red finish; a code
// repeated in another field is refused when the field is left.
TEST_F(SetupWindowsTest, ParallelChannelsFormForEachStartTriggerShowsItsFieldsAndRefusesARepeatedCode) {
    struct Case {
        const char* trigger;
        int parRound;
        std::deque<int> answers;
        std::vector<int> shown;  // the fields shown
        Qt::Alignment bannerAlignment;
    };
    const std::vector<Case> cases = {
        {"Y", 1, {}, {1, 2, 3, 4}, {}},
        {"S", 0, {1}, {2, 3, 4}, Qt::AlignRight | Qt::AlignVCenter},
        {"T", 0, {2, 2}, {3, 4}, Qt::AlignCenter},
    };
    race.RaceType = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        race.ParRound = static_cast<std::int16_t>(c.parRound);
        race.DualType = static_cast<std::int16_t>(c.parRound == 1 ? 3 : 2);
        race.ChannelCodes[kChanStart] = race.ChannelCodes[kChanStart2] = "   ";
        race.ChannelCodes[kChanFinish] = race.ChannelCodes[kChanFinish2] = "   ";
        ui.buttonAnswers = c.answers;
        ui.shown.clear();
        bool ran = false;
        lastModal = nullptr;
        std::function<void(frmTimerCfgPar*)> drive;
        beforeModal = [&](QWidget* w) {
            auto* par = qobject_cast<frmTimerCfgPar*>(w);
            if (!par) return;
            // The form is always closed, also when a check below stops early.
            QTimer::singleShot(0, par, [&, par] {
                drive(par);
                if (par->isVisible()) par->cmdCancel()->click();
            });
        };
        drive = [&](frmTimerCfgPar* par) {
            {
                ran = true;
                QApplication::setActiveWindow(par);
                EXPECT_EQ(par->windowTitle(), QStringLiteral("Timer Configuration"));
                EXPECT_EQ(par->cmdOkay()->text().toStdString(), texts.ResText(textid::Okay));
                EXPECT_EQ(par->cmdCancel()->text().toStdString(), texts.ResText(textid::Cancel));
                std::vector<int> shown;
                for (int i = 1; i <= 4; ++i)
                    if (par->Channel(i)->isVisible()) shown.push_back(i);
                EXPECT_EQ(shown, c.shown);
                EXPECT_EQ(par->banner()->isVisible(), c.bannerAlignment != Qt::Alignment{});
                if (par->banner()->isVisible()) {
                    EXPECT_EQ(par->banner()->alignment(), c.bannerAlignment);
                    const QRect bannerAt(par->banner()->mapTo(par, QPoint(0, 0)), par->banner()->size());
                    const int redStartLeft = par->Channel(2)->mapTo(par, QPoint(0, 0)).x();
                    if (par->Channel(2)->isVisible())
                        EXPECT_LT(bannerAt.right(), redStartLeft);
                    else
                        EXPECT_GT(bannerAt.right(), redStartLeft);
                }
                // Enter walks the fields shown, in their order on screen.
                const std::size_t asked = ui.ofKind("button").size();  // the start questions
                const QString codes[5] = {
                    {}, QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c3")};
                for (std::size_t k = 0; k + 1 < c.shown.size(); ++k) {
                    QLineEdit* f = par->Channel(c.shown[k]);
                    type(f, codes[c.shown[k]]);
                    pressKey(f, Qt::Key_Return);
                    test::waitUntil([&] { return QApplication::focusWidget() == par->Channel(c.shown[k + 1]); });
                    EXPECT_EQ(QApplication::focusWidget(), par->Channel(c.shown[k + 1])) << c.shown[k];
                }
                EXPECT_EQ(ui.ofKind("button").size(), asked);
                // The Red finish repeats the Blue finish: refused on leaving it.
                QLineEdit* redFinish = par->Channel(4);
                type(redFinish, codes[4]);
                // Another window taking the focus for a while is no leaving.
                {
                    QWidget other;
                    other.show();
                    QApplication::setActiveWindow(&other);
                    test::waitUntil([&] { return ui.ofKind("button").size() == asked; });
                    EXPECT_EQ(ui.ofKind("button").size(), asked);
                }
                QApplication::setActiveWindow(par);
                test::waitUntil([&] { return test::readyForKeys(par); });
                redFinish->setFocus(Qt::OtherFocusReason);
                test::waitUntil([&] { return redFinish->hasFocus(); });
                pressKey(redFinish, Qt::Key_Return);
                test::waitUntil([&] { return ui.ofKind("button").size() == asked + 1; });
                ASSERT_EQ(ui.ofKind("button").size(), asked + 1);
                EXPECT_EQ(ui.ofKind("button").back().text, "Duplicate Channel Names Not Allowed -- Please Change");
                EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == redFinish; }));
                type(redFinish, QStringLiteral("c4"));
                par->cmdOkay()->click();
            }
        };
        EXPECT_TRUE(setup.ConfigTimer());
        EXPECT_TRUE(ran);
        EXPECT_EQ(saved().StartTrigger, c.trigger);
        EXPECT_EQ(saved().ChannelCodes[kChanFinish], "C3 ");
        EXPECT_EQ(saved().ChannelCodes[kChanFinish2], "C4 ");
    }
}

// The serial settings form from the keyboard: Enter in the typed port takes
// the port and keeps the form open; Okay by its accelerator right after
// typing a device path takes that path; Enter in any other list is Okay.
TEST_F(SetupWindowsTest, SerialSettingsFormFromTheKeyboardTakesTheTypedPortAndEnterElsewhereIsOkay) {
    if (!pty()) GTEST_SKIP() << "no socat pty pair";
    for (int list : {1, 2, 3, 4}) {
        SCOPED_TRACE(list);
        test::VirtualSerialPair unlisted(dir.path().string());
        ASSERT_TRUE(unlisted.available());
        ComSettingsForm& rules = setup.comSettings;
        rules.ComSettingsDevice = "Display";
        race.DspBoard.ComPort.clear();
        ASSERT_TRUE(rules.Load());
        frmComSettings form(rules, texts);
        QComboBox* port = showWithThePortFocused(form);
        typePath(port, unlisted.programEnd());
        // Okay by its accelerator with the path still being typed: the port
        // is left, taking the path in, before Okay acts.
        QTest::keyClick(port->lineEdit(), Qt::Key_O, Qt::AltModifier);
        waitFor([&] { return rules.ComSettingsOk && !form.isVisible(); });
        EXPECT_TRUE(rules.ComSettingsOk);
        const std::string line = port->currentText().toStdString();
        const std::string name = line.substr(0, line.find(' '));
        EXPECT_EQ(name.rfind("COM", 0), 0u) << line;
        EXPECT_EQ(race.DspBoard.ComPort, name);
        EXPECT_FALSE(form.isVisible());

        // Again: Enter in the port keeps the form; Enter in another list is
        // Okay. The main keyboard's Enter and the keypad's alike.
        const Qt::Key enter = list % 2 ? Qt::Key_Return : Qt::Key_Enter;
        race.DspBoard.ComPort.clear();
        ASSERT_TRUE(rules.Load());
        frmComSettings again(rules, texts);
        QComboBox* port2 = showWithThePortFocused(again);
        port2->setCurrentIndex(port2->findText(QStringLiteral("COM3"), Qt::MatchStartsWith));
        QTest::keyClick(port2->lineEdit(), enter);
        test::waitUntil([&] { return again.isVisible() && !rules.ComSettingsOk; });
        EXPECT_TRUE(again.isVisible());
        EXPECT_FALSE(rules.ComSettingsOk);
        again.list(list)->setFocus(Qt::TabFocusReason);
        test::waitUntil([&] { return again.list(list)->hasFocus(); });
        QTest::keyClick(again.list(list), enter);
        test::waitUntil([&] { return rules.ComSettingsOk && !again.isVisible() && race.DspBoard.ComPort == "COM3"; });
        EXPECT_TRUE(rules.ComSettingsOk);
        EXPECT_FALSE(again.isVisible());
        EXPECT_EQ(race.DspBoard.ComPort, "COM3");
    }
}

// The device panel is left by Esc and by F10 (the function-key bar's exit);
// no other key leaves it.
TEST_F(SetupWindowsTest, TheDevicePanelIsLeftByEscapeOrF10Only) {
    struct Key {
        int key;
        bool leaves;
    };
    for (const Key& k : {Key{Qt::Key_Escape, true}, Key{Qt::Key_F10, true}, Key{Qt::Key_F9, false},
                         Key{Qt::Key_F1, false}, Key{Qt::Key_Return, false}, Key{Qt::Key_X, false}}) {
        SCOPED_TRACE(k.key);
        windows.showDevicePanel();
        ASSERT_NE(windows.devicePanel(), nullptr);
        const int before = menus;
        pressKey(windows.devicePanel(), k.key);
        test::waitUntil([&] { return menus == (before + (k.leaves ? 1 : 0)) && race.TimerMenuId == 0; });
        EXPECT_EQ(menus, before + (k.leaves ? 1 : 0));
        EXPECT_EQ(race.TimerMenuId, 0);
    }
}

// The timer panel goes back to the device panel on Esc, as its exit button
// does; no other key leaves it or changes the timer.
TEST_F(SetupWindowsTest, TheTimerPanelIsLeftByEscapeOnly) {
    struct Key {
        int key;
        bool leaves;
    };
    for (const Key& k : {Key{Qt::Key_Escape, true}, Key{Qt::Key_F9, false}, Key{Qt::Key_Return, false},
                         Key{Qt::Key_X, false}, Key{Qt::Key_Space, false}}) {
        SCOPED_TRACE(k.key);
        windows.showTimerPanel();
        ASSERT_NE(windows.timerPanel(), nullptr);
        const std::size_t before = host.hosted.size();
        pressKey(windows.timerPanel(), k.key);
        test::waitUntil([&] { return host.hosted.size() == before + (k.leaves ? 1 : 0); });
        ASSERT_EQ(host.hosted.size(), before + (k.leaves ? 1 : 0));
        if (k.leaves) {
            EXPECT_EQ(host.hosted.back(), QStringLiteral("frmDevices"));
        }
        EXPECT_EQ(race.TimerMenuId, 0);
        EXPECT_TRUE(ui.ofKind("button").empty()) << ui.lastBoxText();
    }
}

// The set-up's serial settings step shows its form over the main window and
// stores what the operator picks there.
TEST_F(SetupWindowsTest, TheSerialSettingsStepShowsItsFormAndKeepsThePicks) {
    if (!pty()) GTEST_SKIP() << "no socat pty pair";
    ComSettingsForm& rules = setup.comSettings;
    rules.ComSettingsDevice = "Display";
    ASSERT_TRUE(rules.Load());
    bool shown = false;
    beforeModal = [&](QWidget* w) {
        auto* form = qobject_cast<frmComSettings*>(w);
        if (!form) return;
        QTimer::singleShot(0, form, [&, form] {
            shown = true;
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Comm Settings for Display"));
            form->list(0)->setCurrentIndex(form->list(0)->findText(QStringLiteral("COM3"), Qt::MatchStartsWith));
            form->list(0)->setFocus(Qt::TabFocusReason);
            test::waitUntil([&] { return form->list(0)->hasFocus(); });
            QTest::mouseClick(form->cmdOkay(), Qt::LeftButton);
            if (form->isVisible()) form->cmdExit()->click();
        });
    };
    windows.showComSettings(rules);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(rules.ComSettingsOk);
    EXPECT_EQ(race.DspBoard.ComPort, "COM3");
}

// The channel form opens under its title, and opening it again leaves one
// form open: the one before is closed, in an MDI area together with its
// frame, so no empty frame stays beside the new one.
TEST_F(SetupWindowsTest, TheChannelFormOpensOnceUnderItsTitle) {
    QMdiArea area;
    area.resize(1024, 700);
    area.show();
    TimerSetupWindows inArea{setup, texts, host, nullptr, &area};
    for (TimerSetupWindows* w : {&windows, &inArea}) {
        const bool framed = w == &inArea;
        SCOPED_TRACE(framed ? "in an MDI area" : "a window of its own");
        hooks.on.showTimerConfig = [w](TimerConfigForm& f) { w->showTimerConfig(f); };
        ASSERT_TRUE(setup.ConfigTimer());
        QPointer<frmTimerConfig> first = w->timerConfig();
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(first->windowTitle(), QStringLiteral("Timer Configuration"));
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(first->isWindow(), !framed);
        ASSERT_TRUE(setup.ConfigTimer());
        QPointer<frmTimerConfig> second = w->timerConfig();
        ASSERT_FALSE(second.isNull());
        EXPECT_NE(second.data(), first.data());
        EXPECT_TRUE(waitFor([&] { return first.isNull() || !first->isVisible(); }));
        EXPECT_TRUE(second->isVisible());
        if (framed) {
            const auto oneFrame = [&] {
                const auto subs = area.subWindowList();
                return subs.size() == 1 && subs.front()->widget() == second.data() && subs.front()->isMaximized();
            };
            EXPECT_TRUE(waitFor(oneFrame)) << area.subWindowList().size() << " frames for one form";
        }
        second->cmdCancel()->click();
        EXPECT_TRUE(waitFor([&] { return second.isNull() && area.subWindowList().isEmpty(); }));
    }
}

// The pulse test is left by Esc and by its exit button pressed with the
// mouse alike: the window closes and the test mode ends.
TEST_F(SetupWindowsTest, ThePulseTestIsLeftByEscapeOrItsExitButton) {
    TcpTimer timer;
    applyTimerModel(race, *findTimerModel("TG540"), {.tcp = true});
    race.TimerIP = "127.0.0.1";
    race.TimerPort = std::to_string(timer.port());
    race.TimerComPort = "";
    refreshDerivedSettings(race);
    for (bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse);
        bool shown = false;
        lastModal = nullptr;
        beforeModal = [&](QWidget* w) {
            auto* test = qobject_cast<frmTimerTst*>(w);
            if (!test) return;
            QTimer::singleShot(0, test, [&, test] {
                shown = true;
                EXPECT_TRUE(setup.pulseTest.PulseTestMode);
                if (byMouse)
                    QTest::mouseClick(test->Command1(), Qt::LeftButton);
                else
                    pressKey(test, Qt::Key_Escape);
                waitFor([&] { return !test->isVisible(); });
                // Closed either way; closed here if it was not.
                if (test->isVisible()) {
                    ADD_FAILURE() << "the pulse test stayed open";
                    pressKey(test, Qt::Key_Escape);
                }
            });
        };
        setup.TimerChoice(StripHotKeys(texts.ResText(2468)), 0);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(setup.pulseTest.PulseTestMode);
    }
}

// The synchronisation window takes a start pulse from the keyboard: Ctrl,
// then Alt, then S, also with Shift pressed on the way; Alt alone with the
// letter, or another letter between, takes none.
TEST_F(SetupWindowsTest, TheSynchronisationTakesAKeyboardPulseOnlyAfterCtrlAndAlt) {
    TcpTimer timer;
    applyTimerModel(race, *findTimerModel("TG540"), {.tcp = true});
    race.TimerIP = "127.0.0.1";
    race.TimerPort = std::to_string(timer.port());
    race.TimerComPort = "";
    race.ChannelCodes[kChanStart] = "1  ";
    race.ChannelCodes[kChanFinish] = "4  ";
    refreshDerivedSettings(race);
    struct Case {
        std::vector<int> keys;
        bool taken;
    };
    const std::vector<Case> cases = {
        {{Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_S}, true},
        {{Qt::Key_Control, Qt::Key_Alt, Qt::Key_S}, true},
        {{Qt::Key_Control, Qt::Key_Alt, Qt::Key_Shift, Qt::Key_S}, true},
        {{Qt::Key_Alt, Qt::Key_S}, false},
        {{Qt::Key_Control, Qt::Key_Alt, Qt::Key_X, Qt::Key_S}, false},
    };
    for (std::size_t row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(row);
        auto readLog = [&] {
            const std::string path = timingLogPath(race.RaceFilePath);
            return std::filesystem::exists(path) ? test::TempDir::readFile(path) : std::string();
        };
        const std::string logBefore = readLog();
        lastModal = nullptr;
        bool shown = false;
        beforeModal = [&](QWidget* w) {
            auto* sync = qobject_cast<frmSyncTimer*>(w);
            if (!sync) return;
            QTimer::singleShot(0, sync, [&, sync] {
                shown = true;
                for (int key : c.keys) pressKey(sync, key);
                QApplication::processEvents();
                pressKey(sync, Qt::Key_Escape);
                if (sync->isVisible()) sync->done(QDialog::Rejected);
            });
        };
        setup.SyncTimer("1", "Sync");
        EXPECT_TRUE(shown);
        const std::string log = readLog();
        const bool synced =
            log.size() > logBefore.size() && log.find("SYNCHRONIZED", logBefore.size()) != std::string::npos;
        EXPECT_EQ(synced, c.taken) << log.substr(logBefore.size());
    }
}

}  // namespace
}  // namespace vexal::setup_windows_test
