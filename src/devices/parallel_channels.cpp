/*
 * Holds the start and finish channel codes of two parallel courses while the operator edits them.
 * Load copies the codes from the race settings into Channel, and channelChanged and
 * channelLostFocus work on that copy. Okay checks the copy, writes it to the race settings and
 * saves them. The race's start trigger decides which start fields are shown and required, so Load,
 * required and Okay must treat its values "S" and "T" alike.
 */
#include "devices/parallel_channels.h"

#include <algorithm>
#include <cctype>

#include "common/text_routines.h"
#include "devices/channel_config.h"

namespace vexal {

std::string triggerCode(int chanLen) {
    // The clamp also guards the cast, since a negative length would become a huge unsigned one. A
    // chanLen of 3 gives "TRI", and 7 or more gives the whole word.
    std::string code = std::string("TRIGGER").substr(0, static_cast<std::size_t>(std::clamp(chanLen, 0, 7)));
    return channelCodeField(code);
}

ParallelChannelsForm::ParallelChannelsForm(RaceSettings& race, Boxes& boxes, RaceHeaderStore& header,
                                           TimerSetupHooks& hooks)
    : race_(race), boxes_(boxes), header_(header), hooks_(hooks) {}

std::string ParallelChannelsForm::trigger() const {
    return TrimStr(race_.StartTrigger);
}

void ParallelChannelsForm::Load() {
    ParChannelsCancelled = false;
    LastChangedChannel = -1;
    focusRequest = -1;
    const auto& codes = race_.ChannelCodes;
    // Element 0 is a filler, so that the fields can be numbered 1 to 4.
    Channel = {std::string(), TrimStr(codes[kChanStart]), TrimStr(codes[kChanStart2]), TrimStr(codes[kChanFinish]),
               TrimStr(codes[kChanFinish2])};
    fieldShown = {false, true, true, true, true};
    startCaptionsShown = true;
    banner.clear();
    const std::string t = trigger();
    if (t == "S") {
        // The Red start field serves as the one start field of both courses.
        banner = boxes_.texts().ResText(devicetext::BothStartsByChannel);
        startCaptionsShown = false;
        fieldShown[1] = false;
        Channel[1].clear();
    } else if (t == "T") {
        banner = boxes_.texts().ResText(devicetext::BothStartsByT);
        startCaptionsShown = false;
        fieldShown[1] = fieldShown[2] = false;
        // Hidden fields are emptied so that they cannot clash with a visible one; DuplicateChannel
        // ignores blanks.
        Channel[1].clear();
        Channel[2].clear();
    }
}

void ParallelChannelsForm::channelChanged(int i, const std::string& text) {
    if (i < 1 || i > 4) return;
    std::string c = text;
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (auto& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // "ab12" is kept as "AB1".
    if (c.size() > 3) c.resize(3);
    Channel[static_cast<std::size_t>(i)] = c;
    LastChangedChannel = i;
}

bool ParallelChannelsForm::DuplicateChannel(int index) const {
    const std::string text = TrimStr(Channel[static_cast<std::size_t>(index)]);
    if (text.empty()) return false;
    for (int k = 1; k <= 4; ++k) {
        if (k != index && TrimStr(Channel[static_cast<std::size_t>(k)]) == text) return true;
    }
    return false;
}

void ParallelChannelsForm::channelLostFocus(int i) {
    if (i < 1 || i > 4) return;
    // Only the field edited last is reported. Otherwise, passing through the other field of an
    // equal pair would show the message again.
    if (DuplicateChannel(i) && i == LastChangedChannel) {
        boxes_.ShowMsg(MsgDuplicateChannel);
        focusRequest = i;
    }
}

bool ParallelChannelsForm::required(int i) const {
    const std::string t = trigger();
    // With "S" fields 2 to 4 must be filled, with "T" only the finish fields 3 and 4, and with any
    // other trigger all four.
    if (t == "S") return i >= 2;
    if (t == "T") return i >= 3;
    return true;
}

bool ParallelChannelsForm::Okay() {
    // Every field is checked before the first code is written, so a refusal leaves the race
    // settings untouched. Duplicates are tested again because channelLostFocus only asks for the
    // focus back and blocks nothing.
    for (int i = 1; i <= 4; ++i) {
        if (DuplicateChannel(i)) {
            boxes_.ShowMsg(MsgDuplicateChannel);
            focusRequest = i;
            return false;
        }
        if (required(i) && TrimStr(Channel[static_cast<std::size_t>(i)]).empty()) {
            boxes_.ShowMsg(0, boxes_.texts().ResText(devicetext::ChannelNotBlank));
            focusRequest = i;
            return false;
        }
    }
    auto& codes = race_.ChannelCodes;
    const std::string t = trigger();
    if (t == "S") {
        codes[kChanStart] = channelCodeField(Channel[2]);
        codes[kChanStart2] = channelCodeField("");
    } else if (t == "T") {
        // No start field is shown for this trigger, so the stored code is built from the word
        // TRIGGER at the timer's channel length.
        codes[kChanStart] = triggerCode(race_.TimerLayout.ChanLen);
        codes[kChanStart2] = channelCodeField("");
    } else {
        codes[kChanStart] = channelCodeField(Channel[1]);
        codes[kChanStart2] = channelCodeField(Channel[2]);
    }
    codes[kChanFinish] = channelCodeField(Channel[3]);
    codes[kChanFinish2] = channelCodeField(Channel[4]);
    // Saving comes after all the codes are set, and the menu state is refreshed last, when the new
    // codes are in place.
    header_.saveRaceHdr();
    hooks_.refreshMenuState();
    return true;
}

void ParallelChannelsForm::Cancel() {
    // Nothing needs restoring, because the edits were made in Channel alone; the next Load clears
    // the flag.
    ParChannelsCancelled = true;
}

}  // namespace vexal
