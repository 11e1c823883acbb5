// The finish order report on real race, racer and report files: the order
// and columns of a single list in run 2 (ties, racers with run 1 only,
// statuses, bib pads), the rebuilt top-ranked table of the hidden title, the
// two categories of a parallel race one after the other in one file, the
// pairs of a paired-start round with their marks, and the copy-out.

#include "reports/finish_order.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/cp1252.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "common/time_routines.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"
#include "reports/report_ports.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

struct Result {
    int bib, start1, cat;
    std::string e1, e2, total, stat1 = {}, stat2 = {};
};

struct FinishOrderRace : ReportPorts {
    FinishOrder report{util};
    std::vector<std::string>& viewed = windows.viewed;

    FinishOrderRace(const std::vector<std::string>& bibLists, int pad, const std::string& trigger = "Y") {
        texts.LoadButtonTexts();
        texts.LoadMsgTable();
        race.RaceFilePath = dir.file("GS.cfg");
        race.NumCats = static_cast<std::int16_t>(bibLists.size());
        race.CatsCreated = 1;
        race.CurRun = 2;
        race.RaceType = 1;
        race.StartTrigger = trigger;
        race.Cats.assign(bibLists.size() + 1, CategorySettings{});
        for (std::size_t c = 1; c <= bibLists.size(); ++c) {
            race.Cats[c].CatBibList = bibLists[c - 1];
            race.Cats[c].CatBibPad = static_cast<std::int16_t>(pad);
        }
    }
    // A parallel race of two categories (bibs 1-2 and 3-4, as the bib
    // lists give them), each racer with both runs and the total.
    void saveTwoParallelCategories() {
        race.RaceType = 3;
        race.DualType = 1;
        save({{1, 1, 1, "00030.00", "00031.00", "00061.00"},
              {2, 2, 1, "00029.00", "00031.00", "00060.00"},
              {3, 1, 2, "00032.00", "00031.00", "00063.00"},
              {4, 2, 2, "00033.00", "00031.00", "00064.00"}});
    }
    void save(const std::vector<Result>& results) {
        for (std::size_t c = 1; c < race.Cats.size(); ++c) {
            race.cat(static_cast<int>(c)).CatRacers = 0;
            for (const auto& r : results)
                if (r.cat == static_cast<int>(c)) ++race.cat(static_cast<int>(c)).CatRacers;
            race.CurCat[0] = static_cast<std::int16_t>(c);
            ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        }
        for (const auto& r : results) {
            RacerRec rec;
            rec.Bib = rightText(std::to_string(r.bib), 4);
            rec.Start1 = rightText(std::to_string(r.start1), 3);
            rec.Cat = rightText(std::to_string(r.cat), 3);
            rec.Name = fitText("Racer " + std::to_string(r.bib), 30);
            rec.NatClb = "CAN  ";
            rec.E1Sec = fitText(r.e1, 9);
            rec.E2Sec = fitText(r.e2, 9);
            rec.Total = fitText(r.total, 9);
            rec.TotalKey = rec.Total;
            rec.Stat1 = fitText(r.stat1, 3);
            rec.Stat2 = fitText(r.stat2, 3);
            ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, r.bib, rec); }).ok());
        }
    }
    std::vector<std::string> reportLines() const {
        std::vector<std::string> out;
        std::istringstream in(cp1252ToUtf8(TempDir::readFile(writer.ReportPath)));
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            out.push_back(l);
        }
        return out;
    }
    // Categories 1 (Blue) and 2 (Red) raced as the race list's only parallel
    // race, the list written as the parallel set-up writes it, the pair's
    // field counted in the Blue category; the operator picks that race when
    // the report asks for one.
    void pickParallelRace(const std::string& name) {
        ASSERT_TRUE(writeRaceList(raceListPath(race.RaceFilePath), {RaceListEntry{1, name, 1, 2}}).ok());
        race.CurCat[0] = 1;
        race.PairRacers = static_cast<std::int16_t>(race.cat(1).CatRacers + race.cat(2).CatRacers);
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        ui.listAnswers.push_back("1    " + fitText(name, 45));
    }
    // The parallel races the report offered the operator.
    std::vector<std::string> racesOffered() const {
        for (const auto& b : ui.shown)
            if (b.kind == "list") return b.buttons;
        return {};
    }
    // The report of category 1 by total, titled "GS Men", as the operator
    // asks for it: category 1, no other, the total, bib pads removed, no copy.
    void reportCategory1ByTotal() {
        ui.inputAnswers = {InputBoxAnswer{1, "GS Men"}, InputBoxAnswer{1, "1"}};
        ui.buttonAnswers = {1, 2, 1, 1};
        report.FinishOrderReport();
    }
    // The racers' lines (bibs 101-199), past the report's left margin.
    std::vector<std::string> racerLines() const {
        std::vector<std::string> out;
        for (const auto& l : linesWith("Racer 1")) out.push_back(l.substr(4));
        return out;
    }
    // The report lines that hold text, in order.
    std::vector<std::string> linesWith(const std::string& text) const {
        std::vector<std::string> out;
        for (const auto& l : reportLines())
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }
};

