// Start-up and the main window's closing questions.

#include <filesystem>
#include <system_error>

#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/written_names.h"
#include "racefiles/race_file.h"
#include "shell/app.h"
#include "shell/pickers.h"
#include "shell/update_check.h"
#include "shell/version.h"

namespace vexal {

bool App::runStep(const std::function<void()>& step) {
    // The error box answers Retry (run again), Ignore (go on) or Abort, which
    // throws ProgramAborted: the program then ends and closes its files.
    try {
        boxes.runGuarded(step, "Vexal Main");
    } catch (const ProgramAborted&) {
        return false;
    }
    return true;
}

// The home folder is the one the settings name ("Vexal Path"), or "Vexal"
// under the operator's documents folder; races go to its "Races" folder.
void App::chooseFolders() {
    const std::string home = HomeFolder(settings.getSetting("Paths", "Vexal Path"), environment.documentsFolder);
    std::string races = home + "Races/";
    std::error_code ec;
    if (std::filesystem::is_directory(races, ec)) {
        if (TrimStr(settings.getSetting("Paths", "Race Path")).empty())
            settings.saveSetting("Paths", "Race Path", races);
    } else {
        // A first start: make the folders, and the first race's file dialog
        // opens in the races folder rather than wherever the program started.
        std::filesystem::create_directories(races, ec);
        if (std::filesystem::is_directory(races, ec) && TrimStr(settings.getSetting("Paths", "Race Path")).empty())
            settings.saveSetting("Paths", "Race Path", races);
    }
    state.HomeFolder = home;
    settings.saveSetting("Paths", "Vexal Path", home);
}

bool App::chooseLanguage(bool& firstRun) {
    std::string languages = TrimStr(settings.getSetting("Settings", "Languages"));
    if (languages.empty()) {
        languages = "0";
        settings.saveSetting("Settings", "Languages", languages);
    }
    if (languages.find('0') == std::string::npos) {
        languages = "0" + languages;
        settings.saveSetting("Settings", "Languages", languages);
    }
    std::string language = TrimStr(settings.getSetting("Settings", "Language"));
    firstRun = language.empty();
    if (firstRun) {
        auto offered = [&](char digit, int textId) {
            return languages.find(digit) != std::string::npos ? texts.ResText(textId) : std::string();
        };
        int answer = boxes.ButtonBox(texts.ResText(1088), texts.ResText(2000), offered('2', 1168), offered('1', 1167),
                                     offered('0', 1166), {}, texts.CancelText);
        switch (answer) {
            case 1:
                language = "2";
                break;
            case 2:
                language = "1";
                break;
            case 3:
                language = "0";
                break;
            default:
                settings.saveSetting("Settings", "Language", "0");
                return false;
        }
        settings.saveSetting("Settings", "Language", language);
    }
    texts.setLanguageNo(static_cast<int>(LeadingNumber(language)));
    return true;
}

StartupResult App::Main() {
    state.VersionText = makeVersionText(VersionMajor, VersionMinor, VersionRevision);
    state.StatusPanelCount = 10;
    state.FitFormsOn = true;

    bool ok = runStep([&] { state.RankTable.assign(1, std::vector<std::string>(4)); }) &&
              runStep([&] { texts.LoadButtonTexts(); }) && runStep([&] {
                  state.AppFolder = environment.programFolder;
                  state.VersionNumber = makeVersionNumber(VersionMajor, VersionMinor, VersionRevision);
                  state.ProgramTitle = makeProgramTitle(texts.ResText(textid::ProgramName), state.VersionNumber);
              }) &&
              runStep([&] { chooseFolders(); });
    if (!ok) return StartupResult::Ended;

    bool firstRun = false;
    bool languageChosen = true;
    if (!runStep([&] { languageChosen = chooseLanguage(firstRun); })) return StartupResult::Ended;
    if (!languageChosen) return StartupResult::Ended;
    if (firstRun && errors.ErrFlag != 0) {
        // An error was passed over before the operator first met the
        // program: show the main window at once so the program is seen to run.
        errors.ErrFlag = 0;
        view().showMainWindow();
        state.MenuActive = true;
        refreshUnlessLadder();
        focusBack();
    }

    bool updateTaken = false;
    ok = runStep([&] { texts.CheckLanguage(textid::ProgramName); }) && runStep([&] { state.RunFileMsgId = 1254; }) &&
         runStep([&] { services.ResetAllDefaults(); }) && runStep([&] {
             SplashInfo info;
             info.productName = texts.ResText(textid::ProgramName);
             info.company = "Vexal Timing";
             info.platform = environment.platformName;
             info.version = texts.ResText(1002) + " " + makeVersionNumber(VersionMajor, VersionMinor, VersionRevision);
             info.description = texts.hasText(1003) ? texts.ResText(1003) : std::string();
             view().showSplash(info);
         }) &&
         runStep([&] { view().pauseMs(200); }) &&
         runStep([&] {
             UpdateStatus check(http, shell, ui, settings);
             check.timeoutMs = updateTimeoutMs;
             check.SetProgram(1);
             updateTaken = check.CheckforUpdate(state.VersionNumber) == UpdateOutcome::Accepted;
         });
    if (!ok || updateTaken) return StartupResult::Ended;

    ok = runStep([&] { state.BestTextWidth = 48; }) && runStep([&] { texts.LoadMsgTable(); }) &&
         runStep([&] { state.SendOnCourseInfo = true; }) && runStep([&] {
             view().showMainWindow();
             state.MenuActive = true;
             refreshUnlessLadder();
             focusBack();
         }) &&
         runStep([&] { RefreshMenuState(); }) && runStep([&] { state.CommandsEnabled = true; }) &&
         runStep([&] { activity.ListPrinters(); }) && runStep([&] {
             state.BlueBackColour = 0xFFC0C0;
             state.RedBackColour = 0xC0C0FF;
         });
    return ok ? StartupResult::Running : StartupResult::Ended;
}

bool App::QueryUnload() {
    if (neighbours.TimingActive) {
        // The program is never closed from the timing screen: the operator
        // leaves the run there first, with its own questions.
        boxes.ButtonBox(texts.ResText(3210), texts.ResText(textid::MessageTitle), {}, texts.OkayText);
        return false;
    }
    auto sureToExit = [&] {
        return boxes.QueryButtons(texts.ResText(2010), texts.ResText(2000), texts.ResText(2142)) == texts.YesText;
    };
    if (!sureToExit()) return false;

    // A ski cross race with a ladder on the ladder screen closes at once.
    const bool skiCross = TrimStr(race.Discipline) == "SX" || TrimStr(services.LastRaceHeaderDiscipline()) == "SX";
    if (skiCross && services.LadderLoaded()) return true;

    bool allow = sureToExit();
    // With no race open there is no timing log to view.
    if (allow && !race.RaceFilePath.empty()) {
        if (boxes.QueryButtons(texts.ResText(6274), texts.ResText(1100), texts.NoText) == texts.YesText) {
            state.ReportPath = raceSiblingPath(race.RaceFilePath, std::string(written::TimingLog.ext));
            services.ViewReport(state.ReportPath);
        }
    }
    if (TrimStr(race.DspBoard.Model) == "RTNM") {
        boards.BoardsOn = 1;
        services.BlankFirstBoard();
        boards.BoardsOn = 0;
    }
    return allow;
}

}  // namespace vexal
