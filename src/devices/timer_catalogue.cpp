/*
 * Holds the table of known timer models and turns a table row into the timer part of a race
 * header, and back again. applyTimerModel copies a row, adjusted by the variants the operator
 * chose, into the stored settings. timerModelRow finds the row again from the stored code. The two
 * must agree on codes: CP605 is stored without a row of its own, so the lookup maps it to the
 * TG605 row.
 */
#include "devices/timer_catalogue.h"

#include <algorithm>

namespace vexal {

namespace {

// clang-format off
constexpr TimerModelRow rows[] = {
    // text  code     baud  bits tcp    chan    h   m   s  frac   eol  len tcp  bib
    {2441, "S4232", 4800, 8, false,  6, 3, 10, 13, 16, 19, 3,  10, 23,  0, 0, 0},
    {2442, "S4PRT", 2400, 8, false,  6, 3, 10, 13, 16, 19, 3,  13, 23,  0, 0, 0},
    {2443, "S3PRT", 2400, 7, false,  6, 3, 10, 13, 16, 19, 3,  13, 23,  0, 0, 0},
    {2444, "COMET", 2400, 8, false,  7, 2, 10, 13, 16, 19, 3,  13, 21,  0, 0, 0},
    {2445, "Timy",  9600, 8, false,  7, 2, 11, 14, 17, 20, 4,  13, 26,  0, 2, 4},
    {2446, "T8001", 9600, 8, false,  7, 2, 11, 14, 17, 20, 4,  13, 24,  0, 2, 4},
    {2447, "RTME2", 1200, 8, false, 12, 3, 21, 23, 25, 27, 3,  13, 30,  0, 0, 0},
    {2448, "S1000", 9600, 8, false,  1, 1,  5,  8, 11, 14, 3,  10, 25,  0, 0, 0},
    {2449, "TG502", 2400, 8, false,  5, 1,  6,  8, 10, 12, 3,  13, 14,  0, 0, 0},
    {2450, "TG505", 1200, 8, false,  5, 1,  6,  8, 10, 12, 3, 141, 14,  0, 0, 0},
    {2451, "TG520", 9600, 8, false, 14, 1, 16, 19, 22, 25, 3,  13, 27,  0, 0, 0},
    {2452, "TG540", 9600, 8, true,  15, 1, 17, 20, 23, 26, 4,  10, 42, 38, 0, 0},
    {2453, "TG605", 9600, 8, false, 13, 2, 16, 19, 22, 25, 3,  13, 30,  0, 0, 0},
    {2454, "TG650", 9600, 8, false, 12, 1, 14, 17, 20, 23, 3,  13, 27,  0, 0, 0},
    {2455, "TTECH", 9600, 8, false, 14, 3, 17, 20, 23, 26, 3,  13, 30,  0, 0, 0},
};
// clang-format on

}  // namespace

std::span<const TimerModelRow> timerCatalogue() {
    return rows;
}

const TimerModelRow* timerModelRow(const RaceHeaderFields& timer) {
    // The newer time base is stored as "CP605" and keeps the 605's row.
    std::string code = timerModel(timer);
    if (code == "CP605") code = "TG605";
    for (const TimerModelRow& row : rows)
        if (row.code == code) return &row;
    return nullptr;
}

void applyTimerModel(RaceHeaderFields& timer, const TimerModelRow& row, const TimerModelChoice& choice) {
    // A TCP request for a model that does not offer it falls back to RS-232. Only the TG540 row
    // offers it, and its line length is then 38 instead of 42.
    const bool tcp = choice.tcp && row.tcpOffered;
    std::string code(row.code);
    // Version 705 wins over the newer-base flag, so a 705 stays stored as TG605.
    if (code == "TG605" && choice.newerTimeBase && choice.ptbVersion != 705) code = "CP605";
    // Codes are stored at least five characters wide: "Timy" becomes "Timy ". The max keeps a
    // longer code from being cut.
    code.resize(std::max<std::size_t>(code.size(), 5), ' ');
    timer.TimerModel = code;
    timer.TimerMenuId = static_cast<std::int16_t>(row.textId);
    timer.TimerLink = tcp ? "TCPIP" : "RS232";
    timer.TimerBaud = std::to_string(row.baud);
    timer.TimerParity = "N";
    timer.TimerDataBits = std::to_string(row.dataBits);
    timer.TimerStopBits = "1";

    // Built from a new layout, not edited in place, so filter and field numbers of the previous
    // model do not carry over.
    TimerLineLayout lay;
    lay.ChanStart = row.chanStart;
    lay.ChanLen = row.chanLen;
    lay.HourStart = row.hourStart;
    lay.MinStart = row.minStart;
    lay.SecStart = row.secStart;
    lay.HourLen = lay.MinLen = lay.SecLen = 2;
    lay.FracStart = row.fracStart;
    lay.FracLen = row.fracLen;
    timer.TimerFieldSep = 0;
    if (row.code == "S1000") {
        // Tab-separated fields: channel in 5, the filter letter "s" in 6, the
        // whole time of day in 7.
        lay.FilterField = 6;
        // The Field numbers say which part of the raw line to take; the Start columns say where
        // ReformatTimerLine puts that part in the rebuilt line.
        lay.FilterStart = 3;
        lay.FilterLen = 1;
        lay.FilterText = "s ";
        lay.ChanField = 5;
        lay.TodField = 7;
        timer.TimerFieldSep = 9;
    } else if (row.code == "TG605" && choice.ptbVersion == 705) {
        // The 705 sends its channel one column further right than the row's 13; the width of 2
        // stays.
        lay.ChanStart = 14;
    } else if (row.code == "TG650" && choice.wireless) {
        lay.ChanStart = 3;
        lay.ChanLen = 3;
    }
    timer.TimerLayout = lay;
    timer.TimerEol = static_cast<std::int16_t>(row.eol);
    timer.TimerLineLen = static_cast<std::int16_t>(tcp ? row.tcpLineLen : row.lineLen);
}

}  // namespace vexal
