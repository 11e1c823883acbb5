#include "common/text_routines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "common/cp1252.h"

namespace vexal {

namespace {

bool isPlainDigit(char c) {
    return c >= '0' && c <= '9';
}
char upperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char lowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// 1-based position of needle in hay at or after position from, 0 when absent.
int inStr(int from, std::string_view hay, std::string_view needle) {
    if (from < 1) from = 1;
    if (static_cast<size_t>(from) > hay.size() + 1) return 0;
    auto pos = hay.find(needle, static_cast<size_t>(from - 1));
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string rtrimBlanks(std::string_view text) {
    size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string ltrimBlanks(std::string_view text) {
    size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

// Parses a complete decimal number (sign, digits with one ".", optional
// exponent with "E" or "D") locale-free. nullopt-like: returns false when the
// text is not exactly one such number.
bool parseDecimal(std::string_view text, double& value) {
    std::string norm;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool digits = false, point = false;
    std::string mantissa;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (isPlainDigit(c)) {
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
    if (i < text.size() && (upperChar(text[i]) == 'E' || upperChar(text[i]) == 'D')) {
        size_t j = i + 1;
        std::string e = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) e += text[j++];
        size_t expStart = j;
        while (j < text.size() && isPlainDigit(text[j])) e += text[j++];
        if (j == expStart) return false;
        exponent = e;
        i = j;
    }
    if (i != text.size()) return false;
    norm = mantissa + exponent;
    if (norm.front() == '.') norm.insert(norm.begin(), '0');
    double v = 0;
    auto res = std::from_chars(norm.data(), norm.data() + norm.size(), v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; overflow is no number we can hold.
        bool tiny = norm.find("e-") != std::string::npos;
        if (!tiny) return false;
        v = 0;
    } else if (res.ec != std::errc() || res.ptr != norm.data() + norm.size()) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

// Reads "&H..." / "&O..." digits from position i; returns digits read.
bool parseRadix(std::string_view text, size_t& i, double& value, bool wholeText) {
    if (i + 1 >= text.size() || text[i] != '&') return false;
    char kind = upperChar(text[i + 1]);
    int radix = kind == 'H' ? 16 : (kind == 'O' ? 8 : 0);
    if (radix == 0) return false;
    size_t j = i + 2;
    double v = 0;
    size_t start = j;
    for (; j < text.size(); ++j) {
        char c = upperChar(text[j]);
        int d = isPlainDigit(c) ? c - '0' : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99);
        if (d >= radix) break;
        v = v * radix + d;
    }
    if (j == start) return false;
    if (wholeText && j != text.size()) return false;
    value = v;
    i = j;
    return true;
}

// The value rounded half up (toward plus infinity) to n decimals, in decimal
// digits. The value is first taken to 15 significant digits, which removes the
// noise of binary fractions (100.99999999999997 is 101, 1.005 stays 1.005).
struct RoundedNumber {
    bool negative = false;   // false for a value that rounds to 0
    std::string intDigits;   // without leading zeros; "" for 0
    std::string fracDigits;  // exactly n digits
};

RoundedNumber roundDecimal(double value, int n) {
    RoundedNumber out;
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
        if (isPlainDigit(c)) digits += c;
    int exponent = 0;
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
    int pointPos = exponent + 1;  // digits before the point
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
    // Toward plus infinity: a positive half goes up, a negative half stays.
    bool up = negative ? (first > 5 || (first == 5 && beyondHalf)) : first >= 5;
    if (up) {
        int k = static_cast<int>(kept.size()) - 1;
        while (k >= 0 && kept[static_cast<size_t>(k)] == '9') kept[static_cast<size_t>(k--)] = '0';
        if (k >= 0)
            ++kept[static_cast<size_t>(k)];
        else
            kept.insert(kept.begin(), '1');
    }
    out.fracDigits = kept.substr(kept.size() - static_cast<size_t>(n));
    std::string intPart = kept.substr(0, kept.size() - static_cast<size_t>(n));
    size_t nz = intPart.find_first_not_of('0');
    out.intDigits = nz == std::string::npos ? std::string() : intPart.substr(nz);
    bool zero = out.intDigits.empty() && out.fracDigits.find_first_not_of('0') == std::string::npos;
    out.negative = negative && !zero;
    return out;
}

std::string rangeText(const RoundedNumber& r) {
    std::string text = r.negative ? "-" : "";
    text += r.intDigits.empty() ? "0" : r.intDigits;
    std::string frac = r.fracDigits;
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    if (!frac.empty()) text += "." + frac;
    return text;
}

// Texts are UTF-8 in memory; a character is a lead byte and its continuation
// bytes (a stray continuation byte at the start counts as one character).
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t charCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (i == 0 || !isContinuation(text[i])) ++count;
    return count;
}

// Byte offset of character index k (text.size() when k is at or past the end).
size_t byteOffset(std::string_view text, size_t k) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 0 || !isContinuation(text[i])) {
            if (count == k) return i;
            ++count;
        }
    }
    return text.size();
}

std::string_view charSub(std::string_view text, size_t start, size_t count = std::string_view::npos) {
    const size_t from = byteOffset(text, start);
    if (count == std::string_view::npos) return text.substr(from);
    const size_t to = byteOffset(text, start + count);
    return text.substr(from, to - from);
}

}  // namespace

