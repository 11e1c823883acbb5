/*
 * Turns keys and captions into workflow steps and timing commands. A key name is looked up to a
 * text number, the number gives a caption in the current texts, and DoMenuCommand finds the work
 * by comparing captions. Steps are tried first and run at once; a timing command is instead left
 * as a short code in the shared neighbour state for the timing loop to pick up. MenuActive gates
 * the keys, while CommandsEnabled gates the steps other than the exit, and also leaving the timing
 * screen.
 */
#include "shell/dispatcher.h"

#include "common/text_routines.h"
#include "common/texts.h"
#include "racefiles/race_file.h"
#include "shell/app.h"

namespace vexal {

const std::vector<KeyNameRow>& keyNameTable() {
    // Names without a leading T lead to menu texts 2401 to 2410, those with it to timing texts.
    // The four numbers are panel words that also stand for the command; 0 marks an unused place.
    // Built at the first call, so the returned reference stays valid.
    static const std::vector<KeyNameRow> rows = {
        {"F1", {0, 0, 0, 0}, 2401},           {"F2", {0, 0, 0, 0}, 2402},
        {"F3", {0, 0, 0, 0}, 2403},           {"F4", {0, 0, 0, 0}, 2404},
        {"F5", {0, 0, 0, 0}, 2405},           {"F6", {0, 0, 0, 0}, 2406},
        {"F7", {0, 0, 0, 0}, 2407},           {"F8", {0, 0, 0, 0}, 2408},
        {"F9", {0, 0, 0, 0}, 2409},           {"F10", {0, 0, 0, 0}, 2410},
        {"TALT I", {4101, 4201, 0, 0}, 4001}, {"TCTRL S", {4102, 4202, 0, 0}, 4002},
        {"TF1", {4103, 4203, 0, 0}, 4003},    {"TF2", {4104, 4204, 0, 0}, 4004},
        {"TF3", {4105, 4205, 0, 0}, 4005},    {"TF4", {4106, 4206, 0, 0}, 4006},
        {"TALT S", {4107, 4207, 0, 0}, 4007}, {"TF5", {4108, 4208, 4117, 4217}, 4008},
        {"TF6", {4109, 4209, 0, 0}, 4009},    {"TF7", {4110, 4210, 0, 0}, 4010},
        {"TF8", {4111, 4211, 0, 0}, 4011},    {"TF9", {4112, 4212, 0, 0}, 4012},
        {"TALT F", {4113, 4213, 0, 0}, 4013}, {"TSHFT F", {4122, 4222, 0, 0}, 4022},
        {"TF10", {4114, 4214, 0, 0}, 4014},   {"TCTRL F", {4115, 4215, 0, 0}, 4015},
        {"T'A'", {4116, 4216, 0, 0}, 4016},
    };
    return rows;
}

int commandIdForKey(const Texts& texts, std::string_view key) {
    for (const auto& row : keyNameTable()) {
        // Rows are tried in table order, name before panel words, and the first match wins.
        if (key == row.keyName) return row.commandId;
        for (int id : row.panelWordIds) {
            if (id == 0) continue;
            // A panel word arrives with a T in front: "T" followed by text 4103 gives 4003, the
            // same as "TF1". The words are read at each call, so they follow the texts in use.
            if (key.size() >= 1 && key[0] == 'T' && key.substr(1) == texts.ResText(id)) return row.commandId;
        }
    }
    // 0 means no match, and CommandFromKey then takes the key itself as a caption.
    return 0;
}

const std::vector<int>& keyCommandOrder() {
    // A caption from CommandFromKey must belong to a number in this list to reach DoMenuCommand.
    // Texts 4018 to 4021 are absent, so they get there by a direct call only.
    static const std::vector<int> order = {2401, 2402, 2403, 2404, 2405, 2406, 2407, 2408, 2409,
                                           2410, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008,
                                           4009, 4010, 4011, 4012, 4013, 4022, 4014, 4015, 4016};
    return order;
}

const std::vector<TimingCommandRow>& timingCommandTable() {
    // The code is what the timing loop receives. Text 4014 has none because DoMenuCommand handles
    // it by calling exitTiming. The last field asks for ClearAltHeld and is set for 4007 and 4013,
    // whose keys are Alt combinations.
    static const std::vector<TimingCommandRow> rows = {
        {4001, "I", TimingCondition::Always, false},        {4021, "G", TimingCondition::DualRaceOnly, false},
        {4002, "FS", TimingCondition::Always, false},       {4003, "F1", TimingCondition::Always, false},
        {4004, "F2", TimingCondition::Always, false},       {4005, "F3", TimingCondition::Always, false},
        {4006, "F4", TimingCondition::Always, false},       {4007, "SS", TimingCondition::Always, true},
        {4008, "F5", TimingCondition::Always, false},       {4009, "F6", TimingCondition::Always, false},
        {4010, "F7", TimingCondition::Always, false},       {4011, "F8", TimingCondition::Always, false},
        {4012, "F9", TimingCondition::Always, false},       {4013, "SF", TimingCondition::Always, true},
        {4022, "WF", TimingCondition::Always, false},       {4014, "", TimingCondition::ExitTiming, false},
        {4015, "FF", TimingCondition::Always, false},       {4016, "A", TimingCondition::Always, false},
        {4018, "B", TimingCondition::Always, false},        {4019, "R", TimingCondition::Always, false},
        {4020, "T", TimingCondition::StartTriggerT, false},
    };
    return rows;
}

// ---- The dispatcher ----

void App::CommandFromKey(const std::string& key) {
    if (!state.MenuActive) return;
    std::string caption = key;
    // An unknown key stays as it is, so a caption may also be passed in place of a key name.
    if (int id = commandIdForKey(texts, key)) caption = hotKeyFree(id);
    // F1 always re-opens the door to the race choice, even while a form
    // holds the workflow steps.
    if (key == "F1") state.CommandsEnabled = true;
    for (int id : keyCommandOrder()) {
        std::string candidate = hotKeyFree(id);
        if (caption == candidate) {
            DoMenuCommand(candidate);
            return;
        }
    }
}

void App::DoMenuCommand(const std::string& caption) {
    for (int step = 1; step <= MenuStepCount; ++step) {
        // Matching is by displayed text, so steps need distinct captions; with two alike, the
        // lower step wins.
        if (caption != hotKeyFree(menuStepTextId(step))) continue;
        // A disabled step ends the search here; its caption is not tried as a timing command.
        if (!state.Steps[step]) return;
        // The exit step still works while a form holds the others back.
        if (step != StepExit && !state.CommandsEnabled) return;
        switch (step) {
            case StepChooseRace:
                RefreshMenuState();
                // The menu goes before the panel comes, and MenuActive turns false with it, so
                // CommandFromKey ignores keys until the menu is loaded again.
                unloadMainMenu();
                services.RaceChoicePanel();
                break;
            case StepChooseDevices:
                RefreshMenuState();
                unloadMainMenu();
                services.DeviceChoicePanel();
                break;
            case StepConfigTimer:
                RefreshMenuState();
                services.ConfigTimer();
                // Tested after the call because the menu may no longer be active by then; in that
                // case neither the steps nor the focus are touched.
                if (state.MenuActive) {
                    RefreshMenuState();
                    focusBack();
                }
                break;
            case StepLoadRacers:
                RefreshMenuState();
                services.RacerLoad();
                RefreshMenuState();
                break;
            case StepSyncTime:
                syncTimeStep();
                break;
            case StepShowCats:
                services.ViewCategoryBibs();
                break;
            case StepEditRacers:
                RefreshMenuState();
                services.EditRacerFromTiming();
                RefreshMenuState();
                focusBack();
                break;
            case StepUtilityMenu:
                RefreshMenuState();
                services.UtilityMenu();
                RefreshMenuState();
                focusBack();
                break;
            case StepTimeRace:
                if (services.ChooseRun()) startTiming();
                break;
            case StepExit:
                view().closeMainWindow();
                break;
        }
        return;
    }

    for (const auto& row : timingCommandTable()) {
        if (caption != hotKeyFree(row.textId)) continue;
        switch (row.condition) {
            case TimingCondition::ExitTiming:
                exitTiming();
                return;
            case TimingCondition::DualRaceOnly:
                // An unmet condition drops the command and leaves a pending one in place.
                if (race.RaceType != 3) return;
                break;
            case TimingCondition::StartTriggerT:
                if (race.StartTrigger != "T") return;
                break;
            case TimingCondition::Always:
                break;
        }
        // There is one slot: a new command replaces one that has not been taken yet.
        neighbours.TimingCommand = std::string(row.code);
        if (row.clearsAltHeld) services.ClearAltHeld();
        return;
    }
}

void App::unloadMainMenu() {
    if (!state.MenuActive) return;
    view().unloadMainMenu();
    state.MenuActive = false;
}

void App::syncTimeStep() {
    RefreshMenuState();
    // Shared way out of each cancelled question: the steps are refreshed and the focus returns,
    // and the timer form is not opened.
    auto giveUp = [&] {
        RefreshMenuState();
        focusBack();
    };
    const std::string startCode = race.ChannelCodes[kChanStart];
    // With DualType above 0 the code starts empty, so the operator is asked even if a start code
    // is set. Otherwise the question appears only when the start code is blank.
    std::string code = race.DualType > 0 ? std::string() : TrimStr(startCode);
    while (code.empty()) {
        // With start trigger T the finish channel's code is proposed instead of the start's.
        std::string proposal = TrimStr(race.StartTrigger) == "T" ? race.ChannelCodes[kChanFinish] : startCode;
        std::string answer = proposal;
        int button = boxes.InputQuery(texts.ResText(2742), proposal, 0, 3, 0, answer, texts.ResText(1100),
                                      texts.ResText(textid::Okay));
        if (button == 0) {
            giveUp();
            return;
        }
        // A blank answer keeps the loop going, so it ends with a code or by cancelling.
        code = TrimStr(answer);
    }
    neighbours.SyncChannel = code;

    if (boxes.ButtonBox(texts.ResText(2709), texts.ResText(1100), texts.ResText(2142)) == 0) {
        giveUp();
        return;
    }
    int print = boxes.ButtonBox(texts.ResText(2710), texts.ResText(1100), texts.ResText(2143), texts.ResText(2142));
    if (print == 0) {
        giveUp();
        return;
    }
    // 1 means no printing, and PrinterIndex -1 stands for that; other values beyond 0 lead to the
    // printer list.
    if (print == 1) {
        state.PrinterIndex = -1;
    } else {
        std::string chosen = boxes.PickFromList(texts.ResText(2711), state.PrinterList, state.DefaultPrinterNo);
        state.PrinterName = TrimStr(chosen);
        if (state.PrinterName.empty()) {
            state.PrinterIndex = -1;
        } else {
            state.PrinterIndex = activity.SelectPrinter(state.PrinterName);
            // A printer that cannot be selected brings a message, but the synchronisation goes on
            // with index -1.
            if (state.PrinterIndex == -1)
                boxes.ButtonBox(texts.ResText(2712), texts.ResText(1101), texts.ResText(textid::Okay));
        }
    }

    std::string model = race.TimerMenuId > 0 ? hotKeyFree(race.TimerMenuId) : std::string();
    // A chosen timer shows between the angle brackets; with none chosen they enclose only blanks.
    services.SyncTimerForm(hotKeyFree(2705) + "  < " + model + " >");
    RefreshMenuState();
    focusBack();
}

void App::startTiming() {
    view().showMenuBars(false);
    RefreshMenuState();
    view().unloadMainMenu();
    // Already false when the timing screen is loaded, so a key arriving before it is set again is
    // ignored.
    state.MenuActive = false;
    view().showTimingBars(true);
    services.LoadTimingScreen();
}

void App::exitTiming() {
    if (!state.CommandsEnabled) return;
    // The header is written before the question, so it is saved even if the operator then stays.
    // The red course has its own header when DualType is above 0.
    saveRaceHeader(Course::Blue);
    if (race.DualType > 0) saveRaceHeader(Course::Red);
    int answer = state.ExitWithoutQuestion ? 1 : services.ExitRun();
    // Below 1 the operator stays and the timing screen is left untouched.
    if (answer < 1) return;
    // Undoes startTiming: the timing screen and its bars go first, then the menu bars and the main
    // menu return.
    services.UnloadTimingScreen();
    view().showTimingBars(false);
    view().showMenuBars(true);
    view().loadMainMenu();
    state.MenuActive = true;
    // 2 leads on to the results, so the refresh and the focus are left out here; 1, also used when
    // no question is asked, ends at the main menu.
    if (answer == 2) {
        services.ResultsOutput();
    } else {
        refreshUnlessLadder();
        focusBack();
    }
}

}  // namespace vexal
