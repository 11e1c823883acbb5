// The file viewer and printer as the operator uses it: a report shown in the
// monospace report font, printed through the Print button to PDF files in
// the number of copies asked for, one printed page per page of the report.

#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>

#include "common/error_state.h"
#include "common/path_routines.h"
#include "platform/qt_report_printer.h"
#include "reports/report_printing.h"
#include "reports/timing_log.h"
#include "reports/ui/frm_view_print.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

int pdfPages(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QString bytes = QString::fromLatin1(f.readAll());
    return static_cast<int>(bytes.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

struct ViewerFixture {
    QApplication& qt = testQtApp("test_reports_ui");
    TempDir dir;
    ScriptedUi ui;
    MemorySettings store;
    ErrorState errors;
    Texts texts{ui, store};
    Boxes boxes{ui, texts, errors};
    QtReportPrinter printer{boxes};
    ReportFontSettings font;
    frmViewPrint viewer{texts, boxes, printer, font};
    std::string report = dir.file("GS.ana");

    ViewerFixture() {
        texts.LoadButtonTexts();
        printer.chooseWithout = [] { return PrinterChoice{"PDF", false}; };
        printer.pdfFileOfJob = [this](int job) {
            return QString::fromStdString(dir.file("job" + std::to_string(job) + ".pdf"));
        };
        // Three pages, each ended by a form feed as the page writer ends them,
        // one line struck out the typewriter way.
        std::string text;
        for (int page = 1; page <= 3; ++page) {
            for (int line = 1; line <= 20; ++line)
                text += "Page " + std::to_string(page) + " line " + std::to_string(line) + "\r\n";
            text += "M\xFCller Old\b\b\b--- New\f\r\n";
        }
        TempDir::writeFile(report, text);
    }
};

TEST(ViewPrint, ShowsTheReportInTheReportFont) {
    ViewerFixture f;
    f.viewer.showFile(f.report);
    EXPECT_EQ(f.font.ReportFontSize, 11);
    EXPECT_EQ(f.font.ReportFontName, "Courier New");
    EXPECT_EQ(f.viewer.RichTextBox1->font().pointSizeF(), 11);
    EXPECT_TRUE(f.viewer.RichTextBox1->isReadOnly());
    const QString shown = f.viewer.RichTextBox1->toPlainText();
    EXPECT_TRUE(shown.startsWith("Page 1 line 1"));
    EXPECT_TRUE(shown.contains(QString::fromUtf8("M\xC3\xBCller")));
    EXPECT_EQ(f.viewer.loadedFile(), f.report);

    // A font chosen for the reports stays.
    ViewerFixture g;
    g.font.ReportFontSize = 9;
    g.viewer.showFile(g.report);
    EXPECT_EQ(g.viewer.RichTextBox1->font().pointSizeF(), 9);
    EXPECT_THROW(g.viewer.showFile(g.dir.file("missing.log")), VexalError);
}

TEST(ViewPrint, PrintMakesOneJobPerCopyAndOnePagePerFormFeed) {
    ViewerFixture f;
    f.viewer.showFile(f.report);
    f.ui.inputAnswers.push_back(InputBoxAnswer{1, "2"});
    f.viewer.Command2->click();
    for (int job = 1; job <= 2; ++job)
        EXPECT_EQ(pdfPages(QString::fromStdString(f.dir.file("job" + std::to_string(job) + ".pdf"))), 3) << job;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(f.dir.file("job3.pdf"))));

    // Exit empties the viewer; Print then has nothing to print.
    f.viewer.Command1->click();
    EXPECT_TRUE(f.viewer.RichTextBox1->toPlainText().isEmpty());
    f.viewer.Command2->click();
    EXPECT_EQ(f.ui.lastBoxText(), ".");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(f.dir.file("job3.pdf"))));
}

// The timing log has no form feeds: shown whole, and printed over as many
// pages as its lines fill.
TEST(ViewPrint, TheTimingLog) {
    ViewerFixture f;
    const std::string race = f.dir.file("GS.cfg");
    for (int k = 1; k <= 200; ++k)
        ASSERT_TRUE(LogLine(race, "C0  10:00:" + std::to_string(k % 60) + ".00 Strt " + std::to_string(k)).ok());
    f.viewer.showFile(timingLogPath(race));
    EXPECT_EQ(f.viewer.RichTextBox1->document()->blockCount(), 201);
    f.ui.inputAnswers.push_back(InputBoxAnswer{1, "1"});
    f.viewer.mnuPrint->trigger();
    EXPECT_GT(pdfPages(QString::fromStdString(f.dir.file("job1.pdf"))), 1);
}

// A PC without a printer says so before anything is sent and offers the
// report as a PDF file beside it; No prints nothing and asks no more.
TEST(ViewPrint, APcWithoutAPrinterOffersAPdfFileBesideTheReport) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this PC has a printer";
    ViewerFixture f;
    f.printer.chooseWithout = {};
    f.printer.pdfFileOfJob = {};
    const std::string pdf = ChangeExt(f.report, "pdf");
    f.ui.buttonAnswers = {0};  // the question shows "&No" alone: its cancel button reads "&Yes"
    f.ui.inputAnswers.push_back(InputBoxAnswer{1, "1", -1});
    EXPECT_TRUE(PrintTextFile(f.report, 11, false, false, f.printer, f.boxes));
    const auto asked = f.ui.ofKind("button");
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked[0].text.find("no printer"), std::string::npos) << asked[0].text;
    EXPECT_NE(asked[0].text.find("GS.pdf"), std::string::npos) << asked[0].text;
    EXPECT_EQ(pdfPages(QString::fromStdString(pdf)), 3);

    f.ui.shown.clear();
    f.ui.buttonAnswers = {1};  // No
    EXPECT_FALSE(PrintTextFile(f.report, 11, false, false, f.printer, f.boxes));
    EXPECT_TRUE(f.ui.ofKind("input").empty()) << "no copies asked";
}

}  // namespace
}  // namespace vexal::test
