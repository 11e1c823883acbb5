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
// full) take about 4.7M of it. The counters user_us and system_us
// split each set-up's processor time.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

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
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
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

// The process's user and system processor time, in microseconds.
std::pair<double, double> processorUs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto us = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
    };
    return {us(u.ru_utime), us(u.ru_stime)};
}

void setUp(benchmark::State& state, Field field) {
    SetUpRace race(field);
    int onCourse = 0;
    double user = 0, system = 0;
    for (auto _ : state) {
        state.PauseTiming();
        race.restore();
        BenchUi ui;
        ui.yes = true;
        ReplayClock clock;
        clock.setMsOfDay((36060 + 10 * kRacers + 120) * 1000LL);
        auto rig = std::make_unique<TimingRig>(ui, clock);
        if (!rig->openRace(race.race.race).ok()) {
            state.SkipWithError("the race cannot be opened");
            return;
        }
        state.ResumeTiming();
        const auto before = processorUs();
        rig->session().Load();
        rig->session().Timer1();
        const auto after = processorUs();
        state.PauseTiming();
        user += after.first - before.first;
        system += after.second - before.second;
        if (rig->session().setUpFailed() || !rig->session().TimingActive) {
            state.SkipWithError("timing could not be set up");
            return;
        }
        onCourse = rig->blue().NumOnCourse();
        rig->session().Unload();
        rig.reset();
        state.ResumeTiming();
    }
    state.counters["on_course"] = onCourse;
    // The set-up's processor time split: the system's part is the kernel's
    // work for the reads of the race's files.
    const double n = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["user_us"] = user / n;
    state.counters["system_us"] = system / n;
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

}  // namespace
