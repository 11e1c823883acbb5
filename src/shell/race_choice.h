#pragma once
// Making a race the current one: creating a new race, opening a race file
// from any folder, and the race-choice panel's three choices (New Race, Open
// Race, Exit). The outcome for the caller is left in ErrFlag: 0 a race was
// made current, 1 nothing was opened or created, -1 the new-race set-up built
// a ski cross race from its defaults.

#include <functional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/clock.h"
#include "common/settings_store.h"
#include "devices/devices.h"
#include "racefiles/new_race_files.h"
#include "racefiles/port_names.h"
#include "racefiles/race_settings.h"
#include "shell/pickers.h"

namespace vexal {

// The steps a race choice hands a race on to; the program always gives both.
struct RaceChoiceSteps {
    // The new-race set-up for the race file just created, which made
    // records: true when the race was set up (the set-up then ends the new
    // race and its record); false when the operator gave up.
    std::function<bool(NewRaceFiles& made)> newRace;
    // The qualification races of a ski cross ladder whose control file was
    // just read ("OTHER Genders"): true when the ladder screen is to be shown.
    std::function<bool(const std::string& text)> openQualificationRaces;
};

// What the race choice asks of the rest of the program: the main window,
// the set-up of a new race, the live results and the ski cross ladders.
class RaceChoiceHooks {
public:
    virtual ~RaceChoiceHooks() = default;
    // The step enabling (skipped by the shell while the ladder screen is loaded).
    virtual void refreshMenuState() = 0;
    // Unloads the race-choice panel, loads and shows the main menu, refreshes
    // the steps and gives the main window the focus.
    virtual void backToMainMenu() = 0;
    // A new ski cross race goes on to its ladder: the new race ends with its
    // files kept and its race-parameter form closes.
    virtual void unloadRaceParms() = 0;
    // The main window's caption for the race now current.
    virtual void updateCaption() = 0;
    virtual bool commandsEnabled() = 0;
    virtual void focusMainWindow() = 0;

    // Every race and device default, before a new race.
    virtual void resetAllDefaults() = 0;
    // The set-up gives up the new race: every file it made is deleted, each
    // by its exact name.
    virtual void discardNewRace() = 0;
    // Clears every live-results table.
    virtual void resetLiveState() = 0;

    // Ski cross ladders: readLadderControl forgets the ladder files of the
    // race chosen before and reads those the race's control file names.
    virtual void readLadderControl(const std::string& racePath) = 0;
    virtual void showLadderScreen() = 0;
    virtual bool ladderActive() = 0;  // the Ladies or the Mens ladder is loaded
};

// Settings the race choice derives when a race is opened; they move to the
// timer devices' object when that is built.
struct OpenedRaceState {
    double SyncDiff = 0;  // timer clock minus PC clock after a synchronisation
    // The ski cross ladder files are the ladder's own: readLadderControl
    // starts them afresh from the race's control file.
};

class RaceChooser {
public:
    // Both steps must be given.
    // traps: the devices' speed-trap flags, which an opened race sets;
    // ports: the devices the serial ports stand for, by which an opened
    // race's notices name a board's port.
    RaceChooser(RaceSettings& race, Boxes& boxes, SettingsStore& settings, const Clock& clock, Pickers& pickers,
                TrapFlags& traps, PortNames& ports, RaceChoiceSteps steps, RaceChoiceHooks& hooks);
    RaceChooser(const RaceChooser&) = delete;
    RaceChooser& operator=(const RaceChooser&) = delete;

    RaceSettings& race;
    Boxes& boxes;
    SettingsStore& settings;
    const Clock& clock;
    Pickers& pickers;
    TrapFlags& traps;
    PortNames& ports;
    RaceChoiceHooks& hooks;
    OpenedRaceState state;

    // Acts on the hot-key-free caption of a choice: "New Race", "Open Race",
    // "Ldr Race" (a missing qualification race of a ski cross ladder, whose
    // path the caller has put in RaceFilePath) or "Exit Race Choice Menu";
    // any other caption does nothing.
    void RaceChoice(const std::string& caption);
    // Asks for the file of a new race and creates it with the defaults. On
    // return RaceFilePath names it and ErrFlag is 0, or ErrFlag is not 0 and
    // the race in memory is the one that was current before.
    void SaveRaceAs();
    // Asks for a race file and makes it current. ErrFlag 0 when a race was
    // loaded; otherwise 1, with the race that was current before still current.
    void OpenRaceFile();

    // A button of the race-choice panel (1 New Race, 2 Open Race, 3 Exit;
    // the menu entries and Esc act as these), then the main window's caption
    // and, while the workflow steps are free, the step enabling and the focus.
    void panelButton(int i);

private:
    const RaceChoiceSteps steps_;

    std::string text(int id) const;
    std::string hotKeyFree(int id) const;
    void refresh();
    void backToMainMenu();
    void errorOkay(const std::string& prompt);
    // Why the race at racePath is refused before it is opened (text 1310
    // naming the damaged file, and the field or line): "" when it is not.
    std::string damagedRace(const std::string& racePath) const;
    // Loads every setting of the race at RaceFilePath and writes the header
    // back in the current version; throws on failure. Returns what the load
    // tells the operator (stored values it corrected, boards without link).
    std::vector<std::string> loadOpenedRace();
    // Gives up a new race whose set-up was not completed.
    void discardNewRace();
    // The new-race branch (New Race, and Ldr Race without the file question):
    // true when it goes on as Open Race.
    bool newRaceBranch(bool askFile);
    double pcClockSecs() const;

    // What the new race made, from its race file on: a new race given up
    // takes exactly these away again.
    NewRaceFiles newRaceFiles_;
};

}  // namespace vexal
