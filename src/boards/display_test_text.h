#pragma once
// The racer's name that goes with a bib on the scoreboards, and what the
// boards read of the open race.

#include <optional>
#include <string>

namespace vexal {

struct BoardSettings;

// One racer as the boards need it: the record's category number text and
// name (30 characters, blank-padded).
struct BoardRacer {
    std::string Cat;
    std::string Name;
};

// What the boards read of the open race. The program implements it over the
// race settings and the racer file; tests over a few racers.
class BoardRaceView {
public:
    virtual ~BoardRaceView() = default;
    virtual int blueCurrentCategory() const = 0;    // 0: no current category on the Blue course
    virtual int catBibPad(int category) const = 0;  // 0 for a category outside the table
    virtual bool forerunnerCategory(int category) const = 0;
    virtual int dualType() const = 0;
    // Reads one racer record into a value of its own; nullopt when it cannot be read.
    virtual std::optional<BoardRacer> readRacer(int recordNo) const = 0;
};

// Sets name to the racer's name for the bib, "Display Test" (testName) while
// a board test runs, or empty; returns the racer's absolute bib (bib plus the
// category's bib pad) right-aligned in bibWidth characters when the racer was
// found, else an empty text. The racer is read into a record of its own, so
// no racer record a caller holds is touched by a board send.
std::string DisplayTestText(const BoardRaceView& race, const BoardSettings& boards, int bibWidth,
                            const std::string& testName, const std::string& bib, std::string& name, int category);

}  // namespace vexal
