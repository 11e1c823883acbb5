#pragma once
// Where every racer of a course is while a race is timed: the racers on
// course section by section, the last finishers, the per-point pulse times,
// the start list of the course's current category and the start gate.
//
// One CourseTables object per course (Blue, Red). The tables live in memory
// only: the racer file holds the times, and every start of timing begins with
// empty tables (setUp).
//
// Sections: with IntCount intermediates (0..5) a course has sections
// 0..IntCount; section 0 runs from the start to intermediate 1 (or to the
// finish), section n from intermediate n to the next point downhill.
//
// Slot discipline, kept by every routine that changes CourseTable:
//  1. Slot 0 of a section is never occupied; entry (0, 0) is the blank
//     template copied over every slot that a removal or move vacates.
//  2. The occupied slots of section s are 1..OnCourseCount[s], without gaps;
//     slots above the count are blank.
//  3. Slot 1 holds the newest arrival (a start or intermediate pulse pushes
//     the others one slot down).
//  4. The last occupied slot holds the racer who has been in the section
//     longest: the one expected at the next timing point downhill.
//  5. A racer moved into a section by the operator is appended after the
//     last occupied slot, so he is the one expected next.
//  6. A section holds at most MaxPerSection racers; the routines that add
//     racers check the count themselves.

#include <array>
#include <string>
#include <vector>

#include "racefiles/race_settings.h"

namespace vexal {

// Widths of the fixed texts of an on-course entry.
constexpr int kRacerTextWidth = 35;
constexpr int kRunTextWidth = 12;
constexpr int kSpeedTextWidth = 6;

// One racer slot of the on-course tables (and of the last-finishers list).
struct OnCourseEntry {
    // The racer's start-list entry: bib right-aligned in characters 1-4, a
    // blank, the name; 35 characters. All blanks = free slot. Bib text "000"
    // is the ghost racer.
    std::string RacerText = std::string(kRacerTextWidth, ' ');
    // Start time of day on the timer's clock (s); -1 in a blank entry.
    double StartTime = -1;
    // Run-time text of the run just timed (12): blank while on course, set on
    // the LastFinishers entry at the finish.
    std::string RunText = std::string(kRunTextWidth, ' ');
    // Run 2 only: the racer's run-1 time text (12), written at the start.
    std::string Run1Text = std::string(kRunTextWidth, ' ');
    // Start time on the PC clock (s since midnight); 0 in a blank entry. The
    // panel's running time is the PC clock less this.
    double StartPcTime = 0;
    // Elapsed text from the start to the last intermediate passed (12).
    std::string IntervalText = std::string(kRunTextWidth, ' ');
    // Speed texts (6 each): Speed[n] is the speed of trap n; trap n writes it
    // on the racer in slot 1 of section n, Speed[6] is the finish speed
    // written on the newest LastFinishers entry.
    std::array<std::string, 7> Speed{std::string(kSpeedTextWidth, ' '), std::string(kSpeedTextWidth, ' '),
                                     std::string(kSpeedTextWidth, ' '), std::string(kSpeedTextWidth, ' '),
                                     std::string(kSpeedTextWidth, ' '), std::string(kSpeedTextWidth, ' '),
                                     std::string(kSpeedTextWidth, ' ')};

    // True when RacerText is all blanks.
    bool isFree() const;
    // Numeric value of the trimmed first 4 characters of RacerText (0 for a
    // free slot or the ghost racer).
    int bib() const;
    // The trimmed first 4 characters of RacerText ("000" for the ghost).
    std::string bibText() const;

    // Setters that keep the fixed widths (pad with blanks or cut).
    void setRacerText(const std::string& text);
    void setRunText(const std::string& text);
    void setRun1Text(const std::string& text);
    void setIntervalText(const std::string& text);
    void setSpeed(int trap, const std::string& text);

