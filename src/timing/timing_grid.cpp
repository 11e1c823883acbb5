/*
 * Holds the timing screen as tables of labels and turns them into coloured cells. Building comes
 * first: the zone tables are emptied, each added label gets a slot, and later writes find the
 * label through that slot's LabelIndex. Painting walks the tables into a fresh array of cells,
 * where a later label overwrites an earlier one, and the hit test scans the zones in the same
 * order, so a click finds the label painted last. Two counters, layout_ and shape_, tell a
 * KeptLabel when its remembered slot or label address has gone stale.
 */
#include "timing/timing_grid.h"

#include <algorithm>
#include <string_view>

#include "common/text_routines.h"

namespace vexal {

Colour colour::resolve(Colour c) {
    switch (c) {
        case ScrollBar:
            return 0xC8C8C8;
        case WindowBack:
            return 0xFFFFFF;
        case WindowText:
            return 0x000000;
        case ButtonFace:
            return 0xF0F0F0;
        case ButtonText:
            return 0x000000;
        // A plain colour keeps its lower 24 bits, so DualBlue, 0xFFC0C0, comes back unchanged; a
        // top byte would be dropped.
        default:
            return c & 0xFFFFFF;
    }
}

std::optional<Zone> zoneFromKeyword(const std::string& keyword) {
    // Asked on every cell written: compared in place, without a copy.
    auto is = [&](std::string_view name) {
        if (keyword.size() != name.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char c = keyword[i];
            // Folds just the keyword's letter, so the names given to this lambda must be in
            // capitals: "blu" and "Blu" both match BLU.
            if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != name[i]) return false;
        }
        return true;
    };
    if (is("HDR") || is("HEADER")) return Zone::Header;
    if (is("BLU") || is("BLUE")) return Zone::Blue;
    if (is("RED")) return Zone::Red;
    if (is("CRS")) return Zone::CourseInfo;
    return std::nullopt;
}

void TimingGrid::clearZones(bool twoCourses) {
    // Both counters must move: layout_ stops a KeptLabel from skipping a write because the old
    // screen had the same text in that slot, and shape_ stops it from using a label address that
    // the assignments below make invalid.
    ++layout_;
    ++shape_;
    twoCourses_ = twoCourses;
    BlueBackColour = twoCourses ? colour::DualBlue : colour::WindowBack;
    // Slots 0 and 1 start with LabelIndex 0, which leads to element 0 of the labels, hidden by
    // default. The first added label therefore gets slot 1 and index 1.
    for (auto& t : tables_) t.assign(2, ScreenLabelRec{});
    for (auto& l : labels_) l.assign(1, ScreenLabel{});
}

void TimingGrid::reset(bool twoCourses) {
    clearZones(twoCourses);
    RunningTime = ScreenLabel{};
    RunningTime.align = Align::Centre;
    RunningTime.visible = true;
    // Twelve blanks match the width given by runningTimePlace, so the field is filled before a
    // time is written.
    RunningTime.text = std::string(12, ' ');
    DisplayButton = ScreenLabel{};
    DisplayButton.align = Align::Centre;
    DisplayButton.back = colour::ButtonFace;
    DisplayButton.fore = colour::ButtonText;
    // Both courses' banners are prepared even for one course. A fresh ScreenLabel is not visible,
    // so they stay hidden until someone shows them.
    for (auto* b : {&IgnoreBanner[0], &IgnoreBanner[1], &ArmBanner[0], &ArmBanner[1]}) {
        *b = ScreenLabel{};
        b->align = Align::Centre;
        b->fore = colour::Yellow;
        b->back = colour::Red;
        b->fontSize = 12;
    }
    writes = 0;
    lastError.clear();
}

