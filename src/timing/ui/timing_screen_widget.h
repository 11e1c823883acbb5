#pragma once
// The timing screen on the display: one widget that paints the grid model
// (114 x 28 fixed-pitch cells, each label in its colours) and turns keys and
// mouse presses into plain events for the screen's owner. The timing form
// frmTimeMenu holds it with the two timers that drive the session.

#include <QTimer>
#include <QWidget>
#include <functional>

#include "timing/timing_grid.h"

namespace vexal {

class TimingSession;

// A key or click as the timing screen saw it.
struct TimingKeyEvent {
    int key = 0;       // Qt key code
    int shift = 0;     // 1 Shift, 2 Ctrl, 4 Alt
    std::string text;  // the typed character, if any
};
struct TimingClickEvent {
    int row = 0, col = 0;           // grid cell, from 1
    std::optional<LabelHit> label;  // the label under it
    int button = 1;                 // 1 left, 2 right
    bool doubleClick = false;
};

class TimingScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit TimingScreenWidget(const TimingGrid& grid, QWidget* parent = nullptr);

    std::function<void(const TimingKeyEvent&)> onKey;
    std::function<void(const TimingClickEvent&)> onClick;
    // A left click on the board button while it shows.
    std::function<void()> onDisplayButton;

    // The grid cell under a point of the widget.
    std::pair<int, int> cellAt(const QPoint& p) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void click(QMouseEvent* e, bool doubleClick);
    const TimingGrid& grid_;
};

// The timing form: the screen widget and the session's two timers.
class frmTimeMenu : public QWidget {
    Q_OBJECT
public:
    frmTimeMenu(TimingSession& session, QWidget* parent = nullptr);

    TimingScreenWidget* screen() const { return screen_; }
    // Loads the session and starts Timer1 (100 ms) and TimerHeartBeat (10 ms).
    void start();
    // Stops both timers (the screen unloads).
    void stop();
    // One 100 ms tick and one repaint, as Timer1 does.
    void tick();

private:
    TimingSession& session_;
    TimingScreenWidget* screen_;
    QTimer timer1_;
    QTimer heartBeat_;
};

}  // namespace vexal
