// The frame the utility reports share, on a real race in a temporary folder:
// the category question, the racer list and start order (records read, never
// written), the report settings and path of each kind, the title block, and
// the small text helpers.

#include "reports/report_frame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>

#include "common/error_state.h"
#include "common/path_routines.h"
#include "common/texts.h"
#include "common/written_names.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "reports/report_ports.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/plants.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

struct FrameFixture : ReportPorts {
    // Category 1: bibs 1-5, 9 and the open range 12-; category 2: 20-22 with a bib pad of 100.
    FrameFixture() {
        texts.LoadButtonTexts();
        texts.LoadMsgTable();
        std::filesystem::create_directories(dir.path() / "GS.2026");
        race.RaceFilePath = (dir.path() / "GS.2026" / "GS Men.cfg").string();
        race.NumCats = 2;
        race.CatsCreated = 1;
        race.Cats.assign(3, CategorySettings{});
        race.cat(1).CatBibList = "1-5,9,12-";
        race.cat(1).CatRacers = 7;
        race.cat(2).CatBibList = "20-22";
        race.cat(2).CatRacers = 3;
        race.cat(2).CatBibPad = 100;
        for (int c = 1; c <= 2; ++c) {
            race.CurCat[0] = static_cast<std::int16_t>(c);
            EXPECT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        }
        for (int bib : {1, 2, 3, 4, 5, 9, 12, 20, 21, 22}) {
            RacerRec r;
            // Bib 3's record was never completed: its bib text is blank.
            if (bib != 3) r.Bib = std::string(4 - std::to_string(bib).size(), ' ') + std::to_string(bib);
            r.Start1 = std::string(3 - std::to_string(bib % 20).size(), ' ') + std::to_string(bib % 20);
            EXPECT_TRUE(test::inPass([&] { return WriteRacerRec(race, bib, r); }).ok());
        }
    }
    void type(std::initializer_list<std::string> answers) {
        for (const auto& a : answers) ui.inputAnswers.push_back(InputBoxAnswer{1, a});
    }
    int shownWith(const std::string& words) const {
        int n = 0;
        for (const auto& b : ui.shown)
            if (b.text.find(words) != std::string::npos) ++n;
        return n;
    }
    void choose(std::initializer_list<int> cats) {
        util.UtilCats = {0};
        util.UtilCatPads = {0};
        for (int c : cats) {
            util.UtilCats.push_back(c);
            util.UtilCatPads.push_back(race.cat(c).CatBibPad);
        }
        util.UtilCatCount = static_cast<int>(cats.size());
        util.UtilRacerCount = util.CountSelectedRacers();
    }
};

TEST(ReportFrame, TheCategoryQuestion) {
    {
        // Cancelled at the first question: no report and nothing chosen; the
        // category typed after it is never asked for.
        FrameFixture f;
        f.ui.inputAnswers.push_back(InputBoxAnswer{0, "2"});
        f.type({"1"});
        f.ui.buttonAnswers = {0, 1};
        // A Cancel that did not end the question would ask for ever below.
        ASSERT_EQ(f.util.AskCategoryList(6501, 6502, 6503, ChangeExt(f.race.RaceFilePath, "RPT")), 0);
        EXPECT_EQ(f.util.UtilCatCount, 0);
        EXPECT_EQ(f.ui.ofKind("input").size(), 1u);
        EXPECT_FALSE(f.ui.flashVisible);
    }
    {
        // A number outside the race, then 2, then 2 again, another: Yes; 1; another: No.
        FrameFixture f;
        f.type({"7", "2", "2", "1"});
        // Every message takes its Okay; Yes (the cancel button) to another
        // category twice, then No.
        f.ui.buttonAnswers = {0, 0, 0, 0, 1};
        EXPECT_EQ(f.util.AskCategoryList(6501, 6502, 6503, ChangeExt(f.race.RaceFilePath, "RPT")), -1);
        EXPECT_EQ(f.util.UtilCatCount, 2);
        EXPECT_EQ(f.util.UtilCats[1], 2);
        EXPECT_EQ(f.util.UtilCats[2], 1);
        EXPECT_EQ(f.util.UtilCatPads[1], 100);
        EXPECT_EQ(f.shownWith("No Such Category"), 1);
        EXPECT_EQ(f.shownWith("CATEGORY ALREADY ENTERED"), 1);
        EXPECT_FALSE(f.ui.flashVisible);
    }
    {
        // Cancelled at the second question: no report, though one category was taken.
        FrameFixture f;
        f.type({"1"});
        f.ui.buttonAnswers = {0};
        EXPECT_EQ(f.util.AskCategoryList(6401, 6402, 6403, "x.ANA"), 0);
        EXPECT_EQ(f.util.UtilCatCount, 1);
    }
    // The EET calculation takes one category, without its pad, and names its output file.
    FrameFixture f;
    f.type({"2"});
    EXPECT_EQ(f.util.AskCategoryList(6202, 6201, 2928, f.dir.file("GS Men.EET")), -1);
    EXPECT_EQ(f.util.UtilCatCount, 1);
    EXPECT_EQ(f.util.UtilCatPads[1], 0);
    std::string notice;
    for (const auto& line : f.ui.lastFlash.lines) notice += line + "\n";
    EXPECT_NE(notice.find("< GS Men.EET >"), std::string::npos) << notice;
}

