#include "exchange/race_header_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/cp1252.h"
#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "exchange/sibling_paths.h"

namespace vexal {

namespace {
constexpr int HdrRecordSize = 65;
// Five header lines, the data line and four footer lines, with room to
// spare; a file many times longer is no race header file.
constexpr int MaxHdrRecords = 100;

// Why the records are no race header file, or "" when they may be one: text
// without control characters (a line end inside a record means the file was
// written as lines, and every record after it stands in the wrong columns),
// and on a data line marked "XXX" a discipline and gender the sibling
// product writes (or blanks). A file without an "XXX" record has its last
// record for a data line: that record is a page line, its columns 47-49
// are whatever the line holds there, and the run-results update compares
// them with the operator's answers as they stand.
std::string hdrFault(const std::string& records, int count, const std::string& data, bool marked) {
    if (count > MaxHdrRecords)
        return "it holds " + std::to_string(count) + " records, a race header file a dozen at most";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto c = static_cast<unsigned char>(records[i]);
        if (c < 0x20 || c == 0x7F)
            return "record " + std::to_string(i / HdrRecordSize + 1) + " holds a character that is no text";
    }
    if (!marked) return {};
    std::string disc = data.substr(46, 2);
    disc.erase(std::remove(disc.begin(), disc.end(), ' '), disc.end());
    static const char* const known[] = {"D", "S", "G", "DH", "SL", "GS", "SG", "AC", "SC", "KK", "SX"};
    // Blank when the sibling product left them out; anything else is a code it writes.
    if (!disc.empty() && std::find(std::begin(known), std::end(known), upperAscii(disc)) == std::end(known))
        return "its data line names no known discipline (\"" + cp1252ToUtf8(data.substr(46, 2)) + "\")";
    const char gender = static_cast<char>(std::toupper(static_cast<unsigned char>(data[48])));
    if (gender != ' ' && gender != 'M' && gender != 'F' && gender != 'B')
        return "its data line names no known gender (\"" + cp1252ToUtf8(data.substr(48, 1)) + "\")";
    return {};
}
}  // namespace

int ReadRaceHeaderFile(const std::string& path, RaceHeaderFileInfo& info) {
    const std::string found = companionFile(path, ExtOf(path).empty() ? "HDR" : ExtOf(path));
    // A FIFO, a device or a folder of that name is refused at once.
    if (const std::string why = guarded::whyNotReadable(found, UINT64_MAX); !why.empty())
        throw std::runtime_error("The race header file \"" + found + "\" cannot be read: " + why);
    if (FileExists(found) != 1) return 0;
    // Its length first: a file far too long for one is not read whole.
    std::error_code ec;
    const auto size = std::filesystem::file_size(fileSystemPath(found), ec);
    if (!ec && size > static_cast<std::uintmax_t>(MaxHdrRecords + 1) * HdrRecordSize)
        throw std::runtime_error("The race header file \"" + found + "\" is damaged: it holds " +
                                 std::to_string(size / HdrRecordSize) +
                                 " records, a race header file a dozen at most.");
    std::string bytes, why;
    if (!guarded::readWhole(found, static_cast<std::uint64_t>(MaxHdrRecords + 1) * HdrRecordSize, bytes, why))
        throw std::runtime_error("The race header file \"" + found + "\" cannot be read: " + why);
    // The number of records is the length in records rounded to the nearest
    // whole one: bytes after the last whole record (a line end added by an
    // editor) are not read when they make less than half a record, and a
    // last record cut short by less than half is read with its missing
    // columns blank, as the space-padded records are written.
    const int n = static_cast<int>((bytes.size() + HdrRecordSize / 2) / HdrRecordSize);
    if (n == 0) return 0;
    bytes.resize(static_cast<std::size_t>(n) * HdrRecordSize, ' ');
    auto record = [&](int i) {
        return cp1252ToUtf8(bytes.substr(static_cast<size_t>(i - 1) * HdrRecordSize, HdrRecordSize));
    };
    // The records before the first "XXX" record are header lines; without
    // one, every record is, and the last is the data line as well.
    int headerLines = n, dataLine = n;
    for (int i = 1; i <= n; ++i) {
        if (bytes.compare(static_cast<size_t>(i - 1) * HdrRecordSize, 3, "XXX") == 0) {
            headerLines = i - 1;
            dataLine = i;
            break;
        }
    }
    const std::string data = bytes.substr(static_cast<size_t>(dataLine - 1) * HdrRecordSize, HdrRecordSize);
    // Nothing is taken from a file that fails a check.
    if (const std::string why = hdrFault(bytes, n, data, headerLines < n); !why.empty())
        throw std::runtime_error("The race header file \"" + found + "\" is damaged: " + why + ".");
    for (int i = 1; i <= headerLines && i <= static_cast<int>(info.lines.header.size()); ++i)
        info.lines.header[i - 1] = record(i);
    info.HdrDiscipline = cp1252ToUtf8(data.substr(46, 2));
    info.HdrGender = cp1252ToUtf8(data.substr(48, 1));
    for (int i = dataLine + 1, k = 0; i <= n && k < static_cast<int>(info.lines.footer.size()); ++i, ++k)
        info.lines.footer[k] = record(i);
    return -1;
}

bool RaceHeaderLinesSource::readReportHeader(const std::string& headerPath, ReportHeaderLines& lines) {
    last.lines = lines;
    int read = 0;
    try {
        read = ReadRaceHeaderFile(headerPath, last);
    } catch (const std::exception& e) {
        boxes_.ShowMsg(0, e.what());
        return false;
    }
    if (read == 0) {
        boxes_.ShowMsg(0, boxes_.texts().ResText(2934));
        return false;
    }
    lines = last.lines;
    return true;
}

}  // namespace vexal
