/*
 * Derives the enabled menu steps from the race settings as a chain: each condition includes the
 * one before it, so a missing early setting also locks the later steps, even if their own values
 * are present.
 */
#include "shell/menu_steps.h"

#include "common/text_routines.h"
#include "racefiles/race_settings.h"

namespace vexal {

MenuSteps computeMenuSteps(const RaceSettings& race) {
    MenuSteps s;
    s.enabled[StepChooseRace] = true;
    s.enabled[StepExit] = true;
    bool raceOpen = !race.RaceFilePath.empty();
    s.enabled[StepChooseDevices] = raceOpen;
    // "COM1: 9600,N,8,1" and the like; a port alone ("COM1: ") is no settings.
    bool timerSet = raceOpen && TrimStr(race.TimerCommSettings).size() > 8;
    // Trimmed, "COM1: " has 5 characters and fails the length test.
    s.enabled[StepConfigTimer] = timerSet;
    bool channelsSet = timerSet && !TrimStr(race.ChannelCodes[kChanStart]).empty();
    s.enabled[StepLoadRacers] = channelsSet;
    s.enabled[StepSyncTime] = channelsSet;
    s.enabled[StepShowCats] = channelsSet;
    // An offset of zero or below counts as not synchronised.
    bool synced = channelsSet && race.SyncOffset > 0;
    s.enabled[StepTimeRace] = synced;
    bool runChosen = synced && race.CurRun > 0;
    s.enabled[StepEditRacers] = runChosen;
    s.enabled[StepUtilityMenu] = runChosen;
    return s;
}

}  // namespace vexal
