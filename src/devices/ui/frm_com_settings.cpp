/*
 * Shows the serial settings as a row of drop-down lists and hands each choice to the
 * ComSettingsForm, which keeps the items and the selection. The port can also be typed or picked
 * as a file; both ways end in takeTypedPort, which gives the text to the form and refills the list
 * from it. Okay and Exit tell the form first, then close the dialog.
 */
#include "devices/ui/frm_com_settings.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "common/texts.h"
#include "devices/serial_form.h"
#include "devices/ui/device_form_style.h"
#include "platform/qt_ui_form_keys.h"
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
        // The port may be typed: a device by its path.
        c->setEditable(k == ComSettingsForm::Port);
        // Enter would otherwise add the typed text as an item of its own, and the list's indexes
        // would no longer match the form's.
        if (k == ComSettingsForm::Port) c->setInsertPolicy(QComboBox::NoInsert);
        for (const auto& item : form_.items[static_cast<std::size_t>(k)]) c->addItem(qs(item));
        // Set before the signal is connected, so showing the stored selection does not count as a
        // choice.
        c->setCurrentIndex(form_.selected[static_cast<std::size_t>(k)]);
        c->setGeometry(x, 14, widths[k], 28);
        x += widths[k] + 8;
        c->installEventFilter(this);
        connect(c, &QComboBox::currentIndexChanged, this, [this, k](int index) { form_.select(k, index); });
        lists_[static_cast<std::size_t>(k)] = c;
    }
    QComboBox* port = lists_[ComSettingsForm::Port];
    port->lineEdit()->installEventFilter(this);
    browse_ = new QPushButton(this);
    browse_->setObjectName(QStringLiteral("cmdBrowse"));
    browse_->setProperty(TextIdProperty, 7227);
    browse_->setGeometry(12, 64, 110, 32);
    // Push buttons in a dialog are auto-default, so Enter could otherwise open the file dialog.
    browse_->setAutoDefault(false);
    connect(browse_, &QPushButton::clicked, this, [this] {
        // A symbolic link keeps its own name as the port instead of being replaced by the device
        // it points to.
        const QString path =
            QFileDialog::getOpenFileName(this, browse_->text().remove(QLatin1Char('&')), QStringLiteral("/dev"),
                                         QString(), nullptr, QFileDialog::DontResolveSymlinks);
        if (path.isEmpty()) return;
        lists_[ComSettingsForm::Port]->setEditText(path);
        takeTypedPort();
    });
    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("cmdOkay"));
    ok_->setProperty(TextIdProperty, textid::Okay);
    ok_->setGeometry(226, 64, 110, 32);
    exit_ = new QPushButton(this);
    exit_->setObjectName(QStringLiteral("cmdExit"));
    exit_->setProperty(TextIdProperty, textid::Exit);
    exit_->setGeometry(346, 64, 110, 32);
    // Okay takes the keyboard when pressed, by the mouse or its keys: the
    // list that had it is left, and a port typed taken in, before this runs.
    connect(ok_, &QPushButton::clicked, this, [this] {
        form_.Okay();
        accept();
    });
    connect(exit_, &QPushButton::clicked, this, [this] {
        form_.Exit();
        reject();
    });
    TranslateForm(this, texts);
    setWindowTitle(qs(form_.caption));
    new FormKeys(*this);
}

void frmComSettings::showPorts() {
    QComboBox* c = lists_[ComSettingsForm::Port];
    // Clearing the list signals index -1, which would reach form_.select and disturb the selection
    // before it is read back below.
    const QSignalBlocker quiet(c);
    c->clear();
    for (const auto& item : form_.items[ComSettingsForm::Port]) c->addItem(qs(item));
    c->setCurrentIndex(form_.selected[ComSettingsForm::Port]);
}

void frmComSettings::takeTypedPort() {
    QComboBox* c = lists_[ComSettingsForm::Port];
    const std::string typed = c->currentText().trimmed().toStdString();
    const int shown = form_.selected[ComSettingsForm::Port];
    // The entry the list shows is no typing.
    if (typed.empty() || (shown >= 0 && c->itemText(shown).toStdString() == typed)) return;
    form_.typePort(typed);
    showPorts();
}

bool frmComSettings::eventFilter(QObject* watched, QEvent* event) {
    // The typed port's field passes its focus and keys through the list.
    QComboBox* port = lists_[ComSettingsForm::Port];
    // The filter is installed on a list before that list is stored in lists_, hence the null test.
    const bool typed = port && (watched == port || watched == port->lineEdit());
    if (event->type() == QEvent::KeyPress && typed) {
        // Enter takes the typed port; it does not close the form.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeTypedPort();
            // Ends the event here, so neither the list nor the dialog's default button sees Enter.
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && typed) {
        // The typed port goes in first, so the form already has it when it is told that the list
        // was left.
        takeTypedPort();
        form_.leaveList(ComSettingsForm::Port);
    } else if (event->type() == QEvent::FocusOut) {
        for (int k = 0; k < ComSettingsForm::ListCount; ++k)
            if (lists_[static_cast<std::size_t>(k)] == watched) form_.leaveList(k);
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vexal
