// The timing set-up of a run continued from the racer records against a
// fresh one, on the replay benchmarks' race of 999 racers (one category,
// five intermediates): the session loaded and its first tick, through the
// timing path vexal-replay and the program use.
//   BM_SetUpFresh               nobody has started
//   BM_SetUpContinuedFinished   every racer finished (the run continued at its end)
//   BM_SetUpContinuedHalfOnCourse  the first half finished, the second half
//                               started and on course (the sections take what
//                               they hold; the rest are named to the operator,
//                               who answers every question Yes)
//   BM_SetUpAfterLog/MB/puts   the run continued behind a timing log of MB
//                               megabytes of best-times prints (with puts 1,
//                               a racer put in the Blue gate every 36 KB):
//                               the set-up's processor time (cpu_us; split
//                               roughly into user_us and system_us), the
//                               process's peak memory after it (peak_mb; run
//                               each size in a process of its own,
//                               --benchmark_filter=BM_SetUpAfterLog/100/1/,
//                               as the peak only grows), the processor time
//                               of reading the log's bytes once (read_us,
//                               a megabyte at a time, as the set-up reads
//                               them), of cutting them into lines one by
//                               one (lines_us; the set-up counts the lines
//                               of prints and notes, many at once), and the
//                               set-up's time over the read's
//                               (cpu_per_read).
// The goal is in instructions, which a loaded machine does not change:
//   valgrind --tool=callgrind --toggle-collect='vexal::TimingSession::Timer1()' \
//     bench_continued_setup --benchmark_filter=BM_SetUpContinuedFinished --benchmark_min_time=0.001
// counts the set-up alone: the first tick of one session (one iteration:
// --benchmark_min_time=0.001). Measured so, 999 racers: fresh 14.9M; all
// finished 20.2M (117.4M before the continued set-up stopped sorting and
// holding whole records); half on course 29.6M, 1.98 times the fresh one
// (33.3M before the boxes cut their prompts into lines without copying
// them, or looking up every character); the operator's boxes (the list of
// 499 racers, and 451 racers named one by one because their sections are
// full) take about 4.7M of it. The counters cpu_us, user_us and system_us
// give each set-up's processor time.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench_race.h"
#include "bench_smoke.h"
#include "common/text_routines.h"
#include "courses/run_log_lines.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"
#include "replay_race.h"
#include "reports/timing_log.h"
#include "timing/timing_rig.h"

namespace {

using namespace vexal;

enum class Field { Fresh, Finished, HalfOnCourse };

constexpr int kRacers = 999;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream b;
    b << in.rdbuf();
    return b.str();
}

// A benchmark whose race could not be set up measures nothing: it stops.
inline void must(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("continued set-up benchmark: ") + what);
}

// The race written once in the state asked for, and put back as it was
// before every set-up.
struct SetUpRace {
    std::filesystem::path dir;
    bench::ReplayRace race;
    std::string raceBytes, racerBytes;

    explicit SetUpRace(Field field) {
        dir = std::filesystem::temp_directory_path() /
              ("vexal-bench-continued-" + std::to_string(static_cast<int>(field)) + "-" +
               std::to_string(std::random_device{}()));
        race = bench::writeReplayRace(dir, bench::ReplayRacePlan{kRacers, 5, 1});
        RaceSettings s;
        s.RaceFilePath = race.race;
        must(LoadRaceHdr(s, 0, Course::Blue, 36000).ok(), "the race does not load");
        // Racer i started 10 s after racer i - 1 and passed a point every 9 s.
        const int finishedUpTo = field == Field::Fresh ? 0 : field == Field::Finished ? kRacers : kRacers / 2;
        const int startedUpTo = field == Field::Fresh ? 0 : kRacers;
        for (int bib = 1; bib <= startedUpTo; ++bib) {
            RacerRec r = ReadRacerRec(s, bib).value();
            const double start = 36060.0 + 10.0 * (bib - 1) + (bib % 97) / 1000.0;
            r.S1Tod = start;
            if (bib <= finishedUpTo) {
                r.F1Tod = start + 55.37;
                r.E1Sec = "00055.37 ";
                r.Total = r.E1Sec;
                r.TotalKey = r.E1Sec;
                r.FinFlg = 1;
            } else {
                // On course: past as many intermediates as his start allows.
                for (int k = 1; k <= 5 && k <= (kRacers - bib) % 6; ++k)
                    r.Sect[static_cast<std::size_t>(k)].IntTod = start + 9.0 * k;
            }
            must(WriteRacerRec(s, bib, r).ok(), "a racer is not written");
        }
        s.NextStartPos[0] = static_cast<std::int16_t>(startedUpTo + 1);
        must(SaveRaceHdr(s, Course::Blue).ok(), "the race header is not saved");
        s.heldFiles.drop();
        raceBytes = readAll(race.race);
        racerBytes = readAll(raceSiblingPath(race.race, "VXL"));
    }
    ~SetUpRace() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void restore() const {
        std::ofstream(race.race, std::ios::binary) << raceBytes;
        std::ofstream(raceSiblingPath(race.race, "VXL"), std::ios::binary) << racerBytes;
        must(createEmptyTimingLog(race.race).ok(), "the timing log is not made");
    }
};

