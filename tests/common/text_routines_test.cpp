/*
 * Holds the shared text routines to exact results: number writing and reading, cutting a line into
 * fields, CSV quoting, table sorting, fixed-column lines, and small trimming and naming helpers.
 * Most tests walk a table of cases and print the failing input, so a new edge case is usually one
 * more row. Routines that report through a reference (a position, a flag, the rest of the text)
 * are checked on that output as well as on the returned value. The sorting tests build their
 * tables with tableOf and read them back with column. The locale test changes process-wide state
 * and has to put it back before it ends; the other tests share nothing.
 */
#include "common/text_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "support/strip_eol.h"

namespace vexal {
namespace {

// One call of STRNUM and the text it must give. A width of zero or more is the exact number of
// columns before the point, filled with zeros or cut from the left; a negative width writes the
// whole part as it is. Decimals of 0 still write the point, and negative decimals leave it out.
struct StrNumCase {
    double value;
    int width;
    int decimals;
    const char* text;
};

// Two digits are a minimum, not a limit: a year such as 2026 passes through whole.
TEST(TwoDigits, PadsToTwoAndKeepsLongerNumbers) {
    EXPECT_EQ(twoDigits(0), "00");
    EXPECT_EQ(twoDigits(7), "07");
    EXPECT_EQ(twoDigits(12), "12");
    EXPECT_EQ(twoDigits(2026), "2026");
}

TEST(StrNum, WritesFixedWidthNumbers) {
    // The minus sign uses up one column of a padded field, so -5.2 in 3 columns is "-05.2". A
    // value that rounds to zero loses its sign: -0.004 with two decimals is "00.00". Cutting takes
    // the high digits, so 1234 in 2 columns is "34".
    const StrNumCase cases[] = {
        {5.5, 2, 2, "05.50"},    {12.4, 3, 0, "012."}, {12.5, 3, -1, "013"},    {7, -3, 1, "7.0"},
        {-5.2, 3, 1, "-05.2"},   {0.5, -1, 2, "0.50"}, {-0.5, -1, 2, "-0.50"},  {45.67, 5, 2, "00045.67"},
        {45.67, -5, 2, "45.67"}, {0.25, 0, 2, ".25"},  {-0.004, 2, 2, "00.00"}, {99.994, 2, 2, "99.99"},
        {0, 3, 0, "000."},       {0, -1, -1, "0"},     {1234, 2, -1, "34"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(STRNUM(c.value, c.width, c.decimals), c.text) << c.value << " " << c.width << " " << c.decimals;
}

TEST(StrNum, RoundsHalfUpInDecimalNotInBinary) {
    // Each of these values lies just below its half in binary; read as the
    // decimal the operator typed they round up (toward plus infinity).
    const StrNumCase cases[] = {
        {1.005, 2, 2, "01.01"},   {2.675, 1, 2, "2.68"},     {0.285, 1, 2, "0.29"},
        {1.015, 1, 2, "1.02"},    {-1.235, 2, 2, "-1.23"},   {-1.236, 2, 2, "-1.24"},
        {-1.225, 2, 2, "-1.22"},  {-1.5, 1, 2, "-.50"},      {0.29, 1, 2, "0.29"},
        {63.07, 2, 2, "63.07"},   {59.8895, 2, 3, "59.890"}, {100.99999999999997, 3, 2, "101.00"},
        {12.345, -1, 2, "12.35"},
    };
    for (const auto& c : cases) EXPECT_EQ(STRNUM(c.value, c.width, c.decimals), c.text) << c.value;
}

TEST(StrNum, KeepsEveryDigitOfALongNumber) {
    // Single precision would write 123456.800; a run time of day must never
    // change by being written.
    EXPECT_EQ(STRNUM(123456.789, 6, 3), "123456.789");
    // Ten significant digits, with the last one just below a full day: any loss of precision would
    // round this up to 86400.
    EXPECT_EQ(STRNUM(86399.99999, 5, 5), "86399.99999");
    EXPECT_EQ(STRNUM(45296.12345, -1, 5), "45296.12345");
}

// The largest value a field holds is all nines: width 2 with two decimals gives 99.99, and width 0
// with two decimals gives 0.99. The value is rounded before it is compared, so 99.996 becomes 100
// and is reported, while 99.994 becomes 99.99 and is not.
TEST(StrNum, ReportsAValueAboveTheFieldLimitAndStillWritesIt) {
    // The limit on both sides, for each kind of field: the value as rounded
    // to the field's decimals and the largest value the field holds.
    struct Case {
        double value;
        int width, decimals;
        const char* text;
        // Whether the sink must be called; rounded and limit are compared only when this is true,
        // so the other rows leave them 0.
        bool told;
        double rounded, limit;
    } cases[] = {
        {99.994, 2, 2, "99.99", false, 0, 0},
        {99.996, 2, 2, "00.00", true, 100, 99.99},
        {123.45, 2, 2, "23.45", true, 123.45, 99.99},
        {99999.994, 5, 2, "99999.99", false, 0, 0},
        {100000, 5, 3, "00000.000", true, 100000, 99999.999},
        {999, 3, -1, "999", false, 0, 0},
        {1000, 3, -1, "000", true, 1000, 999},
        {1234, -2, -1, "1234", true, 1234, 99},  // no padding: nothing is cut, but it is told
        {-123.4, 2, 1, "-3.4", false, 0, 0},     // negative values are never told
        {1.5, 0, 2, ".50", true, 1.5, 0.99},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<double, double>> told;
        // Collects every call rather than the last one, so that a report made twice for one value
        // would fail too.
        const FieldLimitSink sink = [&](double value, double limit) { told.emplace_back(value, limit); };
        EXPECT_EQ(STRNUM(c.value, c.width, c.decimals, sink), c.text) << c.value;
        // ASSERT rather than EXPECT: it leaves the test on a wrong count, before told[0] could be
        // read from an empty list.
        ASSERT_EQ(told.size(), c.told ? 1u : 0u) << c.value;
        if (c.told) {
            EXPECT_DOUBLE_EQ(told[0].first, c.rounded) << c.value;
            EXPECT_DOUBLE_EQ(told[0].second, c.limit) << c.value;
        }
    }
}

// A PC set up for a decimal comma and "." grouping.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The grouping is given as byte values, not digits: "\3" means groups of three.
    std::string do_grouping() const override { return "\3"; }
};

// The C++ global locale and the C locale are set separately, because a locale built from a single
// facet has no name that could be carried over to the C side. The checks in between are EXPECTs,
// which do not leave the test, so the restoring lines at the end are reached even when one fails.
TEST(StrNum, IgnoresTheMachineLocale) {
    // The new locale takes ownership of the facet and deletes it, so there is no delete here.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string savedC = std::setlocale(LC_NUMERIC, nullptr);
    // Either locale may not be installed. setlocale then returns null and changes nothing, and the
    // test goes on with the C++ locale alone.
    const bool commaC = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(STRNUM(5.5, 2, 2), "05.50");
    EXPECT_EQ(numberText(99.99), "99.99");
    EXPECT_DOUBLE_EQ(SafeVal("1.5"), 1.5);
    // The decimal comma is SafeVal's own rule and holds under any locale; the SafeVal table below
    // expects the same.
    EXPECT_DOUBLE_EQ(SafeVal("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(LeadingNumber("2.25xyz"), 2.25);
    std::setlocale(LC_NUMERIC, savedC.c_str());
    std::locale::global(saved);
    (void)commaC;
}

// The width counts the columns before the point, sign included, and the decimals come on top:
// width 3 with two decimals gives 3 + 1 + 2 = 6 characters. Unlike STRNUM, decimals of 0 write no
// point.
TEST(StrNumRight, AlignsInAFieldOfBlanks) {
    EXPECT_EQ(StrNumRight(5.5, 3, 2), "  5.50");
    EXPECT_EQ(StrNumRight(42, 4, 0), "  42");
    EXPECT_EQ(StrNumRight(-7.25, 3, 1), " -7.2");  // halves go toward plus infinity
    EXPECT_EQ(StrNumRight(12345, 3, 0), "345");    // the field keeps its width
}

struct NumberCase {
    const char* text;
    double value;
};

// Blanks and tabs are skipped even between digits, so "1 2 3" is 123. Reading stops at the first
// character that cannot continue the number, and an exponent without digits is dropped: "1e" is 1.
// "D" works like "E", and "&H" and "&O" start hexadecimal and octal, so "&O17" is 1 * 8 + 7 = 15.
// Text without a number gives 0, with nothing to tell it from a real 0.
TEST(LeadingNumber, ReadsTheNumberAtTheFront) {
    const NumberCase cases[] = {
        {"12.5", 12.5}, {"  12.5abc", 12.5}, {"1 2 3", 123}, {"\t-4.5", -4.5},     {"+3", 3},
        {"1.2.3", 1.2}, {"abc", 0},          {"", 0},        {"1E3", 1000},        {"2.5D-1", 0.25},
        {"1e", 1},      {"&HFF", 255},       {"&O17", 15},   {"00123.45", 123.45}, {".5", 0.5},
        {"-", 0},       {"12,5", 12},        {"3:05", 3},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << "'" << c.text << "'";
}

// Here the whole text has to be a number, unlike LeadingNumber, which takes "12a" as 12. A single
// comma serves as the decimal point, but "1,234.5" and "1,2,3" are refused. Since a refused text
// also returns 0, a caller needs the flag to tell it from a real zero.
TEST(SafeVal, ReadsTheWholeTextOrFlagsIt) {
    struct Case {
        const char* text;
        double value;
        int flag;
    };
    const Case cases[] = {
        {"7", 7, 0}, {" 12.5 ", 12.5, 0}, {"-0.25", -0.25, 0}, {"1e2", 100, 0}, {"1,5", 1.5, 0}, {"abc", 0, 1},
        {"", 0, 1},  {"12a", 0, 1},       {"1,234.5", 0, 1},   {"1.2.3", 0, 1}, {"1,2,3", 0, 1}, {"   ", 0, 1},
        // A number too small to hold reads as 0; one too large is no number.
        {"1e-400", 0, 0}, {"-2.5D-999", 0, 0}, {"1e400", 0, 1}, {"1e308", 1e308, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value SafeVal does not set, so a flag left unwritten shows up, on success as
        // well as on failure.
        int flag = 99;
        EXPECT_DOUBLE_EQ(SafeVal(c.text, &flag), c.value) << "'" << c.text << "'";
        EXPECT_EQ(flag, c.flag) << "'" << c.text << "'";
    }
    // A value that is already a number comes back as it is, and the flag is still cleared.
    int flag = 99;
    EXPECT_DOUBLE_EQ(SafeVal(7.0, &flag), 7.0);
    EXPECT_EQ(flag, 0);
}

// The number texts of the race header and the ranking's time-of-day fields:
// read back by SafeVal to the same value, whole numbers without a point.
TEST(NumberText, WritesEachValueShortestAndReadsBackTheSame) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},      {-0.0, "0"},         {1, "1"},         {-1, "-1"},         {2, "2"},
        {100, "100"},  {99.99, "99.99"},    {-0.5, "-0.5"},   {0.1, "0.1"},       {36000.25, "36000.25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.value), c.text) << c.value;
        int flag = 99;
        // Compared exactly, not within a tolerance: the short text must lead back to the same
        // double. The -0.0 row passes because 0 and -0.0 compare equal.
        EXPECT_EQ(SafeVal(numberText(c.value), &flag), c.value) << c.value;
        EXPECT_EQ(flag, 0) << c.value;
    }
}

// The position counts from 1, and a start of 0 is taken as 1. Each call moves it to the first
// character of the next field: after "a" in "a,b,c" it is 3, the column of "b". The last field
// sets it to -1, and calling again then gives an empty text and keeps -1, so a loop can stop on
// it.
TEST(NextField, WalksACommaLine) {
    std::string delim = ",";
    int pos = 0;
    EXPECT_EQ(NextField(pos, "a,b,c", delim, ""), "a");
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(NextField(pos, "a,b,c", delim, ""), "b");
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(NextField(pos, "a,b,c", delim, ""), "c");
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(NextField(pos, "a,b,c", delim, ""), "");
    EXPECT_EQ(pos, -1);
}

// A delimiter between quotes does not end the field, and the position still ends up past the
// closing quote and its delimiter. The last argument names the quote character; the tests that
// pass "" read without quoting.
TEST(NextField, KeepsQuotedDelimitersAndStripsTheQuotes) {
    const std::string line = "x,\"a,b\",y";
    std::string delim = ",";
    int pos = 1;
    EXPECT_EQ(NextField(pos, line, delim, "\""), "x");
    EXPECT_EQ(NextField(pos, line, delim, "\""), "a,b");
    EXPECT_EQ(NextField(pos, line, delim, "\""), "y");
    EXPECT_EQ(pos, -1);

    // A quoted last field holding the delimiter.
    pos = 1;
    const std::string tail = "\"a\",\"b,c\"";
    EXPECT_EQ(NextField(pos, tail, delim, "\""), "a");
    EXPECT_EQ(NextField(pos, tail, delim, "\""), "b,c");
    EXPECT_EQ(pos, -1);
}

TEST(NextField, EdgesOfPositionAndDelimiter) {
    std::string colon = ":";
    int pos = 1;
    EXPECT_EQ(NextField(pos, "12 ", colon, ""), "12");  // the last field loses trailing blanks
    pos = 1;
    EXPECT_EQ(NextField(pos, " 1 :2", colon, ""), " 1 ");  // the others keep them
    // A negative position means the line is finished: it is left as it was, -3 here, not set to
    // -1. One past the end of the line, as 9 is for three characters, does become -1.
    pos = -3;
    EXPECT_EQ(NextField(pos, "a,b", colon, ""), "");
    EXPECT_EQ(pos, -3);
    pos = 9;
    EXPECT_EQ(NextField(pos, "a,b", colon, ""), "");
    EXPECT_EQ(pos, -1);

    // An empty delimiter is replaced by a NUL character in the caller's own variable, which is why
    // the delimiter is passed as a named string and not as a literal.
    std::string empty;
    pos = 1;
    // The length 3 is needed: built from the literal alone, the string would end at the NUL and
    // hold only "a".
    EXPECT_EQ(NextField(pos, std::string("a\0b", 3), empty, ""), "a");
    EXPECT_EQ(empty, std::string(1, '\0'));
    EXPECT_EQ(pos, 3);

    // A field that is a lone double quote is taken together with what follows.
    std::string comma = ",";
    pos = 1;
    EXPECT_EQ(NextField(pos, "\",x,y", comma, ""), "\",x");
    EXPECT_EQ(pos, 5);
}

// The text is cut in place: the token and its separator are removed and the rest is left for the
// next call. Nothing is trimmed, so the rest of "a, b" is " b". "abc" and "a," both leave an empty
// text, so a trailing empty token cannot be told from no token.
TEST(NextToken, CutsAtTheFirstSeparator) {
    std::string text = "abc";
    EXPECT_EQ(NextToken(text, ","), "abc");
    EXPECT_EQ(text, "");
    text = "a,,b";
    EXPECT_EQ(NextToken(text, ","), "a");
    EXPECT_EQ(text, ",b");
    text = "a, b";
    EXPECT_EQ(NextToken(text, ","), "a");
    EXPECT_EQ(text, " b");
    text = "a::b";
    EXPECT_EQ(NextToken(text, "::"), "a");
    EXPECT_EQ(text, "b");
    text = "a,";
    EXPECT_EQ(NextToken(text, ","), "a");
    EXPECT_EQ(text, "");
}

// The third argument picks the side to trim: "L", "R", or both with "B" or "LR"; an empty one
// trims nothing. A last argument of 1 marks the end of the line and leaves off the separator.
// Quotes go around a text that holds the separator in use or a quote, and inner quotes are
// doubled.
TEST(CsvField, QuotesWhatNeedsIt) {
    EXPECT_EQ(CsvField("  Smith, J  ", ",", "B", 0), "\"Smith, J\",");
    EXPECT_EQ(CsvField("say \"hi\"", ",", "B", 1), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField(" plain ", ",", "L", 0), "plain ,");
    EXPECT_EQ(CsvField(" plain ", ",", "R", 1), " plain");
    EXPECT_EQ(CsvField(" plain ", ";", "", 0), " plain ;");
    EXPECT_EQ(CsvField("a;b", ";", "B", 1), "\"a;b\"");
    EXPECT_EQ(CsvField(" both ", ",", "LR", 1), "both");
}

// The table size comes from the list, with the column count taken from its first row, so rows must
// not be empty and no later row may be longer than the first. TextTable takes the column before
// the row, the reverse of rows[r][c].
TextTable tableOf(const std::vector<std::vector<std::string>>& rows) {
    // rows[r] holds columns 1..n of row r + 1.
    TextTable t(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) t.at(static_cast<int>(c) + 1, static_cast<int>(r) + 1) = rows[r][c];
    return t;
}

// Reads from row 1 on, so the header row 0 is not part of the result.
std::vector<std::string> column(const TextTable& t, int c) {
    std::vector<std::string> out;
    for (int r = 1; r <= t.lastRow(); ++r) out.push_back(t.at(c, r));
    return out;
}

// By character code "10" comes before "8" and "8" before "9", so descending order is 9, 8, 10.
// Numbers have to be padded to equal length to sort by value.
TEST(SortByColumns, ComparesTextsByCharacterCode) {
    TextTable t = tableOf({{"a", "9"}, {"b", "10"}, {"c", "8"}});
    t.at(1, 0) = "header";
    t.at(0, 1) = "row1";
    SortByColumns(t, "2-D");
    // The parentheses around the vector are needed: braces do not shield commas from the macro,
    // which would see extra arguments.
    EXPECT_EQ(column(t, 2), (std::vector<std::string>{"9", "8", "10"}));
    EXPECT_EQ(column(t, 1), (std::vector<std::string>{"a", "c", "b"}));  // rows move whole
    EXPECT_EQ(t.at(1, 0), "header");                                     // row 0 stays
    EXPECT_EQ(t.at(0, 1), "row1");                                       // column 0 does not move
}

TEST(SortByColumns, OrdersByEachKeyInTurn) {
    // Category ascending, then start position descending.
    TextTable t = tableOf({{"2", "03"}, {"1", "01"}, {"2", "07"}, {"1", "05"}, {"3", "02"}, {"1", "09"}});
    // Blanks around a key and a comma after the last one are accepted. The second key decides only
    // among rows whose first key is equal.
    SortByColumns(t, " 1-A , 2-D ,");
    EXPECT_EQ(column(t, 1), (std::vector<std::string>{"1", "1", "1", "2", "2", "3"}));
    EXPECT_EQ(column(t, 2), (std::vector<std::string>{"09", "05", "01", "07", "03", "02"}));

    TextTable u = tableOf({{"b"}, {"c"}, {"a"}});
    SortByColumns(u, "1");  // no direction: ascending
    EXPECT_EQ(column(u, 1), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(SortByColumns, SortsALongListLikeAStableReference) {
    // Sixty rows with one key of unique values: any correct sort agrees.
    std::vector<std::vector<std::string>> rows;
    // 37 and 60 share no factor, so i * 37 modulo 60 meets each of 0 to 59 once, in mixed order.
    // Adding 100 makes every key three digits long, so character order and number order agree.
    for (int i = 0; i < 60; ++i) rows.push_back({std::to_string((i * 37) % 60 + 100)});
    TextTable t = tableOf(rows);
    SortByColumns(t, "1-A");
    auto sorted = column(t, 1);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_EQ(sorted.size(), 60u);

    TextTable empty(2, 0);
    SortByColumns(empty, "1-A");  // no rows: nothing happens
    EXPECT_EQ(empty.lastRow(), 0);
}

// Columns count from 1, and the text fills exactly the given width: "xy" at column 3 with width 4
// replaces C to F with "xy" and two blanks. A longer text is cut, and the line grows if the field
// runs past its end. A start beyond the end leaves no gap: "xy" at column 5 of "AB" gives "ABxy".
TEST(PutField, OverlaysFixedColumns) {
    EXPECT_EQ(PutField("ABCDEFGH", "xy", 3, 4), "ABxy  GH");
    EXPECT_EQ(PutField("AB", "xy", 5, 2), "ABxy");
    EXPECT_EQ(PutField("ABCDEF", "xyz", 1, 2), "xyCDEF");
    EXPECT_EQ(PutField("ABCDEF", "xyz", 5, 4), "ABCDxyz ");
    EXPECT_EQ(PutField("ABCDEF", "xyz", 3, 0), "ABCDEF");
    EXPECT_EQ(PutField("", "abc", 1, 5), "abc  ");
}

TEST(PutField, CountsColumnsInCharactersNotBytes) {
    // "Müller" is 7 bytes in UTF-8 but takes 6 columns.
    EXPECT_EQ(PutField("..........", "Müller", 2, 7), ".Müller ..");
    // Counted in bytes, column 4 would be the second half of "ë", and the overlay would break the
    // character.
    EXPECT_EQ(PutField("Zoë Smith!", "X", 4, 1), "ZoëXSmith!");
    EXPECT_EQ(PutRight("", "Zoë", 5), "  Zoë");
    EXPECT_EQ(textLength("Zoë"), 3);
}

// With a last column of 0 the text is laid over the end of the line, and one longer than the line
// is kept whole. In the last case a given column, 3, returns three blanks and nothing of "123456".
TEST(PutRight, EndsTheTextAtTheLastColumn) {
    EXPECT_EQ(PutRight("", "abc", 6), "   abc");
    EXPECT_EQ(PutRight("      ", "abcdefgh", 0), "abcdefgh");
    EXPECT_EQ(PutRight("123456", "ab", 0), "1234ab");
    EXPECT_EQ(PutRight("123456", "", 0), "123456");
    EXPECT_EQ(PutRight("123456", "", 3), "   ");
}

TEST(SmallTextRoutines, TrimCentreCount) {
    EXPECT_EQ(TrimStr("  a b  "), "a b");
    EXPECT_EQ(TrimStr("\ta\t"), "\ta\t");  // blanks only
    for (const auto& [text, trimmed] : std::vector<std::pair<std::string, std::string>>{
             {"", ""}, {"    ", ""}, {"x", "x"}, {" x", "x"}, {"x ", "x"}, {" 12 34 ", "12 34"}, {"  \t ", "\t"}}) {
        EXPECT_EQ(TrimStr(text), trimmed) << '"' << text << '"';
        // The view is the same characters, inside the text it was cut from.
        const std::string_view view = TrimView(text);
        EXPECT_EQ(view, trimmed) << '"' << text << '"';
        // TrimView copies nothing, so its result is valid only as long as the text it was given.
        // An empty view is let through, since where it points does not matter.
        EXPECT_TRUE(view.empty() ||
                    (view.data() >= text.data() && view.data() + view.size() <= text.data() + text.size()));
    }
    // The text is trimmed first: "abc" in 10 columns leaves 7 over, 3 of them on the left. A last
    // argument of 1 also fills the right side with the other 4.
    EXPECT_EQ(CenterText(" abc ", 10, 0), "   abc");
    EXPECT_EQ(CenterText("abc", 10, 1), "   abc    ");
    EXPECT_EQ(CenterText("abcdefgh", 4, 1), "abcd");
    // Matches may overlap: "aa" is found at the first and at the second character of "aaa".
    EXPECT_EQ(CountOf("aaa", "aa"), 2);
    EXPECT_EQ(CountOf("", "x"), 0);
    EXPECT_EQ(CountOf("a.b.c", "."), 2);
}

TEST(SmallTextRoutines, AStatusBeginningWithDIsARunNotCompleted) {
    // A status as a record holds it (three characters, blank padded), as the
    // editor shows it (trimmed) or as an operator typed it.
    for (const char* status : {"DNS", "DNF", "DSQ", "DNQ", " DNF", "DNF ", "dsq", "D"})
        EXPECT_TRUE(startsWithD(status)) << '"' << status << '"';
    for (const char* status : {"", "   ", "NPS", "HND", "58.10", " 1:02.3", "ND"})
        EXPECT_FALSE(startsWithD(status)) << '"' << status << '"';
}

// Checks which characters occur and where, not whether the text converts: "-" and "." alone pass.
// The first switch admits colons, the second a minus sign after the first character. A blank, a
// second point or an empty text fails.
TEST(SmallTextRoutines, IsNumText) {
    struct Case {
        const char* text;
        bool colon, innerMinus, result;
    };
    const Case cases[] = {
        {"", false, false, false},       {"123", false, false, true},   {"-1.5", false, false, true},
        {"1.2.3", false, false, false},  {"1-2", false, false, false},  {"1-2", false, true, true},
        {"1:05.3", false, false, false}, {"1:05.3", true, false, true}, {"-", false, false, true},
        {".", false, false, true},       {"12a", true, true, false},    {" 1", false, false, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNumText(c.text, c.colon, c.innerMinus), c.result) << c.text;
}

TEST(SmallTextRoutines, StripRoutines) {
    EXPECT_EQ(StripCrLf("a\r\nb\n"), "ab");
    EXPECT_EQ(StripEol("0001 12:00:00.00\r", 13), "0001 12:00:00.00");
    // Neither of the two results, -1 for found and 0 for not found, so a value left unwritten
    // would show.
    int found = 5;
    EXPECT_EQ(StripEolFlag("abc\x03", 3, found), "abc");
    EXPECT_EQ(found, -1);
    EXPECT_EQ(StripEolFlag("abc", 3, found), "abc");
    EXPECT_EQ(found, 0);
    EXPECT_EQ(StripLeadZeros(" 0042 "), "42");
    EXPECT_EQ(StripLeadZeros("000"), "");
    EXPECT_EQ(StripTrailZeros("10.500"), "10.5");
    // Zeros are taken from the end whether or not there is a point, so the value is kept only for
    // texts with decimals.
    EXPECT_EQ(StripTrailZeros("100"), "1");
}

// Two things are removed: a letter with ")" and a blank, also in the middle of the text, and each
// "&" that is not a word by itself. The start and end of the text do not count as blanks, so "Save
// &" loses its "&" but keeps the blank before it.
TEST(SmallTextRoutines, StripHotKeys) {
    EXPECT_EQ(StripHotKeys("A) &Open"), "Open");
    EXPECT_EQ(StripHotKeys("Save & Exit"), "Save & Exit");
    EXPECT_EQ(StripHotKeys("&Time Race"), "Time Race");
    EXPECT_EQ(StripHotKeys("E&xit Timing Race"), "Exit Timing Race");
    EXPECT_EQ(StripHotKeys("Choose b) &Devices"), "Choose Devices");
    // "&" is a word only with a blank on both sides.
    EXPECT_EQ(StripHotKeys("Save& Exit"), "Save Exit");
    EXPECT_EQ(StripHotKeys("Save &Exit"), "Save Exit");
    EXPECT_EQ(StripHotKeys("Save &"), "Save ");
    EXPECT_EQ(StripHotKeys("& Exit"), " Exit");
    EXPECT_EQ(StripHotKeys("   "), "   ");
    EXPECT_EQ(StripHotKeys(""), "");
}

TEST(SmallTextRoutines, CaseAndCodes) {
    EXPECT_EQ(ProperCase("JEAN-PIERRE o'neil"), "Jean-Pierre O'neil");
    EXPECT_EQ(ProperCase("  &time race "), "&Time Race");
    EXPECT_EQ(ProperCase("c:\\timing\\races\\down hill.cfg"), "C:\\Timing\\Races\\Down Hill.Cfg");
    EXPECT_EQ(ProperCase("JEAN/PAUL ST.CLAIR"), "Jean/paul St.Clair");  // only "-", ".", blank and "\\" raise
    // An "&" right after a raising character passes the raise on to the next letter; inside a word
    // it does not, so "c&d" becomes "C&d".
    EXPECT_EQ(ProperCase("a-&b c&d"), "A-&B C&d");
    EXPECT_TRUE(IsRecRaceCode(" rec1"));
    EXPECT_TRUE(IsRecRaceCode("ZEL"));
    EXPECT_FALSE(IsRecRaceCode("RE"));
    EXPECT_FALSE(IsRecRaceCode("FIS"));
    // Gives the index counted from 0, or -1. Case is ignored, but the entry must match in full:
    // "Alph" does not find "Alpha".
    EXPECT_EQ(ComboFind({"Alpha", "beta"}, "BETA"), 1);
    EXPECT_EQ(ComboFind({}, "x"), -1);
    EXPECT_EQ(ComboFind({"Alpha"}, "Alph"), -1);
}

// Only the last dot after the last "/" or "\\" counts, so dots in folder names such as ".vexal"
// stay even when the file has no extension.
TEST(SmallTextRoutines, TextBeforeDotCutsOnlyTheFileNamesExtension) {
    EXPECT_EQ(TextBeforeDot("race.cfg"), "race");
    EXPECT_EQ(TextBeforeDot("race"), "race");
    EXPECT_EQ(TextBeforeDot("a.b.c"), "a.b");
    EXPECT_EQ(TextBeforeDot(""), "");
    EXPECT_EQ(TextBeforeDot("c:\\My.Races\\Downhill.cfg"), "c:\\My.Races\\Downhill");
    EXPECT_EQ(TextBeforeDot("/home/op/.vexal/races/Downhill.cfg"), "/home/op/.vexal/races/Downhill");
    EXPECT_EQ(TextBeforeDot("/home/op/.vexal/races/Downhill"), "/home/op/.vexal/races/Downhill");
    EXPECT_EQ(TextBeforeDot("./races/Slalom.cfg"), "./races/Slalom");
}

// The result is text, so "007" keeps its zeros. Signs and points are not digits: "-12.5" gives
// "12".
TEST(FirstNumberIn, FirstRunOfDigits) {
    struct Case {
        const char* text;
        const char* number;
    };
    for (const auto& c : std::vector<Case>{{"", ""},
                                           {"no digits", ""},
                                           {"123", "123"},
                                           {"Bib 123 on course", "123"},
                                           {"  7 - 45", "7"},
                                           {"#4 10:02:13.45", "4"},
                                           {"007x", "007"},
                                           {"-12.5", "12"},
                                           {"a1b2", "1"}}) {
        EXPECT_EQ(FirstNumberIn(c.text), c.number) << c.text;
    }
}

// A line feed ends a line rather than separating two, so a final one adds no empty line: "\n" is
// one empty line, and an empty text has none.
TEST(TextLines, CutAtLineFeedsWithTheirCarriageReturns) {
    using L = std::vector<std::string>;
    EXPECT_EQ(TextLines(""), L{});
    EXPECT_EQ(TextLines("a"), L{"a"});
    EXPECT_EQ(TextLines("a\r\nb\r\n"), (L{"a", "b"}));
    EXPECT_EQ(TextLines("a\n\nb"), (L{"a", "", "b"}));
    EXPECT_EQ(TextLines("a\rb\r\r\n"), (L{"a\rb\r"}));  // only the CR before the LF goes
    EXPECT_EQ(TextLines("\n"), L{""});
}

}  // namespace
}  // namespace vexal