// The racer list takes its bibs from the bib lists (a blank bib text
// included); too many racers for the count keeps the first ones.
TEST(ReportFrame, TheRacerListAndTheStartOrder) {
    FrameFixture f;
    f.choose({1, 2});
    EXPECT_EQ(f.util.UtilRacerCount, 10);
    f.util.BuildStartOrder(1);
    EXPECT_EQ(f.util.UtilBibs, (std::vector<int>{0, 1, 2, 3, 4, 5, 9, 12, 20, 21, 22}));
    EXPECT_EQ(f.util.UtilBibPads, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, -100, -100, -100}));
    // Start positions: bib % 20, so 20 has none and 21, 22 share 1 and 2 with bibs 1 and 2;
    // 12 lies beyond the ten positions of the list.
    EXPECT_EQ(f.util.UtilStartOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 0, 0, 9, 0}));
    EXPECT_EQ(f.util.UtilStartCount, 6);

    f.choose({1, 2});
    f.util.UtilRacerCount = 8;
    f.util.LoadSelectedRacers();
    EXPECT_EQ(f.util.UtilBibs, (std::vector<int>{0, 1, 2, 3, 4, 5, 9, 12, 20}));
    EXPECT_EQ(f.shownWith("TOO MANY RACERS FOR RESULT BIBS ARRAY"), 1);
}

// In a report on run 2 a racer without a run-2 start counts as not started,
// but his record is never written: he may start later.
TEST(ReportFrame, RacersNotStartedInRunTwoAreReadSoAndLeftAlone) {
    FrameFixture f;
    RacerRec started = ReadRacerRec(f.race, 2).value();
    started.S2Tod = 36000;
    started.Start2 = "  1";
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(f.race, 2, started); }).ok());
    RacerRec out = ReadRacerRec(f.race, 4).value();
    out.S2Tod = 36030;
    out.Start2 = "  2";
    out.Stat2 = "DNF";
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(f.race, 4, out); }).ok());
    RacerRec waiting = ReadRacerRec(f.race, 5).value();
    waiting.Start2 = "  3";
    waiting.Sect[1].IntTod = 36100;
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(f.race, 5, waiting); }).ok());
    const std::string before = TempDir::readFile(racerFilePath(f.race.RaceFilePath));

    f.choose({1});
    f.util.UtilRun = 2;
    f.util.BuildStartOrder(2);
    EXPECT_EQ(TempDir::readFile(racerFilePath(f.race.RaceFilePath)), before);
    EXPECT_EQ(f.util.StartedBibAt(1), 1);
    EXPECT_EQ(f.util.StartedBibAt(2), 0);  // DNF
    EXPECT_EQ(f.util.StartedBibAt(3), 0);  // not started yet
    EXPECT_EQ(f.util.StartedBibAt(4), 0);  // nobody
    const RacerRec read = f.util.reportRacer(5);
    EXPECT_EQ(read.Stat2, "DNS");
    EXPECT_EQ(read.Sect[1].IntTod, -1);
    EXPECT_EQ(f.util.reportRacer(2).Stat2, "   ");
    f.util.UtilRun = 1;
    EXPECT_EQ(f.util.reportRacer(5).Stat2, "   ");
}

