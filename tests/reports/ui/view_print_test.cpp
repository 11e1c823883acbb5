// The file viewer and printer as the operator uses it: a report shown in the
// monospace report font, printed through the Print button and the printer
// dialog to a printer of a CUPS server the test starts itself, in the number
// of copies asked for, one printed page per page of the report.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "common/error_state.h"
#include "common/path_routines.h"
#include "common/written_names.h"
#include "platform/qt_report_printer.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"
#include "reports/competitor_analysis.h"
#include "reports/report_printing.h"
#include "reports/timing_log.h"
#include "reports/ui/frm_view_print.h"
#include "shell/version.h"
#include "support/fixed_header.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/plants.h"
#include "support/recorded_report_windows.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/cups_server.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// The pages of a PDF document (what Qt's print engine sends a printer).
int pdfPages(const std::string& bytes) {
    return static_cast<int>(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()))
                                .count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

int pdfFilePages(const std::string& file) {
    if (!QFile::exists(QString::fromStdString(file))) return -1;
    return pdfPages(readAll(file));
}
// The text of one page of a PDF file, as pdftotext reads it.
QString pdfPageText(const std::string& pdf, int page) {
    QProcess text;
    text.start("pdftotext",
               {"-layout", "-f", QString::number(page), "-l", QString::number(page), QString::fromStdString(pdf), "-"});
    if (!text.waitForFinished(30000)) return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The longest run of dark pixels along one row, in each band of rows that
// holds ink, of page 1 of a PDF file as pdftoppm draws it in grey at 100 dpi:
// a text line struck out carries a stroke as long as its struck text.
std::vector<int> pdfInkRunsByLine(const std::string& pdf, const TempDir& dir) {
    const QString stem = QString::fromStdString(dir.file("page"));
    QProcess draw;
    draw.start("pdftoppm",
               {"-gray", "-r", "100", "-f", "1", "-l", "1", "-singlefile", QString::fromStdString(pdf), stem});
    if (!draw.waitForFinished(30000) || draw.exitCode() != 0) return {};
    QImage image;
    if (!image.load(stem + ".pgm")) return {};
    image = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<int> runs;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        int longest = 0;
        int run = 0;
        bool ink = false;
        for (int x = 0; x < image.width(); ++x) {
            run = row[x] < 128 ? run + 1 : 0;
            ink = ink || run > 0;
            longest = std::max(longest, run);
        }
        if (ink && !inBand) runs.push_back(0);
        if (ink) runs.back() = std::max(runs.back(), longest);
        inBand = ink;
    }
    return runs;
}

QStringList printerNames() {
    QStringList names;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) names << info.printerName();
    names.sort();
    return names;
}

// The operator's answer to the printer dialog the next Print opens: a
// zero-delay timer, set before the click, runs once the dialog's own event
// loop does, finds the dialog as the active modal window, picks the printer
// from the dialog's list and presses Print. offered: the dialog's list;
// shownFirst: the printer the dialog stood at when it opened; landscape: the
// operator turns the page in the printer's properties first.
void answerPrintDialog(const QString& printer, QStringList* offered = nullptr, QString* shownFirst = nullptr,
                       bool landscape = false) {
    QTimer::singleShot(0, [printer, offered, shownFirst, landscape] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no printer dialog is shown";
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        const int at = list ? list->findText(printer) : -1;
        if (offered && list)
            for (int k = 0; k < list->count(); ++k) *offered << list->itemText(k);
        if (shownFirst && list) *shownFirst = list->currentText();
        if (at < 0 || !buttons || !buttons->button(QDialogButtonBox::Ok)) {
            ADD_FAILURE() << "the printer dialog has no printer " << printer.toStdString() << " or no Print button";
            dialog->reject();
            return;
        }
        list->setCurrentIndex(at);
        auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
        if (landscape && !properties) ADD_FAILURE() << "the printer dialog has no Properties button";
        if (landscape && properties) {
            // The printer's properties open over the dialog: the page is turned there.
            QTimer::singleShot(0, [dialog] {
                QWidget* sheet = QApplication::activeModalWidget();
                auto* turn =
                    sheet && sheet != dialog ? sheet->findChild<QRadioButton*>(QStringLiteral("landscape")) : nullptr;
                auto* ok = sheet ? sheet->findChild<QDialogButtonBox*>() : nullptr;
                if (!turn || !ok || !ok->button(QDialogButtonBox::Ok)) {
                    ADD_FAILURE() << "the printer's properties have no landscape choice";
                    if (sheet && sheet != dialog) sheet->close();
                    return;
                }
                turn->click();
                ok->button(QDialogButtonBox::Ok)->click();
            });
            properties->click();
        }
        buttons->button(QDialogButtonBox::Ok)->click();
    });
}

