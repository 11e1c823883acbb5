#pragma once
// What the ranking and the course tables tell the timing screen and the live
// results link, and the little they ask of them. The timing screen and the
// live link implement it.

#include <cstdint>
#include <string>

#include "racefiles/racer_rec.h"

namespace vexal {

// A racer's record as its holder keeps it, made only when asked for. Its
// stamp names what a roster line of the current run reads of the record:
// the holder never hands two records that differ there under one stamp,
// nor one stamp in two runs (0 names none).
class HeldRacerRec {
public:
    virtual ~HeldRacerRec() = default;
    virtual const RacerRec& record() const = 0;
    std::uint64_t stamp = 0;
};

class CourseView {
public:
    virtual ~CourseView() = default;

    // --- Timing screen ---
    // True while the timer link is open for timing (the category header and
    // the live category are only shown then).
    virtual bool timerLinkOpen() const = 0;
    // True while the timing screen runs.
    virtual bool timingActive() const = 0;
    // Writes the category header text ("Category XcccX Run XrrrX" filled in)
    // into both category header rows of the Blue zone.
    virtual void writeCategoryHeaders(const std::string& text) = 0;
    // Redraws the category headers of both courses ("1", "1": each course's
    // current category and the current run).
    virtual void ShowCourseHeaders(const std::string& blueValue, const std::string& redValue) = 0;

    // --- Live results link (Blue course only) ---
    // The racer's category as the live link knows it, 0 when not yet known.
    virtual int liveCategoryOf(int bib) const = 0;
    // Loads the current category for the frames; flag not 0 marks it changed.
    virtual void SetLiveCategory(int flag) = 0;
    // Appends the racer as roster line n (line 1 clears the roster first).
    virtual void AddRosterLine(int line, int bib, int category, const RacerRec& racer) = 0;
    // The same for a held racer: a view that keeps what it made of a racer
    // may use it again while his stamp is the one it was made from.
    virtual void AddHeldRosterLine(int line, int bib, int category, const HeldRacerRec& racer) {
        AddRosterLine(line, bib, category, racer.record());
    }
    // Rebuilds and sends the category's standings (bib 0: the whole category).
    virtual void UpdateStandings(int category, int bib) = 0;
    // The course sections changed since the live link last sent them.
    virtual void setLiveChanged() = 0;
    // Refreshes the live view of one section of the Blue course.
    virtual void LiveFalseStart(int section, int slot) = 0;
};

}  // namespace vexal
