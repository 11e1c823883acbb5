// The ladder held in memory for its print-out: the display positions of a
// heat's racers by qualification rank, places carried on from the finals,
// what each position shows, racers with a status and empty slots moved to
// the bottom, and the heats that the slot ids and heat numbers name.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "skicross/ladder_file.h"
#include "skicross/sx_ladder.h"
#include "support/fixture_pass.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

// A heat of racers in stored slots 1-4: a slot given an empty rank gets no
// racer. The racer of slot s has bib "<s>" and name "N<s>".
SXHeat heatOf(int number, const std::array<std::string, 4>& ranks, const std::array<std::string, 4>& stats = {}) {
    SXHeat heat;
    heat.SetHeatNumber(number);
    for (int s = 1; s <= 4; ++s) {
        const std::string& rank = ranks[static_cast<size_t>(s - 1)];
        if (rank.empty()) continue;
        heat.AddRacer(s, "N" + std::to_string(s), std::to_string(s), stats[static_cast<size_t>(s - 1)], rank, "", "",
                      0);
    }
    return heat;
}

// The bibs at display positions 1-4 ("" for an empty slot).
std::vector<std::string> bibsByPosition(const SXHeat& heat) {
    std::vector<std::string> out;
    for (int p = 1; p <= 4; ++p) out.push_back(heat.returnracerbib(p));
    return out;
}

