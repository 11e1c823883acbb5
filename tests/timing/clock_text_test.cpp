// A running time's text moved on in place reads exactly as the text written
// anew: across every hundredth of whole minutes, over the hour, at odd
// steps forward and back, and a move into another minute, below zero or
// past the text's bound is left to the caller.

#include "timing/clock_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/time_routines.h"
#include "common/time_units.h"

namespace vexal {
namespace {

constexpr TimeUnits kHundredth = kUnitsPerSecond / 100;
constexpr TimeUnits kMinute = 60 * kUnitsPerSecond;

TEST(ClockText, MovedOnInPlaceReadsAsTheTextWrittenAnew) {
    // From the first hundredth of each minute to every other hundredth of it.
    for (const TimeUnits minute : {TimeUnits{0}, kMinute, 9 * kMinute, 10 * kMinute, 59 * kMinute, 60 * kMinute,
                                   61 * kMinute, 600 * kMinute, 6000 * kMinute + 7 * kMinute}) {
        std::string text = unitsTimeText(minute, 2, 0);
        TimeUnits was = minute;
        for (TimeUnits h = 1; h < 6000; h += 1 + h % 7) {
            const TimeUnits now = minute + h * kHundredth;
            ASSERT_TRUE(advanceClockText(text, was, now)) << now;
            ASSERT_EQ(text, unitsTimeText(now, 2, 0)) << now;
            was = now;
        }
        // Back to the start of the minute.
        ASSERT_TRUE(advanceClockText(text, was, minute));
        EXPECT_EQ(text, unitsTimeText(minute, 2, 0));
    }
}

TEST(ClockText, RoundedToHundredthsAsTheTimeRoutinesRoundThem) {
    for (const TimeUnits base : {TimeUnits{0}, 59 * kUnitsPerSecond, 3599 * kUnitsPerSecond, 86399 * kUnitsPerSecond})
        for (TimeUnits u = base; u < base + 3 * kHundredth; ++u) ASSERT_EQ(clockHundredths(u), roundUnits(u, 2)) << u;
    // A text moved on from a time rounded so reads as one written anew from
    // the time itself.
    std::string text = unitsTimeText(0, 2, 0);
    TimeUnits was = 0;
    for (TimeUnits u = 0; u < 2 * kUnitsPerSecond; u += 37) {
        const TimeUnits now = clockHundredths(u);
        if (!advanceClockText(text, was, now)) text = unitsTimeText(u, 2, 0);
        was = now;
        ASSERT_EQ(text, unitsTimeText(u, 2, 0)) << u;
    }
}

TEST(ClockText, AnotherMinuteANegativeTimeOrOnePastTheBoundIsLeftAlone) {
    struct Case {
        TimeUnits was, now;
    } cases[] = {
        {59 * kUnitsPerSecond + 99 * kHundredth, kMinute},  // into the next minute
        {kMinute, kMinute - kHundredth},                     // back into the one before
        {60 * kMinute - kHundredth, 60 * kMinute},           // over the hour
        {-kHundredth, 0},                                    // from below zero
        {0, -kHundredth},                                    // to below zero
        {1000000000000000, 1000000000000000 + kHundredth},   // past unitsTimeText's bound
    };
    for (const Case& c : cases) {
        std::string text = "text";
        text = unitsTimeText(c.was, 2, 0);
        const std::string before = text;
        EXPECT_FALSE(advanceClockText(text, c.was, c.now)) << c.was << " to " << c.now;
        EXPECT_EQ(text, before);
    }
}

}  // namespace
}  // namespace vexal
