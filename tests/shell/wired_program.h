#pragma once
// The program's own timing objects over a replay clock, with a Timy on the
// serial timer port and a board on the first board's port: the App, the
// race workflow and the timing workflow wired as the program wires them,
// with no windows. Tests open a ready race, start timing and feed pulses.

#include <gtest/gtest.h>

#include "racefiles/pairing_file.h"
#include "racefiles/race_list.h"
#include "shell/app.h"
#include "shell/headless_timing.h"
#include "shell/parallel_forms_alone.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"
#include "support/menu_steps_text.h"
#include "support/named_ports.h"
#include "support/timer_simulator.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal::test {

// The program over a replay clock, with a Timy on its serial timer port.
struct WiredProgram {
    TempDir dir;
    ScriptedUi ui;
    MemorySettings settings;
    ReplayClock clock;
    ScriptedHttp http;
    RecordingShell shell;
    RecordingView view;
    ScriptedServices services;
    ScriptedDialogs dialogs;
    // The PC's printers: none until a test lists some, or the ones given.
    ScriptedPrinter printers;
    Printer& printerPort;
    ReplayLink* timer = nullptr;
    ReplayLink* display = nullptr;
    ReplayLink* matrix = nullptr;  // the second board's port
    TimerSimulator timy{"Timy"};
    std::unique_ptr<App> app;
    // No windows: the screen's showing loads the session; a board pause
    // moves the replay clock on.
    HeadlessTimingScreen screen;
    MovingPause<ReplayClock> pause{clock};
    std::unique_ptr<TimingWorkflow> timing;
    std::unique_ptr<RaceWorkflow> races;

    // printersOfThePc: the printers the program is given (its own scripted
    // ones when none).
    explicit WiredProgram(Printer* printersOfThePc = nullptr)
        : printerPort(printersOfThePc ? *printersOfThePc : printers) {
        clock.setMsOfDay(10 * 3600 * 1000);
        settings.saveSetting("Settings", "Languages", "0");
        settings.saveSetting("Settings", "Language", "0");
        AppEnvironment env;
        env.programFolder = (dir.path() / "bin").string();
        env.documentsFolder = (dir.path() / "Documents").string();
        env.platformName = "Test OS 1.0";
        AppLinks links;
        auto link = std::make_unique<ReplayLink>(clock);
        timer = link.get();
        links.TComm = std::move(link);
        auto board = std::make_unique<ReplayLink>(clock);
        display = board.get();
        links.DComm = std::move(board);
        auto second = std::make_unique<ReplayLink>(clock);
        matrix = second.get();
        links.MComm = std::move(second);
        app = std::make_unique<App>(ui, settings, clock, clock, http, shell, printerPort, services, view, env,
                                    std::move(links));
        screen.boxes = &app->boxes;
        EXPECT_EQ(app->Main(), StartupResult::Running);
        timing = std::make_unique<TimingWorkflow>(*app, screen, pause);
        races = std::make_unique<RaceWorkflow>(*app, dialogs, timing->core, stepsWithoutWizard(), parallelFormsAlone(),
                                               layoutFormAlone(), portsByTheirNames());
        services.races = races.get();
        services.timing = timing.get();
    }
    void tick() {
        timing->session().Timer1();
        clock.advanceMs(100);
    }
    void command(const std::string& code) {
        app->neighbours.TimingCommand = code;
        tick();
    }
    // A Timy line arrives at its own time of day; the loop ticks until it is taken.
    void pulse(const std::string& channel, std::int64_t units) {
        if (clock.msOfDay() < units / 100) clock.setMsOfDay(units / 100);
        timer->queue(timy.pulse(channel, units), 0);
        timer->deliverDue();
        for (int i = 0;
             i < 50 && (!timer->drained() || app->devices.pendingBytes(*timer) > 0 || timing->session().hasHeldLine());
             ++i)
            tick();
        tick();
    }
    // The race of a course case: ten racers on one course, or a parallel
    // race of four whose race list's one race ("Duals") is put on both
    // courses when timing starts.
    std::string writeCourseRace(bool bothCourses) {
        if (!bothCourses) return writeRace(dir, {.racers = 10});
        const std::string path = writeRace(dir, {.racers = 4, .raceType = 3, .dualType = 1});
        EXPECT_TRUE(writeRaceList(raceListPath(path), {{1, "Duals", 1, 2}}).ok());
        EXPECT_TRUE(createPairingFile(pairingFilePath(path)).ok());
        ui.listAnswers.push_back(std::string("1    Duals"));  // the race put on both courses
        return path;
    }
    // Opens the race and starts timing run 1 with the pulses taken and the
    // finish armed.
    // activity: the answer to where activity goes (1: the log only).
    void startTiming(const std::string& path, int activity = 1) {
        dialogs.openAnswers = {path};
        app->RaceEntry(2);
        ASSERT_EQ(menuStepsText(app->state.Steps).substr(8, 1), "1") << "Time Race is open";
        // No copy, run 1, no inverted start orders.
        ui.buttonAnswers = {2, 1, 2, 1};
        app->DoMenuCommand(app->hotKeyFree(2409));
        ASSERT_TRUE(app->neighbours.TimingActive);
        ui.buttonAnswers = {activity};
        tick();
        ASSERT_TRUE(timing->session().TimingActive) << ui.lastBoxText();
        ASSERT_TRUE(timing->session().timerLinkOpen());
        command("I");
        command("A");
    }
    std::string blueText(int slot) const {
        const ScreenLabel* l = timing->session().grid.label(Zone::Blue, slot);
        return l ? TrimStr(l->text) : std::string{};
    }
};

}  // namespace vexal::test
