// The template of an unlisted board through its window: a control letter of
// the template without its code is refused, a code above 255 too, and Okay
// stores the codes, the width and the template; Cancel stores nothing.

#include "boards/ui/frm_display_other.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <vector>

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
    frmDisplayOther form(board, 1, boxes, board.Settings);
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
    EXPECT_FALSE(form.pageOne()) << "the codes show beside the template";
    EXPECT_EQ(form.focusWidget(), form.AscChr(2));
    EXPECT_EQ(TrimStr(board.Template), "BBB         M:SS.DD RRa");

    form.AscChr(2)->setText("300");
    form.AscChr(11)->setText("10");
    form.cmdOkay()->click();
    EXPECT_NE(ui.lastBoxText().find("0 to 255"), std::string::npos) << ui.lastBoxText();
    form.AscChr(2)->setText("2");
    form.DspLen()->setText("0");
    form.cmdOkay()->click();
    EXPECT_NE(ui.lastBoxText().find("1 to 999"), std::string::npos) << ui.lastBoxText();

    // The width need not match the template, nor stay within its 80 columns.
    form.DspLen()->setText("120");
    form.AscChr(12)->setText(" 7 ");
    form.cmdOkay()->click();
    EXPECT_EQ(board.Template, "bBBB M:SS.DD ka");
    EXPECT_EQ(board.Width, 120);
    EXPECT_EQ(board.Codes[2], "2");
    EXPECT_EQ(board.Codes[12], "7") << "a code the template does not use is kept, trimmed";
    EXPECT_FALSE(form.isVisible());
}

// The code and width fields keep the program's key rules: three digits at
// most, a letter beeps twice, Enter moves on to the next code, Esc cancels.
TEST_F(FrmDisplayOtherTest, TheCodeFieldsTakeDigitsOnlyAndEscCancels) {
    frmDisplayOther form(board, 1, boxes, board.Settings);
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
        frmDisplayOther form(board, 1, boxes, board.Settings);
        form.AscChr(1)->setText("99");
        form.cmdCancel()->click();
    }
    EXPECT_EQ(board.Codes[1], "13");
    board.Settings.clear();
    frmDisplayOther form(board, 2, boxes, board.Settings);
    EXPECT_EQ(board.Codes[1], "");
    EXPECT_EQ(form.AscChr(1)->text(), "");
}

// Only the lower-case letters a to l stand for a control character: Okay
// refuses a template that uses one of them without its code, naming the first
// such letter and putting the caret in its code; the upper-case field letters
// and the letters after l need no code. The template is stored exactly as
// typed, and the codes of letters it does not use are stored too, trimmed.
struct TemplateCase {
    std::string templ;
    std::vector<std::pair<int, std::string>> codes;  // letter index 1..12, code typed
    int refusedLetter;                               // 0 stored, otherwise the letter reported
};

