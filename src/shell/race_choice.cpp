#include "shell/race_choice.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/guarded_files.h"
#include "common/pass_journal.h"
#include "common/path_routines.h"
#include "common/required.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "common/written_names.h"
#include "racefiles/race_file.h"
#include "racefiles/race_journal.h"
#include "racefiles/race_list.h"
#include "shell/race_copy.h"

namespace vexal {

namespace {

constexpr const char* RaceFilter = "Vexal Race (*.cfg)|*.cfg";
constexpr const char* RacePathKey = "Race Path";

namespace tid {
constexpr int NewRace = 2301;
constexpr int OpenRace = 2302;
constexpr int ExitChoice = 2303;
constexpr int OpenRaceTitle = 2312;
constexpr int SaveRaceTitle = 2313;
constexpr int SxTime = 2314;
constexpr int SxLadder = 2315;
constexpr int TimeButton = 2316;
constexpr int LadderButton = 2317;
constexpr int LdrRace = 2318;
constexpr int LadderNotYet = 2155;
constexpr int FileDoesNotExist = 3103;
constexpr int ReadError = 1310;
constexpr int RaceFileEmpty = 3108;
}  // namespace tid

// The same folder: letter case counts only where the file system says so.
bool sameFolder(std::string a, std::string b) {
    a = TrimStr(a);
    b = TrimStr(b);
    while (!a.empty() && (a.back() == '/' || a.back() == '\\')) a.pop_back();
    while (!b.empty() && (b.back() == '/' || b.back() == '\\')) b.pop_back();
#ifdef _WIN32
    return upperAscii(a) == upperAscii(b);
#else
    return a == b;
#endif
}

bool isSkiCross(const RaceSettings& race) {
    return TrimStr(race.Discipline) == "SX";
}

}  // namespace

RaceChooser::RaceChooser(RaceSettings& race_, Boxes& boxes_, SettingsStore& settings_, const Clock& clock_,
                         Pickers& pickers_, TrapFlags& traps_, PortNames& ports_, RaceChoiceSteps steps,
                         RaceChoiceHooks& hooks_)
    : race(race_),
      boxes(boxes_),
      settings(settings_),
      clock(clock_),
      pickers(pickers_),
      traps(traps_),
      ports(ports_),
      hooks(hooks_),
      steps_{required(std::move(steps.newRace), "newRace"),
             required(std::move(steps.openQualificationRaces), "openQualificationRaces")} {}

std::string RaceChooser::text(int id) const {
    return boxes.texts().ResText(id);
}
std::string RaceChooser::hotKeyFree(int id) const {
    return StripHotKeys(text(id));
}

void RaceChooser::refresh() {
    hooks.refreshMenuState();
}

void RaceChooser::backToMainMenu() {
    hooks.backToMainMenu();
}

void RaceChooser::errorOkay(const std::string& prompt) {
    boxes.ButtonBox(prompt, text(textid::ErrorTitle), {}, text(textid::Okay));
}

double RaceChooser::pcClockSecs() const {
    return static_cast<double>(clock.now().msOfDay()) / 1000.0;
}

// ---- The panel ----

void RaceChooser::panelButton(int i) {
    if (i < 1 || i > 3) return;
    RaceChoice(hotKeyFree(2300 + i));
    hooks.updateCaption();
    // A race made or opened from the panel: the panel has done its work and
    // the main menu, with its steps, comes back.
    if (i <= 2 && boxes.errors().ErrFlag == 0 && !race.RaceFilePath.empty()) {
        backToMainMenu();
        return;
    }
    if (hooks.commandsEnabled()) {
        refresh();
        hooks.focusMainWindow();
    }
}

// ---- RaceChoice ----

void RaceChooser::RaceChoice(const std::string& caption) {
    ErrorState& errors = boxes.errors();
    errors.ErrFlag = 0;

    std::string choice = caption;
    if (choice == hotKeyFree(tid::NewRace)) {
        if (!newRaceBranch(true)) return;
        choice = hotKeyFree(tid::OpenRace);
    } else if (choice == hotKeyFree(tid::LdrRace)) {
        if (!newRaceBranch(false)) return;
        choice = hotKeyFree(tid::OpenRace);
    }

    if (choice == hotKeyFree(tid::ExitChoice)) {
        backToMainMenu();
        return;
    }
    if (choice != hotKeyFree(tid::OpenRace)) return;

    // What was current before, so that a cancelled ski cross question leaves
    // path and settings of one race together.
    const RaceSettings before = race;
    const OpenedRaceState stateBefore = state;
    const TrapFlags trapsBefore = traps;
    bool askSkiCross = false;
    bool ladder = false;
    if (errors.ErrFlag == 0) {
        OpenRaceFile();
        askSkiCross = errors.ErrFlag == 0 && !race.RaceFilePath.empty() && isSkiCross(race);
    } else if (errors.ErrFlag == -1) {
        // A ski cross race just built from its defaults goes straight to its ladder.
        errors.ErrFlag = 0;
        race.CurRun = 1;
        ladder = true;
        boxes.runGuarded(
            [&] {
                FileStatus st = SaveRaceHdr(race, Course::Blue);
                if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "RaceChoice");
            },
            "RaceChoice");
        errors.ErrFlag = 0;
        refresh();
    }
    if (errors.ErrFlag != 0) return;
    if (race.RaceFilePath.empty()) {
        refresh();
        return;
    }

