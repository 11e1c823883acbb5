/*
 * Lays out the timing screen for one course or two by adding labels to a grid in a fixed sequence
 * and keeping their slots in ScreenRows for later writes. buildTimingScreen resets those tables,
 * fills the row map and then runs a Builder once. The row map and the title list are separate
 * tables about the same on-course rows, so a change to one needs the matching change in the other.
 * Later build steps lean on earlier ones: the row list copies slots of labels already added, and
 * the last step writes headings into labels added empty. ShowCourseHeaders needs the category
 * slots filled in first.
 */
#include "timing/screen_layout.h"

#include "common/text_routines.h"

namespace vexal {

namespace {

constexpr Colour BT = colour::ButtonText;
constexpr Colour WB = colour::WindowBack;

// The search resumes behind the inserted text, so a replacement that itself contains the pattern
// is not replaced again. The pattern must not be empty, since an empty one is found at every
// position.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::string numberText(int n) {
    return std::to_string(n);
}

// The builder: one pass over the fixed layout, keeping the slots.
class Builder {
public:
    // Grid, rows, settings and texts are held by reference and must outlive the builder. Any
    // DualType above 0 selects the two-course layout for the whole pass.
    Builder(TimingGrid& g, ScreenRows& rows, const RaceSettings& s, Texts& t)
        : g_(g), rows_(rows), s_(s), t_(t), two_(s.DualType > 0) {}

    // The returned slot is the handle for writing the label again; callers drop it for text that
    // stays fixed.
    int add(const std::string& text, int row, int col, int width, const char* align, Colour fore, Colour back,
            const char* zone, int fontSize = 8) {
        return g_.AddScreenLabel(text, row, col, width, align, fore, back, 1, fontSize, zone);
    }
    Colour panel(Course c) const { return c == Course::Blue ? g_.BlueBackColour : g_.RedBackColour; }
    const char* zone(Course c) const { return c == Course::Blue ? "BLU" : "RED"; }
    PanelRows& p(Course c) { return rows_.panel[static_cast<std::size_t>(courseIndex(c))]; }
    std::string text(int id) {
        // Takes the special numbers of onCourseTitleIds: 0 gives eight blanks, the width of a
        // title label, and a negative number gives an empty text.
        if (id <= 0) return id == 0 ? std::string(8, ' ') : std::string();
        // The intermediate titles run "INTER 1" (5019) to "INTER 5" (5023);
        // a text set that lacks the middle ones still names every point.
        if (id > 5019 && id < 5023 && !t_.hasText(id)) return "INTER " + std::to_string(id - 5018);
        // Reached also by 5019 and 5023 themselves, which have no fallback; a missing 5021 has
        // already become "INTER 3" above.
        return t_.ResText(id);
    }

