// The analysis of competitors from the operator's answers to its report
// file: the categories, the limits (a maximum below the minimum asked
// again), the progress on the message list, the racer statistics with their
// checks, the report in finish order with two racers side by side, and the
// ways the operator can leave it.

#include "reports/competitor_analysis.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "common/cp1252.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "common/written_names.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"
#include "reports/report_ports.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/plants.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

struct AnalysisFixture : ReportPorts {
    CompetitorAnalysis analysis{util};
    std::vector<std::string>& viewed = windows.viewed;
    std::vector<std::string>& area = windows.area;
    int& areaHidden = windows.areaHidden;

    // One intermediate with a speed trap after it; bib 1 reaches it in 8 s.
    AnalysisFixture() {
        texts.LoadButtonTexts();
        texts.LoadMsgTable();
        race.RaceFilePath = dir.file("SL.cfg");
        race.NumCats = 1;
        race.CatsCreated = 1;
        race.CurRun = 1;
        race.IntCount = 1;
        race.TrapDistance[1] = 20;
        race.TimerLayout.FracLen = 2;
        race.Cats.assign(2, CategorySettings{});
        race.cat(1).CatBibList = "1-3";
        race.cat(1).CatRacers = 3;
        race.CurCat[0] = 1;
        EXPECT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        struct R {
            int bib;
            std::string e1, int1, spd, stat;
        };
        for (const R& x : std::vector<R>{{1, "00061.00", "00008.00", " 80.5", ""},
                                         {2, "00060.00", "00030.00", " 81.0", ""},
                                         {3, "", "00031.00", "", "DNF"}}) {
            RacerRec r;
            r.Bib = rightText(std::to_string(x.bib), 4);
            r.Start1 = rightText(std::to_string(x.bib), 3);
            r.Name = fitText("Racer " + std::to_string(x.bib), 30);
            r.NatClb = "SUI  ";
            r.E1Sec = fitText(x.e1, 9);
            r.Stat1 = fitText(x.stat, 3);
            r.S1Tod = 36000 + 30 * x.bib;
            r.Sect[1].IntSec = fitText(x.int1, 9);
            r.Sect[1].IntTod = r.S1Tod + SafeVal(x.int1);
            r.Sect[1].TrapSpd = fitText(x.spd, 6);
            EXPECT_TRUE(test::inPass([&] { return WriteRacerRec(race, x.bib, r); }).ok());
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
    bool reportHas(const std::string& line) const {
        for (const auto& l : reportLines())
            if (l == line) return true;
        return false;
    }
};

TEST(AnalyzeCompetitors, FromTheQuestionsToTheReport) {
    AnalysisFixture f;
    // Category 1, no other; analyse: Yes; limits 10 and 0 (refused), then 60;
    // statistics: Next, then Finish; RANK; continue: Yes; the title; no copy.
    f.ui.inputAnswers = {InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "10"}, InputBoxAnswer{1, "0"},
                         InputBoxAnswer{1, "60"}, InputBoxAnswer{1, "SL Men"}};
    f.ui.buttonAnswers = {1, 1, 0, 2, 1, 1};
    f.ui.longMessageAnswers = {2, 1};
    EXPECT_TRUE(f.analysis.AnalyzeCompetitors());

    EXPECT_EQ(f.ui.ofKind("long").size(), 2u);
    EXPECT_EQ(f.ui.ofKind("input").size(), 5u);
    // The progress line carries every column worked through.
    ASSERT_FALSE(f.area.empty());
    EXPECT_EQ(f.area.back(), "INT1 SPD1 FIN");
    EXPECT_EQ(TrimStr(f.area[3]), "( Minimum Interval= 10 , Maximum Interval= 60 )");
    EXPECT_GE(f.areaHidden, 1);

    // The report in finish order: 2 beside 1, then 3 alone.
    ASSERT_EQ(f.viewed, (std::vector<std::string>{f.dir.file("SL_Analysis Cat 1 R1.RTF")}));
    EXPECT_TRUE(f.reportHas(fitText("  2 " + fitText("Racer 2", 29) + " SUI  ", 40) + "  1 " + fitText("Racer 1", 29) +
                            " SUI  "));
    EXPECT_TRUE(f.reportHas(fitText("    Int1 0:30.00 (2)", 40) + "Int1 0:08.00 (1)"));
    EXPECT_TRUE(f.reportHas(fitText("    Spd1 81.0    (1)   Km/Hr", 40) + "Spd1 80.5    (2)   Km/Hr"));
    EXPECT_TRUE(
        f.reportHas(fitText("    FIN  1:00.00 (1)   Ia 0:30.00 (1)", 40) + "FIN  1:01.00 (2)   Ia 0:53.00 (2)   "));
    EXPECT_TRUE(f.reportHas(fitText("  3 " + fitText("Racer 3", 29) + " SUI  ", 40)));
    EXPECT_TRUE(f.reportHas(fitText("    FIN          (DNF) Ia         (DNF)", 40)));
    EXPECT_EQ(f.analysis.AnalysisByRank, -1);
    bool titled = false;
    for (const auto& l : f.reportLines()) titled = titled || l.find("ANALYSIS OF THE COMPETITORS") != std::string::npos;
    EXPECT_TRUE(titled);
}

// Run 2 of category 2, timed to the thousandth, with speed traps at the push
// start and at the finish: the run's own start and finish times of day with
// the timer's three decimals, the push and finish speed lines on screen and
// in the report, the run-2 times ranked (bib 13, fastest in run 1, has no
// run-2 start), and the report named for run 2.
TEST(AnalyzeCompetitors, RunTwoOfCategoryTwoWithTrapsAtThePushStartAndTheFinish) {
    AnalysisFixture f;
    f.race.NumCats = 2;
    f.race.CatsCreated = 2;
    f.race.Cats.assign(3, CategorySettings{});
    f.race.cat(1).CatBibList = "1-3";
    f.race.cat(1).CatRacers = 3;
    f.race.cat(2).CatBibList = "11-13";
    f.race.cat(2).CatRacers = 3;
    f.race.CurRun = 2;
    f.race.TimerLayout.FracLen = 3;
    f.race.TrapDistance[0] = 10;
    f.race.TrapDistance[6] = 15;
    ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
    struct R {
        int bib;
        double s2;
        std::string int1, e2, push, spd1, finSpd;
    };
    for (const R& x : std::vector<R>{{11, 43200.125, "00009.50", "00052.00", " 30.5", " 70.0", " 90.5"},
                                     {12, 43260.250, "00010.00", "00051.00", " 31.5", " 71.0", " 88.0"},
                                     {13, -1, "", "", "", "", ""}}) {
        RacerRec r;
        r.Bib = rightText(std::to_string(x.bib), 4);
        r.Start1 = rightText(std::to_string(x.bib - 10), 3);
        r.Start2 = rightText(std::to_string(14 - x.bib), 3);
        r.Name = fitText("Racer " + std::to_string(x.bib), 30);
        r.NatClb = "AUT  ";
        r.S1Tod = 36000 + 30 * x.bib;
        r.F1Tod = r.S1Tod + 45;
        r.E1Sec = fitText("00045.00", 9);
        r.S2Tod = x.s2;
        if (x.s2 > 0) {
            r.E2Sec = fitText(x.e2, 9);
            r.F2Tod = x.s2 + SafeVal(x.e2);
            r.Sect[0].TrapTod = x.s2 + 0.875;
            r.Sect[0].TrapSpd = fitText(x.push, 6);
            r.Sect[1].IntSec = fitText(x.int1, 9);
            r.Sect[1].IntTod = x.s2 + SafeVal(x.int1);
            r.Sect[1].TrapTod = r.Sect[1].IntTod + 0.5;
            r.Sect[1].TrapSpd = fitText(x.spd1, 6);
            r.Sect[6].TrapTod = r.F2Tod - 0.5;
            r.Sect[6].TrapSpd = fitText(x.finSpd, 6);
        }
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(f.race, x.bib, r); }).ok());
    }
    // Category 2; analyse: Yes; limits 5 and 40; statistics: Next, Next,
    // Finish; RANK; continue: Yes; the title; no copy.
    f.ui.inputAnswers = {InputBoxAnswer{1, "2"}, InputBoxAnswer{1, "5"}, InputBoxAnswer{1, "40"},
                         InputBoxAnswer{1, "GS Ladies"}};
    f.ui.buttonAnswers = {1, 1, 2, 1, 1};
    f.ui.longMessageAnswers = {2, 2, 1};
    ASSERT_TRUE(f.analysis.AnalyzeCompetitors());

    ASSERT_GE(f.area.size(), 3u);
    EXPECT_EQ(TrimStr(f.area[2]), "FOR Run < 2 >");
    EXPECT_EQ(f.area.back(), "PUSH INT1 SPD1 FIN SpdF");

    const auto shown = f.ui.ofKind("long");
    ASSERT_EQ(shown.size(), 3u);
    const std::string& first = shown[0].text;  // bib 11, in bib order
    for (const char* line : {"   Start: 12:00:00.125\n", "   Push : 12:00:01.000 = 30.5    (2  )\n",
                             "   Int1 : 12:00:09.625 = 0:09.50 (1  )\n", "   Spd1 : 12:00:10.125 = 70.0    (2  )\n",
                             "   FIN  : 12:00:52.125 = 0:52.00 (2  ) = 0:42.50 (2  )  > 40 Secs\n",
                             "   FinS : 12:00:51.625 = 90.5    (1  )\n"})
        EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
    const std::string& third = shown[2].text;  // bib 13, no run-2 start
    EXPECT_NE(third.find("   Start:   :  :  .   \n"), std::string::npos) << third;

    ASSERT_EQ(f.viewed, (std::vector<std::string>{f.dir.file("SL_Analysis Cat 2 R2.RTF")}));
    // Ranked: 12 beside 11, then 13 alone.
    EXPECT_TRUE(f.reportHas(fitText(" 12 " + fitText("Racer 12", 29) + " AUT  ", 40) + " 11 " +
                            fitText("Racer 11", 29) + " AUT  "));
    EXPECT_TRUE(f.reportHas(fitText("    Push 31.5    (1)   Km/Hr", 40) + "Push 30.5    (2)   Km/Hr"));
    EXPECT_TRUE(
        f.reportHas(fitText("    FIN  0:51.00 (1)   Ia 0:41.00 (1)", 40) + "FIN  0:52.00 (2)   Ia 0:42.50 (2)   "));
    EXPECT_TRUE(f.reportHas(fitText("    FinS 88.0    (2)   Km/Hr", 40) + "FinS 90.5    (1)   Km/Hr"));
    EXPECT_TRUE(f.reportHas(fitText(" 13 " + fitText("Racer 13", 29) + " AUT  ", 40)));
    EXPECT_TRUE(f.reportHas(fitText("    FIN          (DNS) Ia         (DNS)", 40)));
}