// A racer without a run-2 start reads as not started: the intermediate and
// speed-trap values of points 1 to 5 go, with the gaps of points 2 to 5; the
// start (point 0), point 6 and the gap at point 1 are kept.
TEST(ReportFrame, ANotStartedRunTwoClearsTheIntermediatePointsOnly) {
    FrameFixture f;
    RacerRec waiting = ReadRacerRec(f.race, 5).value();
    for (std::size_t k = 0; k < waiting.Sect.size(); ++k) {
        TimingPoint& p = waiting.Sect[k];
        p.IntTod = 36100 + static_cast<double>(k);
        p.TrapTod = 36200 + static_cast<double>(k);
        p.IntSec = rec::fitText("00010.0" + std::to_string(k), 9);
        p.IntDif = rec::fitText("00001.0" + std::to_string(k), 9);
        p.TrapSpd = rec::fitText("88.0" + std::to_string(k), 6);
    }
    waiting.F2Tod = 36300;
    waiting.E2Sec = rec::fitText("00045.00", 9);
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(f.race, 5, waiting); }).ok());
    f.choose({1});
    f.util.UtilRun = 2;
    const RacerRec read = f.util.reportRacer(5);
    EXPECT_DOUBLE_EQ(read.F2Tod, -1);
    EXPECT_EQ(read.E2Sec, rec::blanks(9));
    for (std::size_t k = 0; k < read.Sect.size(); ++k) {
        const bool cleared = k >= 1 && k <= 5;
        const TimingPoint& was = waiting.Sect[k];
        const TimingPoint& p = read.Sect[k];
        EXPECT_DOUBLE_EQ(p.IntTod, cleared ? -1 : was.IntTod) << k;
        EXPECT_DOUBLE_EQ(p.TrapTod, cleared ? -1 : was.TrapTod) << k;
        EXPECT_EQ(p.IntSec, cleared ? rec::blanks(9) : was.IntSec) << k;
        EXPECT_EQ(p.TrapSpd, cleared ? rec::blanks(6) : was.TrapSpd) << k;
        EXPECT_EQ(p.IntDif, k >= 2 && k <= 5 ? rec::blanks(9) : was.IntDif) << k;
    }
}

// Whatever stands at the name the frame gives a printed copy of the timing
// log (a link, a second name of a file elsewhere, a FIFO, a folder) is never
// written through and never waited on: the report is refused with its file
// named. The frame names it and the report's first page opens it, as every
// utility report does.
TEST(ReportFrame, NoLogReportIsWrittenThroughWhatStandsAtItsName) {
    ::alarm(60);  // a FIFO waited on would hold the test: it ends it instead
    for (Plant plant : kEveryPlant) {
        SCOPED_TRACE(plantName(plant));
        FrameFixture f;
        TempDir elsewhere;
        const Planted planted(plant,
                              (f.dir.path() / "GS.2026" / ("GS Men." + std::string(written::LogReport.ext))).string(),
                              f.race.RaceFilePath, elsewhere);
        int page = 0, margin = 0, width = 0, count = 0;
        f.util.SetupReport("LOGFILE", page, margin, width, count, "");
        ASSERT_EQ(f.writer.ReportPath, planted.name());
        std::vector<std::string> said;
        bool refused = false;
        try {
            f.writer.OpenReport(f.util.frame.heading, 1, margin, width, count, f.writer.ReportPath);
            f.writer.ReportLine(f.util.frame.heading, "10:00:01.00 start 3", page, margin, width, count,
                                f.writer.ReportPath);
            f.writer.close();
        } catch (const std::exception& e) {
            refused = true;
            said.push_back(e.what());
        }
        planted.victimsKept();
        const std::string verdict = planted.verdict(refused, said);
        EXPECT_NE(verdict, "NEITHER") << (said.empty() ? std::string("nothing said") : said.front());
        std::cout << "log report (" << written::LogReport.ext << ") | " << plantName(plant) << " | " << verdict << "\n";
    }
    ::alarm(0);
}

TEST(ReportFrame, SettingsAndPathOfEachKind) {
    struct Case {
        std::string kind, printer, suffix;
        std::string ext;
        float size;
        int margin, bold, noHeader;
    };
    const std::vector<Case> cases = {
        {"ANALYSIS", "Office Laser", "_Analysis Cats 1_2 R1", "RTF", 11, 0, 1, 0},
        {"FINISHORDER", "Office Laser", "_Finish", "RTF", 10, 5, 1, 0},
        {"FINISHORDER", "Generic / Text Only", "_Finish", "RTF", 10, 0, 1, 0},
        {"CALCEET2", "Office Laser", "", "EE2", 11, 0, 0, 0},
        {"LOGFILE", "Office Laser", "", "LOG", 10, 0, 0, -1},
        {"OTHER", "Office Laser", "", "TMP", 10, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind + " on " + c.printer);
        FrameFixture f;
        f.util.PrinterName = c.printer;
        // What a report before this one left: a longer page, three top lines
        // for a printer whose margins were not asked, landscape, no header.
        f.writer.ReportPageLen = 66;
        f.writer.ReportTopLines = 3;
        f.writer.ReportOrient = 2;
        f.writer.ReportNoHeader = -1;
        f.writer.ReportBold = 1;
        int page = 9, margin = 9, width = 9, count = 9;
        f.util.SetupReport(c.kind, page, margin, width, count, c.suffix);
        EXPECT_EQ(f.writer.ReportTopLines, 0);
        EXPECT_EQ(f.writer.ReportOrient, 1);
        EXPECT_EQ(f.writer.ReportKind, c.kind);
        EXPECT_EQ(f.writer.ReportExt, c.ext);
        EXPECT_EQ(f.writer.ReportFontSize, c.size);
        EXPECT_EQ(margin, c.margin);
        EXPECT_EQ(f.writer.ReportBold, c.bold);
        EXPECT_EQ(f.writer.ReportNoHeader, c.noHeader);
        EXPECT_EQ(f.writer.ReportPageLen, 57);
        EXPECT_EQ(page, 0);
        EXPECT_EQ(width, 80);
        EXPECT_EQ(count, 0);
        // The race name before its first "."; a "." of the folder stays.
        EXPECT_EQ(f.writer.ReportPath, (f.dir.path() / "GS.2026" / ("GS Men" + c.suffix + "." + c.ext)).string());
    }
}

