// The category list print-out of F2: its lines in the timing log, the form
// feeds around it on the activity printer and its refusals.

#include "reports/category_print.h"

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "scripted_printer.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

using Lines = std::vector<std::string>;

// Builds a record with the padded field widths the list line reads, so a test can compare
// catListLine of the same arguments with what was logged. An argument left empty makes a blank
// field, not a zero time.
RacerRec racer(int bib, const std::string& name, const std::string& e1, const std::string& st1,
               const std::string& e2 = "", const std::string& total = "") {
    RacerRec r;
    r.Start1 = PutRight("", std::to_string(bib), 3);
    // Start 2 mirrors start 1 so that swapped columns would show: bib 7 gets 54 and bib 12 gets
    // 49. Past bib 61 the number turns negative, and 130 gives -69, which still fills three
    // characters.
    r.Start2 = PutRight("", std::to_string(61 - bib), 3);
    r.Bib = PutRight("", std::to_string(bib), 4);
    r.Name = PutField("", name, 1, 30);
    r.E1Sec = PutField("", e1, 1, 9);
    r.Stat1 = PutField("", st1, 1, 3);
    r.E2Sec = PutField("", e2, 1, 9);
    r.Total = PutField("", total, 1, 9);
    return r;
}

TEST(CategoryListLineTest, CellsShowTimesStatusesOrBlanks) {
    // Columns: 1-3 start 2, 7-9 start 1, 12-15 bib, 18-46 name, 49-57 run 1,
    // 60-68 run 2, 71-79 total.
    struct Case {
        RacerRec r;
        std::string line;
    };
    // Times are stored as seconds and shown as minutes: 00085.34 becomes 1:25.34 and 00175.35
    // becomes 2:55.35. The name field holds 30 characters but its column 29, so the long name ends
    // at "Christoph".
    const std::vector<Case> cases = {
        {racer(7, "Lee Ann", "00085.34", "", "00090.01", "00175.35"),
         " 54     7     7  Lee Ann" + std::string(22, ' ') + "    1:25.34    1:30.01    2:55.35"},
        // A status wins over a time; the total never shows one.
        {racer(12, "Ngata-Müller Wiremu Christopherson", "00085.34", "DNF"),
         " 49    12    12  Ngata-Müller Wiremu Christoph     DNF   " + std::string(22, ' ')},
        {racer(3, "", "", ""), " 58     3     3" + std::string(64, ' ')},
        // Run 2's own status beside a run-1 time, in category 2's numbers.
        {[] {
             // racer() takes no run-2 status, so it is set afterwards. DSQ then hides the 64.87 of
             // run 2, while the total, already in minutes, is shown unchanged.
             RacerRec r = racer(21, "Berger Anna", "00062.13", "", "00064.87", "1:02.13");
             r.Stat2 = "DSQ";
             return r;
         }(),
         " 40    21    21  Berger Anna" + std::string(18, ' ') + "    1:02.13     DSQ   " + "    1:02.13"},
        // After run 1 the total is kept as minutes and seconds.
        {racer(8, "Lee Ann", "00083.45", "", "", "1:23.45"),
         " 53     8     8  Lee Ann" + std::string(22, ' ') + "    1:23.45" + std::string(11, ' ') + "    1:23.45"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(catListLine(c.r), c.line);
        // The width is counted in characters, since the ü of the second case takes more than one
        // byte in UTF-8 and size() would exceed 79 there.
        EXPECT_EQ(textLength(catListLine(c.r)), 79);
    }
    EXPECT_EQ(std::string(CatListHeading2).size(), 78u);
}

// Members are constructed in declaration order, so whatever boxes or activity is given must stay
// declared above it.
class CategoryPrintTest : public ::testing::Test {
protected:
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    PrinterSelection sel;
    ScriptedPrinter printer;
    ActivityPrinter activity{boxes, sel, printer};
    TempDir dir;
    RaceSettings race;

    void SetUp() override {
        texts.LoadButtonTexts();
        race.RaceFilePath = dir.file("Cup.cfg");
        race.NumCats = 1;
        // Categories count from 1, so a single category needs two elements.
        race.Cats.resize(2);
        race.cat(1).CatBibList = "1-60";
        race.CurCat[0] = 1;
        race.CurRun = 1;
        for (int bib = 1; bib <= 60; ++bib)
            ASSERT_TRUE(test::inPass([&] {
                            return WriteRacerRec(race, bib, racer(bib, "Racer " + std::to_string(bib), "", ""));
                        }).ok());
        printer.installed = {"Desk Laser", "Generic / Text Only"};
        activity.ListPrinters();
        // LogOnly 0 leaves printing on; the refusal test sets -1 to turn it off.
        sel.LogOnly = 0;
        sel.PrinterIndex = activity.SelectPrinter("Desk Laser");
    }
    Lines logLines() const {
        Lines out;
        if (!std::filesystem::exists(dir.file("Cup.log"))) return out;
        std::string bytes = TempDir::readFile(dir.file("Cup.log"));
        // Splits at each CR LF and drops the ending. For " \r\nA\r\n" the position goes 0, 3, 6
        // and stops at the size, so the final ending adds no empty entry.
        for (size_t at = 0; at < bytes.size();) {
            size_t end = bytes.find("\r\n", at);
            out.push_back(bytes.substr(at, end - at));
            at = end + 2;
        }
        return out;
    }
};

// A refusal is told in a box while the returned status stays ok, so the box text is what tells it
// from a print. It comes before the first form feed, hence no jobs at all.
TEST_F(CategoryPrintTest, RefusalsLogNothing) {
    race.CurCat[0] = 0;
    ASSERT_TRUE(PrintCatList(race, activity, boxes, {}).ok());
    EXPECT_EQ(ui.lastBoxText(), "Load Category First - Use 'F1' in Gate");
    // The category is restored so that only LogOnly can cause the second refusal.
    race.CurCat[0] = 1;
    sel.LogOnly = -1;
    ASSERT_TRUE(PrintCatList(race, activity, boxes, {}).ok());
    EXPECT_EQ(ui.lastBoxText(), "Printing is turned off - See F3 - Chng Lmts");
    EXPECT_TRUE(logLines().empty());
    EXPECT_TRUE(printer.jobs.empty());
}

TEST_F(CategoryPrintTest, TheWholeCategoryBetweenTwoFormFeeds) {
    ui.buttonAnswers = {1};  // "No": every bib of the category
    ASSERT_TRUE(PrintCatList(race, activity, boxes, {}).ok());
    EXPECT_EQ(ui.ofKind("button").at(0).text, "Include Only Valid Racers for Run 1");
    Lines log = logLines();
    // Six heading lines, 60 racers and one page-break line make 67.
    ASSERT_EQ(log.size(), 6u + 60u + 1u);
    EXPECT_EQ(Lines(log.begin(), log.begin() + 6),
              (Lines{" ", std::string(31, ' ') + "RACER CATEGORY < 1 >", " ", CatListHeading1, CatListHeading2, " "}));
    EXPECT_EQ(log[6], catListLine(racer(1, "Racer 1", "", "")));
    // The 57th racer line is preceded by an empty line.
    EXPECT_EQ(log[6 + 55], catListLine(racer(56, "Racer 56", "", "")));
    EXPECT_EQ(log[6 + 56], " ");
    EXPECT_EQ(log[6 + 57], catListLine(racer(57, "Racer 57", "", "")));
    // Each log line is also one printer job, and the two form feeds are jobs without a log line:
    // 67 + 2 = 69.
    ASSERT_EQ(printer.jobs.size(), log.size() + 2);
    EXPECT_EQ(printer.jobs.front().bytes, "\f\r\n");
    EXPECT_EQ(printer.jobs.back().bytes, "\f\r\n");
    EXPECT_EQ(ui.lastBoxText(), "Category Printed");
}

// Every page of the list after the first holds 61 racer lines: an empty line
// stands before the 57th racer line and before every 61st after it.
TEST_F(CategoryPrintTest, AnEmptyLineBeforeRacer57AndEvery61stAfter) {
    race.cat(1).CatBibList = "1-130";
    // SetUp wrote records for bibs 1 to 60 only, so the longer bib list needs the rest.
    for (int bib = 61; bib <= 130; ++bib)
        ASSERT_TRUE(test::inPass([&] {
                        return WriteRacerRec(race, bib, racer(bib, "Racer " + std::to_string(bib), "", ""));
                    }).ok());
    ui.buttonAnswers = {1};  // "No": every bib of the category
    ASSERT_TRUE(PrintCatList(race, activity, boxes, {}).ok());
    const Lines log = logLines();
    std::vector<int> after;  // the racers that follow an empty line
    // The scan starts at 7 because racer 1, at index 6, follows the heading's own empty line. An
    // index becomes a racer number by taking off 5 and the empty lines so far, this one included:
    // 63 - 5 - 1 = 57 and 125 - 5 - 2 = 118.
    for (std::size_t i = 7; i < log.size(); ++i)
        if (log[i - 1] == " ") after.push_back(static_cast<int>(i) - 5 - static_cast<int>(after.size() + 1));
    EXPECT_EQ(after, (std::vector<int>{57, 118}));
    EXPECT_EQ(log.size(), 6u + 130u + 2u);
}

TEST_F(CategoryPrintTest, ValidRacersInStartOrderOnAGenericPrinterWithoutFormFeeds) {
    sel.PrinterIndex = activity.SelectPrinter("Generic / Text Only");
    ui.buttonAnswers = {2};  // "Yes": the run's start order
    // The start order decides both who is listed and in what sequence: 9 stays ahead of 4, and the
    // 0 between them yields no line.
    ASSERT_TRUE(PrintCatList(race, activity, boxes, {9, 0, 4}).ok());
    Lines log = logLines();
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[6], catListLine(racer(9, "Racer 9", "", "")));
    EXPECT_EQ(log[7], catListLine(racer(4, "Racer 4", "", "")));
    for (const auto& job : printer.jobs) EXPECT_NE(job.bytes, "\f\r\n");
    // Six heading lines and two racers, with nothing added for form feeds.
    EXPECT_EQ(printer.jobs.size(), 8u);
}

// No button answer is scripted, which stands for the cancel. The opening form feed goes out before
// the question, so it is the one job left; neither heading nor closing feed follows, and the
// status is still ok.
TEST_F(CategoryPrintTest, CancelAfterTheFirstFormFeedLogsNothing) {
    ASSERT_TRUE(PrintCatList(race, activity, boxes, {}).ok());
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(printer.jobBytes(), (Lines{"\f\r\n"}));
}

}  // namespace
}  // namespace vexal::test
