// The time texts of every tick are worked out in whole numbers
// (unitsTimeText, fixedNumberText); they must give, character for
// character, what SecsToTime and STRNUM give the same value as seconds.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"

namespace vexal::whole_unit_texts_test {
namespace {

// Sets two routes to the same text side by side: whole-number routines working on counts of units,
// and the older style of call working on seconds as floating point. Tables of fixed cases hold
// both routes to a written answer, while the sweeps compare the routes only with each other,
// densely near boundaries and at random elsewhere. Reading a text back into units is compared in
// the same way. The random generators have fixed seeds, so a failing draw comes up again on the
// next run with the same library.
constexpr TimeUnits S = kUnitsPerSecond;
constexpr TimeUnits Min = 60 * S;
constexpr TimeUnits H = 60 * Min;

// The reference route: units become seconds first, and SecsToTime makes the text.
std::string general(TimeUnits u, int decimals, int pad) {
    return SecsToTime(fromUnits(u), decimals, pad);
}

TEST(WholeUnitTexts, TimeTextsAtTheirBoundaries) {
    struct Case {
        TimeUnits units;
        // Zero decimals still leaves the point (1:06.), and -1 drops it too (1:06). A pad of 1
        // writes hours and minutes even when they are zero.
        int decimals, pad;
        const char* want;
    };
    // Rounding comes before the split into fields, so a carry can run through all of them: H - 1
    // is 59:59.99999 and shows as 1:00:00.00. A negative time keeps its sign even when only zeros
    // are left, as -1 unit gives -00.00.
    const std::vector<Case> cases{
        {59 * S + 99000, 2, 0, "59.99"},
        {59 * S + 99499, 2, 0, "59.99"},
        {59 * S + 99500, 2, 0, "1:00.00"},  // a half rounds up, into the minutes
        {60 * S, 2, 0, "1:00.00"},
        {5 * S + 12500, 2, 0, "05.13"},
        {-(5 * S + 12500), 2, 0, "-05.13"},  // the magnitude rounds
        {9 * Min + 59 * S + 99000, 2, 0, "9:59.99"},
        {9 * Min + 59 * S + 99999, 2, 0, "10:00.00"},
        {10 * Min, 2, 0, "10:00.00"},
        {H - 1, 2, 0, "1:00:00.00"},
        {H, 2, 0, "1:00:00.00"},
        {H + 5 * S, 2, 0, "1:00:05.00"},
        {H + 5 * S, 2, 1, "01:00:05.00"},
        {5 * S + 12600, 2, 1, "00:00:05.13"},
        {123 * H + 4 * Min, 2, 0, "123:04:00.00"},
        {123 * H + 4 * Min, 2, 1, "23:04:00.00"},  // padded hours keep two digits
        {100 * H, 1, 1, "00:00:00.0"},
        {-(65 * S + 50000), 2, 0, "-1:05.50"},
        {-(H + 65 * S), 2, 0, "-1:01:05.00"},
        {-1, 2, 0, "-00.00"},
        {0, 2, 0, "00.00"},
        {0, 2, 1, "00:00:00.00"},
        {65 * S + 50000, 0, 0, "1:06."},
        {65 * S + 49999, 0, 0, "1:05."},
        {65 * S + 50000, -1, 0, "1:06"},
        {65 * S + 12345, 1, 0, "1:05.1"},
        {65 * S + 12345, 3, 0, "1:05.123"},
        {65 * S + 12350, 4, 0, "1:05.1235"},
        {65 * S + 12345, 5, 0, "1:05.12345"},
        {65 * S + 12345, 6, 0, "1:05.123450"},
        {10 * H + 4, 1, 0, "10:00:00.0"},
        {23 * H + 59 * Min + 59 * S + 95000, 1, 0, "24:00:00.0"},
        {-12 * H, 2, 0, "-12:00:00.00"},
    };
    // Both routes are held to the written text, so an error they share would show as well.
    for (const Case& c : cases) {
        EXPECT_EQ(unitsTimeText(c.units, c.decimals, c.pad), c.want) << c.units << " units, " << c.decimals;
        EXPECT_EQ(general(c.units, c.decimals, c.pad), c.want) << c.units << " units, " << c.decimals;
    }
}

TEST(WholeUnitTexts, TimeTextsAgreeWithSecsToTimeOverEveryUnitNearEachBoundary) {
    const std::vector<TimeUnits> boundaries{0, 1 * S, 10 * S, 60 * S, 10 * Min, H, 10 * H, 24 * H, 100 * H};
    for (TimeUnits b : boundaries) {
        for (TimeUnits sign : {1, -1}) {
            // At two decimals one step is 1000 units and the half lies at 500, so 1500 units each
            // way takes in the rounding points on both sides of the boundary.
            for (TimeUnits u = b - 1500; u <= b + 1500; ++u) {
                for (int decimals = -1; decimals <= 6; ++decimals)
                    for (int pad : {0, 1}) {
                        const TimeUnits v = sign * u;
                        ASSERT_EQ(unitsTimeText(v, decimals, pad), general(v, decimals, pad))
                            << v << " units, " << decimals << " decimals, pad " << pad;
                    }
            }
        }
    }
}

// The step of 999 units is one short of a hundredth, so the part below the hundredth shifts by one
// unit each time and takes every value from 0 to 999 within a thousand steps.
TEST(WholeUnitTexts, TimeTextsAgreeWithSecsToTimeOverASweepOfTheDay) {
    // Every running time a screen shows at two decimals, a hundredth and a
    // unit apart, over the first 20 minutes; then times spread over two days.
    for (TimeUnits u = -2 * S; u <= 20 * Min; u += 999)
        ASSERT_EQ(unitsTimeText(u, 2, 0), general(u, 2, 0)) << u;
    std::mt19937_64 random(42);
    // 48 hours is 17,280,000,000 units, more than 32 bits can hold, so TimeUnits must stay wider
    // than that.
    std::uniform_int_distribution<TimeUnits> day(-48 * H, 48 * H);
    for (int i = 0; i < 40000; ++i) {
        const TimeUnits u = day(random);
        for (int decimals = -1; decimals <= 6; ++decimals)
            for (int pad : {0, 1}) ASSERT_EQ(unitsTimeText(u, decimals, pad), general(u, decimals, pad)) << u;
    }
}

TEST(WholeUnitTexts, CutTimesShowAsTheCutSecondsDo) {
    // A caller that cuts a time to the race's decimals before showing it.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<TimeUnits> times(-2 * H, 2 * H);
    for (int i = 0; i < 20000; ++i) {
        const TimeUnits u = times(random);
        // Stops at 5 because a unit is the fifth decimal. Once a time is cut to the decimals
        // shown, the text routine has nothing left to round.
        for (int decimals = 0; decimals <= 5; ++decimals)
            ASSERT_EQ(unitsTimeText(cutUnits(u, decimals), decimals, 0),
                      SecsToTime(fromUnits(cutUnits(u, decimals)), decimals, 0))
                << u;
    }
    // The same 59.99999 seconds through both helpers: cutting gives 59.99, rounding carries into
    // the minutes.
    EXPECT_EQ(unitsTimeText(cutUnits(59 * S + 99999, 2), 2, 0), "59.99");
    EXPECT_EQ(unitsTimeText(roundUnits(59 * S + 99999, 2), 2, 0), "1:00.00");
}

TEST(WholeUnitTexts, TimeTextsReadBackAsTimeToSecsReadsThem) {
    // Hides the function of the same name above and goes the other way, from text to units.
    auto general = [](std::string_view t) { return toUnits(TimeToSecs(t)); };
    // The texts the screen writes, read back for the board.
    std::mt19937_64 random(11);
    std::uniform_int_distribution<TimeUnits> times(-2 * H, 30 * H);
    for (int i = 0; i < 30000; ++i) {
        const TimeUnits u = times(random);
        for (int decimals = -1; decimals <= 6; ++decimals) {
            // i % 2 switches the padding on for every second draw.
            const std::string t = unitsTimeText(u, decimals, i % 2);
            // Compared with what TimeToSecs reads and not with u, since a text with few decimals
            // has lost units: 65.12345 seconds written as 1:05.12 reads back as 65.12.
            ASSERT_EQ(timeTextUnits(t), general(t)) << t;
        }
    }
    // Texts of other shapes read as TimeToSecs reads them.
    for (const char* t : {"", " ", "5", "05.", ".5", "0:05.43", "1:05.43", "12:01:05.43", "1:2:3:4", "-1:05.50",
                          "-05.43", "1:05.123456", "1:05.12345", "1234567890:00.00", "1::05", ":05", "1:05 ",
                          " 1:05", "1:05a", "1:05,43", "05x5", "1.5:30", "0:0:0.00001", "99:99:99.99999"})
        EXPECT_EQ(timeTextUnits(t), general(t)) << '"' << t << '"';
    EXPECT_EQ(timeTextUnits("1:00:05.43"), H + 5 * S + 43000);
    // Digits after the point count by their place, so .5 is 50000 units and not 5.
    EXPECT_EQ(timeTextUnits("10:00.5"), 10 * Min + 50000);
}

TEST(WholeUnitTexts, NumberTextsAtTheirBoundaries) {
    struct Case {
        // The value is scaled divided by ten to the power of scale: 6543000 at scale 5 is 65.43.
        std::int64_t scaled;
        // A positive width is the exact number of characters before the point, sign included:
        // zeros fill it and excess leading digits are dropped. Zero leaves nothing before the
        // point. A negative width neither fills nor cuts.
        int scale, width, decimals;
        const char* want;
    };
    // Halves go differently here than in the time texts: -1.25 to one decimal is -1.2, whereas a
    // time of -5.125 seconds shows as -05.13.
    const std::vector<Case> cases{
        {6543000, 5, 5, 2, "00065.43"},
        {6543499, 5, 5, 2, "00065.43"},
        {6543500, 5, 5, 2, "00065.44"},
        {-6543500, 5, 5, 2, "-0065.43"},  // a negative half goes toward plus infinity
        {-6543501, 5, 5, 2, "-0065.44"},
        {-400, 5, 5, 2, "00000.00"},  // rounds to nothing: no sign
        {-500, 5, 5, 2, "00000.00"},
        {-501, 5, 5, 2, "-0000.01"},
        {12345678, 5, 5, 2, "00123.46"},
        {12345678900, 5, 5, 2, "23456.79"},  // too wide: the leading digits go
        {12345678900, 5, -5, 2, "123456.79"},
        {12345678900, 5, 0, 2, ".79"},
        {6550000, 5, 2, 0, "66."},
        {6550000, 5, 2, -1, "66"},
        {6543210, 5, -3, 7, "65.4321000"},
        {-6543210, 5, -3, 3, "-65.432"},
        {0, 5, -5, 3, "0.000"},
        {0, 0, 3, -1, "000"},
        {-7, 0, 3, 1, "-07.0"},
        {125, 2, 2, 1, "01.3"},
        {-125, 2, 2, 1, "-1.2"},
        {999999999999999, 5, -9, 5, "9999999999.99999"},
        {999999999999999, 5, -9, 2, "10000000000.00"},
        {599999, 5, 2, 2, "06.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixedNumberText(c.scaled, c.scale, c.width, c.decimals), c.want) << c.scaled;
        double value = static_cast<double>(c.scaled);
        for (int k = 0; k < c.scale; ++k) value /= 10;
        // Units take the same conversion as in the sweep below, because dividing by ten five times
        // can end on a slightly different double. The loop's result serves the other scales.
        if (c.scale == 5) value = fromUnits(c.scaled);
        EXPECT_EQ(STRNUM(value, c.width, c.decimals), c.want) << c.scaled;
    }
}

TEST(WholeUnitTexts, NumberTextsAgreeWithStrnumOverASweep) {
    std::vector<std::int64_t> values;
    // Centres at zero, 1 second, 60 seconds and just under 1000 and 100000, where a rounding carry
    // can add a digit before the point.
    for (std::int64_t b : {0LL, 100000LL, 6000000LL, 99999999LL, 9999999999LL})
        for (std::int64_t u = b - 1200; u <= b + 1200; ++u) {
            values.push_back(u);
            values.push_back(-u);
        }
    std::mt19937_64 random(3);
    // The limits have fifteen digits and lie below 2 to the 53rd, so each drawn value fits a
    // double exactly before it is scaled.
    std::uniform_int_distribution<std::int64_t> wide(-999999999999999, 999999999999999);
    std::uniform_int_distribution<std::int64_t> small(-100000000, 100000000);
    // Odd turns draw from the wide range, where the whole part usually outgrows the widths tried
    // below; even turns stay within 1000 seconds.
    for (int i = 0; i < 10000; ++i) values.push_back(i % 2 ? wide(random) : small(random));
    for (std::int64_t v : values) {
        // The widths cover all three kinds: negative, zero and positive.
        for (int width : {-5, -2, 0, 2, 5})
            for (int decimals = -1; decimals <= 6; ++decimals)
                ASSERT_EQ(fixedNumberText(v, kUnitDecimals, width, decimals),
                          STRNUM(fromUnits(v), width, decimals))
                    << v << " width " << width << " decimals " << decimals;
    }
}

}  // namespace
}  // namespace vexal::whole_unit_texts_test
