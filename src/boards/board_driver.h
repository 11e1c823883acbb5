#pragma once
// The board output driver: the one way every text reaches the two
// scoreboards. Callers say what one course's boards should show (a result, a
// running time, nothing, the time of day); the driver decides whether anything
// goes out at all (forerunners, boards off, a repeat, a result still held),
// builds each board's line, applies the per-model rules, opens, sends and
// closes the boards' ports, and handles the boards' failures.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "boards/board_settings.h"
#include "boards/display_test_text.h"
#include "common/boxes.h"
#include "common/clock.h"

namespace vexal {

class Boxes;
class Clock;

// Board 1 is the 1st display board ("DISPLAY", DspBoard), board 2 the 2nd
// ("MATRIX", MtxBoard).
inline constexpr int DisplayBoard = 1;
inline constexpr int MatrixBoard = 2;

// The boards' serial ports as the device layer offers them (DeviceIO with
// "DISPLAY" or "MATRIX"). A link failure sets the device layer's
// communications-error flag; a run-time error the operator must see (such as
// a port that does not exist) is thrown as a VexalError (number 64 for no
// such port, 24 for a board not connected).
class BoardLinks {
public:
    virtual ~BoardLinks() = default;
    virtual void open(int board, const std::string& openText) = 0;
    // onTimerPort: the board is on the timer's port, which the driver neither
    // opens nor closes; what a send there does is the device layer's rule.
    virtual void send(int board, const std::string& text, bool onTimerPort) = 0;
    virtual void close(int board) = 0;
    // The communications-error flag (1 after a failed operation).
    virtual int commsError() const = 0;
    virtual void setCommsError(int value) = 0;
};

// BoardLinks over the device layer's one entry: any type with
// DeviceIO(device, text, operation) and a CommsError member.
template <class DeviceLayer>
class DeviceBoardLinks final : public BoardLinks {
public:
    explicit DeviceBoardLinks(DeviceLayer& devices) : devices_(devices) {}
    void open(int board, const std::string& openText) override { devices_.DeviceIO(name(board), openText, "OPEN"); }
    void send(int board, const std::string& text, bool) override { devices_.DeviceIO(name(board), text, "SEND"); }
    void close(int board) override { devices_.DeviceIO(name(board), "", "CLOSE"); }
    int commsError() const override { return devices_.CommsError; }
    void setCommsError(int value) override { devices_.CommsError = value; }

private:
    static const char* name(int board) { return board == 2 ? "MATRIX" : "DISPLAY"; }
    DeviceLayer& devices_;
};

// What the driver reads of other parts of the program, each while it runs.
class BoardDriverHooks {
public:
    virtual ~BoardDriverHooks() = default;
    virtual bool timingActive() const = 0;   // the timing screen is loaded
    virtual bool timerLinkOpen() const = 0;  // the timer's link is open
    virtual int bibWidth() const = 0;        // racer import's bib width (3 when empty)
    // The driver's 0.1 s pause before a result (a wait that runs no events):
    // the program's one pause, which the timing desk owns.
    virtual void pause(std::int64_t ms) = 0;
};

// BoardsInUse's answer.
struct BoardsInUseInfo {
    int row = 0;
    int column = 0;
    std::string caption;
};

class BoardDriver {
public:
    BoardDriver(const Clock& clock, Boxes& boxes, BoardSettings& boards, const BoardRaceView& race, BoardLinks& links,
                BoardDriverHooks& hooks);

    const BoardDriverHooks& hooks() const { return hooks_; }

    // While not 0 a Blue-course result is sent again even when it repeats the
    // last one (the timing loop sets it when no Blue racer is running).
    int ForceBoardSend = 0;

    // Course 1 Blue, 2 Red. A result call passes bib and timeText (and rank);
    // a running call onCourseBib and onCourseTime (seconds "00065.43"); a
    // time-of-day call onCourseBib "998" and the time of day in onCourseTime;
    // a clearing call nothing. An empty timeText of a result or clearing call
    // is set to eight blanks. timerPortName is the timer's serial port: a
    // board on it is never opened or closed here. keepOpen != 0 keeps the
    // boards' ports open between calls.
    void SendDisplayBoards(int course, const std::string& bib, std::string& timeText, const std::string& rankText,
                           int category, const std::string& onCourseBib, const std::string& onCourseTime,
                           const std::string& timerPortName, int keepOpen);
    // The same for callers whose time text is not a variable of their own.
    void SendDisplayBoards(int course, const std::string& bib, const std::string& timeText, const std::string& rankText,
                           int category, const std::string& onCourseBib, const std::string& onCourseTime,
                           const std::string& timerPortName, int keepOpen);

    // Either board has a model.
    bool BoardsConfigured() const;
    // 1 with where and how the board switch is shown when a board has a
    // model, else 0 (row 0).
    int BoardsInUse(BoardsInUseInfo& info) const;
    // Turns the boards' switch off when a board has a model.
    void SwitchBoardsOff();

    // The driver's memory between calls.
    struct SendState {
        std::array<std::string, 3> LastText{};    // [1] Blue, [2] Red: last result accepted
        std::optional<std::int64_t> HoldUntilMs;  // monotonic ms the last result is held until
        int DspPortOpen = 0;                      // -1 while kept open
        int MtxPortOpen = 0;
    };
    const SendState& state() const { return state_; }

private:
    bool sendOnce(int course, const std::string& bib, const std::string& timeText, const std::string& rankText,
                  int category, const std::string& onCourseBib, const std::string& onCourseTime,
                  const std::string& timerPortName, int keepOpen, bool running, bool timeOfDay);
    bool handleBoardError();
    std::string runningTimeText(const std::string& onCourseTime) const;
    std::string blankUnshownDecimals(const BoardCfg& board, std::string line) const;
    std::string resultRules(const BoardCfg& board, int course, std::string line) const;
    std::string timeOfDayText(const BoardCfg& board, const std::string& timeOfDay) const;
    int& portFlag(int board) { return board == DisplayBoard ? state_.DspPortOpen : state_.MtxPortOpen; }
    const BoardCfg& boardCfg(int board) const;

    BoardSettings& boards_;
    const BoardRaceView& race_;
    BoardLinks& links_;
    const Clock& clock_;
    Boxes& boxes_;
    BoardDriverHooks& hooks_;
    SendState state_;
};

}  // namespace vexal