    // One on-course row: title, racer text and running time.
    void addCourseRow(Course c, int r, int row, int titleId) {
        // Only kinds 0 to 2 are filled here. Kinds 3 to 9 stay 0, meaning no label, unless
        // addSplitColumns is called for the same row.
        auto& oc = p(c).OnCourseRows[static_cast<std::size_t>(r)];
        oc[0] = add(text(titleId), row, 1, 8, "LEFT", BT, panel(c), zone(c));
        oc[1] = add("", row, 10, 35, "LEFT", BT, panel(c), zone(c));
        oc[2] = add("", row, 45, 12, "RIGHT", BT, panel(c), zone(c));
    }
    // The interval and the six speed columns of a Blue row.
    void addSplitColumns(int r, int row, Colour back) {
        // Called with r = 0 for the column headings, so headings and values share the same columns
        // and stay aligned.
        auto& oc = p(Course::Blue).OnCourseRows[static_cast<std::size_t>(r)];
        oc[3] = add("", row, 58, 12, "RIGHT", BT, back, "BLU");
        // Six columns of width 6 with a gap of one: trap 0 covers columns 71 to 76 and trap 5
        // covers 106 to 111.
        for (int k = 0; k < 6; ++k)
            oc[static_cast<std::size_t>(4 + k)] = add("", row, 71 + 7 * k, 6, "RIGHT", BT, back, "BLU");
    }
    // One finish pair on rows f and f + 1.
    void addFinishPair(Course c, int i, int f) {
        // Pairs count from 1, so entry 0 is a filler that is never used.
        static constexpr Colour pairBack[] = {0, colour::LightCyan, colour::TitleBlue, colour::LightViolet};
        auto& fr = p(c).FinishRows[static_cast<std::size_t>(i)];
        auto& fc = p(c).FinishCaptions[static_cast<std::size_t>(i)];
        fr[0] = add(text(5024 + i), f, 1, 8, "LEFT", BT, panel(c), zone(c));
        // The three captions and their values alternate along the second row: captions start at
        // columns 10, 26 and 42, values at 14, 30 and 45. Widening one runs into its neighbour.
        fc[1] = add(t_.ResText(5039) + ":", f + 1, 10, 4, "LEFT", BT, panel(c), zone(c));
        fc[2] = add(t_.ResText(5040) + ":", f + 1, 26, 4, "LEFT", BT, panel(c), zone(c));
        fc[3] = add(t_.ResText(5041), f + 1, 42, 3, "LEFT", BT, panel(c), zone(c));
        fr[1] = add("", f, 10, 35, "LEFT", BT, pairBack[i], zone(c));
        if (!two_ && c == Course::Blue) {
            // The caption starts as six blanks and gets its text in the last step of build, if the
            // channel for it has a code.
            fr[2] = add(std::string(6, ' '), f, 45, 6, "CENTER", BT, panel(c), zone(c));
            fr[3] = add("", f, 51, 6, "CENTER", BT, panel(c), zone(c));
        } else {
            // Slot 0 marks the speed caption and speed as absent in a two-course race; the racer
            // text and the three values keep the same indices in both layouts.
            fr[2] = fr[3] = 0;
        }
        fr[4] = add("", f + 1, 14, 12, "CENTER", BT, panel(c), zone(c));
        fr[5] = add("", f + 1, 30, 12, "CENTER", BT, panel(c), zone(c));
        fr[6] = add("", f + 1, 45, 12, "CENTER", BT, panel(c), zone(c));
    }

