// The racer editor inside the program: the main menu's "Edit Racers" step
// and the timing screen's F7 command open it over the timing core.

#include "shell/editing_workflow.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/time_routines.h"
#include "racefiles/racer_file.h"
#include "shell/parallel_forms_alone.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"
#include "shell/version.h"
#include "support/fixed_header.h"
#include "support/fixture_pass.h"
#include "support/named_ports.h"
#include "support/recorded_report_windows.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

// The program's windows of the editor and the EET calculator: the editor's
// form records the bib it was shown for, the calculator's window is counted,
// the discipline question answers as scripted and the file dialog is the
// test's.
struct EditingFixture : ShellFixture, EditingWindows {
    ScriptedDialogs dialogs;
    std::unique_ptr<TimingWorkflow> timing;
    std::unique_ptr<RaceWorkflow> races;
    FixedHeader raceHeader;
    RecordedReportWindows reportWindows;
    std::unique_ptr<EditingWorkflow> editing;
    std::vector<int> opened;  // bibs the form was shown for
    int eetForms = 0;
    int discGenderAsked = 0;
    std::string discGender;  // the answer to the discipline question ("" cancels)

    EditingFixture() {
        englishChosen();
        EXPECT_EQ(app->Main(), StartupResult::Running);
        timing = std::make_unique<TimingWorkflow>(*app, screen, pause);
        races = std::make_unique<RaceWorkflow>(*app, dialogs, timing->core, stepsWithoutWizard(), parallelFormsAlone(),
                                               layoutFormAlone(), portsByTheirNames());
        services.races = races.get();
        services.timing = timing.get();
        editing = std::make_unique<EditingWorkflow>(*app, *timing, raceHeader, reportWindows, *this);
        services.editing = editing.get();
        const std::string club = dir.file("Club") + "/";
        dialogs.openAnswers = {writeReadyRace(club)};
        app->RaceEntry(2);
        ui.shown.clear();
    }

    void showRacerEditor(RacerEditor& e) override {
        EXPECT_TRUE(app->neighbours.EditorOpen);
        opened.push_back(e.Bib2Edit);
    }
    // What the operator does in the calculator's window (nothing when unset).
    std::function<void(EetCalculator&)> onEetWindow;
    void showEetCalculator(EetCalculator& calc) override {
        ++eetForms;
        if (onEetWindow) onEetWindow(calc);
    }
    std::string askDiscGender() override {
        ++discGenderAsked;
        return discGender;
    }
    std::string openTitle, openFilter;  // the last file dialog's
    std::size_t shownAtOpen = 0;        // boxes shown before it
    std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override {
        openTitle = title;
        openFilter = filter;
        shownAtOpen = ui.shown.size();
        return dialogs.openFileName(title, filter, folder);
    }
};

TEST(EditingWorkflow, EditRacersOpensTheEditorOnTheBibAsked) {
    EditingFixture f;
    f.app->state.Steps.enabled[7] = true;
    f.app->state.CommandsEnabled = true;
    f.app->DoMenuCommand(f.app->hotKeyFree(2407));
    EXPECT_EQ(f.ui.lastBoxText(), "Race Has Not Started - Nothing to Edit");

    f.app->race.CurRun = 1;
    f.app->race.CurCat[0] = 1;
    f.ui.inputAnswers = {InputBoxAnswer{1, "7"}};
    f.app->state.Steps.enabled[7] = true;  // the step re-reads the race state each time
    f.app->DoMenuCommand(f.app->hotKeyFree(2407));
    EXPECT_EQ(f.opened, std::vector<int>{7});
    EXPECT_FALSE(f.app->neighbours.EditorOpen);
}

TEST(EditingWorkflow, TheTimingLoopsF7OpensTheEditorOnTheScreensRacer) {
    EditingFixture f;
    f.app->race.CurRun = 1;
    f.app->race.CurCat[0] = 1;
    f.timing->core.loop().CommandBib = "12";
    std::string line;
    EXPECT_FALSE(f.timing->runCommand("F7", line));
    EXPECT_EQ(f.opened, std::vector<int>{12});
    EXPECT_TRUE(f.timing->core.loop().CommandBib.empty());
    // Another command is none of the editor's.
    EXPECT_FALSE(f.timing->runCommand("F8", line));
    EXPECT_EQ(f.opened.size(), 1u);
}

