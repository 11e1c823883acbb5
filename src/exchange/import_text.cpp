#include "exchange/import_text.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "common/cp1252.h"
#include "common/guarded_files.h"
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

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing beyond U+10FFFF); beyondAscii tells whether any
// character took more than one byte.
bool validUtf8(std::string_view bytes, bool& beyondAscii) {
    beyondAscii = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        beyondAscii = true;
        std::size_t n = 0;
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= bytes.size()) return false;
            const auto d = static_cast<unsigned char>(bytes[i + k]);
            if (d < (k == 1 ? lo : 0x80) || d > (k == 1 ? hi : 0xBF)) return false;
        }
        i += n + 1;
    }
    return true;
}

}  // namespace

std::string racerFileText(std::string_view bytes) {
    if (bytes.substr(0, Utf8Mark.size()) == Utf8Mark) return std::string(bytes.substr(Utf8Mark.size()));
    bool beyondAscii = false;
    if (validUtf8(bytes, beyondAscii) && beyondAscii) return std::string(bytes);
    return cp1252ToUtf8(bytes);
}

bool fitsRacerFile(std::string_view utf8) {
    return cp1252ToUtf8(singleByteText(utf8)) == utf8;
}

void CheckImportHeader(const std::string& path, int& format, const std::string& heading1, const std::string& heading2) {
    const std::string ext = upperAscii(path.size() >= 3 ? path.substr(path.size() - 3) : path);
    if (ext == "RCR") return;
    format = importformat::Refused;
    if (ext != "CSV" && ext != "TXT") return;
    // Only an ordinary file is looked at (a FIFO is never waited on).
    std::string why;
    std::FILE* in = guarded::openStream(path, guarded::OpenFor::Read, why);
    if (!in) return;
    std::string first;
    // The first line ends at CR LF, LF or a CR alone.
    for (int c = std::fgetc(in); c != EOF && c != '\n' && c != '\r' && first.size() < 65536; c = std::fgetc(in))
        first += static_cast<char>(c);
    std::fclose(in);
    std::vector<std::string> fields = splitAtCommas(upperAscii(racerFileText(first)));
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

namespace {

// Reads the quotes of a comma-separated line as CSV has them: a field that
// opens with a quote (blanks before it are passed over) runs to the quote
// that closes it, a doubled quote inside it is one quote character, and a
// delimiter inside it becomes the replacement, so the line still splits at
// its delimiters into the same fields. A quote anywhere else (O"Neil) is a
// character of its field. cut: a quoted field runs to the end of the line.
std::string readCsvQuotes(const std::string& s, char delimiter, char replacement, char quote, bool& changed,
                          bool& cut) {
    std::string out;
    out.reserve(s.size());
    changed = cut = false;
    bool fieldStart = true;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == delimiter) {
            out += c;
            fieldStart = true;
            continue;
        }
        if (c != quote || !fieldStart) {
            out += c;
            if (c != ' ') fieldStart = false;
            continue;
        }
        // A quoted field: blanks before its quote are kept.
        fieldStart = false;
        std::string inside;
        std::size_t k = i + 1;
        bool closed = false;
        for (; k < s.size(); ++k) {
            if (s[k] == quote) {
                if (k + 1 < s.size() && s[k + 1] == quote) {
                    inside += quote;
                    ++k;
                    continue;
                }
                closed = true;
                break;
            }
            inside += s[k] == delimiter ? replacement : s[k];
        }
        if (!closed) {
            // Never closed: the line was cut; the rest stays as it is.
            cut = true;
            out.append(s, i, std::string::npos);
            return out;
        }
        out += inside;
        changed = true;
        i = k;
    }
    return out;
}

}  // namespace

bool CsvLineCut(const std::string& line, char delimiter, char quote) {
    bool changed = false, cut = false;
    readCsvQuotes(line, delimiter, ' ', quote, changed, cut);
    return cut;
}

std::string CsvQuoteFix(const std::string& text, char delimiter, char replacement, char quote) {
    if (text.find(quote) == std::string::npos) return text;
    std::string s = text;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    bool changed = false, cut = false;
    std::string out = readCsvQuotes(s, delimiter, replacement, quote, changed, cut);
    return changed ? out : text;
}

}  // namespace vexal
