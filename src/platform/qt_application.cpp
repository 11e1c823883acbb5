#include "platform/qt_application.h"

#include <QEvent>

#include "common/error_state.h"

namespace vexal {

namespace {

// The events through which the program acts: a timer (the timing loop, the
// clocks), a queued call, and the operator's keys and mouse. Others (paint,
// hide, the windows' own bookkeeping as they close) still pass.
bool actsForTheRace(const QEvent* event) {
    switch (event->type()) {
        case QEvent::Timer:
        case QEvent::MetaCall:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

}  // namespace

QtApplication::QtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QtApplication::notify(QObject* receiver, QEvent* event) {
    // Once Abort was chosen no handler runs again: a timing pass or a key
    // arriving while the loops unwind would act for an operator who has
    // already ended the program.
    if (ending_ && actsForTheRace(event)) return false;
    try {
        return QApplication::notify(receiver, event);
    } catch (const ProgramAborted&) {
        ending_ = true;
        // Every running event loop returns, the inner ones (a box, a form
        // shown modally) first; a box asked for after this returns at once
        // unanswered. main() then returns and the program's objects close
        // their links and files.
        QCoreApplication::exit(AbortedExitCode);
        return false;
    }
}

}  // namespace vexal
