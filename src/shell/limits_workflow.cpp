/*
 * Runs the race-limits form over the program's live state: the form gets pointers to shell, trap
 * and Blue-course fields, so there is no copying back for those. While the form is open, this
 * object answers its checks by forwarding them to the timing loop, the activity printer and the
 * race set-up.
 */
#include "shell/limits_workflow.h"

#include "setup/race_setup.h"
#include "shell/app.h"
#include "shell/timing_workflow.h"

namespace vexal {

LimitsWorkflow::LimitsWorkflow(App& app_, TimingWorkflow& timing_, RaceSetup& setup, LimitsWindow& window)
    : app(app_), timing(timing_), setup_(setup), window_(window) {}

void LimitsWorkflow::ShowChangeLimits() {
    RaceSettings& race = app.race;
    ShellState& st = app.state;
    // A negative printer index stands for log-only printing; the form sees it as this local flag,
    // which is turned back into -1 after the window closes.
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
    t.sectionOn = &timing.ranking().tables(Course::Blue).SectionOn;
    LimitsForm form(race, app.boards, app.settings, app.boxes, t, *this);
    form.Load();
    window_.showLimitsForm(form);
    // Printing off: the activity goes to the log only.
    if (logOnly) st.PrinterIndex = -1;
}

bool LimitsWorkflow::boardsConfigured() {
    return timing.boardsConfigured();
}

int LimitsWorkflow::selectPrinter(const std::string& name) {
    return app.activity.SelectPrinter(name);
}

int LimitsWorkflow::checkCodex(const std::string& codex) {
    return setup_.CheckCodex(codex);
}

}  // namespace vexal
