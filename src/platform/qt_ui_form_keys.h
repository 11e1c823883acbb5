#pragma once
// A form's buttons pressed from the keyboard go the road a click goes. A
// click moves the focus to its button first, so the field the operator was
// typing in is left and its leave rule takes the typed text in, or refuses
// it, before the button acts. Every other way of pressing a button does the
// same: its Alt key, Enter or Space on it, and Enter for the form's default
// button. A press (key or click) whose leave rule refused the field is
// dropped: the form stays, the rule's message has said why, and the field
// has the keyboard back to be corrected. Enter on a focused button presses
// it on every form, and while a form has the keyboard its buttons' Alt keys
// are its own, whatever a menu bar of the same window underlines.
//
// Esc is the form's own unless the form names its cancel button (Cancel,
// Exit): then Esc is that button's click. A cancel takes nothing in: Esc,
// the button's Alt key and a click on it close the form without leaving the
// field being typed, so no leave rule runs and nothing the field holds,
// refused or not, keeps the operator in the form.

#include <QKeySequence>
#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

namespace vexal {

// A button's Alt key: the letter its caption underlines, or the key given to
// a button whose caption carries its letter in the text itself (the timer
// models' "a)"). Either is the form's own while the form has the keyboard,
// though a menu bar's title above it underlines the same letter.
QKeySequence buttonKey(const QPushButton* button);

class FormKeys : public QObject {
public:
    // Made once the form's controls exist; a child of the form, gone with it.
    explicit FormKeys(QWidget& form);

    // The form's leave handler says the rule of the field just left refused
    // it; the press that left the field is then dropped.
    void fieldRefused() { ++refusals_; }

    // Presses a button as its keys do: the focused field is left first.
    void press(QPushButton* button);

    // The form's cancel button: Esc presses it as a click on it does, and
    // no press of it leaves the focused field through its rule. A click on
    // it leaves the keyboard where it was; Tab still reaches it.
    void escapes(QPushButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* buttonOfKey(int key, Qt::KeyboardModifiers mods) const;
    QPushButton* defaultButton() const;
    bool isOwnButton(QObject* o) const;
    void giveBack(QWidget* field);
    void cancel();

    QWidget& form_;
    int refusals_ = 0;
    // Refusals counted when the focus last left a control, and that control.
    int refusalsAtLeave_ = 0;
    QPointer<QWidget> left_;
    QPointer<QPushButton> escape_;
    // Set while the cancel button closes the form, and after: the field
    // that still has the keyboard loses it as the window goes, which is no
    // leave by the operator.
    bool cancelled_ = false;
};

}  // namespace vexal
