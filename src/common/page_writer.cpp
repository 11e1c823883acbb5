/*
 * Lays out paged reports line by line into one guarded output file. ReportLine drives it: on page
 * 0 it opens the file with the first header, and once the count reaches ReportPageLen it ends the
 * page with ReportFooter and begins the next with OpenReport. The caller holds page and count and
 * passes them to each call, while path, page length and page settings live in the writer's public
 * fields. After the last line the caller ends with ReportFooter, then close(). Failures to open or
 * write are thrown.
 */
#include "common/page_writer.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "common/boxes.h"
#include "common/cp1252.h"
#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/written_names.h"

namespace vexal {

namespace {

constexpr int kFirstPageLen = 57;
constexpr int kLaterPageLen = 63;
constexpr char kFormFeed = '\f';

struct KindEntry {
    std::string_view kind;
    std::string_view extension;
    bool noHeader;
};

namespace w = written;
// Each kind is exactly eight characters, because extensionOfKind compares only the first eight of
// the name it is given; a longer entry would never match.
constexpr KindEntry kKinds[] = {
    {"RACECALC", w::CalculationReport.ext, false}, {"RACESTR1", w::StartListRun1.ext, false},
    {"RACESTR2", w::StartListRun2.ext, false},     {"RACERSLT", w::OfficialResults.ext, false},
    {"RACERUFC", w::UnofficialResults.ext, false}, {"RACERLST", w::RacerList.ext, false},
    {"RACERPTS", w::PointsReport.ext, false},      {"RACERLBL", w::Labels.ext, true},
    {"RACERSDW", w::ShadowList.ext, true},         {"RACERSMF", w::SummaryReport.ext, false},
    {"RACERCRD", w::RacerCards.ext, true},
};

std::string rule(int width) {
    // A negative width must become 0 before the cast, or it would turn into a huge length.
    return std::string(static_cast<size_t>(std::max(0, width)), '-');
}

// Int((w - length) / 2) blanks in front, as the page titles are centred; an
// empty title is an empty line.
std::string centred(std::string_view text, int width) {
    return TrimView(text).empty() ? std::string() : CenterText(text, width, 0);
}

// A footer line is exactly the page width.
std::string fitWidth(std::string line, int width) {
    const std::string blanks(static_cast<size_t>(std::max(0, width)), ' ');
    return PutField(blanks, line, 1, std::max(0, width));
}

}  // namespace

PrinterMarginQuestion printerMarginQuestion(Boxes& boxes) {
    // The function returned keeps a reference to boxes, which must outlive it.
    return [&boxes] {
        const Texts& texts = boxes.texts();
        // A lone "&No" button: the box's cancel button reads "&Yes".
        return boxes.QueryButtons(texts.ResText(2161), texts.ResText(1100), texts.NoText) != texts.NoText;
    };
}

ReportWriter::ReportWriter(const SettingsStore& settings, PrinterMarginQuestion askPrinterMargins,
                           ReportHeaderSource& headerSource)
    : settings_(settings), askPrinterMargins_(std::move(askPrinterMargins)), headerSource_(headerSource) {}

void ReportWriter::ReportLine(const ReportHeading& heading, std::string_view line, int& page, int margin, int width,
                              int& count, const std::string& path) {
    // An earlier report may have left the length at 63.
    if (page == 0) ReportPageLen = kFirstPageLen;
    if (count >= ReportPageLen || page == 0) {
        const std::string givenPath = TrimView(path).empty() ? std::string() : path;
        if (page != 0) {
            ReportFooter(heading.subtitle, page, margin, width, count);
            // Changed only after the footer, which pads to the length of the page it ends: 63 set
            // earlier would add six blank lines to page one. ReportFooter has also raised page to
            // 2 or more, so OpenReport goes on in the same file.
            ReportPageLen = kLaterPageLen;
            OpenReport(heading, page, margin, width, count, givenPath);
        } else {
            page = 1;
            OpenReport(heading, page, margin, width, count, givenPath);
        }
    }
    writeLine(line, margin);
    ++count;
}

void ReportWriter::OpenReport(const ReportHeading& heading, int page, int margin, int width, int& count,
                              const std::string& path) {
    if (page < 2) {
        if (TrimView(path).empty()) {
            // No path: the file is named by the report kind, and the header
            // that OpenReportKind writes (race header lines, title, rule) is
            // the first page's header. A report whose race header cannot be
            // read is not begun at all.
            if (OpenReportKind("", page, margin, width, count) != 0)
                throw std::runtime_error("The race header file of the report " + ReportBaseName +
                                         " cannot be read; the report was not written.");
            return;
        }
        ReportPath = path;
        if (!askPrinterMargins_()) ReportTopLines = 3;
        close();
        openForOutput(ReportPath);
    }
    writeEmpty(ReportTopLines);
    // The count starts at 3 whatever ReportTopLines is. With two titles and a column heading, page
    // one goes 3, 5 after the titles, 6 after the blank, 7 after the subtitle, 9 after the rule
    // and its blank, 11 after the columns, leaving 46 body lines before 57.
    count = 3;
    if (page == 1) {
        int last = 0;
        // Trailing empty titles are dropped but gaps are kept: titles 1 and 3 alone print three
        // lines, the second empty.
        for (int k = 0; k < static_cast<int>(heading.titles.size()); ++k)
            if (!heading.titles[static_cast<size_t>(k)].empty()) last = k + 1;
        for (int k = 0; k < last; ++k) {
            writeLine(centred(heading.titles[static_cast<size_t>(k)], width), margin);
            ++count;
        }
    }
    writeEmpty(1);
    ++count;
    if (page == 1) {
        writeLine(centred(heading.subtitle, width), margin);
        ++count;
    }
    writeLine(rule(width), margin);
    writeEmpty(1);
    count += 2;
    if (!heading.columns.empty()) {
        writeLine(heading.columns, margin);
        writeEmpty(1);
        count += 2;
    }
}

void ReportWriter::ReportFooter(std::string_view subtitle, int& page, int margin, int width, int& count) {
    // Ended at count 40 on a 57-line page, this writes 18 empty lines up to 58, so the footer
    // stands at the same depth however full the page is.
    while (count < ReportPageLen + 1) {
        writeEmpty(1);
        ++count;
    }
    writeLine(subtitle, margin);
    writeLine(rule(width), margin);

    std::string lineA = PutRight("", ProgramName + " " + VersionText, width);
    std::string footer1 = PageLines.footer[0];
    // An all-blank line gives npos, which min turns into the full size, so the whole text is
    // erased.
    footer1.erase(0, std::min(footer1.size(), footer1.find_first_not_of(' ')));
    if (!TrimView(footer1).empty()) lineA = PutField(lineA, footer1, 1, textLength(footer1));

    std::string lineB = PutRight("", ReportBaseName, width);
    const std::string& footer2 = PageLines.footer[1];
    lineB = PutField(lineB, footer2, 1, textLength(footer2));

    std::string lineC(static_cast<size_t>(std::max(0, width)), ' ');
    const std::string& footer3 = PageLines.footer[2];
    lineC = PutField(lineC, footer3, 1, textLength(footer3));

    writeLine(fitWidth(lineA, width), margin);
    writeLine(fitWidth(lineB, width), margin);
    // The form feed stands right after the last footer line, on that line.
    writeLine(fitWidth(lineC, width) + kFormFeed, margin);
    count += 5;
    ++page;
}

int ReportWriter::OpenReportKind(std::string_view title, int mode, int margin, int width, int& count) {
    // Modes below 2 choose the extension and open the file; only mode 1 also writes the race
    // header lines and the title.
    if (mode < 2) {
        ReportNoHeader = 0;
        bool noHeader = false;
        ReportExt = extensionOfKind(ReportKind, LiveCatId, &noHeader);
        ReportNoHeader = noHeader ? -1 : 0;
    }
    // extensionOfKind sees only "RACERSLT" of this kind, so the team extension is set here, before
    // PageSettings looks up its keys by extension.
    if (ReportKind == "RACERSLT(T)") ReportExt = std::string(w::TeamResults.ext);
    PageSettings(ReportExt, ReportFontSize, ReportLeftMargin, ReportTopLines, ReportOrient, ReportBold);
    // Must follow PageSettings, which would otherwise overwrite the size for wide pages.
    if (width > 104) ReportFontSize = 8;
    if (mode < 2) {
        close();
        ReportPath = ChangeExt(ReportBaseName, ReportExt);
        openForOutput(ReportPath);
    }
    writeEmpty(ReportTopLines);
    // Kinds without a header get only the top lines, and count stays as the caller passed it.
    if (ReportNoHeader != 0) return 0;
    count = 3;
    if (mode == 1) {
        if (!headerSource_.readReportHeader(ChangeExt(ReportBaseName, "HDR"), PageLines)) {
            // The report file is already open and begun, so it is closed and then deleted;
            // OpenReport turns the 1 into an exception.
            close();
            KillFile(ReportPath);
            return 1;
        }
        for (const auto& headerLine : PageLines.header) {
            const std::string t = TrimStr(headerLine);
            const int len = textLength(t);
            // An odd length moves one column further right than in centred(): at width 80, 11
            // characters get 34 + 1 blanks, and 10 get 35.
            const int lead = std::max(0, (width - len) / 2) + (len % 2 == 1 ? 1 : 0);
            writeLine(t.empty() ? std::string() : std::string(static_cast<size_t>(lead), ' ') + t, margin);
            ++count;
        }
    }
    writeEmpty(1);
    ++count;
    if (mode == 1) {
        writeLine(centred(title, width), margin);
        ++count;
    }
    writeLine(rule(width), margin);
    ++count;
    return 0;
}

bool ReportWriter::PageSettings(std::string_view extension, float& fontSize, float& leftMargin, int& topLines,
                                int& orientation, int& bold) const {
    static constexpr std::string_view kKeys[] = {"SzeFnt", "TopPge", "LftMrg", "PgeOrn", "FntBld"};
    std::string values[5];
    // All five values are read before any output is assigned, so a missing one leaves the caller's
    // settings whole. The indexes below follow kKeys, where the top lines come before the left
    // margin, unlike the parameters.
    for (int k = 0; k < 5; ++k) {
        values[k] = settings_.getSetting("Settings", std::string(extension) + std::string(kKeys[k]));
        if (values[k].empty()) return false;
    }
    fontSize = static_cast<float>(LeadingNumber(values[0]));
    topLines = static_cast<int>(std::lround(LeadingNumber(values[1])));
    leftMargin = static_cast<float>(LeadingNumber(values[2]));
    orientation = static_cast<int>(std::lround(LeadingNumber(values[3])));
    bold = static_cast<int>(std::lround(LeadingNumber(values[4])));
    return true;
}

std::string ReportWriter::extensionOfKind(std::string_view kind, std::string_view liveCatId, bool* noHeader) {
    const std::string_view head = kind.substr(0, std::min<size_t>(8, kind.size()));
    for (const auto& entry : kKinds) {
        if (entry.kind != head) continue;
        if (noHeader) *noHeader = entry.noHeader;
        if (head == "RACERUFC" && IsRecRaceCode(liveCatId)) return std::string(w::OfficialResults.ext);
        return std::string(entry.extension);
    }
    if (noHeader) *noHeader = false;
    return std::string(w::OtherReport.ext);
}

void ReportWriter::close() {
    // Does nothing when no file is open, so it can precede every open. Lines are buffered, so a
    // failed write may show only here.
    if (file_.is_open() && !file_.close())
        throw std::runtime_error("The report file " + ReportPath + " cannot be written: " + file_.error());
}

void ReportWriter::openForOutput(const std::string& path) {
    // Never through a link, never a FIFO or a device (see guarded_files.h).
    if (!file_.open(path, guarded::OpenFor::Truncate))
        throw std::runtime_error("The report file " + path + " cannot be written: " + file_.error());
}

void ReportWriter::writeLine(std::string_view text, int margin) {
    if (!file_.is_open()) throw std::runtime_error("No report file is open.");
    // margin is a column counted from 1: 5 puts four blanks in front, 0 and 1 none. Empty lines
    // get no blanks.
    if (!text.empty() && margin >= 2) file_ << std::string(static_cast<size_t>(margin - 1), ' ');
    // Report files are single-byte Windows-1252 text like every file of the
    // program; the columns were counted in characters, so they stay aligned.
    file_ << singleByteText(text) << "\r\n";
    if (!file_) throw std::runtime_error("The report file " + ReportPath + " cannot be written.");
}

void ReportWriter::writeEmpty(int lines) {
    for (int k = 0; k < lines; ++k) writeLine("", 0);
}

}  // namespace vexal
