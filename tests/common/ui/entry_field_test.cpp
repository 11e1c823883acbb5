// The formatted entry field as the operator types into it: real key events
// through the line edit, the core's filter deciding every key.

#include <gtest/gtest.h>

#include <QAction>

#include <QContextMenuEvent>

#include <QTimer>

#include <QMenu>

#include <QMouseEvent>

#include <QApplication>

#include <QKeyEvent>

#include <QStyle>

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>

#include "box_script.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/sound_player.h"
#include "qt_test_helpers.h"
#include "support/scripted_ui.h"

namespace vexal::test {
namespace {

// The program's port as a field's refusals reach it through the boxes: the
// beeps counted, the format message's picture kept.
class RefusalsHeard : public ScriptedUi {
public:
    int beeps = 0;
    std::vector<std::string> messages;
    void beep() override { ++beeps; }
    void showPlainMessage(const std::string& title, const std::string& text) override {
        const std::string lead = "Entry Error- Field Format is ";
        EXPECT_EQ(text.rfind(lead, 0), 0u) << text;
        messages.push_back(text.substr(std::min(lead.size(), text.size())));
        ScriptedUi::showPlainMessage(title, text);
    }
};

class EntryFieldTest : public ::testing::Test {
protected:
    QtAppReady ready;
    RefusalsHeard ui;
    CoreBoxes core{ui};
    EntryField field{core.boxes, nullptr};
    int& beeps = ui.beeps;
    std::vector<std::string>& messages = ui.messages;
    void setUp(double code, int length, int decimals, const QString& text = {}, int caret = -1, int overtype = 0) {
        field.setFieldFormat(FieldFormat{code, length, decimals});
        field.setText(text);
        field.setCursorPosition(caret < 0 ? static_cast<int>(text.size()) : caret);
        field.setOvertypeMode(overtype);
        beeps = 0;
        messages.clear();
    }
};

struct TypeCase {
    const char* name;
    double code;
    int length;
    int decimals;
    QString start;
    int caret;  // -1: at the end
    int overtype;
    QString typed;
    QString expected;
    int beeps;
    std::string message;  // picture of the format message, "" none
    int caretAfter = -1;  // -1: not checked
};

TEST_F(EntryFieldTest, TypingFollowsTheFieldsPicture) {
    const std::vector<TypeCase> cases = {
        // Whole numbers "####".
        {"whole number: fifth digit dropped silently", 4, 4, 0, "", -1, 0, "12345", "1234", 0, ""},
        {"whole number: minus and letters beep", 4, 4, 0, "", -1, 0, "1-2a", "12", 4, ""},
        // Minutes and seconds "MM:SS.##".
        {"minutes: a run time", 6.2, 8, 2, "", -1, 0, "1:23.45", "1:23.45", 0, ""},
        {"minutes: slash is a colon", 6.2, 8, 2, "", -1, 0, "1/23", "1:23", 0, ""},
        {"minutes: 60 seconds refused", 6.2, 8, 2, "", -1, 0, "75:60", "75:6", 0, "MM:SS.##"},
        {"minutes: colon first beeps", 6.2, 8, 2, "", -1, 0, ":", "", 2, ""},
        {"minutes: third decimal beeps", 6.2, 8, 2, "", -1, 0, "1:23.456", "1:23.45", 2, ""},
        {"minutes, no decimals: picture MM:SS", 6.2, 5, 0, "", -1, 0, "75:60", "75:6", 0, "MM:SS"},
        // Hours, minutes and seconds "HH:MM:SS".
        {"hours: time of day", 7.2, 8, 0, "", -1, 0, "12:34:56", "12:34:56", 0, ""},
        {"hours: third colon refused", 7.2, 8, 0, "12:34:56", -1, 0, ":", "12:34:56", 0, "HH:MM:SS"},
        {"hours: 61 minutes refused", 7.2, 8, 0, "", -1, 0, "12:61", "12:6", 0, "HH:MM:SS"},
        // Hours and minutes "HH:MM".
        {"clock: 25 hours refused", 8, 5, 0, "", -1, 0, "25", "2", 0, "HH:MM"},
        {"clock: point shows a colon", 8, 5, 0, "", -1, 0, "12.30", "12:30", 0, ""},
        {"clock: 60 minutes refused", 8, 5, 0, "", -1, 0, "12:60", "12:6", 0, "HH:MM"},
        // Free text with a length, and capitals.
        {"free text: length", 1, 10, 0, "", -1, 0, "Downhill Race", "Downhill R", 0, ""},
        {"upper case", 0, 5, 0, "", -1, 0, "gs 1", "GS 1", 0, ""},
        {"upper case overwriting", 0, 5, 0, "abc", 0, 1, "x", "Xbc", 0, "", 1},
        // Unsigned decimals: W = 6 - 2 - 1 = 3.
        {"decimal: fourth integer digit beeps", 5, 6, 2, "", -1, 0, "1234", "123", 2, ""},
        {"decimal: whole value", 5, 6, 2, "", -1, 0, "123.45", "123.45", 0, ""},
        // Overtype.
        {"overtype replaces digits", 4, 4, 0, "1234", 0, 1, "98", "9834", 0, "", 2},
        {"overtype: point before the point moves past it", 5, 6, 2, "12.34", 2, 1, ".", "12.34", 0, "", 3},
        {"insert: point before the point beeps and moves past it", 5, 6, 2, "12.34", 2, 0, ".", "12.34", 2, "", 3},
        {"insert in the middle", 4, 4, 0, "124", 2, 0, "3", "1234", 0, "", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setUp(c.code, c.length, c.decimals, c.start, c.caret, c.overtype);
        typeText(&field, c.typed);
        EXPECT_EQ(field.text(), c.expected);
        EXPECT_EQ(beeps, c.beeps);
        if (c.message.empty())
            EXPECT_TRUE(messages.empty());
        else
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
        if (c.caretAfter >= 0) {
            EXPECT_EQ(field.cursorPosition(), c.caretAfter);
        }
    }
}

TEST_F(EntryFieldTest, EditingKeys) {
    // Backspace right after the point of 123.45 would make 12345 of a
    // three-digit number: refused.
    setUp(5, 6, 2, "123.45", 4);
    pressKey(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), "123.45");
    EXPECT_EQ(beeps, 2);
    // Delete right before the point: the same.
    setUp(5, 6, 2, "123.45", 3);
    pressKey(&field, Qt::Key_Delete);
    EXPECT_EQ(field.text(), "123.45");
    EXPECT_EQ(beeps, 2);
    // Delete elsewhere passes.
    setUp(5, 6, 2, "123.45", 0);
    pressKey(&field, Qt::Key_Delete);
    EXPECT_EQ(field.text(), "23.45");
    EXPECT_EQ(beeps, 0);
    // Ctrl+Backspace (the DEL character) empties the field.
    setUp(7.2, 8, 0, "12:34:56");
    pressKey(&field, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(field.text(), "");
    // The DEL character, as a keyboard may send it typed, empties the field too.
    setUp(7.2, 8, 0, "12:34:56");
    QKeyEvent del(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x7f)));
    QApplication::sendEvent(&field, &del);
    EXPECT_EQ(field.text(), "");
    // An accented letter passes, even into a full field.
    setUp(1, 3, 0, "Abc");
    typeText(&field, QString::fromUtf8("é"));
    EXPECT_EQ(field.text(), QString::fromUtf8("Abcé"));
    // The field's own menu of the right mouse button selects all of it.
    setUp(7.2, 8, 0, "12:34:56", 0);
    field.show();
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == "Select All") action->trigger();
        }
        menu->close();
    });
    QContextMenuEvent menuKey(QContextMenuEvent::Mouse, QPoint(2, 2), field.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&field, &menuKey);
    EXPECT_TRUE(offered.contains("Select All")) << offered.join("|").toStdString();
    EXPECT_EQ(field.selectedText(), "12:34:56");
    field.hide();
    // Cut and undo would change the text behind the filter: nothing happens.
    setUp(5, 6, 2, "123.45");
    field.setSelection(3, 1);
    pressKey(&field, Qt::Key_X, Qt::ControlModifier);
    pressKey(&field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field.text(), "123.45");
}