    void build(const LayoutHooks& hooks) {
        const std::vector<Course> courses =
            two_ ? std::vector<Course>{Course::Blue, Course::Red} : std::vector<Course>{Course::Blue};
        // 1. The title strip: the program's name eight times, side by side,
        //    the last label to the form's edge. The board switch, when the
        //    race has boards, stands in the place of the middle ones: no
        //    title is hidden under it.
        for (int i = 0; i < 8; ++i) {
            // Titles start at columns 1, 15, 29 and so on. The eighth starts at 99 and takes
            // GridColumns - 98 columns, so it ends exactly on the last column.
            const FormPlace title{1, 1 + 14 * i, i == 7 ? GridColumns - 14 * i : 14};
            if (hooks.boardsConfigured && title.intersects(TimingGrid::DisplayButtonPlace)) continue;
            add(t_.ResText(1000), title.row, title.col, title.width, "CENTER", colour::Black, colour::TitleBlue, "HDR");
        }
        // 2. The board switch.
        if (hooks.boardsConfigured) {
            g_.DisplayButton.visible = true;
            hooks.boardSwitch.ShowBoardStatus("Off");
            hooks.boardSwitch.ShowBoardStatus("On");
        }
        // 3. The parallel race's name.
        if (two_) rows_.ParRaceNameSlot = add("", 2, 1, 112, "CENTER", BT, WB, "HDR", 10);
        // 4. The running time of day is a fixed control (TimingGrid::RunningTime).
        // 5. Section titles of the start.
        if (!two_) {
            add(t_.ResText(5001), 3, 10, 35, "CENTER", BT, WB, "HDR");
            add(t_.ResText(5002), 3, 66, 35, "CENTER", BT, WB, "HDR");
        } else {
            // Both titles have the same row and column because a position counts within the
            // label's zone, and Blue and Red are separate panels.
            add(t_.ResText(3303), 1, 10, 35, "CENTER", BT, panel(Course::Blue), "BLU");
            add(t_.ResText(3403), 1, 10, 35, "CENTER", BT, panel(Course::Red), "RED");
        }
        // 6. The gate rows.
        const int gateRow = two_ ? 2 : 1;
        static constexpr Colour gateBack[] = {colour::LightOrange, colour::LightYellow, colour::LightCyan};
        // The step is the outer loop and the course the inner one, so Blue and Red slots
        // alternate. All titles come before all racer rows; swapping the loops would renumber the
        // slots.
        for (int k = 0; k < 3; ++k) {
            for (Course c : courses) {
                int& title = k == 0 ? p(c).OnDeckTitle : k == 1 ? p(c).NextUpTitle : p(c).InGateTitle;
                title = add(t_.ResText(5029 + k), gateRow + k, 1, 9, "LEFT", BT, panel(c), zone(c));
            }
        }
        for (int k = 0; k < 3; ++k) {
            for (Course c : courses) {
                int& row = k == 0 ? p(c).OnDeckRow : k == 1 ? p(c).NextUpRow : p(c).InGateRow;
                row = add("", gateRow + k, 10, 35, "LEFT", colour::Black, gateBack[k], zone(c));
            }
        }
        // 7. Category lines, countdown, top three (one course) or course information (two).
        if (!two_) {
            // A one-course race has its category in CurCat[0]. The same line is placed twice,
            // under the racer rows on the left and under the top three on the right.
            const std::string cat = categoryLine(t_, numberText(s_.CurCat[0]), s_.CurRun);
            rows_.CatHeaderRow = add(cat, 4, 10, 35, "CENTER", BT, WB, "BLU");
            // The countdown belongs to the IN GATE row: it ends three columns
            // short of the top-three titles, so it never reads as a part of "3rd".
            p(Course::Blue).StartDueRow = add("", 3, 45, 10, "RIGHT", BT, panel(Course::Blue), "BLU");
            for (int i = 0; i < 3; ++i) add(t_.ResText(5032 + i), 1 + i, 58, 8, "LEFT", BT, WB, "BLU");
            static constexpr Colour topBack[] = {colour::LightGreen, colour::LightYellow, colour::LightOrange};
            for (int i = 1; i <= 3; ++i) {
                rows_.TopRow[static_cast<std::size_t>(i)] =
                    add("", i, 66, 35, "LEFT", colour::Black, topBack[i - 1], "BLU");
                rows_.TopTimeRow[static_cast<std::size_t>(i)] =
                    add("", i, 102, 12, "RIGHT", BT, panel(Course::Blue), "BLU");
            }
            rows_.CatHeaderRowR = add(cat, 4, 66, 35, "CENTER", BT, WB, "BLU");
        } else {
            // Row 4 is the IN GATE row here, as the gate rows of a two-course panel start at 2
            // instead of 1.
            for (Course c : courses) p(c).StartDueRow = add("", 4, 45, 12, "RIGHT", BT, panel(c), zone(c));
            // The category lines leave the running time of day (columns 51
            // to 62) between them.
            rows_.CatHeaderRow = add("", 3, 1, 50, "CENTER", BT, WB, "HDR");
            rows_.CatHeaderRowR = add("", 3, 64, 50, "CENTER", BT, WB, "HDR");
            // Three rows by two columns give six mark labels of 56 characters, covering columns 1
            // to 56 and 58 to 113.
            for (int row : {8, 15, 21})
                for (int col : {1, 58}) add(std::string(56, CourseMarkChar), row, col, 56, "LEFT", BT, WB, "CRS");
            // Zeros are not above 0, so both lines first show category 0 and run 1 instead of the
            // current category. The strings are locals because the call may write to them. Both
            // category slots must be set before this point.
            std::string b = "0", r = "0";
            ShowCourseHeaders(g_, rows_, s_, t_, b, r, 1);
        }
        // 8. The on-course titles.
        const int ocTitleRow = two_ ? 6 : 5;
        for (Course c : courses)
            p(c).OnCourseTitle = add(t_.ResText(5003), ocTitleRow, 10, 35, "CENTER", BT, panel(c), zone(c));
        // 9. The column headings of the interval and speeds.
        if (!two_) addSplitColumns(0, 5, WB);
        // 10. The on-course rows.
        const auto titles = onCourseTitleIds(two_ ? 3 : s_.RaceType, s_.IntCount);
        // One course fills rows 6 to 17, right above the finish title on 18. Two courses fill rows
        // 7 to 11 of each panel, with the finish title on 13.
        const int rowCount = two_ ? 5 : 12;
        for (int r = 1; r <= rowCount; ++r) {
            addCourseRow(Course::Blue, r, ocTitleRow + r, titles[static_cast<std::size_t>(r)]);
            if (!two_)
                addSplitColumns(r, ocTitleRow + r, panel(Course::Blue));
            else
                addCourseRow(Course::Red, r, ocTitleRow + r, titles[static_cast<std::size_t>(r)]);
        }
        // 11. The row list: the racer text label of each mapped row.
        for (auto& pr : rows_.panel) pr.RowList.fill(0);
        for (int sec = 0; sec <= 5; ++sec) {
            for (int j = 1; j <= 6; ++j) {
                // The bounds of both loops cover every entry buildCourseRowMap sets. A 0 means the
                // slot is not shown and is skipped, and 13 is the last index of RowList.
                const int r = rows_.CourseRowMap[static_cast<std::size_t>(sec)][static_cast<std::size_t>(j)];
                if (r < 1 || r > 13) continue;
                // Both panels use the same map. On a one-course screen the Red on-course slots are
                // all 0, so its row list stays 0.
                for (int k = 0; k < 2; ++k)
                    rows_.panel[static_cast<std::size_t>(k)].RowList[static_cast<std::size_t>(r)] =
                        rows_.panel[static_cast<std::size_t>(k)].OnCourseRows[static_cast<std::size_t>(r)][1];
            }
        }
        if (!two_ && s_.IntCount == 0) {
            // A blank row answers for the racer on the titled row above it.
            auto& list = p(Course::Blue).RowList;
            // Row 2 takes the slot of row 1, row 4 that of row 3, up to row 12 from row 11. Only
            // odd entries are read and only even ones written, so the order does not matter.
            for (int i = 2; i <= 12; i += 2) list[static_cast<std::size_t>(i)] = list[static_cast<std::size_t>(i - 1)];
        }
        // 12. The finish titles.
        const int finTitleRow = two_ ? 13 : 18;
        for (Course c : courses)
            p(c).FinishTitle = add(t_.ResText(5024), finTitleRow, 10, 35, "CENTER", BT, panel(c), zone(c));
        // Row 13 is the finish title row and has just this time label, on one-course screens only.
        if (!two_) p(Course::Blue).OnCourseRows[13][2] = add("", 18, 45, 12, "CENTER", BT, WB, "BLU");
        // 13. The finish pairs.
        const int pairs = two_ ? 2 : 3;
        for (int i = 1; i <= pairs; ++i) {
            // Each pair takes two rows: 19, 21 and 23 with one course, 14 and 16 with two. The
            // pulse titles and rows are placed around these numbers.
            const int f = (two_ ? 12 : 17) + 2 * i;
            for (Course c : courses) addFinishPair(c, i, f);
        }
        // 14. The unassigned-pulse titles.
        if (!two_) {
            p(Course::Blue).PulseTitle = add(t_.ResText(5028), 18, 58, 57, "CENTER", BT, WB, "BLU");
        } else {
            for (Course c : courses)
                p(c).PulseTitle = add(t_.ResText(5028), 19, 1, 56, "CENTER", BT, panel(c), zone(c));
        }
        // 15. The unassigned-pulse rows; on a one-course screen the Red ones
        //     lie on the hidden Red panel.
        rows_.StackRows = two_ ? 4 : 6;
        // One course has six rows, 19 to 24, beside the three finish pairs. Two courses have four,
        // 20 to 23, below the pulse title on row 19.
        for (int i = 1; i <= rows_.StackRows; ++i) {
            for (Course c : {Course::Blue, Course::Red}) {
                const int row = two_ ? 19 + i : 18 + i;
                const int col = two_ ? 1 : 58;
                const int width = two_ ? 56 : 57;
                p(c).PulseRows[static_cast<std::size_t>(i)] = add("", row, col, width, "LEFT", BT, panel(c), zone(c));
            }
        }
        // 16. Column headings of the channels in use.
        auto blank = [](const std::string& code) { return TrimStr(code).empty(); };
        auto& heads = p(Course::Blue).OnCourseRows[0];
        // The interval heading appears with at least one intermediate, or when the first speed
        // channel has a code.
        if (s_.IntCount > 0 || !blank(s_.ChannelCodes[kChanSpd0])) g_.write(heads[3], t_.ResText(5004));
        // Relies on the six speed channels lying next to each other from kChanSpd0: trap k reads
        // code kChanSpd0 + k, writes heading 4 + k and takes text 5005 + k.
        for (int k = 0; k <= 5; ++k) {
            if (!blank(s_.ChannelCodes[static_cast<std::size_t>(kChanSpd0 + k)]))
                g_.write(heads[static_cast<std::size_t>(4 + k)], t_.ResText(5005 + k));
        }
        if (!blank(s_.ChannelCodes[kChanSpd6])) {
            for (int i = 1; i <= 3; ++i)
                g_.write(p(Course::Blue).FinishRows[static_cast<std::size_t>(i)][2], t_.ResText(5042));
        }
    }

private:
    TimingGrid& g_;
    ScreenRows& rows_;
    const RaceSettings& s_;
    Texts& t_;
    bool two_;
};

}  // namespace

