#pragma once
// Run 2 of a two-run race: the operator's choice of each category's run-2
// start order when the race moves to run 2 (Run2Setup), the racer records
// made ready for run 2 (Run2Prep), and the start list built from run 1 each
// time a category is loaded in run 2 (Run2StartList).
//
// While the questions run, every category's run-2 settings and next start
// positions are kept in the race's "CAT" file; a plan the operator cancels or
// rejects puts them all back from it, so the race stays in run 1 as it was.

#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/clock.h"
#include "racefiles/race_settings.h"

namespace vexal {

class Ranking;

// The sorting time of a racer who takes part in run 2 without a run-1 time
// (a status, or no time at all): one hour, behind every real run-1 time.
inline constexpr const char* kStatusSortTime = "03600.00";

// One category's run-2 settings and what else the backup keeps of it.
struct Run2Backup {
    int category = 0;
    std::int16_t nextStartBlue = 0;
    std::int16_t nextStartRed = 0;
    std::int16_t reverse = 0;   // Run2Reverse
    std::int16_t inverted = 0;  // Run2Invert
    std::int16_t byFinish = 0;  // Run2ByFinish
    std::int16_t includeDnx = 0;
    double penaltyTime = 0;
    std::int16_t penaltyRuns = 0;

    bool operator==(const Run2Backup&) const = default;
};

// One line of the CAT file: nine numbers in print zones of 14 columns, each
// with a blank before it (its minus sign when negative) and after it.
std::string catFileLine(const Run2Backup& b);
// Reads the nine numbers of a line; false when the line does not hold them.
bool readCatFileLine(const std::string& line, Run2Backup& b);

// The race's CAT file beside the race file.
std::string catFilePath(const std::string& raceFilePath);

// Copies every timing point of the category's racers into the run-1 groups
// and clears the current run's groups, so that run 2 starts on empty points
// and run 1's stay readable. Throws VexalError when the racer file fails.
void Run2Prep(const RaceSettings& s, int category);

// The run-2 start list of category c on a course: the racers done with run 1
// who take part, ordered by the category's settings (run-1 time, or run-1
// start position ascending or inverted) with the first Run2Reverse reversed;
// rebuilds the course's start list, finish rank table, top-ranked texts and
// on the Blue course the counters, running-rank table, section ranks and the
// live roster; writes each racer's run-2 start position.
void Run2StartList(Ranking& ranking, Course course, int c);

// What the run-2 questions need of the rest of the program.
class Run2SetupHooks {
public:
    virtual ~Run2SetupHooks() = default;
    // Shows the plan (one line per category) during the confirmations, and
    // takes it away again.
    virtual void showPlan(const std::vector<std::string>& lines) = 0;
    virtual void hidePlan() = 0;
    // Clears the live-results state for the new run.
    virtual void resetLiveState() = 0;
};

class Run2Setup {
public:
    Run2Setup(RaceSettings& race, Boxes& boxes, const Clock& clock, Run2SetupHooks& hooks);
    Run2Setup(const Run2Setup&) = delete;
    Run2Setup& operator=(const Run2Setup&) = delete;

    RaceSettings& race;
    Boxes& boxes;
    const Clock& clock;
    Run2SetupHooks& hooks;

    // Asks the run-2 start order of every category and, once the operator
    // confirms the plan twice, moves the race to run 2 (racer records made
    // ready, best-time lists emptied, no current category): 0. Any Cancel or a
    // rejected plan puts every category back as it was and leaves the race in
    // run 1: 1.
    int Run2Order();

    // The plan line of the category whose settings are loaded.
    std::string planLine(int category) const;

private:
    enum class Mode { Defaults, AllFinishSameN, AllFinishNPerCat, PerCategory };
    std::string text(int id) const;
    void load(int category);
    void save();
    void writeBackup();
    void restoreBackup(int blueBefore, int redBefore);
    int askNumber(int defaultValue, const std::string& prompt);
    std::string ask(const std::string& prompt, const std::string& first, const std::string& second,
                    const std::string& title = {});
};

}  // namespace vexal
