// The racer editor's window: the captions of its rows, shown as the race
// uses them (every intermediate within the race's count, each half of the
// speed-trap row by its own trap's channel, the run-2 rows in run 2), inside
// its frame, the frame's caption, and Enter
// in a box leading on to the next box as Tab does.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>

#include "editing/editor_race.h"
#include "editing/ui/editor_form_window.h"
#include "editing/ui/frm_edit_racer.h"
#include "platform/qt_ui_entry_field.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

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
    const Caption always[] = {{2, "Racer"}, {4, "Status"}, {6, "Start 1"}, {11, "Finish 1"}, {26, "Total"}};
    const Caption ints[] = {{45, "Int 1"}, {54, "Int 2"}, {63, "Int 3"}, {72, "Int 4"}, {81, "Int 5"}};
    struct Case {
        int intCount;
        bool startTrap, finishTrap;
        int run;
    };
    for (const Case c : {Case{5, true, false, 1}, Case{4, false, true, 2}, Case{2, true, true, 1}}) {
        SCOPED_TRACE("intermediates " + std::to_string(c.intCount) + (c.startTrap ? " start trap" : "") +
                     (c.finishTrap ? " finish trap" : "") + " run " + std::to_string(c.run));
        EditorRace race(RaceSpec{.racers = 20, .intCount = c.intCount, .raceType = 2});
        if (c.run == 2) {
            RacerRec r = race.racer(12);
            r.S1Tod = 36000;
            r.F1Tod = 36091.27;
            r.E1Sec = "00091.27 ";
            r.S2Tod = 39000;
            r.F2Tod = 39090.5;
            r.E2Sec = "00090.50 ";
            r.Total = "00181.77 ";
            r.FinFlg = 2;
            race.write(12, r);
            race.rig.race.CurRun = 2;
            race.ui.buttonAnswers = {2};  // the run-2 section data
        }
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
            expectCaption({16, "Start 2"}, c.run == 2);
            expectCaption({21, "Finish 2"}, c.run == 2);
            // Every control shown lies inside the frame, the frame inside the form.
            QGroupBox* frame = form.findChild<QGroupBox*>("Frame1");
            EXPECT_TRUE(form.rect().contains(frame->geometry()));
            for (QWidget* w : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!w->isVisible()) continue;
                EXPECT_TRUE(frame->rect().contains(w->geometry())) << w->objectName().toStdString();
            }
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
    onEditorForm(
        race,
        [&](RacerEditor& e, frmEditRacer& form) {
            for (int k : {0, 1, 2}) {
                SCOPED_TRACE(k);
                EntryField* box = form.txtEdit(kFinish1Box + k);
                focusOn(box, Qt::MouseFocusReason);
                ASSERT_TRUE(box->hasFocus());
                pressKey(box, Qt::Key_Return);
                test::waitUntil([&] { return form.txtEdit(kFinish1Box + k + 1)->hasFocus(); });
                EXPECT_TRUE(form.txtEdit(kFinish1Box + k + 1)->hasFocus()) << "Enter left the cursor elsewhere";
            }
            form.reject();
        },
        &shown);
    race.edit(12, {});
    ASSERT_TRUE(shown);
}

}  // namespace
}  // namespace vexal::test
