#pragma once
// The program's own windows over the parts that open them: the timing screen
// in the main window, the racer editor, the EET calculator and the race
// limits, each modal over the main window; and what the reports, the utility
// menu, the racer import, the results output, the parallel races and the ski
// cross ladder ask of the program around them. Each is built before the part
// that takes it and is called only once the program is complete.

#include <QMdiSubWindow>
#include <QPointer>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editing/ui/frm_edit_racer.h"
#include "exchange/racer_import.h"
#include "exchange/results_export.h"
#include "exchange/ui/frm_racer_load.h"
#include "live/live_link.h"
#include "parallel/parallel_races.h"
#include "reports/report_frame.h"
#include "reports/utility_menu.h"
#include "shell/editing_workflow.h"
#include "shell/limits_workflow.h"
#include "shell/timing_workflow.h"
#include "skicross/ui/frm_ldr_menu.h"
#include "skicross/ui/ladder_workflow.h"

namespace vexal {

class Program;

class ProgramWindows final : public TimingWindows, public EditingWindows, public LimitsWindow {
public:
    // The program is still being built when its workflows take these
    // windows; none is shown before the program is complete.
    explicit ProgramWindows(Program& program) : p_(program) {}
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // TimingWindows
    void showTimingScreen(ScreenInputParts screen, ScreenCommands& commands) override;
    void hideTimingScreen() override;
    // Bibs and categories are asked in the program's query box.
    std::optional<std::string> askBibQuery(const BibQueryTexts& texts) override;
    // The category, bib and stacked-pulse lists over the main window.
    void showCatList(PickLists& lists) override;
    void showBibList(PickLists& lists) override;
    std::string showPulseList(PickLists& lists, const std::vector<std::string>& lines, const std::string& caption,
                              const std::string& notes, const std::string& clearCaption) override;
    void sendKey(int keyCode) override;
    // EditingWindows
    void showRacerEditor(RacerEditor& editor) override;
    void showEetCalculator(EetCalculator& calc) override;
    std::string askDiscGender() override;
    std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override;
    // The editor's form, while it is open, takes the keyboard back to the
    // box it asks for.
    void refocusEditor();
    // LimitsWindow
    void showLimitsForm(LimitsForm& form) override;

private:
    Program& p_;
    QPointer<frmEditRacer> editorForm_;
};

// The report viewer, the copy-out's save dialog and the main menu's
// message list.
class ReportWindows final : public ReportHooks {
public:
    explicit ReportWindows(Program& program) : p_(program) {}
    ReportWindows(const ReportWindows&) = delete;
    ReportWindows& operator=(const ReportWindows&) = delete;

    void viewReport(const std::string& path) override;
    std::optional<std::string> saveAs(const std::string& title, const std::string& path) override;
    void showAreaList(const std::vector<std::string>& lines) override;
    void hideAreaList() override;

private:
    Program& p_;
};

// The utilities of the utility menu, each under the error box, and the main
// window it goes back to.
class UtilitySteps final : public UtilityMenuHooks {
public:
    explicit UtilitySteps(Program& program) : p_(program) {}
    UtilitySteps(const UtilitySteps&) = delete;
    UtilitySteps& operator=(const UtilitySteps&) = delete;

    int analyzeCompetitors() override;
    void eetForm() override;
    void resultsOutput() override;
    void finishOrderReport() override;
    void refreshMenuState() override;
    void focusMainWindow() override;

private:
    // Each report takes the program's name, version and printer of the moment.
    void reportStart();
    Program& p_;
};

// The racer import's file dialog and the live link's roster, sent with the
// load wizard's window out of the way.
class ImportWindows final : public ImportServices {
public:
    explicit ImportWindows(Program& program) : p_(program) {}
    ImportWindows(const ImportWindows&) = delete;
    ImportWindows& operator=(const ImportWindows&) = delete;

    std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override;
    bool transmitRoster(int category, LoadWizardWindow& wizard) override;

private:
    Program& p_;
};

// The results output's file dialogs and field list, and the live standings
// its results go to.
class ExportWindows final : public ExportServices {
public:
    explicit ExportWindows(Program& program) : p_(program) {}
    ExportWindows(const ExportWindows&) = delete;
    ExportWindows& operator=(const ExportWindows&) = delete;

    std::optional<std::string> saveFile(const std::string& title, const std::string& filter,
                                        const std::string& proposed) override;
    std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override;
    std::string askOutputFields() override;
    void updateStandings(int category, const std::map<int, RacerRec>& decided) override;

private:
    Program& p_;
};

// The parallel races enter each race on the race set-up's own forms and
// configure a two-course race's timer through the timer set-up.
class ParallelSetupForms final : public ParallelForms {
public:
    explicit ParallelSetupForms(Program& program) : p_(program) {}
    ParallelSetupForms(const ParallelSetupForms&) = delete;
    ParallelSetupForms& operator=(const ParallelSetupForms&) = delete;

    void showCategoryEntry(int cat, const std::string& raceName) override;
    void askCategoryParms(int cat) override;
    void viewCategoryBibs() override;
    bool configTimer() override;

private:
    Program& p_;
};

// The ladder screen in the main window, from its showing to its closing,
// owned by its frame there; the program only looks at it. Its commands run
// under the main window's guard.
class LadderScreenHost final : public LadderScreen, public CommandGuard {
public:
    explicit LadderScreenHost(Program& program) : p_(program) {}
    LadderScreenHost(const LadderScreenHost&) = delete;
    LadderScreenHost& operator=(const LadderScreenHost&) = delete;

    void showScreen() override;
    void hideScreen() override;
    void guard(const std::function<void()>& call) override;

private:
    Program& p_;
    // The screen's frame in the main window while the screen is up.
    QPointer<QMdiSubWindow> frame_;
};

}  // namespace vexal