// Backspace right after the point and Delete right before it join the two
// parts of a number: refused with two beeps when the joined number passes
// the field's limit (10^W - 1; the seconds of a time at most 59), on both
// sides of each limit. Backspace looks at every number and time kind,
// Delete only at times and at the codes 3 and 5: in an hours-and-minutes
// field Delete takes the separator out where Backspace refuses.
TEST_F(EntryFieldTest, BackspaceAndDeleteKeepTheLimitsOnEitherSideOfThePoint) {
    const struct {
        double code;
        int length, decimals;
        QString text, joined;
        bool backspaceRefused, deleteRefused;
    } cases[] = {
        {5, 6, 2, "99.9", "999", false, false},          {5, 6, 2, "100.0", "1000", true, true},
        {3, 6, 1, "-999.9", "-9999", false, false},      {3, 6, 1, "-1000.0", "-10000", true, true},
        {6.2, 8, 1, "1:5.9", "1:59", false, false},      {6.2, 8, 1, "1:6.0", "1:60", true, true},
        {6.2, 8, 1, "12:5.9", "12:59", false, false},    {6.2, 8, 1, "999.9", "9999", false, false},
        {6.2, 8, 1, "1000.0", "10000", true, true},      {7.2, 11, 1, "1:01:5.9", "1:01:59", false, false},
        {7.2, 11, 1, "1:01:6.0", "1:01:60", true, true}, {7.1, 10, 1, "99999.9", "999999", false, false},
        {7.1, 10, 1, "100000.0", "1000000", true, true}, {8, 5, 0, "1:2", "12", false, false},
        {8, 5, 0, "12:34", "1234", true, false},         {2, 8, 2, "123.45", "12345", false, false},
    };
    for (const auto& c : cases) {
        const int point = static_cast<int>(c.text.indexOf(c.code == 8 ? ':' : '.'));
        SCOPED_TRACE(c.text.toStdString() + " code " + std::to_string(c.code));
        setUp(c.code, c.length, c.decimals, c.text, point + 1);
        pressKey(&field, Qt::Key_Backspace);
        EXPECT_EQ(field.text(), c.backspaceRefused ? c.text : c.joined) << "Backspace";
        EXPECT_EQ(beeps, c.backspaceRefused ? 2 : 0) << "Backspace";
        setUp(c.code, c.length, c.decimals, c.text, point);
        pressKey(&field, Qt::Key_Delete);
        EXPECT_EQ(field.text(), c.deleteRefused ? c.text : c.joined) << "Delete";
        EXPECT_EQ(beeps, c.deleteRefused ? 2 : 0) << "Delete";
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(EntryFieldTest, InsertTogglesOvertypeAndTheCaret) {
    setUp(4, 4, 0, "1234", 0, 0);
    int changes = 0;
    QObject::connect(&field, &EntryField::overtypeModeChanged, [&] { ++changes; });
    EXPECT_EQ(field.caretWidth(), 1);
    pressKey(&field, Qt::Key_Insert);
    EXPECT_EQ(field.overtypeMode(), 1);
    EXPECT_EQ(field.caretWidth(), 7);
    typeText(&field, "9");
    EXPECT_EQ(field.text(), "9234");
    pressKey(&field, Qt::Key_Insert);
    EXPECT_EQ(field.overtypeMode(), 0);
    EXPECT_EQ(field.caretWidth(), 1);
    EXPECT_EQ(changes, 2);

    // The caret is drawn as wide as the mode says; nothing else of the
    // field differs from a plain text box.
    QLineEdit plain;
    plain.setFont(field.font());
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        field.setOvertypeMode(mode);
        EXPECT_EQ(field.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &field), mode ? 7 : 1);
        for (auto metric : {QStyle::PM_DefaultFrameWidth, QStyle::PM_ButtonMargin, QStyle::PM_LayoutLeftMargin})
            EXPECT_EQ(field.style()->pixelMetric(metric, nullptr, &field), plain.style()->pixelMetric(metric, nullptr, &plain));
        EXPECT_EQ(field.sizeHint(), plain.sizeHint());
    }
    field.setOvertypeMode(0);

    // A form that sees keys first toggles the state itself.
    field.setFormKeyPreview(true);
    pressKey(&field, Qt::Key_Insert);
    EXPECT_EQ(field.overtypeMode(), 0);
}

