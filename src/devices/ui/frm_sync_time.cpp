/*
 * Fills five entry fields with the date and time held by the rules object, has them checked, then
 * transmits them and waits for a pulse. leave() passes a field's text to the rules and shows what
 * they return; after the fifth field it brings up the question. answer() checks all five again
 * before transmitting, and startWait() then starts the timer behind poll(). Cancelling, receiving
 * the pulse and destroying the window all go through finish(), which unloads the rules once.
 */
#include "devices/ui/frm_sync_time.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "devices/ptb_clock_set.h"
#include "devices/ui/device_form_style.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/translate_form.h"

namespace vexal {

namespace {

// Only the text id is stored here. The caption comes with the TranslateForm call near the end of
// the constructor, so a label made after that call would stay blank.
QLabel* label(QWidget* parent, int textId, int x, int y, int w) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setProperty(TextIdProperty, textId);
    l->setGeometry(x, y, w, 24);
    return l;
}

}  // namespace

frmSyncTime::frmSyncTime(PtbClockSet& rules, Boxes& boxes, QWidget* parent)
    : QDialog(parent), rules_(rules), boxes_(boxes), texts_(boxes.texts()) {
    setObjectName(QStringLiteral("frmSyncTime"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(560, 260);
    setProperty(TextIdProperty, devicetext::ClockSetCaption);
    QFont font(QStringLiteral("Courier New"), 12, QFont::Bold);
    setFont(font);

    label(this, devicetext::ClockSetTitle, 12, 10, 536)->setAlignment(Qt::AlignCenter);
    label(this, 2732, 40, 44, 220);   // "Date"
    label(this, 2733, 330, 44, 160);  // "Time"
    // Slot 0 is padding, so both arrays can be read with the field numbers 1 to 5. Fields 1 to 3
    // start at 40, 110 and 180 under the date heading, 4 and 5 at 330 and 400 under the time
    // heading.
    const int xs[] = {0, 40, 110, 180, 330, 400};
    const int headings[] = {0, 2734, 2735, 2736, 2737, 2738};
    for (int n = 1; n <= 5; ++n) {
        label(this, headings[n], xs[n], 72, 64);
        auto* f = new EntryField(boxes_, this, FieldOvertype::Own);
        f->setObjectName(QStringLiteral("txtData%1").arg(n));
        f->setGeometry(xs[n], 100, n == 3 ? 70 : 50, 30);
        f->setFieldFormat(FieldFormat{4, PtbClockSet::fieldLength(n), 0});
        f->setText(qs(rules_.Fields[static_cast<std::size_t>(n)]));
        fields_[static_cast<std::size_t>(n)] = f;
    }
    question_ = label(this, devicetext::ClockSetQuestion, 12, 150, 400);
    question_->setObjectName(QStringLiteral("lblTitle9"));
    auto* yn = new EntryField(boxes_, this, FieldOvertype::Own);
    yn->setObjectName(QStringLiteral("txtData6"));
    yn->setGeometry(420, 146, 30, 30);
    yn->setFieldFormat(FieldFormat{0, 1, 0});
    fields_[6] = yn;
    auto* waiting = new EntryField(boxes_, this, FieldOvertype::Own);
    waiting->setObjectName(QStringLiteral("txtData7"));
    waiting->setGeometry(12, 190, 536, 30);
    waiting->setReadOnly(true);
    fields_[7] = waiting;
    label(this, devicetext::ClockSetExit, 12, 228, 300);
    // The date and time are corrected in overtype mode; a refused key beeps,
    // Enter accepted by a field moves on as Tab does, Esc cancels.
    for (int n = 1; n <= 6; ++n) {
        EntryField* f = fields_[static_cast<std::size_t>(n)];
        f->setCaretSizes(14, 1, 7);
        f->setOvertypeMode(1);
        f->installEventFilter(this);
        connect(f, &EntryField::enterAccepted, this, [this, n] {
            if (n == 6)
                answer();
            else
                leave(n, true);
        });
    }

    TranslateForm(this, texts_);
    // The waiting line carries no text id, so its text is set directly. It stays hidden until
    // startWait() shows it.
    waiting->setText(qs(texts_.ResText(devicetext::AwaitingPulse)));
    question_->hide();
    yn->hide();
    waiting->hide();

    // Set up but not started: startWait() starts it after a successful transmission. At 50 ms it
    // reads about twenty times a second.
    wait_ = new QTimer(this);
    wait_->setInterval(50);
    connect(wait_, &QTimer::timeout, this, &frmSyncTime::poll);
}

// Covers a window destroyed before it was closed: the rules are still unloaded, and received_
// stays false. After an ordinary close, finish() returns at once. The rules are held by reference
// and must outlive the window.
frmSyncTime::~frmSyncTime() {
    finish(received_);
}

// Tab is caught here, before Qt moves the focus by itself, so that a refused value can keep the
// focus in its field. Returning true ends the key here.
bool frmSyncTime::eventFilter(QObject* watched, QEvent* event) {
    int n = 0;
    for (int k = 1; k <= 6; ++k)
        if (watched == fields_[static_cast<std::size_t>(k)]) n = k;
    if (n == 0) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // Enter and Esc go through the field's own rules; Tab leaves it.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab) {
            if (n == 6)
                answer();
            else
                leave(n, true);
            return true;
        }
    }
    // Only a mouse click elsewhere is judged here, because Enter and Tab have already called
    // leave() and would otherwise have the value checked twice. The other two tests keep a closing
    // window from judging its fields.
    if (event->type() == QEvent::FocusOut && n <= 5 && !finished_ && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::MouseFocusReason) leave(n, false);
    }
    return QDialog::eventFilter(watched, event);
}

