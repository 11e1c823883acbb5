// The grid model of the timing screen: the label writer's colour and width
// rules, the zone tables, hit-testing, the row map by race kind, and the
// on-course rows' colours by time on course.

#include "timing/timing_grid.h"

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <tuple>

#include "common/text_routines.h"
#include "support/grid_text.h"
#include "timing/screen_layout.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TimingRace;

TEST(TimingGrid, AKeptLabelLeavesOutOnlyTheWritesThatChangeNothing) {
    TimingGrid g;
    g.reset(false);
    const int s = g.AddScreenLabel("", 2, 10, 12, "left", colour::WindowText, colour::WindowBack, 1, 8, "blu");
    KeptLabel kept;
    auto writes = [&g] { return g.writes; };
    kept.write(g, 1, s, "1:05.43", colour::Black, colour::Red, -1, Zone::Blue);
    const auto first = writes();
    kept.write(g, 1, s, "1:05.43", colour::Black, colour::Red, -1, Zone::Blue);
    EXPECT_EQ(writes(), first) << "the same write again is left out";
    // Another text, colour or force is written.
    kept.write(g, 1, s, "1:05.44", colour::Black, colour::Red, -1, Zone::Blue);
    kept.write(g, 1, s, "1:05.44", colour::Black, colour::LightCyan, -1, Zone::Blue);
    kept.write(g, 1, s, "1:05.44", colour::Black, colour::LightCyan, 0, Zone::Blue);
    EXPECT_EQ(writes(), first + 3);
    EXPECT_EQ(g.label(Zone::Blue, s)->back, colour::LightCyan);
    // Someone else wrote the label: the painter's next generation writes it again.
    g.write(s, "other", colour::WindowText, colour::Yellow, -1, Zone::Blue);
    kept.write(g, 1, s, "1:05.44", colour::Black, colour::LightCyan, 0, Zone::Blue);
    EXPECT_EQ(g.label(Zone::Blue, s)->text, "other");
    kept.write(g, 2, s, "1:05.44", colour::Black, colour::LightCyan, 0, Zone::Blue);
    EXPECT_EQ(g.label(Zone::Blue, s)->text, "1:05.44");
    EXPECT_EQ(g.label(Zone::Blue, s)->back, colour::LightCyan);
    // A new screen: the same slot is another label, written in the same generation.
    g.clearZones(false);
    const int again = g.AddScreenLabel("", 2, 10, 12, "left", colour::WindowText, colour::WindowBack, 1, 8, "blu");
    ASSERT_EQ(again, s);
    kept.write(g, 2, s, "1:05.44", colour::Black, colour::LightCyan, 0, Zone::Blue);
    EXPECT_EQ(g.label(Zone::Blue, s)->text, "1:05.44");
    // A slot beyond the table records its fault on every write.
    KeptLabel beyond;
    beyond.write(g, 2, 9, "x", colour::WindowText, colour::WindowBack, 0, Zone::Blue);
    g.lastError.clear();
    beyond.write(g, 2, 9, "x", colour::WindowText, colour::WindowBack, 0, Zone::Blue);
    EXPECT_NE(g.lastError.find("slot 9"), std::string::npos);
    // Only the text moved on: written, cut to the label's width, the colours
    // left as the last write set them; a label added to the zone since
    // (the table may have moved) is written in full.
    kept.write(g, 2, s, "1:05.45", colour::Black, colour::LightCyan, 0, Zone::Blue);
    kept.write(g, 2, s, "12:34:56.789012", colour::Black, colour::LightCyan, 0, Zone::Blue);
    EXPECT_EQ(g.label(Zone::Blue, s)->text, "12:34:56.789");
    EXPECT_EQ(g.label(Zone::Blue, s)->back, colour::LightCyan);
    EXPECT_EQ(g.label(Zone::Blue, s)->fore, colour::Black);
    const auto before = writes();
    for (int i = 0; i < 40; ++i)
        g.AddScreenLabel("", 3, 10, 5, "left", colour::WindowText, colour::WindowBack, 1, 8, "blu");
    kept.write(g, 2, s, "1:05.46", colour::Black, colour::LightCyan, 0, Zone::Blue);
    EXPECT_EQ(g.label(Zone::Blue, s)->text, "1:05.46");
    EXPECT_EQ(writes(), before + 1);
}

TEST(TimingGrid, WriteTimingLabelRules) {
    TimingGrid g;
    g.reset(true);  // two courses: the Blue panel has a colour of its own
    const int s = g.AddScreenLabel("start", 2, 10, 6, "left", colour::Black, colour::LightCyan, 1, 8, "blu");
    ASSERT_EQ(s, 1);
    // Cut to the width; default colours without force leave the highlight.
    Colour back = colour::WindowBack;
    g.WriteTimingLabel(s, "1234567890", colour::WindowText, back, 0, "BLU");
    EXPECT_EQ(g.label(Zone::Blue, s)->text, "123456");
    EXPECT_EQ(g.label(Zone::Blue, s)->back, colour::LightCyan);
    EXPECT_EQ(g.label(Zone::Blue, s)->fore, colour::Black);
    // The window background on a panel is the panel's colour, also for the caller.
    EXPECT_EQ(back, colour::DualBlue);
    // Forced: the defaults are written.
    back = colour::WindowBack;
    g.WriteTimingLabel(s, "", colour::WindowText, back, -1, "BLU");
    EXPECT_EQ(g.label(Zone::Blue, s)->text, "");
    EXPECT_EQ(g.label(Zone::Blue, s)->back, colour::DualBlue);
    EXPECT_EQ(g.label(Zone::Blue, s)->fore, colour::WindowText);
    // A non-default colour is written without force.
    g.write(s, "x", colour::Black, colour::Red, 0, "BLUE");
    EXPECT_EQ(g.label(Zone::Blue, s)->back, colour::Red);
    // Beyond the table: the fault is recorded, nothing written; an unknown zone does nothing.
    g.write(5, "y");
    EXPECT_NE(g.lastError.find("slot 5"), std::string::npos);
    g.write(s, "z", colour::WindowText, colour::WindowBack, 0, "XYZ");
    EXPECT_EQ(g.label(Zone::Blue, s)->text, "x");
    // Slot 0 is the hidden template: nothing shows.
    const std::string before = gridText(g);
    g.write(0, "hidden");
    EXPECT_EQ(gridText(g), before);

    // Each panel's window background is its own colour: forced, a Blue label
    // and a Red label take their panels' colours, a header label the window's.
    const int red = g.AddScreenLabel("", 2, 10, 6, "left", colour::Black, colour::LightCyan, 1, 8, "RED");
    const int hdr = g.AddScreenLabel("", 2, 10, 6, "left", colour::Black, colour::LightCyan, 1, 8, "HDR");
    const std::tuple<Zone, int, const char*, Colour> panels[] = {{Zone::Blue, s, "BLU", colour::DualBlue},
                                                                 {Zone::Red, red, "RED", colour::DualRed},
                                                                 {Zone::Header, hdr, "HDR", colour::WindowBack}};
    for (const auto& [zone, slot, name, panelColour] : panels) {
        SCOPED_TRACE(name);
        back = colour::WindowBack;
        g.WriteTimingLabel(slot, "p", colour::WindowText, back, -1, name);
        EXPECT_EQ(back, panelColour);
        EXPECT_EQ(g.label(zone, slot)->back, panelColour);
    }
}

// The characters of a painted row from a column on, as UTF-8.
std::string cellsText(const GridCells& cells, int row, int col, int width) {
    std::string out;
    for (int c = col; c < col + width; ++c)
        appendCell(out, cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)].ch);
    return out;
}

// A text is UTF-8: an accented letter takes one cell whatever its bytes, so
// the width cuts and the alignments count characters, and what follows a
// name stays in its column. A write is cut to the label's width in
// characters, never inside a letter, through the full write and through a
// kept label's write of a new text alike.
TEST(TimingGrid, ALetterTakesOneCellWhateverItsBytes) {
    struct Case {
        const char* text;
        const char* align;
        int width;
        const char* shown;  // the label's cells
    };
    const Case cases[] = {
        {"ABAD Jérôme", "left", 14, "ABAD Jérôme   "},
        {"ABPLANALP Zoë", "right", 15, "  ABPLANALP Zoë"},
        {"Åsa", "centre", 9, "   Åsa   "},
        // The alignment is named in any case, centre spelt either way; a
        // word the screen does not know aligns left.
        {"Åsa", "Center", 9, "   Åsa   "},
        {"Åsa", "CENTRE", 9, "   Åsa   "},
        {"Åsa", "Right", 9, "      Åsa"},
        {"Åsa", "middle", 9, "Åsa      "},
        {"ÜBERSAX Åsa Élodie", "left", 11, "ÜBERSAX Åsa"},
        // A cut sequence or a byte that starts no letter shows as '?'.
        {"ab\xC3", "left", 4, "ab? "},
        {"\xA9x", "left", 3, "?x "},
    };
    for (const Case& c : cases) {
        TimingGrid g;
        g.reset(false);
        const int s = g.AddScreenLabel("", 5, 20, c.width, c.align, colour::WindowText, colour::LightCyan, 1, 8, "blu");
        g.write(s, c.text, colour::WindowText, colour::LightCyan, -1, Zone::Blue);
        const auto cells = g.paint();
        const int row = 5 + g.origin(Zone::Blue).first;
        EXPECT_EQ(cellsText(cells, row, 20, c.width), c.shown) << c.text;
        // The cells on either side keep the panel's colour: the label is as wide as it was made.
        EXPECT_EQ(cells[static_cast<std::size_t>(row - 1)][18].back, colour::WindowBack) << c.text;
        EXPECT_EQ(cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(19 + c.width)].back,
                  colour::WindowBack)
            << c.text;
    }

    TimingGrid g;
    g.reset(false);
    const int s = g.AddScreenLabel("", 5, 20, 12, "left", colour::WindowText, colour::WindowBack, 1, 8, "blu");
    g.write(s, "KÄRNÄ Øystein Åsa", colour::WindowText, colour::WindowBack, 0, Zone::Blue);
    EXPECT_EQ(g.label(Zone::Blue, s)->text, "KÄRNÄ Øystei");
    KeptLabel kept;
    kept.write(g, 1, s, "ABAD Jérôme", colour::Black, colour::LightCyan, 0, Zone::Blue);
    kept.write(g, 1, s, "ABPLANALP Zoë Élodie", colour::Black, colour::LightCyan, 0, Zone::Blue);
    EXPECT_EQ(g.label(Zone::Blue, s)->text, "ABPLANALP Zo");
    kept.write(g, 1, s, "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉ", colour::Black, colour::LightCyan, 0, Zone::Blue);
    EXPECT_EQ(g.label(Zone::Blue, s)->text, "ÉÉÉÉÉÉÉÉÉÉÉÉ");
}

// The screen's heartbeat comes when the time of day it shows moves on a
// tenth, not before and not later: one millisecond earlier the text is the
// same, at the time named it has moved on.
TEST(TimingScreenClock, TheHeartbeatComesWhenTheTimeOfDayShownMoves) {
    TimingRace race;
    race.start();
    for (const int ms : {3, 44, 45, 49, 50, 51, 99, 100}) {
        const std::int64_t at = 36000000 + 7 * 1000 + ms;
        race.clock.setMsOfDay(at);
        race.session.TimerHeartBeat();
        const std::string shown = race.session.grid.RunningTime.text;
        ASSERT_NE(TrimStr(shown), "") << "the clocks are synchronised";
        const int wait = race.session.msUntilTimeOfDayMoves();
        ASSERT_GE(wait, 1);
        ASSERT_LE(wait, 100);
        race.clock.setMsOfDay(at + wait - 1);
        race.session.TimerHeartBeat();
        EXPECT_EQ(race.session.grid.RunningTime.text, shown) << ms << " + " << wait - 1;
        race.clock.setMsOfDay(at + wait);
        race.session.TimerHeartBeat();
        EXPECT_NE(race.session.grid.RunningTime.text, shown) << ms << " + " << wait;
    }
}

