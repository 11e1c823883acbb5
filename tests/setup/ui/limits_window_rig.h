#pragma once
// The race-limits window over a race of one category with three
// intermediates (bibs 1 to 20, 30 s apart, 1:10 at most on course), its form
// loaded from the race file: `open()` writes the race as it then stands and
// shows the window.

#include <gtest/gtest.h>

#include <QApplication>
#include <array>
#include <memory>

#include "boards/board_settings.h"
#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "racefiles/race_file.h"
#include "setup/limits_form.h"
#include "setup/scripted_limits_checks.h"
#include "setup/ui/frm_chg_limits.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/wait_until.h"

namespace vexal::test {

struct LimitsWindowRig {
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    TempDir dir;
    RaceSettings race;
    BoardSettings boards;
    std::array<char, 8> sectionOn{'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'};
    bool logOnly = true;
    LimitsTargets t;
    ScriptedLimitsChecks checks;
    std::unique_ptr<LimitsForm> form;
    std::unique_ptr<frmChgLimits> dialog;

    LimitsWindowRig() {
        texts.LoadButtonTexts();
        race.RaceFilePath = dir.file("limits.cfg");
        race.RaceType = 2;
        race.IntCount = 3;
        race.NumCats = 1;
        race.Cats.resize(2);
        race.cat(1).CatBibList = "1-20";
        race.cat(1).CatForerunner = "N";
        race.CurCat[0] = 1;
        race.StartInterval = 30;
        race.MaxOnCourse = 70;
        t.logOnly = &logOnly;
        t.sectionOn = &sectionOn;
    }

    void open() {
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        form = std::make_unique<LimitsForm>(race, boards, settings, boxes, t, checks);
        form->Load();
        dialog = std::make_unique<frmChgLimits>(*form, texts, boxes);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        waitUntil([&] { return readyForKeys(dialog.get()); });
    }
};

}  // namespace vexal::test
