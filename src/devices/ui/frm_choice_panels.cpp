#include "devices/ui/frm_choice_panels.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/text_routines.h"
#include "common/texts.h"
#include "devices/timer_choice.h"
#include "devices/ui/device_form_style.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"

namespace vexal {

namespace {

// A button shows its caption without the hot-key mark: the timer models
// carry their letter in the caption itself ("j)  TAG HEURER ..."), and an
// underlined "i" reads as a "j". The key still chooses the button (Alt and
// the letter). A doubled "&&" is a plain "&" and stays.
void captionWithoutMark(QPushButton* b) {
    const QKeySequence key = QKeySequence::mnemonic(b->text());
    QString caption = b->text();
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&&"));
    b->setText(caption);
    b->setShortcut(key);
}

}  // namespace

frmDevices::frmDevices(TimerSetup& setup, const Texts& texts, QWidget* parent)
    : QWidget(parent), setup_(setup), texts_(texts) {
    setObjectName(QStringLiteral("frmDevices"));
    paintColour(this, Qt::white, Qt::black);
    auto* outer = new QVBoxLayout(this);
    // The buttons stand in a frame that says what the panel chooses.
    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    auto* layout = new QVBoxLayout(frame_);
    for (int k = 1; k <= 4; ++k) {
        auto* b = new QPushButton(frame_);
        b->setObjectName(QStringLiteral("cmdFunc%1").arg(k));
        b->setProperty(TextIdProperty, devicetext::DeviceMenuBase + k);
        b->setMinimumSize(420, 44);
        layout->addWidget(b, 0, Qt::AlignHCenter);
        const int id = devicetext::DeviceMenuBase + k;
        connect(b, &QPushButton::clicked, this, [this, id] { setup_.DeviceChoice(setup_.caption(id)); });
        buttons_[k] = b;
    }
    outer->addStretch();
    outer->addWidget(frame_, 0, Qt::AlignHCenter);
    outer->addStretch();
    TranslateForm(this, texts);
    for (const auto& [k, b] : buttons_) captionWithoutMark(b);
    frame_->setTitle(qs(StripHotKeys(texts.ResText(devicetext::ChooseDevices))));

    // The same choices in the panel's menu, which the main window shows in
    // its menu bar while the panel is up: the devices, then the exit.
    menu = new QMenu(frame_->title(), this);
    menu->setObjectName(QStringLiteral("PanelMenu"));
    for (int k = 1; k <= 4; ++k) {
        if (k == 4) menu->addSeparator();
        QPushButton* b = buttons_[k];
        menu->addAction(qs(texts.ResText(devicetext::DeviceMenuBase + k)), b, [b] { b->click(); });
    }
    new FormKeys(*this);
}

QString frmDevices::frameCaption() const {
    return frame_->title();
}

void frmDevices::keyPressEvent(QKeyEvent* event) {
    // Esc, and F10 (the exit of the function-key bar), leave the panel.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F10) {
        setup_.DeviceChoice(setup_.caption(devicetext::ExitDeviceChoice));
        return;
    }
    QWidget::keyPressEvent(event);
}

frmTimers::frmTimers(TimerSetup& setup, const Texts& texts, QWidget* parent)
    : QWidget(parent), setup_(setup), texts_(texts) {
    setObjectName(QStringLiteral("frmTimers"));
    paintColour(this, Qt::white, Qt::black);
    auto* outer = new QVBoxLayout(this);
    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame_);
    int slot = 0;
    auto add = [&](int k) {
        auto* b = new QPushButton(frame_);
        b->setObjectName(QStringLiteral("cmdFunc%1").arg(k));
        const int id = devicetext::TimerMenuBase + k;
        b->setProperty(TextIdProperty, id);
        b->setMinimumSize(340, 34);
        b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 8px;"));
        // Models 1-9 down the left column, the rest and the unlisted timer
        // down the right; the pulse test and the exit span both, below them.
        if (k >= 28)
            grid->addWidget(b, 9 + (k - 28), 0, 1, 2);
        else
            grid->addWidget(b, slot % 9, slot / 9);
        ++slot;
        connect(b, &QPushButton::clicked, this, [this, id] { setup_.TimerChoice(setup_.caption(id), 1); });
        buttons_[k] = b;
    };
    for (int k = 1; k <= 15; ++k) add(k);
    for (int k : {27, 28, 29}) add(k);
    outer->addStretch();
    outer->addWidget(frame_, 0, Qt::AlignHCenter);
    outer->addStretch();
    TranslateForm(this, texts);
    for (const auto& [k, b] : buttons_) captionWithoutMark(b);
    // A panel opened with a timer already chosen says which one is active.
    std::string caption = StripHotKeys(texts.ResText(devicetext::ChooseTimer));
    if (setup_.race.TimerMenuId > 0)
        caption = replacePlaceholder(texts.ResText(devicetext::ActiveTimerModel), "XtttX",
                                     setup_.caption(setup_.race.TimerMenuId));
    setFrameCaption(qs(caption));

    // The panel's menu: the models and the unlisted timer, the pulse test,
    // then the exit, each doing what its button does.
    menu = new QMenu(frame_->title(), this);
    menu->setObjectName(QStringLiteral("PanelMenu"));
    for (int k = 1; k <= 29; ++k) {
        if (!buttons_.count(k)) continue;
        if (k == 28 || k == 29) menu->addSeparator();
        QPushButton* b = buttons_[k];
        menu->addAction(qs(texts.ResText(devicetext::TimerMenuBase + k)), b, [b] { b->click(); });
    }
    new FormKeys(*this);
}

void frmTimers::keyPressEvent(QKeyEvent* event) {
    // Esc leaves the panel as its exit button does.
    if (event->key() == Qt::Key_Escape) {
        setup_.TimerChoice(setup_.caption(devicetext::ExitTimerChoice), 1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmTimers::setFrameCaption(const QString& caption) {
    frame_->setTitle(caption);
}

QString frmTimers::frameCaption() const {
    return frame_->title();
}

}  // namespace vexal
