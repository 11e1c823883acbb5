// The timing log with activity printing: the printer choice at the start of
// timing, each logged line as one raw job.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/boxes.h"
#include "reports/activity_printer.h"
#include "reports/timing_log.h"
#include "scripted_printer.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

using Lines = std::vector<std::string>;

class ActivityPrintingTest : public ::testing::Test {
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
    std::string race = dir.file("Cup.cfg");

    void SetUp() override {
        texts.LoadButtonTexts();
        printer.installed = {"Office", "Timing Desk "};
        printer.defaultName = "Office";
        activity.ListPrinters();
    }
    std::string log() const { return TempDir::readFile(dir.file("Cup.log")); }
    std::vector<std::string> texts_of(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& b : ui.ofKind(kind)) out.push_back(b.text);
        return out;
    }
};

TEST_F(ActivityPrintingTest, ListPrintersKeepsTrimmedNamesAndTheDefaultEntry) {
    EXPECT_EQ(sel.PrinterList, (Lines{"Office", "Timing Desk"}));
    EXPECT_EQ(sel.DefaultPrinterNo, 1);
    EXPECT_EQ(sel.PrinterName, "Office");
    EXPECT_EQ(sel.PrinterIndex, -1);

    // Two printers of the same trimmed name: the default points at the later
    // entry, choosing by name finds the first.
    // A listing leaves no printer chosen, whatever was chosen before it.
    sel.PrinterIndex = activity.SelectPrinter("Timing Desk");
    ASSERT_EQ(sel.PrinterIndex, 1);
    printer.installed = {"Label", " Label", "Office"};
    printer.defaultName = "Label";
    activity.ListPrinters();
    EXPECT_EQ(sel.PrinterIndex, -1);
    EXPECT_EQ(sel.DefaultPrinterNo, 2);
    EXPECT_EQ(activity.SelectPrinter("  Label "), 0);
    EXPECT_EQ(activity.SelectPrinter("Nowhere"), -1);

    // No printer at all: one empty entry, nothing chosen.
    printer.installed.clear();
    printer.defaultName.clear();
    activity.ListPrinters();
    EXPECT_EQ(sel.PrinterList, (Lines{""}));
    EXPECT_EQ(sel.DefaultPrinterNo, -1);
    EXPECT_EQ(sel.PrinterName, "");
    // No current printer: a job goes nowhere, also once the printers answer
    // again, until one is chosen.
    printer.installed = {"Label", " Label", "Office"};
    const std::size_t jobs = printer.jobs.size();
    activity.PrintRaw("nowhere");
    EXPECT_EQ(printer.jobs.size(), jobs);
}

TEST_F(ActivityPrintingTest, EachLoggedLineIsOneJobWhilePrintingIsOn) {
    ui.buttonAnswers = {2};            // "Both"
    ui.listAnswers = {"Timing Desk"};  // the printer
    ASSERT_TRUE(activity.ChooseActivityOutput(race));
    EXPECT_EQ(sel.LogOnly, 0);
    EXPECT_EQ(sel.PrinterIndex, 1);
    EXPECT_EQ(ui.ofKind("list").at(0).defaultButton, 1);  // the default printer offered first

    ASSERT_TRUE(test::inPass([&] { return activity.LogLine(race, "START  12  10:15:20.12", 0); }).ok());
    ASSERT_TRUE(test::inPass([&] { return activity.LogLine(race, "", 0); }).ok());
    ASSERT_TRUE(test::inPass([&] { return activity.LogLine(race, "A\r\nB\x03", 3); }).ok());
    ASSERT_TRUE(test::inPass([&] { return activity.LogLine(race, "Müller", 0); }).ok());
    EXPECT_EQ(printer.jobBytes(), (Lines{"START  12  10:15:20.12\r\n", " \r\n", "AB\r\n", "M\xFCller\r\n"}));
    for (const auto& job : printer.jobs) {
        EXPECT_EQ(job.printer, "Timing Desk ");
        EXPECT_EQ(job.document, "Vexal");
    }
    EXPECT_EQ(log(), "START  12  10:15:20.12\r\n \r\nAB\r\nM\xFCller\r\n");
}

TEST_F(ActivityPrintingTest, NothingIsPrintedWithLogOnlyOrWithoutAPrinter) {
    struct Case {
        int logOnly;
        int printerIndex;
    };
    for (Case c : {Case{-1, 1}, Case{0, -1}}) {
        sel.LogOnly = c.logOnly;
        sel.PrinterIndex = c.printerIndex;
        activity.SelectPrinter("Office");
        ASSERT_TRUE(test::inPass([&] { return activity.LogLine(race, "FINISH 7", 0); }).ok());
    }
    EXPECT_TRUE(printer.jobs.empty());
    EXPECT_EQ(log(), "FINISH 7\r\nFINISH 7\r\n");
}

