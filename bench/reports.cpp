// The utility reports on a full field: the analysis of competitors and the
// finish order report of one category of 999 racers timed through five
// intermediates and seven speed traps, from the operator's first answer to
// the last page written. The aim is well under a second each.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bench_race.h"
#include "common/boxes.h"
#include "common/error_state.h"
#include "common/page_writer.h"
#include "common/texts.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"
#include "reports/competitor_analysis.h"
#include "reports/finish_order.h"
#include "support/fixed_header.h"
#include "support/recorded_report_windows.h"
#include "timing/replay.h"

namespace vexal {
namespace {

// The operator: category 1 and no other, Yes to going on, limits 5 and 60,
// Finish on the first racer's statistics, the report in finish order and the
// total, no copy.
class ReportOperator : public ReplayUi {
public:
    ReportOperator() : ReplayUi(sink_) {}
    // Prompts are matched by a fragment of their text and the answer is a button position counted
    // from 1. The specific questions come first, because the search for a Yes caption further down
    // would otherwise answer any of them that offers one.
    int showButtonBox(const ButtonBoxRequest& r) override {
        const std::string& p = r.prompt;
        if (p.find("Another Category") != std::string::npos) return 1;         // No
        if (p.find("sorted in the following") != std::string::npos) return 2;  // RANK
        if (p.find("which report") != std::string::npos) return 2;             // TOTAL
        if (p.find("Copy Report") != std::string::npos) return 1;              // No
        // Yes is found by its caption, not by a fixed place: if it is the second caption the
        // answer is 2. A box without it gets 0.
        for (int k = 0; k < 4; ++k)
            if (r.captions[k] == "&Yes") return k + 1;
        return 0;
    }
    // The first number is the button, the second part the typed text. Any prompt that matches none
    // of the fragments gets the race name.
    InputBoxAnswer showInputBox(const InputBoxRequest& r) override {
        const std::string& p = r.box.prompt;
        if (p.find("Category Number") != std::string::npos) return {1, "1"};
        if (p.find("minimum") != std::string::npos) return {1, "5"};
        if (p.find("maximum") != std::string::npos) return {1, "60"};
        return {1, "Giant Slalom"};
    }
    int showLongMessage(const std::vector<std::string>&) override { return 1; }

private:
    // No file is opened on this stream, so text written to it is dropped and costs no disk time.
    std::ofstream sink_;
};

// Members are built in the order declared and later ones hold on to earlier ones, so texts must
// follow ui and store, and util must stay last.
struct ReportBench {
    std::filesystem::path dir;
    ReportOperator ui;
    ReplaySettings store;
    ReplayClock clock;
    ErrorState errors;
    Texts texts{ui, store};
    Boxes boxes{ui, texts, errors};
    test::FixedHeader raceHeader;
    // The writer's yes-or-no question is answered without a box; the program passes
    // printerMarginQuestion here.
    ReportWriter writer{store, [] { return true; }, raceHeader};
    RaceSettings race;
    test::RecordedReportWindows windows;
    UtilityReports util{race, boxes, clock, writer, windows};

    explicit ReportBench(int n) {
        // The benchmark functions run several times in one process, so the counter keeps their
        // folders apart, and the process id separates parallel runs.
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("vexal-bench-reports-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(dir);
        texts.LoadButtonTexts();
        race.RaceFilePath = (dir / "GS.cfg").string();
        race.NumCats = 1;
        race.CatsCreated = 1;
        race.CurRun = 1;
        race.StartTrigger = "Y";
        race.IntCount = 5;
        race.TimerLayout.FracLen = 2;
        for (double& d : race.TrapDistance) d = 20;
        // Two entries for one category, since categories are numbered from 1.
        race.Cats.assign(2, CategorySettings{});
        race.cat(1).CatBibList = "1-" + std::to_string(n);
        race.cat(1).CatRacers = static_cast<std::int16_t>(n);
        race.CurCat[0] = 1;
        mustWrite(SaveRaceHdr(race, Course::Blue));
        for (int bib = 1; bib <= n; ++bib) {
            RacerRec r;
            r.Bib = rightText(std::to_string(bib), 4);
            // Three characters hold start numbers up to 999, the largest field registered below.
            r.Start1 = rightText(std::to_string(bib), 3);
            r.Cat = "  1";
            r.Name = fitText("Racer " + std::to_string(bib), 30);
            r.NatClb = "AUT  ";
            r.S1Tod = 36000 + 30.0 * bib;
            // The pace runs from 1.0 to 1.1992 and scatters the ranking against bib order. Bib 1
            // gets 1.0074 and finishes in 72.53. The remainders repeat after 997 bibs, so in the
            // full field 998 ties with 1 and 999 with 2.
            const double pace = 1.0 + static_cast<double>((bib * 37) % 997) / 5000.0;
            // Index 0 is the start, 1 to 5 are the intermediates and 6 is the finish: 6 times 12
            // gives the 72 seconds used for the total.
            for (std::size_t k = 0; k <= 6; ++k) {
                r.Sect[k].IntSec = fitText(secondsText(12.0 * static_cast<double>(k) * pace, 2), 9);
                r.Sect[k].IntDif = fitText(secondsText(12.0 * pace, 2), 9);
                r.Sect[k].IntTod = r.S1Tod + 12.0 * static_cast<double>(k) * pace;
                r.Sect[k].TrapTod = r.Sect[k].IntTod + 0.5;
                // Speeds stay between 60 and 99: bib 5 at index 6 gives 41 % 40 = 1, so 61.0.
                r.Sect[k].TrapSpd = fitText(std::to_string(60 + (bib * 7 + static_cast<int>(k)) % 40) + ".0", 6);
            }
            r.E1Sec = fitText(secondsText(72.0 * pace, 2), 9);
            r.Total = r.TotalKey = r.E1Sec;
            r.F1Tod = r.S1Tod + 72.0 * pace;
            r.FinFlg = 1;
            mustWrite(WriteRacerRec(race, bib, r));
        }
    }
    ~ReportBench() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_AnalyzeCompetitors(benchmark::State& state) {
    // The race files are written here, outside the timed loop, and every iteration works on the
    // same ones.
    ReportBench bench(static_cast<int>(state.range(0)));
    CompetitorAnalysis analysis(bench.util);
    for (auto _ : state)
        if (!analysis.AnalyzeCompetitors()) state.SkipWithError("the analysis did not finish");
    state.counters["racers"] = static_cast<double>(state.range(0));
}

void BM_FinishOrderReport(benchmark::State& state) {
    ReportBench bench(static_cast<int>(state.range(0)));
    FinishOrder report(bench.util);
    for (auto _ : state) report.FinishOrderReport();
    state.counters["racers"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_AnalyzeCompetitors)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishOrderReport)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexal
