/*
 * Reads two things from the race's timer settings: the model code with its blanks trimmed, and a
 * timing point's channel code, found by role name in a fixed table.
 */
#include "devices/timer_settings.h"

#include "common/text_routines.h"

namespace vexal {

std::string timerModel(const RaceHeaderFields& race) { return TrimStr(race.TimerModel); }

const std::string* channelCodeByRole(const RaceHeaderFields& race, std::string_view role) {
    struct Entry {
        std::string_view name;
        ChannelCode code;
    };
    static constexpr Entry entries[] = {
        {"START", kChanStart}, {"START2", kChanStart2}, {"SPD0", kChanSpd0},     {"INT1", kChanInt1},
        {"SPD1", kChanSpd1},   {"INT2", kChanInt2},     {"SPD2", kChanSpd2},     {"INT3", kChanInt3},
        {"SPD3", kChanSpd3},   {"INT4", kChanInt4},     {"SPD4", kChanSpd4},     {"INT5", kChanInt5},
        {"SPD5", kChanSpd5},   {"SPD6", kChanSpd6},     {"FINISH", kChanFinish}, {"FINISH2", kChanFinish2},
    };
    for (const auto& e : entries) {
        // The match is exact, so "start" in lower case finds nothing. The pointer leads to the
        // race's own entry, not a copy.
        if (e.name == role) return &race.ChannelCodes[static_cast<std::size_t>(e.code)];
    }
    return nullptr;
}

}  // namespace vexal
