/*
 * Lays out the window in which an operator describes a timer's line, and carries values both ways
 * between its fields and UnlistedTimerLayout. A 100 ms timer asks the rules for new bytes; a
 * learned line reaches the fields through fromRules, while typing goes back through toRules, and
 * syncing_ keeps the two from feeding each other. Okay and Cancel both end in close, which does
 * its work once: it stops the polling, restores the settings unless a layout was accepted, and
 * unloads the rules.
 */
#include "devices/ui/frm_timer_other.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "common/boxes.h"
#include "common/texts.h"
#include "devices/ui/device_form_style.h"
#include "devices/unlisted_timer_layout.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"

namespace vexal {

namespace {

// Both rulers open with three blanks, so column n is at index n + 2: the tens digit 1 is at index
// 12, over the 0 of column 10. The two strings must change together.
constexpr const char* RulerTens = "            1         2         3         4         5";
constexpr const char* RulerUnits = "   12345678901234567890123456789012345678901234567890";

}  // namespace

frmTimerOther::frmTimerOther(UnlistedTimerLayout& rules, Boxes& boxes, QWidget* parent)
    : QDialog(parent), rules_(rules), boxes_(boxes) {
    setObjectName(QStringLiteral("frmTimerOther"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(760, 470);
    setProperty(TextIdProperty, devicetext::OtherTimerFrame);
    const QFont mono(QStringLiteral("Courier New"), 14, QFont::Bold);
    const QFont field(QStringLiteral("Courier New"), 12, QFont::Bold);

    auto* prompt = new QLabel(QStringLiteral("Communications Settings : "), this);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setGeometry(12, 10, 260, 24);
    link_ = new QLabel(qs(rules_.LinkText), this);
    link_->setTextFormat(Qt::PlainText);
    link_->setObjectName(QStringLiteral("lblCom"));
    link_->setGeometry(272, 10, 470, 24);
    for (const auto& [text, y] : {std::pair{RulerTens, 44}, std::pair{RulerUnits, 68}}) {
        auto* ruler = new QLabel(QString::fromLatin1(text), this);
        ruler->setTextFormat(Qt::PlainText);
        ruler->setFont(mono);
        ruler->setGeometry(12, y, 736, 24);
    }
    pulse_ = new QLineEdit(this);
    pulse_->setObjectName(QStringLiteral("Pulse"));
    pulse_->setFont(mono);
    // The box starts past the rulers' three blanks, less 4 pixels, to bring the line's first
    // character under column 1. The columns match only while box and rulers share the same
    // fixed-pitch font.
    pulse_->setGeometry(12 + QFontMetrics(mono).horizontalAdvance(QStringLiteral("   ")) - 4, 92, 700, 30);
    pulse_->setEnabled(false);
    auto* pulsePrompt = new QLabel(this);
    pulsePrompt->setTextFormat(Qt::PlainText);
    pulsePrompt->setProperty(TextIdProperty, devicetext::TransmitAnyPulse);
    pulsePrompt->setGeometry(12, 128, 600, 24);

    static const char* names[] = {"", "Channel Name", "TOD Hours", "TOD Minutes", "TOD Seconds", "TOD Decimals"};
    // e runs on through entry_: five rows of four widgets and three for the line end fill 23 of
    // its 24 places. The last stays null, which is why fromRules tests each pointer.
    std::size_t e = 0;
    for (int n = 1; n <= 5; ++n) {
        const int y = 160 + (n - 1) * 40;
        auto* startLabel = new QLabel(QString::fromLatin1(names[n]) + QStringLiteral(" Start Column : "), this);
        startLabel->setTextFormat(Qt::PlainText);
        startLabel->setGeometry(12, y, 330, 30);
        auto* lenLabel = new QLabel(QStringLiteral("Name LEN : "), this);
        lenLabel->setTextFormat(Qt::PlainText);
        lenLabel->setGeometry(430, y, 140, 30);
        auto makeField = [&](const QString& name, int x) {
            auto* f = new EntryField(boxes_, this);
            f->setObjectName(name);
            f->setFont(field);
            f->setGeometry(x, y, 60, 30);
            numberField(f);
            return f;
        };
        col_[static_cast<std::size_t>(n)] = makeField(QStringLiteral("Col%1").arg(n), 350);
        len_[static_cast<std::size_t>(n)] = makeField(QStringLiteral("cLen%1").arg(n), 570);
        entry_[e++] = startLabel;
        entry_[e++] = lenLabel;
        entry_[e++] = col_[static_cast<std::size_t>(n)];
        entry_[e++] = len_[static_cast<std::size_t>(n)];
    }
    auto* eolLabel = new QLabel(QStringLiteral("End Of Line Character : "), this);
    eolLabel->setTextFormat(Qt::PlainText);
    eolLabel->setGeometry(12, 362, 330, 30);
    eol_ = new EntryField(boxes_, this);
    eol_->setObjectName(QStringLiteral("cEOL"));
    eol_->setFont(field);
    eol_->setGeometry(350, 362, 60, 30);
    numberField(eol_);
    auto* ascii = new QLabel(QStringLiteral(" Ascii Value"), this);
    ascii->setTextFormat(Qt::PlainText);
    ascii->setGeometry(412, 362, 200, 30);
    entry_[e++] = eolLabel;
    entry_[e++] = eol_;
    entry_[e++] = ascii;

    okay_ = new QPushButton(this);
    okay_->setObjectName(QStringLiteral("cmdOkay"));
    okay_->setProperty(TextIdProperty, textid::Okay);
    okay_->setGeometry(420, 414, 150, 40);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    cancel_->setProperty(TextIdProperty, textid::Cancel);
    cancel_->setGeometry(590, 414, 150, 40);
    connect(okay_, &QPushButton::clicked, this, [this] { okay(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

    TranslateForm(this, boxes_.texts());
    // Has to follow the creation of all the fields, since it writes to each of them.
    fromRules();

    poll_ = new QTimer(this);
    poll_->setInterval(100);
    connect(poll_, &QTimer::timeout, this, &frmTimerOther::poll);
    poll_->start();
    new FormKeys(*this);
}

frmTimerOther::~frmTimerOther() {
    // Covers a window destroyed without Okay or Cancel: accepted_ is still false, so the old
    // settings come back and the link is closed. After either of them closed_ is set and this does
    // nothing.
    close(accepted_);
}

void frmTimerOther::numberField(EntryField* f) {
    // Columns, widths and the line end's code are whole numbers of three
    // digits at most; a refused key beeps. Enter accepted moves on as Tab
    // does; Esc cancels through the window.
    f->setFieldFormat(FieldFormat{4, 3, 0});
    f->setCaretSizes(28, 2, 14);
    // textChanged fires for texts set by the program as well as for typing, so toRules has to
    // check syncing_.
    connect(f, &QLineEdit::textChanged, this, [this] { toRules(); });
    connect(f, &EntryField::enterAccepted, this, [this] { focusNextChild(); });
}

// syncing_ is held while the texts are set. Without it, clearing Col(1) after a new line was
// learned would run toRules at once and write the old texts still shown in Col(2) to Col(5) back
// over the rules' empty ones.
void frmTimerOther::fromRules() {
    syncing_ = true;
    for (int n = 1; n <= 5; ++n) {
        Col(n)->setText(qs(rules_.Col[static_cast<std::size_t>(n)]));
        cLen(n)->setText(qs(rules_.Len[static_cast<std::size_t>(n)]));
    }
    eol_->setText(qs(rules_.Eol));
    eol_->setEnabled(rules_.EolEnabled);
    pulse_->setText(qs(rules_.Pulse));
    for (QWidget* w : entry_)
        if (w) w->setVisible(rules_.TodVisible);
    okay_->setEnabled(rules_.OkayEnabled);
    syncing_ = false;
}

// Copies all the fields, not just the one changed, then calls TOD_Visible(true) to have the rules
// work out again whether Okay may be pressed.
void frmTimerOther::toRules() {
    if (syncing_) return;
    for (int n = 1; n <= 5; ++n) {
        rules_.Col[static_cast<std::size_t>(n)] = Col(n)->text().toStdString();
        rules_.Len[static_cast<std::size_t>(n)] = cLen(n)->text().toStdString();
    }
    rules_.Eol = eol_->text().toStdString();
    rules_.TOD_Visible(true);
    okay_->setEnabled(rules_.OkayEnabled);
}

void frmTimerOther::poll() {
    // Asking bytesWaiting first keeps the window responsive: LearnTimerEol on a silent link would
    // go through four reads with pauses between them.
    if (closed_ || !rules_.bytesWaiting()) return;
    if (rules_.LearnTimerEol()) fromRules();
}

// A refusal comes back as the name of the first bad field and leaves the window open for
// correction. accepted_ is set only after the rules have stored the layout.
void frmTimerOther::okay() {
    toRules();
    const std::string refused = rules_.Okay();
    if (!refused.empty()) {
        // The field to correct; nothing is stored.
        boxes_.ShowMsg(0, boxes_.texts().ResText(textid::EntryError) + " " + refused);
        return;
    }
    accepted_ = true;
    close(true);
    done(QDialog::Accepted);
}

// Reached from the Cancel button and from QDialog's own handling of Esc, so both restore the
// settings before the dialog ends.
void frmTimerOther::reject() {
    close(false);
    done(QDialog::Rejected);
}

// closed_ is set before anything else, so a second call, such as the destructor's, neither
// restores nor unloads again. Cancel comes before Unload, which therefore reads the restored
// TimerModel.
void frmTimerOther::close(bool accepted) {
    if (closed_) return;
    closed_ = true;
    if (poll_) poll_->stop();
    if (!accepted) rules_.Cancel();
    rules_.Unload();
}

}  // namespace vexal
