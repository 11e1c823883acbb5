/*
 * Builds a fixed-size modal-style dialog from the rows of a LimitsForm and passes the operator's
 * answers back to it. The constructor makes controls for shown rows only, so the control arrays
 * hold null elsewhere and the other methods test for that. Typed answers reach the model when a
 * box loses the focus, and again on OK; Yes/No answers reach it on each click. The model judges
 * every answer, and the dialog closes as accepted only when its Okay returns true.
 */
#include "setup/ui/frm_chg_limits.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/boxes.h"
#include "common/texts.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"
#include "setup/limits_form.h"

namespace vexal {

namespace {
constexpr int kRowStep = 360;
constexpr int kLabelWidth = 4755;
constexpr int kAnswerWidth = 2200;
}  // namespace

frmChgLimits::frmChgLimits(LimitsForm& form, const Texts& texts, Boxes& boxes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), form_(form) {
    setObjectName("frmChgLimits");
    setWindowTitle(QString::fromStdString(texts.ResText(5500)));
    auto* frame = new QGroupBox(QString::fromStdString(texts.ResText(5500)), this);
    frame->setObjectName("Frame1");
    int top = 400;
    const bool displayRows = form_.rows[9].shown;
    for (int n = 0; n < kLimitRows; ++n) {
        const LimitsRow& row = form_.rows[static_cast<std::size_t>(n)];
        // Without a board the display rows give up their room.
        const bool skipped = !displayRows && n >= 9 && n <= 12;
        // A hidden row normally leaves a blank gap, but hidden rows 9 to 12 take no space when row
        // 9 is hidden. With all four hidden, row 13 starts at 400 + 9 * 360 = 3640 instead of 400
        // + 13 * 360 = 5080.
        if (!row.shown) {
            if (!skipped) top += kRowStep;
            continue;
        }
        auto* label = new QLabel(QString::fromStdString(row.label), frame);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QString("ParmQues_%1").arg(n));
        label->setGeometry(px(120), px(top), px(kLabelWidth), px(kRowStep));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        labels_[static_cast<std::size_t>(n)] = label;
        const int left = 120 + kLabelWidth + 120;
        if (row.yesNo) {
            // All the radio buttons share one parent, which by default would make them a single
            // exclusive set. A group per row lets each question keep its own answer.
            auto* group = new QButtonGroup(this);
            auto* yes = new QRadioButton("Yes", frame);
            auto* no = new QRadioButton("No", frame);
            yes->setGeometry(px(left), px(top), px(kAnswerWidth / 2), px(kRowStep));
            no->setGeometry(px(left + kAnswerWidth / 2), px(top), px(kAnswerWidth / 2), px(kRowStep));
            group->addButton(yes);
            group->addButton(no);
            connect(yes, &QRadioButton::clicked, this, [this, n] {
                form_.choose(n, true);
                showPairs();
            });
            connect(no, &QRadioButton::clicked, this, [this, n] { form_.choose(n, false); });
            yes_[static_cast<std::size_t>(n)] = yes;
            no_[static_cast<std::size_t>(n)] = no;
        } else {
            auto* e = new EntryField(boxes, frame);
            e->setObjectName(QString("ParmAns_%1").arg(n));
            e->setGeometry(px(left), px(top), px(kAnswerWidth), px(kRowStep - 30));
            e->setFieldFormat(row.format);
            e->setCaretSizes(14, 1, 7);
            e->setFormKeyPreview(true);
            e->setText(QString::fromStdString(row.text));
            e->installEventFilter(this);
            // Moving on takes the focus from the box, so Enter runs the same FocusOut check as
            // Tab.
            connect(e, &EntryField::enterAccepted, this, [this] { focusNextChild(); });
            connect(e, &EntryField::escPressed, this, &frmChgLimits::reject);
            answers_[static_cast<std::size_t>(n)] = e;
        }
        top += kRowStep;
    }
    showPairs();
    okay_ = new QPushButton(frame);
    okay_->setObjectName("cmdOkay");
    okay_->setProperty(TextIdProperty, 1082);
    cancel_ = new QPushButton(frame);
    cancel_->setObjectName("cmdCancel");
    cancel_->setProperty(TextIdProperty, 1013);
    okay_->setGeometry(px(2400), px(top + 200), px(1400), px(400));
    cancel_->setGeometry(px(4000), px(top + 200), px(1400), px(400));
    connect(okay_, &QPushButton::clicked, this, &frmChgLimits::okay);
    connect(cancel_, &QPushButton::clicked, this, &frmChgLimits::reject);
    TranslateForm(this, texts, "keep");
    // Margin, label, gap, answer and right margin: 120 + 4755 + 120 + 2200 + 240 = 7435, before
    // px() converts it.
    const int width = 120 + kLabelWidth + 120 + kAnswerWidth + 240;
    frame->setGeometry(px(60), px(60), px(width), px(top + 800));
    setFixedSize(px(width + 120), px(top + 920));
    keys_ = new FormKeys(*this);
    keys_->escapes(cancel_);
}

// Copies the model's Yes/No answers to the buttons. A row whose answer is still unset is passed
// over, leaving its buttons as they are. setChecked does not emit clicked, so this never calls
// choose again.
void frmChgLimits::showPairs() {
    for (int n = 0; n < kLimitRows; ++n) {
        const LimitsRow& row = form_.rows[static_cast<std::size_t>(n)];
        if (!row.yesNo || !yes_[static_cast<std::size_t>(n)] || !row.yes) continue;
        yes_[static_cast<std::size_t>(n)]->setChecked(*row.yes);
        no_[static_cast<std::size_t>(n)]->setChecked(!*row.yes);
    }
}

bool frmChgLimits::eventFilter(QObject* watched, QEvent* event) {
    for (int n = 0; n < kLimitRows; ++n) {
        EntryField* e = answers_[static_cast<std::size_t>(n)];
        if (!e || e != watched) continue;
        LimitsRow& row = form_.rows[static_cast<std::size_t>(n)];
        if (event->type() == QEvent::FocusIn) {
            // The normalised answer is what the operator edits.
            e->setText(QString::fromStdString(row.answer));
        } else if (event->type() == QEvent::FocusOut) {
            row.text = e->fieldText();
            if (!form_.LeaveField(n)) {
                keys_->fieldRefused();
                // The focus is still moving while this event is handled, so the return to the
                // refused box waits for the event loop. With the box as context, the call is
                // dropped if the box is destroyed first.
                QTimer::singleShot(0, e, [e] { e->setFocus(); });
            }
        }
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmChgLimits::okay() {
    // Stores what every box shows before the form is judged, including an edit in a box that still
    // has the focus.
    for (int n = 0; n < kLimitRows; ++n)
        if (EntryField* e = answers_[static_cast<std::size_t>(n)])
            form_.rows[static_cast<std::size_t>(n)].text = e->fieldText();
    if (form_.Okay()) accept();
}

}  // namespace vexal
