// The pick lists' own rules: the right button marks the racer it is released
// over DNS once the operator agrees (and not before the release), and the
// pulse list shows the caption, notes and dump caption it is given, the
// lines above its notes and buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "support_qt/qt_app.h"
#include "timing/timing_race.h"
#include "timing/ui/pick_list_forms.h"

namespace vexal {
namespace {

using test::TimingRace;

// Sends one mouse event straight to the list's viewport, so its handler has finished by the time
// this returns. The point is the centre of the row's item, which means the row must exist and the
// list be laid out. A release reports no button as held, as Qt does when the last one comes up.
void rightButton(QListWidget* list, QEvent::Type type, int row, Qt::MouseButton button = Qt::RightButton) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QMouseEvent e(type, at, list->viewport()->mapToGlobal(at), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &e);
}

TEST(PickListRules, TheRightButtonReleasedOverARacerMarksHimDnsOnceAgreed) {
    // Qt allows one application object per process, so one is made only when no earlier test has
    // left one.
    if (!QCoreApplication::instance()) test::testQtApp("test_timing_ui");
    struct Case {
        const char* what;
        int pressRow, releaseRow;
        int answer;  // 1 No, 2 Yes
        // The bib and command expected afterwards: an empty bib and no command where nothing is
        // marked.
        const char* bib;
        bool queued;
        Qt::MouseButton button = Qt::RightButton;
    };
    // Rows count from 0 and bibs from 1, so row 3 is bib 4. The third case presses on row 1 and
    // releases on row 5: bib 6 shows that the release decides, where bib 2 would mean the press
    // did. The left-button case has a Yes waiting, so a question asked by mistake would queue F4
    // and fail.
    const Case cases[] = {
        {"Yes on the fourth racer", 3, 3, 2, "4", true},
        {"No on the fourth racer", 3, 3, 1, "", false},
        {"pressed on the second, released on the sixth", 1, 5, 2, "6", true},
        {"the left button on the fourth racer: nothing asked", 3, 3, 2, "", false, Qt::LeftButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own race, so no bib, command or recorded question carries over from
        // the case before.
        TimingRace race({.racers = 10});
        race.start();
        QtPickListView view(nullptr);
        PickLists lists(race.rig.core.forPickLists(), view);
        frmBibs form(lists, nullptr);
        form.show();
        ASSERT_EQ(form.lstBibs->count(), 10);
        // The answer has to be in place before the events go out, because the question is asked
        // and answered inside the release.
        race.ui.buttonAnswers = {c.answer};
        rightButton(form.lstBibs, QEvent::MouseButtonPress, c.pressRow, c.button);
        EXPECT_TRUE(race.ui.ofKind("button").empty()) << "asked before the button was released";
        rightButton(form.lstBibs, QEvent::MouseButtonRelease, c.releaseRow, c.button);
        const auto asked = race.ui.ofKind("button");
        ASSERT_EQ(asked.size(), c.button == Qt::RightButton ? 1u : 0u);
        if (!asked.empty()) {
            // The question must name the racer under the release: row 5 looks for "6" in its text.
            EXPECT_NE(asked[0].text.find(std::to_string(c.releaseRow + 1)), std::string::npos) << asked[0].text;
        }
        EXPECT_EQ(race.rig.loop().CommandBib, c.bib);
        EXPECT_EQ(race.rig.TimingCommand, c.queued ? "F4" : "");
        EXPECT_EQ(form.isVisible(), !c.queued) << "No leaves the list open";
    }
}

TEST(PickListRules, ThePulseListShowsWhatItIsGivenAndItsLinesAboveTheButtons) {
    if (!QCoreApplication::instance()) test::testQtApp("test_timing_ui");
    TimingRace race({.racers = 10});
    race.start();
    QtPickListView view(nullptr);
    PickLists lists(race.rig.core.forPickLists(), view);
    // These lines are made up and no pulse is sent to the race, so what the window lists can only
    // come from the argument.
    const std::vector<std::string> lines = {"10:01:00.11  C1", "10:01:05.22  C1"};
    struct Case {
        std::string caption, notes, clear;
        QString title, shownNotes, shownClear;
    };
    // With everything empty, the title and the dump button fall back to their own captions, while
    // the notes stay blank.
    const Case cases[] = {
        {"Pick Pulse from Finish Stack", "Double Click to Choose Pulse", "Clear &Pulses",
         "Pick Pulse from Finish Stack", "Double Click to Choose Pulse", "Clear &Pulses"},
        {"", "", "", "Pick List", "", "&Dump Pulses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        QString title, notes, clear;
        bool listAbove = false;
        int rows = 0;
        // showPulseList does not return until the window closes, so the look inside is queued
        // first and runs from the window's own event loop. The texts and positions are copied out
        // while it is open, then Cancel lets the call return.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<frmPickList*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr) << "the list did not show";
            title = f->windowTitle();
            notes = f->lblNotes->text();
            clear = f->cmdClear->text();
            rows = f->List1->count();
            const QRect list = f->List1->geometry();
            // The list must take more than half the window's width, and its lower edge must lie
            // above the top of both buttons and the notes; y grows downwards.
            listAbove = list.width() > f->width() / 2 && list.bottom() < f->cmdCancel->geometry().top() &&
                        list.bottom() < f->cmdClear->geometry().top() && list.bottom() < f->lblNotes->geometry().top();
            f->cmdCancel->click();
        });
        EXPECT_EQ(view.showPulseList(lists, lines, c.caption, c.notes, c.clear), "");
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(notes, c.shownNotes);
        EXPECT_EQ(clear, c.shownClear);
        EXPECT_EQ(rows, 2);
        EXPECT_TRUE(listAbove) << "the lines are not shown above the notes and buttons";
    }
}

// The category list shows over its owner with the active course's category
// selected; a double-click on a category adds its entry's last four
// characters to the command's bib and asks for the In Gate.
TEST(PickListRules, TheCategoryListShowsAndTheCategoryDoubleClickedGoesToTheGate) {
    if (!QCoreApplication::instance()) test::testQtApp("test_timing_ui");
    TimingRace race({.racers = 10});
    race.start();
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    QtPickListView view(&owner);
    PickLists lists(race.rig.core.forPickLists(), view);
    // The pick adds to whatever bib is already there, so both fields are emptied for the exact
    // comparisons below.
    race.rig.loop().CommandBib.clear();
    race.rig.TimingCommand.clear();
    // Set only once the queued step has found the window, so the test cannot pass without the list
    // having appeared.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<frmCats*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr) << "the category list did not show";
        shown = true;
        ASSERT_EQ(f->lstCats->count(), 1);
        EXPECT_EQ(f->lstCats->currentRow(), 0);
        QListWidget* list = f->lstCats;
        const QPoint at = list->visualItemRect(list->item(0)).center();
        // The order in which Qt reports a double-click: the second press arrives as the
        // double-click event itself.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
            QMouseEvent e(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &e);
        }
        // showCatList would never return with the list still open, so the failure is recorded and
        // the list closed.
        if (f->isVisible()) {
            ADD_FAILURE() << "the list stayed open";
            f->reject();
        }
    });
    view.showCatList(lists);
    EXPECT_TRUE(shown);
    // The three leading blanks count: the characters are taken as they stand in the entry,
    // untrimmed.
    EXPECT_EQ(race.rig.loop().CommandBib, "   1") << "the entry's last four characters";
    EXPECT_EQ(race.rig.TimingCommand, "F1");
}

