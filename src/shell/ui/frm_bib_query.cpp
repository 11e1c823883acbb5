/*
 * Puts a bib or category question to the operator in a frameless modal box and returns the reply
 * as text. The caller's texts shape the box when it is built, and a blank title turns it into the
 * category form. The exit button, Enter and a double-click on the footer each settle answer_
 * before they end the dialog, because ask() reads only answer_ once the box has closed.
 */
#include "shell/ui/frm_bib_query.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/text_routines.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_keys.h"

namespace vexal {

namespace {
// QString::fromStdString reads the bytes as UTF-8, so the texts must arrive in that encoding.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

frmBibQuery::frmBibQuery(Boxes& boxes, const BibQueryTexts& t, QWidget* parent) : QDialog(parent) {
    // The style sheet below selects the dialog by this name; changing one without the other loses
    // the blue background.
    setObjectName("frmBibQuery");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    QFont font("Courier New");
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    setStyleSheet(
        "QDialog#frmBibQuery, QGroupBox { background: #0000C0; color: white; }"
        "QGroupBox { border: 1px solid white; margin-top: 1ex; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; color: white; }"
        "QLabel { color: white; }");

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    Frame1 = new QGroupBox(q(" " + t.QueryHeader + " "), this);
    auto* inFrame = new QVBoxLayout(Frame1);
    auto* top = new QHBoxLayout;
    top->addStretch();
    cmdExit = new QPushButton("X", Frame1);
    cmdExit->setStyleSheet("background: #C00000; color: white;");
    cmdExit->setFixedWidth(cmdExit->fontMetrics().horizontalAdvance("XX") + 8);
    top->addWidget(cmdExit);
    inFrame->addLayout(top);
    auto* row = new QHBoxLayout;
    lblQuery = new QLabel(q(t.QueryPrompt), Frame1);
    // Without this, Qt guesses the format, and a text that looks like markup would be rendered
    // instead of shown as written.
    lblQuery->setTextFormat(Qt::PlainText);
    row->addWidget(lblQuery);
    // A bib or a category number: digits only, four at most, typed in
    // insert mode; a refused key beeps.
    txtQuery = new EntryField(boxes, Frame1, FieldOvertype::Own);
    txtQuery->setObjectName("txtQuery");
    txtQuery->setFieldFormat(FieldFormat{4, 4, 0});
    txtQuery->setCaretSizes(14, 1, 7);
    txtQuery->setOvertypeMode(0);
    // Room for five digits, one more than can be typed, plus 10 pixels.
    txtQuery->setFixedWidth(txtQuery->fontMetrics().horizontalAdvance("00000") + 10);
    txtQuery->setStyleSheet("background: white; color: black;");
    row->addWidget(txtQuery);
    row->addStretch();
    inFrame->addLayout(row);
    lblFooter = new QLabel(q(t.QueryFooter), Frame1);
    lblFooter->setTextFormat(Qt::PlainText);
    lblFooter->setAlignment(Qt::AlignCenter);
    // QLabel has no double-click signal, so eventFilter() picks the event up.
    lblFooter->installEventFilter(this);
    inFrame->addWidget(lblFooter);
    outer->addWidget(Frame1);
    lblTitle = new QLabel(q(t.QueryTitle), this);
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setStyleSheet("background: #FF0000; color: #FFFF00;");
    outer->addWidget(lblTitle);

    // A category question has no title and no footer; the footer's 0 choice
    // is there only when the core gave one.
    const bool category = TrimStr(t.QueryTitle).empty();
    lblTitle->setVisible(!category);
    // A footer text given with a blank title stays hidden, which also puts its double-click out of
    // reach.
    lblFooter->setVisible(!category && !TrimStr(t.QueryFooter).empty());

    connect(cmdExit, &QPushButton::clicked, this, [this] {
        answer_.reset();
        reject();
    });
    connect(txtQuery, &EntryField::enterAccepted, this, [this] { take(); });
    txtQuery->setFocus();
    new FormKeys(*this);
}

// The text is not converted to a number here, so "007" is passed on as "007".
void frmBibQuery::take() {
    const std::string typed = TrimStr(txtQuery->text().toStdString());
    // Enter on an empty field leaves without an answer.
    if (typed.empty()) {
        answer_.reset();
        reject();
        return;
    }
    answer_ = typed;
    accept();
}

// Gives the same answer as typing 0 and pressing Enter. Returning true ends the handling of the
// event here; everything else goes on to QDialog.
bool frmBibQuery::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblFooter && event->type() == QEvent::MouseButtonDblClick) {
        answer_ = std::string("0");
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// exec() blocks until the box closes. Its result code is not needed: an empty optional already
// means that no answer was given.
std::optional<std::string> frmBibQuery::ask(Boxes& boxes, const BibQueryTexts& texts, QWidget* parent) {
    frmBibQuery box(boxes, texts, parent);
    box.exec();
    return box.answer();
}

}  // namespace vexal