TEST_F(EntryFieldTest, PasteGoesThroughTheFilter) {
    struct PasteCase {
        const char* name;
        double code;
        int length;
        int decimals;
        QString start;
        QString pasted;
        QString expected;
        int beeps;
    };
    const std::vector<PasteCase> cases = {
        {"digits kept, letters left out", 4, 4, 0, "", "12a3", "123", 2},
        {"cut short at the field length (told, unlike typing)", 4, 4, 0, "", "123456", "1234", 2},
        {"a time with a bad second", 6.2, 8, 2, "", "75:60", "75:6", 2},
        {"line ends dropped", 1, 20, 0, "", "Giant\r\nSlalom", "GiantSlalom", 0},
        {"a clean time", 7.2, 8, 0, "", "10:02:03", "10:02:03", 0},
        {"capitals in an upper-case field", 0, 10, 0, "", "bib 12", "BIB 12", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setUp(c.code, c.length, c.decimals, c.start);
        QApplication::clipboard()->setText(c.pasted);
        pressKey(&field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field.text(), c.expected);
        EXPECT_EQ(beeps, c.beeps);
    }
    // An empty clipboard pasted over a selection leaves the field alone.
    setUp(4, 4, 0, "1234");
    field.setSelection(1, 2);
    QApplication::clipboard()->clear();
    pressKey(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), "1234");
    EXPECT_EQ(field.selectedText(), "23");
    EXPECT_EQ(beeps, 0);
    // Text from an input method goes the same way.
    setUp(4, 4, 0, "");
    QInputMethodEvent im;
    im.setCommitString("4x2");
    QApplication::sendEvent(&field, &im);
    EXPECT_EQ(field.text(), "42");
    // So does the selection pasted by the middle mouse button, where the
    // system keeps one.
    if (QApplication::clipboard()->supportsSelection()) {
        setUp(4, 4, 0, "");
        QApplication::clipboard()->setText("7y1", QClipboard::Selection);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), QPointF(2, 2), Qt::MiddleButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&field, &up);
        EXPECT_EQ(field.text(), "71");
        EXPECT_EQ(beeps, 2);
    }
}

