// Windows-1252 texts of the race files and UTF-8 in memory.

#include "common/cp1252.h"

#include <gtest/gtest.h>

namespace vexal {
namespace {

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(singleByteText(cp1252ToUtf8(all)), all);
    EXPECT_EQ(utf8Length(cp1252ToUtf8(all)), 256u);
}

TEST(Cp1252, KnownCharacters) {
    EXPECT_EQ(cp1252ToUtf8("Z\xFCrich \x80 \x96"), "Zürich € –");
    EXPECT_EQ(singleByteText("Zürich € – Œ"), "Z\xFCrich \x80 \x96 \x8C");
}

TEST(Cp1252, UnmappableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(singleByteText("Łódź"), "?\xF3\x64\x3F");
    EXPECT_EQ(singleByteText("日本"), "??");
    EXPECT_EQ(singleByteText("a\xC3"), "a?");  // cut sequence
    EXPECT_EQ(singleByteText("a\xFF"
                             "b"),
              "a?b");                            // not UTF-8 at all
    EXPECT_EQ(singleByteText("\xC0\x80"), "?");  // overlong NUL
    EXPECT_EQ(singleByteText("😀"), "?");
}

// A peer's field of n places takes the first n characters, whatever their
// UTF-8 length: never half a letter, never a character more or less.
TEST(Cp1252, CutByCharactersBeforeTheBytesLeave) {
    const struct {
        const char* text;
        std::size_t places;
        std::string bytes;
    } cases[] = {
        {"Jos\u00e9 N\u00fa\u00f1ez", 6, "Jos\xE9 N"},      // the cut falls right after a 2-byte letter
        {"Jos\u00e9 N\u00fa\u00f1ez", 7, "Jos\xE9 N\xFA"},  // and on one
        {"Jos\u00e9", 4, "Jos\xE9"},                        // exactly as long as the field
        {"Jos\u00e9", 3, "Jos"},                            // one place short
        {"Jos\u00e9", 40, "Jos\xE9"},                       // shorter: nothing is added
        {"\u20ac\u2013\u0152x", 3, "\x80\x96\x8C"},         // 3-byte characters count one place each
        {"\u65e5\u672c\u8a9e", 2, "??"},                    // so do characters 1252 lacks
        {"a\xC3"
         "b\xFF"
         "cd",
         4, "a?b?"},  // and malformed bytes
        {"\u00e9", 0, ""},
        {"", 5, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(singleByteText(c.text, c.places), c.bytes) << c.text << " in " << c.places;
}

// Where each range of code points meets the next: below 0x80 a character is
// its own byte, 0x80..0x9F are the C1 controls 1252 puts its own letters on
// (only the five it leaves undefined keep their byte), 0xA0..0xFF are their own
// byte again, and above that only the letters of the table have one.
TEST(Cp1252, EachCodePointRangeEndsWhereWindows1252Does) {
    const struct {
        const char* text;
        std::string byte;
    } cases[] = {
        {"\u007f", "\x7F"},  {"\u0080", "?"},      {"\u0081", "\x81"}, {"\u0082", "?"},
        {"\u009d", "\x9D"},  {"\u009f", "?"},      {"\u00a0", "\xA0"}, {"\u00ff", "\xFF"},
        {"\u0100", "?"},     {"\u0152", "\x8C"},  {"\u0178", "\x9F"}, {"\u20ac", "\x80"},
        {"\U0010FFFF", "?"}, {"\xF4\x90\x80\x80", "?"},  // the last code point and one past it
    };
    for (const auto& c : cases) EXPECT_EQ(singleByteText(c.text), c.byte) << c.text;
}

// A field is often a view into a longer record: a letter cut by the view's
// end is malformed, whatever bytes follow in the record.
TEST(Cp1252, ALetterCutByTheEndOfAViewIsNotReadPastIt) {
    const std::string record = "Jos\xC3\xA9 N\xC3\xBA\xC3\xB1" "ez";
    const std::string_view field(record.data(), 4);
    EXPECT_EQ(singleByteText(field), "Jos?");
    EXPECT_EQ(utf8Length(field), 4u);
    EXPECT_EQ(singleByteText(std::string_view(record.data(), 5)), "Jos\xE9");

    // A view that starts inside a letter: each stray byte is one place of
    // its own, never the start of a letter that takes what follows.
    const std::string euro = "\xE2\x82\xAC" "uro";
    const std::string_view tail(euro.data() + 1, euro.size() - 1);
    EXPECT_EQ(singleByteText(tail), "??uro");
    EXPECT_EQ(utf8Length(tail), 5u);
    EXPECT_EQ(singleByteText(tail, 2), "??");
}

}  // namespace
}  // namespace vexal
