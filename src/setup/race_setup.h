#pragma once
// The race set-up: creating a new race (the wizard), the race-parameter
// defaults, the category questions and the codex check, with the rules of the
// race-parameters form and of the category form. One object per program,
// holding the set-up's flags; it works on the open race's settings and asks
// the operator through the common boxes.

#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/clock.h"
#include "racefiles/new_race_files.h"
#include "racefiles/race_settings.h"
#include "setup/category_form.h"
#include "setup/race_parms_form.h"
#include "setup/setup_ports.h"

namespace vexal {

// The set-up's flags that other parts of the program read.
struct SetupFlags {
    // A race is being created (the wizard and its review), or the parallel
    // races are being entered again; the category form then refuses an
    // empty category and reads no category back from the race file.
    bool NewRaceOpen = false;
    bool ForceRaceReentry = false;  // the parallel race type changed: the races must be entered again
    bool CatBrowse = false;         // the category form offers Exit and picking another category
    bool CatFormOpen = false;       // the category form is loaded
    int LastCatEntered = 0;         // the category last finished with Done; NumCats + 1 after a bare Exit
    int NextStartBib = 1;           // the first bib offered to the next parallel race
};

class RaceSetup {
public:
    // setupParallelRace must be given; view shows frmRaceParms and the
    // category form (the program's windows, or a test's script).
    RaceSetup(RaceSettings& race, Boxes& boxes, const Clock& clock, ParallelRaceSetup setupParallelRace,
              SetupHooks& hooks, SetupView& view);
    RaceSetup(const RaceSetup&) = delete;
    RaceSetup& operator=(const RaceSetup&) = delete;

    RaceSettings& race;
    Boxes& boxes;
    const Clock& clock;
    SetupView& view() { return view_; }
    SetupHooks& hooks;
    // The parallel races of a new race are defined on the parallel races' own forms.
    const ParallelRaceSetup setupParallelRace;
    SetupFlags flags;
    RaceParmsForm parms;
    CategoryForm catForm;

    // ---- Defaults ----
    // Every race parameter back to its default (delays, limits, run and
    // category state, run-2 settings, channel codes, best-time tables).
    void SetRaceDefaults();
    // The full reset before a new race or a timing session: timer settings,
    // racer-load columns, the neighbours' tables and boards, then SetRaceDefaults.
    void ResetAllDefaults();

    // ---- The new race ----
    // Creates the race's empty log and its racer file of 999 blank records,
    // asks the race questions and the categories, and writes the race. True
    // when the race was created (frmRaceParms then stays open for review);
    // false when the operator gave up: discardNewRace() then removes its files.
    // The race file itself must exist already (the race choice creates it
    // and records it in made, the new race's record of what it makes, which
    // the new race goes on filling and ends).
    bool NewRace(NewRaceFiles& made);
    // A new race is being made: from NewRace to its end (OK, Cancel, Esc,
    // its ladder, or discardNewRace after a wizard given up).
    bool newRaceOpen() const { return newRace_ != nullptr; }
    // Gives the new race up: deletes exactly the files it made, and no other
    // race's files; forgets the race path. Nothing when no new race is open.
    void discardNewRace();
    // The new race goes on elsewhere (a ski cross race to its ladder): it
    // ends with its files kept and its review form closes.
    void closeNewRaceReview();

    // ---- Forms ----
    // The menu's "Edit Race Parameters": reloads the race header and shows
    // frmRaceParms with every row filled.
    void EditRaceParameters();
    // Shows the category form for one category (or one parallel race) and
    // returns when it has closed; how it closed.
    CategoryFormClose ShowCategoryEntry(const std::string& catText, bool parallelRace, const std::string& raceName);
    // Every category's bib list, without entry ("Show Cats").
    void ViewCategoryBibs();

    // ---- Category questions ----
    // The category form for cat; when the operator finished a category with
    // bibs (Done, or Exit after an Add), its questions, and cat becomes that
    // category. A close by Esc asks nothing and leaves cat as it was.
    void SetCategory(int& cat, const std::string& startAtText);
    // Bib pad, forerunner and codex of one category, or of the parallel race
    // whose first category is cat (raceFlag): its answers go to both categories.
    void AskCategoryParms(int cat, bool raceFlag);
    // 0 when text is a valid codex; 1 after the format message was shown.
    int CheckCodex(const std::string& text);

    // ---- Shared helpers of the forms ----
    std::string text(int id) const;
    // Writes the race header (and the Blue course's current category) under
    // the error box; false when it could not be written.
    bool saveHeader();
    // Reloads the header with cat as the Blue course's current category.
    bool loadHeader(int cat);
    // Sizes the category tables to n categories, every one empty and unasked.
    void resetCategories(int n);
    bool menuFree() const;
    void setMenuFree(bool free);
    StepFlags menuSteps() const;
    void setMenuSteps(const StepFlags& steps);
    void refreshMenuState();
    bool timingActive() const;
    // Ends the new race: its files kept, or given up (deleted, the race path
    // forgotten). The one place the new race's flag and record end.
    void endNewRace(bool giveUp);
    // The new race's record notes path before it is written.
    void aboutToWrite(const std::string& path);

private:
    SetupView& view_;
    bool catEntryBusy_ = false;
    // The record of the new race being made; null outside a new race.
    NewRaceFiles* newRace_ = nullptr;
};

}  // namespace vexal
