#include "app/program_windows.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "app/program.h"
#include "editing/ui/frm_eet_calc.h"
#include "setup/ui/frm_chg_limits.h"
#include "shell/ui/frm_bib_query.h"

namespace vexal {

// ---- The timing screen ----

void ProgramWindows::showTimingScreen(ScreenInputParts screen, ScreenCommands& commands) {
    // "Time Race" shows the timing screen in the main window; leaving timing
    // takes it down (and the shell's unload closes the log).
    frmMain& window = p_.window;
    App& app = p_.app;
    auto* form = new frmTimeMenu(screen, commands);
    QMdiSubWindow* sub = window.mdiArea()->addSubWindow(form, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    // The timing menu: leaving timing with the mouse.
    QMenu* menu = window.menuBar()->addMenu(QString::fromStdString(app.texts.ResText(4000)));
    menu->setObjectName("mnuTimingRace");
    QAction* exitTiming = menu->addAction(QString::fromStdString(app.texts.ResText(4014)));
    exitTiming->setObjectName("mnuExitTiming");
    QObject::connect(exitTiming, &QAction::triggered, form,
                     [this, form] { p_.window.guard([form] { form->exitTimingMenu(); }); });
    form->setFocus();
    p_.timeMenu_ = form;
    form->start();
}

void ProgramWindows::showCatList(PickLists& lists) {
    p_.pickListView.showCatList(lists);
}

void ProgramWindows::showBibList(PickLists& lists) {
    p_.pickListView.showBibList(lists);
}

std::string ProgramWindows::showPulseList(PickLists& lists, const std::vector<std::string>& lines,
                                          const std::string& caption, const std::string& notes,
                                          const std::string& clearCaption) {
    return p_.pickListView.showPulseList(lists, lines, caption, notes, clearCaption);
}

void ProgramWindows::sendKey(int keyCode) {
    p_.pickListView.sendKey(keyCode);
}

void ProgramWindows::hideTimingScreen() {
    frmTimeMenu* form = p_.timeMenu_;
    if (!form) return;
    form->stop();
    p_.window.menuBar()->clear();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
    p_.timeMenu_ = nullptr;
}

std::optional<std::string> ProgramWindows::askBibQuery(const BibQueryTexts& texts) {
    return frmBibQuery::ask(p_.app.boxes, texts, &p_.window);
}

// ---- The racer editor and the EET calculator ----

void ProgramWindows::showRacerEditor(RacerEditor& editor) {
    // "Edit Racers" and the timing screen's F7 open it modally over the main window.
    if (!editor.FormLoad()) return;
    frmEditRacer form(editor, p_.app.texts, p_.app.boxes, &p_.window);
    editorForm_ = &form;
    form.exec();
    editorForm_ = nullptr;
}

void ProgramWindows::refocusEditor() {
    if (editorForm_) editorForm_->refocus();
}

void ProgramWindows::showEetCalculator(EetCalculator& calc) {
    frmEETCalc form(calc, p_.app.texts, p_.app.boxes, &p_.window);
    form.exec();
}

std::string ProgramWindows::askDiscGender() {
    // The backup timer file's discipline and gender, asked as the results
    // output asks them.
    return p_.resultsExport.AskDiscGender();
}

std::optional<std::string> ProgramWindows::openFile(const std::string& title, const std::string& filter,
                                                    const std::string& folder) {
    return p_.dialogs.openFileName(title, filter, folder);
}

// ---- The race limits ----

void ProgramWindows::showLimitsForm(LimitsForm& form) {
    frmChgLimits dialog(form, p_.app.texts, p_.app.boxes, &p_.window);
    dialog.exec();
}

// ---- Reports and the utility menu ----

void ReportWindows::viewReport(const std::string& path) {
    p_.app.state.ReportPath = path;
    p_.app.services.ViewReport(path);
}

std::optional<std::string> ReportWindows::saveAs(const std::string& title, const std::string& path) {
    const QString chosen =
        QFileDialog::getSaveFileName(&p_.window, QString::fromStdString(title), QString::fromStdString(path));
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

void ReportWindows::showAreaList(const std::vector<std::string>& lines) {
    p_.window.showPlanList(lines);
}

void ReportWindows::hideAreaList() {
    p_.window.hidePlanList();
}

void UtilitySteps::reportStart() {
    p_.reportWriter.ProgramName = p_.app.texts.ResText(textid::ProgramName);
    p_.reportWriter.VersionText = p_.app.state.VersionText;
    p_.utilityReports.PrinterName = p_.app.state.PrinterName;
}

int UtilitySteps::analyzeCompetitors() {
    reportStart();
    bool done = false;
    p_.app.boxes.runGuarded([&] { done = p_.analysis.AnalyzeCompetitors(); }, "AnalyzeCompetitors");
    return done ? 1 : 0;
}

void UtilitySteps::eetForm() {
    p_.editing.CalculateEet();
}

void UtilitySteps::resultsOutput() {
    p_.app.services.ResultsOutput();
}

void UtilitySteps::finishOrderReport() {
    reportStart();
    p_.app.boxes.runGuarded([&] { p_.finishOrder.FinishOrderReport(); }, "FinishOrderReport");
}

void UtilitySteps::refreshMenuState() {
    p_.app.refreshUnlessLadder();
}

void UtilitySteps::focusMainWindow() {
    p_.window.focusMainWindow();
}

// ---- The racer import and the results output ----

std::optional<std::string> ImportWindows::openFile(const std::string& title, const std::string& filter,
                                                   const std::string& folder) {
    return p_.dialogs.openFileName(title, filter, folder);
}

// After a load the operator may send the category's names to the live results;
// the wizard is out of the way while they go.
bool ImportWindows::transmitRoster(int category, LoadWizardWindow& wizard) {
    // The live link hides the wizard while it sends the roster.
    struct WizardAside final : RosterWizard {
        explicit WizardAside(LoadWizardWindow& w) : window(w) {}
        void showRacerLoadForm(bool shown) override { window.setFormVisible(shown); }
        LoadWizardWindow& window;
    } aside(wizard);
    return p_.timing.core.live().TransmitRoster(category, aside);
}

std::optional<std::string> ExportWindows::saveFile(const std::string& title, const std::string& filter,
                                                   const std::string& proposed) {
    return p_.dialogs.saveFileName(title, filter, proposed);
}

std::optional<std::string> ExportWindows::openFile(const std::string& title, const std::string& filter,
                                                   const std::string& folder) {
    return p_.dialogs.openFileName(title, filter, folder);
}

std::string ExportWindows::askOutputFields() {
    return p_.timing.ranking().AskOutputFields();
}

// Results written out or into the sibling race file: the category's live
// standings are posted again, each racer under his own bib.
void ExportWindows::updateStandings(int category, const std::map<int, RacerRec>& decided) {
    p_.timing.core.live().UpdateStandings(category, 0, decided);
}

// ---- Parallel races ----

void ParallelSetupForms::showCategoryEntry(int cat, const std::string& raceName) {
    p_.setup.setup.ShowCategoryEntry(std::to_string(cat), true, raceName);
}

void ParallelSetupForms::askCategoryParms(int cat) {
    p_.setup.setup.AskCategoryParms(cat, true);
}

void ParallelSetupForms::viewCategoryBibs() {
    p_.setup.setup.ViewCategoryBibs();
}

bool ParallelSetupForms::configTimer() {
    return p_.timers.ConfigTimer();
}

// ---- The ski cross ladder screen ----

void LadderScreenHost::showScreen() {
    if (frame_) return;
    auto* form = new frmLDRMenu(p_.ladders.skiCross, p_.app.texts, *this);
    // The screen closes from inside its own menu, so it goes once that
    // command is over.
    QObject::connect(form, &frmLDRMenu::exitLadderChosen, &p_.window, [this] { p_.ladders.leaveLadderScreen(); });
    QObject::connect(form, &frmLDRMenu::exitProgramChosen, &p_.window, [this] { p_.window.closeMainWindow(); });
    frame_ = p_.window.mdiArea()->addSubWindow(form, Qt::FramelessWindowHint);
    frame_->showMaximized();
    // The operator's next key is the screen's, as with the timing screen.
    form->setFocus();
}

void LadderScreenHost::hideScreen() {
    if (!frame_) return;
    QMdiSubWindow* w = frame_;
    frame_ = nullptr;
    w->hide();
    p_.window.mdiArea()->removeSubWindow(w);
    // Kept by the main window, hidden, until it goes.
    w->setParent(&p_.window);
    w->hide();
    w->deleteLater();
}

void LadderScreenHost::guard(const std::function<void()>& call) {
    p_.window.guard(call);
}

}  // namespace vexal
