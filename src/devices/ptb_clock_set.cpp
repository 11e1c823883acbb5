/*
 * Sets a time base's clock over the timer link, in one of two command forms chosen by whether the
 * timer model is TG605. Load opens the link if need be and fills Fields from the PC clock,
 * LeaveField checks and stores what the operator changed, and Transmit sends the text CommandText
 * builds from Fields. PulseArrived is then polled for the next line, and Unload ends the session.
 */
#include "devices/ptb_clock_set.h"

#include "common/text_routines.h"

namespace vexal {

namespace {

constexpr char PtbXon = 17;

}  // namespace

PtbClockSet::PtbClockSet(RaceSettings& race, Devices& devices, const Clock& clock, RaceHeaderStore& header)
    : race_(race), devices_(devices), clock_(clock), header_(header) {}

bool PtbClockSet::tg605() const {
    return TrimView(race_.TimerModel) == "TG605";
}

bool PtbClockSet::Load() {
    openedLink_ = false;
    if (!devices_.links().timerSerial.isOpen()) {
        devices_.DeviceIO("TIMER", race_.TimerCommSettings + SerialOpenSuffix, "OPEN");
        // Set before the error check, so Unload sends CLOSE after a failed open too, while a link
        // that was already open stays open.
        openedLink_ = true;
        if (devices_.CommsError > 0) return false;
    }
    if (tg605()) devices_.DeviceIO("TIMER", std::string(1, PtbXon), "SENDX");
    const LocalDateTime now = clock_.now();
    Fields = {"",
              twoDigits(now.day),
              twoDigits(now.month),
              std::to_string(now.year),
              twoDigits(now.hour),
              twoDigits(now.minute)};
    return true;
}

std::optional<std::string> PtbClockSet::LeaveField(int n, const std::string& text) {
    const std::string t = TrimStr(text);
    if (n == 3) {
        if (t.size() != 4) return std::nullopt;
        Fields[3] = t;
        return t;
    }
    // Indexed by field number; entries 0 and 3 are fillers, since the year has returned above.
    static const int low[] = {0, 1, 1, 0, 0, 0};
    static const int high[] = {0, 31, 12, 0, 23, 59};
    if (n < 1 || n > 5) return std::nullopt;
    if (!t.empty() && !IsNumText(t, false, false)) return std::nullopt;
    // A blank counts as 0: it is refused for day and month, whose lowest value is 1, but becomes
    // "00" for hour and minute.
    const int v = t.empty() ? 0 : static_cast<int>(LeadingNumber(t));
    if (v < low[n] || v > high[n]) return std::nullopt;
    Fields[static_cast<std::size_t>(n)] = twoDigits(v);
    return Fields[static_cast<std::size_t>(n)];
}

std::string PtbClockSet::CommandText() const {
    // The last two digits of the year, so "2024" gives "24".
    const std::string yy = Fields[3].size() >= 2 ? Fields[3].substr(Fields[3].size() - 2) : Fields[3];
    if (tg605()) return "BDMY" + Fields[1] + "." + Fields[2] + "." + yy + " " + Fields[4] + "h" + Fields[5] + " ";
    return "d" + Fields[2] + Fields[1] + yy + Fields[4] + Fields[5];
}

void PtbClockSet::DiscardWaiting() {
    // The bound ends the loop even if the timer never stops sending.
    for (int i = 0; i < 1000 && !devices_.DeviceIO("TIMER", "", "RECV").empty(); ++i) {
    }
}

std::string PtbClockSet::Transmit() {
    if (!tg605()) return devices_.TimerCmd("P", CommandText());
    // Old lines are dropped first, and the answer to "D " is read and ignored, so that the last
    // RECV can return the reply to the clock-set text.
    DiscardWaiting();
    devices_.DeviceIO("TIMER", "D ", "SEND");
    devices_.DeviceIO("TIMER", "", "RECV");
    devices_.DeviceIO("TIMER", CommandText(), "SEND");
    return devices_.DeviceIO("TIMER", "", "RECV");
}

bool PtbClockSet::PulseArrived() {
    return !devices_.DeviceIO("TIMER", "", "RECV").empty();
}

void PtbClockSet::Unload() {
    if (tg605()) devices_.DeviceIO("TIMER", std::string(1, PtbXon), "SENDX");
    if (openedLink_) devices_.DeviceIO("TIMER", "", "CLOSE");
    openedLink_ = false;
    header_.saveRaceHdr();
}

}  // namespace vexal