int TimingGrid::AddScreenLabel(const std::string& text, int row, int col, int width, const std::string& alignment,
                               Colour foreColour, Colour backColour, int height, int fontSize,
                               const std::string& zone) {
    const auto z = zoneFromKeyword(zone);
    // Leaves before either table has grown; 0 cannot be mistaken for a real slot, because added
    // labels start at 1.
    if (!z) return 0;
    const std::string a = upperAscii(alignment);
    const Align align = a == "RIGHT" ? Align::Right : (a == "CENTER" || a == "CENTRE") ? Align::Centre : Align::Left;
    auto& table = tables_[index(*z)];
    auto& labels = labels_[index(*z)];
    // The table grows by one record and the record just below the new upper
    // bound is filled, so slot n + 1 stays empty after n labels.
    table.emplace_back();
    // On an empty zone the table has just grown from 2 to 3 records, giving slot 1; the next label
    // grows it to 4 and gets slot 2.
    const int slot = static_cast<int>(table.size()) - 2;
    ScreenLabelRec& rec = table[static_cast<std::size_t>(slot)];
    // Taken before the push below, so the current size is the index the new label will have.
    rec.LabelIndex = static_cast<std::int16_t>(labels.size());
    rec.Row = static_cast<std::int16_t>(std::max(row, 1));
    rec.Col = static_cast<std::int16_t>(std::max(col, 1));
    rec.Width = static_cast<std::int16_t>(width);
    rec.Height = static_cast<std::int16_t>(height);
    rec.FontSize = static_cast<std::int16_t>(fontSize);
    ScreenLabel l;
    l.text = text;
    l.align = align;
    l.fore = foreColour;
    l.back = backColour;
    l.fontSize = fontSize;
    // A course-information frame shows at once; its text waits for the
    // course headers.
    l.visible = *z != Zone::CourseInfo;
    labels.push_back(std::move(l));
    // The push may have moved the labels in memory, so remembered addresses must be dropped.
    // layout_ stays as it is, since the slots already given out still name the same labels.
    ++shape_;
    return slot;
}

Colour TimingGrid::defaultBack(Zone z) const {
    switch (z) {
        case Zone::Blue:
            return BlueBackColour;
        case Zone::Red:
            return RedBackColour;
        default:
            return colour::WindowBack;
    }
}

void TimingGrid::WriteTimingLabel(int slot, const std::string& text, Colour foreColour, Colour& backColour, int force,
                                  const std::string& zone) {
    const auto z = zoneFromKeyword(zone);
    if (!z) return;
    writeLabel(slot, text, foreColour, backColour, force, *z, zone);
}

void TimingGrid::WriteTimingLabel(int slot, std::string_view text, Colour foreColour, Colour& backColour, int force,
                                  Zone z) {
    writeZoneLabel(slot, text, foreColour, backColour, force, z);
}

void KeptLabel::writeAll(TimingGrid& grid, std::uint64_t generation, int slot, std::string_view text, Colour fore,
                         Colour back, int force, Zone zone) {
    // The grid may replace this with the panel colour. It works on a copy so that back_ below
    // keeps the colour as asked for, which is what KeptLabel::write compares with next time.
    Colour panelBack = back;
    label_ = grid.writeZoneLabel(slot, text, fore, panelBack, force, zone);
    // A slot outside the table is a fault, recorded on every write.
    known_ = slot >= 0 && slot < static_cast<int>(grid.cells(zone).size());
    // Without a label the three fields keep older values, which does no harm: KeptLabel::write
    // tests label_ before it looks at them.
    if (label_) {
        grid_ = &grid;
        shape_ = grid.shape();
        width_ = static_cast<std::size_t>(std::max<int>(grid.cells(zone)[static_cast<std::size_t>(slot)].Width, 0));
    }
    generation_ = generation;
    layout_ = grid.layout();
    slot_ = slot;
    fore_ = fore;
    back_ = back;
    force_ = force;
    zone_ = zone;
    keepText(text_, text);
}

ScreenLabel* TimingGrid::writeZoneLabel(int slot, std::string_view text, Colour foreColour, Colour& backColour,
                                        int force, Zone z) {
    // Indexed by the Zone value, so the order must follow the enum. The word is used in the fault
    // text.
    static constexpr const char* names[] = {"HDR", "BLU", "RED", "CRS"};
    return writeLabel(slot, text, foreColour, backColour, force, z, names[index(z)]);
}

