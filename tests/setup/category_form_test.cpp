// The category bib-list form: ranges in start order, and every refusal.

#include <filesystem>

#include "racefiles/cat_bibs.h"
#include "setup_fixture.h"

namespace vexal::test {
namespace {

// Drives the category bib-list form and checks what it stores in the race's lists, what it shows,
// and what it reports through setup.flags on closing. A test usually fills the lists with
// categories(), opens one category, types into the two boxes and then calls Add, Done, Exit or
// Clear. Tests that enter through setup's own calls queue a script in view.categoryScripts
// instead, which receives the form while it is open. Messages and questions collect in ui, and a
// button answer has to be queued before the call that asks for it.
class CategoryFormTest : public SetupTest {
protected:
    CategoryForm& form = setup.catForm;
    // Works on the form without going through setup, so no script is needed. Cat is set as text
    // before Load and Activate, and afterwards the boxes already hold the bib the form offers.
    void open(int cat) {
        form.Cat = std::to_string(cat);
        form.Load();
        form.Activate();
    }
    // Sets both boxes but never calls leaveEntry, so a last bib below the first stays as typed
    // until Add sees it. The "last before first" case depends on this.
    void type(const std::string& first, const std::string& last) {
        form.setEntry(0, first);
        form.setEntry(1, last);
    }
};

TEST_F(CategoryFormTest, RefusedRangesLeaveTheListAsItWas) {
    struct Case {
        const char* name;
        std::string first, last;
        std::string message;
        int focus;
        std::string boxesAfter;  // first box after the refusal ("" = as typed)
    };
    // Category 2 is the one edited, holding 30-40, while 1-20 belongs to category 1. For 25-31 the
    // first bib already taken is 30, so the message names 30 rather than the typed 25. With
    // 15-1500 both the overlap and the 999 limit are broken, and the overlap is what gets
    // reported.
    const Case cases[] = {
        {"first bib missing", "", "5", "Bib Range Incorrect - Please Re-Enter", 0, ""},
        {"last bib missing", "5", "", "Bib Range Incorrect - Please Re-Enter", 1, ""},
        {"last before first", "30", "12", "Bib Range Incorrect - Please Re-Enter", 1, ""},
        {"range from bib 0", "0", "5", "Bib Range Incorrect - Please Re-Enter", 0, ""},
        {"overlaps another category", "15", "25", "Bib in this Range already in Use - <15>", 0, "15"},
        {"overlaps its own earlier range", "35", "36", "Bib in this Range already in Use - <35>", 0, "35"},
        {"overlap named by its lowest bib", "25", "31", "Bib in this Range already in Use - <30>", 0, "25"},
        {"ends above 999", "1000", "1000", "Maximum Bib Number Allowed is 999", 0, "1001"},
        {"overlap running above 999", "15", "1500", "Bib in this Range already in Use - <15>", 0, "999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lists are rebuilt for each case, so a range wrongly taken in one case cannot cause
        // the refusal expected in the next.
        categories({",1-20,", ",30-40,"});
        // Emptied before the form opens, so the count of one message below also covers anything
        // shown during opening.
        ui.shown.clear();
        open(2);
        type(c.first, c.last);
        form.Add();
        EXPECT_EQ(race.cat(2).CatBibList, ",30-40,");
        EXPECT_EQ(race.cat(1).CatBibList, ",1-20,");
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0], c.message);
        EXPECT_EQ(form.focus, c.focus);
        // The first box is compared only for the rows that name a value.
        if (!c.boxesAfter.empty()) {
            EXPECT_EQ(form.entry[0], c.boxesAfter);
        }
        EXPECT_TRUE(form.isOpen());
    }
}

TEST_F(CategoryFormTest, RangesAreAppendedInStartOrderAndTheBoxesOfferTheNextBib) {
    categories({",1-20,", ""});
    open(2);
    EXPECT_EQ(form.entry[0], "21") << "after the category before's highest bib";
    EXPECT_EQ(form.entry[1], "21");
    type("21", "40");
    form.Add();
    // Bib 5 lies in category 1's 1-20, so this Add must leave no trace between 21-40 and 45-45 in
    // the final list.
    type("5", "5");  // already in category 1
    form.Add();
    type("45", "45");
    form.Add();
    EXPECT_EQ(race.cat(2).CatBibList, ",21-40,45-45,");
    EXPECT_EQ(form.entry[0], "46");
    EXPECT_EQ(form.entry[1], "46");
    // catLines is indexed by category number, so element 2 is category 2's line. A single bib is
    // stored as a range with equal ends, 45-45.
    EXPECT_EQ(form.catLines[2], "Cat 2=,21-40,45-45,");
    EXPECT_EQ(form.txtCat, "Cat 2=,21-40,45-45,");
    EXPECT_TRUE(form.AddUsed);
    // Every bib of the list is found by the walks.
    EXPECT_EQ(CategoryOfBib(race, 21), 2);
    EXPECT_EQ(CategoryOfBib(race, 45), 2);
    // Bib 41 falls in the gap between 21-40 and 45-45; 0 means that no category holds it.
    EXPECT_EQ(CategoryOfBib(race, 41), 0);

    // This list has neither a leading nor a trailing comma. Only the trailing one is supplied
    // before the new range; the front stays as it was.
    categories({"1-10"});
    open(1);
    type("11", "20");
    form.Add();
    EXPECT_EQ(race.cat(1).CatBibList, "1-10,11-20,") << "a list written elsewhere gets its comma first";
}

TEST_F(CategoryFormTest, RangeEndingAt999IsTheLastOneTaken) {
    categories({""});
    open(1);
    type("990", "999");
    form.Add();
    EXPECT_EQ(race.cat(1).CatBibList, ",990-999,");
    EXPECT_EQ(form.entry[0], "1000");
    // The accepted Add has raised the flag, so it is lowered by hand to show that the refusal at
    // the limit does not raise it again. Refusals for a full list or an overlap do count as an
    // Add, as other tests here show.
    form.AddUsed = false;
    // Adds the offered 1000 without typing anything. The refusal still moves both boxes on by one,
    // to 1001.
    form.Add();
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back(), "Maximum Bib Number Allowed is 999");
    EXPECT_EQ(form.entry[0], "1001");
    EXPECT_EQ(form.entry[1], "1001");
    EXPECT_FALSE(form.AddUsed);
}

