#pragma once
// A forked timing process that ends just before one of its writes: each
// step that changes a file on the disk (a write, a flush, a rename, a cut)
// is counted, and the process ends before the step numbered killAt (none
// while killAt is 0), as a kill would: nothing unwinds, nothing is flushed.
// Install with guarded::watchWrites(&countWrite) after setting both counters.

#include <unistd.h>

#include <string>

#include "common/guarded_files.h"

namespace vexal::test {

// The steps counted in this process, and the one before which it ends.
inline int writesSeen = 0;
inline int killAt = 0;

inline int countWrite(guarded::DiskStep, const std::string&) {
    ++writesSeen;
    if (killAt > 0 && writesSeen == killAt) _exit(0);
    return 0;
}

}  // namespace vexal::test
