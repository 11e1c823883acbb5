/*
 * Turns a ladder file into a printed report: its records fill an SXLadder, the rounds it holds
 * choose an HTML template, the template's placeholders are replaced, and the page is written to
 * disk and handed to the PDF converter. PrintLadder runs these steps in a fixed order on the
 * shared LadderToPrint, because the template choice and the replacements read what the loading
 * steps left there. The steps report by status, and PrintLadder shows the first failure in a
 * message box.
 */
#include "skicross/ladder_print.h"

#include <algorithm>

#include "common/boxes.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "racefiles/record_io.h"
#include "skicross/ladder_file.h"

namespace vexal {

namespace {

constexpr int kReportComplete = 2156;

// The search resumes behind the inserted text, so a replacement that contains its own placeholder
// cannot loop for ever. An empty placeholder would match at each position and is refused.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

std::string colourName(int c) {
    static const char* const names[] = {"", "Red", "Green", "Blue", "Yellow"};
    return c >= 0 && c <= 4 ? names[c] : "";
}

std::string printBase(const std::string& ladderPath) {
    // The base ends at the file name's first ".", never at one in a folder name.
    const std::size_t slash = ladderPath.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = ladderPath.find('.', nameStart);
    return dot == std::string::npos ? ladderPath : ladderPath.substr(0, dot);
}

bool isPositiveNumber(const std::string& t) {
    const std::string s = TrimStr(t);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           std::stoi(s) > 0;
}

}  // namespace

// The result goes to a separate string, so the "&" of an inserted reference is not escaped again.
// Call it once per text: a second pass would turn "&lt;" into "&amp;lt;".
std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string ladderHtmlPath(const std::string& ladderPath) {
    return printBase(ladderPath) + "-TMPLDRRPT.HTML";
}

std::string ladderPdfPath(const std::string& ladderPath) {
    return printBase(ladderPath) + "-LDRRPT.pdf";
}

LadderPrint::LadderPrint(Boxes& boxes, PdfConverter& converter, std::string programFolder)
    : boxes_(boxes), converter_(converter), programFolder_(std::move(programFolder)) {}

std::string LadderPrint::FirstRoundRank(const std::string& ladderPath, const std::string& bib) {
    for (int h = 1; h <= 8; ++h)
        for (int p = 1; p <= kSlotsPerHeat; ++p) {
            auto r = ReadLadderRecord(ladderPath, h, p);
            if (!r) return {};
            if (!TrimStr(r->Bib).empty() && TrimStr(r->Bib) == TrimStr(bib) && isPositiveNumber(r->Rank))
                return r->Rank;
        }
    return {};
}

FileStatus LadderPrint::LoadLadderFile(const std::string& ladderPath) {
    for (int h = 1; h <= kLadderHeats; ++h)
        for (int p = 1; p <= 4; ++p) {
            auto rec = ReadLadderRecord(ladderPath, h, p);
            if (!rec) return rec.status();
            const LadderRecord& r = *rec;
            std::string rankForTest = r.Rank;
            if (r.Stat == "DNS" && !TrimStr(r.Bib).empty() && TrimStr(r.Rank) == "??")
                rankForTest = FirstRoundRank(ladderPath, r.Bib);
            LadderRecord info;
            const int bib = static_cast<int>(LeadingNumber(TrimStr(r.Bib)));
            // Personal data sit in a pseudo-heat at the position equal to the bib. A bib outside 1
            // to 99 is not looked up, so name, division and nation stay blank while the racer can
            // still be loaded.
            if (bib >= 1 && bib <= 99) {
                auto got = ReadLadderRecord(ladderPath, kLadderInfoHeat, bib);
                if (!got) return got.status();
                info = *got;
            }
            // A place of "0" is not blank, so racers whose heat has no result yet still get into
            // the print.
            if (TrimStr(r.Place).empty() || TrimStr(r.Bib).empty() || TrimStr(rankForTest).empty()) continue;
            LadderToPrint.AddracerNum(h, p, info.Name, TrimStr(r.Bib), r.Stat, TrimStr(r.Rank), info.Division,
                                      info.Nation, static_cast<int>(LeadingNumber(TrimStr(r.Place))));
        }
    return {};
}

// Text records 1 to 5 are header lines, 6 to 8 footer lines, 9 and 10 version texts, and 11 to 14
// the first display number of rounds one to four.
FileStatus LadderPrint::ReadPrintTexts(const std::string& ladderPath) {
    std::array<std::string, 15> lines{};
    for (int n = 1; n <= 14; ++n) {
        auto r = ReadLadderRecord(ladderPath, kLadderTextHeat, n);
        if (!r) return r.status();
        lines[static_cast<std::size_t>(n)] = r->Text;
    }
    for (int i = 1; i <= 5; ++i)
        LadderToPrint.HeaderTexts[static_cast<std::size_t>(i)] = lines[static_cast<std::size_t>(i)];
    for (int i = 1; i <= 3; ++i)
        LadderToPrint.FooterTexts[static_cast<std::size_t>(i)] = lines[static_cast<std::size_t>(5 + i)];
    LadderToPrint.VersionText1 = lines[9];
    LadderToPrint.VersionText2 = lines[10];
    // Display numbers of each round's heats, when the ladder gives them.
    const struct { int line, first, last; } rounds[] = {{11, 1, 8}, {12, 9, 12}, {13, 13, 14}, {14, 15, 16}};
    for (const auto& r : rounds) {
        // With "21" in record 12, heats 9 to 12 get the display numbers 21 to 24. A value of zero
        // or less leaves the round's numbers alone.
        const int n = static_cast<int>(LeadingNumber(TrimStr(lines[static_cast<std::size_t>(r.line)])));
        if (n <= 0) continue;
        for (int h = r.first; h <= r.last; ++h) LadderToPrint.heat(h)->SetDisplayNumber(n + h - r.first);
    }
    return {};
}

std::string LadderPrint::templatePath() const {
    const char* name = LadderToPrint.Has8HeatRound   ? "32-4.html"
                       : LadderToPrint.Has4HeatRound ? "16-4.html"
                                                     : "8-4.html";
    return programFolder_ + "/SXRpt/" + name;
}

FileResult<std::string> LadderPrint::FillLadderTemplate() {
    SXLadder& l = LadderToPrint;
    // An empty heat 1 means there is no round of eight heats, an empty heat 9 none of four. Both
    // flags must be set before templatePath reads them.
    l.Has8HeatRound = !l.heat(1)->IsEmpty();
    l.Has4HeatRound = !l.heat(9)->IsEmpty();
    auto bytes = fileio::readWholeFile(templatePath());
    if (!bytes) return FileStatus::failure("The ladder print-out's template cannot be read: " + bytes.message());
    std::string html(bytes->begin(), bytes->end());

    replaceAll(html, "{CSSFILELOCATION}", escapeHtml(programFolder_ + "/SXRpt/CSS/SkierCross.css"));
    for (int i = 1; i <= 5; ++i)
        replaceAll(html, "{HDR" + std::to_string(i) + "}", escapeHtml(l.HeaderTexts[static_cast<std::size_t>(i)]));
    for (int i = 1; i <= 3; ++i)
        replaceAll(html, "{FT" + std::to_string(i) + "}", escapeHtml(l.FooterTexts[static_cast<std::size_t>(i)]));
    // The closing brace is part of the search text, so this does not touch "{VERSION2}".
    replaceAll(html, "{VERSION}", escapeHtml(l.VersionText1));
    replaceAll(html, "{VERSION2}", escapeHtml(l.VersionText2));

    for (int h = 1; h <= 16; ++h) {
        const SXHeat& x = *l.heat(h);
        const int set = h <= 14 ? x.GetHeatSet() : 1;
        for (int p = 1; p <= 4; ++p) {
            // In set 1, position 2 of heat 9 gives "1_09_2}", which makes the rank placeholder
            // "{Rank1_09_2}".
            const std::string id = std::to_string(set) + "_" + twoDigits(h) + "_" + std::to_string(p) + "}";
            replaceAll(html, "{Rank" + id, escapeHtml(x.returnracerrank(p)));
            replaceAll(html, "{BIB" + id, escapeHtml(x.returnracerbib(p)));
            replaceAll(html, "{Racer" + id, escapeHtml(x.returnracername(p)));
            replaceAll(html, "{Nat" + id, escapeHtml(x.returnracernat(p)));
            replaceAll(html, "{Place" + id, escapeHtml(x.returnracerplace(p)));
            replaceAll(html, "{Colour" + id, colourName(x.returnracercolour(p)));
        }
        replaceAll(html, "{HEAT" + std::to_string(h) + "}", std::to_string(x.getDisplayNumber()));
        if (h <= 14) {
            // Heats 1 to 14 show two finishers, as in "{FinishBib1_1_09}"; heats 15 and 16 show
            // four, as in "{FinishBIB1_1_15}". The search is case-sensitive, so "Bib" and "BIB"
            // are different placeholders.
            const std::string tail = std::to_string(set) + "_" + twoDigits(h) + "}";
            replaceAll(html, "{FinishBib1_" + tail, escapeHtml(x.returnFinishBib(1)));
            replaceAll(html, "{FinishBib2_" + tail, escapeHtml(x.returnFinishBib(2)));
        } else {
            const std::string t = "_1_" + std::to_string(h) + "}";
            for (int k = 1; k <= 4; ++k) {
                const std::string n = std::to_string(k);
                replaceAll(html, "{FinishBIB" + n + t, escapeHtml(x.returnFinishBib(k)));
                replaceAll(html, "{FinishName" + n + t, escapeHtml(x.returnFinishName(k)));
                replaceAll(html, "{FinishRank" + n + t, escapeHtml(x.returnFinishPlace(k)));
            }
        }
    }
    return html + "\r\n";
}

bool LadderPrint::PrintLadder(const std::string& ladderPath) {
    // The ladder is a member and keeps its racers between prints, so it is emptied first.
    LadderToPrint.ClearHeats();
    FileStatus st = LoadLadderFile(ladderPath);
    if (st) {
        LadderToPrint.MoveEmptyToBottomAll();
        st = ReadPrintTexts(ladderPath);
    }
    // A failed load or text read skips the template and is carried on as the failure of html.
    FileResult<std::string> html = st ? FillLadderTemplate() : FileResult<std::string>(st);
    const std::string htmlPath = ladderHtmlPath(ladderPath);
    const std::string pdfPath = ladderPdfPath(ladderPath);
    if (html)
        st = fileio::replaceFile(htmlPath, std::vector<std::uint8_t>(html->begin(), html->end()));
    else
        st = html.status();
    if (st) st = converter_.convert(htmlPath, pdfPath);
    const std::string title = boxes_.texts().ResText(textid::MessageTitle);
    const std::string okay = boxes_.texts().ResText(textid::Okay);
    if (!st) {
        boxes_.ButtonBox("The ladder print-out was not made: " + st.message(),
                         boxes_.texts().ResText(textid::ErrorTitle), {}, okay);
        return false;
    }
    boxes_.ButtonBox(boxes_.texts().ResText(kReportComplete), title, {}, okay);
    // Calling an empty std::function would throw, hence the test; the return value does not depend
    // on the viewer.
    if (openPdf) openPdf(pdfPath);
    return true;
}

}  // namespace vexal
