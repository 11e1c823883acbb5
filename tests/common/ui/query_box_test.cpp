// The query box as the operator sees it: the buttons the core lays out, the
// answer that comes back, the keys, long prompts, and a box asked for while
// another is open.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include "box_script.h"
#include "platform/qt_ui_entry_field.h"
#include "qt_test_helpers.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// Whether the box's icon is the style's picture of that kind.
bool shows(const QDialog& box, QStyle::StandardPixmap kind) {
    // A box without a label named imgIcon counts as showing no picture at all. The comparison is
    // pixel by pixel, so the expected image is made at the style's own message box icon size; the
    // null check keeps a style that has no such picture from matching an equally empty label.
    const QLabel* icon = box.findChild<QLabel*>("imgIcon");
    if (!icon) return false;
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const QImage expected = box.style()->standardIcon(kind, nullptr, &box).pixmap(size, size).toImage();
    return !expected.isNull() && icon->pixmap().toImage() == expected;
}

// A box call does not return until its box has been closed, so each test first queues with
// script.then what is to happen in the box, then makes the call, then checks the answer. Acts are
// used up in the order they were queued, one for each box that opens. The port is declared first
// because core and script are both built on it.
class QueryBoxTest : public ::testing::Test {
protected:
    QueryBoxTest() { qtApp(); }
    QtUiPort port;
    CoreBoxes core{port};
    BoxScript script{port};
    Boxes& boxes = core.boxes;

    // Expectations inside an act count for nothing if its box never opens, so leftover acts fail
    // the test here. The second count catches the opposite, such as a box that should have been
    // refused but was shown.
    void TearDown() override {
        EXPECT_EQ(script.pending(), 0u) << "a box the test waited for was never shown";
        EXPECT_EQ(script.unscripted, 0) << "a box was shown that the test did not expect";
    }
};

// The expectation is not fatal: for a dialog of another class the failure is recorded and the
// result is still null, so pass only dialogs that the query box form serves.
frmQueryBox* asBox(QDialog* d) {
    auto* b = qobject_cast<frmQueryBox*>(d);
    EXPECT_NE(b, nullptr);
    return b;
}

// c1 to c4 are the captions of buttons 1 to 4 and c5 that of the cancel button, which is button 0.
// row and answers run in parallel and must have the same length, since answers[i] is what a click
// on row[i] returns.
struct CaptionCase {
    const char* name;
    std::string c1, c2, c3, c4, c5;
    std::vector<std::string> row;      // visible buttons, left to right
    std::vector<std::string> answers;  // QueryButtons' answer for each of them
};

