#pragma once
// The operator's roads to a form's buttons from the keyboard and the mouse,
// shared by the window tests that walk them: a button's Alt key pressed
// where the keyboard of its window stands, and the three ways of cancelling
// a form (Esc, Alt+C, a click on Cancel). Header-only, like the rest of the
// widget tests' support.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "platform/qt_ui_form_keys.h"
#include "support_qt/wait_until.h"

namespace vexal::test {

// The button's Alt key, pressed on the control of its window that has the
// keyboard (the window itself when none has).
inline void pressButtonKey(QPushButton* button) {
    const QKeySequence key = buttonKey(button);
    ASSERT_FALSE(key.isEmpty()) << button->text().toStdString();
    QWidget* at = QApplication::focusWidget();
    if (!at || at->window() != button->window()) at = button->window();
    QTest::keyClick(at, key[0].key(), key[0].keyboardModifiers());
}

// The roads to a button: a click, its Alt key, and Tab bringing the
// keyboard to it (leaving the field that had it through its rule) then
// Enter or the space bar.
enum class ButtonRoad { Click, AltKey, TabEnter, TabSpace };

inline const char* buttonRoadName(ButtonRoad road) {
    switch (road) {
        case ButtonRoad::Click:
            return "a click";
        case ButtonRoad::AltKey:
            return "its Alt key";
        case ButtonRoad::TabEnter:
            return "Tab then Enter";
        case ButtonRoad::TabSpace:
            return "Tab then Space";
    }
    return "";
}

// Presses the button by the road. held() says the form stopped the Tab
// before the button (a field's rule refused, or the form went): the key is
// then not pressed, and false is returned.
inline bool pressBy(ButtonRoad road, QPushButton* button, const std::function<bool()>& held) {
    switch (road) {
        case ButtonRoad::Click:
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        case ButtonRoad::AltKey:
            pressButtonKey(button);
            return true;
        case ButtonRoad::TabEnter:
        case ButtonRoad::TabSpace:
            EXPECT_NE(button->focusPolicy(), Qt::NoFocus) << button->text().toStdString();
            button->setFocus(Qt::TabFocusReason);
            waitUntil([&] { return button->hasFocus() || held(); });
            if (!button->hasFocus()) return false;
            QTest::keyClick(button, road == ButtonRoad::TabEnter ? Qt::Key_Return : Qt::Key_Space);
            return true;
    }
    return false;
}

enum class CancelRoad { Esc, AltKey, Click };

inline const char* cancelRoadName(CancelRoad road) {
    switch (road) {
        case CancelRoad::Esc:
            return "Esc";
        case CancelRoad::AltKey:
            return "Alt+C";
        case CancelRoad::Click:
            return "a click on Cancel";
    }
    return "";
}

// Cancels the form by the road, the keyboard in the field being typed.
inline void cancelBy(CancelRoad road, QWidget* field, QPushButton* cancel) {
    switch (road) {
        case CancelRoad::Esc:
            QTest::keyClick(field, Qt::Key_Escape);
            break;
        case CancelRoad::AltKey:
            pressButtonKey(cancel);
            break;
        case CancelRoad::Click:
            QTest::mouseClick(cancel, Qt::LeftButton);
            break;
    }
}

}  // namespace vexal::test
