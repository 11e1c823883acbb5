#pragma once
// The ladder print-out's PDF converter: wkhtmltopdf run as a separate process
// with an argument list (no shell), scripts in the page off, waited for with
// a bound while the window stays alive, and its PDF checked before the
// print counts as made. The PDF is shown in the desktop's default viewer.

#include <string>

#include "skicross/ladder_print.h"

namespace vexal {

class ProcessPdfConverter : public PdfConverter {
public:
    // program: the converter's path or name on PATH.
    explicit ProcessPdfConverter(std::string program = "wkhtmltopdf", int timeoutMs = 60000);
    FileStatus convert(const std::string& htmlPath, const std::string& pdfPath) override;

private:
    std::string program_;
    int timeoutMs_;
};

// Opens a file in the desktop's default application for it.
void openInDesktopViewer(const std::string& path);

}  // namespace vexal
