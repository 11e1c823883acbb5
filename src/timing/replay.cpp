#include "timing/replay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "common/guarded_files.h"
#include "common/text_routines.h"
#include "common/time_units.h"
#include "devices/timer_lines.h"
#include "racefiles/held_files.h"
#include "timing/timing_rig.h"

namespace vexal {

// ---- Clock ----

namespace {
constexpr std::int64_t DayMs = 86'400'000;
}

LocalDateTime ReplayClock::now() const {
    LocalDateTime t{2026, 12, 12};
    std::int64_t ms = msOfDay_;
    t.hour = static_cast<int>(ms / 3'600'000);
    t.minute = static_cast<int>(ms / 60'000 % 60);
    t.second = static_cast<int>(ms / 1000 % 60);
    t.millisecond = static_cast<int>(ms % 1000);
    return t;
}

void ReplayClock::setMsOfDay(std::int64_t ms) {
    msOfDay_ = ((ms % DayMs) + DayMs) % DayMs;
    moved();
}

void ReplayClock::advanceMs(std::int64_t ms) {
    if (ms <= 0) return;
    monotonic_ += ms;
    msOfDay_ = (msOfDay_ + ms) % DayMs;
    moved();
}

void ReplayClock::moved() {
    for (ReplayLink* link : links_) link->deliverDue();
}

// ---- Link ----

ReplayLink::ReplayLink(ReplayClock& clock) : clock_(clock) {
    clock_.links_.push_back(this);
}

ReplayLink::~ReplayLink() {
    std::erase(clock_.links_, this);
}

bool ReplayLink::openSerial(const SerialSettings&) {
    state_ = LinkState::Open;
    return true;
}

void ReplayLink::connectTcp(const std::string&, int) {
    state_ = LinkState::Open;
}

bool ReplayLink::write(std::string_view bytes) {
    if (state_ != LinkState::Open) return false;
    written.append(bytes);
    return true;
}

std::string ReplayLink::read() {
    deliverDue();
    std::string out;
    out.swap(arrived_);
    return out;
}

bool ReplayLink::waitForBytes(int timeoutMs) {
    deliverDue();
    if (!arrived_.empty()) return true;
    // Waiting takes time: the clock moves on by the wait.
    clock_.advanceMs(std::max(timeoutMs, 1));
    deliverDue();
    return !arrived_.empty();
}

void ReplayLink::queue(std::string bytes, std::int64_t dueMsOfDay) {
    queue_.push_back({std::move(bytes), dueMsOfDay});
}

void ReplayLink::deliverDue() {
    if (state_ != LinkState::Open) return;
    while (!queue_.empty() && queue_.front().due >= 0 && queue_.front().due <= clock_.msOfDay()) {
        arrived_ += queue_.front().bytes;
        queue_.pop_front();
    }
}

void ReplayLink::release(int n) {
    for (int i = 0; i < n && !queue_.empty(); ++i) {
        arrived_ += queue_.front().bytes;
        queue_.pop_front();
    }
}

void ReplayLink::fail(const std::string& why) {
    state_ = LinkState::Error;
    errorText_ = why;
}

// ---- Operator ----

namespace {
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}
}  // namespace

namespace {

// A box's buttons as the operator reads them, for what is said when an
// answer names none of them.
std::string offered(const ButtonBoxRequest& r) {
    std::string out;
    for (const std::string& c : r.captions)
        if (!TrimView(c).empty()) out += (out.empty() ? "\"" : ", \"") + StripHotKeys(c) + "\"";
    if (!r.cancelCaption.empty()) out += (out.empty() ? "\"" : ", \"") + StripHotKeys(r.cancelCaption) + "\"";
    return out;
}

// A box of one button and no cancel: a message, with nothing to choose.
bool isMessage(const ButtonBoxRequest& r) {
    int buttons = 0;
    for (const std::string& c : r.captions) buttons += TrimView(c).empty() ? 0 : 1;
    return buttons <= 1 && r.cancelCaption.empty();
}

// The caption of the button a box's answer stands for (its cancel button's
// for 0; "" for a box without one).
std::string captionOf(const ButtonBoxRequest& r, int answer) {
    return StripHotKeys(answer >= 1 && answer <= 4 ? r.captions[answer - 1] : r.cancelCaption);
}

// An answer that has nothing done: No, Cancel, Abort, or a box left without
// a button.
bool declines(const ButtonBoxRequest& r, int answer) {
    const std::string c = captionOf(r, answer);
    return c.empty() || c == "No" || c == "Cancel" || c == "Abort";
}

// The answer that does nothing for the operator: the cancel button, or "No"
// where the cancel button reads "Yes" (a question that shows "No" alone).
int safeReplayAnswer(const ButtonBoxRequest& r) {
    if (StripHotKeys(r.cancelCaption) == "Yes")
        for (int k = 1; k <= 4; ++k)
            if (StripHotKeys(r.captions[k - 1]) == "No") return k;
    return 0;
}

}  // namespace

void ReplayUi::refuse(const ReplayAnswer& a, const std::string& why, const std::string& prompt) {
    if (answerFault.empty())
        answerFault = "line " + std::to_string(a.line) + ": \"#ANSWER " + (a.typed ? "=" : "") + a.text + "\" " + why +
                      ": " + oneLine(prompt);
}

bool ReplayUi::answerWith(const ButtonBoxRequest& r, int& answer) {
    const ReplayAnswer a = answers.front();
    if (a.typed) {
        answers.pop_front();
        refuse(a, "types an answer into a box that asks for none", r.prompt);
        return false;
    }
    for (int k = 1; k <= 4; ++k) {
        if (!TrimView(r.captions[k - 1]).empty() && StripHotKeys(r.captions[k - 1]) == a.text) {
            answers.pop_front();
            answer = k;
            return true;
        }
    }
    if (!r.cancelCaption.empty() && StripHotKeys(r.cancelCaption) == a.text) {
        answers.pop_front();
        answer = 0;
        return true;
    }
    // A message takes no answer but its own button: the answer waits for
    // the box it was written for.
    if (isMessage(r)) return false;
    answers.pop_front();
    refuse(a, "names no button of the box (it offers " + offered(r) + ")", r.prompt);
    return false;
}

int ReplayUi::showButtonBox(const ButtonBoxRequest& r) {
    ++boxes;
    int answer = r.defaultButton;
    // The error box (Retry, Abort): nobody is there to mend the fault, so
    // Retry is answered once; the same error again ends the replay.
    const bool errorBox = StripHotKeys(r.captions[0]) == "Retry" && StripHotKeys(r.captions[1]) == "Abort";
    if (errorBox) {
        if (r.prompt == lastError_) {
            answer = 2;
            stopReason = oneLine(r.prompt);
        }
        lastError_ = r.prompt;
    } else {
        lastError_.clear();
    }
    if (!answers.empty() && answerFault.empty()) {
        int given = answer;
        if (answerWith(r, given))
            answer = given;
        else if (!answerFault.empty())
            answer = safeReplayAnswer(r);  // the replay ends: nothing is done for the operator
    }
    if (declines(r, answer) || isMessage(r)) ++notDone;
    lastText = oneLine(r.prompt);
    out_ << "box: " << oneLine(r.title) << ": " << oneLine(r.prompt) << " -> " << captionOf(r, answer) << "\n";
    return answer;
}

InputBoxAnswer ReplayUi::showInputBox(const InputBoxRequest& r) {
    ++boxes;
    InputBoxAnswer answer{0, r.defaultText, -1};
    if (!answers.empty() && answerFault.empty()) {
        const ReplayAnswer a = answers.front();
        if (a.typed) {
            answers.pop_front();
            // Typed, then Enter: the button Enter presses, else the first.
            answer.button = r.box.defaultButton >= 1 ? r.box.defaultButton : 1;
            answer.text = a.text;
        } else if (int given = 0; answerWith(r.box, given)) {
            answer.button = given;
        }
    }
    if (answer.button == 0 || declines(r.box, answer.button)) ++notDone;
    out_ << "input: " << oneLine(r.box.title) << ": " << oneLine(r.box.prompt) << " -> "
         << (answer.button == 0 ? std::string("cancel") : "\"" + answer.text + "\" " + captionOf(r.box, answer.button))
         << "\n";
    return answer;
}

std::optional<std::string> ReplayUi::showListBox(const std::string& prompt, const std::vector<std::string>& choices,
                                                 int defaultIndex) {
    ++boxes;
    if (!answers.empty() && answerFault.empty()) {
        const ReplayAnswer a = answers.front();
        answers.pop_front();
        for (const std::string& entry : choices) {
            if (!a.typed && !TrimView(entry).empty() && TrimStr(entry) == TrimStr(a.text)) {
                out_ << "list: " << oneLine(prompt) << " -> " << oneLine(entry) << "\n";
                return entry;
            }
        }
        if (!a.typed && a.text == "Cancel") {
            ++notDone;
            out_ << "list: " << oneLine(prompt) << " -> cancel\n";
            return std::nullopt;
        }
        refuse(a, a.typed ? "types an answer into a list" : "names no entry of the list", prompt);
        out_ << "list: " << oneLine(prompt) << " -> cancel\n";
        return std::nullopt;
    }
    // The entry the list opens on, as Enter would take it; none: cancel.
    if (defaultIndex >= 1 && defaultIndex <= static_cast<int>(choices.size()) &&
        !TrimStr(choices[static_cast<std::size_t>(defaultIndex - 1)]).empty()) {
        const std::string& chosen = choices[static_cast<std::size_t>(defaultIndex - 1)];
        out_ << "list: " << oneLine(prompt) << " -> " << oneLine(chosen) << "\n";
        return chosen;
    }
    ++notDone;
    out_ << "list: " << oneLine(prompt) << " -> cancel\n";
    return std::nullopt;
}

int ReplayUi::showLongMessage(const std::vector<std::string>& lines) {
    ++boxes;
    out_ << "message:";
    for (const auto& l : lines) out_ << " " << oneLine(l);
    out_ << "\n";
    return 0;
}

void ReplayUi::showPlainMessage(const std::string& title, const std::string& text) {
    ++boxes;
    lastText = oneLine(text);
    out_ << "message: " << oneLine(title) << ": " << oneLine(text) << "\n";
}

void ReplayUi::showFlash(const FlashRequest& r) {
    out_ << "flash:";
    for (const auto& l : r.lines) out_ << " " << oneLine(l);
    out_ << "\n";
}

void ReplayUi::showWarning(const std::string& text) {
    if (!text.empty()) out_ << "warning: " << oneLine(text) << "\n";
}

// ---- Settings ----

std::string ReplaySettings::getSetting(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) const {
    auto it = values_.find(section + "\n" + key);
    return it == values_.end() ? defaultValue : it->second;
}

void ReplaySettings::saveSetting(const std::string& section, const std::string& key, const std::string& value) {
    values_[section + "\n" + key] = value;
}

// ---- Driver ----

std::string ReplaySummary::text() const {
    char buf[400];
    const auto l = [](std::uint64_t n) { return static_cast<unsigned long long>(n); };
    // A run without its flushes names its figures so: they are no figures
    // of the program as it runs.
    const char* const unflushed = flushesLeftOut ? "_unflushed" : "";
    int at =
        std::snprintf(buf, sizeof buf,
                      "lines=%llu dispatched=%llu commands=%llu ticks=%llu us_per_line%s=%.1f "
                      "cpu_us_per_line%s=%.1f ",
                      l(lines), l(dispatched), l(commands), l(ticks), unflushed, usPerLine, unflushed, cpuUsPerLine);
    if (flushesLeftOut)
        at += std::snprintf(buf + at, sizeof buf - static_cast<std::size_t>(at), "flushes_left_out=%llu ", l(flushes));
    else
        at += std::snprintf(buf + at, sizeof buf - static_cast<std::size_t>(at), "flushes=%llu flush_us_per_line=%.1f ",
                            l(flushes), flushUsPerLine);
    std::snprintf(buf + at, sizeof buf - static_cast<std::size_t>(at),
                  "worst_pass%s_us=%.0f set_up%s_us=%.0f set_up_cpu%s_us=%.0f peak_kb=%ld commands_declined=%llu",
                  unflushed, worstPassUs, unflushed, setUpUs, unflushed, setUpCpuUs, peakKb, l(commandsDeclined));
    return buf;
}

const char* const ReplayUsage =
    "usage: vexal-replay RACE.cfg LINES.txt [--lines-per-tick N] [--no-start-keys] [--leave-out-flushes]\n"
    "Times the race's current run from the timer lines of LINES.txt (one line each, as the timer sent it;\n"
    "a line \"#CODE [BIB] [@Blue|@Red]\" queues an operator command, on the course named in a race on two\n"
    "courses) and prints a summary line.\n"
    "A line \"#ANSWER CAPTION\" answers the next box the program shows after the line or command before it\n"
    "with the button of that caption, written without its hot-key \"&\" (\"#ANSWER Yes\", \"#ANSWER No\"), or with\n"
    "the list entry of that text; \"#ANSWER =TEXT\" types TEXT into a box that asks for it and presses Enter.\n"
    "Answers before the first line answer the boxes of the timing set-up. A box with no answer waiting is\n"
    "answered as Enter answers it; a message (one button, no cancel) takes an answer only when it names its\n"
    "button. An answer that no box takes, or that names what the box does not offer, ends the replay with\n"
    "exit status 5 and names its line. commands_declined in the summary counts the operator commands during\n"
    "which a box was answered No, Cancel or Abort or the program showed a message (it refused).\n"
    "  --lines-per-tick N  N lines reach the timer link every 100 ms tick (default: each at its time of day)\n"
    "  --no-start-keys     the courses are not opened (pulses stay ignored, finishes disarmed)\n"
    "  --leave-out-flushes for measuring: the passes end without handing the files to the disk (every write\n"
    "                      still reaches the files) and the figures are named *_unflushed; a run's\n"
    "                      cpu_us_per_line less cpu_us_per_line_unflushed is the flushes' processor time\n"
    "The per-line figures begin after the timing set-up, whose own time is set_up_us (wall) and\n"
    "set_up_cpu_us (processor).\n"
    "Exit status: 0 timed to the end; 1 wrong arguments; 2 the race or the lines cannot be read;\n"
    "3 timing cannot start; 4 an error ended it; 5 timing ended with lines or commands not yet taken, or an\n"
    "answer was not taken.\n";

bool parseReplayArguments(const std::vector<std::string>& args, ReplayOptions& o, std::string& error) {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            return true;
        }
        if (a == "--no-start-keys") {
            o.startKeys = false;
        } else if (a == "--leave-out-flushes") {
            o.leaveOutFlushes = true;
        } else if (a == "--lines-per-tick") {
            if (i + 1 >= args.size()) {
                error = "--lines-per-tick needs a number";
                return false;
            }
            const std::string n = args[++i];
            if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(n) < 1) {
                error = "--lines-per-tick needs a number of 1 or more, not \"" + n + "\"";
                return false;
            }
            o.linesPerTick = std::stoi(n);
        } else if (a.starts_with("--")) {
            error = "unknown option " + a;
            return false;
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) {
        error = std::string(ReplayUsage).substr(0, std::string(ReplayUsage).find('\n'));
        return false;
    }
    o.raceFile = files[0];
    o.linesFile = files[1];
    return true;
}