// A page holds whole blocks of two racers: 2 x (42 / block lines) racers on
// the first page, here 16 with blocks of 5 lines, 2 x (49 / 5) = 18 on every
// page after it, and no page is begun when no racer is left for it.
TEST(AnalyzeCompetitors, APageHoldsWholeBlocksOfTwoRacers) {
    struct Case {
        int racers;
        std::vector<int> perPage;
    };
    for (const Case& c : std::vector<Case>{{20, {16, 4}}, {34, {16, 18}}, {40, {16, 18, 6}}}) {
        SCOPED_TRACE(c.racers);
        AnalysisFixture f;
        f.race.cat(1).CatBibList = "1-" + std::to_string(c.racers);
        f.race.cat(1).CatRacers = c.racers;
        ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
        for (int bib = 4; bib <= c.racers; ++bib) {
            RacerRec r;
            r.Bib = rightText(std::to_string(bib), 4);
            r.Start1 = rightText(std::to_string(bib), 3);
            r.Name = fitText("Racer " + std::to_string(bib), 30);
            r.NatClb = "SUI  ";
            r.E1Sec = fitText(std::to_string(60 + bib) + ".00", 9);
            r.S1Tod = 36000 + 30 * bib;
            r.Sect[1].IntSec = fitText("00030.00", 9);
            r.Sect[1].IntTod = r.S1Tod + 30;
            r.Sect[1].TrapSpd = fitText(" 80.0", 6);
            ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(f.race, bib, r); }).ok());
        }
        f.ui.inputAnswers = {InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "10"}, InputBoxAnswer{1, "0"},
                             InputBoxAnswer{1, "60"}, InputBoxAnswer{1, "SL Men"}};
        f.ui.buttonAnswers = {1, 1, 0, 2, 1, 1};
        f.ui.longMessageAnswers = {2, 1};
        ASSERT_TRUE(f.analysis.AnalyzeCompetitors());
        const std::string bytes = cp1252ToUtf8(TempDir::readFile(f.writer.ReportPath));
        std::vector<int> racersOnPage(1, 0);
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t end = bytes.find('\n', at);
            const std::string l = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (l.find('\f') != std::string::npos) racersOnPage.push_back(0);
            for (std::size_t p = l.find("Racer "); p != std::string::npos; p = l.find("Racer ", p + 1))
                ++racersOnPage.back();
            if (end == std::string::npos) break;
            at = end + 1;
        }
        while (!racersOnPage.empty() && racersOnPage.back() == 0) racersOnPage.pop_back();
        EXPECT_EQ(racersOnPage, c.perPage);
        // The last page's footer ends the file: no page is begun after it.
        const std::size_t lastFeed = bytes.rfind('\f');
        ASSERT_NE(lastFeed, std::string::npos);
        EXPECT_EQ(bytes.substr(lastFeed + 1), "\r\n");
    }
}

