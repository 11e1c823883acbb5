/*
 * Lays out the racer load dialog and passes what the user enters to the wizard it owns, which can
 * change the page, hide or close the form through the view methods. One frame holds the option
 * buttons, the other the column entries; showLoadPage shows one of them and sizes the dialog
 * around it. OK copies the widgets into the wizard, lets it decide, then copies its entries back.
 * Once closing_ is set, the form can be neither shown nor cancelled again.
 */
#include "exchange/ui/frm_racer_load.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <algorithm>

#include "common/texts.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"

namespace vexal {

namespace {

QString text(const Texts& texts, int id) {
    return QString::fromStdString(texts.ResText(id));
}

void placeTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

}  // namespace

// The wizard receives the form as its view while the widget pointers are still null, so the
// frames, buttons and entries are all made before Activate() is called.
frmRacerLoad::frmRacerLoad(RaceSettings& race, Boxes& boxes, SettingsStore& settings, RacerImport& import,
                           const Texts& texts, QWidget* parent)
    : QDialog(parent), texts_(texts), wizard_(race, boxes, settings, import, *this) {
    setObjectName("frmRacerLoad");
    setProperty(TextIdProperty, 2603);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    for (int k = 0; k < 2; ++k) {
        frames_[k] = new QGroupBox(this);
        frames_[k]->setObjectName(QString("dspFrame%1").arg(k));
    }
    const int optionIds[] = {2720, 2721, 2743};
    for (int k = 0; k < 3; ++k) {
        options_[k] = new QRadioButton(frames_[0]);
        options_[k]->setObjectName(QString("OptFileFormat%1").arg(k));
        options_[k]->setProperty(TextIdProperty, optionIds[k]);
        placeTwips(options_[k], 170, 350 + 400 * k, 3000, 300);
    }
    options_[0]->setChecked(true);
    const int descIds[] = {2611, 2612, 2613};
    for (int k = 0; k < 3; ++k) {
        titles_[k] = new QLabel(frames_[1]);
        titles_[k]->setTextFormat(Qt::PlainText);
        titles_[k]->setObjectName(QString("lblTitle%1").arg(k));
        descs_[k] = new QLabel(frames_[1]);
        descs_[k]->setTextFormat(Qt::PlainText);
        descs_[k]->setObjectName(QString("lblDesc%1").arg(k));
        descs_[k]->setProperty(TextIdProperty, descIds[k]);
        placeTwips(descs_[k], 170, 800 + 400 * k, 1500, 300);
    }
    // Index 0 stays null so that k matches the object name. The entries fill two columns of three:
    // k = 5 gives row 1, column 1, at left 3300 and top 1200.
    for (int k = 1; k <= 6; ++k) {
        auto* e = new EntryField(boxes, frames_[1]);
        e->setObjectName(QString("txtFLD%1").arg(k));
        e->setFieldFormat(FieldFormat{4.0, 3, 0});
        e->setCaretSizes(14, 1, 7);
        const int row = (k - 1) % 3, column = (k - 1) / 3;
        placeTwips(e, 1800 + 1500 * column, 800 + 400 * row, 900, 300);
        connect(e, &EntryField::enterAccepted, this, [this, k] { nextEntry(k); });
        entries_[k] = e;
    }
    ok_ = new QPushButton(this);
    ok_->setObjectName("cmdOkay");
    ok_->setProperty(TextIdProperty, textid::Okay);
    ok_->setDefault(true);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("cmdCancel");
    cancel_->setProperty(TextIdProperty, textid::Cancel);
    connect(ok_, &QPushButton::clicked, this, &frmRacerLoad::okClicked);
    connect(cancel_, &QPushButton::clicked, this, [this] { wizard_.Cancel(); });
    TranslateForm(this, texts_);
    wizard_.WizardPage = wizardpage::FileFormat;
    wizard_.Activate();
    showLoadPage();
    new FormKeys(*this);
}

// Height comes first here, unlike in placeTwips. The buttons hang from the bottom right corner: at
// a width of 3680 Cancel starts at 2460 and OK at 1360.
void frmRacerLoad::resizeTwips(int heightTwips, int widthTwips) {
    setFixedSize(px(widthTwips), px(heightTwips));
    const int buttonsTop = heightTwips - 900;
    placeTwips(cancel_, widthTwips - 1220, buttonsTop, 1000, 375);
    placeTwips(ok_, widthTwips - 1220 - 1100, buttonsTop, 1000, 375);
}

void frmRacerLoad::showLoadPage() {
    const int page = wizard_.WizardPage;
    // Both option pages use the same buttons under different captions; the ASCII page hides the
    // third.
    if (page == wizardpage::FileFormat || page == wizardpage::AsciiFormat) {
        frames_[1]->hide();
        frames_[0]->show();
        const bool ascii = page == wizardpage::AsciiFormat;
        frames_[0]->setTitle(text(texts_, ascii ? 2605 : 2604));
        options_[0]->setText(text(texts_, ascii ? 2606 : 2720));
        options_[1]->setText(text(texts_, ascii ? 2607 : 2721));
        options_[2]->setVisible(!ascii);
        options_[wizard_.option]->setChecked(true);
        // The frame is as wide as the design's, or as the longest caption needs.
        int frameWidth = 3340;
        // Size hints are pixels, taken at 15 twips each: a hint of 220 needs 220 * 15 + 400 =
        // 3700.
        for (auto* o : options_) frameWidth = std::max(frameWidth, o->sizeHint().width() * 15 + 400);
        for (auto* o : options_) o->resize(px(frameWidth - 340), o->height());
        placeTwips(frames_[0], 120, 120, frameWidth, ascii ? 1050 : 1750);
        resizeTwips(ascii ? 2275 : 2975, frameWidth + 340);
        return;
    }
    frames_[0]->hide();
    frames_[1]->show();
    const bool fixed = page == wizardpage::FixedColumns;
    frames_[1]->setTitle(text(texts_, fixed ? 2606 : 2607));
    titles_[0]->setText(text(texts_, 2608));
    titles_[1]->setText(text(texts_, fixed ? 2609 : 2614));
    titles_[2]->setText(text(texts_, 2610));
    titles_[2]->setVisible(fixed);
    // The row labels' column is 1500 twips, or as wide as its longest text.
    int labelWidth = 1500;
    for (auto* l : descs_) labelWidth = std::max(labelWidth, l->sizeHint().width() * 15 + 150);
    labelWidth = std::max(labelWidth, titles_[0]->sizeHint().width() * 15 + 150);
    const int columnWidth =
        std::max(1500, std::max(titles_[1]->sizeHint().width(), titles_[2]->sizeHint().width()) * 15 + 150);
    // With short texts first is 170 + 1500 = 1670 and second 3170; the fixed page then needs 4770
    // and takes its minimum of 4990.
    const int first = 170 + labelWidth, second = first + columnWidth;
    placeTwips(titles_[0], 170, 350, labelWidth, 300);
    placeTwips(titles_[1], first, 350, columnWidth, 300);
    placeTwips(titles_[2], second, 350, columnWidth, 300);
    for (int k = 1; k <= 3; ++k) placeTwips(descs_[k - 1], 170, 800 + 400 * (k - 1), labelWidth, 300);
    for (int k = 1; k <= 6; ++k) {
        entries_[k]->setVisible(fixed || k <= 3);
        // Entries 5 and 6 appear on the fixed page but take no input, which is why nextEntry turns
        // back after 4 there.
        entries_[k]->setEnabled(k < 5);
        placeTwips(entries_[k], k <= 3 ? first : second, 800 + 400 * ((k - 1) % 3), 900, 300);
    }
    const int frameWidth = std::max(fixed ? 4990 : 3440, (fixed ? second + columnWidth : first + columnWidth) + 100);
    placeTwips(frames_[1], 120, 120, frameWidth, 2050);
    resizeTwips(3275, frameWidth + 340);
    entriesFromWizard();
    entries_[1]->setFocus();
}

// Activates the wizard on the first showing only, in addition to the constructor's call; hiding
// and showing the form later does not repeat it.
void frmRacerLoad::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        wizard_.Activate();
    }
}

