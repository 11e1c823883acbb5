#pragma once
// Shared pieces of the box window tests: one QApplication (offscreen unless
// the environment says otherwise), key and click helpers that reach the
// widgets without a window manager, and the core's box objects over a port.

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "support/memory_settings.h"
#include "support_qt/qt_app.h"

namespace vexal::test {

inline QtApplication& qtApp() {
    return testQtApp("test_common_ui");
}

// A first member (or base) of a fixture whose widgets need the application.
struct QtAppReady {
    QtAppReady() { qtApp(); }
};

// Typed characters, one key event each.
inline void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        int key = c.toUpper().unicode();
        pressKey(w, key, Qt::NoModifier, QString(c));
    }
}

// The widget that has the keyboard focus inside the window (the window
// itself when nothing in it has taken the focus).
inline QWidget* focusIn(QWidget* window) {
    QWidget* f = window->focusWidget();
    return f ? f : window;
}

// Runs act once the next modal box of the port runs its event loop.
inline void whenBoxOpens(std::function<void()> act) {
    QTimer::singleShot(0, std::move(act));
}

// The core's boxes over a port, with English texts.
struct CoreBoxes {
    explicit CoreBoxes(UiPort& ui) : texts(ui, settings), boxes(ui, texts, errors) { texts.LoadButtonTexts(); }
    MemorySettings settings;
    Texts texts;
    ErrorState errors;
    Boxes boxes;
};

// The captions of the visible buttons of a query box, left to right.
template <typename Box>
std::vector<std::string> rowLeftToRight(const Box& box) {
    std::vector<std::pair<int, std::string>> shown;
    for (int k : {4, 3, 2, 1, 0})
        if (box.button(k)->isVisibleTo(&box))
            shown.emplace_back(box.button(k)->mapTo(&box, QPoint(0, 0)).x(), box.button(k)->text().toStdString());
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (const auto& [x, caption] : shown) out.push_back(caption);
    return out;
}

}  // namespace vexal::test
