#pragma once
// The ladder print-out's PDF through Debian's wkhtmltopdf, run as a program of
// its own with an argument list (no shell): landscape pages, top and bottom
// margin 8 mm, scripts off, and file access only to the templates' folder.
// The window stays alive while the converter works; the wait is bounded.

#include <string>

#include "skicross/ski_cross.h"

namespace vexal {

class WkHtmlConverter : public PdfConverter {
public:
    // templateFolder: the one folder the page may read files from (the style sheet).
    explicit WkHtmlConverter(std::string templateFolder, std::string program = "wkhtmltopdf", int timeoutMs = 120000);
    bool convert(const std::string& htmlPath, const std::string& pdfPath, std::string& error) override;

private:
    std::string templateFolder_, program_;
    int timeoutMs_;
};

}  // namespace vexal