// Racer line of a single list: position, category, bib, name, nation, run 1, run 2, total.
std::string line(int pos, int cat, int bib, const std::string& run1, const std::string& run2,
                 const std::string& total) {
    return rightText(std::to_string(pos), 3) + " " + rightText(std::to_string(cat), 3) + " " +
           rightText(std::to_string(bib), 3) + " " + fitText("Racer " + std::to_string(bib + 100), 28) + " " +
           rightText("CAN", 11) + "  " + fitText(run1, 8) + " " + fitText(run2, 8) + " " + total;
}

TEST(FinishOrderReport, ASingleListInRunTwo) {
    FinishOrderRace f({"101-107"}, 100);
    f.save({{101, 1, 1, "00061.00", "00060.00", "00121.00"},
            {102, 2, 1, "00060.50", "00060.50", "00121.00"},
            {103, 3, 1, "00059.00", "", "0:59.00"},
            {104, 4, 1, "", "", "", "DNF"},
            {105, 5, 1, "00062.00", "", "", "", "DSQ"},
            {106, 6, 1, "", "", ""},
            {107, 7, 1, "00063.00", "", "00000.00", "", "DNF"}});
    f.reportCategory1ByTotal();

    ASSERT_EQ(f.viewed.size(), 1u);
    EXPECT_EQ(f.viewed[0], f.dir.file("GS_FinishOrder Cat 1 R2.RTF"));
    // Equal totals: the later run-1 starter first; run 1 only after the two
    // runs; a run-2 status before a run-1 status; no time and no status: not
    // listed. A total of 0 shows as "0:00.000" whatever the race's decimals.
    const std::vector<std::string> expected = {
        line(1, 1, 2, "1:00.50", "1:00.50", "2:01.00"), line(2, 1, 1, "1:01.00", "1:00.00", "2:01.00"),
        line(3, 1, 3, "0:59.00", "", "0:59.00"),        line(4, 1, 7, "1:03.00", "DNF", "0:00.000"),
        line(5, 1, 5, "1:02.00", "DSQ", "        "),    line(6, 1, 4, "DNF", "", "        "),
    };
    std::vector<std::string> got;
    for (const auto& l : f.reportLines())
        if (l.find("Racer 1") != std::string::npos) {
            // Report lines stand from the left-margin column 5.
            EXPECT_EQ(l.substr(0, 4), "    ");
            got.push_back(l.substr(4));
        }
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(f.linesWith("Racer 106").empty());
    EXPECT_EQ(f.linesWith("Racer's Finish Order Report for Run < 2 >").size(), 2u);
    EXPECT_EQ(f.linesWith(" POS CAT BIB          RACERS NAME           NAT /CLUB  RUN 1    RUN 2    TOTAL ").size(),
              1u);
}

// A run time of 0 shows as "0:00.000" in either run's column, as a total of 0
// does, in a race that keeps two decimals.
TEST(FinishOrderReport, ARunTimeOfZeroShowsAsZeroWithThreeDecimalsInEitherRun) {
    FinishOrderRace f({"101-102"}, 100);
    f.save({{101, 1, 1, "00000.00", "00060.00", "00060.00"}, {102, 2, 1, "00061.00", "00000.00", "00061.00"}});
    f.reportCategory1ByTotal();
    const std::vector<std::string> got = f.racerLines();
    EXPECT_EQ(got, (std::vector<std::string>{line(1, 1, 1, "0:00.000", "1:00.00", "1:00.00"),
                                             line(2, 1, 2, "1:01.00", "0:00.000", "1:01.00")}));
}