ScreenLabel* TimingGrid::writeLabel(int slot, std::string_view text, Colour foreColour, Colour& backColour, int force,
                                    Zone z, std::string_view zoneName) {
    // Course information is not changed by run-time writes; this leaves before the counter, so
    // such a call is not counted, while one with a bad slot is.
    if (z == Zone::CourseInfo) return nullptr;
    ++writes;
    // A panel has no window background of its own: on the Red panel WindowBack becomes
    // RedBackColour. That equals the zone's default, so without force the test further down leaves
    // the label's back colour alone.
    if ((z == Zone::Blue || z == Zone::Red) && backColour == colour::WindowBack) backColour = defaultBack(z);
    const auto& table = tables_[index(z)];
    if (slot < 0 || slot >= static_cast<int>(table.size())) {
        lastError = "Subscript out of range: slot " + std::to_string(slot) + " of zone " + upperAscii(zoneName);
        return nullptr;
    }
    const ScreenLabelRec& rec = table[static_cast<std::size_t>(slot)];
    auto& labels = labels_[index(z)];
    // The empty slot above the last label passes this test with LabelIndex 0. Its text goes to the
    // hidden template, which paint skips, and no fault is recorded.
    if (rec.LabelIndex < 0 || rec.LabelIndex >= static_cast<int>(labels.size())) return nullptr;
    ScreenLabel& l = labels[static_cast<std::size_t>(rec.LabelIndex)];
    // A negative width counts as 0 and shows no text, instead of turning into a huge unsigned
    // number.
    const std::string_view shown = leadingColumns(text, static_cast<std::size_t>(std::max<int>(rec.Width, 0)));
    if (!sameText(l.text, shown)) keepText(l.text, shown);
    if (foreColour != colour::WindowText || force) l.fore = foreColour;
    if (backColour != defaultBack(z) || force) l.back = backColour;
    return &l;
}

void TimingGrid::write(int slot, const std::string& text, Colour foreColour, Colour backColour, int force,
                       const std::string& zone) {
    // backColour is this call's own copy, so a panel colour put into it does not reach the caller.
    WriteTimingLabel(slot, text, foreColour, backColour, force, zone);
}

void TimingGrid::write(int slot, std::string_view text, Colour foreColour, Colour backColour, int force, Zone zone) {
    WriteTimingLabel(slot, text, foreColour, backColour, force, zone);
}

const ScreenLabel* TimingGrid::label(Zone z, int slot) const {
    const auto& table = tables_[index(z)];
    if (slot < 1 || slot >= static_cast<int>(table.size())) return nullptr;
    const int li = table[static_cast<std::size_t>(slot)].LabelIndex;
    const auto& labels = labels_[index(z)];
    // Stricter than writeLabel: index 0, the hidden template, gives null here, so the empty slot
    // above the last label has no label either.
    if (li < 1 || li >= static_cast<int>(labels.size())) return nullptr;
    return &labels[static_cast<std::size_t>(li)];
}

ScreenLabel* TimingGrid::label(Zone z, int slot) {
    return const_cast<ScreenLabel*>(static_cast<const TimingGrid*>(this)->label(z, slot));
}

void TimingGrid::showCourseInfo(int activeCourse) {
    for (int s = 1; s <= labelCount(Zone::CourseInfo); ++s) {
        // For course 1 the odd slots are shown and the even ones hidden; any other value swaps
        // them, so course 2 shows slots 2, 4 and so on.
        if (ScreenLabel* l = label(Zone::CourseInfo, s)) l->visible = (s % 2 == 1) == (activeCourse == 1);
    }
}

std::pair<int, int> TimingGrid::origin(Zone z) const {
    switch (z) {
        case Zone::Blue:
            return {3, 0};
        case Zone::Red:
            return {3, 57};
        default:
            return {0, 0};
    }
}

int TimingGrid::containerWidth(Zone z) const {
    // With two courses Blue covers form columns 1 to 56 and Red 58 to 113, because Red's offset is
    // 57; column 57 lies between them. A single course takes 113 columns.
    if (z == Zone::Blue) return twoCourses_ ? 56 : 113;
    if (z == Zone::Red) return 56;
    return GridColumns;
}

int TimingGrid::containerHeight(Zone z) const {
    // The panels start below form row 3, so 25 rows reach the last grid row, 28, and 23 rows end
    // at 26.
    if (z == Zone::Blue || z == Zone::Red) return twoCourses_ ? 23 : 25;
    return GridRows;
}

bool TimingGrid::panelVisible(Zone z) const {
    return z != Zone::Red || twoCourses_;
}

