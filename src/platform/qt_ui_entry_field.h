#pragma once
// A formatted entry field: a line edit whose every key goes through the
// core's key-by-key filter (common/entry_field.h). The filter decides; the
// field only applies its outcome (new text and caret, beeps, the format
// message). Pasted, dropped and composed text goes through the same filter,
// so nothing reaches the field that typing could not put there.

#include <QLineEdit>
#include <memory>
#include <string>

#include "common/entry_field.h"

namespace vexal {

class Boxes;

// Where a field's refusals go (its beeps and the format message) and the
// overtype state it shares: for a form's field the program's boxes, for the
// typed-answer box's field the box, which stands below the boxes.
class FieldRefusals {
public:
    virtual ~FieldRefusals() = default;
    virtual void refusedBeep() = 0;
    virtual void refusedFormat(const std::string& picture) = 0;
    virtual int& overtypeState() = 0;
};

// Whether a form's field shares the program's overtype state or keeps its own
// (a field always corrected in overtype, say).
enum class FieldOvertype { Shared, Own };

class EntryField : public QLineEdit {
    Q_OBJECT
public:
    // A form's field: refusals beep through the program's port and show the
    // format message in its plain box. A field that shares the program's
    // overtype state takes it when it gets the focus and hands it back when
    // Insert or the form changes it.
    EntryField(Boxes& boxes, QWidget* parent, FieldOvertype overtype = FieldOvertype::Shared);
    // The typed-answer box's own field.
    EntryField(FieldRefusals& refusals, QWidget* parent);
    ~EntryField() override;

    void setFieldFormat(const FieldFormat& format);

    // 1 typed characters overwrite, 0 they are inserted; a field that shares
    // the program's overtype state sets it.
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

    // Puts text in as if pasted (what the clipboard paste runs).
    void pasteText(const QString& text);

    // The result the filter last reported: 1 Enter accepted, 2 Esc, 0 otherwise.
    int lastResult() const { return result_; }

signals:
    void enterAccepted();
    void escPressed();
    void overtypeModeChanged(int mode);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void build();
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
    std::unique_ptr<FieldRefusals> boxesRefusals_;  // a form's field: its refusals through the boxes
    FieldRefusals& refusals_;
};

}  // namespace vexal
