// What the boards read of the open race: each category's bib pad and
// forerunner mark, none for a category outside the race's table, and the
// racer of a record number, none below 1 or without a racer file; and the name a
// board is given for a bib, also for a racer whose record names a category
// the race does not have.

#include "timing/race_board_view.h"

#include <gtest/gtest.h>

#include "boards/board_settings.h"
#include "boards/display_test_text.h"
#include "ranking/race_folder.h"
#include "support/fixture_pass.h"

namespace vexal {
namespace {

// Category 1 (bibs 1-20) and category 2 (records 21-40, shown as 1-20: a bib
// pad of 20, a forerunner category).
class RaceBoardViewRules : public ::testing::Test {
protected:
    test::RaceFolder race{{"1-20", "21-40"}};
    RaceBoardView view{race.s};

    void SetUp() override {
        race.s.Cats[1].CatBibPad = -3;
        race.s.Cats[2].CatBibPad = 20;
        race.s.Cats[2].CatForerunner = " y ";
        race.s.CurCat = {1, 0};
        test::FixtureWrites pass;
        for (int b = 1; b <= 40; ++b) race.write({b, (b - 1) % 20 + 1, "Racer " + std::to_string(b), b > 20 ? 2 : 1});
    }
};

TEST_F(RaceBoardViewRules, EachCategorysBibPadAndForerunnerMarkNoneOutsideTheTable) {
    const struct {
        int category;
        int bibPad;
        bool forerunner;
    } cases[] = {{-1, 0, false}, {0, 0, false}, {1, 0, false}, {2, 20, true}, {3, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(view.catBibPad(c.category), c.bibPad);
        EXPECT_EQ(view.forerunnerCategory(c.category), c.forerunner);
    }
}

TEST_F(RaceBoardViewRules, ARecordNumberReadsItsRacerFromTheRacerFile) {
    for (int record : {-1, 0}) EXPECT_FALSE(view.readRacer(record).has_value()) << record;
    const auto racer = view.readRacer(21);
    ASSERT_TRUE(racer.has_value());
    EXPECT_EQ(racer->Name.substr(0, 9), "Racer 21 ");
    EXPECT_EQ(std::stoi(racer->Cat), 2);
    // A race whose racer file cannot be read has no racer to show.
    RaceSettings gone = race.s;
    gone.RaceFilePath = race.dir.file("gone/race.cfg");
    EXPECT_FALSE(RaceBoardView(gone).readRacer(21).has_value());
}

// A racer file edited by hand may name a category the race does not have,
// or none: the board still names the racer of the bib.
TEST_F(RaceBoardViewRules, TheBoardNamesTheRacerOfABibWhateverCategoryHisRecordNames) {
    {
        test::FixtureWrites pass;
        race.write({5, 5, "Racer 5", 3});
        race.write({6, 6, "Racer 6", 0});
    }
    BoardSettings boards{race.s};
    const struct {
        const char* bib;
        int category;
        const char* record;
        const char* name;
    } cases[] = {{"7", 1, "7", "Racer 7"},
                 {"1", 2, "21", "Racer 21"},
                 {"5", 1, "5", "Racer 5"},
                 {"6", 1, "6", "Racer 6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bib);
        std::string name;
        EXPECT_EQ(std::stoi(DisplayTestText(view, boards, 3, "TEST", c.bib, name, c.category)), std::stoi(c.record));
        EXPECT_EQ(name.substr(0, std::string(c.name).size()), c.name);
    }
}

}  // namespace
}  // namespace vexal