// The racer statistics: times of day, values, ranks and the section checks.
TEST(AnalyzeCompetitors, RacerStatisticsCheckTheSectionTimes) {
    AnalysisFixture f;
    f.ui.inputAnswers = {InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "10"}, InputBoxAnswer{1, "50"}};
    f.ui.buttonAnswers = {1, 1};
    f.ui.longMessageAnswers = {0};
    // Cancel in the statistics ends the analysis as failed.
    EXPECT_FALSE(f.analysis.AnalyzeCompetitors());
    const auto shown = f.ui.ofKind("long");
    ASSERT_EQ(shown.size(), 1u);
    const std::string block = shown[0].text;
    EXPECT_NE(block.find("   Start: 10:00:30.00"), std::string::npos) << block;
    EXPECT_NE(block.find("   Int1 : 10:00:38.00 = 0:08.00 (1  )  < 10 Secs"), std::string::npos) << block;
    EXPECT_NE(block.find("   Spd1 : "), std::string::npos);
    EXPECT_EQ(block.find("Push"), std::string::npos) << "no trap at the push start";
    EXPECT_NE(block.find("= 0:53.00 (2  )  > 50 Secs"), std::string::npos) << block;
    EXPECT_TRUE(f.viewed.empty());
    EXPECT_GE(f.areaHidden, 1);
}

