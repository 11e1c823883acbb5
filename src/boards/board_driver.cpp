/*
 * Takes what one course should show and turns it into bytes on up to two scoreboard ports.
 * SendDisplayBoards applies the gates, tells a result from a running time or a clearing call, and
 * drops repeats and calls that fall inside a hold. What passes goes to sendOnce, which opens the
 * ports, builds both texts, sends them and closes the ports unless told to keep them open.
 * Run-time errors in these steps go to handleBoardError, where the operator retries or gives up.
 * The last results, the hold and the port flags live in state_ between calls, and giving up turns
 * off the shared BoardsOn switch.
 */
#include "boards/board_driver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "boards/board_lines.h"
#include "common/boxes.h"
#include "common/clock.h"
#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"

namespace vexal {

namespace {

using namespace boardchar;

// Follows the board's own Settings directly in the open text, so the leading comma is what
// separates the two.
constexpr const char* kOpenSuffix = ",DS0,CS0,CD0,RB8992";
constexpr std::int64_t kResultPauseMs = 100;

// Compared untrimmed: the model names tested this way are five characters wide, with a blank after
// shorter ones such as "ALGE " and "RTNM ".
bool isTag(const BoardCfg& b) {
    return b.Model == "HL970" || b.Model == "HL980";
}

// Brings a port name into one form, so " com1" and "COM1" count as the same port. Two empty names
// also come out equal.
std::string samePort(const std::string& port) {
    return upperAscii(TrimStr(port));
}

// One row of a TAG board. With a two-digit address and eight characters it is 1 + 2 + 8 + 1 = 12
// bytes, so the widths 12, 24 and 48 mean one, two and four rows.
std::string row(const std::string& address, const std::string& content) {
    return std::string(1, STX) + address + content + LF;
}

// resultRules uses this to turn a blank row of address 13 into rows 23, 33 and 43. It changes
// every match, which works because the rest of such a row is blanks, a 3 and control characters.
std::string replaceAll(std::string text, char from, char to) {
    for (char& c : text) {
        if (c == from) c = to;
    }
    return text;
}

// substr throws when it starts beyond the end, so a time of day that is too short gives an empty
// piece here instead.
std::string mid(const std::string& text, size_t from, size_t count) {
    return from < text.size() ? text.substr(from, count) : std::string();
}

}  // namespace

// The driver keeps references to everything it is given, so all six objects must outlive it.
BoardDriver::BoardDriver(const Clock& clock, Boxes& boxes, BoardSettings& boards, const BoardRaceView& race,
                         BoardLinks& links, BoardDriverHooks& hooks)
    : boards_(boards), race_(race), links_(links), clock_(clock), boxes_(boxes), hooks_(hooks) {}

// A number other than DisplayBoard means the matrix board, as in portFlag.
const BoardCfg& BoardDriver::boardCfg(int board) const {
    return board == DisplayBoard ? boards_.DspBoard : boards_.MtxBoard;
}

bool BoardDriver::BoardsConfigured() const {
    return boardInUse(boards_.DspBoard) || boardInUse(boards_.MtxBoard);
}

int BoardDriver::BoardsInUse(BoardsInUseInfo& info) const {
    const bool first = boardInUse(boards_.DspBoard);
    const bool second = boardInUse(boards_.MtxBoard);
    Texts& texts = boxes_.texts();
    if (first && second) {
        info = {22, 53, " " + texts.ResText(2386)};
    } else if (first) {
        info = {26, 48, " " + texts.ResText(2385)};
    } else if (second) {
        info = {27, 48, " " + texts.ResText(2387)};
    } else {
        // Only the row is reset; column and caption keep what the caller's info held.
        info.row = 0;
        return 0;
    }
    return 1;
}

void BoardDriver::SwitchBoardsOff() {
    BoardsInUseInfo info;
    // The position and caption are thrown away and only the yes or no counts. Without a model on
    // either board the switch stays as it was.
    if (BoardsInUse(info) == 1) boards_.BoardsOn = 0;
}

void BoardDriver::SendDisplayBoards(int course, const std::string& bib, const std::string& timeText,
                                    const std::string& rankText, int category, const std::string& onCourseBib,
                                    const std::string& onCourseTime, const std::string& timerPortName, int keepOpen) {
    // The copy receives the eight blanks that an empty time is set to. Being a non-const variable
    // it also selects the other overload; passing timeText itself would make this function call
    // itself without end.
    std::string time = timeText;
    SendDisplayBoards(course, bib, time, rankText, category, onCourseBib, onCourseTime, timerPortName, keepOpen);
}

void BoardDriver::SendDisplayBoards(int course, const std::string& bib, std::string& timeText,
                                    const std::string& rankText, int category, const std::string& onCourseBib,
                                    const std::string& onCourseTime, const std::string& timerPortName, int keepOpen) {
    if (course != 1 && course != 2) return;

    // Gates: nothing goes out for forerunners, without a board, with the
    // boards switched off, or for a negative bib.
    if (category > 0 && race_.forerunnerCategory(category)) return;
    const BoardCfg& dsp = boards_.DspBoard;
    const BoardCfg& mtx = boards_.MtxBoard;
    if (dsp.Width <= 0 && mtx.Width <= 0) return;
    if (boards_.BoardsOn == 0) return;
    const std::string bibTrim = TrimStr(bib);
    // A blank bib passes, since running and clearing calls carry none.
    if (!bibTrim.empty() && LeadingNumber(bibTrim) < 0) return;

    // Holds and repeats run on the monotonic clock: a result held just before
    // midnight must not block running times until the next day.
    const std::int64_t now = clock_.monotonicMs();
    bool running = false;
    // A bib or a time makes the call a result, whatever the on-course arguments hold. The sizes
    // are untrimmed, so a text of blanks also comes in here and is dropped further down.
    if (bib.size() + timeText.size() > 0) {
        // The rank is not part of the key: the same bib and time with a new rank still count as a
        // repeat.
        std::string key = bib + timeText;
        if (dsp.Model == "ALGEA") key.insert(0, dsp.BoardAddr[static_cast<size_t>(course)]);
        if (course == 1) {
            if (ForceBoardSend == 0 && key == state_.LastText[1]) return;
        } else if (key == state_.LastText[2]) {
            // ForceBoardSend has no effect on the Red course, where a repeat is dropped in any
            // case.
            return;
        }
        // One board showing both courses side by side: a result of either
        // course waits while the last result of either course is held.
        const bool sharedBoard =
            race_.dualType() == 1 && (TrimStr(dsp.Model) == "RTNM" || (isTag(dsp) && dsp.Width == 48));
        if (sharedBoard) {
            // Without an earlier hold the deadline becomes now, so the test below lets the result
            // through.
            if (!state_.HoldUntilMs) state_.HoldUntilMs = now;
            // The key is not stored yet, so the same result offered again after the hold still
            // counts as new.
            if (now < *state_.HoldUntilMs) return;
        }
        hooks_.pause(kResultPauseMs);
        if (TrimStr(key).empty()) return;
        state_.LastText[static_cast<size_t>(course)] = key;
        // The clock is read again because the pause has used up time since now was taken. One unit
        // is a hundred-thousandth of a second, so a delay of 2.5 s is 250000 units, or 2500 ms.
        state_.HoldUntilMs = clock_.monotonicMs() + toUnits(boards_.DspDelay) / 100;
    } else if (onCourseBib.size() + onCourseTime.size() > 0) {
        // A running time that arrives inside the hold is dropped, not kept for later.
        if (state_.HoldUntilMs && *state_.HoldUntilMs > now) return;
        running = true;
    } else {
        // Clearing: the next result of the course goes out even if it repeats.
        state_.LastText[static_cast<size_t>(course)].clear();
    }
    const bool timeOfDay = running && TrimStr(onCourseBib) == "998";
    if (!running && timeText.empty()) timeText = std::string(8, ' ');

    // The outcome is not read here; callers learn of a failure from the links'
    // communications-error flag.
    sendOnce(course, bib, timeText, rankText, category, onCourseBib, onCourseTime, timerPortName, keepOpen, running,
             timeOfDay);
}

// Shows the error to the operator and returns true when the step should be tried again. It reads
// the exception being handled, so it must be called from inside a catch block.
bool BoardDriver::handleBoardError() {
    ErrorState& errors = boxes_.errors();
    errors.recordException(std::current_exception(), "SendDisplayBoards");
    errors.ErrFlag = 1;
    Texts& texts = boxes_.texts();
    std::string reason;
    if (errors.ErrNumber == 64) {
        reason = texts.ResText(1288);
    } else if (errors.ErrNumber == 24) {
        reason = texts.ResText(1289);
    } else {
        reason = errors.ErrDesc;
    }
    // Retry tries the failed operation again; any other answer gives the
    // board up, so an error that does not go away cannot bring the box back
    // for ever.
    const int answer = boxes_.ButtonBox(texts.ResText(1290) + "\r\n" + reason, texts.ResText(1100), texts.ResText(2012),
                                        texts.ResText(1082));
    if (answer == 1) return true;
    // With the switch off, later calls end at the gates of SendDisplayBoards, so the operator is
    // not asked again for each new time.
    boards_.BoardsOn = 0;
    if (hooks_.timerLinkOpen()) SwitchBoardsOff();
    return false;
}

// Turns the timer's seconds into the clock text of a running time. With an increment of 0.1,
// "00065.43" becomes 6543 hundredths, is cut to 6540 and goes out as the text of 65.40 seconds;
// with an increment of 1 it is cut to 6500.
std::string BoardDriver::runningTimeText(const std::string& onCourseTime) const {
    // Hundredths, rounded as the five-digit seconds text shows them, then cut
    // (never rounded) to the increment shown.
    TimeUnits hundredths = roundUnits(toUnits(TimeToSecs(onCourseTime)), 2) / 1000;
    // The limits sit just below 1 and 0.1, so an increment stored slightly short of those values
    // still matches. A smaller increment keeps both decimals.
    if (boards_.DspIncrement > 0.99) {
        hundredths -= hundredths % 100;
    } else if (boards_.DspIncrement > 0.09 && boards_.DspIncrement < 1) {
        hundredths -= hundredths % 10;
    }
    return SecsToTime(fromUnits(hundredths * 1000), 2, 0);
}

// runningTimeText leaves zeros in the places it cuts; here they become blanks, so 1:05.40 shows as
// "1:05.4 " in tenths and as "1:05.  " in whole seconds. Overwriting in place keeps the line's
// length and the position of whatever follows.
std::string BoardDriver::blankUnshownDecimals(const BoardCfg& board, std::string line) const {
    if (board.Model == "HL970" || board.Model == "HL980" || board.Model == "HL990" || board.Model == "OTHER") {
        return line;
    }
    const size_t dot = line.find('.');
    if (dot == std::string::npos) return line;
    if (boards_.DspIncrement > 0.99) {
        for (size_t i = dot + 1; i <= dot + 2 && i < line.size(); ++i) line[i] = ' ';
    } else if (boards_.DspIncrement > 0.09 && boards_.DspIncrement < 1) {
        if (dot + 2 < line.size()) line[dot + 2] = ' ';
    }
    return line;
}

// Blanks a result line that holds no real result. It goes by the look of the finished line, not by
// the arguments, so it depends on the exact layout that BuildBoardLine produces.
std::string BoardDriver::resultRules(const BoardCfg& board, int course, std::string line) const {
    if (board.Model == "ALGE " || board.Model == "DLINE" || board.Model == "RTNM ") {
        // A line without a bib is a blank board: no zeros, colons or points.
        if (line.rfind("000", 0) == 0) {
            // BuildBoardLine pads an empty bib to "000" in three places, so "000 0:00.00" turns
            // wholly to blanks, while bib 5 goes out as "005" and is left alone.
            for (char& c : line) {
                if (c == '0' || c == ':' || c == '.') c = ' ';
            }
        }
        return line;
    }
    if (!isTag(board)) return line;

    const std::string& address = board.BoardAddr[static_cast<size_t>(course)];
    std::string blankRow = row("13", std::string(8, ' '));
    // With more than one course board, the first character of the course's address takes the place
    // of the 1 in the row address.
    if (board.CourseBoards > 1 && !address.empty()) blankRow[1] = address[0];
    // A zero time can be split between two rows: " 0:00", LF and STX end one row and start the
    // next, whose address 23 or 43 is then followed by ".00" or ":00".
    const std::string zeroCross = std::string(" 0:00") + LF + STX;
    switch (board.Width) {
        case 12:
            if (line.find("0:00.00") != std::string::npos || line.find("0:00:00") != std::string::npos) {
                const bool timing = hooks_.timingActive();
                if (board.CourseBoards > 0 && timing) {
                    // A one-character address, the 3 and eight characters of text between STX and
                    // LF again make a row of 12 bytes.
                    line = std::string(1, STX) + address + (race_.dualType() >= 3 ? "3 WINNER " : "3        ") + LF;
                } else {
                    line = blankRow;
                }
            }
            break;
        case 24:
            if (line.find(zeroCross + "23.00") != std::string::npos ||
                line.find(zeroCross + "23:00") != std::string::npos) {
                line = blankRow + replaceAll(blankRow, '1', '2');
            }
            break;
        case 48:
            if (line.find(zeroCross + "43.00") != std::string::npos ||
                line.find(zeroCross + "43:00") != std::string::npos) {
                line = blankRow + replaceAll(blankRow, '1', '2') + replaceAll(blankRow, '1', '3') +
                       replaceAll(blankRow, '1', '4');
            }
            break;
        default:
            break;
    }
    return line;
}

// RTNM and TAG boards show the time of day; other models get an empty text, which sendOnce does
// not send.
std::string BoardDriver::timeOfDayText(const BoardCfg& board, const std::string& timeOfDay) const {
    const std::string t = TrimStr(timeOfDay);
    const std::string first8 = t.substr(0, std::min<size_t>(8, t.size()));
    // 26 + 8 + 38 places make 72 before the CR, the same length as the blank text for bib 999.
    if (TrimStr(board.Model) == "RTNM") return std::string(26, ' ') + first8 + std::string(38, ' ') + CR;
    if (!isTag(board)) return {};
    const std::string blank8(8, ' ');
    // The eight characters are centred across two displays: 12:34:56 becomes "    12:3" and "4:56
    // ".
    const std::string top = row("13", "    " + mid(t, 0, 4)) + row("23", mid(t, 4, 4) + "    ");
    switch (board.Width) {
        case 12:
            return row("13", first8);
        case 24:
            return top;
        case 48:
            return top + row("33", blank8) + row("43", blank8);
        default:
            return row("13", blank8) + row("23", blank8) + row("33", blank8) + row("43", blank8);
    }
}

// Carries one accepted call through to the ports. Both texts are built before the first is sent,
// so a failure while building leaves the boards as they were. After a failure it returns false
// with the communications-error flag set.
bool BoardDriver::sendOnce(int course, const std::string& bib, const std::string& timeText, const std::string& rankText,
                           int category, const std::string& onCourseBib, const std::string& onCourseTime,
                           const std::string& timerPortName, int keepOpen, bool running, bool timeOfDay) {
    const std::string timerPort = samePort(timerPortName);
    auto onTimerPort = [&](int b) { return samePort(boardCfg(b).ComPort) == timerPort; };
    auto inUse = [&](int b) { return boardCfg(b).Width > 0; };

    // Runs one step of the send; a run-time error is shown in the error box
    // and the step tried again until the operator gives the boards up.
    auto guarded = [&](const std::function<void()>& step) {
        for (;;) {
            try {
                step();
                return true;
            } catch (const ProgramAborted&) {
                // An abort of the program must get past the catch-all below, so this handler has
                // to stand before it.
                throw;
            } catch (...) {
                if (!handleBoardError()) return false;
            }
        }
    };
    // After giving up: the driver's own ports are closed and the callers see
    // a communications failure.
    auto abandon = [&] {
        for (int b : {DisplayBoard, MatrixBoard}) {
            if (!inUse(b) || onTimerPort(b) || portFlag(b) == 0) continue;
            try {
                // An error while closing is swallowed, so the other board's port is still closed
                // and the flag below still set.
                links_.close(b);
            } catch (...) {
            }
            portFlag(b) = 0;
        }
        // Set after the closes, so the callers read 1 whatever a close does to the flag.
        links_.setCommsError(1);
    };

    // Open the ports.
    links_.setCommsError(0);
    for (int b : {DisplayBoard, MatrixBoard}) {
        if (!inUse(b) || onTimerPort(b)) continue;
        // The port is still open from an earlier call that kept it.
        if (keepOpen != 0 && portFlag(b) != 0) continue;
        if (!guarded([&] { links_.open(b, boardCfg(b).Settings + kOpenSuffix); })) return abandon(), false;
        // A link can also fail without throwing, by setting the flag. That ends the call without
        // another try at opening.
        portFlag(b) = links_.commsError() == 0 ? -1 : 0;
        if (links_.commsError() != 0) {
            guarded([&] { links_.close(b); });
            portFlag(b) = 0;
            links_.setCommsError(1);
            return false;
        }
    }

    std::array<std::string, 3> text{};
    if (timeOfDay) {
        for (int b : {DisplayBoard, MatrixBoard}) {
            if (inUse(b)) text[static_cast<size_t>(b)] = timeOfDayText(boardCfg(b), onCourseTime);
        }
    } else {
        // The racer's name, read into a record of the look-up's own.
        const std::string showBib = !TrimStr(bib).empty() ? bib : !TrimStr(onCourseBib).empty() ? onCourseBib : "";
        std::string racerName;
        std::string foundBib;
        const int bibWidth = hooks_.bibWidth();
        const std::string testName = boxes_.texts().ResText(2372);
        if (!guarded([&] {
                // Returns the bib that is tested for 999 below and fills in the racer's name.
                foundBib = DisplayTestText(race_, boards_, bibWidth, testName, showBib, racerName, category);
            })) {
            return abandon(), false;
        }

        const std::string runningTime = running ? runningTimeText(onCourseTime) : std::string();
        for (int b : {DisplayBoard, MatrixBoard}) {
            if (!inUse(b)) continue;
            const BoardCfg& cfg = boardCfg(b);
            std::string line;
            const bool built = guarded([&] {
                if (running) {
                    // The affiliation is passed empty here and for results, so A places in the
                    // template go out blank.
                    line = BuildBoardLine(cfg, course, onCourseBib, runningTime, "", racerName, "");
                    line = blankUnshownDecimals(cfg, line);
                } else {
                    line = BuildBoardLine(cfg, course, bib, timeText, rankText, racerName, "");
                    line = resultRules(cfg, course, line);
                }
            });
            if (!built) return abandon(), false;
            text[static_cast<size_t>(b)] = line;
        }
        // Bib 999 is the blank-board marker.
        if (TrimStr(foundBib) == "999") {
            // This replaces both lines just built; a board not in use is still skipped by the send
            // loop.
            text[1] = text[2] = std::string(72, ' ') + CR;
        }
    }

    // Send; a board that fails ends the call and the other board gets nothing.
    for (int b : {DisplayBoard, MatrixBoard}) {
        if (!inUse(b)) continue;
        const std::string& out = text[static_cast<size_t>(b)];
        if (out.empty()) continue;
        if (!guarded([&] { links_.send(b, out, onTimerPort(b)); })) return abandon(), false;
        if (links_.commsError() != 0) {
            if (!onTimerPort(b)) {
                // Closing the port and clearing its flag makes the next call open it afresh. The
                // timer's port is left alone.
                guarded([&] { links_.close(b); });
                portFlag(b) = 0;
            }
            links_.setCommsError(1);
            return false;
        }
    }

    if (keepOpen == 0) {
        for (int b : {DisplayBoard, MatrixBoard}) {
            if (!inUse(b) || onTimerPort(b)) continue;
            if (!guarded([&] { links_.close(b); })) return abandon(), false;
            portFlag(b) = 0;
        }
    }
    return true;
}

}  // namespace vexal