TEST(EditingWorkflow, TheEetCalculatorAsksItsReportTitleThenItsCategory) {
    EditingFixture f;
    f.ui.inputAnswers = {InputBoxAnswer{1, "Club Race"}};
    f.editing->CalculateEet();
    std::vector<std::string> asked;
    for (const auto& box : f.ui.ofKind("input")) asked.push_back(box.text);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Enter Name of Race for Report Title", "Calculate EET for Category Number"}));
    EXPECT_EQ(f.eetForms, 0) << "the category question was cancelled";
    EXPECT_FALSE(f.ui.flashVisible);
}

// The EET calculator's backup timer: after the discipline and gender the
// operator picks the backup timer's run file in the program's file dialog,
// and its times become the category's racers' backup finishes of the run.
TEST(EditingWorkflow, TheEetCalculatorLoadsTheBackupTimersFileTheOperatorPicks) {
    EditingFixture f;
    RaceSettings& race = f.app->race;
    race.CurRun = 1;
    const std::string backup = f.dir.file("Club") + "/backup.dat";
    TempDir::writeFile(
        backup, "MGS1,12-12-2026,5,62.5,,,,,\r\nMGS1,12-12-2026,6,61.25,,,,,\r\nMGS1,12-12-2026,15,60.0,,,,,\r\n");
    const RacerRec before15 = *ReadRacerRec(race, 15);
    f.discGender = "MGS1";
    const std::size_t opens = f.dialogs.openStarts.size();
    f.dialogs.openAnswers = {backup};
    // The report's title, category 1; then no racer bib: the calculator closes.
    f.ui.inputAnswers = {InputBoxAnswer{1, "Club Race"}, InputBoxAnswer{1, "1"}};
    f.ui.buttonAnswers = {1, 2, 1};  // category confirmed; Secondary; "a file: yes"
    f.editing->CalculateEet();

    EXPECT_EQ(f.discGenderAsked, 1);
    ASSERT_EQ(f.dialogs.openStarts.size(), opens + 1);
    EXPECT_EQ(f.dialogs.openStarts.back(), f.dir.file("Club") + "/") << "the dialog opens in the race's folder";
    EXPECT_EQ(ReadRacerRec(race, 5)->H1FTod, "00:01:02.500");
    EXPECT_EQ(ReadRacerRec(race, 5)->H1STod, "00:00:00.000");
    EXPECT_EQ(ReadRacerRec(race, 6)->H1FTod, "00:01:01.250");
    EXPECT_EQ(*ReadRacerRec(race, 15), before15) << "bib 15 is of another category";

    // The dialog cancelled: nothing is loaded and the calculator closes.
    f.dialogs.openAnswers = {std::nullopt};
    f.ui.inputAnswers = {InputBoxAnswer{1, "Club Race"}, InputBoxAnswer{1, "1"}};
    f.ui.buttonAnswers = {1, 2, 1};
    f.editing->CalculateEet();
    EXPECT_EQ(f.discGenderAsked, 2);
    EXPECT_EQ(f.dialogs.openStarts.size(), opens + 2);
}

