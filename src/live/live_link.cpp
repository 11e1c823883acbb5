// The live link's connection, the frame rules, the HEARTBEAT and the bib
// table.

#include "live/live_link.h"

#include <algorithm>

#include "common/cp1252.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "racefiles/cat_bibs.h"
#include "ranking/ranking.h"

namespace vexal {

namespace {

constexpr std::int64_t ConnectWaitMs = 2000;
constexpr std::int64_t HeartbeatEveryMs = 10000;
constexpr int PollsPerReconnect = 50;

// The piece made exactly width characters long.
std::string piece(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

}  // namespace

std::string frameText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '{' && c != '}' && c != '\r' && c != '\n') out += c;
    return out;
}

std::string csvValue(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    appendCsvValue(out, text);
    return out;
}

void appendCsvValue(std::string& out, std::string_view text) {
    for (const char c : text)
        if (c != '{' && c != '}' && c != '\r' && c != '\n' && c != ',') out += c;
}

// ---- Timing points in use ----

namespace {

bool channelSet(const RaceSettings& race, int code) {
    return race.ChannelCodes[static_cast<std::size_t>(code)].find_first_not_of(' ') != std::string::npos;
}

}  // namespace

bool IntermediateUsed(const RaceSettings& race, int n) {
    if (n == 0) return channelSet(race, kChanSpd0);
    if (n >= 1 && n <= 5) return channelSet(race, kChanInt1 + n - 1);
    if (n == 6) return channelSet(race, kChanSpd6);
    return false;
}

bool SpeedTrapUsed(const RaceSettings& race, int n) {
    if (n < 0 || n > 6) return false;
    return channelSet(race, kChanSpd0 + n);
}

std::vector<std::string> heartbeatPointNames(const RaceSettings& race) {
    std::vector<std::string> names;
    for (int n = 0; n <= 6; ++n) {
        if (!IntermediateUsed(race, n)) {
            // Without the first speed trap the intermediates are still
            // walked; a missing intermediate ends the walk.
            if (n == 0) continue;
            break;
        }
        if (n >= 1 && n <= 5) names.push_back("I" + std::to_string(n));
        if (SpeedTrapUsed(race, n)) names.push_back("S" + std::to_string(n));
    }
    return names;
}

// ---- The link ----

LiveLink::LiveLink(LiveParts parts) : p_(parts), socket_(parts.socket), pump_(parts.pump) {
    InitLivePointTags();
}

LiveLink::Wait LiveLink::waitForConnection() {
    const std::int64_t start = p_.clock.monotonicMs();
    while (true) {
        if (pump_) pump_->processEvents();
        const LinkState st = socket_->state();
        if (st == LinkState::Open) return Wait::Open;
        if (st == LinkState::Error || st == LinkState::Closed) return Wait::Failed;
        if (p_.clock.monotonicMs() - start > ConnectWaitMs) return Wait::Failed;
        socket_->waitForBytes(5);
    }
}

bool LiveLink::openSocket() {
    if (!socket_) return false;
    reconnectSinceMs_.reset();
    socket_->close();
    socket_->connectTcp(TrimStr(p_.race.LivePcAddress), LivePort);
    if (waitForConnection() == Wait::Open) return true;
    // A connection still under way is given up: the next attempt starts afresh.
    socket_->close();
    return false;
}

void LiveLink::showSendError() {
    // At the window's foot: a lost manager hides none of the timing screen,
    // not the board switch, the top three or a course row.
    p_.boxes.FlashMsg(SendErrorFlashTop, false, text(livetext::SendFailedFlash), 0, 0, "L", "");
}

bool LiveLink::ConnectLiveLink() {
    if (!p_.race.LiveLinkOn) return false;
    if (LiveLinkOpen) return true;
    if (!socket_) {
        // No socket to open: as a connection the socket refused.
        p_.boxes.ButtonBox(text(livetext::ConnectFailed) + "\r\n" + text(livetext::CheckAddress) + "\r\n\r\n" +
                               text(livetext::TimingContinues),
                           text(textid::QueryTitle), "", text(textid::Okay));
        showSendError();
        return false;
    }
    if (openSocket()) {
        LiveCommsError = 0;
        return true;
    }
    p_.boxes.ShowMsg(0, text(livetext::ManagerUnreachable));
    LiveCommsError = 1;
    p_.boxes.HideFlashMsg();
    showSendError();
    return false;
}

bool LiveLink::PollLiveLink() {
    if (!p_.race.LiveLinkOn) return false;
    if (LiveLinkOpen) return true;
    if (reconnectSinceMs_) {
        // An attempt is under way: the timing loop never waits for it, each
        // poll only looks at how far it has come.
        const LinkState st = socket_->state();
        if (st == LinkState::Open) {
            reconnectSinceMs_.reset();
            LivePollCount = 0;
            LiveCommsError = 0;
            p_.boxes.HideFlashMsg();
            return true;
        }
        if (st == LinkState::Connecting && p_.clock.monotonicMs() - *reconnectSinceMs_ <= ConnectWaitMs) return false;
        // Refused, dropped or not answered in time: given up, the count
        // starts again.
        reconnectSinceMs_.reset();
        LivePollCount = 0;
        socket_->close();
        return false;
    }
    if (++LivePollCount < PollsPerReconnect) return false;
    LivePollCount = 0;
    if (!socket_) return false;
    socket_->close();
    socket_->connectTcp(TrimStr(p_.race.LivePcAddress), LivePort);
    reconnectSinceMs_ = p_.clock.monotonicMs();
    return false;
}

