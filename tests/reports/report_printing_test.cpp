// Printing a report or log file: the pages a file's form feeds make, the
// typewriter strike-out, and the printer dialog and copies question in front
// of the print jobs, on real files in a temporary folder.

#include "reports/report_printing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/error_state.h"
#include "common/texts.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

TEST(PrintLine, StrikeOutTheTypewriterWay) {
    struct Case {
        std::string line;
        PrintLine expected;
    };
    const std::vector<Case> cases = {
        {"plain text", {{"plain text", false}}},
        {"", {}},
        {"Old\b\b\b--- New", {{"Old", true}, {" New", false}}},
        {"Keep Old\b\b\b--- New", {{"Keep ", false}, {"Old", true}, {" New", false}}},
        {"abc\b\bX", {{"a", false}, {"bc", true}, {"X", false}}},
        {"a\b\b\b--b", {{"a", true}, {"b", false}}},
        {"ab\b-cd\b-", {{"a", false}, {"b", true}, {"cd\b-", false}}},
        {"M\xC3\xBCller\b\b--x", {{"M\xC3\xBCll", false}, {"er", true}, {"x", false}}},
        // The euro sign of the report's code page is one character too.
        {"A\xE2\x82\xAC" "B\b\b-- x", {{"A", false}, {"\xE2\x82\xAC" "B", true}, {" x", false}}},
    };
    for (const auto& c : cases) EXPECT_EQ(printLine(c.line), c.expected) << c.line;
}

TEST(PrintPages, EachFormFeedEndsItsPage) {
    const auto pages = printPages("L1\r\nL2\f\r\n\f\r\nL4\r\nL5");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].lines, (std::vector<PrintLine>{{{"L1", false}}, {{"L2", false}}}));
    EXPECT_EQ(pages[1].lines, (std::vector<PrintLine>{{}}));
    EXPECT_EQ(pages[2].lines, (std::vector<PrintLine>{{{"L4", false}}, {{"L5", false}}}));
    // Only a page its form feed ended is a whole page of the report, that the
    // print's font must fit; the last page of a file without one is not.
    EXPECT_TRUE(pages[0].formFed);
    EXPECT_TRUE(pages[1].formFed);
    EXPECT_FALSE(pages[2].formFed);
    EXPECT_TRUE(printPages("").empty());
    EXPECT_EQ(printPages("end of page\f\r\n").size(), 1u);
    // A form feed anywhere in a line ends the page after that line, and no
    // form feed is printed.
    for (const char* text : {"\fL1 L2\r\nL3", "L1\f L2\r\nL3", "L1 L2\f\r\nL3", "L1\f L2\f\r\nL3"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        const auto fed = printPages(text);
        ASSERT_EQ(fed.size(), 2u);
        EXPECT_TRUE(fed[0].formFed);
        EXPECT_EQ(fed[0].lines, (std::vector<PrintLine>{{{"L1 L2", false}}}));
        EXPECT_EQ(fed[1].lines, (std::vector<PrintLine>{{{"L3", false}}}));
    }
}

class RecordingPrinter : public ReportPrinter {
public:
    std::optional<PrinterChoice> choice = PrinterChoice{"Office Laser", false, {}};
    bool fail = false;
    int dialogs = 0;
    std::string document;
    std::vector<std::vector<PrintPage>> jobs;
    double fontSize = 0;

    std::optional<PrinterChoice> choosePrinter(const std::string& file) override {
        ++dialogs;
        document = file;
        return choice;
    }
    bool printJob(const PrinterChoice&, const std::vector<PrintPage>& pages, double size, bool, bool,
                  std::string& error) override {
        if (fail) {
            error = "out of paper";
            return false;
        }
        jobs.push_back(pages);
        fontSize = size;
        return true;
    }
};

struct PrintFixture {
    TempDir dir;
    ScriptedUi ui;
    MemorySettings store;
    ErrorState errors;
    Texts texts{ui, store};
    Boxes boxes{ui, texts, errors};
    RecordingPrinter printer;
    std::string path = dir.file("GS.txt");

    PrintFixture() {
        texts.LoadButtonTexts();
        // Windows-1252: "Müller" on page 1, page 2 after the form feed.
        TempDir::writeFile(path, "Analysis\r\nM\xFCller\f\r\nPage 2\r\n");
    }
    void copies(std::initializer_list<std::string> answers) {
        for (const auto& a : answers) ui.inputAnswers.push_back(InputBoxAnswer{1, a});
    }
    int copyQuestions() const {
        int n = 0;
        for (const auto& b : ui.shown)
            if (b.text.find("Number of Copies") != std::string::npos) ++n;
        return n;
    }
};

