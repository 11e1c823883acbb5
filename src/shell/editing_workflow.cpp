#include "shell/editing_workflow.h"

#include <fstream>
#include <sstream>

#include "common/guarded_files.h"
#include "common/page_writer.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "shell/app.h"
#include "shell/timing_workflow.h"

namespace vexal {

EditingWorkflow::EditingWorkflow(App& app_, TimingWorkflow& timing_, ReportHeaderSource& reportHeader,
                                 EditingWindows& windows)
    : app(app_), timing(timing_), editor(timing_.core), reportHeader_(reportHeader), windows_(windows) {
    editor.hooks.askBib = [this](const std::string& header) { return timing.bibQuery.AskBibOrCat(header); };
    editor.hooks.showForm = [this](RacerEditor& e) {
        app.neighbours.EditorOpen = true;
        windows_.showRacerEditor(e);
        app.neighbours.EditorOpen = false;
    };
    // An edited result goes to the live standings of the racer's category.
    editor.hooks.updateStandings = [this](int category, int bib) { timing.core.live.UpdateStandings(category, bib); };
}

void EditingWorkflow::CalculateEet() {
    ReportWriter writer(app.settings, printerMarginQuestion(app.boxes), reportHeader_);
    writer.ProgramName = app.texts.ResText(textid::ProgramName);
    writer.VersionText = app.state.VersionText;
    // The calculator asks and lists as the utility reports do, over a frame
    // of its own: its report never mixes with another report's settings.
    UtilityReports util(app.race, app.boxes, app.clock, writer);
    util.PrinterName = app.state.PrinterName;
    util.hooks.viewReport = [this](const std::string& path) {
        app.state.ReportPath = path;
        app.services.ViewReport(path);
    };
    EetCalculatorHooks hooks;
    hooks.askDiscGender = [this] { return windows_.askDiscGender(); };
    hooks.secondaryFileLines = [this]() -> std::optional<std::vector<std::string>> {
        const Texts& t = app.texts;
        const std::string filter =
            t.ResText(2924) + " (*.dat)|*.dat|" + t.ResText(2967) + " (*.txt)|*.txt|" + t.ResText(2968) + " (*.*)|*.*";
        const auto path = windows_.openFile(t.ResText(6214), filter, FolderOf(app.race.RaceFilePath));
        if (!path || path->empty()) return std::nullopt;
        // Only an ordinary file is read (a FIFO or a device is refused at once).
        std::string bytes, why;
        if (!guarded::readWhole(*path, guarded::kMaxReadBytes, bytes, why)) {
            app.boxes.ShowMsg(0, why);
            return std::nullopt;
        }
        std::vector<std::string> lines;
        std::istringstream in(bytes);
        for (std::string line; std::getline(in, line);) lines.push_back(StripCrLf(line));
        return lines;
    };
    EetCalculator calc(util, hooks);
    if (!calc.Load()) return;
    windows_.showEetCalculator(calc);
}

}  // namespace vexal
