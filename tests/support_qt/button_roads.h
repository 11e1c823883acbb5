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

#include "platform/qt_ui_form_keys.h"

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
