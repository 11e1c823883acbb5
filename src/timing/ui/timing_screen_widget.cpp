#include "timing/ui/timing_screen_widget.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "timing/timing_session.h"

namespace vexal {

namespace {

QColor qtColour(Colour c) {
    const Colour rgb = colour::resolve(c);
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

QFont screenFont(int pixelHeight) {
    QFont f("Courier New");
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    if (!QFontInfo(f).fixedPitch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setBold(true);
    f.setPixelSize(std::max(pixelHeight, 6));
    return f;
}

}  // namespace

TimingScreenWidget::TimingScreenWidget(const TimingGrid& grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(GridColumns * 6, GridRows * 12);
}

QSize TimingScreenWidget::sizeHint() const {
    return {GridColumns * 10, GridRows * 22};
}

std::pair<int, int> TimingScreenWidget::cellAt(const QPoint& p) const {
    const double cw = static_cast<double>(width()) / GridColumns;
    const double rh = static_cast<double>(height()) / GridRows;
    return {static_cast<int>(p.y() / rh) + 1, static_cast<int>(p.x() / cw) + 1};
}

void TimingScreenWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto cells = grid_.paint();
    const double cw = static_cast<double>(width()) / GridColumns;
    const double rh = static_cast<double>(height()) / GridRows;
    QFont normal = screenFont(static_cast<int>(rh * 0.72));
    QFont big = screenFont(static_cast<int>(rh * 0.9));
    // Characters are drawn one by one at their grid column so every label
    // lines up whatever the font's own advance.
    for (int r = 0; r < GridRows; ++r) {
        const int top = static_cast<int>(r * rh), bottom = static_cast<int>((r + 1) * rh);
        for (int c = 0; c < GridColumns; ++c) {
            const GridCell& cell = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            const int left = static_cast<int>(c * cw), right = static_cast<int>((c + 1) * cw);
            const QRect box(left, top, right - left, bottom - top);
            painter.fillRect(box, qtColour(cell.back));
            if (cell.ch == ' ') continue;
            painter.setFont(cell.fontSize >= 12 ? big : normal);
            painter.setPen(qtColour(cell.fore));
            painter.drawText(box, Qt::AlignCenter, QString(QChar::fromLatin1(cell.ch)));
        }
    }
}

void TimingScreenWidget::keyPressEvent(QKeyEvent* e) {
    if (!onKey) return QWidget::keyPressEvent(e);
    TimingKeyEvent k;
    k.key = e->key();
    const auto m = e->modifiers();
    k.shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    k.text = e->text().toStdString();
    onKey(k);
}

void TimingScreenWidget::click(QMouseEvent* e, bool doubleClick) {
    const auto [row, col] = cellAt(e->position().toPoint());
    // The board button lies over the title strip: header row 1, columns 34 to 77.
    if (grid_.DisplayButton.visible && row == 1 && col >= 34 && col < 34 + 44 && e->button() == Qt::LeftButton) {
        if (onDisplayButton) onDisplayButton();
        return;
    }
    if (!onClick) return;
    TimingClickEvent c;
    c.row = row;
    c.col = col;
    c.label = grid_.hitTest(row, col);
    c.button = e->button() == Qt::RightButton ? 2 : 1;
    c.doubleClick = doubleClick;
    onClick(c);
}

void TimingScreenWidget::mousePressEvent(QMouseEvent* e) {
    click(e, false);
}

void TimingScreenWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    click(e, true);
}

frmTimeMenu::frmTimeMenu(TimingSession& session, QWidget* parent)
    : QWidget(parent), session_(session), screen_(new TimingScreenWidget(session.grid, this)) {
    setObjectName("frmTimeMenu");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen_);
    timer1_.setInterval(100);
    heartBeat_.setInterval(10);
    connect(&timer1_, &QTimer::timeout, this, [this] { tick(); });
    screen_->onDisplayButton = [this] {
        session_.DisplayButtonClick();
        screen_->update();
    };
    connect(&heartBeat_, &QTimer::timeout, this, [this] {
        session_.TimerHeartBeat();
        screen_->update();
    });
}

void frmTimeMenu::start() {
    session_.Load();
    timer1_.start();
    heartBeat_.start();
}

void frmTimeMenu::stop() {
    timer1_.stop();
    heartBeat_.stop();
}

void frmTimeMenu::tick() {
    session_.Timer1();
    if (!session_.TimingActive) stop();
    screen_->update();
}

}  // namespace vexal