namespace {

struct ReplayItem {
    bool command = false;
    std::string text;  // the timer line, or the command code
    std::string bib;
    // The course the command acts on in a race on two courses (1 Blue, 2
    // Red), as the operator marks it on the screen; 0 the one marked now.
    int course = 0;
    std::int64_t dueMs = -1;
    // The answers written after it, for the boxes it brings.
    std::vector<ReplayAnswer> answers;
};

// "#ANSWER" and what follows it: an answer line, not a command.
bool isAnswerLine(std::string_view line) {
    constexpr std::string_view tag = "#ANSWER";
    return line.starts_with(tag) && (line.size() == tag.size() || line[tag.size()] == ' ');
}

// Each line not blank taken whole from between its line ends, in order:
// blank lines take nothing, however many there are.
// Each is handed with its number in the file (CR LF, CR or LF ending one).
template <typename Take>
void forEachLine(const std::string& bytes, Take take) {
    std::size_t from = 0, number = 1;
    auto hand = [&](std::size_t end) {
        const std::string_view line(bytes.data() + from, end - from);
        if (!TrimView(line).empty()) take(line, number);
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            hand(i);
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            from = i + 1;
            ++number;
        }
    }
    if (from < bytes.size()) hand(bytes.size());
}

// The longest line taken from a lines file: a timer line or an operator
// command is a few dozen characters, so a longer one is no lines file.
constexpr std::size_t MaxLineBytes = 1024;

}  // namespace

