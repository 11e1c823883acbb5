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
#include <map>
#include <memory>
#include <random>
#include <string>

#include "bench_race.h"
#include "common/boxes.h"
#include "common/clock.h"
#include "common/error_state.h"
#include "common/settings_store.h"
#include "common/texts.h"
#include "common/ui_port.h"
#include "courses/course_tables.h"
#include "courses/course_view.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"

namespace vexal {
namespace {

class QuietUi : public UiPort {
public:
    int showButtonBox(const ButtonBoxRequest&) override { return 0; }
    InputBoxAnswer showInputBox(const InputBoxRequest&) override { return {}; }
    std::optional<std::string> showListBox(const std::string&, const std::vector<std::string>&, int) override {
        return std::nullopt;
    }
    int showLongMessage(const std::vector<std::string>&) override { return 0; }
    bool boxOpen() const override { return false; }
    void showFlash(const FlashRequest&) override {}
    void hideFlash() override {}
    void showWarning(const std::string&) override {}
    void playSound(const std::string&) override {}
    void beep() override {}
};

class MapSettings : public SettingsStore {
public:
    std::string getSetting(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const override {
        auto it = values_.find(section + "/" + key);
        return it == values_.end() ? defaultValue : it->second;
    }
    void saveSetting(const std::string& section, const std::string& key, const std::string& value) override {
        values_[section + "/" + key] = value;
    }

private:
    std::map<std::string, std::string> values_;
};

class FixedClock : public Clock {
public:
    LocalDateTime now() const override { return {2026, 12, 12, 10, 0, 0, 0}; }
    std::int64_t monotonicMs() const override { return 0; }
};

// A race of one category of n racers in a fresh temporary folder.
struct BenchRace {
    std::filesystem::path dir;
    QuietUi ui;
    MapSettings store;
    FixedClock clock;
    ErrorState errors;
    Texts texts{ui, store};
    Boxes boxes{ui, texts, errors};
    NullCourseView view;
    RaceSettings s;
    CourseTables blue{Course::Blue};
    CourseTables red{Course::Red};
    std::unique_ptr<Ranking> ranking;
    int n;

    explicit BenchRace(int racers) : n(racers) {
        dir = benchFolder("ranking");
        oneCategoryRace(s, dir, 2, n > 1 ? "1-" + std::to_string(n - 1) + "," + std::to_string(n) : "1");
        s.ChannelCodes[kChanInt1] = "C2 ";
        SaveRaceHdr(s, Course::Blue);
        for (int bib = 1; bib <= n; ++bib) {
            RacerRec r;
            r.Bib = rightText(std::to_string(bib), 4);
            r.Start1 = rightText(std::to_string(bib), 3);
            r.Cat = "  1";
            r.Name = fitText("Racer " + std::to_string(bib), 30);
            WriteRacerRec(s, bib, r);
        }
        ranking = std::make_unique<Ranking>(s, blue, red, boxes, view, clock);
    }
    ~BenchRace() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Clears every racer's result so a run can finish them again.
    void resetResults() {
        auto file = RacerFile::open(racerFilePath(s.RaceFilePath), 1, false);
        for (int bib = 1; bib <= n; ++bib) {
            RacerRec r = file->GetRacerRec(bib).value();
            r.E1Sec = r.Total = r.TotalKey = std::string(9, ' ');
            r.FinFlg = 0;
            file->PutRacerRec(bib, r);
        }
        s.best(Course::Blue).reset();
        SaveRaceHdr(s, Course::Blue);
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
    BenchRace race(static_cast<int>(state.range(0)));
    for (auto _ : state) race.ranking->BuildRunList(Course::Blue, 1);
    state.counters["racers"] = static_cast<double>(race.n);
}

void BM_RankFinishesOneByOne(benchmark::State& state) {
    BenchRace race(static_cast<int>(state.range(0)));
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
struct TwoCategoryRace {
    std::filesystem::path dir;
    QuietUi ui;
    MapSettings store;
    FixedClock clock;
    ErrorState errors;
    Texts texts{ui, store};
    Boxes boxes{ui, texts, errors};
    NullCourseView view;
    RaceSettings s;
    CourseTables blue{Course::Blue};
    CourseTables red{Course::Red};
    std::unique_ptr<Ranking> ranking;
    int n;

    explicit TwoCategoryRace(int perCategory) : n(perCategory) {
        dir = benchFolder("ranking-two");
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
            SaveRaceHdr(s, Course::Blue);
        }
        std::mt19937 rng(7);
        for (int bib = 1; bib <= 2 * n; ++bib) {
            const bool second = bib > n;
            const int start = second ? bib - n : bib;
            RacerRec r;
            r.Bib = rightText(std::to_string(bib), 4);
            r.Start1 = rightText(std::to_string(start), 3);
            r.Cat = second ? "  2" : "  1";
            r.Name = fitText("Racer " + std::to_string(bib), 30);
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
            WriteRacerRec(s, bib, r);
        }
        ranking = std::make_unique<Ranking>(s, blue, red, boxes, view, clock);
        ranking->BuildRunList(Course::Blue, 2);
    }
    ~TwoCategoryRace() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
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
