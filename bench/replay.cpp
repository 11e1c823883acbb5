// Whole runs replayed through the timing path of vexal-replay: every start,
// intermediate and finish line of a Timy taken one per tick, dispatched,
// written to the racer file and logged (bench/replay_race.h).
//   BM_Replay/N             one category of N racers, five intermediates
//   BM_ReplayTwoCategories  999 racers in two categories, the second started
//                           while racers of the first are still on course
//   BM_ReplaySystemCalls    the 999-racer run under strace -c (when strace
//                           is there), set-up subtracted; with the flushes
//                           and without them
// The counters are the replay driver's own figures, as vexal-replay prints
// them: wall and processor microseconds per line from the first tick to the
// end, the longest single tick, and the timing set-up (the session loaded
// and its first tick: the run list built). Each iteration replays the race
// twice, put back as it was before each: once as the program runs, once with
// the flushes that end the passes left out (vexal-replay --leave-out-flushes:
// every write still reaches the files). The figures without the flushes
// (*_unflushed) are those of the second run, as vexal-replay gives them;
// flush_cpu_us_per_line is the difference of the two runs' processor time
// (no clock is read around each flush: a read of the processor clock is a
// system call, and a pair per flush weighed about 1 us per line on what
// they measured), flush_us_per_line the flushes' wall time in the first.
// The kernel's work of a flush depends on the disk and on what else waits
// to be written there (the race put back before each run leaves its whole
// racer file to write), so only the figures without it compare between a
// disk and a RAM disk. The benchmark's own time per iteration also holds
// opening the race and reading the lines file, twice.
// With VEXAL_BENCH_RACE_DIR set, the 999-racer race and its lines are written
// to that folder and kept there, for vexal-replay under strace or a profiler;
// the race in two categories goes to the folder of that name with "-two".

#include "timing/replay.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_race.h"
#include "bench_smoke.h"
#include "io_floor.h"
#include "replay_race.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_rec.h"
#include "reports/timing_log.h"

#if defined(__unix__)
#include <sys/resource.h>
#endif

namespace {

using namespace vexal;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream b;
    b << in.rdbuf();
    return b.str();
}

// A race written once and put back as it was before every timed replay.
struct RaceCopy {
    std::filesystem::path dir;
    bench::ReplayRace race;
    std::string raceBytes, racerBytes;
    bool keep = false;

