#pragma once
// Parallel races: defining the races of a race file (names, the two
// categories of each race, bibs, start positions, first-round sizes and the
// penalties for a DSQ or DNF), the round control before each run, the next
// round built from the heat results and the round robin started from a
// qualification race. Works on the open race's settings and its files, and
// asks the operator through the common boxes. (The decision when one racer of
// a heat does not finish is the timing core's: parallel/parallel_dnf.h.)

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "common/boxes.h"
#include "common/clock.h"
#include "common/pass_journal.h"
#include "parallel/rr_layout.h"
#include "racefiles/race_list.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_rec.h"

namespace vexal {

// What the parallel races need of the program's windows around them.
class ParallelHooks : public LayoutFileChooser {
public:
    virtual void refreshMenuState() = 0;
    virtual void focusMainWindow() = 0;
    // Copies the race's files under a name the operator types; false when he
    // gave none.
    virtual bool copyRace() = 0;
};

// The forms of the race set-up and of the timer set-up that the parallel
// races go through.
class ParallelForms {
public:
    virtual ~ParallelForms() = default;
    // The category form for the race's first category with the race's name:
    // the operator enters the bibs of the whole race there.
    virtual void showCategoryEntry(int cat, const std::string& raceName) = 0;
    // Bib pad, forerunner and codex of the race whose first category is cat.
    virtual void askCategoryParms(int cat) = 0;
    // Every category's bibs, display only.
    virtual void viewCategoryBibs() = 0;
    // The start-trigger question and channel form of a two-course race;
    // false when the operator refused.
    virtual bool configTimer() = 0;
};

// The run lines of the Blue course kept for timing: the racers of the
// category timed last, in finish order. A round robin start replaces every
// category's racers, so it empties them. The program's timing core keeps them.
class RunLinesOwner {
public:
    virtual ~RunLinesOwner() = default;
    virtual void clearRunLines() = 0;
};

// The layout form of a round robin, shown modally; the rules are the form's.
class LayoutView {
public:
    virtual ~LayoutView() = default;
    virtual void showLayout(RRLayout& layout) = 0;
};

// The largest number of parallel races one race file can list (categories 1..99).
inline constexpr int kMaxParallelRaces = 49;

class ParallelRaces {
public:
    // layoutView: the round robin's layout form.
    ParallelRaces(RaceSettings& race, Boxes& boxes, const Clock& clock, RunLinesOwner& runLines, ParallelHooks& hooks,
                  ParallelForms& forms, LayoutView& layoutView);
    ParallelRaces(const ParallelRaces&) = delete;
    ParallelRaces& operator=(const ParallelRaces&) = delete;

    RaceSettings& race;
    Boxes& boxes;
    const Clock& clock;
    RunLinesOwner& runLines;
    ParallelHooks& hooks;
    ParallelForms& forms;
    LayoutView& layoutView;

    // ---- Set-up ----
    // Defines `races` parallel races (DualType and ParRound set by the
    // caller): 0 when they are defined and stored; -1 when there are none,
    // more than the race list can hold, the operator cancelled, or no race
    // got bibs. The number grows by one for every race too large to split.
    int SetupParallelRace(int& races);
    // The bib pad, 0 or more; -1 when the operator cancelled.
    int AskPadValue();
    // A power of two 4..512, 0 when cancelled.
    int AskFirstRoundSize(const std::string& raceName, const std::string& defaultAnswer);
    // rule 0 none, 1 run 1, 2 both runs; time in seconds.
    void AskParallelPenalty(const std::string& raceName, int& rule, double& time);

    // ---- Rounds ----
    // Before the run control lets a run be timed: true to go on.
    bool RoundControl();
    // Every race in the current round reduced to the winners of its heats.
    void BuildNextRound();
    // The round robin from the qualification race: true when it was set up.
    bool StartRoundRobin();

    // ---- Shared with the tests and the windows ----
    std::string text(int id) const;
    // Loads the header with cat as the Blue course's category (0: the header
    // only); throws VexalError when the race file cannot be read.
    void loadCategory(int cat);
    void saveHeader();
    RacerRec readRacer(int bib) const;
    void writeRacer(int bib, const RacerRec& racer) const;
    std::vector<RaceListEntry> readRaces() const;

private:
    // The steps of SetupParallelRace and what they share (parallel_setup.cpp).
    struct SetupRun;

    // One of the operator's steps over the race's files (the races defined,
    // a new round, the round robin), in a pass of its own: on the disk whole
    // when it is done, or left off the disk when an error ends it. A pass
    // that cannot be ended throws the step's file error.
    template <class Step>
    auto wholeStep(const char* where, Step&& step) {
        guarded::Pass pass;
        if constexpr (std::is_void_v<decltype(step())>) {
            step();
            endStep(pass, where);
        } else {
            auto done = step();
            endStep(pass, where);
            return done;
        }
    }
    static void endStep(guarded::Pass& pass, const char* where);
    int setUpRaces(int& races);
    void buildNextRound();
    bool startRoundRobin();

    std::string yes() const;
    std::string no() const;
    std::string cancel() const;
    bool decideHeat(int blueBib, int redBib);
    double heatValue(int bib);
};

// A time text: digits with ":" and "." only (a status such as "DNF" is none).
bool isTimeText(const std::string& text);
// A status that takes the racer out of the results (DNS, DNF, DSQ).
bool beginsWithD(const std::string& status);

// Clears a racer's run times, statuses and timing points for a new round;
// his name, category, bib, factor and finish position stay.
void clearForNewRound(RacerRec& racer);

}  // namespace vexal