TEST(PrintTextFile, CopiesAreJobsOfTheirOwn) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;  // typed in turn; none left: the box is cancelled
        bool printed;
        int jobs, questions;
    };
    const std::vector<Case> cases = {
        {"three copies", {"3"}, true, 3, 1},
        {"no copies", {"0"}, false, 0, 1},
        {"an empty answer asks again", {"", "2"}, true, 2, 2},
        {"the question cancelled", {}, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintFixture f;
        for (const auto& a : c.answers) f.ui.inputAnswers.push_back(InputBoxAnswer{1, a});
        EXPECT_EQ(PrintTextFile(f.path, 11, false, false, f.printer, f.boxes), c.printed);
        EXPECT_EQ(static_cast<int>(f.printer.jobs.size()), c.jobs);
        EXPECT_EQ(f.copyQuestions(), c.questions);
        for (const auto& job : f.printer.jobs) {
            ASSERT_EQ(job.size(), 2u);
            EXPECT_EQ(job[0].lines[1], (PrintLine{{"M\xC3\xBCller", false}}));
        }
    }
    PrintFixture f;
    f.copies({"1"});
    ASSERT_TRUE(PrintTextFile(f.path, 9.5, false, false, f.printer, f.boxes));
    EXPECT_EQ(f.ui.lastInput.defaultText, "1");
    // The copies are typed as a number of at most two characters.
    EXPECT_EQ(f.ui.lastInput.fieldLength, 2);
    EXPECT_EQ(f.ui.lastInput.formatCode, 4);
    EXPECT_EQ(f.ui.lastInput.decimals, 0);
    EXPECT_EQ(f.printer.fontSize, 9.5);
}

// A report printed to a PDF file (a PC without a printer) is said with the
// file's name once its copies are written; a paper printer's job, or a PDF
// that was not written, says nothing of a file.
TEST(PrintTextFile, APdfWrittenIsSaidWithItsName) {
    struct Case {
        const char* name;
        std::string pdf;  // "" a paper printer
        bool fails;
        bool said;
    };
    const std::vector<Case> cases = {
        {"a PDF file", "GS.pdf", false, true},
        {"a paper printer", "", false, false},
        {"a PDF that could not be written", "GS.pdf", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintFixture f;
        const std::string pdf = c.pdf.empty() ? std::string() : f.dir.file(c.pdf);
        f.printer.choice->pdfFile = pdf;
        f.printer.fail = c.fails;
        f.copies({"2"});
        PrintTextFile(f.path, 11, false, false, f.printer, f.boxes);
        int said = 0;
        std::vector<std::string> shown;
        for (const auto& box : f.ui.shown) shown.push_back(box.text);
        for (const auto& m : shown)
            if (m.find("written to the PDF file") != std::string::npos) {
                ++said;
                EXPECT_EQ(m, "The report was written to the PDF file:\n" + pdf);  // the box breaks its line there
            }
        EXPECT_EQ(said, c.said ? 1 : 0) << ::testing::PrintToString(shown);
    }
}

TEST(PrintTextFile, ACancelledPrinterDialogPrintsNothingAndAsksNoMore) {
    PrintFixture f;
    f.printer.choice.reset();
    f.copies({"2"});
    EXPECT_FALSE(PrintTextFile(f.path, 11, false, false, f.printer, f.boxes));
    EXPECT_EQ(f.printer.dialogs, 1);
    EXPECT_EQ(f.copyQuestions(), 0);
    EXPECT_TRUE(f.printer.jobs.empty());
}

// A file that cannot be read and a printer that fails go to the error box;
// nothing is printed from a file that was not read.
TEST(PrintTextFile, FailuresGoToTheErrorBox) {
    {
        PrintFixture f;
        f.copies({"1"});
        EXPECT_FALSE(PrintTextFile(f.dir.file("missing.txt"), 11, false, false, f.printer, f.boxes));
        EXPECT_TRUE(f.printer.jobs.empty());
        EXPECT_NE(f.boxes.errorMessage().find("missing.txt"), std::string::npos);
    }
    {
        // A report far larger than any report (a sparse file of 2 GB) is
        // refused with its name and size at once, not read.
        ::alarm(60);  // a file read whole would hold the test: it ends it instead
        PrintFixture f;
        f.copies({"1"});
        std::filesystem::resize_file(f.path, 2ull << 30);
        EXPECT_FALSE(PrintTextFile(f.path, 11, false, false, f.printer, f.boxes));
        EXPECT_TRUE(f.printer.jobs.empty());
        EXPECT_NE(f.boxes.errorMessage().find("\"" + f.path + "\" holds 2147483648 bytes"), std::string::npos)
            << f.boxes.errorMessage();
        ::alarm(0);
    }
    PrintFixture f;
    f.printer.fail = true;
    f.copies({"2"});
    PrintTextFile(f.path, 11, false, false, f.printer, f.boxes);
    EXPECT_NE(f.boxes.errorMessage().find("out of paper"), std::string::npos);
}

}  // namespace
}  // namespace vexal::test
