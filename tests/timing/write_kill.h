#pragma once
// A forked timing process that ends just before one of its writes: each
// write through the guarded access is counted, and the process ends before
// the write numbered killAt (none while killAt is 0). Install with
// guarded::watchWrites(&countWrite) after setting both counters.

#include <unistd.h>

namespace vexal::test {

// The writes counted in this process, and the one before which it ends.
inline int writesSeen = 0;
inline int killAt = 0;

inline void countWrite() {
    ++writesSeen;
    if (killAt > 0 && writesSeen == killAt) _exit(0);
}

}  // namespace vexal::test
