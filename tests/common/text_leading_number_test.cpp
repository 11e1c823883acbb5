// LeadingNumber and SafeVal read a plain number (sign, digits, a point) at
// once. Here they are held against the readers they took the place of for
// such numbers (LeadingNumber's built a text without blanks and read its
// longest number prefix; SafeVal's read the whole trimmed text), over texts
// of every shape: both must give the same double, to the last bit and the
// sign of a zero.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "common/text_routines.h"

namespace vexal {
namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool readDecimal(std::string_view text, double& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    bool digits = false, point = false;
    std::string mantissa;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (digit(c)) {
            mantissa += c;
            digits = true;
        } else if (c == '.' && !point) {
            mantissa += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return false;
    std::string exponent;
    if (i < text.size() && (upper(text[i]) == 'E' || upper(text[i]) == 'D')) {
        size_t j = i + 1;
        std::string e = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) e += text[j++];
        const size_t from = j;
        while (j < text.size() && digit(text[j])) e += text[j++];
        if (j == from) return false;
        exponent = e;
        i = j;
    }
    if (i != text.size()) return false;
    std::string norm = mantissa + exponent;
    if (norm.front() == '.') norm.insert(norm.begin(), '0');
    double v = 0;
    const auto res = std::from_chars(norm.data(), norm.data() + norm.size(), v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        if (norm.find("e-") == std::string::npos) return false;
        v = 0;
    } else if (res.ec != std::errc() || res.ptr != norm.data() + norm.size()) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

// The reader as it was, for every text.
double prefixReader(std::string_view text) {
    std::string t;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') t += c;
    if (t.size() >= 2 && t[0] == '&') {
        const char kind = upper(t[1]);
        const int radix = kind == 'H' ? 16 : (kind == 'O' ? 8 : 0);
        if (radix != 0) {
            double v = 0;
            size_t j = 2;
            for (; j < t.size(); ++j) {
                const char c = upper(t[j]);
                const int d = digit(c) ? c - '0' : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99);
                if (d >= radix) break;
                v = v * radix + d;
            }
            if (j > 2) return v;
        }
    }
    size_t j = 0;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    bool digits = false, point = false;
    for (; j < t.size(); ++j) {
        if (digit(t[j]))
            digits = true;
        else if (t[j] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits) return 0;
    size_t end = j;
    if (j < t.size() && (upper(t[j]) == 'E' || upper(t[j]) == 'D')) {
        size_t k = j + 1;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
        const size_t from = k;
        while (k < t.size() && digit(t[k])) ++k;
        if (k > from) end = k;
    }
    double value = 0;
    if (!readDecimal(std::string_view(t).substr(0, end), value)) return 0;
    return value;
}

std::uint64_t bitsOf(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(LeadingNumberPlain, ReadsEveryTextAsThePrefixReaderDid) {
    std::vector<std::string> texts{"",
                                   " ",
                                   "  12 ",
                                   "0001",
                                   "-0",
                                   "+0",
                                   "-0.0",
                                   ".5",
                                   "5.",
                                   "-.5",
                                   "1.2.3",
                                   "+-5",
                                   "-&H10",
                                   "&H1F",
                                   "&o17",
                                   "12&H",
                                   "12E",
                                   "12e3",
                                   "1.5D-2",
                                   "10:01:00.00",
                                   " 65.43 ",
                                   "1 2 3.4 5",
                                   "\t-\n7.25",
                                   "99999999999999.9",
                                   "123456789012345",
                                   "1234567890123456",
                                   "0.000000000000001",
                                   "000000000000000012",
                                   "0.1",
                                   "0.29",
                                   "63.07",
                                   "-1.005",
                                   "3.14159265358979"};
    const std::string alphabet = " \t\n0123456789999..+-eEdD&HhOo:xA";
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        std::string t;
        const int length = static_cast<int>(random() % 15);
        for (int k = 0; k < length; ++k) t += alphabet[random() % alphabet.size()];
        texts.push_back(t);
        // Numbers as files and timers write them: seconds with decimals,
        // signed differences, padded bibs.
        const std::int64_t n = static_cast<std::int64_t>(random() % 100000000000ULL);
        const int decimals = static_cast<int>(random() % 8);
        std::string number = std::to_string(n);
        if (decimals > 0 && decimals < static_cast<int>(number.size()))
            number.insert(number.size() - static_cast<std::size_t>(decimals), ".");
        texts.push_back((random() % 3 == 0 ? "-" : "") + std::string(random() % 3, ' ') + number +
                        std::string(random() % 3, ' '));
    }
    for (const std::string& t : texts) {
        const double expected = prefixReader(t);
        const double got = LeadingNumber(t);
        ASSERT_EQ(bitsOf(got), bitsOf(expected)) << "\"" << t << "\": " << got << ", was " << expected;
    }

    // SafeVal reads a plain number at once too: the whole text between
    // blanks as the decimal reader reads it, or 0 and the flag raised. Texts
    // with "&" (a radix) or "," (a decimal comma) take the long way whatever
    // else they hold, and are left out here.
    for (const std::string& t : texts) {
        if (t.find_first_of("&,") != std::string::npos) continue;
        const std::size_t first = t.find_first_not_of(' ');
        const std::string trimmed = first == std::string::npos ? "" : t.substr(first, t.find_last_not_of(' ') - first + 1);
        double expected = 0;
        const bool read = readDecimal(trimmed, expected);
        int flag = 7;
        const double got = SafeVal(t, &flag);
        ASSERT_EQ(bitsOf(got), bitsOf(read ? expected : 0.0)) << "\"" << t << "\": " << got << ", was " << expected;
        ASSERT_EQ(flag, read ? 0 : 1) << "\"" << t << "\"";
    }
}

}  // namespace
}  // namespace vexal
