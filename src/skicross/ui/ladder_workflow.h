#pragma once
// The ski cross ladders wired into the program: the race choice of a ski
// cross race answered LADDER reads the race's ladder control file, opens the
// qualification races and shows the ladder screen; the ladder's dialogs,
// timing log, report viewer and PDF viewer are the program's own, and so
// are the ports the ladder is built over.

#include <string>

#include "platform/progress_window.h"
#include "shell/pickers.h"
#include "skicross/ski_cross.h"

namespace vexal {

class App;
class RaceWorkflow;

// The program's windows: the ladder screen loaded in the main window, and
// taken down again.
class LadderScreen {
public:
    virtual ~LadderScreen() = default;
    virtual void showScreen() = 0;
    virtual void hideScreen() = 0;
};

class LadderWorkflow : public SkiCrossPorts {
public:
    // mainWindow: the main window the ladder's progress stands over.
    LadderWorkflow(App& app, RaceWorkflow& races, FileDialogPort& dialogs, PdfConverter& converter,
                   ReportHeaderSource& reportHeader, LadderScreen& screen, QWidget* mainWindow);
    LadderWorkflow(const LadderWorkflow&) = delete;
    LadderWorkflow& operator=(const LadderWorkflow&) = delete;

    App& app;
    RaceWorkflow& races;
    // The progress of a ladder built from a qualification race.
    ProgressWindow progress;
    SkiCross skiCross;

    // A race just chosen: the ladder files of the race chosen before are
    // forgotten, and those the race's control file names read.
    void ReadLadderControl(const std::string& racePath);
    // The qualification races of the ladder whose control file was read: true
    // when they are open and the ladder screen is to be shown. A file error
    // is shown and gives false.
    bool openQualificationRaces(const std::string& gender);
    // The screen is up: the main menu goes, with its function-key bars.
    void ShowLadderScreen();
    // "Exit Ladder Processing": the screen goes and the main menu comes back.
    void leaveLadderScreen();
    bool screenUp() const { return screenUp_; }

    // SkiCrossPorts
    std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override;
    std::optional<std::string> saveFile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override;
    std::optional<std::string> openRaceFile(const std::string& title, const std::string& filter,
                                            const std::string& folder) override;
    void refreshMenuState() override;
    // A qualification race the ladder names but that does not exist yet is
    // made through the race choice, as the operator makes any race.
    void createQualificationRace() override;
    void viewReport(const std::string& path) override;
    // The activity output is the race's timing log that run control holds.
    bool chooseActivityOutput() override;
    bool activityOpen() override;
    void closeActivity() override;
    void logLine(const std::string& line) override;
    bool openFile2View(const std::string& path) override;
    PdfConverter& converter() override { return converter_; }
    std::string pickFolder(const std::string& title, const std::string& pattern, const std::string& key) override;
    void showProgress(int value, int maximum, int textNo) override;
    void closeProgress() override;

private:
    // The ladder screen holds the main window: no main menu, no step bars.
    void keepLadderScreen();
    FileDialogPort& dialogs_;
    PdfConverter& converter_;
    LadderScreen& screen_;
    bool screenUp_ = false;
    // The race whose ladder the screen shows.
    std::string screenRace_;
};

}  // namespace vexal
