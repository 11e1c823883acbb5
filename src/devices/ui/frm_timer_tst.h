#pragma once
// frmTimerTst: shows the channel and time of day of every pulse the timer
// sends, a modal view over PulseTest. The timer link is polled while the
// window is open.

#include <QDialog>
#include <array>

#include "devices/pulse_window.h"

class QLabel;
class QPushButton;
class QTimer;

namespace vexal {

class PulseTest;
class Texts;

class frmTimerTst : public QDialog, private PulseWindow {
    Q_OBJECT
public:
    // The rules must be loaded (PulseTest::Load) before.
    frmTimerTst(PulseTest& test, const Texts& texts, QWidget* parent = nullptr);

    void syncFromRules();
    QLabel* lblTimer(int k) const { return labels_[static_cast<std::size_t>(k)]; }
    QPushButton* Command1() const { return exit_; }
    void poll();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override {}

private:
    // --- PulseWindow: the rules redraw and close the window they were called from ---
    void redraw() override;
    void closeWindow() override;

    PulseTest& test_;
    std::array<QLabel*, 7> labels_{};
    QPushButton* exit_ = nullptr;
    QTimer* poll_ = nullptr;
};

}  // namespace vexal
