#include "shell/timing_workflow.h"

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "racefiles/pairing_file.h"
#include "shell/app.h"
#include "shell/dispatcher.h"

namespace vexal {

TimingWorkflow::TimingWorkflow(App& app_)
    : app(app_),
      bibQuery(app_.boxes, app_.race),
      core(TimingCoreParts{app_.race,
                           app_.devices,
                           app_.boards,
                           app_.boxes,
                           app_.texts,
                           app_.clock,
                           *this,
                           *this,
                           app_.neighbours.TimingCommand,
                           [this](const std::string& name) { app.ui.playSound(name); },
                           [this](const std::string& header, std::string& queryText) {
                               const int answer = bibQuery.AskBibOrCat(header);
                               queryText = bibQuery.QueryBibText;
                               return answer;
                           },
                           {},
                           [this](std::int64_t ms) {
                               if (boardPause)
                                   boardPause(ms);
                               else
                                   Delay(static_cast<double>(ms) / 1000.0, app.clock);
                           }}),
      parallel(app_.race, app_.boxes, app_.clock) {}

bool TimingWorkflow::parallelDnf(int bib, int& course, std::string& line) {
    auto tablesOf = [this](int c) -> CourseTables& { return c == 2 ? core.red : core.blue; };
    const int on = WhichCourse(core.blue, core.red, bib);
    if (on == 0) {
        app.boxes.ShowMsg(0, app.texts.ResText(3298));  // "Racer NOT on ANY Course"
        return true;
    }
    course = on;
    int partner = 0;
    app.boxes.runGuarded(
        [&] {
            auto paired = readPairedBib(pairingFilePath(app.race.RaceFilePath), bib);
            if (!paired) throw VexalError(errnum::PathFileAccess, paired.message(), "DnfOnCourse");
            partner = *paired;
        },
        "DnfOnCourse");
    int partnerSlot = partner > 0 ? tablesOf(on == 1 ? 2 : 1).ONCOURSE(partner, OnCourseOp::Check) : 0;

    DnfCourses courses;
    courses.whichCourse = [this](int b) { return WhichCourse(core.blue, core.red, b); };
    courses.slotOnCourse = [&](int c, int b) { return tablesOf(c).ONCOURSE(b, OnCourseOp::Check); };
    courses.setNewestFinisher = [&](int c, double start, const std::string& firstTime) {
        OnCourseEntry& newest = tablesOf(c).LastFinishers[1];
        newest.StartTime = start;
        newest.setRunText(firstTime);
    };
    int result = kDnfRefused;
    double time = 0;
    std::string commandBib;
    const auto outcome = app.boxes.runGuarded(
        [&] { result = parallel.ParallelDnf(courses, partnerSlot, course, bib, partner, time, commandBib); },
        "ParallelDnf");
    if (outcome != Boxes::Outcome::Done || result == kDnfRefused) return true;
    if (result >= 0) {
        line = core.pulses.BuildPulseLine(course == 2 ? "FINISH RED" : "FINISH BLUE", time);
        return true;
    }
    core.loop.CommandBib = commandBib;
    return false;
}

void TimingWorkflow::install() {
    app.services.LoadTimingScreen = [this] {
        // The channel codes may have changed since the race was opened.
        ranking.refreshChannels();
        app.state.MenuActive = true;
        if (showScreen) showScreen(session);
        app.neighbours.TimingActive = true;
    };
    auto unloadBefore = app.services.UnloadTimingScreen;
    app.services.UnloadTimingScreen = [this, unloadBefore] {
        if (hideScreen) hideScreen();
        session.Unload();
        app.neighbours.TimingActive = false;
        if (unloadBefore) unloadBefore();
    };
    app.services.SyncedTimeOfDay = [this] {
        int check = 0;
        return session.SyncedTimeOfDay("", check, -1);
    };
}

void TimingWorkflow::exitTimingRace(bool withoutQuestions) {
    app.state.ExitWithoutQuestion = withoutQuestions;
    app.DoMenuCommand(app.hotKeyFree(ExitTimingTextId));
    app.state.ExitWithoutQuestion = false;
}

bool TimingWorkflow::boardsConfigured() {
    return core.driver.BoardsConfigured();
}

bool TimingWorkflow::blankBoards(int course, bool on) {
    // Switching on keeps the boards' ports open for the ticks that follow;
    // switching off closes them after the blank line.
    core.driver.SendDisplayBoards(course, "", "", "", 0, "", "", app.race.TimerComPort, on ? -1 : 0);
    return app.devices.CommsError == 0;
}

int TimingWorkflow::boardsInUse() {
    return (boardInUse(app.boards.DspBoard) ? 1 : 0) + (boardInUse(app.boards.MtxBoard) ? 2 : 0);
}

}  // namespace vexal
