// STRNUM lays its text out in one buffer. Here it is held against the
// routine it replaced, which built the same text a string per step, over
// values of every size and sign, fields and decimals: the texts must agree
// character for character, and a value too large for its field is still
// reported the same way.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/text_routines.h"

namespace vexal {
namespace {

// The routine as it was: 15 significant digits, rounded half up (toward
// plus infinity) in decimal, laid out with strings.
std::string stringByStringStrNum(double value, int width, int decimals) {
    const int w = width < 0 ? -width : width;
    const bool padded = width >= 0;
    const int n = decimals > 0 ? decimals : 0;
    if (!std::isfinite(value))
        value = std::isnan(value) ? 0.0 : std::copysign(std::numeric_limits<double>::max(), value);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    bool negative = !sci.empty() && sci[0] == '-';
    if (negative) sci.remove_prefix(1);
    size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c >= '0' && c <= '9') digits += c;
    int exponent = 0;
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
    int pointPos = exponent + 1;
    if (pointPos < 1) {
        digits.insert(0, static_cast<size_t>(1 - pointPos), '0');
        pointPos = 1;
    }
    if (static_cast<int>(digits.size()) < pointPos + n)
        digits.append(static_cast<size_t>(pointPos + n) - digits.size(), '0');
    std::string kept = digits.substr(0, static_cast<size_t>(pointPos + n));
    std::string rest = digits.substr(static_cast<size_t>(pointPos + n));
    int first = rest.empty() ? 0 : rest[0] - '0';
    bool beyondHalf = rest.size() > 1 && rest.find_first_not_of('0', 1) != std::string::npos;
    bool up = negative ? (first > 5 || (first == 5 && beyondHalf)) : first >= 5;
    if (up) {
        int k = static_cast<int>(kept.size()) - 1;
        while (k >= 0 && kept[static_cast<size_t>(k)] == '9') kept[static_cast<size_t>(k--)] = '0';
        if (k >= 0)
            ++kept[static_cast<size_t>(k)];
        else
            kept.insert(kept.begin(), '1');
    }
    std::string fracDigits = kept.substr(kept.size() - static_cast<size_t>(n));
    std::string intPart = kept.substr(0, kept.size() - static_cast<size_t>(n));
    size_t nz = intPart.find_first_not_of('0');
    std::string intDigits = nz == std::string::npos ? std::string() : intPart.substr(nz);
    bool zero = intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos;
    negative = negative && !zero;
    const int wPrime = std::max(0, negative ? w - 1 : w);
    std::string ip = intDigits.empty() ? "0" : intDigits;
    if (padded) {
        if (static_cast<int>(ip.size()) < wPrime) ip.insert(0, static_cast<size_t>(wPrime) - ip.size(), '0');
        ip = ip.substr(ip.size() - static_cast<size_t>(wPrime));
    }
    std::string text = negative ? "-" : "";
    text += ip;
    if (decimals > 0)
        text += "." + fracDigits;
    else if (decimals == 0)
        text += ".";
    return text;
}

// The values held against the old routine, always the same ones.
std::vector<double> valuesOfEveryKind() {
    std::vector<double> values{0.0,
                               -0.0,
                               0.5,
                               -0.5,
                               1.005,
                               -1.235,
                               0.29,
                               99.995,
                               -99.995,
                               9.9999999999999,
                               999999.9999999,
                               65.43,
                               86399.99999,
                               45296.12345,
                               123456789012345.5,
                               -123456789012345.5,
                               1e15,
                               9.99999999999995e14,
                               1e-7,
                               -4.9999999e-3,
                               5e-3,
                               -5e-3,
                               1e300,
                               -1e300,
                               5e-324,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::lowest(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
    // Times as the race files hold them (seconds with up to 5 decimals,
    // a day and over), speeds, ranks and gaps, and raw doubles of every size.
    std::mt19937_64 random(42);
    for (int i = 0; i < 1500; ++i) {
        const std::int64_t units = static_cast<std::int64_t>(random() % 9000000000ULL) - 500000000;
        values.push_back(static_cast<double>(units) / 100000.0);
        values.push_back(static_cast<double>(units % 100000) / 1000.0);
        values.push_back(static_cast<double>(units % 10000) / 100.0 + 0.005);
        std::uint64_t bits = random();
        double raw = 0;
        static_assert(sizeof raw == sizeof bits);
        std::memcpy(&raw, &bits, sizeof raw);
        values.push_back(raw);
        values.push_back(std::ldexp(static_cast<double>(random() % 1000000), static_cast<int>(random() % 80) - 60));
        // Every magnitude from far below a hundred-thousandth to beyond 10^15,
        // powers of ten and the doubles next to them, and exact halves in
        // the 16th digit.
        const double magnitude = std::pow(10.0, static_cast<double>(random() % 2400) / 100.0 - 8.0);
        values.push_back(magnitude);
        values.push_back(-magnitude);
        const double ten = std::pow(10.0, static_cast<double>(static_cast<int>(random() % 24) - 8));
        values.push_back(ten);
        values.push_back(std::nextafter(ten, 0.0));
        values.push_back(std::nextafter(ten, 1e300));
        values.push_back(static_cast<double>(random() % 900000000000000ULL + 100000000000000ULL) + 0.5);
        values.push_back(static_cast<double>(random() % 90000000000000ULL + 10000000000000ULL) / 10.0 + 0.05);
    }
    return values;
}

// The values are compared in shares, each a row of its own that runs beside
// the others: every value of the table is in exactly one share.
constexpr int StrNumShares = 6;

class StrNumBufferShare : public testing::TestWithParam<int> {};

TEST_P(StrNumBufferShare, AgreesWithTheStringByStringRoutineOnEveryKindOfValue) {
    const std::vector<double> all = valuesOfEveryKind();
    std::vector<double> values;
    for (std::size_t i = static_cast<std::size_t>(GetParam()); i < all.size(); i += StrNumShares)
        values.push_back(all[i]);
    const int widths[] = {-70, -9, -5, -2, -1, 0, 1, 2, 3, 5, 8, 12, 20, 64, 65};
    const int decimalsList[] = {-3, -1, 0, 1, 2, 3, 5, 9, 15, 20, 64, 66};
    int compared = 0;
    for (double v : values)
        for (int w : widths)
            for (int d : decimalsList) {
                const std::string expected = stringByStringStrNum(v, w, d);
                const std::string got = STRNUM(v, w, d);
                if (got != expected) {
                    ADD_FAILURE() << "STRNUM(" << std::hexfloat << v << ", " << w << ", " << d << ") = \"" << got
                                  << "\", was \"" << expected << "\"";
                    return;
                }
                ++compared;
            }
    // Over a million comparisons in all, and every value of the share was one.
    EXPECT_GT(compared, 1000000 / StrNumShares);
    EXPECT_EQ(compared, static_cast<int>(values.size() * std::size(widths) * std::size(decimalsList)));
}

INSTANTIATE_TEST_SUITE_P(StrNumBuffer, StrNumBufferShare, testing::Range(0, StrNumShares));

TEST(StrNumBuffer, ATooLargeValueIsReportedAndWrittenAsBefore) {
    // A sink asks for the report: the value is above the field's limit in a
    // padded field, in an unpadded one, with and without decimals.
    struct Case {
        double value;
        int width, decimals;
        std::size_t reports;
    } cases[] = {{100.0, 2, 2, 1},  {99.996, 2, 2, 1}, {1234, -2, -1, 1}, {5.5, 0, 1, 1},
                 {-123.4, 2, 1, 0}, {99.994, 2, 2, 0}, {12.5, 5, 3, 0}};
    for (const Case& c : cases) {
        std::size_t reports = 0;
        const std::string text = STRNUM(c.value, c.width, c.decimals, [&](double, double) { ++reports; });
        EXPECT_EQ(text, stringByStringStrNum(c.value, c.width, c.decimals)) << c.value;
        EXPECT_EQ(reports, c.reports) << c.value;
    }
}

}  // namespace
}  // namespace vexal