TEST_F(EntryFieldTest, EnterAndEscAreReported) {
    int enter = 0, esc = 0;
    QObject::connect(&field, &EntryField::enterAccepted, [&] { ++enter; });
    QObject::connect(&field, &EntryField::escPressed, [&] { ++esc; });
    setUp(5, 6, 2, "999.99");
    pressKey(&field, Qt::Key_Return);
    EXPECT_EQ(enter, 1);
    EXPECT_EQ(field.lastResult(), 1);
    // A value beyond the format: the message, and no Enter.
    setUp(8, 5, 0, "24:00");
    pressKey(&field, Qt::Key_Return);
    EXPECT_EQ(enter, 1);
    EXPECT_EQ(field.lastResult(), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"HH:MM"});
    pressKey(&field, Qt::Key_Escape);
    EXPECT_EQ(esc, 1);
    EXPECT_EQ(field.lastResult(), 2);
    EXPECT_EQ(field.text(), "24:00");
}

// The typed-answer box over the core's InputQuery and AskAllowed.
class TypedAnswerTest : public ::testing::Test {
protected:
    QtAppReady ready;
    SoundPlayer sound;
    QtUiPort port{sound};
    CoreBoxes core{port};
    BoxScript script{port};
    Boxes& boxes = core.boxes;

    void TearDown() override {
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(script.unscripted, 0);
    }
    static EntryField* fieldOf(QDialog* d) { return static_cast<frmQueryBox*>(d)->field(); }
};

TEST_F(TypedAnswerTest, LengthIsCappedAt70AndEnterWithTextPressesOkay) {
    std::string answer;
    script.then([](QDialog* d) {
        EntryField* f = fieldOf(d);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->hasFocus() || d->focusWidget() == f);
        typeText(f, QString(75, 'a'));
        EXPECT_EQ(f->text().size(), 70);
        pressKey(f, Qt::Key_Return);
    });
    EXPECT_EQ(boxes.InputQuery("Race name:", "", 1, 80, 0, answer, "Vexal Query"), 1);
    EXPECT_EQ(answer, std::string(70, 'a'));
}

