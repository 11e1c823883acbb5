#include "platform/qt_report_printer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <cmath>

#include "common/boxes.h"
#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/texts.h"
#include "common/written_names.h"

namespace vexal {

namespace {

// The lines and the widest line of the pages a form feed ended, at a font.
bool reportPagesFit(const std::vector<PrintPage>& pages, const QSizeF& paper, QPaintDevice& device, const QFont& font) {
    const QFontMetricsF metrics(font, &device);
    for (const PrintPage& page : pages) {
        if (!page.formFed) continue;
        if (static_cast<double>(page.lines.size()) * metrics.lineSpacing() > paper.height()) return false;
        for (const PrintLine& line : page.lines) {
            QString text;
            for (const PrintSegment& segment : line) text += QString::fromStdString(segment.text);
            if (metrics.horizontalAdvance(text) > paper.width()) return false;
        }
    }
    return true;
}

}  // namespace

void fitReportPages(const std::vector<PrintPage>& pages, const QSizeF& paper, QPaintDevice& device, QFont& font) {
    // A report's page is written to be one sheet: a page that runs past the
    // paper at the chosen size would leave its footer alone on the next
    // sheet. The type is made smaller, in small steps, until every such page
    // fits; a page too long for any readable type runs on as before.
    constexpr double smallest = 5;
    QFont tried = font;
    double size = font.pointSizeF();
    while (!reportPagesFit(pages, paper, device, tried)) {
        size = std::floor(size * 20 - 1) / 20;  // 0.05 point steps
        if (size < smallest) return;
        tried.setPointSizeF(size);
    }
    font = tried;
}

std::optional<PrinterChoice> QtReportPrinter::offerPdfFile(const std::string& document) {
    Texts& texts = boxes_.texts();
    const std::string pdf = ChangeExt(document, written::PrintedPdf.ext);
    const std::string question = texts.ResText(7654) + "\r\n\r\n" + texts.ResText(7655) + "\r\n" + pdf;
    if (boxes_.QueryButtons(question, texts.ResText(textid::QueryTitle), texts.NoText) != texts.YesText)
        return std::nullopt;
    PrinterChoice choice;
    choice.name = "PDF";
    choice.pdfFile = pdf;
    return choice;
}

std::optional<PrinterChoice> QtReportPrinter::choosePrinter(const std::string& document) {
    if (QPrinterInfo::availablePrinters().isEmpty()) return offerPdfFile(document);
    QPrinter printer(QPrinter::HighResolution);
    // The dialog starts at the printer chosen last (the program's current printer).
    if (!currentPrinter_.isEmpty()) printer.setPrinterName(currentPrinter_);
    QPrintDialog dialog(&printer, owner_);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    currentPrinter_ = printer.printerName();
    PrinterChoice choice;
    choice.name = printer.printerName().toStdString();
    choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    return choice;
}

bool QtReportPrinter::printJob(const PrinterChoice& chosen, const std::vector<PrintPage>& pages, double fontSize,
                               bool bold, bool underline, std::string& error) {
    QPrinter printer(QPrinter::HighResolution);
    // Qt's printer writes its PDF by the file's name, through whatever stands
    // there: it writes into a folder of the program's own, and the PDF then
    // takes its place beside the report whole, through the guarded access.
    QTemporaryDir pdfFolder;
    const QString pdfBeingMade = pdfFolder.filePath(QStringLiteral("print.pdf"));
    if (!chosen.pdfFile.empty()) {
        if (!pdfFolder.isValid()) {
            error = "The PDF " + chosen.pdfFile +
                    " cannot be written: no working folder for it. " + pdfFolder.errorString().toStdString();
            return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfBeingMade);
    } else {
        printer.setPrinterName(QString::fromStdString(chosen.name));
    }
    printer.setPageOrientation(chosen.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(false);

    QPainter painter;
    if (!painter.begin(&printer)) {
        error = boxes_.texts().ResText(7657);
        return false;
    }
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    const double size = fontSize > 0 ? fontSize : 11;
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setUnderline(underline);
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    const double height = area.height();
    fitReportPages(pages, area.size(), printer, font);
    // Lines start at the top left of the printable area: no margin is added.
    double y = 0;
    bool firstPage = true;
    auto newPage = [&] {
        printer.newPage();
        y = 0;
    };
    for (const PrintPage& page : pages) {
        if (!firstPage) newPage();
        firstPage = false;
        for (const PrintLine& line : page.lines) {
            QFont plain = font;
            const QFontMetricsF metrics(plain, &printer);
            // A page that runs past the paper goes on on the next sheet.
            if (y > 0 && y + metrics.lineSpacing() > height) newPage();
            double x = 0;
            for (const PrintSegment& segment : line) {
                QFont f = font;
                f.setStrikeOut(segment.struck);
                painter.setFont(f);
                const QString text = QString::fromStdString(segment.text);
                painter.drawText(QPointF(x, y + metrics.ascent()), text);
                x += QFontMetricsF(f, &printer).horizontalAdvance(text);
            }
            y += metrics.lineSpacing();
        }
    }
    if (!painter.end()) {
        error = boxes_.texts().ResText(7658);
        return false;
    }
    if (!chosen.pdfFile.empty()) {
        if (std::string why; !guarded::copyReplacing(pdfBeingMade.toStdString(), chosen.pdfFile, why)) {
            error = "The PDF " + chosen.pdfFile + " cannot be written: " + why;
            return false;
        }
    }
    return true;
}

}  // namespace vexal
