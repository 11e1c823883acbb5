#pragma once
// A line without any character of the timer's end code: what the tests of
// the line routines compare the program's one-pass strip with.

#include <string>
#include <string_view>

#include "common/text_routines.h"

namespace vexal {

inline std::string StripEol(std::string_view text, int timerEol) {
    int found = 0;
    return StripEolFlag(text, timerEol, found);
}

}  // namespace vexal