// --- Numbers -----------------------------------------------------------------

namespace {

// STRNUM worked out in one buffer, without a text per step: the digits of
// the value to 15 significant places, rounded half up to the decimals and
// laid out in the field. Gives nothing where the buffer is too small (a
// field or decimals beyond 64, a value of more than 300 digits), for a value
// that is not a number or infinite, and for a value above the field's limit
// that is to be reported: the general routine below does those.
// The value's 15 significant digits, correctly rounded (an exact half to
// even), and the decimal exponent of the first, as the scientific text with
// 14 decimals gives them, worked out in whole numbers. Gives nothing for a
// value outside 1e-7 up to 1e15 in magnitude, for an exact half, and where
// the compiler has no 128-bit integers: the text routine does those.
bool significantDigits(double magnitude, char (&digits)[24], int& exponent) {
#if defined(__SIZEOF_INT128__)
    using Wide = unsigned __int128;
    if (!(magnitude >= 1e-7 && magnitude < 1e15)) return false;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = static_cast<int>(bits >> 52);
    if (biased == 0) return false;
    // magnitude = m * 2^-shift exactly, m below 2^53.
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int binary = biased - 1075;  // exponent of m's last bit
    if (binary >= 0) return false;
    const int shift = -binary;
    if (shift > 120) return false;
    // The decimal exponent, first from the binary one (floor(k log10 2)),
    // then checked against the digits it gives.
    int e10 = ((binary + 52) * 78913) >> 18;
    static constexpr auto kPow10 = [] {
        std::array<Wide, 23> t{};
        Wide r = 1;
        for (Wide& x : t) {
            x = r;
            r *= 10;
        }
        return t;
    }();
    auto pow10 = [](int p) { return kPow10[static_cast<std::size_t>(p)]; };
    constexpr std::uint64_t low = 100000000000000;    // 10^14
    constexpr std::uint64_t high = 1000000000000000;  // 10^15
    for (int tries = 0; tries < 3; ++tries) {
        const int p = 14 - e10;
        if (p < 0 || p > 22) return false;
        const Wide scaled = static_cast<Wide>(m) * pow10(p);
        const Wide q = scaled >> shift;
        if (q < low) {
            --e10;
            continue;
        }
        if (q >= high) {
            ++e10;
            continue;
        }
        const Wide rest = scaled - (q << shift);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        if (rest == half) return false;
        std::uint64_t d = static_cast<std::uint64_t>(q) + (rest > half ? 1 : 0);
        if (d == high) {
            d = low;
            ++e10;
        }
        for (int i = 14; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + d % 10);
            d /= 10;
        }
        exponent = e10;
        return true;
    }
    return false;
#else
    (void)magnitude;
    (void)digits;
    (void)exponent;
    return false;
#endif
}

