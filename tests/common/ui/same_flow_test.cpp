// A core flow written once runs unchanged over the tests' scripted port and
// over the Qt port, and comes out the same when the operator gives the same
// answers.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include "box_script.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/sound_player.h"
#include "qt_test_helpers.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

struct FlowResult {
    std::string confirm;
    int nameButton = -1;
    std::string name;
    std::string discipline;
    int errorAnswer = 0;
    bool operator==(const FlowResult&) const = default;
};

// Creating a race as the set-up does it: a question, a typed name, a list
// choice, a notice, a message and an error the operator ignores.
FlowResult createRace(Boxes& b) {
    FlowResult r;
    r.confirm = b.QueryButtons("Create a new race?", "Vexal Query", b.texts().YesText, b.texts().NoText);
    if (r.confirm != b.texts().YesText) return r;
    r.nameButton = b.InputQuery("Race name:", "", 0, 20, 0, r.name, "Vexal Query");
    r.discipline = b.PickFromList("Discipline:", {"Slalom", "Giant Slalom", "Super G"}, 1);
    b.FlashMsg(-1, false, "Race " + r.name + " created", 0, 0, "C", "New race");
    b.ShowMsg(0, "  Race created  ");
    b.errors().record(76, "Path not found", "Vexal");
    r.errorAnswer = b.ErrorReport();
    b.HideFlashMsg();
    return r;
}

TEST(SameFlowTest, ScriptedAndQtPortsTakeTheSameCallsAndGiveTheSameResult) {
    ScriptedUi scripted;
    scripted.buttonAnswers = {2 /* &Yes, button 2 */, 2 /* Okay */, 0 /* Ignore */};
    scripted.inputAnswers = {InputBoxAnswer{1, "SLALOM CUP", 1}};
    scripted.listAnswers = {std::string("Giant Slalom")};
    CoreBoxes scriptedCore(scripted);
    const FlowResult expected = createRace(scriptedCore.boxes);
    EXPECT_EQ(expected.confirm, "&No");  // a scripted 2 is the second button: "&No"

    // The same answers given at the Qt boxes, by the operator's keys.
    QtAppReady ready;
    // Sounds go to a temporary folder and nowhere else.
    struct Silent : SoundPlayer::Output {
        bool hasDevice() const override { return false; }
        void beep() override {}
    };
    TempDir soundDir;
    SoundPlayer sound(QString::fromStdString(soundDir.path().string()), std::make_unique<Silent>());
    QtUiPort port(sound);
    CoreBoxes qtCore(port);
    BoxScript script(port);
    script.then([](QDialog* d) { pressKey(focusIn(d), Qt::Key_N, {}, "n"); });
    FlowResult qt = createRace(qtCore.boxes);
    EXPECT_EQ(qt, expected);

    // Yes this time, on both.
    scripted.buttonAnswers = {1, 2, 0};
    const FlowResult expectedYes = createRace(scriptedCore.boxes);
    EXPECT_EQ(expectedYes.confirm, "&Yes");
    EXPECT_EQ(expectedYes.name, "SLALOM CUP");
    EXPECT_EQ(expectedYes.errorAnswer, ErrIgnore);

    std::vector<std::string> flashLines;
    script.then([](QDialog* d) { pressKey(focusIn(d), Qt::Key_Y, {}, "y"); })
        .then([](QDialog* d) {
            auto* f = static_cast<frmQueryBox*>(d)->field();
            typeText(f, "slalom cup");
            pressKey(f, Qt::Key_Return);
        })
        .then([](QDialog* d) {
            auto* l = static_cast<frmQueryList*>(d);
            l->choices()->setCurrentIndex(1);
            l->okayButton()->click();
        })
        .then([&](QDialog* d) {
            for (QLabel* l : port.flashBox()->lineLabels()) flashLines.push_back(l->text().toStdString());
            EXPECT_EQ(static_cast<frmQueryBox*>(d)->promptLabel()->text(), "Race created");
            pressKey(focusIn(d), Qt::Key_Return);
        })
        .then([](QDialog* d) { pressKey(focusIn(d), Qt::Key_Escape); });
    FlowResult qtYes = createRace(qtCore.boxes);
    EXPECT_EQ(qtYes, expectedYes);
    EXPECT_EQ(flashLines, std::vector<std::string>{"Race SLALOM CUP created"});
    EXPECT_EQ(port.flashBox(), nullptr);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_EQ(script.seen, (std::vector<std::string>{"Vexal Query", "Vexal Query", "Vexal Query", "Vexal Query",
                                                     "Vexal Message", "Error Message"}));
}

}  // namespace
}  // namespace vexal::test
