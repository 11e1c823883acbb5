// Ranking on a full field: a category loaded for timing from real race and
// racer files, then every racer finished and filed one by one (best and
// top-ranked lists, race file, finish and section ranks). The cost of one
// finish must stay linear in the field, never grow with its square: compare
// the per-finish figures of the 100, 300 and 999 racer runs.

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
    void deleteSetting(const std::string& section, const std::string& key) override {
        values_.erase(section + "/" + key);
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

BENCHMARK(BM_LoadCategory)->Arg(100)->Arg(300)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankFinishesOneByOne)->Arg(100)->Arg(300)->Arg(999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexal
