#pragma once
// Timing a race without a screen, from a file of timer lines: the clock,
// the timer link and the operator that the replay puts in place of the real
// ones, and the driver behind the vexal-replay program. The driver runs the
// real timing path: the race is opened as the program opens it, timing starts
// with the set-up of the first tick, every line goes through the link's
// buffer and the loop takes one per tick.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/settings_store.h"
#include "common/ui_port.h"
#include "devices/link.h"

namespace vexal {

class ReplayLink;

// A clock that moves only when told; also the event pump of device waits,
// which moves it by a step. Every link built on it delivers the lines that
// are due whenever it moves.
class ReplayClock : public Clock, public EventPump {
public:
    ReplayClock() = default;
    ReplayClock(const ReplayClock&) = delete;
    ReplayClock& operator=(const ReplayClock&) = delete;

    LocalDateTime now() const override;
    std::int64_t monotonicMs() const override { return monotonic_; }
    void processEvents() override { advanceMs(pumpStepMs); }

    // Sets the time of day (ms since midnight) and keeps the date.
    void setMsOfDay(std::int64_t ms);
    std::int64_t msOfDay() const { return msOfDay_; }
    // Moves both clocks on; the time of day wraps at midnight.
    void advanceMs(std::int64_t ms);
    int pumpStepMs = 10;

private:
    friend class ReplayLink;
    // After every move each link delivers the lines now due.
    void moved();
    std::vector<ReplayLink*> links_;
    std::int64_t msOfDay_ = 10 * 3600 * 1000;
    std::int64_t monotonic_ = 1'000'000;
};

// A timer link that hands out bytes queued for it: at a time of day (ms
// since midnight on the clock given) or when released by the driver. A wait
// for bytes moves the clock on as a real wait would.
class ReplayLink : public Link {
public:
    explicit ReplayLink(ReplayClock& clock);
    ~ReplayLink() override;
    ReplayLink(const ReplayLink&) = delete;
    ReplayLink& operator=(const ReplayLink&) = delete;

    bool openSerial(const SerialSettings&) override;
    void connectTcp(const std::string&, int) override;
    LinkState state() const override { return state_; }
    bool write(std::string_view bytes) override;
    std::string read() override;
    bool waitForBytes(int timeoutMs) override;
    void close() override { state_ = LinkState::Closed; }
    std::string errorText() const override { return errorText_; }
    // A recording stands behind the link, not a device.
    std::string deviceName() const override { return {}; }
    // A recording holds the lines as they arrived, without line errors.
    int takeLineError() override { return LineEvent::None; }

    // Bytes that arrive when the clock reaches dueMsOfDay (-1: when released).
    void queue(std::string bytes, std::int64_t dueMsOfDay = -1);
    // Moves every queued chunk that is due into the arrived bytes.
    void deliverDue();
    // Releases the next n chunks that wait for release.
    void release(int n);
    // Nothing queued and nothing arrived unread.
    bool drained() const { return queue_.empty() && arrived_.empty(); }
    std::size_t queued() const { return queue_.size(); }
    // The time of day the next queued chunk is due; -1 when none or on release.
    std::int64_t nextDue() const { return queue_.empty() ? -1 : queue_.front().due; }
    // Makes the link fail (a cable pulled).
    void fail(const std::string& why);
    // What the program wrote to the timer.
    std::string written;

private:
    struct Chunk {
        std::string bytes;
        std::int64_t due;
    };
    ReplayClock& clock_;
    LinkState state_ = LinkState::Closed;
    std::deque<Chunk> queue_;
    std::string arrived_;
    std::string errorText_;
};

// An operator's answer to the next box shown: the caption of a button (its
// hot-key "&" left out) or of a list entry, or the text typed into a box
// that asks for one.
struct ReplayAnswer {
    std::string text;
    bool typed = false;    // "=TEXT": typed into the box's field
    std::size_t line = 0;  // of the lines file
};

// The operator of a replay: every box is answered with the answer waiting
// for it, else with the button that Enter presses (or its cancel answer),
// and written to a stream with its text.
class ReplayUi : public UiPort {
public:
    explicit ReplayUi(std::ostream& out) : out_(out) {}
    int showButtonBox(const ButtonBoxRequest& request) override;
    InputBoxAnswer showInputBox(const InputBoxRequest& request) override;
    std::optional<std::string> showListBox(const std::string& prompt, const std::vector<std::string>& choices,
                                           int defaultIndex) override;
    int showLongMessage(const std::vector<std::string>& lines) override;
    bool boxOpen() const override { return false; }
    void showPlainMessage(const std::string& title, const std::string& text) override;
    void showFlash(const FlashRequest& request) override;
    void hideFlash() override {}
    void showWarning(const std::string& text) override;
    void playSound(const std::string&) override {}
    void beep() override {}
    int boxes = 0;
    // Why the operator's part ended the replay (an error that Retry did not
    // mend); empty while it goes on.
    std::string stopReason;
    // The text of the last box or message shown.
    std::string lastText;
    // The answers waiting for the next boxes, in order. A box whose buttons
    // are a single one without a cancel (a message) takes one only when it
    // names that button.
    std::deque<ReplayAnswer> answers;
    // Why an answer could not be given (a caption the box does not offer,
    // text for a box without a field), naming its line; empty while none.
    std::string answerFault;
    // Boxes answered No, Cancel or Abort, and messages the program showed
    // (it refused what was asked), counted since the replay began.
    std::uint64_t notDone = 0;

private:
    // The waiting answer's caption matched against the box's; false (and
    // answerFault) when the box offers no such button.
    bool answerWith(const ButtonBoxRequest& r, int& answer);
    void refuse(const ReplayAnswer& a, const std::string& why, const std::string& prompt);

