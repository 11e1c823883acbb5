#pragma once
// What every test program does with a write to a race's files made outside
// any pass (support/home/writes_in_passes_check.cpp): the test fails. A test
// that sets its own check puts this one back.

#include <string>

namespace vexal::test {

void failWriteOutsidePasses(const std::string& path);

}  // namespace vexal::test
