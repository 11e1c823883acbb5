#pragma once
// The table behind the analysis of competitors: one row per racer of the
// chosen categories with his value and rank at every timing point of the run
// in use (push speed, time at each intermediate, time between intermediates,
// speed at each trap, run time, last intermediate to finish, finish speed),
// the finish order, and the checks and legend the report prints with it.
//
// Column codes: T0..T6 the speed traps, I1..I5 the intermediates, D2..D5 the
// intervals between them, DF the last intermediate to the finish, E1/E2 the
// run time of run 1 or 2.

#include <array>
#include <string>
#include <vector>

#include "racefiles/racer_rec.h"
#include "reports/report_frame.h"

namespace vexal {

// One racer's row: values of 7 characters, ranks of 3 (padded or cut).
// Intermediates, intervals and traps are indexed by their number (1..5).
struct AnalysisRow {
    std::string Bib = std::string(3, ' ');
    std::string Name = std::string(29, ' ');
    std::string Club = std::string(5, ' ');
    std::string PushTime = std::string(7, ' ');
    std::string PushSpd = std::string(7, ' ');
    std::string PushRank = std::string(3, ' ');
    std::array<std::string, 6> Int, IntRank, Spd, SpdRank, Dif, DifRank;
    std::string Fin = std::string(7, ' ');
    std::string FinRank = std::string(3, ' ');
    std::string FinDif = std::string(7, ' ');
    std::string FinDifRank = std::string(3, ' ');
    std::string FinSect = std::string(7, ' ');
    std::string FinSpd = std::string(7, ' ');
    std::string FinSpdRank = std::string(3, ' ');

    AnalysisRow();
};

class AnalysisTable {
public:
    explicit AnalysisTable(UtilityReports& util);

    UtilityReports& util;
    // 1 where speed trap k (0 push, 1..5 after the intermediates, 6 finish) is in use.
    std::array<int, 7> TrapMarks{};
    int TrapCount = 0;
    // Row i belongs to racer i of the racer list (rows 1..UtilRacerCount).
    std::vector<AnalysisRow> rows;
    // Racer-list index of the racer placed f-th by run time (1..).
    std::vector<int> RankOrder;

    int CountTrapsInUse();
    // Reads the listed racers (once for the whole analysis) and fills their rows.
    void FillAnalysisTable();
    // Values and ranks of one column for every racer ("T"+"0".."6",
    // "I"+"1".."5", "D"+"2".."5" or "F", "E"+"1"/"2"). A column of a point not
    // in use changes nothing. False (after the message) when the sorted
    // lines name a racer the list does not hold: the report ends there.
    bool AnalysisLine(const std::string& letter, const std::string& number);
    // The 7-character table text of a sort value for the racer.
    std::string AnalysisCell(const std::string& value, const std::string& code, const RacerRec& racer) const;
    // Empty, or the warning for an interval cell outside the limits (which
    // also sounds "Chord").
    std::string CheckIntervalTime(const std::string& value, double minimum, double maximum) const;
    // The legend of the interval columns.
    std::string IntervalLegend() const;

private:
    std::vector<RacerRec> racers_;  // by racer-list index
};

}  // namespace vexal
