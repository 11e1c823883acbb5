// The EET calculator's window: what it shows besides the rows (the average
// difference on the racer's line, the key legend, the buttons), that its
// fields and buttons lie in its frame and cover nothing, and that it closes
// once the calculator is done (no further EET asked for, or none given).

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "editing/eet_rig.h"
#include "editing/ui/frm_eet_calc.h"
#include "editing/ui/typed_time.h"
#include "platform/qt_ui_entry_field.h"
#include "support_qt/button_roads.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

void leaveTo(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
}

// Racers 1 to 30 ran 60.000 s but 15, whose EET of run 1 is asked for.
struct EetWindow {
    EetRig t;
    std::unique_ptr<EetCalculator> calc;
    std::unique_ptr<frmEETCalc> form;
    EetWindow() {
        for (int bib = 1; bib <= 30; ++bib)
            if (bib != 15) t.race.finished(bib, 36000 + 30 * bib, 36000 + 30 * bib + 60);
        t.answerOpening("1", 1, "15");
        calc = std::make_unique<EetCalculator>(t.util, t.backup);
        EXPECT_TRUE(calc->Load());
        form = std::make_unique<frmEETCalc>(*calc, t.race.rig.texts, t.race.rig.boxes);
        form->show();
        QApplication::setActiveWindow(form.get());
        waitUntil([&] { return readyForKeys(form.get()); });
    }
    // Every reference's hand times, and the racer's.
    void handTimes(const QString& refFinish, const QString& refStart, const QString& finish, const QString& start) {
        for (int row = 0; row <= 10; ++row) {
            typeTime(form->HandFinish(row), row == 0 ? finish : refFinish);
            typeTime(form->HandStart(row), row == 0 ? start : refStart);
        }
        leaveTo(form->Bib(1));
    }
    // The messages shown since the first `seen` were.
    std::vector<std::string> toldSince(std::size_t seen) const {
        std::vector<std::string> out;
        for (std::size_t i = seen; i < t.race.ui.shown.size(); ++i)
            if (t.race.ui.shown[i].kind == "button") out.push_back(t.race.ui.shown[i].text);
        return out;
    }
    // What the operator sees on the racer's line under the difference
    // column: the average.
    QString averageShown() const {
        QWidget* frame = form->Diff(1)->parentWidget();
        const QPoint at(form->Diff(1)->geometry().center().x(), form->HandFinish(0)->geometry().center().y());
        auto* l = qobject_cast<QLabel*>(frame->childAt(at));
        return l ? l->text() : "(none)";
    }
};

// The average of the ten differences stands on the racer's line, between
// "+" and "=", and the EET is his hand net time plus it, for references
// slower and faster by hand.
TEST(EetCalcFormRules, TheAverageDifferenceIsShownOnTheRacersLine) {
    testQtApp("test_editing_ui");
    struct Case {
        const char *refFinish, *refStart, *finish, *start;
        const char *diff, *average, *eet;
    };
    const Case cases[] = {
        // 60.10 by hand against 60.000: 0.10 slower.
        {"10:00:59.9", "9:59:59.8", "10:01:02", "9:59:59.8", "-0.10", "-0.10", "1:02.10"},
        // 59.95 by hand: 0.05 faster.
        {"10:00:59.95", "10:00:00", "10:01:02", "10:00:00", "0.05", "0.05", "1:02.05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refFinish);
        EetWindow w;
        EXPECT_EQ(w.averageShown().trimmed(), "") << "no average before the hand times";
        w.handTimes(c.refFinish, c.refStart, c.finish, c.start);
        EXPECT_EQ(w.form->Diff(1)->text().trimmed(), c.diff);
        EXPECT_EQ(w.averageShown().trimmed(), c.average);
        EXPECT_EQ(w.form->CalcPrim()->text(), c.eet);
    }
}

// The legend of the keys and the buttons read the system's texts; every
// field and button lies inside the frame and covers no other control.
TEST(EetCalcFormRules, TheLegendAndButtonsReadTheirTextsAndNoFieldIsCovered) {
    testQtApp("test_editing_ui");
    EetWindow w;
    auto* frame = w.form->findChild<QGroupBox*>("Frame1");
    ASSERT_NE(frame, nullptr);
    const struct {
        const char* name;
        const char* text;
    } legends[] = {
        {"LegendCommands", "Commands"}, {"LegendClear", "F4\nClear Field"}, {"LegendToggle", "F8\nToggle Time"}};
    for (const auto& l : legends) {
        auto* label = w.form->findChild<QLabel*>(l.name);
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_EQ(label->text().toStdString(), l.text);
    }
    // The column heads.
    std::vector<QString> heads;
    for (QLabel* l : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->geometry().top() < w.form->Bib(1)->geometry().top() &&
            l->x() < w.form->findChild<QLabel*>("LegendCommands")->x())
            heads.push_back(l->text());
    EXPECT_EQ(heads, (std::vector<QString>{"Bib #", "Primary", "Finish", "Start", "Secondary", "Difference"}));
    std::vector<QString> buttons;
    for (QPushButton* b : frame->findChildren<QPushButton*>()) buttons.push_back(b->text());
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, (std::vector<QString>{"&Apply", "&Cancel", "Clear &All"}));

    const QRect inside = frame->contentsRect();
    EXPECT_TRUE(w.form->rect().contains(frame->geometry())) << "the frame lies in the form";
    std::vector<QWidget*> shown, active;
    for (QWidget* c : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!c->isVisible()) continue;
        shown.push_back(c);
        if (qobject_cast<QPushButton*>(c) || qobject_cast<EntryField*>(c)) active.push_back(c);
    }
    ASSERT_GT(active.size(), 30u);
    for (QWidget* a : active) {
        EXPECT_TRUE(inside.contains(a->geometry())) << a->objectName().toStdString() << " leaves the frame";
        for (QWidget* o : shown) {
            if (o == a) continue;
            EXPECT_FALSE(a->geometry().intersects(o->geometry()))
                << a->objectName().toStdString() << " / " << a->property("text").toString().toStdString() << " covers "
                << o->objectName().toStdString() << " / " << o->property("text").toString().toStdString();
        }
    }
}

// The keys of the time fields: F4 clears a finish, F9 a start, each in its
// own field only; F8 shows a time as seconds or as a clock time and back; a
// bib field takes none of them. A blank field entered again stays blank; a
// time is shown padded once left and edited unpadded.
TEST(EetCalcFormRules, TheFunctionKeysActOnTheirOwnFieldsOnly) {
    testQtApp("test_editing_ui");
    struct Case {
        const char* what;
        int key;
        bool finishCleared, startCleared, toggles;
    };
    const Case cases[] = {
        {"F4", Qt::Key_F4, true, false, false},
        {"F9", Qt::Key_F9, false, true, false},
        {"F8", Qt::Key_F8, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EetWindow w;
        typeTime(w.form->HandFinish(2), "10:00:59.9");
        typeTime(w.form->HandStart(2), "9:59:59.8");
        leaveTo(w.form->Bib(1));
        struct Field {
            EntryField* box;
            bool cleared, toggled;
        };
        for (const Field f :
             {Field{w.form->HandFinish(2), c.finishCleared, c.toggles},
              Field{w.form->HandStart(2), c.startCleared, c.toggles}, Field{w.form->Bib(2), false, false}}) {
            SCOPED_TRACE(f.box->objectName().toStdString());
            // Entered without a bib or a finish the program sends the focus
            // back (a posted step), so the box is not waited on for it.
            f.box->setFocus();
            QApplication::processEvents();
            const QString before = f.box->text();
            ASSERT_FALSE(before.trimmed().isEmpty());
            pressKey(f.box, c.key);
            const QString after = f.box->text();
            if (f.cleared)
                EXPECT_TRUE(after.trimmed().isEmpty()) << after.toStdString();
            else if (f.toggled)
                EXPECT_NE(after, before);
            else
                EXPECT_EQ(after, before) << "the field took a key not its own";
            if (f.toggled) {
                pressKey(f.box, c.key);
                EXPECT_EQ(f.box->text(), before) << "F8 twice shows the time as it was";
            }
        }
        leaveTo(w.form->Bib(1));
    }
    // A blank finish entered again stays blank.
    EetWindow w;
    EXPECT_TRUE(w.form->HandFinish(3)->text().trimmed().isEmpty());
    w.form->HandFinish(3)->setFocus();
    test::waitUntil([&] { return w.form->HandFinish(3)->text().trimmed().isEmpty(); });
    EXPECT_TRUE(w.form->HandFinish(3)->text().trimmed().isEmpty()) << w.form->HandFinish(3)->text().toStdString();
    // A time left shows padded, hh:mm:ss.ddd, and is edited again unpadded,
    // in the finish and in the start alike.
    const struct {
        EntryField* box;
        const char *typed, *left, *edited;
    } times[] = {
        {w.form->HandFinish(3), "1:02.5", "00:01:02.500", "1:02.500"},
        {w.form->HandStart(3), "1:00.25", "00:01:00.250", "1:00.250"},
    };
    for (const auto& t : times) {
        SCOPED_TRACE(t.typed);
        typeTime(t.box, t.typed);
        leaveTo(w.form->Bib(1));
        EXPECT_EQ(t.box->text().toStdString(), t.left);
        leaveTo(t.box);
        EXPECT_EQ(t.box->text().toStdString(), t.edited);
        leaveTo(w.form->Bib(1));
    }
}

// A field entered or left before what it needs is told once and the focus
// sent where the operator types next: a finish before its bib to the bib, a
// start before its finish to the finish, a refused bib back to itself. The
// operator then types there and goes on without being told again.
TEST(EetCalcFormRules, AFieldTakenOutOfTurnIsToldOnceAndSendsTheFocusBack) {
    testQtApp("test_editing_ui");
    struct Case {
        const char* what;
        const char* bib;  // typed first into row 4's bib, when given
        const char* message;
        EntryField* (frmEETCalc::*entered)(int) const;
        EntryField* (frmEETCalc::*sentTo)(int) const;
        const char* typed;  // what the operator types where he is sent
        EntryField* (frmEETCalc::*next)(int) const;
    };
    const Case cases[] = {
        {"finish before its bib", "", "Enter Bib# First", &frmEETCalc::HandFinish, &frmEETCalc::Bib, "3",
         &frmEETCalc::HandFinish},
        {"start before its finish", nullptr, "Enter Finish Hand Time First", &frmEETCalc::HandStart,
         &frmEETCalc::HandFinish, "10:00:59.9", &frmEETCalc::HandStart},
        {"a bib in no category", "999", "Bib Not in Category 1", &frmEETCalc::Bib, &frmEETCalc::Bib, "3",
         &frmEETCalc::HandFinish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EetWindow w;
        // Row 4 as the operator leaves it: its bib blanked, or a bib no
        // category holds.
        const bool badBib = (w.form.get()->*c.entered)(4) == w.form->Bib(4);
        if (c.bib) typeTime(w.form->Bib(4), c.bib);
        const std::size_t seen = w.t.race.ui.shown.size();
        auto told = [&] { return w.toldSince(seen); };
        if (badBib)
            w.form->HandFinish(5)->setFocus();
        else
            (w.form.get()->*c.entered)(4)->setFocus();
        EntryField* sentTo = (w.form.get()->*c.sentTo)(4);
        waitUntil([&] { return sentTo->hasFocus() && !told().empty(); });
        EXPECT_TRUE(sentTo->hasFocus());
        EXPECT_EQ(told(), std::vector<std::string>{c.message});
        typeTime(sentTo, c.typed);
        EntryField* next = (w.form.get()->*c.next)(4);
        next->setFocus();
        waitUntil([&] { return next->hasFocus() && sentTo->text() != ""; });
        EXPECT_TRUE(next->hasFocus());
        EXPECT_EQ(told(), std::vector<std::string>{c.message}) << "told again";
        leaveTo(w.form->Bib(1));
    }
}

// Cancel, by Esc, by Alt+C or by a click, closes the window at once: the
// field still being typed is not left through its rule, so a bib no
// category holds is not told, and what the field holds is not taken into
// its row, refused or not.
TEST(EetCalcFormRules, CancelByEscAltCOrClickClosesAtOnceTakingNothingIn) {
    testQtApp("test_editing_ui");
    struct Case {
        const char* what;
        EntryField* (frmEETCalc::*field)(int) const;
        int row;
        const char* typed;
    };
    const Case cases[] = {
        {"a bib no category holds", &frmEETCalc::Bib, 4, "999"},
        {"a bib of the category", &frmEETCalc::Bib, 4, "3"},
        {"the racer's hand finish", &frmEETCalc::HandFinish, 0, "10:01:02"},
    };
    for (const Case& c : cases) {
        for (CancelRoad road : {CancelRoad::Esc, CancelRoad::AltKey, CancelRoad::Click}) {
            SCOPED_TRACE(std::string(c.what) + ", " + cancelRoadName(road));
            EetWindow w;
            EntryField* field = (w.form.get()->*c.field)(c.row);
            const EetRow before = w.calc->rows[static_cast<std::size_t>(c.row)];
            typeTime(field, c.typed);
            ASSERT_TRUE(field->hasFocus());
            ASSERT_EQ(field->text(), c.typed);
            const std::size_t seen = w.t.race.ui.shown.size();
            cancelBy(road, field, w.form->cmdCancel());
            EXPECT_TRUE(waitUntil([&] { return !w.form->isVisible(); }));
            EXPECT_EQ(w.form->result(), QDialog::Rejected);
            EXPECT_EQ(w.toldSince(seen), std::vector<std::string>{});
            const EetRow& after = w.calc->rows[static_cast<std::size_t>(c.row)];
            EXPECT_EQ(after.bib, before.bib);
            EXPECT_EQ(after.finish, before.finish);
        }
    }
}

// The window closes once the calculator is done: after Apply when no
// further EET is wanted, and when one is wanted but no racer given.
TEST(EetCalcFormRules, TheWindowClosesOnceTheCalculatorIsDone) {
    testQtApp("test_editing_ui");
    struct Case {
        const char* what;
        std::deque<int> answers;  // Apply's question, then "another EET?"
        bool stored;
    };
    const Case cases[] = {
        {"no further EET", {0, 0}, true},
        {"a further EET, no racer given", {0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EetWindow w;
        w.handTimes("10:01:00", "10:00:00", "10:01:02", "10:00:00");
        ASSERT_TRUE(w.form->cmdOkay()->isEnabled());
        w.t.race.ui.buttonAnswers = c.answers;
        w.t.race.ui.inputAnswers.clear();
        w.form->cmdOkay()->click();
        test::waitUntil([&] {
            return w.t.race.racer(15).E1Sec == "00062.00 " && !w.form->isVisible() &&
                   w.form->result() == QDialog::Accepted;
        });
        EXPECT_EQ(w.t.race.racer(15).E1Sec, "00062.00 ");
        EXPECT_FALSE(w.form->isVisible()) << "the window stayed open";
        EXPECT_EQ(w.form->result(), QDialog::Accepted);
    }
}

}  // namespace
}  // namespace vexal::test