// A parallel race whose race list or pairing file cannot be read: the report
// stops in the error box, which names the file, and writes nothing.
TEST(FinishOrderReport, AnUnreadableRaceListOrPairingFileStopsTheReportWithTheFileNamed) {
    for (bool listMissing : {true, false}) {
        SCOPED_TRACE(listMissing ? "no race list" : "a damaged pairing file");
        FinishOrderRace f({"1-2", "3-4"}, 0);
        f.saveTwoParallelCategories();
        std::string named = raceListPath(f.race.RaceFilePath);
        if (!listMissing) {
            ASSERT_NO_FATAL_FAILURE(f.pickParallelRace("Team Final"));
            named = pairingFilePath(f.race.RaceFilePath);
            TempDir::writeFile(named, std::string(3, '\0'));
        }
        // Both categories together: Yes; then the error box: Ignore.
        f.ui.buttonAnswers = {2, 0};
        f.boxes.runGuarded([&] { f.report.FinishOrderReport(); }, "FinishOrderReport");
        EXPECT_NE(f.ui.lastBoxText().find(named), std::string::npos) << f.ui.lastBoxText();
        EXPECT_NE(f.ui.lastBoxText().find("FinishOrderReport"), std::string::npos) << f.ui.lastBoxText();
        EXPECT_TRUE(f.viewed.empty());
        EXPECT_TRUE(f.writer.ReportPath.empty() || !std::filesystem::exists(f.writer.ReportPath));
    }
}

// Equal totals put the later run-1 start first, start 10 before start 9, also
// where an older racer import left the start positions left-aligned.
TEST(FinishOrderReport, EqualTotalsOfStartsNineAndTenWhicheverWayTheyAreStored) {
    for (bool leftAligned : {false, true}) {
        SCOPED_TRACE(leftAligned);
        FinishOrderRace f({"101-103"}, 100);
        f.save({{101, 9, 1, "00061.00", "00060.00", "00121.00"},
                {102, 10, 1, "00060.50", "00060.50", "00121.00"},
                {103, 1, 1, "00059.00", "00061.00", "00120.00"}});
        if (leftAligned) {
            for (int bib : {101, 102, 103}) {
                RacerRec r = ReadRacerRec(f.race, bib).value();
                r.Start1 = fitText(TrimStr(r.Start1), 3);
                ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(f.race, bib, r); }).ok());
            }
        }
        f.reportCategory1ByTotal();
        const std::vector<std::string> got = f.racerLines();
        const std::vector<std::string> expected = {
            line(1, 1, 3, "0:59.00", "1:01.00", "2:00.00"),
            line(2, 1, 2, "1:00.50", "1:00.50", "2:01.00"),
            line(3, 1, 1, "1:01.00", "1:00.00", "2:01.00"),
        };
        EXPECT_EQ(got, expected);
    }
}

// The hidden title rebuilds the top-ranked table from the report and keeps
// it in the race file; the list keeps start positions, as everywhere.
TEST(FinishOrderReport, TheHiddenTitleRebuildsTheTopRankedTable) {
    FinishOrderRace f({"1-4"}, 0);
    // Bib 4's total of 0 (a run-2 DNF) is listed fourth but is no result.
    f.save({{1, 1, 1, "00061.00", "00060.00", "00121.00"},
            {2, 2, 1, "00060.00", "00059.50", "00119.50"},
            {3, 3, 1, "00062.00", "00062.00", "00124.00"},
            {4, 4, 1, "00063.00", "", "00000.00", "", "DNF"}});
    f.ui.inputAnswers = {InputBoxAnswer{1, "topfix"}, InputBoxAnswer{1, "1"}};
    f.ui.buttonAnswers = {1, 2, 0, 1};
    f.report.FinishOrderReport();
    RaceSettings stored;
    stored.RaceFilePath = f.race.RaceFilePath;
    ASSERT_TRUE(LoadRaceHdr(stored, 1, Course::Blue, 36000).ok());
    const BestTimes& lists = stored.best(Course::Blue);
    EXPECT_EQ(lists.TopTime[1], 119.5);
    EXPECT_EQ(lists.TopBib[1], 2);
    EXPECT_EQ(lists.TopTime[3], 124.0);
    EXPECT_EQ(lists.TopBib[3], 3);
    EXPECT_EQ(lists.TopTime[4], BestTimesRec::kEmptyTime);
    EXPECT_EQ(lists.TopBib[4], 0);
    EXPECT_EQ(lists.BestTime[1], BestTimesRec::kEmptyTime);
    // The texts of the top-ranked list the timing screen shows: bib and name
    // in 35 characters, the total after one blank, 48 characters in all.
    const BestTimes& held = f.race.best(Course::Blue);
    EXPECT_EQ(held.BestText[1], fitText(fitText("  2 Racer 2", 35) + " 1:59.50", 48));
    EXPECT_EQ(held.BestText[3], fitText(fitText("  3 Racer 3", 35) + " 2:04.00", 48));
}

