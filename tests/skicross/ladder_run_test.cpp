// A Mens ladder of 16 racers from the sibling product's ladder input through
// every heat to the final and the small final: the control file, the heat
// entry, each processed round's records, the finish order and its files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/path_routines.h"
#include "ladder_fixture.h"
#include "skicross/ladder_rules.h"
#include "support/fixture_pass.h"

namespace vexal::test {
namespace {

std::string slotBytes(const std::string& rank, const std::string& bib, const std::string& place,
                      const std::string& stat, const std::string& colour, const std::string& finalPlace,
                      const std::string& start, const std::string& heatSlot, const std::string& next) {
    std::string r(56, ' ');
    auto put = [&](int col, int width, const std::string& v) {
        r.replace(static_cast<size_t>(col - 1 + width) - v.size(), v.size(), v);
    };
    put(1, 2, rank);
    put(4, 3, bib);
    put(8, 2, place);
    put(11, 3, stat);
    put(15, 1, colour);
    put(17, 3, finalPlace);
    put(21, 8, start);
    put(30, 8, heatSlot);
    put(39, 8, next);
    return r;
}

TEST(LadderRunTest, SixteenRacersFromInputToFinishOrder) {
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    EXPECT_EQ(ladder, f.dir.file("SXM16.MLD"));
    EXPECT_EQ(TempDir::readFile(f.dir.file("MENQ.ini")), "[CONTROL FILES]\r\n" + f.dir.file("MENQ.ini") +
                                                             "\r\n\r\n[MENS LADDER]\r\n" + ladder +
                                                             "\r\n[LADIES LADDER]\r\n\r\n");
    EXPECT_EQ(f.settings.getSetting("Paths", "Ldr Path"), f.dir.path().string() + "/");
    ASSERT_TRUE(f.sx.MensActive);
    EXPECT_EQ(f.sx.LadderFieldSize, 16);
    EXPECT_EQ(f.sx.ladderTitle, "Mens Race - 16 Racers");
    EXPECT_FALSE(f.sx.heatEnabled(1));
    EXPECT_TRUE(f.sx.heatEnabled(9));
    EXPECT_EQ(f.logLines, (std::vector<std::string>{"", "** Ladder MODE **", ""}));

    // Round 2 (the field's first): heat 9 holds ranks 1, 8, 9, 16.
    f.enterHeat(9, {{18, "1"}, {11, "2"}, {26, "3"}, {19, "DNS4"}});
    EXPECT_EQ(f.logLines.back(), "Mens   Heat I (09): Bib=  19 POS= 4 DNS");
    EXPECT_FALSE(f.sx.procVisible[2]);
    f.enterHeat(10, {{14, "1"}, {15, "2"}, {22, "3"}, {23, "4"}});
    f.enterHeat(11, {{13, "1"}, {16, "2"}, {21, "3"}, {24, "4"}});
    f.enterHeat(12, {{12, "1"}, {17, "2"}, {20, "3"}, {25, "4"}});
    EXPECT_TRUE(f.sx.procVisible[2]);
    f.sx.ProcessRound(2);

    // Heat 9 in finishing order with its ids; heat 13 composed by rank.
    EXPECT_EQ(f.record(ladder, 9, 1), slotBytes("8", "18", "1", "", "2", "", "4_01_2", "4_09_1", "4_09_1"));
    EXPECT_EQ(f.record(ladder, 9, 3), slotBytes("16", "26", "3", "", "4", "", "4_01_4", "4_09_3", "4_XX_3"));
    EXPECT_EQ(f.record(ladder, 9, 4), slotBytes("9", "19", "4", "DNS", "3", "", "4_01_3", "4_09_4", "4_XX_4"));
    EXPECT_EQ(f.record(ladder, 13, 1), slotBytes("1", "11", "0", "", "1", "", "4_01_1", "4_09_2", "4_09_2"));
    EXPECT_EQ(f.record(ladder, 13, 2), slotBytes("4", "14", "0", "", "2", "", "4_02_1", "4_10_1", "4_10_1"));
    EXPECT_EQ(f.record(ladder, 13, 3), slotBytes("5", "15", "0", "", "3", "", "4_02_2", "4_10_2", "4_10_2"));
    EXPECT_EQ(f.record(ladder, 13, 4), slotBytes("8", "18", "0", "", "4", "", "4_01_2", "4_09_1", "4_09_1"));
    EXPECT_TRUE(f.sx.Mens.filled[13]);
    EXPECT_FALSE(f.sx.Mens.entered[13]);

    // Semi-finals: a DNF closest to the finish at 4.
    f.enterHeat(13, {{15, "1"}, {11, "2"}, {14, "3"}, {18, "DNF4"}});
    f.enterHeat(14, {{12, "1"}, {13, "2"}, {16, "3"}, {17, "4"}});
    f.sx.ProcessRound(3);
    EXPECT_EQ(f.record(ladder, 16, 1), slotBytes("1", "11", "0", "", "1", "", "4_01_1", "2_13_2", "2_13_2"));
    EXPECT_EQ(f.record(ladder, 16, 4), slotBytes("5", "15", "0", "", "4", "", "4_02_2", "2_13_1", "2_13_1"));
    EXPECT_EQ(f.record(ladder, 15, 1), slotBytes("4", "14", "0", "", "1", "", "4_02_1", "2_13_3", "2_XX_3"));
    EXPECT_EQ(f.record(ladder, 15, 4), slotBytes("8", "18", "0", "DNF", "4", "", "4_01_2", "2_13_4", "2_XX_4"));

    // Finals.
    f.enterHeat(15, {{16, "1"}, {14, "2"}, {17, "3"}, {18, "DNF4"}});
    f.enterHeat(16, {{13, "1"}, {11, "2"}, {15, "3"}, {12, "4"}});
    f.sx.ProcessRound(4);
    EXPECT_TRUE(f.sx.Mens.complete);
    EXPECT_TRUE(f.sx.finishOrderVisible);
    EXPECT_EQ(f.record(ladder, 16, 1), slotBytes("3", "13", "1", "", "3", "1", "4_03_1", "1_16_1", "1_16_1"));
    EXPECT_EQ(f.record(ladder, 15, 1), slotBytes("6", "16", "1", "", "2", "5", "4_03_2", "2_15_1", "2_XX_1"));

    const std::string expected =
        " 13 SUI   M   Racer 13                           1\r\n"
        " 11 SUI   M   Racer 11                           2\r\n"
        " 15 SUI   M   Racer 15                           3\r\n"
        " 12 SUI   M   Racer 12                           4\r\n"
        " 16 SUI   M   Racer 16                           5\r\n"
        " 14 SUI   M   Racer 14                           6\r\n"
        " 17 SUI   M   Racer 17                           7\r\n"
        " 18 SUI   M   Racer 18                           8\r\n"
        " 20 SUI   M   Racer 20                           9\r\n"
        " 21 SUI   M   Racer 21                          10\r\n"
        " 22 SUI   M   Racer 22                          11\r\n"
        " 26 SUI   M   Racer 26                          12\r\n"
        " 23 SUI   M   Racer 23                          13\r\n"
        " 24 SUI   M   Racer 24                          14\r\n"
        " 25 SUI   M   Racer 25                          15\r\n"
        " 19 SUI   M   Racer 19                          16\r\n";
    EXPECT_EQ(f.sx.finishOrderText, expected);
    EXPECT_EQ(TempDir::readFile(f.dir.file("SXM16.rpf")), expected);

    // A complete ladder takes no more entries.
    f.sx.OpenHeat(9);
    EXPECT_FALSE(f.sx.HeatEntryOpen);

    // The finish-order report, then the copy to another folder.
    const auto copyDir = f.dir.path() / "copy";
    std::filesystem::create_directory(copyDir);
    // The printer question, then the copy question: Yes to both (the cancel
    // button of a "&No" box).
    f.ui.buttonAnswers = {0, 0};
    f.saveAnswers.push_back((copyDir / "SXM16.ord").string());
    f.sx.PrintFinishOrderCmd();
    std::vector<std::string> asked;
    for (const auto& box : f.ui.ofKind("button")) asked.push_back(box.text);
    // The box breaks the long question after "page".
    const auto printer = std::find(asked.begin(), asked.end(),
                                   "Does your printer automatically leave space at the top and bottom of the page\n"
                                   "that can not be printed on");
    ASSERT_NE(printer, asked.end());
    EXPECT_NE(std::find(printer, asked.end(), "Copy Report to Diskette or Memory Stick"), asked.end());
    ASSERT_EQ(f.viewed, std::vector<std::string>{f.dir.file("SXM16.ord")});
    const std::string report = TempDir::readFile(f.dir.file("SXM16.ord"));
    EXPECT_NE(report.find("LADDER FINISH ORDER REPORT"), std::string::npos);
    EXPECT_NE(report.find("13  SUI/GR       M   Racer 13"), std::string::npos) << report;
    EXPECT_NE(report.find("Ski Federation"), std::string::npos);
    EXPECT_EQ(TempDir::readFile((copyDir / "SXM16.ord").string()), report);
    EXPECT_EQ(f.settings.getSetting("Paths", "Out Path"), copyDir.string() + "/");
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

// The finish order report takes the ladder's five header lines as its
// title and its three footer lines (text lines 6 to 8) as every page's
// footer; the date of header line 5 is no footer.
TEST(LadderRunTest, TheFinishOrderReportEndsItsPagesWithTheLaddersFooterLines) {
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    ASSERT_FALSE(ladder.empty()) << f.ui.lastBoxText();
    ASSERT_NO_FATAL_FAILURE(f.raceSixteenToTheEnd());
    f.ui.buttonAnswers = {1, 1};  // the printer leaves no space; no copy
    f.sx.PrintFinishOrder(ladder);
    ASSERT_EQ(f.viewed.size(), 1u);
    const std::string report = TempDir::readFile(f.viewed[0]);
    auto count = [&](const std::string& words) {
        int n = 0;
        for (auto at = report.find(words); at != std::string::npos; at = report.find(words, at + 1)) ++n;
        return n;
    };
    const int pages = count("SX TEST RACE");
    ASSERT_GE(pages, 1);
    for (const char* footer : {"Footer 1", "Footer 2", "Footer 3"}) EXPECT_EQ(count(footer), pages) << footer;
    EXPECT_EQ(count("12 Dec 2026"), pages);
}

// Writing the ladder back for the sibling product wants a finished ladder:
// either gender's unfinished ladder is refused with "Ladder Processing must
// be Completed First" before any file is asked for; a finished one is
// written where the operator says.
TEST(LadderRunTest, OnlyAFinishedLadderIsWrittenBackForTheSiblingProduct) {
    for (const int index : {1, 2}) {
        const bool ladies = index == 1;
        SCOPED_TRACE(ladies ? "Ladies" : "Mens");
        LadderFixture f;
        const std::string ladder = ladies ? f.openLadiesSixteen() : f.openSixteen();
        ASSERT_FALSE(ladder.empty()) << f.ui.lastBoxText();
        const std::string out = f.dir.file(ladies ? "OUT.FdL" : "OUT.MdL");
        f.saveAnswers = {out};
        f.ui.shown.clear();
        f.sx.SkelOut(index);
        EXPECT_EQ(f.ui.lastBoxText(), "Ladder Processing must be Completed First");
        EXPECT_EQ(f.saveAnswers.size(), 1u) << "a file was asked for";
        EXPECT_EQ(FileExists(out), 0);
    }
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    ASSERT_NO_FATAL_FAILURE(f.raceSixteenToTheEnd());
    const std::string out = f.dir.file("OUT.MdL");
    f.saveAnswers = {out};
    f.sx.SkelOut(2);
    EXPECT_TRUE(f.saveAnswers.empty());
    EXPECT_EQ(TempDir::readFile(out), TempDir::readFile(ladder));
}

// Loading the Ladies ladder again from the ladder screen while the Mens
// ladder is shown brings the Ladies ladder up when it is not the one the race
// was chosen with; the same ladder leaves the Mens ladder on the screen.
TEST(LadderRunTest, TheLadiesLoadShowsTheLadiesLadderWhenItIsNotTheOneOfTheRaceChoice) {
    for (const bool sameAsAtChoice : {true, false}) {
        SCOPED_TRACE(sameAsAtChoice ? "the ladder of the race choice" : "another ladder");
        LadderFixture f;
        const std::string ladies = f.openLadiesSixteen();
        ASSERT_FALSE(ladies.empty()) << f.ui.lastBoxText();
        f.sx.ShowLadder(false);
        ASSERT_TRUE(f.sx.MensActive);
        f.sx.LadiesLadderFileAtChoice = sameAsAtChoice ? ladies : std::string();
        f.openAnswers = {f.dir.file("SXF16.Frc")};
        f.sx.SkelLoad(1);
        EXPECT_EQ(f.sx.LadiesLadderFile, ladies);
        EXPECT_EQ(f.sx.LadiesActive, !sameAsAtChoice) << f.ui.lastBoxText();
        EXPECT_EQ(f.sx.MensActive, sameAsAtChoice);
    }
}

TEST(LadderRunTest, ThirtyTwoRacersStartInTheFirstRound) {
    LadderFixture f;
    const std::string input = f.dir.file("SXM32.Mrc");
    writeLadderInput(input, 32);
    f.openAnswers.push_back(input);
    ASSERT_TRUE(f.sx.OpenQualificationRaces("OTHER Genders"));
    f.sx.ShowLadderScreen();
    f.sx.ShowLadder(false);
    const std::string ladder = f.sx.MensLadderFile;
    EXPECT_TRUE(f.sx.heatEnabled(1));
    // Every heat of the first round: its best-ranked racer wins, the worst is fourth.
    for (int heat = 1; heat <= 8; ++heat) {
        f.sx.OpenHeat(heat);
        ASSERT_TRUE(f.sx.HeatEntryOpen);
        for (int r = 1; r <= 4; ++r) {
            f.sx.SelectedEntryRow = r;
            f.sx.ClearRow();
        }
        for (int r = 1; r <= 4; ++r) {
            f.sx.SelectedEntryRow = r;
            ASSERT_TRUE(f.sx.ResultCommand("POS", r, false));
        }
        f.sx.SaveHeat();
        ASSERT_FALSE(f.sx.HeatEntryOpen) << f.ui.lastBoxText();
    }
    EXPECT_TRUE(f.sx.procVisible[1]);
    f.sx.ProcessRound(1);
    // Heat 9 takes the first two of heats 1 (ranks 1, 16) and 2 (ranks 8, 9).
    const char* ranks[] = {" 1", " 8", " 9", "16"};
    for (int p = 1; p <= 4; ++p) {
        LadderRecord r;
        ReadLadderRecord(ladder, 9, p, r);
        EXPECT_EQ(r.Rank, ranks[p - 1]) << p;
        EXPECT_EQ(r.Colour, std::to_string(p));
        EXPECT_EQ(r.Place, " 0");
    }
    LadderRecord out;
    ReadLadderRecord(ladder, 8, 4, out);
    EXPECT_EQ(out.Rank, "31");
    EXPECT_EQ(out.HeatSlot, "8_08_4");
    EXPECT_EQ(out.NextSlot, "8_XX_4");
    EXPECT_TRUE(f.sx.Mens.filled[12]);
}

TEST(LadderRunTest, ARacerCarriedOnAsDnsFinishesBehindThePlacedRacers) {
    TempDir dir;
    const std::string ladder = dir.file("SXM16.MLD");
    auto put = [&](int heat, int pos, const std::string& rank, const std::string& bib, const std::string& place,
                   const std::string& stat) {
        LadderRecord r;
        r.Rank = rank;
        r.Bib = bib;
        r.Place = place;
        r.Stat = stat;
        EXPECT_TRUE(inPass([&] { return WriteLadderRecord(ladder, heat, pos, r); }));
    };
    // Heat 9: one finisher, three DNS given places 2-4; heat 10: all four finish.
    put(9, 1, "1", "11", "1", "");
    put(9, 2, "8", "18", "2", "DNS");
    put(9, 3, "9", "19", "3", "DNS");
    put(9, 4, "16", "26", "4", "DNS");
    put(10, 1, "4", "14", "3", "");
    put(10, 2, "5", "15", "1", "");
    put(10, 3, "12", "22", "2", "");
    put(10, 4, "13", "23", "4", "");
    EXPECT_TRUE(inPass([&] { return ProcessHeatPair(ladder, 9, 10, 13); }));
    LadderRecord r;
    const char* order[][3] = {{" 1", "11", ""}, {" 5", "15", ""}, {"12", "22", ""}, {"??", "18", "DNS"}};
    for (int p = 1; p <= 4; ++p) {
        ReadLadderRecord(ladder, 13, p, r);
        EXPECT_EQ(r.Rank, order[p - 1][0]) << p;
        EXPECT_EQ(TrimStr(r.Bib), order[p - 1][1]) << p;
        EXPECT_EQ(r.Stat, order[p - 1][2]) << p;
    }
    ReadLadderRecord(ladder, 9, 3, r);
    EXPECT_EQ(r.NextSlot, "4_XX_3");

    // In the next heat he is put behind the placed racers, at 8.
    put(14, 1, "2", "12", "1", "");
    put(14, 2, "3", "13", "2", "");
    put(14, 3, "6", "16", "3", "");
    put(14, 4, "7", "17", "4", "");
    for (int p = 1; p <= 3; ++p) {
        ReadLadderRecord(ladder, 13, p, r);
        r.Place = std::to_string(p);
        EXPECT_TRUE(inPass([&] { return WriteLadderRecord(ladder, 13, p, r); }));
    }
    EXPECT_TRUE(inPass([&] { return ProcessHeatPair(ladder, 13, 14, 15); }));
    ReadLadderRecord(ladder, 13, 4, r);
    EXPECT_EQ(TrimStr(r.Bib), "18");
    EXPECT_EQ(r.Place, " 8");
    ReadLadderRecord(ladder, 15, 4, r);
    EXPECT_EQ(TrimStr(r.Bib), "18");
    EXPECT_EQ(r.Stat, "DNS");
}

}  // namespace
}  // namespace vexal::test
