// The record field readers of the run-list build give what TimeToSecs,
// SafeVal and LeadingNumber give, bit for bit, for every text.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/text_routines.h"
#include "common/time_routines.h"

namespace vexal {
namespace {

// Same double, -0 and 0 told apart.
::testing::AssertionResult sameBits(double got, double want) {
    // Equal bits also let a NaN match the same NaN, which == would fail, and a difference in the
    // last binary place is a mismatch, as no tolerance is allowed.
    if (std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " instead of " << want;
}

void expectAllAgree(const std::string& text) {
    EXPECT_TRUE(sameBits(fieldSecs(text), TimeToSecs(text))) << "TimeToSecs \"" << text << "\"";
    EXPECT_TRUE(sameBits(fieldValue(text), SafeVal(text))) << "SafeVal \"" << text << "\"";
    EXPECT_TRUE(sameBits(fieldNumber(text), LeadingNumber(text))) << "LeadingNumber \"" << text << "\"";
    // No value is not a failure here, so a text that is refused passes unchecked. An accepted one
    // must hold both ways: its units turn into the very double TimeToSecs gives, and that double
    // turns back into the same count.
    if (const auto units = plainTimeUnits(text)) {
        EXPECT_TRUE(sameBits(fromUnits(*units), TimeToSecs(text))) << "units \"" << text << "\"";
        EXPECT_EQ(*units, toUnits(TimeToSecs(text))) << "units \"" << text << "\"";
    }
}

TEST(FieldReaders, AgreeWithTheTextReadersOnWhatRecordsHold) {
    // The long digit strings hold more digits than a double can, so they compare rounding too. The
    // last text has UTF-8 bytes above 127, which are negative where char is signed.
    const std::vector<std::string> texts = {
        "", " ", "         ", "61.20", "  61.20  ", "00061.20", "0.29", "63.07", "1:01.20", " 1:01.20 ",
        "1:00:05.43", "0:05.00", "00:05.00", "0:01:05", "1:75.00", "59:59.99999", "1:05.123456", "5.",
        ".5", " .5", "5.5.5", "DNF", "DSQ", "dns", "HND", "90001.00", "-90001.00", "-5", "+5", "- 5", "1,5",
        "12,34", "1,2.3", "12a", "1 2", "1\t2", "1\n2", "&H1F", "&O17", "1e3", "1E3", "1D2", "2.5e-3",
        "999999:59.99", "9999999", "1234567:00", "123456:12:34.5", "1:2:3:4", "5:", ":5", "::", "1::2",
        "-1:05", "0:-5", "1:-05", "\"1:05\"", "1: 05", "1 :05", "0", "00000", "-0", "-0.0", "+0.5",
        "100.99999999999997", "1234567890123456789", "12345678901234567.5", "0.000005", "0.0000050",
        "  96.5  ", "123.4", "-123.4", "  9001", "  12", "999", "  1", "9", "M\xc3\xbcller"};
    for (const std::string& t : texts) expectAllAgree(t);
}

TEST(FieldReaders, AgreeWithTheTextReadersOnRandomTexts) {
    // A fixed seed, with plain remainders instead of a library distribution, gives the same texts
    // on every run and platform.
    std::mt19937 random(4242);
    const std::string alphabet = "0123456789 .:,-+eED&H\tN";
    const std::string digitsMostly = "00123456789 .:";
    for (int round = 0; round < 40000; ++round) {
        const std::string& from = round % 2 == 0 ? alphabet : digitsMostly;
        // Lengths run from 0 to 15, so empty texts come up too.
        const int length = static_cast<int>(random() % 16);
        std::string text;
        for (int i = 0; i < length; ++i) text += from[random() % from.size()];
        expectAllAgree(text);
        // The expectations don't stop the test by themselves; without this, one fault could be
        // reported for thousands of texts.
        if (HasFailure()) return;
    }
}

TEST(FieldReaders, AgreeOnTimesWrittenAsTheRecordsWriteThem) {
    // Seconds and minutes texts of times in whole hundredths and thousandths.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        // At 100000 units a second this stays just under 7200 seconds, so times beyond an hour are
        // covered. Up to 5 decimals are written, the last worth one unit.
        const std::int64_t units = static_cast<std::int64_t>(random() % 720000000);
        const int decimals = static_cast<int>(random() % 6);
        const double secs = fromUnits(units);
        expectAllAgree(STRNUM(secs, 5, decimals));
        expectAllAgree(SecsToTime(secs, decimals, 0));
        expectAllAgree(SecsToTime(secs, decimals, 1));
        expectAllAgree(SecsToMinSec(secs, decimals));
        if (HasFailure()) return;
    }
}

TEST(FieldReaders, PlainTimeUnitsOnlyForPlainTimes) {
    // 61.20 seconds times 100000 is 6120000; the spaces around the time don't matter.
    EXPECT_EQ(plainTimeUnits(" 1:01.20 "), std::optional<TimeUnits>(6120000));
    EXPECT_EQ(plainTimeUnits("1:00:05.43"), std::optional<TimeUnits>(360543000));
    EXPECT_EQ(plainTimeUnits("0.29"), std::optional<TimeUnits>(29000));
    // Six decimals are finer than one unit, so "1:05.123456" has no exact count. An empty or blank
    // text gives no value, which is not the same as zero units.
    for (const char* other : {"", "   ", "DNF", "1:05.123456", "1234567", "-5", "1,5", "1:2:3:4"})
        EXPECT_FALSE(plainTimeUnits(other).has_value()) << other;
}

}  // namespace
}  // namespace vexal
