#include "shell/timing_workflow.h"

#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "racefiles/race_file.h"
#include "reports/category_print.h"
#include "shell/app.h"
#include "shell/dispatcher.h"

namespace vexal {

void ClockPause::pauseBeforeResult(std::int64_t ms) {
    Delay(static_cast<double>(ms) / 1000.0, clock_);
}

TimingWorkflow::TimingWorkflow(App& app_, TimingWindows& windows, ResultPause& pause)
    : TimingCoreHolder(TimingCoreParts{.race = app_.race,
                                       .boxes = app_.boxes,
                                       .texts = app_.texts,
                                       .clock = app_.clock,
                                       .devices = app_.devices,
                                       .boards = app_.boards,
                                       .host = *this,
                                       .services = *this,
                                       .TimingCommand = app_.neighbours.TimingCommand,
                                       .desk = *this,
                                       .sendOnCourseInfo = app_.state.SendOnCourseInfo,
                                       // The live results go out through the main window's live socket.
                                       .liveSocket = app_.links.LTSock.get(),
                                       .livePump = &app_.pump}),
      app(app_),
      bibQuery(app_.boxes, app_.race, windows),
      pickLists(core.forPickLists(), windows),
      windows_(windows),
      pause_(pause) {}

void TimingWorkflow::LoadTimingScreen() {
    core.live().VersionNumber = app.state.VersionNumber;
    // The channel codes may have changed since the race was opened.
    ranking().refreshChannels();
    app.state.MenuActive = true;
    windows_.showTimingScreen(core.forScreenInput(), *this);
    app.neighbours.TimingActive = true;
}

void TimingWorkflow::UnloadTimingScreen() {
    windows_.hideTimingScreen();
    session().Unload();
    app.neighbours.TimingActive = false;
}

std::string TimingWorkflow::SyncedTimeOfDay() {
    int check = 0;
    return session().SyncedTimeOfDay("", check, -1);
}

void TimingWorkflow::FeedBoardTimeOfDay(bool todModel) {
    // Between races the main menu's clock goes to the boards as the time of
    // day (bib 998): a first board that shows it gets it while the boards
    // are on, its port kept open; otherwise the line is offered each tick and
    // the driver decides what goes out (nothing while the boards are off, and
    // only a board of a time-of-day model shows it), the ports closed again.
    // Before the clocks are synchronised the time is blank, and so is a
    // board that showed an earlier time.
    if (todModel && app.boards.BoardsOn != 1) return;
    core.driver().SendDisplayBoards(1, "", "", "", 0, "998", SyncedTimeOfDay(), app.race.TimerComPort,
                                    todModel ? -1 : 0);
    if (app.devices.CommsError > 0) {
        // A board that cannot be reached is set to no board, as the
        // timing screen's switch does; the timer's flag is left clear.
        app.devices.CommsError = 0;
        app.boards.BoardsOn = 0;
        app.boards.ClearDisplay1([this] { pulses().saveHeader(Course::Blue); });
    }
}

void TimingWorkflow::BlankFirstBoard() {
    // The first board blanked (the time-of-day button switching off, the
    // program ending with an RTNM board); its port is closed afterwards.
    core.driver().SendDisplayBoards(1, "", "", "  ", 0, "", "", app.race.TimerComPort, 0);
    app.devices.CommsError = 0;
}

void TimingWorkflow::exitTimingRace(bool withoutQuestions) {
    app.state.ExitWithoutQuestion = withoutQuestions;
    app.DoMenuCommand(app.hotKeyFree(ExitTimingTextId));
    app.state.ExitWithoutQuestion = false;
}

void TimingWorkflow::closeOpenFiles() {
    app.services.CloseOpenFiles();
}

bool TimingWorkflow::runCommand(const std::string& code, std::string& line) {
    if (code == "F2")
        printCategoryList();
    else if (code == "F7")
        app.services.EditRacerFromTimingScreen(line);
    else if (code == "F3")
        app.services.ChangeLimits();
    return false;
}

void TimingWorkflow::playSound(const std::string& name) {
    app.ui.playSound(name);
}

int TimingWorkflow::askBibOrCat(const std::string& header, std::string& queryText) {
    const int answer = bibQuery.AskBibOrCat(header);
    queryText = bibQuery.QueryBibText;
    return answer;
}

std::string TimingWorkflow::pickPulse(const std::vector<std::string>& lines, const std::string& caption,
                                      const std::string& notes, const std::string& clearCaption) {
    return pickLists.PickPulse(lines, caption, notes, clearCaption);
}

void TimingWorkflow::pauseBeforeResult(std::int64_t ms) {
    pause_.pauseBeforeResult(ms);
}

FileStatus TimingWorkflow::writeLog(const RaceSettings& race, const std::vector<std::string>& texts, int timerEol) {
    // Every timing log line also goes to the activity printer when one was chosen.
    return app.activity.LogLines(race, texts, timerEol);
}

void TimingWorkflow::setCategory(int category, const std::string& startAtBib) {
    app.services.SetCategory(category, startAtBib);
}

void TimingWorkflow::CommandFromKey(const std::string& caption) {
    app.CommandFromKey(caption);
}

void TimingWorkflow::DoMenuCommand(const std::string& caption) {
    app.DoMenuCommand(caption);
}

void TimingWorkflow::NewActivityPage() {
    app.activity.NewActivityPage();
}

void TimingWorkflow::ResetAllDefaults() {
    app.services.ResetAllDefaults();
}

bool TimingWorkflow::ChooseActivityOutput() {
    return app.activity.ChooseActivityOutput(app.race.RaceFilePath);
}

void TimingWorkflow::printCategoryList() {
    // The run's start order of the Blue course: the racers valid for the run.
    const CourseTables& blue = ranking().tables(Course::Blue);
    std::vector<int> startOrder;
    for (int i = 1; i <= blue.StartCount && i < static_cast<int>(blue.StartList.size()); ++i)
        startOrder.push_back(
            static_cast<int>(SafeVal(TrimStr(blue.StartList[static_cast<std::size_t>(i)].substr(0, 4)))));
    app.boxes.runGuarded(
        [&] {
            FileStatus st = PrintCatList(app.race, app.activity, app.boxes, startOrder);
            if (!st) throw VexalError(errnum::DeviceIo, st.message(), "PrintCatList");
        },
        "PrintCatList");
}

bool TimingWorkflow::boardsConfigured() {
    return core.driver().BoardsConfigured();
}

bool TimingWorkflow::blankBoards(int course, bool on) {
    // Switching on keeps the boards' ports open for the ticks that follow;
    // switching off closes them after the blank line.
    core.driver().SendDisplayBoards(course, "", "", "", 0, "", "", app.race.TimerComPort, on ? -1 : 0);
    return app.devices.CommsError == 0;
}

int TimingWorkflow::boardsInUse() {
    return (boardInUse(app.boards.DspBoard) ? 1 : 0) + (boardInUse(app.boards.MtxBoard) ? 2 : 0);
}

}  // namespace vexal
