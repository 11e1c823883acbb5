#pragma once
// The machine's printers behind the report printing: the printer dialog
// (QPrintDialog, no page range, no selection, no print-to-file) and one
// print job per copy through QPrinter, in a monospace font, one printed page
// per page of the file (and more where its lines run past the paper). A PC
// without a printer says so before anything is sent and offers a PDF file
// beside the report instead.

#include <QString>

#include "reports/report_printing.h"

class QFont;
class QPaintDevice;
class QSizeF;
class QWidget;

namespace vexal {

class Boxes;

// Makes the font smaller, when needed, so that every page a form feed ended
// fits the paper's printable area (height and width) on one sheet.
void fitReportPages(const std::vector<PrintPage>& pages, const QSizeF& paper, QPaintDevice& device, QFont& font);

class QtReportPrinter : public ReportPrinter {
public:
    explicit QtReportPrinter(Boxes& boxes, QWidget* owner = nullptr) : boxes_(boxes), owner_(owner) {}

    std::optional<PrinterChoice> choosePrinter(const std::string& document) override;
    // No printer: the question whether to write a PDF file beside the
    // document instead; the file's name, or nothing.
    std::optional<PrinterChoice> offerPdfFile(const std::string& document);
    bool printJob(const PrinterChoice& printer, const std::vector<PrintPage>& pages, double fontSize, bool bold,
                  bool underline, std::string& error) override;

private:
    Boxes& boxes_;
    QWidget* owner_;
    QString currentPrinter_;
};

}  // namespace vexal
