/*
 * Edits the channel codes of a start, a finish and five interval rows, with a trap channel and a
 * trap length for each, on behalf of TimerConfigForm, which holds values and rules. Focus and text
 * events are passed to the rules under one field number, and syncFromForm() brings the result back
 * to the widgets. The rules move the focus by setting focusRequest, which applyFocusRequest()
 * carries out and clears. okClicked() and cancelClicked() end in finish(), which closes the form
 * and the frame around it.
 */
#include "devices/ui/frm_timer_config.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include "common/boxes.h"
#include "common/texts.h"
#include "devices/channel_config.h"
#include "devices/ui/device_form_style.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"

namespace vexal {

namespace {

constexpr int Fields = TimerConfigForm::FieldCount;
// One number names each field: below this value it is an index into channel_, from here on it is
// this value plus the row of a trap length. Focus events, text changes and focusRequest all use
// the same numbering.
constexpr int LenFocus = TimerConfigForm::TrapLenFocus;

// Rows from the top: start, finish, then intervals 1 to 5.
constexpr int rowOrder[7] = {0, 6, 1, 2, 3, 4, 5};
// Row 0 lies at 78 and row 6 at 78 + 42 = 120. Row 1 is third on screen, at 78 + 84 + 22 = 184,
// and row 5 ends the grid at 352. The extra 22 makes room for the small button that spans 154 to
// 172 below the finish row. A row outside 0 to 6 gives 0.
int rowTop(int row) {
    for (int k = 0; k < 7; ++k) {
        if (rowOrder[k] != row) continue;
        // The small trap buttons sit above the start and below the finish row.
        return 78 + k * 42 + (k >= 2 ? 22 : 0);
    }
    return 0;
}

// Left edges of the columns. A width has to end before the next edge: the trap captions, for
// instance, run from 296 to 296 + 226 = 522, and the trap channels start at 530.
constexpr int colLocation = 16, colChannel = 176, colTrap = 296, colTrapChannel = 530, colLength = 644, colUnits = 752;

}  // namespace

// The order matters: widgets first, then translation, then captions and fonts, and only then the
// fitting of button captions, which measures the final text. The rules' values are copied in near
// the end, once all the widgets exist.
frmTimerConfig::frmTimerConfig(TimerConfigForm& form, Boxes& boxes, QWidget* parent)
    : QWidget(parent), form_(form), boxes_(boxes) {
    setObjectName(QStringLiteral("frmTimerConfig"));
    paintColour(this, Qt::white, Qt::black);

    picture_ = new QFrame(this);
    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->setFixedSize(806, 470);
    paintHighlight(picture_);

    frame_ = new QGroupBox(picture_);
    frame_->setObjectName(QStringLiteral("Frame1"));
    frame_->setGeometry(8, 4, 790, 458);
    frame_->setPalette(picture_->palette());

    const int titleIds[5] = {2821, 2822, 2823, 2824, 2825};
    const int titleX[5] = {colLocation, colChannel, colTrap, colTrapChannel, colLength};
    for (int k = 0; k < 5; ++k) {
        auto* l = new QLabel(frame_);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QStringLiteral("Title%1").arg(k));
        l->setProperty(TextIdProperty, titleIds[k]);
        l->setGeometry(titleX[k], 26, k == 2 ? 226 : 110, 28);
        title_[static_cast<std::size_t>(k)] = l;
    }

    // Builds channel and trap length fields alike. The index captured here is the shared field
    // number, so the caller adds LenFocus for a trap length.
    auto makeField = [&](int index, const FieldFormat& format, const QString& name) {
        auto* f = new EntryField(boxes_, frame_);
        f->setObjectName(name);
        f->setFieldFormat(format);
        f->setCaretSizes(28, 2, 14);
        f->installEventFilter(this);
        // Text written by syncFromForm() also raises textChanged. syncing_ stops it here, so that
        // only the operator's changes reach the rules.
        connect(f, &QLineEdit::textChanged, this, [this, index](const QString& t) {
            if (syncing_) return;
            if (index >= LenFocus)
                form_.trapLenChanged(index - LenFocus, t.toStdString());
            else
                form_.channelChanged(index, t.toStdString());
        });
        connect(f, &EntryField::enterAccepted, this, [this] { focusNextChild(); });
        connect(f, &EntryField::escPressed, this, &frmTimerConfig::cancelClicked);
        // Insert switches every field of the form at once, shown or not.
        connect(f, &EntryField::overtypeModeChanged, this, [this](int mode) {
            // Slots 7 to 9 of channel_ are not filled by this form, hence the null test.
            for (auto* c : channel_)
                if (c) c->setOvertypeMode(mode);
            for (auto* c : trapLen_)
                if (c) c->setOvertypeMode(mode);
        });
        return f;
    };

