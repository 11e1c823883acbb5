#include "exchange/ui/frm_vexal_output.h"

#include <QPushButton>
#include <QRadioButton>

#include "common/texts.h"
#include "exchange/results_output.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"

namespace vexal {

frmVexalOutput::frmVexalOutput(ResultsOutput& output, const Texts& texts, QWidget* parent)
    : QDialog(parent), output_(output) {
    setObjectName("frmVexalOutput");
    setProperty(TextIdProperty, 2910);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const int ids[] = {2911, 2912, 2913, 2908};
    for (int k = 0; k < 4; ++k) {
        options_[k] = new QRadioButton(this);
        options_[k]->setObjectName(QString("optOutput%1").arg(k));
        options_[k]->setProperty(TextIdProperty, ids[k]);
        options_[k]->setGeometry(px(240), px(120 + 450 * k), px(4260), px(375));
    }
    ok_ = new QPushButton(this);
    ok_->setObjectName("cmdOkay");
    ok_->setProperty(TextIdProperty, textid::Okay);
    ok_->setDefault(true);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("cmdCancel");
    cancel_->setProperty(TextIdProperty, textid::Cancel);
    TranslateForm(this, texts);
    // The GMS option only where the race's folder holds a GMS database; it
    // is then the one chosen first.
    const bool gms = output_.gmsOffered();
    options_[3]->setVisible(gms);
    options_[gms ? 3 : 0]->setChecked(true);
    // The form's 2880 twips hold its caption bar; the buttons sit under the options.
    const int height = gms ? 2480 : 1980;
    setFixedSize(px(4740), px(height));
    ok_->setGeometry(px(4740 - 2440), px(height - 500), px(1000), px(375));
    cancel_->setGeometry(px(4740 - 1320), px(height - 500), px(1000), px(375));
    connect(ok_, &QPushButton::clicked, this, &frmVexalOutput::okClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    new FormKeys(*this);
}

void frmVexalOutput::okClicked() {
    int option = -1;
    for (int k = 0; k < 4; ++k)
        if (options_[k]->isChecked() && options_[k]->isVisibleTo(this)) option = k;
    // The form makes way for the output's questions and dialogs, and closes after it.
    hide();
    output_.Okay(option);
    done(QDialog::Accepted);
}

}  // namespace vexal
