/*
 * Edits the control codes, width and line template of one board record in a two-page dialog. The
 * constructor builds the widgets of both pages at once, and Parms_Visible switches between them by
 * hiding and showing. The fields are filled from the record when it has serial settings. On Okay
 * the texts go through checkBoardTemplate; a refusal leads the operator to the field at fault, and
 * a pass writes codes, width and template together and closes the dialog.
 */
#include "boards/ui/frm_display_other.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "boards/board_lines.h"
#include "common/boxes.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"
#include "racefiles/race_records.h"

namespace vexal {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

frmDisplayOther::frmDisplayOther(BoardCfg& board, int boardNo, Boxes& boxes, const std::string& settingsShown,
                                 QWidget* parent)
    : QDialog(parent), board_(board), boxes_(boxes) {
    setObjectName(boardNo == 1 ? QStringLiteral("frmDisplayOther") : QStringLiteral("frmMatrixesOther"));
    // These flags ask for a title bar without a close button, which leaves the form's own buttons
    // and keys as the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(760, 520);
    // Widgets given a text id carry no text of their own yet; TranslateForm runs further down,
    // once all of them exist.
    setProperty(TextIdProperty, 2340);
    const Texts& texts = boxes_.texts();
    QFont mono(QStringLiteral("Courier New"), 10, QFont::Bold);
    setFont(mono);

    auto* comLabel = new QLabel(this);
    comLabel->setTextFormat(Qt::PlainText);
    comLabel->setProperty(TextIdProperty, 3600);
    comLabel->setGeometry(12, 10, 260, 24);
    auto* com = new QLabel(qs(settingsShown), this);
    com->setTextFormat(Qt::PlainText);
    com->setObjectName(QStringLiteral("lblCom"));
    com->setGeometry(280, 10, 460, 24);
    auto* table = new QLabel(this);
    table->setTextFormat(Qt::PlainText);
    table->setProperty(TextIdProperty, 3601);
    table->setGeometry(12, 40, 730, 24);
    // Nine labels in three columns: k = 4 takes text 3606 and sits in the second column of the
    // second row, at x 257, y 92.
    for (int k = 0; k < 9; ++k) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setProperty(TextIdProperty, 3602 + k);
        l->setGeometry(12 + (k % 3) * 245, 68 + (k / 3) * 24, 240, 24);
    }
    auto* rules = new QLabel(qs(texts.ResText(3611) + "\n" + texts.ResText(3612) + "\n" + texts.ResText(3613)), this);
    rules->setTextFormat(Qt::PlainText);
    rules->setGeometry(12, 142, 730, 60);
    // Two rows of six, lettered a to l: i = 8 gives row 1, column 1 and the letter h, at x 132, y
    // 244.
    for (int i = 1; i <= 12; ++i) {
        const int row = (i - 1) / 6, col = (i - 1) % 6;
        auto* l = new QLabel(QString(QChar('a' + i - 1)) + QStringLiteral("="), this);
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(12 + col * 120, 210 + row * 34, 30, 28);
        auto* f = new EntryField(boxes_, this);
        f->setObjectName(QStringLiteral("AscChr%1").arg(i));
        f->setGeometry(42 + col * 120, 210 + row * 34, 60, 28);
        codeField(f);
        // The array has 13 places so that a field's index equals its number; place 0 stays null
        // and AscChr(0) must not be used.
        codes_[static_cast<std::size_t>(i)] = f;
    }
    desc_ = new QLabel(qs(texts.ResText(2390)), this);
    desc_->setTextFormat(Qt::PlainText);
    desc_->setObjectName(QStringLiteral("lblDesc"));
    desc_->setWordWrap(true);
    // This text covers the same area as the page two widgets made below, so the two sets must
    // never show together.
    desc_->setGeometry(12, 290, 730, 150);
    auto* lenPrompt =
        new QLabel(QStringLiteral("Enter the maximum number of Characters the Display Board is expecting:"), this);
    lenPrompt->setTextFormat(Qt::PlainText);
    lenPrompt->setGeometry(12, 290, 620, 28);
    width_ = new EntryField(boxes_, this);
    width_->setObjectName(QStringLiteral("DspLen"));
    width_->setGeometry(640, 290, 60, 28);
    codeField(width_);
    auto* heading = new QLabel(QStringLiteral("TEMPLATE"), this);
    heading->setTextFormat(Qt::PlainText);
    heading->setGeometry(12, 330, 200, 24);
    template_ = new QLineEdit(this);
    template_->setObjectName(QStringLiteral("Template"));
    template_->setGeometry(12, 360, 736, 28);
    // Parms_Visible walks this list, so a widget added to page two has to be entered here too, or
    // it would stay in sight on page one.
    pageTwo_ = {lenPrompt, width_, heading, template_};

