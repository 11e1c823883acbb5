/*
 * Paints a grid model, passes Qt input on to the screen's rules and drives the session from one
 * timer. Drawing has two halves: showChanges compares the grid with shown_ and asks for
 * rectangles, and paintEvent later fills them from the grid as it then stands. Input handlers turn
 * keys into Windows codes and points into cells counted from 1, then call input_. In the form,
 * beat() runs the heartbeat, sets the timer again and ticks if the last tick is old enough. Screen
 * events and beats raise depth_ while they run, and a deferred deletion of the form or its parent
 * is held until it is back at zero.
 */
#include "timing/ui/timing_screen_widget.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QVBoxLayout>

#include "timing/timing_session.h"

namespace vexal {

namespace {
// One handler of the timing form, left even when the handler throws.
class HandlerScope {
public:
    explicit HandlerScope(frmTimeMenu* form) : form_(form) {
        // A null form is allowed: a screen placed in some other parent has no depth to count.
        if (form_) form_->enterHandler();
    }
    ~HandlerScope() {
        if (form_) form_->leaveHandler();
    }
    // A copy would leave the handler twice for one entry and let a held deletion go too early.
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    frmTimeMenu* form_;
};
}  // namespace

namespace {

QColor qtColour(Colour c) {
    const Colour rgb = colour::resolve(c);
    // Red is in the lowest byte: 0xC08040 gives red 64, green 128 and blue 192.
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

QFont screenFont(int pixelHeight) {
    QFont f("Courier New");
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    if (!QFontInfo(f).fixedPitch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setBold(true);
    // Very low rows would otherwise round down to a size of 0, which Qt refuses.
    f.setPixelSize(std::max(pixelHeight, 6));
    return f;
}

}  // namespace

// The grid is held by reference and must outlive the widget. shown_ starts as the grid of this
// moment, so the first showChanges reports what changed since construction.
TimingGridWidget::TimingGridWidget(const TimingGrid& grid, QWidget* parent)
    : QWidget(parent), grid_(grid), shown_(grid.paint()) {
    // Qt no longer clears the background, so painting has to cover each requested pixel itself;
    // paintCell therefore starts by filling its box.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(GridColumns * 6, GridRows * 12);
}

TimingScreenWidget::TimingScreenWidget(ScreenInputParts parts, ScreenCommands& commands, QWidget* parent)
    : TimingGridWidget(parts.session.grid, parent), input_(parts, commands, *this) {
    setFocusPolicy(Qt::StrongFocus);
    // A drag that was released is dropped by the next move over a row.
    setMouseTracking(true);
}

QSize TimingGridWidget::sizeHint() const {
    return {GridColumns * 10, GridRows * 22};
}

// Row and column count from 1. At 1140 x 616 a cell is 10 x 22, so the point (25, 50) is row 3,
// column 3. Nothing is clamped: y 616 gives row 29, one past the grid.
std::pair<int, int> TimingGridWidget::cellAt(const QPoint& p) const {
    const double cw = static_cast<double>(width()) / GridColumns;
    const double rh = static_cast<double>(height()) / GridRows;
    return {static_cast<int>(p.y() / rh) + 1, static_cast<int>(p.x() / cw) + 1};
}

void TimingGridWidget::showChanges() {
    const GridCells now = grid_.paint();
    const double cw = static_cast<double>(width()) / GridColumns;
    const double rh = static_cast<double>(height()) / GridRows;
    for (int r = 0; r < GridRows; ++r) {
        const auto& was = shown_[static_cast<std::size_t>(r)];
        const auto& is = now[static_cast<std::size_t>(r)];
        // This test also keeps the two searches below in bounds: a row that differs has at least
        // one cell where each of them stops.
        if (was == is) continue;
        int first = 0, last = GridColumns - 1;
        while (was[static_cast<std::size_t>(first)] == is[static_cast<std::size_t>(first)]) ++first;
        while (was[static_cast<std::size_t>(last)] == is[static_cast<std::size_t>(last)]) --last;
        // The cell edges of the painting, so the rectangle covers the cells whole.
        const int left = static_cast<int>(first * cw), right = static_cast<int>((last + 1) * cw);
        const int top = static_cast<int>(r * rh), bottom = static_cast<int>((r + 1) * rh);
        // Changes in columns 10 and 40 ask for everything from 10 to 40. update() merely queues
        // the request; paintEvent runs later.
        update(left, top, right - left, bottom - top);
    }
    shown_ = now;
}

void TimingGridWidget::fitFonts(double rowHeight) {
    // An unchanged widget height gives exactly the same quotient, so comparing doubles works here.
    // The initial -1 makes the first call build the fonts.
    if (rowHeight == fontHeight_) return;
    fontHeight_ = rowHeight;
    // Sizes are cut to whole pixels: a row height of 22 gives fonts of 15 and 19 pixels.
    normal_ = screenFont(static_cast<int>(rowHeight * 0.72));
    big_ = screenFont(static_cast<int>(rowHeight * 0.9));
    // The cache key holds the size of the box, not the font, and nearby row heights can give equal
    // boxes. Old pictures would then be found again with the wrong font.
    looks_.clear();
}

// Equal looks must hash alike, so nothing outside the comparison may be mixed in. Multiplying
// before each step makes the order count, so swapped fore and back colours normally land apart.
std::size_t TimingGridWidget::CellLookHash::operator()(const CellLook& k) const noexcept {
    std::size_t h = k.cell.ch;
    for (const std::size_t v : {static_cast<std::size_t>(k.cell.fore), static_cast<std::size_t>(k.cell.back),
                                static_cast<std::size_t>(k.cell.fontSize), static_cast<std::size_t>(k.cell.bar),
                                static_cast<std::size_t>(k.width), static_cast<std::size_t>(k.height)})
        h = h * 1000003u ^ v;
    return h;
}

void TimingGridWidget::paintCell(QPainter& painter, const QRect& box, const GridCell& cell) const {
    painter.fillRect(box, qtColour(cell.back));
    if (cell.bar) {
        // The active course's mark: a bar through the middle of the cell.
        const int h = std::max(2, box.height() / 3);
        // A box 22 high gets a bar of 7 pixels starting 7 below its top. It is drawn before the
        // character, which therefore stays readable across it.
        painter.fillRect(QRect(box.left(), box.top() + (box.height() - h) / 2, box.width(), h), qtColour(cell.fore));
    }
    // A blank is finished once its background and bar are drawn, which saves setting the font and
    // laying out text.
    if (cell.ch == U' ') return;
    // Each character is drawn alone, centred in its cell, so every label
    // lines up whatever the font's own advance.
    painter.setFont(cell.fontSize >= 12 ? big_ : normal_);
    painter.setPen(qtColour(cell.fore));
    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&cell.ch, 1));
}

void TimingGridWidget::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    // The grid as it is now: a cell changed since the last showChanges is
    // asked for again at the next one, so nothing stays stale.
    const GridCells cells = grid_.paint();
    const double cw = static_cast<double>(width()) / GridColumns;
    const double rh = static_cast<double>(height()) / GridRows;
    // Must come before any look is fetched, since a new row height empties the cache.
    fitFonts(rh);
    // Only the cells the repaint asks for, each once.
    std::array<std::array<bool, GridColumns>, GridRows> wanted{};
    for (const QRect& box : e->region()) {
        const int r0 = std::clamp(static_cast<int>(box.top() / rh), 0, GridRows - 1);
        // bottom() and right() name the last pixel inside the rectangle, so a box ending on a cell
        // edge does not pull in the next cell. The clamp keeps rounding at the widget's edge
        // inside the arrays.
        const int r1 = std::clamp(static_cast<int>(box.bottom() / rh), 0, GridRows - 1);
        const int c0 = std::clamp(static_cast<int>(box.left() / cw), 0, GridColumns - 1);
        const int c1 = std::clamp(static_cast<int>(box.right() / cw), 0, GridColumns - 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) wanted[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = true;
    }
    // Cell pictures are copied only onto a plain picture of one pixel a
    // point; anywhere else (a scaled display, a printer) each cell is drawn.
    // (The device painted on, not the widget the painter was opened on.)
    const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const bool copied = device && device->devType() == QInternal::Image && device->devicePixelRatio() == 1.0 &&
                        painter.transform().type() <= QTransform::TxTranslate;
    if (copied) {
        // The cast is valid because copied required an image device. Pictures in the device's own
        // format are copied without converting pixels each time.
        const QImage::Format format = static_cast<const QImage*>(device)->format();
        if (format != looksFormat_) looks_.clear();
        looksFormat_ = format;
        // A screen that runs for days meets few looks; a bound keeps it so.
        if (looks_.size() > 8192) looks_.clear();
    }
    for (int r = 0; r < GridRows; ++r) {
        const int top = static_cast<int>(r * rh), bottom = static_cast<int>((r + 1) * rh);
        for (int c = 0; c < GridColumns; ++c) {
            if (!wanted[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) continue;
            const GridCell& cell = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // Both edges are cut from running positions, so neighbours meet without gaps. With
            // columns 10.5 wide the first spans 0 to 10 and the second 10 to 21, which is why the
            // look's key needs the box size.
            const int left = static_cast<int>(c * cw), right = static_cast<int>((c + 1) * cw);
            const QRect box(left, top, right - left, bottom - top);
            if (!copied) {
                paintCell(painter, box, cell);
                continue;
            }
            const CellLook key{cell, box.width(), box.height()};
            auto it = looks_.find(key);
            if (it == looks_.end()) {
                // A new QImage holds undefined pixels; paintCell's opening fill covers them.
                QImage look(box.size(), looksFormat_);
                QPainter p(&look);
                paintCell(p, QRect(QPoint(0, 0), box.size()), cell);
                // The painter has to let go of the picture before it is moved into the cache.
                p.end();
                it = looks_.emplace(key, std::move(look)).first;
            }
            painter.drawImage(box.topLeft(), it->second);
        }
    }
}

// The reverse of cellAt, also counting from 1: with cells of 10 x 22, row 3 and column 3 give (25,
// 55), which cellAt maps back to the same cell.
QPoint TimingGridWidget::cellCentre(int row, int col) const {
    const double cw = static_cast<double>(width()) / GridColumns;
    const double rh = static_cast<double>(height()) / GridRows;
    return {static_cast<int>((col - 0.5) * cw), static_cast<int>((row - 0.5) * rh)};
}

QRect TimingGridWidget::placeRect(const FormPlace& place) const {
    // The cell edges of the painting, so neighbours share an edge and never overlap.
    const double cw = static_cast<double>(width()) / GridColumns;
    const double rh = static_cast<double>(height()) / GridRows;
    // A place is one row high and width columns wide. With cells of 10 x 22, row 2, column 5 and
    // width 3 run from x 40 to 70 and y 22 to 44.
    const int left = static_cast<int>((place.col - 1) * cw),
              right = static_cast<int>((place.col - 1 + place.width) * cw);
    const int top = static_cast<int>((place.row - 1) * rh), bottom = static_cast<int>(place.row * rh);
    return {left, top, right - left, bottom - top};
}

int TimingScreenWidget::windowsKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::F1 + (qtKey - Qt::Key_F1);
    // Qt and Windows both number these keys by their ASCII capitals and digits, so the code passes
    // through unchanged.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
    switch (qtKey) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return vk::Enter;
        case Qt::Key_Shift:
            return vk::Shift;
        case Qt::Key_Control:
            return vk::Ctrl;
        case Qt::Key_Alt:
            return vk::Alt;
        case Qt::Key_Escape:
            return vk::Escape;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return vk::Left;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return vk::Right;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        // keyPressEvent still goes on after a 0, so a punctuation key without a code here can type
        // its character.
        default:
            return 0;
    }
}