    if (askSkiCross) {
        const int answer = boxes.ButtonBox(text(tid::SxTime) + LineEnd + LineEnd + text(tid::SxLadder),
                                           text(textid::QueryTitle), text(tid::LadderButton), text(tid::TimeButton));
        if (answer == 0) {
            race = before;
            state = stateBefore;
            traps = trapsBefore;
            backToMainMenu();
            return;
        }
        if (answer == 1) {
            if (race.CurRun == 0)
                errorOkay(text(tid::LadderNotYet));
            else
                ladder = true;
        }
    }
    if (race.CurRun < 1 || !ladder) {
        refresh();
        return;
    }

    hooks.readLadderControl(race.RaceFilePath);
    if (steps_.openQualificationRaces("OTHER Genders")) {
        hooks.showLadderScreen();
        if (!hooks.ladderActive()) refresh();
    } else {
        refresh();
    }
}

bool RaceChooser::newRaceBranch(bool askFile) {
    ErrorState& errors = boxes.errors();
    if (askFile) {
        SaveRaceAs();
    } else {
        // A qualification race named by the ladder: its race file is made here
        // when it is missing, as the file question would have made it.
        newRaceFiles_.begin();
        const std::string path = race.RaceFilePath;
        if (!path.empty() && FileExists(path) != 1) {
            if (FileExists(path) == -1) newRaceFiles_.foundEmpty(path);
            hooks.resetAllDefaults();
            race.RaceFilePath = path;
            newRaceFiles_.aboutToMakeRace(path);
            auto outcome = boxes.runGuarded(
                [&] {
                    FileStatus st = SaveRaceHdr(race, Course::Blue);
                    if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "RaceChoice");
                },
                "RaceChoice");
            if (outcome == Boxes::Outcome::Ignored) {
                discardNewRace();
                errors.ErrFlag = 1;
                return false;
            }
            errors.ErrFlag = 0;
        }
    }
    if (errors.ErrFlag != 0 || race.RaceFilePath.empty()) {
        // Nothing was made: the record ends with nothing in it.
        newRaceFiles_.keep();
        return false;
    }
    refresh();
    // The main window names the race being made while its questions are asked.
    hooks.updateCaption();

    if (!steps_.newRace(newRaceFiles_)) {
        discardNewRace();
        hooks.updateCaption();
        refresh();
        return false;
    }
    if (isSkiCross(race) && errors.ErrFlag == -1) {
        // A ladder race goes on to its ladder: the new race ends here, its
        // files kept, and its review form does not stay behind.
        hooks.unloadRaceParms();
        newRaceFiles_.keep();
        backToMainMenu();
        return true;
    }
    return false;
}

