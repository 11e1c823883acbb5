#include "platform/qt_ui_form_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcutEvent>
#include <QWidget>

namespace vexal {

namespace {

// A message box or a list's pop-up taking the keyboard for a while is no
// leave of the field, and its return no arrival by the operator's choice.
bool passingFocus(const QFocusEvent* e) {
    return e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
}

bool isTypedField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

bool isEnter(const QKeyEvent* e) {
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

QKeySequence buttonKey(const QPushButton* button) {
    const QKeySequence underlined = QKeySequence::mnemonic(button->text());
    return underlined.isEmpty() ? button->shortcut() : underlined;
}

FormKeys::FormKeys(QWidget& form) : QObject(&form), form_(form) {
    form_.installEventFilter(this);
    for (QWidget* w : form_.findChildren<QWidget*>()) w->installEventFilter(this);
}

bool FormKeys::isOwnButton(QObject* o) const {
    auto* b = qobject_cast<QPushButton*>(o);
    return b && b->window() == form_.window() && form_.isAncestorOf(b);
}

QPushButton* FormKeys::buttonOfKey(int key, Qt::KeyboardModifiers mods) const {
    if (mods != Qt::AltModifier || key == Qt::Key_Alt) return nullptr;
    const QKeySequence pressed(QKeyCombination(mods, static_cast<Qt::Key>(key)));
    QPushButton* found = nullptr;
    for (QPushButton* b : form_.findChildren<QPushButton*>()) {
        if (!isOwnButton(b) || !b->isVisible() || !b->isEnabled()) continue;
        if (buttonKey(b) != pressed) continue;
        // Two buttons underlining one letter take turns at the focus, as
        // the toolkit has them; neither is pressed.
        if (found) return nullptr;
        found = b;
    }
    return found;
}

QPushButton* FormKeys::defaultButton() const {
    for (QPushButton* b : form_.findChildren<QPushButton*>())
        if (isOwnButton(b) && b->isDefault() && b->isVisible() && b->isEnabled()) return b;
    return nullptr;
}

void FormKeys::giveBack(QWidget* field) {
    if (field && field->isVisible() && field->isEnabled() && form_.isAncestorOf(field))
        field->setFocus(Qt::OtherFocusReason);
}

void FormKeys::escapes(QPushButton* button) {
    escape_ = button;
    // A click on it takes no keyboard from the field being typed.
    if (button && button->focusPolicy() != Qt::NoFocus) button->setFocusPolicy(Qt::TabFocus);
}

void FormKeys::cancel() {
    QPointer<QPushButton> b(escape_);
    if (!b || !b->isVisible() || !b->isEnabled()) return;
    QPointer<FormKeys> self(this);
    cancelled_ = true;
    b->click();
    // A cancel that asked and was answered no leaves the form standing.
    if (self && form_.isVisible()) cancelled_ = false;
}

void FormKeys::press(QPushButton* button) {
    QPointer<QPushButton> b(button);
    if (!b || !b->isVisible() || !b->isEnabled()) return;
    if (b == escape_) {
        cancel();
        return;
    }
    QPointer<QWidget> field = QApplication::focusWidget();
    const int before = refusals_;
    // The field is left as a click on the button leaves it.
    if (field != b && b->focusPolicy() != Qt::NoFocus) b->setFocus(Qt::ShortcutFocusReason);
    if (refusals_ != before) {
        giveBack(field);
        return;
    }
    if (b && b->isVisible() && b->isEnabled()) b->click();
    // The form still stands and its button sent the keyboard nowhere (its
    // action refused, or asks for more): the operator goes on typing where
    // he was.
    if (b && field != b && QApplication::focusWidget() == b && form_.isVisible()) giveBack(field);
}

bool FormKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded:
            // Controls a form makes later (a list's buttons) answer alike.
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
            break;
        case QEvent::Show:
            if (watched == &form_) cancelled_ = false;
            break;
        case QEvent::FocusOut:
            // The window a cancel closed takes the keyboard with it: no
            // field of it is left by the operator.
            if (cancelled_ && watched != &form_) return true;
            if (!passingFocus(static_cast<QFocusEvent*>(event))) {
                refusalsAtLeave_ = refusals_;
                left_ = qobject_cast<QWidget*>(watched);
            }
            break;
        case QEvent::FocusIn: {
            // The keyboard brought here by Tab or by the form: a refusal the
            // rule already told is done with. A click keeps it for its press.
            auto* e = static_cast<QFocusEvent*>(event);
            if (!passingFocus(e) && e->reason() != Qt::MouseFocusReason) refusalsAtLeave_ = refusals_;
            break;
        }
        case QEvent::MouseButtonRelease: {
            // The click on the cancel button, as every other press of it.
            auto* e = static_cast<QMouseEvent*>(event);
            if (watched == escape_ && e->button() == Qt::LeftButton && escape_->isDown() &&
                escape_->rect().contains(e->position().toPoint())) {
                escape_->setDown(false);
                cancel();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonPress:
            if (watched == escape_) break;
            if (isOwnButton(watched) && refusals_ != refusalsAtLeave_) {
                refusalsAtLeave_ = refusals_;
                // A button that takes no keyboard left no field by this
                // press: the refusal is an earlier one, already told.
                if (static_cast<QPushButton*>(watched)->focusPolicy() == Qt::NoFocus) break;
                giveBack(left_);
                return true;
            }
            break;
        case QEvent::ShortcutOverride: {
            // Claimed here, so no menu bar's shortcut takes the key; the key
            // press that follows presses the button.
            auto* e = static_cast<QKeyEvent*>(event);
            if (buttonOfKey(e->key(), e->modifiers())) {
                e->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            auto* e = static_cast<QKeyEvent*>(event);
            if (QPushButton* b = buttonOfKey(e->key(), e->modifiers())) {
                press(b);
                return true;
            }
            if (escape_ && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window() == form_.window()) {
                press(escape_);
                return true;
            }
            if (watched == escape_ && e->key() == Qt::Key_Space && !e->isAutoRepeat() &&
                (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                press(escape_);
                return true;
            }
            if (!isEnter(e)) break;
            if (isOwnButton(watched)) {
                press(static_cast<QPushButton*>(watched));
                return true;
            }
            // Enter a typed field did not take: the default button's. Enter
            // on a list stays the form's own (a pick).
            if (watched == &form_ && isTypedField(QApplication::focusWidget())) {
                if (QPushButton* b = defaultButton()) {
                    press(b);
                    return true;
                }
            }
            break;
        }
        case QEvent::Shortcut:
            if (isOwnButton(watched) && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
                press(static_cast<QPushButton*>(watched));
                return true;
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vexal
