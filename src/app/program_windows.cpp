#include "app/program_windows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "app/program.h"
#include "editing/ui/frm_eet_calc.h"
#include "setup/ui/frm_chg_limits.h"
#include "shell/ui/frm_bib_query.h"

namespace vexal {

// ---- The timing screen ----

void ProgramWindows::showTimingScreen(TimingSession& session) {
    // "Time Race" shows the timing screen in the main window; leaving timing
    // takes it down (and the shell's unload closes the log).
    frmMain& window = p_.window;
    App& app = p_.app;
    auto* form = new frmTimeMenu(session, &p_.timing.input);
    QMdiSubWindow* sub = window.mdiArea()->addSubWindow(form, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    // The timing menu: leaving timing with the mouse.
    QMenu* menu = window.menuBar()->addMenu(QString::fromStdString(app.texts.ResText(4000)));
    menu->setObjectName("mnuTimingRace");
    QAction* exitTiming = menu->addAction(QString::fromStdString(app.texts.ResText(4014)));
    exitTiming->setObjectName("mnuExitTiming");
    QObject::connect(exitTiming, &QAction::triggered, form,
                     [this] { p_.window.guard([this] { p_.timing.input.exitTimingMenu(); }); });
    form->setFocus();
    p_.timeMenu_ = form;
    form->start();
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
    return frmBibQuery::ask(texts, &p_.window);
}

// ---- The racer editor and the EET calculator ----

void ProgramWindows::showRacerEditor(RacerEditor& editor) {
    // "Edit Racers" and the timing screen's F7 open it modally over the main window.
    if (!editor.FormLoad()) return;
    frmEditRacer form(editor, p_.app.texts, p_.app.boxes, &p_.window);
    p_.editorForm_ = &form;
    form.exec();
    p_.editorForm_ = nullptr;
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

// ---- The racer load wizard ----

void ProgramWindows::showRacerLoadForm(bool shown) {
    if (p_.loadForm_) p_.loadForm_->setFormVisible(shown);
}

}  // namespace vexal