// The pulse list opens centred on its owner's width and raised: its top is
// three quarters of the centred top, on every showing.
TEST(PickListRules, ThePulseListOpensRaisedOverItsOwner) {
    if (!QCoreApplication::instance()) test::testQtApp("test_timing_ui");
    TimingRace race({.racers = 10});
    race.start();
    QWidget owner;
    owner.setGeometry(100, 200, 1000, 800);
    owner.show();
    // Lets the window system place the owner before its geometry is read as the reference.
    QApplication::processEvents();
    QtPickListView view(&owner);
    PickLists lists(race.rig.core.forPickLists(), view);
    const QRect o = owner.geometry();
    // The second showing would land higher if the raising were applied to the place left by the
    // first.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        QPoint at;
        QSize size;
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<frmPickList*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            at = f->pos();
            size = f->size();
            f->cmdCancel->click();
        });
        view.showPulseList(lists, {"10:01:00.11  C1"}, "", "", "");
        EXPECT_EQ(at.x(), o.center().x() - size.width() / 2);
        // For an owner at the geometry asked for, the centre is (599, 599). A window of 400 by 300
        // would then open at x = 599 - 200 = 399 and y = (599 - 150) * 0.75 = 336.75, cut to 336.
        EXPECT_EQ(at.y(), static_cast<int>((o.center().y() - size.height() / 2) * 0.75));
    }
}

}  // namespace
}  // namespace vexal
