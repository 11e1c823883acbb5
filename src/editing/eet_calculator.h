#pragma once
// The equivalent electronic time calculator's model (frmEETCalc): the
// category, run and kind of the calculation, the racer whose electronic time
// failed, his ten references filled from the start order around him, the
// hand (or backup timer) times the operator types, the computation, applying
// the EET and, when the operator has done, the report of every EET applied.
// The window only shows the rows and reports the operator's actions.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/page_writer.h"
#include "editing/eet.h"
#include "racefiles/race_settings.h"

namespace vexal {

struct EetCalculatorHooks {
    // The backup timer's run file: its lines, or nothing when the operator
    // has none or cancelled the file choice.
    std::function<std::optional<std::vector<std::string>>()> secondaryFileLines;
    // The gender letter and discipline the file must be of ("MGS"); "" cancels.
    std::function<std::string()> askDiscGender;
    // Today as "MM-DD-YYYY".
    std::function<std::string()> today;
    // The report viewer on the report written.
    std::function<void(const std::string& path)> viewReport;
};

class EetCalculator {
public:
    EetCalculator(RaceSettings& race, Boxes& boxes, ReportWriter& writer, EetCalculatorHooks hooks = {});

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
    ReportHeading heading;

    // Form Load: the questions of the calculation and the first racer; false
    // when the operator cancelled (the form closes).
    bool Load();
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
    // another calculation or writes the report and closes.
    void Apply();
    void Cancel() { closed = true; }

    // Bib per start position (1..) of the category in the calculation's run.
    const std::vector<int>& startOrder() const { return startOrder_; }

private:
    std::string text(int id) const { return boxes_.texts().ResText(id); }
    std::string withMark(int id, const std::string& mark, const std::string& value) const;
    void ClearEetRows();
    void ComputeEet();
    void buildStartOrder();
    bool readRacer(int bib, RacerRec& out);
    const std::string& runTime(const RacerRec& r) const { return EetRun == 2 ? r.E2Sec : r.E1Sec; }

    RaceSettings& race_;
    Boxes& boxes_;
    ReportWriter& writer_;
    EetCalculatorHooks hooks_;
    std::vector<int> startOrder_{0};
};

}  // namespace vexal
