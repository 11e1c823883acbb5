// Ranking on a full field: a category loaded for timing from real race and
// racer files, then every racer finished and filed one by one (best and
// top-ranked lists, race file, finish and section ranks). The cost of one
// finish must stay linear in the field, never grow with its square: compare
// the per-finish figures of the 100, 300 and 999 racer runs. A racer of
// another category than the current one is ranked at a cost that stays flat
// in the field too (BM_RankRacerOfOtherCategory).

#include "ranking/ranking.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench_race.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"

namespace vexal {
namespace {

// A race of one category of n racers in a fresh temporary folder.
struct OneCategoryRace : BenchRace {
    int n;

    explicit OneCategoryRace(int racers) : BenchRace("ranking"), n(racers) {
        oneCategoryRace(s, dir, 2, n > 1 ? "1-" + std::to_string(n - 1) + "," + std::to_string(n) : "1");
        s.ChannelCodes[kChanInt1] = "C2 ";
        mustWrite(SaveRaceHdr(s, Course::Blue));
        for (int bib = 1; bib <= n; ++bib) mustWrite(WriteRacerRec(s, bib, benchRacer(bib, bib, 1)));
        openRanking();
    }

    // Clears every racer's result so a run can finish them again.
    void resetResults() {
        auto file = RacerFile::open(racerFilePath(s.RaceFilePath), 1, false);
        for (int bib = 1; bib <= n; ++bib) {
            RacerRec r = file->GetRacerRec(bib).value();
            r.E1Sec = r.Total = r.TotalKey = std::string(9, ' ');
            r.FinFlg = 0;
            mustWrite(file->PutRacerRec(bib, r));
        }
        s.best(Course::Blue).reset();
        mustWrite(SaveRaceHdr(s, Course::Blue));
    }

    // Finishes one racer as the finish pulse files him.
    void finish(int bib, double run) {
        RacerRec r = ranking->readRacer(bib);
        r.E1Sec = secondsText(run, 2);
        r.Total = r.E1Sec;
        r.TotalKey = r.E1Sec;
        r.FinFlg = 1;
        ranking->writeRacer(bib, r);
        std::string bibText = r.Bib;
        ranking->StoreEditedTime(Course::Blue, run, run, bib, bibText, r.Name);
    }
};

void BM_LoadCategory(benchmark::State& state) {
    OneCategoryRace race(static_cast<int>(state.range(0)));
    for (auto _ : state) race.ranking->BuildRunList(Course::Blue, 1);
    state.counters["racers"] = static_cast<double>(race.n);
}

void BM_RankFinishesOneByOne(benchmark::State& state) {
    OneCategoryRace race(static_cast<int>(state.range(0)));
    std::mt19937 rng(1);
    std::vector<int> order(static_cast<size_t>(race.n));
    for (int i = 0; i < race.n; ++i) order[static_cast<size_t>(i)] = i + 1;
    std::int64_t finishes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        race.resetResults();
        race.ranking->BuildRunList(Course::Blue, 1);
        std::shuffle(order.begin(), order.end(), rng);
        state.ResumeTiming();
        for (int bib : order) race.finish(bib, 55.0 + static_cast<double>(rng() % 600) / 100.0);
        finishes += race.n;
    }
    state.SetItemsProcessed(finishes);
    state.counters["per_finish"] =
        benchmark::Counter(static_cast<double>(finishes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Two categories of n racers each, five intermediates: the first has run
// (every racer with his five intermediate times and a finish), the second is
// current and half of it has run. A racer of the first category still on
// course passes an intermediate: his record is written and he is ranked,
// which makes his category current for the call and the second one current
// again afterwards. One iteration is one such pulse.
struct TwoCategoryRace : BenchRace {
    int n;

    explicit TwoCategoryRace(int perCategory) : BenchRace("ranking-two"), n(perCategory) {
        oneCategoryRace(s, dir, 2, "1-" + std::to_string(n));
        s.NumCats = 2;
        s.CatsCreated = 2;
        s.Cats.assign(3, CategorySettings{});
        for (int c = 1; c <= 2; ++c) {
            s.Cats[static_cast<size_t>(c)].CatBibList =
                std::to_string((c - 1) * n + 1) + "-" + std::to_string(c * n);
            s.Cats[static_cast<size_t>(c)].CatCodex = "NONE";
        }
        s.IntCount = 5;
        for (int k = 0; k < 5; ++k) s.ChannelCodes[static_cast<size_t>(kChanInt1 + k)] = "C" + std::to_string(2 + k) + " ";
        for (int c = 2; c >= 1; --c) {
            s.CurCat[0] = static_cast<std::int16_t>(c);
            mustWrite(SaveRaceHdr(s, Course::Blue));
        }
        std::mt19937 rng(7);
        for (int bib = 1; bib <= 2 * n; ++bib) {
            const bool second = bib > n;
            const int start = second ? bib - n : bib;
            RacerRec r = benchRacer(bib, start, second ? 2 : 1);
            if (!second || start <= n / 2) {
                double at = 0;
                for (int k = 1; k <= 5; ++k) {
                    at += 9.0 + static_cast<double>(rng() % 500) / 100.0;
                    r.Sect[static_cast<size_t>(k)].IntSec = fitText(secondsText(at, 2), 9);
                    r.SumSect[static_cast<size_t>(k)].SumSec = r.Sect[static_cast<size_t>(k)].IntSec;
                }
                at += 9.0 + static_cast<double>(rng() % 500) / 100.0;
                r.E1Sec = fitText(secondsText(at, 2), 9);
                r.Total = r.E1Sec;
                r.TotalKey = r.E1Sec;
                r.FinFlg = 1;
            }
            mustWrite(WriteRacerRec(s, bib, r));
        }
        openRanking();
        ranking->BuildRunList(Course::Blue, 2);
    }
};

void BM_RankRacerOfOtherCategory(benchmark::State& state) {
    TwoCategoryRace race(static_cast<int>(state.range(0)));
    int k = 0;
    for (auto _ : state) {
        // The last racers of the first category are the ones still on course.
        const int bib = race.n - (k % 10);
        const double at = 20.0 + static_cast<double>(k % 300) / 100.0;
        RacerRec r = race.ranking->readRacer(bib);
        r.Sect[2].IntSec = fitText(secondsText(at, 2), 9);
        r.SumSect[2].SumSec = r.Sect[2].IntSec;
        race.ranking->writeRacer(bib, r);
        race.ranking->IntRank(5, bib, at);
        ++k;
    }
    if (race.s.CurCat[0] != 2) state.SkipWithError("the second category is not current again");
    state.counters["racers"] = static_cast<double>(2 * race.n);
}

BENCHMARK(BM_RankRacerOfOtherCategory)->Arg(125)->Arg(250)->Arg(499)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCategory)->Arg(100)->Arg(300)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankFinishesOneByOne)->Arg(100)->Arg(300)->Arg(999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexal
