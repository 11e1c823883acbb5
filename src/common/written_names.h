#pragma once
// The files the program writes beside a race file, each by its extension.
// The writers take their file's extension from here, and the tests plant a
// link, a second name, a FIFO and a folder at every name this list holds: a
// file added here is tried with the others.

#include <array>
#include <string_view>

namespace vexal::written {

struct Name {
    std::string_view what;  // in words, as messages name it
    std::string_view ext;   // the extension beside the race file's name
};

inline constexpr Name RaceFile{"race file", "cfg"};
inline constexpr Name RacerFile{"racer file", "VXL"};
inline constexpr Name TimingLog{"timing log", "log"};
// The operator's answers the timing keeps with the race (lines of channels the
// race does not use); replaced whole through a temporary when answered.
inline constexpr Name TimingAnswers{"timing answers", "ini"};

// Every name a race's timing writes, appends to or holds open for writing.
inline constexpr std::array BesideTheRace{RaceFile, RacerFile, TimingLog};

}  // namespace vexal::written