// The width and height of a PDF's first page, in points.
QSizeF pdfPageSize(const std::string& bytes) {
    const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    const QRegularExpressionMatch m =
        box.match(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

struct ViewerFixture {
    QApplication& qt = testQtApp("test_reports_ui");
    // The machine's printers: the first is the default.
    CupsServer cups;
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

    explicit ViewerFixture(const std::vector<std::string>& printers = {"Desk", "Office"}) : cups(printers) {
        texts.LoadButtonTexts();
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

// A report wider than the viewer keeps each of its lines on one screen line,
// its columns under each other: the operator scrolls sideways to read on.
TEST(ViewPrint, AWideReportsLinesAreNotWrappedButScrolledSideways) {
    ViewerFixture f;
    std::string text;
    for (int line = 1; line <= 5; ++line) {
        text += "Bib " + std::to_string(line);
        for (int col = 1; col <= 30; ++col) text += "  Col" + std::to_string(col) + " 1:23.45";
        text += "\r\n";
    }
    const std::string wide = f.dir.file("wide.ana");
    TempDir::writeFile(wide, text);
    f.viewer.resize(500, 400);
    f.viewer.show();
    f.viewer.showFile(wide);
    QApplication::processEvents();
    QPlainTextEdit* box = f.viewer.RichTextBox1;
    ASSERT_GT(box->fontMetrics().horizontalAdvance(box->document()->firstBlock().text()), box->viewport()->width());
    for (QTextBlock b = box->document()->firstBlock(); b.isValid() && !b.text().isEmpty(); b = b.next()) {
        SCOPED_TRACE(b.text().left(6).toStdString());
        EXPECT_EQ(b.layout()->lineCount(), 1);
    }
    EXPECT_GT(box->horizontalScrollBar()->maximum(), 0);
}

// Exit, the button as the File menu's item, closes the viewer and lets the
// report go: shown again, the viewer holds nothing to print.
TEST(ViewPrint, ExitClosesTheViewerAndLetsTheReportGo) {
    for (bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "menu" : "button");
        ViewerFixture f;
        f.viewer.show();
        f.viewer.showFile(f.report);
        ASSERT_EQ(f.viewer.loadedFile(), f.report);
        if (fromMenu)
            f.viewer.mnuExit->trigger();
        else
            f.viewer.Command1->click();
        EXPECT_FALSE(f.viewer.isVisible());
        EXPECT_EQ(f.viewer.result(), QDialog::Accepted);
        EXPECT_TRUE(f.viewer.RichTextBox1->toPlainText().isEmpty());
        EXPECT_TRUE(f.viewer.loadedFile().empty());
    }
}

// The viewer lies over the main window, the report above its two buttons,
// Print and then Exit, side by side.
TEST(ViewPrint, TheViewerLiesOverTheMainWindowWithPrintThenExitUnderTheReport) {
    ViewerFixture f;
    QWidget main;
    main.setGeometry(120, 90, 900, 640);
    frmViewPrint viewer{f.texts, f.boxes, f.printer, f.font, &main};
    EXPECT_EQ(viewer.geometry(), main.geometry());
    viewer.show();
    test::waitUntil([&] { return viewer.isVisible() && viewer.Command1->isVisible(); });
    const QRect text = viewer.RichTextBox1->geometry();
    const QRect print = viewer.Command2->geometry();
    const QRect exit = viewer.Command1->geometry();
    EXPECT_GT(print.top(), text.bottom());
    EXPECT_EQ(exit.top(), print.top());
    EXPECT_GT(exit.left(), print.right());
    EXPECT_LE(exit.right(), viewer.width());
    viewer.Command1->click();
}

// A report far larger than any report (a sparse file of 2 GB) is not read
// into the viewer: the failure names it and its size at once, and the
// report shown before stays shown.
TEST(ViewPrint, AReportLargerThanAnyReportIsRefusedByNameAtOnce) {
    ::alarm(60);  // a file read whole would hold the test: it ends it instead
    ViewerFixture f;
    f.viewer.showFile(f.report);
    const std::string huge = f.dir.file("huge.ANA");
    TempDir::writeFile(huge, "Page 1\r\n");
    std::filesystem::resize_file(huge, 2ull << 30);
    try {
        f.viewer.showFile(huge);
        ADD_FAILURE() << "the report was read";
    } catch (const VexalError& e) {
        EXPECT_NE(std::string(e.what()).find("\"" + huge + "\" holds 2147483648 bytes"), std::string::npos) << e.what();
    }
    EXPECT_EQ(f.viewer.loadedFile(), f.report);
    EXPECT_TRUE(f.viewer.RichTextBox1->toPlainText().startsWith("Page 1 line 1"));
    ::alarm(0);
}

TEST(ViewPrint, PrintMakesOneJobPerCopyAndOnePagePerFormFeed) {
    ViewerFixture f;
    ASSERT_TRUE(f.cups.ready) << f.cups.error;
    ASSERT_EQ(printerNames(), (QStringList{"Desk", "Office"}));
    f.viewer.showFile(f.report);
    f.ui.inputAnswers.push_back(InputBoxAnswer{1, "2"});
    QStringList offered;
    answerPrintDialog("Office", &offered);
    f.viewer.Command2->click();
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"Desk", "Office"}));
    ASSERT_EQ(f.ui.ofKind("input").size(), 1u) << "the copies are asked once the printer is chosen";

    // Two jobs on the printer picked, none on the default; each job as sent
    // is what reached the printer's device.
    std::string why;
    ASSERT_TRUE(f.cups.jobsPrinted("Office", 2, why)) << why;
    EXPECT_TRUE(f.cups.jobsPrinted("Desk", 0, why)) << why;
    const std::vector<std::string> jobs = f.cups.jobData();
    ASSERT_EQ(jobs.size(), 2u);
    for (std::size_t job = 0; job < jobs.size(); ++job) EXPECT_EQ(pdfPages(jobs[job]), 3) << "job " << job + 1;
    EXPECT_EQ(readAll(f.cups.device("Office")), jobs.back());

    // Exit empties the viewer; Print then has nothing to print and shows no
    // printer dialog.
    f.viewer.Command1->click();
    EXPECT_TRUE(f.viewer.RichTextBox1->toPlainText().isEmpty());
    f.viewer.Command2->click();
    EXPECT_EQ(f.ui.lastBoxText(), ".");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(f.cups.jobsPrinted("Office", 2, why)) << why;
    EXPECT_EQ(f.cups.jobData().size(), 2u);
}

