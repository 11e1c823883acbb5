// Every test program fails a write to a race's own files made outside any
// pass: each such write is a pass of its own in the program, so a step of
// several writes made so could be cut between them by a stop, leaving the
// race's files with part of the step.
//
// Linked into each test program as an object file, beside its home folder.

#include <gtest/gtest.h>

#include <string>

#include "common/pass_journal.h"
#include "support/writes_in_passes.h"

namespace vexal::test {

void failWriteOutsidePasses(const std::string& path) {
    ADD_FAILURE() << "\"" << path << "\" was written outside any pass";
}

namespace {

struct WritesInPassesChecked {
    WritesInPassesChecked() { guarded::checkWritesInPasses(&failWriteOutsidePasses); }
};

const WritesInPassesChecked checked;

}  // namespace
}  // namespace vexal::test
