#include "skicross/ui/ladder_workflow.h"

#include "common/pass_journal.h"
#include "shell/app.h"
#include "shell/race_workflow.h"

namespace vexal {

namespace {
constexpr int LdrRace = 2318;  // "Ldr Race"
}

LadderWorkflow::LadderWorkflow(App& app_, RaceWorkflow& races_, FileDialogPort& dialogs, PdfConverter& converter,
                               ReportHeaderSource& reportHeader, LadderScreen& screen, QWidget* mainWindow)
    : app(app_),
      races(races_),
      progress(app_.texts, app_.errors, mainWindow),
      skiCross(app_.race, app_.boxes, app_.settings, *this, reportHeader, app_.environment.programFolder),
      dialogs_(dialogs),
      converter_(converter),
      screen_(screen) {}

std::optional<std::string> LadderWorkflow::openFile(const std::string& title, const std::string& filter,
                                                    const std::string& folder) {
    return dialogs_.openFileName(title, filter, folder);
}

std::optional<std::string> LadderWorkflow::saveFile(const std::string& title, const std::string& filter,
                                                    const std::string& folder) {
    return dialogs_.saveFileName(title, filter, folder);
}

std::optional<std::string> LadderWorkflow::openRaceFile(const std::string& title, const std::string& filter,
                                                        const std::string& folder) {
    return dialogs_.openOrNewFileName(title, filter, folder);
}

void LadderWorkflow::refreshMenuState() {
    app.RefreshMenuState();
}

void LadderWorkflow::createQualificationRace() {
    if (!screenUp_) app.view().unloadMainMenu();
    app.state.MenuActive = false;
    races.chooser.RaceChoice(app.hotKeyFree(LdrRace));
    // The race is made from the ladder screen, which stays up for the
    // operator to go on with: the new race's own road back to the main
    // menu leaves it in front, without the main menu or its step bars, and
    // the main window names the ladder's race again, not the race made.
    if (screenUp_) {
        keepLadderScreen();
        app.view().setMainCaption(app.mainCaption(screenRace_));
    }
}

void LadderWorkflow::viewReport(const std::string& path) {
    app.services.ViewReport(path);
}

bool LadderWorkflow::chooseActivityOutput() {
    return app.activity.ChooseActivityOutput(app.race.RaceFilePath);
}

bool LadderWorkflow::activityOpen() {
    return races.runs.timingLog.isOpen();
}

void LadderWorkflow::closeActivity() {
    races.runs.closeTimingLog();
}

void LadderWorkflow::logLine(const std::string& line) {
    // A line the log refuses is told: the ladder goes on without it. The
    // line is a step of its own, or a part of the ladder's step around it.
    guarded::Pass pass;
    FileStatus logged = app.activity.LogLine(app.race.RaceFilePath, line, 0);
    if (const guarded::PassEnd ended = pass.end(); logged && !ended)
        logged = FileStatus::failure("The timing log could not be written (" + ended.error +
                                     "). This line is missing from it: " + line);
    if (!logged) app.boxes.ShowMsg(0, logged.message());
}

bool LadderWorkflow::openFile2View(const std::string& path) {
    if (app.shell.openFile(path)) return true;
    // No program on this PC shows PDF files: the operator is told where
    // the ladder's PDF is, to open or print it from there.
    app.boxes.ShowMsg(0, app.texts.ResText(7656) + "\r\n" + path);
    return false;
}

std::string LadderWorkflow::pickFolder(const std::string& title, const std::string& pattern, const std::string& key) {
    return races.pickers.PickFolder(title, pattern, key);
}

void LadderWorkflow::showProgress(int value, int maximum, int textNo) {
    progress.ShowProgress(value, maximum, textNo, "NONE");
}

void LadderWorkflow::closeProgress() {
    progress.close();
}

void LadderWorkflow::ReadLadderControl(const std::string& racePath) {
    // Another race: the ladder files are those its control file names.
    skiCross.MensLadderFileAtChoice = skiCross.MensLadderFile;
    skiCross.LadiesLadderFileAtChoice = skiCross.LadiesLadderFile;
    skiCross.MensLadderFile.clear();
    skiCross.LadiesLadderFile.clear();
    skiCross.VersionText = app.state.VersionText;
    std::string own, other;
    skiCross.ReadLadderControl(racePath, own, other);
}

bool LadderWorkflow::openQualificationRaces(const std::string& gender) {
    bool ready = false;
    app.boxes.runGuarded([&] { ready = skiCross.OpenQualificationRaces(gender); }, "OpenQualificationRaces");
    return ready;
}

void LadderWorkflow::ShowLadderScreen() {
    keepLadderScreen();
    if (screenUp_) return;
    screenRace_ = app.race.RaceFilePath;
    skiCross.ShowLadderScreen();
    screenUp_ = true;
    screen_.showScreen();
}

void LadderWorkflow::keepLadderScreen() {
    app.view().unloadMainMenu();
    app.view().showMenuBars(false);
    app.state.MenuActive = false;
}

void LadderWorkflow::leaveLadderScreen() {
    screen_.hideScreen();
    screenUp_ = false;
    app.view().showMenuBars(true);
    // The main menu comes back with its steps free: the ladder race's
    // parameter form, made by the wizard before the ladder, held them, and
    // nothing holds them once the ladder screen is left.
    app.state.CommandsEnabled = true;
    app.returnToMainMenu();
}

}  // namespace vexal