void LiveLink::CloseLiveLink() {
    reconnectSinceMs_.reset();
    if (socket_) socket_->close();
    if (pump_) pump_->processEvents();
}

std::string frameBytes(std::string_view frame) {
    return singleByteText(frame);
}

bool LiveLink::sendFrame(const std::string& frame) {
    // The manager reads one byte per character, in the Windows code page
    // of a Western PC, as the race files are written: "Müller" goes out as
    // the 6 bytes of that code page, never as the 7 of UTF-8.
    bool sent = socket_ && socket_->state() == LinkState::Open && socket_->write(frameBytes(frame));
    if (pump_) pump_->processEvents();
    // A manager that went away shows on the socket once the events ran.
    if (sent && socket_->state() != LinkState::Open) sent = false;
    if (!sent) {
        showSendError();
        LiveLinkOpen = false;
    }
    return sent;
}

std::string LiveLink::frameHead(const std::string& name, const std::string& codex) const {
    return "{0}" + name + "{1}" + TodStr(p_.clock) + "{2}" + frameText(codex);
}

void LiveLink::screenClosed() {
    // A reconnection the polls left under way ends with the screen.
    if (LiveLinkOpen || reconnecting()) CloseLiveLink();
    LiveLinkOpen = false;
    timingPolls_ = false;
}

// ---- HEARTBEAT ----

std::string LiveLink::heartbeatFrame(const std::string& timeText) const {
    const RaceSettings& r = p_.race;
    const CategoryCounters& n = p_.ranking.counters();
    std::string line;
    line += piece("{0}HEARTBEAT", 12);
    line += piece("{1}" + timeText, 16);
    line += piece("{2}" + frameText(codexOf(r.CurCat[0])), 13);
    line += piece("{3}" + frameText(r.Discipline), 5);
    line += piece("{4}" + std::to_string(r.CurRun), 4);
    line += piece("{5}" + frameText(r.RunsInRace), 4);
    line += piece("{6}" + std::to_string(n.StartedCount), 6);
    line += piece("{7}" + std::to_string(n.FinishedCount), 6);
    line += piece("{8}" + std::to_string(n.EntryCount), 6);
    line += piece("{9}" + frameText(VersionNumber), 10);
    line += piece("{10}START", 9);
    const std::vector<std::string> names = heartbeatPointNames(r);
    for (int k = 0; k < 14; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        line += piece("{" + std::to_string(11 + k) + "}" + (i < names.size() ? names[i] : std::string()), 6);
    }
    line += piece("{25}FINISH", 10);
    line += piece("{EOP}", 5);
    std::erase(line, ' ');
    return line + "\r\n";
}

void LiveLink::SendHeartbeat() {
    const RaceSettings& r = p_.race;
    if (!r.LiveLinkOn || !LiveLinkOpen || r.CurCat[0] == 0) return;
    if (upperAscii(TrimStr(codexOf(r.CurCat[0]))) == "NONE") return;
    const std::int64_t now = p_.clock.monotonicMs();
    if (heartbeatDueMs_ && now < *heartbeatDueMs_) return;
    if (sendFrame(heartbeatFrame(TodStr(p_.clock)))) heartbeatDueMs_ = now + HeartbeatEveryMs;
}

// ---- Categories and bibs ----

std::string LiveLink::codexOf(int category) const {
    const RaceSettings& r = p_.race;
    if (category < 1 || category > r.catTableBound()) return {};
    return r.cat(category).CatCodex;
}

namespace {

// Whether the text, its blanks trimmed, is the word (in capitals) with its
// ASCII letters in either case; asked on every pass while the link is open,
// so nothing is copied.
bool isWordAnyCase(std::string_view text, std::string_view word) {
    text = TrimView(text);
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != word[i]) return false;
    }
    return true;
}

}  // namespace

bool LiveLink::codexSent(int category) const {
    const RaceSettings& r = p_.race;
    if (category < 1 || category > r.catTableBound()) return false;
    const std::string& codex = r.cat(category).CatCodex;
    return codex.find_first_not_of(' ') != std::string::npos && !isWordAnyCase(codex, "NONE");
}

bool LiveLink::currentCategorySent() const {
    const RaceSettings& r = p_.race;
    const int c = r.CurCat[0];
    if (!codexSent(c)) return false;
    return !isWordAnyCase(r.cat(c).CatForerunner, "Y");
}

int LiveLink::categoryOf(int bib) const {
    if (bib < 1 || bib > 999) return 0;
    const int c = LiveBibTable[static_cast<std::size_t>(bib)].Category;
    return c != 0 ? c : CategoryOfBib(p_.race, bib);
}

int LiveLink::liveCategoryOf(int bib) const {
    if (bib < 1 || bib > 999) return 0;
    return LiveBibTable[static_cast<std::size_t>(bib)].Category;
}

bool LiveLink::blocked(int bib) const {
    return bib >= 1 && bib <= 999 && LiveBibTable[static_cast<std::size_t>(bib)].Blocked != 0;
}

std::string LiveLink::LiveBibNumber(const std::string& bibText) const {
    const std::string t = TrimStr(bibText);
    if (t.empty()) return {};
    const int bib = static_cast<int>(LeadingNumber(t));
    int pad = 0;
    if (const int c = categoryOf(bib); c >= 1 && c <= p_.race.catTableBound()) pad = p_.race.cat(c).CatBibPad;
    // A pad not yet entered (-1) counts as none.
    if (pad < 0) pad = 0;
    const int n = bib - pad;
    return n == 0 ? std::string() : std::to_string(n);
}

}  // namespace vexal