// The pattern comes from the text set, so wording and order can change as long as the two markers
// remain. With "Category XcccX Run XrrrX", category 3 and run 2 give "Category 3 Run 2".
std::string categoryLine(Texts& texts, const std::string& category, int run) {
    std::string line = replaceAll(texts.ResText(5035), "XcccX", TrimStr(category));
    return replaceAll(line, "XrrrX", std::to_string(run));
}

// The blocks for race type 2 test "at least", so several run for one count, and each later one
// overwrites the slots it sets. Their order must therefore stay ascending. With three
// intermediates, section 2 slot 2 ends on row 3 * 2 + 2 = 8. Type 1 ignores the intermediate
// count.
CourseRowMapTable buildCourseRowMap(int raceType, int intCount) {
    CourseRowMapTable m{};
    auto set = [&](int s, int j, int r) { m[static_cast<std::size_t>(s)][static_cast<std::size_t>(j)] = r; };
    // Uses the odd rows 1 to 11 only, the same rows that get a title in onCourseTitleIds.
    if (raceType == 1 || (raceType == 2 && intCount == 0))
        for (int j = 1; j <= 6; ++j) set(0, j, 2 * j - 1);
    if (raceType == 2 && intCount >= 1)
        for (int j = 1; j <= 6; ++j) set(0, j, j), set(1, j, 6 + j);
    if (raceType == 2 && intCount >= 2)
        for (int s = 0; s <= 2; ++s)
            for (int j = 1; j <= 4; ++j) set(s, j, 4 * s + j);
    if (raceType == 2 && intCount >= 3)
        for (int s = 0; s <= 3; ++s)
            for (int j = 1; j <= 3; ++j) set(s, j, 3 * s + j);
    // The extra 1 shifts the ten rows to 2 through 11, leaving rows 1 and 12 free; the titles for
    // four intermediates start on row 2 to match.
    if (raceType == 2 && intCount >= 4)
        for (int s = 0; s <= 4; ++s)
            for (int j = 1; j <= 2; ++j) set(s, j, 2 * s + j + 1);
    // Six sections of two rows fill all twelve, so the shift of the previous block is dropped:
    // section 4 slot 1 moves from row 10 to row 9.
    if (raceType == 2 && intCount >= 5)
        for (int s = 0; s <= 5; ++s)
            for (int j = 1; j <= 2; ++j) set(s, j, 2 * s + j);
    if (raceType > 2)
        for (int j = 1; j <= 5; ++j) set(0, j, j);
    return m;
}

