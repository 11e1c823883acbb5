/*
 * Puts the board test into a small modal window. The buttons hand the typed texts to BoardTest,
 * which does the sending and asks any question, while the window itself only looks after the
 * fields and the focus. Enter leads from field to field and reaches Send once the fields in use
 * are filled. Done and a close from the window manager share one ending, so the test is closed
 * down before the window goes.
 */
#include "boards/ui/frm_display_test.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "boards/board_test.h"
#include "common/texts.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"

namespace vexal {

frmDisplayTest::frmDisplayTest(BoardTest& test, const Texts& texts, bool todDisplayOn, QWidget* parent)
    : QDialog(parent), test_(test), todDisplayOn_(todDisplayOn) {
    setObjectName(QStringLiteral("frmDisplayTest"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(300, 260);
    setProperty(TextIdProperty, 2372);

    auto* note = new QLabel(this);
    note->setTextFormat(Qt::PlainText);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setProperty(TextIdProperty, 2379);
    note->setStyleSheet(QStringLiteral("color: red"));
    note->setGeometry(8, 6, 284, 34);
    note->setWordWrap(true);
    // The labels, tops and formats run in step, one entry for each field: n = 1 is the time, with
    // text 2374, top 84 and the third-from-last format replaced by its own, {6.2, 8, 2}.
    const int labels[] = {2373, 2374, 2375};
    const int tops[] = {44, 84, 144};
    // The bib, the time (mm:ss.dd) and the thumb wheel.
    const FieldFormat formats[] = {{4, 3, 0}, {6.2, 8, 2}, {4, 2, 0}};
    for (int n = 0; n < 3; ++n) {
        // The colon is added here, so these labels get their finished text directly and no text
        // id.
        auto* l = new QLabel(QString::fromStdString(texts.ResText(labels[n]) + ":"), this);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QStringLiteral("lblDsp%1").arg(n));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setGeometry(8, tops[n], 90, 24);
        auto* f = new EntryField(test_.boxes(), this);
        f->setObjectName(QStringLiteral("txtDsp%1").arg(n));
        f->setGeometry(104, tops[n], 90, 24);
        f->setFieldFormat(formats[n]);
        f->setCaretSizes(14, 1, 7);
        // Enter accepted by the field moves on; Esc does nothing here.
        connect(f, &EntryField::enterAccepted, this, [this, n] { enterIn(n); });
        fields_[n] = f;
        // The bib has no hint line; the time takes text 2376 and the thumb wheel 2377, each 26
        // pixels below the top of its field.
        if (n > 0) {
            auto* hint = new QLabel(this);
            hint->setTextFormat(Qt::PlainText);
            hint->setProperty(TextIdProperty, n == 1 ? 2376 : 2377);
            hint->setGeometry(104, tops[n] + 26, 120, 20);
            if (n == 2) hint->setVisible(test_.thumbWheelShown());
        }
        // The third row is built for every board and merely hidden where it does not apply, so
        // fields_[2] is valid whichever model is tested.
        if (n == 2) {
            l->setVisible(test_.thumbWheelShown());
            f->setVisible(test_.thumbWheelShown());
        }
    }
    send_ = new QPushButton(this);
    send_->setObjectName(QStringLiteral("cmdSend"));
    send_->setProperty(TextIdProperty, 2378);
    send_->setGeometry(8, 210, 90, 36);
    blank_ = new QPushButton(this);
    blank_->setObjectName(QStringLiteral("cmdBlank"));
    blank_->setProperty(TextIdProperty, 1091);
    blank_->setGeometry(104, 210, 90, 36);
    done_ = new QPushButton(this);
    done_->setObjectName(QStringLiteral("cmdExit"));
    done_->setProperty(TextIdProperty, 2015);
    done_->setGeometry(200, 210, 90, 36);
    TranslateForm(this, texts);

    // The outcome of Send is not needed: a refusal has already been told in a box, and the cursor
    // goes back to the bib in each case, ready for the next line.
    connect(send_, &QPushButton::clicked, this, [this] {
        test_.Send(fields_[0]->text().toStdString(), fields_[1]->text().toStdString());
        fields_[0]->setFocus();
    });
    connect(blank_, &QPushButton::clicked, this, [this] { test_.Blank(); });
    connect(done_, &QPushButton::clicked, this, [this] { finish(); });
    new FormKeys(*this);
}

// The test ends first, so its closing blank line is sent and its flags are reset before whoever
// opened the dialog carries on.
void frmDisplayTest::finish() {
    test_.Done(todDisplayOn_);
    done(QDialog::Accepted);
}

void frmDisplayTest::closeEvent(QCloseEvent* event) {
    // The window manager may give the window an X: it ends the test as Done
    // does, never leaving the test running behind a window that stays.
    if (isVisible()) finish();
    event->accept();
}

// Enter in the bib always moves to the time, filled or not. From the last field in use it goes to
// Send if nothing is missing, else back to the bib: with bib "12" and an empty time, Enter in the
// time returns to the bib.
void frmDisplayTest::enterIn(int n) {
    const bool bibAndTime = !fields_[0]->text().trimmed().isEmpty() && !fields_[1]->text().trimmed().isEmpty();
    if (n == 0) {
        fields_[1]->setFocus();
    } else if (n == 1 && test_.thumbWheelShown()) {
        fields_[2]->setFocus();
    } else if (n == 1) {
        (bibAndTime ? static_cast<QWidget*>(send_) : fields_[0])->setFocus();
    } else {
        // Reached from the thumb wheel alone, so its text is required just on boards that show the
        // field.
        const bool all = bibAndTime && !fields_[2]->text().trimmed().isEmpty();
        (all ? static_cast<QWidget*>(send_) : fields_[0])->setFocus();
    }
}

}  // namespace vexal
