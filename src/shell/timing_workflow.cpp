#include "shell/timing_workflow.h"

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
                           {}}) {}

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

}  // namespace vexal
