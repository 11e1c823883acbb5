// Windows-1252 texts of the race files and UTF-8 in memory.

#include "common/cp1252.h"

#include <gtest/gtest.h>

namespace vexal {
namespace {

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
    EXPECT_EQ(utf8Length(cp1252ToUtf8(all)), 256u);
}

TEST(Cp1252, KnownCharacters) {
    EXPECT_EQ(cp1252ToUtf8("Z\xFCrich \x80 \x96"), "Zürich € –");
    EXPECT_EQ(utf8ToCp1252("Zürich € – Œ"), "Z\xFCrich \x80 \x96 \x8C");
}

TEST(Cp1252, UnmappableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToCp1252("Łódź"), "?\xF3\x64\x3F");
    EXPECT_EQ(utf8ToCp1252("日本"), "??");
    EXPECT_EQ(utf8ToCp1252("a\xC3"), "a?");  // cut sequence
    EXPECT_EQ(utf8ToCp1252("a\xFF"
                           "b"),
              "a?b");                          // not UTF-8 at all
    EXPECT_EQ(utf8ToCp1252("\xC0\x80"), "?");  // overlong NUL
    EXPECT_EQ(utf8ToCp1252("😀"), "?");
}

}  // namespace
}  // namespace vexal
