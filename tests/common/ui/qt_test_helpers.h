#pragma once
// Shared pieces of the box window tests: one QApplication (offscreen unless
// the environment says otherwise), key and click helpers that reach the
// widgets without a window manager, and the core's box objects over a port.

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "support/memory_settings.h"

namespace vexal::test {

inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "test_common_ui";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform reports every fixed-size window; keep the log readable.
    static const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& msg) {
            if (msg.contains(QLatin1String("propagateSizeHints")) || msg.contains(QLatin1String("support raise()")))
                return;
            if (previous) previous(type, context, msg);
        });
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A first member (or base) of a fixture whose widgets need the application.
struct QtAppReady {
    QtAppReady() { qtApp(); }
};

// A key pressed and released on the widget (the event goes where the
// keyboard focus would send it: the widget, then its parents).
inline void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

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
    std::vector<std::string> out;
    for (int k : {4, 3, 2, 1, 0})
        if (box.button(k)->isVisibleTo(&box)) out.push_back(box.button(k)->text().toStdString());
    return out;
}

}  // namespace vexal::test