    const int locationIds[7] = {2801, 2802, 2803, 2804, 2805, 2806, 2807};
    const int trapIds[7] = {2811, 2812, 2813, 2814, 2815, 2816, 2817};
    for (int r = 0; r < 7; ++r) {
        const auto i = static_cast<std::size_t>(r);
        const int top = rowTop(r);
        location_[i] = new QLabel(frame_);
        location_[i]->setTextFormat(Qt::PlainText);
        location_[i]->setObjectName(QStringLiteral("lblLocation%1").arg(r));
        location_[i]->setProperty(TextIdProperty, locationIds[r]);
        location_[i]->setGeometry(colLocation, top, 156, 32);
        channel_[i] = makeField(r, {0, 3, 0}, QStringLiteral("Channel%1").arg(r));
        channel_[i]->setGeometry(colChannel, top, 70, 32);
        trapLabel_[i] = new QLabel(frame_);
        trapLabel_[i]->setTextFormat(Qt::PlainText);
        trapLabel_[i]->setObjectName(QStringLiteral("lblTrap%1").arg(r));
        trapLabel_[i]->setProperty(TextIdProperty, trapIds[r]);
        trapLabel_[i]->setGeometry(colTrap, top, 226, 32);
        // Trap channels sit ten above the channel of their row: row 6 has its channel in slot 6
        // and its trap channel in slot 16.
        channel_[i + 10] = makeField(r + 10, {0, 3, 0}, QStringLiteral("Channel%1").arg(r + 10));
        channel_[i + 10]->setGeometry(colTrapChannel, top, 70, 32);
        trapLen_[i] = makeField(LenFocus + r, {5, 6, 2}, QStringLiteral("TrapLen%1").arg(r));
        trapLen_[i]->setGeometry(colLength, top, 100, 32);
        units_[i] = new QLabel(QStringLiteral("m"), frame_);
        units_[i]->setTextFormat(Qt::PlainText);
        units_[i]->setObjectName(QStringLiteral("Units%1").arg(r));
        units_[i]->setGeometry(colUnits, top, 24, 32);
    }

    auto makeButton = [&](const QString& name, int textId) {
        auto* b = new QPushButton(frame_);
        b->setObjectName(name);
        b->setProperty(TextIdProperty, textId);
        // Pressing a button must not run a field's rules first and again.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // The large button takes the same place as the trap caption of its row, and the small one goes
    // with the open trap. syncFromForm() shows one or the other, never both.
    trap0_ = makeButton(QStringLiteral("cmdTrap0"), 2809);
    trap0_->setGeometry(colTrap, rowTop(0), 226, 32);
    trap6_ = makeButton(QStringLiteral("cmdTrap6"), 2818);
    trap6_->setGeometry(colTrap, rowTop(6), 226, 32);
    trap10_ = makeButton(QStringLiteral("cmdTrap10"), 2810);
    trap10_->setGeometry(colTrapChannel, rowTop(0) - 20, 190, 18);
    trap16_ = makeButton(QStringLiteral("cmdTrap16"), 2819);
    trap16_->setGeometry(colTrapChannel, rowTop(6) + 34, 190, 18);
    ok_ = makeButton(QStringLiteral("cmdOkay"), textid::Okay);
    ok_->setGeometry(554, 410, 110, 34);
    cancel_ = makeButton(QStringLiteral("cmdCancel"), textid::Cancel);
    cancel_->setGeometry(672, 410, 110, 34);
    // The number is what cmdTrap() of the rules receives: 0 and 6 belong to the large buttons, 10
    // and 16 to the small ones. A structured binding cannot be captured by name in C++17, so the
    // lambda copies it with index = index.
    for (auto [button, index] : {std::pair{trap0_, 0}, {trap6_, 6}, {trap10_, 10}, {trap16_, 16}}) {
        connect(button, &QPushButton::clicked, this, [this, index = index] {
            // The buttons do not take the focus, so the click itself sends the field no FocusOut.
            // The field is judged here first, before the rules switch the trap.
            if (focused_ >= 0) lostFocus(focused_);
            form_.cmdTrap(index);
            syncFromForm();
        });
    }
    connect(ok_, &QPushButton::clicked, this, &frmTimerConfig::okClicked);
    connect(cancel_, &QPushButton::clicked, this, &frmTimerConfig::cancelClicked);

    setProperty(TextIdProperty, 2800);
    TranslateForm(this, boxes_.texts());
    frame_->setTitle(stripped(boxes_.texts(), 2800));
    // Done after TranslateForm, so that the stripped captions are the ones that remain.
    for (int r = 0; r < 7; ++r) {
        location_[static_cast<std::size_t>(r)]->setText(stripped(boxes_.texts(), locationIds[r]));
        trapLabel_[static_cast<std::size_t>(r)]->setText(stripped(boxes_.texts(), trapIds[r]));
    }
    for (int k = 0; k < 5; ++k) title_[static_cast<std::size_t>(k)]->setText(stripped(boxes_.texts(), titleIds[k]));
    for (QWidget* w : findChildren<QLabel*>()) SetCtlFont(w, "Ms Sans Serif_14");
    for (auto* f : channel_)
        if (f) SetCtlFont(f, "Ms Sans Serif_14");
    for (auto* f : trapLen_) SetCtlFont(f, "Ms Sans Serif_14");
    SetCtlFont(trap0_, "Ms Sans Serif_12_Bold");
    SetCtlFont(trap6_, "Ms Sans Serif_12_Bold");
    SetCtlFont(trap10_, "Ms Sans Serif_8_Bold");
    SetCtlFont(trap16_, "Ms Sans Serif_8_Bold");
    // A trap button's caption keeps inside its button: a long one gets a
    // smaller font rather than being cut at both ends.
    for (QPushButton* b : {trap0_, trap6_, trap10_, trap16_}) {
        // Shrinks by half a point at a time until the text fits the width less 10, or the size is
        // down to 6. A small button is 190 wide and so has 180 for its text; from 8 points it
        // takes at most four steps.
        QFont f = b->font();
        const int room = b->width() - 10;
        while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(b->text()) > room)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        b->setFont(f);
    }
    QFont frameFont = frame_->font();
    frameFont.setBold(true);
    frame_->setFont(frameFont);

