#pragma once
// The finish order report: the racers of the categories the operator names
// in finish order for the current run, with category, bib, name, nation or
// club, both run times and the two-run total or the better run; for a
// parallel race of paired starts the pairs of the current round with the
// winner of each. Written as a paged report of kind "FINISHORDER", shown in
// the report viewer, and copied elsewhere on request. The title "TOPFIX"
// rebuilds the current category's top-ranked table from the report.

#include <string>
#include <vector>

#include "reports/report_frame.h"

namespace vexal {

class FinishOrder {
public:
    explicit FinishOrder(UtilityReports& util);

    UtilityReports& util;
    // The report's racer list (entries 1..), as TotalOrBestReport built it.
    std::vector<std::string> RunLines;

    // The whole report, from the first question to the copy-out.
    void FinishOrderReport();
    // Asks total or best of the runs and builds the sorted list of the chosen
    // categories' racers (run2Substitute: the run-2 time of a racer who has
    // only run 1, "01800.00"); bestOf -1 for best of. The entries made; 0
    // when cancelled or nobody made the list.
    int TotalOrBestReport(const std::string& run2Substitute, int& bestOf);
    // The printed line of the racer of bib at list position pos ("" in a
    // paired-start race, which prints no positions).
    std::string racerLine(int bib, int pos, int bestOf, bool removePads, bool topFix);

private:
    std::string text(int id) const;
    bool pairedStart() const;
    void writeLine(const std::string& line);
    void printList(int count, int bestOf, bool removePads, bool topFix, int pairCount);
    void pairMarks(const std::string& a, const std::string& b, int k, std::string& markA, std::string& markB) const;
    void titleBlock(const std::string& raceTitle);
    int blockCount_ = 0;
    int blockLimit_ = 43;
};

}  // namespace vexal
