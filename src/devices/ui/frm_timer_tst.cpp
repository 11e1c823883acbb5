/*
 * Shows the pulses of a running timer test and passes keys to its rules. A 50 ms timer calls
 * PulseTest::poll, and the labels are filled again when that returns true. The rules get the
 * window itself as a PulseWindow with each poll and key, so they can redraw or close it from
 * inside the call. The dialog ends through done, from the exit button or closeWindow, since reject
 * is overridden to do nothing.
 */
#include "devices/ui/frm_timer_tst.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/texts.h"
#include "devices/pulse_test.h"
#include "devices/ui/device_form_style.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"

namespace vexal {

frmTimerTst::frmTimerTst(PulseTest& test, const Texts& texts, QWidget* parent) : QDialog(parent), test_(test) {
    setObjectName(QStringLiteral("frmTimerTst"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(620, 300);
    paintHighlight(this);
    setProperty(TextIdProperty, devicetext::ActiveTimer);

    struct Place {
        int x, y, w, h;
        Qt::Alignment align;
    };
    // The order is the labels' index: places[k] is the position of labels_[k], and syncFromRules
    // relies on the same numbering.
    const Place places[7] = {
        {12, 12, 596, 40, Qt::AlignCenter},                     // prompt
        {12, 60, 596, 30, Qt::AlignCenter},                     // heading
        {12, 220, 596, 60, Qt::AlignCenter},                    // under the exit button
        {12, 100, 290, 34, Qt::AlignRight | Qt::AlignVCenter},  // "Channel Name: "
        {12, 140, 290, 34, Qt::AlignRight | Qt::AlignVCenter},  // "Time of Day: "
        {306, 100, 300, 34, Qt::AlignLeft | Qt::AlignVCenter},  // the channel
        {306, 140, 300, 34, Qt::AlignLeft | Qt::AlignVCenter},  // the time of day
    };
    for (int k = 0; k < 7; ++k) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QStringLiteral("lblTimer%1").arg(k));
        const Place& p = places[k];
        l->setGeometry(p.x, p.y, p.w, p.h);
        l->setAlignment(p.align);
        labels_[static_cast<std::size_t>(k)] = l;
    }
    labels_[2]->setProperty(TextIdProperty, devicetext::TestExit);
    // Created after labels_[2] with the same geometry, so the button is stacked above that label
    // and covers it.
    exit_ = new QPushButton(this);
    exit_->setObjectName(QStringLiteral("Command1"));
    exit_->setProperty(TextIdProperty, devicetext::TestExit);
    exit_->setGeometry(12, 220, 596, 60);
    // Without focus the button can't take a key such as Space as a press, and keys are left to the
    // window.
    exit_->setFocusPolicy(Qt::NoFocus);
    connect(exit_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    TranslateForm(this, texts);
    for (auto* l : labels_) SetCtlFont(l, "MS Sans Serif_12_Bold");
    SetCtlFont(exit_, "MS Sans Serif_12_Bold");
    exit_->setText(qs(texts.ResText(devicetext::TestExit)));

    poll_ = new QTimer(this);
    poll_->setInterval(50);
    connect(poll_, &QTimer::timeout, this, &frmTimerTst::poll);
    poll_->start();
    // Fills the labels at once, so the window opens with the rules' texts instead of waiting for
    // the first poll that reports a change.
    syncFromRules();
    new FormKeys(*this);
}

void frmTimerTst::closeWindow() {
    done(QDialog::Accepted);
}

void frmTimerTst::redraw() {
    syncFromRules();
    // repaint draws immediately, where update would wait for the event loop, so the new texts are
    // seen even while the rules are still busy in the calling method.
    repaint();
}

// labels_[2] is left out: its text comes from a fixed text id and not from the rules.
void frmTimerTst::syncFromRules() {
    labels_[0]->setText(qs(test_.prompt));
    labels_[1]->setText(qs(test_.heading));
    labels_[3]->setText(qs(test_.channelCaption));
    labels_[4]->setText(qs(test_.timeCaption));
    labels_[5]->setText(qs(test_.channel));
    labels_[6]->setText(qs(test_.timeOfDay));
}

void frmTimerTst::poll() {
    if (test_.poll(*this)) syncFromRules();
}

// A code of 0 is dropped. The base class isn't called, so QDialog's own handling of Enter and Esc
// doesn't run from here.
void frmTimerTst::keyPressEvent(QKeyEvent* event) {
    const int code = windowsKeyCode(event);
    if (code != 0) test_.keyDown(code, *this);
}

}  // namespace vexal
