/*
 * Shows the state of a clock synchronisation and passes timer ticks, keys and the exit button to
 * the ClockSync rules. The window decides nothing itself: it hands itself to each of those calls
 * as a PulseWindow, and the rules answer through redraw() and closeWindow(). syncFromRules()
 * copies the status text and its colour to the screen.
 */
#include "devices/ui/frm_sync_timer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/texts.h"
#include "devices/clock_sync.h"
#include "devices/ui/device_form_style.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"

namespace vexal {

frmSyncTimer::frmSyncTimer(ClockSync& sync, const Texts& texts, QWidget* parent) : QDialog(parent), sync_(sync) {
    setObjectName(QStringLiteral("frmSyncTimer"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(620, 210);
    paintHighlight(this);
    setProperty(TextIdProperty, devicetext::SyncCaption);

    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    status_->setObjectName(QStringLiteral("lblTimer0"));
    status_->setGeometry(12, 12, 596, 100);
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);
    paintColour(status_, Qt::white, Qt::black);
    under_ = new QLabel(this);
    under_->setTextFormat(Qt::PlainText);
    under_->setObjectName(QStringLiteral("lblTimer2"));
    under_->setProperty(TextIdProperty, 2503);
    under_->setGeometry(12, 130, 596, 60);
    exit_ = new QPushButton(this);
    exit_->setObjectName(QStringLiteral("Command1"));
    exit_->setProperty(TextIdProperty, devicetext::SyncExit);
    // The same rectangle as the label made before it. As the later sibling the button lies on top
    // and covers the label.
    exit_->setGeometry(12, 130, 596, 60);
    // Without focus the button cannot take key presses, so they stay with the window and its
    // keyPressEvent().
    exit_->setFocusPolicy(Qt::NoFocus);
    connect(exit_, &QPushButton::clicked, this, [this] { sync_.Exit(*this); });

    TranslateForm(this, texts);
    SetCtlFont(status_, "MS Sans Serif_12_Bold");
    SetCtlFont(exit_, "MS Sans Serif_12_Bold");
    exit_->setText(qs(texts.ResText(devicetext::SyncExit)));

    poll_ = new QTimer(this);
    poll_->setInterval(50);
    connect(poll_, &QTimer::timeout, this, &frmSyncTimer::poll);
    poll_->start();
    syncFromRules();
    new FormKeys(*this);
}

// The rules close the window themselves (Esc, the exit button, the Timy warning).
void frmSyncTimer::closeWindow() {
    // reject() is empty in this class, so done() is the way the window ends. The result is
    // Accepted whatever happened, and says nothing about the synchronisation.
    done(QDialog::Accepted);
}

void frmSyncTimer::redraw() {
    syncFromRules();
    // Paints at once, so the new status is visible even if the rules keep working before returning
    // to the event loop.
    repaint();
}

void frmSyncTimer::syncFromRules() {
    status_->setText(qs(sync_.status).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    SetCtlFont(status_, sync_.statusRed ? "Ms Sans Serif_12_Bold_Red" : "Ms Sans Serif_12_Bold_Black");
}

void frmSyncTimer::poll() {
    sync_.poll(*this);
}

// QDialog's own key handling is not called, so Esc and Enter have no effect beyond what the rules
// do. Keys with code 0 are dropped.
void frmSyncTimer::keyPressEvent(QKeyEvent* event) {
    const int code = windowsKeyCode(event);
    if (code != 0) sync_.keyDown(code, *this);
}

}  // namespace vexal
