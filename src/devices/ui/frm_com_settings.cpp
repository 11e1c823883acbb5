#include "devices/ui/frm_com_settings.h"

#include <QComboBox>
#include <QEvent>
#include <QPushButton>

#include "common/texts.h"
#include "devices/serial_form.h"
#include "devices/ui/device_form_style.h"
#include "platform/translate_form.h"

namespace vexal {

frmComSettings::frmComSettings(ComSettingsForm& form, const Texts& texts, QWidget* parent)
    : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("frmComSettings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(470, 110);
    const char* names[5] = {"cbCOM", "cbSPD", "cbPAR", "cbDAT", "cbBIT"};
    const int widths[5] = {110, 100, 70, 70, 70};
    int x = 12;
    for (int k = 0; k < ComSettingsForm::ListCount; ++k) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(names[k]));
        c->setEditable(false);
        for (const auto& item : form_.items[static_cast<std::size_t>(k)]) c->addItem(qs(item));
        c->setCurrentIndex(form_.selected[static_cast<std::size_t>(k)]);
        c->setGeometry(x, 14, widths[k], 28);
        x += widths[k] + 8;
        c->installEventFilter(this);
        connect(c, &QComboBox::currentIndexChanged, this, [this, k](int index) { form_.select(k, index); });
        lists_[static_cast<std::size_t>(k)] = c;
    }
    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("cmdOkay"));
    ok_->setProperty(TextIdProperty, textid::Okay);
    ok_->setGeometry(226, 64, 110, 32);
    exit_ = new QPushButton(this);
    exit_->setObjectName(QStringLiteral("cmdExit"));
    exit_->setProperty(TextIdProperty, textid::Exit);
    exit_->setGeometry(346, 64, 110, 32);
    connect(ok_, &QPushButton::clicked, this, [this] {
        // The list that had the focus is left before the settings are taken.
        for (int k = 0; k < ComSettingsForm::ListCount; ++k)
            if (lists_[static_cast<std::size_t>(k)]->hasFocus()) form_.leaveList(k);
        form_.Okay();
        accept();
    });
    connect(exit_, &QPushButton::clicked, this, [this] {
        form_.Exit();
        reject();
    });
    TranslateForm(this, texts);
    setWindowTitle(qs(form_.caption));
}

bool frmComSettings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (int k = 0; k < ComSettingsForm::ListCount; ++k)
            if (lists_[static_cast<std::size_t>(k)] == watched) form_.leaveList(k);
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vexal
