#pragma once
// The ladder print-out: a ladder file loaded into an SXLadder, an HTML
// template of the program folder ("SXRpt") filled with it and written beside
// the ladder file, turned into a landscape PDF by an outside converter and
// shown in the desktop's PDF viewer. Every text put into the HTML is escaped:
// names, nations and header lines come from outside files.

#include <functional>
#include <string>

#include "racefiles/file_result.h"
#include "skicross/sx_ladder.h"

namespace vexal {

class Boxes;

// The HTML-to-PDF converter: writes pdfPath from htmlPath (landscape, top
// and bottom margins 8 mm, no scripts run) and has finished when it returns;
// a failure says why no PDF was made.
class PdfConverter {
public:
    virtual ~PdfConverter() = default;
    virtual FileStatus convert(const std::string& htmlPath, const std::string& pdfPath) = 0;
};

// Text made safe for HTML: & < > " ' as character references.
std::string escapeHtml(const std::string& text);

// The files of a print from a ladder file: base = its path up to the file
// name's first "."; "<base>-TMPLDRRPT.HTML" and "<base>-LDRRPT.pdf".
std::string ladderHtmlPath(const std::string& ladderPath);
std::string ladderPdfPath(const std::string& ladderPath);

class LadderPrint {
public:
    LadderPrint(Boxes& boxes, PdfConverter& converter, std::string programFolder);

    // Shows the finished PDF (the desktop's viewer); empty: not shown.
    std::function<void(const std::string& pdfPath)> openPdf;
    SXLadder LadderToPrint;

    // Prints a ladder file: true when the PDF was made (and shown).
    bool PrintLadder(const std::string& ladderPath);

    // The steps, for the tests.
    FileStatus LoadLadderFile(const std::string& ladderPath);
    FileStatus ReadPrintTexts(const std::string& ladderPath);
    // The template chosen by the rounds the ladder holds, filled.
    FileResult<std::string> FillLadderTemplate();
    std::string templatePath() const;

private:
    std::string FirstRoundRank(const std::string& ladderPath, const std::string& bib);
    Boxes& boxes_;
    PdfConverter& converter_;
    std::string programFolder_;
};

}  // namespace vexal