void RaceChooser::discardNewRace() {
    hooks.discardNewRace();
    // Only what this new race made goes, each file by its exact name: files
    // of other races (another name, or the same name with more after a "."
    // such as "GS.Men") and files that were there before are never touched;
    // a race file that was there empty is left empty.
    for (const auto& failed : newRaceFiles_.discard()) boxes.ShowMsg(0, failed);
    race.RaceFilePath.clear();
    race.CatsCreated = 0;
}

// ---- SaveRaceAs ----

void RaceChooser::SaveRaceAs() {
    ErrorState& errors = boxes.errors();
    errors.ErrFlag = 0;
    newRaceFiles_.begin();
    const std::string answer = pickers.PickSaveFile(text(tid::SaveRaceTitle), RaceFilter, RacePathKey, 1, true);
    if (answer.empty()) return;

    // A race file always carries the extension "cfg"; an empty race file of
    // that name in another letter case is taken over under this spelling.
    std::string path = ChangeExt(answer, std::string(written::RaceFile.ext));
    const std::string existing = findFileAnyCase(path);
    if (!existing.empty() && existing != path) {
        std::error_code ec;
        std::filesystem::rename(fileSystemPath(existing), fileSystemPath(path), ec);
        if (ec) path = existing;
    }
    const RaceSettings previous = race;
    hooks.resetAllDefaults();
    race.RaceFilePath = path;
    errors.ErrFlag = 0;
    if (FileExists(path) == -1) newRaceFiles_.foundEmpty(path);
    newRaceFiles_.aboutToMakeRace(path);

    auto outcome = boxes.runGuarded(
        [&] {
            FileStatus st = SaveRaceHdr(race, Course::Blue);
            if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "SaveRaceAs");
        },
        "SaveRaceAs");
    if (outcome == Boxes::Outcome::Ignored) {
        // Nothing was created: a file the failed write left behind goes, and
        // the race that was current stays current.
        for (const auto& failed : newRaceFiles_.discard()) boxes.ShowMsg(0, failed);
        race = previous;
        errors.ErrFlag = 1;
        return;
    }
    errors.ErrFlag = 0;
}

// ---- OpenRaceFile ----

std::string RaceChooser::damagedRace(const std::string& racePath) const {
    auto readError = [&](const std::string& file, const std::string& why) {
        return replacePlaceholder(text(tid::ReadError), "XnnnX", file) + LineEnd + why;
    };
    // A file that cannot be read as a race file at all is said by the load.
    auto header = readStoredRaceHeader(racePath);
    if (!header) return {};
    if (const std::string fault = raceHeaderFault(*header); !fault.empty())
        return readError(racePath, "The race file's " + fault + ".");
    // Every category's records are looked at before the open saves the
    // settings: one the program cannot have written is refused first.
    if (auto fault = storedCategoriesFault(racePath, header->NumCats); !fault)
        return readError(racePath, fault.message());
    else if (!fault->empty())
        return readError(racePath, "The race file's " + *fault + ".");
    if (header->DualType > 0) {
        const std::string list = raceListPath(racePath);
        auto fault = raceListFaultAt(list, header->NumCats);
        if (!fault) return readError(list, fault.message());
        if (!fault->empty()) return readError(list, "The race list's " + *fault + ".");
    }
    return {};
}

std::vector<std::string> RaceChooser::loadOpenedRace() {
    auto load = [&](int cat, Course course) {
        auto loaded = LoadRaceHdr(race, cat, course, pcClockSecs());
        if (!loaded) throw VexalError(errnum::PathFileAccess, loaded.message(), "OpenRaceFile");
        return loaded.value();
    };
    if (race.CatsCreated > 0) race.CatsCreated = 0;
    RaceLoadReport report = load(0, Course::Blue);
    if (race.CatsCreated == 0) race.CatsCreated = 1;
    FileStatus saved = SaveRaceHdr(race, Course::Blue);
    if (!saved) throw VexalError(errnum::PathFileAccess, saved.message(), "OpenRaceFile");
    for (int c = 1; c <= race.NumCats; ++c) load(c, Course::Blue);
    load(0, Course::Blue);
    if (race.DualType > 0) load(0, Course::Red);
    return loadNotices(report, ports);
}

