// The heat entry panel worked as the operator works it, in the Mens and the
// Ladies ladder side by side: how a heat opens (rows, places held, empty
// slots), the places given in any order, and what Save writes into the
// ladder file, slot by slot.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ladder_fixture.h"
#include "support/fixture_pass.h"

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
        EXPECT_TRUE(inPass([&] { return WriteLadderRecord(ladder, heat, static_cast<int>(i) + 1, r); }));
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
// row number as place, and so does an empty slot. Saved, the Mens ladder
// gives such a row its slot's bib back: an empty slot becomes DNS behind
// every finisher (place 8, 7 ... from the last slot up), a DNS racer
// behind the empty slots, still DNS. The Ladies ladder keeps the row empty
// and writes its slot back as it was, with the number of its row as place.
// A heat before the finals writes an empty row's slot back with the row's
// place in both ladders.
TEST(HeatEntry, EmptyRowsOfTheMensAndTheLadiesLadder) {
    struct Expect {
        int slot;
        const char* bib;
        const char* place;
        const char* stat;
    };
    struct Case {
        bool ladies;
        int heat;
        std::vector<Slot> slots;  // 1..4
        std::vector<Expect> empty;
    } cases[] = {
        {false, 16, {{"1", "11", ""}, {"2", "12", ""}, {"3", "13", ""}, {"4", "14", "DNS"}}, {{4, "14", " 8", "DNS"}}},
        {true, 16, {{"1", "11", ""}, {"2", "12", ""}, {"3", "13", ""}, {"4", "14", "DNS"}}, {{4, "14", "row", "DNS"}}},
        {false, 16, {{"1", "11", ""}, {"2", "12", ""}, {"3", "13", ""}, {"??", "19", "DNS"}}, {{4, "19", " 8", "DNS"}}},
        {true, 16, {{"1", "11", ""}, {"2", "12", ""}, {"3", "13", ""}, {"??", "19", "DNS"}}, {{4, "19", "row", "DNS"}}},
        {false,
         16,
         {{"1", "11", ""}, {"2", "12", ""}, {"??", "", ""}, {"3", "13", "DNS"}},
         {{3, "", " 8", "DNS"}, {4, "13", " 7", "DNS"}}},
        {true,
         16,
         {{"1", "11", ""}, {"2", "12", ""}, {"??", "", ""}, {"3", "13", "DNS"}},
         {{3, "", "row", ""}, {4, "13", "row", "DNS"}}},
        {false, 13, {{"??", "19", "DNS"}, {"1", "11", ""}, {"2", "12", ""}, {"3", "13", ""}}, {{1, "19", " 4", "DNS"}}},
        {true, 13, {{"??", "19", "DNS"}, {"1", "11", ""}, {"2", "12", ""}, {"3", "13", ""}}, {{1, "19", "row", "DNS"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ladies ? "Ladies" : "Mens") + " heat " + std::to_string(c.heat) + " empty slot " +
                     std::to_string(c.empty.front().slot));
        LadderFixture f;
        const std::string ladder = opened(f, c.ladies);
        writeHeat(ladder, c.heat, c.slots);
        f.sx.ShowLadder(c.ladies);
        f.sx.OpenHeat(c.heat);
        ASSERT_TRUE(f.sx.HeatEntryOpen);
        const int racers = 4 - static_cast<int>(c.empty.size());
        for (int r = racers + 1; r <= 4; ++r) {
            const EntryRow& empty = f.sx.entryRows[static_cast<size_t>(r)];
            EXPECT_EQ(empty.rank, "??");
            EXPECT_EQ(empty.bib, "");
            EXPECT_EQ(empty.pos, std::to_string(r));
        }
        // The row each slot shows in.
        std::map<int, int> rowOf;
        for (int r = 1; r <= 4; ++r) rowOf[f.sx.entryRows[static_cast<size_t>(r)].slot] = r;
        for (int r = 1; r <= racers; ++r) ASSERT_NO_FATAL_FAILURE(place(f, {{r, r}}));
        f.sx.SaveHeat();
        ASSERT_FALSE(f.sx.HeatEntryOpen) << f.ui.lastBoxText();

        LadderRecord rec;
        for (const Expect& e : c.empty) {
            ReadLadderRecord(ladder, c.heat, e.slot, rec);
            EXPECT_EQ(TrimStr(rec.Bib), e.bib) << "slot " << e.slot;
            // "row": the number of the row the slot showed in.
            const std::string place = std::string(e.place) == "row" ? " " + std::to_string(rowOf[e.slot]) : e.place;
            EXPECT_EQ(rec.Place, place) << "slot " << e.slot;
            EXPECT_EQ(rec.Stat, e.stat) << "slot " << e.slot;
        }
        // The racers keep their places and no status.
        for (int s = 1; s <= 4; ++s) {
            ReadLadderRecord(ladder, c.heat, s, rec);
            const int bib = static_cast<int>(LeadingNumber(TrimStr(rec.Bib)));
            if (bib < 11 || bib > 13 || TrimStr(rec.Stat) == "DNS") continue;
            EXPECT_EQ(TrimStr(rec.Place), std::to_string(bib - 10)) << "slot " << s;
            EXPECT_EQ(TrimStr(rec.Stat), "") << "slot " << s;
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

// An empty row counts as placed only with a place beyond those of the rows
// above it: cleared ("0") or given a place the racers above already cover,
// Save refuses the heat and writes nothing.
TEST(HeatEntry, AnEmptyRowNeedsAPlaceBehindTheRacersAboveIt) {
    struct Case {
        bool ladies;
        int emptyRowPlace;  // 0: cleared
        bool saved;
    } cases[] = {{false, 0, false}, {true, 0, false}, {false, 1, false},
                 {true, 1, false},  {false, 4, true}, {true, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ladies ? "Ladies" : "Mens") + " empty row at " + std::to_string(c.emptyRowPlace));
        LadderFixture f;
        const std::string ladder = opened(f, c.ladies);
        writeHeat(ladder, 13, {{"??", "", ""}, {"1", "11", ""}, {"4", "14", ""}, {"5", "15", ""}});
        f.sx.ShowLadder(c.ladies);
        const std::string before = TempDir::readFile(ladder);
        f.sx.OpenHeat(13);
        ASSERT_EQ(f.sx.entryRows[4].rank, "??");
        f.sx.SelectedEntryRow = 4;
        f.sx.ClearRow();
        ASSERT_NO_FATAL_FAILURE(place(f, {{1, 2}, {2, 3}, {3, c.emptyRowPlace == 1 ? 4 : 1}}));
        if (c.emptyRowPlace > 0) {
            ASSERT_NO_FATAL_FAILURE(place(f, {{4, c.emptyRowPlace == 1 ? 1 : 4}}));
        }
        f.ui.shown.clear();
        f.sx.SaveHeat();
        EXPECT_EQ(f.sx.HeatEntryOpen, !c.saved);
        EXPECT_EQ(shown(f.ui, "All Positions must have values greater than 0"), !c.saved);
        if (!c.saved) {
            EXPECT_EQ(TempDir::readFile(ladder), before);
        }
    }
}

}  // namespace
}  // namespace vexal::test
