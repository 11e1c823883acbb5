#pragma once
// The rules of frmTimerCfgPar: the start and finish channel codes of the Blue
// and the Red course of a parallel race, shaped by how the starts are
// triggered (separate start channels "Y", one start wand for both "S", or
// starts typed on the keyboard "T").

#include <array>
#include <string>

#include "common/boxes.h"
#include "devices/timer_setup_hooks.h"
#include "racefiles/race_header_store.h"
#include "racefiles/race_settings.h"

namespace vexal {

namespace devicetext {
inline constexpr int BothStartsByChannel = 2843;  // "Both Starts Triggered by Channel"
inline constexpr int BothStartsByT = 2844;        // "Both Starts will be Triggered by typing   a  'T'"
inline constexpr int ChannelNotBlank = 1303;      // "Channel Name can not be Blank"
}  // namespace devicetext

// The start code of starts typed on the keyboard: the first chanLen letters
// of "TRIGGER", blank-padded to three characters.
std::string triggerCode(int chanLen);

class ParallelChannelsForm {
public:
    // Fields 1 Blue start, 2 Red start, 3 Blue finish, 4 Red finish (0 unused).
    // Okay saves the codes with the race header and refreshes the main menu's steps.
    ParallelChannelsForm(RaceSettings& race, Boxes& boxes, RaceHeaderStore& header, TimerSetupHooks& hooks);

    std::array<std::string, 5> Channel{};
    std::array<bool, 5> fieldShown{};
    bool startCaptionsShown = true;
    // The banner over both start rows: empty when hidden.
    std::string banner;
    bool ParChannelsCancelled = false;
    int LastChangedChannel = -1;
    int focusRequest = -1;

    void Load();
    void channelChanged(int i, const std::string& text);
    void channelLostFocus(int i);
    // Stores the codes and saves the race header; false when refused (the
    // form stays open).
    bool Okay();
    void Cancel();
    bool DuplicateChannel(int index) const;

private:
    bool required(int i) const;
    std::string trigger() const;

    RaceSettings& race_;
    Boxes& boxes_;
    RaceHeaderStore& header_;
    TimerSetupHooks& hooks_;
};

}  // namespace vexal
