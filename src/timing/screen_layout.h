#pragma once
// The fixed layout of the timing screen, built label by label when timing
// starts: the header, the Blue panel and, in a two-course race, the Red panel
// and the course-information frames. The slots of the labels that the loop
// and the course headers write later are kept in the row tables below.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/texts.h"
#include "racefiles/race_settings.h"
#include "timing/timing_grid.h"

namespace vexal {

// Rows of racers on course a panel shows (the row list's length).
inline constexpr int RowListLen = 12;

// The slots of one course panel's labels (0 = no such label).
struct PanelRows {
    // [row][kind]: kind 0 title, 1 racer text, 2 time, 3 interval, 4..9 the
    // speeds of traps 0..5; row 0 the column headings, 1..12 the on-course
    // rows, (13, 2) the time on the finish title row.
    std::array<std::array<int, 10>, 14> OnCourseRows{};
    // [pair 1..3][kind]: 0 title, 1 racer text, 2 speed caption, 3 speed,
    // 4 RN1, 5 RN2, 6 TOT value.
    std::array<std::array<int, 7>, 4> FinishRows{};
    // [pair][1 RN1, 2 RN2, 3 TOT caption].
    std::array<std::array<int, 4>, 4> FinishCaptions{};
    int OnDeckTitle = 0, NextUpTitle = 0, InGateTitle = 0;
    int OnDeckRow = 0, NextUpRow = 0, InGateRow = 0;
    int StartDueRow = 0;
    int OnCourseTitle = 0, FinishTitle = 0, PulseTitle = 0;
    std::array<int, 7> PulseRows{};
    // For each on-course row the slot of its racer text; 0..RowListLen + 1.
    std::array<int, RowListLen + 2> RowList{};
};

// [section 0..5][slot 0..10]: the on-course row (1..12) that shows the racer
// in that slot of that section; 0 = not shown.
using CourseRowMapTable = std::array<std::array<int, 11>, 6>;

// The row tables of the whole screen.
struct ScreenRows {
    std::array<PanelRows, 2> panel;             // [0] Blue (or only), [1] Red
    std::array<int, 4> TopRow{}, TopTimeRow{};  // 1..3 on a one-course screen
    // The category lines: Blue-zone slots on a one-course screen, header
    // slots on a two-course screen.
    int CatHeaderRow = 0, CatHeaderRowR = 0;
    int ParRaceNameSlot = 0;
    CourseRowMapTable CourseRowMap{};
    int StackRows = 6;
};

// The row map for a race kind: which on-course row shows which racer.
CourseRowMapTable buildCourseRowMap(int raceType, int intCount);

// The on-course row titles (12) for a race kind, as text numbers; 0 = eight
// blanks, -1 = "" (the unused rows of a two-course panel).
std::array<int, 13> onCourseTitleIds(int raceType, int intCount);

// The board switch of the screen being built: with boards configured the
// layout places the board button and switches it off, then on.
class LayoutBoardSwitch {
public:
    virtual ~LayoutBoardSwitch() = default;
    virtual void ShowBoardStatus(const std::string& state) = 0;
};

// What the layout needs of its neighbours.
struct LayoutHooks {
    // Boards configured: the board button is placed and switched on.
    bool boardsConfigured;
    LayoutBoardSwitch& boardSwitch;
};

// Builds every label of the screen into grid (which must be empty) and
// fills rows, in the fixed order that gives the slots.
void buildTimingScreen(TimingGrid& grid, ScreenRows& rows, const RaceSettings& s, Texts& texts,
                       const LayoutHooks& hooks);

// Writes the category lines of a two-course screen ("Category XcccX Run
// XrrrX"): a value above 0 stands for the course's current category and the
// run; any other is shown as it is (run 1 unless the other was above 0). The
// arguments come back with the categories shown. Nothing on a one-course screen.
void ShowCourseHeaders(TimingGrid& grid, const ScreenRows& rows, const RaceSettings& s, Texts& texts, std::string& blue,
                       std::string& red, int activeCourse);

// The text of the category line for a category and run.
std::string categoryLine(Texts& texts, const std::string& category, int run);

}  // namespace vexal