TEST(AnalyzeCompetitors, WaysOut) {
    {
        // No category: failed.
        AnalysisFixture f;
        EXPECT_FALSE(f.analysis.AnalyzeCompetitors());
    }
    {
        // Not to analyse after all, or a cancelled limit: done, nothing written.
        AnalysisFixture f;
        f.ui.inputAnswers = {InputBoxAnswer{1, "1"}};
        f.ui.buttonAnswers = {1, 0};
        EXPECT_TRUE(f.analysis.AnalyzeCompetitors());
        EXPECT_TRUE(f.viewed.empty());
    }
    {
        // RANK, then No to going on: the order is kept, no title is asked and
        // nothing is written.
        AnalysisFixture f;
        f.ui.inputAnswers = {InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "10"}, InputBoxAnswer{1, "60"},
                             InputBoxAnswer{1, "SL Men"}};
        f.ui.buttonAnswers = {1, 1, 2, 0};
        f.ui.longMessageAnswers = {1};
        EXPECT_TRUE(f.analysis.AnalyzeCompetitors());
        EXPECT_EQ(f.analysis.AnalysisByRank, -1);
        EXPECT_EQ(f.ui.ofKind("input").size(), 3u);
        EXPECT_TRUE(f.viewed.empty());
    }
    AnalysisFixture f;
    // Finish at once; the sort question cancelled.
    f.ui.inputAnswers = {InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "10"}, InputBoxAnswer{1, "60"}};
    f.ui.buttonAnswers = {1, 1, 0};
    f.ui.longMessageAnswers = {1};
    EXPECT_TRUE(f.analysis.AnalyzeCompetitors());
    EXPECT_EQ(f.ui.ofKind("long").size(), 1u);
    EXPECT_TRUE(f.viewed.empty());
}

// Whatever stands at the report's name when the analysis writes it (a link,
// a second name of a file elsewhere, a FIFO, a folder) is never written
// through and never waited on: the report is refused with its file named, or
// an ordinary file of the report's own takes the name.
TEST(AnalyzeCompetitors, NothingIsWrittenThroughWhatStandsAtTheReportsName) {
    ::alarm(60);  // a FIFO waited on would hold the test: it ends it instead
    for (Plant plant : kEveryPlant) {
        SCOPED_TRACE(plantName(plant));
        AnalysisFixture f;
        TempDir elsewhere;
        const Planted planted(plant, f.dir.file("SL_Analysis Cat 1 R1." + std::string(written::SuffixedReport.ext)),
                              racerFilePath(f.race.RaceFilePath), elsewhere);
        f.ui.inputAnswers = {InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "10"}, InputBoxAnswer{1, "0"},
                             InputBoxAnswer{1, "60"}, InputBoxAnswer{1, "SL Men"}};
        f.ui.buttonAnswers = {1, 1, 0, 2, 1, 1};
        f.ui.longMessageAnswers = {2, 1};
        bool refused = false;
        std::vector<std::string> said;
        try {
            f.analysis.AnalyzeCompetitors();
        } catch (const std::exception& e) {
            said.push_back(e.what());
        }
        refused = f.viewed.empty();
        for (const ShownBox& b : f.ui.shown) said.push_back(b.text);
        planted.victimsKept();
        const std::string verdict = planted.verdict(refused, said);
        EXPECT_NE(verdict, "NEITHER") << (said.empty() ? std::string("nothing said") : said.back());
        if (!refused) {
            EXPECT_TRUE(f.reportHas(fitText("  3 " + fitText("Racer 3", 29) + " SUI  ", 40)));
        }
        std::cout << "report (" << written::SuffixedReport.ext << "), the analysis | " << plantName(plant) << " | "
                  << verdict << "\n";
    }
    ::alarm(0);
}

}  // namespace
}  // namespace vexal::test
