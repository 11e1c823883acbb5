/*
 * Settles which device keeps a serial port when the timer and the two boards are set to the same
 * one. The first board is checked against the timer, then the second board against the timer and
 * after that against the first board. The losing board is taken out of use after a notice naming
 * the port; the timer's own settings are not changed here.
 */
#include "devices/port_conflicts.h"

#include "common/text_routines.h"
#include "devices/link_choice.h"
#include "devices/serial_settings.h"
#include "devices/timer_settings.h"

namespace vexal {

namespace {

std::string withPort(std::string text, const std::string& port) {
    const std::string mark = "XcccX";
    // The search resumes behind the inserted port, so a port text that itself held the mark could
    // not make the loop run forever.
    for (auto pos = text.find(mark); pos != std::string::npos; pos = text.find(mark, pos + port.size())) {
        text.replace(pos, mark.size(), port);
    }
    return text;
}

// Two blank ports compare as equal in samePort, so a blank port is ruled out first: devices
// without a port do not clash.
bool portsClash(const std::string& a, const std::string& b) {
    return !TrimView(a).empty() && samePort(a, b);
}

}  // namespace

void CheckPortConflicts(RaceSettings& race, BoardSettings& boards, DeviceNotices& notices, PortScanner& ports,
                        const std::function<void()>& saveRaceHdr) {
    BoardCfg& first = boards.DspBoard;
    BoardCfg& second = boards.MtxBoard;

    if (boardInUse(first) && portsClash(first.ComPort, race.TimerComPort) &&
        !sameSerialSettings(race.TimerCommSettings, first.Settings)) {
        notices.flash(withPort(notices.text(devicetext::TimerDisplayConflict), portAsGiven(ports, race.TimerComPort)));
        notices.showMsg(MsgDisplaySetToNone);
        boards.ClearDisplay1(saveRaceHdr);
        notices.hideFlash();
    }
    // Tested after the first board has been dealt with, so the last check below sees that board as
    // any clearing left it.
    if (!boardInUse(second)) return;

    // Runs while the conflict notice is still up and takes it down at the end. The board's ComPort
    // is left as it was, and an empty saveRaceHdr is skipped.
    auto resetSecond = [&] {
        notices.showMsg(MsgMatrixSetToNone);
        second.Model = "NONE ";
        second.Settings.clear();
        second.Width = 0;
        if (saveRaceHdr) saveRaceHdr();
        notices.hideFlash();
    };
    const std::string model = timerModel(race);
    if (portsClash(second.ComPort, race.TimerComPort) && !model.empty() && model != "NONE") {
        notices.flash(withPort(notices.text(devicetext::TimerMatrixConflict), portAsGiven(ports, race.TimerComPort)));
        resetSecond();
        return;
    }
    if (boardInUse(first) && portsClash(first.ComPort, second.ComPort)) {
        notices.flash(withPort(notices.text(devicetext::DisplayMatrixConflict), portAsGiven(ports, first.ComPort)));
        resetSecond();
    }
}

}  // namespace vexal
