/*
 * Sends activity lines to a chosen printer and to the race's timing log. ListPrinters fills the
 * PrinterSelection, and ChooseActivityOutput then decides from the user's answers whether lines go
 * to the log alone or to the printer as well. SelectPrinter keeps the installed name in current_,
 * which PrintRaw needs for its job. The LogLine and LogLines members print first, if LogOnly is 0,
 * and then hand the text to the log function of the same name.
 */
#include "reports/activity_printer.h"

#include <cstdio>

#include "common/cp1252.h"
#include "common/guarded_files.h"
#include "common/pass_journal.h"
#include "common/text_routines.h"
#include "reports/timing_log.h"

namespace vexal {

namespace {

// Characters a printer could take as a command: C0 controls but the form
// feed, DEL and the C1 controls. Works on the UTF-8 text before it becomes
// single-byte, so a C1 control is found whatever byte it came from.
std::string withoutControls(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        // Line ends are dropped here too, so a text prints as one line; PrintRaw adds the CR LF
        // that closes it.
        if (ch < 0x20 && ch != 0x0C) continue;
        if (ch == 0x7F) continue;
        // U+0080 to U+009F are the byte pairs C2 80 to C2 9F in UTF-8, so both bytes go; from C2
        // A0 on the pair is kept.
        if (ch == 0xC2 && i + 1 < text.size()) {
            unsigned char next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                ++i;
                continue;
            }
        }
        out += static_cast<char>(ch);
    }
    return out;
}

}  // namespace

ActivityPrinter::ActivityPrinter(Boxes& boxes, PrinterSelection& selection, Printer& printer)
    : boxes_(boxes), sel_(selection), printer_(printer) {}

void ActivityPrinter::ListPrinters() {
    // With no printer installed these values stay: one empty list entry, no default and no current
    // printer.
    sel_.PrinterList = {std::string()};
    sel_.DefaultPrinterNo = -1;
    sel_.PrinterName.clear();
    sel_.PrinterIndex = -1;
    current_.clear();
    std::string defaultName;
    std::vector<std::string> names = printer_.installedPrinters(defaultName);
    if (names.empty()) return;
    sel_.PrinterName = defaultName;
    current_ = defaultName;
    sel_.PrinterList.clear();
    const std::string wanted = TrimStr(defaultName);
    for (size_t i = 0; i < names.size(); ++i) {
        sel_.PrinterList.push_back(TrimStr(names[i]));
        // This number counts from 1, while SelectPrinter returns an index from 0: the second
        // printer is 2 here and 1 there.
        if (sel_.PrinterList.back() == wanted) sel_.DefaultPrinterNo = static_cast<int>(i) + 1;
    }
}

// Reads the installed printers afresh and compares trimmed names, but keeps the untrimmed name for
// the print job. Without a match it returns -1 and leaves current_ as it was.
int ActivityPrinter::SelectPrinter(const std::string& name) {
    std::string unused;
    std::vector<std::string> names = printer_.installedPrinters(unused);
    const std::string wanted = TrimStr(name);
    for (size_t i = 0; i < names.size(); ++i) {
        if (TrimStr(names[i]) != wanted) continue;
        current_ = names[i];
        return static_cast<int>(i);
    }
    return -1;
}

void ActivityPrinter::PrintRaw(const std::string& text) {
    Texts& t = boxes_.texts();
    auto notRecognised = [&] { boxes_.ButtonBox(t.ResText(2713), t.ResText(textid::QueryTitle), {}, t.OkayText); };
    if (current_.empty()) {
        notRecognised();
        return;
    }
    if (!printer_.printRawJob(current_, "Vexal", singleByteText(withoutControls(text)) + "\r\n")) notRecognised();
}

void ActivityPrinter::PrintActivityLine(const std::string& text) {
    // Both conditions are needed: LogOnly is 0 while the user is still picking a printer, and
    // PrinterIndex stays -1 until one is found.
    if (sel_.LogOnly == 0 && sel_.PrinterIndex > -1) PrintRaw(text);
}

void ActivityPrinter::NewActivityPage() {
    // The form feed passes withoutControls and goes out as a job of its own. A printer with
    // "generic" in its name, in upper or lower case, gets none.
    if (upperAscii(current_).find("GENERIC") == std::string::npos) PrintActivityLine("\f");
}

bool ActivityPrinter::ChooseActivityOutput(const std::string& raceFilePath) {
    Texts& t = boxes_.texts();
    // The log must take lines before timing starts: a missing log is created.
    {
        guarded::Pass pass;
        if (std::string why; !guarded::appendTo(timingLogPath(raceFilePath), {}, why)) {
            // A failure is shown, but the user still gets to choose the output.
            pass.drop();
            boxes_.ShowMsg(0, why);
        } else if (const guarded::PassEnd ended = pass.end(); !ended) {
            boxes_.ShowMsg(0, ended.error);
        }
    }
    const std::string crlf2 = "\r\n\r\n";
    int answer = boxes_.ButtonBox(t.ResText(2714) + crlf2 + t.ResText(2715) + crlf2 + t.ResText(2716),
                                  t.ResText(textid::QueryTitle), t.ResText(2717), t.ResText(2718));
    // Answer 0 leaves the selection as it was, and false tells the caller that nothing was chosen.
    if (answer == 0) return false;
    if (answer == 1) {
        sel_.LogOnly = -1;
        return true;
    }
    sel_.LogOnly = 0;
    // Falls back to the log alone after an empty or unknown choice; the caller still gets true,
    // since an output is set.
    auto printingOff = [&](int textNo) {
        sel_.PrinterIndex = -1;
        sel_.LogOnly = -1;
        boxes_.ButtonBox(t.ResText(textNo), t.ResText(textid::MessageTitle), {}, t.OkayText);
    };
    sel_.PrinterName = boxes_.PickFromList(t.ResText(2711), sel_.PrinterList, sel_.DefaultPrinterNo);
    if (TrimView(sel_.PrinterName).empty()) {
        printingOff(2724);
        return true;
    }
    sel_.PrinterIndex = SelectPrinter(sel_.PrinterName);
    if (sel_.PrinterIndex == -1) printingOff(2712);
    return true;
}

FileStatus ActivityPrinter::LogLine(const std::string& raceFilePath, const std::string& text, int timerEol) {
    if (sel_.LogOnly == 0) PrintActivityLine(cleanLogText(text, timerEol));
    // The qualifier reaches the free function; a plain LogLine would call this member again. The
    // status returned is the log's alone, as PrintRaw reports a failed print itself.
    return vexal::LogLine(raceFilePath, text, timerEol);
}

FileStatus ActivityPrinter::LogLine(const RaceSettings& race, const std::string& text, int timerEol) {
    if (sel_.LogOnly == 0) PrintActivityLine(cleanLogText(text, timerEol));
    return vexal::LogLine(race, text, timerEol);
}

FileStatus ActivityPrinter::LogLines(const RaceSettings& race, const std::vector<std::string>& texts, int timerEol) {
    // Each text is a print job of its own, while the log takes them all in one call.
    if (sel_.LogOnly == 0)
        for (const std::string& text : texts) PrintActivityLine(cleanLogText(text, timerEol));
    return vexal::LogLines(race, texts, timerEol);
}

}  // namespace vexal
