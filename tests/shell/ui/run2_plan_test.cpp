// Starting run 2 in the program's own windows: the run-control and run-2
// questions in the real query boxes, the plan in the main menu's list while
// the operator confirms it, and the race in run 2 afterwards.

#include <gtest/gtest.h>

#include <memory>

#include <QListWidget>

#include "platform/sound_player.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "racefiles/racer_file_by_path.h"
#include "ranking/text_columns.h"
#include "shell/app.h"
#include "shell/parallel_forms_alone.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/frm_main_menu.h"
#include "shell/ui/shell_ui_helpers.h"
#include "support/fixture_pass.h"
#include "support/named_ports.h"

namespace vexal::test {
namespace {

TEST(RunTwoWindows, ThePlanStandsOnTheMainMenuWhileTheOperatorConfirmsIt) {
    QApplication& qt = shellQtApp();
    (void)qt;
    TempDir dir;
    MemorySettings settings;
    settings.saveSetting("Settings", "Languages", "0");
    settings.saveSetting("Settings", "Language", "0");
    SoundPlayer sound;
    QtUiPort ui{sound};
    BoxAnswers answers{ui};
    ScriptedClock clock;
    ScriptedHttp http;
    RecordingShell shell;
    ScriptedServices services;
    AppEnvironment env;
    env.documentsFolder = (dir.path() / "Documents").string();
    env.programFolder = (dir.path() / "bin").string();
    NoPrinters printers;
    // The window first, then the App made with it, as the program builds them.
    struct Shown {
        frmMain window;
        App app;
        Shown(UiPort& ui, SettingsStore& settings, ScriptedClock& clock, HttpClient& http, Shell& shell,
              Printer& printers, ShellServices& services, const AppEnvironment& env)
            : window(*std::addressof(app)), app(ui, settings, clock, clock, http, shell, printers, services, window, env) {}
    } shown(ui, settings, clock, http, shell, printers, services, env);
    frmMain& window = shown.window;
    App& app = shown.app;
    ui.standOver(window);
    ASSERT_EQ(app.Main(), StartupResult::Running);
    ScriptedDialogs dialogs;
    HeadlessTimingScreen screen;
    screen.boxes = &app.boxes;
    MovingPause<ScriptedClock> pause{clock};
    TimingWorkflow timing(app, screen, pause);
    RaceWorkflow races(app, dialogs, timing.core, stepsWithoutWizard(), parallelFormsAlone(), layoutFormAlone(),
                       portsByTheirNames());
    services.races = &races;

    // A race of two categories after run 1.
    const std::string path = dir.file("GS.cfg");
    RacesFixture::writeRace(path, 1);
    {
        FixtureWrites finished;
        for (int bib = 1; bib <= 20; ++bib) {
            RacerRec r;
            r.Bib = rightText(std::to_string(bib), 4);
            r.FinFlg = 1;
            ASSERT_TRUE(WriteRacerRec(racerFilePath(path), 1, bib, r).ok());
        }
    }
    app.race.RaceFilePath = path;
    ASSERT_TRUE(LoadRaceHdr(app.race, 0, Course::Blue, 36000).ok());
    app.race.StartTrigger = "Y";
    ASSERT_TRUE(SaveRaceHdr(app.race, Course::Blue).ok());

    std::vector<std::string> planShown;
    bool planVisible = false;
    QObject::connect(&ui, &QtUiPort::boxShown, [&](QDialog*) {
        const QListWidget* list = window.mainMenu()->lstArea;
        if (answers.prompts.empty() || answers.prompts.back().find("SETUP CORRECT") == std::string::npos) return;
        planVisible = list->isVisible();
        for (int i = 0; i < list->count(); ++i) planShown.push_back(list->item(i)->text().toStdString());
    });
    // Run control: not run 1 again, a new run 2, no copy, no going back, the
    // DSQs are done. Run 2: start order for all, not all inverted, category 1
    // inverted without its non-finishers, category 2 as run 1 with them; the
    // plan is right, and right at the last chance.
    answers.answers = {1, 1, 2, 0, 0, 1, 1, 2, 1, 2, 2, 1, 0, 0};
    const bool timed = app.services.ChooseRun();
    std::string asked;
    for (const auto& p : answers.prompts) asked += p + "\n";
    ASSERT_TRUE(timed) << asked;
    races.runs.closeTimingLog();

    EXPECT_TRUE(answers.answers.empty());
    EXPECT_TRUE(planVisible);
    EXPECT_EQ(planShown,
              (std::vector<std::string>{
                  "CATEGORY 1 'RUN 2' has 'RUN 1'  START ORDER INVERTED",
                  "CATEGORY 2 'RUN 2' has 'RUN 1'  START ORDER including 'RUN 1' (DNSs, DNFs, NPS and DSQs)"}));
    EXPECT_FALSE(window.mainMenu()->lstArea->isVisible());
    RaceSettings stored;
    stored.RaceFilePath = path;
    ASSERT_TRUE(LoadRaceHdr(stored, 1, Course::Blue, 36000).ok());
    EXPECT_EQ(stored.CurRun, 2);
    EXPECT_EQ(stored.Run2Invert, 1);
    EXPECT_EQ(stored.Run2ByFinish, 0);
}

}  // namespace
}  // namespace vexal::test