bool readLinesFile(const std::string& path, std::uint64_t maxBytes, std::string& bytes, std::string& why) {
    bytes.clear();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        why = "the lines file cannot be read: " + path;
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        why = "the lines file is not a file: " + path;
        return false;
    }
    // Told by its size before a byte is read, and read no further than the
    // size allows should it grow meanwhile.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > maxBytes) {
        why = "the lines file holds " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
              " a lines file may hold: " + path;
        return false;
    }
    std::string error;
    if (!guarded::readWhole(path, maxBytes, bytes, error)) {
        why = "the lines file cannot be read: " + path + " (" + error + ")";
        return false;
    }
    std::size_t run = 0, line = 1;
    for (const char c : bytes) {
        if (c == '\n' || c == '\r') {
            if (c == '\n') ++line;
            run = 0;
        } else if (++run > MaxLineBytes) {
            why = "line " + std::to_string(line) + " of the lines file is longer than " + std::to_string(MaxLineBytes) +
                  " characters: " + path;
            bytes.clear();
            return false;
        }
    }
    return true;
}

namespace {

class Replay {
public:
    Replay(const ReplayOptions& o, std::ostream& err) : o_(o), err_(err), ui_(err), rig_(ui_, clock_) {}

    int run(ReplaySummary& summary) {
        const auto opened = rig_.openRace(o_.raceFile);
        if (!opened.ok()) {
            err_ << "vexal-replay: the race cannot be opened: " << opened.message() << "\n";
            return 2;
        }
        std::string bytes, why;
        if (!readLinesFile(o_.linesFile, kMaxLinesFileBytes, bytes, why)) {
            err_ << "vexal-replay: " << why << "\n";
            return 2;
        }
        const std::vector<ReplayItem> items = parse(bytes);

        // The PC clock starts a second before the first line is due.
        RaceSettings& s = rig_.race;
        offsetMs_ = toUnits(s.SyncOffset - s.SyncStamp) / 100;
        std::int64_t start = toUnits(s.SyncStamp) / 100;
        for (const auto& it : items) {
            if (!it.command && it.dueMs >= 0) {
                start = it.dueMs - offsetMs_ - 1000;
                break;
            }
        }
        clock_.setMsOfDay(start);

        // The flushes that end the passes are counted apart from the rest
        // (or left out of the run).
        if (o_.leaveOutFlushes) leaveOutPassFlushesForMeasuring(rig_.race);
        countPassFlushes(rig_.race);
        const PassFlushTimes flushesBefore = passFlushTimes(rig_.race);
        const auto began = std::chrono::steady_clock::now();
        const std::clock_t cpuBegan = std::clock();
        TimingSession& t = rig_.session();
        ui_.answers.assign(setUpAnswers_.begin(), setUpAnswers_.end());
        t.Load();
        tick();
        // The set-up is counted apart from the lines that follow it.
        const auto setUpEnded = std::chrono::steady_clock::now();
        const std::clock_t cpuSetUpEnded = std::clock();
        setUpUs_ = std::chrono::duration<double, std::micro>(setUpEnded - began).count();
        setUpCpuUs_ = static_cast<double>(cpuSetUpEnded - cpuBegan) * 1e6 / CLOCKS_PER_SEC;
        worstPassUs_ = 0;  // the set-up tick is counted apart
        if (t.setUpFailed() || !t.TimingActive) {
            err_ << "vexal-replay: timing cannot start\n";
            // An answer of the set-up that could not be given says why.
            if (const std::string left = answersLeft(); !left.empty()) {
                err_ << "vexal-replay: " << left << "\n";
                return 5;
            }
            return 3;
        }
        if (o_.startKeys) {
            const int courses = s.DualType > 0 ? 2 : 1;
            for (int c = 0; c < courses; ++c) command("I", "", 0);
            for (int c = 1; c <= courses; ++c) command("A", "", c);
        }
        std::string answerStop = answersLeft();
        std::uint64_t lines = 0;
        for (const auto& it : items) {
            if (!answerStop.empty()) break;
            if (it.command) {
                if (!drain()) break;
                const std::uint64_t notDone = ui_.notDone;
                ui_.answers.assign(it.answers.begin(), it.answers.end());
                if (!command(it.text, it.bib, it.course)) ++notRun_;
                // Its boxes are answered before the next line reaches the link.
                if (!it.answers.empty() && !drain()) break;
                if (ui_.notDone != notDone) ++declined_;
                answerStop = answersLeft();
            } else {
                // The line whose boxes the answers are for comes alone: every
                // line before it is taken first, with the boxes it brings.
                if (!it.answers.empty() && !drain()) break;
                ++lines;
                // A line the clock cannot place (no time of day on it, a
                // race clock that is no time of day) reaches the link at once.
                const std::int64_t due = o_.linesPerTick > 0 || it.dueMs < 0 ? -1 : it.dueMs - offsetMs_;
                std::string bytes;
                bytes.reserve(it.text.size() + 1);
                bytes += it.text;
                bytes += rig_.eolChar();
                rig_.timerLink.queue(std::move(bytes), due < 0 ? -1 : (due % DayMs + DayMs) % DayMs);
                if (!it.answers.empty()) {
                    ui_.answers.assign(it.answers.begin(), it.answers.end());
                    if (!drain()) break;
                    answerStop = answersLeft();
                }
            }
        }
        const bool drained = answerStop.empty() && drain();
        // Racers still on course: ticks until they are in or the longest
        // time on course has passed.
        const double maxOn = s.MaxOnCourse > 0 && s.MaxOnCourse < 86400 ? s.MaxOnCourse : 70.0;
        for (std::int64_t left = toUnits(maxOn) / 10000; drained && left > 0 && onCourse() > 0 && t.TimingActive;
             --left)
            tick();
        const bool active = t.TimingActive != 0;
        if (active) {
            if (const FileStatus saved = rig_.saveHeaders(); !saved)
                err_ << "vexal-replay: the race header was not saved: " << saved.message() << "\n";
            t.Unload();
        }
        const auto took =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - setUpEnded).count();
        summary.lines = lines;
        summary.dispatched = t.counters().dispatched;
        summary.commands = t.counters().commands;
        summary.ticks = ticks_;
        summary.usPerLine = lines ? took / static_cast<double>(lines) : 0;
        const double cpuUs = static_cast<double>(std::clock() - cpuSetUpEnded) * 1e6 / CLOCKS_PER_SEC;
        summary.cpuUsPerLine = lines ? cpuUs / static_cast<double>(lines) : 0;
        const PassFlushTimes flushed = passFlushTimes(rig_.race);
        summary.flushesLeftOut = o_.leaveOutFlushes;
        summary.flushes = flushed.flushes - flushesBefore.flushes;
        if (lines)
            summary.flushUsPerLine =
                static_cast<double>(flushed.wallNs - flushesBefore.wallNs) / 1e3 / static_cast<double>(lines);
        summary.worstPassUs = worstPassUs_;
        summary.setUpUs = setUpUs_;
        summary.setUpCpuUs = setUpCpuUs_;
        summary.commandsDeclined = declined_;