// A parallel race reported one category after the other: both in one file,
// the second beginning its own page 1.
TEST(FinishOrderReport, TwoCategoriesOfAParallelRaceFollowEachOther) {
    FinishOrderRace f({"1-2", "3-4"}, 0);
    f.saveTwoParallelCategories();
    ASSERT_NO_FATAL_FAILURE(f.pickParallelRace("Team Final"));
    // Both categories together: No; the total twice; no copy.
    f.ui.buttonAnswers = {1, 2, 2, 1};
    f.report.FinishOrderReport();
    const auto lines = f.reportLines();
    auto at = [&](const std::string& text) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(at("Racer 2"), 0);
    ASSERT_GE(at("Racer 3"), 0);
    EXPECT_LT(at("Racer 2"), at("Racer 1"));
    EXPECT_LT(at("Racer 1"), at("Racer 3"));
    EXPECT_LT(at("Team Final - BLUE COURSE"), at("Racer 2"));
    EXPECT_LT(at("Racer 1"), at("Team Final - RED COURSE"));
    EXPECT_LT(at("Team Final - RED COURSE"), at("Racer 3"));
    // The banner the language files lack is the built-in one, said nowhere as missing.
    EXPECT_GE(at("V E X A L   R A C E   T I M I N G"), 0);
    // Each category's title block opens with "Win Vexal" above the banner.
    EXPECT_EQ(f.linesWith("Win Vexal").size(), 2u);
    EXPECT_EQ(f.linesWith("Win Vexal").size(), f.linesWith("V E X A L   R A C E   T I M I N G").size());
    EXPECT_LT(at("Win Vexal"), at("V E X A L   R A C E   T I M I N G"));
    for (const auto& shown : f.ui.shown) EXPECT_EQ(shown.text.find("Resource File Missing"), std::string::npos);
}

