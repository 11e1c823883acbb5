// Changing the number of categories on the race-parameters form over a real
// race: the categories entered again, an empty one squeezed out with its
// racers following their category, the racers counted with placeholders;
// nothing changes once a run was chosen.

#include <cstdio>
#include <fstream>

#include "common/text_routines.h"
#include "racefiles/racer_file.h"
#include "setup_fixture.h"

namespace vexal::test {
namespace {

class CategoryCountTest : public SetupTest {
protected:
    RaceParmsForm& form = setup.parms;

    void openRace() {
        savedRace("GS.cfg", {",1-20,", ",21-30,", ",31-40,"});
        for (int bib = 1; bib <= 40; ++bib) {
            RacerRec r;
            r.Bib = std::string(bib < 10 ? 3 : 2, ' ') + std::to_string(bib);
            r.Name = fitName("Named " + std::to_string(bib));
            r.Cat = "  " + std::to_string(bib <= 20 ? 1 : bib <= 30 ? 2 : 3);
            ASSERT_TRUE(WriteRacerRec(race, bib, r).ok());
        }
        // Bibs 41 and 42 were entered once without a name.
        for (int bib = 41; bib <= 42; ++bib) {
            RacerRec r;
            r.Name = fitName("");
            r.Cat = "  5";
            r.NatClb = "SUI  ";
            r.FinPos = static_cast<std::int16_t>(bib - 30);
            ASSERT_TRUE(WriteRacerRec(race, bib, r).ok());
        }
        setup.EditRaceParameters();
    }
    static std::string fitName(std::string name) {
        name.resize(30, ' ');
        return name;
    }
    RacerRec racer(int bib) {
        auto r = ReadRacerRec(race, bib);
        EXPECT_TRUE(r.ok()) << r.message();
        return r.ok() ? r.value() : RacerRec{};
    }
};

TEST_F(CategoryCountTest, AnEmptyCategoryIsSqueezedOutAndItsRacersFollowTheirCategory) {
    openRace();
    ASSERT_EQ(race.NumCats, 3);
    auto done = [](CategoryForm& f) { f.Done(); };
    view.categoryScripts = {done, done, done, done, addRanges({{41, 42}})};
    for (int i = 0; i < 4; ++i) scriptPlainCategory();
    form.gotFocus(12);
    form.setText(12, "5");
    form.leaveRow(12);

    EXPECT_EQ(race.NumCats, 4);
    EXPECT_EQ(form.rows[12].text, "4");
    EXPECT_EQ(TrimStr(race.cat(4).CatBibList), ",41-42,");
    EXPECT_EQ(race.cat(1).CatRacers, 20);
    EXPECT_EQ(race.cat(4).CatRacers, 2);
    // The moved racers carry their new category; a bib without a name gets a placeholder.
    const RacerRec r41 = racer(41);
    EXPECT_EQ(r41.Cat, "  4");
    EXPECT_EQ(TrimStr(r41.Name), "Racer   41");
    EXPECT_EQ(r41.Start1, "  1");
    // The placeholder keeps the team and finish position read.
    EXPECT_EQ(r41.NatClb, "SUI  ");
    EXPECT_EQ(r41.FinPos, 11);
    EXPECT_EQ(racer(42).FinPos, 12);
    EXPECT_EQ(TrimStr(racer(5).Name), "Named 5");
    // The race file holds the four categories.
    RaceSettings stored;
    stored.RaceFilePath = race.RaceFilePath;
    ASSERT_TRUE(LoadRaceHdr(stored, 4, Course::Blue, 36000).ok());
    EXPECT_EQ(stored.NumCats, 4);
    EXPECT_EQ(TrimStr(stored.cat(4).CatBibList), ",41-42,");
    EXPECT_EQ(stored.cat(4).CatRacers, 2);
}

// The operator leaves category 2 by picking category 4 on the form and
// finishes that one: its questions are asked and the entry goes on with
// category 5, never back to 3 and 4.
TEST_F(CategoryCountTest, AfterAPickedCategoryTheEntryGoesOnWithTheOneAfterIt) {
    openRace();
    auto done = [](CategoryForm& f) { f.Done(); };
    auto pickFour = [](CategoryForm& f) {
        f.pick(4);
        addRanges({{41, 42}})(f);
    };
    view.categoryScripts = {done, pickFour, done};
    ui.button(0);           // category 1: forerunner? "&No"
    ui.button(0);           //   sure it is NOT a forerunner? "&Yes"
    scriptPlainCategory();  // category 4
    form.gotFocus(12);
    form.setText(12, "5");
    form.leaveRow(12);

    EXPECT_EQ(view.categoryHeadings, (std::vector<std::string>{"For Category 1", "For Category 2", "For Category 5"}));
    EXPECT_EQ(race.NumCats, 4);
    EXPECT_EQ(form.rows[12].text, "4");
    EXPECT_EQ(TrimStr(race.cat(4).CatBibList), ",41-42,");
    EXPECT_EQ(race.cat(4).CatForerunner, "N");
    EXPECT_EQ(race.cat(4).CatBibPad, 0);
    EXPECT_EQ(racer(41).Cat, "  4");
}

// A dual race whose number of races is changed and the change refused shows
// its races again as two categories a race.
TEST_F(CategoryCountTest, ARefusedChangeOfTheRacesShowsTheirNumberAgain) {
    for (const auto& [cats, shown] : std::vector<std::pair<int, std::string>>{{4, "2"}, {3, "1.5"}}) {
        SCOPED_TRACE(cats);
        race.RaceType = 3;
        race.DualType = 1;
        categories(std::vector<std::string>(static_cast<std::size_t>(cats), ",1-2,"));
        ui.button(1);  // "&No": the races stay
        EXPECT_TRUE(form.ParmsChangeCats(5));
        EXPECT_EQ(form.rows[12].text, shown);
        EXPECT_EQ(race.NumCats, cats);
    }
}

// Row 12 of an individual race left from the menu: 0 is refused, a smaller
// number waits for OK, and the same number written otherwise is no change.
TEST_F(CategoryCountTest, ZeroIsRefusedAndASmallerNumberWaitsForOk) {
    struct Case {
        const char* typed;
        std::vector<std::string> messages;
    } cases[] = {{"0", {"Entry must be Greater than 0"}}, {"2", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        openRace();
        ui.shown.clear();
        form.gotFocus(12);
        form.setText(12, c.typed);
        form.leaveRow(12);
        EXPECT_EQ(ui.messages(), c.messages);
        EXPECT_EQ(race.NumCats, 3);
        EXPECT_EQ(view.categoryOpenings, 0);
    }
    // During a new race's review only a real change opens the categories
    // again: a number other than the one the row held, when that was above 0.
    const struct {
        const char* before;
        const char* typed;
        bool opened;
    } review[] = {{"3", "03", false}, {"0", "4", false}, {"", "4", false}, {"3", "4", true}};
    for (const auto& c : review) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.typed);
        openRace();
        setup.flags.NewRaceOpen = true;
        form.rows[12].text = c.before;
        form.gotFocus(12);
        form.setText(12, c.typed);
        auto done = [](CategoryForm& f) { f.Done(); };
        view.categoryScripts = {done, done, done, done};
        form.leaveRow(12);
        EXPECT_EQ(view.categoryOpenings > 0, c.opened);
        EXPECT_EQ(race.NumCats, 3);
    }
}

// During a new race's review, leaving row 12 unchanged has the races of a
// parallel race defined again when they must be; an individual race, with
// or without intermediates, has no races to define.
TEST_F(CategoryCountTest, TheReviewDefinesRacesAgainOnlyForAParallelRace) {
    for (int raceType : {1, 2, 3}) {
        SCOPED_TRACE(raceType);
        savedRace("R" + std::to_string(raceType) + ".cfg", {",1-2,", ",3-4,"});
        setup.EditRaceParameters();
        race.RaceType = static_cast<std::int16_t>(raceType);
        race.DualType = raceType == 3 ? 1 : 0;
        race.CurRun = 0;
        int defined = 0;
        setupParallelRace = [&](int) {
            ++defined;
            return 0;
        };
        setup.flags.NewRaceOpen = true;
        setup.flags.ForceRaceReentry = true;
        form.rows[12].text = "1";
        form.gotFocus(12);
        form.leaveRow(12);
        EXPECT_EQ(defined, raceType == 3 ? 1 : 0);
        setup.flags.ForceRaceReentry = false;
    }
}

// The parallel races defined again: each dual type starts again at its first
// round, and a last race whose first category has no bibs closes the form.
TEST_F(CategoryCountTest, RacesDefinedAgainStartAtTheFirstRoundOfTheirType) {
    struct Case {
        int dualType;
        int parRound;
        bool lastRaceHasBibs;
    } cases[] = {{1, -1, true}, {2, 0, true}, {3, 1, true}, {1, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dualType) + (c.lastRaceHasBibs ? "" : ", last race without bibs"));
        race.RaceType = 3;
        race.DualType = static_cast<std::int16_t>(c.dualType);
        race.ParRound = 5;
        race.MaxParRound = 5;
        categories({",1,", ",2,"});
        // What the old races left: their pairing, the category on each
        // course and the next bib to start.
        race.PairRacers = 8;
        race.CurCat = {2, 1};
        setup.flags.NextStartBib = 7;
        setup.flags.CatBrowse = true;
        setup.flags.ForceRaceReentry = true;
        setupParallelRace = [&](int races) {
            EXPECT_EQ(race.ParRound, c.parRound);
            EXPECT_TRUE(setup.flags.NewRaceOpen);
            EXPECT_EQ(race.PairRacers, 0);
            EXPECT_EQ(race.NumCats, 0);
            EXPECT_EQ(race.CatsCreated, 0);
            EXPECT_EQ(race.CurCat, (std::array<std::int16_t, 2>{0, 0}));
            EXPECT_EQ(setup.flags.NextStartBib, 0);
            EXPECT_FALSE(setup.flags.CatBrowse);
            categories(std::vector<std::string>(static_cast<std::size_t>(2 * races), ",1-2,"));
            if (!c.lastRaceHasBibs) race.cat(2 * races - 1).CatBibList.clear();
            return 0;
        };
        EXPECT_EQ(form.ParmsChangeCats(2), c.lastRaceHasBibs);
        EXPECT_EQ(race.NumCats, 4);
        EXPECT_EQ(race.MaxParRound, 0);
        EXPECT_EQ(race.CatsCreated, 1);
        EXPECT_FALSE(setup.flags.NewRaceOpen);
        EXPECT_FALSE(setup.flags.ForceRaceReentry);
    }
    // Races the set-up did not define: the change is not done, whatever
    // lists the categories still hold.
    race.DualType = 1;
    setup.flags.ForceRaceReentry = true;
    setupParallelRace = [&](int races) {
        categories(std::vector<std::string>(static_cast<std::size_t>(2 * races), ",1-2,"));
        return -1;
    };
    EXPECT_FALSE(form.ParmsChangeCats(2));
    EXPECT_FALSE(setup.flags.NewRaceOpen);
}

