/*
 * Shows the category form's rules in a modal Qt dialog and keeps no category data of its own.
 * Typed text, buttons and double clicks are passed to form_, and syncFromModel copies the form's
 * state back into the widgets. The flag syncing_ keeps that copy from being taken for typing,
 * leaving_ keeps it from pulling the focus back, and finished_ lets the dialog close only once.
 * The window closes when form_ is no longer open, not because a button was pressed.
 */
#include "setup/ui/frm_category.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_keys.h"
#include "setup/race_setup.h"
#include "setup/setup_texts.h"
#include "setup/ui/setup_translate.h"

namespace vexal {

namespace {

QFont sansSerif(double points, bool bold = false) {
    QFont f(QStringLiteral("MS Sans Serif"));
    // Fractional sizes such as 9.75 and 13.5 need the floating-point setter; setPointSize takes
    // whole points.
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

frmCategory::frmCategory(RaceSetup& setup, QWidget* parent) : QDialog(parent), setup_(setup), form_(setup.catForm) {
    setObjectName(QStringLiteral("frmCategory"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Without a close button in the title bar, the operator leaves by the form's own buttons or
    // Esc.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    resize(px(7620), px(7185));

    // The last prompt has id 0 and so gets no text property: its wording joins two texts and is
    // set in syncFromModel.
    const int promptIds[6] = {setupText::ForCategory, setupText::InStartOrder, setupText::BibNumber,
                              setupText::BibDash,     setupText::PickCategory, 0};
    const double promptPoints[6] = {13.5, 9.75, 13.5, 13.5, 9.75, 9.75};
    for (int k = 0; k < 6; ++k) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QStringLiteral("lblPrompt%1").arg(k));
        if (promptIds[k]) l->setProperty(TextIdProperty, promptIds[k]);
        l->setFont(sansSerif(promptPoints[k]));
        prompts_[static_cast<std::size_t>(k)] = l;
    }
    prompts_[0]->setAlignment(Qt::AlignCenter);
    prompts_[1]->setAlignment(Qt::AlignCenter);
    prompts_[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    prompts_[3]->setAlignment(Qt::AlignCenter);
    prompts_[5]->setWordWrap(true);
    prompts_[5]->setFont(sansSerif(10, true));

    for (int k = 0; k < 2; ++k) {
        auto* e = new EntryField(setup_.boxes, this);
        e->setObjectName(QStringLiteral("txtEntry%1").arg(k));
        e->setFont(sansSerif(13.5));
        e->setCaretSizes(28, 2, 10);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this, k](const QString& t) {
            // setText also emits textChanged. Without the test, copying the form's state into the
            // box would send it back as if it had been typed.
            if (!syncing_) form_.setEntry(k, t.toStdString());
        });
        connect(e, &EntryField::enterAccepted, this, [this, k] { form_.enterInEntry(k); });
        connect(e, &EntryField::escPressed, this, [this] { form_.Escape(); });
        entries_[static_cast<std::size_t>(k)] = e;
    }
    auto button = [this](const char* name, int textId, double points) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty(TextIdProperty, textId);
        b->setFont(sansSerif(points));
        // In a QDialog, Enter can press an auto-default button. Turning that off leaves Enter to
        // the entry boxes.
        b->setAutoDefault(false);
        return b;
    };
    add_ = button("cmdAdd", setupText::Add, 13.5);
    done_ = button("cmdDone", setupText::Done, 13.5);
    exit_ = button("cmdExit", textid::Exit, 13.5);
    clear_ = button("cmdClear", setupText::ClearCategory, 13.5);
    lstCat_ = new QListWidget(this);
    lstCat_->setObjectName(QStringLiteral("lstCat"));
    lstCat_->setFont(sansSerif(12));
    lstBibs_ = new QListWidget(this);
    lstBibs_->setObjectName(QStringLiteral("lstBibs"));
    lstBibs_->setFont(sansSerif(12));
    txtCat_ = new QTextEdit(this);
    txtCat_->setObjectName(QStringLiteral("txtCat"));
    txtCat_->setReadOnly(true);
    txtCat_->setFont(sansSerif(12));

