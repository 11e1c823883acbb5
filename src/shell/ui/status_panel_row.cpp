#include "shell/ui/status_panel_row.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include "shell/main_window_layout.h"

namespace vexal {

namespace {

// One panel: a framed label that reports a press of the left button while
// enabled. A double-click arrives as a press first and does nothing more,
// so the command runs once.
class PanelLabel : public QLabel {
public:
    PanelLabel(StatusPanelRow* row, int number) : QLabel(row), row_(row), number_(number) {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setMargin(1);
        setAutoFillBackground(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && isEnabled()) emit row_->panelClicked(number_, text());
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

private:
    StatusPanelRow* row_;
    int number_;
};

}  // namespace

StatusPanelRow::StatusPanelRow(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StatusPanelRow::SetupPanels(int n) {
    for (QLabel* p : panels_) delete p;
    panels_.clear();
    for (int k = 1; k <= n; ++k) {
        auto* p = new PanelLabel(this, k);
        applyBevel(p, Bevel::Inset);
        p->show();
        panels_.push_back(p);
    }
    setFixedHeight(fontMetrics().height() + 8);
    layoutPanels(width());
}

void StatusPanelRow::applyBevel(QLabel* label, Bevel bevel) {
    switch (bevel) {
        case Bevel::None:
            label->setFrameStyle(QFrame::NoFrame);
            break;
        case Bevel::Inset:
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            break;
        case Bevel::Raised:
            label->setFrameStyle(QFrame::Panel | QFrame::Raised);
            break;
    }
    label->setLineWidth(1);
}

void StatusPanelRow::SetStatusPanel(int n, const QString& text, Bevel bevel) {
    if (n < 1) {
        for (QLabel* p : panels_) {
            applyBevel(p, bevel);
            p->setText(text);
        }
        return;
    }
    if (QLabel* p = panel(n)) {
        applyBevel(p, bevel);
        p->setText(text);
        // Only this panel's caption changed: the row's widths stay as they
        // are, and only this panel's font is fitted to its new caption.
        const auto widths = statusPanelWidths(width(), panelCount());
        int x = 0;
        for (int k = 1; k < n; ++k) x += widths[static_cast<std::size_t>(k - 1)];
        placePanel(static_cast<std::size_t>(n - 1), x, widths[static_cast<std::size_t>(n - 1)]);
    }
}

QLabel* StatusPanelRow::panel(int n) const {
    if (n < 1 || n > panelCount()) return nullptr;
    return panels_[static_cast<std::size_t>(n - 1)];
}

void StatusPanelRow::setPanelEnabled(int n, bool enabled) {
    if (QLabel* p = panel(n)) p->setEnabled(enabled);
}

bool StatusPanelRow::panelEnabled(int n) const {
    QLabel* p = panel(n);
    return p && p->isEnabled();
}

QString StatusPanelRow::panelText(int n) const {
    QLabel* p = panel(n);
    return p ? p->text() : QString();
}

void StatusPanelRow::layoutPanels(int width) {
    auto widths = statusPanelWidths(width, panelCount());
    int x = 0;
    for (std::size_t k = 0; k < panels_.size(); ++k) {
        placePanel(k, x, widths[k]);
        x += widths[k];
    }
}

void StatusPanelRow::placePanel(std::size_t k, int x, int w) {
    QLabel* p = panels_[k];
    p->setGeometry(x, 0, w, height());
    // A caption wider than its panel gets a smaller font rather than
    // losing its first and last letters.
    QFont f = font();
    const int room = w - 2 * p->frameWidth() - 4;
    while (f.pointSizeF() > 5.5 && QFontMetrics(f).horizontalAdvance(p->text()) > room)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    p->setFont(f);
}

void StatusPanelRow::setPanelFont(const QFont& f) {
    setFont(f);
    setFixedHeight(QFontMetrics(f).height() + 8);
    layoutPanels(width());
}

void StatusPanelRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanels(event->size().width());
}

}  // namespace vexal
