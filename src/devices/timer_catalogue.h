#pragma once
// The timer models the program knows by a five-character code, with the
// serial settings and line layout that choosing one stores.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "devices/timer_settings.h"

namespace vexal {

struct TimerModelRow {
    int textId;             // caption text of the model's menu entry
    std::string_view code;  // model code as stored
    int baud;
    int dataBits;
    bool tcpOffered;  // the choice offers TCP/IP besides RS-232
    int chanStart, chanLen;
    int hourStart, minStart, secStart;  // each two wide
    int fracStart, fracLen;
    int eol;
    int lineLen;     // on RS-232
    int tcpLineLen;  // on TCP/IP (0 when the model has no TCP link)
    // Where the model's pulse line carries the bib the timer gave the pulse
    // (column from 1, width); 0 width when its lines carry none the program
    // knows of.
    int bibStart = 0, bibLen = 0;
};

// The fifteen listed models, in menu order.
std::span<const TimerModelRow> timerCatalogue();

// The catalogue row of the model stored in the timer settings; null for an
// unlisted timer.
const TimerModelRow* timerModelRow(const RaceHeaderFields& timer);

// Variants asked when some models are chosen.
struct TimerModelChoice {
    bool tcp = false;            // the TG540 on TCP/IP
    int ptbVersion = 605;        // precision time base: 605, 606 or 705
    bool newerTimeBase = false;  // a 605 found to be the newer time base: stored as "CP605"
    bool wireless = false;       // Split Master 650 in wireless mode
};

// Stores a model's row in the timer settings: code, caption id, link, serial
// speed (parity N, one stop bit), layout, field separator, line end and line
// length. Ports, addresses and channel codes are left as they are.
void applyTimerModel(RaceHeaderFields& timer, const TimerModelRow& row, const TimerModelChoice& choice = {});

}  // namespace vexal