TEST(TimingGrid, ZoneTablesKeepSlotsInCreationOrderWithAnEmptyRecordAfter) {
    TimingGrid g;
    EXPECT_EQ(g.AddScreenLabel("a", 1, 1, 5, "CENTRE", 0, 0, 1, 8, "header"), 1);
    EXPECT_EQ(g.AddScreenLabel("b", 1, 6, 5, "RIGHT", 0, 0, 1, 8, "HDR"), 2);
    EXPECT_EQ(g.AddScreenLabel("c", 1, 6, 5, "LEFT", 0, 0, 1, 8, "PANEL"), 0);
    ASSERT_EQ(g.cells(Zone::Header).size(), 4u);
    EXPECT_EQ(g.cells(Zone::Header)[3].LabelIndex, 0);
    EXPECT_EQ(g.cells(Zone::Header)[2].Col, 6);
    // A row or column below 1 is placed at 1.
    const int s = g.AddScreenLabel("d", 0, -3, 2, "LEFT", 0, 0, 1, 8, "HDR");
    EXPECT_EQ(g.cells(Zone::Header)[static_cast<std::size_t>(s)].Row, 1);
    EXPECT_EQ(g.cells(Zone::Header)[static_cast<std::size_t>(s)].Col, 1);
}

TEST(TimingGrid, HitTestFindsTheTopmostLabelOnPanelsAndHeader) {
    TimingRace race(RaceSpec{10, 0, 3, 1});
    race.start();
    const TimingGrid& g = race.session.grid;
    const ScreenRows& r = race.session.rows;
    // Header row 1: the titles lie side by side, fourteen columns each.
    EXPECT_EQ(g.hitTest(1, 14), (LabelHit{Zone::Header, 1}));
    EXPECT_EQ(g.hitTest(1, 15), (LabelHit{Zone::Header, 2}));
    EXPECT_EQ(g.hitTest(1, 114), (LabelHit{Zone::Header, 8}));
    // The Red panel's IN GATE racer text: panel row 4 at panel column 10 is form row 7, column 67.
    EXPECT_EQ(g.hitTest(7, 67), (LabelHit{Zone::Red, r.panel[1].InGateRow}));
    EXPECT_EQ(g.hitTest(7, 10), (LabelHit{Zone::Blue, r.panel[0].InGateRow}));
    // Column 57 between the panels belongs to no label.
    EXPECT_FALSE(g.hitTest(10, 57).has_value());
}

// A label or a banner answers a click only on the cells its panel shows:
// a panel cuts off what reaches past its right edge, and a banner on the
// Red panel takes no click left of its first column. One course and two,
// the Blue panel and the Red, each edge from both sides.
TEST(TimingGrid, AClickFindsALabelOrBannerOnlyWhereItsPanelShowsIt) {
    struct Probe {
        int row, col;
        bool hit;
    };
    struct Case {
        const char* what;
        bool twoCourses;
        const char* zone;
        int labelCol, labelWidth;  // panel column and width of a label on panel row 5
        std::vector<Probe> probes;
    };
    const Case labels[] = {
        {"the only course, to the form's edge",
         false,
         "BLU",
         100,
         20,
         {{8, 99, false}, {8, 100, true}, {8, 113, true}, {8, 114, false}}},
        {"Blue of two", true, "BLU", 50, 12, {{8, 49, false}, {8, 50, true}, {8, 56, true}, {8, 57, false}}},
        {"Red of two", true, "RED", 50, 12, {{8, 106, false}, {8, 107, true}, {8, 113, true}, {8, 114, false}}},
    };
    for (const Case& c : labels) {
        SCOPED_TRACE(c.what);
        TimingGrid g;
        g.reset(c.twoCourses);
        const int s = g.AddScreenLabel("x", 5, c.labelCol, c.labelWidth, "left", colour::WindowText, colour::WindowBack,
                                       1, 8, c.zone);
        const Zone z = *zoneFromKeyword(c.zone);
        for (const Probe& p : c.probes) {
            const auto hit = g.hitTest(p.row, p.col);
            EXPECT_EQ(hit, p.hit ? std::optional<LabelHit>(LabelHit{z, s}) : std::nullopt) << "column " << p.col;
        }
    }

    struct BannerProbe {
        int row, col;
        std::optional<std::pair<int, bool>> banner;  // course (0 Blue, 1 Red), arm
    };
    struct BannerCase {
        const char* what;
        bool twoCourses;
        int course;
        bool arm;
        std::vector<BannerProbe> probes;
    };
    using B = std::pair<int, bool>;
    const BannerCase banners[] = {
        {"the only course's ignore banner",
         false,
         0,
         false,
         {{8, 1, B{0, false}}, {8, 113, B{0, false}}, {8, 114, std::nullopt}, {7, 10, std::nullopt}}},
        {"the only course's arm banner",
         false,
         0,
         true,
         {{21, 56, B{0, true}}, {21, 57, std::nullopt}, {8, 10, std::nullopt}}},
        {"Blue's ignore banner of two",
         true,
         0,
         false,
         {{9, 1, B{0, false}}, {9, 56, B{0, false}}, {9, 57, std::nullopt}, {9, 58, std::nullopt}}},
        {"Red's ignore banner of two",
         true,
         1,
         false,
         {{9, 10, std::nullopt},
          {9, 57, std::nullopt},
          {9, 58, B{1, false}},
          {9, 113, B{1, false}},
          {9, 114, std::nullopt}}},
        {"Red's arm banner of two",
         true,
         1,
         true,
         {{16, 1, std::nullopt}, {16, 57, std::nullopt}, {16, 58, B{1, true}}, {16, 113, B{1, true}}}},
    };
    for (const BannerCase& c : banners) {
        SCOPED_TRACE(c.what);
        TimingGrid g;
        g.reset(c.twoCourses);
        (c.arm ? g.ArmBanner : g.IgnoreBanner)[static_cast<std::size_t>(c.course)].visible = true;
        for (const BannerProbe& p : c.probes)
            EXPECT_EQ(g.bannerAt(p.row, p.col), p.banner) << "row " << p.row << " column " << p.col;
    }
}

