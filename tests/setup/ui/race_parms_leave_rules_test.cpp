// The race parameters window hands every row it leaves to that row's own
// rule, whichever way the operator leaves it (Tab, a click on another row,
// Enter): a time row keeps its answer as a time, a number row as a number,
// the live link row asks for the address it now needs. A list row keeps the
// keyboard under the arrow keys, and a focus taken by another window is no
// leave.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "platform/qt_ui_entry_field.h"
#include "setup/ui/frm_category.h"
#include "setup/ui/frm_race_parms.h"
#include "setup/ui/setup_windows.h"
#include "setup/ui/windowed_setup.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// Runs every event already queued (the window's own zero timers among them)
// and whatever they queue at once.
bool settle() {
    bool done = false;
    QTimer::singleShot(0, [&done] { QTimer::singleShot(0, [&done] { done = true; }); });
    return waitUntil([&] { return done; });
}

// A left click in the middle of w, press and release, as the mouse gives it.
void click(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QPointer<QWidget> target(w);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    if (!target) return;
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target.data(), &release);
}

struct OpenParms {
    bool app = (testQtApp("test_setup_ui"), true);
    WindowedSetup w;
    frmRaceParms* form = nullptr;
    // None of these steps opens a window of its own: one that comes is
    // noted and sent away, so that the test fails instead of waiting on it.
    QTimer modalGuard;
    bool strayModal = false;

    // The two-category para slalom, or the parallel race of two races.
    explicit OpenParms(bool parallel = false) {
        modalGuard.setInterval(50);
        QObject::connect(&modalGuard, &QTimer::timeout, [this] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m) return;
            strayModal = true;
            if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
            else
                m->close();
        });
        modalGuard.start();
        if (parallel)
            w.parallelOfTwoRaces("PGS.cfg");
        else
            w.slalomOfTwoCategories("SL.cfg");
        w.setup.EditRaceParameters();
        form = w.windows.raceParms();
        QApplication::setActiveWindow(&w.main);
        waitUntil([&] { return readyForKeys(&w.main); });
    }
    QString yes() const { return QString::fromStdString(w.setup.parms.yesItem()); }
    QString no() const { return QString::fromStdString(w.setup.parms.noItem()); }
    bool focusedOn(int row) const { return form->answerControl(row)->hasFocus(); }
    QString shown(int row) const {
        if (QComboBox* c = form->ParmResp(row)) return c->currentText();
        return form->ParmAns(row)->text();
    }
    // Esc on the count row closes the form, as an operator leaves it.
    void close() {
        EXPECT_FALSE(strayModal);
        if (!form) return;
        focusOn(form->answerControl(12));
        pressKey(form->answerControl(12), Qt::Key_Escape);
        waitUntil([&] { return w.mdi->subWindowList().isEmpty(); });
    }
};

enum class Leave { Tab, Click, Enter };

TEST(RaceParmsLeave, ATimeOrNumberRowLeftByTabClickOrEnterKeepsItsAnswerInItsOwnForm) {
    OpenParms p;
    ASSERT_NE(p.form, nullptr);
    const struct {
        int row;
        const char* typed;
        Leave how;
        int clicked;  // the row clicked for Leave::Click
        const char* answer;
        int next;
    } cases[] = {
        {4, "45", Leave::Tab, -1, "45.00", 5},    {5, "1:5.3", Leave::Click, 8, "1:05.30", 8},
        {6, "7.1", Leave::Enter, -1, "07.10", 7}, {7, "3.456", Leave::Tab, -1, "3.46", 8},
        {8, "0.7", Leave::Click, 4, "0.70", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " " + c.typed);
        QWidget* at = p.form->answerControl(c.row);
        ASSERT_TRUE(focusOn(at, Qt::TabFocusReason));
        p.form->ParmAns(c.row)->setText(QString::fromLatin1(c.typed));
        switch (c.how) {
            case Leave::Tab:
                pressKey(at, Qt::Key_Tab);
                break;
            case Leave::Click:
                focusOn(p.form->answerControl(c.clicked), Qt::MouseFocusReason);
                break;
            case Leave::Enter:
                pressKey(at, Qt::Key_Return, Qt::NoModifier, "\r");
                break;
        }
        EXPECT_TRUE(waitUntil([&] { return p.focusedOn(c.next); }));
        EXPECT_EQ(p.w.setup.parms.Answers[static_cast<std::size_t>(c.row)], c.answer);
    }
    p.close();
}

