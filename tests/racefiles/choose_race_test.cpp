// Choosing one parallel race of the race list with the operator.

#include <gtest/gtest.h>

#include <random>

#include "common/boxes.h"
#include "file_bytes.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

struct ChooseRaceTest : ::testing::Test {
    test::TempDir dir;
    test::ScriptedUi ui;
    test::MemorySettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    RaceSettings s;

    // Three parallel races (categories 1/2, 3/4, 5/6) in round 8; race 2 has
    // only 4 racers, so it sits this round out.
    void SetUp() override {
        s.RaceFilePath = dir.file("Par.cfg");
        s.RaceType = 3;
        s.ParRound = 8;
        s.NumCats = 6;
        s.CatsCreated = 1;
        s.Cats.resize(7);
        for (int c = 1; c <= 6; ++c) {
            s.CurCat = {static_cast<std::int16_t>(c), 0};
            s.PairRacers = c == 3 ? 4 : 16;
            ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        }
        s.CurCat = {5, 0};
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        ASSERT_TRUE(
            writeRaceList(raceListPath(s.RaceFilePath), {{1, "Ladies", 1, 2}, {2, "Juniors", 3, 4}, {3, "Men", 5, 6}})
                .ok());
    }
};

TEST_F(ChooseRaceTest, RacesOutOfTheRoundAreEmptyEntriesThatAskAgain) {
    ui.listAnswers = {std::string(""), std::string("3    Men")};
    auto r = ChooseRace(s, boxes, 0);
    ASSERT_TRUE(r.ok()) << r.message();
    ASSERT_TRUE(r->has_value());
    EXPECT_EQ((*r)->blueCat, 5);
    EXPECT_EQ((*r)->redCat, 6);
    EXPECT_EQ((*r)->name, "Men");
    EXPECT_EQ(s.ParRaceCount, 3);

    auto lists = ui.ofKind("list");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].text, "Choose which race to load");
    ASSERT_EQ(lists[0].buttons.size(), 3u);
    EXPECT_EQ(lists[0].buttons[0], "1    Ladies" + std::string(39, ' '));
    EXPECT_EQ(lists[0].buttons[1], "");
    EXPECT_EQ(lists[0].defaultButton, 3);  // the race of the current Blue category
    // The settings are left with the category that was current.
    EXPECT_EQ(s.CurCat[0], 5);
    EXPECT_EQ(s.PairRacers, 16);
}

// A race sits a round out only from round 2 on, and only when the round
// is above its racers: a round equal to them is still run, and round 1 is
// run by every race however few racers it has.
TEST_F(ChooseRaceTest, ARaceSitsOutOnlyARoundAboveItsRacersAfterTheFirst) {
    const struct {
        int round;
        int racers;  // of race 2 (categories 3 and 4)
        bool offered;
    } cases[] = {{8, 8, true},  {8, 7, false}, {8, 9, true}, {2, 2, true},
                 {2, 1, false}, {1, 0, true},  {1, 1, true}, {0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("round " + std::to_string(c.round) + ", " + std::to_string(c.racers) + " racers");
        for (int cat = 1; cat <= 6; ++cat) {
            ASSERT_TRUE(LoadRaceHdr(s, cat, Course::Blue, 0).ok());
            s.ParRound = static_cast<std::int16_t>(c.round);
            s.PairRacers = static_cast<std::int16_t>(cat == 3 ? c.racers : 16);
            ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        }
        ui.shown.clear();
        ui.listAnswers = {std::nullopt};
        auto r = ChooseRace(s, boxes, 0);
        ASSERT_TRUE(r.ok()) << r.message();
        const auto lists = ui.ofKind("list");
        ASSERT_EQ(lists.size(), 1u);
        ASSERT_EQ(lists[0].buttons.size(), 3u);
        EXPECT_EQ(lists[0].buttons[1], c.offered ? "2    Juniors" + std::string(38, ' ') : "");
        EXPECT_EQ(lists[0].buttons[2], "3    Men" + std::string(42, ' '));
    }
}

// The entry offered first is the race of the Blue category that was current
// (the first race when no race has it on Blue); the settings held in memory
// are saved before the races are looked at, and are what is left loaded.
TEST_F(ChooseRaceTest, TheRaceOfTheCurrentBlueCategoryIsOfferedFirstAndTheSettingsAreSavedFirst) {
    struct Case {
        std::int16_t current;
        int offered;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {5, 3}};
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadRaceHdr(s, c.current, Course::Blue, 0).ok());
        s.PairRacers = static_cast<std::int16_t>(20 + c.current);  // changed, not saved yet
        ui.listAnswers = {std::nullopt};
        auto r = ChooseRace(s, boxes, 0);
        ASSERT_TRUE(r.ok()) << r.message();
        EXPECT_EQ(ui.ofKind("list").back().defaultButton, c.offered) << c.current;
        EXPECT_EQ(s.CurCat[0], c.current);
        EXPECT_EQ(s.PairRacers, 20 + c.current) << c.current;
    }
}

