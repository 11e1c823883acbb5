#pragma once
// The timing screen as a grid of 114 columns by 28 rows of fixed-pitch
// cells. Every label of the screen lives here with its place, text, colours
// and alignment; the Qt widget only paints what this model holds and hands
// back keys and clicks. Labels are kept in four zone tables (header, Blue
// panel, Red panel, course information) and addressed by zone and slot; the
// only writer of a run-time label is WriteTimingLabel.
//
// Colours are Windows colour values 0xBBGGRR; values with the top bit set
// are the system colours (window background, window text, button text).

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ranking/text_columns.h"
#include "timing/same_text.h"

namespace vexal {

using Colour = std::uint32_t;

namespace colour {
inline constexpr Colour ScrollBar = 0x80000000;   // system: scroll bar (grey)
inline constexpr Colour WindowBack = 0x80000005;  // system: window background
inline constexpr Colour WindowText = 0x80000008;  // system: window text
inline constexpr Colour ButtonFace = 0x8000000F;  // system: the form's own back colour
inline constexpr Colour ButtonText = 0x80000012;  // system: button text
inline constexpr Colour Black = 0x000000;
inline constexpr Colour Red = 0x0000FF;
inline constexpr Colour Yellow = 0x00FFFF;
inline constexpr Colour TitleBlue = 0xFF8080;  // the header's title strip; light blue
inline constexpr Colour LightCyan = 0xFFFF80;
inline constexpr Colour LightGreen = 0x80FF80;
inline constexpr Colour LightYellow = 0x80FFFF;
inline constexpr Colour LightOrange = 0x80C0FF;
inline constexpr Colour LightViolet = 0xFF80FF;
inline constexpr Colour DualBlue = 0xFFC0C0;  // the Blue panel of a two-course race
inline constexpr Colour DualRed = 0xC0C0FF;   // the Red panel
// The colour a system colour stands for on this screen, as 0xBBGGRR.
Colour resolve(Colour c);
}  // namespace colour

// Columns and rows of the grid; both count from 1.
inline constexpr int GridColumns = 114;
inline constexpr int GridRows = 28;

enum class Zone { Header, Blue, Red, CourseInfo };
enum class Align { Left = 0, Right = 1, Centre = 2 };

// A zone keyword ("HDR", "header", "BLU", "Blue", "RED", "CRS"); nothing for
// a word the screen does not know.
std::optional<Zone> zoneFromKeyword(const std::string& keyword);

// Where a label sits in its zone table and on its container's grid.
struct ScreenLabelRec {
    std::int16_t LabelIndex = 0;
    std::int16_t Row = 0;
    std::int16_t Col = 0;
    std::int16_t Width = 0;
    std::int16_t Height = 0;
    std::int16_t FontSize = 0;
};

// What a label shows.
struct ScreenLabel {
    std::string text;
    Align align = Align::Left;
    Colour fore = colour::WindowText;
    Colour back = colour::WindowBack;
    bool visible = false;
    int fontSize = 8;
};

// One painted cell of the grid: one character of a label's text (texts
// are UTF-8: an accented letter is one cell, whatever its bytes).
struct GridCell {
    char32_t ch = U' ';
    Colour fore = colour::WindowText;
    Colour back = colour::ButtonFace;
    int fontSize = 8;
    // A course-information mark (character 18): drawn as a bar across the
    // cell in the fore colour, so the active course's panel is marked.
    bool bar = false;
    bool operator==(const GridCell&) const = default;
};

// The grid as painted: rows, then columns, both from 0.
using GridCells = std::array<std::array<GridCell, GridColumns>, GridRows>;

// The part of a text that a label of `width` columns shows: its first
// `width` characters, never a part of one.
inline std::string_view leadingColumns(std::string_view text, std::size_t width) {
    return text.size() <= width ? text : charColumns(text, 1, static_cast<int>(width));
}

// The character a course-information frame is filled with; painted as a bar.
inline constexpr char CourseMarkChar = '\x12';

// Where a label or fixed control lies on the form: row, first column, width.
struct FormPlace {
    int row, col, width;
    bool intersects(const FormPlace& o) const {
        return row == o.row && col < o.col + o.width && o.col < col + width;
    }
};

// A label that a click or drag landed on.
struct LabelHit {
    Zone zone;
    int slot;
    bool operator==(const LabelHit&) const = default;
};

class TimingGrid {
public:
    TimingGrid() { reset(false); }

