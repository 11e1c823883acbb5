#pragma once
// A printer system for tests: a list of installed printers and every raw job
// handed to them, byte for byte. A printer named in `offline` refuses jobs.

#include <set>
#include <string>
#include <vector>

#include "reports/printer.h"

namespace vexal::test {

struct PrintedJob {
    std::string printer;
    std::string document;
    std::string bytes;
};

class ScriptedPrinter : public Printer {
public:
    std::vector<std::string> installed;
    std::string defaultName;
    std::set<std::string> offline;
    std::vector<PrintedJob> jobs;

    std::vector<std::string> installedPrinters(std::string& name) override {
        name = defaultName;
        return installed;
    }
    bool printRawJob(const std::string& device, const std::string& document, const std::string& bytes) override {
        bool known = false;
        for (const auto& p : installed) known = known || p == device;
        if (!known || offline.count(device)) return false;
        jobs.push_back({device, document, bytes});
        return true;
    }
    std::vector<std::string> jobBytes() const {
        std::vector<std::string> out;
        for (const auto& j : jobs) out.push_back(j.bytes);
        return out;
    }
};

}  // namespace vexal::test
