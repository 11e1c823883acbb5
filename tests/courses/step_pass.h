#pragma once
// The pass a course test's steps stand in, as every pulse and command of the
// program stands in the timing pass: the routines under test write the
// race's files as they do there. One pass stands while any race of the test
// lives (a test may time two races side by side); settle() ends it, so that
// what the steps wrote so far reaches the files, and opens the next.

#include <gtest/gtest.h>

#include <optional>

#include "common/pass_journal.h"

namespace vexal::test {

class StepPass {
public:
    StepPass() {
        if (held()++ == 0) standing().emplace();
    }
    ~StepPass() {
        // The race's folder goes after this: its writes reach it first.
        settle();
        if (--held() == 0) standing().reset();
    }
    StepPass(const StepPass&) = delete;
    StepPass& operator=(const StepPass&) = delete;
    static void settle() {
        if (!standing()) return;
        const guarded::PassEnd ended = standing()->end();
        EXPECT_TRUE(ended.ok) << ended.error;
        standing().emplace();
    }

private:
    static int& held() {
        static int n = 0;
        return n;
    }
    static std::optional<guarded::Pass>& standing() {
        static std::optional<guarded::Pass> pass;
        return pass;
    }
};

}  // namespace vexal::test