TEST_F(TypedAnswerTest, EnterOnBlanksStaysAndExitStillHandsBackTheText) {
    std::string answer = "before";
    script.then([](QDialog* d) {
        auto* box = static_cast<frmQueryBox*>(d);
        EXPECT_EQ(rowLeftToRight(*box), (std::vector<std::string>{"&Okay", "E&xit"}));
        typeText(fieldOf(d), "   ");
        pressKey(fieldOf(d), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        box->button(0)->click();
    });
    EXPECT_EQ(boxes.InputQuery("Copies:", "", 1, 10, 0, answer, "Vexal Query", "&Okay"), 0);
    EXPECT_EQ(answer, "   ");
}

TEST_F(TypedAnswerTest, EscInTheFieldAnswersTheCancelButton) {
    std::string answer;
    script.then([](QDialog* d) {
        typeText(fieldOf(d), "12");
        pressKey(fieldOf(d), Qt::Key_Escape);
    });
    EXPECT_EQ(boxes.InputQuery("Bib:", "", 4, 3, 0, answer, "Vexal Query"), 0);
    EXPECT_EQ(answer, "12");
}

TEST_F(TypedAnswerTest, DefaultTextOpensInOvertypeAndInsertIsKept) {
    std::string answer;
    script.then([](QDialog* d) {
        EntryField* f = fieldOf(d);
        EXPECT_EQ(f->text(), "120");
        EXPECT_EQ(f->overtypeMode(), 1);
        typeText(f, "9");
        EXPECT_EQ(f->text(), "920");
        pressKey(f, Qt::Key_Insert);
        pressKey(f, Qt::Key_Return);
    });
    EXPECT_EQ(boxes.InputQuery("Bib:", "120", 4, 3, 0, answer, "Vexal Query"), 1);
    EXPECT_EQ(answer, "920");
    EXPECT_EQ(boxes.OvertypeMode, 0);  // Insert pressed in the box
}

TEST_F(TypedAnswerTest, FormatMessageFromTheBoxFieldComesOverTheBox) {
    std::string answer;
    std::string message;
    script.then([](QDialog* d) {
        typeText(fieldOf(d), "25");
        EXPECT_EQ(fieldOf(d)->text(), "2");
        static_cast<frmQueryBox*>(d)->button(0)->click();
    });
    script.then([&](QDialog* d) {
        message = static_cast<frmQueryBox*>(d)->promptLabel()->text().toStdString();
        pressKey(focusIn(d), Qt::Key_Return);
    });
    // The message box comes while the typed-answer box is still open.
    boxes.InputQuery("Start time:", "", 8, 5, 0, answer, "Vexal Query");
    EXPECT_EQ(message, "Entry Error- Field Format is HH:MM");
}

TEST_F(TypedAnswerTest, AskAllowedInsistsUntilAnAllowedAnswer) {
    std::vector<std::string> refusal;
    script.then([](QDialog* d) {
        EntryField* f = fieldOf(d);
        typeText(f, "xy");  // one character only, in capitals
        EXPECT_EQ(f->text(), "X");
        pressKey(f, Qt::Key_Return);
    });
    script.then([&](QDialog* d) {
        auto* box = static_cast<frmQueryBox*>(d);
        refusal.push_back(box->windowTitle().toStdString());
        refusal.push_back(box->promptLabel()->text().toStdString());
        EXPECT_EQ(rowLeftToRight(*box), std::vector<std::string>{"&Okay"});
        pressKey(focusIn(d), Qt::Key_Return);
    });
    script.then([](QDialog* d) {
        typeText(fieldOf(d), "n");
        pressKey(fieldOf(d), Qt::Key_Return);
    });
    EXPECT_EQ(boxes.AskAllowed("Show hours on the board (Y/N): ", "Y/N"), "N");
    ASSERT_EQ(refusal.size(), 2u);
    EXPECT_EQ(refusal[0], "Error Message");
    EXPECT_NE(refusal[1].find("RESPONSE MUST BE Y/N"), std::string::npos);
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

TEST(EntryFieldBoxesTest, SharesTheProgramsOvertypeStateAndBoxes) {
    QtAppReady ready;
    ScriptedUi ui;
    CoreBoxes core(ui);
    core.boxes.OvertypeMode = 1;
    EntryField a(core.boxes, nullptr), b(core.boxes, nullptr);
    EXPECT_EQ(a.overtypeMode(), 1);
    a.setFieldFormat(FieldFormat{8, 5, 0});
    pressKey(&a, Qt::Key_Insert);
    EXPECT_EQ(core.boxes.OvertypeMode, 0);
    // The other field takes the state when it gets the focus, draws its
    // caret by it, and, reached by Tab, has its text selected to be typed over.
    b.setText("12:30");
    EXPECT_EQ(b.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &b), 7);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&b, &in);
    EXPECT_EQ(b.overtypeMode(), 0);
    EXPECT_EQ(b.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &b), 1);
    EXPECT_EQ(b.selectedText(), "12:30");
    // Refusals reach the program's port: the beeps and the plain box.
    typeText(&a, "x25");
    EXPECT_EQ(ui.ofKind("beep").size(), 2u);
    ASSERT_EQ(ui.ofKind("plain").size(), 1u);
    EXPECT_EQ(ui.ofKind("plain")[0].text, "Entry Error- Field Format is HH:MM");
}

}  // namespace
}  // namespace vexal::test