    // The tab order follows the grid as it stands on screen.
    QWidget* previous = nullptr;
    for (int row : rowOrder) {
        // Within a row the order is channel, trap channel, trap length, so the chain begins 0, 10,
        // length 0, 6, 16, length 6, then 1 and 11. Qt passes over hidden and disabled fields when
        // tabbing.
        for (QWidget* w : {static_cast<QWidget*>(channel_[static_cast<std::size_t>(row)]),
                           static_cast<QWidget*>(channel_[static_cast<std::size_t>(row + 10)]),
                           static_cast<QWidget*>(trapLen_[static_cast<std::size_t>(row)])}) {
            if (previous) setTabOrder(previous, w);
            previous = w;
        }
    }
    syncFromForm();
    // lostFocus() uses keys_ without a null test, so it must be set before a field can first lose
    // the focus.
    keys_ = new FormKeys(*this);
    keys_->escapes(cancel_);
}

// Takes the same numbers as the rules' cmdTrap(). Other numbers give a null pointer, which the
// caller has to expect.
QPushButton* frmTimerConfig::cmdTrap(int index) const {
    switch (index) {
        case 0:
            return trap0_;
        case 6:
            return trap6_;
        case 10:
            return trap10_;
        case 16:
            return trap16_;
        default:
            return nullptr;
    }
}

// Copies text, enabled rows and open traps from the rules to the widgets. It is called after the
// rules have run, since they may have changed fields other than the one in hand. syncing_ is
// cleared only at the end, when no more text is written.
void frmTimerConfig::syncFromForm() {
    syncing_ = true;
    for (int i = 0; i < Fields; ++i) {
        // Skips the gaps in the numbering. A number that isField() accepts must have a widget in
        // channel_, as the pointer is used without a test.
        if (!TimerConfigForm::isField(i)) continue;
        EntryField* f = channel_[static_cast<std::size_t>(i)];
        const QString t = qs(form_.Channel[static_cast<std::size_t>(i)]);
        // Writing the same text again would move the caret to the end and clear the selection, so
        // unchanged fields are left alone.
        if (f->text() != t) f->setText(t);
    }
    for (int r = 0; r < 7; ++r) {
        const QString t = qs(form_.TrapLen[static_cast<std::size_t>(r)]);
        if (trapLen_[static_cast<std::size_t>(r)]->text() != t) trapLen_[static_cast<std::size_t>(r)]->setText(t);
    }
    // Interval rows are greyed as a whole but stay visible, unlike the traps of rows 0 and 6,
    // which are hidden.
    for (int r = 1; r <= 5; ++r) {
        const auto i = static_cast<std::size_t>(r);
        for (QWidget* w : {static_cast<QWidget*>(location_[i]), static_cast<QWidget*>(channel_[i]),
                           static_cast<QWidget*>(trapLabel_[i]), static_cast<QWidget*>(channel_[i + 10]),
                           static_cast<QWidget*>(trapLen_[i]), static_cast<QWidget*>(units_[i])})
            w->setEnabled(form_.intervalRowsEnabled);
    }
    // An open trap shows its caption, channel, length, unit and the small button that closes it;
    // otherwise only the large button is shown. Hiding a field does not clear its value in the
    // rules.
    auto showTrap = [&](int row, bool shown, QPushButton* enable, QPushButton* disable) {
        const auto i = static_cast<std::size_t>(row);
        enable->setVisible(!shown);
        disable->setVisible(shown);
        trapLabel_[i]->setVisible(shown);
        channel_[i + 10]->setVisible(shown);
        trapLen_[i]->setVisible(shown);
        units_[i]->setVisible(shown);
    };
    showTrap(0, form_.startTrapShown, trap0_, trap10_);
    showTrap(6, form_.finishTrapShown, trap6_, trap16_);
    syncing_ = false;
}

