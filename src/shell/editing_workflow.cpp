#include "shell/editing_workflow.h"

#include "common/page_writer.h"
#include "common/text_routines.h"
#include "shell/app.h"
#include "shell/timing_workflow.h"

namespace vexal {

EditingWorkflow::EditingWorkflow(App& app_, TimingWorkflow& timing_)
    : app(app_), timing(timing_), editor(timing_.core) {
    editor.hooks.askBib = [this](const std::string& header) { return timing.bibQuery.AskBibOrCat(header); };
    editor.hooks.showForm = [this](RacerEditor& e) {
        app.neighbours.EditorOpen = true;
        if (showForm) {
            showForm(e);
        } else if (e.FormLoad()) {
            e.Cancel();
        }
        app.neighbours.EditorOpen = false;
    };
    // An edited result goes to the live standings of the racer's category.
    editor.hooks.updateStandings = [this](int category, int bib) { timing.core.live.UpdateStandings(category, bib); };
}

void EditingWorkflow::install() {
    app.services.EditRacerFromTiming = [this] { editor.EditRacerFromTiming(); };
    app.services.RefocusRacerEdit = [this] {
        if (refocus) refocus();
    };
    // F7 on the timing screen: the editor opens with the pass's line in
    // hand; a start or finish it makes replaces that line.
    timing.commands["F7"] = [this](std::string& line) {
        editor.EditRacerFromTiming(&line);
        return false;
    };
}

void EditingWorkflow::CalculateEet() {
    ReportWriter writer(app.settings, printerMarginQuestion(app.boxes));
    writer.ProgramTitle = app.state.ProgramTitle;
    writer.VersionText = app.state.VersionText;
    EetCalculatorHooks hooks;
    hooks.viewReport = [this](const std::string& path) {
        app.state.ReportPath = path;
        app.services.ViewReport(path);
    };
    EetCalculator calc(app.race, app.boxes, writer, hooks);
    if (!calc.Load()) return;
    if (showEetForm) showEetForm(calc);
}

}  // namespace vexal
