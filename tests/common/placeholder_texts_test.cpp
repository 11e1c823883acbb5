// A log line read back against the text it was filled from: each placeholder
// takes what stands up to the text's next words, and a line that is not that
// text (another beginning, another end, a word missing) gives nothing.

#include "common/placeholder_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vexal {
namespace {

using Held = std::optional<std::vector<std::string>>;

TEST(PlaceholderTexts, EachPlaceholderTakesWhatStandsUpToTheNextWords) {
    const std::string runOne = "XbbbX -- Run 1 Time: XtttX";
    const std::string bye = "XcccX: racer XbbbX DNS - racer XnnnX gets a bye at XtttX";
    const std::string reversed = "XcccX: racer XbbbX DNS reversed - back in his gate";
    struct Case {
        const char* what;
        std::string line, pattern;
        Held held;
    };
    const Case cases[] = {
        {"a run-1 line, indented", "         7 -- Run 1 Time: 1:01.234", runOne, std::vector<std::string>{"7", "1:01.234"}},
        {"a run-2 line", "        Run 2 Time: 58.075", "Run 2 Time: XtttX", std::vector<std::string>{"58.075"}},
        {"four places, Red", "Red: racer 12 DNS - racer 3 gets a bye at 10:01:02.345", bye,
         std::vector<std::string>{"Red", "12", "3", "10:01:02.345"}},
        {"words after the last place", "Red: racer 104 DNS reversed - back in his gate", reversed,
         std::vector<std::string>{"Red", "104"}},
        {"another end", "Red: racer 104 DNS reversed - back in the gate", reversed, std::nullopt},
        {"too short for the end", "Red: racer 1", reversed, std::nullopt},
        {"a middle word missing", "Red: racer 12 DNF - racer 3 gets a bye at 10:01", bye, std::nullopt},
        {"another beginning", "Racer 7 Time: 1:01.234", "Bib XbbbX Time: XtttX", std::nullopt},
        {"a beginning that differs", "Run 1 Time: 58.075", "Run 2 Time: XtttX", std::nullopt},
        {"two places side by side", "Red12", "XcccXXbbbX", std::nullopt},
        {"upper-case letters are words", "Code XaBcX: 17", "Code XaBcX: XbbbX", std::vector<std::string>{"17"}},
        {"a place cut short is words", "Code XbbX 17", "Code XbbX XtttX", std::vector<std::string>{"17"}},
        {"no place at all", "  DNS reversed  ", "DNS reversed", std::vector<std::string>{}},
    };
    for (const Case& c : cases) EXPECT_EQ(placeholderTexts(c.line, c.pattern), c.held) << c.what;
}

}  // namespace
}  // namespace vexal
