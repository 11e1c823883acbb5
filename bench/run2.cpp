// Run 2 on a full field: the operator starts run 2 of a race whose category
// of 999 racers has finished run 1 (run-1 finish order with the 30 fastest
// reversed, non-finishers taken along, the plan confirmed), then the first
// category is loaded for timing and its run-2 start list built from run 1.
// The operator waits on both: well under 100 ms together is the aim. Every
// iteration starts again from the race as run 1 left it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_race.h"
#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "common/time_routines.h"
#include "courses/course_tables.h"
#include "courses/course_view.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "racefiles/record_io.h"
#include "ranking/ranking.h"
#include "ranking/run2_order.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"
#include "timing/replay.h"

namespace vexal {
namespace {

// The operator answers Yes to every question.
class YesUi : public ReplayUi {
public:
    YesUi() : ReplayUi(sink_) {}
    int showButtonBox(const ButtonBoxRequest& request) override {
        for (int k = 0; k < 4; ++k)
            if (request.captions[k] == "&Yes") return k + 1;
        return 0;  // a lone No: its cancel button answers Yes
    }

private:
    std::ofstream sink_;
};

struct Run2Bench {
    std::filesystem::path dir;
    YesUi ui;
    ReplaySettings store;
    ReplayClock clock;
    ErrorState errors;
    Texts texts{ui, store};
    Boxes boxes{ui, texts, errors};
    NullCourseView view;
    RaceSettings s;
    CourseTables blue{Course::Blue};
    CourseTables red{Course::Red};
    std::unique_ptr<Ranking> ranking;
    std::unique_ptr<Run2Setup> setup;
    std::vector<std::uint8_t> raceBytes, racerBytes;
    int n;

    explicit Run2Bench(int racers) : n(racers) {
        dir = benchFolder("run2");
        oneCategoryRace(s, dir, 1, "1-" + std::to_string(n));
        s.ChannelCodes[kChanStart] = "C0 ";
        s.Cats[1].CatRacers = static_cast<std::int16_t>(n);
        s.NextStartPos[0] = static_cast<std::int16_t>(n);
        SaveRaceHdr(s, Course::Blue);
        // Run 1: times spread over the field, every 25th racer out with a status.
        for (int bib = 1; bib <= n; ++bib) {
            RacerRec r;
            r.Bib = rightText(std::to_string(bib), 4);
            r.Start1 = rightText(std::to_string(bib), 3);
            r.Cat = "  1";
            r.Name = fitText("Racer " + std::to_string(bib), 30);
            r.FinFlg = 1;
            if (bib % 25 == 0) {
                r.Stat1 = bib % 50 == 0 ? "DNF" : "DSQ";
            } else {
                const double t = 55.0 + static_cast<double>((bib * 37) % 997) / 100.0;
                r.E1Sec = fitText(secondsText(t, 2), 9);
                r.Total = fitText(SecsToMinSec(t, 2), 9);
                r.TotalKey = r.E1Sec;
            }
            WriteRacerRec(s, bib, r);
        }
        raceBytes = fileio::readWholeFile(s.RaceFilePath).value();
        racerBytes = fileio::readWholeFile(racerFilePath(s.RaceFilePath)).value();
        ranking = std::make_unique<Ranking>(s, blue, red, boxes, view, clock);
        setup = std::make_unique<Run2Setup>(s, boxes, clock);
        setup->hooks.askSmallNumber = [](int, const std::string&) { return 30; };
    }
    ~Run2Bench() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The race as run 1 left it, opened with run control about to start run 2.
    void backToRunOne() {
        fileio::replaceFile(s.RaceFilePath, raceBytes);
        fileio::replaceFile(racerFilePath(s.RaceFilePath), racerBytes);
        LoadRaceHdr(s, 0, Course::Blue, 36000);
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
