#pragma once
// The program's state: the ports to the outside world and one object per
// subsystem. Nothing of the program lives in globals; a test builds a fresh
// App over scripted ports and a temporary folder.
//
// The forms and workflows of the other subsystems are reached through the
// ShellServices the program hands the App when it builds it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "boards/board_settings.h"
#include "common/boxes.h"
#include "common/clock.h"
#include "common/error_state.h"
#include "common/settings_store.h"
#include "common/texts.h"
#include "common/ui_port.h"
#include "devices/boxes_notices.h"
#include "devices/devices.h"
#include "devices/link.h"
#include "racefiles/race_settings.h"
#include "reports/activity_printer.h"
#include "shell/http_client.h"
#include "shell/menu_steps.h"
#include "shell/shell_port.h"
#include "shell/shell_services.h"
#include "shell/shell_view.h"

namespace vexal {

// Where the program runs: filled by main() from the platform.
struct AppEnvironment {
    std::string programFolder;    // the folder that holds the program file
    std::string documentsFolder;  // the operator's documents folder; the race folders go under it
    std::string platformName;     // the operating system, as the splash shows it
};

// The main window's link controls: the timer's serial port and socket, both
// boards' serial ports and sockets, the live link's socket and the probes of
// the port and link choice. The program makes them (serial ports and TCP
// sockets); the App owns them for the whole run, whichever window is up. A
// link left empty is one that never opens.
struct AppLinks {
    std::unique_ptr<Link> TComm, TSock, DComm, DSock, MComm, MSock, LTSock, TstComm, TstSock;
};

// The state the shell keeps for the whole run.
struct ShellState : PrinterSelection {
    std::string VersionNumber;  // "2.2.13"
    std::string VersionText;    // " 2.2.13"
    std::string ProgramTitle;   // "Vexal  v2.2.13"
    std::string AppFolder;
    std::string HomeFolder;  // the program's home folder ("Vexal Path")
    int StatusPanelCount = 0;
    bool FitFormsOn = false;
    int RunFileMsgId = 0;
    int BestTextWidth = 0;
    bool SendOnCourseInfo = false;
    unsigned BlueBackColour = 0;  // 0xBBGGRR
    unsigned RedBackColour = 0;
    std::vector<std::vector<std::string>> RankTable;  // rows of columns 0..3

    MenuSteps Steps;               // MenuSteps: the enabled workflow steps
    bool CommandsEnabled = false;  // the dispatcher takes workflow steps and the exit from timing
    bool MenuActive = false;       // the main menu or the timing screen is loaded
    bool ExitWithoutQuestion = false;

    // The printers for activity printing are the PrinterSelection's.
    std::string ReportPath;  // the file the report viewer shows
};

// State the shell shares with the timing screen, the synchronisation and the
// racer editor, which set it while the shell reads it between their steps.
// What another subsystem owns (the timer choice's outcome, the ladder
// screen and its ladders, the race header file read last) the shell asks
// through its services and keeps no copy of.
struct NeighbourState {
    // Timing loop: the one pending operator command.
    std::string TimingCommand;
    // Timing screen.
    bool TimingActive = false;
    // Timer choice.
    std::string SyncChannel;  // the code the synchronisation waits for
    // Racer editor.
    bool EditorOpen = false;
};

enum class StartupResult { Running, Ended };

class App {
public:
    // printers: the printers of the PC, for activity printing. view: the
    // program's windows (the main window; a test gives a recorder). The main
    // window is made over the App: the program builds it first and the App
    // over it, and the window uses the App only once it is built.
    App(UiPort& ui, SettingsStore& settings, Clock& clock, EventPump& pump, HttpClient& http, Shell& shell,
        Printer& printers, ShellServices& services, ShellView& view, AppEnvironment environment,
        AppLinks appLinks = {});
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Ports.
    UiPort& ui;
    SettingsStore& settings;
    Clock& clock;
    EventPump& pump;
    HttpClient& http;
    Shell& shell;
    // The other subsystems' forms and workflows.
    ShellServices& services;
    const AppEnvironment environment;

    // Common routines: texts, error state and the operator's boxes.
    Texts texts;
    ErrorState errors;
    Boxes boxes;
    // The open race's settings.
    RaceSettings race;
    // The link controls.
    AppLinks links;
    // The scoreboards' shared switches and timings, over the race's boards.
    BoardSettings boards;
    // The device layer: timer and boards through their links.
    BoxesNotices deviceNotices;
    Devices devices;

    ShellState state;
    NeighbourState neighbours;
    // The timing log and activity printing, over the printer choice in state.
    ActivityPrinter activity;

    // The windows.
    ShellView& view() const { return view_; }

    // ---- Start-up and shut-down ----
    // Runs the start-up: version texts, folders, language, splash, update
    // check, message table, main window, step enabling, printers. Ended when
    // the operator cancelled the language question, took an update, or
    // aborted an error.
    StartupResult Main();
    // The main window's closing questions; true lets it close.
    bool QueryUnload();
    // The update check's time-out (milliseconds).
    int updateTimeoutMs = 4000;

    // ---- Step enabling ----
    void RefreshMenuState();
    void SetMenuSteps(const MenuSteps& steps);
    void ApplyMenuState();
    // RefreshMenuState unless the ski cross ladder screen is loaded.
    void refreshUnlessLadder();

    // ---- Dispatcher ----
    void DoMenuCommand(const std::string& caption);
    void CommandFromKey(const std::string& key);
    // The caption of text id without its hot-key marks.
    std::string hotKeyFree(int textId) const;

    // Loads the main menu again with the steps refreshed and the focus on
    // the main window: what a choice panel does when the operator leaves it.
    void returnToMainMenu();

    // ---- Main menu entries ----
    void RaceEntry(int n);  // 1 New Race, 2 Open Race
    void EditRaceParametersEntry();
    void TimerEntry(int textId);  // 2441..2455, 2467
    void TimerTestEntry();
    void DisplayEntry(int textId);  // 2341..2349
    void OtherDisplayEntry();
    void DisplayTestEntry();
    void NoDisplayEntry();
    void MatrixEntry(int textId);  // 1941..1948
    void MatrixTestEntry();
    void OtherMatrixEntry();
    void NoMatrixEntry(bool fromPopUp);
    void ViewLogEntry();
    // The main window's caption: the program's title, and the open race's
    // drive and name when one is open (or those of the race at racePath).
    std::string mainCaption() const;
    std::string mainCaption(const std::string& racePath) const;
    // The main menu's 100 ms tick: the clock label's text.
    std::string MenuClockTick();
    // The first board's model shows a time of day (RTNM, HL970, HL980).
    bool firstBoardShowsTimeOfDay() const;
    // The main menu's time-of-day button; the new caption.
    std::string TodButtonClick();
    // The first board off ("No Display Board").
    void ClearDisplay1();

private:
    void chooseFolders();
    bool chooseLanguage(bool& firstRun);  // false: the operator cancelled
    void syncTimeStep();
    void startTiming();
    void unloadMainMenu();
    void exitTiming();
    void focusBack();
    // Writes the race header of the course under the error box.
    void saveRaceHeader(Course course);
    bool runStep(const std::function<void()>& step);  // false: the operator aborted

    ShellView& view_;
};

}  // namespace vexal
