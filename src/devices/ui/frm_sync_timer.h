#pragma once
// frmSyncTimer: waits for the timer's synchronisation pulse and shows the
// outcome, a modal view over ClockSync. The timer link is polled while the
// window is open; every key goes to the rules (Esc, Ctrl+Alt+S / F).

#include <QDialog>

#include "devices/pulse_window.h"

class QLabel;
class QPushButton;
class QTimer;

namespace vexal {

class ClockSync;
class Texts;

class frmSyncTimer : public QDialog, private PulseWindow {
    Q_OBJECT
public:
    // The rules must be loaded (ClockSync::Load) before.
    frmSyncTimer(ClockSync& sync, const Texts& texts, QWidget* parent = nullptr);

    void syncFromRules();
    QLabel* lblTimer(int k) const { return k == 0 ? status_ : under_; }
    QPushButton* Command1() const { return exit_; }
    // One poll of the timer link (the window's timer calls it).
    void poll();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override {}

private:
    // --- PulseWindow: the rules redraw and close the window they were called from ---
    void redraw() override;
    void closeWindow() override;

    ClockSync& sync_;
    QLabel* status_ = nullptr;
    QLabel* under_ = nullptr;
    QPushButton* exit_ = nullptr;
    QTimer* poll_ = nullptr;
};

}  // namespace vexal