// Every visible button is clicked in turn; each answers its own caption,
// and Enter presses the button the core made the default, never another.
TEST_F(QueryBoxTest, CancelCaptionRulesShowAndAnswerTheCaptionSeen) {
    // Buttons stand in the order 4, 3, 2, 1, 0 from the left, so "&Retry" as 1 and "&Abort" as 2
    // read Abort, Retry. With an empty c5 the cancel caption follows from the others: "&Yes" gets
    // "&No", "&Okay" gets "E&xit", Retry with Abort gets "&Ignore", and otherwise it is "&Cancel".
    // An "&Okay" on button 2 alone gets no cancel button.
    const std::vector<CaptionCase> cases = {
        {"no captions", "", "", "", "", "", {"&Okay", "&Cancel"}, {"&Okay", "&Cancel"}},
        // "&Yes" stands left of "&No" in every yes/no question.
        {"No alone", "&No", "", "", "", "", {"&Yes", "&No"}, {"&Yes", "&No"}},
        {"Yes alone", "&Yes", "", "", "", "", {"&Yes", "&No"}, {"&Yes", "&No"}},
        {"Okay alone", "&Okay", "", "", "", "", {"&Okay", "E&xit"}, {"&Okay", "E&xit"}},
        {"Retry and Abort",
         "&Retry",
         "&Abort",
         "",
         "",
         "",
         {"&Abort", "&Retry", "&Ignore"},
         {"&Abort", "&Retry", "&Ignore"}},
        {"Yes and No", "&Yes", "&No", "", "", "", {"&No", "&Yes", "&Cancel"}, {"&No", "&Yes", "&Cancel"}},
        {"Okay as button 2", "", "&Okay", "", "", "", {"&Okay"}, {"&Okay"}},
        {"own cancel caption",
         "&Print",
         "&Save",
         "",
         "",
         "&Later",
         {"&Save", "&Print", "&Later"},
         {"&Save", "&Print", "&Later"}},
        // "&Yes" as the caller's own cancel beside "&No" and a fourth
        // caption: no yes/no question, so no places change.
        {"No, a fourth and Yes to cancel",
         "&No",
         "",
         "",
         "&Later",
         "&Yes",
         {"&Later", "&No", "&Yes"},
         {"&Later", "&No", "&Yes"}},
        {"No, a third and Yes to cancel",
         "&No",
         "",
         "&Later",
         "",
         "&Yes",
         {"&Later", "&No", "&Yes"},
         {"&Later", "&No", "&Yes"}},
        {"four buttons",
         "&1st",
         "&2nd",
         "&3rd",
         "&4th",
         "",
         {"&4th", "&3rd", "&2nd", "&1st", "&Cancel"},
         {"&4th", "&3rd", "&2nd", "&1st", "&Cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A click ends the box, so the same question is asked afresh for each button in the row.
        for (size_t i = 0; i < c.row.size(); ++i) {
            std::vector<std::string> row;
            // The act runs inside the QueryButtons call below, while row and c are still alive, so
            // references to them are good.
            script.then([&, i](QDialog* d) {
                frmQueryBox* box = asBox(d);
                row = rowLeftToRight(*box);
                // isVisibleTo asks whether the button would show if the box did, so the loop may
                // go on after the click has closed the box. The captions within one row differ, so
                // just one button is clicked.
                for (int k : {4, 3, 2, 1, 0})
                    if (box->button(k)->isVisibleTo(box) && box->button(k)->text().toStdString() == c.row[i])
                        box->button(k)->click();
            });
            std::string answer = boxes.QueryButtons("Continue?", "Vexal Query", c.c1, c.c2, c.c3, c.c4, c.c5);
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(answer, c.answers[i]);
        }
        // The layout is computed a second time without showing anything, to learn from the core
        // which button is the default instead of repeating that rule in the table.
        const ButtonBoxRequest laid =
            layoutButtonBox(core.texts, "Continue?", "Vexal Query", c.c1, c.c2, c.c3, c.c4, c.c5);
        // captions counts from 0 while buttons count from 1: default button 2 reads captions[1].
        // Button 0 has its caption in a field of its own.
        const std::string defaultCaption =
            laid.defaultButton == 0 ? laid.cancelCaption : laid.captions[laid.defaultButton - 1];
        script.then([&](QDialog* d) {
            frmQueryBox* box = asBox(d);
            // Checking all five buttons, hidden ones too, proves that no second button is marked
            // as default.
            for (int k = 0; k <= 4; ++k) EXPECT_EQ(box->button(k)->isDefault(), k == laid.defaultButton);
            pressKey(focusIn(d), Qt::Key_Return);
        });
        EXPECT_EQ(boxes.QueryButtons("Continue?", "Vexal Query", c.c1, c.c2, c.c3, c.c4, c.c5), defaultCaption);
    }
}

// Every kind of box, every button it shows, reached by each road an
// operator takes: Tab until the button has the focus then Enter, Tab then
// the space bar, and a click. Each road gives the button's own answer; a
// button the keyboard reached shows it as the one Enter presses.
TEST_F(QueryBoxTest, EveryButtonOfEveryBoxAnswersAlikeByTabEnterTabSpaceAndClick) {
    // The buttons of a box with the answer each gives, left to right.
    using Offered = std::vector<std::pair<QPushButton*, int>>;
    // The order is taken from the x positions and not from the button numbers, because a yes/no
    // question puts button 0 to the left of button 1. The number k kept beside each button is the
    // answer expected from it.
    auto ofQueryBox = [](QDialog* d) {
        std::vector<std::pair<int, std::pair<QPushButton*, int>>> shown;
        frmQueryBox* box = asBox(d);
        for (int k : {4, 3, 2, 1, 0})
            if (box->button(k)->isVisibleTo(box))
                shown.push_back({box->button(k)->mapTo(box, QPoint(0, 0)).x(), {box->button(k), k}});
        std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        Offered out;
        for (const auto& s : shown) out.push_back(s.second);
        return out;
    };
    // The InputQuery entry in the table writes here by reference, so this must outlive kinds. Its
    // content is not checked; just the button's answer is.
    std::string typed;
    // ask opens the box and gives its answer as a number, whatever the box returns by itself.
    // offered lists the buttons of the open dialog and can be called only while that dialog
    // exists.
    struct Kind {
        const char* name;
        std::function<int()> ask;
        std::function<Offered(QDialog*)> offered;
    };
    const std::vector<Kind> kinds = {
        {"four captions and the cancel button",
         [&] { return boxes.ButtonBox("Which?", "Vexal Query", "&1st", "&2nd", "&3rd", "&4th"); }, ofQueryBox},
        {"Retry and Abort", [&] { return boxes.ButtonBox("Retry?", "Error Message", "&Retry", "&Abort"); }, ofQueryBox},
        {"No alone, Yes its cancel answer", [&] { return boxes.ButtonBox("Exit Run", "Vexal Query", "&No"); },
         ofQueryBox},
        {"Yes alone", [&] { return boxes.ButtonBox("Start the run?", "Vexal Query", "&Yes"); }, ofQueryBox},
        {"Okay alone", [&] { return boxes.ButtonBox("Done?", "Vexal Query", "&Okay"); }, ofQueryBox},
        {"the typed answer", [&] { return boxes.InputQuery("Bib:", "12", 4, 3, 0, typed, "Vexal Query"); }, ofQueryBox},
        {"the list",
         [&] {
             // The list box answers with text, so it is mapped to the numbers used below: Okay
             // with the preselected second entry gives a non-empty text and so 1, and Cancel gives
             // an empty text and so 0.
             return boxes.PickFromList("Course?", {"Blue", "Red"}, 2).empty() ? 0 : 1;
         },
         [](QDialog* d) {
             auto* l = qobject_cast<frmQueryList*>(d);
             return Offered{{l->okayButton(), 1}, {l->cancelButton(), 0}};
         }},
        {"the long message", [&] { return boxes.ShowLongMsg("Bib 12\r\nRun 1  1:02.34\r\n"); },
         [](QDialog* d) {
             // The long message answers with the number of the button, so each one is paired with
             // its own.
             auto* w = qobject_cast<frmLongMsg*>(d);
             return Offered{{w->button(2), 2}, {w->button(1), 1}, {w->button(0), 0}};
         }},
    };
    enum class Road { TabEnter, TabSpace, Click };
    for (const Kind& kind : kinds) {
        size_t count = 0;
        // A first showing just counts the buttons and closes the box by its last one. The pointers
        // are not kept, because every later showing has to look up the buttons of its own dialog.
        script.then([&](QDialog* d) {
            count = kind.offered(d).size();
            kind.offered(d).back().first->click();
        });
        kind.ask();
        ASSERT_GT(count, 0u) << kind.name;
        for (size_t i = 0; i < count; ++i) {
            for (Road road : {Road::TabEnter, Road::TabSpace, Road::Click}) {
                SCOPED_TRACE(std::string(kind.name) + ", button " + std::to_string(i + 1) + " of " +
                             std::to_string(count) +
                             (road == Road::TabEnter   ? ", Tab then Enter"
                              : road == Road::TabSpace ? ", Tab then Space"
                                                       : ", a click"));
                // No button answers -1, so a comparison cannot pass by accident when the act did
                // not run.
                int expected = -1;
                // These starting values are the ones that pass. The click road returns early and
                // leaves them alone, so the three checks after the call have meaning for the
                // keyboard roads only.
                bool reached = true, shownAsEnters = true, pressedNothing = false;
                script.then([&](QDialog* d) {
                    const auto [button, answer] = kind.offered(d)[i];
                    expected = answer;
                    // The operator's keys reach the box once it is the active window.
                    waitUntil([d] { return readyForKeys(d); });
                    if (road == Road::Click) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        return;
                    }
                    // Focus is looked up again before each key, since every Tab moves it, and a
                    // button that already has it needs no Tab. The limit of 8 ends the loop when
                    // the button cannot be reached; the largest button row here has five.
                    for (int tabs = 0; tabs < 8 && focusIn(d) != button; ++tabs)
                        QTest::keyClick(focusIn(d), Qt::Key_Tab);
                    // Both facts are read before the key is sent, because that key is expected to
                    // close the box.
                    reached = focusIn(d) == button;
                    // The focused button is drawn as the one Enter presses.
                    shownAsEnters = button->isDefault();
                    if (road == Road::TabEnter)
                        QTest::keyClick(focusIn(d), Qt::Key_Return);
                    else
                        QTest::keyClick(focusIn(d), Qt::Key_Space);
                    // A key that pressed nothing leaves the box standing.
                    pressedNothing = d->isVisible();
                    // Without this the modal loop would go on and kind.ask would not return. The
                    // box is closed so that the failure is reported below instead of hanging the
                    // run.
                    if (pressedNothing) d->reject();
                });
                const int answer = kind.ask();
                EXPECT_TRUE(reached);
                EXPECT_TRUE(shownAsEnters);
                EXPECT_FALSE(pressedNothing);
                EXPECT_EQ(answer, expected);
            }
        }
    }
}

// The boxes' own captions come from the operator's text set; a text the set
// lacks, or holds empty, keeps the box's English caption.
TEST(BoxTextsOfTest, ATextMissingOrEmptyKeepsTheEnglishCaption) {
    // Each line covers one case: Okay is present but empty, Cancel and the query title are
    // replaced, and Yes is not in the set. No widget is involved, so the test does without the
    // fixture.
    const TextSet set = {{textid::Okay, ""}, {textid::Cancel, "&Abbrechen"}, {textid::QueryTitle, "Vexal Frage"}};
    const BoxTexts b = boxTextsOf(set);
    EXPECT_EQ(b.okay, "&Okay");
    EXPECT_EQ(b.cancel, "&Abbrechen");
    EXPECT_EQ(b.queryTitle, "Vexal Frage");
    EXPECT_EQ(b.yes, "&Yes");
}

TEST_F(QueryBoxTest, OkayBoxShowsOneOkayButtonInTheMiddleOfTheRow) {
    script.then([](QDialog* d) {
        frmQueryBox* box = asBox(d);
        EXPECT_EQ(rowLeftToRight(*box), std::vector<std::string>{"&Okay"});
        EXPECT_EQ(box->windowTitle(), "Vexal Message");
        // The request tells which icon the core asked for, and the two picture checks tell which
        // one the window really drew.
        EXPECT_EQ(box->request().icon, BoxIcon::Message);
        EXPECT_TRUE(shows(*box, QStyle::SP_MessageBoxInformation));
        EXPECT_FALSE(shows(*box, QStyle::SP_MessageBoxCritical));
        // Hidden buttons keep their places, so button 2 stands mid-row.
        const int mid = box->button(2)->geometry().center().x();
        // Places run 4, 3, 2, 1, 0 from the left, so the hidden button 3 must end before the
        // middle of button 2 and the hidden button 1 must begin after it.
        EXPECT_LT(box->button(3)->geometry().right(), mid);
        EXPECT_GT(box->button(1)->geometry().left(), mid);
        box->button(2)->click();
    });
    boxes.OkayBox("NO RACERS ON COURSE");
}

TEST_F(QueryBoxTest, KeysEscHotKeysAndTheDefaultButton) {
    struct KeyCase {
        const char* name;
        std::function<void(QDialog*)> act;
        std::string answer;
    };
    // Every case asks the same question, with "&Yes" as button 1, "&No" as button 2 and the
    // derived "&Cancel" as button 0. Enter is expected to give "&No" and Esc "&Cancel", so a
    // mix-up between the default and the cancel button shows in the answer.
    const std::vector<KeyCase> cases = {
        {"Esc answers the cancel button", [](QDialog* d) { pressKey(focusIn(d), Qt::Key_Escape); }, "&Cancel"},
        {"hot key letter of button 1", [](QDialog* d) { pressKey(focusIn(d), Qt::Key_Y, {}, "y"); }, "&Yes"},
        {"hot key letter, capital", [](QDialog* d) { pressKey(focusIn(d), Qt::Key_N, Qt::ShiftModifier, "N"); }, "&No"},
        {"hot key of the cancel button", [](QDialog* d) { pressKey(focusIn(d), Qt::Key_C, {}, "c"); }, "&Cancel"},
        {"Enter presses the default", [](QDialog* d) { pressKey(focusIn(d), Qt::Key_Return); }, "&No"},
        {"Enter on the keypad", [](QDialog* d) { pressKey(focusIn(d), Qt::Key_Enter, Qt::KeypadModifier); }, "&No"},
        {"a letter no caption has does nothing",
         [](QDialog* d) {
             pressKey(focusIn(d), Qt::Key_Q, {}, "q");
             EXPECT_TRUE(d->isVisible());
             // The box is still open after the unknown letter, so the act has to close it by
             // itself or the call would not return.
             asBox(d)->button(1)->click();
         },
         "&Yes"},
        {"Space presses the focused button",
         [](QDialog* d) {
             frmQueryBox* box = asBox(d);
             // Focus goes to a button that is not the default: an answer of "&Cancel" then proves
             // that Space follows the focus, where Enter gave "&No".
             box->button(0)->setFocus();
             pressKey(box->button(0), Qt::Key_Space, {}, " ");
         },
         "&Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script.then(c.act);
        EXPECT_EQ(boxes.QueryButtons("Delete the racer?", "Vexal Query", "&Yes", "&No"), c.answer);
    }
    // A question that shows "&No" alone offers "&Yes" as its cancel button:
    // Esc, and closing the window, answer "&No", never the "&Yes" that acts.
    for (bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "window closed" : "Esc");
        script.then([byClose](QDialog* d) {
            EXPECT_EQ(rowLeftToRight(*asBox(d)), (std::vector<std::string>{"&Yes", "&No"}));
            // Both stand in the button row, side by side.
            const QRect yes = asBox(d)->button(0)->geometry(), no = asBox(d)->button(1)->geometry();
            // Equal tops and no overlap in x prove one common row, which the caption order alone
            // would not.
            EXPECT_EQ(yes.top(), no.top());
            EXPECT_LT(yes.right(), no.left());
            if (byClose)
                d->close();
            else
                pressKey(focusIn(d), Qt::Key_Escape);
        });
        EXPECT_EQ(boxes.QueryButtons("Copy Report to Diskette or Memory Stick", "Vexal Query", "&No"), "&No");
        // The same question through ButtonBox, which answers with a number. "&No" is button 1, so
        // the result must be 1; the cancel button's usual 0 would stand for "&Yes" here.
        script.then([byClose](QDialog* d) {
            if (byClose)
                d->close();
            else
                pressKey(focusIn(d), Qt::Key_Escape);
        });
        EXPECT_EQ(boxes.ButtonBox("Exit Run", "Vexal Query", "&No"), 1) << "button 1 reads No";
    }
    // Alt with the marked letter reaches the button through its mnemonic.
    script.then([](QDialog* d) {
        frmQueryBox* box = asBox(d);
        // "&Okay" alone gets "E&xit" as its cancel caption, and the mark before the x makes Alt+X
        // the shortcut. The click afterwards just ends the box.
        EXPECT_EQ(box->button(0)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
        box->button(0)->click();
    });
    boxes.QueryButtons("Done?", "Vexal Query", "&Okay");
}

TEST_F(QueryBoxTest, ErrorBoxTakesEnterAsRetryAndAbortsOnlyWhenChosen) {
    // The error must be recorded before ErrorReport is called, as the box is built from it. This
    // one record serves all four reports in the test.
    core.errors.record(53, "File not found", "Vexal");
    script.then([](QDialog* d) {
        frmQueryBox* box = asBox(d);
        EXPECT_EQ(box->windowTitle(), "Error Message");
        EXPECT_EQ(box->request().icon, BoxIcon::Error);
        EXPECT_TRUE(shows(*box, QStyle::SP_MessageBoxCritical));
        EXPECT_FALSE(shows(*box, QStyle::SP_MessageBoxInformation));
        EXPECT_EQ(rowLeftToRight(*box), (std::vector<std::string>{"&Abort", "&Retry", "&Ignore"}));
        EXPECT_TRUE(box->button(1)->isDefault());
        EXPECT_FALSE(box->button(2)->isDefault());
        // The box opens with the keyboard on Retry: a stray Enter retries.
        EXPECT_EQ(focusIn(d), box->button(1));
        pressKey(focusIn(d), Qt::Key_Return);
    });
    EXPECT_EQ(boxes.ErrorReport(), ErrRetry);

    // Esc takes the cancel button, which reads "&Ignore" in this box, so the program goes on and
    // is not aborted.
    script.then([](QDialog* d) { pressKey(focusIn(d), Qt::Key_Escape); });
    EXPECT_EQ(boxes.ErrorReport(), ErrIgnore);
    script.then([](QDialog* d) { pressKey(focusIn(d), Qt::Key_I, {}, "i"); });
    EXPECT_EQ(boxes.ErrorReport(), ErrIgnore);

    script.then([](QDialog* d) { pressKey(focusIn(d), Qt::Key_A, {}, "a"); });
    // Abort comes out of ErrorReport as an exception, not as a return value like Retry and Ignore.
    EXPECT_THROW(boxes.ErrorReport(), ProgramAborted);
}

TEST_F(QueryBoxTest, LongPromptsShowWrappedAndWhole) {
    std::string words;
    while (words.size() < 200) words += "racer ";
    // 34 times six characters make 204, cut here to 200. A line of at most 80 holds 13 whole words
    // (77 characters and a blank), so the text needs three lines: 13 words, 13 words and the rest.
    words.resize(200);
    // With no blank to break at, the text must be cut at the limit: 100 characters give lines of
    // 80 and 20.
    const std::string solid(100, 'x');
    struct WrapCase {
        std::string prompt;
        std::vector<int> lineLengths;
    };
    // An empty list of lengths means that only the number of lines is checked, since where the
    // blanks at the breaks go is not the point here.
    for (const auto& c : std::vector<WrapCase>{{words, {}}, {solid, {80, 20}}}) {
        QStringList lines;
        script.then([&](QDialog* d) {
            frmQueryBox* box = asBox(d);
            // The breaks are expected as newlines in the label's text itself, which is what lets
            // the test count and measure the lines.
            lines = box->promptLabel()->text().split('\n');
            QFontMetrics fm(box->promptLabel()->font());
            int widest = 0;
            for (const auto& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
            // Every line fits: the label is as wide as the longest one.
            EXPECT_GE(box->promptLabel()->width(), widest);
            EXPECT_GE(box->promptLabel()->height(), fm.lineSpacing() * static_cast<int>(lines.size()));
            box->button(1)->click();
        });
        // Without captions the box offers "&Okay" as button 1, hence the click on button 1 and the
        // answer 1.
        EXPECT_EQ(boxes.ButtonBox(c.prompt, "Vexal Query"), 1);
        for (const auto& l : lines) EXPECT_LE(l.size(), 80);
        if (c.lineLengths.empty()) {
            EXPECT_EQ(lines.size(), 3);
        } else {
            ASSERT_EQ(lines.size(), static_cast<int>(c.lineLengths.size()));
            for (size_t i = 0; i < c.lineLengths.size(); ++i) EXPECT_EQ(lines[i].size(), c.lineLengths[i]);
        }
    }
}

// A box centred on a window that stands partly off the screen, or near an
// edge, is moved back inside the free area: its prompt and buttons show.
TEST_F(QueryBoxTest, ABoxOverAWindowNearAnEdgeStaysOnTheScreen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The available geometry leaves out areas the desktop reserves, such as a task bar, so it is
    // stricter than the full screen.
    const QRect room = screen->availableGeometry();
    QWidget main;
    main.setObjectName("frmMain");
    main.resize(300, 200);
    main.show();
    port.standOver(main);
    struct EdgeCase {
        const char* name;
        QPoint at;
    };
    // The window is 300 by 200. At 250 to the left of the free area its centre lies 100 outside
    // it, so a box merely centred there would be cut off. The other rows push it out by about half
    // its width on the right, 140 at the bottom and 180 at the top.
    const std::vector<EdgeCase> cases = {
        {"right edge", {room.right() - 150, room.top() + 100}},
        {"bottom edge", {room.left() + 100, room.bottom() - 60}},
        {"off the left", {room.left() - 250, room.top() + 100}},
        {"off the top", {room.left() + 100, room.top() - 180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.move(c.at);
        QRect shown;
        script.then([&](QDialog* d) {
            // The geometry is copied while the box is open, because the dialog is not to be used
            // after the call has returned.
            shown = d->geometry();
            asBox(d)->button(1)->click();
        });
        EXPECT_EQ(boxes.ButtonBox("Start the run?", "Vexal Query", "&Yes"), 1);
        EXPECT_TRUE(room.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                          << shown.height() << " in " << room.width() << "x" << room.height();
    }
}

TEST_F(QueryBoxTest, BoxAskedWhileABoxIsOpenLeavesTheOpenBoxToItsCaller) {
    // Starts at a value no box answers, so the 0 checked below must come from the refused call.
    int second = -1;
    script.then([&](QDialog* d) {
        // This act runs inside the event loop of the first box. The second question is refused and
        // returns 0 at once, the same as cancel, and no act is queued for it: had it opened,
        // TearDown would report an unscripted box.
        frmQueryBox* box = asBox(d);
        // A timer tick of the timing loop asks its own question meanwhile.
        second = boxes.ButtonBox("Racer 12 at the finish?", "Vexal Query", "&Yes", "&No");
        EXPECT_TRUE(port.boxOpen());
        EXPECT_EQ(box->promptLabel()->text(), "Open a new race?");
        EXPECT_EQ(box->windowTitle(), "Vexal Query");
        EXPECT_EQ(rowLeftToRight(*box), (std::vector<std::string>{"&New", "&Open", "&Cancel"}));
        // "&New" is button 2, so the outer call must return 2 although the refused one returned 0
        // in the meantime.
        box->button(2)->click();
    });
    EXPECT_EQ(boxes.ButtonBox("Open a new race?", "Vexal Query", "&Open", "&New"), 2);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(port.boxOpen());

    // Typed-answer and list boxes asked meanwhile leave the caller's answer alone.
    script.then([&](QDialog* d) {
        std::string answer = "unchanged";
        // Set to a value other than 0 beforehand, so that a refused InputQuery which still reset
        // the mode would be noticed.
        boxes.OvertypeMode = 1;
        EXPECT_EQ(boxes.InputQuery("Bib?", "", 4, 4, 0, answer, "Vexal Query"), 0);
        EXPECT_EQ(answer, "unchanged");
        EXPECT_EQ(boxes.OvertypeMode, 1);  // nor the overtype state
        // A refused box answers like a cancelled one: an empty text from the list and 0 from the
        // long message.
        EXPECT_EQ(boxes.PickFromList("Course?", {"Blue", "Red"}, 1), "");
        EXPECT_EQ(boxes.ShowLongMsg("a\r\nb\r\n"), 0);
        asBox(d)->button(1)->click();
    });
    EXPECT_EQ(boxes.ButtonBox("First", "Vexal Query", "&Yes"), 1);
}

TEST_F(QueryBoxTest, ErrorRefusedWhileABoxIsOpenIsLoggedAndShownAfterwards) {
    std::vector<std::string> logged;
    int answer = -1;
    script.then([&](QDialog* d) {
        core.errors.record(57, "Device I/O error", "TComm");
        // The report cannot open a box now, so it returns ErrIgnore at once and the port keeps the
        // request for later.
        answer = boxes.ErrorReport();
        EXPECT_EQ(port.deferredErrors().size(), 1u);
        // The prompts are copied out here because the port's list is empty again by the time the
        // outer call returns.
        for (const ButtonBoxRequest& r : port.deferredErrors()) logged.push_back(r.prompt);
        asBox(d)->button(1)->click();
    });
    std::string deferredPrompt;
    std::vector<std::string> deferredRow;
    // This second act is for the kept error, whose box opens after the query box closes but before
    // the outer ButtonBox call returns. That is why its prompt can be checked right after that
    // call.
    script.then([&](QDialog* d) {
        frmQueryBox* box = asBox(d);
        deferredPrompt = box->promptLabel()->text().toStdString();
        deferredRow = rowLeftToRight(*box);
        EXPECT_EQ(box->request().icon, BoxIcon::Error);
        pressKey(focusIn(d), Qt::Key_Return);
    });
    EXPECT_EQ(boxes.ButtonBox("Start the run?", "Vexal Query", "&Yes"), 1);
    EXPECT_EQ(answer, ErrIgnore);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Error #  57 was generated by TComm"), std::string::npos);
    EXPECT_NE(logged[0].find("Device I/O error"), std::string::npos);
    // The operation went on, so the late box only tells: one Okay button.
    EXPECT_EQ(deferredPrompt, logged[0]);
    EXPECT_EQ(deferredRow, std::vector<std::string>{"&Okay"});
    EXPECT_TRUE(port.deferredErrors().empty());
    // script.seen holds the titles in the order the boxes appeared: the question first, then the
    // error.
    EXPECT_EQ(script.seen, (std::vector<std::string>{"Vexal Query", "Error Message"}));
}

// Every error refused while a box is open is shown after it, the second
// time in a run as the first.
TEST_F(QueryBoxTest, EachErrorRefusedWhileABoxIsOpenIsShownAfterIt) {
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // seen grows with every box, so without this the second round would compare four titles
        // with two.
        script.seen.clear();
        script.then([&](QDialog* d) {
            core.errors.record(57, "Device I/O error", "TComm");
            boxes.ErrorReport();
            asBox(d)->button(1)->click();
        });
        // Queued before the question is asked, so it is ready when the kept error follows the
        // query box. Enter presses its one button.
        script.then([&](QDialog* d) { pressKey(focusIn(d), Qt::Key_Return); });
        EXPECT_EQ(boxes.ButtonBox("Start the run?", "Vexal Query", "&Yes"), 1);
        EXPECT_EQ(script.seen, (std::vector<std::string>{"Vexal Query", "Error Message"}));
        EXPECT_TRUE(port.deferredErrors().empty());
    }
}

TEST_F(QueryBoxTest, PlainMessageShowsOverAnOpenQueryBox) {
    script.then([&](QDialog* d) {
        // Unlike a second question, this message is not refused: it opens on top and holds up this
        // act until the next queued act closes it. The query box must still be standing
        // afterwards.
        boxes.showFieldFormatMessage("MM:SS.##");
        EXPECT_TRUE(d->isVisible());
        asBox(d)->button(1)->click();
    });
    std::string text;
    script.then([&](QDialog* d) {
        text = asBox(d)->promptLabel()->text().toStdString();
        pressKey(focusIn(d), Qt::Key_Return);
    });
    EXPECT_EQ(boxes.ButtonBox("Time?", "Vexal Query", "&Okay"), 1);
    EXPECT_EQ(text, "Entry Error- Field Format is MM:SS.##");
}

TEST_F(QueryBoxTest, ListBoxReturnsTheChosenEntry) {
    const std::vector<std::string> courses = {"Slalom", "Giant Slalom", "Super G", "Downhill", "Ski Cross"};
    struct ListCase {
        const char* name;
        int preselect;
        std::function<void(frmQueryList*)> act;
        std::string answer;
    };
    // preselect counts from 1 and the combo box from 0: preselect 3 is "Super G" at index 2, and
    // setCurrentIndex(4) picks the fifth entry, "Ski Cross". Okay with nothing chosen gives a
    // single blank, which keeps it apart from the empty text of Cancel and Esc.
    const std::vector<ListCase> cases = {
        {"preselected third, Okay", 3,
         [](frmQueryList* l) {
             EXPECT_EQ(l->choices()->currentText(), "Super G");
             l->okayButton()->click();
         },
         "Super G"},
        {"another entry chosen", 3,
         [](frmQueryList* l) {
             l->choices()->setCurrentIndex(4);
             l->okayButton()->click();
         },
         "Ski Cross"},
        {"nothing chosen, Okay gives one blank", -1,
         [](frmQueryList* l) {
             EXPECT_EQ(l->choices()->currentIndex(), -1);
             l->okayButton()->click();
         },
         " "},
        {"Cancel", 2, [](frmQueryList* l) { l->cancelButton()->click(); }, ""},
        {"Esc", 2, [](frmQueryList* l) { pressKey(focusIn(l), Qt::Key_Escape); }, ""},
        {"Enter takes the shown entry", 2, [](frmQueryList* l) { pressKey(l, Qt::Key_Return); }, "Giant Slalom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script.then([&](QDialog* d) {
            auto* l = qobject_cast<frmQueryList*>(d);
            // A fatal check inside an act leaves just the act, not the whole test.
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->windowTitle(), "Vexal Query");
            EXPECT_EQ(l->choices()->count(), 5);
            c.act(l);
        });
        EXPECT_EQ(boxes.PickFromList("Discipline:", courses, c.preselect), c.answer);
    }
}

TEST_F(QueryBoxTest, LongMessageListsTheLinesAndAnswersByButton) {
    for (auto [button, answer] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}}) {
        QStringList entries;
        // The structured binding is copied into the act by name, because C++17 does not let a
        // lambda capture one through a plain [&].
        script.then([&, button = button](QDialog* d) {
            auto* w = qobject_cast<frmLongMsg*>(d);
            ASSERT_NE(w, nullptr);
            for (int i = 0; i < w->list()->count(); ++i) entries << w->list()->item(i)->text();
            w->button(button)->click();
        });
        EXPECT_EQ(boxes.ShowLongMsg("Bib 12\r\nRun 1  1:02.34\r\nRun 2  1:01.99\r\n"), answer);
        // Three line ends give three entries: the one at the end of the text must not add an empty
        // fourth.
        EXPECT_EQ(entries, (QStringList{"Bib 12", "Run 1  1:02.34", "Run 2  1:01.99"}));
    }
}

}  // namespace
}  // namespace vexal::test
