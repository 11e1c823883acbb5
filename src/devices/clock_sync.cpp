#include "devices/clock_sync.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/pass_journal.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "devices/timer_lines.h"
#include "devices/timer_settings.h"
#include "racefiles/race_file.h"
#include "racefiles/race_journal.h"
#include "racefiles/record_io.h"
#include "racefiles/step_pass.h"

namespace vexal {

namespace {

constexpr char XON = 17;
constexpr char XOFF = 19;

std::string withoutLineEnds(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string ManualPulseSequence::key(int keyCode) {
    if (keyCode == 17) {
        ctrl_ = true;
        return {};
    }
    if (keyCode == 18) {
        alt_ = true;
        return {};
    }
    const bool armed = ctrl_ && alt_;
    ctrl_ = alt_ = false;
    if (!armed) return {};
    if (keyCode == 83) return "Start";
    if (keyCode == 70) return "Finish";
    return {};
}

std::string takeTimerLine(const RaceSettings& race, const std::function<std::string()>& read,
                          const std::function<bool()>& stop) {
    const std::string model = timerModel(race);
    std::string taken;
    for (;;) {
        std::string line = read();
        if (stop()) return {};
        if (line.empty()) break;
        if (TrimStr(withoutLineEnds(line)).empty()) continue;
        if (model == "S4232" || model == "S4PRT") {
            if (line.find('R') != std::string::npos || line.find('N') != std::string::npos) continue;
            return line;
        }
        if (model == "S3PRT") {
            if (TrimStr(PulseChannel(race, line)).empty()) continue;
            return line;
        }
        taken = line;
    }
    return taken;
}

namespace {

FileStatus copySynchronisationNow(double syncOffset, double syncStamp, const std::string& to) {
    // The chosen race file is written in place: a link or a second name at
    // it is refused before anything is read or converted.
    if (auto f = fileio::BinaryFile::open(to, false, true); !f) return f.status();
    auto version = detectRaceFileVersion(to);
    if (!version) return version.status();
    if (*version != kCurrentRaceVersion) {
        auto upgraded = UpgradeRaceFile(to);
        if (!upgraded) return upgraded;
    }
    // Little-endian doubles, SyncOffset then SyncStamp, as the header holds them.
    std::uint8_t bytes[SyncBytesCount];
    for (int k = 0; k < 2; ++k) {
        std::uint64_t bits;
        const double value = k == 0 ? syncOffset : syncStamp;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i) bytes[8 * k + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
    }
    auto out = fileio::BinaryFile::open(to, false, true);
    if (!out) return out.status();
    if (auto st = out->writeAt(SyncBytesOffset, bytes, SyncBytesCount); !st) return st;
    return out->close();
}

}  // namespace

FileStatus copySynchronisation(double syncOffset, double syncStamp, const std::string& to) {
    // One step over the other race's files: converted and synchronised
    // whole, or left as they were.
    return inOwnPass([&] { return copySynchronisationNow(syncOffset, syncStamp, to); });
}

ClockSync::ClockSync(RaceSettings& race, Devices& devices, Link& socket, Boxes& boxes, Clock& clock,
                     RaceHeaderStore& header, TimerSetupHooks& hooks)
    : race_(race), devices_(devices), socket_(socket), boxes_(boxes), clock_(clock), header_(header), hooks_(hooks) {}

Link& ClockSync::timerLink() {
    return race_.TimerLink == "RS232" ? devices_.links().timerSerial : socket_;
}

double ClockSync::pcClockSeconds() const {
    return static_cast<double>(clock_.now().msOfDay()) / 1000.0;
}

bool ClockSync::save() {
    return header_.saveRaceHdr();
}

bool ClockSync::Load() {
    statusRed = false;
    Link& serial = devices_.links().timerSerial;
    devices_.DeviceIO("TIMER", socket_, serial, race_.TimerCommSettings + SerialOpenSuffix, "OPEN");
    // The port as the operator chose it, once open: a timer on a typed path
    // is named by that path.
    status = text(devicetext::TransmitPulse) + " < " + TrimStr(race_.TimerIP) + ":" + TrimStr(race_.TimerPort) + " >";
    if (!TrimView(race_.TimerComPort).empty())
        status = text(devicetext::TransmitPulse) + " < " + serialPortShown(serial, race_.TimerComPort) + " >";
    if (devices_.CommsError >= 1) {
        race_.TimerModel = "NONE ";
        race_.TimerMenuId = 0;
        save();
        return false;
    }
    if (timerModel(race_) == "TG605") devices_.DeviceIO("TIMER", socket_, serial, std::string(1, XON), "SENDX");
    race_.SyncOffset = 0;
    SyncPulseMode = true;
    syncLost_ = false;
    loaded_ = true;
    return true;
}

bool ClockSync::poll(PulseWindow& window) {
    if (!SyncPulseMode || !bytesWaiting()) return false;
    ReceiveSyncPulse(window);
    pendingSeen_ = devices_.pendingBytes(timerLink());
    return true;
}

bool ClockSync::bytesWaiting() {
    Link& link = timerLink();
    const bool arrived = link.waitForBytes(0);
    const std::size_t pending = devices_.pendingBytes(link);
    const bool unseen = pending > 0 && pending != pendingSeen_;
    pendingSeen_ = pending;
    return arrived || unseen || keyboardPulseReady_;
}

void ClockSync::ReceiveSyncPulse(PulseWindow& window) {
    Link& serial = devices_.links().timerSerial;
    // The PC clock when each line was read: the stamp belongs to the line
    // judged, not to the reads that found nothing more after it.
    std::vector<std::pair<std::string, double>> readAt;
    std::string line = takeTimerLine(
        race_,
        [&] {
            std::string l = devices_.DeviceIO("TIMER", socket_, serial, "", "RECV");
            if (!l.empty()) readAt.emplace_back(l, pcClockSeconds());
            return l;
        },
        [&] { return devices_.CommsError > 0; });
    if (devices_.CommsError > 0) return;
    double arrivedAt = pcClockSeconds();
    for (const auto& [l, at] : readAt)
        if (l == line) arrivedAt = at;
    if (line.empty() && keyboardPulseReady_) {
        line = keyboardPulse_;
        arrivedAt = keyboardPulseAt_;
        keyboardPulseReady_ = false;
    }
    line = withoutLineEnds(DropTimerStatusLine(race_, line));
    if (TrimView(line).empty()) return;

    const std::string fixed = ReformatTimerLine(race_, line);
    const std::string timeText = PulseTimeOfDay(race_, fixed);
    const std::int64_t units = timeOfDayUnits(timeText);
    if (units <= 0) {
        // A bib entry typed on the timer is its normal traffic.
        if (isTimyBibEntry(line)) return;
        ++linesWithoutTime;
        if (linesWithoutTime > 10 && timerModel(race_) == "Timy") {
            devices_.DeviceIO("TIMER", socket_, serial, "", "CLOSE");
            window.closeWindow();
            boxes_.ButtonBox(text(devicetext::TimyWrongProgram), text(textid::QueryTitle), text(textid::Okay));
            linesWithoutTime = 0;
        }
        return;
    }
    // A Timy in its normal program sends bib entries without a time between
    // its pulses: only such lines in a row tell of the wrong program.
    linesWithoutTime = 0;

    // The pulse taken is one step: its lines in the log and the race's
    // header saved with the synchronisation, or neither.
    guarded::Pass pass;
    if (fixed.size() >= 10) {
        const auto& lay = race_.TimerLayout;
        std::string channel;
        if (lay.ChanStart > 0 && static_cast<std::size_t>(lay.ChanStart) <= fixed.size())
            channel = fixed.substr(static_cast<std::size_t>(lay.ChanStart - 1), static_cast<std::size_t>(lay.ChanLen));
        if (TrimStr(channel) == TrimStr(SyncChannel)) {
            // The stamp is taken before anything is drawn or logged, so that
            // neither enters the difference of the two clocks. The whole time
            // text counts, whatever the widths of its parts.
            race_.SyncStamp = arrivedAt;
            race_.SyncOffset = static_cast<double>(units) / static_cast<double>(UnitsPerSecond);
            syncLost_ = false;
            status = text(devicetext::Synchronized) + " " + timeText;
            statusRed = false;
            window.redraw();
            hooks_.logLine("");
            hooks_.logLine(status);
            hooks_.logLine("");
        } else {
            status = text(devicetext::NotSyncPulse) + "\r\n" + line;
            statusRed = true;
            window.redraw();
            if (race_.SyncOffset > 0) syncLost_ = true;
            race_.SyncStamp = 0;
            race_.SyncOffset = 0;
        }
    }
    save();
    if (const guarded::PassEnd ended = pass.end(); !ended) boxes_.ShowMsg(0, ended.error);
    hooks_.showMenuClock(true);
}

void ClockSync::keyDown(int keyCode, PulseWindow& window) {
    if (keyCode == 27) {
        window.closeWindow();
        return;
    }
    const std::string role = keys_.key(keyCode);
    if (role.empty()) return;
    // The synchronisation takes the PC clock itself as the timer's time.
    keyboardPulseAt_ = pcClockSeconds();
    keyboardPulse_ = PcClockPulse(race_, role, clock_.now(), false);
    keyboardPulseReady_ = !keyboardPulse_.empty();
    if (keyboardPulseReady_) ReceiveSyncPulse(window);
}

void ClockSync::Exit(PulseWindow& window) {
    if (race_.SyncOffset == 0) {
        // The clocks were synchronised and a later pulse undid it: say so
        // before the window goes, or "Time Race" stays shut without a word.
        if (syncLost_) {
            syncLost_ = false;
            boxes_.ShowMsg(0, status + "\r\n\r\n" + text(devicetext::MustSync));
        }
        window.closeWindow();
        return;
    }
    boxes_.FlashMsg(-1, false, text(devicetext::CopyHint), 0, 0, "L");
    const std::string answer = boxes_.QueryButtons(text(devicetext::CopyQuestion), text(textid::QueryTitle),
                                                   boxes_.texts().ResText(textid::Yes));
    boxes_.HideFlashMsg();
    if (answer != boxes_.texts().ResText(textid::Yes)) {
        window.closeWindow();
        return;
    }
    // The open race's own file must hold what is copied: a failed save (its
    // message shown by the save) ends here, and nothing is said to be moved.
    if (!save()) {
        window.closeWindow();
        return;
    }
    const std::string folder = std::filesystem::path(race_.RaceFilePath).parent_path().string();
    for (;;) {
        const std::string path = hooks_.pickRaceFile(text(devicetext::CopyFileTitle), folder);
        if (path.empty()) break;
        std::error_code ec;
        const bool same =
            upper(path) == upper(race_.RaceFilePath) || std::filesystem::equivalent(path, race_.RaceFilePath, ec);
        if (same) {
            boxes_.ShowMsg(MsgSyncSameFile);
            continue;
        }
        // Another race opened: its pass journal is settled (and said in its
        // log) before anything of it is read.
        FileStatus copied = settleRaceJournal(path, boxes_.texts());
        if (copied) copied = copySynchronisation(race_.SyncOffset, race_.SyncStamp, path);
        if (!copied) {
            // Only a race file this program reads takes the synchronisation.
            boxes_.ShowMsg(0, copied.message());
            continue;
        }
        boxes_.ButtonBox(
            replacePlaceholder(text(devicetext::CopyDone), "XfffX", std::filesystem::path(path).filename().string()),
            text(textid::MessageTitle), text(textid::Okay));
        break;
    }
    window.closeWindow();
}

void ClockSync::Unload() {
    if (!loaded_) return;
    loaded_ = false;
    SyncPulseMode = false;
    Link& serial = devices_.links().timerSerial;
    if (timerModel(race_) == "TG605") devices_.DeviceIO("TIMER", socket_, serial, std::string(1, XOFF), "SENDX");
    devices_.DeviceIO("TIMER", socket_, serial, "", "CLOSE");
    save();
    hooks_.refreshMenuState();
}

}  // namespace vexal
