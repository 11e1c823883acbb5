// The pick lists as windows: frmBibs lists the start list with the gate's
// racer selected and a double-click puts a racer in the gate; frmCats lists
// the categories; frmPickList returns the stacked line picked with Enter, an
// empty line for Cancel, and dumps the stack after the operator's Yes.

#include "timing/ui/pick_list_forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "common/pass_journal.h"
#include "support_qt/qt_app.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::TimingRace;
using test::tod;

void doubleClickRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    list->setCurrentItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &dbl);
}

TEST(PickListForms, TheBibListPutsTheRacerDoubleClickedInTheGate) {
    test::testQtApp("test_timing_ui");
    TimingRace race({.racers = 10});
    race.start();
    QtPickListView view(nullptr);
    PickLists lists(race.rig.core.forPickLists(), view);
    frmBibs form(lists, nullptr);
    form.show();
    ASSERT_EQ(form.lstBibs->count(), 10);
    EXPECT_EQ(form.lstBibs->currentItem()->text().toStdString(), "Bib    1") << "the racer in the gate";
    EXPECT_EQ(form.cmdCat->text().toStdString(), "&Cat");
    doubleClickRow(form.lstBibs, 3);
    EXPECT_EQ(race.rig.loop().CommandBib, "4");
    EXPECT_EQ(race.rig.TimingCommand, "F1");
    EXPECT_EQ(form.result(), QDialog::Accepted);

    frmCats cats(lists, nullptr);
    cats.show();
    ASSERT_EQ(cats.lstCats->count(), 1);
    EXPECT_EQ(cats.lstCats->currentRow(), 0);
}

TEST(PickListForms, ThePulseListReturnsTheLinePickedOrNothingAndDumpsTheStack) {
    test::testQtApp("test_timing_ui");
    TimingRace race({.racers = 10});
    race.start();
    race.openCourses();
    // Two finishes with nobody on course: both wait on the stack.
    race.pulse("C1", tod(10, 1, 0, 11));
    race.pulse("C1", tod(10, 1, 5, 22));
    ASSERT_EQ(race.rig.stacks().count(Course::Blue), 2);
    const auto lines = race.rig.stacks().lines(Course::Blue);
    QtPickListView view(nullptr);
    PickLists lists(race.rig.core.forPickLists(), view);

    auto whenShown = [](std::function<void(frmPickList*)> act) {
        QTimer::singleShot(0, [act] {
            auto* f = qobject_cast<frmPickList*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr) << "the list did not show";
            act(f);
            // A list the step left open is closed, so the test cannot hang.
            if (f->isVisible()) {
                ADD_FAILURE() << "the list stayed open";
                f->reject();
            }
        });
    };
    // Enter on the second line picks it.
    whenShown([](frmPickList* f) {
        f->List1->setCurrentRow(1);
        f->List1->setFocus();
        test::pressKey(f, Qt::Key_Return);
    });
    EXPECT_EQ(
        view.showPulseList(lists, lines, "Pick Pulse from Finish Stack", "Double Click to Choose Pulse", "Clear &Pulses"),
        lines[1]);
    // Enter picks only from the list: with the focus on a button it picks nothing.
    whenShown([](frmPickList* f) {
        f->List1->setCurrentRow(1);
        for (QPushButton* button : {f->cmdClear, f->cmdCancel}) {
            button->setFocus();
            test::pressKey(f, Qt::Key_Return);
            EXPECT_TRUE(f->isVisible()) << button->objectName().toStdString();
        }
        f->cmdCancel->click();
    });
    EXPECT_EQ(view.showPulseList(lists, lines, "", "", ""), "");
    // Cancel: nothing.
    whenShown([](frmPickList* f) { f->cmdCancel->click(); });
    EXPECT_EQ(view.showPulseList(lists, lines, "", "", ""), "");
    // The dump, refused and then agreed: the stack is emptied, nothing is picked.
    race.ui.buttonAnswers = {1, 2};
    whenShown([](frmPickList* f) {
        EXPECT_EQ(f->cmdClear->text().toStdString(), "Clear &Pulses");
        f->cmdClear->click();
        EXPECT_TRUE(f->isVisible()) << "No leaves the list open";
        f->cmdClear->click();
    });
    {
        // The list is shown by the F6 command, inside the timing pass: the
        // dump is logged in it.
        guarded::Pass pass;
        EXPECT_EQ(view.showPulseList(lists, lines, "Pick Pulse from Finish Stack", "", "Clear &Pulses"), "");
        const guarded::PassEnd ended = pass.end();
        EXPECT_TRUE(ended.ok) << ended.error;
    }
    EXPECT_EQ(race.rig.stacks().count(Course::Blue), 0);

    // The timing asks the pick lists, which show the list in their window.
    whenShown([](frmPickList* f) {
        f->List1->setCurrentRow(0);
        f->List1->setFocus();
        test::pressKey(f, Qt::Key_Return);
    });
    EXPECT_EQ(lists.PickPulse(lines, "Pick Pulse from Finish Stack", "", "Clear &Pulses"), lines[0]);
}

}  // namespace
}  // namespace vexal
