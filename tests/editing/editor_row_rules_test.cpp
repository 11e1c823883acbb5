// The form's rows by keyword: every keyword of every row names its boxes,
// labels and read-outs, whatever its case; and the read-out of each
// section's elapsed time, difference and speed.

#include <gtest/gtest.h>

#include "editing/editor_rows.h"

namespace vexal {
namespace {

// Each keyword is looked up twice, as written and in lower case, and the row it yields is compared
// with the table.
TEST(EditorRowRules, EveryKeywordNamesItsRowsBoxesLabelsAndReadouts) {
    struct Row {
        std::vector<const char*> keywords;
        // Both ends of a range are included, so 0, 0 is one control at index 0. That is why "none"
        // needs a last index below the first.
        int firstBox, lastBox, firstLabel, lastLabel, firstReadout, lastReadout;  // none: 0, -1
    };
    // Together the rows take boxes 0 to 65 once each. The intermediates repeat every eight boxes:
    // INT3 starts at 26 + 2 * 8 = 42 and SPEED3 four later, at 46.
    const std::vector<Row> rows = {
        {{"STATUS1"}, 0, 0, 0, 0, 0, -1},
        {{"STATUS2"}, 1, 1, 1, 1, 0, -1},
        {{"START1"}, 2, 5, 6, 10, 0, -1},
        {{"START2"}, 10, 13, 16, 20, 0, -1},
        {{"FINISH1", "FIN1", "FINI1"}, 6, 9, 11, 15, 2, 2},
        {{"FINISH2", "FIN2", "FINI2"}, 14, 17, 21, 25, 3, 3},
        {{"SPEED0", "SPEEDS", "INTS", "INT0"}, 18, 21, 28, 33, 5, 5},
        {{"SPEED6", "SPEEDF", "INTF", "INT6"}, 22, 25, 34, 39, 6, 6},
        {{"INT1"}, 26, 29, 40, 49, 7, 7},
        {{"INT2"}, 34, 37, 54, 58, 9, 10},
        {{"INT3"}, 42, 45, 63, 67, 12, 13},
        {{"INT4"}, 50, 53, 72, 76, 15, 16},
        {{"INT5"}, 58, 61, 81, 85, 18, 19},
        {{"SPEED1", "SPD1"}, 30, 33, 50, 53, 8, 8},
        {{"SPEED2", "SPD2"}, 38, 41, 59, 62, 11, 11},
        {{"SPEED3", "SPD3"}, 46, 49, 68, 71, 14, 14},
        {{"SPEED4", "SPD4"}, 54, 57, 77, 80, 17, 17},
        {{"SPEED5", "SPD5"}, 62, 65, 86, 89, 20, 20},
    };
    for (const Row& row : rows) {
        for (const char* keyword : row.keywords) {
            std::string lower = keyword;
            // The cast to unsigned char comes first because tolower is undefined for a negative
            // char.
            for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            for (const std::string& k : {std::string(keyword), lower}) {
                SCOPED_TRACE(k);
                // A fresh result for each lookup, so nothing left by the previous keyword can
                // satisfy the checks.
                RowControls r;
                ASSERT_TRUE(rowControls(k, r));
                EXPECT_EQ(r.firstBox, row.firstBox);
                EXPECT_EQ(r.lastBox, row.lastBox);
                EXPECT_EQ(r.firstLabel, row.firstLabel);
                EXPECT_EQ(r.lastLabel, row.lastLabel);
                // Only the emptiness of the range is checked here, so any reversed pair passes,
                // not just 0, -1.
                if (row.lastReadout < row.firstReadout) {
                    EXPECT_LT(r.lastReadout, r.firstReadout);  // a row without read-outs
                } else {
                    EXPECT_EQ(r.firstReadout, row.firstReadout);
                    EXPECT_EQ(r.lastReadout, row.lastReadout);
                }
            }
        }
    }
    RowControls r;
    // Near misses: SPD6 and SPD0 are refused although SPEED6 and SPEED0 are accepted, and a
    // leading space is not trimmed.
    for (const char* other : {"", "INT7", "SPD6", "SPD0", "FINISH", "START", "STATUS3", " INT1"}) {
        EXPECT_FALSE(rowControls(other, r)) << other;
    }
}

// Section 0 is the start's speed trap and section 6 the finish's; sections
// 1 to 5 are the intermediates, whose first has no difference read-out.
TEST(EditorRowRules, EachSectionsReadouts) {
    struct Case {
        int section, elapsed, difference, speed;  // -1: none
    };
    // From section 2 on, the read-outs go in threes: section 3 has 3 * 3 + 3 = 12, then 13 and 14.
    // Sections -1 and 7 test just outside the range.
    const std::vector<Case> cases = {
        {-1, -1, -1, -1}, {0, -1, -1, 5}, {1, 7, -1, 8},   {2, 9, 10, 11}, {3, 12, 13, 14},
        {4, 15, 16, 17},  {5, 18, 19, 20}, {6, -1, -1, 6}, {7, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        EXPECT_EQ(elapsedReadout(c.section), c.elapsed);
        EXPECT_EQ(differenceReadout(c.section), c.difference);
        EXPECT_EQ(speedReadout(c.section), c.speed);
    }
}

}  // namespace
}  // namespace vexal
