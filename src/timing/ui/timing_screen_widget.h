#pragma once
// The timing screen on the display: one widget that paints the grid model
// (114 x 28 fixed-pitch cells, each label in its colours) and turns keys and
// mouse presses into plain events for the screen's input rules. The timing form
// frmTimeMenu holds it with the two timers that drive the session.
//
// The screen is repainted where it changed, not as a whole: after each
// heartbeat, tick, key or click the widget compares the grid with what it
// last showed and asks for the changed cells of each row alone. A quiet
// screen then costs next to nothing (at a race the laptop runs on its
// battery), and a pulse repaints the rows it changed.

#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <unordered_map>

#include "timing/screen_input.h"
#include "timing/timing_grid.h"

namespace vexal {

class TimingSession;

// The grid on the display: paints the grid model and nothing else; the
// timing screen below adds the keys and the mouse.
class TimingGridWidget : public QWidget {
    Q_OBJECT
public:
    explicit TimingGridWidget(const TimingGrid& grid, QWidget* parent = nullptr);

    // Asks for a repaint of every cell whose character, colours or mark
    // differ from what the screen showed at the last call: each row's
    // changed cells, from its first to its last, as one rectangle.
    void showChanges();

    // The grid cell under a point of the widget.
    std::pair<int, int> cellAt(const QPoint& p) const;
    // The centre of a grid cell, in widget coordinates.
    QPoint cellCentre(int row, int col) const;
    // The cells a label or fixed control covers, in widget coordinates.
    QRect placeRect(const FormPlace& place) const;
    QSize sizeHint() const override;

    // Paints one cell (its background, bar and character) into a box, as
    // the screen shows it.
    void paintCell(QPainter& painter, const QRect& box, const GridCell& cell) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // The two fonts of a cell height, made again only when it changes.
    void fitFonts(double rowHeight);
    // Everything a cell's picture depends on.
    struct CellLook {
        GridCell cell;
        int width = 0, height = 0;
        bool operator==(const CellLook&) const = default;
    };
    struct CellLookHash {
        std::size_t operator()(const CellLook& k) const noexcept;
    };
    const TimingGrid& grid_;
    // The grid as the last showChanges saw it.
    GridCells shown_;
    double fontHeight_ = -1;
    QFont normal_, big_;
    // Each cell look painted once, as paintCell paints it, in the format of
    // the picture the screen paints into; a cell is then copied, not laid
    // out and drawn afresh. Emptied when the fonts or that format change.
    std::unordered_map<CellLook, QImage, CellLookHash> looks_;
    QImage::Format looksFormat_ = QImage::Format_Invalid;
};

// The timing screen: the session's grid, with the screen's input rules built
// over it as their view. Every key and mouse event goes to them, as a
// Windows key code or a grid cell; the rules end with the screen.
class TimingScreenWidget : public TimingGridWidget, public ScreenInputView {
    Q_OBJECT
public:
    TimingScreenWidget(ScreenInputParts parts, ScreenCommands& commands, QWidget* parent = nullptr);

    ScreenInput& input() { return input_; }

    // ScreenInputView
    bool showPopUp(PopUp menu, const std::string& itemCaption) override;
    void setPointer(Pointer pointer) override;

    // The Windows key code of a Qt key (0 for a key the screen has no use for).
    static int windowsKeyCode(int qtKey);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    static int buttonOf(const QMouseEvent* e);
    ScreenInput input_;
};

// The timing form: the screen widget and the timer that drives the session.
class frmTimeMenu : public QWidget {
    Q_OBJECT
public:
    // screen: the session and the rest of timing the screen's keys and mouse
    // reach; commands: where the commands they give go.
    frmTimeMenu(ScreenInputParts screen, ScreenCommands& commands, QWidget* parent = nullptr);

    TimingScreenWidget* screen() const { return screen_; }
    // Timing starts on the screen: its input afresh, the session loaded and
    // the form's timer, which beats the heart and ticks, started.
    void start();
    // Stops the timer (the screen unloads).
    void stop();
    // The timing menu's "Exit Timing Race", run as a handler of the form.
    void exitTimingMenu();
    // One tick, as Timer1 does (a pass of the timing loop), and the cells it
    // changed repainted.
    void tick();
    // One heartbeat, as TimerHeartBeat does (the time of day moves on), and
    // the cells it changed repainted.
    void heartBeat();

    // A key, a mouse event or a tick may leave timing, whose questions run
    // nested event loops that would delete this form (and its sub-window)
    // under the handler still running. While a handler of the form runs, its
    // deletion waits; it is done once the outermost handler has returned.
    void enterHandler() { ++depth_; }
    void leaveHandler();
    bool inHandler() const { return depth_ > 0; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void watchParent();
    TimingSession& session_;
    // Before the screen: its first events (made while it is built) count
    // handlers already.
    int depth_ = 0;
    QPointer<QObject> deleteWaiting_;
    QPointer<QWidget> watched_;
    TimingScreenWidget* screen_;
    // The form's one timer. It comes when the time of day shown moves on a
    // tenth of a second, which it does every 100 ms: each time it beats the
    // heart and, unless the last tick began less than half a tick ago, ticks.
    // The two thus come together, and the screen is woken and painted once
    // a tenth rather than once for each (at a race the laptop runs on its
    // battery). A question a pass asks runs the events: the beats go on and
    // the ticks among them find the loop busy, as Timer1's would.
    void beat();
    static constexpr int MinTickGapMs = 50;
    QTimer beat_;
    QElapsedTimer lastTick_;
    bool beating_ = false;
};

}  // namespace vexal
