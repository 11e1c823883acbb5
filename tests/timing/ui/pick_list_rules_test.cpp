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

void rightButton(QListWidget* list, QEvent::Type type, int row) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QMouseEvent e(type, at, list->viewport()->mapToGlobal(at), Qt::RightButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &e);
}

TEST(PickListRules, TheRightButtonReleasedOverARacerMarksHimDnsOnceAgreed) {
    if (!QCoreApplication::instance()) test::testQtApp("test_timing_ui");
    struct Case {
        const char* what;
        int pressRow, releaseRow;
        int answer;  // 1 No, 2 Yes
        const char* bib;
        bool queued;
    };
    const Case cases[] = {
        {"Yes on the fourth racer", 3, 3, 2, "4", true},
        {"No on the fourth racer", 3, 3, 1, "", false},
        {"pressed on the second, released on the sixth", 1, 5, 2, "6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 10});
        race.start();
        PickLists lists(race.rig.core);
        frmBibs form(lists, nullptr);
        form.show();
        ASSERT_EQ(form.lstBibs->count(), 10);
        race.ui.buttonAnswers = {c.answer};
        rightButton(form.lstBibs, QEvent::MouseButtonPress, c.pressRow);
        EXPECT_TRUE(race.ui.ofKind("button").empty()) << "asked before the button was released";
        rightButton(form.lstBibs, QEvent::MouseButtonRelease, c.releaseRow);
        const auto asked = race.ui.ofKind("button");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].text.find(std::to_string(c.releaseRow + 1)), std::string::npos) << asked[0].text;
        EXPECT_EQ(race.rig.loop.CommandBib, c.bib);
        EXPECT_EQ(race.rig.TimingCommand, c.queued ? "F4" : "");
        EXPECT_EQ(form.isVisible(), !c.queued) << "No leaves the list open";
    }
}

TEST(PickListRules, ThePulseListShowsWhatItIsGivenAndItsLinesAboveTheButtons) {
    if (!QCoreApplication::instance()) test::testQtApp("test_timing_ui");
    TimingRace race({.racers = 10});
    race.start();
    PickLists lists(race.rig.core);
    QtPickListView view(lists, nullptr);
    const std::vector<std::string> lines = {"10:01:00.11  C1", "10:01:05.22  C1"};
    struct Case {
        std::string caption, notes, clear;
        QString title, shownNotes, shownClear;
    };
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
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<frmPickList*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr) << "the list did not show";
            title = f->windowTitle();
            notes = f->lblNotes->text();
            clear = f->cmdClear->text();
            rows = f->List1->count();
            const QRect list = f->List1->geometry();
            listAbove = list.width() > f->width() / 2 && list.bottom() < f->cmdCancel->geometry().top() &&
                        list.bottom() < f->cmdClear->geometry().top() && list.bottom() < f->lblNotes->geometry().top();
            f->cmdCancel->click();
        });
        EXPECT_EQ(view.showPulseList(lines, c.caption, c.notes, c.clear), "");
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(notes, c.shownNotes);
        EXPECT_EQ(clear, c.shownClear);
        EXPECT_EQ(rows, 2);
        EXPECT_TRUE(listAbove) << "the lines are not shown above the notes and buttons";
    }
}

}  // namespace
}  // namespace vexal
