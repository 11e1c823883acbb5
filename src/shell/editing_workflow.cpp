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
                                 ReportHooks& reportWindows, EditingWindows& windows)
    : questions_(*this),
      app(app_),
      timing(timing_),
      editor(timing_.core.forEditor(), questions_),
      reportHeader_(reportHeader),
      reportWindows_(reportWindows),
      windows_(windows) {}

int EditingWorkflow::Questions::askBib(const std::string& header) {
    return w_.timing.bibQuery.AskBibOrCat(header);
}

void EditingWorkflow::Questions::showForm(RacerEditor& e) {
    w_.app.neighbours.EditorOpen = true;
    w_.windows_.showRacerEditor(e);
    w_.app.neighbours.EditorOpen = false;
}

// An edited result goes to the live standings of the racer's category.
void EditingWorkflow::Questions::updateStandings(int category, int bib) {
    w_.timing.core.live().UpdateStandings(category, bib);
}

std::string EditingWorkflow::Questions::askDiscGender() {
    return w_.windows_.askDiscGender();
}

std::optional<std::vector<std::string>> EditingWorkflow::Questions::secondaryFileLines() {
    App& app = w_.app;
    const Texts& t = app.texts;
    const std::string filter =
        t.ResText(2924) + " (*.dat)|*.dat|" + t.ResText(2967) + " (*.txt)|*.txt|" + t.ResText(2968) + " (*.*)|*.*";
    const auto path = w_.windows_.openFile(t.ResText(6214), filter, FolderOf(app.race.RaceFilePath));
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
}

void EditingWorkflow::CalculateEet() {
    ReportWriter writer(app.settings, printerMarginQuestion(app.boxes), reportHeader_);
    writer.ProgramName = app.texts.ResText(textid::ProgramName);
    writer.VersionText = app.state.VersionText;
    // The calculator asks and lists as the utility reports do, over a frame
    // of its own: its report never mixes with another report's settings.
    UtilityReports util(app.race, app.boxes, app.clock, writer, reportWindows_);
    util.PrinterName = app.state.PrinterName;
    EetCalculator calc(util, questions_);
    if (!calc.Load()) return;
    windows_.showEetCalculator(calc);
}

}  // namespace vexal
