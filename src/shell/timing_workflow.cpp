#include "shell/timing_workflow.h"

#include "common/time_routines.h"
#include "shell/app.h"
#include "shell/dispatcher.h"
#include "shell/race_workflow.h"

namespace vexal {

TimingWorkflow::TimingWorkflow(App& app_, RaceWorkflow& races)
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
                           }}) {
    races.runs.hooks.numOnCourse = [this] {
        return core.blue.NumOnCourse() + (app.race.DualType > 0 ? core.red.NumOnCourse() : 0);
    };
    // A bib of no category is added in the program's category form.
    core.ops.hooks.setCategory = [this](int category, const std::string& startAtBib) {
        app.services.SetCategory(category, startAtBib);
    };
}

bool TimingWorkflow::runCommand(const std::string& code, std::string& line) {
    if (code == "F7") {
        app.services.EditRacerFromTiming();
    } else if (code == "F2" || code == "F3") {
        app.notYetImplemented();
    }
    return false;
}

void TimingWorkflow::install() {
    app.services.LoadTimingScreen = [this] {
        // The channel codes may have changed since the race was opened.
        ranking.refreshChannels();
        app.state.MenuActive = true;
        input.reset(app.race.DualType > 0);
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

void TimingWorkflow::setPickListView(PickListView* view) {
    pickLists.setView(view);
    if (!view) {
        core.parts.pickPulse = {};
        return;
    }
    core.parts.pickPulse = [this](const std::vector<std::string>& lines, const std::string& caption,
                                  const std::string& notes, const std::string& clearCaption) {
        return pickLists.PickPulse(lines, caption, notes, clearCaption);
    };
}

// The dispatcher clears the Alt mark after a same start or same finish; the
// mark the screen keeps is the timing loop's.
void TimingWorkflow::CommandFromKey(const std::string& caption) {
    app.neighbours.AltHeld = core.loop.AltHeld;
    app.CommandFromKey(caption);
    core.loop.AltHeld = app.neighbours.AltHeld;
}

void TimingWorkflow::DoMenuCommand(const std::string& caption) {
    app.neighbours.AltHeld = core.loop.AltHeld;
    app.DoMenuCommand(caption);
    core.loop.AltHeld = app.neighbours.AltHeld;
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
