#pragma once
// The racer editor's boxes and read-outs: which boxes a row of the form
// owns, and a time of day split into its four boxes (hour, minute, second,
// decimals) and joined back. Pure routines: the editor model and the form
// both use them.

#include <array>
#include <string>

#include "common/time_routines.h"

namespace vexal {

// The editor shows 66 boxes, 21 read-outs and 90 labels.
inline constexpr int kEditBoxCount = 66;
inline constexpr int kEditReadoutCount = 21;
inline constexpr int kEditLabelCount = 90;

// First box of the time groups (four boxes each: hour, minute, second, decimals).
inline constexpr int kStatus1Box = 0;
inline constexpr int kStatus2Box = 1;
inline constexpr int kStart1Box = 2;
inline constexpr int kFinish1Box = 6;
inline constexpr int kStart2Box = 10;
inline constexpr int kFinish2Box = 14;
inline constexpr int kTrapStartBox = 18;   // section 0: the start speed trap
inline constexpr int kTrapFinishBox = 22;  // section 6: the finish speed trap
// Section n = 1..5: the time at intermediate n and at its speed trap.
inline constexpr int intervalBox(int n) {
    return 18 + 8 * n;
}
inline constexpr int sectionTrapBox(int n) {
    return 22 + 8 * n;
}

// Read-outs.
inline constexpr int kBibReadout = 0;
inline constexpr int kNameReadout = 1;
inline constexpr int kRun1Readout = 2;
inline constexpr int kRun2Readout = 3;
inline constexpr int kTotalReadout = 4;
// Elapsed, difference and speed read-outs of section 0..6; -1 where the
// section has none.
int elapsedReadout(int section);
int differenceReadout(int section);
int speedReadout(int section);

// A decimals box: 5, 9, 13, ..., 65.
inline bool isDecimalsBox(int box) {
    return box >= 2 && box < kEditBoxCount && (box - 2) % 4 == 3;
}

// What a row keyword ("START1", "FIN2", "INTS", "SPD3" ...; compared in
// capitals) owns. last < first: none of that kind.
struct RowControls {
    int firstBox = 0, lastBox = -1;
    int firstLabel = 0, lastLabel = -1;
    int firstReadout = 0, lastReadout = -1;
};
// False for a keyword that names no row.
bool rowControls(const std::string& keyword, RowControls& out);

// The time of day of four box texts, with the timer's decimals: "" when all
// are blank or the hour is; minutes and seconds above 59 carry over.
std::string JoinTimeFields(const std::string& hour, const std::string& minute, const std::string& second,
                           const std::string& decimals, int fracLen);

// A stored time of day as the editor shows it: the timer's decimals, hours
// only when not zero; "" for no time (-1 or less).
std::string editorTimeOfDay(double seconds, int fracLen);

}  // namespace vexal
