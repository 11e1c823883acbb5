#include "shell/limits_workflow.h"

#include "shell/app.h"
#include "shell/timing_workflow.h"

namespace vexal {

LimitsWorkflow::LimitsWorkflow(App& app_, TimingWorkflow& timing_) : app(app_), timing(timing_) {}

void LimitsWorkflow::install() {
    timing.commands["F3"] = [this](std::string&) {
        ShowChangeLimits();
        return false;
    };
}

void LimitsWorkflow::ShowChangeLimits() {
    RaceSettings& race = app.race;
    ShellState& st = app.state;
    bool logOnly = st.PrinterIndex < 0;
    LimitsTargets t;
    t.logOnly = &logOnly;
    t.printerName = &st.PrinterName;
    t.printerIndex = &st.PrinterIndex;
    t.printers = st.PrinterList;
    t.defaultPrinterNo = st.DefaultPrinterNo;
    t.sendOnCourseInfo = &st.SendOnCourseInfo;
    t.pushTrapOn = &app.devices.traps.PushStartActive;
    t.finishTrapOn = &app.devices.traps.FinishTrapActive;
    t.sectionOn = &timing.core.blue.SectionOn;
    t.boardsConfigured = [this] { return timing.core.driver.BoardsConfigured(); };
    t.selectPrinter = [this](const std::string& name) { return app.activity.SelectPrinter(name); };
    t.checkCodex = checkCodex;
    LimitsForm form(race, app.boards, app.settings, app.boxes, t);
    form.Load();
    if (showForm) showForm(form);
    // Printing off: the activity goes to the log only.
    if (logOnly) st.PrinterIndex = -1;
}

}  // namespace vexal