    // An empty screen: every zone table back to slots 0 and 1 (both empty),
    // the panels placed for a one- or two-course race.
    void reset(bool twoCourses);
    // Empties the zone tables only, keeping the fixed controls as they are
    // (the banners' texts are set when the screen loads, before the build).
    void clearZones(bool twoCourses);
    bool twoCourses() const { return twoCourses_; }

    // The panel colours: Blue is the window background on a one-course screen.
    Colour BlueBackColour = colour::WindowBack;
    Colour RedBackColour = colour::DualRed;

    // Adds a label to a zone and returns its slot, 0 for an unknown zone.
    // alignment: "LEFT", "RIGHT", "CENTER", "CENTRE" in any case; anything
    // else is left.
    int AddScreenLabel(const std::string& text, int row, int col, int width, const std::string& alignment,
                       Colour foreColour, Colour backColour, int height, int fontSize, const std::string& zone);

    // The one writer of run-time labels. The text is cut to the label's
    // width in characters; a colour is set only when it differs from the zone's default
    // (window text; the zone's back colour) or when force is set, so a label
    // keeps a highlight until a later write asks for another. A panel write
    // with the window background gets the panel colour, also in backColour.
    // A slot outside the table records the fault in lastError and writes
    // nothing; an unknown zone writes nothing.
    void WriteTimingLabel(int slot, const std::string& text, Colour foreColour, Colour& backColour, int force,
                          const std::string& zone);
    // The same for callers that do not need the panel colour back.
    void write(int slot, const std::string& text, Colour foreColour = colour::WindowText,
               Colour backColour = colour::WindowBack, int force = 0, const std::string& zone = "BLU");
    // The same two with the zone already known (the painters of every tick).
    void WriteTimingLabel(int slot, std::string_view text, Colour foreColour, Colour& backColour, int force, Zone zone);
    void write(int slot, std::string_view text, Colour foreColour, Colour backColour, int force, Zone zone);

    // The last slot fault ("" when none).
    std::string lastError;

    // --- Tables ---
    const std::vector<ScreenLabelRec>& cells(Zone z) const { return tables_[index(z)]; }
    // The label of a slot (nothing for slot 0 or beyond the table).
    const ScreenLabel* label(Zone z, int slot) const;
    ScreenLabel* label(Zone z, int slot);
    // Labels in a zone (the upper bound of its table less one).
    int labelCount(Zone z) const { return static_cast<int>(tables_[index(z)].size()) - 2; }

    // --- Fixed controls ---
    ScreenLabel RunningTime;    // running time of day; header row 2 (3 on a two-course screen), column 51
    ScreenLabel DisplayButton;  // the boards' switch in the middle of header row 1
    FormPlace runningTimePlace() const { return {twoCourses_ ? 3 : 2, 51, 12}; }
    // The switch takes the place of three title labels (columns 29 to 70),
    // wide enough for "1st and 2nd Display Boards = OFF".
    static constexpr FormPlace DisplayButtonPlace{1, 29, 42};
    // Ignore and disarm banners: [0] Blue (or only) course, [1] Red.
    std::array<ScreenLabel, 2> IgnoreBanner, ArmBanner;
    // Shows the course-information texts of the active course (1 Blue, 2 Red):
    // odd slots of the course-information zone are the Blue course's. The
    // frames themselves stay visible, blank, once added.
    void showCourseInfo(int activeCourse);

    // --- Painting and hit-testing ---
    // The grid as painted: form labels first, then the panels with their
    // labels, then the banners; a later label covers an earlier one.
    GridCells paint() const;
    // The topmost run-time label under a grid cell (row and column from 1).
    std::optional<LabelHit> hitTest(int row, int col) const;

