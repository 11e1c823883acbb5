// The race panel as a window: buttons, Esc and menu
// entries reach the core; closing only hides; the Qt file filter.

#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include "shell/races_fixture.h"
#include "shell/ui/frm_choice_panels.h"
#include "shell/ui/qt_file_dialogs.h"
#include "shell/ui/shell_ui_helpers.h"

namespace vexal::test {
namespace {

// sendEvent delivers the key synchronously and leaves ownership with the caller, so the event can
// live on the stack and its effects are visible on return.
void pressEsc(QWidget* w) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &esc);
}

TEST(RacePanelForm, EscAndTheExitButtonGoBackToTheMenuAndClosingOnlyHides) {
    shellQtApp();
    RacesFixture f;
    std::vector<std::string> calls;
    f.choiceHooks.on.backToMainMenu = [&] { calls.push_back("menu"); };
    f.choiceHooks.on.updateCaption = [&] { calls.push_back("caption"); };
    frmRaces form(f.texts, f.chooser);
    form.resize(800, 600);
    form.show();
    EXPECT_EQ(form.Frame1->title(), "Choose Race");
    // ASSERT rather than EXPECT, because the lines below dereference this button.
    ASSERT_NE(form.button(1), nullptr);
    EXPECT_EQ(form.button(1)->text(), "&New Race");
    EXPECT_TRUE(form.button(1)->font().bold());
    EXPECT_FALSE(form.button(2)->font().bold());

    // Each way out runs both hooks, menu before caption, so the list grows by two: 2 entries after
    // Esc, 4 after button 3, 6 after the menu entry.
    pressEsc(&form);
    EXPECT_EQ(calls, (std::vector<std::string>{"menu", "caption"}));
    form.button(3)->click();
    EXPECT_EQ(calls.size(), 4u);
    form.menu->actions().back()->trigger();  // the menu's exit
    EXPECT_EQ(calls.size(), 6u);

    // The form lives on the stack, so its widgets can still be read after closing.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_GE(form.Picture1->x(), 0);
}

TEST(ChoicePanelForm, EnterTakesTheFocusedButtonOrElseTheFirstChoice) {
    shellQtApp();
    RacesFixture f;
    std::vector<int> pressed;
    ChoicePanelForm form(racePanel(f.texts), [&](int i) { pressed.push_back(i); });
    form.resize(800, 600);
    form.show();
    form.setFocus();
    // With focus on the form itself, the main and keypad keys both give choice 1.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent enter(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&form, &enter);
    }
    // The event still goes to the form, yet the focused button decides, adding the final 2.
    form.button(2)->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    EXPECT_EQ(pressed, (std::vector<int>{1, 1, 2}));
}

TEST(QtFileFilter, DescriptionsAndPatternsBecomeQtFilters) {
    // A description already ending in its pattern does not get it twice.
    EXPECT_EQ(qtFileFilter("Vexal Race (*.cfg)|*.cfg"), "Vexal Race (*.cfg)");
    // Bars separate descriptions from patterns; semicolons become spaces, pairs join with ";;",
    // and "*.*" becomes "*".
    EXPECT_EQ(qtFileFilter("Races|*.cfg;*.CFG|All (*.*)|*.*"), "Races (*.cfg *.CFG);;All (*)");
}

}  // namespace
}  // namespace vexal::test
