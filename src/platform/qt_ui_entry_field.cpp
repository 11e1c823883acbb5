/*
 * Turns key presses, pastes and composed text into calls on the shared filter functions and puts
 * their outcome back into the line edit. A key or paste starts from fieldEdit(), goes through the
 * filter, and comes back through applyField() for text and caret and refuse() for beeps and the
 * format message. Typed characters above code 127 are the exception and are inserted directly. The
 * overtype mode is cached in the field but belongs to the FieldRefusals object, so it is written
 * back on a change and read again when the field gets the focus.
 */
#include "platform/qt_ui_entry_field.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOption>

#include "common/boxes.h"
#include "common/cp1252.h"

namespace vexal {

// Shapes the caret: a thin bar when inserting, a block when overtyping.
class CaretStyle : public QProxyStyle {
public:
    int width = 1;
    // Qt asks the style for the caret width whenever it draws the caret, so changing width is
    // enough to reshape it; all other metrics pass through.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth) return width;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

namespace {

class BoxesRefusals final : public FieldRefusals {
public:
    BoxesRefusals(Boxes& boxes, FieldOvertype overtype) : boxes_(boxes), shared_(overtype == FieldOvertype::Shared) {}
    void refusedBeep() override { boxes_.ui().beep(); }
    void refusedFormat(const std::string& picture) override { boxes_.showFieldFormatMessage(picture); }
    // Returns a reference so that the field can write the mode as well as read it: either the one
    // state held by the boxes, or this object's own copy, which starts at inserting.
    int& overtypeState() override { return shared_ ? boxes_.OvertypeMode : own_; }

private:
    Boxes& boxes_;
    const bool shared_;
    int own_ = 0;
};

}  // namespace

// boxesRefusals_ is declared before refusals_ in the class, so the object exists by the time the
// reference binds to it. Swapping the two members would dereference an empty pointer.
EntryField::EntryField(Boxes& boxes, QWidget* parent, FieldOvertype overtype)
    : QLineEdit(parent),
      boxesRefusals_(std::make_unique<BoxesRefusals>(boxes, overtype)),
      refusals_(*boxesRefusals_) {
    build();
}

EntryField::EntryField(FieldRefusals& refusals, QWidget* parent) : QLineEdit(parent), refusals_(refusals) {
    build();
}

void EntryField::build() {
    caretStyle_ = new CaretStyle;
    // setStyle() does not take ownership; the parent link is what deletes the style with the
    // field.
    caretStyle_->setParent(this);
    setStyle(caretStyle_);
    // A drop would be inserted by QLineEdit itself, without the filter, so dragging is off in both
    // directions.
    setAcceptDrops(false);
    setDragEnabled(false);
    setOvertypeMode(refusals_.overtypeState());
}

EntryField::~EntryField() = default;

void EntryField::setFieldFormat(const FieldFormat& format) {
    format_ = format;
}

// Any nonzero mode becomes 1. The mode is also stored through refusals_, so fields sharing that
// state see it at their next focus. No signal is emitted here, unlike for the Insert key.
void EntryField::setOvertypeMode(int mode) {
    overtype_ = mode ? 1 : 0;
    refusals_.overtypeState() = overtype_;
    updateCaret();
}

void EntryField::setCaretSizes(int height, int insertWidth, int overtypeWidth) {
    caretHeight_ = height;
    insertWidth_ = insertWidth;
    overtypeWidth_ = overtypeWidth;
    updateCaret();
}

int EntryField::caretWidth() const {
    return overtype_ ? overtypeWidth_ : insertWidth_;
}

void EntryField::updateCaret() {
    if (caretStyle_) caretStyle_->width = caretWidth();
    update();
}

std::string EntryField::fieldText() const {
    return text().toStdString();
}

FieldEdit EntryField::fieldEdit() const {
    // The filter counts one byte per character, as the race files hold them.
    FieldEdit f;
    // With one byte per character, Qt's caret and selection positions can serve as indexes into
    // the filter's text; UTF-8 would shift them after the first accented letter.
    f.text = singleByteText(text().toStdString());
    if (hasSelectedText()) {
        f.selStart = selectionStart();
        f.selLength = static_cast<int>(selectedText().size());
    } else {
        f.selStart = cursorPosition();
    }
    return f;
}

void EntryField::applyField(const FieldEdit& field) {
    QString t = QString::fromStdString(cp1252ToUtf8(field.text));
    // setText() moves the caret to the end and clears the undo history, so it is skipped for
    // unchanged text and must come before the caret or selection is set.
    if (t != text()) setText(t);
    if (field.selLength > 0)
        setSelection(field.selStart, field.selLength);
    else
        setCursorPosition(field.selStart);
}

void EntryField::refuse(int beeps, bool message, const std::string& picture) {
    for (int i = 0; i < beeps; ++i) refusals_.refusedBeep();
    if (message) refusals_.refusedFormat(picture);
}

// The signals come last, so a slot that reads the text or lastResult() finds them up to date. A
// result of -1 leaves the previous result standing.
void EntryField::applyPress(const KeyPressOutcome& outcome) {
    applyField(outcome.field);
    if (outcome.result != -1) result_ = outcome.result;
    refuse(outcome.beeps, outcome.formatMessage, outcome.picture);
    if (outcome.result == 1) emit enterAccepted();
    if (outcome.result == 2) emit escPressed();
}

bool EntryField::typeKey(int keyAscii) {
    KeyPressOutcome outcome = FieldKeyPress(fieldEdit(), keyAscii, format_, overtype_);
    applyPress(outcome);
    return outcome.keyAscii != 0;
}

// Unlike a typed key, a paste never changes result_ or emits enterAccepted() or escPressed().
void EntryField::pasteText(const QString& pasted) {
    if (pasted.isEmpty()) return;
    KeyPressOutcome outcome = FieldPaste(fieldEdit(), singleByteText(pasted.toStdString()), format_, overtype_);
    applyField(outcome.field);
    refuse(outcome.beeps, outcome.formatMessage, outcome.picture);
}

void EntryField::keyPressEvent(QKeyEvent* event) {
    // Shift and the keypad flag are masked out, so capitals and keypad digits still count as
    // unmodified keys below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event->key();

    if (key == Qt::Key_Insert && mods == Qt::NoModifier) {
        KeyDownOutcome out = FieldKeyDown(fieldEdit(), keys::InsertKey, 0, format_, overtype_, keyPreview_);
        if (out.overtypeMode != overtype_) {
            overtype_ = out.overtypeMode;
            refusals_.overtypeState() = overtype_;
            emit overtypeModeChanged(overtype_);
        }
        updateCaret();
        event->accept();
        return;
    }
    if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
        KeyDownOutcome out = FieldKeyDown(fieldEdit(), keys::DeleteKey, 0, format_, overtype_, keyPreview_);
        // A key code of 0 from the filter means the text stays as it is and only the beeps are
        // given.
        if (out.keyCode == 0)
            refuse(out.beeps, false, {});
        else
            applyField(out.field);
        event->accept();
        return;
    }
    if (key == Qt::Key_Backspace) {
        // Ctrl+Backspace is the DEL character: it empties the field.
        typeKey(mods == Qt::ControlModifier ? keys::Del : keys::Backspace);
        event->accept();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        typeKey(keys::Enter);
        // Enter never reaches the window's default button from here: the
        // form acts on enterAccepted() when the filter accepts the value.
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape) {
        typeKey(keys::Esc);
        event->ignore();  // the window's cancel button answers Esc
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteText(QApplication::clipboard()->text());
        event->accept();
        return;
    }
    // These keys only copy, select or move the caret, so the base class can handle them without
    // the filter.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll) || key == Qt::Key_Left ||
        key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    // The test on the first character keeps control characters out; with Ctrl or Alt held, the key
    // falls through to the window.
    if (mods == Qt::NoModifier && !typed.isEmpty() && typed.at(0).unicode() >= 32) {
        for (QChar ch : typed) {
            std::string bytes = singleByteText(QString(ch).toStdString());
            // An "A" gives 65 and goes to the filter; an "é", 233 in code page 1252, takes the
            // direct insert below. A character with no single-byte form is tried as "?".
            int code = bytes.empty() ? '?' : static_cast<unsigned char>(bytes[0]);
            if (code > 127) {
                // Accented letters pass unchecked, even into a full field.
                QLineEdit::insert(QString(ch));
                continue;
            }
            typeKey(code);
        }
        event->accept();
        return;
    }
    // Cut, undo, line-editing shortcuts and the like would change the text
    // behind the filter's back; they are left to the window (hot keys).
    event->ignore();
}

void EntryField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Another field or the main window's keys may have toggled Insert meanwhile.
    overtype_ = refusals_.overtypeState() ? 1 : 0;
    updateCaret();
}

// Replaces QLineEdit's standard menu, whose Cut, Delete, Undo and Paste would edit the text
// without the filter.
void EntryField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, &QLineEdit::copy);
    copy->setEnabled(hasSelectedText());
    QAction* paste = menu.addAction(tr("&Paste"), this, [this] { pasteText(QApplication::clipboard()->text()); });
    paste->setEnabled(!isReadOnly() && !QApplication::clipboard()->text().isEmpty());
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &QLineEdit::selectAll);
    menu.exec(event->globalPos());
}

// QLineEdit does its own selection paste on this release, so returning early prevents a second,
// unfiltered one. Where the platform has no selection, the text is empty and pasteText() does
// nothing.
void EntryField::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        // The X11 selection paste goes through the filter like any other.
        pasteText(QApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// Only committed text is taken. The base class is not called, so text still being composed is not
// shown in the field.
void EntryField::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) pasteText(event->commitString());
    event->accept();
}

}  // namespace vexal