// The process's processor time, in microseconds: user and system as the
// kernel splits them (by its clock's ticks: the split of a span of a few
// milliseconds is rough), and their sum as the kernel counts it, to the
// nanosecond.
struct ProcessorUs {
    double user = 0, system = 0, total = 0;

    ProcessorUs& operator+=(const ProcessorUs& o) {
        user += o.user;
        system += o.system;
        total += o.total;
        return *this;
    }
    ProcessorUs operator-(const ProcessorUs& o) const { return {user - o.user, system - o.system, total - o.total}; }
};

ProcessorUs processorUs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto us = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
    };
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return {us(u.ru_utime), us(u.ru_stime), static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3};
}

// One timed set-up of the race (its timing paused, resumed for the set-up
// alone): the session loaded and its first tick, its processor time added
// to spent; the racers it put on the Blue course into onCourse.
// False (the benchmark told) when it could not be set up.
bool timedSetUp(benchmark::State& state, const std::string& raceFile, int racers, ProcessorUs& spent,
                int* onCourse) {
    BenchUi ui;
    ui.yes = true;
    ReplayClock clock;
    clock.setMsOfDay((36060 + 10 * racers + 120) * 1000LL);
    auto rig = std::make_unique<TimingRig>(ui, clock);
    if (!rig->openRace(raceFile).ok()) {
        state.SkipWithError("the race cannot be opened");
        return false;
    }
    state.ResumeTiming();
    const auto before = processorUs();
    rig->session().Load();
    rig->session().Timer1();
    const auto after = processorUs();
    state.PauseTiming();
    spent += after - before;
    if (rig->session().setUpFailed() || !rig->session().TimingActive) {
        state.SkipWithError("timing could not be set up");
        return false;
    }
    if (onCourse) *onCourse = rig->blue().NumOnCourse();
    rig->session().Unload();
    rig.reset();
    state.ResumeTiming();
    return true;
}

void setUp(benchmark::State& state, Field field) {
    SetUpRace race(field);
    int onCourse = 0;
    ProcessorUs spent;
    for (auto _ : state) {
        state.PauseTiming();
        race.restore();
        if (!timedSetUp(state, race.race.race, kRacers, spent, &onCourse)) return;
    }
    state.counters["on_course"] = onCourse;
    // The set-up's processor time split: the system's part is the kernel's
    // work for the reads of the race's files.
    const double n = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["cpu_us"] = spent.total / n;
    state.counters["user_us"] = spent.user / n;
    state.counters["system_us"] = spent.system / n;
}

void BM_SetUpFresh(benchmark::State& state) {
    setUp(state, Field::Fresh);
}
BENCHMARK(BM_SetUpFresh)->Unit(benchmark::kMillisecond);

void BM_SetUpContinuedFinished(benchmark::State& state) {
    setUp(state, Field::Finished);
}
BENCHMARK(BM_SetUpContinuedFinished)->Unit(benchmark::kMillisecond);

void BM_SetUpContinuedHalfOnCourse(benchmark::State& state) {
    setUp(state, Field::HalfOnCourse);
}
BENCHMARK(BM_SetUpContinuedHalfOnCourse)->Unit(benchmark::kMillisecond);

// A race of 60 racers, the first 30 finished, and its timing log of the
// size asked: best-times prints again and again (as the operator's "B"
// logs them), with puts a racer put in the Blue gate every 36 KB.
constexpr int kLogRacers = 60;

struct LongLogRace {
    std::filesystem::path dir;
    bench::ReplayRace race;
    std::string raceBytes, racerBytes;
    std::uint64_t logBytes = 0;

