// The racer editor's window over a real race, offscreen: the rows the race
// uses, a finish time typed with the keys and left with Tab, Okay writing the
// record. With VEXAL_SHOTS_DIR set, a picture of the form is saved there.

#include "editing/ui/frm_edit_racer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "editing/editor_race.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_fit.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

void saveShot(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    w->grab().save(folder + QStringLiteral("/") + name);
}

// Clicks into a box and types. Leaving a box may send the focus back to the
// box its rule names (a blank status: the start's hour), so the operator
// clicks again until the box has it.
void typeInto(EntryField* box, const QString& digits) {
    for (int i = 0; i < 3 && !box->hasFocus(); ++i) {
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    ASSERT_TRUE(box->hasFocus());
    box->clear();
    for (QChar c : digits) pressKey(box, c.unicode(), Qt::NoModifier, QString(c));
}

// A race with three intermediates, the start and finish speed traps and a
// trap at intermediate 2, and racer 12 who ran.
std::unique_ptr<EditorRace> raceWithIntermediates() {
    auto race = std::make_unique<EditorRace>(RaceSpec{.racers = 20, .intCount = 3, .raceType = 2});
    RaceSettings& s = race->rig.race;
    s.ChannelCodes[kChanSpd0] = "C8 ";
    s.ChannelCodes[kChanSpd6] = "C9 ";
    s.ChannelCodes[kChanSpd2] = "CA ";
    s.TrapDistance = {20, 0, 25, 0, 0, 0, 20};
    RacerRec r = race->racer(12);
    r.S1Tod = 36000;
    r.F1Tod = 36091.27;
    r.E1Sec = "00091.27 ";
    r.Total = "00091.27 ";
    r.FinFlg = 1;
    r.Sect[0].TrapTod = 36000.9;
    r.Sect[0].TrapSpd = "80.00 ";
    r.Sect[1].IntTod = 36030.5;
    r.Sect[1].IntSec = "00030.50 ";
    r.Sect[2].IntTod = 36061.02;
    r.Sect[2].IntSec = "00061.02 ";
    r.Sect[2].IntDif = "00030.52 ";
    r.Sect[2].TrapTod = 36062.02;
    r.Sect[2].TrapSpd = "90.00 ";
    race->write(12, r);
    return race;
}

TEST(frmEditRacer, ShowsTheRowsOfTheRaceAndStoresATypedFinish) {
    testQtApp("test_editing_ui");
    auto owned = raceWithIntermediates();
    EditorRace& race = *owned;
    race.clock.setMsOfDay(37000 * 1000);
    bool shown = false;
    race.editor.hooks.showForm = [&](RacerEditor& e) {
        ASSERT_TRUE(e.FormLoad());
        frmEditRacer form(e, race.rig.texts, race.rig.boxes);
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
        shown = true;

        EXPECT_TRUE(form.txtEdit(intervalBox(3))->isVisible());
        EXPECT_FALSE(form.txtEdit(intervalBox(4))->isVisible());
        EXPECT_TRUE(form.txtEdit(sectionTrapBox(2))->isVisible());
        EXPECT_FALSE(form.txtEdit(sectionTrapBox(1))->isVisible());
        EXPECT_FALSE(form.txtEdit(kStatus2Box)->isVisible());  // run 1
        EXPECT_EQ(form.lblTxt(kRun1Readout)->text(), "1:31.27");
        EXPECT_EQ(form.lblTxt(speedReadout(2))->text(), "90.00");
        EXPECT_EQ(form.height(), px(6705 - 1000));
        saveShot(&form, "frmEditRacer.png");
        // Decimals read without the zeros that pad them to nine digits.
        EXPECT_EQ(form.txtEdit(kFinish1Box + 3)->text(), "27");
        EXPECT_EQ(form.txtEdit(intervalBox(1) + 3)->text(), "5");

        // The finish's seconds and decimals typed, then Tab to the next box.
        typeInto(form.txtEdit(kFinish1Box + 2), "32");
        typeInto(form.txtEdit(kFinish1Box + 3), "5");
        pressKey(form.txtEdit(kFinish1Box + 3), Qt::Key_Tab);
        form.cmdOkay()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(form.lblTxt(kRun1Readout)->text(), "1:32.50");
        EXPECT_EQ(form.lblTxt(kTotalReadout)->text(), "1:32.50");
        form.cmdOkay()->click();
        EXPECT_TRUE(e.unloaded());
    };
    race.edit(12, {});
    ASSERT_TRUE(shown);
    const RacerRec r = race.racer(12);
    EXPECT_EQ(r.F1Tod, 36092.5);
    EXPECT_EQ(r.E1Sec, "00092.50 ");
    EXPECT_EQ(r.Edit1, "*");
    EXPECT_EQ(r.Sect[2].TrapSpd, "90.00 ");
}

TEST(frmEditRacer, EscapeLeavesWithoutWriting) {
    testQtApp("test_editing_ui");
    auto owned = raceWithIntermediates();
    EditorRace& race = *owned;
    const RacerRec before = race.racer(12);
    race.editor.hooks.showForm = [&](RacerEditor& e) {
        ASSERT_TRUE(e.FormLoad());
        frmEditRacer form(e, race.rig.texts, race.rig.boxes);
        form.show();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
        typeInto(form.txtEdit(kStatus1Box), "DNF");
        pressKey(form.txtEdit(kStatus1Box), Qt::Key_Escape);
        EXPECT_TRUE(e.unloaded());
    };
    race.edit(12, {});
    EXPECT_EQ(race.racer(12), before);
    EXPECT_TRUE(race.log().empty());
}

// A name holding markup is shown as the racer file holds it.
TEST(frmEditRacer, TheNameIsShownAsTypedNeverAsMarkup) {
    testQtApp("test_editing_ui");
    auto owned = raceWithIntermediates();
    EditorRace& race = *owned;
    RacerRec r = race.racer(12);
    r.Name = "<b>Bold</b> & <i>Co</i>";
    r.Name.resize(30, ' ');
    race.write(12, r);
    bool shown = false;
    race.editor.hooks.showForm = [&](RacerEditor& e) {
        ASSERT_TRUE(e.FormLoad());
        frmEditRacer form(e, race.rig.texts, race.rig.boxes);
        form.show();
        QApplication::processEvents();
        shown = true;
        QLabel* name = form.lblTxt(kNameReadout);
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
        EXPECT_TRUE(name->text().contains("<b>Bold</b> & <i>Co</i>")) << name->text().toStdString();
        for (QLabel* l : form.findChildren<QLabel*>())
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
        pressKey(form.txtEdit(kStatus1Box), Qt::Key_Escape);
    };
    race.edit(12, {});
    EXPECT_TRUE(shown);
}

// A racer who ran both runs (run 2 current, the link closed), with a run-2
// status when given.
std::unique_ptr<EditorRace> runTwoRace(const std::string& stat2 = "") {
    auto race = std::make_unique<EditorRace>(RaceSpec{.racers = 20});
    RacerRec r = race->racer(12);
    r.S1Tod = 36000;
    r.F1Tod = 36091.27;
    r.E1Sec = "00091.27 ";
    r.S2Tod = 39000;
    r.F2Tod = 39090.5;
    if (stat2.empty()) {
        r.E2Sec = "00090.50 ";
        r.Total = "00181.77 ";
    } else {
        r.Stat2 = stat2;
        r.Total = "         ";
    }
    r.FinFlg = 2;
    race->write(12, r);
    race->rig.race.CurRun = 2;
    return race;
}

int focusedBox(frmEditRacer& form) {
    for (int i = 0; i < kEditBoxCount; ++i)
        if (form.txtEdit(i)->hasFocus()) return i;
    return -1;
}

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The editor opens with the cursor in the status of the current run. A
// click into a run-2 time box puts the cursor there, also when the status
// box is left blank (whose rule would lead the keyboard on to the run-2
// start) and for a racer whose run-2 status stays "DNF". A status the rules
// refuse brings the cursor back to it, after its message, wherever the
// operator clicked.
TEST(frmEditRacer, AClickedBoxTakesTheCursorUnlessAStatusWasRefused) {
    testQtApp("test_editing_ui");
    struct Case {
        const char* stat2;
        const char* typed;  // into the run-2 status before the click; nullptr: nothing typed
        int clicked;
        int focusAfter;
        const char* message;
    };
    const Case cases[] = {
        {"", nullptr, kFinish2Box + 2, kFinish2Box + 2, ""},
        {"", nullptr, kStart2Box + 3, kStart2Box + 3, ""},
        {"DNF", nullptr, kFinish2Box, kFinish2Box, ""},
        {"", "XX", kFinish2Box + 2, kStatus2Box, "ONLY DNS, DNF, DSQ or '   ' are Valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("status '") + c.stat2 + "', typed " + (c.typed ? c.typed : "nothing"));
        auto race = runTwoRace(c.stat2);
        race->editor.hooks.showForm = [&](RacerEditor& e) {
            ASSERT_TRUE(e.FormLoad());
            frmEditRacer form(e, race->rig.texts, race->rig.boxes);
            form.show();
            form.activateWindow();
            QApplication::setActiveWindow(&form);
            settle();
            ASSERT_EQ(focusedBox(form), kStatus2Box);
            if (c.typed) {
                EntryField* status = form.txtEdit(kStatus2Box);
                for (const char* k = c.typed; *k; ++k) pressKey(status, *k, Qt::NoModifier, QString(QChar(*k)));
            }
            QTest::mouseClick(form.txtEdit(c.clicked), Qt::LeftButton);
            settle();
            EXPECT_EQ(focusedBox(form), c.focusAfter);
            EXPECT_EQ(race->ui.lastBoxText(), c.message);
            // Digits typed now go where the cursor is.
            if (c.focusAfter == c.clicked && c.clicked != kStart2Box + 3) {
                pressKey(form.txtEdit(c.clicked), Qt::Key_4, Qt::NoModifier, "4");
                EXPECT_TRUE(form.txtEdit(c.clicked)->text().endsWith('4'))
                    << form.txtEdit(c.clicked)->text().toStdString();
            }
            form.reject();
        };
        race->edit(12, {});
    }
}

// The column heads "1" and "2" over the status boxes read whole: no box
// covers them, their font fits their height; no two controls of the form
// cover each other.
TEST(frmEditRacer, NoControlCoversAnother) {
    testQtApp("test_editing_ui");
    auto race = runTwoRace();
    race->rig.race.IntCount = 5;
    race->rig.race.ChannelCodes[kChanSpd0] = "C8 ";
    race->rig.race.ChannelCodes[kChanSpd6] = "C9 ";
    for (int k = kChanSpd1; k <= kChanSpd5; ++k)
        race->rig.race.ChannelCodes[static_cast<std::size_t>(k)] = "D" + std::to_string(k % 10) + " ";
    race->ui.buttonAnswers = {2};  // the run-2 section data
    race->editor.hooks.showForm = [&](RacerEditor& e) {
        ASSERT_TRUE(e.FormLoad());
        frmEditRacer form(e, race->rig.texts, race->rig.boxes);
        form.show();
        settle();
        saveShot(&form, "frmEditRacer-run2.png");
        for (int k : {0, 1}) {
            QLabel* head = form.lblEdit(k);
            ASSERT_TRUE(head->isVisible());
            EXPECT_EQ(head->text(), QString::number(k + 1));
            EXPECT_LE(head->fontMetrics().height(), head->height());
        }
        std::vector<QWidget*> shown;
        for (QWidget* w : form.findChild<QGroupBox*>("Frame1")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) shown.push_back(w);
        ASSERT_GT(shown.size(), 100u);
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << shown[i]->objectName().toStdString() << " and " << shown[j]->objectName().toStdString();
        form.reject();
    };
    race->edit(12, {});
}

}  // namespace
}  // namespace vexal::test