// Each title sits on the first row of its section, as laid out by buildCourseRowMap. Rows left at
// 0 show blanks. Entry 0 belongs to no row, since the builder reads from 1.
std::array<int, 13> onCourseTitleIds(int raceType, int intCount) {
    std::array<int, 13> t{};
    if (raceType <= 0) {
        t.fill(-1);
        return t;
    }
    if (raceType >= 3) {
        t.fill(-1);
        for (int i = 1; i <= 5; ++i) t[static_cast<std::size_t>(i)] = 5011 + i;
        return t;
    }
    if (raceType == 1 || intCount == 0) {
        for (int i = 0; i < 6; ++i) t[static_cast<std::size_t>(1 + 2 * i)] = 5012 + i;
        return t;
    }
    auto inter = [](int n) { return 5018 + n; };
    switch (intCount) {
        case 1:
            t[1] = 5012, t[7] = inter(1);
            break;
        case 2:
            t[1] = 5012, t[5] = inter(1), t[9] = inter(2);
            break;
        case 3:
            t[1] = 5012, t[4] = inter(1), t[7] = inter(2), t[10] = inter(3);
            break;
        case 4:
            t[2] = 5012, t[4] = inter(1), t[6] = inter(2), t[8] = inter(3), t[10] = inter(4);
            break;
        // Five intermediates or more share this layout, just as the row map stops at its block for
        // five.
        default:
            t[1] = 5012, t[3] = inter(1), t[5] = inter(2), t[7] = inter(3), t[9] = inter(4), t[11] = inter(5);
            break;
    }
    return t;
}

