/*
 * Reads settings texts such as "COM3:9600,N,8,1" and compares settings and ports by meaning rather
 * than spelling. The parser splits the text into cleaned fields and checks them from left to
 * right, and hands out settings once the five it uses have passed. The comparisons rest on the
 * same cleaning, so case and outer blanks make no difference.
 */
#include "devices/serial_settings.h"

#include <cctype>
#include <vector>

namespace vexal {

namespace {

// Trims blanks and tabs at both ends and turns the rest to upper case; blanks inside the text
// stay. A text of blanks alone gives an empty string.
std::string cleaned(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    std::string out(s.substr(first, last - first + 1));
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

ParsedSerialSettings parseSerialSettings(std::string_view text) {
    ParsedSerialSettings result;
    if (cleaned(text).empty()) {
        result.error = SerialSettingsError::Empty;
        return result;
    }
    // Set in advance, so each early return below reports Unknown with no settings; the last lines
    // replace it on success.
    result.error = SerialSettingsError::Unknown;

    // The first field ends at the first colon, every later one at a comma.
    std::vector<std::string> fields;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return result;
    fields.push_back(cleaned(text.substr(0, colon)));
    std::size_t pos = colon + 1;
    while (true) {
        const auto comma = text.find(',', pos);
        // The last field has no comma behind it and runs to the end of the text. Two commas in a
        // row give an empty field, which the checks below refuse if it is among the first five.
        fields.push_back(cleaned(text.substr(pos, comma == std::string_view::npos ? comma : comma - pos)));
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    // Fields beyond the fifth are accepted and ignored.
    if (fields.size() < 5) return result;

    // COM1 to COM99.
    const std::string& port = fields[0];
    if (port.find("COM") == std::string::npos || (port.size() != 4 && port.size() != 5)) return result;
    // The length test above leaves one or two characters here, so digits[0] exists. "COM0" and
    // "COM07" are both refused for their leading zero.
    const std::string digits = port.substr(3);
    if (port.substr(0, 3) != "COM" || !allDigits(digits) || digits[0] == '0') return result;

    SerialSettings s;
    s.port = port;
    s.portNumber = std::stoi(digits);
    // At most seven digits, so that stoi cannot overflow an int.
    if (!allDigits(fields[1]) || fields[1].size() > 7) return result;
    s.baud = std::stoi(fields[1]);
    if (s.baud <= 0) return result;
    if (fields[2].size() != 1 || std::string_view("NEOMS").find(fields[2][0]) == std::string_view::npos) return result;
    s.parity = fields[2][0];
    if (fields[3].size() != 1 || fields[3][0] < '5' || fields[3][0] > '8') return result;
    s.dataBits = fields[3][0] - '0';
    if (fields[4] != "1" && fields[4] != "1.5" && fields[4] != "2") return result;
    s.stopBits = fields[4];

    result.settings = s;
    result.error = SerialSettingsError::None;
    return result;
}

bool sameSerialSettings(std::string_view a, std::string_view b) {
    const auto pa = parseSerialSettings(a);
    const auto pb = parseSerialSettings(b);
    // Parsed values decide when both texts can be read, so a speed of "09600" equals "9600". If
    // either cannot, the cleaned texts are compared instead, and two blank ones count as the same.
    if (pa.settings && pb.settings) return *pa.settings == *pb.settings;
    return cleaned(a) == cleaned(b);
}

bool samePort(std::string_view a, std::string_view b) {
    return cleaned(a) == cleaned(b);
}

}  // namespace vexal
