// The template of an unlisted board through its window: a control letter of
// the template without its code is refused, a code above 255 too, and Okay
// stores the codes, the width and the template; Cancel stores nothing.

#include "boards/ui/frm_display_other.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "platform/qt_ui_entry_field.h"
#include "racefiles/race_records.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support_qt/qt_app.h"

namespace vexal {
namespace {

class FrmDisplayOtherTest : public ::testing::Test {
protected:
    FrmDisplayOtherTest() {
        test::testQtApp("test_boards_ui");
        board.Settings = "COM3: 9600,N,8,1";
        board.Codes[1] = "13";
        board.Width = 23;
        board.Template = "BBB         M:SS.DD RRa";
    }
    test::ScriptedUi ui;
    test::MemorySettings store;
    Texts texts{ui, store};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    BoardCfg board;
};

TEST_F(FrmDisplayOtherTest, OkayStoresOnlyATemplateWhoseLettersHaveCodes) {
    frmDisplayOther form(board, 1, boxes);
    form.show();
    EXPECT_EQ(form.AscChr(1)->text(), "13") << "the record's codes are offered";
    EXPECT_TRUE(form.pageOne());
    form.cmdNext()->click();
    EXPECT_FALSE(form.pageOne());
    EXPECT_EQ(form.cmdNext()->text(), "Back");

    // b and k are used without codes: b is reported, nothing stored.
    form.Template()->setText("bBBB M:SS.DD ka");
    form.DspLen()->setText("15");
    form.cmdOkay()->click();
    EXPECT_EQ(ui.lastBoxText(), "Template contains the letter 'b' that has no ascii value assigned");
    EXPECT_TRUE(form.pageOne()) << "back to the codes";
    EXPECT_EQ(TrimStr(board.Template), "BBB         M:SS.DD RRa");

    form.AscChr(2)->setText("300");
    form.AscChr(11)->setText("10");
    form.cmdOkay()->click();
    EXPECT_NE(ui.lastBoxText().find("0 to 255"), std::string::npos) << ui.lastBoxText();
    form.AscChr(2)->setText("2");
    form.DspLen()->setText("0");
    form.cmdOkay()->click();
    EXPECT_NE(ui.lastBoxText().find("1 to 80"), std::string::npos) << ui.lastBoxText();

    form.DspLen()->setText("15");
    form.AscChr(12)->setText(" 7 ");
    form.cmdOkay()->click();
    EXPECT_EQ(board.Template, "bBBB M:SS.DD ka");
    EXPECT_EQ(board.Width, 15);
    EXPECT_EQ(board.Codes[2], "2");
    EXPECT_EQ(board.Codes[12], "7") << "a code the template does not use is kept, trimmed";
    EXPECT_FALSE(form.isVisible());
}

// The code and width fields keep the program's key rules: three digits at
// most, a letter beeps twice, Enter moves on to the next code, Esc cancels.
TEST_F(FrmDisplayOtherTest, TheCodeFieldsTakeDigitsOnlyAndEscCancels) {
    frmDisplayOther form(board, 1, boxes);
    form.show();
    EntryField* a = form.AscChr(1);
    a->setFocus();
    a->clear();
    for (char c : std::string("1x234"))
        test::pressKey(a, c == 'x' ? Qt::Key_X : Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QChar(c)));
    EXPECT_EQ(a->text(), "123");
    EXPECT_EQ(ui.ofKind("beep").size(), 2u);
    test::pressKey(a, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.AscChr(2)) << "Enter moves on to b's code";
    test::pressKey(form.AscChr(2), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(board.Codes[1], "13") << "Esc stores nothing";
}

TEST_F(FrmDisplayOtherTest, CancelStoresNothingAndABoardWithoutSettingsStartsWithoutCodes) {
    {
        frmDisplayOther form(board, 1, boxes);
        form.AscChr(1)->setText("99");
        form.cmdCancel()->click();
    }
    EXPECT_EQ(board.Codes[1], "13");
    board.Settings.clear();
    frmDisplayOther form(board, 2, boxes);
    EXPECT_EQ(board.Codes[1], "");
    EXPECT_EQ(form.AscChr(1)->text(), "");
}

}  // namespace
}  // namespace vexal
