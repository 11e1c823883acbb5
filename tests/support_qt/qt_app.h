#pragma once
// The one application of a widget test program, of the program's own class
// (offscreen unless the environment names a platform), and key presses that
// reach the widgets without a window manager. Header-only: each widget test program builds
// it in, so the Qt-free test support library stays free of Qt.

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QString>
#include <string>

#include "platform/qt_application.h"

namespace vexal::test {

// Made on the first call, under programName as its argv[0], and kept for
// the rest of the program.
inline QtApplication& testQtApp(const char* programName) {
    static std::string name = programName;
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform reports every fixed-size window; keep the log readable.
    static const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& msg) {
            if (msg.contains(QLatin1String("propagateSizeHints")) || msg.contains(QLatin1String("support raise()")))
                return;
            if (previous) previous(type, context, msg);
        });
    static QtApplication* app = new QtApplication(argc, argv);
    return *app;
}

// A key pressed and released on the widget (the event goes where the
// keyboard focus would send it: the widget, then its parents). A key that
// closes its window (F10 leaving timing) has no widget left to release on,
// as with a real keyboard.
inline void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QPointer<QWidget> target(w);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    if (!target) return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target.data(), &release);
}

}  // namespace vexal::test
