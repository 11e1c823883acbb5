/*
 * Turns a report or log file into pages of plain and struck-through segments and sends them to a
 * printer as one job per copy. PrintTextFile settles the printer and the number of copies first,
 * so a cancelled question ends it before the file is read. The bytes are then converted to UTF-8,
 * cut into pages by printPages and into segments by printLine, and the same pages serve each copy.
 * Nothing is kept between calls.
 */
#include "reports/report_printing.h"

#include <cmath>

#include "common/cp1252.h"
#include "common/error_state.h"
#include "common/guarded_files.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "racefiles/record_io.h"

namespace vexal {

namespace {

constexpr char kBackspace = '\b';
constexpr char kFormFeed = '\f';

namespace tid {
constexpr int NumberOfCopies = 2024;
constexpr int Query = 2000;
constexpr int WrittenToPdf = 7659;
}  // namespace tid

// The characters of a UTF-8 line, one text each.
std::vector<std::string> characters(const std::string& line) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < line.size();) {
        // A byte that leads no longer sequence counts as one character, so the loop always
        // advances. A sequence cut off at the line's end is taken as the bytes that are left.
        std::size_t len = 1;
        const auto lead = static_cast<unsigned char>(line[i]);
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        out.push_back(line.substr(i, len));
        i += len;
    }
    return out;
}

std::string joined(const std::vector<std::string>& chars, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t k = from; k < to && k < chars.size(); ++k) out += chars[k];
    return out;
}

}  // namespace

void settleReportFont(ReportFontSettings& font) {
    if (font.ReportFontSize == 0) font.ReportFontSize = 11;
    if (font.ReportFontName.empty()) font.ReportFontName = "Courier New";
}

// Works in characters, not bytes, so that one backspace strikes one character even when it takes
// several bytes. For "ABC", two backspaces and "--D": p = 3, n = 2, d = 2, struckFrom = 1, which
// gives "A" plain, "BC" struck and "D" plain.
PrintLine printLine(const std::string& line) {
    const std::vector<std::string> chars = characters(line);
    std::size_t p = 0;  // 0-based place of the first backspace
    while (p < chars.size() && chars[p] != std::string(1, kBackspace)) ++p;
    // An empty line has no segments, but printPages still adds it to the page, so blank lines keep
    // their place.
    if (p == chars.size()) return line.empty() ? PrintLine{} : PrintLine{{line, false}};
    std::size_t n = 0;
    while (p + n < chars.size() && chars[p + n] == std::string(1, kBackspace)) ++n;
    std::size_t d = 0;
    while (p + n + d < chars.size() && chars[p + n + d] == "-") ++d;
    // A run longer than the text before it strikes out all of that text.
    const std::size_t struckFrom = p >= n ? p - n : 0;
    PrintLine out;
    if (struckFrom > 0) out.push_back({joined(chars, 0, struckFrom), false});
    if (p > struckFrom) out.push_back({joined(chars, struckFrom, p), true});
    const std::string rest = joined(chars, p + n + d, chars.size());
    if (!rest.empty()) out.push_back({rest, false});
    return out;
}

std::vector<PrintPage> printPages(const std::string& text) {
    std::vector<PrintPage> pages;
    PrintPage page;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // Past a last line without LF this lies beyond the text and ends the loop; a text that
        // ends with LF gets no extra blank line.
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool endsPage = line.find(kFormFeed) != std::string::npos;
        std::erase(line, kFormFeed);
        page.lines.push_back(printLine(line));
        if (endsPage) {
            page.formFed = true;
            pages.push_back(std::move(page));
            page = PrintPage{};
        }
    }
    // Text after the last form feed becomes a page with formFed still false; a file that ends with
    // its form feed line adds no empty page.
    if (!page.lines.empty()) pages.push_back(std::move(page));
    return pages;
}

bool PrintTextFile(const std::string& path, double fontSize, bool bold, bool underline, ReportPrinter& printer,
                   Boxes& boxes) {
    const std::optional<PrinterChoice> chosen = printer.choosePrinter(path);
    if (!chosen) return false;

    Texts& texts = boxes.texts();
    int copies = 0;
    for (;;) {
        std::string answer;
        const int button = boxes.InputQuery(texts.ResText(tid::NumberOfCopies), "1", 4, 2, 0, answer,
                                            texts.ResText(tid::Query), texts.ResText(textid::Okay));
        if (button == 0) return false;
        // A blank answer asks again, while zero or a negative number gives up the printing.
        if (TrimView(answer).empty()) continue;
        const double value = LeadingNumber(answer);
        if (!(value > 0)) return false;
        // Fractions are rounded, so 2.5 prints 3 copies.
        copies = static_cast<int>(std::lround(value));
        break;
    }

    std::vector<PrintPage> pages;
    bool read = false;
    boxes.runGuarded(
        [&] {
            auto bytes = fileio::readWholeFile(path, guarded::kMaxReadBytes);
            if (!bytes)
                throw VexalError(errnum::FileNotFound, "\"" + path + "\" cannot be read. " + bytes.message(),
                                 "PrintTextFile");
            pages = printPages(cp1252ToUtf8(
                std::string_view(reinterpret_cast<const char*>(bytes.value().data()), bytes.value().size())));
            // Set last, so it stays false when reading or converting threw.
            read = true;
        },
        "PrintTextFile");
    if (!read) return false;

    bool written = false;
    for (int copy = 1; copy <= copies; ++copy) {
        // Each copy has its own guard: a failed job is reported and the next copy is still tried.
        boxes.runGuarded(
            [&] {
                std::string error;
                if (!printer.printJob(*chosen, pages, fontSize, bold, underline, error))
                    throw VexalError(errnum::DeviceIo, "The printer \"" + chosen->name + "\" failed. " + error,
                                     "PrintTextFile");
                written = true;
            },
            "PrintTextFile");
    }
    // A report printed to a PDF file is nowhere on paper: the operator is
    // told where the file is, to open or print it from there.
    if (written && !chosen->pdfFile.empty()) boxes.ShowMsg(0, texts.ResText(tid::WrittenToPdf) + "\r\n" + chosen->pdfFile);
    return true;
}

}  // namespace vexal
