// The timing form as the program runs it: its own timer drives the session
// (no test ticks by hand), every key and click repaints what it changed at
// once, the sub-window that holds the form waits to be deleted while a
// handler of the form runs, and a place on the grid covers its cells whole.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "support/kept_link.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"
#include "timing/timing_race.h"
#include "timing/ui/shown_timing_form.h"
#include "timing/ui/timing_screen_widget.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::settle;
using test::ShownTimingForm;
using test::staleCells;

void useApp() {
    if (!QCoreApplication::instance()) test::testQtApp("test_timing_ui");
}

struct NoCommands : ScreenCommands {
    void CommandFromKey(const std::string&) override {}
    void DoMenuCommand(const std::string&) override {}
    void NewActivityPage() override {}
} noCommands;

// The form started as the program starts it: its timer beats and ticks, so
// a start pulse from the timer is taken and the racer is on course, and a
// stopped form takes no more pulses.
TEST(TimingFormRules, TheFormsOwnTimerTakesThePulsesUntilStopped) {
    useApp();
    test::TimingRace race(RaceSpec{10});
    frmTimeMenu form(race.rig.core.forScreenInput(), noCommands);
    form.resize(1140, 560);
    form.show();
    form.start();
    auto waitFor = [&](auto done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            race.clock.advanceMs(10);
        }
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return race.session.TimingActive; })) << "the set-up pass never ran";
    // The time of day shown moves on with the PC clock.
    const FormPlace clockPlace = race.session.grid.runningTimePlace();
    auto clockShown = [&] {
        const GridCells cells = race.session.grid.paint();
        std::u32string text;
        for (int c = clockPlace.col; c < clockPlace.col + clockPlace.width; ++c)
            text += cells[static_cast<std::size_t>(clockPlace.row - 1)][static_cast<std::size_t>(c - 1)].ch;
        return text;
    };
    const std::u32string before = clockShown();
    race.clock.advanceMs(2000);
    EXPECT_TRUE(waitFor([&] { return clockShown() != before; })) << "the time of day shown stood still";
    race.openCourses();
    race.arrive("C0", race.clock.msOfDay() * 100);
    EXPECT_TRUE(waitFor([&] { return !race.onCourse().empty(); })) << "the form's timer never took the start";
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});

    // A twin race whose form keeps beating on the same event loop: once its
    // own timer has taken the same pulse and run three passes more, a form
    // still beating would have ticked too.
    test::TimingRace twin(RaceSpec{10});
    frmTimeMenu twinForm(twin.rig.core.forScreenInput(), noCommands);
    twinForm.resize(1140, 560);
    twinForm.show();
    twinForm.start();
    ASSERT_TRUE(test::waitUntil([&] { return twin.session.TimingActive; })) << "the twin's set-up pass never ran";
    twin.openCourses();

    form.stop();
    race.arrive("C0", race.clock.msOfDay() * 100 + 500);
    twin.arrive("C0", twin.clock.msOfDay() * 100 + 500);
    ASSERT_TRUE(test::waitUntil([&] { return !twin.onCourse().empty(); })) << "the twin's timer never took the start";
    const auto twinPasses = twin.session.counters().passes;
    ASSERT_TRUE(test::waitUntil([&] { return twin.session.counters().passes >= twinPasses + 3; }));
    twinForm.stop();
    EXPECT_EQ(race.onCourse(), std::vector<int>{1}) << "a stopped form took a pulse";
}

