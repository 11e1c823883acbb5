#include "app/program_windows.h"

#include <QFileDialog>
#include <QMdiArea>

#include "app/program.h"
#include "editing/ui/frm_eet_calc.h"

namespace vexal {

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

void EditingForms::showEditorForm(RacerEditor& editor) {
    if (!editor.FormLoad()) return;
    frmEditRacer form(editor, p_.app.texts, p_.app.boxes, &p_.window);
    editorForm_ = &form;
    form.exec();
    editorForm_ = nullptr;
}

void EditingForms::showEetForm(EetCalculator& calc) {
    frmEETCalc form(calc, p_.app.texts, p_.app.boxes, &p_.window);
    form.exec();
}

std::string EditingForms::askDiscGender() {
    return p_.resultsExport.AskDiscGender();
}

std::optional<std::string> EditingForms::openFile(const std::string& title, const std::string& filter,
                                                  const std::string& folder) {
    return p_.dialogs.openFileName(title, filter, folder);
}

void EditingForms::refocusEditor() {
    if (editorForm_) editorForm_->refocus();
}

std::optional<std::string> ImportWindows::openFile(const std::string& title, const std::string& filter,
                                                   const std::string& folder) {
    return p_.dialogs.openFileName(title, filter, folder);
}

// After a load the operator may send the category's names to the live results.
bool ImportWindows::transmitRoster(int category) {
    return p_.timing.core.live.TransmitRoster(category);
}

void ImportWindows::showWizard(bool shown) {
    if (wizard_) wizard_->setFormVisible(shown);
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
    return p_.timing.ranking.AskOutputFields();
}

// Results written out or into the sibling race file: the category's live
// standings are posted again, each racer under his own bib.
void ExportWindows::updateStandings(int category, const std::map<int, RacerRec>& decided) {
    p_.timing.core.live.UpdateStandings(category, 0, decided);
}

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

void LadderScreenHost::showScreen() {
    if (frame_) return;
    auto* form = new frmLDRMenu(p_.ladders.skiCross, p_.app.texts, *this);
    // The screen closes from inside its own menu, so it goes once that
    // command is over.
    QObject::connect(form, &frmLDRMenu::exitLadderChosen, &p_.window, [this] { p_.ladders.leaveLadderScreen(); });
    QObject::connect(form, &frmLDRMenu::exitProgramChosen, &p_.window, [this] { p_.window.closeMainWindow(); });
    frame_ = p_.window.mdiArea()->addSubWindow(form, Qt::FramelessWindowHint);
    frame_->showMaximized();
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