        if (!answerStop.empty()) {
            err_ << "vexal-replay: " << answerStop << "\n";
            return 5;
        }

        // Timing that ended before every line was taken is no whole run.
        const std::size_t unread = rig_.timerLink.queued() + (rig_.devices.pendingBytes(rig_.timerLink) > 0) +
                                   (rig_.session().hasHeldLine() ? 1 : 0);
        if (!drained || (!active && (unread > 0 || notRun_ > 0))) {
            err_ << "vexal-replay: timing ended with " << unread << " line(s) and " << notRun_
                 << " command(s) not taken: "
                 << (!drained               ? "the timing loop took nothing more"
                     : ui_.lastText.empty() ? std::string("the timing screen closed")
                                            : ui_.lastText)
                 << "\n";
            return 5;
        }
        return 0;
    }

private:
    std::vector<ReplayItem> parse(const std::string& bytes) {
        std::vector<ReplayItem> items;
        std::vector<std::size_t> unplaced;  // lines before the first line with a time of day
        std::int64_t lastDue = -1;
        forEachLine(bytes, [&](std::string_view view, std::size_t number) {
            std::string l(view);
            if (isAnswerLine(l)) {
                // The answer goes with the line or command before it.
                std::string rest = l.substr(std::string_view("#ANSWER").size());
                if (!rest.empty()) rest.erase(0, 1);
                const std::string answer = TrimStr(rest);
                ReplayAnswer a{answer, false, number};
                if (!answer.empty() && answer[0] == '=') a = ReplayAnswer{answer.substr(1), true, number};
                (items.empty() ? setUpAnswers_ : items.back().answers).push_back(std::move(a));
                return;
            }
            ReplayItem it;
            if (l[0] == '#') {
                it.command = true;
                const std::string rest = TrimStr(l.substr(1));
                const auto blank = rest.find(' ');
                it.text = rest.substr(0, blank);
                if (blank != std::string::npos) it.bib = TrimStr(rest.substr(blank + 1));
                // "@Blue" or "@Red" last: the course the command is for.
                for (const auto& [word, course] : {std::pair{"@Blue", 1}, std::pair{"@Red", 2}}) {
                    const std::string w = word;
                    if (it.bib.size() >= w.size() && it.bib.compare(it.bib.size() - w.size(), w.size(), w) == 0) {
                        it.course = course;
                        it.bib = TrimStr(it.bib.substr(0, it.bib.size() - w.size()));
                    }
                }
            } else {
                // A line of fixed columns is read where it stands; one of
                // separated fields is laid out in columns first.
                const std::int64_t units = timeOfDayUnits(
                    rig_.race.TimerFieldSep == 0 ? PulseTimeOfDay(rig_.race, l)
                                                 : PulseTimeOfDay(rig_.race, ReformatTimerLine(rig_.race, l)));
                it.text = std::move(l);
                // A line without a possible time of day comes with the line
                // before it (or, at the start, with the first line that has one).
                if (units > 0 && units < DayMs * 100) {
                    it.dueMs = units / 100;
                    lastDue = it.dueMs;
                    for (std::size_t k : unplaced) items[k].dueMs = it.dueMs;
                    unplaced.clear();
                } else if (lastDue >= 0) {
                    it.dueMs = lastDue;
                } else {
                    unplaced.push_back(items.size());
                }
            }
            items.push_back(std::move(it));
        });
        return items;
    }