// The scope has to span the base call, since that is what dispatches to the key, mouse and focus
// handlers below.
bool TimingScreenWidget::event(QEvent* e) {
    // Every event of the screen runs as a handler of its form.
    HandlerScope scope(qobject_cast<frmTimeMenu*>(parentWidget()));
    return QWidget::event(e);
}

void TimingScreenWidget::keyPressEvent(QKeyEvent* e) {
    const auto m = e->modifiers();
    // Shift counts 1, Ctrl 2 and Alt 4, so Ctrl+Shift is passed as 3.
    const int shift =
        (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    const int key = windowsKeyCode(e->key());
    // The key itself first, then the character it types. A Ctrl letter types
    // its control character; Alt letters type none, and neither do Ctrl and
    // Alt together: Ctrl+Alt+S is the start made from the PC clock, never
    // the false start that Ctrl+S types.
    input_.keyDown(key, shift);
    // 0 stands for no character and skips keyPress. Ctrl+S gives 83 - 65 + 1 = 19. Alt is tested
    // first so that Ctrl+Alt never reaches the control branch, and text above code 255 is dropped.
    int ch = 0;
    if (m & Qt::AltModifier)
        ch = 0;
    else if ((m & Qt::ControlModifier) && key >= 'A' && key <= 'Z')
        ch = key - 'A' + 1;
    else if (!(m & Qt::ControlModifier) && !e->text().isEmpty() && e->text().at(0).unicode() < 256)
        ch = e->text().at(0).unicode();
    if (ch) input_.keyPress(ch);
    showChanges();
}

void TimingScreenWidget::keyReleaseEvent(QKeyEvent* e) {
    // A held key can deliver repeated releases before it is let go; the rules hear just the real
    // one.
    if (e->isAutoRepeat()) return QWidget::keyReleaseEvent(e);
    input_.keyUp(windowsKeyCode(e->key()));
}

void TimingScreenWidget::focusOutEvent(QFocusEvent* e) {
    // Key releases go to the widget with the focus, so from here on the screen would miss a held
    // key being let go.
    input_.focusLost();
    QWidget::focusOutEvent(e);
}

int TimingScreenWidget::buttonOf(const QMouseEvent* e) {
    switch (e->button()) {
        case Qt::RightButton:
            return RightButton;
        case Qt::MiddleButton:
            return MiddleButton;
        // Side buttons of a mouse count as the left one.
        default:
            return LeftButton;
    }
}

void TimingScreenWidget::mousePressEvent(QMouseEvent* e) {
    const auto [row, col] = cellAt(e->position().toPoint());
    input_.mouseDown(row, col, buttonOf(e));
    showChanges();
}

void TimingScreenWidget::mouseReleaseEvent(QMouseEvent* e) {
    // While a button is held Qt keeps sending the mouse to this widget, so the release may fall
    // outside it and give a cell beyond the grid.
    const auto [row, col] = cellAt(e->position().toPoint());
    input_.mouseUp(row, col, buttonOf(e));
    showChanges();
}

void TimingScreenWidget::mouseMoveEvent(QMouseEvent* e) {
    const auto [row, col] = cellAt(e->position().toPoint());
    // No repaint is asked for here; a cell changed by a move is found at the next showChanges.
    input_.mouseMove(row, col);
}

void TimingScreenWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    const auto [row, col] = cellAt(e->position().toPoint());
    // Qt sends the second press of a double click as this event instead of a mouse press, so
    // mouseDown is not called for it.
    input_.doubleClick(row, col, buttonOf(e));
    showChanges();
}

