/*
 * Shows an EetCalculator in a dialog and hands it each entry when the operator leaves the field.
 * The constructor builds and fills the controls; after that eventFilter follows the keys and focus
 * changes of the entry fields, passes a left field's text to calc_ and has syncFromModel write the
 * model's rows and results back over the controls. Apply and Clear All call the model directly and
 * end in afterAction, which closes the window or refreshes it. The sum, mean and differences are
 * the model's work; here times are only reformatted.
 */
#include "editing/ui/frm_eet_calc.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "common/time_routines.h"
#include "editing/eet_calculator.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"

namespace vexal {

namespace {
// Top edge of a row in form units, before px(). Row 1 is at 800 and row 10 at 800 + 500 * 9 =
// 5300; row 0, the racer's own, stands at 6800, below the sum and its divisor.
int calcRowTop(int row) {
    return row == 0 ? 6800 : 800 + 500 * (row - 1);
}
}  // namespace

// calc and boxes are kept as references and must outlive the window. The window flags give a title
// bar without a close button, so the ways out are the buttons and Escape.
frmEETCalc::frmEETCalc(EetCalculator& calc, const Texts& texts, Boxes& boxes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), calc_(calc), boxes_(boxes) {
    setObjectName("frmEETCalc");
    auto* frame = new QGroupBox(this);
    frame->setObjectName("Frame1");
    const std::string caption = fillPlaceholders(
        texts.ResText(6251), {{"XcccX", std::to_string(calc.EetCategory)}, {"XrrrX", std::to_string(calc.EetRun)}});
    frame->setTitle(QString::fromStdString(caption));
    setWindowTitle(frame->title());
    QFont small("Courier New", 8);
    // Column heads and the legend: bold labels.
    auto bold = [&](const std::string& text, int left, int top, int width, int height) {
        auto* l = new QLabel(QString::fromStdString(text), frame);
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(px(left), px(top), px(width), px(height));
        QFont f("Courier New", 10);
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    const std::pair<int, int> heads[] = {{6252, 800},  {6253, 1450}, {6254, 2750},
                                         {6255, 4150}, {6257, 5550}, {6258, 6950}};
    for (const auto& [id, left] : heads) bold(texts.ResText(id), left, 300, 1400, 400);
    // The keys of the time fields, on the right.
    bold(texts.ResText(6261), 8300, 800, 1500, 400)->setObjectName("LegendCommands");
    bold(texts.ResText(6262) + "\n" + texts.ResText(6263), 8300, 1300, 1500, 700)->setObjectName("LegendClear");
    bold(texts.ResText(6266) + "\n" + texts.ResText(6267), 8300, 3300, 1500, 700)->setObjectName("LegendToggle");
    auto label = [&](int left, int top, int width) {
        auto* l = new QLabel(frame);
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(px(left), px(top), px(width), px(400));
        l->setFont(small);
        return l;
    };
    auto field = [&](int left, int top, int width, double code, int length, int decimals) {
        auto* e = new EntryField(boxes, frame);
        e->setGeometry(px(left), px(top), px(width), px(400));
        e->setFont(small);
        e->setFieldFormat(FieldFormat{code, length, decimals});
        e->setCaretSizes(14, 1, 7);
        e->installEventFilter(this);
        // Enter only moves the focus on; the entry is taken by the FocusOut this causes, just as
        // after Tab or a click.
        connect(e, &EntryField::enterAccepted, this, [this] { focusNextChild(); });
        connect(e, &EntryField::escPressed, this, &QDialog::reject);
        return e;
    };
    // A loaded secondary file locks the finishes, and starts are open only for calculation type
    // "H". A disabled field takes no focus, so its rules in eventFilter do not run.
    const bool finishes = !calc.SecondaryFileLoaded;
    const bool starts = calc.EetCalcType == "H";
    for (int row = 0; row <= 10; ++row) {
        const std::size_t r = static_cast<std::size_t>(row);
        const int top = calcRowTop(row);
        bib_[r] = field(800, top, 550, 4.0, 4, 0);
        bib_[r]->setObjectName(QString("Bib_%1").arg(row));
        // Row 0 gets a bib field too, but hidden, so loops over the rows need no special case;
        // eetBib_ shows the racer's bib instead.
        bib_[r]->setVisible(row > 0);
        primary_[r] = label(1450, top, 1250);
        finish_[r] = field(2750, top, 1350, 7.2, 12, 3);
        finish_[r]->setObjectName(QString("HandFinish_%1").arg(row));
        finish_[r]->setEnabled(finishes);
        start_[r] = field(4150, top, 1350, 7.2, 12, 3);
        start_[r]->setObjectName(QString("HandStart_%1").arg(row));
        start_[r]->setEnabled(starts);
        secondary_[r] = label(5550, top, 1300);
        diff_[r] = label(7175, top, 900);
    }
    eetBib_ = label(120, calcRowTop(0), 650);
    calculated_ = label(6950, 5800, 1200);
    label(6950, 6300, 1000)->setText("/ 10");
    label(7000, calcRowTop(0), 150)->setText("+");
    // Lies exactly over diff_[0] and hides it, being made later and given a filled background
    // below.
    calcDiff_ = label(7175, calcRowTop(0), 900);
    label(8150, calcRowTop(0), 150)->setText("=");
    calcPrim_ = label(8350, calcRowTop(0), 1200);
    for (QLabel* l : {eetBib_, calcDiff_, calcPrim_}) {
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor(192, 255, 192));
        p.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(p);
    }
    okay_ = new QPushButton(frame);
    okay_->setProperty(TextIdProperty, 1090);
    okay_->setGeometry(px(5550), px(7300), px(1300), px(450));
    clear_ = new QPushButton(frame);
    clear_->setProperty(TextIdProperty, 1089);
    clear_->setGeometry(px(6950), px(7300), px(1300), px(450));
    cancel_ = new QPushButton(frame);
    cancel_->setProperty(TextIdProperty, 1013);
    cancel_->setGeometry(px(8350), px(7300), px(1300), px(450));
    connect(okay_, &QPushButton::clicked, this, [this] {
        // The report is written and shown with the calculator already gone.
        calc_.Apply([this] { hide(); });
        afterAction();
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        calc_.ClearAll();
        afterAction();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this, texts, "keep");
    frame->setGeometry(px(60), px(60), px(9900), px(7900));
    setFixedSize(px(10020), px(8020));
    syncFromModel();
    // eventFilter uses keys_ without testing it, so no field may get the focus before this line.
    keys_ = new FormKeys(*this);
    keys_->escapes(cancel_);
}

frmEETCalc::~frmEETCalc() = default;

// Writes the whole model over the controls. An entry field is set only where its text differs, so
// one that already agrees is left untouched. Text not yet handed to calc_ would be lost here, so
// eventFilter passes on a left field's text first.
void frmEETCalc::syncFromModel() {
    for (int row = 0; row <= 10; ++row) {
        const std::size_t r = static_cast<std::size_t>(row);
        const EetRow& m = calc_.rows[r];
        if (bib_[r]->text().toStdString() != m.bib) bib_[r]->setText(QString::fromStdString(m.bib));
        if (finish_[r]->text().toStdString() != m.finish) finish_[r]->setText(QString::fromStdString(m.finish));
        if (start_[r]->text().toStdString() != m.start) start_[r]->setText(QString::fromStdString(m.start));
        primary_[r]->setText(QString::fromStdString(m.primary));
        secondary_[r]->setText(QString::fromStdString(m.secondary));
        diff_[r]->setText(QString::fromStdString(m.diff));
    }
    eetBib_->setText(QString::fromStdString(calc_.EetBibText));
    calculated_->setText(QString::fromStdString(calc_.result.Calculated));
    calcDiff_->setText(QString::fromStdString(calc_.result.CalcDiff));
    calcPrim_->setText(QString::fromStdString(calc_.result.CalcPrim));
    okay_->setEnabled(calc_.okayEnabled);
}

void frmEETCalc::afterAction() {
    if (calc_.closed) {
        accept();
        return;
    }
    syncFromModel();
}

bool frmEETCalc::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // F4 clears a finish, F9 a start; F8 shows a time as seconds or as a clock time.
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (int row = 0; row <= 10; ++row) {
            const std::size_t r = static_cast<std::size_t>(row);
            const bool finish = watched == finish_[r], start = watched == start_[r];
            if (!finish && !start) continue;
            auto* e = static_cast<EntryField*>(watched);
            if ((finish && key == Qt::Key_F4) || (start && key == Qt::Key_F9)) {
                // Only the shown text is cleared; the model learns of it when the field is left,
                // like any typed change.
                e->clear();
                return true;
            }
            if (key == Qt::Key_F8) {
                e->setText(QString::fromStdString(toggleTimeText(e->fieldText())));
                return true;
            }
        }
    }
    // A message box shown by a rule takes the focus and gives it back. Those events find busy_ set
    // and are only passed on; otherwise a rule would start inside another.
    if (busy_ || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut))
        return QDialog::eventFilter(watched, event);
    for (int row = 0; row <= 10; ++row) {
        const std::size_t r = static_cast<std::size_t>(row);
        EntryField* e = static_cast<EntryField*>(watched);
        const bool in = event->type() == QEvent::FocusIn;
        busy_ = true;
        if (watched == bib_[r] && !in) {
            // Stored first, because CheckReferenceBib is given only the row number, not the text.
            calc_.rows[r].bib = e->fieldText();
            // A bib refused with a message is typed again in its own field.
            if (!calc_.CheckReferenceBib(row) && !TrimStr(e->fieldText()).empty()) {
                keys_->fieldRefused();
                // Qt is still moving the focus during this event, so setFocus waits for the event
                // loop. With e as the timer's context, nothing is called if the field is gone by
                // then.
                QTimer::singleShot(0, e, [e] { e->setFocus(); });
            }
        } else if (watched == finish_[r]) {
            // A row is filled in order: a finish needs a bib, and a start needs a finish. Entering
            // too early shows a message and sends the focus back to the field that is still blank.
            if (in && TrimStr(calc_.rows[r].bib).empty()) {
                boxes_.ShowMsg(56);
                QTimer::singleShot(0, bib_[r], [b = bib_[r]] { b->setFocus(); });
            } else if (in) {
                // A time already there goes to seconds and back, so it is edited in one uniform
                // form; a blank stays blank.
                if (!TrimStr(e->fieldText()).empty())
                    e->setText(QString::fromStdString(SecsToTime(TimeToSecs(TrimStr(e->fieldText())), 3, 0)));
            } else {
                calc_.FinishLeft(row, e->fieldText());
            }
        } else if (watched == start_[r]) {
            if (in && TrimStr(calc_.rows[r].finish).empty()) {
                boxes_.ShowMsg(57);
                QTimer::singleShot(0, finish_[r], [f = finish_[r]] { f->setFocus(); });
            } else if (in) {
                if (!TrimStr(e->fieldText()).empty())
                    e->setText(QString::fromStdString(SecsToTime(TimeToSecs(TrimStr(e->fieldText())), 3, 0)));
            } else {
                calc_.StartLeft(row, e->fieldText());
                // A start left blank after its finish is asked for where it is.
                if (TrimStr(e->fieldText()).empty() && !TrimStr(calc_.rows[r].finish).empty()) {
                    keys_->fieldRefused();
                    QTimer::singleShot(0, e, [e] { e->setFocus(); });
                }
            }
        } else {
            // Nothing to do for this row. Without the reset, busy_ would stay set after the last
            // row and later focus changes would be ignored.
            busy_ = false;
            continue;
        }
        // Entering a field changes nothing in the model, so only leaving one needs a refresh. A
        // widget belongs to one row, hence the break.
        busy_ = false;
        if (!in) syncFromModel();
        break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vexal