    next_ = new QPushButton(this);
    next_->setObjectName(QStringLiteral("cmdNext"));
    next_->setGeometry(300, 470, 140, 36);
    okay_ = new QPushButton(this);
    okay_->setObjectName(QStringLiteral("cmdOkay"));
    okay_->setProperty(TextIdProperty, textid::Okay);
    okay_->setGeometry(450, 470, 140, 36);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    cancel_->setProperty(TextIdProperty, textid::Cancel);
    cancel_->setGeometry(600, 470, 140, 36);
    TranslateForm(this, texts);
    // The codes, then Next, then the length and the template, then Okay and
    // Cancel: Enter in the last code reaches Next on either page.
    QWidget* order[] = {next_, width_, template_, okay_, cancel_};
    QWidget* previous = AscChr(12);
    for (QWidget* w : order) {
        setTabOrder(previous, w);
        previous = w;
    }

    // A board without serial settings starts without codes.
    if (TrimStr(board_.Settings).empty()) {
        for (auto& c : board_.Codes) c.clear();
    } else {
        // Codes are trimmed for the fields, but the template is taken as it stands, here and in
        // okay(), because blanks in it hold their place in the line.
        for (int i = 1; i <= 12; ++i) AscChr(i)->setText(qs(TrimStr(board_.Codes[static_cast<std::size_t>(i)])));
        width_->setText(QString::number(board_.Width));
        template_->setText(qs(board_.Template));
    }
    // Comes after every widget exists, as it touches both pages, and it gives Next its caption,
    // which has no text id of its own.
    Parms_Visible(true);
    connect(next_, &QPushButton::clicked, this, [this] {
        // The page is turned first, so the test below reads the new page and the focus lands on a
        // field that is in sight.
        Parms_Visible(!pageOne_);
        (pageOne_ ? AscChr(1) : width_)->setFocus();
    });
    connect(okay_, &QPushButton::clicked, this, [this] { okay(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    new FormKeys(*this);
}

// Switches the description, the page two widgets, the caption of Next and the Okay button
// together. The code fields are left alone, and so are the typed texts, which survive any number
// of page turns.
void frmDisplayOther::Parms_Visible(bool pageOne) {
    pageOne_ = pageOne;
    desc_->setVisible(pageOne);
    for (QWidget* w : pageTwo_) w->setVisible(!pageOne);
    next_->setText(qs(StripHotKeys(boxes_.texts().ResText(pageOne ? 1093 : 1095))));
    okay_->setVisible(!pageOne);
}

void frmDisplayOther::okay() {
    std::array<std::string, 13> codes{};
    for (int i = 1; i <= 12; ++i) codes[static_cast<std::size_t>(i)] = TrimStr(AscChr(i)->text().toStdString());
    const std::string templ = template_->text().toStdString();
    // The check works on copies of the field texts, so a refused entry leaves the board record
    // untouched and the dialog open.
    const TemplateCheck check = checkBoardTemplate(codes, width_->text().toStdString(), templ, boxes_.texts());
    if (!check.ok()) {
        boxes_.ShowMsg(0, check.message);
        if (check.field == TemplateField::Code) {
            // The codes show on both pages: the template stays in sight.
            AscChr(check.codeIndex)->setFocus();
        } else {
            // Width and template are hidden on page one, so page two has to come up before either
            // can take the cursor.
            if (pageOne_) Parms_Visible(false);
            (check.field == TemplateField::Width ? width_ : template_)->setFocus();
        }
        return;
    }
    board_.Codes = codes;
    // std::stoi throws on text that holds no number, so this line relies on the check above having
    // passed the width.
    board_.Width = static_cast<std::int16_t>(std::stoi(TrimStr(width_->text().toStdString())));
    board_.Template = templ;
    accept();
}

void frmDisplayOther::codeField(EntryField* f) {
    // Character codes and the width are whole numbers of three digits at
    // most; a refused key beeps. Enter accepted moves on as Tab does, Esc
    // cancels through the window.
    f->setFieldFormat(FieldFormat{4, 3, 0});
    f->setCaretSizes(28, 2, 14);
    // The move follows the tab order and passes over hidden widgets: from the width Enter goes to
    // the template, and from the last code to Next.
    connect(f, &EntryField::enterAccepted, this, [this] { focusNextChild(); });
}

}  // namespace vexal
