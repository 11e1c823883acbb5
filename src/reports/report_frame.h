#pragma once
// What the utility reports (analysis of competitors, finish order, the
// equivalent electronic time calculation) share: the report settings of a
// report kind, the title block, the question for the categories a report
// covers, the list of their racers and the start order of a run.
//
// Reports never write racer records. A racer who has no run-2 start time in
// a report on run 2 is read as not started in that run (UtilityReports::
// reportRacer), in memory only: he may simply not have started yet.

#include <optional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/clock.h"
#include "common/page_writer.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_rec.h"

namespace vexal {

// The frame of one report: page counter, lines on the page, margin and width,
// the title block (titles 1..4, the date line), the heading and the column line.
struct ReportFrame {
    int ReportPage = 0;
    int ReportLineCount = 0;
    int ReportMargin = 0;
    int ReportWidth = 80;
    ReportHeading heading;
};

// The text centred in 80 columns by leading blanks (a half goes to the even
// count); a text longer than limit is cut to 80 characters first.
std::string CenterLine(const std::string& text, int limit);
// A report file name's label of a category list ("1,3" gives "Cats 1_3", "4" gives "Cat 4").
std::string CatsFileLabel(const std::string& list);
// A time of day for a report; -1 (none) gives the blank mask "  :  :  ." and
// a blank per decimal.
std::string TimeOfDayText(double seconds, int decimals, int pad);

// What the reports need of the windows.
class ReportHooks {
public:
    virtual ~ReportHooks() = default;
    // Shows the report in the viewer; returns when the operator closed it.
    virtual void viewReport(const std::string& path) = 0;
    // The save dialog of the copy-out (title, proposed path): the path
    // chosen, nothing when cancelled.
    virtual std::optional<std::string> saveAs(const std::string& title, const std::string& path) = 0;
    // The main menu's message list: shown with these lines, and hidden.
    virtual void showAreaList(const std::vector<std::string>& lines) = 0;
    virtual void hideAreaList() = 0;
};

class UtilityReports {
public:
    UtilityReports(RaceSettings& race, Boxes& boxes, const Clock& clock, ReportWriter& writer, ReportHooks& hooks);

    RaceSettings& race;
    Boxes& boxes;
    const Clock& clock;
    ReportWriter& writer;

    // The current printer's device name (a text-only printer prints without margin).
    std::string PrinterName;
    bool TextOnlyPrinter = false;

    ReportFrame frame;
    ReportHooks& hooks;

    // The chosen categories (entries 1..UtilCatCount) with their bib pads.
    std::vector<int> UtilCats = std::vector<int>(1, 0);
    std::vector<int> UtilCatPads = std::vector<int>(1, 0);
    int UtilCatCount = 0;
    int UtilRun = 1;
    int UtilRacerCount = 0;
    // The racers of the chosen categories (entries 1..): bib and minus the pad.
    std::vector<int> UtilBibs = std::vector<int>(1, 0);
    std::vector<int> UtilBibPads = std::vector<int>(1, 0);
    // The start order of UtilRun: entry p the bib starting p-th, 0 none.
    std::vector<int> UtilStartOrder = std::vector<int>(1, 0);
    int UtilStartCount = 0;

    // Fills the writer's report settings for the kind ("ANALYSIS",
    // "FINISHORDER", "CALCEET1" ...) and the report path (the race path
    // before its first ".", the suffix, the kind's extension); page, margin,
    // width and line count start the report.
    void SetupReport(const std::string& kind, int& page, int& margin, int& width, int& count,
                     const std::string& suffix);
    // The title block with the race title the operator types (none for a
    // dual race): -1, or 0 when he leaves the utility.
    int AskReportTitle();
    // The title block of a calculation named by text textNo: -1, or 0 when cancelled.
    int SetUtilityTitle(int textNo);
    // Asks the categories of a report, one at a time, while a notice of the
    // warning (and the output file) stands: -1 when one at least was chosen,
    // 0 when cancelled or none.
    int AskCategoryList(int promptText, int warningText, int fileLineText, const std::string& path);
    // 1 when c is not among the first count chosen categories (or count < 1).
    int CategoryNotChosen(int c, int count) const;
    // The racers the chosen categories count.
    int CountSelectedRacers() const;
    // The racer list of the chosen categories, in their order and each in its
    // bib-list order; the bib is the bib-list entry, never the record's text.
    void LoadSelectedRacers();
    // LoadSelectedRacers, then the start order of the run.
    void BuildStartOrder(int run);
    // p when a racer starts p-th and has no status in UtilRun, else 0.
    int StartedBibAt(int p);
    // A racer as the reports read him: in a report on run 2 a racer without
    // a run-2 start time counts as not started in run 2 ("DNS", no run-2
    // times or points), his record untouched.
    RacerRec reportRacer(int bib) const;
    // The end of a report: shown in the viewer, the message list hidden,
    // and copied to where the operator says when he wants a copy.
    void viewAndCopyOut();
    // The product banner under a report's first title line.
    std::string banner() const;

private:
    std::string text(int id) const;
    std::string dateLine(const std::string& date, const std::string& time) const;
    void notStartedInRun2(RacerRec& r) const;
};

}  // namespace vexal
