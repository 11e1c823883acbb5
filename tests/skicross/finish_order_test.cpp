// The overall finish order of a whole ladder of 32: who is placed where when
// a racer is DNS in the first round, goes on as DNS into a final, has a
// place beyond 4 in a final, or a first-round slot holds a seed without a
// racer.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "skicross/ladder_file.h"
#include "skicross/ladder_rules.h"
#include "support/fixture_pass.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

std::string two(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// A ladder of 32 after its final: rank r starts in heat (r - 1) / 4 + 1 at
// position (r - 1) % 4 + 1 with bib r + 10; in every heat the racers finish
// in the order they stand, the first two going on.
class FinishOrder32 : public ::testing::Test {
protected:
    TempDir dir;
    const std::string ladder = dir.file("SXM32.MLD");
    struct Racer {
        int rank;
        std::string bib;
    };

    void put(int heat, int pos, const Racer& who, const std::string& next) {
        LadderRecord r;
        r.Rank = std::to_string(who.rank);
        r.Bib = who.bib;
        r.Place = std::to_string(pos);
        r.Colour = std::to_string(pos);
        r.HeatSlot = std::to_string(heat) + "_" + std::to_string(pos);
        r.NextSlot = next;
        EXPECT_TRUE(inPass([&] { return WriteLadderRecord(ladder, heat, pos, r); }));
        slots[who.bib.empty() ? "#" + std::to_string(who.rank) : who.bib].push_back({heat, pos});
    }
    // The racers of a heat, by position, as it was written.
    std::vector<Racer> heat(int h) {
        std::vector<Racer> out;
        for (int p = 1; p <= 4; ++p) {
            LadderRecord r;
            ReadLadderRecord(ladder, h, p, r);
            out.push_back({std::stoi(TrimStr(r.Rank)), TrimStr(r.Bib)});
        }
        return out;
    }
    // Writes the ladder; noBib: ranks whose seed holds no racer.
    void build(const std::vector<int>& noBib = {}) {
        for (int h = 1; h <= 8; ++h)
            for (int p = 1; p <= 4; ++p) {
                const int rank = (h - 1) * 4 + p;
                const bool none = std::find(noBib.begin(), noBib.end(), rank) != noBib.end();
                put(h, p, {rank, none ? "" : std::to_string(rank + 10)},
                    p <= 2 ? "4_" + two(8 + (h + 1) / 2) + "_" + std::to_string(p) : "8_XX_" + std::to_string(p));
            }
        auto nextRound = [&](int target, int a, int b, const std::string& up, const std::string& outKey) {
            const auto ha = heat(a), hb = heat(b);
            const std::vector<Racer> in{ha[0], ha[1], hb[0], hb[1]};
            for (int p = 1; p <= 4; ++p)
                put(target, p, in[static_cast<size_t>(p - 1)],
                    p <= 2 ? up + std::to_string(p) : outKey + std::to_string(p));
        };
        for (int k = 9; k <= 12; ++k)
            nextRound(k, 2 * (k - 9) + 1, 2 * (k - 9) + 2, "2_" + two(13 + (k - 9) / 2) + "_", "4_XX_");
        nextRound(13, 9, 10, "1_16_", "2_15_");
        nextRound(14, 11, 12, "1_16_", "2_15_");
        const auto s1 = heat(13), s2 = heat(14);
        const std::vector<Racer> final{s1[0], s1[1], s2[0], s2[1]}, small{s1[2], s1[3], s2[2], s2[3]};
        for (int p = 1; p <= 4; ++p) {
            put(16, p, final[static_cast<size_t>(p - 1)], "1_16_" + std::to_string(p));
            put(15, p, small[static_cast<size_t>(p - 1)], "2_XX_" + std::to_string(p));
        }
    }
    LadderRecord slot(int h, int p) {
        LadderRecord r;
        ReadLadderRecord(ladder, h, p, r);
        return r;
    }
    void change(int h, int p, const std::function<void(LadderRecord&)>& edit) {
        LadderRecord r = slot(h, p);
        edit(r);
        EXPECT_TRUE(inPass([&] { return WriteLadderRecord(ladder, h, p, r); }));
    }
    // The overall place written into the racer's latest slot.
    // The ladder built, then bib 16 (rank 6, second in heat 2, on to heat 9's
    // fourth slot) DNS in round 1 and carried on as DNS with rank "??".
    void carryBib16OnAsDns() {
        build();
        ASSERT_EQ(TrimStr(slot(9, 4).Bib), "16");
        change(2, 2, [](LadderRecord& r) { r.Stat = "DNS"; });
        change(9, 4, [](LadderRecord& r) {
            r.Rank = "??";
            r.Stat = "DNS";
        });
    }
    std::string placeOf(const std::string& bib) {
        const auto& [h, p] = slots.at(bib).back();
        return TrimStr(slot(h, p).FinalPlace);
    }
    int rowOf(const FinishOrderTable& t, const std::string& bib) {
        for (int i = 1; i <= t.lastRow(); ++i)
            if (TrimStr(t.at(2, i)) == bib && !TrimStr(t.at(6, i)).empty()) return i;
        return 0;
    }
    std::map<std::string, std::vector<std::pair<int, int>>> slots;
};

TEST_F(FinishOrder32, PlacesByRoundReachedPositionAndRank) {
    build();
    FinishOrderTable t;
    EXPECT_TRUE(inPass([&] { return BuildFinishOrder(ladder, t); }));
    // Final, small final, third and fourth places of round 2, then of round 1.
    const std::vector<std::string> expected{"11", "12", "27", "28", "19", "20", "35", "36"};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(placeOf(expected[i]), std::to_string(i + 1)) << i;
    EXPECT_EQ(placeOf("15"), "9");   // third in heat 9, rank 5
    EXPECT_EQ(placeOf("40"), "16");  // fourth in heat 12, rank 30
    EXPECT_EQ(placeOf("13"), "17");  // third in heat 1, rank 3: the first of round 1's third places
    EXPECT_EQ(placeOf("42"), "32");  // fourth in heat 8, rank 32
}

// A racer DNS in the first round goes behind every third and fourth place of
// that round, whatever position he was given.
TEST_F(FinishOrder32, ARoundOneDnsGoesBehindEveryFourthPlace) {
    build();
    change(1, 3, [](LadderRecord& r) { r.Stat = "DNS"; });  // rank 3, bib 13, given position 3
    FinishOrderTable t;
    EXPECT_TRUE(inPass([&] { return BuildFinishOrder(ladder, t); }));
    EXPECT_EQ(placeOf("13"), "32");
    EXPECT_EQ(placeOf("17"), "17");  // rank 7: now the first of the third places
    EXPECT_EQ(placeOf("42"), "31");
    EXPECT_EQ(t.at(9, rowOf(t, "13")), "8_ZZ_4");
}

// Seeds without a racer (a field of 30 in a ladder of 32) are placed after
// every racer, in the order of their keys and ranks.
TEST_F(FinishOrder32, SlotsWithoutABibArePlacedAfterEveryRacer) {
    build({28, 32});
    FinishOrderTable t;
    EXPECT_TRUE(inPass([&] { return BuildFinishOrder(ladder, t); }));
    EXPECT_EQ(placeOf("34"), "30");  // rank 24, the last fourth place with a racer
    EXPECT_EQ(TrimStr(slot(7, 4).FinalPlace), "31");
    EXPECT_EQ(TrimStr(slot(8, 4).FinalPlace), "32");
}

// A racer who went on as DNS (rank "??") and is DNS in the final comes right
// after the final's finishers under his qualification rank, found from his
// seed slot; a final place beyond 4 in a slot with a bib is taken 4 down, and
// the table's column once more.
TEST_F(FinishOrder32, CarriedDnsInTheFinalAndPlacesBeyondFour) {
    build();
    std::vector<std::string> seeds;
    SeedLadderSlots(seeds, 32, "M32");
    const LadderRecord last = slot(16, 4);
    const std::string rank = TrimStr(last.Rank), bib = TrimStr(last.Bib);
    change(16, 4, [&](LadderRecord& r) {
        r.Rank = "??";
        r.Stat = "DNS";
        r.Place = "8";
        r.StartSlot = seeds[static_cast<size_t>(std::stoi(rank))];
    });
    change(15, 3, [](LadderRecord& r) { r.Place = "9"; });
    change(15, 4, [](LadderRecord& r) { r.Place = "8"; });
    const std::string bib153 = TrimStr(slot(15, 3).Bib), bib154 = TrimStr(slot(15, 4).Bib);
    FinishOrderTable t;
    EXPECT_TRUE(inPass([&] { return BuildFinishOrder(ladder, t); }));

    const int carried = rowOf(t, bib);
    ASSERT_NE(carried, 0);
    EXPECT_EQ(TrimStr(t.at(1, carried)), rank);
    EXPECT_EQ(t.at(6, carried), "  4");

    EXPECT_EQ(slot(15, 4).Place, " 4");
    EXPECT_EQ(t.at(3, rowOf(t, bib154)), " 4");
    EXPECT_EQ(slot(15, 3).Place, " 5");
    EXPECT_EQ(t.at(3, rowOf(t, bib153)), " 1");
    EXPECT_EQ(TrimStr(slot(15, 3).FinalPlace), "7");
    EXPECT_EQ(TrimStr(slot(15, 4).FinalPlace), "8");
}

// A DNS racer goes behind the finishers of the round he went out in: the
// last heat of round 2 is still round 2, the small final keeps its own place
// after the final.
TEST_F(FinishOrder32, DnsKeysFollowTheRoundOfTheirHeat) {
    build();
    const std::string outOfHeat12 = TrimStr(slot(12, 3).Bib), outOfSmallFinal = TrimStr(slot(15, 2).Bib);
    change(12, 3, [](LadderRecord& r) { r.Stat = "DNS"; });
    change(15, 2, [](LadderRecord& r) { r.Stat = "DNS"; });
    FinishOrderTable t;
    EXPECT_TRUE(inPass([&] { return BuildFinishOrder(ladder, t); }));
    EXPECT_EQ(t.at(9, rowOf(t, outOfHeat12)), "4_ZZ_4");
    EXPECT_EQ(placeOf(outOfHeat12), "16");
    EXPECT_EQ(t.at(9, rowOf(t, outOfSmallFinal)), "2_ZZ_4");
    EXPECT_EQ(placeOf(outOfSmallFinal), "8");
}

// A DNS is keyed by the round of his heat, each heat of a round alike:
// round 1 (heats 1-8) and round 2 (9-12) put him behind that round's
// finishers, the small final (15) behind the small final's, the final (16)
// behind the final's. A semi-finalist (heats 13-14) who did not start
// goes on to the small final and is placed from there: his semi-final row
// takes no place among the losers of round 2. Every racer is placed once.
TEST_F(FinishOrder32, EveryHeatOfARoundGivesItsDnsTheRoundsKey) {
    struct Case {
        int heat, pos;
        const char* key;  // the DNS row's key (none: the row takes no place)
    } cases[] = {{1, 3, "8_ZZ_4"}, {8, 4, "8_ZZ_4"}, {9, 3, "4_ZZ_4"},  {12, 4, "4_ZZ_4"},
                 {13, 3, nullptr}, {14, 4, nullptr}, {15, 1, "2_ZZ_4"}, {16, 2, "1_ZZ_4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("heat " + std::to_string(c.heat) + " position " + std::to_string(c.pos));
        slots.clear();
        build();
        const LadderRecord out = slot(c.heat, c.pos);
        change(c.heat, c.pos, [](LadderRecord& r) { r.Stat = "DNS"; });
        FinishOrderTable t;
        EXPECT_TRUE(inPass([&] { return BuildFinishOrder(ladder, t); }));
        std::vector<std::string> keys;
        std::map<std::string, int> listed;
        for (int i = 1; i <= t.lastRow(); ++i) {
            if (TrimStr(t.at(6, i)).empty()) continue;
            ++listed[TrimStr(t.at(2, i))];
            if (TrimStr(t.at(2, i)) == TrimStr(out.Bib)) keys.push_back(t.at(9, i));
        }
        EXPECT_EQ(listed.size(), 32u);
        for (int bib = 11; bib <= 42; ++bib) EXPECT_EQ(listed[std::to_string(bib)], 1) << bib;
        if (c.key) {
            EXPECT_NE(std::find(keys.begin(), keys.end(), c.key), keys.end()) << ::testing::PrintToString(keys);
        } else {
            EXPECT_EQ(std::count(keys.begin(), keys.end(), "4_ZZ_4"), 0) << ::testing::PrintToString(keys);
            EXPECT_EQ(placeOf("15"), "9");   // third in heat 9: the first of round 2's losers
            EXPECT_EQ(placeOf("40"), "16");  // fourth in heat 12: the last of them
        }
    }
}

// A racer DNS in round 1 who still went on (his heat had too few starters)
// stands in his round-2 heat as DNS with rank "??": that row takes no place,
// he is placed once, behind every fourth place of round 1, and every other
// racer keeps his one place.
TEST_F(FinishOrder32, ARacerCarriedOnAsDnsIsPlacedOnceFromTheRoundHeWentOutIn) {
    ASSERT_NO_FATAL_FAILURE(carryBib16OnAsDns());
    FinishOrderTable t;
    EXPECT_TRUE(inPass([&] { return BuildFinishOrder(ladder, t); }));
    std::map<std::string, int> listed;
    for (int i = 1; i <= t.lastRow(); ++i)
        if (!TrimStr(t.at(6, i)).empty()) ++listed[TrimStr(t.at(2, i))];
    EXPECT_EQ(listed.size(), 32u);
    for (int bib = 11; bib <= 42; ++bib) EXPECT_EQ(listed[std::to_string(bib)], 1) << bib;
    EXPECT_EQ(TrimStr(slot(2, 2).FinalPlace), "32");
    EXPECT_EQ(placeOf("42"), "31");  // fourth in heat 8: the last fourth place
    EXPECT_EQ(placeOf("15"), "9");   // third in heat 9 keeps his place
}

// A slot of round 2 left empty (no rank, no bib) is no racer: neither it nor
// the carried racer's "??" slot takes a place; the carried racer's place
// stays in the slot of the round he went out in.
TEST_F(FinishOrder32, AnEmptySlotIsNeverTakenForACarriedRacersSlot) {
    ASSERT_NO_FATAL_FAILURE(carryBib16OnAsDns());
    change(12, 4, [](LadderRecord& r) { r.Rank = r.Bib = ""; });
    FinishOrderTable t;
    EXPECT_TRUE(inPass([&] { return BuildFinishOrder(ladder, t); }));
    EXPECT_NE(TrimStr(slot(2, 2).FinalPlace), "");
    EXPECT_EQ(TrimStr(slot(9, 4).FinalPlace), "");
    EXPECT_EQ(TrimStr(slot(9, 4).Rank), "??");
    EXPECT_EQ(TrimStr(slot(12, 4).FinalPlace), "");
}

// The position written back into a racer's latest slot: a place beyond 4 is
// taken 4 down (5 becomes 1, 4 stays), and a position "0" takes the last two
// characters of the overall place the slot held.
TEST_F(FinishOrder32, PositionsWrittenBackAroundTheLimitOfFour) {
    build();
    change(15, 3, [](LadderRecord& r) { r.Place = "5"; });
    change(15, 4, [](LadderRecord& r) { r.Place = "4"; });
    change(16, 2, [](LadderRecord& r) {
        r.Place = "0";
        r.FinalPlace = "  3";
    });
    FinishOrderTable t;
    EXPECT_TRUE(inPass([&] { return BuildFinishOrder(ladder, t); }));
    EXPECT_EQ(slot(15, 3).Place, " 1");
    EXPECT_EQ(TrimStr(slot(15, 4).Place), "4");
    EXPECT_EQ(slot(16, 2).Place, " 3");
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

// Which rows of a built order are racers to list: a row needs an overall
// place and a racer; an empty "??" slot (no bib) took a place only to close
// the count. A seed with a rank but no bib is listed, without a name; only
// bibs 1 to 99 have a racer-information record.
TEST(FinishOrderRows, ARowIsListedWhenItHoldsAPlacedRacer) {
    struct Case {
        const char *rank, *bib, *place;
        bool listed;
        int infoBib;
    } cases[] = {
        {" 7", " 17", "  3", true, 17}, {" 7", " 17", "   ", false, 0}, {"??", "", " 16", false, 0},
        {"", " 17", "  3", false, 0},   {"??", " 19", "  9", true, 19}, {"28", "", " 31", true, 0},
        {" 7", "150", "  3", true, 0},  {" 7", "  1", "  3", true, 1},  {" 7", " 99", "  3", true, 99},
        {" 7", "100", "  3", true, 0},  {" 7", "  0", "  3", true, 0},  {" 7", "1-2", "  3", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rank) + "|" + c.bib + "|" + c.place);
        FinishOrderTable t(9, 1);
        t.at(1, 1) = c.rank;
        t.at(2, 1) = c.bib;
        t.at(6, 1) = c.place;
        int infoBib = -1;
        EXPECT_EQ(finishOrderRowListed(t, 1, infoBib), c.listed);
        EXPECT_EQ(infoBib, c.infoBib);
    }
}

}  // namespace
}  // namespace vexal::test
