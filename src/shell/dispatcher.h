#pragma once
// The dispatcher's tables: which key names and status-bar panel words stand
// for which command, and which timing command code each timing caption
// stores. Every command travels as a caption (the text of its number without
// hot-key marks); App::CommandFromKey and App::DoMenuCommand use these tables.

#include <array>
#include <string_view>
#include <vector>

namespace vexal {

class Texts;

// One key of the function-key and timing-key bars: its key name, the panel
// words that stand for it (each "T" and a text's number; 0 unused) and the
// command's text number.
struct KeyNameRow {
    std::string_view keyName;
    std::array<int, 4> panelWordIds;
    int commandId;
};
const std::vector<KeyNameRow>& keyNameTable();

// The command text number a key name or panel word stands for, 0 when none:
// the first row whose key name equals key, or whose "T" + panel word does.
int commandIdForKey(const Texts& texts, std::string_view key);

// The command numbers CommandFromKey passes on, in the order it compares them.
const std::vector<int>& keyCommandOrder();

// What a timing caption stores for the timing loop.
enum class TimingCondition {
    Always,
    DualRaceOnly,   // only in a parallel race (race type 3)
    StartTriggerT,  // only with start trigger "T"
    ExitTiming,     // no stored command: leaves timing
};
struct TimingCommandRow {
    int textId;
    std::string_view code;
    TimingCondition condition;
    bool clearsAltHeld;
};
// In the order DoMenuCommand compares them.
const std::vector<TimingCommandRow>& timingCommandTable();

inline constexpr int ExitTimingTextId = 4014;

}  // namespace vexal
