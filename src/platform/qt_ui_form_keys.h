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
// Esc is the form's own unless the form names the button it presses
// (Cancel, Exit): then Esc is that button's click, the field left first,
// and a refused field holds it as it holds the click.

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

    // Esc on the form presses this button as a click on it does.
    void escapes(QPushButton* button) { escape_ = button; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* buttonOfKey(int key, Qt::KeyboardModifiers mods) const;
    QPushButton* defaultButton() const;
    bool isOwnButton(QObject* o) const;
    void giveBack(QWidget* field);

    QWidget& form_;
    int refusals_ = 0;
    // Refusals counted when the focus last left a control, and that control.
    int refusalsAtLeave_ = 0;
    QPointer<QWidget> left_;
    QPointer<QPushButton> escape_;
};

}  // namespace vexal