TEST(LadderClassesTest, DisplayPositionsFollowTheRankTextWithEmptySlotsFirst) {
    struct Case {
        const char* what;
        std::array<std::string, 4> ranks;
        std::vector<std::string> bibs;
    } cases[] = {
        {"ranks 12, 5, 20 and an empty slot", {"12", " 5", "", "20"}, {"", "2", "1", "4"}},
        {"a rank without its blank sorts as one with it", {"5", "10", "", "??"}, {"", "1", "2", "4"}},
        {"a one-digit rank before a two-digit one, no rank last", {"??", " 1", "10", " 9"}, {"2", "4", "3", "1"}},
        {"ranks stored in reverse", {"4", "3", "2", "1"}, {"4", "3", "2", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SXHeat heat = heatOf(9, c.ranks);
        EXPECT_EQ(bibsByPosition(heat), c.bibs);
        // Every position is taken once, empty slots too.
        for (int p = 1; p <= 4; ++p) EXPECT_EQ(heat.returnracercolour(p), p);
    }
    // A heat that never received a racer answers every position with its
    // first slot, whose colour is none.
    SXHeat none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.returnracercolour(3), 0);
}

TEST(LadderClassesTest, PlacesAndRanksAsEachPositionAndFinishPlaceShowsThem) {
    // One racer in a heat of three empty slots: he is at position 4.
    struct Case {
        const char* what;
        int heat;
        std::string rank, stat;
        int place;           // as added
        int storedPlace;     // the finish place he is found at
        std::string shown;   // returnracerplace at his position
        std::string finish;  // returnFinishPlace at his stored place
        std::string rankShown;
    } cases[] = {
        {"a placed racer", 9, " 4", "", 3, 3, "3", "3", " 4"},
        {"the small final's place 7 is kept as 3 and reads 7", 15, " 4", "", 7, 3, "3", "7", " 4"},
        {"the small final's place 5 reads 5", 15, " 4", "", 5, 1, "1", "5", " 4"},
        {"the final adds nothing", 16, " 4", "", 3, 3, "3", "3", " 4"},
        {"place 4 is no carried place", 16, " 2", "", 4, 4, "4", "4", " 2"},
        {"a semi-final adds nothing", 14, " 4", "", 2, 2, "2", "2", " 4"},
        {"a placed racer with a status shows the status", 9, " 6", "DNF", 4, 4, "DNF", "4", " 6"},
        {"a racer carried on as DNS", 15, "??", "DNS", 8, 4, "DNS", "DNS", " "},
        {"a racer without a rank shows no place", 9, "??", "", 2, 2, " ", "", " "},
        {"a racer without a place", 9, " 6", "", 0, 0, " ", "", " 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SXHeat heat;
        heat.SetHeatNumber(c.heat);
        heat.AddRacer(2, "Racer", "17", c.stat, c.rank, "M", "SUI", c.place);
        ASSERT_EQ(heat.returnracerbib(4), "17");
        EXPECT_EQ(heat.returnracerplace(4), c.shown);
        EXPECT_EQ(heat.returnracerrank(4), c.rankShown);
        if (c.storedPlace == 0) continue;
        EXPECT_EQ(heat.returnFinishBib(c.storedPlace), "17");
        EXPECT_EQ(heat.returnFinishName(c.storedPlace), "Racer");
        EXPECT_EQ(heat.returnFinishPlace(c.storedPlace), c.finish);
        const int other = c.storedPlace == 1 ? 2 : 1;
        EXPECT_EQ(heat.returnFinishBib(other), "");
        EXPECT_EQ(heat.returnFinishPlace(other), "");
    }
}

TEST(LadderClassesTest, RacersWithAStatusAndEmptySlotsGoToTheBottomInTheOrderMet) {
    struct Case {
        const char* what;
        std::array<std::string, 4> ranks, stats;
        std::vector<std::string> bibs;
        std::vector<std::string> ranksShown;
    } cases[] = {
        {"an empty slot among ranks 12, 5, 20",
         {"12", " 5", "", "20"},
         {},
         {"2", "1", "4", ""},
         {" 5", "12", "20", "????"}},
        {"a DNS at position 2",
         {" 1", " 2", " 3", " 4"},
         {"", "DNS", "", ""},
         {"1", "3", "4", "2"},
         {" 1", " 3", " 4", "????"}},
        {"a DNF first and a DNS third",
         {" 1", " 2", " 3", " 4"},
         {"DNF", "", "DNS", ""},
         {"2", "4", "1", "3"},
         {" 2", " 4", "????", "????"}},
        {"nobody with a status", {" 1", " 2", " 3", " 4"}, {}, {"1", "2", "3", "4"}, {" 1", " 2", " 3", " 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SXHeat heat = heatOf(9, c.ranks, c.stats);
        heat.MoveEmptyToBottom();
        EXPECT_EQ(bibsByPosition(heat), c.bibs);
        std::vector<std::string> ranks;
        for (int p = 1; p <= 4; ++p) ranks.push_back(heat.returnracerrank(p));
        EXPECT_EQ(ranks, c.ranksShown);
    }
    SXHeat empty;
    empty.MoveEmptyToBottom();
    EXPECT_EQ(empty.returnracerrank(1), "");
    EXPECT_EQ(empty.returnracercolour(1), 0);
}

// The ladder's print-out takes text lines 1-5 as its header, 6-8 as its
// footer and 9-10 as the two version lines, each in its own place.
TEST(LadderClassesTest, ThePrintTextsComeFromTheirOwnTextLines) {
    TempDir dir;
    const std::string file = dir.file("SXM16.MLD");
    for (int line = 1; line <= 10; ++line) {
        LadderRecord t;
        t.Text = "line " + std::to_string(line);
        ASSERT_TRUE(inPass([&] { return WriteLadderRecord(file, LadderTextHeat, line, t); }));
    }
    SXLadder ladder;
    ladder.ReadPrintTexts(file);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(ladder.HeaderTexts[static_cast<size_t>(i)], "line " + std::to_string(i));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(ladder.FooterTexts[static_cast<size_t>(i)], "line " + std::to_string(5 + i));
    EXPECT_EQ(ladder.VersionText1, "line 9");
    EXPECT_EQ(ladder.VersionText2, "line 10");
}

TEST(LadderClassesTest, TheLadderNumbersItsHeatsAndFindsTheHeatAnIdNames) {
    SXLadder ladder;
    for (int h = 1; h <= 16; ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(ladder.heat(h)->GetHeatNumber(), h);
        EXPECT_EQ(ladder.heat(h)->GetHeatSet(), h <= 8 ? 8 : h <= 12 ? 4 : h <= 14 ? 2 : 1);
        EXPECT_EQ(ladder.heat(h)->getDisplayNumber(), h);
    }
    EXPECT_EQ(ladder.heat(0), nullptr);
    EXPECT_EQ(ladder.heat(17), nullptr);

    struct Case {
        std::string id;
        int heat, slot;  // heat 0: the id names none
    } cases[] = {
        {"8_01_1", 1, 1},  {"8_08_4", 8, 4},  {"4_09_1", 9, 1},  {"4_12_3", 12, 3}, {"2_13_2", 13, 2},
        {"2_14_4", 14, 4}, {"1_15_2", 15, 2}, {"1_16_1", 16, 1}, {"1_03_1", 16, 1}, {"3_05_1", 0, 0},
        {"8_09_1", 0, 0},  {"4_05_1", 0, 0},  {"2_12_1", 0, 0},  {"4_13_1", 0, 0},  {"8_01_0", 0, 0},
        {"8_01_5", 0, 0},  {"1_16_5", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SXLadder l;
        l.AddRacer(c.id, "Racer", "7", "", " 3", "", "", 0);
        for (int h = 1; h <= 16; ++h) {
            if (h == c.heat) {
                EXPECT_EQ(l.heat(h)->slot(c.slot).name, "Racer");
                EXPECT_EQ(l.heat(h)->slot(c.slot).bib, "7");
            } else {
                EXPECT_TRUE(l.heat(h)->IsEmpty()) << h;
            }
            // A heat has positions 1-4 only: no racer is kept outside them.
            EXPECT_EQ(l.heat(h)->slot(0).name, "") << h;
            EXPECT_EQ(l.heat(h)->GetHeatNumber(), h);
        }
    }
    // By number: a heat above 16 takes nobody.
    ladder.AddracerNum(17, 1, "Racer", "7", "", " 3", "", "", 0);
    ladder.AddracerNum(11, 3, "Eleven", "8", "", " 4", "", "", 0);
    for (int h = 1; h <= 16; ++h) EXPECT_EQ(ladder.heat(h)->IsEmpty(), h != 11) << h;
    EXPECT_EQ(ladder.heat(11)->slot(3).name, "Eleven");

    // Clearing empties the slots and keeps the numbers.
    ladder.heat(11)->SetDisplayNumber(31);
    ladder.ClearHeats();
    EXPECT_TRUE(ladder.heat(11)->IsEmpty());
    EXPECT_EQ(ladder.heat(11)->slot(3).place, 0);
    EXPECT_EQ(ladder.heat(11)->slot(3).colour, 0);
    EXPECT_EQ(ladder.heat(11)->getDisplayNumber(), 31);
    EXPECT_EQ(ladder.heat(11)->GetHeatSet(), 4);
}

}  // namespace
}  // namespace vexal::test
