// The category, bib and stacked-pulse lists: what they list and select, what
// a choice leaves for the loop, the DNS asked from the bib list, the button
// that switches to the categories or the next parallel race, and the dump of
// a course's stack into the timing log.

#include "timing/pick_lists.h"

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/screen_input.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TimingRace;
using test::tod;

TEST(PickListEntries, CategoriesAndBibsAreListedInNumericOrder) {
    const auto cats = categoryEntries(12);
    ASSERT_EQ(cats.size(), 12u);
    EXPECT_EQ(cats[0], "Cat    1");
    EXPECT_EQ(cats[6], "Cat    7");
    EXPECT_EQ(cats[11], "Cat   12");
    EXPECT_EQ(entryValue(cats[6]), "   7");
    EXPECT_EQ(entryIndex(cats, "12"), 11);
    EXPECT_EQ(entryIndex(cats, "13"), -1);

    // The list stops at the first empty entry or one without a number; the
    // ghost racer's 000 sorts among the three-digit bibs.
    const std::vector<std::string> start = {"", " 120 Racer A", "  12 Racer B", " 000 Ghost Racer", "   3 Racer C",
                                            "", "  40 Racer D"};
    EXPECT_EQ(bibEntries(start, 6), (std::vector<std::string>{"Bib    3", "Bib   12", "Bib  000", "Bib  120"}))
        << "text order of right-aligned numbers";
    const std::vector<std::string> named = {"", "  12 Racer", "ABCD Not a bib", "  14 Racer"};
    EXPECT_EQ(bibEntries(named, 3), (std::vector<std::string>{"Bib   12"}));
    // Only the course's count of racers is listed, whatever the list holds
    // beyond it; a count beyond the list's end stops at its end.
    const std::vector<std::string> two = {"", "  12 Racer", "  14 Racer"};
    EXPECT_EQ(bibEntries(two, 1), (std::vector<std::string>{"Bib   12"}));
    EXPECT_EQ(bibEntries(two, 2), (std::vector<std::string>{"Bib   12", "Bib   14"}));
    EXPECT_EQ(bibEntries(two, 5), (std::vector<std::string>{"Bib   12", "Bib   14"}));
}

// A view that records the key sent after the list closed.
struct KeyView : PickListView {
    std::vector<int> keys;
    void showCatList(PickLists&) override {}
    void showBibList(PickLists&) override {}
    std::string showPulseList(PickLists&, const std::vector<std::string>&, const std::string&, const std::string&,
                              const std::string&) override {
        return {};
    }
    void sendKey(int keyCode) override { keys.push_back(keyCode); }
};

struct Lists {
    TimingRace race;
    KeyView view;
    PickLists lists{race.rig.core.forPickLists(), view};
    explicit Lists(const RaceSpec& spec) : race(spec) { race.start(); }
};

TEST(PickLists, AChoiceLeavesTheBibOrCategoryAndTheInGateCommand) {
    Lists l({.racers = 10});
    PulseLoopState& loop = l.race.rig.loop();
    // The category list preselects the active course's category.
    const auto cats = l.lists.catEntries();
    EXPECT_EQ(cats, (std::vector<std::string>{"Cat    1"}));
    EXPECT_EQ(l.lists.catSelected(cats), 0);
    // The bib list holds the start list and selects the racer in the gate.
    const auto bibs = l.lists.bibListEntries();
    ASSERT_EQ(bibs.size(), 10u);
    EXPECT_EQ(bibs[l.lists.bibSelected(bibs)], "Bib    1");
    EXPECT_EQ(l.lists.catButtonCaption(), "&Cat");

    l.lists.bibChosen("Bib    4");
    EXPECT_EQ(loop.CommandBib, "4");
    EXPECT_EQ(l.race.rig.TimingCommand, "F1");

    // The button asks for the category list; the category picked is appended.
    l.race.rig.TimingCommand.clear();
    l.lists.catButton();
    EXPECT_EQ(loop.CommandBib, "GetCat");
    EXPECT_EQ(l.race.rig.TimingCommand, "");
    l.lists.catChosen("Cat    7");
    EXPECT_EQ(loop.CommandBib, "GetCat   7");
    EXPECT_EQ(l.race.rig.TimingCommand, "F1");

    // The right button: DNS only after Yes (the box's second button).
    l.race.rig.TimingCommand.clear();
    l.race.ui.buttonAnswers = {1};
    EXPECT_FALSE(l.lists.bibDns("Bib   23"));
    EXPECT_EQ(loop.CommandBib, "");
    EXPECT_EQ(l.race.rig.TimingCommand, "");
    l.race.ui.buttonAnswers = {2};
    EXPECT_TRUE(l.lists.bibDns("Bib   23"));
    EXPECT_EQ(loop.CommandBib, "23");
    EXPECT_EQ(l.race.rig.TimingCommand, "F4");
    EXPECT_NE(l.race.ui.lastBoxText().find("Racer 23 DID NOT START Correct?"), std::string::npos);
}

