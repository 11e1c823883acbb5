// A ladder of 16 run through its rounds to the final and the small final,
// the result rules of one heat, and the heats that cannot be processed.

#include "skicross/heat_results.h"

#include <gtest/gtest.h>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/page_writer.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "skicross/finish_order.h"
#include "skicross/ladder_seeding.h"
#include "skicross/operator_boxes.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

// Bib of qualification rank r.
int bibOf(int rank) {
    // Bibs run from 21 to 36, so a bib can't be mistaken for a rank. ranksIn and the finish order
    // check turn a bib back into a rank by taking off the same 20; change all three together.
    return 20 + rank;
}

// A ladder file in its own temporary directory. The members are built in the order they are
// declared: path needs dir, and rounds needs path, so they can't be reordered.
struct LadderFixture {
    TempDir dir;
    std::string path = dir.file("CupM16.MLD");
    LadderRounds rounds{path};

    // The first round of a field of 16 seeded from ranks 1..16 (heats 9-12).
    LadderFixture() {
        // SeedLadderSlots fills slots so that index r holds the slot id of rank r; index 0 is not
        // used here.
        std::vector<std::string> slots;
        SeedLadderSlots(slots, 16, "M16");
        for (int r = 1; r <= 16; ++r) {
            const std::string id = slots[static_cast<std::size_t>(r)];
            LadderRecord rec;
            rec.Rank = std::to_string(r);
            rec.Bib = std::to_string(bibOf(r));
            rec.Place = "0";
            // The colour is the digit at the end of the slot id, so it equals the position in the
            // heat: "4_02_1" gives colour 1.
            rec.Colour = id.substr(5);
            rec.StartSlot = id;
            // Characters 2 and 3 of the id count heats within the round, and 8 is added for the
            // ladder's own numbering. Rank 4 with "4_02_1" goes to heat 2 + 8 = 10, position 1.
            EXPECT_TRUE(WriteLadderRecord(path, std::stoi(id.substr(2, 2)) + 8, id[5] - '0', rec).ok());
        }
    }
    // A failed read is recorded as a test failure and yields a blank record, so the caller's
    // comparisons still run without dereferencing an error.
    LadderRecord slot(int heat, int position) const {
        auto r = ReadLadderRecord(path, heat, position);
        EXPECT_TRUE(r.ok());
        return r.ok() ? *r : LadderRecord{};
    }
    // Enters a heat's results: rank -> place and status.
    void enter(int heat, const std::vector<std::tuple<int, int, const char*>>& results) {
        // Racers are matched by bib, so the results may be listed in any order and don't depend on
        // who stands in which position. A racer left out keeps the place and status already in the
        // file; the later rounds use this for the racer carried on as DNS.
        for (int p = 1; p <= 4; ++p) {
            LadderRecord rec = slot(heat, p);
            for (auto [rank, place, stat] : results)
                if (TrimStr(rec.Bib) == std::to_string(bibOf(rank))) {
                    rec.Place = std::to_string(place);
                    rec.Stat = stat;
                }
            ASSERT_TRUE(WriteLadderRecord(path, heat, p, rec).ok());
        }
    }
    // Bibs of a heat's positions 1-4, as ranks.
    std::vector<int> ranksIn(int heat) const {
        std::vector<int> ranks;
        for (int p = 1; p <= 4; ++p) ranks.push_back(static_cast<int>(LeadingNumber(TrimStr(slot(heat, p).Bib))) - 20);
        return ranks;
    }
    std::string record(int heat, int position) const {
        // Records are 56 bytes, with six to a heat even when only four race. Heat 13, position 2
        // is record (13 - 1) * 6 + 2 - 1 = 73, at byte 4088.
        return TempDir::readFile(path).substr(static_cast<std::size_t>((heat - 1) * 6 + position - 1) * 56, 56);
    }
};

