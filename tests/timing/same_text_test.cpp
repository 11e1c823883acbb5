// The screen's word-at-a-time text check: a difference in any one
// character, at any place of a text of any length the screen keeps, is seen;
// equal texts are equal wherever they lie in memory.

#include "timing/same_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vexal {
namespace {

TEST(SameText, SeesADifferenceInAnyCharacterOfAnyLength) {
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string a(n, ' ');
        for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<char>('A' + (i * 7) % 26);
        // The same characters at another place in memory, and shifted by one
        // so that no word lines up with the first text's.
        const std::string b = a;
        const std::string shifted = "x" + a;
        EXPECT_TRUE(sameText(a, b)) << n;
        EXPECT_TRUE(sameText(a, std::string_view(shifted).substr(1))) << n;
        for (std::size_t i = 0; i < n; ++i) {
            std::string c = a;
            c[i] = ' ';
            EXPECT_FALSE(sameText(a, c)) << n << " at " << i;
            c[i] = static_cast<char>(a[i] ^ 0x80);
            EXPECT_FALSE(sameText(c, a)) << n << " at " << i;
        }
        EXPECT_FALSE(sameText(a, a + " ")) << n;
        if (n > 0) {
            EXPECT_FALSE(sameText(a, std::string_view(a).substr(1))) << n;
        }
    }
}

TEST(SameText, ABlankTextIsOneWithNothingButBlanks) {
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string t(n, ' ');
        EXPECT_TRUE(blankText(t)) << n;
        // Any one character that is not a blank, wherever it lies (a bib in
        // the first four, a name's last letter).
        for (std::size_t i = 0; i < n; ++i) {
            for (const char c : {'7', '\t', '\0', 'A'}) {
                t[i] = c;
                EXPECT_FALSE(blankText(t)) << n << " at " << i;
            }
            t[i] = ' ';
        }
    }
}

TEST(SameText, AKeptTextTakesAnyOtherWholly) {
    for (const std::string from : {"", "1:05.43", "59.99", "10:01:00.0", " 12 Fischer Anna                    "}) {
        for (const std::string to : {"", "1:05.44", "x", " 12 Fischer Anna                    "}) {
            std::string kept = from;
            keepText(kept, to);
            EXPECT_EQ(kept, to) << from;
        }
    }
    // Every length, copied over a text of the same length in place: each
    // character of it lands, whichever way the words fall.
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string to(n, ' ');
        for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<char>('a' + (i * 5) % 26);
        std::string kept(n, '#');
        const char* where = kept.data();
        keepText(kept, to);
        EXPECT_EQ(kept, to) << n;
        EXPECT_EQ(kept.data(), where) << "copied in place: " << n;
        keepText(kept, kept);
        EXPECT_EQ(kept, to) << "itself: " << n;
    }
}

}  // namespace
}  // namespace vexal
