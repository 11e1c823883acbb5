// Every test program watches the timing log's order: a timing pass that
// writes a racer record, a course's header or lists, the race list or the
// pairs before the log lines that tell of them is named in the output of
// the test it runs in, whichever test that is. A stop between the two
// writes leaves a record the log cannot account for. The passes that still
// write first (a finish, an intermediate, a speed trap, a run list made
// again) are named, not failed, until each logs first.
//
// Linked into each test program as an object file, beside its home folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/guarded_files.h"

namespace vexal::test {
namespace {

void writtenBeforeItsJournal(const std::string& record, const std::string& journal) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "[ JOURNAL  ] %s%s%s: a timing pass wrote \"%s\" before its lines in the log \"%s\"\n",
                 test ? test->test_suite_name() : "", test ? "." : "", test ? test->name() : "", record.c_str(),
                 journal.c_str());
}

struct JournalOrderChecked {
    JournalOrderChecked() { guarded::checkJournalOrder(&writtenBeforeItsJournal); }
};

const JournalOrderChecked checked;

}  // namespace
}  // namespace vexal::test
