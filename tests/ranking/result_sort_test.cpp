// Sorting of fixed-width result lines by text columns.

#include "ranking/result_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ranking/text_columns.h"

namespace vexal {
namespace {

// A run line with a bib, a name, a start position (3, right-aligned) and a key.
std::string line(int bib, const std::string& name, int start, const std::string& key) {
    // The sort calls in these tests count on this layout: bib in columns 1-4, a blank in 5, the
    // name in 6-35, the start position in 36-38 and the key from 39. Change a width here and the
    // arguments 39, 9 and 36, 3 no longer point at the key and the tie-break.
    return fitText(
        rightText(std::to_string(bib), 4) + " " + fitText(name, 30) + rightText(std::to_string(start), 3) + key, 68);
}

std::vector<int> bibs(const std::vector<std::string>& lines) {
    std::vector<int> out;
    for (size_t i = 1; i < lines.size(); ++i) out.push_back(std::stoi(std::string(charColumns(lines[i], 1, 4))));
    return out;
}

TEST(SORTRSLT, KeyAscendingTiesByLaterStartFirst) {
    std::vector<std::string> lines{"unused",
                                   line(1, "A", 7, "00061.20"),
                                   line(2, "B", 12, "00061.20"),
                                   line(3, "C", 3, "00059.99"),
                                   line(4, "D", 1, "90001.00"),
                                   line(5, "E", 2, "00125.00")};
    // By key, bib 3 (00059.99) leads and 5 and 4 come last. Bibs 1 and 2 share 00061.20, so
    // columns 36-38 decide: " 12" is the larger text against "  7", which puts bib 2 first.
    ASSERT_TRUE(SORTRSLT(lines, 5, 39, 9, 36, 3, "A"));
    EXPECT_EQ(bibs(lines), (std::vector<int>{3, 2, 1, 5, 4}));
    EXPECT_EQ(lines[0], "unused");
}

TEST(SORTRSLT, DescendingKeyStillPutsTheLargerTieBreakFirst) {
    std::vector<std::string> lines{"", line(1, "A", 7, "00061.20"), line(2, "B", 12, "00061.20"),
                                   line(3, "C", 3, "00070.00")};
    // "D" turns round the key alone. 00070.00 now leads, yet start 12 still stands before start 7
    // among the equal keys, just as with "A".
    SORTRSLT(lines, 3, 39, 9, 36, 3, "D");
    EXPECT_EQ(bibs(lines), (std::vector<int>{3, 2, 1}));
}

TEST(SORTRSLT, CountsOfNoneOneAndTwo) {
    std::vector<std::string> lines{"", line(2, "B", 2, "00070.00"), line(1, "A", 1, "00060.00")};
    // Zero is the one count here that gives false. Negative counts and a count of one give true
    // with the order untouched.
    EXPECT_FALSE(SORTRSLT(lines, 0, 39, 9, 36, 3, "A"));  // the caller reports it
    EXPECT_EQ(bibs(lines), (std::vector<int>{2, 1}));
    // A count below 0 sorts nothing, however far below.
    for (const int below : {-1, -2, -1000}) {
        EXPECT_TRUE(SORTRSLT(lines, below, 39, 9, 36, 3, "A")) << below;
        EXPECT_TRUE(SORTSTR(lines, below, 36, 3, "A")) << below;
        EXPECT_EQ(bibs(lines), (std::vector<int>{2, 1})) << below;
    }
    // One line is a sorted list, not a count missing: the caller says nothing.
    EXPECT_TRUE(SORTRSLT(lines, 1, 39, 9, 36, 3, "A"));
    EXPECT_EQ(bibs(lines), (std::vector<int>{2, 1}));
    EXPECT_TRUE(SORTRSLT(lines, 2, 39, 9, 36, 3, "A"));
    EXPECT_EQ(bibs(lines), (std::vector<int>{1, 2}));
}

TEST(SORTRSLT, ACountAboveTheLinesHeldSortsThoseHeldAndReadsNoFurther) {
    // Three lines are held behind slot 0, so 3 is the exact count, 4 is one too many and 50 lies
    // far past the end.
    for (const int count : {3, 4, 50}) {
        SCOPED_TRACE(count);
        std::vector<std::string> lines{"", line(3, "C", 3, "00070.00"), line(1, "A", 1, "00050.00"),
                                       line(2, "B", 2, "00060.00")};
        EXPECT_TRUE(SORTRSLT(lines, count, 39, 9, 36, 3, "A"));
        EXPECT_EQ(bibs(lines), (std::vector<int>{1, 2, 3}));
        std::vector<std::string> keys{"", "c 3", "a 1", "b 2"};
        EXPECT_TRUE(SORTSTR(keys, count, 3, 1, "D"));
        EXPECT_EQ(keys, (std::vector<std::string>{"", "c 3", "b 2", "a 1"}));
    }
}

TEST(SORTRSLT, KeysCompareAsTextNotAsNumbers) {
    // A time written without its leading zeros sorts after every padded time.
    std::vector<std::string> lines{"", line(1, "A", 1, "3600.00  "), line(2, "B", 2, "00045.23"),
                                   line(3, "C", 3, "09999.99")};
    // The first character settles it: "3600.00" begins with '3' and the padded keys with '0', so
    // 3600 seconds lands behind 9999.99.
    SORTRSLT(lines, 3, 39, 9, 36, 3, "A");
    EXPECT_EQ(bibs(lines), (std::vector<int>{2, 3, 1}));
}

TEST(SORTRSLT, NamesWithAccentsKeepTheColumns) {
    // "Müller" takes more bytes than characters: columns stay character columns.
    std::vector<std::string> lines{"", line(1, "M\xC3\xBCller J\xC3\xA9r\xC3\xB4me", 5, "00070.00"),
                                   line(2, "Smith", 4, "00060.00")};
    SORTRSLT(lines, 2, 39, 9, 36, 3, "A");
    EXPECT_EQ(bibs(lines), (std::vector<int>{2, 1}));
    // The three accented letters add three bytes, so taking column 36 as a byte offset would miss
    // the start position.
    EXPECT_EQ(charColumns(lines[2], 36, 3), "  5");
}

TEST(SORTRSLT, LargeFieldIsFullyOrdered) {
    std::mt19937 rng(7);
    std::vector<std::string> lines{""};
    for (int i = 1; i <= 999; ++i) {
        // Times run from 50.00 to 79.99. The fixed seed repeats the same draws on each run.
        const int hundredths = 5000 + static_cast<int>(rng() % 3000);  // many equal times
        char key[16];
        std::snprintf(key, sizeof key, "%05d.%02d", hundredths / 100, hundredths % 100);
        lines.push_back(line(i, "R", i, key));
    }
    SORTRSLT(lines, 999, 39, 9, 36, 3, "A");
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const auto k1 = charColumns(lines[i], 39, 9), k2 = charColumns(lines[i + 1], 39, 9);
        ASSERT_LE(k1, k2);
        if (k1 == k2) {
            // Start positions are the loop numbers 1 to 999 and never repeat, so within equal keys
            // the order must fall strictly.
            ASSERT_GT(charColumns(lines[i], 36, 3), charColumns(lines[i + 1], 36, 3));
        }
    }
}

TEST(SORTSTR, OrdersByKeyOnlyAndIsNotStable) {
    std::vector<std::string> lines{"", "a 2", "b 2", "c 1"};
    ASSERT_TRUE(SORTSTR(lines, 3, 3, 1, "A"));
    // Both "2" lines come out opposite to the way they went in, "b 2" before "a 2". Callers must
    // not expect equal keys to keep their order.
    EXPECT_EQ(lines, (std::vector<std::string>{"", "c 1", "b 2", "a 2"}));
    std::vector<std::string> down{"", "a 1", "b 3", "c 2"};
    SORTSTR(down, 3, 3, 1, "D");
    EXPECT_EQ(down, (std::vector<std::string>{"", "b 3", "c 2", "a 1"}));
    EXPECT_FALSE(SORTSTR(down, 0, 3, 1, "A"));
    EXPECT_TRUE(SORTSTR(down, 1, 3, 1, "A"));
    EXPECT_TRUE(SORTSTR(down, -1, 3, 1, "A"));
    EXPECT_EQ(down, (std::vector<std::string>{"", "b 3", "c 2", "a 1"}));
}

}  // namespace
}  // namespace vexal
