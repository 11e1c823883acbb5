// The display options as the settings store holds them: read by their leading
// number whatever follows, as any number text of the program is read, and
// written back as the shortest text.

#include <gtest/gtest.h>

#include "boards/board_settings.h"
#include "support/memory_settings.h"

namespace vexal {
namespace {

TEST(DisplayOptionRules, EachStoredTextReadsAsItsLeadingNumber) {
    const struct {
        const char* stored;
        double value;
        const char* written;
    } cases[] = {
        {"9", 9, "9"},          {"19", 19, "19"},        {"0", 0, "0"},           {" 15", 15, "15"},
        {"0.09", 0.09, "0.09"}, {"1", 1, "1"},           {"0.5 s", 0.5, "0.5"},   {"-0.5", -0.5, "-0.5"},
        {"+7", 7, "7"},         {"1.2.3", 1.2, "1.2"},   {".5", 0.5, "0.5"},      {"9.9", 9.9, "9.9"},
        {"abc", 0, "0"},        {"", 0, "0"},            {"-", 0, "0"},           {".", 0, "0"},
        {"+.", 0, "0"},         {"1,5", 1, "1"},
        // As every number text of the program: an exponent, blanks inside
        // and a hexadecimal number are read too.
        {"1e1", 10, "10"},      {"2.5D-1", 0.25, "0.25"}, {"1 5", 15, "15"},     {"&H10", 16, "16"},
    };
    for (const auto& c : cases) {
        test::MemorySettings store;
        store.saveSetting("Settings", "DisplayDelay", c.stored);
        store.saveSetting("Settings", "DisplayIncrement", c.stored);
        BoardSettings boards;
        boards.SetDeviceDefaults(store);
        EXPECT_EQ(boards.DspDelay, c.value) << "'" << c.stored << "'";
        EXPECT_EQ(boards.DspIncrement, c.value) << "'" << c.stored << "'";
        EXPECT_EQ(store.getSetting("Settings", "DisplayDelay"), c.written) << "'" << c.stored << "'";
        EXPECT_EQ(store.getSetting("Settings", "DisplayIncrement"), c.written) << "'" << c.stored << "'";
    }
}

// The two display options never both say Y: "Run 2 shows run 1 + run 2"
// takes the best-of display off, whichever way the store held them; the
// best-of display alone stays on. The store keeps what was decided.
TEST(DisplayOptionRules, RunOnePlusRunTwoTakesTheBestOfDisplayOff) {
    const struct {
        const char* run1AndRun2;
        const char* bestOf;
        const char* bestOfAfter;
    } cases[] = {{"N", "Y", "Y"}, {"Y", "Y", "N"}, {"Y", "N", "N"}, {"N", "N", "N"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.run1AndRun2) + c.bestOf);
        test::MemorySettings store;
        store.saveSetting("Settings", "DisplayRun1andRun2", c.run1AndRun2);
        store.saveSetting("Settings", "DisplayBestOf", c.bestOf);
        BoardSettings boards;
        boards.SetDeviceDefaults(store);
        EXPECT_EQ(boards.DspRun1andRun2, c.run1AndRun2);
        EXPECT_EQ(boards.DspBestOf, c.bestOfAfter);
        EXPECT_EQ(store.getSetting("Settings", "DisplayRun1andRun2"), c.run1AndRun2);
        EXPECT_EQ(store.getSetting("Settings", "DisplayBestOf"), c.bestOfAfter);
    }
}

}  // namespace
}  // namespace vexal
