// Fixed-width fields of the run lines and record texts: a field of width w
// always holds w characters (padded with blanks, or cut: a left field keeps
// its first w, a right-aligned one its last w), on both sides of each width
// and with a letter of two bytes; a column range outside the line, or of no
// length, is empty.

#include <gtest/gtest.h>

#include <string>

#include "ranking/text_columns.h"

namespace vexal {
namespace {

const std::string u = "\xC3\xBC";  // ü

TEST(TextColumnsRules, FieldsHoldExactlyTheirWidth) {
    struct Case {
        std::string text;
        int width;
        std::string left, right;
    };
    const Case cases[] = {
        {"7", -1, "", ""},
        {"7", 0, "", ""},
        {"", 1, " ", " "},
        {"7", 1, "7", "7"},
        {"12", 1, "1", "2"},
        {u, 1, u, u},
        {"a" + u, 1, "a", u},
        {u + "a", 1, u, "a"},
        {"7", 2, "7 ", " 7"},
        {"12", 2, "12", "12"},
        {"123", 2, "12", "23"},
        {u, 2, u + " ", " " + u},
        {"a" + u + "b", 2, "a" + u, u + "b"},
        {"12", 3, "12 ", " 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' in " << c.width);
        EXPECT_EQ(fitText(c.text, c.width), c.left);
        EXPECT_EQ(rightText(c.text, c.width), c.right);
        std::string out = "|";
        appendFitText(out, c.text, c.width);
        appendRightText(out, c.text, c.width);
        EXPECT_EQ(out, "|" + c.left + c.right);
        if (c.width > 0) {
            EXPECT_EQ(charCount(c.left), c.width);
            EXPECT_EQ(charCount(c.right), c.width);
        }
    }
}

TEST(TextColumnsRules, AColumnRangeOutsideTheLineOrOfNoLengthIsEmpty) {
    struct Case {
        std::string line;
        int start, length;
        std::string want;
    };
    const Case cases[] = {
        {"abcdef", 1, 1, "a"},   {"abcdef", 0, 3, ""},      {"abcdef", -2, 3, ""},
        {"abcdef", 2, 0, ""},    {"abcdef", 2, -1, ""},     {"abcdef", 6, 1, "f"},
        {"abcdef", 7, 1, ""},    {"abcdef", 6, 5, "f"},     {u + "bcdef", 0, 3, ""},
        {u + "bcdef", 2, -1, ""}, {u + "bcdef", 1, 1, u},   {"ab" + u, 3, 1, u},
        {"ab" + u, 4, 1, ""},    {"ab" + u, 3, 0, ""},      {"", 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.line << "' from " << c.start << " for " << c.length);
        EXPECT_EQ(charColumns(c.line, c.start, c.length), c.want);
    }
}

// Start positions compare as text: every writer right-aligns them in three.
TEST(TextColumnsRules, AStartPositionFieldIsRightAlignedInThree) {
    struct Case {
        std::string stored, field;
    };
    const Case cases[] = {{"  7", "  7"}, {"7  ", "  7"}, {" 12", " 12"}, {"12 ", " 12"},
                          {"123", "123"}, {"", "   "},    {"   ", "   "}};
    for (const Case& c : cases) EXPECT_EQ(startField(c.stored), c.field) << "'" << c.stored << "'";
}

}  // namespace
}  // namespace vexal
