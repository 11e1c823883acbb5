// The on-course rows of a course panel: one racer per row with his running
// time, interval and speeds, coloured by how his time on course compares
// with the best time and the limits.

#include <array>
#include <cmath>
#include <string_view>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "timing/clock_text.h"
#include "timing/timing_screen.h"

namespace vexal {

namespace {

// The running-time cell of a row without a racer.
constexpr std::string_view BlankClock = "            ";

}  // namespace

TimingScreen::OnCourseClock TimingScreen::onCourseClock(Course course) const {
    const RaceSettings& race = p_.race;
    OnCourseClock c;
    c.now = toUnits(pcSeconds());
    c.best = toUnits(race.best(course).BestTime[1]);
    c.maxOn = toUnits(race.MaxOnCourse);
    c.interval = toUnits(race.StartInterval);
    return c;
}

const TimingScreen::OnCourseRowMemo* TimingScreen::paintOnCourseRow(Course course, int p, int q, int s, int& k,
                                                                    const OnCourseClock& clock) {
    const bool blue = course == Course::Blue;
    const RaceSettings& race = p_.race;
    CourseTables& t = tables(course);
    const Zone zone = blue ? Zone::Blue : Zone::Red;
    const auto& oc = rows.panel[blue ? 0 : 1].OnCourseRows;
    const int a = rows.CourseRowMap.at(static_cast<std::size_t>(s)).at(static_cast<std::size_t>(p));
    const auto& cells = oc.at(static_cast<std::size_t>(a));

    const int count = t.OnCourseCount.at(static_cast<std::size_t>(s));
    const bool marker = p == q && count > k;
    if (marker) {
        // The last row shows the racer furthest down the section: the one
        // due next at the next timing point.
        k = count;
    }
    Colour fore = colour::WindowText;
    Colour back = race.DualType > 0 ? (blue ? grid.BlueBackColour : colour::ScrollBar) : colour::ScrollBar;
    if (!blue && race.RaceType > 2) back = grid.RedBackColour;

    const auto& row = t.CourseTable.at(static_cast<std::size_t>(s));
    static const OnCourseEntry empty;
    const OnCourseEntry& e = k >= 0 && k < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(k)] : empty;
    // What the row shows of the entry apart from his time on course is
    // worked out again only when the entry changed.
    OnCourseRowMemo& m = onCourseMemo_[blue ? 0 : 1].at(static_cast<std::size_t>(a));
    const bool speedsShown = race.RaceType < 3;
    const std::uint64_t generation = rowBibs_.generation();
    const bool sameRacer = m.known && m.generation == generation && sameText(m.racerText, e.RacerText) &&
                           (!m.hasRacer || rowBibs_.holds(m.bib));
    bool same = sameRacer;
    if (same && speedsShown) {
        same = sameText(m.intervalText, e.IntervalText);
        for (std::size_t n = 0; same && n <= 5; ++n) same = sameText(m.speeds[n], e.Speed[n]);
    }
    if (!same) {
        // What did not change of the entry (a racer given a speed keeps his
        // text; a section's blank rows stay blank) is kept as worked out.
        m.known = false;
        if (!sameRacer) {
            m.racerText = e.RacerText;
            m.hasRacer = !blankText(e.RacerText);
            m.boardBib = TrimView(std::string_view(e.RacerText).substr(0, 4));
            if (m.hasRacer) m.bib = rowBibs_.of(std::string_view(e.RacerText).substr(0, 4));
        }
        if (!sameText(m.intervalText, e.IntervalText)) {
            m.intervalText = e.IntervalText;
            m.intervalShown = TrimView(e.IntervalText);
        }
        for (std::size_t n = 0; n <= 5; ++n) {
            if (sameText(m.speeds[n], e.Speed[n])) continue;
            m.speeds[n] = e.Speed[n];
            m.speedsShown[n] = TrimView(e.Speed[n]);
        }
        m.generation = generation;
        m.written = false;
        m.known = true;
    }
    // The section's last row is titled; the usual titles are written
    // without building a text.
    std::string built;
    std::string_view title;
    if (p == q) {
        static constexpr std::string_view untitled = "        ";
        static constexpr std::array<std::string_view, 6> nextAt{"NXT@IN1", "NXT@IN2", "NXT@IN3",
                                                                "NXT@IN4", "NXT@IN5", "NXT@IN6"};
        title = untitled;
        if (race.IntCount == 0) title = built = std::to_string(q) + "th LST";
        if (marker) {
            if (s == t.IntCount)
                title = "NXT@FIN";
            else if (s >= 0 && s < static_cast<int>(nextAt.size()))
                title = nextAt[static_cast<std::size_t>(s)];
            else
                title = built = "NXT@IN" + std::to_string(s + 1);
        }
    }
    if (m.hasRacer) {
        m.blank.kept = false;
        // His start on the PC clock in units, kept while it stays.
        if (m.startPcTime != e.StartPcTime) {
            m.startPcTime = e.StartPcTime;
            m.startUnits = toUnits(e.StartPcTime);
        }
        TimeUnits runUnits = clock.now - m.startUnits;
        // A start before midnight seen after it.
        if (runUnits < -43200 * kUnitsPerSecond) runUnits += 86400 * kUnitsPerSecond;
        // The clock's text changes only when the hundredths it shows do.
        const TimeUnits shown = runUnits >= 0 ? clockHundredths(runUnits) : runUnits;
        if (!m.clockKnown || shown != m.clockUnits) {
            if (!m.clockKnown || !advanceClockText(m.clockText, m.clockUnits, shown))
                m.clockText = unitsTimeText(runUnits, 2, 0);
            m.clockUnits = shown;
            m.clockKnown = true;
        }
        m.clockLabel.write(grid, generation, cells[2], m.clockText, colour::WindowText, colour::WindowBack, 0, zone);
        fore = colour::Black;
        back = colour::TitleBlue;
        const std::int64_t tu = runUnits;
        if (race.DualType > 0) {
            back = colour::LightCyan;
        } else {
            if (k == 1) back = colour::LightCyan;
            if (tu < clock.best && tu > clock.interval) back = colour::LightGreen;
            if (tu > clock.best && tu < clock.maxOn) back = k == 1 ? colour::LightCyan : colour::TitleBlue;
        }
        if (tu > clock.maxOn) back = colour::Red;
    } else {
        // A blank row painted from the same entry, colours, cells and title
        // in this generation and layout is left as it stands: each of its
        // labels holds what the writes below would ask for.
        const Colour panel = blue ? grid.BlueBackColour : grid.RedBackColour;
        const OnCourseRowMemo::BlankPaint now{true,     grid.layout(), generation, back,         panel,       cells[0],
                                              cells[1], cells[2],      p == q,     title.data(), title.size()};
        if (same && m.written && m.blank == now) return nullptr;
        m.clockLabel.write(grid, generation, cells[2], BlankClock, colour::WindowText, panel, -1, zone);
        // Only a title kept in the program and cells inside the table (a
        // write to one outside records the fault every time) are kept.
        const int labels = static_cast<int>(grid.cells(zone).size());
        auto inside = [labels](int slot) { return slot >= 0 && slot < labels; };
        m.blank = now;
        m.blank.kept = built.empty() && inside(cells[1]) && inside(cells[2]) && (p != q || inside(cells[0]));
    }
    m.racerLabel.write(grid, generation, cells[1], e.RacerText, fore, back, -1, zone);
    // The interval and the speeds stand as this row last wrote them while
    // its entry is the same (nothing else writes them).
    if (speedsShown && !m.written) {
        m.cellLabels[3].write(grid, generation, cells[3], m.intervalShown, colour::WindowText, colour::WindowBack, 0,
                              zone);
        for (std::size_t n = 0; n <= 5; ++n)
            m.cellLabels[4 + n].write(grid, generation, cells[4 + n], m.speedsShown[n], colour::WindowText,
                                      colour::WindowBack, 0, zone);
    }
    if (p == q)
        m.cellLabels[0].write(grid, generation, cells[0], title, colour::WindowText, colour::WindowBack, 0, zone);
    m.written = true;
    return m.hasRacer ? &m : nullptr;
}

}  // namespace vexal