TEST(LadderRounds, AFieldOfSixteenToTheFinalAndSmallFinal) {
    LadderFixture f;
    EXPECT_EQ(f.ranksIn(9), (std::vector<int>{1, 8, 9, 16}));
    EXPECT_EQ(f.ranksIn(12), (std::vector<int>{2, 7, 10, 15}));

    f.enter(9, {{1, 1, ""}, {8, 2, ""}, {9, 3, ""}, {16, 4, ""}});
    f.enter(10, {{12, 1, ""}, {4, 2, ""}, {5, 3, "DNF"}, {13, 4, "DNS"}});
    // Rank 6 holds place 2 with DNS, and rank 2 does the same with DSQ in heat 12. The place
    // decides who goes on, so both reach heat 14.
    f.enter(11, {{3, 1, ""}, {6, 2, "DNS"}, {11, 3, ""}, {14, 4, ""}});
    f.enter(12, {{7, 1, ""}, {2, 2, "DSQ"}, {10, 3, ""}, {15, 4, ""}});
    ASSERT_TRUE(f.rounds.ProcessRound(2).ok());
    // Heats in finishing order with their ids; the first two go on.
    EXPECT_EQ(f.ranksIn(10), (std::vector<int>{12, 4, 5, 13}));
    EXPECT_EQ(f.slot(10, 1).NextSlot, "4_10_1");
    EXPECT_EQ(f.slot(10, 3).HeatSlot, "4_10_3");
    EXPECT_EQ(f.slot(10, 3).NextSlot, "4_XX_3");
    // New heats by status, then qualification rank; coloured 1-4; not yet raced.
    EXPECT_EQ(f.ranksIn(13), (std::vector<int>{1, 4, 8, 12}));
    // Heats 11 and 12 send 3, 6, 7 and 2. The two without a status come first by rank, then the
    // DNS, then the DSQ, so rank 2 ends up last despite his better rank.
    EXPECT_EQ(f.ranksIn(14), (std::vector<int>{3, 7, 6, 2}));
    EXPECT_EQ(f.slot(14, 3).Rank, "??");  // went on as DNS
    EXPECT_EQ(f.slot(14, 3).Stat, "DNS");
    EXPECT_EQ(f.slot(14, 4).Stat, "DSQ");  // a DSQ racer who goes on keeps it
    // Compared as a whole record, so column widths and padding are checked too. Rank 4 still
    // carries his first slot 4_02_1, next to 4_10_2 for second place in heat 10.
    EXPECT_EQ(f.record(13, 2), " 4  24  0     2       4_02_1   4_10_2   4_10_2          ");

    // Semi-finals: the racer carried on as DNS finishes behind the placed ones.
    f.enter(13, {{1, 1, ""}, {4, 2, ""}, {8, 3, ""}, {12, 4, ""}});
    // Rank 6 is left out on purpose: he keeps DNS and place 0, and ProcessRound must still accept
    // the heat and give him a place itself.
    f.enter(14, {{3, 1, ""}, {7, 2, ""}, {2, 3, "DSQ"}});
    ASSERT_TRUE(f.rounds.ProcessRound(3).ok());
    EXPECT_EQ(f.ranksIn(14), (std::vector<int>{3, 7, 2, 6}));
    // Place 8 lies behind every place a racer can be given in a heat of four, so even the DSQ at 3
    // sorts ahead of him.
    EXPECT_EQ(f.slot(14, 4).Place, " 8");
    EXPECT_EQ(f.slot(14, 4).NextSlot, "2_XX_4");
    EXPECT_EQ(f.ranksIn(16), (std::vector<int>{1, 3, 4, 7}));
    EXPECT_EQ(f.ranksIn(15), (std::vector<int>{8, 12, 6, 2}));
    EXPECT_EQ(f.slot(15, 3).Stat, "DNS");

    f.enter(15, {{12, 1, ""}, {8, 2, ""}, {2, 3, "DSQ"}});
    f.enter(16, {{3, 1, ""}, {1, 2, ""}, {7, 3, ""}, {4, 4, ""}});
    HeatFlags entered{};
    for (int h = 9; h <= 16; ++h) entered[static_cast<std::size_t>(h)] = true;
    // Heats 1 to 8 are not flagged, since a field of 16 starts at heat 9. Round 4 is complete
    // without them, while round 1 is not.
    EXPECT_TRUE(IsRoundComplete(4, entered));
    EXPECT_FALSE(IsRoundComplete(1, entered));
    ASSERT_TRUE(f.rounds.ProcessRound(4).ok());
    EXPECT_EQ(f.ranksIn(16), (std::vector<int>{3, 1, 7, 4}));
    EXPECT_EQ(f.ranksIn(15), (std::vector<int>{12, 8, 2, 6}));
    EXPECT_EQ(f.record(16, 1), " 3  23  1     2       4_03_1   1_16_1   1_16_1          ");
    EXPECT_EQ(f.slot(15, 1).HeatSlot, "2_15_1");
    EXPECT_EQ(f.slot(15, 1).NextSlot, "2_XX_1");
    // Processing the last round is not enough: the ladder counts as complete only after
    // BuildFinishOrder has written the final places, as checked again below.
    EXPECT_FALSE(*f.rounds.IsLadderComplete());

    // The finish order: the final, the small final (the racer carried on as
    // DNS last under his qualification rank), then the third places of the
    // quarter-finals by rank, their fourth places, their DNS.
    LadderRecord info;
    info.Name = "Anna Müller";
    info.Nation = "SUI/Valais";
    info.Division = "J1";
    // Racer details are kept under heat number 100 with the bib as position. Only bib 23 gets any,
    // so the other rows show how a racer without details is printed.
    ASSERT_TRUE(WriteLadderRecord(f.path, 100, bibOf(3), info).ok());
    auto table = BuildFinishOrder(f.path);
    ASSERT_TRUE(table.ok()) << table.message();
    std::vector<int> order;
    for (int r = 1; r <= 32; ++r)
        if (!TrimStr(table->at(6, r)).empty())
            order.push_back(static_cast<int>(LeadingNumber(TrimStr(table->at(2, r)))) - 20);
    // Thirds of the quarter-finals are 5, 9, 10 and 11; the DNF of rank 5 doesn't move him back.
    // The fourths are 14, 15 and 16, and rank 13, also fourth but DNS, comes after them.
    EXPECT_EQ(order, (std::vector<int>{3, 1, 7, 4, 12, 8, 2, 6, 5, 9, 10, 11, 14, 15, 16, 13}));
    EXPECT_EQ(f.slot(16, 1).FinalPlace, "1");
    // The winner of the small final follows the four finalists, hence 5.
    EXPECT_EQ(f.slot(15, 1).FinalPlace, "5");
    EXPECT_EQ(f.slot(10, 4).FinalPlace, "16");
    EXPECT_TRUE(*f.rounds.IsLadderComplete());
    auto lines = WriteFinishOrderText(f.path);
    ASSERT_TRUE(lines.ok()) << lines.message();
    ASSERT_EQ(lines->size(), 16u);
    const std::string rpf = TempDir::readFile(f.dir.file("CupM16.rpf"));
    // Each line is 52 bytes including the line end. The nation is cut at the slash, and the ü is a
    // single byte in the file, which keeps the columns aligned.
    EXPECT_EQ(rpf.substr(0, 52), " 23 SUI   J1  Anna M\xFCller" + std::string(23, ' ') + " 1\r\n");
    EXPECT_EQ(rpf.size(), 16u * 52);
    EXPECT_EQ(rpf.substr(52 * 15, 52), " 33" + std::string(45, ' ') + "16\r\n");

    // The paged report of the order, under the ladder's own header lines.
    LadderRecord title;
    title.Text = "Cup Finals";
    // Heat number 200 holds the header lines, so this must be written before the report is made.
    ASSERT_TRUE(WriteLadderRecord(f.path, 200, 1, title).ok());
    MemorySettings settings;
    ReportWriter writer(settings, [] { return true; });
    auto report = WriteFinishOrderReport(writer, f.path);
    ASSERT_TRUE(report.ok()) << report.message();
    EXPECT_EQ(*report, f.dir.file("CupM16.ord"));
    const std::string ord = TempDir::readFile(*report);
    EXPECT_NE(ord.find("Cup Finals"), std::string::npos);
    EXPECT_NE(ord.find("LADDER FINISH ORDER REPORT"), std::string::npos);
    EXPECT_NE(ord.find("Bib    Nation    Cat"), std::string::npos);
    // Unlike the text file, the report prints the nation in full.
    const std::size_t first = ord.find("23  SUI/Valais   J1  Anna M\xFCller" + std::string(30, ' ') + "1\r\n");
    const std::size_t last = ord.find("33" + std::string(60, ' ') + "16\r\n");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(last, std::string::npos);
    EXPECT_LT(first, last);
    EXPECT_NE(ord.find('\f'), std::string::npos);

    // Round 2 processed again: the later heats are empty once more.
    ASSERT_TRUE(f.rounds.ProcessRound(2).ok());
    EXPECT_EQ(f.ranksIn(13), (std::vector<int>{1, 4, 8, 12}));
    EXPECT_EQ(TrimStr(f.slot(16, 1).Bib), "");
}

