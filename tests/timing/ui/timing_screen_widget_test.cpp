// The timing screen on a display: a race timed with the timer on a TCP
// socket of 127.0.0.1 (the test plays the timer), the screen painted from
// the grid, keys and clicks handed back as plain events.
//
// With VEXAL_SHOTS_DIR set, on a real display, the screen is saved as
// timing.png there:
//   VEXAL_SHOTS_DIR=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -s "-screen 0 1400x900x24"
//       build-asan/tests/test_timing_ui --gtest_filter=TimingScreenUi.*

#include "timing/ui/timing_screen_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <set>

#include "platform/qt_link.h"
#include "support/grid_text.h"
#include "support/scripted_ui.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"
#include "timing/timing_race.h"
#include "timing/ui/shown_timing_form.h"

namespace vexal {
namespace {

using test::differingCells;
using test::RaceSpec;
using test::settle;
using test::ShownTimingForm;
using test::staleCells;
using test::tod;

QApplication& app() {
    static int argc = 1;
    static char name[] = "test_timing_ui";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// A screen whose commands go nowhere.
struct CommandsNowhere : ScreenCommands {
    void CommandFromKey(const std::string&) override {}
    void DoMenuCommand(const std::string&) override {}
    void NewActivityPage() override {}
};

// Device waits run the program's events and move the scripted PC clock.
class QtPump : public EventPump {
public:
    explicit QtPump(ReplayClock& clock) : clock_(clock) {}
    void processEvents() override {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        clock_.advanceMs(10);
    }

private:
    ReplayClock& clock_;
};

class TimingScreenUi : public ::testing::Test {
protected:
    TimingScreenUi() { app(); }

    test::TempDir dir;
    test::ScriptedUi ui;
    ReplayClock clock;
    QtPump pump{clock};
    QtTcpLink link;
    QTcpServer server;
    QTcpSocket* timer = nullptr;
    test::RecordingServices services;
    std::unique_ptr<TimingRig> rig;
    test::TimerSimulator timy{"Timy"};

    // A race whose timer is a Timy on 127.0.0.1 at the server's port.
    void SetUp() override {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        const std::string raceFile = test::writeRace(dir, RaceSpec{30, 2, 2});
        RaceSettings s;
        s.RaceFilePath = raceFile;
        ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        s.TimerLink = "TCPIP";
        s.TimerIP = "127.0.0.1";
        s.TimerPort = std::to_string(server.serverPort());
        s.ChannelCodes[kChanSpd6] = "D6 ";
        s.TrapDistance[6] = 50;
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        clock.setMsOfDay(36000000);
        rig = std::make_unique<TimingRig>(ui, clock, &services, &link, &pump);
        ASSERT_TRUE(rig->openRace(raceFile).ok());
    }

    // The timer sends one line now; the screen ticks until the loop took it.
    void send(const std::string& channel, std::int64_t units) {
        if (clock.msOfDay() < units / 100) clock.setMsOfDay(units / 100);
        const std::string bytes = timy.pulse(channel, units);
        timer->write(bytes.data(), static_cast<qint64>(bytes.size()));
        timer->flush();
        const auto before = rig->session().counters().linesRead;
        // Bounded in real time, not in passes: a pass returns at once when
        // nothing is pending, however loaded the machine.
        QElapsedTimer waited;
        waited.start();
        while (rig->session().counters().linesRead == before && waited.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (timer) timer->waitForBytesWritten(10);
            form->tick();
            clock.advanceMs(100);
        }
        ASSERT_GT(rig->session().counters().linesRead, before) << "the line never reached the loop";
    }
    void command(const std::string& code) {
        rig->TimingCommand = code;
        form->tick();
        clock.advanceMs(100);
    }

    std::unique_ptr<frmTimeMenu> form;
};

TEST_F(TimingScreenUi, ARaceTimedOverTcpShowsOnTheScreen) {
    CommandsNowhere commands;
    form = std::make_unique<frmTimeMenu>(rig->core.forScreenInput(), commands);
    form->resize(1368, 700);
    form->show();
    rig->session().Load();
    // The set-up connects to the timer; the test accepts as the timer.
    QObject::connect(&server, &QTcpServer::newConnection, [&] { timer = server.nextPendingConnection(); });
    form->tick();
    clock.advanceMs(100);
    QElapsedTimer waited;
    waited.start();
    while (!timer && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        server.waitForNewConnection(10);
    }
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(rig->session().TimingActive);
    command("I");
    command("A");

    // Six racers start 20 s apart; the first three pass the intermediates,
    // the first two finish.
    for (int i = 0; i < 6; ++i) send("C0", tod(10, 1, 20 * i, 3 + 7 * i));
    send("C5", tod(10, 2, 31, 44));
    send("C5", tod(10, 2, 49, 10));
    send("C5", tod(10, 3, 9, 87));
    send("C6", tod(10, 2, 58, 21));
    send("C6", tod(10, 3, 19, 2));
    send("C1", tod(10, 3, 28, 56));
    send("C1", tod(10, 3, 47, 9));
    clock.setMsOfDay((10 * 3600 + 3 * 60 + 55) * 1000);
    form->tick();
    EXPECT_EQ(rig->blue().NumOnCourse(), 4);
    EXPECT_EQ(rig->session().counters().dispatched, 13u);

    // The screen paints the grid: the IN GATE racer text on its light cyan,
    // the header title strip in its light blue.
    form->screen()->repaint();
    const QImage image = form->screen()->grab().toImage();
    const double cw = static_cast<double>(form->screen()->width()) / GridColumns;
    const double rh = static_cast<double>(form->screen()->height()) / GridRows;
    auto pixel = [&](int row, int col) {
        return image.pixelColor(static_cast<int>((col - 0.5) * cw), static_cast<int>((row - 0.8) * rh));
    };
    EXPECT_EQ(pixel(6, 40), QColor(0x80, 0xFF, 0xFF));  // &HFFFF80 is BBGGRR
    EXPECT_EQ(pixel(1, 2), QColor(0x80, 0x80, 0xFF));
    EXPECT_NE(gridText(rig->session().grid).find("IN GATE     7 Racer 7"), std::string::npos);

    const QString shots = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        EXPECT_TRUE(image.save(shots + "/timing.png"));
    }
}

// The dispatcher as the screen sees it: the captions handed to it.
struct RecordingCommands : ScreenCommands {
    std::vector<std::string> fromKey, menu;
    void CommandFromKey(const std::string& caption) override { fromKey.push_back(caption); }
    void DoMenuCommand(const std::string& caption) override { menu.push_back(caption); }
    void NewActivityPage() override { menu.push_back("new page"); }
};

TEST_F(TimingScreenUi, KeysClicksAndDragsReachTheScreensRules) {
    RecordingCommands commands;
    form = std::make_unique<frmTimeMenu>(rig->core.forScreenInput(), commands);
    ScreenInput& input = form->screen()->input();
    form->resize(1140, 560);
    form->show();
    rig->session().Load();
    input.reset();
    QObject::connect(&server, &QTcpServer::newConnection, [&] { timer = server.nextPendingConnection(); });
    form->tick();
    QElapsedTimer waited;
    waited.start();
    while (!timer && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        server.waitForNewConnection(10);
    }
    form->tick();  // the gate rows
    TimingScreenWidget* w = form->screen();
    w->resize(1140, 560);  // cells of 10 x 20 pixels

    // Keys arrive as Windows key codes: F1, Alt then S, Shift+F.
    test::pressKey(w, Qt::Key_F1);
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(w, &alt);
    test::pressKey(w, Qt::Key_S, Qt::AltModifier, "s");
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(w, &altUp);
    test::pressKey(w, Qt::Key_F, Qt::ShiftModifier, "F");
    test::pressKey(w, Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_EQ(commands.fromKey, (std::vector<std::string>{"In Gate", "Same Start Time", "Move Finish"}));
    EXPECT_EQ(commands.menu, (std::vector<std::string>{"Best Times to Now"}));
    EXPECT_EQ(rig->loop().AltHeld, 0) << "Alt was released";

    // A right click on the IN GATE racer shows the DNS pop-up; its item asks and queues the DNS.
    const PanelRows& p = rig->session().rows.panel[0];
    auto centreOf = [&](int slot) {
        const ScreenLabelRec& rec = rig->session().grid.cells(Zone::Blue)[static_cast<std::size_t>(slot)];
        const auto [r0, c0] = rig->session().grid.origin(Zone::Blue);
        return QPointF(w->cellCentre(rec.Row + r0, rec.Col + c0 + 2));
    };
    QString popUpName;
    test::WhenReady pickFirst([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                              [&] {
                                  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                                  popUpName = menu->objectName();
                                  menu->setActiveAction(menu->actions().front());
                                  test::pressKey(menu, Qt::Key_Return);
                              });
    ui.buttonAnswers = {0};  // the cancel button reads Yes
    const QPointF gate = centreOf(p.InGateRow);
    QMouseEvent right(QEvent::MouseButtonPress, gate, w->mapToGlobal(gate), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &right);
    EXPECT_EQ(popUpName, "mnuPopDNS");
    EXPECT_EQ(rig->TimingCommand, "F4");
    EXPECT_EQ(rig->loop().CommandBib, "1");

    // NEXT UP dragged onto IN GATE: the drop comes with the first move after the release.
    rig->TimingCommand.clear();
    ui.buttonAnswers = {0};
    const QPointF next = centreOf(p.NextUpRow);
    QMouseEvent press(QEvent::MouseButtonPress, next, w->mapToGlobal(next), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    EXPECT_EQ(w->cursor().shape(), Qt::ForbiddenCursor) << "the course still ignores pulses";
    QMouseEvent release(QEvent::MouseButtonRelease, gate, w->mapToGlobal(gate), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    EXPECT_EQ(rig->TimingCommand, "");
    QMouseEvent move(QEvent::MouseMove, gate, w->mapToGlobal(gate), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    EXPECT_EQ(rig->TimingCommand, "F1");
    EXPECT_EQ(rig->loop().CommandBib, "2");
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

// A two-course screen shows which course is active: a bar runs through the
// active course's three information rows (form rows 8, 15 and 21) across its
// panel, the other course's rows stay blank. The arrow keys switch the course
// and the bars with it. With VEXAL_SHOTS_DIR set, both screens are saved.
TEST(TimingScreenMarks, TheActiveCourseIsMarkedAndMovesWithTheArrowKeys) {
    app();
    RecordingCommands commands;
    ShownTimingForm shown(RaceSpec{10, 0, 3, 1}, commands);
    auto& [race, form, input] = shown;
    auto marked = [&](int col) {
        form.screen()->repaint();
        const QImage image = form.screen()->grab().toImage();
        int bars = 0;
        for (int row : {8, 15, 21})
            bars += image.pixelColor(form.screen()->cellCentre(row, col)) == QColor(Qt::black) ? 1 : 0;
        return bars;
    };
    auto shot = [&](const char* name) {
        const QString shots = qEnvironmentVariable("VEXAL_SHOTS_DIR");
        if (shots.isEmpty()) return;
        QDir().mkpath(shots);
        form.screen()->grab().save(shots + "/" + name);
    };
    EXPECT_EQ(race.rig.loop().ActiveCourse, 1);
    EXPECT_EQ(marked(20), 3);
    EXPECT_EQ(marked(80), 0);
    shot("two-course-blue-active.png");
    test::pressKey(form.screen(), Qt::Key_Right);
    EXPECT_EQ(race.rig.loop().ActiveCourse, 2);
    EXPECT_EQ(marked(20), 0);
    EXPECT_EQ(marked(80), 3);
    shot("two-course-red-active.png");
    test::pressKey(form.screen(), Qt::Key_Left);
    EXPECT_EQ(race.rig.loop().ActiveCourse, 1);
    EXPECT_EQ(marked(20), 3);
}

// The keys as the operator presses them on the screen, modifiers first and
// each released at the end: Ctrl with a letter types its control character
// (the false start, false finish and ghost racer commands); Ctrl and Alt
// together with F or S type none, so the pulse they make from the PC clock
// comes with no command. On Windows Ctrl+Alt+S types nothing either.
TEST(TimingScreenKeys, CtrlLettersTypeTheirCommandAndCtrlAltLettersOnlyMakeAPulse) {
    app();
    RecordingCommands commands;
    ShownTimingForm shown(RaceSpec{10, 0, 3, 1}, commands);
    auto& [race, form, input] = shown;
    TimingScreenWidget* w = form.screen();
    auto press = [&](int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &e);
    };
    auto release = [&](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(w, &e);
    };
    struct Case {
        const char* what;
        bool alt;
        int key;
        QString text;  // what the platform reports as typed
        std::vector<std::string> menu;
        const char* channel;  // of the pulse made, "" for none
    };
    const Case cases[] = {
        {"Ctrl+S", false, Qt::Key_S, QString(QChar(19)), {"False Start"}, ""},
        {"Ctrl+F", false, Qt::Key_F, QString(QChar(6)), {"False Finish"}, ""},
        {"Ctrl+G", false, Qt::Key_G, QString(QChar(7)), {"Ghost Racer on Course"}, ""},
        {"Ctrl+Alt+S", true, Qt::Key_S, QString(QChar(19)), {}, "C0"},
        {"Ctrl+Alt+F", true, Qt::Key_F, QString(QChar(6)), {}, "C1"},
        {"Ctrl+Alt+S reported with no text", true, Qt::Key_S, {}, {}, "C0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        commands.menu.clear();
        commands.fromKey.clear();
        race.rig.loop().KeyboardPulse.clear();
        Qt::KeyboardModifiers mods = Qt::ControlModifier;
        press(Qt::Key_Control, mods);
        if (c.alt) {
            mods |= Qt::AltModifier;
            press(Qt::Key_Alt, mods);
        }
        press(c.key, mods, c.text);
        release(c.key, mods);
        if (c.alt) release(Qt::Key_Alt, Qt::ControlModifier);
        release(Qt::Key_Control, Qt::NoModifier);
        EXPECT_EQ(commands.menu, c.menu);
        EXPECT_TRUE(commands.fromKey.empty());
        const std::string& pulse = race.rig.loop().KeyboardPulse;
        if (*c.channel)
            EXPECT_NE(pulse.find(c.channel), std::string::npos) << pulse;
        else
            EXPECT_TRUE(pulse.empty()) << pulse;
        EXPECT_EQ(race.rig.loop().CtrlHeld, 0);
        EXPECT_EQ(race.rig.loop().AltHeld, 0);
    }
    // A key held down repeats as releases and presses marked as repeats:
    // Ctrl stays held until the key is let go.
    press(Qt::Key_Control, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, QString(), true);
        QApplication::sendEvent(w, &repeatUp);
        QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, QString(), true);
        QApplication::sendEvent(w, &repeatDown);
    }
    EXPECT_EQ(race.rig.loop().CtrlHeld, 1);
    release(Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(race.rig.loop().CtrlHeld, 0);
}

// The cells (row, column from 1) the screen was asked to paint: every cell
// whose centre lies in the region of one of its paint events.
class PaintedCells : public QObject {
public:
    explicit PaintedCells(TimingScreenWidget* w) : w_(w) { w->installEventFilter(this); }
    std::set<std::pair<int, int>> cells;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == w_ && e->type() == QEvent::Paint) {
            const QRegion region = static_cast<QPaintEvent*>(e)->region();
            for (int r = 1; r <= GridRows; ++r)
                for (int c = 1; c <= GridColumns; ++c)
                    if (region.contains(w_->cellCentre(r, c))) cells.insert({r, c});
        }
        return false;
    }

private:
    TimingScreenWidget* w_;
};

// The cells a repaint has to cover between two states of the grid: in
// each row, from its first changed cell to its last.
std::set<std::pair<int, int>> changedSpans(const GridCells& before, const GridCells& after) {
    std::set<std::pair<int, int>> out;
    for (int r = 0; r < GridRows; ++r) {
        int first = -1, last = -1;
        for (int c = 0; c < GridColumns; ++c)
            if (!(before[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] ==
                  after[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])) {
                if (first < 0) first = c;
                last = c;
            }
        for (int c = first; first >= 0 && c <= last; ++c) out.insert({r + 1, c + 1});
    }
    return out;
}

// A quiet screen is not painted again: heartbeats within the same tenth of
// a second paint nothing, the time of day moving on paints its own cells,
// a racer's start paints the rows it changed, each row from its first
// changed cell to its last, and the running clock on course moves on.
TEST(TimingScreenPaint, OnlyTheCellsThatChangedArePainted) {
    app();
    test::TimingRace race(RaceSpec{30});
    CommandsNowhere commands;
    frmTimeMenu form(race.rig.core.forScreenInput(), commands);
    form.resize(1140, 560);
    form.show();
    race.start();
    race.openCourses();
    form.tick();
    settle();
    PaintedCells painted(form.screen());
    TimingGrid& grid = race.session.grid;

    for (int i = 0; i < 10; ++i) form.heartBeat();
    settle();
    EXPECT_TRUE(painted.cells.empty()) << painted.cells.size() << " cells painted on a quiet screen";

    GridCells before = grid.paint();
    race.clock.advanceMs(100);
    form.heartBeat();
    test::waitUntil([&] { return !painted.cells.empty() && painted.cells == changedSpans(before, grid.paint()); });
    const FormPlace clock = grid.runningTimePlace();
    EXPECT_FALSE(painted.cells.empty()) << "the time of day moved on";
    EXPECT_EQ(painted.cells, changedSpans(before, grid.paint()));
    for (const auto& [row, col] : painted.cells) {
        EXPECT_EQ(row, clock.row);
        EXPECT_TRUE(col >= clock.col && col < clock.col + clock.width) << col;
    }

    // A racer starts: the pulse's rows, not the screen.
    painted.cells.clear();
    before = grid.paint();
    race.arrive("C0", race.clock.msOfDay() * 100);
    for (int i = 0; i < 20 && race.onCourse().empty(); ++i) form.tick();
    ASSERT_EQ(race.onCourse(), std::vector<int>{1});
    form.tick();  // the rows as the pass after the pulse paints them
    test::waitUntil([&] { return painted.cells == changedSpans(before, grid.paint()); });
    const auto spans = changedSpans(before, grid.paint());
    EXPECT_EQ(painted.cells, spans);
    EXPECT_LT(spans.size(), static_cast<std::size_t>(GridRows * GridColumns / 3));
    std::set<int> rows;
    for (const auto& cell : spans) rows.insert(cell.first);
    EXPECT_GE(rows.size(), 3u) << "the gate rows and the course row\n" << gridText(grid);

    // A tenth of a second later the racer's clock has moved on: its cells are painted.
    painted.cells.clear();
    before = grid.paint();
    race.clock.advanceMs(100);
    form.tick();
    test::waitUntil([&] { return !painted.cells.empty() && painted.cells == changedSpans(before, grid.paint()); });
    EXPECT_FALSE(painted.cells.empty());
    EXPECT_EQ(painted.cells, changedSpans(before, grid.paint()));
}

// What the screen shows is the grid as it is: a label written, a pulse
// taken, the course switched, and every cell on the screen's picture is
// the grid painted afresh. A write the screen has not looked at yet shows
// stale until the next heartbeat, which repaints it.
TEST(TimingScreenPaint, AChangedCellIsRepaintedNothingStaleShown) {
    app();
    RecordingCommands commands;
    ShownTimingForm shown(RaceSpec{10, 0, 3, 1}, commands);
    auto& [race, form, input] = shown;
    shown.openCourses();
    TimingScreenWidget* w = form.screen();
    EXPECT_EQ(staleCells(w), (std::vector<std::pair<int, int>>{}));

    TimingGrid& grid = race.session.grid;
    const int slot = race.session.rows.panel[0].InGateRow;
    grid.write(slot, "CHANGED", colour::Yellow, colour::Red, -1, Zone::Blue);
    settle();
    EXPECT_FALSE(staleCells(w).empty()) << "the picture still shows the gate row as it was";
    form.heartBeat();
    test::waitUntil([&] { return staleCells(w).empty(); });
    EXPECT_EQ(staleCells(w), (std::vector<std::pair<int, int>>{}));

    race.arrive("C0", race.clock.msOfDay() * 100);
    for (int i = 0; i < 20 && race.onCourse().empty(); ++i) {
        form.tick();
        race.clock.advanceMs(100);
    }
    ASSERT_FALSE(race.onCourse().empty());
    test::waitUntil([&] { return staleCells(w).empty(); });
    EXPECT_EQ(staleCells(w), (std::vector<std::pair<int, int>>{}));
    test::pressKey(w, Qt::Key_Right);
    test::waitUntil([&] { return staleCells(w).empty(); });
    EXPECT_EQ(race.rig.loop().ActiveCourse, 2);
    EXPECT_EQ(staleCells(w), (std::vector<std::pair<int, int>>{}));
}

// The screen's picture with every cell drawn afresh (its background, mark
// and character), in the format of the picture the screen paints into.
QImage drawnAfresh(TimingGridWidget& w, const GridCells& cells) {
    const auto* store = dynamic_cast<const QImage*>(w.backingStore()->paintDevice());
    QImage out(w.size(), store ? store->format() : QImage::Format_RGB32);
    QPainter p(&out);
    const double cw = static_cast<double>(w.width()) / GridColumns;
    const double rh = static_cast<double>(w.height()) / GridRows;
    for (int r = 0; r < GridRows; ++r)
        for (int c = 0; c < GridColumns; ++c) {
            const int left = static_cast<int>(c * cw), top = static_cast<int>(r * rh);
            const QRect box(left, top, static_cast<int>((c + 1) * cw) - left, static_cast<int>((r + 1) * rh) - top);
            w.paintCell(p, box, cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
        }
    return out;
}

// A cell on the screen is a copy of its look, painted once; it must equal
// the cell drawn afresh pixel for pixel: every character the grid can hold,
// in both font sizes, on colours and with the course mark, at a size whose
// cells are not all of one width.
TEST(TimingScreenPaint, ACellCopiedFromItsLookEqualsTheCellDrawnAfresh) {
    app();
    TimingGrid grid;
    grid.reset(false);
    // Every character from the blank to the end of Latin-1 (the names of
    // racers), as the grid takes it (UTF-8), and the course mark.
    std::vector<std::string> chars;
    for (int ch = 32; ch < 256; ++ch)
        if (ch < 0x7F)
            chars.push_back(std::string(1, static_cast<char>(ch)));
        else if (ch >= 0xA0)
            chars.push_back({static_cast<char>(0xC0 | (ch >> 6)), static_cast<char>(0x80 | (ch & 0x3F))});
    chars.push_back("\x12");
    // The characters from the n-th on, then all of them again.
    auto from = [&](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < 2 * chars.size(); ++i) text += chars[(n + i) % chars.size()];
        return text;
    };
    const Colour fores[] = {colour::WindowText, colour::Yellow, colour::Black};
    const Colour backs[] = {colour::WindowBack, colour::Red, colour::DualRed};
    for (int row = 1; row <= GridRows; ++row) {
        const std::size_t k = static_cast<std::size_t>(row);
        const int slot = grid.AddScreenLabel(from(k * 57), row, 1, GridColumns, "LEFT", fores[k % 3],
                                             backs[(k / 3) % 3], 1, row % 2 ? 8 : 12, "HDR");
        ASSERT_GT(slot, 0);
    }
    for (const QSize size : {QSize(1140, 560), QSize(1283, 757)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        TimingGridWidget w(grid);
        w.resize(size);
        w.show();
        QWidget* top = w.window();
        auto shown = [&] { return top->screen()->grabWindow(top->winId(), 0, 0, w.width(), w.height()).toImage(); };
        test::waitUntil([&] { return differingCells(shown(), drawnAfresh(w, grid.paint())).empty(); });
        EXPECT_EQ(differingCells(shown(), drawnAfresh(w, grid.paint())), (std::vector<std::pair<int, int>>{}));
        // Written again in other colours: looks painted before and new ones.
        grid.write(1, from(20), colour::Yellow, colour::Red, 1, Zone::Header);
        w.showChanges();
        test::waitUntil([&] { return differingCells(shown(), drawnAfresh(w, grid.paint())).empty(); });
        EXPECT_EQ(differingCells(shown(), drawnAfresh(w, grid.paint())), (std::vector<std::pair<int, int>>{}));
    }
    int marks = 0, big = 0;
    for (const auto& row : grid.paint())
        for (const GridCell& c : row) {
            marks += c.bar;
            big += c.fontSize >= 12;
        }
    EXPECT_GT(marks, 0);
    EXPECT_GT(big, 0);
}

// Painted anywhere but a plain picture of one pixel a point (a printer, a
// recorded picture), every cell is drawn afresh: the screen recorded and
// played back equals its cells drawn afresh.
TEST(TimingScreenPaint, TheScreenRecordedElsewhereDrawsEveryCellAfresh) {
    app();
    TimingGrid grid;
    grid.reset(false);
    grid.AddScreenLabel("Run 2  Bib 27  0:48.172", 3, 1, 40, "LEFT", colour::Yellow, colour::Red, 1, 12, "HDR");
    grid.AddScreenLabel("Run 1  Bib 4   0:51.305", 5, 1, 40, "LEFT", colour::WindowText, colour::WindowBack, 1, 8, "HDR");
    TimingGridWidget w(grid);
    w.resize(1140, 560);
    w.show();
    test::waitUntil([&] { return w.backingStore() != nullptr; });
    QPicture picture;
    QPainter recorder(&picture);
    w.render(&recorder);
    recorder.end();
    const QImage fresh = drawnAfresh(w, grid.paint());
    QImage played(w.size(), fresh.format());
    played.fill(Qt::white);
    QPainter player(&played);
    player.drawPicture(0, 0, picture);
    player.end();
    EXPECT_EQ(differingCells(played, fresh), (std::vector<std::pair<int, int>>{}));
}

}  // namespace
}  // namespace vexal
