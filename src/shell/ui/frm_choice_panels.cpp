#include "shell/ui/frm_choice_panels.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QPushButton>

#include "common/text_routines.h"
#include "platform/qt_ui_form_keys.h"
#include "shell/race_choice.h"

namespace vexal {

namespace {

// Twips to pixels at the usual 96 dots per inch.
int px(int twips) {
    return twips / 15;
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

ChoicePanelForm::ChoicePanelForm(ChoicePanel model, std::function<void(int)> onButton, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), onButton_(std::move(onButton)) {
    setObjectName(qs(model_.name));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);

    Picture1 = new QFrame(this);
    Picture1->setObjectName("Picture1");
    Frame1 = new QGroupBox(Picture1);
    Frame1->setObjectName("Frame1");
    menu = new QMenu(this);
    menu->setObjectName("mnuFunc");

    bool first = true;
    for (const auto& b : model_.buttons) {
        auto* button = new QPushButton(Frame1);
        button->setObjectName(QString("cmdFunc%1").arg(b.index));
        if (first) {
            // The first choice stands out: bold on the highlight colour.
            QFont f = button->font();
            f.setBold(true);
            button->setFont(f);
            button->setStyleSheet("background-color: palette(highlight); color: palette(highlighted-text);");
            first = false;
        }
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { press(index); });
        buttons_[index] = button;

        if (index == model_.exitButton) menu->addSeparator();
        QAction* action = menu->addAction(QString());
        connect(action, &QAction::triggered, this, [this, index] { press(index); });
        actions_[index] = action;
    }
    setModel(model_);
    new FormKeys(*this);
}

void ChoicePanelForm::setModel(const ChoicePanel& model) {
    model_ = model;
    Frame1->setTitle(qs(model_.frameCaption));
    // Every caption keeps a margin inside its button: the buttons, the
    // frame and the panel grow together by what the longest caption lacks.
    extra_ = 0;
    for (const auto& b : model_.buttons) {
        auto it = buttons_.find(b.index);
        if (it == buttons_.end()) continue;
        QString plain = qs(b.caption);
        plain.remove('&');
        const int need = it->second->fontMetrics().horizontalAdvance(plain) + 24;
        extra_ = std::max(extra_, need - px(b.width));
    }
    for (const auto& b : model_.buttons) {
        auto it = buttons_.find(b.index);
        if (it == buttons_.end()) continue;
        it->second->setText(qs(b.caption));
        it->second->setGeometry(px(b.left), px(b.top), px(b.width) + extra_, px(b.height));
        actions_[b.index]->setText(qs(b.caption));
    }
    place();
}

QPushButton* ChoicePanelForm::button(int index) const {
    auto it = buttons_.find(index);
    return it == buttons_.end() ? nullptr : it->second;
}

void ChoicePanelForm::press(int i) {
    QPointer<ChoicePanelForm> self(this);
    if (onButton_) onButton_(i);
    // A choice that leaves the panel up with the focus on nothing in
    // particular (a new race given up, nothing opened) gives the panel its
    // keys back: Enter and Esc work without a click.
    if (!self || !isVisible()) return;
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus == window()) setFocus(Qt::OtherFocusReason);
}

void ChoicePanelForm::place() {
    int left = 0, top = 0;
    centrePanel(width() * 15, height() * 15, model_, left, top);
    Picture1->setGeometry(std::max(0, px(left) - extra_ / 2), std::max(0, px(top)), px(model_.panelWidth) + extra_,
                          px(model_.panelHeight));
    Frame1->setGeometry(px(150), px(100), px(model_.panelWidth - 300) + extra_, px(model_.panelHeight - 200));
}

void ChoicePanelForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void ChoicePanelForm::keyPressEvent(QKeyEvent* event) {
    // Esc, and F10 (the exit of the function-key bar), leave the panel.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F10) {
        press(model_.exitButton);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter takes the button with the focus, else the first choice, the
        // one that stands out.
        for (const auto& [index, button] : buttons_)
            if (button == focusWidget()) {
                press(index);
                return;
            }
        if (!model_.buttons.empty()) press(model_.buttons.front().index);
        return;
    }
    // A key on a button does nothing but what the button's own shortcut does.
    QWidget::keyPressEvent(event);
}

void ChoicePanelForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

frmRaces::frmRaces(const Texts& texts, RaceChooser& chooser, QWidget* parent)
    : ChoicePanelForm(
          racePanel(texts), [&chooser](int i) { chooser.panelButton(i); }, parent) {}

}  // namespace vexal