// On two courses the category and bib lists are the active course's: its
// category preselected, its start list, its racer in the gate.
TEST(PickLists, OnTwoCoursesTheListsAreTheActiveCourses) {
    Lists l({.racers = 6, .raceType = 3, .dualType = 1});
    const RaceSettings& s = l.race.rig.race;
    ASSERT_NE(s.CurCat[0], s.CurCat[1]);
    std::vector<std::string> shown[2];
    for (int k : {1, 2}) {
        SCOPED_TRACE(k);
        l.race.rig.loop().ActiveCourse = k;
        const auto cats = l.lists.catEntries();
        ASSERT_EQ(cats.size(), 2u);
        const int picked = l.lists.catSelected(cats);
        ASSERT_GE(picked, 0);
        EXPECT_EQ(TrimStr(entryValue(cats[static_cast<std::size_t>(picked)])),
                  std::to_string(s.CurCat[static_cast<std::size_t>(k - 1)]));
        const CourseTables& t = l.race.rig.ranking().tables(k == 1 ? Course::Blue : Course::Red);
        const auto bibs = l.lists.bibListEntries();
        ASSERT_FALSE(bibs.empty());
        EXPECT_EQ(bibs, bibEntries(t.StartList, t.StartCount));
        const int gate = l.lists.bibSelected(bibs);
        ASSERT_GE(gate, 0);
        EXPECT_EQ(TrimStr(entryValue(bibs[static_cast<std::size_t>(gate)])), TrimStr(t.InGateText.substr(0, 4)));
        shown[k - 1] = bibs;
    }
    EXPECT_NE(shown[0], shown[1]) << "each course lists its own racers";
}

TEST(PickLists, InAParallelRaceTheButtonReadsRaceAndLoadsTheNextRace) {
    for (int dualType : {1, 2}) {
        SCOPED_TRACE("kind " + std::to_string(dualType));
        Lists l({.racers = 6, .raceType = 3, .dualType = dualType});
        const KeyView& view = l.view;
        EXPECT_EQ(l.lists.catButtonCaption(), "&Race");
        l.lists.catButton();
        if (dualType == 1) {
            EXPECT_EQ(l.race.rig.loop().CommandBib, "0");
            EXPECT_EQ(view.keys, (std::vector<int>{vk::F1}));
        } else {
            EXPECT_EQ(l.race.rig.loop().CommandBib, "GetCat");
            EXPECT_TRUE(view.keys.empty());
        }
    }
}

TEST(PickLists, DumpingTheActiveCoursesStackLogsEveryLineAndLeavesTheOtherStack) {
    Lists l({.racers = 6, .raceType = 3, .dualType = 1});
    l.race.openCourses();
    // Finishes on both courses with nobody on course: three on Red, one on Blue.
    l.race.pulse("C4", tod(10, 1, 0, 11));
    l.race.pulse("C4", tod(10, 1, 5, 22));
    l.race.pulse("C4", tod(10, 1, 9, 33));
    l.race.pulse("C1", tod(10, 1, 12, 44));
    PulseStacks& stacks = l.race.rig.stacks();
    ASSERT_EQ(stacks.count(Course::Red), 3);
    ASSERT_EQ(stacks.count(Course::Blue), 1);
    const auto redLines = stacks.lines(Course::Red);
    l.race.rig.loop().ActiveCourse = 2;

    l.race.ui.buttonAnswers = {1};  // No
    EXPECT_FALSE(l.lists.dumpStack());
    EXPECT_EQ(stacks.count(Course::Red), 3);

    EXPECT_EQ(l.race.ui.lastBoxText(), "Clear All Entries from List - Correct");
    const auto before = l.race.log().size();
    l.race.ui.buttonAnswers = {2};  // Yes
    // The list is shown by F6, inside the timing pass.
    EXPECT_TRUE(test::inTimingPass([&] { return l.lists.dumpStack(); }));
    EXPECT_EQ(stacks.count(Course::Red), 0);
    EXPECT_EQ(stacks.count(Course::Blue), 1);
    const auto log = l.race.log();
    ASSERT_EQ(log.size(), before + 6);
    EXPECT_EQ(log[before], std::string(35, '.'));
    EXPECT_EQ(log[before + 1], "    Pulse/s Deleted from Stack") << "centred in the dotted lines' width";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(log[before + 2 + static_cast<std::size_t>(i)], TrimStr(redLines[static_cast<std::size_t>(i)]))
            << "newest first";
    EXPECT_EQ(log[before + 5], std::string(35, '.'));
}

}  // namespace
}  // namespace vexal