TEST_F(CategoryFormTest, FullListRefusesMoreBibsAndKeepsWhatWasTyped) {
    // Setting the list directly bypasses Add, so the repeated 1-1 ranges meet no overlap check.
    // The length grows as 1 + 4n, and n = 312 gives 1249.
    std::string full = ",";
    while (full.size() + 4 <= 1250) full += "1-1,";  // 1249 characters: an 8-character range no longer fits
    categories({full});
    ASSERT_EQ(full.size(), 1249u);
    open(1);
    // 500-510 overlaps nothing and stays below 999, which leaves the list's length as the reason
    // for refusal: 1249 + 8 = 1257.
    type("500", "510");
    form.Add();
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back(), "Maximum Number of Bibs in this Category has been reached");
    EXPECT_EQ(race.cat(1).CatBibList, full);
    EXPECT_EQ(form.entry[0], "500");
    EXPECT_EQ(form.entry[1], "510");
    EXPECT_TRUE(form.AddUsed) << "Exit then acts as Done";
}

// The list holds 1254 characters: a range that makes it exactly that long is
// taken, one character more is refused.
TEST_F(CategoryFormTest, TheListTakesExactly1254Characters) {
    // One comma plus 310 times four characters is 1241. Adding the five of "2-22," gives 1246, and
    // the six of "23-24," give 1247.
    const std::string ones = [] {
        std::string s = ",";
        for (int i = 0; i < 310; ++i) s += "1-1,";
        return s;
    }();
    struct Case {
        std::string list;
        bool taken;
    } cases[] = {
        {ones + "2-22,", true},    // 1246 + "500-510," = 1254
        {ones + "23-24,", false},  // 1247 + 8 = 1255
    };
    for (const auto& c : cases) {
        categories({c.list});
        ui.shown.clear();
        open(1);
        type("500", "510");
        form.Add();
        if (c.taken) {
            EXPECT_EQ(ui.messages(), std::vector<std::string>{});
            EXPECT_EQ(race.cat(1).CatBibList, c.list + "500-510,");
            EXPECT_EQ(race.cat(1).CatBibList.size(), 1254u);
        } else {
            EXPECT_EQ(ui.messages(),
                      std::vector<std::string>{"Maximum Number of Bibs in this Category has been reached"});
            EXPECT_EQ(race.cat(1).CatBibList, c.list);
        }
        // Closes the form before the next pass replaces the lists, since neither a taken nor a
        // refused range closes it.
        form.Escape();
    }
}