    // What stops the replay once the answers given are done with: one that
    // named what its box did not offer, or one no box took. The answers
    // waiting are dropped either way.
    std::string answersLeft() {
        std::string why = ui_.answerFault;
        if (why.empty() && !ui_.answers.empty()) {
            const ReplayAnswer& a = ui_.answers.front();
            why = "line " + std::to_string(a.line) + ": no box took the answer \"#ANSWER " + (a.typed ? "=" : "") +
                  a.text + "\"";
        }
        ui_.answers.clear();
        ui_.answerFault.clear();
        return why;
    }

    int onCourse() { return rig_.blue().NumOnCourse() + (rig_.race.DualType > 0 ? rig_.red().NumOnCourse() : 0); }

    // Work for the next pass: a line, a command, or what a pass without
    // either does.
    bool waiting() {
        return !rig_.timerLink.drained() || rig_.session().hasHeldLine() ||
               rig_.devices.pendingBytes(rig_.timerLink) > 0 || !rig_.TimingCommand.empty() ||
               rig_.session().idleWorkDue();
    }

    // One 100 ms tick of the screen's timer.
    void tick() {
        const std::int64_t startMonotonic = clock_.monotonicMs();
        if (o_.linesPerTick > 0) {
            rig_.timerLink.release(o_.linesPerTick);
        } else if (rig_.timerLink.queued() > 0 && rig_.timerLink.nextDue() < 0) {
            // A line without a due time arrives now, one per tick.
            rig_.timerLink.release(1);
        } else if (rig_.timerLink.queued() > 0 && rig_.devices.pendingBytes(rig_.timerLink) == 0 &&
                   !rig_.session().hasHeldLine() && rig_.TimingCommand.empty() && !rig_.session().idleWorkDue()) {
            // Nothing waits, and a pass without a line has nothing to do:
            // the passes the program's ticks run until the next line is due
            // change nothing, and the clock jumps to it. While a pass without
            // a line has work, the ticks come every 100 ms as the program's
            // do, and the lines due meanwhile arrive among them.
            const std::int64_t due = rig_.timerLink.nextDue();
            if (due > clock_.msOfDay() + 100) clock_.setMsOfDay(due);
        }
        rig_.timerLink.deliverDue();
        const auto passBegan = std::chrono::steady_clock::now();
        rig_.session().Timer1();
        const double passUs =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - passBegan).count();
        worstPassUs_ = std::max(worstPassUs_, passUs);
        ++ticks_;
        const std::int64_t spent = clock_.monotonicMs() - startMonotonic;
        if (spent < 100) clock_.advanceMs(100 - spent);
    }

    // Ticks until every line given so far is dispatched. False when the loop
    // stopped taking anything with lines still waiting.
    bool drain() {
        // Bytes that never make a line (no line end of the model) would hold
        // the replay for ever: after a while without progress they are
        // reported and left.
        int idle = 0;
        while (waiting() && rig_.session().TimingActive) {
            const auto before = rig_.session().counters();
            const std::size_t pending = rig_.devices.pendingBytes(rig_.timerLink);
            const std::size_t queued = rig_.timerLink.queued();
            const bool held = rig_.session().hasHeldLine();
            tick();
            const auto& after = rig_.session().counters();
            const bool progress = after.linesRead != before.linesRead || after.commands != before.commands ||
                                  rig_.timerLink.queued() != queued || rig_.session().hasHeldLine() != held ||
                                  rig_.devices.pendingBytes(rig_.timerLink) != pending;
            idle = progress ? 0 : idle + 1;
            if (idle < 50) continue;
            if (rig_.timerLink.drained() && !rig_.session().hasHeldLine() && rig_.TimingCommand.empty()) {
                err_ << "vexal-replay: " << rig_.devices.pendingBytes(rig_.timerLink)
                     << " bytes at the end of the lines never made a timer line\n";
                return true;
            }
            return false;
        }
        return true;
    }

