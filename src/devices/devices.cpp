/*
 * Carries text to and from the timer and the two boards over serial ports or TCP, and hands out
 * the timer's byte stream as lines. A call names its device to DeviceIO, which picks the link and
 * goes on to CommPortIO for a serial port or to the tcp functions for a socket. Received bytes go
 * through pull into a cutter kept per link, and lines are cut from there. CommsError is the shared
 * outcome: DeviceIO sets it to 0 at the start and a failure sets it to 1, so it must be read
 * before the next call. The timer commands at the end are built on DeviceIO.
 */
#include "devices/devices.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "common/text_routines.h"
#include "common/texts.h"
#include "devices/timer_catalogue.h"
#include "devices/timer_lines.h"

namespace vexal {

namespace {

// The ASCII control character XON. It goes out through SENDX, so no carriage return follows it.
constexpr char DeviceXon = 17;
constexpr std::int64_t CollectMs = 10;   // how long a serial call listens after a send
constexpr std::int64_t AnswerMs = 2000;  // how long a framed command waits for its answer
// How long tcpConnect waits for the socket to open.
constexpr std::int64_t TcpConnectMs = 3000;
// How long TimerCmd may go on repeating a command that gets no answer.
constexpr std::int64_t CommandAnswerMs = 1000;

std::string upperName(std::string s) {
    // The cast is needed because std::toupper is undefined for a negative char value.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

Devices::Devices(DeviceLinks links, RaceSettings& race, BoardSettings& boards, Clock& clock, EventPump& pump,
                 DeviceNotices& notices)
    : links_(links), timer_(race), boards_(boards), clock_(clock), pump_(pump), notices_(notices) {}

// Turns the timer settings into the rules the cutter works by. A TimerEol of 0 means not set and
// reads as a carriage return; this matters to TCP reads, since CommPortIO has already replaced a 0
// before a serial read. The fixed length applies to TCP alone, and a negative one counts as 0.
LineRules Devices::timerLineRules(int flag, bool tcp) const {
    LineRules rules;
    rules.eol = timer_.TimerEol == 0 ? 13 : static_cast<int>(timer_.TimerEol);
    rules.fieldSep = timer_.TimerFieldSep;
    rules.passAll = flag != 0;
    if (tcp) rules.fixedLength = std::max<int>(timer_.TimerLineLen, 0);
    return rules;
}

// Uses find, which leaves the map as it is, so this can stay const; a link without a cutter counts
// as 0 bytes.
std::size_t Devices::pendingBytes(Link& link) const {
    auto it = cutters_.find(&link);
    return it == cutters_.end() ? 0 : it->second.pendingBytes();
}

// Once this has run, waiting input is found in the cutter, so code that looks for input asks the
// cutter and not the link.
void Devices::pull(Link& link) {
    std::string bytes = link.read();
    if (!bytes.empty()) cutter(link).push(bytes);
}

// Pulls first, so that bytes still held by the link count as well.
bool Devices::anyWaiting(Link& link) {
    pull(link);
    return !cutter(link).empty();
}

// Goes on collecting while it waits, so a pulse that arrives meanwhile is kept for the next read.
// The remaining time is worked out again after each wake-up. A link that is not open returns at
// once, without the wait.
void Devices::pause(Link& link, std::int64_t ms) {
    if (!link.isOpen()) return;
    const std::int64_t deadline = clock_.monotonicMs() + ms;
    for (std::int64_t now = clock_.monotonicMs(); now < deadline; now = clock_.monotonicMs()) {
        link.waitForBytes(static_cast<int>(deadline - now));
        pull(link);
    }
}

// Looks the model code up in the catalogue and cleans the hot key marks from its text; a model
// without a row is named by its code.
std::string Devices::timerName() const {
    const std::string model = timerModel(timer_);
    for (const TimerModelRow& row : timerCatalogue())
        if (row.code == model) return TrimStr(StripHotKeys(notices_.text(row.textId)));
    return model;
}

std::string serialPortShown(const Link& serial, std::string_view comPort) {
    const std::string device = TrimStr(serial.deviceName());
    return device.empty() ? TrimStr(comPort) : device;
}

// The link is recognised by its address, so this needs the socket object held in links_; any other
// link is described as a serial port.
std::string Devices::timerPortText(const Link& link) const {
    if (&link == &links_.timerSocket) return TrimStr(timer_.TimerIP) + ":" + TrimStr(timer_.TimerPort);
    return serialPortShown(link, timer_.TimerComPort);
}

std::string Devices::failureDetail(const Link& link) const {
    const std::string why = TrimStr(link.errorText());
    return notices_.text(devicetext::SystemSays) + " " +
           (why.empty() ? notices_.text(devicetext::CommunicationsError) : why);
}

// Sets CommsError for both kinds of link, then picks the box by the link's address: the two board
// links get the modeless warning, and any other link is reported as the timer's.
void Devices::linkFailed(Link& link) {
    CommsError = 1;
    if (&link == &links_.displaySerial || &link == &links_.matrixSerial) {
        // A board is a secondary device: its box is modeless, so the timing
        // loop goes on taking pulses while it is up.
        const bool first = &link == &links_.displaySerial;
        const BoardCfg& board = first ? boards_.DspBoard : boards_.MtxBoard;
        const std::string lost = fillPlaceholders(notices_.text(devicetext::BoardLinkLost),
                                                  {{"XdddX", notices_.text(first ? 2382 : 2383)},
                                                   {"XmmmX", TrimStr(board.Model)},
                                                   {"XpppX", serialPortShown(link, board.ComPort)}});
        // Holds the short text without the cause and the system's detail, which go into the box
        // alone.
        BoardLost = lost;
        notices_.showWarning(lost + "\r\n" + notices_.text(devicetext::BoardCableCause) + "\r\n\r\n" +
                             failureDetail(link));
        return;
    }
    // The timer (or a board sending through the timer's own port): while
    // timing, the run stops and the operator is told how to go on with it.
    const int id = TimerLinkOpen != 0 ? devicetext::TimerLinkLostTiming : devicetext::TimerLinkFailed;
    const std::string lost =
        fillPlaceholders(notices_.text(id), {{"XtttX", timerName()}, {"XpppX", timerPortText(link)}});
    notices_.showMsg(0, lost + "\r\n\r\n" + failureDetail(link));
}

// ---- The device entry ----

std::string Devices::DeviceIO(const std::string& device, const std::string& text, const std::string& operation,
                              int flag) {
    // The device name is compared in capitals, so "timer" and "TIMER" reach the same link. The
    // operation is compared as written and must be in capitals already.
    const std::string dev = upperName(device);
    if (dev == "DISPLAY" || dev == "MATRIX") {
        const BoardCfg& board = dev == "DISPLAY" ? boards_.DspBoard : boards_.MtxBoard;
        if (boardOnTimerPort(board)) {
            // The timer's link holds the port open: the board's lines go out
            // on it, and only the timer opens and closes it.
            if (operation == "OPEN" || operation == "CLOSE") {
                // This return skips the overload that resets CommsError, so it is reset here;
                // otherwise an earlier failure would read as a failed open.
                CommsError = 0;
                return {};
            }
            return DeviceIO(device, links_.timerSocket, links_.timerSerial, text, operation, flag);
        }
        return DeviceIO(device, links_.timerSocket, dev == "DISPLAY" ? links_.displaySerial : links_.matrixSerial, text,
                        operation, flag);
    }
    // Names other than the two boards arrive here; the overload below answers an unknown one with
    // empty text.
    return DeviceIO(device, links_.timerSocket, links_.timerSerial, text, operation, flag);
}

// Reads one timer line without the idle listening of serialRecv: when nothing is waiting, a serial
// read returns at once, while a line already begun still gets its CollectMs. The destructor puts
// the flag back after the read, also when the read throws.
std::string Devices::TimerLineForPass() {
    struct Listening {
        bool& idle;
        ~Listening() { idle = true; }
    } restore{listenWhenIdle_};
    listenWhenIdle_ = false;
    return DeviceIO("TIMER", "", "RECV");
}

// The port must be open at this moment: while the timer's port is closed, the board uses its own
// serial link instead. A blank board port never counts as shared.
bool Devices::boardOnTimerPort(const BoardCfg& board) const {
    return timer_.TimerLink == "RS232" && !TrimView(board.ComPort).empty() &&
           samePort(board.ComPort, timer_.TimerComPort) && links_.timerSerial.isOpen();
}

// Works on the links passed in, which is how a board's lines can be sent on the timer's port. An
// empty result can mean no line yet or a failure; CommsError tells the two apart.
std::string Devices::DeviceIO(const std::string& device, Link& socket, Link& serial, const std::string& text,
                              const std::string& operation, int flag) {
    CommsError = 0;
    const std::string dev = upperName(device);
    if (dev == "TIMER") {
        if (timer_.TimerLink == "RS232") return CommPortIO(serial, text, operation, flag);
        if (timer_.TimerLink != "TCPIP") {
            // No link chosen for the timer: opening it must not pass for a
            // timer that is there.
            if (operation == "OPEN") {
                notices_.showMsg(MsgUnknownCommString);
                CommsError = 1;
            }
            return {};
        }
        if (operation == "OPEN") return tcpOpen(socket);
        if (operation == "RECV") return tcpRecv(socket);
        if (operation == "SEND") {
            // Over TCP the text goes out as it is, whereas a serial SEND adds a carriage return.
            if (!socket.write(text)) linkFailed(socket);
            return {};
        }
        if (operation == "CLOSE") {
            socket.close();
            pump_.processEvents();
            // Cleared after the events have run, so bytes pulled in by a handler meanwhile are
            // dropped too.
            cutter(socket).clear();
        }
        // SENDX and SENDACK also end here on TCP: nothing is sent and the answer is empty.
        return {};
    }
    if (dev == "DISPLAY" || dev == "MATRIX") {
        const BoardCfg& board = dev == "DISPLAY" ? boards_.DspBoard : boards_.MtxBoard;
        if (board.Link != "RS232") return {};
        // A board line always goes out as it is, without a carriage return.
        return CommPortIO(serial, text, operation == "SEND" ? std::string("SENDX") : operation, flag);
    }
    return {};
}

// ---- TCP timer ----

bool Devices::tcpConnect(Link& socket) {
    socket.close();
    // A new connection starts a new byte stream: nothing of the old one may
    // be glued to it.
    cutter(socket).clear();
    const std::string portText = TrimStr(timer_.TimerPort);
    // The tests run from left to right, so std::stoi sees one to five digits and cannot throw.
    // "70000" passes the first three tests and is refused by the range check.
    const bool portOk = !portText.empty() && portText.size() <= 5 &&
                        std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                        std::stoi(portText) > 0 && std::stoi(portText) <= 65535;
    // Success hides this notice below; after a failure it stays up until tcpOpen or tcpRecv has
    // shown its message and hides it.
    notices_.flash(notices_.text(devicetext::OpeningTcp));
    if (!portOk) return false;
    socket.connectTcp(TrimStr(timer_.TimerIP), std::stoi(portText));
    const std::int64_t deadline = clock_.monotonicMs() + TcpConnectMs;
    while (true) {
        pump_.processEvents();
        const LinkState state = socket.state();
        if (state == LinkState::Open) {
            socket.write("XXX");
            notices_.hideFlash();
            return true;
        }
        if (state == LinkState::Error || state == LinkState::Closed) return false;
        if (clock_.monotonicMs() > deadline) return false;
        // Serves as a short wait between looks at the state, so the loop does not spin while the
        // connection is being made.
        socket.waitForBytes(10);
    }
}

std::string Devices::tcpOpen(Link& socket) {
    if (!tcpConnect(socket)) {
        notices_.showMsg(0, notices_.text(devicetext::TcpError));
        CommsError = 1;
        notices_.hideFlash();
    }
    return {};
}

std::string Devices::tcpRecv(Link& socket) {
    const LineRules rules = timerLineRules(0, true);
    // Lines that arrived before a connection broke are still handed out.
    pull(socket);
    if (auto line = cutter(socket).nextLine(rules)) return std::move(*line);
    // Reached when no whole line is waiting. Error asks the operator, Closed drops the unfinished
    // rest of a line, and other states return empty so that the caller can poll again.
    switch (socket.state()) {
        case LinkState::Error: {
            const int answer =
                notices_.buttonBox(notices_.text(devicetext::CableDisconnected), notices_.text(devicetext::ErrorTitle),
                                   notices_.text(devicetext::Retry));
            if (answer == 0) {
                // Cancel is the answer that reports a failure to the caller; a retry that fails
                // leaves CommsError at 0.
                CommsError = 1;
                return {};
            }
            if (!tcpConnect(socket)) {
                // Timing goes on; the next read finds the connection again.
                notices_.showMsg(0, notices_.text(devicetext::TcpError));
                notices_.hideFlash();
                return {};
            }
            pull(socket);
            if (auto line = cutter(socket).nextLine(rules)) return std::move(*line);
            return {};
        }
        case LinkState::Closed:
            cutter(socket).clear();
            return {};
        default:
            return {};
    }
}

// ---- Serial ports ----

std::string Devices::CommPortIO(Link& serial, const std::string& text, const std::string& command, int flag) {
    CommsError = 0;
    // The first serial call settles a line end that was not set: 255, meaning no line end, when
    // flag is not 0, else a carriage return. A later call with another flag does not change it.
    if (timer_.TimerEol == 0) timer_.TimerEol = flag != 0 ? 255 : 13;
    // Opening a port that is already open succeeds without applying the settings in text.
    if (command == "OPEN") return serial.isOpen() ? std::string() : serialOpen(serial, text);
    if (command == "CLOSE") {
        // Tests the state and not isOpen, so a port in the Error state is closed as well.
        if (serial.state() != LinkState::Closed) serial.close();
        cutter(serial).clear();
        return {};
    }
    if (command != "SEND" && command != "SENDX" && command != "SENDACK" && command != "RECV") return {};
    // Comes before the isOpen test so that a failed port is reported and not passed over silently
    // like a closed one.
    if (serial.state() == LinkState::Error) {
        // Lines that came in before the port failed are still handed out.
        if (command == "RECV") {
            pull(serial);
            if (auto line = cutter(serial).nextLine(timerLineRules(flag, false))) return std::move(*line);
        }
        linkFailed(serial);
        return {};
    }
    if (!serial.isOpen()) return {};
    if (command == "RECV") {
        // A line error does not end the read by itself: if TimerLineError leaves CommsError at 0,
        // the waiting bytes are still read.
        if (const int event = serial.takeLineError(); event != LineEvent::None) {
            TimerLineError(event);
            if (CommsError > 0) return {};
        }
        return serialRecv(serial, flag);
    }
    return serialCollect(serial, text, command, flag);
}

// Finds the event in the table, shows its text and sets CommsError if the operator cancels an
// error marked cancelStops. Cancelling a framing error, for example, lets the read go on. An event
// without a row shows nothing.
void Devices::TimerLineError(int eventCode) {
    struct LineError {
        int event;
        int textId;
        bool wrongDevice;  // the line's signals suggest another device on the port
        bool cancelStops;
    };
    static const LineError errors[] = {
        {LineEvent::Break, 1262, true, true},    {LineEvent::Framing, 1263, true, false},
        {LineEvent::Overrun, 1264, false, true}, {LineEvent::ReceiveOverflow, 1265, false, true},
        {LineEvent::Parity, 1266, true, true},   {LineEvent::TransmitFull, 1267, false, true},
        {LineEvent::Settings, 1268, true, true},
    };
    for (const auto& e : errors) {
        if (e.event != eventCode) continue;
        std::string message = notices_.text(devicetext::CommunicationsError) + " - " + notices_.text(e.textId);
        if (e.wrongDevice) message += " - " + notices_.text(1261);
        const int answer = notices_.buttonBox(message, notices_.text(devicetext::ErrorTitle), "");
        if (answer == 0 && e.cancelStops) CommsError = 1;
        return;
    }
}

std::string Devices::serialOpen(Link& serial, const std::string& text) {
    const ParsedSerialSettings parsed = parseSerialSettings(text);
    if (parsed.error == SerialSettingsError::Empty) {
        notices_.showMsg(MsgNoPortParameters);
        CommsError = 1;  // the port stays closed: callers must not go on timing
        return {};
    }
    // Must be tested before the settings are dereferenced for the open below.
    if (!parsed.settings) {
        notices_.showMsg(MsgUnknownCommString);
        CommsError = 1;
        return {};
    }
    cutter(serial).clear();
    if (!serial.openSerial(*parsed.settings)) {
        // With BoardOpenAsLost set, a board port that will not open gets the modeless box of
        // linkFailed, which also sets CommsError, so the operator is not held up by a message.
        if (BoardOpenAsLost != 0 && (&serial == &links_.displaySerial || &serial == &links_.matrixSerial)) {
            linkFailed(serial);
            return {};
        }
        notices_.showMsg(0, serial.errorText() + "< " + parsed.settings->port + " >");
        CommsError = 1;
    }
    return {};
}

// A whole line already waiting is returned without any delay; otherwise the call listens for up to
// 10 ms.
std::string Devices::serialRecv(Link& serial, int flag) {
    const LineRules rules = timerLineRules(flag, false);
    LineCutter& lines = cutter(serial);
    pull(serial);
    if (rules.eol != 255) {
        if (auto line = lines.nextLine(rules)) return std::move(*line);
    }
    if (!listenWhenIdle_ && lines.empty()) return {};
    // Listen a little for the rest of a line (or, without a line end, for
    // whatever comes); a line still incomplete waits for a later call.
    const std::int64_t deadline = clock_.monotonicMs() + CollectMs;
    for (std::int64_t now = clock_.monotonicMs(); now < deadline; now = clock_.monotonicMs()) {
        serial.waitForBytes(static_cast<int>(deadline - now));
        pull(serial);
        if (rules.eol != 255) {
            if (auto line = lines.nextLine(rules)) return std::move(*line);
        }
    }
    // Without a line end there is nothing to cut by, so the full 10 ms are used first and pieces
    // that arrive within them come out together.
    if (rules.eol == 255) return lines.takeAll(rules);
    return {};
}

// Sends text and returns what came back after it. The byte count taken before the write marks
// where the reply begins: with 12 bytes waiting and 5 more arriving, the reply is read from offset
// 12 and the first 12 stay for later reads.
std::string Devices::serialCollect(Link& serial, const std::string& text, const std::string& command, int flag) {
    LineRules rules = timerLineRules(flag, false);
    std::string out;
    if (command == "SEND") {
        // SEND adds the carriage return, so "AB" goes out as "AB\r", while "CRCR" stands for two
        // carriage returns. Empty text writes nothing and the call just listens.
        if (!text.empty()) out = text == "CRCR" ? std::string("\r\r") : text + "\r";
    } else {
        out = text;
    }
    const bool ack = command == "SENDACK";
    rules.ackMode = ack;

    // Bytes waiting before the send are timer lines, not the answer: they
    // stay for the reads that follow.
    pull(serial);
    const std::size_t before = cutter(serial).pendingBytes();
    if (!out.empty() && !serial.write(out)) {
        linkFailed(serial);
        return {};
    }

    const std::int64_t start = clock_.monotonicMs();
    // Gives 10 ms for a plain send and 2010 ms for SENDACK.
    const std::int64_t deadline = start + CollectMs + (ack ? AnswerMs : 0);
    bool eol = false;
    for (std::int64_t now = start; now <= deadline; now = clock_.monotonicMs()) {
        pull(serial);
        const std::size_t pending = cutter(serial).pendingBytes();
        if (pending > before) {
            // Looks without taking, so the bytes are still there for the final take or peek; a
            // complete reply ends the wait early.
            cutter(serial).peekFrom(before, rules, &eol);
            if (eol) break;
        }
        // Asks for at least 1 ms, because the loop still runs when now equals the deadline and the
        // difference is 0.
        if (!serial.waitForBytes(static_cast<int>(std::max<std::int64_t>(deadline - now, 1)))) {
            if (clock_.monotonicMs() >= deadline) break;
        }
    }
    // The answer to a framed command (and the timer's replies to print-mode
    // commands) is taken; after any other send, what came back is reported
    // but stays waiting, as it may hold a timing pulse.
    if (ack || consumeReplies_) return cutter(serial).takeFrom(before, rules);
    return cutter(serial).peekFrom(before, rules);
}

// ---- Commands to the timer ----

std::string Devices::TimerFrame(const std::string& command, const std::string& text) {
    const std::string body = TrimStr(command) + TrimStr(text);
    int sum = 0;
    for (char c : body) {
        // The cast makes bytes above 127 add as positive values. A body of 128 bytes sums to at
        // most 32640, so the limit can be passed from 129 bytes on.
        sum += static_cast<unsigned char>(c);
        if (sum > 32767) throw std::overflow_error("command frame checksum overflow");
    }
    // The checksum byte is the sum of the body modulo 256, without the framing bytes 2 and 3. For
    // the body "LL" it is 76 + 76 = 152; a sum of 300 would give 44.
    return std::string(1, '\x02') + body + static_cast<char>(sum % 256) + '\x03';
}

// Leaves what arrives in the cutter for the next read. Bytes that were waiting before the call
// also make it true at once; a closed link or a passed deadline gives false.
bool Devices::waitForAny(Link& link, std::int64_t deadline) {
    while (!anyWaiting(link)) {
        if (!link.isOpen()) return false;
        const std::int64_t now = clock_.monotonicMs();
        if (now > deadline) return false;
        link.waitForBytes(static_cast<int>(std::max<std::int64_t>(deadline - now, 1)));
    }
    return true;
}

// Sends one framed command on the timer's serial link and returns all of its answer, or empty text
// when none came. A port that was closed is opened for the command and closed again; one already
// open stays open.
std::string Devices::TimerCmd(const std::string& command, const std::string& text) {
    Link& serial = links_.timerSerial;
    Link& socket = links_.timerSocket;
    bool openedHere = false;
    if (!serial.isOpen()) {
        DeviceIO("TIMER", socket, serial, timer_.TimerCommSettings + SerialOpenSuffix, "OPEN");
        if (CommsError > 0) return {};
        openedHere = true;
    }
    const std::string frame = TimerFrame(command, text);
    const std::int64_t deadline = clock_.monotonicMs() + CommandAnswerMs;
    std::string answer;
    // With a silent timer, SENDACK alone listens for up to 2010 ms, which is past the 1000 ms
    // deadline, so the frame goes out once. It is sent again when SENDACK comes back empty before
    // the deadline.
    while (answer.empty()) {
        answer = DeviceIO("TIMER", socket, serial, frame, "SENDACK");
        if (CommsError > 0 || !answer.empty()) break;
        waitForAny(serial, deadline);
        if (clock_.monotonicMs() > deadline) break;
    }
    std::string collected = answer;
    const char last = answer.empty() ? '\0' : answer.back();
    // An answer ending in byte 6, 21 or 13 is taken as complete. After any other ending, reads go
    // on until one comes back empty.
    if (!answer.empty() && last != 6 && last != 21 && last != 13) {
        // Starting from the answer, which is not empty here, just lets the loop run its first
        // read.
        for (std::string more = answer; !more.empty();) {
            more = DeviceIO("TIMER", socket, serial, "", "RECV");
            collected += more;
        }
    }
    if (openedHere) DeviceIO("TIMER", socket, serial, "", "CLOSE");
    return collected;
}

// Sends text again and again until a send brings no reply within its listening time. True means
// the limit on repeats or time was reached first; a link failure returns false, with CommsError
// set.
bool Devices::repeatUntilSilent(const std::string& text) {
    const std::int64_t start = clock_.monotonicMs();
    // Makes serialCollect take the replies out of the cutter, where they would otherwise be read
    // later as timer lines.
    consumeReplies_ = true;
    bool stopped = false;
    for (int sends = 1;; ++sends) {
        const std::string reply = DeviceIO("TIMER", text, "SENDX");
        if (reply.empty() || CommsError > 0) break;
        // The timer still answers: go on unless the repeats have run too long
        // for a timer that will never fall silent.
        if (sends >= PrintModeMaxRepeats || clock_.monotonicMs() - start >= PrintModeMaxMs) {
            stopped = true;
            break;
        }
    }
    consumeReplies_ = false;
    return stopped;
}

// Switches the timer's print mode on at OPEN and off at CLOSE. The result 1 means that the mode
// was not confirmed at OPEN; other paths return 0.
int Devices::TimerSessionCommands(const std::string& action) {
    // A blank option (a race file that never held one) is no print mode.
    std::string option = TrimStr(boards_.DspBoard.Option);
    if (option.empty()) option = "NO";
    const std::string model = timerModel(timer_);
    const bool printMode = option == "LL" || option == "LP";
    // A print option on a model other than TG605 is handled here, with framed commands for CP605
    // and nothing for the rest. The code below serves TG605 with any option, and other models when
    // the option is "NO": they get the XON at OPEN and nothing at CLOSE.
    if (option != "NO" && model != "TG605") {
        if (model != "CP605") return 0;
        if (action == "OPEN") {
            std::string answer;
            if (option == "LL") answer = TimerCmd("L", "L");
            if (option == "LP") answer = TimerCmd("L", "P");
            // The content of the answer is not examined; its presence is what counts.
            return answer.empty() ? 1 : 0;
        }
        if (action == "CLOSE") TimerCmd("L", "X");
        return 0;
    }
    if (action == "OPEN") {
        DeviceIO("TIMER", std::string(1, DeviceXon), "SENDX");
        pause(links_.timerSerial, 200);
        if (printMode) {
            if (repeatUntilSilent(option + "On  \r")) return 1;
            pause(links_.timerSerial, 500);
        }
        return 0;
    }
    if (action == "CLOSE" && model == "TG605") {
        if (printMode) {
            repeatUntilSilent("LAOf  \r");
            pause(links_.timerSerial, 200);
        }
        DeviceIO("TIMER", std::string(1, DeviceXon), "SENDX");
    }
    return 0;
}

// Takes a line with the letter B from a TG605 as a low battery report and returns 1, so the caller
// can tell it from other lines; otherwise 0.
int Devices::CheckTimerBattery(const std::string& line) {
    if (line.find('B') == std::string::npos || timerModel(timer_) != "TG605") return 0;
    ++BatteryWarnCount;
    // The count is raised first, so the box appears at 1 and 2 and stays away from 3 on, while the
    // XON still goes out each time.
    if (BatteryWarnCount < 3) {
        notices_.showWarning(notices_.text(devicetext::PtbSent) + " <" + line + ">\r\n" +
                             notices_.text(devicetext::TimerBatteryLow));
    }
    DeviceIO("TIMER", std::string(1, DeviceXon), "SENDX");
    return 1;
}

// The session commands need the port open, so they come before CLOSE. TimerLinkOpen is cleared
// last, so a link that fails during these steps is still reported with the text for a loss while
// timing.
void Devices::CloseTimer() {
    boards_.BoardsOn = 0;
    TimerSessionCommands("CLOSE");
    DeviceIO("TIMER", "", "CLOSE");
    TimerLinkOpen = 0;
}

}  // namespace vexal