    // Each button takes the keyboard when pressed, by the mouse or its keys:
    // the box being typed is left through its rule before the button acts.
    connect(add_, &QPushButton::clicked, this, [this] { form_.Add(); });
    connect(done_, &QPushButton::clicked, this, [this] { form_.Done(); });
    connect(exit_, &QPushButton::clicked, this, [this] { form_.Exit(); });
    connect(clear_, &QPushButton::clicked, this, [this] { form_.Clear(); });
    // The form is given only the row number, so the list must keep the order of form_.catLines.
    connect(lstCat_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { form_.pick(lstCat_->row(item)); });

    // Runs once all widgets exist and before syncFromModel, so the captions the form itself
    // supplies, such as the one on Done, are set last and stay.
    translateSetupForm(this, setup_.boxes.texts());
    syncFromModel();
    keys_ = new FormKeys(*this);
}

frmCategory::~frmCategory() = default;

void frmCategory::layoutControls() {
    const bool par = form_.parLayout;
    const bool view = form_.DisplayOnly;
    // In the parallel layout the long advice stands above the entry row: it starts at 1200 and is
    // 2000 high, so the boxes begin at 3200. The category layout hides it, and the boxes move up
    // to 1200.
    const int entryTop = par ? 3200 : 1200;
    prompts_[0]->setGeometry(0, px(120), px(7455), px(495));
    prompts_[1]->setGeometry(0, px(600), px(7455), px(495));
    prompts_[2]->setGeometry(px(120), px(entryTop), px(2175), px(495));
    entries_[0]->setGeometry(px(2400), px(entryTop), px(700), px(495));
    prompts_[3]->setGeometry(px(3240), px(entryTop), px(495), px(495));
    entries_[1]->setGeometry(px(3840), px(entryTop), px(700), px(495));
    add_->setGeometry(px(4680), px(par ? 3150 : 1150), px(1400), px(525));
    done_->setGeometry(px(6120), px(par ? 3150 : 1150), px(1400), px(1020));
    if (view)
        exit_->setGeometry(px(3000), px(600), px(1400), px(495));
    else
        exit_->setGeometry(px(4680), px(par ? 3700 : 1700), px(1400), px(495));
    prompts_[4]->setGeometry(px(150), px(par ? 3850 : 1850), px(4500), px(495));
    prompts_[5]->setGeometry(px(150), px(1200), px(7400), px(2000));
    // Both variants end at 5040 (1200 + 3840 and 2280 + 2760). The display-only list starts higher
    // because the entry row is hidden.
    if (view)
        lstCat_->setGeometry(px(120), px(1200), px(7400), px(3840));
    else
        lstCat_->setGeometry(px(120), px(2280), px(7400), px(2760));
    lstBibs_->setGeometry(px(120), px(4280), px(7400), px(2460));
    txtCat_->setGeometry(px(120), px(5400), px(7395), px(1095));
    clear_->setGeometry(px(240), px(6600), px(7215), px(495));
    resize(px(7620), view ? px(5800) : px(7185));
}

void frmCategory::syncFromModel() {
    // Stays set until every widget has been written; an early return added in between would leave
    // the entry boxes deaf to typing.
    syncing_ = true;
    const bool par = form_.parLayout;
    const bool view = form_.DisplayOnly;
    setWindowTitle(qtText(form_.caption));
    prompts_[0]->setText(qtText(form_.heading));
    prompts_[1]->setVisible(!view);
    prompts_[2]->setVisible(!view);
    prompts_[3]->setVisible(!view);
    prompts_[4]->setVisible(form_.pickHintVisible && !par);
    prompts_[5]->setVisible(par && !view);
    prompts_[5]->setText(qtText(setup_.text(setupText::ParPrompt1) + "\n\n" + setup_.text(setupText::ParPrompt2)));
    for (int k = 0; k < 2; ++k) {
        EntryField* e = entries_[static_cast<std::size_t>(k)];
        e->setVisible(!view);
        e->setFieldFormat(form_.entryFormat);
        const QString t = qtText(form_.entry[static_cast<std::size_t>(k)]);
        // Written only when different: setText moves the caret to the end, which would disturb an
        // operator typing in the middle of a bib.
        if (e->text() != t) e->setText(t);
    }
    add_->setVisible(!view);
    done_->setVisible(!view);
    // In the parallel layout, or with an empty caption, the button keeps the text it already has.
    if (!par && !form_.doneCaption.empty()) {
        QString caption = qtText(form_.doneCaption);
        caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        done_->setText(caption);
    }
    exit_->setVisible(form_.exitVisible);
    // The display-only form is shorter: the edited line and Clear fall below it.
    clear_->setVisible(!par && !view);
    clear_->setEnabled(form_.clearEnabled);
    lstCat_->setVisible(!par);
    txtCat_->setVisible(!par && !view);
    lstBibs_->setVisible(par);
    QStringList lines;
    for (const auto& l : form_.catLines) lines << qtText(l);
    QStringList shown;
    for (int k = 0; k < lstCat_->count(); ++k) shown << lstCat_->item(k)->text();
    // The list is rebuilt only when its lines changed, so the selection and scroll position
    // survive an ordinary refresh.
    if (shown != lines) {
        lstCat_->clear();
        lstCat_->addItems(lines);
    }
    lstBibs_->clear();
    if (par) lstBibs_->addItem(qtText(form_.bibsLine));
    txtCat_->setPlainText(qtText(form_.txtCat));
    layoutControls();
    syncing_ = false;

    if (!form_.isOpen()) {
        if (!finished_) {
            finished_ = true;
            // The dialog ends from the event loop, after the current handler has returned, since
            // this may run inside a button or key event of one of its own widgets.
            QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
        }
        return;
    }
    // Leaving a box by Tab or the mouse lets the focus go where the operator
    // sent it; only Enter, Add and a refused blank box place it.
    if (!view && !leaving_) {
        const int box = form_.focus == 1 ? 1 : 0;
        // Focus is placed once the current event is over. The form may have closed by then, so it
        // is asked again before the box is touched.
        QTimer::singleShot(0, this, [this, box] {
            if (form_.isOpen()) {
                entries_[static_cast<std::size_t>(box)]->setFocus(Qt::OtherFocusReason);
                entries_[static_cast<std::size_t>(box)]->selectAll();
            }
        });
    }
}

// Watches the entry boxes lose focus and runs the form's leave rule for that box. A popup menu or
// a switch to another window does not count as leaving. The event is still passed on, so the box
// does its own focus handling too.
bool frmCategory::eventFilter(QObject* watched, QEvent* event) {
    for (int k = 0; k < 2; ++k) {
        if (watched != entries_[static_cast<std::size_t>(k)] || event->type() != QEvent::FocusOut) continue;
        auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || !form_.isOpen()) break;
        leaving_ = true;
        form_.leaveEntry(k);
        leaving_ = false;
        if (form_.BlankMsgShown && form_.isOpen()) {
            keys_->fieldRefused();
            // The focus is still moving to the next widget at this point; setting it back at once
            // would be overtaken, so the return to the refused box is queued.
            QTimer::singleShot(0, this,
                               [this, k] { entries_[static_cast<std::size_t>(k)]->setFocus(Qt::OtherFocusReason); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCategory::reject() {
    // Esc on the form, or its window closed: the form closes without Done or Exit.
    if (form_.isOpen()) form_.Escape();
    // If Escape already led through syncFromModel, finished_ is set and the queued done() closes
    // the window; otherwise it is closed here.
    if (!finished_) {
        finished_ = true;
        QDialog::reject();
    }
}

}  // namespace vexal