TEST(RaceParmsLeave, TheLiveLinkListKeepsTheArrowKeysAndLeftAsksForTheAddressOnce) {
    OpenParms p;
    ASSERT_NE(p.form, nullptr);
    QComboBox* live = p.form->ParmResp(10);
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(focusOn(live, Qt::TabFocusReason));
    ASSERT_EQ(p.shown(10), p.yes());
    ASSERT_EQ(p.shown(11), "192.168.10.5");

    // Down and Up turn the list and leave the keyboard on it: no rule runs.
    const struct {
        Qt::Key key;
        bool yes;
    } keys[] = {{Qt::Key_Down, false}, {Qt::Key_Up, true}, {Qt::Key_Down, false}};
    for (const auto& k : keys) {
        pressKey(live, k.key);
        EXPECT_TRUE(settle());
        EXPECT_TRUE(live->hasFocus());
        EXPECT_EQ(p.shown(10), k.yes ? p.yes() : p.no());
        EXPECT_EQ(p.shown(11), "192.168.10.5");
    }

    // Another window taking the keyboard is no leave: coming back, the list
    // still has it and the address stands.
    QLineEdit other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(waitUntil([&] { return other.isActiveWindow() && !live->hasFocus(); }));
    QApplication::setActiveWindow(&p.w.main);
    ASSERT_TRUE(waitUntil([&] { return readyForKeys(&p.w.main) && live->hasFocus(); }));
    EXPECT_TRUE(settle());
    EXPECT_TRUE(live->hasFocus());
    EXPECT_EQ(p.shown(11), "192.168.10.5");

    // Left by a click on the start interval: the link is off, the address
    // row says so and takes the focus for the operator to see.
    focusOn(p.form->answerControl(4), Qt::MouseFocusReason);
    EXPECT_TRUE(waitUntil([&] { return p.focusedOn(11); }));
    EXPECT_EQ(p.shown(11), "NONE");
    EXPECT_FALSE(p.w.race.LiveLinkOn);

    // The operator types the address back and goes on with Tab: the focus
    // stays where Tab put it, the request of the link row was used up.
    p.form->ParmAns(11)->setText(QStringLiteral("192.168.10.5"));
    pressKey(p.form->answerControl(11), Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return p.focusedOn(12); }));
    EXPECT_TRUE(settle());
    EXPECT_TRUE(p.focusedOn(12));
    p.close();
}

// A row left for another window of the work area runs its rule and leaves
// the keyboard where the operator put it.
TEST(RaceParmsLeave, ARowLeftForAnotherWindowOfTheWorkAreaLeavesTheKeyboardThere) {
    OpenParms p;
    ASSERT_NE(p.form, nullptr);
    auto* notes = new QLineEdit;
    QMdiSubWindow* sub = p.w.mdi->addSubWindow(notes);
    sub->show();
    ASSERT_TRUE(focusOn(p.form->answerControl(4), Qt::TabFocusReason));
    p.form->ParmAns(4)->setText(QStringLiteral("50"));
    ASSERT_TRUE(focusOn(notes, Qt::MouseFocusReason));
    EXPECT_EQ(p.w.setup.parms.Answers[4], "50.00");
    EXPECT_TRUE(settle());
    EXPECT_TRUE(notes->hasFocus());
    delete sub;
    p.close();
}

