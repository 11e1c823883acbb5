// The bib boxes of the category window as the operator works them with the
// keyboard: leaving the first box with Tab raises the second box to the
// first bib when it stood lower, and leaves a higher one as typed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "platform/qt_ui_entry_field.h"
#include "racefiles/race_file.h"
#include "setup/race_setup.h"
#include "setup/recording_setup_shell.h"
#include "setup/setup_fixture.h"
#include "setup/ui/frm_category.h"
#include "setup/ui/frm_race_parms.h"
#include "setup/ui/setup_windows.h"
#include "setup/ui/windowed_setup.h"
#include "support/memory_settings.h"
#include "support/scripted_clock.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// Empties a bib box and types the digits into it, key by key.
void typeDigits(EntryField* field, const QString& digits) {
    pressKey(field, Qt::Key_Backspace, Qt::ControlModifier);
    for (QChar c : digits) pressKey(field, c.unicode(), Qt::NoModifier, QString(c));
}

TEST(CategoryEntryWindow, TabOutOfTheFirstBoxRaisesALowerSecondBox) {
    testQtApp("test_setup_ui");
    struct Case {
        const char* first;
        const char* second;
        const char* secondAfter;
    };
    const Case cases[] = {{"30", "12", "30"}, {"30", "50", "50"}, {"30", "", "30"}};
    for (const Case& c : cases) {
        WindowedSetup w;
        ASSERT_NO_FATAL_FAILURE(w.newRaceOfOneCategory("TAB.cfg"));
        SetupWindows& windows = w.windows;
        RaceSetup& setup = w.setup;

        QString shown = "not seen";
        // The steps start once the window is up for keys: its fields see
        // the focus come and go only then.
        WhenReady steps([&] { return readyForKeys(windows.category()); },
                        [&] {
                            frmCategory* f = windows.category();
                            EXPECT_TRUE(focusOn(f->txtEntry(1)));
                            typeDigits(f->txtEntry(1), c.second);
                            EXPECT_TRUE(focusOn(f->txtEntry(0)));
                            typeDigits(f->txtEntry(0), c.first);
                            pressKey(f->txtEntry(0), Qt::Key_Tab);
                            EXPECT_TRUE(waitUntil([&] { return !f->txtEntry(0)->hasFocus(); }));
                            shown = f->txtEntry(1)->text();
                            f->reject();
                        });
        int cat = 1;
        setup.SetCategory(cat, "");
        EXPECT_EQ(shown.toStdString(), c.secondAfter) << c.first << " / " << c.second;
    }
}

// Leaving a blank bib box with Tab is refused once: the message comes up and
// the keyboard goes back to the box that was left, the first or the second.
TEST(CategoryEntryWindow, ABlankBoxLeftByTabTakesTheKeyboardBack) {
    testQtApp("test_setup_ui");
    for (int box : {0, 1}) {
        SCOPED_TRACE(box);
        WindowedSetup w;
        ASSERT_NO_FATAL_FAILURE(w.newRaceOfOneCategory("BLANK.cfg"));
        SetupWindows& windows = w.windows;
        bool back = false;
        WhenReady steps([&] { return readyForKeys(windows.category()); },
                        [&] {
                            frmCategory* f = windows.category();
                            EntryField* left = f->txtEntry(box);
                            EXPECT_TRUE(focusOn(left));
                            typeDigits(left, "");
                            pressKey(left, Qt::Key_Tab);
                            // The focus leaves the box first, then comes back to it.
                            EXPECT_TRUE(waitUntil([&] { return !w.ui.messages().empty(); }));
                            back = waitUntil([&] { return left->hasFocus(); });
                            f->reject();
                        });
        int cat = 1;
        w.setup.SetCategory(cat, "");
        EXPECT_TRUE(back);
        EXPECT_EQ(w.ui.messages(), std::vector<std::string>{"Entry can not be Blank"});
    }
}

// Enter in a bib box sends the keyboard to the other box with its bib
// selected, also after the operator has gone from box to box with Tab.
TEST(CategoryEntryWindow, EnterSendsTheKeyboardToTheOtherBox) {
    testQtApp("test_setup_ui");
    struct Case {
        bool tabFirst;  // Tab from the first box into the second before Enter
        int enterIn;
        int focusAfter;
        const char* selected;  // the bib the box it goes to shows, all selected
    };
    // Leaving the first box raises the second to its bib.
    const Case cases[] = {{false, 0, 1, "12"}, {true, 1, 0, "12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enterIn);
        WindowedSetup w;
        ASSERT_NO_FATAL_FAILURE(w.newRaceOfOneCategory("ENTER.cfg"));
        SetupWindows& windows = w.windows;
        bool moved = false;
        QString selected = "not seen";
        WhenReady steps([&] { return readyForKeys(windows.category()); },
                        [&] {
                            frmCategory* f = windows.category();
                            EXPECT_TRUE(focusOn(f->txtEntry(0)));
                            typeDigits(f->txtEntry(0), "12");
                            if (c.tabFirst) {
                                pressKey(f->txtEntry(0), Qt::Key_Tab);
                                EXPECT_TRUE(waitUntil([&] { return f->txtEntry(1)->hasFocus(); }));
                                typeDigits(f->txtEntry(1), "18");
                            }
                            EntryField* from = f->txtEntry(c.enterIn);
                            EntryField* to = f->txtEntry(c.focusAfter);
                            pressKey(from, Qt::Key_Return, Qt::NoModifier, "\r");
                            moved = waitUntil([&] { return to->hasFocus(); });
                            selected = to->selectedText();
                            f->reject();
                        });
        int cat = 1;
        w.setup.SetCategory(cat, "");
        EXPECT_TRUE(moved);
        EXPECT_EQ(selected.toStdString(), c.selected);
    }
}

// A window coming up over the category window (a message, another program)
// takes the keyboard without leaving the bib box: a blank box is not refused
// for it, and the box has the keyboard again when the window goes.
TEST(CategoryEntryWindow, AWindowOverTheFormLeavesNoBoxBehind) {
    testQtApp("test_setup_ui");
    WindowedSetup w;
    ASSERT_NO_FATAL_FAILURE(w.newRaceOfOneCategory("OVER.cfg"));
    SetupWindows& windows = w.windows;
    bool backInBox = false;
    WhenReady steps([&] { return readyForKeys(windows.category()); },
                    [&] {
                        frmCategory* f = windows.category();
                        EntryField* box = f->txtEntry(0);
                        EXPECT_TRUE(focusOn(box));
                        typeDigits(box, "");
                        {
                            QDialog over(f);
                            over.show();
                            over.activateWindow();
                            EXPECT_TRUE(waitUntil([&] { return over.isActiveWindow(); }));
                        }
                        f->activateWindow();
                        backInBox = waitUntil([&] { return f->isActiveWindow() && box->hasFocus(); });
                        f->reject();
                    });
    int cat = 1;
    w.setup.SetCategory(cat, "");
    EXPECT_TRUE(backInBox);
    EXPECT_TRUE(w.ui.messages().empty()) << w.ui.messages().front();
}

}  // namespace
}  // namespace vexal::test