bool TimingScreenWidget::showPopUp(PopUp menu, const std::string& itemCaption) {
    QMenu popUp(this);
    static const char* names[] = {"mnuPopDNS", "mnuPopDNF", "mnuPopEDT"};
    // The enum's value is the index, so the names must keep the order of PopUp and grow with it.
    popUp.setObjectName(names[static_cast<int>(menu)]);
    QAction* item = popUp.addAction(QString::fromStdString(itemCaption));
    // exec() runs its own event loop until the menu closes. Dismissing it returns null, which
    // never equals item, so the answer is false.
    return popUp.exec(QCursor::pos()) == item;
}

void TimingScreenWidget::setPointer(Pointer pointer) {
    switch (pointer) {
        case Pointer::Drag:
            setCursor(Qt::WhatsThisCursor);
            break;
        case Pointer::NoDrop:
            setCursor(Qt::ForbiddenCursor);
            break;
        default:
            unsetCursor();
            break;
    }
}

frmTimeMenu::frmTimeMenu(ScreenInputParts screen, ScreenCommands& commands, QWidget* parent)
    : QWidget(parent), session_(screen.session), screen_(new TimingScreenWidget(screen, commands, this)) {
    // Focus given to the form goes to the screen, where the keys are handled.
    setFocusProxy(screen_);
    setObjectName("frmTimeMenu");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen_);
    // Each beat sets the next one from the session's clock, so a late beat does not shift those
    // after it.
    beat_.setSingleShot(true);
    beat_.setTimerType(Qt::PreciseTimer);
    connect(&beat_, &QTimer::timeout, this, [this] { beat(); });
    // A parent passed to the constructor is set by the base class, before this class's event()
    // could notice the change.
    watchParent();
}

