// The rules of the round-robin layout form: the standard layout, rows added
// and edited by hand, and layouts saved to and loaded from layout files.

#include <unistd.h>

#include <filesystem>

#include "parallel_fixture.h"

namespace vexal::test {
namespace {

struct LayoutFixture : ParallelFixture {
    RRLayout form{boxes, side};
    std::deque<std::optional<std::string>> files;
    std::vector<std::string> dialogTitles;
    LayoutFixture() {
        side.layoutFile = [this](const std::string& title) -> std::optional<std::string> {
            dialogTitles.push_back(title);
            if (files.empty()) return std::nullopt;
            auto f = files.front();
            files.pop_front();
            return f;
        };
        form.Load();
        form.NR = 8;
    }
    void add(int run, int course, const std::string& position) {
        form.optRun = run;
        form.optCrs = course;
        form.txtFinPos = position;
        form.AddToLayout();
    }
};

TEST(RRLayout, StandardLayoutIsCompleteAtOnce) {
    LayoutFixture f;
    f.form.FISLayout = true;
    f.form.Activate();
    ASSERT_EQ(f.form.rows.size(), 8u);
    for (int p = 1; p <= 8; ++p) {
        const std::string t = std::to_string(p);
        EXPECT_EQ(f.form.rows[static_cast<std::size_t>(p - 1)], (LayoutRow{t, "0", "0", "1", "0", "0", "1", t}));
        EXPECT_EQ(f.form.cell(p), (RoundRobinCell{false, false, true, false, false, true, p}));
    }
    EXPECT_EQ(f.form.txtRRPos, "9");
    EXPECT_FALSE(f.form.FISLayout);
    f.form.Process();
    EXPECT_TRUE(f.form.hidden);
    EXPECT_FALSE(f.form.CancelPending);
}

TEST(RRLayout, RowsAddedAndEditedByHand) {
    LayoutFixture f;
    f.add(1, 1, "1");
    // Not complete yet: a double click edits nothing, Process and Save refuse.
    f.form.EditRow(1);
    EXPECT_TRUE(f.form.AddingRows);
    f.form.Process();
    EXPECT_FALSE(f.form.hidden);
    f.form.Save();
    EXPECT_EQ(f.shownWith("Layout must contain 8 Records"), 1);
    EXPECT_TRUE(f.dialogTitles.empty());

    for (int p = 2; p <= 8; ++p) f.add(p % 2 ? 2 : 3, p % 3 + 1, std::to_string(p));
    EXPECT_EQ(f.form.txtRRPos, "9");
    EXPECT_EQ(f.form.txtFinPos, "");
    f.add(3, 3, "9");
    EXPECT_EQ(f.shownWith("Can not add ore than 8 Records"), 1);
    EXPECT_EQ(f.form.rows.size(), 8u);
    EXPECT_EQ(f.form.rows[1], (LayoutRow{"2", "0", "0", "1", "0", "0", "1", "2"}));
    EXPECT_EQ(f.form.cell(3), (RoundRobinCell{false, true, false, true, false, false, 3}));

    // Finishing positions are whole numbers of 1 or more.
    for (const char* bad : {"0", "", "x", "1.5", "-2"}) {
        f.form.txtRRPos = "8";
        f.form.AddingRows = true;
        f.add(3, 3, bad);
        EXPECT_EQ(f.form.rows.size(), 8u) << bad;
    }
    EXPECT_EQ(f.shownWith("whole number of 1 or more"), 5);

    // Complete: a double click loads the row (its time and its course, run 2
    // on Blue, total on Red); Add overwrites its columns 1-7.
    f.form.EditRow(3);
    EXPECT_EQ(f.form.optRun, 2);
    EXPECT_EQ(f.form.optCrs, 1);
    f.form.EditRow(4);
    EXPECT_FALSE(f.form.AddingRows);
    EXPECT_EQ(f.form.txtRRPos, "4");
    EXPECT_EQ(f.form.optRun, 3);
    EXPECT_EQ(f.form.optCrs, 2);
    EXPECT_EQ(f.form.txtFinPos, "4");
    f.add(1, 2, "7");
    EXPECT_EQ(f.form.rows[3], (LayoutRow{"4", "1", "0", "0", "0", "1", "0", "7"}));
    EXPECT_EQ(f.form.rows.size(), 8u);
    f.form.Process();
    EXPECT_TRUE(f.form.hidden);
}

// A layout file far larger than any layout (a sparse file of 2 GB) is not
// read: the error box names it and its size at once, and the grid stays empty.
TEST(RRLayout, ALayoutFileLargerThanAnyLayoutIsRefusedByNameAtOnce) {
    ::alarm(60);  // a file read whole would hold the test: it ends it instead
    LayoutFixture f;
    const std::string file = f.dir.file("huge.Lot");
    TempDir::writeFile(file, "1,0,0,1,0,0,1,1\r\n");
    std::filesystem::resize_file(file, 2ull << 30);
    f.files.push_back(file);
    f.form.LoadFile();
    EXPECT_EQ(f.shownWith("\"" + file + "\" holds 2147483648 bytes"), 1);
    EXPECT_TRUE(f.form.rows.empty());
    EXPECT_EQ(f.shownWith("Layout File Loaded"), 0);
    ::alarm(0);
}

TEST(RRLayout, SavedAndLoadedLayoutFiles) {
    LayoutFixture f;
    f.form.FISLayout = true;
    f.form.Activate();
    f.form.rows[0][7] = "3";
    const std::string file = f.dir.file("fis.Lot");
    f.files.push_back(file);
    f.form.Save();
    EXPECT_EQ(f.dialogTitles, (std::vector<std::string>{"Save Round Robin Layout"}));
    std::string expected = "1,0,0,1,0,0,1,3\r\n";
    for (int p = 2; p <= 8; ++p) expected += std::to_string(p) + ",0,0,1,0,0,1," + std::to_string(p) + "\r\n";
    EXPECT_EQ(TempDir::readFile(file), expected);
    EXPECT_EQ(f.shownWith("Layout File Saved"), 1);

    // Loaded whole: complete, in editing mode.
    LayoutFixture g;
    g.files.push_back(file);
    g.form.LoadFile();
    EXPECT_EQ(g.dialogTitles, (std::vector<std::string>{"Indicate Round Robin Layout to Load"}));
    EXPECT_EQ(g.form.rows.size(), 8u);
    EXPECT_EQ(g.form.cell(1).finPos, 3);
    EXPECT_FALSE(g.form.AddingRows);
    EXPECT_EQ(g.shownWith("Layout File Loaded"), 1);

    // Five lines: rows 6..8 still to add.
    const std::string five = g.dir.file("five.Lot");
    TempDir::writeFile(five, expected.substr(0, expected.find("6,0")));
    g.files.push_back(five);
    g.form.LoadFile();
    EXPECT_EQ(g.form.rows.size(), 5u);
    EXPECT_TRUE(g.form.AddingRows);
    EXPECT_EQ(g.form.txtRRPos, "6");

    // Cancel in the dialog leaves the grid empty.
    g.form.LoadFile();
    EXPECT_TRUE(g.form.rows.empty());
    EXPECT_EQ(g.form.txtRRPos, "1");

    // A file with a position that is no number loads, but is not processed.
    const std::string bad = g.dir.file("bad.Lot");
    TempDir::writeFile(bad, "1,0,0,1,0,0,1,x\r\n2,0,0,1,0,0,1,2\r\n");
    g.form.NR = 2;
    g.files.push_back(bad);
    g.form.LoadFile();
    g.form.Process();
    EXPECT_FALSE(g.form.hidden);
    EXPECT_EQ(g.shownWith("(Round Robin Position 1)"), 1);

    g.form.Cancel();
    EXPECT_TRUE(g.form.CancelPending);
    g.form.Load();
    EXPECT_FALSE(g.form.CancelPending);
}

// Each line of a layout file is one place: its first eight fields, in the
// order the form saves them; a line cut short has no finishing position and
// is not processed, fields beyond the eighth are not the layout's.
TEST(RRLayout, EachLineOfALayoutFileIsReadFieldByField) {
    struct Case {
        const char* line;
        bool run1, run2, total, blue, red, both;
        int finPos;
        bool processed;
    };
    const Case cases[] = {
        {"1,0,0,1,0,0,1,5", false, false, true, false, false, true, 5, true},
        {"1,1,0,0,0,1,0,2", true, false, false, false, true, false, 2, true},
        {"1,0,1,0,1,0,0,12", false, true, false, true, false, false, 12, true},
        {"1,0,0,1,0,0,1,5,7,8,9", false, false, true, false, false, true, 5, true},
        {"1,0,0,1,0,0,1,5,", false, false, true, false, false, true, 5, true},
        {"1,0,0,1,0,0,1", false, false, true, false, false, true, 0, false},
        {"1,0,0,1,0,0,1,", false, false, true, false, false, true, 0, false},
    };
    for (const Case& c : cases) {
        LayoutFixture f;
        f.form.NR = 1;
        const std::string file = f.dir.file("one.Lot");
        TempDir::writeFile(file, std::string(c.line) + "\r\n");
        f.files.push_back(file);
        f.form.LoadFile();
        ASSERT_EQ(f.form.rows.size(), 1u) << c.line;
        const RoundRobinCell cell = f.form.cell(1);
        EXPECT_EQ(cell.run1, c.run1) << c.line;
        EXPECT_EQ(cell.run2, c.run2) << c.line;
        EXPECT_EQ(cell.total, c.total) << c.line;
        EXPECT_EQ(cell.blue, c.blue) << c.line;
        EXPECT_EQ(cell.red, c.red) << c.line;
        EXPECT_EQ(cell.both, c.both) << c.line;
        EXPECT_EQ(cell.finPos, c.finPos) << c.line;
        f.form.Process();
        EXPECT_EQ(f.form.hidden, c.processed) << c.line;
        EXPECT_EQ(f.shownWith("(Round Robin Position 1)"), c.processed ? 0 : 1) << c.line;
    }
}

// A layout saved nowhere says so and never says it was saved; a dialog
// cancelled, for saving or for loading, shows no box at all.
TEST(RRLayout, OnlyALayoutWrittenIsSaidToBeSaved) {
    const struct {
        const char* what;
        bool save;
        std::optional<std::string> path;  // relative to the fixture's folder
        bool errorShown;
    } cases[] = {
        {"saved into a folder that does not exist", true, "missing/fis.Lot", true},
        {"save dialog cancelled", true, std::nullopt, false},
        {"save dialog with no name", true, "", false},
        {"load dialog cancelled", false, std::nullopt, false},
        {"load dialog with no name", false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutFixture f;
        f.form.FISLayout = true;
        f.form.Activate();
        f.files.push_back(!c.path ? std::nullopt
                          : c.path->empty() ? std::optional<std::string>("")
                                            : std::optional<std::string>(f.dir.file(*c.path)));
        if (c.save)
            f.form.Save();
        else
            f.form.LoadFile();
        EXPECT_EQ(f.dialogTitles.size(), 1u);
        EXPECT_EQ(f.shownWith("Layout File Saved"), 0);
        EXPECT_EQ(f.shownWith("Layout File Loaded"), 0);
        int boxes = 0, errors = 0;
        for (const ShownBox& b : f.ui.shown) {
            boxes += b.kind == "button";
            errors += b.kind == "button" && b.title == "Error Message";
        }
        EXPECT_EQ(boxes, c.errorShown ? 1 : 0);
        EXPECT_EQ(errors, c.errorShown ? 1 : 0);
        EXPECT_FALSE(std::filesystem::exists(f.dir.file("missing")));
    }
}

}  // namespace
}  // namespace vexal::test