// The bib-pad question belongs to one list: a single category's report and
// both categories of a parallel race in one list ask it once; the two
// categories following each other in their own lists never ask it.
TEST(FinishOrderReport, OnlyAReportOfOneListAsksAboutTheBibPads) {
    struct Case {
        const char* what;
        std::vector<int> answers;  // both categories together, total(s), [pads], no copy
        int asked;
    } cases[] = {
        {"both categories in one list", {2, 2, 2, 1, 1}, 1},
        {"each category in its own list", {1, 2, 2, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FinishOrderRace f({"1-2", "3-4"}, 100);
        f.saveTwoParallelCategories();
        ASSERT_NO_FATAL_FAILURE(f.pickParallelRace("Team Final"));
        f.ui.buttonAnswers.assign(c.answers.begin(), c.answers.end());
        f.report.FinishOrderReport();
        int asked = 0;
        for (const auto& b : f.ui.shown)
            if (b.text.find("Remove Bib Padding") != std::string::npos) ++asked;
        EXPECT_EQ(asked, c.asked);
        // Every racer is listed, with his bib as stored.
        for (int bib = 1; bib <= 4; ++bib) EXPECT_EQ(f.linesWith("Racer " + std::to_string(bib)).size(), 1u) << bib;
    }
    FinishOrderRace single({"101-107"}, 100);
    single.save({{101, 1, 1, "00061.00", "00060.00", "00121.00"}});
    single.reportCategory1ByTotal();
    int asked = 0;
    for (const auto& b : single.ui.shown)
        if (b.text.find("Remove Bib Padding") != std::string::npos) ++asked;
    EXPECT_EQ(asked, 1);
}

// Pairs of a paired-start round: Blue above Red, the winner marked, equal
// times a tie; a racer whose partner would lie beyond the list alone.
TEST(FinishOrderReport, PairsOfARoundWithTheirMarks) {
    FinishOrderRace f({"1-2", "3-5"}, 0, "T");
    f.race.RaceType = 3;
    f.race.DualType = 1;
    f.race.ParRound = 4;
    f.race.KeepDecimals = 3;
    f.save({{1, 1, 1, "00020.500", "00020.000", "00040.500"},
            {2, 2, 1, "00019.000", "00020.000", "00039.000"},
            {3, 1, 2, "00021.000", "00020.000", "00041.000"},
            {4, 2, 2, "00019.000", "00020.000", "00039.000"},
            {5, 3, 2, "00019.500", "00020.000", "00039.500"}});
    ASSERT_NO_FATAL_FAILURE(f.pickParallelRace("Round of 4"));
    // Both together: Yes; the total; bib pads: No; no copy.
    f.ui.buttonAnswers = {2, 2, 0, 1};
    f.report.FinishOrderReport();
    EXPECT_EQ(f.racesOffered(), std::vector<std::string>{"1    " + fitText("Round of 4", 45)});
    ASSERT_EQ(f.linesWith("Racer 1").size(), 1u);
    EXPECT_NE(f.linesWith("Racer 1")[0].find("0:40.500 WIN"), std::string::npos) << f.linesWith("Racer 1")[0];
    EXPECT_EQ(TrimStr(f.linesWith("Racer 3")[0]).substr(TrimStr(f.linesWith("Racer 3")[0]).size() - 8), "0:41.000");
    EXPECT_NE(f.linesWith("Racer 2")[0].find("TIE"), std::string::npos);
    EXPECT_NE(f.linesWith("Racer 4")[0].find("TIE"), std::string::npos);
    const std::string alone = f.linesWith("Racer 5")[0];
    EXPECT_EQ(alone.substr(alone.size() - 8), "0:39.500");
}

// The final round of a paired-start race, both categories in one list: the
// list holds the Blue racers, then the Red ones, so each racer's partner
// stands the pair count (four) / 2 entries on. Entries 1 and 3 race for
// places 3 and 4, entries 2 and 4 for places 1 and 2. A run of 1800 s or
// more (the set penalty of a DNF) shows as DNF and its total blank.
TEST(FinishOrderReport, TheFinalRoundMarksPlacesOneToFour) {
    FinishOrderRace f({"1-2", "3-4"}, 0, "S");
    f.race.RaceType = 3;
    f.race.DualType = 2;
    f.race.ParRound = 2;
    f.race.KeepDecimals = 3;
    f.save({{1, 1, 1, "00020.000", "00020.000", "00040.000"},
            {2, 2, 1, "00019.000", "00020.000", "00039.000"},
            {3, 1, 2, "00019.500", "00020.000", "00039.500"},
            {4, 2, 2, "01800.000", "00020.000", "01820.000"}});
    ASSERT_NO_FATAL_FAILURE(f.pickParallelRace("Final"));
    // Both together: Yes; the total; bib pads: No; no copy.
    f.ui.buttonAnswers = {2, 2, 0, 1};
    f.report.FinishOrderReport();
    auto pairLine = [](int cat, int bib, const std::string& run1, const std::string& total, const std::string& mark) {
        // Report lines stand from the left-margin column 5.
        return "    " + rightText(std::to_string(cat), 3) + " " + rightText(std::to_string(bib), 3) + " " +
               fitText("Racer " + std::to_string(bib), 28) + " " + rightText("CAN", 11) + "  " + fitText(run1, 8) +
               " 0:20.000 " + fitText(total, 8) + " " + mark;
    };
    EXPECT_EQ(f.linesWith("Racer "), (std::vector<std::string>{
                                         pairLine(1, 1, "0:20.000", "0:40.000", "-4-"),
                                         pairLine(2, 3, "0:19.500", "0:39.500", "-3-"),
                                         pairLine(1, 2, "0:19.000", "0:39.000", "-1-"),
                                         pairLine(2, 4, "DNF", "", "-2-"),
                                     }));
}

// The keys of the list in order: a time, "00000.000" for no usable time, or
// a status key, each with the racer's bib.
std::vector<std::pair<int, std::string>> listKeys(const FinishOrder& report, int count) {
    std::vector<std::pair<int, std::string>> keys;
    for (int i = 1; i <= count; ++i) {
        const std::string& entry = report.RunLines[static_cast<std::size_t>(i)];
        keys.emplace_back(static_cast<int>(SafeVal(entry.substr(0, 4))), TrimStr(entry.substr(10)));
    }
    return keys;
}

// A racer with no time and no status stays in the list of a race whose two
// courses start together, keyed as having no usable time; a single list
// leaves him out. Racers with a time or a status keep their own keys.
TEST(FinishOrderReport, ARacerWithoutTimeOrStatusIsListedOnlyWhenBothCoursesStartTogether) {
    const std::vector<std::pair<int, std::string>> timed = {{1, "00061.00"}, {3, "E2DNF"}, {4, "E1DSQ"}};
    struct Case {
        std::string trigger;
        std::vector<std::pair<int, std::string>> keys;
    };
    const std::vector<Case> cases = {
        {"S", {{1, "00061.00"}, {2, "00000.000"}, {3, "E2DNF"}, {4, "E1DSQ"}}},
        {"T", {{1, "00061.00"}, {2, "00000.000"}, {3, "E2DNF"}, {4, "E1DSQ"}}},
        {"Y", {{1, "00061.00"}, {4, "E1DSQ"}, {3, "E2DNF"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        // The list names bib 5 too, a racer never imported: four racers are walked.
        FinishOrderRace f({"1-5"}, 0, c.trigger);
        f.race.CurRun = 1;
        f.save({{1, 1, 1, "00061.00", "", "00061.00"},
                {2, 2, 1, "", "", ""},
                {3, 3, 1, "", "", "", "DNF"},
                {4, 4, 1, "00062.00", "", "", "", "DSQ"}});
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(f.race, 5, RacerRec{}); }).ok());
        f.util.UtilCats = {0, 1};
        f.util.UtilCatCount = 1;
        f.ui.buttonAnswers = {2};  // the total
        int bestOf = 0;
        const int count = f.report.TotalOrBestReport("01800.00", bestOf);
        EXPECT_EQ(count, static_cast<int>(c.keys.size()));
        EXPECT_EQ(listKeys(f.report, count), c.keys);
    }
}

// A run-1 status outranks a time standing in the total of the total
// ordering, and a run-2 status comes before it; the best-of ordering keeps a
// disqualified racer's time and leaves out a racer whose best is no time.
TEST(FinishOrderReport, AStatusAgainstATimeStandingInTheTotalByOrdering) {
    struct Case {
        int button;  // 1 best of, 2 total
        std::vector<std::pair<int, std::string>> keys;
    };
    const std::vector<Case> cases = {
        {2, {{1, "00061.00"}, {3, "E1DNF"}, {2, "E2DSQ"}}},
        {1, {{1, "00061.00"}, {2, "00120.00"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        FinishOrderRace f({"1-3"}, 0);
        f.save({{1, 1, 1, "00030.00", "00031.00", "00061.00"},
                {2, 2, 1, "00060.00", "00060.00", "00120.00", "DSQ"},
                {3, 3, 1, "00030.00", "", "00000.00", "", "DNF"}});
        f.util.UtilCats = {0, 1};
        f.util.UtilCatCount = 1;
        f.ui.buttonAnswers = {c.button};
        int bestOf = 0;
        const int count = f.report.TotalOrBestReport("01800.00", bestOf);
        EXPECT_EQ(bestOf, c.button == 1 ? -1 : 0);
        EXPECT_EQ(listKeys(f.report, count), c.keys);
    }
}

// In the best-of ordering a racer disqualified in run 1 shows the time his
// best-of value holds, up to 999 s; a value above that is no time and shows
// blank.
TEST(FinishOrderReport, ABestOfValueBesideARunOneStatusShowsUpTo999Seconds) {
    FinishOrderRace f({"1-2"}, 0);
    f.save({{1, 1, 1, "00059.00", "", "00059.00", "DSQ"}, {2, 2, 1, "00060.00", "", "01800.00", "DSQ"}});
    f.ui.inputAnswers = {InputBoxAnswer{1, "GS Men"}, InputBoxAnswer{1, "1"}};
    f.ui.buttonAnswers = {1, 1, 1, 1};  // best of
    f.report.FinishOrderReport();
    const auto one = f.linesWith("Racer 1 ");
    const auto two = f.linesWith("Racer 2 ");
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(one[0].substr(one[0].size() - 8), " 0:59.00");
    EXPECT_EQ(two[0].substr(two[0].size() - 8), "        ");
}

// From run 2 on, a racer with run 1 only follows the racers with two runs:
// by his run-1 time plus the 1800 s substitute in the total ordering, by the
// smaller of his run-1 time and 1800 s in the best-of ordering. In run 1 his
// total is his key. A run 1 that holds a status of its own (a hand time,
// "HND") is keyed by the total in either run.
TEST(FinishOrderReport, ARacerWithRunOneOnlyIsKeyedByOrderingAndRun) {
    struct Case {
        int curRun;
        int button;  // 1: best of, 2: total
        std::string e1;
        std::string key;
        std::string stat1 = {};
    };
    const std::vector<Case> cases = {
        {2, 1, "00061.00", "00061.00"},        {2, 1, "01799.99", "01799.99"},
        {2, 1, "01850.00", "01800.00"},        {2, 2, "00061.00", "01861.00"},
        {2, 2, "01850.00", "03650.00"},        {1, 1, "00061.00", "00061.00"},
        {1, 2, "00061.00", "00061.00"},        {2, 2, "00061.37", "00061.37", "HND"},
        {2, 1, "01850.00", "01850.00", "HND"}, {1, 2, "00061.37", "00061.37", "HND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.curRun) + " " + std::to_string(c.button) + " " + c.e1 + " '" + c.stat1 + "'");
        FinishOrderRace f({"1-1"}, 0);
        f.race.CurRun = static_cast<std::int16_t>(c.curRun);
        f.save({{1, 1, 1, c.e1, "", c.e1, c.stat1}});
        f.util.UtilCats = {0, 1};
        f.util.UtilCatCount = 1;
        f.ui.buttonAnswers = {c.button};
        int bestOf = 0;
        ASSERT_EQ(f.report.TotalOrBestReport("01800.00", bestOf), 1);
        EXPECT_EQ(bestOf, c.button == 1 ? -1 : 0);
        EXPECT_EQ(listKeys(f.report, 1), (std::vector<std::pair<int, std::string>>{{1, c.key}}));
    }
}

// In run 2 a paired racer without a run-2 time, or with a run-2 status
// beginning with D, loses the pair whatever his total; in run 1 his missing
// run 2 does not count against him, nor does a run-2 status of another kind.
TEST(FinishOrderReport, APairedRacerWithoutAValidRunTwoLosesFromRunTwoOn) {
    struct Case {
        int curRun;
        std::string e2, stat2;
        std::string markA, markB;
    };
    const std::vector<Case> cases = {
        {2, "00020.000", "", "WIN", ""},    {2, "", "", "", "WIN"},
        {2, "", "DSQ", "", "WIN"},          {2, "", "DNF", "", "WIN"},
        {2, "00020.000", "DSQ", "", "WIN"}, {1, "", "", "WIN", ""},
        {1, "", "DSQ", "WIN", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.curRun) + " '" + c.e2 + "' '" + c.stat2 + "'");
        FinishOrderRace f({"1-1", "2-2"}, 0, "S");
        f.race.RaceType = 3;
        f.race.DualType = 1;
        f.race.ParRound = 2;
        f.race.KeepDecimals = 3;
        f.race.CurRun = static_cast<std::int16_t>(c.curRun);
        f.save(
            {{1, 1, 1, "00019.000", c.e2, "00019.000", "", c.stat2}, {2, 1, 2, "00020.000", "00020.000", "00040.000"}});
        ASSERT_NO_FATAL_FAILURE(f.pickParallelRace("Final"));
        // Both together: Yes; the total; bib pads: No; no copy.
        f.ui.buttonAnswers = {2, 2, 0, 1};
        f.report.FinishOrderReport();
        const auto a = f.linesWith("Racer 1 ");
        const auto b = f.linesWith("Racer 2 ");
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        // The mark stands one blank after the 8-character total column.
        auto markOf = [](const std::string& l) { return TrimStr(l.substr(4 + 68 + 8)); };
        EXPECT_EQ(markOf(a[0]), c.markA) << a[0];
        EXPECT_EQ(markOf(b[0]), c.markB) << b[0];
    }
}

TEST(FinishOrderReport, TheCopyOut) {
    FinishOrderRace f({"1-2"}, 0);
    f.save({{1, 1, 1, "00030.00", "00031.00", "00061.00"}, {2, 2, 1, "00029.00", "00031.00", "00060.00"}});
    const std::string target = f.dir.file("copy.RTF");
    f.windows.saveAnswer = target;
    f.ui.inputAnswers = {InputBoxAnswer{1, "GS"}, InputBoxAnswer{1, "1"}};
    f.ui.buttonAnswers = {1, 2, 0, 0};
    f.report.FinishOrderReport();
    EXPECT_EQ(TempDir::readFile(target), TempDir::readFile(f.writer.ReportPath));
    EXPECT_EQ(f.ui.lastBoxText(), "Report has been  successfully copied out");
    EXPECT_EQ(f.windows.saveTitles, std::vector<std::string>{"Indicate Location to COPY File to"});
}

// A long list: pages of 57 lines, then 63, each ended by its footer and a
// form feed; the racer lines come in blocks of 42, then 48, with empty lines
// between the blocks.
TEST(FinishOrderReport, PagesOfALongList) {
    FinishOrderRace f({"1-120"}, 0);
    std::vector<Result> results;
    for (int bib = 1; bib <= 120; ++bib) {
        const std::string t = secondsText(60 + bib * 0.25, 2);
        results.push_back({bib, bib, 1, t, "", t});
    }
    f.race.CurRun = 1;
    f.save(results);
    f.ui.inputAnswers = {InputBoxAnswer{1, "GS"}, InputBoxAnswer{1, "1"}};
    f.ui.buttonAnswers = {1, 2, 0, 1};
    f.report.FinishOrderReport();
    const std::string bytes = TempDir::readFile(f.writer.ReportPath);
    std::vector<std::string> pages;
    for (std::size_t at = 0, ff; (ff = bytes.find('\f', at)) != std::string::npos; at = ff + 1)
        pages.push_back(bytes.substr(at, ff - at));
    ASSERT_EQ(pages.size(), 3u);
    // Lines between the form feeds (the line end after a form feed belongs
    // to the page before): the page's counted lines, less the 3 its header
    // starts the count at, and the footer's 6.
    auto lineCount = [](std::string page) {
        if (page.rfind("\r\n", 0) == 0) page.erase(0, 2);
        return static_cast<int>(std::count(page.begin(), page.end(), '\n')) + 1;
    };
    EXPECT_EQ(lineCount(pages[0]), 57 - 3 + 6);
    EXPECT_EQ(lineCount(pages[1]), 63 - 3 + 6);
    EXPECT_EQ(lineCount(pages[2]), 63 - 3 + 6);
    // Every racer once, in finish order.
    int next = 1;
    for (const auto& l : f.reportLines()) {
        if (l.find("Racer ") == std::string::npos) continue;
        EXPECT_NE(l.find(" Racer " + std::to_string(next) + " "), std::string::npos) << l;
        ++next;
    }
    EXPECT_EQ(next, 121);
    // Blocks of 42 and 48 racers, two empty lines before each later block
    // (the first racer follows the heading's empty line and his block's).
    std::vector<int> afterTwoEmpty;
    const auto lines = f.reportLines();
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const auto at = lines[i].find(" Racer ");
        if (at == std::string::npos || !TrimStr(lines[i - 1]).empty() || !TrimStr(lines[i - 2]).empty()) continue;
        afterTwoEmpty.push_back(static_cast<int>(SafeVal(lines[i].substr(at + 7, 3))));
    }
    EXPECT_EQ(afterTwoEmpty, (std::vector<int>{1, 43, 91}));
    // The category question's notice carries the warning alone.
    const auto flashes = f.ui.ofKind("flash");
    ASSERT_FALSE(flashes.empty());
    EXPECT_EQ(TrimStr(flashes[0].text), "DO NOT PRINT MALE and FEMALE CATEGORIES TOGETHER UNLESS REQUIRED");
}

}  // namespace
}  // namespace vexal::test
