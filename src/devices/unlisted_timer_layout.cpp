/*
 * Learns how an unlisted timer ends its lines and stores where the channel and time stand in them.
 * Load keeps the current settings, fills the texts to edit and opens the link; LearnTimerEol then
 * reads a line, works out its end character and length, and prepares it for display. Okay checks
 * the typed texts and writes the layout, while Cancel puts the kept settings back. Unload closes
 * the link and has to follow in both cases. LearnEolMode gates bytesWaiting, so no input is
 * reported unless the link opened.
 */
#include "devices/unlisted_timer_layout.h"

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "devices/timer_lines.h"

namespace vexal {

namespace {

constexpr char LayoutXoff = 19;
// Stands in TimerEol when a line had no control character at its end; the Eol field is disabled
// while it holds. It is also the highest code Okay accepts.
constexpr int NoEol = 255;
// As many characters as the form's ruler has columns.
constexpr int ShownWidth = 50;

// n must be 1 to 5, in the order channel, hours, minutes, seconds, decimals; slot 0 is null. The
// pointer leads into l, so writing through it changes the layout itself.
std::int16_t* startOf(TimerLineLayout& l, int n) {
    std::int16_t* starts[] = {nullptr, &l.ChanStart, &l.HourStart, &l.MinStart, &l.SecStart, &l.FracStart};
    return starts[n];
}

std::int16_t* lengthOf(TimerLineLayout& l, int n) {
    std::int16_t* lengths[] = {nullptr, &l.ChanLen, &l.HourLen, &l.MinLen, &l.SecLen, &l.FracLen};
    return lengths[n];
}

// The field as a whole number: no blanks, digits only (at most 3).
std::optional<int> number(const std::string& text) {
    // Blanks are dropped wherever they stand, so "1 2" reads as 12. An empty text, "1234", "-5"
    // and "1.5" all give no number.
    std::string t;
    for (char c : text)
        if (c != ' ') t += c;
    if (t.empty() || t.size() > 3 || !IsNumText(t, false, false) || t.find('.') != std::string::npos ||
        t.find('-') != std::string::npos)
        return std::nullopt;
    return static_cast<int>(LeadingNumber(t));
}

}  // namespace

UnlistedTimerLayout::UnlistedTimerLayout(RaceSettings& race, Devices& devices, Link& socket, const Clock& clock)
    : race_(race), devices_(devices), socket_(socket), clock_(clock) {}

bool UnlistedTimerLayout::Load() {
    RaceSettings& r = race_;
    // Taken before anything below changes the settings, as Cancel copies these values back.
    // TimerLayout needs no copy, because Okay alone writes it, after its checks.
    kept_ = {r.TimerModel,        r.TimerLink,   r.TimerIP,  r.TimerPort,
             r.TimerCommSettings, r.TimerMenuId, r.TimerEol, r.TimerLineLen};
    TOD_Visible(false);
    if (!TrimView(r.TimerCommSettings).empty() || !TrimView(Protocol).empty()) {
        if (tcp()) {
            LinkText = IPAddr + ":" + IPPort;
            r.TimerLink = "TCPIP";
            r.TimerIP = IPAddr;
            r.TimerPort = IPPort;
            r.TimerLineLen = 100;
        } else {
            LinkText = r.TimerCommSettings;
            r.TimerLink = "RS232";
        }
        // A start of 0 for the channel means no layout has been described yet, so any earlier end
        // character is dropped.
        if (r.TimerLayout.ChanStart == 0) r.TimerEol = NoEol;
        TimerLineLayout& l = r.TimerLayout;
        for (int n = 1; n <= 5; ++n) {
            const std::size_t k = static_cast<std::size_t>(n);
            // A start or length of 0 is shown as an empty field.
            Col[k] = *startOf(l, n) > 0 ? std::to_string(*startOf(l, n)) : std::string();
            Len[k] = *lengthOf(l, n) > 0 ? std::to_string(*lengthOf(l, n)) : std::string();
        }
    }
    if (r.TimerEol > 0) Eol = std::to_string(r.TimerEol);
    EolEnabled = r.TimerEol != NoEol;
    devices_.DeviceIO("TIMER", socket_, devices_.links().timerSerial, r.TimerCommSettings + SerialOpenSuffix, "OPEN");
    LearnEolMode = devices_.CommsError < 1;
    return LearnEolMode;
}

bool UnlistedTimerLayout::LearnTimerEol() {
    RaceSettings& r = race_;
    const std::int16_t eolBefore = r.TimerEol, lenBefore = r.TimerLineLen;
    std::string line;
    // Up to four reads with 0.25 s between them, stopping at the first line that still has text
    // once status lines are dropped.
    for (int read = 1; read <= 4; ++read) {
        line = tcp() ? socketLine()
                     : devices_.DeviceIO("TIMER", socket_, devices_.links().timerSerial, "", "RECV",
                                         r.TimerEol == NoEol ? -1 : 0);
        if (devices_.CommsError > 0) return false;
        line = DropTimerStatusLine(r, line);
        if (!TrimView(line).empty()) break;
        if (read < 4) Delay(0.25, clock_);
    }
    // Two non-blank characters or fewer don't count as a pulse. The end character is counted:
    // "1\r" is refused, "12\r" passes.
    std::string visible = line;
    std::erase(visible, ' ');
    if (visible.size() <= 2) return false;

    r.TimerEol = NoEol;
    // The cast to unsigned keeps bytes above 127 from turning negative. A last byte from 1 to 31
    // is taken as the end character, so a carriage return gives 13; otherwise NoEol stays.
    const int last = static_cast<unsigned char>(line.back());
    if (last >= 1 && last <= 31) r.TimerEol = static_cast<std::int16_t>(last);
    // The index found equals the number of characters before the end character. For "A1
    // 12:34:56.789\r" it is 15, giving a length of 15 on a serial line and 16 over TCP. If the
    // code isn't in the line, the length stays as it was.
    const auto at = line.find(static_cast<char>(r.TimerEol));
    if (at != std::string::npos) {
        // A serial line is handed on without its end character; a TCP line
        // is cut with it, so its length counts the end character too.
        const int length = static_cast<int>(at) + (tcp() ? 1 : 0);
        if (r.TimerLineLen == 0 || r.TimerLineLen != length) r.TimerLineLen = static_cast<std::int16_t>(length);
    }
    Eol = std::to_string(r.TimerEol);
    EolEnabled = r.TimerEol != NoEol;
    // A different end character or length means another form of line, so columns typed for the old
    // one no longer apply.
    if (r.TimerEol != eolBefore || r.TimerLineLen != lenBefore) {
        Col.fill({});
        Len.fill({});
    }
    std::string shown;
    for (char c : line)
        if (c != '\r' && c != '\n' && static_cast<unsigned char>(c) != static_cast<unsigned char>(r.TimerEol))
            shown += c;
    // Cuts or pads to the ruler's width.
    shown.resize(ShownWidth, ' ');
    Pulse = shown;
    TOD_Visible(true);
    return true;
}

bool UnlistedTimerLayout::bytesWaiting() {
    if (!LearnEolMode) return false;
    // One read can bring several lines, so what is left in pending_ counts as waiting even when
    // the socket is silent.
    if (tcp()) return !pending_.empty() || socket_.waitForBytes(0);
    Link& serial = devices_.links().timerSerial;
    return devices_.pendingBytes(serial) > 0 || serial.waitForBytes(0);
}

std::string UnlistedTimerLayout::socketLine() {
    // The timer's bytes as they came: its own end character is what is
    // being learned, so nothing is cut or filtered away here.
    if (socket_.state() == LinkState::Error) {
        // LearnTimerEol tests CommsError straight after this call and gives up on it.
        devices_.CommsError = 1;
        return {};
    }
    pending_ += socket_.read();
    if (pending_.empty() && socket_.waitForBytes(250)) pending_ += socket_.read();
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const int code = static_cast<unsigned char>(pending_[i]);
        // A line feed alone doesn't end a line here. "AB\r\nCD" gives "AB\r" and leaves "CD" for
        // the next call.
        if (code >= 1 && code <= 31 && code != '\n') {
            std::string line = pending_.substr(0, i + 1);
            // A line feed after the end character belongs to this line.
            std::size_t cut = i + 1;
            if (cut < pending_.size() && pending_[cut] == '\n') ++cut;
            pending_.erase(0, cut);
            return line;
        }
    }
    // With no such end character everything received is handed on and pending_ emptied. "AB\n"
    // comes out this way, and its last byte then teaches LearnTimerEol the code 10.
    std::string all;
    all.swap(pending_);
    return all;
}