TEST_F(ActivityPrintingTest, RawJobsKeepTheFormFeedAndDropOtherControlCharacters) {
    activity.SelectPrinter("Office");
    activity.PrintRaw("");
    activity.PrintRaw("\f");
    // A name from an imported file carrying printer commands (ESC, BEL, a C1 control).
    activity.PrintRaw(
        "Lee\x1B"
        "E\x07 Ann\xC2\x9B"
        "1;2m é");
    // Characters of the same lead byte beyond the controls stay: the degree
    // sign and the non-breaking space of a weather line.
    activity.PrintRaw(
        "-5\xC2\xA0\xC2\xB0"
        "C \xC2\xBD");
    EXPECT_EQ(printer.jobBytes(), (Lines{"\r\n", "\f\r\n", "LeeE Ann1;2m \xE9\r\n",
                                         "-5\xA0\xB0"
                                         "C \xBD\r\n"}));
}

TEST_F(ActivityPrintingTest, AnUnreachablePrinterIsReportedForEveryLineAndTheLogStillGetsIt) {
    sel.LogOnly = 0;
    sel.PrinterIndex = 0;
    activity.SelectPrinter("Office");
    printer.offline = {"Office"};
    ASSERT_TRUE(test::inPass([&] { return activity.LogLine(race, "one", 0); }).ok());
    ASSERT_TRUE(test::inPass([&] { return activity.LogLine(race, "two", 0); }).ok());
    EXPECT_EQ(texts_of("button"),
              (Lines{"The Printer Name was not recognized.", "The Printer Name was not recognized."}));
    EXPECT_EQ(log(), "one\r\ntwo\r\n");
}

TEST_F(ActivityPrintingTest, TheStartOfTimingQuestionAndItsWaysOut) {
    // Log only keeps a chosen printer but prints nothing.
    sel.PrinterIndex = 1;
    ui.buttonAnswers = {1};
    ASSERT_TRUE(activity.ChooseActivityOutput(race));
    EXPECT_EQ(sel.LogOnly, -1);
    EXPECT_EQ(sel.PrinterIndex, 1);
    EXPECT_EQ(ui.ofKind("button").at(0).text,
              "Activity to Log File Output\n\nSend Activity to Printer and Log File by Depressing 'Both'\n\nSend "
              "Activity to Log File Only by Depressing 'Log Only'");
    EXPECT_EQ(log(), "");  // the log exists, empty, before timing starts

    // Both, then the list closed: printing off with text 2724.
    ui.buttonAnswers = {2};
    ASSERT_TRUE(activity.ChooseActivityOutput(race));
    EXPECT_EQ(sel.LogOnly, -1);
    EXPECT_EQ(sel.PrinterIndex, -1);
    EXPECT_EQ(ui.lastBoxText(), "Printer turned Off - Use F3 'Change Limits' to Choose a Printer");

    // Both, a printer that has gone since start-up: text 2712.
    ui.buttonAnswers = {2};
    ui.listAnswers = {"Gone"};
    ASSERT_TRUE(activity.ChooseActivityOutput(race));
    EXPECT_EQ(sel.PrinterIndex, -1);
    EXPECT_EQ(sel.LogOnly, -1);
    EXPECT_EQ(ui.lastBoxText(), "Printer Not Found - continuing without printer");

    // Cancel: timing does not start.
    EXPECT_FALSE(activity.ChooseActivityOutput(race));

    // The printer list opens on the PC's default printer, wherever it stands.
    printer.defaultName = "Timing Desk";
    activity.ListPrinters();
    ASSERT_EQ(sel.DefaultPrinterNo, 2);
    ui.shown.clear();
    ui.buttonAnswers = {2};
    ui.listAnswers = {"Timing Desk"};
    ASSERT_TRUE(activity.ChooseActivityOutput(race));
    EXPECT_EQ(ui.ofKind("list").at(0).defaultButton, 2);
    EXPECT_EQ(sel.PrinterIndex, 1);
    EXPECT_EQ(sel.LogOnly, 0);
}

#if defined(__linux__)
// A timing log that is a link out of the race folder (planted in an archive):
// no line is written through it, by the log routines or when printing is
// chosen; each refusal names the log.
TEST_F(ActivityPrintingTest, ALogThatIsALinkOutOfTheFolderIsNeverWrittenThrough) {
    TempDir elsewhere;
    const std::string victim = elsewhere.file(".bashrc");
    TempDir::writeFile(victim, "export PATH=/usr/bin\n");
    std::filesystem::create_symlink(victim, dir.file("Cup.log"));
    const FileStatus line = test::inPass([&] { return LogLine(race, "START  12  10:15:20.12"); });
    EXPECT_FALSE(line.ok());
    EXPECT_NE(line.message().find(dir.file("Cup.log")), std::string::npos) << line.message();
    const FileStatus emptied = createEmptyTimingLog(race);
    EXPECT_FALSE(emptied.ok());
    EXPECT_NE(emptied.message().find(dir.file("Cup.log")), std::string::npos) << emptied.message();
    activity.ChooseActivityOutput(race);
    EXPECT_EQ(TempDir::readFile(victim), "export PATH=/usr/bin\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("Cup.log")));
}
#endif

}  // namespace
}  // namespace vexal::test
