// The race panel's keys and its menu: which key presses which button, and
// the menu that lists every button with the exit set apart.

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include "shell/races_fixture.h"
#include "shell/ui/frm_choice_panels.h"
#include "shell/ui/shell_ui_helpers.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

TEST(ChoicePanelKeys, EachKeyPressesItsButtonOrNone) {
    shellQtApp();
    RacesFixture f;
    struct Case {
        int key;
        std::vector<int> pressed;
    };
    // The race panel's exit is its third button.
    const Case cases[] = {
        {Qt::Key_Escape, {3}}, {Qt::Key_F10, {3}}, {Qt::Key_F9, {}},
        {Qt::Key_F1, {}},      {Qt::Key_Space, {}}, {Qt::Key_Return, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<int> pressed;
        ChoicePanelForm form(racePanel(f.texts), [&](int i) { pressed.push_back(i); });
        form.resize(800, 600);
        form.show();
        form.setFocus();
        QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(&form, &key);
        EXPECT_EQ(pressed, c.pressed);
    }
}

TEST(ChoicePanelMenu, ListsEveryButtonWithTheExitAfterASeparator) {
    shellQtApp();
    RacesFixture f;
    std::vector<int> pressed;
    ChoicePanelForm form(racePanel(f.texts), [&](int i) { pressed.push_back(i); });
    form.resize(800, 600);
    form.show();
    const auto actions = form.menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "&New Race");
    EXPECT_EQ(actions[0]->text(), form.button(1)->text());
    EXPECT_EQ(actions[1]->text(), form.button(2)->text());
    EXPECT_FALSE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), form.button(3)->text());
    for (QAction* a : actions)
        if (!a->isSeparator()) a->trigger();
    for (int i : {1, 2, 3}) form.button(i)->click();
    EXPECT_EQ(pressed, (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

// Every button shows whole inside the panel's frame, and the frame inside
// the panel, whatever the size of the main window: a button cut off by its
// frame cannot be seen or clicked. The panel stays centred across the
// window, and 2000 twips above the centre for the bars below (the race
// panel is 2100 twips high), as the operator resizes the window.
TEST(ChoicePanelLayout, EveryButtonShowsWholeInsideItsFrame) {
    shellQtApp();
    RacesFixture f;
    for (QSize size : {QSize(800, 600), QSize(1280, 1024), QSize(300, 200)}) {
        SCOPED_TRACE(size.width());
        ChoicePanelForm form(racePanel(f.texts), [](int) {});
        form.resize(640, 480);
        form.show();
        form.resize(size);
        EXPECT_NEAR(form.Picture1->geometry().center().x(), size.width() / 2, 2);
        EXPECT_EQ(form.Picture1->y(), std::max(0, (size.height() * 15 - 2000 - 2100) / 2 / 15));
        const QRect frame = form.Frame1->rect();
        for (int i : {1, 2, 3}) {
            const QRect b = form.button(i)->geometry();
            EXPECT_TRUE(frame.contains(b)) << i;
            EXPECT_GT(b.width(), 0);
            EXPECT_GT(b.height(), 0);
        }
        EXPECT_TRUE(form.Picture1->rect().contains(form.Frame1->geometry()));
    }
}

// A caption longer than its button was drawn for widens the buttons, and
// the frame and the panel with them: the whole caption shows, with a margin.
TEST(ChoicePanelLayout, ALongCaptionWidensTheButtonsAndTheFrame) {
    shellQtApp();
    RacesFixture f;
    ChoicePanel model = racePanel(f.texts);
    ASSERT_FALSE(model.buttons.empty());
    model.buttons.front().caption = "&New Race for the Spring Cup Final on the Lower Slope";
    ChoicePanelForm form(model, [](int) {});
    form.resize(1280, 1024);
    form.show();
    QPushButton* longest = form.button(model.buttons.front().index);
    ASSERT_NE(longest, nullptr);
    QString plain = longest->text();
    plain.remove('&');
    EXPECT_GE(longest->width(), longest->fontMetrics().horizontalAdvance(plain) + 24);
    const QRect frame = form.Frame1->rect();
    for (const PanelButton& b : model.buttons) {
        SCOPED_TRACE(b.index);
        EXPECT_EQ(form.button(b.index)->width(), longest->width());
        EXPECT_TRUE(frame.contains(form.button(b.index)->geometry()));
    }
    EXPECT_TRUE(form.Picture1->rect().contains(form.Frame1->geometry()));
}

// A choice that leaves the panel up with the focus on nothing in particular
// (no widget, or the main window itself: a new race given up) gives the
// panel its keys back, so Enter works without a click.
TEST(ChoicePanelForm, AChoiceThatLeavesThePanelUpGivesItTheKeysBack) {
    shellQtApp();
    RacesFixture f;
    for (const bool onTheMainWindow : {false, true}) {
        SCOPED_TRACE(onTheMainWindow ? "focus on the main window" : "focus on nothing");
        QWidget main;
        main.setFocusPolicy(Qt::StrongFocus);
        main.resize(800, 600);
        std::vector<int> pressed;
        auto* form = new ChoicePanelForm(racePanel(f.texts), [&](int i) {
            pressed.push_back(i);
            if (onTheMainWindow) {
                main.setFocus();
            } else if (QWidget* w = QApplication::focusWidget()) {
                w->clearFocus();
            }
        }, &main);
        form->resize(800, 600);
        main.show();
        QApplication::setActiveWindow(&main);
        form->button(2)->setFocus();
        waitUntil([&] { return form->button(2)->hasFocus(); });
        form->button(2)->click();
        waitUntil([&] { return form->hasFocus(); });
        EXPECT_TRUE(form->hasFocus());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QWidget* keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr);
        QApplication::sendEvent(keys, &enter);
        EXPECT_EQ(pressed, (std::vector<int>{2, 1}));
    }
}

}  // namespace
}  // namespace vexal::test