// The form's own timer beats the heart of the live link too: the live
// manager hears the heartbeat while nothing happens on course.
TEST(TimingFormRules, TheFormsOwnTimerBeatsTheLiveLinksHeart) {
    useApp();
    test::KeptLink manager;
    test::TimingRace race(RaceSpec{10}, &manager);
    RaceSettings& s = race.rig.race;
    s.LiveLinkOn = true;
    s.LivePcAddress = "127.0.0.1";
    s.cat(1).CatCodex = "XY7100";
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    frmTimeMenu form(race.rig.core.forScreenInput(), noCommands);
    form.resize(1140, 560);
    form.show();
    form.start();
    auto heartbeats = [&] {
        int n = 0;
        for (const std::string& f : manager.frames) n += f.find("{0}HEARTBEAT") != std::string::npos;
        return n;
    };
    QElapsedTimer waited;
    waited.start();
    while (heartbeats() < 2 && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        race.clock.advanceMs(500);
    }
    EXPECT_GE(heartbeats(), 2) << "the live manager never heard the heartbeat";
    form.stop();
}

// On a two-course screen a click on a course's panel makes it the active
// one, and its mark moves: whichever mouse event did it, the screen shows
// the change at once, with no heartbeat in between.
TEST(TimingFormRules, EveryClickRepaintsTheCourseMarkAtOnce) {
    useApp();
    NoCommands commands;
    ShownTimingForm shown(RaceSpec{10, 0, 3, 1}, commands);
    auto& [race, form, input] = shown;
    shown.openCourses();
    TimingScreenWidget* w = form.screen();
    ASSERT_EQ(staleCells(w).size(), 0u);
    const PanelRows& blue = race.session.rows.panel[0];
    const PanelRows& red = race.session.rows.panel[1];
    auto centreOf = [&](Zone zone, int slot) {
        const ScreenLabelRec& rec = race.session.grid.cells(zone)[static_cast<std::size_t>(slot)];
        const auto [r0, c0] = race.session.grid.origin(zone);
        return QPointF(w->cellCentre(rec.Row + r0, rec.Col + c0 + 2));
    };
    auto send = [&](QEvent::Type type, QPointF at) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    struct Case {
        const char* what;
        Zone zone;
        int slot;
        bool doubleClick;
        int course;  // active afterwards
    };
    const Case cases[] = {
        {"press on the Red title", Zone::Red, red.InGateTitle, false, 2},
        {"press on the Blue title", Zone::Blue, blue.InGateTitle, false, 1},
        {"double-click on the Red title", Zone::Red, red.InGateTitle, true, 2},
        {"double-click on the Blue title", Zone::Blue, blue.InGateTitle, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPointF at = centreOf(c.zone, c.slot);
        if (c.doubleClick) {
            // A double-click's first press and release, then the second
            // press made the double-click; what it changed is shown before
            // its release.
            send(QEvent::MouseButtonPress, at);
            send(QEvent::MouseButtonRelease, at);
            if (c.course == 1)
                race.session.SelectRedCourse();
            else
                race.session.SelectBlueCourse();
            w->showChanges();
            settle();
            ASSERT_EQ(staleCells(w).size(), 0u);
            send(QEvent::MouseButtonDblClick, at);
            settle();
            EXPECT_EQ(race.rig.loop().ActiveCourse, c.course);
            EXPECT_EQ(staleCells(w).size(), 0u) << "the double-click's change is not on the screen";
            send(QEvent::MouseButtonRelease, at);
        } else {
            send(QEvent::MouseButtonPress, at);
            settle();
            EXPECT_EQ(race.rig.loop().ActiveCourse, c.course);
            EXPECT_EQ(staleCells(w).size(), 0u) << "the press's change is not on the screen";
            send(QEvent::MouseButtonRelease, at);
        }
        settle();
        race.rig.TimingCommand.clear();
        EXPECT_EQ(staleCells(w).size(), 0u);
    }
}

// The form moved into the sub-window that shows it: the sub-window's
// deletion waits while a handler of the form runs and is done after it.
TEST(TimingFormRules, TheSubWindowTheFormIsMovedIntoWaitsForTheHandler) {
    useApp();
    test::TimingRace race(RaceSpec{10});
    QPointer<frmTimeMenu> form = new frmTimeMenu(race.rig.core.forScreenInput(), noCommands);
    QPointer<QWidget> holder = new QWidget;
    settle();
    form->setParent(holder);
    form->enterHandler();
    holder->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(holder.isNull()) << "the sub-window was deleted under the form's handler";
    form->leaveHandler();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(holder.isNull());
    EXPECT_TRUE(form.isNull());
}

// A place on the grid (a label or a fixed control) covers its cells whole
// and no neighbour: the centres of its own cells lie inside it, those of
// the cells around it outside, at cell sizes of whole and of broken pixels.
TEST(TimingFormRules, APlaceCoversItsCellsAndNoNeighbour) {
    useApp();
    TimingGrid grid;
    grid.reset(false);
    for (const QSize size : {QSize(1140, 560), QSize(1283, 757)}) {
        TimingGridWidget w(grid);
        w.resize(size);
        struct Place {
            int row, col, width;
        };
        for (const Place p : {Place{1, 1, 114}, Place{2, 5, 1}, Place{14, 40, 20}, Place{28, 1, 114},
                              Place{27, 100, 15}}) {
            SCOPED_TRACE(std::to_string(size.width()) + " row " + std::to_string(p.row) + " col " +
                         std::to_string(p.col));
            const QRect rect = w.placeRect(FormPlace{p.row, p.col, p.width});
            for (int c = p.col; c < p.col + p.width; ++c) EXPECT_TRUE(rect.contains(w.cellCentre(p.row, c))) << c;
            if (p.row > 1) {
                EXPECT_FALSE(rect.contains(w.cellCentre(p.row - 1, p.col)));
            }
            if (p.row < GridRows) {
                EXPECT_FALSE(rect.contains(w.cellCentre(p.row + 1, p.col)));
            }
            if (p.col > 1) {
                EXPECT_FALSE(rect.contains(w.cellCentre(p.row, p.col - 1)));
            }
            if (p.col + p.width <= GridColumns) {
                EXPECT_FALSE(rect.contains(w.cellCentre(p.row, p.col + p.width)));
            }
        }
    }
}

// A label's characters are drawn in its text colour on its back colour, in
// both font sizes, the large one (the banners) larger; a blank cell shows
// its back colour alone.
TEST(TimingFormRules, ALabelsCharactersAreDrawnInItsTextColour) {
    useApp();
    std::vector<int> inked;
    for (const int fontSize : {8, 12}) {
        SCOPED_TRACE(fontSize);
        TimingGrid grid;
        grid.reset(false);
        ASSERT_GT(grid.AddScreenLabel("WM  ", 1, 10, 4, "LEFT", colour::Red, colour::Yellow, 1, fontSize, "HDR"), 0);
        TimingGridWidget w(grid);
        w.resize(1140, 560);
        w.show();
        settle();
        const QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double cw = static_cast<double>(w.width()) / GridColumns;
        const double rh = static_cast<double>(w.height()) / GridRows;
        auto count = [&](int row, int col, QColor colour) {
            int n = 0;
            for (int y = static_cast<int>((row - 1) * rh); y < static_cast<int>(row * rh); ++y)
                for (int x = static_cast<int>((col - 1) * cw); x < static_cast<int>(col * cw); ++x)
                    n += QColor(image.pixel(x, y)) == colour ? 1 : 0;
            return n;
        };
        inked.push_back(count(1, 10, Qt::red) + count(1, 11, Qt::red));
        for (int col : {10, 11}) {
            EXPECT_GT(count(1, col, Qt::red), 3) << "the character of column " << col << " is not drawn";
            EXPECT_GT(count(1, col, Qt::yellow), 3) << col;
        }
        for (int col : {12, 13}) {
            EXPECT_EQ(count(1, col, Qt::red), 0) << "a blank of column " << col << " shows a mark";
            EXPECT_GT(count(1, col, Qt::yellow), 10) << col;
        }
    }
    ASSERT_EQ(inked.size(), 2u);
    EXPECT_GT(inked[1], inked[0]) << "the large font is not larger";
}

}  // namespace
}  // namespace vexal