// Every label, frame and fixed control of the screen has a place of its
// own: none covers another (the ignore and arm banners, shown over a row
// while a course ignores pulses or waits to be armed, aside). One and two
// courses, with and without intermediates and speed traps, with and
// without the board switch.
TEST(ScreenLayout, NoLabelCoversAnother) {
    struct Case {
        const char* name;
        RaceSpec spec;
        bool boards;
    };
    const Case cases[] = {
        {"individual", RaceSpec{}, false},
        {"individual with boards", RaceSpec{}, true},
        {"five intermediates with boards", RaceSpec{30, 5, 2}, true},
        {"two courses", RaceSpec{10, 0, 3, 1}, false},
        {"two courses with boards", RaceSpec{10, 0, 3, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingRace race(c.spec);
        RaceSettings& s = race.rig.race;
        for (int k : {kChanSpd0, kChanSpd1, kChanSpd6})
            s.ChannelCodes[static_cast<std::size_t>(k)] = "S" + std::to_string(k);
        TimingGrid g;
        ScreenRows rows;
        struct Button : LayoutBoardSwitch {
            explicit Button(TimingGrid& grid) : g(grid) {}
            void ShowBoardStatus(const std::string& state) override {
                g.DisplayButton.text = "1st and 2nd Display Boards = " + upperAscii(state);
                g.DisplayButton.visible = true;
            }
            TimingGrid& g;
        } button{g};
        buildTimingScreen(g, rows, s, race.rig.texts, {c.boards, button});
        // The time labels get their longest texts.
        for (const PanelRows& p : rows.panel) g.write(p.StartDueRow, "-1:59.99");
        const auto placed = placedLabels(g);
        ASSERT_GT(placed.size(), 60u);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const FormPlace& a = placed[i].second;
            EXPECT_TRUE(a.row >= 1 && a.row <= GridRows && a.col >= 1 && a.col + a.width - 1 <= GridColumns)
                << placed[i].first << " lies off the screen";
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(a.intersects(placed[j].second))
                    << placed[i].first << " (row " << a.row << ", columns " << a.col << "-" << a.col + a.width - 1
                    << ") and " << placed[j].first << " (columns " << placed[j].second.col << "-"
                    << placed[j].second.col + placed[j].second.width - 1 << ")";
        }
        // The program's name shows whole in every title the strip keeps,
        // and the switch reads whole.
        const std::string top = gridText(g).substr(0, GridColumns);
        std::size_t names = 0;
        for (std::size_t at = top.find("Vexal"); at != std::string::npos; at = top.find("Vexal", at + 1)) ++names;
        EXPECT_EQ(names, c.boards ? 5u : 8u) << top;
        if (c.boards) {
            EXPECT_NE(top.find("1st and 2nd Display Boards = ON"), std::string::npos) << top;
        }
    }
}

// A two-course screen marks the active course: its three course-information
// rows (form rows 8, 15 and 21) are painted as bars across its panel, and
// the other course's are blank. Switching the course moves the marks.
TEST(ScreenLayout, TheActiveCourseIsMarkedOnItsPanel) {
    TimingRace race(RaceSpec{10, 0, 3, 1});
    race.start();
    auto marked = [&](int col) {
        const auto cells = race.session.grid.paint();
        int bars = 0;
        for (int row : {8, 15, 21})
            for (int c = col; c < col + 56; ++c)
                bars += cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)].bar;
        return bars;
    };
    EXPECT_EQ(marked(1), 3 * 56);
    EXPECT_EQ(marked(58), 0);
    race.session.SelectRedCourse();
    EXPECT_EQ(marked(1), 0);
    EXPECT_EQ(marked(58), 3 * 56);
    race.session.SelectBlueCourse();
    EXPECT_EQ(marked(1), 3 * 56);
    // A one-course screen has no marks.
    TimingRace single;
    single.start();
    for (const auto& row : single.session.grid.paint())
        for (const GridCell& c : row) ASSERT_FALSE(c.bar);
}

