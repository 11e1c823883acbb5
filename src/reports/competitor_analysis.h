#pragma once
// The analysis of competitors: for the racers of the categories the operator
// names, one run's times of day at every timing point with each section's
// time, speed and rank. Asks the categories and the limits of a section
// time, gathers the analysis table with its progress on the main menu's
// message list, shows each racer's statistics (section times checked
// against the limits), then writes the report, two racers side by side, in
// bib or finish order, shows it and copies it out on request.

#include <string>
#include <vector>

#include "reports/analysis_table.h"
#include "reports/report_frame.h"

namespace vexal {

class CompetitorAnalysis {
public:
    explicit CompetitorAnalysis(UtilityReports& util);

    UtilityReports& util;
    AnalysisTable table;
    // -1: the report (and the next analysis's statistics) in finish order;
    // 0: in bib order. Kept from one analysis to the next.
    int AnalysisByRank = 0;
    // The main menu's message list while the analysis runs.
    std::vector<std::string> areaLines;

    // False when the categories were not given, the statistics were
    // cancelled or the analysis could not go on; true otherwise.
    bool AnalyzeCompetitors();

    // Adds a word to the progress line (a new line once it grows past 77 characters).
    void ShowAreaLine(int& line, const std::string& text);

private:
    std::string text(int id) const;
    void showArea();
    bool hideArea(bool result);
    std::string racerStatistics(int index, double minimum, double maximum) const;
    void writeBlock(int left, int right);
};

}  // namespace vexal