// A race whose category record is damaged: the choice is refused by the
// race file's name before anything is asked.
TEST_F(ChooseRaceTest, ARaceWhoseCategoryCannotBeLoadedIsAFailure) {
    test::Bytes file = test::readBytes(s.RaceFilePath);
    test::putI16(file, static_cast<std::size_t>(categoryRecNo(3) - 1) * 1280, -1);  // racers below none
    test::writeBytes(s.RaceFilePath, file);
    ui.listAnswers = {std::string("3    Men")};
    auto r = ChooseRace(s, boxes, 0);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("the record of category 3 "), std::string::npos) << r.message();
    EXPECT_TRUE(ui.ofKind("list").empty());
}

TEST_F(ChooseRaceTest, TheWholeNumberOfTheChosenEntryNamesTheRace) {
    // Races 10 and 100 are told apart: the chosen entry's number column is
    // read whole, not its first two characters.
    std::vector<RaceListEntry> races;
    for (int i = 1; i <= 100; ++i)
        races.push_back({i, "Race " + std::to_string(i), i == 100 ? 5 : 1, i == 100 ? 6 : 2});
    ASSERT_TRUE(writeRaceList(raceListPath(s.RaceFilePath), races).ok());
    for (const char* chosen : {"100  Race 100", "10   Race 10"}) {
        ui.listAnswers = {std::string(chosen)};
        auto r = ChooseRace(s, boxes, 0);
        ASSERT_TRUE(r.ok()) << r.message();
        ASSERT_TRUE(r->has_value());
        EXPECT_EQ((*r)->name, std::string(chosen).substr(5)) << chosen;
    }
    EXPECT_EQ(ui.ofKind("list").back().buttons.size(), 100u);
}

TEST_F(ChooseRaceTest, CancelAndBrokenLines) {
    ui.listAnswers = {std::nullopt};
    auto cancelled = ChooseRace(s, boxes, 0);
    ASSERT_TRUE(cancelled.ok());
    EXPECT_FALSE(cancelled->has_value());

    // A line whose Red category column is blank.
    std::string par = raceListPath(s.RaceFilePath);
    test::TempDir::writeFile(par, "1    Ladies" + std::string(39, ' ') + " 1  \r\n");
    ui.listAnswers = {std::string("1    Ladies")};
    auto broken = ChooseRace(s, boxes, 0);
    ASSERT_TRUE(broken.ok());
    EXPECT_FALSE(broken->has_value());
    EXPECT_NE(ui.lastBoxText().find("Read Error"), std::string::npos) << ui.lastBoxText();
    EXPECT_NE(ui.lastBoxText().find(par), std::string::npos);

    // An empty list asks nothing and is said with its name; a missing one is a failure.
    test::TempDir::writeFile(par, "");
    ui.shown.clear();
    auto empty = ChooseRace(s, boxes, 0);
    ASSERT_TRUE(empty.ok());
    EXPECT_FALSE(empty->has_value());
    EXPECT_TRUE(ui.ofKind("list").empty());
    EXPECT_EQ(ui.lastBoxText(), "File < " + par + " > Read Error - Aborting");
    std::filesystem::remove(par);
    EXPECT_FALSE(ChooseRace(s, boxes, 0).ok());
}