void frmRacerLoad::setFormVisible(bool visible) {
    if (closing_) return;
    setVisible(visible);
}

void frmRacerLoad::unloadForm() {
    // Set before done(), so that code running while the dialog closes already finds it closing.
    closing_ = true;
    done(QDialog::Rejected);
}

// The base reject() is not called, so the dialog stays up unless the wizard hides or unloads it.
void frmRacerLoad::reject() {
    // Esc and the close button end the wizard like Cancel.
    if (!closing_) wizard_.Cancel();
}

void frmRacerLoad::entriesToWizard() {
    for (int k = 1; k <= 6; ++k) wizard_.entries[k] = entries_[k]->fieldText();
    // isVisibleTo(this) ignores whether the dialog itself is showing. While the column frame is up
    // no option qualifies, and wizard_.option keeps its value.
    for (int k = 0; k < 3; ++k)
        if (options_[k]->isChecked() && options_[k]->isVisibleTo(this)) wizard_.option = k;
}

void frmRacerLoad::entriesFromWizard() {
    for (int k = 1; k <= 6; ++k) entries_[k]->setText(QString::fromStdString(wizard_.entries[k]));
}

void frmRacerLoad::okClicked() {
    entriesToWizard();
    wizard_.Okay();
    // Okay() may have closed the form or moved to another page, so both are checked anew before
    // the entries are refilled.
    if (!closing_ && wizard_.WizardPage >= wizardpage::FixedColumns) entriesFromWizard();
}

// Wraps to the first entry after the last usable one: on the fixed page 3 leads to 4 and 4 to 1,
// elsewhere 3 leads to 1.
void frmRacerLoad::nextEntry(int k) {
    const int last = wizard_.WizardPage == wizardpage::FixedColumns ? 4 : 3;
    entries_[k >= last ? 1 : k + 1]->setFocus();
}

}  // namespace vexal
