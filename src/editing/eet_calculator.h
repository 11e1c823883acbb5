#pragma once
// The equivalent electronic time calculator's model (frmEETCalc): the
// category, run and kind of the calculation, the racer whose electronic time
// failed, his ten references filled from the start order around him, the
// hand (or backup timer) times the operator types, the computation, applying
// the EET and, when the operator has done, the report of every EET applied.
// The window only shows the rows and reports the operator's actions. The
// report title, the category, the racers counted, the start order of the run
// and the report file are the utility reports' own questions and routines.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "editing/eet.h"
#include "racefiles/race_settings.h"
#include "reports/report_frame.h"

namespace vexal {

// The backup timer's run file, asked of the program around the calculator.
class EetCalculatorHooks {
public:
    virtual ~EetCalculatorHooks() = default;
    // The backup timer's run file: its lines, or nothing when the operator
    // has none or cancelled the file choice.
    virtual std::optional<std::vector<std::string>> secondaryFileLines() = 0;
    // The gender letter and discipline the file must be of ("MGS"); "" cancels.
    virtual std::string askDiscGender() = 0;
};

class EetCalculator {
public:
    // The report is shown through util's report viewer when written.
    EetCalculator(UtilityReports& util, EetCalculatorHooks& hooks);

    int EetCategory = 0;
    int EetRun = 1;
    std::string EetCalcType = "H";
    bool SecondaryFileLoaded = false;
    std::string EetBibText;
    std::array<EetRow, 11> rows{};
    EetResult result;
    bool okayEnabled = false;
    bool closed = false;
    // The report's lines of every EET applied since the calculator opened.
    std::vector<std::string> PrintBuffer;

    // Form Load: the questions of the calculation and the first racer; false
    // when the operator cancelled (the form closes).
    bool Load();
    // The questions of the calculation: the report title, the category (one,
    // picked as for the reports) and its confirmation, the run, the kind and,
    // for a backup timer, its run file. False when the operator cancelled or
    // the file was refused.
    bool PrepareEet();
    // Asks (an empty text) or checks the racer's bib and fills the ten
    // reference rows; "" when cancelled or a reference cannot be used.
    std::string AskEetBib(std::string bibText);
    // Checks a row's bib and fills the row from the racer's record.
    bool CheckReferenceBib(int row);
    // The operator leaves a finish or start field with its text.
    void FinishLeft(int row, const std::string& text);
    void StartLeft(int row, const std::string& text);
    // Clear All: the rows again for the same racer.
    void ClearAll();
    // Apply: stores the EET after the operator's confirmation, then offers
    // another calculation or writes the report and closes. leaveScreen is
    // called when the operator wants no further EET, before the report is
    // written and shown: the calculator's window leaves the screen then.
    void Apply(const std::function<void()>& leaveScreen);
    void Cancel() { closed = true; }

    // The first start position (1..) of the bib in the run's start order; 0 none.
    int FindStartIndex(int bib) const;

private:
    std::string text(int id) const { return boxes_.texts().ResText(id); }
    std::string withMark(int id, const std::string& mark, const std::string& value) const;
    void ClearEetRows();
    void ComputeEet();
    bool readRacer(int bib, RacerRec& out);
    const std::string& runTime(const RacerRec& r) const { return EetRun == 2 ? r.E2Sec : r.E1Sec; }

    UtilityReports& util_;
    RaceSettings& race_;
    Boxes& boxes_;
    EetCalculatorHooks& hooks_;
};

}  // namespace vexal
