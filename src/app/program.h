#pragma once
// The whole program over its ports: the App, the main window and every
// workflow with its windows (races, set-up, timer set-up, timing with its
// screen, keys, mouse and pick lists), wired as the operator meets them.
// main() builds one over the real platform; a test builds one over its own
// settings, clock and links and works it through the same windows.

#include <QPointer>
#include <memory>

#include "devices/timer_choice.h"
#include "devices/ui/frm_choice_panels.h"
#include "devices/ui/frm_timer_config.h"
#include "devices/ui/timer_setup_windows.h"
#include "platform/qt_network_info.h"
#include "platform/qt_port_scan.h"
#include "platform/qt_ui_port.h"
#include "setup/ui/frm_category.h"
#include "setup/ui/frm_race_parms.h"
#include "setup/ui/setup_windows.h"
#include "shell/app.h"
#include "shell/race_workflow.h"
#include "shell/setup_workflow.h"
#include "shell/timing_workflow.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/qt_file_dialogs.h"
#include "timing/ui/pick_list_forms.h"
#include "timing/ui/timing_screen_widget.h"

namespace vexal {

class SerialPortMap;

// The program's link controls: a serial port and a socket for the timer and
// each board, the live link's socket and the probes of the port and link
// choice; serial ports named COMn are found through the map.
AppLinks makeProgramLinks(SerialPortMap& ports);

struct ProgramPorts {
    QtUiPort& ui;
    SettingsStore& settings;
    Clock& clock;
    EventPump& pump;
    HttpClient& http;
    Shell& shell;
    AppEnvironment environment;
    AppLinks links;
};

class Program {
public:
    explicit Program(ProgramPorts ports);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    App app;
    frmMain window;
    QtFileDialogs dialogs;
    RaceWorkflow races;
    TimingWorkflow timing;
    QtPickListView pickListView;
    SetupWorkflow setup;
    SetupWindows setupWindows;
    QtPortScan portScan;
    QtNetworkInfo network;
    TimerSetup timers;
    TimerSetupWindows timerWindows;

    // The timing screen while timing runs.
    frmTimeMenu* timeMenu() const { return timeMenu_; }

private:
    QPointer<frmTimeMenu> timeMenu_;
};

}  // namespace vexal
