/*
 * Builds the program's central object and carries out the main menu's entries. A choice entry
 * turns a text number into a caption without hot-key marks, hands it to the services, and then
 * refreshes the menu steps and gives the main window the focus, because the choice can change the
 * race settings. The steps are computed from those settings, kept in the shell state and pushed to
 * the view, so a changed setting reaches the menu at the next refresh. Race header writes go
 * through one guarded helper that does nothing without an open race.
 */
#include "shell/app.h"

#include <stdexcept>

#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/written_names.h"
#include "racefiles/race_file.h"

namespace vexal {

namespace {

// A link that never opens: the place of a link control the program did not make.
class ClosedLink : public Link {
public:
    // Refusal is told by return values, not exceptions: opening and writing give false, reading
    // gives an empty string, and the state stays Closed even after connectTcp. Code that holds a
    // link therefore needs no null test.
    bool openSerial(const SerialSettings&) override { return false; }
    void connectTcp(const std::string&, int) override {}
    LinkState state() const override { return LinkState::Closed; }
    bool write(std::string_view) override { return false; }
    std::string read() override { return {}; }
    bool waitForBytes(int) override { return false; }
    void close() override {}
    std::string errorText() const override { return "no such link"; }
    std::string deviceName() const override { return {}; }  // no device stands behind it
    int takeLineError() override { return LineEvent::None; }
};

// Fills the caller's structure in place and returns the same reference, so the constructor can
// move it straight into links. A control that was supplied is left alone.
AppLinks& completed(AppLinks& l) {
    for (auto* link : {&l.TComm, &l.TSock, &l.DComm, &l.DSock, &l.MComm, &l.MSock, &l.LTSock, &l.TstComm, &l.TstSock})
        if (!*link) *link = std::make_unique<ClosedLink>();
    return l;
}

}  // namespace

// Members are initialised in the order app.h declares them, whatever the order here: texts and
// errors before boxes, race before boards, links and deviceNotices before devices, state before
// activity. Moving a declaration can hand a constructor an object that is not built yet. The empty
// links have to be filled by then, since devices is given four of them by dereferencing their
// pointers.
App::App(UiPort& ui_, SettingsStore& settings_, Clock& clock_, EventPump& pump_, HttpClient& http_, Shell& shell_,
         Printer& printers, ShellServices& services_, ShellView& view, AppEnvironment environment_, AppLinks appLinks)
    : ui(ui_),
      settings(settings_),
      clock(clock_),
      pump(pump_),
      http(http_),
      shell(shell_),
      services(services_),
      environment(std::move(environment_)),
      texts(ui_, settings_),
      boxes(ui_, texts, errors),
      links(std::move(completed(appLinks))),
      boards(race),
      deviceNotices(boxes),
      devices(DeviceLinks{*links.TComm, *links.TSock, *links.DComm, *links.MComm}, race, boards, clock_, pump_,
              deviceNotices),
      activity(boxes, state, printers),
      view_(view) {}

void App::ClearDisplay1() {
    // The board settings know nothing of race files, so the header write is passed in as a
    // callback; with no race open it does nothing.
    boards.ClearDisplay1([this] { saveRaceHeader(Course::Blue); });
}

std::string App::hotKeyFree(int textId) const {
    return StripHotKeys(texts.ResText(textId));
}

// ---- Step enabling ----

void App::RefreshMenuState() {
    SetMenuSteps(computeMenuSteps(race));
}

void App::SetMenuSteps(const MenuSteps& steps) {
    // Stored before it is shown, and DoMenuCommand tests this same copy, so the menu and the
    // dispatcher go by the same steps.
    state.Steps = steps;
    ApplyMenuState();
}

void App::ApplyMenuState() {
    view().applyMenuState(state.Steps);
}

void App::refreshUnlessLadder() {
    // While the ladder screen is up, the stored steps and the menu stay as they were.
    if (!services.LadderScreenUp()) RefreshMenuState();
}

void App::returnToMainMenu() {
    view().loadMainMenu();
    // CommandFromKey drops keys while this is false, so the menu takes keys again from here on.
    state.MenuActive = true;
    refreshUnlessLadder();
    focusBack();
}

void App::saveRaceHeader(Course course) {
    if (race.RaceFilePath.empty()) return;  // no race open: nothing to write
    boxes.runGuarded(
        [&] {
            FileStatus saved = SaveRaceHdr(race, course);
            // A failed save comes back as a status; throwing it lets runGuarded treat it like any
            // other error.
            if (!saved) throw VexalError(errnum::PathFileAccess, saved.message(), "SaveRaceHdr");
        },
        "SaveRaceHdr");
}

void App::focusBack() {
    view().focusMainWindow();
}

// ---- Main menu entries ----

void App::RaceEntry(int n) {
    refreshUnlessLadder();
    // Set before the choice and tested again after it: if the flag was cleared meanwhile, the
    // refresh and the focus are left out, but the caption is still updated.
    state.CommandsEnabled = true;
    race.SyncOffset = 0;
    // n = 2 gives text 2302.
    services.RaceChoice(hotKeyFree(2300 + n));
    view().setMainCaption(mainCaption());
    if (state.CommandsEnabled) {
        refreshUnlessLadder();
        focusBack();
    }
}

void App::EditRaceParametersEntry() {
    refreshUnlessLadder();
    // The form edits what the race file holds: the header, with no category.
    if (!race.RaceFilePath.empty()) {
        boxes.runGuarded(
            [&] {
                // The time of day goes in as seconds with a fraction: 36000500 ms becomes 36000.5.
                auto loaded = LoadRaceHdr(race, 0, Course::Blue, clock.now().msOfDay() / 1000.0);
                if (!loaded) throw VexalError(errnum::PathFileAccess, loaded.message(), "LoadRaceHdr");
            },
            "LoadRaceHdr");
    }
    services.EditRaceParameters();
}

void App::TimerEntry(int textId) {
    refreshUnlessLadder();
    services.TimerChoice(hotKeyFree(textId), 0);
    // A confirmed model leads straight on to the pulse test; "NONE" leaves nothing to test.
    // Trimming keeps padding in the stored name from hiding a "NONE".
    if (services.TimerChoiceConfirmed() && TrimStr(race.TimerModel) != "NONE")
        services.TimerChoice(hotKeyFree(2468), 0);
    refreshUnlessLadder();
    focusBack();
}

void App::TimerTestEntry() {
    refreshUnlessLadder();
    services.TimerChoice(hotKeyFree(2468), 0);
    refreshUnlessLadder();
    focusBack();
}

void App::DisplayEntry(int textId) {
    refreshUnlessLadder();
    services.ChooseDisplayBoard(hotKeyFree(textId), 0);
    // Same pattern as TimerEntry, with the same confirmation query, but the first board's model
    // decides whether its test follows.
    if (services.TimerChoiceConfirmed() && TrimStr(race.DspBoard.Model) != "NONE")
        services.ChooseDisplayBoard(hotKeyFree(2368), 0);
    refreshUnlessLadder();
    focusBack();
}

void App::OtherDisplayEntry() {
    refreshUnlessLadder();
    services.ChooseDisplayBoard(hotKeyFree(2366), 0);
    refreshUnlessLadder();
    focusBack();
}

void App::DisplayTestEntry() {
    refreshUnlessLadder();
    services.ChooseDisplayBoard(hotKeyFree(2368), 0);
    refreshUnlessLadder();
    focusBack();
}

void App::NoDisplayEntry() {
    ClearDisplay1();
    ui.playSound("Ding");
}

void App::MatrixEntry(int textId) {
    refreshUnlessLadder();
    services.ChooseMatrixBoard(hotKeyFree(textId), 0);
    // Here the matrix board's model decides.
    if (services.TimerChoiceConfirmed() && TrimStr(race.MtxBoard.Model) != "NONE")
        services.ChooseMatrixBoard(hotKeyFree(1968), 0);
    refreshUnlessLadder();
    focusBack();
}

void App::MatrixTestEntry() {
    refreshUnlessLadder();
    services.ChooseMatrixBoard(hotKeyFree(1968), 0);
    refreshUnlessLadder();
    focusBack();
}

void App::OtherMatrixEntry() {
    refreshUnlessLadder();
    ui.showPlainMessage(texts.ResText(textid::ProgramName), "Other Matrix Chosen");
    refreshUnlessLadder();
    focusBack();
}

void App::NoMatrixEntry(bool fromPopUp) {
    // The Configure Race menu's copy of this entry does nothing.
    if (!fromPopUp) return;
    ui.showPlainMessage(texts.ResText(textid::ProgramName), "No Matrix Chosen");
    ui.playSound("Ding");
}

void App::ViewLogEntry() {
    // Kept in the state as well as passed on, because the report viewer's file is read from there.
    state.ReportPath = raceSiblingPath(race.RaceFilePath, std::string(written::TimingLog.ext));
    services.ViewReport(state.ReportPath);
}

std::string App::mainCaption() const {
    return mainCaption(race.RaceFilePath);
}

std::string App::mainCaption(const std::string& racePath) const {
    if (racePath.empty()) return state.ProgramTitle;
    std::string drive, folder;
    // The folder is split off but not shown; the dots in the caption stand for it.
    std::string name = SplitPath(racePath, drive, folder);
    // A path without a drive (no Windows drive letter) shows the race alone:
    // a bare "/ .. /" tells the operator nothing.
    if (drive.empty()) return state.ProgramTitle + " - " + TextBeforeDot(name);
    return state.ProgramTitle + " - " + drive + "\\ .. \\" + TextBeforeDot(name);
}

bool App::firstBoardShowsTimeOfDay() const {
    // After trimming, the comparison is exact, capitals included.
    std::string model = TrimStr(race.DspBoard.Model);
    return model == "RTNM" || model == "HL970" || model == "HL980";
}

std::string App::MenuClockTick() {
    std::string clockText = services.SyncedTimeOfDay();
    services.FeedBoardTimeOfDay(firstBoardShowsTimeOfDay());
    // Runs at every tick while the racer editor is open, after the board has been fed.
    if (neighbours.EditorOpen) services.RefocusRacerEdit();
    return clockText;
}

std::string App::TodButtonClick() {
    // Any value other than 1 counts as off, so the click then switches on. Switching off blanks
    // the board first; switching on sends nothing from here.
    if (boards.BoardsOn == 1) {
        services.BlankFirstBoard();
        boards.BoardsOn = 0;
        return texts.ResText(2380);
    }
    boards.BoardsOn = 1;
    return texts.ResText(2381);
}

}  // namespace vexal