    bool operator==(const OnCourseEntry&) const = default;
};

// A start-list entry: the racer's bib field (4 characters, right-aligned), a
// blank and his name (30): 35 characters. The bib is the number in the trimmed
// first 4 characters; " 000 Ghost Racer" is the ghost racer's entry.
using StartEntry = std::string;

// ONCOURSE operations: find a bib, or find it and take it off the course.
enum class OnCourseOp { Check, Remove };

// The most slots a section can hold on either course.
constexpr int kMaxSlotsPerSection = 10;
// Entries of the last-finishers list (1..10; entry 0 unused).
constexpr int kLastFinishersSize = 10;

class CourseTables {
public:
    explicit CourseTables(Course course = Course::Blue) : course_(course) { setUp(0); }

    Course course() const { return course_; }

    // Sizes and clears every table, as when timing starts: counts and pulse
    // times 0, every SectionOn "Y", CourseTable (0..intCount, 0..MaxPerSection)
    // blank, LastFinishers blank. MaxPerSection is 8 on a Blue course with
    // intermediates, 10 otherwise. The start list is left as the last run-list
    // build made it.
    void setUp(int intCount);

    // --- On-course tables ---
    int IntCount = 0;                                     // last section = IntCount
    int MaxPerSection = 10;                               // last slot of a section
    std::vector<std::vector<OnCourseEntry>> CourseTable;  // [section][slot]
    std::array<int, 8> OnCourseCount{};                   // occupied slots per section
    // The last finishers, newest in entry 1 (entry 0 unused). How many are
    // filled (LastFinishersCount, 0..10) is the timing screen's, handed by
    // reference to the routines that push or remove entries.
    std::array<OnCourseEntry, kLastFinishersSize + 1> LastFinishers{};
    std::array<char, 8> SectionOn{};         // 'Y'/'N' per timing point
    std::array<double, 8> LastIntPulse{};    // last accepted intermediate n (s of day)
    std::array<double, 8> LastSpeedPulse{};  // last accepted speed trap n (s of day)

    // --- Start list and gate ---
    // Start order of the current category for the current run: entries
    // 1..StartCount (35-character start entries); entry 0 is blank after a
    // rebuild and holds the ghost entry once it has been asked for.
    std::vector<StartEntry> StartList{StartEntry(kRacerTextWidth, ' ')};
    int StartCount = 0;
    int GatePos = 0;          // start-list position of the racer in the gate
    std::string InGateText;   // start entry of the racer in the gate
    // The bib of the racer in the gate (0: none, or the ghost racer).
    int gateBib() const;
    std::string NextUpText;   // the racer after him
    std::string OnDeckText;   // the second racer after him
    double NextStartDue = 0;  // PC clock (s since midnight) when the next start is due

    // Finds the bib on course, in section order then slot order. Remove also
    // takes him off and closes the gap (the whole tail of the section moves
    // up). Returns the slot (1..), 0 when he is not on course; section and
    // slot are set only when he is found.
    int ONCOURSE(int bib, int& section, int& slot, OnCourseOp op);
    int ONCOURSE(int bib, OnCourseOp op);
    // Bib of the first occupied slot (sections 0..IntCount, slots upward): the
    // newest starter while section 0 holds anyone; 0 when the course is empty.
    int FirstOnCourse(int& section, int& slot) const;
    // The racer furthest down the course: the earliest arrival of the highest
    // occupied section. 0 when nobody is on course (section and slot stay).
    int LastOnCourse(int& section, int& slot) const;
    // Racers on course: OnCourseCount of sections 0..5.
    int NumOnCourse() const;
    // Highest section from IntCount down whose SectionOn is 'Y' and that holds
    // a racer; IntCount when there is none.
    int LastActiveSection() const;
    // Moves entry (p, q) to the end of section t (which may be p) and closes
    // the gap. Only the racer text, start times and speeds 1-5 travel; the
    // caller checks that section t has room.
    void MoveOnCourseEntry(int p, int q, int t);
    // Blanks the speed of trap c+1 on the entry in slot n of section c.
    void ClearSpeedColumn(int c, int n);

    // The blank template (entry (0, 0)).
    const OnCourseEntry& blankEntry() const { return CourseTable[0][0]; }

private:
    Course course_;
};

// 1 when the bib is on the Blue course, else 2 when on the Red, else 0.
int WhichCourse(CourseTables& blue, CourseTables& red, int bib);

}  // namespace vexal
