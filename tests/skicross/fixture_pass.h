#pragma once
// What a ski cross test writes straight to a ladder file or a control file
// (heats as the heat entry would have left them) stands in one pass, as the
// program's own step that writes them does: whole on the disk when the scope
// that holds the pass ends.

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

// A write (or a rule that writes: a heat pair processed, the finish order
// placed) made as the step it belongs to makes it: in a pass, ended before
// the outcome is looked at.
template <class Write>
auto inFixturePass(Write&& write) {
    FixturePass pass;
    return write();
}

}  // namespace vexal::test