// A racer file that cannot be read while the racers are counted: each bib's
// failed read is said in the error box, and nothing is written in its stead.
TEST_F(CategoryCountTest, AnUnreadableRacerFileIsSaidForEachBibAndNothingIsWritten) {
    openRace();
    const std::string racers = racerFilePath(race.RaceFilePath);
    ASSERT_EQ(std::remove(racers.c_str()), 0);
    auto done = [](CategoryForm& f) { f.Done(); };
    view.categoryScripts = {done, done, done};
    for (int i = 0; i < 3; ++i) scriptPlainCategory();
    for (int bib = 1; bib <= 40; ++bib) ui.button(0);  // each error box: not Retry, not Abort
    form.gotFocus(12);
    form.setText(12, "3");
    form.leaveRow(12);
    int errors = 0;
    for (const auto& b : ui.shown)
        if (b.title == "Error Message" && b.text.find("ReadRacerRec") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 40);
    EXPECT_EQ(race.cat(1).CatRacers, 20);
    EXPECT_EQ(race.cat(3).CatRacers, 10);
    EXPECT_FALSE(std::ifstream(racers).good());
}

TEST_F(CategoryCountTest, OnceARunIsChosenTheNumberStays) {
    openRace();
    race.CurRun = 1;
    form.gotFocus(12);
    form.setText(12, "4");
    form.leaveRow(12);
    EXPECT_EQ(form.rows[12].text, "3");
    EXPECT_EQ(race.NumCats, 3);
    EXPECT_EQ(view.categoryOpenings, 0);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().substr(0, 12), "Race Started");
}

}  // namespace
}  // namespace vexal::test
