#pragma once
// The timer set-up's windows in the program: the choice panels and
// frmTimerConfig as children of the main window's MDI area (or windows of
// their own without one), the other forms as modal dialogs over the main
// window. install() hands the set-up the hooks that show them.

#include <QPointer>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace vexal {

class Texts;
class TimerSetup;
class ParallelChannelsForm;
class TimerConfigForm;
class frmDevices;
class frmTimers;
class frmTimerConfig;

class TimerSetupWindows {
public:
    TimerSetupWindows(TimerSetup& setup, const Texts& texts, QWidget* mainWindow, QMdiArea* mdi = nullptr);
    ~TimerSetupWindows();

    // Sets the window hooks of the set-up; the shell's own hooks (main
    // menu, menu state, log) are left as they are. The two forms below are
    // given to the set-up where it is built.
    void install();

    // frmTimerCfgPar, modal over the main window.
    void showParallelChannels(ParallelChannelsForm& form);
    // frmTimerConfig: a child of the main window until Okay or Cancel closes it.
    void showTimerConfig(TimerConfigForm& form);

    // "Choose &Devices": the device choice panel takes the main menu's place.
    void showDevicePanel();
    void showTimerPanel();
    void closePanels();

    frmDevices* devicePanel() const { return devices_; }
    frmTimers* timerPanel() const { return timers_; }
    frmTimerConfig* timerConfig() const { return config_; }

    // Called with each modal dialog just before it runs (tests drive it here).
    std::function<void(QWidget*)> beforeModal;
    // Shows a choice panel in the main menu's place, closing the panel shown
    // before (the main window's own panel host). Unset: the panels are
    // children of the MDI area, closed here.
    std::function<void(QWidget*)> hostPanel;

private:
    QWidget* child(QWidget* w);
    void closeChild(QWidget* w);

    TimerSetup& setup_;
    const Texts& texts_;
    QWidget* main_;
    QMdiArea* mdi_;
    QPointer<frmDevices> devices_;
    QPointer<frmTimers> timers_;
    QPointer<frmTimerConfig> config_;
};

}  // namespace vexal
