/*
 * Edits four channel codes, start and finish for two courses side by side, on behalf of a rules
 * object that holds the values. Typing goes to the rules through textChanged, and leaving a field
 * has it judged by channelLostFocus(). syncFromForm() copies text and visibility the other way.
 * When the rules want the focus somewhere they set focusRequest, which applyFocusRequest() carries
 * out and clears.
 */
#include "devices/ui/frm_timer_cfg_par.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "devices/parallel_channels.h"
#include "devices/ui/device_form_style.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"

namespace vexal {

frmTimerCfgPar::frmTimerCfgPar(ParallelChannelsForm& form, Boxes& boxes, QWidget* parent)
    : QDialog(parent), form_(form), boxes_(boxes) {
    setObjectName(QStringLiteral("frmTimerCfgPar"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(640, 330);
    const Texts& texts = boxes_.texts();

    // Blue course left, Red course right; field i: 1 Blue start, 2 Red start, 3 Blue finish, 4 Red finish.
    for (int course = 0; course < 2; ++course) {
        auto* panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("Picture%1").arg(course + 1));
        panel->setGeometry(10 + course * 312, 10, 306, 256);
        if (course == 0)
            paintHighlight(panel);
        else
            paintColour(panel, QColor(200, 0, 0));
        auto* frame = new QGroupBox(panel);
        frame->setGeometry(6, 2, 294, 248);
        frame->setPalette(panel->palette());
        if (course == 0) {
            frame->setTitle(stripped(texts, 2800));
            SetCtlFont(frame, "Ms Sans Serif_Bold_12");
        }
        const int headings[2] = {2821, 2822};
        for (int k = 0; k < 2; ++k) {
            auto* t = new QLabel(stripped(texts, headings[k]), frame);
            t->setTextFormat(Qt::PlainText);
            t->setObjectName(QStringLiteral("Title%1").arg(course * 3 + k + 1));
            t->setGeometry(16 + k * 150, 30, 130, 30);
            SetCtlFont(t, "Ms Sans Serif_Bold_14");
        }
        auto* start = new QLabel(stripped(texts, 2801), frame);
        start->setTextFormat(Qt::PlainText);
        start->setGeometry(16, 80, 130, 32);
        SetCtlFont(start, "Ms Sans Serif_Bold_14");
        // Kept because syncFromForm() shows or hides the start captions; the finish captions stay
        // as they are.
        startCaption_[static_cast<std::size_t>(course)] = start;
        auto* finish = new QLabel(stripped(texts, 2807), frame);
        finish->setTextFormat(Qt::PlainText);
        finish->setGeometry(16, 130, 130, 32);
        SetCtlFont(finish, "Ms Sans Serif_Bold_14");
        auto* name = new QLabel(stripped(texts, course == 0 ? 2841 : 2842), frame);
        name->setTextFormat(Qt::PlainText);
        name->setGeometry(16, 196, 262, 32);
        name->setAlignment(Qt::AlignCenter);
        SetCtlFont(name, "Ms Sans Serif_Bold_14");
        for (int row = 0; row < 2; ++row) {
            // Numbers run across the courses first: the left course gets 1 for start and 3 for
            // finish, the right one 2 and 4. The rules' arrays use the same numbers, and slot 0
            // stays unused.
            const int index = 1 + course + row * 2;
            auto* f = new EntryField(boxes_, frame);
            f->setObjectName(QStringLiteral("Channel%1").arg(index));
            f->setFieldFormat({0, 3, 0});
            f->setCaretSizes(28, 2, 14);
            f->setGeometry(166, 80 + row * 50, 80, 32);
            SetCtlFont(f, "Ms Sans Serif_14");
            // Qt widgets take font attributes they do not set from their parent, and the left
            // frame is bold. Turning bold off explicitly keeps the fields of both courses alike.
            QFont plain = f->font();
            plain.setBold(false);
            f->setFont(plain);
            f->installEventFilter(this);
            // syncing_ is set while syncFromForm() writes the fields. Without the test, the rules'
            // own text would come back to them as if it had been typed.
            connect(f, &QLineEdit::textChanged, this, [this, index](const QString& t) {
                if (!syncing_) form_.channelChanged(index, t.toStdString());
            });
            connect(f, &EntryField::enterAccepted, this, [this] { focusNextChild(); });
            connect(f, &EntryField::escPressed, this, &frmTimerCfgPar::reject);
            channel_[static_cast<std::size_t>(index)] = f;
        }
    }
    // The fields were created course by course, which would give the order 1, 3, 2, 4. Tab and
    // Enter are to visit both starts before the finishes.
    setTabOrder(channel_[1], channel_[2]);
    setTabOrder(channel_[2], channel_[3]);
    setTabOrder(channel_[3], channel_[4]);

    // Made after the two panels, so it is stacked above them and can cover the start row.
    bannerFrame_ = new QFrame(this);
    bannerFrame_->setFrameShape(QFrame::Box);
    paintColour(bannerFrame_, Qt::white, Qt::black);
    banner_ = new QLabel(bannerFrame_);
    banner_->setTextFormat(Qt::PlainText);
    banner_->setObjectName(QStringLiteral("lblLocation5"));
    SetCtlFont(banner_, "Ms Sans Serif_Bold_14");
    bannerFrame_->setVisible(false);

    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("cmdOkay"));
    ok_->setProperty(TextIdProperty, textid::Okay);
    ok_->setGeometry(400, 280, 110, 34);
    ok_->setFocusPolicy(Qt::NoFocus);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    cancel_->setProperty(TextIdProperty, textid::Cancel);
    cancel_->setGeometry(518, 280, 110, 34);
    cancel_->setFocusPolicy(Qt::NoFocus);
    connect(ok_, &QPushButton::clicked, this, &frmTimerCfgPar::okClicked);
    connect(cancel_, &QPushButton::clicked, this, &frmTimerCfgPar::reject);
    TranslateForm(this, texts, "keep fonts");
    setWindowTitle(stripped(texts, 2800));
    syncFromForm();
    // eventFilter() uses keys_ without a null test, so it must be set before a field can first
    // lose the focus, that is before the window is shown.
    keys_ = new FormKeys(*this);
    keys_->escapes(cancel_);
}

// Call this after the rules have changed something that should be seen. It writes to the widgets
// only, and syncing_ keeps those writes from reaching the rules.
void frmTimerCfgPar::syncFromForm() {
    syncing_ = true;
    for (int i = 1; i <= 4; ++i) {
        auto* f = channel_[static_cast<std::size_t>(i)];
        const QString t = qs(form_.Channel[static_cast<std::size_t>(i)]);
        // setText() moves the caret to the end and drops selection and undo history, so a field
        // that already holds the right text is left alone.
        if (f->text() != t) f->setText(t);
        f->setVisible(form_.fieldShown[static_cast<std::size_t>(i)]);
    }
    for (auto* c : startCaption_) c->setVisible(form_.startCaptionsShown);
    // Field 2 is the right course's start. If it is hidden and the banner has more than blanks,
    // the whole start row is free for the banner.
    const bool keyboard = TrimStr(form_.banner).size() > 0 && !form_.fieldShown[2];
    bannerFrame_->setVisible(!form_.banner.empty());
    banner_->setText(qs(form_.banner));
    // The wide banner runs from 20 to 620. The short one ends at 20 + 466 = 486, because field 2
    // begins at 322 + 6 + 166 = 494, counting the offsets of its panel and frame.
    if (keyboard) {
        // Typed starts: the banner spans both start rows, centred.
        bannerFrame_->setGeometry(20, 86, 600, 36);
        banner_->setGeometry(4, 2, 592, 32);
        banner_->setAlignment(Qt::AlignCenter);
    } else {
        // One start wand: the banner ends just before the Red start field.
        bannerFrame_->setGeometry(20, 86, 466, 36);
        banner_->setGeometry(4, 2, 458, 32);
        banner_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    syncing_ = false;
}

bool frmTimerCfgPar::eventFilter(QObject* watched, QEvent* event) {
    // Closing the window also takes the focus from a field. closing_ keeps that from being judged
    // after the rules have already accepted or cancelled.
    if (closing_ || event->type() != QEvent::FocusOut) return QDialog::eventFilter(watched, event);
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another window or opening a popup is not leaving the field, so nothing is
    // judged.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return QDialog::eventFilter(watched, event);
    for (int i = 1; i <= 4; ++i) {
        if (channel_[static_cast<std::size_t>(i)] != watched) continue;
        form_.channelLostFocus(i);
        // A channel the rules refused asks for the focus back.
        if (form_.focusRequest >= 1 && form_.focusRequest <= 4) keys_->fieldRefused();
        applyFocusRequest();
    }
    return QDialog::eventFilter(watched, event);
}

// Serves a request for fields 1 to 4 and ignores other values. The request is reset first, so it
// is carried out only once.
void frmTimerCfgPar::applyFocusRequest() {
    const int request = form_.focusRequest;
    if (request < 1 || request > 4) return;
    form_.focusRequest = -1;
    QWidget* target = channel_[static_cast<std::size_t>(request)];
    // Deferred to the next turn of the event loop, since a focus change may still be under way and
    // would override a direct call. With the field as context, the call is dropped if the field is
    // destroyed before.
    QTimer::singleShot(0, target, [target] { target->setFocus(Qt::OtherFocusReason); });
}

void frmTimerCfgPar::okClicked() {
    if (form_.Okay()) {
        // Set before accept(), because hiding the window makes the current field lose the focus.
        closing_ = true;
        accept();
        return;
    }
    syncFromForm();
    applyFocusRequest();
}

// Reached from the Cancel button, from Esc in a field and from Qt closing the dialog. closing_
// goes first, so a value left half typed is not judged on the way out.
void frmTimerCfgPar::reject() {
    closing_ = true;
    form_.Cancel();
    QDialog::reject();
}

}  // namespace vexal
