/*
 * Turns the shell's requests into calls on the workflows, forms and windows that Program owns.
 * Most methods are a single forward through p_, the only state held here, so results and flags
 * live in the workflows and are read afresh at each call. The racer load, utility menu, results
 * output and report viewer are built on the stack and run with exec(), so those calls return only
 * after the dialog has closed. Program declares this object as its first member, before everything
 * p_ leads to, so the methods must wait until construction is over.
 */
#include "app/program_services.h"

#include "app/program.h"
#include "exchange/racer_load_wizard.h"
#include "exchange/results_output.h"
#include "exchange/ui/frm_vexal_output.h"
#include "reports/ui/frm_utility_menu.h"
#include "reports/ui/frm_view_print.h"
#include "shell/ui/frm_choice_panels.h"

namespace vexal {

// ---- Workflow steps ----

void ProgramServices::RaceChoicePanel() {
    // The race choice panel is shown in the main menu's place.
    p_.window.showPanel(new frmRaces(p_.app.texts, p_.races.chooser));
}

void ProgramServices::DeviceChoicePanel() {
    p_.timerWindows.showDevicePanel();
}

// The result of the timer set-up is dropped here; ParallelSetupForms::configTimer() makes the same
// call and passes it on.
void ProgramServices::ConfigTimer() {
    p_.timers.ConfigTimer();
}

void ProgramServices::RacerLoad() {
    // Racer import: the load wizard over the open race. The live link's
    // roster transmission hides the wizard while it sends.
    App& app = p_.app;
    frmRacerLoad form(app.race, app.boxes, app.settings, p_.racerImport, app.texts, &p_.window);
    form.exec();
}

void ProgramServices::ViewCategoryBibs() {
    p_.setup.setup.ViewCategoryBibs();
}

void ProgramServices::EditRacerFromTiming() {
    p_.editing.editor.EditRacerFromTiming();
}

// The line goes on by reference, so a change the workflow makes to it reaches the caller.
void ProgramServices::EditRacerFromTimingScreen(std::string& line) {
    p_.editing.EditRacerFromTimingScreen(line);
}

void ProgramServices::ChangeLimits() {
    p_.limits.ShowChangeLimits();
}

void ProgramServices::UtilityMenu() {
    frmUtilityMenu menu(p_.utilityMenu, p_.app.texts, &p_.window);
    menu.exec();
}

// ---- Run control and the timing screen ----

bool ProgramServices::ChooseRun() {
    return p_.races.runs.ChooseRun();
}

int ProgramServices::ExitRun() {
    return p_.races.runs.ExitRun();
}

void ProgramServices::LoadTimingScreen() {
    p_.timing.LoadTimingScreen();
}

// The screen is taken down first and the timing log closed after it. CloseOpenFiles() closes the
// same log without touching the screen.
void ProgramServices::UnloadTimingScreen() {
    p_.timing.UnloadTimingScreen();
    p_.races.runs.closeTimingLog();
}

void ProgramServices::ResultsOutput() {
    // Results output: the run file, the sibling race file update, chosen
    // fields and the GMS results file.
    App& app = p_.app;
    // The namespace is needed: inside this method the plain name finds the member function, not
    // the class.
    vexal::ResultsOutput output(app.race, app.boxes, p_.resultsExport, app.clock);
    frmVexalOutput form(output, app.texts, &p_.window);
    form.exec();
    // Runs however the form was left, since the form's result is not looked at.
    app.RefreshMenuState();
}

void ProgramServices::CloseOpenFiles() {
    p_.races.runs.closeTimingLog();
}

bool ProgramServices::SyncTimerForm(const std::string& caption) {
    return p_.timers.SyncTimer(p_.app.neighbours.SyncChannel, caption);
}

void ProgramServices::ViewReport(const std::string& path) {
    // The report viewer: reports and the timing log, shown and printed.
    App& app = p_.app;
    frmViewPrint viewer(app.texts, app.boxes, p_.reportPrinter, p_.reportFont, &p_.window);
    // The file is loaded under the guard before the viewer's event loop starts; the loop itself
    // runs outside it.
    app.boxes.runGuarded([&] { viewer.showFile(path); }, "frmViewPrint");
    viewer.exec();
}

void ProgramServices::SetCategory(int category, const std::string& startAtBib) {
    p_.setup.setup.SetCategory(category, startAtBib);
}

// ---- Main menu entries ----

void ProgramServices::RaceChoice(const std::string& caption) {
    p_.races.chooser.RaceChoice(caption);
}

void ProgramServices::EditRaceParameters() {
    p_.setup.setup.EditRaceParameters();
}

void ProgramServices::TimerChoice(const std::string& caption, int show) {
    p_.timers.TimerChoice(caption, show);
}

bool ProgramServices::TimerChoiceConfirmed() {
    return p_.timers.TimerChoiceOk;
}

bool ProgramServices::LadderScreenUp() {
    return p_.ladders.skiCross.LadderScreenUp;
}

// One ladder is enough, the men's or the ladies'.
bool ProgramServices::LadderLoaded() {
    return p_.ladders.skiCross.MensActive || p_.ladders.skiCross.LadiesActive;
}

bool ProgramServices::LadderScreenShown() {
    return p_.ladders.screenUp();
}

// This is the header file read last by the results update or a report, which need not belong to
// the open race.
std::string ProgramServices::LastRaceHeaderDiscipline() {
    return p_.lastRaceHeader.HdrDiscipline;
}

// Board 1 is the display board and 2 the matrix board, as in ProgramDevices. Any non-zero show
// counts as true, so -1 and 1 act alike, while TimerChoice() hands its number on unchanged.
void ProgramServices::ChooseDisplayBoard(const std::string& caption, int show) {
    p_.boardSetup.ChooseBoard(1, caption, show != 0);
}

void ProgramServices::ChooseMatrixBoard(const std::string& caption, int show) {
    p_.boardSetup.ChooseBoard(2, caption, show != 0);
}

// ---- Quiet services ----

void ProgramServices::ResetAllDefaults() {
    p_.setup.setup.ResetAllDefaults();
}

void ProgramServices::DiscardNewRace() {
    p_.setup.setup.discardNewRace();
}

void ProgramServices::UnloadRaceParms() {
    p_.setup.setup.closeNewRaceReview();
}

void ProgramServices::ReadLadderControl(const std::string& racePath) {
    p_.ladders.ReadLadderControl(racePath);
}

void ProgramServices::ShowLadderScreen() {
    p_.ladders.ShowLadderScreen();
}

void ProgramServices::ClearAltHeld() {
    p_.timing.ClearAltHeld();
}

std::string ProgramServices::SyncedTimeOfDay() {
    return p_.timing.SyncedTimeOfDay();
}

void ProgramServices::FeedBoardTimeOfDay(bool todModel) {
    p_.timing.FeedBoardTimeOfDay(todModel);
}

// Does nothing unless the racer editor is open, as its pointer is set only while the dialog runs.
void ProgramServices::RefocusRacerEdit() {
    p_.windows.refocusEditor();
}

void ProgramServices::BlankFirstBoard() {
    p_.timing.BlankFirstBoard();
}

}  // namespace vexal
