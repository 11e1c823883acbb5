#pragma once
// The PC's printers through CUPS: the destinations CUPS lists, and raw jobs
// that hand a printer the bytes unchanged.

#include "reports/printer.h"

namespace vexal {

class CupsPrinter : public Printer {
public:
    std::vector<std::string> installedPrinters(std::string& defaultName) override;
    bool printRawJob(const std::string& deviceName, const std::string& documentName, const std::string& bytes) override;
};

}  // namespace vexal
