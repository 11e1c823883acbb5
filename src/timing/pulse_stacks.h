#pragma once
// The finish pulses no racer took, one stack per course: finish lines that
// came while the finish was disarmed or nobody was on course, and old
// finishes displaced when the operator gives a stacked line to a racer. The
// loop pushes them at the end of a pass; the screen shows the newest; the
// operator gives one to a racer, which finishes him with it.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/texts.h"
#include "courses/course.h"
#include "courses/course_operations.h"
#include "courses/pulse_routines.h"
#include "racefiles/race_settings.h"
#include "timing/timing_ports.h"

namespace vexal {

class Ranking;

// Lines a stack holds; a push onto a full stack drops the oldest.
inline constexpr int kStackSize = 20;
// Width of a stacked line (padded with blanks or cut).
inline constexpr int kStackLineWidth = 68;

class PulseStacks {
public:
    // [course][1..20]; element 1 the newest. Elements above the count may
    // hold stale text and are never read.
    std::array<std::array<std::string, kStackSize + 1>, 2> PulseStack{};
    std::array<int, 2> PulseStackCount{};

    // Puts the line on top of the course's stack and empties it; a blank line
    // puts nothing. A full stack keeps 20 lines: the oldest is lost.
    void push(Course course, std::string& line);
    // Removes the first line equal to the given one (both trimmed); the
    // lines after it move up. Nothing when no line matches.
    void ClearStack(Course course, const std::string& line);
    // The held lines, newest first, trailing blanks removed.
    std::vector<std::string> lines(Course course) const;
    // Puts an old line behind the lines already on the stack (they are all
    // newer); on a full stack it is pushed as a new line.
    void pushBehind(Course course, std::string& line);
    int count(Course course) const { return PulseStackCount[static_cast<std::size_t>(courseIndex(course))]; }
    // A new race or timing session: both stacks empty.
    void reset() {
        for (auto& stack : PulseStack) stack.fill({});
        PulseStackCount = {0, 0};
    }
};

// The timing screen's per-course values an assignment changes.
struct StackAssignParts {
    RaceSettings& race;
    Boxes& boxes;
    Texts& texts;
    Ranking& ranking;
    PulseRoutines& pulses;
    CourseOps& ops;
    PulseLoopState& loop;
    PulseStacks& stacks;
    // The sounds and the pick list a stacked line is chosen from.
    TimingDesk& desk;
};

class StackAssignment {
public:
    explicit StackAssignment(StackAssignParts parts) : p_(std::move(parts)) {}

    // Finishes the racer with the chosen stacked line on the course. A racer
    // on course is first made the one the finish expects next; a racer who
    // already finished the run has that finish undone first (and its line
    // may go on the other course's stack). lineInHand receives what the
    // finish hands back (emptied when refused). True when the assignment was
    // made here; false when refused or made on the other course.
    bool AssignStackPulse(Course course, int bib, const std::string& chosen, std::string& lineInHand,
                          RunLogLines& runLines);

    // The operator picks a line of the course's stack and types the bib it
    // goes to. 0 (with a beep) while a timer line is in hand or the stack is
    // empty, 0 when he picks nothing; chosen receives the line.
    int PickStackPulse(Course course, const std::string& lineInHand, std::string& chosen);

private:
    bool yes(const std::string& prompt);
    std::string text(int id) const { return p_.texts.ResText(id); }

    StackAssignParts p_;
};

}  // namespace vexal
