#include "common/page_writer.h"

#include <utility>

namespace vexal {
ReportWriter::ReportWriter(const SettingsStore& settings, PrinterMarginQuestion ask, ReportHeaderSource* src)
    : settings_(settings), askPrinterMargins_(std::move(ask)), headerSource_(src) {}
void ReportWriter::ReportLine(const ReportHeading&, std::string_view, int&, int, int, int&, const std::string&) {}
void ReportWriter::OpenReport(const ReportHeading&, int, int, int, int&, const std::string&) {}
void ReportWriter::ReportFooter(std::string_view, int&, int, int, int&) {}
int ReportWriter::OpenReportKind(std::string_view, int, int, int, int&) { return 0; }
bool ReportWriter::PageSettings(std::string_view, float&, float&, int&, int&, int&) const { return false; }
std::string ReportWriter::extensionOfKind(std::string_view, std::string_view, bool*) { return "TMP"; }
void ReportWriter::close() { file_.close(); }
void ReportWriter::openForOutput(const std::string&) {}
void ReportWriter::writeLine(std::string_view, int) {}
void ReportWriter::writeEmpty(int) {}
}  // namespace vexal
