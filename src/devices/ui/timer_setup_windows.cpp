/*
 * Opens the windows of the timer set-up over rules owned elsewhere. Choice panels are handed to
 * the PanelHost, frmTimerConfig is shown without blocking, and the remaining forms run as modal
 * dialogs on the stack, so their calls return once the user is done. Panels and frmTimerConfig are
 * tracked by QPointer, which turns null when the window is deleted.
 */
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

TimerSetupWindows::TimerSetupWindows(TimerSetup& setup, const Texts& texts, PanelHost& panels, QWidget* mainWindow,
                                     QMdiArea* mdi)
    : setup_(setup), texts_(texts), panels_(panels), main_(mainWindow), mdi_(mdi) {}

// The panels belong to their host; frmTimerConfig is the set-up's own child.
TimerSetupWindows::~TimerSetupWindows() {
    // config_ is null if the window has already been deleted, and closeChild then does nothing.
    closeChild(config_);
}

// The widget is deleted when closed, so callers must not keep a plain pointer to it. In an MDI
// area the frame around it is deleted on closing too, and is what this returns; without an area
// the widget becomes a window of the main window's size.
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
    // In an MDI area the frame has to be closed, taking the widget with it; a window of its own is
    // closed directly.
    if (mdi_ && w->parentWidget() && qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        w->parentWidget()->close();
    else
        w->close();
}

void TimerSetupWindows::showDevicePanel() {
    devices_ = new frmDevices(setup_, texts_);
    panels_.showPanel(devices_);
}

void TimerSetupWindows::showTimerPanel() {
    timers_ = new frmTimers(setup_, texts_);
    panels_.showPanel(timers_);
}

void TimerSetupWindows::setTimerPanelCaption(const std::string& caption) {
    // With no timer panel up the caption is dropped, not kept for a later one.
    if (timers_) timers_->setFrameCaption(qs(caption));
}

void TimerSetupWindows::showParallelChannels(ParallelChannelsForm& form) {
    frmTimerCfgPar dialog(form, setup_.boxes(), main_);
    dialog.exec();
}

void TimerSetupWindows::showTimerConfig(TimerConfigForm& form) {
    // An earlier window is closed first, because config_ can follow just one.
    closeChild(config_);
    config_ = new frmTimerConfig(form, setup_.boxes());
    config_->setWindowTitle(stripped(texts_, 2800));
    child(config_);
}

void TimerSetupWindows::showComSettings(ComSettingsForm& form) {
    frmComSettings dialog(form, texts_, main_);
    dialog.exec();
}

void TimerSetupWindows::showPulseTest(PulseTest& test, const std::string& caption) {
    frmTimerTst dialog(test, texts_, main_);
    // Set after construction, where TranslateForm has already run, so this caption is the one that
    // stands.
    dialog.setWindowTitle(qs(caption));
    dialog.exec();
}

void TimerSetupWindows::showSyncTimer(ClockSync& sync, const std::string& caption) {
    frmSyncTimer dialog(sync, texts_, main_);
    dialog.setWindowTitle(qs(caption));
    dialog.exec();
}

std::string TimerSetupWindows::pickRaceFile(const std::string& title, const std::string& folder) {
    const QString path =
        QFileDialog::getOpenFileName(main_, qs(title), qs(folder), QStringLiteral("Vexal Race (*.cfg)"));
    // A cancelled dialog gives a null QString, which becomes an empty string here.
    return path.toStdString();
}

}  // namespace vexal
