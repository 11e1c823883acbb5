#pragma once
// A routine that saves something whole (a race's header and categories, the
// pairs, the race list, a converted file) is one step of its own: run in a
// pass, it reaches the race's files whole, or not at all when it fails. Inside
// a pass already standing (a timing pass, an operator's command) it is part of
// that pass.

#include <functional>

#include "common/pass_journal.h"
#include "racefiles/file_result.h"

namespace vexal {

inline FileStatus passEnded(const guarded::PassEnd& ended) {
    return ended ? FileStatus() : FileStatus::failure(ended.error);
}

inline FileStatus inOwnPass(const std::function<FileStatus()>& step) {
    guarded::Pass pass;
    FileStatus done = step();
    if (!done) {
        pass.drop();
        return done;
    }
    return passEnded(pass.end());
}

}  // namespace vexal
