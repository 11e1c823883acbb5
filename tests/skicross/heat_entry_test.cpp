// The heat entry panel worked as the operator works it, in the Mens and the
// Ladies ladder side by side: how a heat opens (rows, places held, empty
// slots), the places given in any order, and what Save writes into the
// ladder file, slot by slot.

#include <gtest/gtest.h>

#include <algorithm>

#include "ladder_fixture.h"

namespace vexal::test {
namespace {

bool shown(const ScriptedUi& ui, const std::string& text) {
    for (const auto& b : ui.shown)
        if (b.text.find(text) != std::string::npos) return true;
    return false;
}

struct Slot {
    const char* rank;
    const char* bib;
    const char* stat;
};

// A heat written as the rounds before it left it: every place " 0".
void writeHeat(const std::string& ladder, int heat, const std::vector<Slot>& slots) {
    for (size_t i = 0; i < slots.size(); ++i) {
        LadderRecord r;
        r.Rank = slots[i].rank;
        r.Bib = slots[i].bib;
        r.Place = "0";
        r.Stat = slots[i].stat;
        r.Colour = std::to_string(i + 1);
        WriteLadderRecord(ladder, heat, static_cast<int>(i) + 1, r);
    }
}

std::string opened(LadderFixture& f, bool ladies) {
    return ladies ? f.openLadiesSixteen() : f.openSixteen();
}

// Places given to rows by the menu, as (row, place).
void place(LadderFixture& f, const std::vector<std::pair<int, int>>& places) {
    for (auto [row, p] : places) {
        f.sx.SelectedEntryRow = row;
        ASSERT_TRUE(f.sx.ResultCommand("POS", p, false)) << row << " " << p << " " << f.ui.lastBoxText();
    }
}

// A racer carried into the final as DNS shows as an empty "??" row with its
// row number as place. Saved, the Mens ladder gives it its bib back and puts
// it behind every finisher (place 8, still DNS); the Ladies ladder keeps the
// row empty and writes its slot back as it was with the row's number as
// place. A heat before the finals writes the empty slot back with the row's
// place in both ladders.
TEST(HeatEntry, AnEmptyRowOfTheMensAndTheLadiesLadder) {
    struct Case {
        bool ladies;
        int heat;
        Slot carried;  // slot 4
        const char* place;
        const char* stat;
    } cases[] = {
        {false, 16, {"4", "14", "DNS"}, " 8", "DNS"}, {true, 16, {"4", "14", "DNS"}, " 4", "DNS"},
        {false, 16, {"??", "19", "DNS"}, " 8", "DNS"}, {true, 16, {"??", "19", "DNS"}, " 4", "DNS"},
        {false, 14, {"??", "19", "DNS"}, " 4", "DNS"}, {true, 14, {"??", "19", "DNS"}, " 4", "DNS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ladies ? "Ladies" : "Mens") + " heat " + std::to_string(c.heat) + " rank " +
                     c.carried.rank);
        LadderFixture f;
        const std::string ladder = opened(f, c.ladies);
        writeHeat(ladder, c.heat, {{"1", "11", ""}, {"2", "12", ""}, {"3", "13", ""}, c.carried});
        f.sx.ShowLadder(c.ladies);
        f.sx.OpenHeat(c.heat);
        ASSERT_TRUE(f.sx.HeatEntryOpen);
        const EntryRow& empty = f.sx.entryRows[4];
        EXPECT_EQ(empty.rank, "??");
        EXPECT_EQ(empty.bib, c.heat > 14 || std::string(c.carried.rank) == "??" ? "" : c.carried.bib);
        EXPECT_EQ(empty.pos, "4");
        ASSERT_NO_FATAL_FAILURE(place(f, {{1, 1}, {2, 2}, {3, 3}}));
        f.sx.SaveHeat();
        ASSERT_FALSE(f.sx.HeatEntryOpen) << f.ui.lastBoxText();

        LadderRecord r;
        ReadLadderRecord(ladder, c.heat, 4, r);
        EXPECT_EQ(TrimStr(r.Bib), c.carried.bib);
        EXPECT_EQ(r.Place, c.place);
        EXPECT_EQ(r.Stat, c.stat);
        for (int s = 1; s <= 3; ++s) {
            ReadLadderRecord(ladder, c.heat, s, r);
            EXPECT_EQ(TrimStr(r.Bib), std::to_string(10 + s));
            EXPECT_EQ(TrimStr(r.Place), std::to_string(s));
            EXPECT_EQ(TrimStr(r.Stat), "");
        }
        EXPECT_TRUE((c.ladies ? f.sx.Ladies : f.sx.Mens).entered[static_cast<size_t>(c.heat)]);
    }
}

// A heat seeded from the ladder input, or filled by the round before, holds
// " 0" as its places: no row holds a place, so the operator gives them in
// any order, and each place cell shows what he chose. Saved, each racer has
// the place chosen for him.
TEST(HeatEntry, PlacesAreGivenInAnyOrder) {
    for (bool ladies : {false, true}) {
        SCOPED_TRACE(ladies ? "Ladies" : "Mens");
        LadderFixture f;
        const std::string ladder = opened(f, ladies);
        f.sx.OpenHeat(9);
        ASSERT_TRUE(f.sx.HeatEntryOpen);
        EXPECT_EQ(f.sx.EntryPositions, (std::vector<int>{0, 0, 0, 0, 0}));
        std::vector<std::string> bibs;
        for (int r = 1; r <= 4; ++r) {
            EXPECT_EQ(f.sx.entryRows[static_cast<size_t>(r)].pos, "0") << r;
            bibs.push_back(TrimStr(f.sx.entryRows[static_cast<size_t>(r)].bib));
        }
        // Second, fourth, first, third.
        ASSERT_NO_FATAL_FAILURE(place(f, {{1, 2}, {2, 4}, {3, 1}, {4, 3}}));
        EXPECT_EQ(f.sx.EntryPositions, (std::vector<int>{0, 2, 4, 1, 3}));
        const char* shownPos[] = {"", "2", "4", "1", "3"};
        for (int r = 1; r <= 4; ++r) EXPECT_EQ(f.sx.entryRows[static_cast<size_t>(r)].pos, shownPos[r]);
        // A place already held is still refused.
        f.sx.SelectedEntryRow = 1;
        f.ui.shown.clear();
        EXPECT_FALSE(f.sx.ResultCommand("POS", 4, false));
        EXPECT_TRUE(shown(f.ui, "Position <4> already assigned to another Racer"));
        f.sx.SaveHeat();
        ASSERT_FALSE(f.sx.HeatEntryOpen) << f.ui.lastBoxText();
        for (int s = 1; s <= 4; ++s) {
            LadderRecord r;
            ReadLadderRecord(ladder, 9, s, r);
            const auto at = std::find(bibs.begin(), bibs.end(), TrimStr(r.Bib)) - bibs.begin();
            ASSERT_LT(at, 4) << s;
            EXPECT_EQ(TrimStr(r.Place), shownPos[at + 1]) << "slot " << s;
        }
        EXPECT_TRUE((ladies ? f.sx.Ladies : f.sx.Mens).entered[9]);
    }
}

// A heat of a later round that no racer has reached yet opens with empty
// rows; Save says that every row needs a place and writes nothing.
TEST(HeatEntry, AnEmptyHeatOfALaterRoundIsNotSaved) {
    for (bool ladies : {false, true}) {
        SCOPED_TRACE(ladies ? "Ladies" : "Mens");
        LadderFixture f;
        const std::string ladder = opened(f, ladies);
        const std::string before = TempDir::readFile(ladder);
        for (int heat : {13, 15, 16}) {
            f.sx.OpenHeat(heat);
            ASSERT_TRUE(f.sx.HeatEntryOpen) << heat;
            for (int r = 1; r <= 4; ++r) {
                EXPECT_EQ(TrimStr(f.sx.entryRows[static_cast<size_t>(r)].bib), "") << heat;
                EXPECT_EQ(f.sx.entryRows[static_cast<size_t>(r)].pos, "") << heat;
            }
            f.ui.shown.clear();
            f.sx.SaveHeat();
            EXPECT_TRUE(shown(f.ui, "All Positions must have values greater than 0")) << heat;
            EXPECT_TRUE(f.sx.HeatEntryOpen);
            f.sx.CancelEntry();
            EXPECT_EQ(TempDir::readFile(ladder), before) << heat;
            EXPECT_FALSE((ladies ? f.sx.Ladies : f.sx.Mens).entered[static_cast<size_t>(heat)]);
        }
    }
}

}  // namespace
}  // namespace vexal::test