// The form opened for a category the race does not hold shows no line of
// its own and takes no range; each category it holds shows its own line.
TEST_F(CategoryFormTest, EachCategoryShowsItsOwnLineAndOneBeyondTheRaceNone) {
    categories({",1-10,", ",11-20,"});
    setup.flags.NewRaceOpen = true;  // no race file to reload from
    // The category beyond the race comes last, so the line left by category 2 would show up if the
    // form did not blank it.
    for (int cat : {1, 2, 3}) {
        SCOPED_TRACE(cat);
        open(cat);
        EXPECT_EQ(form.txtCat, cat == 1 ? "Cat 1=,1-10," : cat == 2 ? "Cat 2=,11-20," : "");
    }
    // Still on the category beyond the race: a range goes nowhere.
    type("21", "25");
    form.Add();
    EXPECT_EQ(race.cat(1).CatBibList, ",1-10,");
    EXPECT_EQ(race.cat(2).CatBibList, ",11-20,");
    // Opening category 3 must not enlarge the table while the race counts two categories. The
    // growth test further down raises NumCats to 3 first.
    EXPECT_EQ(race.catTableBound(), 2);
}

TEST_F(CategoryFormTest, LeavingTheFirstBoxRaisesTheSecondAndAnEmptyBoxIsNamedOnce) {
    categories({""});
    open(1);
    // A second box below the first is pulled up to it, 12 to 30, while the 50 typed next is
    // already higher and stays.
    type("30", "12");
    form.leaveEntry(0);
    EXPECT_EQ(form.entry[1], "30");
    type("30", "50");
    form.leaveEntry(0);
    EXPECT_EQ(form.entry[1], "50");
    type("", "50");
    form.leaveEntry(0);
    form.leaveEntry(0);
    // Compares the whole message list, so it also proves that leaving the box with 30 in it showed
    // nothing.
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Entry can not be Blank"});
}

TEST_F(CategoryFormTest, DoneAndExitOnAnEmptyCategory) {
    categories({",1-20,", ""});
    setup.flags.NewRaceOpen = true;
    open(2);
    ui.button(1);  // were the leaving question asked, "&No" would keep the form without the message below
    form.Done();
    EXPECT_TRUE(form.isOpen()) << "a new race's category needs a bib";
    EXPECT_TRUE(ui.questions().empty()) << "while a race is made, leaving is never asked";
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back(),
              "Category Can Not be Blank\nThe following Category must have at least one Bib Number < 2 >");
    // Drops the answer queued above, which was never used; left in place, it would be taken by the
    // next question.
    ui.buttonAnswers.clear();

    setup.flags.NewRaceOpen = false;
    // Reset so that the 2 expected after the confirmed Done can only come from that Done.
    setup.flags.LastCatEntered = 0;
    ui.button(1);  // "Exit without adding Bibs to Cat 2": "&No" stays
    form.Done();
    EXPECT_TRUE(form.isOpen());
    ASSERT_FALSE(ui.questions().empty());
    EXPECT_EQ(ui.questions().back(), "Exit without adding Bibs to Cat 2");
    ui.button(0);  // "&Yes" leaves
    form.Done();
    EXPECT_EQ(form.closed, CategoryFormClose::Done);
    EXPECT_EQ(setup.flags.LastCatEntered, 2);
    EXPECT_FALSE(setup.flags.CatFormOpen);

    open(1);
    form.Exit();
    EXPECT_EQ(form.closed, CategoryFormClose::Exit);
    EXPECT_EQ(setup.flags.LastCatEntered, 3) << "Exit with nothing added: NumCats + 1";

    open(1);
    // 10-25 collides with the category's own 1-20. The attempt alone makes Exit close as Done, and
    // LastCatEntered becomes the edited category, 1, instead of NumCats + 1.
    type("10", "25");  // refused, but an Add was made
    form.Add();
    form.Exit();
    EXPECT_EQ(form.closed, CategoryFormClose::Done);
    EXPECT_EQ(setup.flags.LastCatEntered, 1);
}

