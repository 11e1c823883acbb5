#pragma once
// Printing a report or log file: the operator picks a printer and a number
// of copies; each copy is a print job of its own. A report file ends every
// page with a form feed, so each page of the file is one printed page. A
// line that strikes text out the typewriter way (the text, as many
// backspaces, then dashes) prints that text struck through.

#include <optional>
#include <string>
#include <vector>

#include "common/boxes.h"

namespace vexal {

// How reports are shown and printed. A size of 0 and an empty name stand
// for 11-point "Courier New", which they become once a report is shown.
struct ReportFontSettings {
    double ReportFontSize = 0;
    std::string ReportFontName;
    int ReportBold = 0;  // kept with the settings; reports are shown and printed plain
};

// Puts the defaults in place of a missing size or name.
void settleReportFont(ReportFontSettings& font);

// One run of a printed line, struck through or not.
struct PrintSegment {
    std::string text;  // UTF-8
    bool struck = false;
    bool operator==(const PrintSegment&) const = default;
};

using PrintLine = std::vector<PrintSegment>;

// One page: its lines in order. A page that a form feed ended is a page of
// a paged report and goes on one sheet of paper; the text after the last
// form feed (or a file without any, the timing log) runs on over as many
// sheets as it fills.
struct PrintPage {
    std::vector<PrintLine> lines;
    bool formFed = false;
    bool operator==(const PrintPage&) const = default;
};

// A line of the file as it prints: a backspace run strikes out as many
// characters before it; the dashes that follow the run are not printed.
PrintLine printLine(const std::string& line);

// The pages of a file's text (lines ended by CR LF or LF): a line holding a
// form feed is printed without it and ends its page.
std::vector<PrintPage> printPages(const std::string& text);

// The printer the operator chose in the printer dialog.
struct PrinterChoice {
    std::string name;
    bool landscape = false;
    // Set: the job is written to this PDF file (a PC without a printer).
    std::string pdfFile;
};

// The printers of the machine: the printer dialog, and one print job.
class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;
    // Shows the printer dialog at the current printer; nothing when the
    // operator cancelled (the current printer stays). document: the file to
    // print; a PC without a printer offers a PDF file beside it.
    virtual std::optional<PrinterChoice> choosePrinter(const std::string& document) = 0;
    // Prints one copy of the pages on the chosen printer in "Courier New" at
    // the font size; false when the printer failed (message in error).
    virtual bool printJob(const PrinterChoice& printer, const std::vector<PrintPage>& pages, double fontSize, bool bold,
                          bool underline, std::string& error) = 0;
};

// Prints the file (Windows-1252 text) in the number of copies the operator
// asks for. False when he cancelled the printer dialog or the copies
// question, or asked for no copies; an unreadable file or a failed job goes
// to the error box.
bool PrintTextFile(const std::string& path, double fontSize, bool bold, bool underline, ReportPrinter& printer,
                   Boxes& boxes);

}  // namespace vexal