TimingGrid::BannerPlace TimingGrid::bannerPlace(int course, bool arm) const {
    const auto [r0, c0] = origin(course == 0 ? Zone::Blue : Zone::Red);
    // The ignore banner stands on the title row of the on-course rows: a
    // racer on course, the newest starter above all, is never hidden under it.
    const int row = arm ? (twoCourses_ ? 13 : 18) : (twoCourses_ ? 6 : 5);
    const int width = arm ? 56 : (twoCourses_ ? 56 : 114);
    // Form position, offsets included: Red's arm banner on a two-course screen stands at row 13 +
    // 3 = 16 and column 1 + 57 = 58.
    return {row + r0, 1 + c0, width};
}

std::optional<std::pair<int, bool>> TimingGrid::bannerAt(int row, int col) const {
    std::optional<std::pair<int, bool>> hit;
    for (int k = 0; k < (twoCourses_ ? 2 : 1); ++k) {
        const Zone z = k == 0 ? Zone::Blue : Zone::Red;
        const int right = origin(z).second + containerWidth(z);
        for (bool arm : {false, true}) {
            const ScreenLabel& l = (arm ? ArmBanner : IgnoreBanner)[static_cast<std::size_t>(k)];
            const BannerPlace b = bannerPlace(k, arm);
            // The limit at the panel's right edge matters for the single-course ignore banner,
            // which is 114 wide in a panel of 113: paint clips its last column, so a click there
            // must miss. A later match replaces an earlier one, so the arm banner wins, as it does
            // in paint.
            if (l.visible && row == b.row && col >= b.col && col < b.col + b.width && col <= right) hit = {k, arm};
        }
    }
    return hit;
}

std::optional<Zone> TimingGrid::panelAt(int row, int col) const {
    for (Zone z : {Zone::Blue, Zone::Red}) {
        if (!panelVisible(z)) continue;
        const auto [r0, c0] = origin(z);
        if (row > r0 && row <= r0 + containerHeight(z) && col > c0 && col <= c0 + containerWidth(z)) return z;
    }
    return std::nullopt;
}

namespace {

using Cells = GridCells;

// The next character of a UTF-8 text from byte i on (i moves past it); a
// byte that starts no character, or a sequence cut short, shows as '?'.
char32_t nextChar(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0 || lead > 0xF4) return U'?';
    // The mask keeps the lead byte's data bits: 0x1F, 0x0F or 0x07 for one, two or three following
    // bytes. Bytes C3 A9 give 3, then 3 * 64 + 0x29 = 0xE9, the letter é.
    char32_t c = lead & (0x3F >> more);
    for (; more > 0; --more) {
        // i stays on the byte that broke the sequence, so the next call reads it as a character of
        // its own.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return U'?';
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return c;
}

// Paints one label's cells: its back colour over its width, the text placed
// by its alignment, clipped to the container. Width and alignment count
// characters: one cell each.
void paintLabel(Cells& cells, const ScreenLabel& l, int formRow, int formCol, int width, int clipRow0, int clipCol0,
                int clipRows, int clipCols) {
    if (!l.visible || width <= 0) return;
    // No label is wider than the screen: the characters that can show fit.
    std::array<char32_t, 2 * GridColumns> text;
    const int most = std::min(width, static_cast<int>(text.size()));
    int len = 0;
    for (std::size_t at = 0; at < l.text.size() && len < most;)
        text[static_cast<std::size_t>(len++)] = nextChar(l.text, at);
    int lead = 0;
    // len is at most width, so lead is not negative. With width 12 and 5 characters, right
    // alignment starts after 7 blanks and centring after 3, the odd blank going to the right.
    if (l.align == Align::Right) lead = width - len;
    if (l.align == Align::Centre) lead = (width - len) / 2;
    for (int i = 0; i < width; ++i) {
        const int r = formRow, c = formCol + i;
        if (r < clipRow0 + 1 || r > clipRow0 + clipRows || c < clipCol0 + 1 || c > clipCol0 + clipCols) continue;
        // Keeps the array indexes below in range even where a container reaches past the grid.
        if (r < 1 || r > GridRows || c < 1 || c > GridColumns) continue;
        GridCell& cell = cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
        const int ti = i - lead;
        char32_t ch = (ti >= 0 && ti < len) ? text[static_cast<std::size_t>(ti)] : U' ';
        // Must come before the next line, which turns control characters, the course mark among
        // them, into blanks.
        cell.bar = ch == static_cast<char32_t>(CourseMarkChar);
        if (ch < 32 || (ch >= 0x7F && ch < 0xA0)) ch = U' ';
        cell.ch = ch;
        cell.fore = l.fore;
        cell.back = l.back;
        cell.fontSize = l.fontSize;
    }
}

}  // namespace

