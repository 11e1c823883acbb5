// A smoke run of a benchmark program (VEXAL_BENCH_SMOKE set in its
// environment, with --benchmark_min_time=0) shows that it still builds and
// runs against today's core: each case runs once. The times it prints mean
// nothing; the test command runs every benchmark program so, in its
// sanitized build.
#pragma once

#include <cstdlib>

namespace vexal {

inline bool benchSmoke() {
    static const bool on = std::getenv("VEXAL_BENCH_SMOKE") != nullptr;
    return on;
}

// A case's fixed iteration count, or one in a smoke run.
inline int benchIterations(int measured) {
    return benchSmoke() ? 1 : measured;
}

}  // namespace vexal
