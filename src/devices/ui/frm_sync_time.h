#pragma once
// frmSyncTime: the clock set of a precision time base, a modal view over
// PtbClockSet. The operator checks day, month, year, hour and minute (Enter
// or Tab goes on, a refused value beeps and keeps the field), answers the
// transmit question with Y or N, and the window then waits for the time
// base's next line. Esc, or N, cancels.

#include <QDialog>
#include <array>

class QLabel;
class QTimer;

namespace vexal {

class Boxes;
class EntryField;
class PtbClockSet;
class Texts;

class frmSyncTime : public QDialog {
    Q_OBJECT
public:
    // The rules must be loaded (PtbClockSet::Load) before. A refused value
    // beeps through the program's boxes.
    frmSyncTime(PtbClockSet& rules, Boxes& boxes, QWidget* parent = nullptr);
    ~frmSyncTime() override;

    // Fields 1..7 (6 the answer, 7 the waiting line).
    EntryField* txtData(int n) const { return fields_[static_cast<std::size_t>(n)]; }
    QLabel* question() const { return question_; }
    // True once the time base's line arrived (false: cancelled).
    bool pulseReceived() const { return received_; }
    // One read of the wait (the window's timer calls it while waiting).
    void poll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void leave(int n, bool byKey);
    void answer();
    void refuseBeep();
    void startWait();
    void finish(bool received);

    PtbClockSet& rules_;
    Boxes& boxes_;
    const Texts& texts_;
    std::array<EntryField*, 8> fields_{};
    QLabel* question_ = nullptr;
    QTimer* wait_ = nullptr;
    bool received_ = false;
    bool finished_ = false;
};

}  // namespace vexal
