#pragma once
// The racer editor in the program: the "Edit Racers" step of the main menu
// and the timing screen's F7 command open it over the timing core, so an
// edit re-ranks the racer in the same lists the timing screen shows and a
// start or finish it makes goes through the timing loop.

#include <optional>
#include <string>

#include "editing/eet_calculator.h"
#include "editing/racer_editor.h"

namespace vexal {

class App;
class ReportHeaderSource;
class TimingWorkflow;

// The program's side of the editor and the EET calculator: their windows,
// and for the calculator's backup timer file the results output's question
// and the open-file dialog.
class EditingWindows {
public:
    virtual ~EditingWindows() = default;
    // Shows the editor's form modally (the form loads the editor) and
    // returns when it closed.
    virtual void showRacerEditor(RacerEditor& editor) = 0;
    // The EET calculator's window, shown modally over a loaded calculator.
    virtual void showEetCalculator(EetCalculator& calc) = 0;
    // The discipline and gender the backup timer's run file must be of ("" cancels).
    virtual std::string askDiscGender() = 0;
    // nullopt when the operator cancelled.
    virtual std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                                const std::string& folder) = 0;
};

class EditingWorkflow {
    // What the editor and the EET calculator ask of the program around them;
    // built before the editor that keeps it.
    class Questions final : public RacerEditorHooks, public EetCalculatorHooks {
    public:
        explicit Questions(EditingWorkflow& workflow) : w_(workflow) {}
        int askBib(const std::string& header) override;
        void showForm(RacerEditor& editor) override;
        void updateStandings(int category, int bib) override;
        std::optional<std::vector<std::string>> secondaryFileLines() override;
        std::string askDiscGender() override;

    private:
        EditingWorkflow& w_;
    };
    Questions questions_;

public:
    // reportHeader: where the EET calculator's report pages take their race
    // header and footer lines (the race header file); reportWindows: the
    // report viewer its report is shown in; windows: the editor's and the
    // calculator's own.
    EditingWorkflow(App& app, TimingWorkflow& timing, ReportHeaderSource& reportHeader, ReportHooks& reportWindows,
                    EditingWindows& windows);
    EditingWorkflow(const EditingWorkflow&) = delete;
    EditingWorkflow& operator=(const EditingWorkflow&) = delete;

    App& app;
    TimingWorkflow& timing;
    RacerEditor editor;

    // The EET calculator: its questions, then its window.
    void CalculateEet();
    // The timing screen's F7: the editor opens with the pass's line in hand;
    // a start or finish it makes replaces that line.
    void EditRacerFromTimingScreen(std::string& line) { editor.EditRacerFromTiming(&line); }

    ReportHeaderSource& reportHeader() const { return reportHeader_; }

private:
    ReportHeaderSource& reportHeader_;
    ReportHooks& reportWindows_;
    EditingWindows& windows_;
};

}  // namespace vexal
