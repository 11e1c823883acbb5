#pragma once
// After a timer or board choice: no two devices may claim one serial port in
// different ways. The timer may share its port with the 1st board when both
// open it with the same settings; the 2nd board shares it with neither.

#include <functional>

#include "boards/board_settings.h"
#include "devices/device_notices.h"
#include "devices/setup_ports.h"
#include "racefiles/race_settings.h"

namespace vexal {

// Text numbers of the conflict notices.
namespace devicetext {
inline constexpr int TimerDisplayConflict = 2216;  // "... TIMER and 1st DISPLAY ... CONFLICT for XcccX"
inline constexpr int TimerMatrixConflict = 2217;
inline constexpr int DisplayMatrixConflict = 2218;
}  // namespace devicetext
inline constexpr int MsgDisplaySetToNone = 42;  // "Chosen 1st Display set to 'NONE'"
inline constexpr int MsgMatrixSetToNone = 43;   // "Chosen 2nd Display set to 'NONE'"

// Takes a clashing board out of use (and has the race header saved). Ports
// and settings are compared by what they set (trimmed, upper case), so a
// padded speed never makes a conflict of two equal settings. The notice
// names the port as the operator gave it (ports: the device its name opens).
void CheckPortConflicts(RaceSettings& race, BoardSettings& boards, DeviceNotices& notices, PortScanner& ports,
                        const std::function<void()>& saveRaceHdr);

}  // namespace vexal