void frmTimeMenu::watchParent() {
    // The sub-window that holds the form is deleted with it: its deletion
    // waits as well.
    if (watched_ == parentWidget()) return;
    // Without this a former parent would still have its deletion held back by this form.
    if (watched_) watched_->removeEventFilter(this);
    watched_ = parentWidget();
    if (watched_) watched_->installEventFilter(this);
}

bool frmTimeMenu::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange) watchParent();
    if (e->type() == QEvent::DeferredDelete && depth_ > 0) {
        // Returning true swallows the event, so QObject does not delete the form. leaveHandler
        // posts it again.
        deleteWaiting_ = this;
        return true;
    }
    return QWidget::event(e);
}

bool frmTimeMenu::eventFilter(QObject* watched, QEvent* e) {
    if (watched == watched_ && e->type() == QEvent::DeferredDelete && depth_ > 0) {
        deleteWaiting_ = watched;
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void frmTimeMenu::leaveHandler() {
    // Handlers nest, as beat() around tick() does. Leaving the inner one takes the depth from 2 to
    // 1 and stops here; the step to 0 goes on.
    if (--depth_ > 0 || !deleteWaiting_) return;
    // Posted again from here: the event loop deletes it once this handler
    // has returned.
    QObject* waiting = deleteWaiting_;
    deleteWaiting_ = nullptr;
    QCoreApplication::postEvent(waiting, new QDeferredDeleteEvent());
}

void frmTimeMenu::start() {
    screen_->input().reset();
    session_.Load();
    beating_ = true;
    // An invalid clock lets the first beat tick at once, however recently an earlier run ticked.
    lastTick_.invalidate();
    beat_.start(session_.msUntilTimeOfDayMoves());
}

void frmTimeMenu::exitTimingMenu() {
    HandlerScope scope(this);
    screen_->input().exitTimingMenu();
}

void frmTimeMenu::stop() {
    // Stopping the timer is not enough: a stop during the heartbeat would be undone when beat()
    // sets the next one. The flag prevents that, and the timer's stop covers a beat already set.
    beating_ = false;
    beat_.stop();
}

void frmTimeMenu::tick() {
    HandlerScope scope(this);
    session_.Timer1();
    // beat() has usually set the next beat by now, so the end of timing must cancel it. The
    // repaint still follows and shows the final state.
    if (!session_.TimingActive) stop();
    screen_->showChanges();
}

void frmTimeMenu::heartBeat() {
    HandlerScope scope(this);
    session_.TimerHeartBeat();
    screen_->showChanges();
}

void frmTimeMenu::beat() {
    // Holds the depth across both calls, so a deletion that arrives during the heartbeat is not
    // released before the tick has run.
    HandlerScope scope(this);
    heartBeat();
    // The next beat is set before the pass, whose questions run the events.
    if (beating_) beat_.start(session_.msUntilTimeOfDayMoves());
    if (!lastTick_.isValid() || lastTick_.elapsed() >= MinTickGapMs) {
        // Started before the pass, so the gap runs from one tick's beginning to the next, and
        // beats inside a long pass measure from it too. A beat 20 ms after a tick began moves the
        // clock alone; one after 100 ms ticks as well.
        lastTick_.start();
        tick();
    }
}

}  // namespace vexal