void buildTimingScreen(TimingGrid& grid, ScreenRows& rows, const RaceSettings& s, Texts& texts,
                       const LayoutHooks& hooks) {
    // Clears the slots of an earlier screen, so a label that this layout lacks reads as 0 and not
    // as an old number.
    rows = ScreenRows{};
    // Must come before the build, which reads the map for the row list. A two-course race of type
    // 1 or 2 is mapped as type 3, giving five rows per panel.
    rows.CourseRowMap = buildCourseRowMap(s.DualType > 0 && s.RaceType < 3 ? 3 : s.RaceType, s.IntCount);
    grid.clearZones(s.DualType > 0);
    Builder(grid, rows, s, texts).build(hooks);
}

void ShowCourseHeaders(TimingGrid& grid, const ScreenRows& rows, const RaceSettings& s, Texts& texts, std::string& blue,
                       std::string& red, int activeCourse) {
    if (s.DualType == 0) return;
    // One run number serves both lines, and either course can raise it from 1 to the current run.
    // With blue "1", red "0", CurCat[0] 4 and CurRun 2, the lines show category 4 run 2 and
    // category 0 run 2, and blue comes back as "4".
    int run = 1;
    if (SafeVal(blue) > 0) {
        blue = std::to_string(s.CurCat[0]);
        run = s.CurRun;
    }
    if (SafeVal(red) > 0) {
        red = std::to_string(s.CurCat[1]);
        run = s.CurRun;
    }
    grid.write(rows.CatHeaderRow, categoryLine(texts, blue, run), colour::WindowText, colour::WindowBack, 0, "HDR");
    grid.write(rows.CatHeaderRowR, categoryLine(texts, red, run), colour::WindowText, colour::WindowBack, 0, "HDR");
    grid.showCourseInfo(activeCourse);
}

}  // namespace vexal
