#pragma once
// The ladder as the program wires it to the race choice, over scripted boxes:
// a ski cross race opened and answered LADDER reads its control file, takes
// the ladder input and brings the ladder screen up in the main menu's place.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "racefiles/race_file.h"
#include "shell/app.h"
#include "shell/parallel_forms_alone.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"
#include "shell/ui/qt_file_dialogs.h"
#include "skicross/ladder_fixture.h"
#include "skicross/ui/ladder_workflow.h"
#include "support/disk_full_at.h"
#include "support/fixed_header.h"
#include "support/named_ports.h"

namespace vexal::test {

// The ladder screen as the tests see it: up or down, counted.
struct CountedScreen final : LadderScreen {
    int screens = 0;
    void showScreen() override { ++screens; }
    void hideScreen() override { --screens; }
};

struct LadderChoiceRig {
    // The file questions answered by script, or (true) by the program's own
    // file dialogs, which open in the rig's folder.
    explicit LadderChoiceRig(bool programsDialogs = false)
        : programs(programsDialogs ? std::make_unique<QtFileDialogs>(f.app->boxes, nullptr, f.dir.path().string())
                                   : nullptr),
          dialogs(programs ? static_cast<FileDialogPort&>(*programs) : scripted) {
        f.services.races = &races;
        f.services.on.ReadLadderControl = [this](const std::string& racePath) { ladders.ReadLadderControl(racePath); };
        f.services.on.ShowLadderScreen = [this] { ladders.ShowLadderScreen(); };
        f.services.on.LadderScreenShown = [this] { return ladders.screenUp(); };
        f.services.on.LadderScreenUp = [this] { return ladders.skiCross.LadderScreenUp; };
        f.services.on.LadderLoaded = [this] { return ladders.skiCross.MensActive || ladders.skiCross.LadiesActive; };
    }

    // A ski cross race of one run, its ladder not set up yet.
    std::string skiCrossRace(const std::string& name) {
        const std::string path = f.dir.file(name);
        RacesFixture::writeRace(path, 1);
        RaceSettings s;
        s.RaceFilePath = path;
        EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        s.Discipline = "SX";
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        return path;
    }

    ShellFixture f;
    ScriptedDialogs scripted;
    std::unique_ptr<QtFileDialogs> programs;
    FileDialogPort& dialogs;
    RecordingConverter converter;
    FixedHeader raceHeader;
    TimingWorkflow timing{*(f.englishChosen(), f.app), f.screen, f.pause};
    // Set: the disk has room for no more than this many bytes a file from
    // the moment the race is open and its ladder is taken up.
    std::uintmax_t roomAtTheLadder = 0;
    RaceWorkflow races{*f.app,
                       dialogs,
                       timing.core,
                       stepsWithoutWizard([this](const std::string& text) {
                           std::unique_ptr<DiskFullAt> full;
                           if (roomAtTheLadder) full = std::make_unique<DiskFullAt>(roomAtTheLadder);
                           return ladders.openQualificationRaces(text);
                       }),
                       parallelFormsAlone(),
                       layoutFormAlone(),
                       portsByTheirNames()};
    CountedScreen screen;
    LadderWorkflow ladders{*f.app, races, dialogs, converter, raceHeader, screen, nullptr};
};

}  // namespace vexal::test