// A list turned with the mouse wheel while the keyboard is elsewhere is
// what OK stores: the form holds what the list shows.
TEST(RaceParmsLeave, AListTurnedByTheWheelWithoutTheFocusIsWhatOkStores) {
    OpenParms p;
    ASSERT_NE(p.form, nullptr);
    ASSERT_EQ(p.w.race.ParaEvent, "1");
    ASSERT_TRUE(focusOn(p.form->answerControl(4), Qt::TabFocusReason));
    QComboBox* para = p.form->ParmResp(3);
    ASSERT_NE(para, nullptr);
    ASSERT_EQ(para->currentText(), p.yes());
    const QPointF at(para->width() / 2.0, para->height() / 2.0);
    QWheelEvent wheel(at, para->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(para, &wheel);
    ASSERT_TRUE(waitUntil([&] { return para->currentText() == p.no(); }));
    EXPECT_TRUE(p.focusedOn(4));
    click(p.form->cmdOkay());
    EXPECT_TRUE(waitUntil([&] { return p.w.mdi->subWindowList().isEmpty(); }));
    EXPECT_EQ(p.w.race.ParaEvent, "0");
    EXPECT_EQ(p.w.race.ParmsConfirmed, "Y");
}

// OK clicked while the count row of a parallel race has the keyboard: the
// row's leave runs first. Three races kept at "No" leave the form open and
// OK stores the rows; three races taken with "Yes" whose set-up is left
// without the races defined (this set-up defines none) cancel the form in
// that leave, and OK stores nothing after it.
TEST(RaceParmsLeave, OkOnTheCountRowOfAParallelRaceStoresNothingWhenItsLeaveCancels) {
    const struct {
        int answer;  // 1 "&No", 2 "&Yes"
        bool cancelled;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancelled ? "Yes, no races defined" : "No");
        OpenParms p(true);
        ASSERT_NE(p.form, nullptr);
        ASSERT_EQ(p.shown(12), "2");
        ASSERT_DOUBLE_EQ(p.w.race.StartInterval, 30);
        const std::string before = TempDir::readFile(p.w.race.RaceFilePath);
        ASSERT_TRUE(focusOn(p.form->answerControl(4), Qt::TabFocusReason));
        p.form->ParmAns(4)->setText(QStringLiteral("52.5"));
        pressKey(p.form->answerControl(4), Qt::Key_Tab);
        ASSERT_TRUE(waitUntil([&] { return p.focusedOn(5); }));
        ASSERT_TRUE(focusOn(p.form->answerControl(12), Qt::TabFocusReason));
        p.form->ParmAns(12)->setText(QStringLiteral("3"));
        p.w.ui.button(c.answer);
        click(p.form->cmdOkay());
        EXPECT_TRUE(waitUntil([&] { return p.w.mdi->subWindowList().isEmpty(); }));
        EXPECT_FALSE(p.w.setup.parms.loaded);
        ASSERT_EQ(p.w.ui.questions().size(), 1u);
        EXPECT_NE(p.w.ui.questions()[0].find("Do you wish to change the number of Races"), std::string::npos);
        EXPECT_TRUE(p.w.ui.buttonAnswers.empty());
        EXPECT_EQ(p.w.ui.messages(), std::vector<std::string>{});
        EXPECT_DOUBLE_EQ(p.w.race.StartInterval, c.cancelled ? 30 : 52.5);
        EXPECT_EQ(p.w.race.ParmsConfirmed == "Y", !c.cancelled);
        if (!c.cancelled) {
            EXPECT_EQ(p.w.race.NumCats, 4);
        }
        EXPECT_EQ(TempDir::readFile(p.w.race.RaceFilePath) == before, c.cancelled);
        EXPECT_FALSE(p.strayModal);
    }
}

// Cancel pressed while the live-timing address row is being emptied, by a
// click or by Alt+C: the press is known before the row is judged, so its
// rule does nothing and live timing stays on; the form closes unsaved.
TEST(RaceParmsLeave, CancelPressedFromTheAddressRowQuietsItsRule) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Alt+C" : "a click");
        OpenParms p;
        ASSERT_NE(p.form, nullptr);
        ASSERT_TRUE(p.w.race.LiveLinkOn);
        QWidget* address = p.form->answerControl(11);
        ASSERT_TRUE(focusOn(address, Qt::TabFocusReason));
        p.form->ParmAns(11)->setText(QString());
        QPushButton* cancel = p.form->cmdCancel();
        if (byKey)
            QTest::keyClick(address, Qt::Key_C, Qt::AltModifier);
        else
            QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return !p.w.setup.parms.loaded; }));
        EXPECT_TRUE(p.w.race.LiveLinkOn);
        EXPECT_EQ(p.w.race.LivePcAddress, "192.168.10.5");
        EXPECT_FALSE(p.strayModal);
    }
}

}  // namespace
}  // namespace vexal::test