// The report font's size is the printed size too: a timing log of 200 lines
// (too long to be fitted to one sheet) takes about four sheets at 11 points
// and three times as many at 40.
TEST(ViewPrint, PrintUsesTheReportFontSize) {
    std::vector<int> sheets;
    for (double size : {11.0, 40.0}) {
        ViewerFixture f;
        ASSERT_TRUE(f.cups.ready) << f.cups.error;
        const std::string race = f.dir.file("GS.cfg");
        {
            test::FixtureWrites logged;
            for (int k = 1; k <= 200; ++k)
                ASSERT_TRUE(
                    LogLine(race, "C0  10:00:" + std::to_string(k % 60) + ".00 Strt " + std::to_string(k)).ok());
        }
        f.font.ReportFontSize = size;
        f.viewer.showFile(timingLogPath(race));
        f.ui.inputAnswers.push_back(InputBoxAnswer{1, "1"});
        answerPrintDialog("Desk");
        f.viewer.Command2->click();
        std::string why;
        ASSERT_TRUE(f.cups.jobsPrinted("Desk", 1, why)) << why;
        const std::vector<std::string> jobs = f.cups.jobData();
        ASSERT_EQ(jobs.size(), 1u);
        sheets.push_back(pdfPages(jobs[0]));
    }
    EXPECT_GT(sheets[1], 2 * sheets[0]) << sheets[0] << " and " << sheets[1] << " sheets";
}

