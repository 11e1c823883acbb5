#pragma once
// A line read back against the text it was filled from: the program's own
// log lines are read by the routines that write them, through the text
// with its placeholders ("XbbbX").

#include <optional>
#include <string>
#include <vector>

namespace vexal {

// What a line holds at each placeholder of the text it was filled from, in
// the text's order; nothing when the line is not that text. Each
// placeholder takes what stands up to the text's next words.
std::optional<std::vector<std::string>> placeholderTexts(const std::string& line, const std::string& pattern);

}  // namespace vexal