// The backup timer's file as the operator picks it: the dialog offers the
// program's output files first, then text files, then any file; a blank name
// is a cancel (nothing said), and a file that cannot be read is said with its
// reason.
TEST(EditingWorkflow, TheEetBackupFileDialogAndWhatComesOfItsAnswer) {
    struct Case {
        const char* name;
        std::string answer;  // "" a blank name; "<folder>" the race's folder itself
        bool told;
    };
    const Case cases[] = {
        {"a backup file", "backup.dat", false},
        {"a blank name", "", false},
        {"a folder", "<folder>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditingFixture f;
        f.app->race.CurRun = 1;
        const std::string club = f.dir.file("Club");
        TempDir::writeFile(club + "/backup.dat", "MGS1,12-12-2026,5,62.5,,,,,\r\nMGS1,12-12-2026,6,61.25,,,,,\r\n");
        f.discGender = "MGS1";
        if (c.answer == "<folder>")
            f.dialogs.openAnswers = {club};
        else if (c.answer.empty())
            f.dialogs.openAnswers = {std::string()};
        else
            f.dialogs.openAnswers = {club + "/" + c.answer};
        // The report's title, category 1, then bib 5 for the calculator's window.
        f.ui.inputAnswers = {InputBoxAnswer{1, "Club Race"}, InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "5"}};
        f.ui.buttonAnswers = {1, 2, 1};  // category confirmed; Secondary; "a file: yes"
        f.ui.shown.clear();
        f.editing->CalculateEet();

        EXPECT_EQ(f.openTitle, "Open Vexal Output File (Skelvane.dat)");
        EXPECT_EQ(f.openFilter, "Vexal Output File (*.dat)|*.dat|Text File (*.txt)|*.txt|Any File (*.*)|*.*");
        if (c.answer == "backup.dat") continue;
        // After a cancel nothing more is said; a file that cannot be read is
        // named in the one message that follows.
        std::vector<ShownBox> after;
        for (std::size_t i = f.shownAtOpen; i < f.ui.shown.size(); ++i)
            if (f.ui.shown[i].kind != "sound" && f.ui.shown[i].kind != "beep") after.push_back(f.ui.shown[i]);
        ASSERT_EQ(after.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_NE(after[0].text.find(club), std::string::npos) << after[0].text;
        }
    }
}

// The EET report the calculator writes carries the program's name and
// version in its footer.
TEST(EditingWorkflow, TheEetReportNamesTheProgramAndItsVersion) {
    EditingFixture f;
    const std::string path = writeRace(f.dir, {.racers = 30});
    f.dialogs.openAnswers = {path};
    f.app->RaceEntry(2);
    ASSERT_EQ(f.app->race.RaceFilePath, path);
    RaceSettings& race = f.app->race;
    race.CurRun = 1;
    race.cat(1).CatRacers = 30;
    // Run 1 timed for every racer but 15: 60 s plus his bib in hundredths.
    {
        FixtureWrites timed;
        for (int bib = 1; bib <= 30; ++bib) {
            if (bib == 15) continue;
            RacerRec r = *ReadRacerRec(race, bib);
            r.S1Tod = 36000 + 30 * bib;
            r.F1Tod = r.S1Tod + 60 + bib / 100.0;
            r.E1Sec = r.Total = r.TotalKey = STRNUM(60 + bib / 100.0, 5, 2);
            r.FinFlg = 1;
            ASSERT_TRUE(WriteRacerRec(race, bib, r).ok());
        }
    }
    // Hand times for the ten references and for racer 15, then Apply and no
    // other EET.
    f.onEetWindow = [&](EetCalculator& calc) {
        for (int row = 1; row <= 10; ++row) {
            const int bib = std::stoi(calc.rows[static_cast<std::size_t>(row)].bib);
            calc.FinishLeft(row, SecsToTime(36000 + 60 + bib / 100.0 - 0.05, 3, 1));
            calc.StartLeft(row, "10:00:00.000");
        }
        calc.FinishLeft(0, "10:01:02");
        calc.StartLeft(0, "10:00:00");
        ASSERT_TRUE(calc.okayEnabled);
        f.ui.buttonAnswers = {0, 0};
        calc.Apply([] {});
    };
    f.ui.inputAnswers = {InputBoxAnswer{1, "Club Race"}, InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "15"}};
    f.ui.buttonAnswers = {1, 1};  // category confirmed; hand times
    f.editing->CalculateEet();
    ASSERT_EQ(f.eetForms, 1);
    ASSERT_EQ(f.reportWindows.viewed.size(), 1u);
    const std::string report = TempDir::readFile(f.reportWindows.viewed[0]);
    EXPECT_NE(report.find("Calculation for Bib# '15'"), std::string::npos) << report;
    ASSERT_EQ(f.app->state.VersionText, " " + std::to_string(VersionMajor) + "." + std::to_string(VersionMinor) + "." +
                                            std::to_string(VersionRevision));
    EXPECT_NE(report.find("Vexal " + f.app->state.VersionText), std::string::npos) << report;
}

}  // namespace
}  // namespace vexal::test