// The printer dialog opens at the printer chosen last, not at the default,
// and a page turned to landscape there is printed landscape.
TEST(ViewPrint, TheDialogOpensAtThePrinterChosenLastAndTheTurnedPageIsPrintedSo) {
    ViewerFixture f;
    ASSERT_TRUE(f.cups.ready) << f.cups.error;
    f.viewer.showFile(f.report);
    QString first, second;
    f.ui.inputAnswers = {InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "1"}};
    answerPrintDialog("Office", nullptr, &first);
    f.viewer.Command2->click();
    answerPrintDialog("Office", nullptr, &second, true);
    f.viewer.Command2->click();
    EXPECT_EQ(first, "Desk") << "the default printer first";
    EXPECT_EQ(second, "Office");
    std::string why;
    ASSERT_TRUE(f.cups.jobsPrinted("Office", 2, why)) << why;
    const std::vector<std::string> jobs = f.cups.jobData();
    ASSERT_EQ(jobs.size(), 2u);
    const QSizeF upright = pdfPageSize(jobs[0]), turned = pdfPageSize(jobs[1]);
    EXPECT_GT(upright.height(), upright.width());
    EXPECT_GT(turned.width(), turned.height());
}

// The printer dialog cancelled: nothing is printed and no copies are asked.
TEST(ViewPrint, ThePrinterDialogCancelledPrintsNothing) {
    ViewerFixture f;
    ASSERT_TRUE(f.cups.ready) << f.cups.error;
    f.viewer.showFile(f.report);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no printer dialog is shown";
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    f.viewer.Command2->click();
    EXPECT_TRUE(f.ui.ofKind("input").empty());
    EXPECT_TRUE(f.cups.jobData().empty());
}

// The timing log has no form feeds: shown whole, and printed over as many
// pages as its lines fill.
TEST(ViewPrint, TheTimingLog) {
    ViewerFixture f;
    ASSERT_TRUE(f.cups.ready) << f.cups.error;
    const std::string race = f.dir.file("GS.cfg");
    {
        test::FixtureWrites logged;
        for (int k = 1; k <= 200; ++k)
            ASSERT_TRUE(LogLine(race, "C0  10:00:" + std::to_string(k % 60) + ".00 Strt " + std::to_string(k)).ok());
    }
    f.viewer.showFile(timingLogPath(race));
    EXPECT_EQ(f.viewer.RichTextBox1->document()->blockCount(), 201);
    f.ui.inputAnswers.push_back(InputBoxAnswer{1, "1"});
    answerPrintDialog("Desk");
    f.viewer.mnuPrint->trigger();
    std::string why;
    ASSERT_TRUE(f.cups.jobsPrinted("Desk", 1, why)) << why;
    const std::vector<std::string> jobs = f.cups.jobData();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_GT(pdfPages(jobs[0]), 1);
}

