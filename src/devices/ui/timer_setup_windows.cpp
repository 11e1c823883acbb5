#include "devices/ui/timer_setup_windows.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "common/texts.h"
#include "devices/timer_choice.h"
#include "devices/ui/device_form_style.h"
#include "devices/ui/frm_choice_panels.h"
#include "devices/ui/frm_com_settings.h"
#include "devices/ui/frm_sync_timer.h"
#include "devices/ui/frm_timer_cfg_par.h"
#include "devices/ui/frm_timer_config.h"
#include "devices/ui/frm_timer_tst.h"

namespace vexal {

TimerSetupWindows::TimerSetupWindows(TimerSetup& setup, const Texts& texts, QWidget* mainWindow, QMdiArea* mdi)
    : setup_(setup), texts_(texts), main_(mainWindow), mdi_(mdi) {}

TimerSetupWindows::~TimerSetupWindows() {
    closePanels();
    closeChild(config_);
}

QWidget* TimerSetupWindows::child(QWidget* w) {
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (mdi_) {
        QMdiSubWindow* sub = mdi_->addSubWindow(w, Qt::FramelessWindowHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        return sub;
    }
    w->resize(main_ ? main_->size() : QSize(1024, 700));
    w->show();
    return w;
}

void TimerSetupWindows::closeChild(QWidget* w) {
    if (!w) return;
    if (mdi_ && w->parentWidget() && qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        w->parentWidget()->close();
    else
        w->close();
}

void TimerSetupWindows::closePanels() {
    // A hosted panel is closed by its host when the next panel or the main menu comes.
    if (hostPanel) return;
    closeChild(devices_);
    closeChild(timers_);
}

void TimerSetupWindows::showDevicePanel() {
    closePanels();
    devices_ = new frmDevices(setup_, texts_);
    if (hostPanel) {
        hostPanel(devices_);
        return;
    }
    child(devices_);
    devices_->setFocus();
}

void TimerSetupWindows::showTimerPanel() {
    closePanels();
    timers_ = new frmTimers(setup_, texts_);
    if (hostPanel) {
        hostPanel(timers_);
        return;
    }
    child(timers_);
}

void TimerSetupWindows::showParallelChannels(ParallelChannelsForm& form) {
    frmTimerCfgPar dialog(form, setup_.boxes(), main_);
    if (beforeModal) beforeModal(&dialog);
    dialog.exec();
}

void TimerSetupWindows::showTimerConfig(TimerConfigForm& form) {
    closeChild(config_);
    config_ = new frmTimerConfig(form, setup_.boxes());
    config_->setWindowTitle(stripped(texts_, 2800));
    child(config_);
}

void TimerSetupWindows::install() {
    TimerSetupHooks& h = setup_.hooks;
    h.showDevicePanel = [this] { showDevicePanel(); };
    h.showTimerPanel = [this] { showTimerPanel(); };
    h.setTimerPanelCaption = [this](const std::string& caption) {
        if (timers_) timers_->setFrameCaption(qs(caption));
    };
    // Leaving the device choice closes its panel before the main menu returns.
    auto menu = h.returnToMainMenu;
    h.returnToMainMenu = [this, menu] {
        closePanels();
        if (menu) menu();
    };
    h.showComSettings = [this](ComSettingsForm& form) {
        frmComSettings dialog(form, texts_, main_);
        if (beforeModal) beforeModal(&dialog);
        dialog.exec();
    };
    h.showPulseTest = [this](PulseTest& test, const std::string& caption) {
        frmTimerTst dialog(test, texts_, main_);
        dialog.setWindowTitle(qs(caption));
        if (beforeModal) beforeModal(&dialog);
        dialog.exec();
    };
    h.showSyncTimer = [this](ClockSync& sync, const std::string& caption) {
        frmSyncTimer dialog(sync, texts_, main_);
        dialog.setWindowTitle(qs(caption));
        if (beforeModal) beforeModal(&dialog);
        dialog.exec();
    };
    h.pickRaceFile = [this](const std::string& title, const std::string& folder) {
        const QString path =
            QFileDialog::getOpenFileName(main_, qs(title), qs(folder), QStringLiteral("Vexal Race (*.cfg)"));
        return path.toStdString();
    };
}

}  // namespace vexal
