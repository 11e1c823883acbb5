// The racer editor's window: the captions of its rows, shown as the race
// uses them (every intermediate within the race's count, each half of the
// speed-trap row by its own trap's channel), its frame's caption, and Enter
// in a box leading on to the next box as Tab does.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>

#include "editing/editor_race.h"
#include "editing/ui/frm_edit_racer.h"
#include "platform/qt_ui_entry_field.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

TEST(EditRacerFormRules, TheRowCaptionsShowAsTheRaceUsesThem) {
    testQtApp("test_editing_ui");
    struct Caption {
        int label;
        const char* text;
    };
    const Caption always[] = {{2, "Racer"},     {4, "Status"},  {6, "Start 1"}, {11, "Finish 1"}, {26, "Total"}};
    const Caption ints[] = {{45, "Int 1"}, {54, "Int 2"}, {63, "Int 3"}, {72, "Int 4"}, {81, "Int 5"}};
    struct Case {
        int intCount;
        bool startTrap, finishTrap;
    };
    for (const Case c : {Case{5, true, false}, Case{4, false, true}, Case{2, true, true}}) {
        SCOPED_TRACE("intermediates " + std::to_string(c.intCount) + (c.startTrap ? " start trap" : "") +
                     (c.finishTrap ? " finish trap" : ""));
        EditorRace race(RaceSpec{.racers = 20, .intCount = c.intCount, .raceType = 2});
        RaceSettings& s = race.rig.race;
        s.ChannelCodes[kChanSpd0] = c.startTrap ? "C8 " : "";
        s.ChannelCodes[kChanSpd6] = c.finishTrap ? "C9 " : "";
        bool shown = false;
        race.formWindow = [&](RacerEditor& e) {
            ASSERT_TRUE(e.FormLoad());
            frmEditRacer form(e, race.rig.texts, race.rig.boxes);
            form.show();
            settle();
            shown = true;
            EXPECT_EQ(form.findChild<QGroupBox*>("Frame1")->title(), "Edit Racer");
            auto expectCaption = [&](const Caption& cap, bool visible) {
                QLabel* l = form.lblEdit(cap.label);
                ASSERT_NE(l, nullptr) << cap.text;
                EXPECT_EQ(l->text().toStdString(), cap.text);
                EXPECT_EQ(l->isVisible(), visible) << cap.text;
            };
            for (const Caption& cap : always) expectCaption(cap, true);
            for (int n = 1; n <= 5; ++n) expectCaption(ints[n - 1], n <= c.intCount);
            expectCaption({28, "Int S"}, c.startTrap);
            expectCaption({34, "Int F"}, c.finishTrap);
            form.reject();
        };
        race.edit(12, {});
        ASSERT_TRUE(shown);
    }
}

// Enter in a time box leads on to the next box of the time, as Tab does.
TEST(EditRacerFormRules, EnterLeadsOnToTheNextBox) {
    testQtApp("test_editing_ui");
    EditorRace race(RaceSpec{.racers = 20});
    RacerRec r = race.racer(12);
    r.S1Tod = 36000;
    r.F1Tod = 36091.27;
    r.E1Sec = "00091.27 ";
    r.Total = "00091.27 ";
    r.FinFlg = 1;
    race.write(12, r);
    bool shown = false;
    race.formWindow = [&](RacerEditor& e) {
        ASSERT_TRUE(e.FormLoad());
        frmEditRacer form(e, race.rig.texts, race.rig.boxes);
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        settle();
        shown = true;
        for (int k : {0, 1, 2}) {
            SCOPED_TRACE(k);
            EntryField* box = form.txtEdit(kFinish1Box + k);
            for (int i = 0; i < 3 && !box->hasFocus(); ++i) {
                box->setFocus(Qt::MouseFocusReason);
                settle();
            }
            ASSERT_TRUE(box->hasFocus());
            pressKey(box, Qt::Key_Return);
            settle();
            EXPECT_TRUE(form.txtEdit(kFinish1Box + k + 1)->hasFocus()) << "Enter left the cursor elsewhere";
        }
        form.reject();
    };
    race.edit(12, {});
    ASSERT_TRUE(shown);
}

}  // namespace
}  // namespace vexal::test
