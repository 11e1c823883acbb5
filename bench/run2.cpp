// Run 2 on a full field: the operator starts run 2 of a race whose category
// of 999 racers has finished run 1 (run-1 finish order with the 30 fastest
// reversed, non-finishers taken along, the plan confirmed), then the first
// category is loaded for timing and its run-2 start list built from run 1.
// The operator waits on both: well under 100 ms together is the aim. Every
// iteration starts again from the race as run 1 left it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_race.h"
#include "common/time_routines.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "racefiles/record_io.h"
#include "ranking/ranking.h"
#include "ranking/run2_order.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"

namespace vexal {
namespace {

// No main menu and no live link in a benchmark: the plan and the live
// results have nowhere to go.
struct NoSurroundings final : Run2SetupHooks {
    void showPlan(const std::vector<std::string>&) override {}
    void hidePlan() override {}
    void resetLiveState() override {}
};

// The race of one category of n racers, every one done with run 1; the
// operator answers Yes to every question and 30 to every number.
struct Run2Bench : BenchRace {
    NoSurroundings surroundings;
    std::unique_ptr<Run2Setup> setup;
    std::vector<std::uint8_t> raceBytes, racerBytes;
    int n;

    explicit Run2Bench(int racers) : BenchRace("run2"), n(racers) {
        ui.yes = true;
        ui.typed = "30";
        oneCategoryRace(s, dir, 1, "1-" + std::to_string(n));
        s.ChannelCodes[kChanStart] = "C0 ";
        s.Cats[1].CatRacers = static_cast<std::int16_t>(n);
        s.NextStartPos[0] = static_cast<std::int16_t>(n);
        mustWrite(SaveRaceHdr(s, Course::Blue));
        // Run 1: times spread over the field, every 25th racer out with a status.
        for (int bib = 1; bib <= n; ++bib) {
            RacerRec r = benchRacer(bib, bib, 1);
            r.FinFlg = 1;
            if (bib % 25 == 0) {
                r.Stat1 = bib % 50 == 0 ? "DNF" : "DSQ";
            } else {
                const double t = 55.0 + static_cast<double>((bib * 37) % 997) / 100.0;
                r.E1Sec = fitText(secondsText(t, 2), 9);
                r.Total = fitText(SecsToMinSec(t, 2), 9);
                r.TotalKey = r.E1Sec;
            }
            mustWrite(WriteRacerRec(s, bib, r));
        }
        raceBytes = fileio::readWholeFile(s.RaceFilePath, 64ull << 20).value();
        racerBytes = fileio::readWholeFile(racerFilePath(s.RaceFilePath), 64ull << 20).value();
        openRanking();
        setup = std::make_unique<Run2Setup>(s, boxes, clock, surroundings);
    }

    // The race as run 1 left it, opened with run control about to start run 2.
    void backToRunOne() {
        mustWrite(fileio::replaceFile(s.RaceFilePath, raceBytes));
        mustWrite(fileio::replaceFile(racerFilePath(s.RaceFilePath), racerBytes));
        mustWrite(LoadRaceHdr(s, 0, Course::Blue, 36000).status());
        s.CurRun = 2;
    }
};

void BM_Run2OrderAndStartList(benchmark::State& state) {
    Run2Bench race(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        race.backToRunOne();
        state.ResumeTiming();
        if (race.setup->Run2Order() != 0) state.SkipWithError("run 2 was not set up");
        race.ranking->BuildRunList(Course::Blue, 1);
    }
    state.counters["racers"] = static_cast<double>(race.n);
    state.counters["listed"] = static_cast<double>(race.blue.StartCount);
}

void BM_Run2StartListReload(benchmark::State& state) {
    Run2Bench race(static_cast<int>(state.range(0)));
    race.backToRunOne();
    if (race.setup->Run2Order() != 0) state.SkipWithError("run 2 was not set up");
    for (auto _ : state) race.ranking->BuildRunList(Course::Blue, 1);
    state.counters["listed"] = static_cast<double>(race.blue.StartCount);
}

BENCHMARK(BM_Run2OrderAndStartList)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Run2StartListReload)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexal
