/*
 * Tracks the racers on course as one row of slots per section, with a count per section that
 * lookups, removals and moves rely on. setUp sizes the rows for the number of intermediates; the
 * constructor already runs it with 0, so the blank template at (0, 0) exists from the start.
 * Removing and moving both close the gap and blank the vacated last slot, which keeps the occupied
 * slots contiguous from slot 1.
 */
#include "ranking/course_tables.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "common/text_routines.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

// Puts the text into a field of fixed width in characters (padded with
// blanks or cut, never inside an accented letter), in place: the field
// keeps its storage.
void setFixed(std::string& field, const std::string& text, int width) {
    const std::string_view kept = charColumns(text, 1, width);
    field.assign(kept);
    // Padding counts characters, not bytes, so a text with accented letters still lines up
    // although its byte length is larger.
    const int have = charCount(kept);
    if (have < width) field.append(static_cast<std::size_t>(width - have), ' ');
}

}  // namespace

bool OnCourseEntry::isFree() const {
    return RacerText.find_first_not_of(' ') == std::string::npos;
}

std::string OnCourseEntry::bibText() const {
    return TrimStr(std::string_view(RacerText).substr(0, 4));
}

int CourseTables::gateBib() const {
    return static_cast<int>(LeadingNumber(TrimStr(InGateText.substr(0, std::min<std::size_t>(4, InGateText.size())))));
}

int OnCourseEntry::bib() const {
    // atoi skips the leading blanks itself and stops at the trailing ones:
    // the first 4 characters are read as they stand, without a copy.
    char field[5] = {};
    // The zeroed fifth byte ends the text for atoi. A free slot and the ghost racer both give 0,
    // so callers tell them apart with isFree.
    RacerText.copy(field, 4);
    return std::atoi(field);
}

void OnCourseEntry::setRacerText(const std::string& text) {
    setFixed(RacerText, text, kRacerTextWidth);
}
void OnCourseEntry::setRunText(const std::string& text) {
    setFixed(RunText, text, kRunTextWidth);
}
void OnCourseEntry::setRun1Text(const std::string& text) {
    setFixed(Run1Text, text, kRunTextWidth);
}
void OnCourseEntry::setIntervalText(const std::string& text) {
    setFixed(IntervalText, text, kRunTextWidth);
}
void OnCourseEntry::setSpeed(int trap, const std::string& text) {
    if (trap >= 0 && trap <= 6) setFixed(Speed[static_cast<size_t>(trap)], text, kSpeedTextWidth);
}

void CourseTables::setUp(int intCount) {
    IntCount = std::clamp(intCount, 0, 5);
    OnCourseCount.fill(0);
    LastIntPulse.fill(0);
    LastSpeedPulse.fill(0);
    SectionOn.fill('Y');
    // Set before the table is sized from it: Blue with 3 intermediates gets 4 sections of 9
    // entries, slot 0 included; without intermediates it gets one section of 11. References to
    // entries must not be kept across this call.
    MaxPerSection = (course_ == Course::Blue && IntCount > 0) ? 8 : 10;
    CourseTable.assign(static_cast<size_t>(IntCount + 1),
                       std::vector<OnCourseEntry>(static_cast<size_t>(MaxPerSection + 1)));
    LastFinishers.fill(OnCourseEntry{});
}

int CourseTables::ONCOURSE(int bib, OnCourseOp op) {
    int section = 0, slot = 0;
    return ONCOURSE(bib, section, slot, op);
}

int CourseTables::ONCOURSE(int bib, int& section, int& slot, OnCourseOp op) {
    if (NumOnCourse() <= 0) return 0;
    for (int s = 0; s <= IntCount; ++s) {
        auto& sec = CourseTable[static_cast<size_t>(s)];
        for (int k = 1; k <= OnCourseCount[static_cast<size_t>(s)] && k <= MaxPerSection; ++k) {
            const OnCourseEntry& e = sec[static_cast<size_t>(k)];
            // The isFree test comes first so that a search for bib 0 finds the ghost racer and not
            // a blank slot.
            if (e.isFree() || e.bib() != bib) continue;
            section = s;
            slot = k;
            if (op == OnCourseOp::Remove) {
                // The blank tail moves up along with the racers, so slots above the count stay
                // blank. Afterwards the reported slot holds the next racer or a blank: read what
                // is needed of the removed one beforehand.
                for (int m = k; m < MaxPerSection; ++m) sec[static_cast<size_t>(m)] = sec[static_cast<size_t>(m + 1)];
                sec[static_cast<size_t>(MaxPerSection)] = blankEntry();
                --OnCourseCount[static_cast<size_t>(s)];
            }
            return k;
        }
    }
    return 0;
}

int CourseTables::FirstOnCourse(int& section, int& slot) const {
    if (NumOnCourse() == 0) return 0;
    for (int s = 0; s <= IntCount; ++s) {
        for (int k = 1; k <= OnCourseCount[static_cast<size_t>(s)] && k <= MaxPerSection; ++k) {
            const OnCourseEntry& e = CourseTable[static_cast<size_t>(s)][static_cast<size_t>(k)];
            if (e.isFree()) continue;
            section = s;
            slot = k;
            // For the ghost racer this is 0 too, but section and slot are then set.
            return e.bib();
        }
    }
    return 0;
}

int CourseTables::LastOnCourse(int& section, int& slot) const {
    if (NumOnCourse() == 0) return 0;
    for (int s = IntCount; s >= 0; --s) {
        const auto& row = CourseTable[static_cast<std::size_t>(s)];
        // Slot 0 is blank by the slot discipline, so reaching it just ends the section's search.
        for (int k = std::min(OnCourseCount[static_cast<std::size_t>(s)], static_cast<int>(row.size()) - 1); k >= 0;
             --k) {
            if (row[static_cast<std::size_t>(k)].isFree()) continue;
            section = s;
            slot = k;
            return row[static_cast<std::size_t>(k)].bib();
        }
    }
    return 0;
}

int CourseTables::NumOnCourse() const {
    int n = 0;
    // Sections above IntCount keep the count of 0 that setUp gave them and add nothing.
    for (int s = 0; s <= 5; ++s) n += OnCourseCount[static_cast<size_t>(s)];
    return n;
}

int CourseTables::LastActiveSection() const {
    for (int s = IntCount; s >= 0; --s) {
        if (SectionOn[static_cast<size_t>(s)] == 'Y' && OnCourseCount[static_cast<size_t>(s)] > 0) return s;
    }
    return IntCount;
}

void CourseTables::MoveOnCourseEntry(int p, int q, int t) {
    if (p < 0 || p > IntCount || t < 0 || t > IntCount || q < 1 || q > MaxPerSection) return;
    // A full section takes nobody: the entry stays where it is rather than being lost.
    if (t != p && OnCourseCount[static_cast<size_t>(t)] >= MaxPerSection) return;
    auto& from = CourseTable[static_cast<size_t>(p)];
    // A copy, because closing the gap overwrites this slot.
    const OnCourseEntry kept = from[static_cast<size_t>(q)];
    int& countP = OnCourseCount[static_cast<size_t>(p)];
    for (int i = q + 1; i <= countP; ++i) from[static_cast<size_t>(i - 1)] = from[static_cast<size_t>(i)];
    // With a count of 0 this would blank slot 0 and make the count negative.
    if (countP >= 1) {
        from[static_cast<size_t>(countP)] = blankEntry();
        --countP;
    }
    // Read after the removal, since t may be p: moving slot 1 of 3 shifts the others to 1 and 2,
    // drops the count to 2, and puts him in slot 3. This is also why a full section can take back
    // its own racer. The slot filled is blank beforehand, so the fields not copied stay blank.
    int& countT = OnCourseCount[static_cast<size_t>(t)];
    OnCourseEntry& dest = CourseTable[static_cast<size_t>(t)][static_cast<size_t>(countT + 1)];
    dest.RacerText = kept.RacerText;
    dest.StartTime = kept.StartTime;
    dest.StartPcTime = kept.StartPcTime;
    for (size_t n = 1; n <= 5; ++n) dest.Speed[n] = kept.Speed[n];
    ++countT;
}

void CourseTables::ClearSpeedColumn(int c, int n) {
    if (c < 0 || c > 5 || c > IntCount || n < 0 || n > MaxPerSection) return;
    // With c at most 5, the trap number stays within the Speed array.
    CourseTable[static_cast<size_t>(c)][static_cast<size_t>(n)].setSpeed(c + 1, "");
}

int WhichCourse(CourseTables& blue, CourseTables& red, int bib) {
    // Blue is asked first, so a bib standing on both courses gives 1.
    if (blue.ONCOURSE(bib, OnCourseOp::Check) > 0) return 1;
    if (red.ONCOURSE(bib, OnCourseOp::Check) > 0) return 2;
    return 0;
}

}  // namespace vexal
