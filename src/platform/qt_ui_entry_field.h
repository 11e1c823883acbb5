#pragma once
// A formatted entry field: a line edit whose every key goes through the
// core's key-by-key filter (common/entry_field.h). The filter decides; the
// field only applies its outcome (new text and caret, beeps, the format
// message). Pasted, dropped and composed text goes through the same filter,
// so nothing reaches the field that typing could not put there.

#include <QLineEdit>
#include <string>

#include "common/entry_field.h"

namespace vexal {

class Boxes;

class EntryField : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryField(QWidget* parent = nullptr);

    void setFieldFormat(const FieldFormat& format);

    // 1 typed characters overwrite, 0 they are inserted. Forms that share the
    // program's overtype state pass it in and read it back after Insert.
    void setOvertypeMode(int mode);
    int overtypeMode() const { return overtype_; }

    // A form that sees keys first toggles the overtype state itself; the
    // field then leaves Insert to the form and only reshapes its caret.
    void setFormKeyPreview(bool on) { keyPreview_ = on; }

    // Caret sizes in pixels: height, width when inserting, width when overtyping.
    void setCaretSizes(int height, int insertWidth, int overtypeWidth);
    int caretWidth() const;

    // The field's text as a std::string (UTF-8) and the caret as the filter sees it.
    std::string fieldText() const;
    FieldEdit fieldEdit() const;

    // Where refusals go: each beep is signalled (refusedBeep) and the format
    // message too, with its picture (formatRefused). A field tied to the
    // program's boxes beeps and shows the message through them; otherwise a
    // beep nobody takes sounds through QApplication::beep.

    // Ties the field to the program's boxes: refusals beep through the
    // program's port and show the format message in its plain box, and the
    // field shares the program's overtype state (taken when the field gets
    // the focus, handed back when Insert changes it).
    void attach(Boxes& boxes);

    // Puts text in as if pasted (what the clipboard paste runs).
    void pasteText(const QString& text);

    // The result the filter last reported: 1 Enter accepted, 2 Esc, 0 otherwise.
    int lastResult() const { return result_; }

signals:
    void enterAccepted();
    void escPressed();
    void overtypeModeChanged(int mode);
    void refusedBeep();
    void formatRefused(const QString& picture);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void applyPress(const KeyPressOutcome& outcome);
    void applyField(const FieldEdit& field);
    void refuse(int beeps, bool message, const std::string& picture);
    void updateCaret();
    bool typeKey(int keyAscii);

    FieldFormat format_;
    int overtype_ = 0;
    bool keyPreview_ = false;
    int caretHeight_ = 14;
    int insertWidth_ = 1;
    int overtypeWidth_ = 7;
    int result_ = 0;
    class CaretStyle* caretStyle_ = nullptr;
    Boxes* boxes_ = nullptr;
};

}  // namespace vexal