// A damaged race list is refused with its name and the damaged line before
// the settings held in memory are saved or any race is loaded: the race file
// keeps its bytes and nothing is asked. Text 1310 names the list.
TEST_F(ChooseRaceTest, ADamagedRaceListIsRefusedBeforeTheRaceFileIsWritten) {
    const std::string par = raceListPath(s.RaceFilePath);
    const std::string whole = test::TempDir::readFile(par);
    ASSERT_EQ(whole.size(), 3u * 56);
    std::string random(whole.size(), ' ');
    std::mt19937 bytes(89);
    for (char& c : random) c = static_cast<char>(bytes() & 0xFF);
    std::string beyond = whole;
    beyond[2 * 56 + 51] = '7';  // race 3's Blue category 7 of six
    std::string noRed = whole;
    noRed[56 + 53] = '0';  // race 2's Red category 0
    std::string lfOnly = whole;
    lfOnly.erase(54, 1);  // line 1 ended by LF alone
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"one byte short", whole.substr(0, whole.size() - 1),
         "line 3 is not 54 characters and a line end (the list holds 167 bytes)"},
        {"a line ended by LF alone", lfOnly, "line 1 is not 54 characters and a line end"},
        {"random bytes", random, "line 1 "},
        {"a category the race does not have", beyond,
         "line 3 names the Blue category 7, beyond the race's 6 categories"},
        {"a Red category 0", noRed, "line 2 names no Red category (\" 0\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir::writeFile(par, c.bytes);
        ASSERT_TRUE(LoadRaceHdr(s, 5, Course::Blue, 0).ok());
        s.PairRacers = 99;  // changed in memory, not saved
        const std::string cfg = test::TempDir::readFile(s.RaceFilePath);
        ui.shown.clear();
        ui.listAnswers = {std::string("3    Men")};
        auto r = ChooseRace(s, boxes, 0);
        ASSERT_TRUE(r.ok()) << r.message();
        EXPECT_FALSE(r->has_value());
        EXPECT_NE(ui.lastBoxText().find("File < " + par + " > Read Error - Aborting"), std::string::npos)
            << ui.lastBoxText();
        EXPECT_NE(ui.lastBoxText().find(c.says), std::string::npos) << ui.lastBoxText();
        EXPECT_TRUE(ui.ofKind("list").empty());
        EXPECT_TRUE(test::TempDir::readFile(s.RaceFilePath) == cfg) << "the race file keeps its bytes";
        EXPECT_EQ(s.PairRacers, 99);
    }
}

// The race's pairing file damaged (here cut short): no race is offered, and
// the failure names the file, which keeps its bytes.
TEST_F(ChooseRaceTest, ADamagedPairingFileIsRefusedByNameBeforeAnythingIsAsked) {
    const std::string prs = pairingFilePath(s.RaceFilePath);
    test::TempDir::writeFile(prs, std::string(25, '\0'));
    ui.listAnswers = {std::string("3    Men")};
    auto r = ChooseRace(s, boxes, 0);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("\"" + prs + "\""), std::string::npos) << r.message();
    EXPECT_TRUE(ui.ofKind("list").empty());
    EXPECT_EQ(test::TempDir::readFile(prs), std::string(25, '\0'));
    // Made anew by the set-up, it is taken.
    ASSERT_TRUE(createPairingFile(prs).ok());
    r = ChooseRace(s, boxes, 0);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_TRUE(r->has_value());
}

}  // namespace
}  // namespace vexal