    // Where a zone's row 1, column 1 lies on the form (row and column offsets).
    std::pair<int, int> origin(Zone z) const;
    // Width of a zone's container in columns (the panel, or the whole form).
    int containerWidth(Zone z) const;
    int containerHeight(Zone z) const;
    bool panelVisible(Zone z) const;
    // Where a course's ignore (or arm) banner lies on the form.
    struct BannerPlace {
        int row, col, width;
    };
    BannerPlace bannerPlace(int course, bool arm) const;
    // The shown banner under a cell: its course (0 Blue, 1 Red) and whether
    // it is the arm banner.
    std::optional<std::pair<int, bool>> bannerAt(int row, int col) const;
    // The course panel that holds a cell.
    std::optional<Zone> panelAt(int row, int col) const;

    // Counts writes (for the benchmarks and to see the loop writes at all).
    std::uint64_t writes = 0;

    // Moves on whenever the zone tables are emptied: the slots of the new
    // screen name other labels.
    std::uint64_t layout() const { return layout_; }

private:
    friend class KeptLabel;
    static std::size_t index(Zone z) { return static_cast<std::size_t>(z); }
    Colour defaultBack(Zone z) const;
    // The label written, or null when nothing was.
    ScreenLabel* writeLabel(int slot, std::string_view text, Colour foreColour, Colour& backColour, int force, Zone z,
                            std::string_view zoneName);
    ScreenLabel* writeZoneLabel(int slot, std::string_view text, Colour foreColour, Colour& backColour, int force,
                                Zone z);
    // A write that changes only the text of a label last written with the
    // same colours and force: the label's place and width already known.
    void retext(ScreenLabel& l, std::size_t width, std::string_view text) {
        ++writes;
        keepText(l.text, leadingColumns(text, width));
    }
    // Moves on whenever a label is added or the tables emptied: a label's
    // address stays good until then.
    std::uint64_t shape() const { return shape_; }

    bool twoCourses_ = false;
    std::uint64_t layout_ = 0;
    std::uint64_t shape_ = 0;
    std::array<std::vector<ScreenLabelRec>, 4> tables_;
    std::array<std::vector<ScreenLabel>, 4> labels_;  // by LabelIndex; element 0 is the hidden template
};

// What a painter of every tick last wrote to one label. A write that asks
// for the same text, colours and force as the label's last write changes
// nothing, so the painter leaves it out, as long as nobody else has written
// the label since: the painter names a generation that moves on whenever
// someone else may have (a new screen moves the grid's layout on as well).
class KeptLabel {
public:
    // Writes as TimingGrid::WriteTimingLabel does, unless the last write
    // through this label, in the same generation and layout, was the same.
    // When only the text moved on (a running time), the label found by the
    // last write takes the new text straight away: its colours already are
    // what the write would set.
    void write(TimingGrid& grid, std::uint64_t generation, int slot, std::string_view text, Colour fore, Colour back,
               int force, Zone zone) {
        if (known_ && generation_ == generation && layout_ == grid.layout() && slot_ == slot && fore_ == fore &&
            back_ == back && force_ == force && zone_ == zone) {
            if (sameText(text_, text)) return;
            if (label_ && grid_ == &grid && shape_ == grid.shape()) {
                grid.retext(*label_, width_, text);
                keepText(text_, text);
                return;
            }
        }
        writeAll(grid, generation, slot, text, fore, back, force, zone);
    }

private:
    // The write in full, through the grid.
    void writeAll(TimingGrid& grid, std::uint64_t generation, int slot, std::string_view text, Colour fore,
                  Colour back, int force, Zone zone);

    bool known_ = false;
    std::uint64_t generation_ = 0, layout_ = 0;
    int slot_ = 0;
    Colour fore_ = 0, back_ = 0;
    int force_ = 0;
    Zone zone_ = Zone::Header;
    std::string text_;
    // The label the last write found, while the grid's shape holds.
    ScreenLabel* label_ = nullptr;
    const TimingGrid* grid_ = nullptr;
    std::uint64_t shape_ = 0;
    std::size_t width_ = 0;
};

}  // namespace vexal
