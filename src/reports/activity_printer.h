#pragma once
// Activity printing: while a race is timed every line of the timing log can
// also go, as a raw job of its own, to a printer beside the timing desk. This
// holds the printer choice (the installed printers, the one chosen, whether
// activity is printed at all), the raw jobs and the log entry that echoes
// each line to the printer before it is appended to the log file.

#include <string>
#include <vector>

#include "common/boxes.h"
#include "racefiles/file_result.h"
#include "reports/printer.h"

namespace vexal {

struct RaceSettings;

// The printer choice kept for the whole run.
struct PrinterSelection {
    // Device names of the installed printers, trimmed, in the system's order;
    // one empty entry when there is none.
    std::vector<std::string> PrinterList{std::string()};
    int DefaultPrinterNo = -1;  // 1-based entry of PrinterList that was the default printer; -1 none
    std::string PrinterName;    // the printer last chosen (at start-up the default printer)
    int PrinterIndex = -1;      // 0-based position of the chosen printer; -1: nothing is printed
    int LogOnly = 0;            // -1: activity goes to the log file only; 0: to the printer as well
};

class ActivityPrinter {
public:
    // printer: the printers of the PC.
    ActivityPrinter(Boxes& boxes, PrinterSelection& selection, Printer& printer);
    ActivityPrinter(const ActivityPrinter&) = delete;
    ActivityPrinter& operator=(const ActivityPrinter&) = delete;

    Printer& printer() { return printer_; }
    const PrinterSelection& selection() const { return sel_; }

    // Lists the installed printers once at start-up: PrinterList,
    // DefaultPrinterNo (a later entry of the same name wins) and PrinterName;
    // PrinterIndex -1. The default printer becomes the current one.
    void ListPrinters();
    // Makes the first printer whose trimmed name equals the trimmed name the
    // current one; its 0-based position, -1 when none is installed.
    int SelectPrinter(const std::string& name);

    // One job of the text and CR LF on the current printer, in Windows-1252.
    // Control characters other than a form feed are left out, so nothing
    // read from a racer file can command the printer. A printer that has no
    // name or cannot be opened brings text 2713; nothing is printed.
    void PrintRaw(const std::string& text);
    // PrintRaw while activity printing is on (LogOnly 0, a printer chosen).
    void PrintActivityLine(const std::string& text);
    // A form feed while activity printing is on, so what follows starts on a
    // new page; a generic text printer (its name holds "GENERIC") gets none.
    void NewActivityPage();

    // The question at the start of timing: log only, or printer and log, and
    // which printer. False when the operator cancelled. A printer that cannot
    // be chosen turns printing off with a message; timing goes on.
    bool ChooseActivityOutput(const std::string& raceFilePath);

    // Appends one line to the race's timing log, echoing it first to the
    // activity printer while printing is on (the line as it goes into the log).
    FileStatus LogLine(const std::string& raceFilePath, const std::string& text, int timerEol);
    // The same on the log the open race holds.
    FileStatus LogLine(const RaceSettings& race, const std::string& text, int timerEol);
    // Several lines, each echoed to the printer as LogLine does, appended to
    // the open race's log in one write.
    FileStatus LogLines(const RaceSettings& race, const std::vector<std::string>& texts, int timerEol);

private:
    Boxes& boxes_;
    PrinterSelection& sel_;
    Printer& printer_;
    std::string current_;
};

}  // namespace vexal