TEST(LadderRounds, AHeatWithARacerWithoutPlaceIsNotProcessed) {
    LadderFixture f;
    f.enter(9, {{1, 1, ""}, {8, 2, ""}, {9, 3, ""}, {16, 4, ""}});
    f.enter(10, {{12, 1, ""}, {4, 2, ""}, {5, 3, ""}});  // 13 has no place
    f.enter(11, {{3, 1, ""}, {6, 2, ""}, {11, 3, ""}, {14, 4, ""}});
    f.enter(12, {{7, 1, ""}, {2, 2, ""}, {10, 3, ""}, {15, 4, ""}});
    const std::string before = TempDir::readFile(f.path);
    FileStatus st = f.rounds.ProcessRound(2);
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.message().find("Heat 10 cannot be processed: Bib 33 has no finishing position"), std::string::npos);
    // Heat 9 was complete and comes before the faulty heat, yet it isn't rewritten either: a
    // refused round leaves the file as it was, byte for byte.
    EXPECT_EQ(TempDir::readFile(f.path), before);

    // Heats of six racers are refused whole.
    TempDir dir;
    LadderRounds six(dir.file("CupF24.FLD"));
    EXPECT_EQ(six.racersPerHeat, 6);
    st = six.ProcessRound(1);
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.message().find("six racers a heat"), std::string::npos);
}

