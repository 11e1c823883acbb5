// The timing log's line of a heat decided after a DNS in a parallel race,
// as a continued run reads it back: each kind of heat on either course, and
// the lines that are no such heat (a stranger's course, a bib no racer can
// hold, a bye without a time), which a continued run must pass over rather
// than finish a heat nobody decided.

#include <gtest/gtest.h>

#include "common/texts.h"
#include "common/time_units.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/timer_simulator.h"
#include "timing/dns_heat_lines.h"

namespace vexal::test {
namespace {

struct HeatLines : ::testing::Test {
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
};

// Lines as the log holds them, each read to its heat.
TEST_F(HeatLines, EachHeatIsReadOnTheCourseOfTheRacerDnsd) {
    struct Case {
        const char* line;
        Course course;
        int bib, opponent;
        bool bye, reverse;
        TimeUnits byeAt;  // -1: no bye
    };
    const Case cases[] = {
        {"Blue course: racer 7 DNS - racer 12 races the ghost racer", Course::Blue, 7, 12, false, false, -1},
        {"Red course: racer 107 DNS - racer 2 races the ghost racer", Course::Red, 107, 2, false, false, -1},
        {"Blue course: racer 999 DNS - racer 1 gets a bye at 10:01:02.34500", Course::Blue, 999, 1, true, false,
         todUnits(10, 1, 2, 34500)},
        {"Red course: racer 3 DNS - racer 14 gets a bye at 9:59:59.00100", Course::Red, 3, 14, true, false,
         todUnits(9, 59, 59, 100)},
        {"Blue course: racer 21 DNS reversed - back in his gate", Course::Blue, 21, 0, false, true, -1},
        {"Red course: racer 8 DNS reversed - back in his gate", Course::Red, 8, 0, false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<DnsHeatLine> heat = readDnsHeatLine(texts, c.line);
        ASSERT_TRUE(heat.has_value());
        EXPECT_EQ(heat->course, c.course);
        EXPECT_EQ(heat->bib, c.bib);
        EXPECT_EQ(heat->opponent, c.opponent);
        EXPECT_EQ(heat->bye, c.bye);
        EXPECT_EQ(heat->reverse, c.reverse);
        if (c.bye) {
            EXPECT_EQ(toUnits(heat->byeTime), c.byeAt);
        }
        // What the pass writes for the heat is the line it came from.
        EXPECT_EQ(dnsHeatLineText(texts, *heat), c.line);
    }
}

TEST_F(HeatLines, ALineThatIsNoHeatOfThisRaceIsPassedOver) {
    const char* const lines[] = {
        "Green course: racer 7 DNS - racer 12 races the ghost racer",
        "Green course: racer 7 DNS - racer 12 gets a bye at 10:01:02.34500",
        "Green course: racer 21 DNS reversed - back in his gate",
        "Blue course: racer 1000 DNS - racer 12 races the ghost racer",
        "Red course: racer 7 DNS - racer 1000 gets a bye at 10:01:02.34500",
        "Blue course: racer 12345678901234567890 DNS reversed - back in his gate",
        "Red course: racer 7b DNS - racer 12 races the ghost racer",
        "Blue course: racer 7 DNS - racer x gets a bye at 10:01:02.34500",
        "Red course: racer ? DNS reversed - back in his gate",
        "Blue course: racer  DNS - racer 12 races the ghost racer",
        "Red course: racer 7 DNS - racer  races the ghost racer",
        "Blue course: racer  DNS reversed - back in his gate",
        "Red course: racer 7 DNS - racer 12 gets a bye at soon",
        "Blue course: racer 7 DNS - racer 12 gets a bye at ",
        "Blue course: racer 7 DNS",
        "",
    };
    for (const char* line : lines) EXPECT_FALSE(readDnsHeatLine(texts, line).has_value()) << line;
}

}  // namespace
}  // namespace vexal::test
