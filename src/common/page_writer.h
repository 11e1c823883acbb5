#pragma once
// The paged report file. The utility reports and the ladder finish-order
// print write their lines through one ReportWriter; it opens the file, writes
// each page's header, counts the lines, writes each page's footer followed by
// a form feed, and reads the page settings of a report kind. Lines end in
// carriage return and line feed; text lines start at the left-margin column.
// The file is Windows-1252 text (one byte per character).
//
// Page layout: 57 lines counted on the first page, 63 on later pages; the
// count starts at 3 when a page's header begins; the footer is the subtitle,
// a rule and three footer lines of exactly the page width, the form feed
// standing right after the third on the same line.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "common/guarded_files.h"
#include "common/settings_store.h"
#include "common/text_routines.h"

namespace vexal {

// The race header lines printed on reports: read from the race header file
// (the report's base name with extension "HDR") by the race-header code.
struct ReportHeaderLines {
    std::array<std::string, 5> header;  // PageHeaderLines 1..5
    std::array<std::string, 4> footer;  // PageFooterLines 1..4 (the 4th is kept, not printed)
};

class ReportHeaderSource {
public:
    virtual ~ReportHeaderSource() = default;
    // Fills lines from the header file; false when it cannot be read.
    virtual bool readReportHeader(const std::string& headerPath, ReportHeaderLines& lines) = 0;
};

// Titles 1..5 (the fifth is the date line), the report heading (subtitle) and
// the column heading; the same for every line of one report.
struct ReportHeading {
    std::array<std::string, 5> titles;
    std::string subtitle;
    std::string columns;
};

// Asked when a report is opened with a path: true when the printer leaves its
// own space at the top and bottom of the page. Answering false puts 3 empty
// lines at the top of every page. A writer whose reports never go to a
// printer by path gives a fixed answer.
using PrinterMarginQuestion = std::function<bool()>;

class Boxes;
// The printer question asked in the operator's language through the boxes.
PrinterMarginQuestion printerMarginQuestion(Boxes& boxes);

class ReportWriter {
public:
    // settings: the per-user store, section "Settings", keys such as
    // "CLCSzeFnt". headerSource: where a report opened by kind takes the race
    // header and footer lines from.
    ReportWriter(const SettingsStore& settings, PrinterMarginQuestion askPrinterMargins,
                 ReportHeaderSource& headerSource);

    // Where the race header and footer lines come from.
    ReportHeaderSource& headerSource() const { return headerSource_; }

    // Report state, set by the report code before the first line.
    std::string ReportPath;
    int ReportPageLen = 57;
    int ReportTopLines = 0;
    std::string ReportKind;
    std::string ReportExt;
    float ReportFontSize = 0;
    float ReportLeftMargin = 0;
    int ReportOrient = 0;
    int ReportBold = 0;
    int ReportNoHeader = 0;
    std::string ReportBaseName;
    ReportHeaderLines PageLines;  // PageHeaderLines and PageFooterLines
    // The program's name ("Vexal"), without the version the window caption
    // carries: footer line A ends in the name, a blank and VersionText.
    std::string ProgramName;
    std::string VersionText;
    std::string LiveCatId;  // current category codex; "REC"/"ZEL" turn RACERUFC into OFC

    // Writes one body line, opening the file and writing headers and footers
    // as pages fill. page 0 starts a new report. Throws std::runtime_error
    // when the file cannot be opened or written.
    void ReportLine(const ReportHeading& heading, std::string_view line, int& page, int margin, int width, int& count,
                    const std::string& path);

    // Writes a page's header; on the first page (page < 2) opens the file
    // first, by path or, with an empty path, by report kind.
    void OpenReport(const ReportHeading& heading, int page, int margin, int width, int& count, const std::string& path);

    // Fills the page, writes the footer with its form feed; page + 1.
    void ReportFooter(std::string_view subtitle, int& page, int margin, int width, int& count);

    // Opens the report file named by ReportBaseName and the extension of
    // ReportKind, and writes the race header lines. 1 when the race header
    // file cannot be read (the report file is then deleted), else 0.
    int OpenReportKind(std::string_view title, int mode, int margin, int width, int& count);

    // The five page settings of a report extension; false (nothing changed)
    // when any of them is missing or empty.
    bool PageSettings(std::string_view extension, float& fontSize, float& leftMargin, int& topLines, int& orientation,
                      int& bold) const;

    // The extension and header choice of a report kind (first 8 characters).
    static std::string extensionOfKind(std::string_view kind, std::string_view liveCatId, bool* noHeader = nullptr);

    bool isOpen() const { return file_.is_open(); }
    // Closes the report file (the caller's last step after ReportFooter).
    void close();

private:
    void openForOutput(const std::string& path);
    void writeLine(std::string_view text, int margin);
    void writeEmpty(int lines);

    const SettingsStore& settings_;
    PrinterMarginQuestion askPrinterMargins_;
    ReportHeaderSource& headerSource_;
    guarded::OutFile file_;
};

}  // namespace vexal