TEST(SetHeatPosition, PositionsAndTheClosestToFinishRules) {
    OperatorBoxes op;
    ScriptedUi& ui = op.ui;
    Boxes& boxes = op.boxes;
    HeatEntry heat;
    // SetHeatPosition may change the position passed to it, so a copy goes in and the value it
    // settled on comes back, or -1 when it refuses.
    auto give = [&](int row, const char* kind, int position, bool closest) {
        int p = position;
        const bool ok = SetHeatPosition(boxes, heat, row, kind, p, closest);
        return ok ? p : -1;
    };
    EXPECT_EQ(give(1, "POS", 1, false), 1);
    EXPECT_EQ(give(2, "POS", 1, false), -1);
    EXPECT_EQ(ui.lastBoxText(), "Position <1> already assigned to another Racer");
    // A DNF without the closest flag is placed relative to the closest one, so it is refused until
    // that one exists.
    EXPECT_EQ(give(2, "DNF", 0, false), -1);
    EXPECT_EQ(ui.lastBoxText(), "Please choose Closest to finish first");
    EXPECT_EQ(give(2, "DNF", 3, true), 3);
    EXPECT_EQ(give(3, "DNF", 2, true), -1);
    EXPECT_EQ(ui.lastBoxText(), "Closest to Finish already assigned");
    // The position is worked out here: the closest DNF holds 3, so the next one gets 4.
    EXPECT_EQ(give(3, "DNF", 0, false), 4);
    EXPECT_EQ(give(4, "DNF", 0, false), -1);
    EXPECT_EQ(ui.lastBoxText(), "Closest to finish already at largest position");
    // Place 2 is still free because the refused request of row 3 did not claim it.
    EXPECT_EQ(give(4, "DSQ", 2, true), 2);  // DSQ counts by itself
    EXPECT_TRUE(heat.allPlaced({false, true, true, true, true}));
    heat.positions[4] = 0;
    // Index 0 of the flags is unused. A flagged row without a position fails the check; with its
    // flag off, the same row is ignored.
    EXPECT_FALSE(heat.allPlaced({false, true, true, true, true}));
    EXPECT_TRUE(heat.allPlaced({false, true, true, true, false}));
    EXPECT_EQ(ReverseFinishPos(1), 6);
    EXPECT_EQ(ReverseFinishPos(6), 1);
    EXPECT_EQ(ReverseFinishPos(7), 0);
}

TEST(ConfirmReprocessRound, EachLaterRoundWithResultsIsConfirmedTwice) {
    struct Case {
        const char* what;
        int round;
        // With 14, the flags cover round 2 (heats 9 to 12) and round 3 (heats 13 and 14), which
        // makes two pairs of questions when round 1 is processed again.
        int enteredUpTo;  // heats 1..n entered
        std::vector<int> buttons;
        bool goesOn;
        bool completeAfter;
        int questions;
    };
    // A lone "&No" box: button 1 No, the cancel button Yes (0).
    const Case cases[] = {
        {"nothing later entered", 1, 8, {}, true, true, 0},
        {"rounds 2 and 3 entered, all Yes", 1, 14, {0, 0, 0, 0}, true, false, 4},
        {"No to the first question", 1, 14, {1}, false, true, 1},
        {"No to the second pair's first question", 1, 14, {0, 0, 1}, false, false, 3},
        {"the finals", 4, 16, {}, true, true, 0},
    };
    for (const Case& c : cases) {
        OperatorBoxes op;
        ScriptedUi& ui = op.ui;
        Boxes& boxes = op.boxes;
        HeatFlags entered{};
        for (int h = 1; h <= c.enteredUpTo; ++h) entered[static_cast<std::size_t>(h)] = true;
        for (int b : c.buttons) ui.buttonAnswers.push_back(b);
        // Starts as true so that a cleared flag shows up.
        bool complete = true;
        EXPECT_EQ(ConfirmReprocessRound(boxes, entered, c.round, complete), c.goesOn) << c.what;
        EXPECT_EQ(complete, c.completeAfter) << c.what;
        EXPECT_EQ(static_cast<int>(ui.shown.size()), c.questions) << c.what;
        // The expectation above doesn't stop the test, but this guard goes by the expected count;
        // index 2 is the first question of the second pair.
        if (c.questions >= 3) {
            // The prompt grows from one later round to the next.
            EXPECT_EQ(CountOf(ui.shown[2].text, "Processing this round again"), 2) << c.what;
        }
    }
}

}  // namespace
}  // namespace vexal::test