TEST_F(CategoryFormTest, DoneRaisesTheNextStartBib) {
    categories({""});
    setup.flags.NextStartBib = 1;
    open(1);
    type("1", "20");
    form.Add();
    form.Done();
    // The highest bib added is 20, so the next start is 21.
    EXPECT_EQ(setup.flags.NextStartBib, 21);
}

TEST_F(CategoryFormTest, PickingAnotherCategoryOnlyWhileBrowsingOutsideTiming) {
    categories({",1-20,", ",21-30,", ""});
    setup.flags.CatBrowse = true;
    open(1);
    EXPECT_TRUE(form.exitVisible);
    EXPECT_TRUE(form.pickHintVisible);
    // Row 0 belongs to no category, so picking it keeps the current one.
    form.pick(0);
    EXPECT_EQ(form.EditCat, 1);
    form.pick(3);
    EXPECT_EQ(form.EditCat, 3);
    EXPECT_EQ(form.heading, "For Category 3");
    EXPECT_EQ(form.entry[0], "31");

    // CatBrowse was raised above and is not lowered by this test, so timing is what blocks the
    // pick.
    shell.timing = true;
    open(1);
    form.pick(2);
    EXPECT_EQ(form.EditCat, 1);
}

TEST_F(CategoryFormTest, ClearEmptiesTheListAndItsLineUntilTheNextAdd) {
    categories({",1-20,"});
    open(1);
    form.Clear();
    EXPECT_EQ(race.cat(1).CatBibList, "");
    EXPECT_EQ(form.catLines[1], "");
    EXPECT_EQ(form.txtCat, "") << "the edited line below the list is cleared too";
    // 5-9 lay inside the cleared 1-20, so its acceptance shows that the old range no longer counts
    // as in use.
    type("5", "9");
    form.Add();
    EXPECT_EQ(form.catLines[1], "Cat 1=,5-9,");
    race.CurRun = 1;
    // The form is opened again because the check is on the state it has after opening with a run
    // chosen.
    open(1);
    EXPECT_FALSE(form.clearEnabled) << "no list is cleared once a run is chosen";
}

TEST_F(CategoryFormTest, ShowCatsListsEveryCategoryWithItsCodexAndChangesNothing) {
    categories({",1-20,", ",21-30,", ""});
    race.cat(1).CatCodex = "NAT21.1234";
    // An empty codex still prints its parentheses, "Cat 3 () =", whereas category 2, whose codex
    // this test leaves alone, prints none.
    race.cat(3).CatCodex = "";
    std::vector<std::string> lines;
    view.categoryScripts = {[&](CategoryForm& f) {
        // Copied while the form is open, because the checks run after ViewCategoryBibs has
        // returned.
        lines = f.catLines;
        f.Exit();
    }};
    setup.ViewCategoryBibs();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Cat 1 (NAT21.1234) =,1-20,");
    EXPECT_EQ(lines[2], "Cat 2=,21-30,");
    EXPECT_EQ(lines[3], "Cat 3 () =");
    EXPECT_EQ(setup.flags.LastCatEntered, 4);
    EXPECT_FALSE(setup.flags.CatBrowse);
    EXPECT_FALSE(form.DisplayOnly);
    EXPECT_EQ(race.cat(1).CatBibList, ",1-20,");
}

