// vexal-replay RACE.cfg LINES.txt [--lines-per-tick N] [--no-start-keys]
// Times the race's current run from the timer lines of LINES.txt through the
// program's own timing path, without a screen, and prints one summary line.

#include <iostream>
#include <string>
#include <vector>

#include "timing/replay.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif

namespace {

long peakKb() {
#if defined(__unix__) || defined(__APPLE__)
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
#if defined(__APPLE__)
    return static_cast<long>(usage.ru_maxrss / 1024);
#else
    return static_cast<long>(usage.ru_maxrss);
#endif
#else
    return 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return vexal::replayMain(args, std::cout, std::cerr, peakKb);
}