Cells TimingGrid::paint() const {
    Cells cells{};
    for (auto& row : cells) row.fill(GridCell{});
    auto paintZone = [&](Zone z) {
        const auto [r0, c0] = origin(z);
        const int w = containerWidth(z), h = containerHeight(z);
        const auto& table = tables_[index(z)];
        const auto& labels = labels_[index(z)];
        // Leaves out slot 0 and the empty last record; a zone without labels has 2 records and the
        // loop does not run.
        for (std::size_t s = 1; s + 1 < table.size(); ++s) {
            const ScreenLabelRec& rec = table[s];
            if (rec.LabelIndex < 1 || rec.LabelIndex >= static_cast<int>(labels.size())) continue;
            const ScreenLabel& l = labels[static_cast<std::size_t>(rec.LabelIndex)];
            if (z == Zone::CourseInfo) {
                // The frame: blank on the window background, its text on top when shown.
                ScreenLabel frame;
                frame.visible = true;
                frame.back = colour::WindowBack;
                paintLabel(cells, frame, rec.Row + r0, rec.Col + c0, rec.Width, r0, c0, h, w);
            }
            paintLabel(cells, l, rec.Row + r0, rec.Col + c0, rec.Width, r0, c0, h, w);
        }
    };
    paintZone(Zone::Header);
    const FormPlace rt = runningTimePlace(), db = DisplayButtonPlace;
    paintLabel(cells, RunningTime, rt.row, rt.col, rt.width, 0, 0, GridRows, GridColumns);
    paintLabel(cells, DisplayButton, db.row, db.col, db.width, 0, 0, GridRows, GridColumns);
    for (Zone z : {Zone::Blue, Zone::Red}) {
        if (!panelVisible(z)) continue;
        const auto [r0, c0] = origin(z);
        const int w = containerWidth(z), h = containerHeight(z);
        ScreenLabel panel;
        panel.visible = true;
        panel.back = defaultBack(z);
        // Fills the whole panel row by row before its labels, which also covers any form label
        // lying beneath it.
        for (int r = 1; r <= h; ++r) paintLabel(cells, panel, r + r0, 1 + c0, w, r0, c0, h, w);
        paintZone(z);
        const int k = z == Zone::Blue ? 0 : 1;
        for (bool arm : {false, true}) {
            const BannerPlace b = bannerPlace(k, arm);
            paintLabel(cells, (arm ? ArmBanner : IgnoreBanner)[static_cast<std::size_t>(k)], b.row, b.col, b.width, r0,
                       c0, h, w);
        }
    }
    // Comes last and uses the form's own offsets, so the course frames lie on top of the panels
    // and banners.
    if (twoCourses_) paintZone(Zone::CourseInfo);
    return cells;
}

std::optional<LabelHit> TimingGrid::hitTest(int row, int col) const {
    std::optional<LabelHit> hit;
    auto scan = [&](Zone z) {
        if (!panelVisible(z)) return;
        const auto [r0, c0] = origin(z);
        const auto& table = tables_[index(z)];
        for (std::size_t s = 1; s + 1 < table.size(); ++s) {
            const ScreenLabelRec& rec = table[s];
            const ScreenLabel* l = label(z, static_cast<int>(s));
            // A hidden course-information label can still be hit, because paint draws its blank
            // frame whether or not its text is shown.
            if (!l || (!l->visible && z != Zone::CourseInfo)) continue;
            const int r = rec.Row + r0, c = rec.Col + c0;
            if (row == r && col >= c && col < c + rec.Width && col <= c0 + containerWidth(z))
                hit = LabelHit{z, static_cast<int>(s)};
        }
    };
    scan(Zone::Header);
    scan(Zone::Blue);
    scan(Zone::Red);
    if (twoCourses_) scan(Zone::CourseInfo);
    return hit;
}

}  // namespace vexal
