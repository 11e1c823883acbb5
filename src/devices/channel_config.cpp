/*
 * Turns the operator's edits of seven rows of channel codes and trap lengths into checked race
 * settings. Load fills the text fields from the settings; the change and focus handlers then work
 * on those texts alone and share MissingLengthRow, LastChangedChannel and focusRequest to steer
 * the operator back to a field. Okay checks the texts again, since the handlers warn but do not
 * block, and then writes to the settings and saves the header.
 */
#include "devices/channel_config.h"

#include <cctype>

#include "common/text_routines.h"

namespace vexal {

namespace {

// Cuts without trimming, so a leading blank uses up one of the three places: "c12x" gives "C12",
// but " c12" gives " C1".
std::string capitals(const std::string& text) {
    std::string out = text;
    for (auto& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (out.size() > 3) out.resize(3);
    return out;
}

// The codes of each row in the race settings: location and trap.
constexpr ChannelCode locationCode[TimerConfigForm::Rows] = {kChanStart, kChanInt1, kChanInt2,  kChanInt3,
                                                             kChanInt4,  kChanInt5, kChanFinish};
constexpr ChannelCode trapCode[TimerConfigForm::Rows] = {kChanSpd0, kChanSpd1, kChanSpd2, kChanSpd3,
                                                         kChanSpd4, kChanSpd5, kChanSpd6};

}  // namespace

// An empty text gives three blanks, which is how Okay stores a place without a code.
std::string channelCodeField(const std::string& text) {
    std::string c = TrimStr(text);
    if (c.size() > 3) c.resize(3);
    c.resize(3, ' ');
    return c;
}

TimerConfigForm::TimerConfigForm(RaceSettings& race, TrapFlags& traps, Boxes& boxes, RaceHeaderStore& header,
                                 TimerSetupHooks& hooks)
    : race_(race), traps_(traps), boxes_(boxes), header_(header), hooks_(hooks) {}

std::string TimerConfigForm::lengthText(double metres) {
    return TrimStr(STRNUM(metres, -3, 2));
}

double TimerConfigForm::lengthValue(int r) const {
    return SafeVal(TrapLen[static_cast<std::size_t>(r)]);
}

void TimerConfigForm::Load() {
    Channel.fill({});
    TrapLen.fill({});
    intervalRowsEnabled = race_.RaceType == 2 && race_.StartKind == 0;
    const auto& codes = race_.ChannelCodes;
    for (int r = 0; r < Rows; ++r) {
        // Rows not in use keep empty texts here even if the settings still hold codes for them.
        if (!rowInUse(r)) continue;
        chan(r) = TrimStr(codes[locationCode[r]]);
        chan(r + TrapField) = TrimStr(codes[trapCode[r]]);
        len(r) = lengthText(race_.TrapDistance[static_cast<std::size_t>(r)]);
    }
    // A trap row after the start or the finish shows exactly when it has a code.
    startTrapShown = finishTrapShown = true;
    SavedStartTrap = SavedFinishTrap = {};
    // Both traps are first hidden the way the buttons do it, which moves code and length into the
    // Saved fields; a trap that had a code is then brought back from there. One without a code
    // stays hidden with length "0.00", whatever distance was stored.
    cmdTrap(10);
    cmdTrap(16);
    if (!SavedStartTrap.empty()) cmdTrap(0);
    if (!SavedFinishTrap.empty()) cmdTrap(6);
    LastChangedChannel = -1;
    MissingLengthRow = -1;
    focusRequest = -1;
}

// Disabling empties the trap's code field, so a hidden trap neither clashes with other codes nor
// gets stored. Enabling with nothing remembered shows the row as it was left, without a code.
void TimerConfigForm::cmdTrap(int index) {
    switch (index) {
        case 0:
            startTrapShown = true;
            if (!SavedStartTrap.empty()) {
                chan(10) = SavedStartTrap;
                len(0) = SavedStartTrapLen;
            }
            break;
        case 6:
            finishTrapShown = true;
            if (!SavedFinishTrap.empty()) {
                chan(16) = SavedFinishTrap;
                len(6) = SavedFinishTrapLen;
            }
            break;
        case 10:
            SavedStartTrap = TrimStr(chan(10));
            SavedStartTrapLen = TrimStr(len(0));
            chan(10).clear();
            len(0) = "0.00";
            startTrapShown = false;
            // A length still owed by the row being hidden is dropped, or the next focus move would
            // ask for it in a hidden field.
            if (MissingLengthRow == 0) MissingLengthRow = -1;
            break;
        case 16:
            SavedFinishTrap = TrimStr(chan(16));
            SavedFinishTrapLen = TrimStr(len(6));
            chan(16).clear();
            len(6) = "0.00";
            finishTrapShown = false;
            if (MissingLengthRow == 6) MissingLengthRow = -1;
            break;
        default:
            break;
    }
}

// More than a test: a false result may also forget a remembered trap code. An empty field is never
// a duplicate.
bool TimerConfigForm::DuplicateChannel(int index) {
    const std::string text = TrimStr(chan(index));
    if (text.empty()) return false;
    for (int k = 0; k < FieldCount; ++k) {
        if (k == index || !isField(k)) continue;
        if (TrimStr(chan(k)) == text) return true;
    }
    // No duplicate: a code the operator used elsewhere is no longer the
    // remembered code of a hidden trap.
    if (text == SavedStartTrap) {
        SavedStartTrap.clear();
        SavedStartTrapLen = "0.00";
    }
    if (text == SavedFinishTrap) {
        SavedFinishTrap.clear();
        SavedFinishTrapLen = "0.00";
    }
    return false;
}

void TimerConfigForm::channelChanged(int i, const std::string& text) {
    if (!isField(i)) return;
    chan(i) = capitals(text);
    LastChangedChannel = i;
}

void TimerConfigForm::channelGotFocus(int i) {
    // The trap code of the same row is let through, so the operator can remove the code instead of
    // typing a length. With row 2 owing a length, field 12 may take the focus; another field sends
    // it to 102.
    if (MissingLengthRow >= 0 && i != MissingLengthRow + TrapField) {
        boxes_.ShowMsg(MsgTrapLength);
        focusRequest = TrapLenFocus + MissingLengthRow;
        MissingLengthRow = -1;
    }
}

void TimerConfigForm::channelLostFocus(int i) {
    if (!isField(i)) return;
    // Both fields of a clashing pair test as duplicates; the second condition puts the message on
    // the one changed last.
    if (DuplicateChannel(i) && i == LastChangedChannel) {
        boxes_.ShowMsg(MsgDuplicateChannel);
        focusRequest = LastChangedChannel;
    }
    const bool empty = TrimStr(chan(i)).empty();
    if (i < Rows && empty) {
        // Emptying a location empties the places after it up to interval 5.
        // Rows the race does not use stay empty.
        for (int k = i; k <= 5; ++k) {
            chan(k).clear();
            chan(k + TrapField).clear();
            if (rowInUse(k)) len(k) = "0.00";
        }
    }
    if (i >= TrapField && empty) len(i - TrapField) = "0.00";
    if (i >= TrapField && MissingLengthRow == i - TrapField && empty) MissingLengthRow = -1;
}

void TimerConfigForm::trapLenGotFocus(int row) {
    if (MissingLengthRow >= 0 && MissingLengthRow != row) {
        boxes_.ShowMsg(MsgTrapLength);
        focusRequest = TrapLenFocus + MissingLengthRow;
        // Returns with MissingLengthRow still set, so the other row's length stays owed.
        return;
    }
    if (MissingLengthRow == row) MissingLengthRow = -1;
    // A length of 0 is emptied so that the operator types a fresh number.
    if (!TrimStr(len(row)).empty() && lengthValue(row) == 0) len(row).clear();
}

void TimerConfigForm::trapLenLostFocus(int row) {
    // The debt is worked out afresh. A typed zero is refused at once, while an empty length beside
    // a code is only remembered and raised when another field gets the focus.
    MissingLengthRow = -1;
    const std::string t = TrimStr(len(row));
    const bool trapSet = !TrimStr(chan(row + TrapField)).empty();
    if (!t.empty()) {
        if (!trapSet) {
            len(row).clear();
        } else if (lengthValue(row) == 0) {
            boxes_.ShowMsg(MsgTrapLength);
            focusRequest = TrapLenFocus + row;
        }
    } else if (trapSet) {
        MissingLengthRow = row;
    }
    // Runs last, because the tests above must still tell an emptied length from a zero one.
    if (TrimStr(len(row)).empty()) len(row) = "0.00";
}

bool TimerConfigForm::Okay() {
    for (int i = 0; i < Rows; ++i) {
        if (DuplicateChannel(i) || DuplicateChannel(i + TrapField)) {
            boxes_.ShowMsg(MsgDuplicateChannel);
            return false;
        }
    }
    int count = 0;
    for (int k = 1; k <= 5; ++k) {
        if (TrimStr(chan(k)).empty()) continue;
        // Codes in intervals 1 and 3 fail at k = 3, where count is 1 and 2 was expected. Past this
        // loop the codes fill intervals 1 to count.
        if (k != count + 1) {
            boxes_.ShowMsg(MsgIntervalSkipped);
            return false;
        }
        ++count;
    }
    for (int r = 0; r < Rows; ++r) {
        if (TrimStr(chan(r + TrapField)).empty()) continue;
        if (TrimStr(len(r)).empty() || lengthValue(r) == 0) {
            boxes_.ShowMsg(MsgTrapLength);
            focusRequest = TrapLenFocus + r;
            return false;
        }
    }

    // Every check passed: the whole form is stored at once.
    auto& codes = race_.ChannelCodes;
    auto& dist = race_.TrapDistance;
    for (int r = 0; r < Rows; ++r) {
        if (!rowInUse(r)) continue;
        codes[locationCode[r]] = channelCodeField(chan(r));
        codes[trapCode[r]] = channelCodeField(chan(r + TrapField));
        dist[static_cast<std::size_t>(r)] = TrimStr(chan(r + TrapField)).empty() ? 0.0 : lengthValue(r);
    }
    race_.IntCount = static_cast<std::int16_t>(count);
    // Interval rows the race does not show keep no code: a hidden code would
    // still take pulses while timing (before the finish's) and escape the
    // duplicate check here.
    if (!intervalRowsEnabled) {
        for (int k = 1; k <= 5; ++k) {
            codes[locationCode[k]] = channelCodeField("");
            codes[trapCode[k]] = channelCodeField("");
            dist[static_cast<std::size_t>(k)] = 0;
        }
    }
    // A trap without a code was stored with distance 0, so a positive distance also means that the
    // trap has a code.
    traps_.PushStartActive = dist[0] > 0;
    traps_.FinishTrapActive = dist[6] > 0;
    header_.saveRaceHdr();
    hooks_.returnToMainMenu();
    return true;
}

void TimerConfigForm::Cancel() {
    hooks_.returnToMainMenu();
}

}  // namespace vexal