void frmSyncTime::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Esc and the answer No come here, as does Qt when it closes a dialog from outside. The rules are
// unloaded before done() lets the caller of the modal window go on.
void frmSyncTime::reject() {
    finish(false);
    done(QDialog::Rejected);
}

// A refused value leaves the text as typed, selected for retyping; an accepted one is replaced by
// the text the rules return. byKey is true for Enter and Tab, and false for a mouse click or for a
// refusal found by answer(), where the focus must not move on.
void frmSyncTime::leave(int n, bool byKey) {
    QLineEdit* f = txtData(n);
    const auto kept = rules_.LeaveField(n, f->text().toStdString());
    if (!kept) {
        refuseBeep();
        f->setFocus();
        f->selectAll();
        return;
    }
    f->setText(qs(*kept));
    if (n < 5) {
        // A key moves on to the next field; a field left with the mouse
        // leaves the focus where the operator clicked.
        if (byKey) txtData(n + 1)->setFocus();
        return;
    }
    // After the minute, Enter or Tab asks whether to transmit.
    if (byKey) {
        question_->show();
        txtData(6)->show();
        // The question can come up more than once, so an earlier answer is cleared first.
        txtData(6)->clear();
        txtData(6)->setFocus();
    }
}

void frmSyncTime::refuseBeep() {
    boxes_.ui().beep();
}

// The answer is compared in upper case with the first letter of the translated Yes and No texts:
// if the text is Yes, a typed y becomes Y and matches. An empty answer takes the question away and
// returns to field 5; other input beeps and is selected.
void frmSyncTime::answer() {
    const std::string a = upperAscii(TrimStr(txtData(6)->text().toStdString()));
    const std::string yes = upperAscii(StripHotKeys(texts_.ResText(textid::Yes))).substr(0, 1);
    const std::string no = upperAscii(StripHotKeys(texts_.ResText(textid::No))).substr(0, 1);
    if (a.empty()) {
        question_->hide();
        txtData(6)->hide();
        txtData(5)->setFocus();
        return;
    }
    if (a == no) {
        reject();
        return;
    }
    if (a != yes) {
        refuseBeep();
        txtData(6)->selectAll();
        return;
    }
    // Every field must stand as accepted before anything goes out.
    for (int n = 1; n <= 5; ++n) {
        // Checked in order from 1 to 5, stopping at the first refusal. leave() then repeats the
        // check for that field, which gives the beep and moves the focus there.
        if (!rules_.LeaveField(n, txtData(n)->text().toStdString())) {
            leave(n, false);
            return;
        }
    }
    if (rules_.Transmit().empty()) {
        // No reply: the operator may answer again.
        txtData(6)->setFocus();
        return;
    }
    startWait();
}

// The five values are locked for the duration of the wait. repaint() draws the waiting line at
// once instead of at the next turn of the event loop, and earlier input is discarded before the
// timer can make its first read.
void frmSyncTime::startWait() {
    question_->hide();
    txtData(6)->hide();
    for (int n = 1; n <= 5; ++n) txtData(n)->setEnabled(false);
    txtData(7)->show();
    txtData(7)->setFocus();
    repaint();
    rules_.DiscardWaiting();
    wait_->start();
}

// The finished_ test comes first, so that rules already unloaded are not asked again.
void frmSyncTime::poll() {
    if (finished_ || !rules_.PulseArrived()) return;
    finish(true);
    done(QDialog::Accepted);
}

// The first call settles the outcome and later ones return at once, so Unload() runs a single time
// and a received pulse cannot turn into a cancel.
void frmSyncTime::finish(bool received) {
    if (finished_) return;
    finished_ = true;
    received_ = received;
    if (wait_) wait_->stop();
    rules_.Unload();
}

}  // namespace vexal