class FrmDisplayOtherTemplates : public FrmDisplayOtherTest, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(FrmDisplayOtherTemplates, OkayRefusesOnlyAControlLetterWithoutItsCode) {
    const TemplateCase& c = GetParam();
    frmDisplayOther form(board, 1, boxes, board.Settings);
    form.show();
    for (int i = 1; i <= 12; ++i) form.AscChr(i)->clear();
    for (const auto& [i, code] : c.codes) form.AscChr(i)->setText(QString::fromStdString(code));
    form.cmdNext()->click();
    EXPECT_EQ(form.focusWidget(), form.DspLen()) << "Next puts the caret in the length";
    form.DspLen()->setText("23");
    form.Template()->setText(QString::fromStdString(c.templ));
    form.cmdOkay()->click();
    if (c.refusedLetter != 0) {
        const char letter = static_cast<char>('a' + c.refusedLetter - 1);
        EXPECT_EQ(ui.lastBoxText(),
                  std::string("Template contains the letter '") + letter + "' that has no ascii value assigned");
        EXPECT_EQ(form.focusWidget(), form.AscChr(c.refusedLetter));
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.pageOne()) << "the template stays in sight";
        EXPECT_EQ(board.Template, "BBB         M:SS.DD RRa") << "nothing stored";
        EXPECT_EQ(board.Codes[1], "13");
        EXPECT_EQ(board.Width, 23);
        return;
    }
    EXPECT_FALSE(form.isVisible()) << ui.lastBoxText();
    EXPECT_EQ(board.Template, c.templ);
    EXPECT_EQ(board.Width, 23);
    for (int i = 1; i <= 12; ++i) {
        std::string want;
        for (const auto& [k, code] : c.codes)
            if (k == i) want = TrimStr(code);
        EXPECT_EQ(board.Codes[static_cast<std::size_t>(i)], want) << "code of " << char('a' + i - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Letters, FrmDisplayOtherTemplates,
                         ::testing::Values(TemplateCase{"BBB         M:SS.DD RRa", {}, 1},
                                           TemplateCase{"BBB         M:SS.DD RRa", {{1, "13"}}, 0},
                                           TemplateCase{"JBBB A NNN H:MM:SS.DD R", {}, 0},
                                           TemplateCase{"BBB M:SS.DD kb", {{1, "13"}}, 2},
                                           TemplateCase{"BBB M:SS.DD kb", {{2, "2"}}, 11},
                                           TemplateCase{"BBB M:SS.DD l", {{1, "13"}, {11, "10"}}, 12},
                                           TemplateCase{"BBB M:SS.DD l", {{12, " 10 "}, {5, " 7"}}, 0},
                                           TemplateCase{"BBB M:SS.DD mz", {}, 0},
                                           TemplateCase{"  BBB M:SS.DD a  ", {{1, "13"}}, 0}));

// Enter in a code or length field moves on in the window's order: from the
// last code to Next, from the length to the template; Back returns the caret
// to the first code.
TEST_F(FrmDisplayOtherTest, EnterMovesInTheWindowsOrder) {
    frmDisplayOther form(board, 1, boxes, board.Settings);
    form.show();
    form.AscChr(12)->setFocus();
    test::pressKey(form.AscChr(12), Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.cmdNext()) << "page 1";
    form.cmdNext()->click();
    form.AscChr(12)->setFocus();
    test::pressKey(form.AscChr(12), Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.cmdNext()) << "page 2";
    form.DspLen()->setFocus();
    test::pressKey(form.DspLen(), Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.Template());
    form.cmdNext()->click();
    EXPECT_TRUE(form.pageOne());
    EXPECT_EQ(form.cmdNext()->text(), "Next");
    EXPECT_FALSE(form.cmdOkay()->isVisible());
    EXPECT_EQ(form.focusWidget(), form.AscChr(1));
}

// Each page shows every part whole inside the window, every one-line text
// whole in its label, and no part covers another: the twelve codes in two rows of six with their letters, the
// table of control letters in three rows of three, the length, the template
// and the buttons.
TEST_F(FrmDisplayOtherTest, NoPartOfEitherPageCoversAnotherOrLeavesTheWindow) {
    frmDisplayOther form(board, 1, boxes, board.Settings);
    form.show();
    for (const bool pageOne : {true, false}) {
        SCOPED_TRACE(pageOne ? "page 1" : "page 2");
        if (!pageOne) form.cmdNext()->click();
        ASSERT_EQ(form.pageOne(), pageOne);
        std::vector<QWidget*> parts;
        for (QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) parts.push_back(w);
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(form.rect().contains(parts[i]->geometry())) << parts[i]->objectName().toStdString();
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                    << parts[i]->objectName().toStdString() << " / " << parts[j]->objectName().toStdString();
        }
        for (QLabel* l : form.findChildren<QLabel*>())
            if (l->isVisible() && !l->wordWrap()) {
                EXPECT_LE(l->sizeHint().width(), l->width()) << "cut short: " << l->text().toStdString();
            }
        for (int i = 1; i <= 12; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(form.AscChr(i)->isVisible());
            EXPECT_EQ(form.AscChr(i)->y() > form.AscChr(1)->y(), i > 6) << "two rows of six";
            if (i % 6 != 1) {
                EXPECT_GT(form.AscChr(i)->x(), form.AscChr(i - 1)->x());
            }
        }
    }
}

}  // namespace
}  // namespace vexal