bool strNumInBuffer(double value, int width, int decimals, bool reportsTooLarge, std::string& text) {
    const int w = width < 0 ? -width : width;
    const int n = decimals > 0 ? decimals : 0;
    if (w > 64 || n > 64 || !std::isfinite(value)) return false;
    bool negative = std::signbit(value);
    char significant[24];
    int count = 0;
    int exponent = 0;
    if (significantDigits(std::fabs(value), significant, exponent)) {
        count = 15;
    } else {
        char sci[40];
        const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
        if (res.ec != std::errc()) return false;
        const char* p = sci;
        if (*p == '-') ++p;
        for (; p < res.ptr && *p != 'e'; ++p)
            if (isPlainDigit(*p)) {
                if (count == static_cast<int>(sizeof significant)) return false;
                significant[count++] = *p;
            }
        if (p == res.ptr) return false;
        ++p;
        const bool exponentNegative = p < res.ptr && *p == '-';
        if (p < res.ptr && (*p == '-' || *p == '+')) ++p;
        for (; p < res.ptr; ++p) exponent = exponent * 10 + (*p - '0');
        if (exponentNegative) exponent = -exponent;
    }

    // The digits run: lead zeros, the significant digits, then zeros.
    int pointPos = exponent + 1;
    int lead = 0;
    if (pointPos < 1) {
        lead = 1 - pointPos;
        pointPos = 1;
    }
    const int keep = pointPos + n;
    if (keep > 400) return false;
    auto digitAt = [&](int i) -> char {
        i -= lead;
        return i >= 0 && i < count ? significant[i] : '0';
    };
    char keptBuf[408];
    char* kept = keptBuf + 1;  // room for a carry out of the first digit
    for (int i = 0; i < keep; ++i) kept[i] = digitAt(i);
    const int first = digitAt(keep) - '0';
    bool beyondHalf = false;
    for (int i = std::max(keep + 1, lead); i < lead + count && !beyondHalf; ++i) beyondHalf = digitAt(i) != '0';
    // Toward plus infinity: a positive half goes up, a negative half stays.
    const bool up = negative ? (first > 5 || (first == 5 && beyondHalf)) : first >= 5;
    int keptLen = keep;
    if (up) {
        int k = keep - 1;
        while (k >= 0 && kept[k] == '9') kept[k--] = '0';
        if (k >= 0) {
            ++kept[k];
        } else {
            *--kept = '1';
            ++keptLen;
        }
    }
    const char* frac = kept + keptLen - n;
    const char* intDigits = kept;
    int intLen = keptLen - n;
    while (intLen > 0 && *intDigits == '0') {
        ++intDigits;
        --intLen;
    }
    bool zero = intLen == 0;
    for (int i = 0; zero && i < n; ++i) zero = frac[i] == '0';
    negative = negative && !zero;

    const int wPrime = std::max(0, negative ? w - 1 : w);
    if (!negative && intLen > wPrime && reportsTooLarge) return false;
    if (intLen == 0) {
        intDigits = "0";
        intLen = 1;
    }
    char out[480];
    char* o = out;
    if (negative) *o++ = '-';
    if (width >= 0) {
        for (int i = intLen; i < wPrime; ++i) *o++ = '0';
        for (int i = std::max(0, intLen - wPrime); i < intLen; ++i) *o++ = intDigits[i];
    } else {
        for (int i = 0; i < intLen; ++i) *o++ = intDigits[i];
    }
    if (decimals >= 0) *o++ = '.';
    for (int i = 0; i < n; ++i) *o++ = frac[i];
    text.assign(out, o);
    return true;
}

}  // namespace

std::string STRNUM(double value, int width, int decimals, const FieldLimitSink& tooLarge) {
    if (std::string text; strNumInBuffer(value, width, decimals, static_cast<bool>(tooLarge), text)) return text;
    const int w = width < 0 ? -width : width;
    const bool padded = width >= 0;
    const int n = decimals > 0 ? decimals : 0;
    const RoundedNumber r = roundDecimal(value, n);
    const int wPrime = std::max(0, r.negative ? w - 1 : w);

    // Above the field's limit: more integer digits than the field holds.
    if (!r.negative && static_cast<int>(r.intDigits.size()) > wPrime) {
        if (tooLarge) {
            std::string limit = wPrime > 0 ? std::string(static_cast<size_t>(wPrime), '9') : "0";
            if (n > 0) limit += "." + std::string(static_cast<size_t>(n), '9');
            double limitValue = 0, rounded = 0;
            parseDecimal(limit, limitValue);
            parseDecimal(rangeText(r), rounded);
            tooLarge(rounded, limitValue);
        }
    }

    std::string intPart = r.intDigits.empty() ? "0" : r.intDigits;
    if (padded) {
        if (static_cast<int>(intPart.size()) < wPrime)
            intPart.insert(0, static_cast<size_t>(wPrime) - intPart.size(), '0');
        intPart = intPart.substr(intPart.size() - static_cast<size_t>(wPrime));
    }
    std::string text = r.negative ? "-" : "";
    text += intPart;
    if (decimals > 0)
        text += "." + r.fracDigits;
    else if (decimals == 0)
        text += ".";
    return text;
}

