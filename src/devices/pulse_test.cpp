/*
 * Shows the operator what the timer sends, as a channel and a time of day. Load opens the link and
 * turns PulseTestMode on; the window then calls poll, which asks bytesWaiting whether there is
 * something new and lets TestTimerPulse read a line, split it into the label texts and have the
 * window redrawn. The count of unread bytes kept in pendingSeen_ stops an unfinished line from
 * being handled again on each poll. Unload undoes a successful Load.
 */
#include "devices/pulse_test.h"

#include "common/text_routines.h"
#include "devices/clock_sync.h"
#include "devices/timer_lines.h"
#include "devices/timer_settings.h"

namespace vexal {

namespace {

constexpr char PulseXon = 17;
constexpr char PulseXoff = 19;
constexpr int LineWidth = 50;

}  // namespace

PulseTest::PulseTest(RaceSettings& race, Devices& devices, Link& socket, Boxes& boxes, Clock& clock)
    : race_(race), devices_(devices), socket_(socket), boxes_(boxes), clock_(clock) {}

Link& PulseTest::timerLink() {
    return race_.TimerLink == "RS232" ? devices_.links().timerSerial : socket_;
}

bool PulseTest::Load() {
    heading = channelCaption = timeCaption = channel = timeOfDay = {};
    Link& serial = devices_.links().timerSerial;
    devices_.DeviceIO("TIMER", socket_, serial, race_.TimerCommSettings + SerialOpenSuffix, "OPEN");
    // The port as the operator chose it, once open: a timer on a typed path
    // is named by that path.
    prompt = text(devicetext::TransmitPulse);
    if (race_.TimerLink != "RS232") {
        if (!TrimView(race_.TimerIP).empty())
            prompt += " < " + TrimStr(race_.TimerIP) + ":" + TrimStr(race_.TimerPort) + " >";
    } else if (!TrimView(race_.TimerComPort).empty()) {
        prompt += " < " + serialPortShown(serial, race_.TimerComPort) + " >";
    }
    // The prompt is built before this test, so it names the port or address even when the open
    // failed. loaded_ then stays as it was, and a form never loaded has nothing for Unload to
    // close.
    if (devices_.CommsError > 0) return false;
    if (timerModel(race_) == "TG605" && race_.TimerLink == "RS232")
        devices_.DeviceIO("TIMER", socket_, serial, std::string(1, PulseXon), "SENDX");
    PulseTestMode = true;
    loaded_ = true;
    return true;
}

bool PulseTest::poll(PulseWindow& window) {
    if (!PulseTestMode || !bytesWaiting()) return false;
    TestTimerPulse(window);
    // Reading may leave the start of another line behind. Noting its size here keeps the next poll
    // from taking it for something new.
    pendingSeen_ = devices_.pendingBytes(timerLink());
    return true;
}

bool PulseTest::bytesWaiting() {
    Link& link = timerLink();
    const bool arrived = link.waitForBytes(0);
    const std::size_t pending = devices_.pendingBytes(link);
    // With 7 bytes left over and 7 already seen nothing is reported; when the rest arrives and the
    // count becomes 12, it is.
    const bool unseen = pending > 0 && pending != pendingSeen_;
    pendingSeen_ = pending;
    return arrived || unseen;
}

std::string PulseTest::readLine() {
    Link& serial = devices_.links().timerSerial;
    return takeTimerLine(
        race_, [&] { return devices_.DeviceIO("TIMER", socket_, serial, "", "RECV"); },
        [&] { return devices_.CommsError > 0; });
}

void PulseTest::busyWait(int ms) {
    // The wait on the link can end early when bytes come in, so the loop goes back to it until the
    // full time has passed.
    const std::int64_t until = clock_.monotonicMs() + ms;
    Link& link = timerLink();
    while (clock_.monotonicMs() < until) link.waitForBytes(static_cast<int>(until - clock_.monotonicMs()));
}

void PulseTest::TestTimerPulse(PulseWindow& window) {
    std::string line;
    // Up to four reads with 250 ms between them, so a line that stays blank is given up after
    // about 750 ms. A link error ends it at once, and the labels keep the previous pulse.
    for (int attempt = 0;; ++attempt) {
        line = readLine();
        if (devices_.CommsError > 0) return;
        line = DropTimerStatusLine(race_, line);
        if (!TrimView(line).empty()) break;
        // The rest of a pulse may still be on its way.
        if (attempt >= 3) return;
        busyWait(250);
    }

    std::string fixed = ReformatTimerLine(race_, line);
    std::string shown;
    const char eol = static_cast<char>(race_.TimerEol);
    // Line ends are dropped, including the timer's own end character when one is set; 0 means
    // none.
    for (char c : fixed)
        if (c != '\r' && c != '\n' && !(race_.TimerEol != 0 && c == eol)) shown += c;
    // Pads a short line and cuts a long one, so the layout readers below get exactly 50
    // characters.
    shown.resize(LineWidth, ' ');

    const std::string dashes(13, '-');
    heading = dashes + " " + text(devicetext::PulseHeading) + " " + dashes;
    const std::string timeText = PulseTimeOfDay(race_, shown);
    if (timeOfDayUnits(timeText) > 0) {
        channelCaption = text(devicetext::ChannelName) + ": ";
        timeCaption = text(devicetext::TimeOfDay) + ": ";
        channel = PulseChannel(race_, shown);
        timeOfDay = timeText;
        // Only lines without a time in a row tell of a Timy in the wrong
        // program; its bib entries between pulses do not.
        linesWithoutTime = 0;
        window.redraw();
    } else {
        // The channel and time of the last good pulse stay on show; a line without a time does not
        // clear them.
        window.redraw();
        // A bib entry typed on the timer is its normal traffic.
        if (isTimyBibEntry(shown)) return;
        ++linesWithoutTime;
        // The eleventh such line in a row sets this off. The link and the window are closed before
        // the box asks for an answer, and the count starts afresh.
        if (linesWithoutTime > 10 && timerModel(race_) == "Timy") {
            devices_.DeviceIO("TIMER", socket_, devices_.links().timerSerial, "", "CLOSE");
            window.closeWindow();
            boxes_.ButtonBox(text(devicetext::TimyWrongProgram), text(textid::QueryTitle), text(textid::Okay));
            linesWithoutTime = 0;
            return;
        }
    }
    // A B anywhere in a TG605 line raises the battery notice; the timer is sent PulseXon again
    // once ShowMsg returns.
    if (timerModel(race_) == "TG605" && shown.find('B') != std::string::npos) {
        boxes_.ShowMsg(0, text(devicetext::BatteryLow));
        devices_.DeviceIO("TIMER", socket_, devices_.links().timerSerial, std::string(1, PulseXon), "SENDX");
    }
}

void PulseTest::keyDown(int keyCode, PulseWindow& window) {
    if (keyCode == 27) {
        window.closeWindow();
        return;
    }
    if (keyCode != 18) return;
    std::string message = "Vexal:-";
    const int button = boxes_.InputQuery("Send Message From Vexal", "Vexal:-", 1.0, 80, 0, message, "Vexal TCPIP Test",
                                         boxes_.texts().ResText(textid::Okay));
    // Written straight to the socket, not through DeviceIO, and ended with CR LF. Any button other
    // than the first sends nothing.
    if (button == 1) socket_.write(message + "\r\n");
}

void PulseTest::Unload() {
    if (!loaded_) return;
    // Cleared first, so a second Unload does nothing; with PulseTestMode off, poll stops reading
    // as well.
    loaded_ = false;
    PulseTestMode = false;
    Link& serial = devices_.links().timerSerial;
    if (timerModel(race_) == "TG605") devices_.DeviceIO("TIMER", socket_, serial, std::string(1, PulseXoff), "SENDX");
    devices_.DeviceIO("TIMER", socket_, serial, "", "CLOSE");
}

}  // namespace vexal