// Turns a widget into its shared field number, or -1 if it is none of the entry fields. Unfilled
// slots are null and cannot match an existing object.
int frmTimerConfig::fieldOf(QObject* o) const {
    for (int i = 0; i < Fields; ++i)
        if (channel_[static_cast<std::size_t>(i)] == o) return i;
    for (int r = 0; r < 7; ++r)
        if (trapLen_[static_cast<std::size_t>(r)] == o) return LenFocus + r;
    return -1;
}

// Watches focus changes without consuming them: the event still goes on to the field. Once
// closing_ is set nothing more is judged, as the form's own closing takes the focus away too.
bool frmTimerConfig::eventFilter(QObject* watched, QEvent* event) {
    const int field = fieldOf(watched);
    if (field < 0 || closing_) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // A message box taking the focus for a moment is no field change.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (event->type() == QEvent::FocusIn)
                gotFocus(field);
            else
                lostFocus(field);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Remembers the field, so that a button press, which does not move the focus, can still have it
// judged. The rules may answer by changing values or by sending the focus elsewhere, so both are
// applied at once.
void frmTimerConfig::gotFocus(int field) {
    focused_ = field;
    if (field >= LenFocus)
        form_.trapLenGotFocus(field - LenFocus);
    else
        form_.channelGotFocus(field);
    syncFromForm();
    applyFocusRequest();
}

void frmTimerConfig::lostFocus(int field) {
    // Cleared only if it still names this field, so the mark of another field is not lost.
    if (focused_ == field) focused_ = -1;
    if (field >= LenFocus)
        form_.trapLenLostFocus(field - LenFocus);
    else
        form_.channelLostFocus(field);
    syncFromForm();
    // A field the rules refused asks for the focus back.
    if (form_.focusRequest >= 0) keys_->fieldRefused();
    applyFocusRequest();
}

// A negative request means there is nothing to do. It is reset before the focus moves, so that the
// focus events that follow do not serve it again.
void frmTimerConfig::applyFocusRequest() {
    const int request = form_.focusRequest;
    if (request < 0) return;
    form_.focusRequest = -1;
    QWidget* target = request >= LenFocus
                          ? static_cast<QWidget*>(trapLen_[static_cast<std::size_t>(request - LenFocus)])
                          : static_cast<QWidget*>(channel_[static_cast<std::size_t>(request)]);
    // After the focus change under way has finished.
    QTimer::singleShot(0, target, [target] { target->setFocus(Qt::OtherFocusReason); });
}

// Works in two stages: the current field is judged as if it had been left, then the rules check
// and store the form as a whole. A refusal in either stage leaves the form open.
void frmTimerConfig::okClicked() {
    if (focused_ >= 0) {
        // The field being left is judged first; a refusal there keeps the
        // form open with the focus where the rules put it.
        const int field = focused_;
        focused_ = -1;
        if (field >= LenFocus)
            form_.trapLenLostFocus(field - LenFocus);
        else
            form_.channelLostFocus(field);
        syncFromForm();
        if (form_.focusRequest >= 0) {
            applyFocusRequest();
            return;
        }
    }
    // On false the rules may have changed values and named a field to correct, so the texts are
    // refreshed before the focus is moved.
    const bool stored = form_.Okay();
    if (!stored) {
        syncFromForm();
        applyFocusRequest();
        return;
    }
    finish();
}

void frmTimerConfig::keyPressEvent(QKeyEvent* event) {
    // Esc is Cancel. A field passes its Esc on once it has cancelled: the
    // key ends here, or the main menu, back in the form's place by then,
    // would take it as its own Esc and ask to leave the program.
    if (event->key() == Qt::Key_Escape) {
        // When Esc came through an entry field, escPressed has already run cancelClicked() and set
        // closing_. The test keeps Cancel() from running twice.
        if (!closing_) cancelClicked();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// closing_ is set before the rules cancel, so a half-typed field is not judged when it loses the
// focus.
void frmTimerConfig::cancelClicked() {
    closing_ = true;
    form_.Cancel();
    finish();
}

void frmTimerConfig::finish() {
    closing_ = true;
    // In the main window the form stands in a frame of its own: the frame
    // goes with it, or it would stay empty over the main menu after the step.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

// The picture has a fixed size, so it has to be positioned again whenever the form around it
// changes size; resizeEvent() calls this each time.
void frmTimerConfig::place() {
    centrePicture(this, picture_, 2000);
}

void frmTimerConfig::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

}  // namespace vexal
