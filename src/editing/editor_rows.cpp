/*
 * Looks up which boxes, labels and read-outs a form row owns, numbers the read-outs of a section,
 * and builds time-of-day texts from four boxes or from seconds. The section functions compute the
 * same read-out numbers that the keyword table lists, so a change to one needs the other. The
 * constant table is the only thing kept between calls.
 */
#include "editing/editor_rows.h"

#include <algorithm>
#include <vector>

#include "common/text_routines.h"
#include "common/time_routines.h"

namespace vexal {

namespace {

struct RowEntry {
    // Must be in capitals: rowControls capitalizes only the caller's keyword before comparing.
    std::vector<const char*> keywords;
    RowControls controls;
};

const std::vector<RowEntry>& rowTable() {
    // Numbers follow the field order of RowControls: boxes, labels, read-outs, each as first and
    // last. The pair 0, -1 is an empty range.
    static const std::vector<RowEntry> rows = {
        {{"STATUS1"}, {0, 0, 0, 0, 0, -1}},
        {{"STATUS2"}, {1, 1, 1, 1, 0, -1}},
        {{"START1"}, {2, 5, 6, 10, 0, -1}},
        {{"START2"}, {10, 13, 16, 20, 0, -1}},
        {{"FINISH1", "FIN1", "FINI1"}, {6, 9, 11, 15, 2, 2}},
        {{"FINISH2", "FIN2", "FINI2"}, {14, 17, 21, 25, 3, 3}},
        {{"SPEED0", "SPEEDS", "INTS", "INT0"}, {18, 21, 28, 33, 5, 5}},
        {{"SPEED6", "SPEEDF", "INTF", "INT6"}, {22, 25, 34, 39, 6, 6}},
        {{"INT1"}, {26, 29, 40, 49, 7, 7}},
        {{"INT2"}, {34, 37, 54, 58, 9, 10}},
        {{"INT3"}, {42, 45, 63, 67, 12, 13}},
        {{"INT4"}, {50, 53, 72, 76, 15, 16}},
        {{"INT5"}, {58, 61, 81, 85, 18, 19}},
        {{"SPEED1", "SPD1"}, {30, 33, 50, 53, 8, 8}},
        {{"SPEED2", "SPD2"}, {38, 41, 59, 62, 11, 11}},
        {{"SPEED3", "SPD3"}, {46, 49, 68, 71, 14, 14}},
        {{"SPEED4", "SPD4"}, {54, 57, 77, 80, 17, 17}},
        {{"SPEED5", "SPD5"}, {62, 65, 86, 89, 20, 20}},
    };
    return rows;
}

}  // namespace

// Sections 2 to 5 hold three read-outs each: section 3 has 12 elapsed, 13 difference, 14 speed.
// Section 1 has no difference, and the formula would give it 6, the finish speed.
int elapsedReadout(int section) {
    if (section == 1) return 7;
    if (section >= 2 && section <= 5) return 3 * section + 3;
    return -1;
}

int differenceReadout(int section) {
    return section >= 2 && section <= 5 ? 3 * section + 4 : -1;
}

int speedReadout(int section) {
    if (section == 0) return 5;
    if (section == 6) return 6;
    if (section >= 1 && section <= 5) return 3 * section + 5;
    return -1;
}

// On false, out keeps whatever the caller had in it.
bool rowControls(const std::string& keyword, RowControls& out) {
    const std::string k = upperAscii(keyword);
    for (const auto& row : rowTable()) {
        for (const char* name : row.keywords) {
            if (k == name) {
                out = row.controls;
                return true;
            }
        }
    }
    return false;
}

std::string JoinTimeFields(const std::string& hour, const std::string& minute, const std::string& second,
                           const std::string& decimals, int fracLen) {
    const std::string h = TrimStr(hour);
    if (h.empty()) return {};
    std::string hourText = TrimStr(h.size() > 2 ? h.substr(h.size() - 2) : h);
    std::string minuteText = twoDigitPart(minute);
    std::string secondText = twoDigitPart(second);
    int hv = static_cast<int>(SafeVal(hourText));
    int mv = static_cast<int>(SafeVal(minuteText));
    int sv = static_cast<int>(SafeVal(secondText));
    if (mv > 59) {
        ++hv;
        mv -= 60;
        hourText = twoDigits(hv);
        minuteText = twoDigits(mv);
    }
    // Runs after the minutes carry because it can push them past 59 again: 10:59:75 becomes
    // 11:00:15.
    if (sv > 59) {
        ++mv;
        if (mv > 59) {
            ++hv;
            mv -= 60;
            hourText = twoDigits(hv);
        }
        sv -= 60;
        minuteText = twoDigits(mv);
        secondText = twoDigits(sv);
    }
    const std::size_t n = static_cast<std::size_t>(std::clamp(fracLen, 0, 9));
    // Pads or cuts, never rounds: with three decimals "5" gives "500" and "1239" gives "123".
    const std::string dec = (TrimStr(decimals) + "000000000").substr(0, n);
    return hourText + ":" + minuteText + ":" + secondText + "." + dec;
}

std::string editorTimeOfDay(double seconds, int fracLen) {
    if (seconds <= -1) return {};
    return SecsToTime(seconds, fracLen, 0);
}

}  // namespace vexal
