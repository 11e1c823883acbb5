/*
 * Shows how far a long job on the window thread has come. The first ShowProgress builds the
 * window, later calls update it, and close() or the destructor removes it, so that the next call
 * starts afresh. Cancel only sets cancelled_: the job has to look at that between its steps and
 * stop by itself.
 */
#include "platform/progress_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "common/error_state.h"
#include "common/texts.h"
#include "platform/qt_ui_boxes.h"
#include "platform/qt_ui_form_fit.h"

namespace vexal {

// These flags leave a title without a close button, so the operator cannot dismiss the window
// while the job runs.
frmProgress::frmProgress(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmProgress");
    setWindowTitle(QStringLiteral("Progress"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(twipsToPixels(240, this), twipsToPixels(120, this), twipsToPixels(240, this),
                          twipsToPixels(120, this));
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setObjectName("Label1");
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setMinimumSize(twipsToPixels(3480, this), twipsToPixels(525, this));
    bar_ = new QProgressBar(this);
    bar_->setObjectName("Prb");
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(twipsToPixels(4575, this));
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("cmdCancel");
    cancel_->hide();
    v->addWidget(label_);
    v->addWidget(bar_);
    v->addWidget(cancel_, 0, Qt::AlignCenter);
    // The window keeps to the size its contents ask for, so it grows when Cancel is shown.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

ProgressWindow::ProgressWindow(const Texts& texts, ErrorState& errors, QWidget* mainWindow)
    : texts_(texts), errors_(errors), mainWindow_(mainWindow) {}

ProgressWindow::~ProgressWindow() {
    close();
}

void ProgressWindow::ShowProgress(int value, int maximum, int textNo, const std::string& extra) {
    // Every call clears the shared flag, so a job must look at an earlier error before it reports
    // progress.
    errors_.ErrFlag = 0;
    QWidget* owner = mainWindow_ && mainWindow_->isVisible() ? mainWindow_.data() : nullptr;
    const bool fresh = !window_;
    if (fresh) {
        window_ = new frmProgress(owner);
        // Reset only with a new window, so a click is remembered through later calls.
        cancelled_ = false;
        if (cancelCaption_ > 0) {
            window_->cancelButton()->setText(QString::fromStdString(texts_.ResText(cancelCaption_)));
            window_->cancelButton()->show();
            QObject::connect(window_->cancelButton(), &QPushButton::clicked, window_, [this] { cancelled_ = true; });
        }
    }
    // The bar runs from 0 to the maximum: a job that reports each finished
    // item with its count sees the bar fill as it goes (a count past the
    // maximum fills it, one below 0 empties it).
    const int top = std::max(0, maximum);
    // A maximum of -3 becomes 0, which keeps the limits of clamp in order; Qt shows the range 0 to
    // 0 as a busy bar. With a maximum of 10, a value of 12 shows as 10.
    window_->bar()->setRange(0, top);
    window_->bar()->setValue(std::clamp(value, 0, top));
    std::string upper = extra;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    std::string text = texts_.ResText(textNo);
    // "none" in any case means no extra text.
    if (upper != "NONE") text += " " + extra;
    window_->label()->setText(QString::fromStdString(text));
    if (owner && fresh) FitForm(owner, window_);
    window_->show();
    window_->raise();
    // Paints at once, as the job does not return to the event loop between calls.
    window_->repaint();
    // The job runs on the window thread: a click on Cancel is only seen
    // when the events are let through here.
    if (cancelCaption_ > 0) QCoreApplication::processEvents();
}

// Call it before the first ShowProgress: the button gets its caption only when the window is
// built. 0 or less means no button.
void ProgressWindow::setCancellable(int captionNo) {
    cancelCaption_ = captionNo;
}

void ProgressWindow::close() {
    if (window_) {
        window_->hide();
        delete window_.data();
    }
}

}  // namespace vexal
