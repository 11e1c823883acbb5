#pragma once
// How a window test waits: for what it checks (a text, the focus, a window
// shown, a count on a server, a file's bytes), with a generous cap for a
// step that would otherwise hang, never for a fixed time or one pass of the
// event loop. On a loaded machine, and under the sanitizers, Qt delivers a
// window's activation, the focus that comes with it, a timer or a socket's
// bytes later than on an idle one; a check made after a fixed pause then
// fails by chance. Header-only, like the rest of the widget tests' support.

#include <QApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

namespace vexal::test {

// The cap of every wait: long enough for a sanitized build on a machine
// busy with other work, not a speed goal.
inline constexpr int WaitCapMs = 20000;

// Runs the events that are due, then on until done() holds or capMs of real
// time have passed, and says whether it holds.
inline bool waitUntil(const std::function<bool()>& done, int capMs = WaitCapMs) {
    QElapsedTimer t;
    t.start();
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    while (!done()) {
        if (t.elapsed() >= capMs) return done();
        // Another thread or process may be the one to make done() hold.
        QThread::msleep(1);
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The window is up for the operator's keys: shown, and the active window
// (the platform activates a window some time after it is shown).
inline bool readyForKeys(const QWidget* w) {
    return w && w->isVisible() && w->window()->isActiveWindow();
}

// Gives w the keyboard focus as a click or Tab would, once its window is
// active, and says whether it has it. Only then do the focus-in and
// focus-out handlers of the fields run, as with a real keyboard.
inline bool focusOn(QWidget* w, Qt::FocusReason reason = Qt::OtherFocusReason) {
    if (!w) return false;
    if (!w->window()->isActiveWindow()) w->window()->activateWindow();
    return waitUntil([w, reason] {
        if (!w->window()->isActiveWindow()) return false;
        if (!w->hasFocus()) w->setFocus(reason);
        return w->hasFocus();
    });
}

// Runs act once ready() holds, from whichever event loop runs then (most
// often a modal window's own): a step inside a modal window starts when the
// window is up, however long it took to come. Kept for the life of the
// object: a step that never became ready is dropped when it goes, so
// nothing it refers to is touched after the test.
class WhenReady {
public:
    WhenReady(std::function<bool()> ready, std::function<void()> act, int capMs = WaitCapMs)
        : ready_(std::move(ready)), act_(std::move(act)), capMs_(capMs) {
        started_.start();
        poll_.setInterval(2);
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start();
    }
    WhenReady(const WhenReady&) = delete;
    WhenReady& operator=(const WhenReady&) = delete;

    // Whether the step ran.
    bool ran() const { return ran_; }

private:
    void look() {
        if (ready_()) {
            poll_.stop();
            ran_ = true;
            act_();
        } else if (started_.elapsed() > capMs_) {
            poll_.stop();
        }
    }

    std::function<bool()> ready_;
    std::function<void()> act_;
    int capMs_;
    QElapsedTimer started_;
    QTimer poll_;
    bool ran_ = false;
};

}  // namespace vexal::test
