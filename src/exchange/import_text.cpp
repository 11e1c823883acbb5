#include "exchange/import_text.h"

#include <fstream>

#include "common/cp1252.h"
#include "common/path_routines.h"
#include "common/text_routines.h"

namespace vexal {

std::vector<std::string> splitAtCommas(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        if (comma == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

void CheckImportHeader(const std::string& path, int& format, const std::string& heading1, const std::string& heading2) {
    const std::string ext = upperAscii(path.size() >= 3 ? path.substr(path.size() - 3) : path);
    if (ext == "RCR") return;
    format = importformat::Refused;
    if (ext != "CSV" && ext != "TXT") return;
    std::ifstream in(fileSystemPath(path), std::ios::binary);
    if (!in) return;
    std::string first;
    std::getline(in, first);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    std::vector<std::string> fields = splitAtCommas(upperAscii(cp1252ToUtf8(first)));
    size_t n = fields.size() == 14 ? 12 : fields.size();
    auto matches = [&](const std::string& heading) {
        std::vector<std::string> names = splitAtCommas(upperAscii(heading));
        if (names.size() > 14) names.resize(14);
        for (size_t i = 0; i < n; ++i)
            if (i >= names.size() || fields[i] != names[i]) return false;
        return true;
    };
    format = matches(heading1) || matches(heading2) ? importformat::StandardHeading : importformat::Comma;
}

std::string CsvQuoteFix(const std::string& text, char delimiter, char replacement, char quote) {
    if (text.find(quote) == std::string::npos) return text;
    std::string s = text;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::string out;
    out.reserve(s.size());
    bool changed = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != quote) {
            out += s[i];
            continue;
        }
        size_t close = s.find(quote, i + 1);
        if (close == std::string::npos) {
            out += s[i];  // a quote without a partner stays
            continue;
        }
        for (size_t k = i + 1; k < close; ++k) out += s[k] == delimiter ? replacement : s[k];
        i = close;
        changed = true;
    }
    return changed ? out : text;
}

}  // namespace vexal