namespace {

constexpr std::uint64_t kPowersOf10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The decimal digits of n, at least minDigits of them (leading zeros), put
// at out; returns the end.
char* putDigits(char* out, std::uint64_t n, int minDigits) {
    char reversed[24];
    int len = 0;
    do {
        reversed[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (len < minDigits) reversed[len++] = '0';
    while (len > 0) *out++ = reversed[--len];
    return out;
}

}  // namespace

std::string fixedNumberText(std::int64_t scaled, int scale, int width, int decimals) {
    constexpr std::int64_t kLimit = 1000000000000000;  // 10^15: 15 digits, which STRNUM keeps exactly
    const int n = decimals > 0 ? decimals : 0;
    const int w = width < 0 ? -width : width;
    if (scaled <= -kLimit || scaled >= kLimit || scale < 0 || scale > 9 || n > 64 || w > 64)
        return STRNUM(static_cast<double>(scaled) / static_cast<double>(kPowersOf10[std::clamp(scale, 0, 9)]), width,
                      decimals);
    bool negative = scaled < 0;
    const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-scaled) : static_cast<std::uint64_t>(scaled);
    std::uint64_t whole = 0, fraction = 0;  // fraction: in 10^-min(n, scale)
    int fractionDigits = 0;                 // digits of fraction; zeros follow up to n
    if (n >= scale) {
        whole = magnitude / kPowersOf10[scale];
        fraction = magnitude % kPowersOf10[scale];
        fractionDigits = scale;
    } else {
        // Halves up (toward plus infinity): a negative half keeps its magnitude.
        const std::uint64_t step = kPowersOf10[scale - n];
        std::uint64_t q = magnitude / step;
        const std::uint64_t r = magnitude % step;
        if (negative ? 2 * r > step : 2 * r >= step) ++q;
        whole = q / kPowersOf10[n];
        fraction = q % kPowersOf10[n];
        fractionDigits = n;
    }
    if (whole == 0 && fraction == 0) negative = false;

    char buf[160];
    char* out = buf;
    if (negative) *out++ = '-';
    const int fieldDigits = std::max(0, negative ? w - 1 : w);
    char digits[24];
    const int len = static_cast<int>(putDigits(digits, whole, 1) - digits);
    if (width >= 0) {
        // Leading zeros up to the field's width, or its last digits only.
        for (int i = len; i < fieldDigits; ++i) *out++ = '0';
        const int from = std::max(0, len - fieldDigits);
        for (int i = from; i < len; ++i) *out++ = digits[i];
    } else {
        for (int i = 0; i < len; ++i) *out++ = digits[i];
    }
    if (decimals >= 0) *out++ = '.';
    if (decimals > 0) {
        if (fractionDigits > 0) out = putDigits(out, fraction, fractionDigits);
        for (int i = fractionDigits; i < n; ++i) *out++ = '0';
    }
    return std::string(buf, out);
}

std::string StrNumRight(double value, int width, int decimals, const FieldLimitSink& tooLarge) {
    const int w = width < 0 ? -width : width;
    const int fieldLen = std::max(0, decimals != 0 ? w + decimals + 1 : w);
    std::string text = STRNUM(value, -w, decimals != 0 ? decimals : -1, tooLarge);
    std::string field = std::string(static_cast<size_t>(fieldLen), ' ') + text;
    return field.substr(field.size() - static_cast<size_t>(fieldLen));
}

std::string twoDigits(int n) {
    const std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

namespace {

// The number of a text of at most 15 digits, `decimals` of them after its
// point: its digits as a whole number divided by the power of ten of its
// decimals (both exact in a double) are the double nearest to it, as the
// text reader gives.
double plainNumber(std::int64_t whole, int decimals, bool negative) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double value = static_cast<double>(whole) / kTens[decimals];
    return negative ? -value : value;
}

}  // namespace

double LeadingNumber(std::string_view text) {
    // The common case, a number of at most 15 digits with or without a sign
    // and a point among blanks (a bib, a start position, the seconds of a
    // time), read at once: its digits as a whole number, divided by the
    // power of ten of its decimals, is the double nearest to it, as the
    // text reader gives. An exponent, "&H" / "&O" and longer numbers are
    // read below.
    {
        std::int64_t whole = 0;
        int digits = 0, decimals = 0;
        bool negative = false, sign = false, point = false, plain = true;
        for (char c : text) {
            if (c == ' ' || c == '\t' || c == '\n') continue;
            if (isPlainDigit(c)) {
                if (++digits > 15) {
                    plain = false;
                    break;
                }
                whole = whole * 10 + (c - '0');
                if (point) ++decimals;
            } else if (c == '.' && !point) {
                point = true;
            } else if ((c == '+' || c == '-') && !sign && !point && digits == 0) {
                negative = c == '-';
                sign = true;
            } else {
                // The number ends here, unless an exponent or a radix follows.
                if (upperChar(c) == 'E' || upperChar(c) == 'D' || (c == '&' && !sign && !point && digits == 0))
                    plain = false;
                break;
            }
        }
        if (plain && digits > 0) return plainNumber(whole, decimals, negative);
    }
    std::string t;
    t.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') t += c;
    size_t i = 0;
    double radixValue = 0;
    if (parseRadix(t, i, radixValue, false)) return radixValue;
    // The longest prefix that forms a number.
    size_t j = 0;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    bool digits = false, point = false;
    for (; j < t.size(); ++j) {
        if (isPlainDigit(t[j]))
            digits = true;
        else if (t[j] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits) return 0;
    size_t end = j;
    if (j < t.size() && (upperChar(t[j]) == 'E' || upperChar(t[j]) == 'D')) {
        size_t k = j + 1;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
        size_t expStart = k;
        while (k < t.size() && isPlainDigit(t[k])) ++k;
        if (k > expStart) end = k;
    }
    double value = 0;
    if (!parseDecimal(std::string_view(t).substr(0, end), value)) return 0;
    return value;
}

double SafeVal(std::string_view text, int* errFlag) {
    if (errFlag) *errFlag = 0;
    {
        // The common case, a sign, at most 15 digits and a point between
        // blanks (the seconds of a time in a record), read at once as
        // LeadingNumber reads it: the same double as the text reader gives.
        const std::string_view v = TrimView(text);
        std::int64_t whole = 0;
        int digits = 0, decimals = 0;
        bool point = false, plain = true;
        const bool negative = !v.empty() && v[0] == '-';
        const std::size_t from = !v.empty() && (v[0] == '-' || v[0] == '+') ? 1 : 0;
        for (std::size_t i = from; i < v.size() && plain; ++i) {
            const char c = v[i];
            if (isPlainDigit(c)) {
                plain = ++digits <= 15;
                whole = whole * 10 + (c - '0');
                if (point) ++decimals;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                plain = false;
            }
        }
        if (plain && digits > 0) return plainNumber(whole, decimals, negative);
    }
    std::string t = TrimStr(text);
    double value = 0;
    size_t i = 0;
    if (parseDecimal(t, value) || parseRadix(t, i, value, true)) return value;
    // A decimal comma, as typed on a PC set up for it: only when no "." could
    // be the decimal point.
    if (t.find(',') != std::string::npos && t.find('.') == std::string::npos &&
        parseDecimal(replaceAll(t, ",", "."), value))
        return value;
    if (errFlag) *errFlag = 1;
    return 0;
}

std::string numberText(double value) {
    if (value == 0) return "0";
    char buf[64];
    double mag = std::fabs(value);
    std::to_chars_result res;
    if (mag >= 1e-6 && mag < 1e15)
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    else
        res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// --- Fields -------------------------------------------------------------------

std::string NextField(int& position, std::string_view line, std::string& delimiter, std::string_view quote) {
    if (delimiter.empty()) delimiter = std::string(1, '\0');
    if (position < 0) return "";
    if (position == 0) position = 1;
    const int len = static_cast<int>(line.size());
    if (position > len) {
        position = -1;
        return "";
    }
    const int p = position;
    int k = inStr(p, line, delimiter);
    // A delimiter between a pair of double quotes does not split the field.
    int searchStart = p;
    while (k > 0) {
        int q1 = inStr(searchStart, line, "\"");
        if (q1 == 0 || !(q1 + 1 < len)) break;
        int q2 = inStr(q1 + 1, line, "\"");
        if (q2 == 0 || !(q1 <= k && k <= q2)) break;
        if (q2 == len) {
            k = 0;
            break;
        }
        searchStart = q2 + 1;
        k = inStr(searchStart, line, delimiter);
    }
    std::string field;
    while (true) {
        if (k > 0) {
            field = std::string(line.substr(static_cast<size_t>(p - 1), static_cast<size_t>(k - p)));
            if (field == "\"") {
                k = inStr(p + 2, line, delimiter);
                continue;
            }
            position = k + static_cast<int>(delimiter.size());
        } else {
            field = rtrimBlanks(line.substr(static_cast<size_t>(p - 1)));
            position = -1;
        }
        break;
    }
    if (quote.size() == 1 && field.size() >= 2 && field.front() == quote[0] && field.back() == quote[0])
        field = field.substr(1, field.size() - 2);
    return field;
}

std::string NextToken(std::string& text, std::string_view separator) {
    size_t pos = separator.empty() ? std::string::npos : text.find(separator);
    if (pos == std::string::npos) {
        std::string all = std::move(text);
        text.clear();
        return all;
    }
    std::string before = text.substr(0, pos);
    text = text.substr(pos + separator.size());
    return before;
}

std::string CsvField(std::string_view text, std::string_view delimiter, std::string_view trimMode, int lastField) {
    std::string t(text);
    const bool both = trimMode == "B";
    if (both || trimMode.find('L') != std::string_view::npos) t = ltrimBlanks(t);
    if (both || trimMode.find('R') != std::string_view::npos) t = rtrimBlanks(t);
    const bool heldQuote = t.find('"') != std::string::npos;
    if (heldQuote) t = replaceAll(t, "\"", "\"\"");
    if (heldQuote || (!delimiter.empty() && t.find(delimiter) != std::string::npos)) t = "\"" + t + "\"";
    if (lastField == 0) t += delimiter;
    return t;
}

TextTable::TextTable(int lastColumn, int lastRow)
    : cells_(static_cast<size_t>(std::max(0, lastColumn + 1)),
             std::vector<std::string>(static_cast<size_t>(std::max(0, lastRow + 1)))) {}

void TextTable::swapRows(int rowA, int rowB) {
    for (size_t c = 1; c < cells_.size(); ++c)
        std::swap(cells_[c].at(static_cast<size_t>(rowA)), cells_[c].at(static_cast<size_t>(rowB)));
}

void SortByColumns(TextTable& table, std::string_view keyList) {
    struct SortKey {
        int column;
        bool descending;
    };
    std::vector<SortKey> keys;
    std::string rest(keyList);
    while (!rest.empty()) {
        std::string token = TrimStr(NextToken(rest, ","));
        if (token.empty()) continue;  // a trailing comma
        std::string direction = token;
        std::string column = NextToken(direction, "-");
        direction = TrimStr(direction);
        keys.push_back({static_cast<int>(LeadingNumber(column)), upperAscii(direction) == "D"});
    }
    const int rows = table.lastRow();
    if (rows <= 0 || keys.empty()) return;
    auto outOfOrder = [&](int i, int j) {
        for (const auto& key : keys) {
            if (key.column < 0 || key.column > table.lastColumn()) continue;
            int cmp = table.at(key.column, i).compare(table.at(key.column, j));
            if (cmp == 0) continue;
            return key.descending ? cmp < 0 : cmp > 0;
        }
        return false;
    };
    // Diminishing-gap exchange sort; its order of equal rows is the one the
    // lists have always shown, so it is kept rather than a stable sort.
    int gap = rows;
    do {
        gap = (gap + 1) / 2;
        bool exchanged;
        do {
            exchanged = false;
            for (int i = 1; i <= rows - gap; ++i) {
                if (outOfOrder(i, i + gap)) {
                    table.swapRows(i, i + gap);
                    exchanged = true;
                }
            }
        } while (exchanged);
    } while (gap > 1);
}

// --- Fixed-column lines -------------------------------------------------------

std::string PutField(std::string_view line, std::string_view text, int column, int width) {
    // Columns count characters: a name with an accent takes one column.
    if (column < 1) column = 1;
    const size_t n = static_cast<size_t>(std::max(0, width));
    const size_t lineLen = charCount(line);
    std::string padded(charSub(text, 0, n));
    padded.append(n - std::min(n, charCount(text)), ' ');
    const size_t c = static_cast<size_t>(column);
    if (c == 1 && n <= lineLen) return padded + std::string(charSub(line, n));
    if (c + n - 1 > lineLen) return std::string(charSub(line, 0, c - 1)) + padded;
    return std::string(charSub(line, 0, c - 1)) + padded + std::string(charSub(line, c + n - 1));
}

std::string PutRight(std::string_view line, std::string_view text, int width) {
    std::string l = width > 0 ? std::string(static_cast<size_t>(width), ' ') : std::string(line);
    if (text.empty()) return l;
    const int textLen = static_cast<int>(charCount(text));
    int column = std::max(1, static_cast<int>(charCount(l)) - textLen + 1);
    return PutField(l, text, column, textLen);
}

// --- Small text routines -------------------------------------------------------

int textLength(std::string_view text) {
    return static_cast<int>(charCount(text));
}

std::string TrimStr(std::string_view text) {
    return std::string(TrimView(text));
}

std::string CenterText(std::string_view text, int width, int pad) {
    std::string t = TrimStr(text);
    const size_t w = static_cast<size_t>(std::max(0, width));
    t = std::string(charSub(t, 0, w));
    const size_t len = charCount(t);
    std::string out(static_cast<size_t>((static_cast<int>(w) - static_cast<int>(len)) / 2), ' ');
    out += t;
    if (pad != 0 && charCount(out) < w) out.append(w - charCount(out), ' ');
    return out;
}

int CountOf(std::string_view text, std::string_view find) {
    if (text.empty() || find.empty()) return 0;
    int count = 0;
    for (size_t pos = text.find(find); pos != std::string_view::npos; pos = text.find(find, pos + 1)) ++count;
    return count;
}

bool IsNumText(std::string_view text, bool colonAllowed, bool innerMinusAllowed) {
    if (text.empty()) return false;
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (isPlainDigit(c)) continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c == '-' && (i == 0 || innerMinusAllowed)) continue;
        if (c == ':' && colonAllowed) continue;
        return false;
    }
    return true;
}

bool IsRecRaceCode(std::string_view raceCode) {
    if (raceCode.size() < 3) return false;
    std::string head = upperAscii(TrimStr(raceCode)).substr(0, 3);
    return head == "REC" || head == "ZEL";
}

std::string StripCrLf(std::string_view text) {
    // A timer line passes here on every step: most hold neither character
    // and are copied whole.
    std::size_t first = 0;
    while (first < text.size() && text[first] != '\r' && text[first] != '\n') ++first;
    if (first == text.size()) return std::string(text);
    std::string out(text.substr(0, first));
    for (char c : text.substr(first))
        if (c != '\r' && c != '\n') out += c;
    return out;
}

namespace {

// The timer's line-end code as the character it stands for (a character of
// the timer's one-byte code page) in UTF-8; empty when the timer has none.
std::string lineEndCharacter(int timerEol) {
    if (timerEol < 0 || timerEol > 255) return {};
    return cp1252ToUtf8(std::string(1, static_cast<char>(timerEol)));
}

// How many bytes from text[i] make one character: a whole UTF-8 sequence,
// or 1 for a byte that begins none (a timer's own single byte).
std::size_t characterBytes(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead >= 0xF0 && lead <= 0xF4   ? 4
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                                                         : 1;
    if (n == 1 || i + n > text.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

void AppendWithoutLineEnds(std::string& out, std::string_view text, int timerEol) {
    // A line in memory is UTF-8, and a timer's line is its own single bytes:
    // characters are compared, never the bytes of their encoding, so a name
    // keeps its "ü" whatever byte the timer ends its lines with.
    const std::string eol = lineEndCharacter(timerEol);
    const auto eolByte = static_cast<char>(timerEol & 0xFF);
    const bool ascii = eol.size() == 1;
    // The characters between those that go are taken in whole pieces (a
    // timer line has its end characters at its end only).
    std::size_t from = 0, i = 0;
    while (i < text.size()) {
        const char c = text[i];
        std::size_t drop = 0;
        if (c == '\r' || c == '\n' || (ascii && c == eolByte)) {
            drop = 1;
        } else if (!eol.empty() && !ascii && static_cast<unsigned char>(c) >= 0x80) {
            const std::size_t n = characterBytes(text, i);
            if (n == 1 ? c == eolByte : text.compare(i, n, eol) == 0) drop = n;
            if (drop == 0) {
                i += n;
                continue;
            }
        }
        if (drop == 0) {
            ++i;
            continue;
        }
        out.append(text, from, i - from);
        i += drop;
        from = i;
    }
    out.append(text, from, text.size() - from);
}

std::string StripLineEnds(std::string_view text, int timerEol) {
    std::string out;
    out.reserve(text.size());
    AppendWithoutLineEnds(out, text, timerEol);
    return out;
}

std::string StripHotKeys(std::string_view text) {
    if (TrimView(text).empty()) return std::string(text);
    // " & " is a word; every other "&" marks a hot key.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            bool word = i > 0 && text[i - 1] == ' ' && i + 1 < text.size() && text[i + 1] == ' ';
            if (!word) continue;
        }
        out += text[i];
    }
    // Choice marks "A) " .. "Z) ", "a) " .. "z) " in front of list captions.
    for (char c = 'A'; c <= 'Z'; ++c) out = replaceAll(out, std::string{c, ')', ' '}, "");
    for (char c = 'a'; c <= 'z'; ++c) out = replaceAll(out, std::string{c, ')', ' '}, "");
    return out;
}

std::string StripLeadZeros(std::string_view text) {
    std::string t = TrimStr(text);
    size_t nz = t.find_first_not_of('0');
    return nz == std::string::npos ? std::string() : t.substr(nz);
}

std::string StripTrailZeros(std::string_view text) {
    std::string t = TrimStr(text);
    size_t nz = t.find_last_not_of('0');
    return nz == std::string::npos ? std::string() : t.substr(0, nz + 1);
}

std::string TextBeforeDot(std::string_view text) {
    // The extension is that of the file name: a "." in a folder name or the
    // leading "." of a hidden name starts none.
    size_t nameStart = text.find_last_of("\\/:");
    nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
    size_t dot = text.rfind('.');
    if (dot == std::string_view::npos || dot <= nameStart) return std::string(text);
    return std::string(text.substr(0, dot));
}

std::string ProperCase(std::string_view text) {
    std::string t = lowerAscii(TrimStr(text));
    bool raise = true;
    for (char& c : t) {
        if (raise) {
            if (c == '&') continue;  // a hot-key mark: the letter after it is raised
            c = upperChar(c);
            raise = false;
        }
        if (c == '-' || c == '.' || c == ' ' || c == '\\') raise = true;
    }
    return t;
}

int ComboFind(const std::vector<std::string>& entries, std::string_view text) {
    const std::string wanted = lowerAscii(text);
    for (size_t i = 0; i < entries.size(); ++i)
        if (lowerAscii(entries[i]) == wanted) return static_cast<int>(i);
    return -1;
}

bool startsWithD(std::string_view status) {
    const std::string_view t = TrimView(status);
    return !t.empty() && upperChar(t.front()) == 'D';
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperChar(c);
    return out;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerChar(c);
    return out;
}

std::string FirstNumberIn(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            out += c;
        else if (!out.empty())
            break;
    }
    return out;
}

std::vector<std::string> TextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
    }
    return lines;
}

}  // namespace vexal