TEST(ReportFrame, TheTitleBlock) {
    {
        // An empty title is refused; the date line from the PC clock.
        FrameFixture f;
        f.clock.current = LocalDateTime{2027, 1, 23, 14, 5, 9, 0};
        f.type({"", "  Giant Slalom Men  "});
        EXPECT_EQ(f.util.AskReportTitle(), -1);
        EXPECT_EQ(f.shownWith("Name  of  Race Must Be Entered"), 1);
        EXPECT_EQ(f.util.frame.heading.titles[3], "Giant Slalom Men");
        EXPECT_EQ(f.util.frame.heading.titles[4], "DATE: 01-23-2027  TIME: 14:05:09");
    }
    {
        // Cancel, then Yes to leaving the utility.
        FrameFixture f;
        f.ui.buttonAnswers = {0};
        EXPECT_EQ(f.util.AskReportTitle(), 0);
    }
    {
        // Cancel, then No: the title typed before the Cancel is dropped, the
        // empty title is said and the title asked again.
        FrameFixture f;
        f.ui.inputAnswers.push_back(InputBoxAnswer{0, "Slalom"});
        f.type({"Slalom Ladies"});
        f.ui.buttonAnswers = {1};
        EXPECT_EQ(f.util.AskReportTitle(), -1);
        EXPECT_EQ(f.util.frame.heading.titles[3], "Slalom Ladies");
        EXPECT_EQ(f.ui.ofKind("input").size(), 2u);
        EXPECT_EQ(f.shownWith("Name  of  Race Must Be Entered"), 1);
    }
    {
        // A dual race asks nothing.
        FrameFixture f;
        f.race.DualType = 1;
        EXPECT_EQ(f.util.AskReportTitle(), -1);
        EXPECT_TRUE(f.ui.ofKind("input").empty());
        EXPECT_EQ(f.util.frame.heading.titles[3], "");
    }
    FrameFixture f;
    f.type({"", "Super G"});
    EXPECT_EQ(f.util.SetUtilityTitle(6012), -1);
    EXPECT_EQ(f.shownWith("Name of Race MUST be Entered"), 1);
    EXPECT_EQ(f.util.frame.heading.titles[2], "Equivalent Electronic Times (EET)");
    EXPECT_EQ(f.util.frame.heading.titles[3], "Super G");
    // The banner line the language files lack is the built-in one, said nowhere as missing.
    EXPECT_EQ(f.util.frame.heading.titles[1], "V E X A L   R A C E   T I M I N G");
    EXPECT_EQ(f.shownWith("Resource File Missing"), 0);
    EXPECT_EQ(f.util.SetUtilityTitle(6012), 0);
}

TEST(ReportFrame, TextHelpers) {
    EXPECT_EQ(CenterLine("ABCDE", 80), std::string(38, ' ') + "ABCDE");
    EXPECT_EQ(CenterLine("ABCDEFG", 80), std::string(36, ' ') + "ABCDEFG");
    EXPECT_EQ(CenterLine(std::string(85, 'x'), 80), std::string(80, 'x'));
    EXPECT_EQ(CatsFileLabel("1,3"), "Cats 1_3");
    EXPECT_EQ(CatsFileLabel("2"), "Cat 2");
    EXPECT_EQ(CatsFileLabel(""), "Cat ");
    EXPECT_EQ(TimeOfDayText(-1, 2, 0), "  :  :  .  ");
    EXPECT_EQ(TimeOfDayText(36061.5, 2, 1), "10:01:01.50");
}

}  // namespace
}  // namespace vexal::test
