#pragma once
// What a parallel test writes straight to a race's files (racers with the
// results a run would have left them, start positions) stands in one pass,
// as the program's own step that writes them does: whole on the disk when
// the scope that holds the pass ends.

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
