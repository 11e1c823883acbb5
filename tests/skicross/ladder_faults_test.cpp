// What the ladder refuses or keeps safe: the output onto the ladder itself,
// racers without a place, six-racer fields, rows saved into their own slots,
// the entry rules of places and statuses, the print-out's escaping and a
// converter that fails.

#include <gtest/gtest.h>

#include <filesystem>

#include "ladder_fixture.h"
#include "skicross/ladder_rules.h"
#include "support/fixture_pass.h"

namespace vexal::test::ladder_faults_test {
namespace {

// Matches a part of the text in each box shown since the list was last cleared, so a test clears
// ui.shown first when an earlier box could satisfy the check.
bool shown(const ScriptedUi& ui, const std::string& text) {
    for (const auto& b : ui.shown)
        if (b.text.find(text) != std::string::npos) return true;
    return false;
}

TEST(LadderFaultsTest, OutputIsNeverWrittenOntoTheLadderFile) {
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    // The bytes of the whole file are kept, so the later comparison catches a truncated or partly
    // rewritten ladder as well as a changed record.
    const std::string before = TempDir::readFile(ladder);
    // The same file under another spelling of its folder.
    f.saveAnswers.push_back((f.dir.path() / "." / "SXM16.MLD").string());
    EXPECT_FALSE(f.sx.SaveLadderOutput(ladder));
    EXPECT_TRUE(shown(f.ui, "can not be saved onto the ladder file itself"));
    EXPECT_EQ(TempDir::readFile(ladder), before);

    // MdL differs from MLD even when case is ignored, so this target is another file and gets a
    // byte-for-byte copy of the ladder.
    f.saveAnswers.push_back(f.dir.file("SXM16.MdL"));
    EXPECT_TRUE(f.sx.SaveLadderOutput(ladder));
    EXPECT_EQ(TempDir::readFile(f.dir.file("SXM16.MdL")), before);
    // A successful save remembers the folder of its target, stored with a closing slash.
    EXPECT_EQ(f.settings.getSetting("Paths", "Out Path"), f.dir.path().string() + "/");
}

TEST(LadderFaultsTest, ARoundWithAnUnplacedRacerIsNotProcessed) {
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    f.enterQuarterFinals();
    // A place lost from the file (as an older program left it): "0" sorts before 1st.
    LadderRecord r;
    // The record is read first and written back with just its place changed, so that rank, bib and
    // status stay valid and the place alone can be what stops the round.
    ReadLadderRecord(ladder, 12, 2, r);
    r.Place = "0";
    EXPECT_TRUE(inPass([&] { return WriteLadderRecord(ladder, 12, 2, r); }));
    const std::string before = TempDir::readFile(ladder);
    // The ladder was not loaded again after the write above, so this passes only if processing
    // looks at the places in the file and does not rely on what was known when the heats were
    // entered.
    f.sx.ProcessRound(2);
    EXPECT_TRUE(shown(f.ui, "Heat L (12) has a racer without a place"));
    EXPECT_EQ(TempDir::readFile(ladder), before);
    // Loaded again, that heat is not entered.
    f.sx.ShowLadder(false);
    EXPECT_FALSE(f.sx.Mens.entered[12]);
    EXPECT_FALSE(f.sx.procVisible[2]);
}

// Which heat holds a racer without a place: an empty slot and a racer
// carried on as DNS (rank "??") need none; any other racer does.
TEST(LadderFaultsTest, OnlyARankedRacerNeedsAPlace) {
    // The expected value is the number of the heat found, with 0 when no heat in the range lacks a
    // place.
    struct Case {
        const char* what;
        const char* rank;
        const char* bib;
        int expected;
    } cases[] = {
        {"a ranked racer at place 0", "4", "14", 13},
        {"a racer carried on as DNS", "??", "19", 0},
        {"an empty slot", "??", "", 0},
        {"an empty slot with a rank", "4", "", 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string ladder = dir.file("SXM16.MLD");
        // Positions 1-3 are sound racers with bibs 11-13 and places 1-3. Position 4 alone carries
        // the case, always with place 0.
        for (int p = 1; p <= 4; ++p) {
            LadderRecord r;
            r.Rank = p == 4 ? c.rank : std::to_string(p);
            r.Bib = p == 4 ? c.bib : std::to_string(10 + p);
            r.Place = p == 4 ? "0" : std::to_string(p);
            r.Stat = p == 4 && std::string(c.rank) == "??" ? "DNS" : "";
            EXPECT_TRUE(inPass([&] { return WriteLadderRecord(ladder, 13, p, r); }));
            // Heat 14 gets the same four records but with places 1-4, so it gives no reason to be
            // reported. An answer of 13 must therefore come from slot 4 of heat 13.
            LadderRecord other = r;
            other.Place = std::to_string(p);
            EXPECT_TRUE(inPass([&] { return WriteLadderRecord(ladder, 14, p, other); }));
        }
        EXPECT_EQ(heatWithUnplacedRacer(ladder, 13, 14), c.expected) << c.what;
    }
}

TEST(LadderFaultsTest, SixRacerFieldsAreRefusedClearly) {
    LadderFixture f;
    const std::string input = f.dir.file("SXM24.Mrc");
    // The content is the same as a 16-racer input, which is accepted under the name SXM16. The
    // refusal therefore rests on the 24 in the file name and must come before a ladder file is
    // made.
    writeSixteenInput(input);
    f.openAnswers.push_back(input);
    EXPECT_FALSE(f.sx.OpenQualificationRaces("OTHER Genders"));
    EXPECT_TRUE(shown(f.ui, "Ladders of 24 racers (six racers a heat) can not be run here"));
    EXPECT_FALSE(std::filesystem::exists(f.dir.file("SXM24.MLD")));
    EXPECT_TRUE(f.sx.MensLadderFile.empty());
}

TEST(LadderFaultsTest, SaveWritesEachRowIntoItsOwnSlot) {
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    // Heat 13 with a racer carried on as DNS in slot 1: the rows show him last.
    auto put = [&](int pos, const std::string& rank, const std::string& bib, const std::string& stat) {
        LadderRecord r;
        r.Rank = rank;
        r.Bib = bib;
        r.Place = "0";
        r.Stat = stat;
        EXPECT_TRUE(inPass([&] { return WriteLadderRecord(ladder, 13, pos, r); }));
    };
    put(1, "??", "19", "DNS");
    put(2, "1", "11", "");
    put(3, "4", "14", "");
    put(4, "5", "15", "");
    f.sx.ShowLadder(false);
    f.sx.OpenHeat(13);
    // Rows count from 1, and the order is by rank, not by slot: row 1 is slot 2 (bib 11), row 2 is
    // slot 3 (bib 14), row 3 is slot 4 (bib 15) and row 4 is slot 1 (bib 19).
    ASSERT_EQ(f.sx.entryRows[4].rank, "??");
    EXPECT_EQ(f.sx.entryRows[4].slot, 1);
    EXPECT_EQ(f.sx.entryRows[4].pos, "4");
    // 15 wins, 11 second, 14 third; the empty row keeps place 4.
    for (int row : {1, 2, 3}) {
        f.sx.SelectedEntryRow = row;
        f.sx.ClearRow();
    }
    for (auto [row, place] : {std::pair{1, 2}, {2, 3}, {3, 1}}) {
        f.sx.SelectedEntryRow = row;
        ASSERT_TRUE(f.sx.ResultCommand("POS", place, false));
    }
    f.sx.SaveHeat();
    ASSERT_FALSE(f.sx.HeatEntryOpen);
    LadderRecord r;
    // Row 3 won, and its racer came from slot 4. A save that took the row number for the slot
    // number would put bib 15 into slot 3 and overwrite bib 14.
    ReadLadderRecord(ladder, 13, 4, r);
    EXPECT_EQ(TrimStr(r.Bib), "15");
    EXPECT_EQ(TrimStr(r.Place), "1");
    ReadLadderRecord(ladder, 13, 1, r);
    EXPECT_EQ(TrimStr(r.Bib), "19");
    // The file held place 0 for him until now; the save stores the 4 that his row showed, which
    // lets the heat count as entered.
    EXPECT_EQ(TrimStr(r.Place), "4");
    EXPECT_EQ(r.Stat, "DNS");
    EXPECT_TRUE(f.sx.Mens.entered[13]);
}

TEST(LadderFaultsTest, PlacesAndClosestToFinishRules) {
    LadderFixture f;
    f.openSixteen();
    f.sx.OpenHeat(9);
    // A heat seeded from the ladder input holds no place yet.
    EXPECT_EQ(f.sx.EntryPositions, (std::vector<int>{0, 0, 0, 0, 0}));
    // The steps run in order on one open heat and build on each other. Rows 2 and 1 take places 2
    // and 1, row 3 becomes the closest DNF at 3, and row 4 follows at 4. The last step shows that
    // a closest DNF does not serve for a DSQ, which needs a closest racer of its own.
    struct Step {
        int row;
        const char* kind;
        int place;
        bool closest;
        bool ok;
        const char* message;
    } steps[] = {
        {2, "POS", 2, false, true, ""},
        {1, "POS", 2, false, false, "Position <2> already assigned to another Racer"},
        {1, "POS", 1, false, true, ""},
        {4, "DNF", 0, false, false, "Please choose Closest to finish first"},
        {3, "DNF", 3, true, true, ""},
        {4, "DNF", 0, true, false, "Closest to Finish already assigned"},
        {4, "DNF", 0, false, true, ""},  // next closest: 4
        {2, "DSQ", 0, false, false, "Please choose Closest to finish first"},
    };
    for (const auto& s : steps) {
        // Clearing here ties a message to its own step; otherwise the second "Please choose
        // Closest to finish first" would be satisfied by the first.
        f.ui.shown.clear();
        f.sx.SelectedEntryRow = s.row;
        EXPECT_EQ(f.sx.ResultCommand(s.kind, s.place, s.closest), s.ok) << s.kind << s.row;
        if (!s.ok) {
            EXPECT_TRUE(shown(f.ui, s.message)) << s.message;
        }
    }
    EXPECT_EQ(f.sx.entryRows[4].pos, "4");
    EXPECT_EQ(f.sx.entryRows[4].stat, "DNF");
    // DNF rows at 3 and 4 of a heat of four: no next closest is left.
    f.sx.SelectedEntryRow = 2;
    // Clearing row 2 frees place 2, but a further DNF has to follow the last one at 4 and would
    // need place 5. The free place in front is not used for it.
    f.sx.ClearRow();
    f.ui.shown.clear();
    EXPECT_FALSE(f.sx.ResultCommand("DNF", 0, false));
    EXPECT_TRUE(shown(f.ui, "Closest to finish already at largest position"));
    // A cleared row: Save refuses and writes nothing.
    f.ui.shown.clear();
    f.sx.SaveHeat();
    EXPECT_TRUE(shown(f.ui, "All Positions must have values greater than 0"));
    EXPECT_TRUE(f.sx.HeatEntryOpen);
    // The refused save left heat 9 open, and an open heat blocks the opening of another.
    f.sx.OpenHeat(10);
    EXPECT_TRUE(shown(f.ui, "Save the Heat Position Entry first"));
}

TEST(LadderFaultsTest, ProcessingARoundAgainAsksFirst) {
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    f.enterQuarterFinals();
    f.sx.ProcessRound(2);
    f.enterSemiFinals();
    const std::string before = TempDir::readFile(ladder);
    // An answer is the position of the button in the box, so 1 is No here. A single No has to end
    // the matter with the semi-final results untouched.
    f.ui.buttonAnswers = {1};  // No to the first question
    f.sx.ProcessRound(2);
    EXPECT_EQ(TempDir::readFile(ladder), before);
    // Both questions need a Yes before the entered semi-finals are replaced.
    f.ui.buttonAnswers = {0, 0};  // Yes, Yes
    f.sx.ProcessRound(2);
    // Processing round 2 again seeds heat 13 afresh from the quarter-finals. Its places go back to
    // 0, stored two characters wide with a leading blank, and the heat no longer counts as
    // entered.
    EXPECT_FALSE(f.sx.Mens.entered[13]);
    LadderRecord r;
    ReadLadderRecord(ladder, 13, 1, r);
    EXPECT_EQ(r.Place, " 0");
}

TEST(LadderPrintTest, TextsAreEscapedAndTheConverterIsWaitedFor) {
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    LadderRecord info;
    // The name and nation hold the characters < > & and a double quote, which would break the page
    // or run as script if they reached it unescaped.
    info.Name = "<script>alert(1)</script> & Co";
    info.Nation = "A\"B";
    EXPECT_TRUE(inPass([&] { return WriteLadderRecord(ladder, LadderInfoHeat, 11, info); }));
    // The record went straight into the file, so the ladder is shown again before it is printed.
    f.sx.ShowLadder(false);

    // The failing run comes first because ui.shown and opened are not cleared between the runs:
    // after a success, the checks for no "Complete" message and nothing opened could not hold.
    f.converter.ok = false;
    f.sx.PrintLadder();
    EXPECT_TRUE(shown(f.ui, "PDF Report could not be made"));
    EXPECT_TRUE(shown(f.ui, "converter ended with status 1"));
    EXPECT_FALSE(shown(f.ui, "PDF Report Complete"));
    EXPECT_TRUE(f.opened.empty());

    f.converter.ok = true;
    f.sx.PrintLadder();
    EXPECT_EQ(f.converter.html, f.dir.file("SXM16-TMPLDRRPT.HTML"));
    EXPECT_EQ(f.converter.pdf, f.dir.file("SXM16-LDRRPT.pdf"));
    EXPECT_TRUE(shown(f.ui, "PDF Report Complete Click Okay to view it."));
    EXPECT_EQ(f.opened, std::vector<std::string>{f.dir.file("SXM16-LDRRPT.pdf")});
    // The checks below read the page that the converter was handed, not the PDF.
    const std::string html = f.converter.page;
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; Co"), std::string::npos);
    EXPECT_NE(html.find("A&quot;B"), std::string::npos);
    EXPECT_NE(html.find("Ski Federation"), std::string::npos);
    // A 16-racer ladder fills the template of a first round of four heats.
    EXPECT_NE(html.find("Quarter Finals"), std::string::npos);
    EXPECT_EQ(html.find("1/8 Finals"), std::string::npos);
    // A placeholder left over would mean that the template has a racer field which the print-out
    // did not fill.
    EXPECT_EQ(html.find("{Racer"), std::string::npos);
}

TEST(LadderClassesTest, ColoursByRankAndEmptySlotsToTheBottom) {
    SXHeat heat;
    heat.SetHeatNumber(15);
    heat.AddRacer(1, "Twelve", "12", "", "12", "", "", 0);
    heat.AddRacer(2, "Five", "5", "", " 5", "", "", 0);
    heat.AddRacer(4, "Twenty", "20", "", "20", "", "", 0);
    EXPECT_EQ(heat.returnracername(1), "");  // the empty slot's rank sorts first
    EXPECT_EQ(heat.returnracername(2), "Five");
    heat.MoveEmptyToBottom();
    EXPECT_EQ(heat.returnracername(1), "Five");
    EXPECT_EQ(heat.returnracername(2), "Twelve");
    EXPECT_EQ(heat.returnracername(3), "Twenty");
    EXPECT_EQ(heat.returnracerrank(4), "????");

    SXHeat small;
    small.SetHeatNumber(15);
    small.AddRacer(1, "Four", "4", "", " 4", "", "", 7);
    // Heat 15 decides places 5-8. Place 7 is kept as 7 - 4 = 3, so the racer is looked up under 3
    // and the finish place adds the 4 back, while returnracerplace gives the bare 3.
    EXPECT_EQ(small.returnFinishPlace(3), "7");
    EXPECT_EQ(small.returnracerplace(4), "3");  // the only racer, behind three empty slots

    SXLadder ladder;
    ladder.AddRacer("1_15_2", "Small", "1", "", "1", "", "", 0);
    ladder.AddRacer("1_16_1", "Final", "2", "", "2", "", "", 0);
    // No set of heats starts with 3, so this racer is dropped and heat 5 stays empty although the
    // id has 05 in the middle.
    ladder.AddRacer("3_05_1", "Nowhere", "3", "", "3", "", "", 0);
    EXPECT_EQ(ladder.heat(15)->slot(2).name, "Small");
    EXPECT_EQ(ladder.heat(16)->slot(1).name, "Final");
    EXPECT_TRUE(ladder.heat(5)->IsEmpty());
    // Until another display number is set, a heat shows its own number.
    EXPECT_EQ(ladder.heat(9)->getDisplayNumber(), 9);
}

}  // namespace
}  // namespace vexal::test::ladder_faults_test

namespace vexal::test::ladder_faults_test {
namespace {

// Only the two finals (the small final, heat 15, and the final, 16) show a
// racer carried on with a DNS as an empty row and a DNF without its
// status; a semi-final (heat 14) shows both as they are.
TEST(LadderFaultsTest, OnlyTheFinalsHideACarriedDnsAndADnf) {
    for (const int heat : {14, 15, 16}) {
        SCOPED_TRACE("heat " + std::to_string(heat));
        LadderFixture f;
        const std::string ladder = f.openSixteen();
        auto put = [&](int pos, const std::string& bib, const std::string& stat) {
            LadderRecord r;
            r.Rank = std::to_string(pos);
            r.Bib = bib;
            r.Place = "0";
            r.Stat = stat;
            r.Colour = std::to_string(pos);
            EXPECT_TRUE(inPass([&] { return WriteLadderRecord(ladder, heat, pos, r); }));
        };
        put(1, "11", "");
        put(2, "12", "");
        put(3, "13", "DNF");
        put(4, "19", "DNS");
        f.sx.ShowLadder(false);
        f.sx.OpenHeat(heat);
        ASSERT_TRUE(f.sx.HeatEntryOpen);
        const bool final = heat > 14;
        const EntryRow& dns = f.sx.entryRows[4];
        EXPECT_EQ(dns.rank, final ? "??" : " 4");
        EXPECT_EQ(TrimStr(dns.bib), final ? "" : "19");
        EXPECT_EQ(dns.stat, final ? "" : "DNS");
        // The DNF racer keeps his bib in all three heats, so unlike the DNS racer he can still be
        // given a place in a final.
        EXPECT_EQ(TrimStr(f.sx.entryRows[3].bib), "13");
        EXPECT_EQ(f.sx.entryRows[3].stat, final ? "" : "DNF");
    }
}

// A place given to a row takes its status away; a status given with a
// place keeps it.
TEST(LadderFaultsTest, APlaceGivenToARowTakesItsStatusAway) {
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    for (int pos = 1; pos <= 4; ++pos) {
        LadderRecord r;
        // Ranks equal to the slot numbers make row and slot the same here, so rows 2 and 3 hold
        // the DNF and the DSQ.
        r.Rank = std::to_string(pos);
        r.Bib = std::to_string(10 + pos);
        r.Place = "0";
        r.Stat = pos == 2 ? "DNF" : pos == 3 ? "DSQ" : "";
        r.Colour = std::to_string(pos);
        EXPECT_TRUE(inPass([&] { return WriteLadderRecord(ladder, 1, pos, r); }));
    }
    f.sx.ShowLadder(false);
    f.sx.OpenHeat(1);
    ASSERT_TRUE(f.sx.HeatEntryOpen);
    ASSERT_EQ(f.sx.entryRows[2].stat, "DNF");
    ASSERT_EQ(f.sx.entryRows[3].stat, "DSQ");
    // Rows 2 and 3, the ones with a status, go first and take places 1 and 2. The four places
    // differ, so none is refused as already assigned.
    for (auto [row, place] : {std::pair{2, 1}, {3, 2}, {1, 3}, {4, 4}}) {
        f.sx.SelectedEntryRow = row;
        ASSERT_TRUE(f.sx.ResultCommand("POS", place, false)) << "row " << row;
        EXPECT_EQ(f.sx.entryRows[static_cast<std::size_t>(row)].stat, "") << "row " << row;
    }
    f.sx.SaveHeat();
    ASSERT_FALSE(f.sx.HeatEntryOpen);
    // The status must be gone from the file too, not just from the rows on the screen.
    for (int pos : {2, 3}) {
        LadderRecord r;
        ReadLadderRecord(ladder, 1, pos, r);
        EXPECT_EQ(TrimStr(r.Stat), "") << "slot " << pos;
    }
}

TEST(LadderFaultsTest, ACarriedDnsRacerInTheFinalShowsEmptyAndStaysBehind) {
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    auto put = [&](int pos, const std::string& rank, const std::string& bib, const std::string& stat) {
        LadderRecord r;
        r.Rank = rank;
        r.Bib = bib;
        r.Place = "0";
        r.Stat = stat;
        r.Colour = std::to_string(pos);
        EXPECT_TRUE(inPass([&] { return WriteLadderRecord(ladder, 16, pos, r); }));
    };
    put(1, "1", "11", "");
    put(2, "2", "12", "");
    put(3, "3", "13", "DNF");
    put(4, "??", "19", "DNS");
    f.sx.ShowLadder(false);
    f.sx.OpenHeat(16);
    ASSERT_TRUE(f.sx.HeatEntryOpen);
    const EntryRow& last = f.sx.entryRows[4];
    EXPECT_EQ(last.rank, "??");
    EXPECT_EQ(last.bib, "");
    EXPECT_EQ(last.name, "");
    EXPECT_EQ(last.pos, "4");
    EXPECT_EQ(f.sx.entryRows[3].stat, "");  // DNF is not shown in the finals

    // The heat-pair view shows him the same way.
    const auto rows = f.sx.HeatPairRows(15, 16);
    // Four rows for each heat of the pair: heat 15 fills 0-3 and heat 16 fills 4-7, so rows[7] is
    // the last row of the final.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[7][1], "??");
    EXPECT_EQ(rows[7][2], "");
    EXPECT_EQ(rows[7][6], "4");

    for (int r = 1; r <= 3; ++r) {
        f.sx.SelectedEntryRow = r;
        f.sx.ClearRow();
    }
    for (auto [row, place] : {std::pair{1, 3}, {2, 1}, {3, 2}}) {
        f.sx.SelectedEntryRow = row;
        ASSERT_TRUE(f.sx.ResultCommand("POS", place, false));
    }
    f.sx.SaveHeat();
    ASSERT_FALSE(f.sx.HeatEntryOpen);
    LadderRecord r;
    ReadLadderRecord(ladder, 16, 4, r);
    // The row showed no bib, yet the save must keep the racer in his slot. Writing the row back as
    // displayed would erase bib 19 and his DNS.
    EXPECT_EQ(TrimStr(r.Bib), "19");
    EXPECT_EQ(r.Stat, "DNS");
    // His row reads 4, but the final stores a carried DNS with 4 added, as 8. The winner in slot 2
    // is stored with his plain place 1.
    EXPECT_EQ(r.Place, " 8");
    ReadLadderRecord(ladder, 16, 2, r);
    EXPECT_EQ(r.Place, " 1");
    EXPECT_TRUE(f.sx.Mens.entered[16]);
}

}  // namespace
}  // namespace vexal::test::ladder_faults_test
