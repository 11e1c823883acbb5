#pragma once
// The program's Qt application. The operator's Abort in the error box ends
// the program; the error box throws ProgramAborted for it, and a window's
// handler, a timer tick of the timing loop or a button of any form may be
// the one that asked. The exception must never travel through Qt's own
// code: it is caught where Qt hands out the event, the event loops are told
// to end and no further event reaches a window, so nothing more is done for
// the race while the program goes.

#include <QApplication>

namespace vexal {

class QtApplication : public QApplication {
public:
    QtApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The operator has chosen Abort: the event loops are ending.
    bool ending() const { return ending_; }

    // The exit code of a program ended by Abort.
    static constexpr int AbortedExitCode = 1;

private:
    bool ending_ = false;
};

}  // namespace vexal
