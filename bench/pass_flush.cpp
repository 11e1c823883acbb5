// What the flush at the end of a timing pass costs: a finish's writes (the
// racer's record, the race header, two log lines) made in a timing pass,
// which ends by handing the racer file, the race file and the log to the
// disk, beside the same writes made outside a pass, which stop at the
// system's cache. flush_us_per_pass is the difference per pass, to be read
// beside us_per_line of the replay benchmark (the CPU cost of a timer line);
// flush_cpu_us_per_pass is the processor time the flush itself takes (the
// same difference, of the thread's processor time: the clock reads that
// measure it weigh alike on both sides), which the replay's cpu_us_per_line
// holds and cpu_us_per_line_unflushed leaves out.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "bench_race.h"
#include "bench_smoke.h"
#include "racefiles/held_files.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "reports/timing_log.h"

namespace {

using namespace vexal;

struct FinishWrites {
    std::filesystem::path dir = benchFolder("flush");
    RaceSettings s;
    RacerRec racer;

    FinishWrites() {
        oneCategoryRace(s, dir, 1, "1-999");
        mustWrite(SaveRaceHdr(s, Course::Blue));
        racer.Bib = "   1";
        racer.Name = "Racer 1";
        racer.Name.resize(30, ' ');
        for (int bib = 1; bib <= 999; ++bib) mustWrite(WriteRacerRec(s, bib, racer));
        mustWrite(createEmptyTimingLog(s.RaceFilePath));
    }
    ~FinishWrites() {
        s.heldFiles.drop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void write(int n) {
        racer.F1Tod = 36000 + n;
        mustWrite(WriteRacerRec(s, 1 + n % 999, racer));
        mustWrite(SaveRaceHdr(s, Course::Blue));
        mustWrite(LogLine(s, "   1 C1 10:01:05.50 Fini 1"));
        mustWrite(LogLine(s, "   1   Run 1   1:05.50"));
    }
};

// The calling thread's processor time, in microseconds.
double threadCpuUs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double microsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t).count();
}

void BM_FinishWritesInAPassFlushed(benchmark::State& state) {
    FinishWrites race;
    countPassFlushes(race.s);
    int n = 0;
    double flushed = 0, unflushed = 0, flushedCpu = 0, unflushedCpu = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        double cpu = threadCpuUs();
        {
            RaceFilesPass pass(race.s);
            race.write(++n);
            benchmark::DoNotOptimize(pass.end());
        }
        flushedCpu += threadCpuUs() - cpu;
        flushed += microsSince(t);
        t = std::chrono::steady_clock::now();
        cpu = threadCpuUs();
        race.write(++n);
        unflushedCpu += threadCpuUs() - cpu;
        unflushed += microsSince(t);
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["us_per_pass_flushed"] = flushed / passes;
    state.counters["us_per_pass_unflushed"] = unflushed / passes;
    state.counters["flush_us_per_pass"] = (flushed - unflushed) / passes;
    // The processor time of the flush (the kernel's work of it, counted into
    // the process's processor time by a replay), and its wall time as the
    // holder of the files measures it.
    state.counters["flush_cpu_us_per_pass"] = (flushedCpu - unflushedCpu) / passes;
    const PassFlushTimes times = passFlushTimes(race.s);
    state.counters["flush_wall_us_per_pass"] = static_cast<double>(times.wallNs) / 1e3 / passes;
}
BENCHMARK(BM_FinishWritesInAPassFlushed)->Unit(benchmark::kMicrosecond)->Iterations(benchIterations(200));

}  // namespace