void UnlistedTimerLayout::TOD_Visible(bool action) {
    TodVisible = action;
    if (!action) {
        OkayEnabled = false;
        return;
    }
    // Tests only that the end character and all ten texts are filled in; whether they are usable
    // numbers is decided in Okay.
    bool filled = !TrimView(Eol).empty();
    for (int n = 1; n <= 5; ++n)
        filled = filled && !TrimStr(Col[static_cast<std::size_t>(n)]).empty() &&
                 !TrimStr(Len[static_cast<std::size_t>(n)]).empty();
    if (filled) OkayEnabled = true;
}

std::string UnlistedTimerLayout::Okay() {
    static const char* names[] = {"", "Channel Name", "TOD Hours", "TOD Minutes", "TOD Seconds", "TOD Decimals"};
    // Numbers are gathered here first and written to TimerLayout after the last check, so a
    // refusal leaves the stored layout untouched. Success is an empty string.
    std::array<int, 6> starts{}, lengths{};
    for (int n = 1; n <= 5; ++n) {
        const std::size_t k = static_cast<std::size_t>(n);
        const auto s = number(Col[k]);
        const auto l = number(Len[k]);
        // Every field must stand inside the line; only the decimals may be absent.
        if (!s || *s < 1) return std::string(names[n]) + " Start Column";
        if (!l || *l < (n == 5 ? 0 : 1)) return std::string(names[n]) + " LEN";
        starts[k] = *s;
        lengths[k] = *l;
    }
    const auto eol = number(Eol);
    if (!eol || *eol < 1 || *eol > NoEol) return "End Of Line Character";
    TimerLineLayout& l = race_.TimerLayout;
    for (int n = 1; n <= 5; ++n) {
        *startOf(l, n) = static_cast<std::int16_t>(starts[static_cast<std::size_t>(n)]);
        *lengthOf(l, n) = static_cast<std::int16_t>(lengths[static_cast<std::size_t>(n)]);
    }
    race_.TimerEol = static_cast<std::int16_t>(*eol);
    return {};
}

// Restores the settings but leaves the link open; closing it is Unload's work.
void UnlistedTimerLayout::Cancel() {
    RaceSettings& r = race_;
    r.TimerModel = kept_.TimerModel;
    r.TimerMenuId = kept_.TimerMenuId;
    r.TimerLink = kept_.TimerLink;
    r.TimerIP = kept_.TimerIP;
    r.TimerPort = kept_.TimerPort;
    r.TimerCommSettings = kept_.TimerCommSettings;
    r.TimerEol = kept_.TimerEol;
    r.TimerLineLen = kept_.TimerLineLen;
}

void UnlistedTimerLayout::Unload() {
    LearnEolMode = true;
    // The XOFF has to go out before the link is closed.
    if (TrimView(race_.TimerModel) == "TG605")
        devices_.DeviceIO("TIMER", socket_, devices_.links().timerSerial, std::string(1, LayoutXoff), "SENDX");
    devices_.DeviceIO("TIMER", socket_, devices_.links().timerSerial, "", "CLOSE");
    // From here on bytesWaiting answers false without touching the closed link.
    LearnEolMode = false;
}

}  // namespace vexal
