#pragma once
// The ladder print-out's PDF through Debian's WeasyPrint, run as a program of
// its own with an argument list (no shell). WeasyPrint runs no scripts; the
// page size, the landscape orientation and the margins come from the
// templates' style sheet (@page). The page may read files only from the
// templates' folder, which is also the base of its relative links, and
// nothing from the network. The window stays alive while the converter
// works; the wait is bounded.

#include <string>

#include "skicross/ski_cross.h"

namespace vexal {

class WeasyPrintConverter : public PdfConverter {
public:
    // templateFolder: the one folder the page may read files from (the style
    // sheet). python: Debian's interpreter, under which WeasyPrint is installed.
    explicit WeasyPrintConverter(std::string templateFolder, std::string python = "/usr/bin/python3",
                                 int timeoutMs = 120000);
    bool convert(const std::string& htmlPath, const std::string& pdfPath, std::string& error) override;

private:
    std::string templateFolder_, python_;
    int timeoutMs_;
};

}  // namespace vexal