    std::ostream& out_;
    std::string lastError_;
};

// Settings kept in memory for one run.
class ReplaySettings : public SettingsStore {
public:
    std::string getSetting(const std::string& section, const std::string& key,
                           const std::string& defaultValue = {}) const override;
    void saveSetting(const std::string& section, const std::string& key, const std::string& value) override;

private:
    std::map<std::string, std::string> values_;
};

struct ReplayOptions {
    std::string raceFile;
    std::string linesFile;
    int linesPerTick = 0;  // 0: each line at its time of day
    bool startKeys = true;
    // Measuring only: the passes end without their flush to the disk (every
    // write still reaches the file when it is made), so the run costs what
    // it costs without the flushes.
    bool leaveOutFlushes = false;
    bool help = false;  // --help: the usage, nothing timed
};

struct ReplaySummary {
    std::uint64_t lines = 0, dispatched = 0, commands = 0, ticks = 0;
    // Wall time from the end of the timing set-up to the end, per line.
    double usPerLine = 0;
    // The process's processor time over the same span, per line.
    double cpuUsPerLine = 0;
    // The flushes that end the passes which wrote (the files handed to the
    // disk itself): how many, and their wall time per line. Their processor
    // time is the kernel's work of the flush, which depends on the disk (next
    // to nothing on a RAM disk) and on what else waits to be written there.
    // It is not read around each flush (a read of the processor clock is a
    // system call, a pair per flush would weigh on the figure it serves):
    // a run with the flushes left out gives the processor time without them
    // (cpu_us_per_line_unflushed), and the flushes' own is the difference
    // with a run that makes them.
    bool flushesLeftOut = false;
    std::uint64_t flushes = 0;  // made, or left out
    double flushUsPerLine = 0;
    double worstPassUs = 0;  // the longest single tick of the timing loop
    // The timing set-up (the session loaded and its first tick), apart from
    // the lines: its wall time and the process's processor time.
    double setUpUs = 0;
    double setUpCpuUs = 0;
    long peakKb = 0;
    // The operator commands of the lines file during which a box was
    // answered No or Cancel or the program showed a message instead: what
    // the answers declined or the program refused.
    std::uint64_t commandsDeclined = 0;
    std::string text() const;
};

// The largest lines file taken: a day of racing is a few hundred kilobytes
// of timer lines, and every line not blank is kept while the race is timed.
inline constexpr std::uint64_t kMaxLinesFileBytes = 8ull << 20;

// The bytes of the lines file; false with the reason (naming the path) when
// the path names no ordinary file (a folder, a device such as /dev/zero, a
// pipe), the file holds more than maxBytes, or a line is longer than any
// timer line.
bool readLinesFile(const std::string& path, std::uint64_t maxBytes, std::string& bytes, std::string& why);

// Reads the arguments of vexal-replay; false (and a message) when they are wrong.
bool parseReplayArguments(const std::vector<std::string>& args, ReplayOptions& options, std::string& error);

// Times the race from the lines; 0 when done, non-zero after a message on err
// when the race cannot be opened or timing cannot start.
int runReplay(const ReplayOptions& options, ReplaySummary& summary, std::ostream& err);

// The whole program: arguments, replay, the summary line on out. peakKb
// reads the process's peak memory, which only the platform knows.
int replayMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<long()>& peakKb = {});

}  // namespace vexal
