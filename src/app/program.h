#pragma once
// The program's wiring: the App over the platform's ports and the program's
// shell services, its main window, and every workflow of the program hooked
// to the App and to each other. main() builds one; a test builds one the
// same way (offscreen, over test settings).

#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "app/program_devices.h"
#include "app/program_services.h"
#include "app/program_windows.h"
#include "boards/board_setup.h"
#include "boards/ui/frm_displays.h"
#include "common/settings_store.h"
#include "devices/timer_choice.h"
// The forms the set-up windows hold: complete here, where the program owns them.
#include "devices/ui/frm_choice_panels.h"
#include "devices/ui/frm_timer_config.h"
#include "devices/ui/timer_setup_windows.h"
#include "editing/ui/frm_edit_racer.h"
#include "exchange/race_header_file.h"
#include "exchange/racer_import.h"
#include "exchange/results_export.h"
#include "exchange/ui/frm_racer_load.h"
#include "exchange/ui/import_progress.h"
#include "parallel/ui/frm_rr_schema.h"
#include "platform/qt_clock.h"
#include "platform/qt_link.h"
#include "platform/qt_network_info.h"
#include "platform/qt_port_scan.h"
#include "platform/qt_report_printer.h"
#include "platform/qt_ui_port.h"
#include "platform/serial_port_map.h"
#include "reports/competitor_analysis.h"
#include "reports/finish_order.h"
#include "reports/utility_menu.h"
#include "setup/ui/frm_category.h"
#include "setup/ui/frm_race_parms.h"
#include "setup/ui/setup_windows.h"
#include "shell/app.h"
#include "shell/editing_workflow.h"
#include "shell/http_client.h"
#include "shell/limits_workflow.h"
#include "shell/race_workflow.h"
#include "shell/setup_workflow.h"
#include "shell/shell_port.h"
#include "shell/timing_workflow.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/qt_file_dialogs.h"
#include "skicross/ui/frm_ldr_menu.h"
#include "skicross/ui/ladder_workflow.h"
#include "skicross/ui/weasyprint_converter.h"
#include "timing/ui/pick_list_forms.h"
#include "timing/ui/timing_screen_widget.h"

namespace vexal {

// What the program runs on: its ports and where it runs.
struct ProgramPorts {
    QtUiPort& ui;
    SettingsStore& settings;
    QtClock& clock;
    HttpClient& http;
    Shell& shell;
    AppEnvironment environment;
    // The serial ports and sockets of the timer, the boards and the live link.
    LinkMaker& links;
    // The printers of the PC (the program's: those CUPS lists), for the
    // activity lines, each a raw job.
    Printer& printers;
};

class Program {
public:
    explicit Program(ProgramPorts ports);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The shell's services: the program's own forms and workflows.
    ProgramServices services;
    // The program's windows that the timing, editing and limits workflows open.
    ProgramWindows windows;
    SerialPortMap ports;
    // The main window comes before the App it is made over: the App is built
    // with it, and the window reaches the App only from its first event on.
    frmMain window;
    App app;
    // Races and runs: the race choice, run control and the pickers.
    QtFileDialogs dialogs;
    // The wait before a board shows a result, on the program's clock.
    ClockPause resultPause;
    // Timing a race on the timing screen, with its keys, mouse and pick lists.
    TimingWorkflow timing;
    // The set-up's and the timer set-up's forms a parallel race goes through.
    ParallelSetupForms parallelForms;
    // Parallel races: the round robin's layout form.
    RRSchemaWindow layoutWindow;
    // The serial ports of the PC: those that open now, and the device each
    // COMn name stands for (an opened race's notices name a board's port so).
    QtPortScan portScan;
    RaceWorkflow races;
    QtPickListView pickListView;
    // Race set-up: the new-race wizard, the race-parameter and category
    // forms; their windows come first, for the set-up shows its forms in them.
    SetupWindows setupWindows;
    SetupWorkflow setup;
    // Timer set-up: device and timer choice, channels, synchronisation and
    // the pulse test; the program's windows and menu for it and the board menus.
    QtNetworkInfo network;
    ProgramDevices deviceSide;
    TimerSetup timers;
    TimerSetupWindows timerWindows;
    // The sibling race's header file read last, by the results update or a
    // report's pages: its discipline marks a ski cross race on closing.
    RaceHeaderFileInfo lastRaceHeader;
    // Report pages take their header and footer lines from the race header
    // file: the utility reports, the EET calculator's and the ladder's.
    RaceHeaderLinesSource raceHeaderLines;
    // The report viewer and the main menu's message list of every report,
    // and the utilities of the utility menu.
    ReportWindows reportWindows;
    UtilitySteps utilitySteps;
    // The racer editor ("Edit Racers", the timing screen's F7) and the EET.
    EditingWorkflow editing;
    // The race limits: the timing screen's "Change Limits" (F3).
    LimitsWorkflow limits;
    // Racer import through the load wizard, and the results output.
    ImportWindows importServices;
    ImportProgressWindow importProgress;
    RacerImport racerImport;
    ExportWindows exportServices;
    ResultsExport resultsExport;
    // The report viewer (reports and the timing log) and the utility menu
    // with the reports it starts.
    QtReportPrinter reportPrinter;
    ReportFontSettings reportFont;
    ReportWriter reportWriter;
    UtilityReports utilityReports;
    FinishOrder finishOrder;
    UtilityMenu utilityMenu;
    CompetitorAnalysis analysis;
    // Ski cross ladders: opened from the race choice of a ski cross race,
    // run on the ladder screen in the main window.
    WeasyPrintConverter pdfConverter;
    LadderScreenHost ladderScreen;
    LadderWorkflow ladders;
    // The board menus of the device choice.
    BoardSetup boardSetup;

    // The timing screen while timing runs.
    frmTimeMenu* timeMenu() const { return timeMenu_; }

private:
    friend class ProgramServices;
    friend class ProgramWindows;
    // The building sequence, one subsystem after the other (program.cpp).
    static AppLinks makeLinks(LinkMaker& maker, SerialPortMap& ports);
    QPointer<frmTimeMenu> timeMenu_;
};

}  // namespace vexal
