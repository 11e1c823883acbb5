// Every test program watches the timing log's order: a timing pass that
// writes a racer record, a course's header or lists, the race list or the
// pairs before the log lines that tell of them fails the test it runs in,
// whichever test that is. A stop between the two writes would leave a
// record the log cannot account for.
//
// Linked into each test program as an object file, beside its home folder.

#include <gtest/gtest.h>

#include <string>

#include "common/guarded_files.h"

namespace vexal::test {
namespace {

void writtenBeforeItsJournal(const std::string& record, const std::string& journal) {
    ADD_FAILURE() << "a timing pass wrote \"" << record << "\" before its lines in the log \"" << journal << "\"";
}

struct JournalOrderChecked {
    JournalOrderChecked() { guarded::checkJournalOrder(&writtenBeforeItsJournal); }
};

const JournalOrderChecked checked;

}  // namespace
}  // namespace vexal::test