// A PC without a printer (its CUPS server has none) says so before anything
// is sent and offers the report as a PDF file beside it; No prints nothing
// and asks no more.
TEST(ViewPrint, APcWithoutAPrinterOffersAPdfFileBesideTheReport) {
    ViewerFixture f(std::vector<std::string>{});
    ASSERT_TRUE(f.cups.ready) << f.cups.error;
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty()) << printerNames().join(", ").toStdString();
    const std::string pdf = ChangeExt(f.report, "pdf");
    f.ui.buttonAnswers = {0};  // the question shows "&No" alone: its cancel button reads "&Yes"
    f.ui.inputAnswers.push_back(InputBoxAnswer{1, "1", -1});
    EXPECT_TRUE(PrintTextFile(f.report, 11, false, false, f.printer, f.boxes));
    const auto asked = f.ui.ofKind("button");
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked[0].text.find("no printer"), std::string::npos) << asked[0].text;
    EXPECT_NE(asked[0].text.find("GS.pdf"), std::string::npos) << asked[0].text;
    EXPECT_EQ(pdfFilePages(pdf), 3);
    // Nothing came out of a printer: the operator is told where the PDF is.
    EXPECT_EQ(f.ui.lastBoxText().rfind("The report was written to the PDF file:", 0), 0u) << f.ui.lastBoxText();
    EXPECT_NE(f.ui.lastBoxText().find(pdf), std::string::npos) << f.ui.lastBoxText();

    f.ui.shown.clear();
    f.ui.buttonAnswers = {1};  // No
    EXPECT_FALSE(PrintTextFile(f.report, 11, false, false, f.printer, f.boxes));
    EXPECT_TRUE(f.ui.ofKind("input").empty()) << "no copies asked";
    for (const auto& box : f.ui.shown)
        EXPECT_EQ(box.text.find("written to the PDF file"), std::string::npos) << "nothing is said written";
}
// The analysis of competitors of a race of 64 racers, as the utility writes
// it, printed where there is no printer (a PDF file): every page of the
// report is one sheet holding its own lines and its footer, and the footer
// names the program and its version once.
// Whatever stands at the PDF file offered beside a report on a PC without a
// printer (a link out, also to a file not there yet, a link to another of the
// race's files, a second name of a file elsewhere, a FIFO, a folder) is never
// written through and never waited on: the PDF takes the name as a file of
// its own, or the print is refused with the PDF named.
TEST(ViewPrint, NoPdfBesideAReportIsWrittenThroughWhatStandsAtItsName) {
    ::alarm(120);  // a FIFO waited on would hold the test: it ends it instead
    ViewerFixture f(std::vector<std::string>{});
    ASSERT_TRUE(f.cups.ready) << f.cups.error;
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty()) << printerNames().join(", ").toStdString();
    const std::string pdf = ChangeExt(f.report, written::PrintedPdf.ext);
    auto print = [&] {
        f.ui.shown.clear();
        f.ui.buttonAnswers = {0};  // Yes, a PDF file
        f.ui.inputAnswers.push_back(InputBoxAnswer{1, "1", -1});
        // Printed: the PDF stands at its name, an ordinary file.
        const bool printed = PrintTextFile(f.report, 11, false, false, f.printer, f.boxes) &&
                             std::filesystem::is_regular_file(std::filesystem::symlink_status(pdf));
        std::vector<std::string> said;
        for (const auto& b : f.ui.shown) said.push_back(b.text);
        return std::make_pair(printed, said);
    };
    for (Plant plant : kEveryPlant) {
        SCOPED_TRACE(plantName(plant));
        TempDir elsewhere;
        const Planted planted(plant, pdf, f.report, elsewhere);
        const auto [printed, said] = print();
        planted.victimsKept();
        // The question names the PDF before anything is printed: a refusal
        // must say so after it.
        const std::vector<std::string> after(said.size() > 1 ? said.begin() + 1 : said.end(), said.end());
        const std::string verdict = planted.verdict(!printed, after);
        EXPECT_NE(verdict, "NEITHER") << ::testing::PrintToString(said);
        if (printed) {
            EXPECT_EQ(pdfFilePages(pdf), 3);
        }
        std::cout << written::PrintedPdf.what << " (" << written::PrintedPdf.ext << "), a report's | "
                  << plantName(plant) << " | " << verdict << "\n";
        std::error_code ec;
        std::filesystem::remove_all(pdf, ec);
    }
    // A link out to a file that is not there yet: nothing is made there.
    TempDir elsewhere;
    const std::string target = elsewhere.file("autostart.desktop");
    std::filesystem::create_symlink(target, pdf);
    const auto [printed, said] = print();
    EXPECT_FALSE(std::filesystem::exists(target)) << "the PDF was written through the link";
    if (printed) {
        EXPECT_FALSE(std::filesystem::is_symlink(pdf));
    }
    std::cout << written::PrintedPdf.what << " (" << written::PrintedPdf.ext
              << "), a report's | link out to a file not there yet | "
              << (std::filesystem::exists(target) ? "WRITTEN THROUGH"
                  : printed                       ? "replaced"
                                                  : "refused")
              << "\n";
    ::alarm(0);
}

// Text struck out in a report (the typewriter way: backspaces over it, then
// dashes) is printed with a stroke through it: the same words on the next
// line, not struck, carry none.
TEST(ViewPrint, StruckTextIsPrintedStruckThrough) {
    ViewerFixture f(std::vector<std::string>{});
    ASSERT_TRUE(f.cups.ready) << f.cups.error;
    TempDir::writeFile(f.report, "Older\b\b\b\b\b----- kept\r\n\r\nOlder kept\f\r\n");
    f.ui.buttonAnswers = {0};  // "&No" alone: its cancel button reads "&Yes"
    f.ui.inputAnswers.push_back(InputBoxAnswer{1, "1", -1});
    ASSERT_TRUE(PrintTextFile(f.report, 11, false, false, f.printer, f.boxes));
    const std::string pdf = ChangeExt(f.report, "pdf");
    // The struck word and the words after it stand side by side, as on the other line.
    EXPECT_EQ(pdfPageText(pdf, 1).count("Older kept"), 2) << pdfPageText(pdf, 1).toStdString();
    const std::vector<int> runs = pdfInkRunsByLine(pdf, f.dir);
    ASSERT_EQ(runs.size(), 2u) << ::testing::PrintToString(runs);
    // Five letters at 11 points are some 45 pixels at 100 dpi.
    EXPECT_GE(runs[0], 35) << "no stroke through the struck word";
    EXPECT_LT(runs[1], 20) << "a stroke through words not struck";
}

