// A time of day split into the editor's four boxes and joined back, and the
// boxes each row of the form owns.

#include "editing/editor_rows.h"

#include <gtest/gtest.h>

#include "common/time_routines.h"
#include "common/time_units.h"

namespace vexal {
namespace {

// Fields fill from the right: "5:03.1" is minutes and seconds, so the hour box gets "00". Decimals
// are padded on the right to nine digits, while an empty text or "-1" leaves all four boxes empty
// rather than zero.
TEST(EditorRows, SplitsATimeOfDayIntoItsFourBoxes) {
    struct Case {
        const char* time;
        std::array<std::string, 4> boxes;
    } cases[] = {
        {"9:05:03.12", {"09", "05", "03", "120000000"}},
        {"10:15:23.4567", {"10", "15", "23", "456700000"}},
        {"5:03.1", {"00", "05", "03", "100000000"}},
        {"07.50", {"00", "00", "07", "500000000"}},
        {"12:00:00", {"12", "00", "00", "000000000"}},
        {"", {"", "", "", ""}},
        {"-1", {"", "", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitTimeText(c.time), c.boxes) << c.time;
}

// Carries run from seconds up: 75 s leaves 15 and makes 75 minutes 76, which leaves 16 and makes
// hour 7 "08". A blank hour gives an empty text whatever the other boxes hold; other blanks count
// as zero.
TEST(EditorRows, JoinsFourBoxesWithTheTimersDecimalsCarryingOver) {
    struct Case {
        const char *h, *m, *s, *d;
        // Decimals wanted in the joined text; extra digits are cut, not rounded, so 999999999 at 4
        // gives .9999 and carries nothing into the seconds.
        int frac;
        const char* joined;
    } cases[] = {
        {"7", "75", "75", "5", 2, "08:16:15.50"},
        {"9", "", "", "", 2, "9:00:00.00"},
        {"", "15", "20", "5", 2, ""},
        {"", "", "", "", 2, ""},
        {"10", "59", "60", "1234", 3, "11:00:00.123"},
        {"123", "5", "7", "", 1, "23:05:07.0"},
        {"23", "59", "59", "999999999", 4, "23:59:59.9999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinTimeFields(c.h, c.m, c.s, c.d, c.frac), c.joined)
            << c.h << "|" << c.m << "|" << c.s << "|" << c.d;
}

TEST(EditorRows, ATimeShownInTheBoxesJoinsBackToTheSameTime) {
    // Times under an hour need "00" in the hour box, since a blank one would join to nothing.
    for (double t : {0.01, 59.99, 3600.0, 36000.45, 86399.99}) {
        const std::string shown = editorTimeOfDay(t, 2);
        const auto b = splitTimeText(shown);
        EXPECT_TRUE(sameTime(TimeToSecs(JoinTimeFields(b[0], b[1], b[2], b[3], 2)), t)) << shown;
    }
}

TEST(EditorRows, RowKeywordsNameTheirBoxesLabelsAndReadouts) {
    RowControls r;
    ASSERT_TRUE(rowControls("fini2", r));
    EXPECT_EQ(r.firstBox, 14);
    EXPECT_EQ(r.lastBox, 17);
    EXPECT_EQ(r.firstReadout, 3);
    ASSERT_TRUE(rowControls("INTS", r));
    EXPECT_EQ(r.firstBox, 18);
    EXPECT_EQ(r.lastLabel, 33);
    ASSERT_TRUE(rowControls("SPD5", r));
    EXPECT_EQ(r.firstBox, 62);
    EXPECT_EQ(r.firstReadout, 20);
    EXPECT_FALSE(rowControls("INT7", r));
    EXPECT_EQ(elapsedReadout(1), 7);
    // -1 means the first section has no difference readout.
    EXPECT_EQ(differenceReadout(1), -1);
    EXPECT_EQ(differenceReadout(5), 19);
    EXPECT_EQ(speedReadout(3), 14);
}

}  // namespace
}  // namespace vexal