TEST(ScreenLayout, RowMapAndRowListByRaceKind) {
    // Two intermediates: later blocks overwrite the earlier ones' entries only where they list them.
    const auto m2 = buildCourseRowMap(2, 2);
    EXPECT_EQ(m2[0], (std::array<int, 11>{0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0}));
    EXPECT_EQ(m2[1], (std::array<int, 11>{0, 5, 6, 7, 8, 11, 12, 0, 0, 0, 0}));
    EXPECT_EQ(m2[2], (std::array<int, 11>{0, 9, 10, 11, 12, 0, 0, 0, 0, 0, 0}));
    const auto m4 = buildCourseRowMap(2, 4);
    for (int s = 0; s <= 4; ++s) {
        EXPECT_EQ(m4[static_cast<std::size_t>(s)][1], 2 * s + 2);
        EXPECT_EQ(m4[static_cast<std::size_t>(s)][2], 2 * s + 3);
    }
    const auto dual = buildCourseRowMap(3, 0);
    EXPECT_EQ(dual[0], (std::array<int, 11>{0, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0}));

    TimingRace single;
    single.start();
    const auto& list = single.session.rows.panel[0].RowList;
    for (int i = 2; i <= 12; i += 2)
        EXPECT_EQ(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(i - 1)]);
    EXPECT_NE(list[1], 0);

    TimingRace four(RaceSpec{30, 4, 2});
    four.start();
    // Row 1 is built but shows nobody.
    EXPECT_EQ(four.session.rows.panel[0].RowList[1], 0);
    EXPECT_NE(four.session.rows.panel[0].OnCourseRows[1][1], 0);

    // Five intermediates: every row a section shows, the last section's too,
    // answers with its racer cell.
    TimingRace five(RaceSpec{30, 5, 2});
    five.start();
    const ScreenRows& rows = five.session.rows;
    for (int sec = 0; sec <= 5; ++sec) {
        for (int j = 1; j <= 6; ++j) {
            const int r = rows.CourseRowMap[static_cast<std::size_t>(sec)][static_cast<std::size_t>(j)];
            if (r < 1 || r > 13) continue;
            SCOPED_TRACE("section " + std::to_string(sec) + " row " + std::to_string(r));
            EXPECT_NE(rows.panel[0].RowList[static_cast<std::size_t>(r)], 0);
            EXPECT_EQ(rows.panel[0].RowList[static_cast<std::size_t>(r)],
                      rows.panel[0].OnCourseRows[static_cast<std::size_t>(r)][1]);
        }
    }
}

// Colours of the racer cell by time on course: light cyan in the newest
// slot, light blue further down, light green past the start interval while
// below the best time, red past the longest time on course. The rows are
// painted by a pass of the loop, whose clock reads a little later than the
// starts are set from: the cases stand a tenth of a second off each limit.
TEST(OnCourseRows, ColoursByTimeOnCourse) {
    struct Case {
        double run;
        double best;
        int slot;
        Colour want;
    };
    const Case cases[] = {
        {20.0, 99999.999, 1, colour::LightCyan},  {20.0, 99999.999, 2, colour::TitleBlue},
        {45.0, 99999.999, 2, colour::LightGreen}, {71.0, 99999.999, 1, colour::Red},
        {58.0, 58.0, 1, colour::LightCyan},       {58.0, 58.0, 2, colour::TitleBlue},
        {58.1, 58.0, 2, colour::TitleBlue},       {57.9, 58.0, 2, colour::LightGreen},
    };
    for (const Case& c : cases) {
        TimingRace race(RaceSpec{30, 0, 1, 0, 70});
        race.start();
        CourseTables& t = race.rig.blue();
        race.rig.race.best(Course::Blue).BestTime[1] = c.best;
        const double now = static_cast<double>(race.clock.msOfDay()) / 1000.0;
        for (int k = 1; k <= c.slot; ++k) {
            OnCourseEntry& e = t.CourseTable[0][static_cast<std::size_t>(k)];
            e.setRacerText(test::rightField(k, 4) + " Racer " + std::to_string(k));
            e.StartPcTime = now - c.run;
        }
        t.OnCourseCount[0] = c.slot;
        race.tick();
        const int label = race.session.rows.panel[0].OnCourseRows[static_cast<std::size_t>(2 * c.slot - 1)][1];
        EXPECT_EQ(race.session.grid.label(Zone::Blue, label)->back, c.want) << c.run << " s in slot " << c.slot;
        EXPECT_EQ(race.session.grid.label(Zone::Blue, label)->text.substr(0, 4), test::rightField(c.slot, 4));
    }
}

TEST(OnCourseRows, TheLastRowShowsTheRacerDueNext) {
    TimingRace race(RaceSpec{30, 1, 2});
    race.start();
    CourseTables& t = race.rig.blue();
    const ScreenRows& rows = race.session.rows;
    auto rowCell = [&](int section, int row, int cell) {
        const int a = rows.CourseRowMap.at(static_cast<std::size_t>(section)).at(static_cast<std::size_t>(row));
        return race.session.grid.label(Zone::Blue, rows.panel[0].OnCourseRows[static_cast<std::size_t>(a)][cell]);
    };
    // Three racers in six rows: no marker, the last row is empty.
    for (int k = 1; k <= 3; ++k)
        t.CourseTable[1][static_cast<std::size_t>(k)].setRacerText(test::rightField(k, 4) + " R");
    t.OnCourseCount[1] = 3;
    race.tick();
    EXPECT_EQ(TrimStr(rowCell(1, 6, 1)->text), "");
    EXPECT_NE(rowCell(1, 6, 0)->text, "NXT@FIN");
    // Eight racers in six rows: the last row shows the eighth, due next at the finish.
    for (int k = 4; k <= 8; ++k)
        t.CourseTable[1][static_cast<std::size_t>(k)].setRacerText(test::rightField(k, 4) + " R");
    t.OnCourseCount[1] = 8;
    for (int k = 1; k <= 8; ++k)
        t.CourseTable[0][static_cast<std::size_t>(k)].setRacerText(test::rightField(10 + k, 4) + " R");
    t.OnCourseCount[0] = 8;
    race.tick();
    EXPECT_EQ(rowCell(1, 6, 0)->text, "NXT@FIN");
    EXPECT_EQ(rowCell(1, 6, 1)->text.substr(0, 4), "   8");
    EXPECT_EQ(rowCell(0, 6, 0)->text, "NXT@IN1");
    EXPECT_EQ(rowCell(0, 6, 1)->text.substr(0, 4), "  18");
}

