#pragma once
// A test that writes a race's files straight through the file layer (a
// racer record, a header, a log line, as the program's own steps leave
// them) makes its writes inside a pass, as every step of the program does:
// whole on the disk once the pass ended. A test that reads the raw bytes of
// a file reads them after that.

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "common/pass_journal.h"

namespace vexal::test {

// The writes made while it stands are one pass, ended (and its end checked)
// when it goes.
class FixtureWrites {
public:
    FixtureWrites() = default;
    ~FixtureWrites() {
        const guarded::PassEnd ended = pass_.end();
        EXPECT_TRUE(ended.ok) << ended.error;
    }
    FixtureWrites(const FixtureWrites&) = delete;
    FixtureWrites& operator=(const FixtureWrites&) = delete;

private:
    guarded::Pass pass_;
};

// Runs step in a pass of its own and ends it. A step giving a status (a
// FileStatus, a FileResult) gives it back; one that failed leaves nothing of
// itself, as a failed step of the program does.
template <class Step>
auto inPass(Step&& step) {
    guarded::Pass pass;
    if constexpr (std::is_void_v<decltype(step())>) {
        std::forward<Step>(step)();
        const guarded::PassEnd ended = pass.end();
        EXPECT_TRUE(ended.ok) << ended.error;
    } else {
        auto done = std::forward<Step>(step)();
        if (!done) {
            pass.drop();
            return done;
        }
        const guarded::PassEnd ended = pass.end();
        EXPECT_TRUE(ended.ok) << ended.error;
        return done;
    }
}

}  // namespace vexal::test
