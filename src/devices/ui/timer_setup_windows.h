#pragma once
// The timer set-up's windows in the program: the choice panels in the main
// menu's place, frmTimerConfig as a child of the main window's MDI area (or
// a window of its own without one), the other forms as modal dialogs over
// the main window. The program's answers to the set-up's hooks show them
// through here.

#include <QPointer>
#include <string>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace vexal {

class ClockSync;
class ComSettingsForm;
class PulseTest;
class Texts;
class TimerSetup;
class ParallelChannelsForm;
class TimerConfigForm;
class frmDevices;
class frmTimers;
class frmTimerConfig;

// Where a choice panel is shown: in the main menu's place, the panel shown
// before closed by the host (the main window).
class PanelHost {
public:
    virtual ~PanelHost() = default;
    virtual void showPanel(QWidget* panel) = 0;
};

class TimerSetupWindows {
public:
    TimerSetupWindows(TimerSetup& setup, const Texts& texts, PanelHost& panels, QWidget* mainWindow,
                      QMdiArea* mdi = nullptr);
    ~TimerSetupWindows();

    // frmTimerCfgPar, modal over the main window.
    void showParallelChannels(ParallelChannelsForm& form);
    // frmTimerConfig: a child of the main window until Okay or Cancel closes it.
    void showTimerConfig(TimerConfigForm& form);

    // "Choose &Devices": the device choice panel takes the main menu's place.
    void showDevicePanel();
    void showTimerPanel();
    // The timer panel's frame names the model chosen (when the panel is up).
    void setTimerPanelCaption(const std::string& caption);

    // The modal forms over their rules, each returning when it has closed.
    void showComSettings(ComSettingsForm& form);
    void showPulseTest(PulseTest& test, const std::string& caption);
    void showSyncTimer(ClockSync& sync, const std::string& caption);
    // The open-file dialog for a race file ("" when cancelled).
    std::string pickRaceFile(const std::string& title, const std::string& folder);

    frmDevices* devicePanel() const { return devices_; }
    frmTimers* timerPanel() const { return timers_; }
    frmTimerConfig* timerConfig() const { return config_; }

private:
    QWidget* child(QWidget* w);
    void closeChild(QWidget* w);

    TimerSetup& setup_;
    const Texts& texts_;
    PanelHost& panels_;
    QWidget* main_;
    QMdiArea* mdi_;
    QPointer<frmDevices> devices_;
    QPointer<frmTimers> timers_;
    QPointer<frmTimerConfig> config_;
};

}  // namespace vexal
