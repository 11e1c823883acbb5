#pragma once
// Equivalent electronic times: a racer whose electronic timing failed in a
// run gets his hand (or backup timer) net time corrected by the mean
// difference between the electronic and hand net times of ten reference
// racers who started around him. Here: the choice of the references, the
// computation, storing the time in the racer's record and the 20 lines of
// its calculation block in the EET report. All arithmetic is in whole
// units; the mean is rounded once and the value shown is the value applied.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/text_routines.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_rec.h"

namespace vexal {

// One row of the calculation: row 0 the racer, rows 1..10 the references.
// Texts as the calculator shows them.
struct EetRow {
    std::string bib;
    std::string primary;    // electronic run time, STRNUM(t, -5, 3)
    std::string finish;     // hand finish (or backup run time), hh:mm:ss.ddd
    std::string start;      // hand start ("00:00:00.000" for a backup timer)
    std::string secondary;  // finish - start, STRNUM(t, -5, 3)
    std::string diff;       // primary - secondary, STRNUM(t, -5, 2)
};

// The ten references' start positions (entries 1..10, ascending start order,
// 0 for none) around the racer's start position p (0: he has none), among
// positions 1..positions: up to five who started before him, the rest after
// him, topped up from further before when too few started after. A
// position is usable when usable(position) says so.
struct EetReferences {
    std::array<int, 11> entries{};
    int count = 0;
};
EetReferences PickEetReferences(int p, int positions, const std::function<bool(int position)>& usable);

// The row texts of a secondary time and difference: finish and start are
// times of day (or a backup run time against "00:00:00.000"). A net time
// too large for its field is told to tooLarge.
std::string eetSecondaryText(double net, const FieldLimitSink& tooLarge);
std::string eetDiffText(double primary, double net);

// The result of one computation.
struct EetResult {
    std::string Calculated;  // sum of the ten differences, SecsToTime(sum, 2)
    std::string CalcDiff;    // the mean as applied, STRNUM(mean, -5, 2)
    std::string CalcPrim;    // the EET, SecsToTime(eet, 2)
    double sum = 0;
    double average = 0;  // rounded to hundredths, magnitude half up, sign kept
    double eet = 0;      // seconds, hundredths
};
enum class EetComputation { Done, DifferencesMissing, RacerTimeMissing };
// Computes when every reference has a difference and the racer a net time.
EetComputation ComputeEet(const std::array<EetRow, 11>& rows, EetResult& out);

// What became of an EET offered to a racer's record.
struct EetApplied {
    enum class Outcome { Stored, EetTooLarge, TotalTooLarge };
    Outcome outcome = Outcome::Stored;
    double total = 0;  // the total of both runs the EET makes, stored or not
    explicit operator bool() const { return outcome == Outcome::Stored; }
};

// Stores the EET as the racer's run time of run: the hand times, the hand
// mark "*", the edit mark "H", the status "HND", the total and the
// better-run key, as seconds texts like every stored run time (00061.47).
// In run 2 the total is the EET plus the stored run-1 time (none: 0); in
// run 1 the run-2 time counts when it has one and no status other than
// "HND". An EET, or a total, of 10000 s or more is no run time a hand
// calculation can give: nothing of the racer changes and the outcome says
// which was too long.
EetApplied ApplyEet(RacerRec& racer, int run, const EetResult& result, const EetRow& racerRow,
                    const RaceSettings& race);

// The largest EET and total ApplyEet stores, in seconds.
inline constexpr double EetLimitSeconds = 9999.99;

// F8 in a finish or start field: a time with ":" becomes plain seconds
// (62.500), anything else a clock time (1:02.500).
std::string toggleTimeText(const std::string& text);

// The 70-column report line of one reference row. A text wider than its
// column is written whole and moves the rest of the line to the right: a
// report never shows a time with its leading digits cut off.
std::string FormatEetLine(const EetRow& row);
// The 20 lines (80 columns each) of one applied EET's block of the report;
// header is the block's title ("Calculation for Bib# '12'").
std::vector<std::string> eetReportBlock(const std::array<EetRow, 11>& rows, const EetResult& result,
                                        const std::string& header);

// Writes the buffered blocks as the EET report, two blocks a page, in the
// report file of the race's current run (the race file's name with the
// extension EE1 or EE2; before the first run a TMP file), under util's title
// block. Returns the report's path; throws VexalError when it cannot be written.
class UtilityReports;
std::string WriteEetReport(UtilityReports& util, const std::vector<std::string>& buffer);

// The backup timer's run file, comma-separated lines: its kind (gender
// letter, discipline, run digit), its date, the bib within its category,
// then run 1's time and status and run 2's. Each line's time goes into the
// racer's hand finish of its run against a hand start of 00:00:00.000, for
// racers of the chosen category only (a bib of another category, 0 or above
// the racer records is no racer of this calculation). The first line must
// be of the gender, discipline and run asked (a message says which differs);
// a date other than today's is asked about (stop answers true: nothing is
// loaded). Returns how many lines were applied; -1 when nothing was loaded.
struct SecondaryFileExpect {
    std::string gender, discipline, run, date;  // date as "MM-DD-YYYY"
};
class Boxes;
int LoadSecondaryFile(const std::vector<std::string>& lines, const SecondaryFileExpect& expect, int category,
                      RaceSettings& race, Boxes& boxes);

// A backup run time as the 12-character hh:mm:ss.ddd text.
std::string secondaryTimeText(double seconds);

}  // namespace vexal
