#pragma once
// The race set-up with its windows in a main window's work area, as the
// program shows them: the category form and the race parameters come up
// there, answered by the scripted boxes.

#include <QMainWindow>
#include <QMdiArea>
#include <string>

#include <gtest/gtest.h>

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
    SetupWindows windows{&main, mdi};
    RecordingSetupShell shell;
    RaceSetup setup{race, boxes, clock, [](int) { return -1; }, shell};
    TempDir dir;

    WindowedSetup() {
        texts.LoadButtonTexts();
        setup.setView(&windows);
        main.setCentralWidget(mdi);
        main.show();
        windows.setSetup(&setup);
    }

    // A new race of one category, written as `file`: its category form is
    // the next the set-up opens.
    void newRaceOfOneCategory(const std::string& file) {
        setup.ResetAllDefaults();
        race.RaceFilePath = dir.file(file);
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        race.NumCats = 1;
        setup.resetCategories(1);
        setup.flags.NewRaceOpen = true;
    }
};

}  // namespace vexal::test
