#pragma once
// The two maximised choice panels of "Choose &Devices": frmDevices (timer,
// first board, second board, exit) and frmTimers (every listed timer model,
// the unlisted timer, the pulse test and the exit), each button handing its
// caption without hot-key marks to the timer set-up.

#include <QWidget>
#include <map>

class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace vexal {

class Texts;
class TimerSetup;

class frmDevices : public QWidget {
    Q_OBJECT
public:
    frmDevices(TimerSetup& setup, const Texts& texts, QWidget* parent = nullptr);
    QPushButton* cmdFunc(int k) const { return buttons_.at(k); }
    // The panel's menu ("PanelMenu"): one entry per button.
    QMenu* menu = nullptr;
    QString frameCaption() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TimerSetup& setup_;
    const Texts& texts_;
    std::map<int, QPushButton*> buttons_;
    QGroupBox* frame_ = nullptr;
};

class frmTimers : public QWidget {
    Q_OBJECT
public:
    frmTimers(TimerSetup& setup, const Texts& texts, QWidget* parent = nullptr);
    QPushButton* cmdFunc(int k) const { return buttons_.at(k); }
    // The panel's menu ("PanelMenu"): one entry per button.
    QMenu* menu = nullptr;
    void setFrameCaption(const QString& caption);
    QString frameCaption() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TimerSetup& setup_;
    const Texts& texts_;
    std::map<int, QPushButton*> buttons_;
    QGroupBox* frame_ = nullptr;
    QLabel* chosen_ = nullptr;
};

}  // namespace vexal
