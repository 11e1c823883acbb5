// The line-end strippers copy a line without the characters they take out,
// wherever those stand and however many there are; a line without any is
// copied as it is.

#include <gtest/gtest.h>

#include <string>

#include "common/text_routines.h"
#include "support/strip_eol.h"

namespace vexal {
namespace {

TEST(StripLineEnds, TakeOutEveryOccurrenceAndKeepTheRest) {
    struct Case {
        std::string text, crLf;
    } crLf[] = {{"", ""},         {"0001 C0  10:01:00.0000 00", "0001 C0  10:01:00.0000 00"},
                {"\r\n", ""},     {"\r0001\n C0\r\r 10:01\n", "0001 C0 10:01"},
                {"abc\r", "abc"}, {"\nabc", "abc"}};
    for (const Case& c : crLf) EXPECT_EQ(StripCrLf(c.text), c.crLf) << c.text;

    struct EolCase {
        std::string text;
        int eol;
        std::string stripped;
        int found;
    } eols[] = {{"0001 C1 12:00:00.00\r", 13, "0001 C1 12:00:00.00", -1},
                {"\x03"
                 "ab\x03"
                 "c\x03",
                 3, "abc", -1},
                {"abc", 3, "abc", 0},
                {"", 13, "", 0},
                {std::string("a\0b", 3), 0, "ab", -1},
                {"a\xC8"
                 "b\xC8",
                 200, "ab", -1},
                {"a\rb", -1, "a\rb", 0},
                {"a\rb", 256 + 13, "a\rb", 0}};
    for (const EolCase& c : eols) {
        int found = 7;
        EXPECT_EQ(StripEolFlag(c.text, c.eol, found), c.stripped) << c.eol;
        EXPECT_EQ(found, c.found) << c.eol;
        EXPECT_EQ(StripEol(c.text, c.eol), c.stripped) << c.eol;
    }

    // Both at once: the same as one after the other, whatever the line and
    // the timer's end character.
    for (const Case& c : crLf)
        for (int eol : {-1, 0, 3, 13, 10, int{'a'}, 200, 256 + 13})
            EXPECT_EQ(StripLineEnds(c.text, eol), StripCrLf(StripEol(c.text, eol))) << c.text << " " << eol;
    for (const EolCase& c : eols) {
        for (const std::string& text : {c.text, c.text + "\r\n", "\r" + c.text})
            EXPECT_EQ(StripLineEnds(text, c.eol), StripCrLf(StripEol(text, c.eol))) << c.eol;
    }
}

// A text in memory is UTF-8 while a timer's line is its own bytes: the
// timer's end code is compared as the character it stands for, so a name's
// "ü" (bytes C3 BC) keeps both its bytes when the timer ends its lines with
// 188 ("¼"), and a line end below 128 is a byte no other character holds.
TEST(StripLineEnds, ComparesCharactersNotTheBytesOfTheirEncoding) {
    struct Case {
        std::string text;
        int eol;
        std::string stripped;
    } cases[] = {
        {"12 Müller\xBC", 188, "12 Müller"},
        {"12 Meier\xBC", 188, "12 Meier"},
        {"12 ¼Müller\r\n", 188, "12 Müller"},
        {"12 Müller\xC3", 195, "12 Müller"},
        {"12 Müller\x03", 3, "12 Müller"},
        {"12 Meier\x03\r", 3, "12 Meier"},
        {"0001 C1 12:00:00.00\x8D", 0x8D, "0001 C1 12:00:00.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(StripLineEnds(c.text, c.eol), c.stripped) << c.eol;
}

}  // namespace
}  // namespace vexal