TEST(ViewPrint, TheAnalysisReportPrintsOnePageOfTheReportASheet) {
    ViewerFixture f(std::vector<std::string>{});
    ASSERT_TRUE(f.cups.ready) << f.cups.error;
    ScriptedClock clock;
    FixedHeader raceHeader;
    ReportWriter writer{f.store, [] { return true; }, raceHeader};
    writer.ProgramName = f.texts.ResText(textid::ProgramName);
    writer.VersionText = makeVersionText(2, 2, 13);
    RaceSettings race;
    race.RaceFilePath = f.dir.file("GS.cfg");
    race.NumCats = 1;
    race.CatsCreated = 1;
    race.CurRun = 1;
    race.TimerLayout.FracLen = 2;
    race.Cats.assign(2, CategorySettings{});
    race.cat(1).CatBibList = "1-64";
    race.cat(1).CatRacers = 64;
    race.CurCat[0] = 1;
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    for (int bib = 1; bib <= 64; ++bib) {
        RacerRec r;
        r.Bib = rightText(std::to_string(bib), 4);
        r.Start1 = rightText(std::to_string(bib), 3);
        r.Name = fitText("Racer " + std::to_string(bib), 30);
        r.NatClb = "SUI  ";
        r.S1Tod = 36000 + 60 * bib;
        r.E1Sec = fitText("000" + std::to_string(60 + bib % 30) + ".25", 9);
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, bib, r); }).ok());
    }
    RecordedReportWindows windows;
    UtilityReports util{race, f.boxes, clock, writer, windows};
    CompetitorAnalysis analysis{util};
    // Category 1, no other; analyse; limits 10 and 120; statistics: Finish;
    // by rank; go on; the title; no copy.
    f.ui.inputAnswers = {InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "10"}, InputBoxAnswer{1, "120"},
                         InputBoxAnswer{1, "GS Men"}};
    f.ui.buttonAnswers = {1, 1, 2, 1, 1};
    f.ui.longMessageAnswers = {1};
    ASSERT_TRUE(analysis.AnalyzeCompetitors()) << f.ui.lastBoxText();
    ASSERT_FALSE(windows.viewed.empty()) << f.ui.lastBoxText();
    const std::string report = windows.viewed.back();
    const std::string written = readAll(report);
    const int reportPages = static_cast<int>(std::count(written.begin(), written.end(), '\f'));
    ASSERT_GE(reportPages, 2) << "a report of more than one page";

    // Printed at the report font the operator chose.
    f.ui.shown.clear();
    f.ui.buttonAnswers = {0};  // "&No" alone: its cancel button reads "&Yes"
    f.ui.inputAnswers = {InputBoxAnswer{1, "1", -1}};
    ASSERT_TRUE(PrintTextFile(report, 11, false, false, f.printer, f.boxes));
    const std::string pdf = ChangeExt(report, "pdf");
    ASSERT_EQ(pdfFilePages(pdf), reportPages);
    int racersShown = 0;
    for (int page = 1; page <= reportPages; ++page) {
        const QString text = pdfPageText(pdf, page);
        EXPECT_TRUE(text.contains("Vexal 2.2.13") || text.contains("Vexal  2.2.13")) << page << "\n"
                                                                                     << text.toStdString();
        EXPECT_FALSE(text.contains("v2.2.13")) << page;
        const int racers = static_cast<int>(text.count(QRegularExpression("Racer \\d+")));
        EXPECT_GT(racers, 0) << "page " << page << " holds no racer:\n" << text.toStdString();
        racersShown += racers;
    }
    EXPECT_EQ(racersShown, 64);
}

}  // namespace
}  // namespace vexal::test