TEST_F(CategoryFormTest, ShortCategoryTablesGrowAndTheNewCategoryIsWritten) {
    chooseNewRace("GROW.cfg");
    categories({",1-20,", ",21-30,"});
    race.CatsCreated = 1;
    // Saves the header once per category with CurCat[0] naming it, so both existing categories are
    // in the file before the third is opened.
    for (int c = 1; c <= 2; ++c) {
        race.CurCat[0] = static_cast<std::int16_t>(c);
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    }
    race.CurCat = {0, 0};
    // The race now counts three categories while its table still holds two; opening category 3 has
    // to close that gap.
    race.NumCats = 3;
    setup.flags.NewRaceOpen = true;
    open(3);
    // Stops the test here if the table did not grow, since the lines below read category 3.
    ASSERT_EQ(race.catTableBound(), 3);
    EXPECT_EQ(race.cat(3).CatBibPad, -1);
    EXPECT_EQ(race.cat(3).CatCodex, "NONE");
    EXPECT_EQ(race.cat(2).CatBibList, ",21-30,");
    // 1280 + 3 × 3840 = 12800 bytes; with two categories' worth it would be 8960.
    EXPECT_EQ(std::filesystem::file_size(race.RaceFilePath), 1280u + 3u * 3840u);
    EXPECT_TRUE(form.EmptyCatSeen);
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

// A parallel race's category is entered starting at the bib the set-up
// hands on; with none handed on (below 1) the form offers the bib after the
// category before, as for any category. The form asks for the race's bibs
// under the race's name.
TEST_F(CategoryFormTest, AParallelRacesCategoryStartsAtTheBibHandedOnOrElseAfterTheCategoryBefore) {
    struct Case {
        int nextStartBib;
        const char* offered;
    };
    // The cases straddle the limit: 1 is still taken as handed on, while 0 and -3 fall back to 21,
    // the bib after 1-20.
    for (const Case& c : {Case{57, "57"}, Case{1, "1"}, Case{0, "21"}, Case{-3, "21"}}) {
        categories({",1-20,", ""});
        setup.flags.NextStartBib = c.nextStartBib;
        // Starting values that no case expects, so a script that never ran fails the checks.
        std::string offered = "none";
        bool parallel = false;
        std::string raceName = "none", caption, heading;
        view.categoryScripts.push_back([&](CategoryForm& f) {
            offered = f.entry[0];
            parallel = f.ParRace;
            raceName = f.RaceName;
            caption = f.caption;
            heading = f.heading;
        });
        // The blanks around the category and the name are deliberate: the form must end up with
        // "2" and "Blue 1".
        setup.ShowCategoryEntry(" 2 ", true, "  Blue 1  ");
        EXPECT_EQ(offered, c.offered) << c.nextStartBib;
        EXPECT_TRUE(parallel);
        EXPECT_EQ(raceName, "Blue 1");
        EXPECT_EQ(caption, "Enter Bib Numbers");
        EXPECT_EQ(heading, "For Parallel Race named < Blue 1 >");
        EXPECT_EQ(form.Cat, "2");
    }
}

// From the program's start the first bib offered is 1, until a parallel
// race's entry or the timing screen hands on another.
TEST_F(CategoryFormTest, AParallelRacesEntryStartsAtBibOneFromTheProgramsStart) {
    EXPECT_EQ(setup.flags.NextStartBib, 1);
    categories({",1-20,", ""});
    std::string offered = "none";
    view.categoryScripts.push_back([&](CategoryForm& f) { offered = f.entry[0]; });
    // Bib 1 is already in category 1's 1-20, yet it is offered; the handed-on bib is not checked
    // for overlap at this point.
    setup.ShowCategoryEntry("2", true, "Blue 1");
    EXPECT_EQ(offered, "1");
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

// Each course keeps its own current category: the category form reads every
// category's records for the Blue course and gives Blue back its own, and
// the Red course's category stays as it was.
TEST_F(CategoryFormTest, TheFormLeavesEachCoursesCurrentCategoryAsItWas) {
    savedRace("PAR.cfg", {",1-20,", ",21-30,", ",31-40,"});
    race.RaceType = 3;
    race.DualType = 1;
    // Index 0 is Blue's category and index 1 is Red's. They differ, so a swap or one overwriting
    // the other would be noticed.
    race.CurCat = {1, 2};
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    view.categoryScripts = {[](CategoryForm& f) { f.Exit(); }};
    setup.ViewCategoryBibs();
    EXPECT_EQ(race.CurCat, (std::array<std::int16_t, 2>{1, 2}));
}

}  // namespace
}  // namespace vexal::test
