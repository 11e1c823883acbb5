// Time texts at the edges of what the whole-number writer and reader take:
// the same text as the general routine on both sides of the writer's range
// and of its line length, and a time field cut from a longer line read from
// its own characters only.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "common/time_routines.h"
#include "common/time_units.h"

namespace vexal {
namespace {

constexpr TimeUnits kWriterLimit = 1000000000000000;  // 10^15 units

TEST(TimeTextLimits, TheWholeNumberWriterAgreesOnBothSidesOfItsRange) {
    for (const TimeUnits u : {kWriterLimit - 1, kWriterLimit, kWriterLimit + 1, -(kWriterLimit - 1), -kWriterLimit,
                              -(kWriterLimit + 1), kMaxTimeUnits, -kMaxTimeUnits,
                              // the difference of two times held at the limit, and the
                              // ends of the whole numbers
                              2 * kMaxTimeUnits, -2 * kMaxTimeUnits, std::numeric_limits<TimeUnits>::max(),
                              std::numeric_limits<TimeUnits>::min()}) {
        for (int decimals : {0, 2, 5})
            for (int pad : {0, 1})
                EXPECT_EQ(unitsTimeText(u, decimals, pad), SecsToTime(fromUnits(u), decimals, pad))
                    << u << " units, " << decimals << " decimals, pad " << pad;
    }
}

TEST(TimeTextLimits, TheWholeNumberWriterAgreesAroundItsLineLength) {
    // 1:01:01.5 and the decimals that bring the text to either side of 60
    // characters.
    const TimeUnits u = 3661 * kUnitsPerSecond + 50000;
    for (int decimals = 44; decimals <= 60; ++decimals)
        for (int pad : {0, 1})
            for (TimeUnits v : {u, -u})
                EXPECT_EQ(unitsTimeText(v, decimals, pad), SecsToTime(fromUnits(v), decimals, pad))
                    << v << " units, " << decimals << " decimals, pad " << pad;
}

TEST(TimeTextLimits, AFieldCutFromALineIsReadFromItsOwnCharacters) {
    struct Case {
        std::string line;
        std::size_t from, length;
        std::optional<TimeUnits> units;
    };
    const Case cases[] = {
        {"10:04:12.34", 0, 2, 10 * kUnitsPerSecond},
        {"10:04:12.34", 0, 5, (10 * 60 + 4) * kUnitsPerSecond},
        {"10:04:12.34", 3, 2, 4 * kUnitsPerSecond},
        {"10:04:12.34", 0, 8, (10 * 3600 + 4 * 60 + 12) * kUnitsPerSecond},
        {"10:04:12.34", 0, 11, (10 * 3600 + 4 * 60 + 12) * kUnitsPerSecond + 34000},
        {"10:04:12.34", 0, 3, std::nullopt},  // "10:" ends in its separator
        {"61.20:", 0, 5, 61 * kUnitsPerSecond + 20000},
        // Only a point starts the decimals: a comma or a letter there is no
        // plain time, whatever digits follow.
        {"12:01:05,43", 0, 11, std::nullopt},
        {"1:05a43", 0, 7, std::nullopt},
        {"1:05a43", 0, 4, 65 * kUnitsPerSecond},
    };
    for (const Case& c : cases) {
        const std::string_view field = std::string_view(c.line).substr(c.from, c.length);
        EXPECT_EQ(plainTimeUnits(field), c.units) << "'" << field << "'";
    }
}

}  // namespace
}  // namespace vexal
