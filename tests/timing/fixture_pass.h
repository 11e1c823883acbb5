#pragma once
// The writes a timing test's fixture makes straight to a race's files (the
// race, its racers and categories as the set-up forms and the import would
// leave them) stand in one pass, as the program's own step that makes them
// does: whole on the disk when the fixture is done.

#include <gtest/gtest.h>

#include "common/pass_journal.h"

namespace vexal::test {

class FixturePass {
public:
    FixturePass() = default;
    ~FixturePass() {
        const guarded::PassEnd ended = pass_.end();
        EXPECT_TRUE(ended.ok) << ended.error;
    }
    FixturePass(const FixturePass&) = delete;
    FixturePass& operator=(const FixturePass&) = delete;

private:
    guarded::Pass pass_;
};

}  // namespace vexal::test