    explicit RaceCopy(const bench::ReplayRacePlan& plan, bool kept = false) {
        const char* keptDir = std::getenv("VEXAL_BENCH_RACE_DIR");
        if (kept && keptDir && *keptDir) {
            dir = plan.categories == 2 ? std::string(keptDir) + "-two" : std::string(keptDir);
            keep = true;
        } else {
            dir = std::filesystem::temp_directory_path() /
                  ("vexal-bench-replay-" + std::to_string(plan.racers) + "-" + std::to_string(plan.categories) + "-" +
                   std::to_string(std::random_device{}()));
        }
        race = bench::writeReplayRace(dir, plan);
        raceBytes = readAll(race.race);
        racerBytes = readAll(raceSiblingPath(race.race, "VXL"));
    }
    ~RaceCopy() {
        if (keep) {
            restore();
            return;
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void restore() const {
        std::ofstream(race.race, std::ios::binary) << raceBytes;
        std::ofstream(raceSiblingPath(race.race, "VXL"), std::ios::binary) << racerBytes;
        mustWrite(createEmptyTimingLog(race.race));
    }
};

RaceCopy& raceOf(int racers, int categories) {
    static std::map<std::pair<int, int>, std::unique_ptr<RaceCopy>> races;
    auto& slot = races[{racers, categories}];
    if (!slot) slot = std::make_unique<RaceCopy>(bench::ReplayRacePlan{racers, 5, categories}, racers == 999);
    return *slot;
}

long peakKb() {
#if defined(__unix__)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    return 0;
#endif
}

void replay(benchmark::State& state, int racers, int categories) {
    RaceCopy& race = raceOf(racers, categories);
    ReplaySummary last, lastUnflushed;
    double cpu = 0, wall = 0, worst = 0, setUp = 0, setUpCpu = 0, flushWall = 0, cpuUnflushed = 0, wallUnflushed = 0,
           worstUnflushed = 0;
    int runs = 0;
    for (auto _ : state) {
        for (const bool leaveOut : {false, true}) {
            state.PauseTiming();
            race.restore();
            state.ResumeTiming();
            ReplayOptions options;
            options.raceFile = race.race.race;
            options.linesFile = race.race.lines;
            options.leaveOutFlushes = leaveOut;
            std::ostringstream err;
            ReplaySummary& got = leaveOut ? lastUnflushed : last;
            if (runReplay(options, got, err) != 0) state.SkipWithError(err.str().c_str());
        }
        cpu += last.cpuUsPerLine;
        wall += last.usPerLine;
        flushWall += last.flushUsPerLine;
        worst = std::max(worst, last.worstPassUs);
        setUp += last.setUpUs;
        setUpCpu += last.setUpCpuUs;
        cpuUnflushed += lastUnflushed.cpuUsPerLine;
        wallUnflushed += lastUnflushed.usPerLine;
        worstUnflushed = std::max(worstUnflushed, lastUnflushed.worstPassUs);
        ++runs;
    }
    const auto mean = [&](double sum) { return runs ? sum / runs : 0; };
    state.counters["lines"] = static_cast<double>(last.lines);
    state.counters["us_per_line"] = mean(wall);
    state.counters["cpu_us_per_line"] = mean(cpu);
    state.counters["flush_us_per_line"] = mean(flushWall);
    state.counters["flush_cpu_us_per_line"] = mean(cpu - cpuUnflushed);
    state.counters["us_per_line_unflushed"] = mean(wallUnflushed);
    state.counters["cpu_us_per_line_unflushed"] = mean(cpuUnflushed);
    state.counters["worst_pass_us"] = worst;
    state.counters["worst_pass_unflushed_us"] = worstUnflushed;
    state.counters["set_up_us"] = mean(setUp);
    state.counters["set_up_cpu_us"] = mean(setUpCpu);
    state.counters["peak_kb"] = static_cast<double>(peakKb());
    // The floor, measured now beside the lines it is read against.
    const double floor = bench::ioFloorCpuUs(race.dir / "floor", static_cast<int>(RacerRec::kSize));
    state.counters["floor_cpu_us"] = floor;
    state.counters["cpu_per_line_in_floors"] = floor > 0 ? mean(cpu) / floor : 0;
    state.counters["cpu_unflushed_in_floors"] = floor > 0 ? mean(cpuUnflushed) / floor : 0;
}

void BM_Replay(benchmark::State& state) {
    replay(state, static_cast<int>(state.range(0)), 1);
}
BENCHMARK(BM_Replay)->Arg(125)->Arg(250)->Arg(500)->Arg(999)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

void BM_ReplayTwoCategories(benchmark::State& state) {
    replay(state, 999, 2);
}
BENCHMARK(BM_ReplayTwoCategories)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

#if defined(__unix__) && defined(VEXAL_REPLAY_PROGRAM)
// The calls of a vexal-replay run counted by strace -c -f; -1 when strace
// cannot be run.
long systemCalls(const std::string& raceFile, const std::string& linesFile, const std::string& option = {}) {
    const std::string out = (std::filesystem::path(linesFile).parent_path() / "strace.txt").string();
    const std::string cmd = "strace -f -c -o '" + out + "' '" VEXAL_REPLAY_PROGRAM "' '" + raceFile + "' '" +
                            linesFile + "' " + option + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return -1;
    std::istringstream in(readAll(out));
    long total = -1;
    for (std::string l; std::getline(in, l);) {
        // "% time  seconds  usecs/call  calls  [errors]  syscall" (or total)
        std::istringstream g(l);
        std::vector<std::string> words;
        for (std::string w; g >> w;) words.push_back(w);
        if (words.size() < 5) continue;
        if (words.back() == "total") total = std::atol(words[3].c_str());
    }
    return total;
}

void BM_ReplaySystemCalls(benchmark::State& state) {
    RaceCopy& race = raceOf(999, 1);
    const std::string empty = (race.dir / "no-lines.txt").string();
    std::ofstream(empty, std::ios::binary).flush();
    long full = -1, setUp = -1, unflushed = -1;
    for (auto _ : state) {
        race.restore();
        full = systemCalls(race.race.race, race.race.lines);
        race.restore();
        unflushed = systemCalls(race.race.race, race.race.lines, "--leave-out-flushes");
        race.restore();
        setUp = systemCalls(race.race.race, empty);
    }
    if (full < 0 || setUp < 0 || unflushed < 0) {
        state.SkipWithError("strace could not be run");
        return;
    }
    state.counters["syscalls"] = static_cast<double>(full);
    state.counters["syscalls_set_up"] = static_cast<double>(setUp);
    state.counters["syscalls_per_line"] =
        static_cast<double>(full - setUp) / static_cast<double>(race.race.lineCount);
    // The same run with the flushes left out: the calls that read and write.
    state.counters["syscalls_per_line_unflushed"] =
        static_cast<double>(unflushed - setUp) / static_cast<double>(race.race.lineCount);
}
BENCHMARK(BM_ReplaySystemCalls)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

}  // namespace