    LongLogRace(std::uint64_t megabytes, bool puts) {
        dir = std::filesystem::temp_directory_path() /
              ("vexal-bench-long-log-" + std::to_string(megabytes) + "-" + std::to_string(std::random_device{}()));
        race = bench::writeReplayRace(dir, bench::ReplayRacePlan{kLogRacers, 5, 1});
        RaceSettings s;
        s.RaceFilePath = race.race;
        must(LoadRaceHdr(s, 0, Course::Blue, 36000).ok(), "the race does not load");
        for (int bib = 1; bib <= kLogRacers / 2; ++bib) {
            RacerRec r = ReadRacerRec(s, bib).value();
            r.S1Tod = 36060.0 + 10.0 * (bib - 1);
            r.F1Tod = r.S1Tod + 55.37;
            r.E1Sec = "00055.37 ";
            r.Total = r.E1Sec;
            r.TotalKey = r.E1Sec;
            r.FinFlg = 1;
            must(WriteRacerRec(s, bib, r).ok(), "a racer is not written");
        }
        s.NextStartPos[0] = static_cast<std::int16_t>(kLogRacers / 2 + 1);
        must(SaveRaceHdr(s, Course::Blue).ok(), "the race header is not saved");
        s.heldFiles.drop();
        raceBytes = readAll(race.race);
        racerBytes = readAll(raceSiblingPath(race.race, "VXL"));
        writeLog(megabytes << 20, puts);
    }
    ~LongLogRace() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    LongLogRace(const LongLogRace&) = delete;
    LongLogRace& operator=(const LongLogRace&) = delete;

    void writeLog(std::uint64_t size, bool puts) {
        BenchUi ui;
        BenchSettings store;
        const Texts texts{ui, store};
        std::string print =
            "\r\n" + fillPlaceholders(texts.ResText(2536), {{"XrrrX", "1"}, {"XcccX", "1"}}) + "\r\n \r\n";
        for (int i = 1; i <= 10; ++i) {
            const std::string who = rightText(std::to_string(i), 3) + " Racer " + std::to_string(i);
            print += fillPlaceholders(texts.ResText(2537), {{"X###X", rightText(std::to_string(i), 3)},
                                                            {"XnnnX", who + std::string(25 - who.size(), ' ')},
                                                            {"XtttX", "  55.37"}}) +
                     "\r\n";
        }
        print += " \r\n";
        std::ofstream log(timingLogPath(race.race), std::ios::binary | std::ios::trunc);
        std::uint64_t sinceput = 0;
        int putBib = kLogRacers / 2 + 1;
        while (logBytes < size) {
            log << print;
            logBytes += print.size();
            sinceput += print.size();
            if (puts && sinceput >= 36 * 1024) {
                const std::string put = racerInGateLogLine(texts, Course::Blue, putBib) + "\r\n";
                log << put;
                logBytes += put.size();
                sinceput = 0;
                putBib = putBib == kLogRacers ? kLogRacers / 2 + 1 : putBib + 1;
            }
        }
        must(static_cast<bool>(log), "the log is not written");
    }
    void restore() const {
        std::ofstream(race.race, std::ios::binary) << raceBytes;
        std::ofstream(raceSiblingPath(race.race, "VXL"), std::ios::binary) << racerBytes;
    }
};

// The process's peak resident memory so far, in megabytes.
double peakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_SetUpAfterLog(benchmark::State& state) {
    const auto megabytes = static_cast<std::uint64_t>(state.range(0));
    LongLogRace race(megabytes, state.range(1) != 0);
    ProcessorUs spent, read, lines;
    for (auto _ : state) {
        state.PauseTiming();
        race.restore();
        {
            // The log's bytes read once, a megabyte at a time.
            const auto before = processorUs();
            std::ifstream in(timingLogPath(race.race.race), std::ios::binary);
            std::vector<char> piece(1 << 20);
            std::uint64_t sum = 0;
            while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
                sum += static_cast<unsigned char>(piece[static_cast<std::size_t>(in.gcount()) - 1]);
                if (!in) break;
            }
            benchmark::DoNotOptimize(sum);
            read += processorUs() - before;
        }
        {
            // Its lines cut out one by one, nothing made of them.
            const auto before = processorUs();
            std::uint64_t offset = 0, count = 0;
            readLogLinesFrom(race.race.race, offset, [&](std::string_view bytes) {
                for (std::size_t at = 0; at < bytes.size(); at = lineEndAt(bytes, at) + 2) ++count;
            });
            benchmark::DoNotOptimize(count);
            lines += processorUs() - before;
        }
        if (!timedSetUp(state, race.race.race, kLogRacers, spent, nullptr)) return;
    }
    const double n = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["log_mb"] = static_cast<double>(race.logBytes) / (1 << 20);
    state.counters["cpu_us"] = spent.total / n;
    state.counters["user_us"] = spent.user / n;
    state.counters["system_us"] = spent.system / n;
    state.counters["read_us"] = read.total / n;
    state.counters["lines_us"] = lines.total / n;
    state.counters["cpu_per_read"] = spent.total / std::max(read.total, 1.0);
    state.counters["peak_mb"] = peakMb();
}
// A smoke run sets up behind a megabyte of log only.
BENCHMARK(BM_SetUpAfterLog)
    ->ArgsProduct({benchSmoke() ? std::vector<std::int64_t>{1} : std::vector<std::int64_t>{1, 10, 100}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
