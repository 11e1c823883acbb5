#pragma once
// The printers of the PC, as the activity printing sees them: the installed
// printers by device name and a raw job that hands a printer a block of bytes
// unchanged. CUPS behind it in the program; a scripted printer in tests.

#include <string>
#include <vector>

namespace vexal {

class Printer {
public:
    virtual ~Printer() = default;
    // The installed printers' device names in the system's order; defaultName
    // receives the default printer's name ("" when there is none).
    virtual std::vector<std::string> installedPrinters(std::string& defaultName) = 0;
    // One job of its own, named documentName, holding exactly these bytes.
    // False when the printer cannot be opened or refuses the job.
    virtual bool printRawJob(const std::string& deviceName, const std::string& documentName,
                             const std::string& bytes) = 0;
};

// A PC without printers: what the program has before a printer system is known.
class NoPrinters : public Printer {
public:
    std::vector<std::string> installedPrinters(std::string& defaultName) override {
        defaultName.clear();
        return {};
    }
    bool printRawJob(const std::string&, const std::string&, const std::string&) override { return false; }
};

}  // namespace vexal
