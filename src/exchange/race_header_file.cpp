#include "exchange/race_header_file.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/cp1252.h"
#include "common/path_routines.h"
#include "exchange/sibling_paths.h"

namespace vexal {

namespace {
constexpr int HdrRecordSize = 65;
}

int ReadRaceHeaderFile(const std::string& path, RaceHeaderFileInfo& info) {
    const std::string found = companionFile(path, ExtOf(path).empty() ? "HDR" : ExtOf(path));
    if (FileExists(found) != 1) return 0;
    std::ifstream in(fileSystemPath(found), std::ios::binary);
    if (!in) throw std::runtime_error("The race header file \"" + found + "\" cannot be read.");
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    const int n = static_cast<int>(std::lround(static_cast<double>(bytes.size()) / HdrRecordSize));
    if (n == 0) return 0;
    bytes.resize(static_cast<size_t>(n) * HdrRecordSize, ' ');
    auto record = [&](int i) {
        return cp1252ToUtf8(bytes.substr(static_cast<size_t>(i - 1) * HdrRecordSize, HdrRecordSize));
    };
    int dataLine = n;
    for (int i = 1; i <= n; ++i) {
        std::string r = record(i);
        if (r.compare(0, 3, "XXX") == 0) {
            dataLine = i;
            break;
        }
        if (i <= static_cast<int>(info.lines.header.size())) info.lines.header[i - 1] = r;
    }
    const std::string data = bytes.substr(static_cast<size_t>(dataLine - 1) * HdrRecordSize, HdrRecordSize);
    info.HdrDiscipline = cp1252ToUtf8(data.substr(46, 2));
    info.HdrGender = cp1252ToUtf8(data.substr(48, 1));
    for (int i = dataLine + 1, k = 0; i <= n && k < static_cast<int>(info.lines.footer.size()); ++i, ++k)
        info.lines.footer[k] = record(i);
    return -1;
}

int SetTestHeader(ReportHeaderLines& lines) {
    lines.header = {"Alpine Canada Alpin", "SX TEST RACE", "MENS RAce", "", ""};
    lines.footer[0] = "Test Footer 1";
    lines.footer[1] = "Test Footer 2";
    lines.footer[2] = "Test Footer 3";
    return 0;
}

bool RaceHeaderLinesSource::readReportHeader(const std::string& headerPath, ReportHeaderLines& lines) {
    last.lines = lines;
    if (ReadRaceHeaderFile(headerPath, last) == 0) {
        boxes_.ShowMsg(0, boxes_.texts().ResText(2934));
        return false;
    }
    lines = last.lines;
    return true;
}

}  // namespace vexal
