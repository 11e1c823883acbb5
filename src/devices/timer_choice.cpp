/*
 * Carries out the operator's choice of timer, link and start channels, and keeps the race header
 * on disk in step with it. A menu entry is recognised by its caption, the link and any model
 * variants are asked for, the header in memory is filled, and saveRaceHdr writes it. Choices
 * abandoned after the header was touched are undone by reading the file back or by restoring saved
 * copies. The windows are shown through the hooks, while the forms held here share the same race
 * settings and call back into this object to save or reload.
 */
#include "devices/timer_choice.h"

#include "common/text_routines.h"
#include "common/texts.h"
#include "devices/port_conflicts.h"
#include "devices/timer_catalogue.h"
#include "devices/timer_settings.h"
#include "racefiles/race_file.h"

namespace vexal {

namespace {

constexpr char ETX = 3;

// Three blanks stand for a channel that has no code.
std::string blankCode() {
    return std::string(3, ' ');
}

}  // namespace

// Members are initialised in declaration order, so the forms receive *this before boxes_ and
// clock_ are bound. A form's constructor may keep the reference but must not call saveRaceHdr or
// reloadRaceHdr, which use them.
TimerSetup::TimerSetup(RaceSettings& race_, BoardSettings& boards, Devices& devices, DeviceNotices& notices,
                       Boxes& boxes, Clock& clock, PortScanner& ports, NetworkInfo& network, Link& formSocket,
                       TimerSetupHooks& hooks)
    : race(race_),
      links(boxes, ports, network, *this),
      comSettings(race_, links, boxes.texts()),
      timerConfig(race_, devices.traps, boxes, *this, hooks),
      parallelChannels(race_, boxes, *this, hooks),
      clockSync(race_, devices, formSocket, boxes, clock, *this, hooks),
      pulseTest(race_, devices, formSocket, boxes, clock),
      hooks_(hooks),
      boards_(boards),
      devices_(devices),
      notices_(notices),
      boxes_(boxes),
      clock_(clock) {}

std::string TimerSetup::caption(int textId) const {
    return StripHotKeys(boxes_.texts().ResText(textId));
}

// Without an open race file this returns false silently; a failed write is shown to the operator
// first.
bool TimerSetup::saveRaceHdr() {
    if (race.RaceFilePath.empty()) return false;
    FileStatus saved = SaveRaceHdr(race, Course::Blue);
    if (!saved) boxes_.ShowMsg(0, saved.message());
    return saved.ok();
}

void TimerSetup::reloadRaceHdr() {
    if (race.RaceFilePath.empty()) return;
    // The loader is given the PC's time of day in seconds with its milliseconds as a fraction, so
    // 1500 ms after midnight is 1.5.
    const double pcSeconds = static_cast<double>(clock_.now().msOfDay()) / 1000.0;
    auto loaded = LoadRaceHdr(race, 0, Course::Blue, pcSeconds);
    if (!loaded) boxes_.ShowMsg(0, loaded.message());
}

std::string TimerSetup::panelCaption() const {
    std::string model = race.TimerMenuId > 0 ? caption(race.TimerMenuId) : caption(devicetext::NoTimerChosen);
    // The model's menu text may hold the placeholder "nnn" for the time base version. Both "605"
    // and "605n" appear as "605/6", while "705" appears as it is.
    const auto nnn = model.find("nnn");
    if (nnn != std::string::npos)
        model.replace(nnn, 3, PtbVersion.find("605") != std::string::npos ? std::string("605/6") : PtbVersion);
    return caption(devicetext::ChooseTimer) + "  < " + model + " >";
}

// ---- The timer choice ----

void TimerSetup::TimerChoice(const std::string& entry, int show) {
    TimerChoiceOk = true;
    // Kept before anything changes race.TimerLink. The pulse test and exit entries leave
    // linkInHand empty, so the port check at the end uses this value for them.
    const std::string linkAtStart = race.TimerLink;
    std::string linkInHand;

    int chosen = 0;
    // Entries are matched by their caption without hot-key marks, so the caller must pass the text
    // in exactly that form. The first match ends the search.
    for (int id = 2441; id <= 2455 && chosen == 0; ++id)
        if (entry == caption(id)) chosen = id;
    for (int id : {devicetext::UnlistedTimer, devicetext::TestTimerPulse, devicetext::ExitTimerChoice})
        if (chosen == 0 && entry == caption(id)) chosen = id;

    if (chosen >= 2441 && chosen <= 2455) {
        // A false result leaves at once and so skips the port check below.
        if (!chooseModel(chosen, show != 0)) return;
        linkInHand = race.TimerLink;
    } else if (chosen == devicetext::UnlistedTimer) {
        if (!chooseUnlisted(show != 0)) return;
        linkInHand = race.TimerLink;
    } else if (chosen == devicetext::TestTimerPulse) {
        if (!pulseTestEntry()) return;
    } else if (chosen == devicetext::ExitTimerChoice) {
        hooks_.showDevicePanel();
    } else {
        // Text that matches no entry also clears the timer chosen before, and that cleared state
        // is saved.
        race.TimerModel = "NONE ";
        race.TimerMenuId = 0;
        if (show) hooks_.setTimerPanelCaption(panelCaption());
        boxes_.ShowMsg(MsgIllegalChoice);
        saveRaceHdr();
    }

    const std::string link = linkInHand.empty() ? linkAtStart : linkInHand;
    // Only a serial link takes part in the COM port check. The callback lets the check store the
    // header if it changes a port.
    if (link == "RS232") CheckPortConflicts(race, boards_, notices_, links.ports(), [this] { saveRaceHdr(); });
}

bool TimerSetup::chooseModel(int textId, bool show) {
    const TimerModelRow* row = nullptr;
    for (const auto& r : timerCatalogue())
        if (r.textId == textId) row = &r;
    if (!row) return false;

    std::string tcpPort = TrimStr(race.TimerPort);
    std::string comPort, ipAddress;
    // A TG540 with no stored port is offered 7000; other models start from whatever port the
    // header holds.
    if (row->code == "TG540" && tcpPort.empty()) tcpPort = "7000";
    const std::string link = links.ChooseLink(caption(textId), comPort, ipAddress, tcpPort, row->tcpOffered ? 1 : 0);
    // An empty link means the operator gave up. This method has not changed the header yet, so
    // nothing needs reading back.
    if (link.empty()) {
        TimerChoiceOk = false;
        return false;
    }

    TimerModelChoice choice;
    choice.tcp = link == "TCPIP";
    // Written now with the default variants. For a TG605 the row is applied again below, once the
    // version is known.
    applyTimerModel(race, *row, choice);
    race.TimerIP = ipAddress;
    race.TimerPort = tcpPort;
    race.TimerComPort = comPort;
    PtbVersion.clear();

    if (row->code == "TG605") {
        const int answer = boxes_.ButtonBox(boxes_.texts().ResText(devicetext::PtbVersion),
                                            boxes_.texts().ResText(textid::QueryTitle), "&705", "&606", "60&5");
        // Zero means no button was chosen. The row and the addresses are already in the header by
        // now, so the stored header is read back to undo them.
        if (answer == 0) {
            reloadRaceHdr();
            TimerChoiceOk = false;
            return false;
        }
        // Button 1 is the 705. The 606 and 605 buttons are treated alike, and both are kept as
        // "605".
        PtbVersion = answer == 1 ? "705" : "605";
        choice.ptbVersion = answer == 1 ? 705 : 605;
        applyTimerModel(race, *row, choice);
    }
    if (row->code == "TG650") {
        const std::string yes = boxes_.texts().ResText(textid::Yes);
        const std::string answer = boxes_.QueryButtons(boxes_.texts().ResText(devicetext::Wireless650),
                                                       boxes_.texts().ResText(textid::QueryTitle), yes);
        // Moves only the channel to columns 3 to 5, the same change applyTimerModel makes for its
        // wireless variant.
        if (answer == yes) {
            race.TimerLayout.ChanStart = 3;
            race.TimerLayout.ChanLen = 3;
        }
    }
    refreshDerivedSettings(race);
    saveRaceHdr();

    // Runs only for a 605 or 606. It may change the stored code to CP605, which is why the model
    // is read afresh below.
    if (row->code == "TG605" && PtbVersion == "605") checkNewerTimeBase();
    if (show) hooks_.setTimerPanelCaption(panelCaption());

    const std::string model = timerModel(race);
    // The prefix test accepts both "605" and "605n" but not "705". If the clock was not set, the
    // choice is reported as failed although the model stays saved.
    if ((model == "TG605" || model == "CP605") && PtbVersion.rfind("605", 0) == 0 && !hooks_.ptbClockSet()) {
        TimerChoiceOk = false;
        return false;
    }
    return true;
}

// Asks the time base up to three times which kind it is. No reply ends the query as not newer. A
// reply of two or more characters is decided by its second one, so "xP" means newer and "xA" does
// not. A single character is asked again, and on the third try it counts as newer only if it is
// ETX.
void TimerSetup::checkNewerTimeBase() {
    const std::string checking = boxes_.texts().ResText(devicetext::CheckingPtb);
    bool newer = false;
    for (int tries = 1;; ++tries) {
        boxes_.FlashMsg(-1, false, checking, 0, 0, "L");
        const std::string reply = devices_.TimerCmd("Q", "D");
        if (reply.empty()) break;
        if (reply.size() >= 2) {
            newer = reply[1] == 'P';
            break;
        }
        if (tries >= 3) {
            newer = reply[0] == ETX;
            break;
        }
    }
    if (newer) {
        // Only the code changes. The menu id and layout stay those of the TG605, so the caption
        // still finds its entry.
        race.TimerModel = "CP605";
        PtbVersion = "605n";
        saveRaceHdr();
        boxes_.FlashMsg(-1, false, boxes_.texts().ResText(devicetext::SettingPtb), 0, 0, "L");
        devices_.TimerCmd("C", "D");
    }
    boxes_.HideFlashMsg();
}

bool TimerSetup::chooseUnlisted(bool show) {
    std::string tcpPort = TrimStr(race.TimerPort);
    std::string comPort, ipAddress;
    const std::string link = links.ChooseLink(caption(devicetext::UnlistedTimer), comPort, ipAddress, tcpPort, 1);
    if (link.empty()) {
        TimerChoiceOk = false;
        return false;
    }
    bool accepted = false;
    if (link == "RS232") {
        comSettings.ComSettingsDevice = "Timer";
        // The serial form opens only if it could load its settings; ComSettingsOk then tells
        // whether they were accepted. Address and port mean nothing on this link and are blanked.
        if (comSettings.Load()) hooks_.showComSettings(comSettings);
        accepted = comSettings.ComSettingsOk;
        ipAddress.clear();
        tcpPort.clear();
    } else {
        accepted = true;
    }
    if (accepted) {
        // Set before the window is opened, because that window takes the address and port from
        // here.
        OtherTimerIP = ipAddress;
        OtherTimerPort = tcpPort;
        const UnlistedTimerFormEnd end = hooks_.unlistedTimerForm(link);
        // A timer link that cannot be opened ends the choice at once: the
        // operator was told why, and the timer chosen before stays in force.
        if (end == UnlistedTimerFormEnd::LinkFailed) return false;
        accepted = end == UnlistedTimerFormEnd::Okay;
    }
    if (accepted) {
        race.TimerModel = "OTHER";
        race.TimerMenuId = devicetext::UnlistedTimer;
        race.TimerLink = link;
        race.TimerIP = ipAddress;
        race.TimerPort = tcpPort;
        auto& lay = race.TimerLayout;
        // With no filter column and no separator, FilterTimerLine and ReformatTimerLine pass each
        // line through unchanged. The channel and time columns are left as they stand.
        lay.FilterField = lay.FilterStart = lay.FilterLen = 0;
        lay.FilterText = "  ";
        lay.ChanField = lay.TodField = lay.HourField = lay.MinField = lay.SecField = lay.FracField = 0;
        race.TimerFieldSep = 0;
        refreshDerivedSettings(race);
        saveRaceHdr();
    } else {
        // The serial settings may already have been taken: a choice left
        // half-way must not reach the race file with the next save.
        TimerChoiceOk = false;
        reloadRaceHdr();
    }
    if (show && race.TimerMenuId > 0) hooks_.setTimerPanelCaption(panelCaption());
    // An abandoned choice also returns true, so the caller still checks the ports, using the link
    // in the header after the reload.
    return true;
}

bool TimerSetup::pulseTestEntry() {
    // Unload is called on the failed path as well as after the window.
    if (!pulseTest.Load()) {
        pulseTest.Unload();
        return false;
    }
    const std::string model = race.TimerMenuId > 0 ? caption(race.TimerMenuId) : std::string();
    const std::string title = caption(devicetext::ActiveTimer) + "  < " + model + " >";
    hooks_.showPulseTest(pulseTest, title);
    pulseTest.Unload();
    return true;
}

// ---- The device choice ----

void TimerSetup::DeviceChoice(const std::string& entry) {
    if (entry == caption(devicetext::ChooseTimer)) {
        hooks_.showTimerPanel();
    } else if (entry == caption(devicetext::ChooseDisplay) || entry == caption(devicetext::ChooseMatrix)) {
        hooks_.showBoardMenu(entry == caption(devicetext::ChooseDisplay) ? 1 : 2);
    } else if (entry == caption(devicetext::ExitDeviceChoice)) {
        hooks_.returnToMainMenu();
    }
}

// ---- Channel configuration ----

bool TimerSetup::ConfigTimer() {
    // A cancelled configuration leaves the trigger and the start codes as
    // they were, so the next header write cannot store half a change.
    const std::string keptTrigger = race.StartTrigger;
    // Copies of what the questions below may overwrite; restore puts all three back together.
    const std::string keptStart = race.ChannelCodes[kChanStart];
    const std::string keptStart2 = race.ChannelCodes[kChanStart2];
    auto restore = [&] {
        race.StartTrigger = keptTrigger;
        race.ChannelCodes[kChanStart] = keptStart;
        race.ChannelCodes[kChanStart2] = keptStart2;
    };

    const bool twoCourses = race.RaceType >= 3;
    race.StartTrigger = "Y";
    // With ParRound at 1 the trigger questions are skipped and the trigger stays "Y" at this
    // point.
    if (twoCourses && (race.ParRound == 0 || race.ParRound >= 2)) {
        const std::string yes = boxes_.texts().ResText(textid::Yes);
        const std::string no = boxes_.texts().ResText(textid::No);
        const std::string title = boxes_.texts().ResText(textid::QueryTitle);
        const std::string wand =
            boxes_.QueryButtons(boxes_.texts().ResText(devicetext::SingleStartWand), title, yes, no);
        bool cancelled = false;
        if (wand == yes) {
            // One wand starts both courses: its code moves from the first start channel to the
            // second, and the first is blanked. The copy must come before the blanking or the code
            // is lost.
            race.StartTrigger = "S";
            race.ChannelCodes[kChanStart2] = race.ChannelCodes[kChanStart];
            race.ChannelCodes[kChanStart] = blankCode();
        } else if (wand == no) {
            const std::string typed =
                boxes_.QueryButtons(boxes_.texts().ResText(devicetext::StartsByT), title, no, yes);
            if (typed == yes) {
                // A typed start works the other way round: the first start channel gets a trigger
                // code as wide as the layout's channel, and the second is blanked.
                race.StartTrigger = "T";
                race.ChannelCodes[kChanStart] = triggerCode(race.TimerLayout.ChanLen);
                race.ChannelCodes[kChanStart2] = blankCode();
            } else {
                // An explicit No to both methods gets a message; closing the box cancels without
                // one.
                if (typed == no) boxes_.ShowMsg(0, boxes_.texts().ResText(devicetext::TriggerRequired));
                cancelled = true;
            }
        } else {
            cancelled = true;
        }
        if (cancelled) {
            restore();
            return false;
        }
    }

    if (twoCourses) {
        parallelChannels.Load();
        hooks_.showParallelChannels(parallelChannels);
        // The trigger and start codes were changed before this window opened, so cancelling it
        // must undo them too.
        if (parallelChannels.ParChannelsCancelled) restore();
        return !parallelChannels.ParChannelsCancelled;
    }

    // With one course there is no cancel to report: the method returns true whatever happens in
    // the window.
    if (hooks_.menuActive()) hooks_.unloadMainMenu();
    timerConfig.Load();
    hooks_.showTimerConfig(timerConfig);
    return true;
}

// ---- Synchronisation ----

bool TimerSetup::SyncTimer(const std::string& syncChannel, const std::string& title) {
    hooks_.showMenuClock(false);
    // Handed over before Load, so the form knows its channel when it opens the link.
    clockSync.SyncChannel = syncChannel;
    if (!clockSync.Load()) {
        hooks_.refreshMenuState();
        return false;
    }
    hooks_.showSyncTimer(clockSync, title);
    clockSync.Unload();
    hooks_.showMenuClock(true);
    return true;
}

}  // namespace vexal
