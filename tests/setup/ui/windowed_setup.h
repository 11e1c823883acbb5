#pragma once
// The race set-up with its windows in a main window's work area, as the
// program shows them: the category form and the race parameters come up
// there, answered by the scripted boxes.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>
#include <string>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "racefiles/race_file.h"
#include "setup/race_setup.h"
#include "setup/recording_setup_shell.h"
#include "setup/setup_fixture.h"
#include "setup/ui/setup_windows.h"
#include "support/memory_settings.h"
#include "support/scripted_clock.h"
#include "support/temp_dir.h"

namespace vexal::test {

struct WindowedSetup {
    SetupUi ui;
    MemorySettings settings;
    ScriptedClock clock;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    RaceSettings race;
    QMainWindow main;
    QMdiArea* mdi = new QMdiArea(&main);
    SetupWindows windows;
    RecordingSetupShell shell;
    RaceSetup setup{race, boxes, clock, [](int) { return -1; }, shell, windows};
    TempDir dir;
    // The new race's record of the files it makes, begun by the race choice.
    NewRaceFiles made;

    // The windows in the work area, or each as a window of its own.
    explicit WindowedSetup(bool workArea = true) : windows{&main, workArea ? mdi : nullptr} {
        texts.LoadButtonTexts();
        main.setCentralWidget(mdi);
        main.resize(1100, 760);
        main.show();
    }

    // A new race with the defaults, written as `file`.
    void newRace(const std::string& file) {
        setup.ResetAllDefaults();
        race.RaceFilePath = dir.file(file);
        made.begin();
        made.aboutToMakeRace(race.RaceFilePath);
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    }

    // A new race of one category, written as `file`: its category form is
    // the next the set-up opens.
    void newRaceOfOneCategory(const std::string& file) {
        newRace(file);
        race.NumCats = 1;
        setup.resetCategories(1);
        setup.flags.NewRaceOpen = true;
    }

    // A two-run para slalom of two categories (bibs 1-30 and 31-60) with
    // its live link on, every category written to the race file: the race
    // parameters show all their rows for it.
    void slalomOfTwoCategories(const std::string& file) {
        newRace(file);
        race.RaceType = 2;
        race.Discipline = "SL";
        race.RunsInRace = "2";
        race.ParaEvent = "1";
        race.LiveLinkOn = true;
        race.LivePcAddress = "192.168.10.5";
        race.NumCats = 2;
        race.CatsCreated = 1;
        setup.resetCategories(2);
        race.cat(1).CatBibList = ",1-30,";
        race.cat(2).CatBibList = ",31-60,";
        for (int c = 1; c <= 2; ++c) {
            race.cat(c).CatBibPad = 0;
            race.CurCat[0] = static_cast<std::int16_t>(c);
            ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        }
        race.CurCat = {0, 0};
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    }

    // A single-elimination parallel giant slalom of two races, four
    // categories (Blue and Red of each race, bibs 1-10, 11-20, 21-30,
    // 31-40), every category written to the race file.
    void parallelOfTwoRaces(const std::string& file) {
        newRace(file);
        race.RaceType = 3;
        race.DualType = 1;
        race.ParRound = -1;
        race.Discipline = "GS";
        race.NumCats = 4;
        race.CatsCreated = 1;
        setup.resetCategories(4);
        for (int c = 1; c <= 4; ++c) {
            race.cat(c).CatBibList = "," + std::to_string(10 * c - 9) + "-" + std::to_string(10 * c) + ",";
            race.cat(c).CatBibPad = 0;
            race.CurCat[0] = static_cast<std::int16_t>(c);
            ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        }
        race.CurCat = {0, 0};
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    }
};

}  // namespace vexal::test
