#pragma once
// A race header file as a test sets it: the header and footer lines a report
// opened by kind takes (empty unless the test fills them), whether the file
// can be read, and the path the report asked for.

#include <string>

#include "common/page_writer.h"

namespace vexal::test {

struct FixedHeader : ReportHeaderSource {
    ReportHeaderLines lines;
    bool ok = true;  // false: the race header file cannot be read
    std::string askedFor;

    bool readReportHeader(const std::string& headerPath, ReportHeaderLines& out) override {
        askedFor = headerPath;
        if (!ok) return false;
        out = lines;
        return true;
    }
};

}  // namespace vexal::test