void RaceChooser::OpenRaceFile() {
    ErrorState& errors = boxes.errors();
    const std::string previous = race.RaceFilePath;
    errors.ErrFlag = 0;
    const std::string raceFolder = settings.getSetting("Paths", RacePathKey);

    std::optional<std::string> chosen =
        pickers.dialogs().openFileName(text(tid::OpenRaceTitle), RaceFilter, raceFolder);
    std::string path;
    if (!chosen || TrimStr(*chosen).empty()) {
        // Nothing chosen: the current race is read again from its file (a ski
        // cross race stays as it is).
        if (previous.empty() || isSkiCross(race)) {
            errors.ErrFlag = 1;
            return;
        }
        path = previous;
    } else {
        path = *chosen;
    }

    const std::size_t cut = path.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string wanted =
        folder + ChangeExt(cut == std::string::npos ? path : path.substr(cut + 1), written::RaceFile.ext);

    // The race's journal first: the last step a stop cut is finished or
    // dropped before anything of the race is looked at; a journal that is
    // none of the race's refuses it.
    if (FileStatus settled = settleRaceJournal(wanted, boxes.texts()); !settled) {
        errorOkay(settled.message());
        errors.ErrFlag = 1;
        return;
    }
    // A race made on Windows may spell its files in any case.
    std::string existing = findFileAnyCase(wanted);
    std::string whyNot;
    const int found = existing.empty() ? 0 : FileExists(existing, nullptr, &whyNot);
    if (found == -2) {
        // The race file is there but cannot be opened now (no file handle
        // left, a read error): said as it is, never as a missing race.
        errorOkay(whyNot);
        errors.ErrFlag = 1;
        return;
    }
    if (found == -1) {
        // An empty race file (a write cut short) is reported; its racer file,
        // log and the rest of the race stay as they are.
        errorOkay(text(tid::RaceFileEmpty) + LineEnd + existing);
        errors.ErrFlag = 1;
        return;
    }
    if (found != 1) {
        errorOkay(text(tid::FileDoesNotExist));
        errors.ErrFlag = 1;
        return;
    }
    // The race keeps the names its files have: a race made on Windows
    // ("GS.CFG", "gs.vxl") is opened as it is and its siblings are found
    // whatever their case.
    const std::string racePath = existing;
    // A race whose header, or whose list of parallel races, holds what no
    // step of the program writes would be timed on wrongly: it is refused
    // by the file and the field before anything is read into the race or
    // written, and the race that was current stays current.
    if (const std::string refused = damagedRace(racePath); !refused.empty()) {
        errorOkay(refused);
        errors.ErrFlag = 1;
        return;
    }

    if (!sameFolder(folder, raceFolder)) settings.saveSetting("Paths", RacePathKey, folder);

    const RaceSettings before = race;
    std::vector<std::string> warnings;
    auto outcome = boxes.runGuarded(
        [&] {
            race = before;
            race.RaceFilePath = racePath;
            // One step: the open reads the race and saves it as it loaded it.
            guarded::Pass pass;
            warnings = loadOpenedRace();
            if (const guarded::PassEnd saved = pass.end(); !saved)
                throw VexalError(errnum::PathFileAccess, saved.error, "OpenRaceFile");
        },
        "OpenRaceFile");
    if (outcome == Boxes::Outcome::Ignored) {
        // Nothing is written: the race that was current stays current, path
        // and settings together.
        race = before;
        errors.ErrFlag = 1;
        return;
    }
    if (race.SyncOffset > 0 || race.SyncStamp > 0) state.SyncDiff = race.SyncOffset - race.SyncStamp;
    traps.PushStartActive = race.TrapDistance[0] > 0;
    traps.FinishTrapActive = race.TrapDistance[6] > 0;
    hooks.resetLiveState();
    // Stored values the load had to correct are told once the race is open,
    // under the name of the race they belong to.
    if (!warnings.empty()) {
        hooks.updateCaption();
        std::string all;
        for (const auto& w : warnings) all += (all.empty() ? "" : LineEnd) + w;
        boxes.ShowMsg(0, all);
    }
    errors.ErrFlag = 0;
}

}  // namespace vexal