// The last row takes the racer due next only when the section holds more
// racers than its rows: six racers in six rows keep the plain title, a
// seventh moves the last row down to him.
TEST(OnCourseRows, TheMarkerNeedsMoreRacersThanRows) {
    struct Case {
        int racers;
        const char* title;
        const char* bib;
    };
    const Case cases[] = {{5, "        ", "    "}, {6, "        ", "   6"}, {7, "NXT@FIN", "   7"}};
    for (const Case& c : cases) {
        TimingRace race(RaceSpec{30, 1, 2});
        race.start();
        CourseTables& t = race.rig.blue();
        for (int k = 1; k <= c.racers; ++k)
            t.CourseTable[1][static_cast<std::size_t>(k)].setRacerText(test::rightField(k, 4) + " R");
        t.OnCourseCount[1] = c.racers;
        race.tick();
        const ScreenRows& rows = race.session.rows;
        const int a = rows.CourseRowMap[1][6];
        const auto* title =
            race.session.grid.label(Zone::Blue, rows.panel[0].OnCourseRows[static_cast<std::size_t>(a)][0]);
        const auto* racer =
            race.session.grid.label(Zone::Blue, rows.panel[0].OnCourseRows[static_cast<std::size_t>(a)][1]);
        EXPECT_EQ(title->text, c.title) << c.racers << " racers";
        EXPECT_EQ(racer->text.substr(0, 4), c.bib) << c.racers << " racers";
    }
}

// A two-course race: every racer is light cyan on either course until his
// time on course passes the longest allowed, then red; an empty row is
// painted in its course's colour; the interval column is not written.
TEST(OnCourseRows, TwoCoursesColourByTheLimitOnly) {
    struct Case {
        Course course;
        double run;
        int slot;
        Colour want;
    };
    const Case cases[] = {
        {Course::Blue, 20.0, 2, colour::LightCyan}, {Course::Blue, 45.0, 2, colour::LightCyan},
        {Course::Blue, 69.9, 1, colour::LightCyan}, {Course::Blue, 70.1, 2, colour::Red},
        {Course::Red, 20.0, 2, colour::LightCyan},  {Course::Red, 45.0, 2, colour::LightCyan},
        {Course::Red, 69.9, 1, colour::LightCyan},  {Course::Red, 70.1, 2, colour::Red},
    };
    for (const Case& c : cases) {
        TimingRace race(RaceSpec{10, 0, 3, 1, 70});
        race.start();
        const bool blue = c.course == Course::Blue;
        const Zone zone = blue ? Zone::Blue : Zone::Red;
        CourseTables& t = blue ? race.rig.blue() : race.rig.red();
        race.rig.race.best(c.course).BestTime[1] = 58.0;
        const double now = static_cast<double>(race.clock.msOfDay()) / 1000.0;
        for (int k = 1; k <= c.slot; ++k) {
            OnCourseEntry& e = t.CourseTable[0][static_cast<std::size_t>(k)];
            e.setRacerText(test::rightField(k, 4) + " Racer " + std::to_string(k));
            e.StartPcTime = now - c.run;
            e.IntervalText = "   0:12.34  ";
        }
        t.OnCourseCount[0] = c.slot;
        race.tick();
        const ScreenRows& rows = race.session.rows;
        const auto& panel = rows.panel[blue ? 0 : 1].OnCourseRows;
        const auto cell = [&](int p, int column) {
            return race.session.grid.label(
                zone, panel[static_cast<std::size_t>(rows.CourseRowMap[0][static_cast<std::size_t>(p)])][column]);
        };
        EXPECT_EQ(cell(c.slot, 1)->back, c.want) << c.run << " s in slot " << c.slot << (blue ? " Blue" : " Red");
        EXPECT_EQ(cell(c.slot, 1)->text.substr(0, 4), test::rightField(c.slot, 4));
        if (const auto* interval = cell(c.slot, 3)) {
            EXPECT_EQ(TrimStr(interval->text), "");
        }
        // The next row is empty: its clock cell stands on the course colour.
        const Colour courseColour = blue ? race.session.grid.BlueBackColour : race.session.grid.RedBackColour;
        EXPECT_EQ(cell(c.slot + 1, 2)->back, courseColour) << (blue ? "Blue" : "Red");
        if (!blue) {
            EXPECT_EQ(cell(c.slot + 1, 1)->back, race.session.grid.RedBackColour) << "Red";
        }
    }
}