public:
    const std::string& stopReason() const { return ui_.stopReason; }

private:
    // Runs one operator command; false when timing has ended.
    bool command(const std::string& code, const std::string& bib, int course) {
        if (!rig_.session().TimingActive) return false;
        // A course named with the command is the one marked on the screen:
        // the command takes it without asking.
        const int fromScreen = rig_.loop().CourseFromScreen;
        if (course > 0) {
            rig_.loop().ActiveCourse = course;
            rig_.loop().CourseFromScreen = 1;
        }
        rig_.TimingCommand = code;
        rig_.loop().CommandBib = bib;
        tick();
        if (course > 0) {
            rig_.loop().ActiveCourse = 1;
            rig_.loop().CourseFromScreen = fromScreen;
        }
        return true;
    }

    const ReplayOptions& o_;
    std::ostream& err_;
    ReplayClock clock_;
    ReplayUi ui_;
    TimingRig rig_;
    std::int64_t offsetMs_ = 0;
    std::uint64_t ticks_ = 0;
    double worstPassUs_ = 0;
    double setUpUs_ = 0;
    double setUpCpuUs_ = 0;
    std::uint64_t notRun_ = 0;
    std::uint64_t declined_ = 0;
    // Answers written before the first line: for the boxes of the set-up.
    std::vector<ReplayAnswer> setUpAnswers_;
};

}  // namespace

int runReplay(const ReplayOptions& options, ReplaySummary& summary, std::ostream& err) {
    std::unique_ptr<Replay> replay;
    try {
        replay = std::make_unique<Replay>(options, err);
        return replay->run(summary);
    } catch (const std::exception& e) {
        const std::string why = replay ? replay->stopReason() : std::string();
        err << "vexal-replay: " << (why.empty() ? std::string(e.what()) : "stopped after an error: " + why) << "\n";
        return 4;
    }
}

int replayMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<long()>& peakKb) {
    ReplayOptions options;
    std::string error;
    if (!parseReplayArguments(args, options, error)) {
        err << "vexal-replay: " << error << "\n";
        return 1;
    }
    if (options.help) {
        out << ReplayUsage;
        return 0;
    }
    ReplaySummary summary;
    const int rc = runReplay(options, summary, err);
    if (peakKb) summary.peakKb = peakKb();
    if (rc == 0) out << summary.text() << "\n";
    return rc;
}

}  // namespace vexal
