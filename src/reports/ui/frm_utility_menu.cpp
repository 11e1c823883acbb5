/*
 * Builds the dialog in code from its design measures and passes the operator's pick to the
 * UtilityMenu it was given. Okay turns the checked button into its number, runs that utility
 * through runChoice and then accepts; both buttons end in menu_.closed(), which brings the main
 * menu back. The remembered top is kept in UtilityMenu, so it outlasts this dialog object.
 */
#include "reports/ui/frm_utility_menu.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"

namespace vexal {

namespace {
// The design's places and sizes, in twips.
int px(int twips) {
    // 1440 twips and 96 pixels make an inch, so 15 twips are one pixel: 4740 gives 316. The
    // division drops fractions, so 500 gives 33.
    return twips * 96 / 1440;
}
}  // namespace

frmUtilityMenu::frmUtilityMenu(UtilityMenu& menu, Texts& texts, QWidget* parent) : QDialog(parent), menu_(menu) {
    setObjectName("frmUtilityMenu");
    setProperty(TextIdProperty, 2910);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(px(4740), px(3255));
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int k = 1; k <= 4; ++k) {
        auto* option = new QRadioButton(this);
        option->setObjectName(QString("optOutput%1").arg(k));
        option->setProperty(TextIdProperty, 6000 + k);
        option->setGeometry(px(120), px(120 + 600 * (k - 1)), px(4500), px(500));
        group->addButton(option, k);
        optOutput[static_cast<std::size_t>(k)] = option;
    }
    cmdOkay = new QPushButton(this);
    cmdOkay->setObjectName("cmdOkay");
    cmdOkay->setProperty(TextIdProperty, textid::Okay);
    cmdOkay->setGeometry(px(2640), px(2640), px(1000), px(495));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setProperty(TextIdProperty, textid::Cancel);
    cmdCancel->setGeometry(px(3620), px(2640), px(1000), px(495));
    TranslateForm(this, texts);

    connect(cmdOkay, &QPushButton::clicked, this, [this] {
        const int chosen = choice();
        // With nothing chosen the dialog stays in sight, runChoice(0) starts nothing, and the
        // dialog closes all the same.
        if (chosen >= 1) hide();
        menu_.runChoice(chosen);
        accept();
        menu_.closed();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        reject();
        menu_.closed();
    });
    new FormKeys(*this);
}

int frmUtilityMenu::choice() const {
    for (int k = 1; k <= 4; ++k)
        if (optOutput[static_cast<std::size_t>(k)]->isChecked()) return k;
    return 0;
}

void frmUtilityMenu::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // 0 stands for not yet set: a first top of 200 stores 150, which later openings take over
    // unchanged.
    if (menu_.rememberedTop == 0) menu_.rememberedTop = y() * 3 / 4;
    if (menu_.rememberedTop > 0) move(x(), menu_.rememberedTop);
}

}  // namespace vexal