// The column headings name the channels in use: INTERVAL with
// intermediates or a trap at the start, SPEEDn for each trap 0..5, and
// SPEED in each finish pair with a trap at the finish; a heading of a
// channel not in use stays blank.
TEST(ScreenLayout, TheHeadingsNameTheChannelsInUse) {
    struct Case {
        const char* what;
        RaceSpec spec;
        bool interval;
        std::vector<int> speeds;  // traps 0..5 headed
        bool finishSpeed;
    };
    const Case cases[] = {
        {"no intermediate, no trap", RaceSpec{10, 0, 1}, false, {}, false},
        {"two intermediates", RaceSpec{10, 2, 2}, true, {}, false},
        {"a trap at the start", RaceSpec{.racers = 10, .raceType = 2, .traps = {{0, 40}}}, true, {0}, false},
        {"traps 3 and 5", RaceSpec{.racers = 10, .raceType = 2, .traps = {{3, 40}, {5, 40}}}, false, {3, 5}, false},
        {"a trap at the finish", RaceSpec{.racers = 10, .raceType = 2, .traps = {{6, 50}}}, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race(c.spec);
        race.start();
        const PanelRows& p = race.session.rows.panel[0];
        auto text = [&](int slot) { return TrimStr(race.session.grid.label(Zone::Blue, slot)->text); };
        EXPECT_EQ(text(p.OnCourseRows[0][3]), c.interval ? "INTERVAL" : "");
        for (int k = 0; k <= 5; ++k) {
            const bool headed = std::find(c.speeds.begin(), c.speeds.end(), k) != c.speeds.end();
            EXPECT_EQ(text(p.OnCourseRows[0][static_cast<std::size_t>(4 + k)]),
                      headed ? "SPEED" + std::to_string(k) : std::string())
                << k;
        }
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(text(p.FinishRows[static_cast<std::size_t>(i)][2]), c.finishSpeed ? "SPEED" : "") << i;
    }
}

// An on-course row without a racer: the racer cell in the course's own
// empty colour (grey on the only course, the panel colour of either course
// of a parallel race) and the clock cell blank in window text (the layout
// builds it in button text) on the panel colour. A row that showed a racer
// who then finished goes back to them. A race file of two courses whose
// race is individual keeps the Red racer cells grey: only a parallel race
// gives them the Red panel's colour, while the Blue ones follow the panel
// in any race of two courses.
TEST(OnCourseRows, AnEmptyRowTakesItsCoursesColours) {
    struct Case {
        const char* what;
        int raceType, dualType;
        Zone zone;
        Colour empty, panel;
    };
    const Case cases[] = {
        {"only course", 1, 0, Zone::Blue, colour::ScrollBar, colour::WindowBack},
        {"parallel, Blue", 3, 1, Zone::Blue, colour::DualBlue, colour::DualBlue},
        {"parallel, Red", 3, 1, Zone::Red, colour::DualRed, colour::DualRed},
        {"individual on two courses, Blue", 1, 1, Zone::Blue, colour::DualBlue, colour::DualBlue},
        {"individual on two courses, Red", 1, 1, Zone::Red, colour::ScrollBar, colour::DualRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race(RaceSpec{10, 0, c.raceType, c.dualType});
        race.start();
        race.openCourses();
        const bool red = c.zone == Zone::Red;
        const PanelRows& p = race.session.rows.panel[red ? 1 : 0];
        const TimingGrid& g = race.session.grid;
        auto checkEmpty = [&](const char* when) {
            SCOPED_TRACE(when);
            int rows = 0;
            // The rows of the start section, the only one of these courses.
            for (const int a : race.session.rows.CourseRowMap[0]) {
                if (a == 0) continue;
                const auto& cells = p.OnCourseRows.at(static_cast<std::size_t>(a));
                ++rows;
                EXPECT_EQ(TrimStr(g.label(c.zone, cells[1])->text), "");
                EXPECT_EQ(g.label(c.zone, cells[1])->back, c.empty);
                EXPECT_EQ(g.label(c.zone, cells[2])->text, std::string(12, ' '));
                EXPECT_EQ(g.label(c.zone, cells[2])->back, c.panel);
                EXPECT_EQ(g.label(c.zone, cells[2])->fore, colour::WindowText);
            }
            EXPECT_GT(rows, 0);
        };
        checkEmpty("nobody started");
        race.pulse(red ? "C3" : "C0", test::tod(10, 1, 0));
        ASSERT_EQ(race.onCourse(c.zone == Zone::Red ? Course::Red : Course::Blue).size(), 1u);
        race.tick();
        race.pulse(red ? "C4" : "C1", test::tod(10, 1, 50));
        race.tick();
        checkEmpty("after a finish");
    }
}

// A racer's row shows, besides his time, the interval at the last
// intermediate he passed (in the start section, the time to the start trap)
// and the speed of each trap he went through, each in its own column:
// SPEED0 behind the start, SPEED1 behind intermediate 1, SPEED5 behind
// intermediate 5.
TEST(OnCourseRows, EachTrapsSpeedShowsInItsOwnColumn) {
    TimingRace race({.racers = 4, .intCount = 5, .raceType = 2, .traps = {{0, 10}, {1, 20}, {5, 30}}});
    race.start();
    race.openCourses();
    const ScreenRows& rows = race.session.rows;
    auto cellText = [&](int section, int cell) {
        const int a = rows.CourseRowMap.at(static_cast<std::size_t>(section)).at(1);
        const int slot = rows.panel[0].OnCourseRows.at(static_cast<std::size_t>(a)).at(static_cast<std::size_t>(cell));
        return TrimStr(race.session.grid.label(Zone::Blue, slot)->text);
    };
    auto speeds = [&](int section) {
        std::vector<std::string> out;
        for (int n = 0; n <= 5; ++n) out.push_back(cellText(section, 4 + n));
        return out;
    };
    race.pulse("C0", test::tod(10, 1, 0));
    race.pulse("D0", test::tod(10, 1, 1, 25));  // 10 m in 1.25 s
    race.tick();
    EXPECT_EQ(cellText(0, 1).substr(0, 1), "1");
    EXPECT_EQ(speeds(0), (std::vector<std::string>{"28.80", "", "", "", "", ""}));
    EXPECT_EQ(cellText(0, 3), "01.25") << "the time to the start trap";

    race.pulse("C5", test::tod(10, 1, 30, 12));
    race.pulse("D1", test::tod(10, 1, 30, 92));  // 20 m in 0.80 s
    race.tick();
    EXPECT_EQ(cellText(1, 1).substr(0, 1), "1");
    EXPECT_EQ(cellText(1, 3), "30.12");
    EXPECT_EQ(speeds(1), (std::vector<std::string>{"28.80", "90.00", "", "", "", ""}));
    EXPECT_EQ(cellText(0, 1), "") << "he left the start section";

    race.pulse("C6", test::tod(10, 1, 40));
    race.pulse("C7", test::tod(10, 1, 50));
    race.pulse("C8", test::tod(10, 2, 0));
    race.pulse("C9", test::tod(10, 2, 10, 55));
    race.pulse("D5", test::tod(10, 2, 11, 75));  // 30 m in 1.20 s
    race.tick();
    EXPECT_EQ(cellText(5, 1).substr(0, 1), "1");
    EXPECT_EQ(speeds(5), (std::vector<std::string>{"28.80", "90.00", "", "", "", "90.00"}));
}

// Where a course's panel lies on the screen, for a press of the mouse and
// for its background: the only course takes the screen's width below the
// header; of two courses Blue takes the left half and Red the right, one
// column apart, both two rows shorter, above the course information.
TEST(ScreenLayout, EachPanelCoversItsOwnCellsAndNoMore) {
    struct Probe {
        int row, col;
        std::optional<Zone> panel;
    };
    struct Case {
        const char* what;
        int dualType;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"one course",
         0,
         {{3, 10, std::nullopt}, {4, 1, Zone::Blue}, {28, 113, Zone::Blue}, {10, 114, std::nullopt}}},
        {"two courses",
         1,
         {{3, 10, std::nullopt},
          {4, 1, Zone::Blue},
          {26, 56, Zone::Blue},
          {27, 10, std::nullopt},
          {10, 57, std::nullopt},
          {4, 58, Zone::Red},
          {26, 113, Zone::Red},
          {27, 80, std::nullopt},
          {10, 114, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race(RaceSpec{10, 0, c.dualType ? 3 : 1, c.dualType});
        race.start();
        const TimingGrid& g = race.session.grid;
        for (const Probe& p : c.probes) {
            SCOPED_TRACE("row " + std::to_string(p.row) + " column " + std::to_string(p.col));
            EXPECT_EQ(g.panelAt(p.row, p.col), p.panel);
        }
    }
}

// The course information of a two-course screen: each frame stands blank on
// the window background, its text on top only while its course's line shows.
TEST(ScreenLayout, TheCourseInformationFramesStandOnTheWindowBackground) {
    TimingRace race(RaceSpec{10, 0, 3, 1});
    race.start();
    const TimingGrid& g = race.session.grid;
    ASSERT_GT(g.labelCount(Zone::CourseInfo), 1);
    const GridCells cells = g.paint();
    int hidden = 0;
    for (int s = 1; s <= g.labelCount(Zone::CourseInfo); ++s) {
        SCOPED_TRACE("frame " + std::to_string(s));
        const ScreenLabelRec& rec = g.cells(Zone::CourseInfo)[static_cast<std::size_t>(s)];
        const auto [r0, c0] = g.origin(Zone::CourseInfo);
        const GridCell& first = cells[static_cast<std::size_t>(rec.Row + r0 - 1)][static_cast<std::size_t>(rec.Col + c0 - 1)];
        const ScreenLabel* l = g.label(Zone::CourseInfo, s);
        ASSERT_NE(l, nullptr);
        hidden += !l->visible;
        if (!l->visible) {
            EXPECT_EQ(first.back, colour::WindowBack);
        }
    }
    EXPECT_GT(hidden, 0) << "one course's lines are hidden";
}

// The unassigned finish pulses stand one per row right below their title,
// on the only course and on either course of two.
TEST(ScreenLayout, ThePulseRowsFollowTheirTitleRowByRow) {
    for (const int dualType : {0, 1}) {
        SCOPED_TRACE(dualType ? "two courses" : "one course");
        TimingRace race(RaceSpec{10, 0, dualType ? 3 : 1, dualType});
        race.start();
        const TimingGrid& g = race.session.grid;
        for (int k = 0; k <= dualType; ++k) {
            SCOPED_TRACE(k == 0 ? "Blue" : "Red");
            const Zone z = k == 0 ? Zone::Blue : Zone::Red;
            const PanelRows& p = race.session.rows.panel[static_cast<std::size_t>(k)];
            const ScreenLabelRec& title = g.cells(z)[static_cast<std::size_t>(p.PulseTitle)];
            ASSERT_EQ(race.session.rows.StackRows, dualType ? 4 : 6);
            for (int i = 1; i <= race.session.rows.StackRows; ++i) {
                const ScreenLabelRec& row = g.cells(z)[static_cast<std::size_t>(p.PulseRows[static_cast<std::size_t>(i)])];
                EXPECT_EQ(row.Row, title.Row + i) << "pulse row " << i;
                EXPECT_EQ(row.Col, title.Col) << "pulse row " << i;
            }
        }
    }
}

// The colours of the rows: the gate rows and finish pairs in their own
// colours, every title on its panel's colour, on either course.
TEST(ScreenLayout, TheRowsColoursOnEitherPanel) {
    for (const int dualType : {0, 1}) {
        SCOPED_TRACE(dualType);
        TimingRace race(RaceSpec{10, 0, dualType ? 3 : 1, dualType});
        race.start();
        const TimingGrid& g = race.session.grid;
        for (int k = 0; k <= dualType; ++k) {
            SCOPED_TRACE(k);
            const Zone z = k == 0 ? Zone::Blue : Zone::Red;
            const Colour panel = k == 0 ? (dualType ? colour::DualBlue : colour::WindowBack) : colour::DualRed;
            const PanelRows& p = race.session.rows.panel[static_cast<std::size_t>(k)];
            auto back = [&](int slot) { return g.label(z, slot)->back; };
            for (int slot : {p.OnDeckTitle, p.NextUpTitle, p.InGateTitle, p.FinishRows[1][0], p.FinishRows[2][0]})
                EXPECT_EQ(back(slot), panel);
            EXPECT_EQ(back(p.OnDeckRow), colour::LightOrange);
            EXPECT_EQ(back(p.NextUpRow), colour::LightYellow);
            EXPECT_EQ(back(p.InGateRow), colour::LightCyan);
            EXPECT_EQ(back(p.FinishRows[1][1]), colour::LightCyan);
            EXPECT_EQ(back(p.FinishRows[2][1]), colour::TitleBlue);
            if (!dualType) {
                EXPECT_EQ(back(p.FinishRows[3][1]), colour::LightViolet);
            }
        }
    }
}

}  // namespace
}  // namespace vexal
