// Loading 999 racers into a category from each text format: what the
// operator waits on after picking the file.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_race.h"
#include "common/boxes.h"
#include "common/text_routines.h"
#include "exchange/racer_import.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"

namespace {

using namespace vexal;

// Answers every box at once: no para question, the summary closed, an
// input box with its default.
class SilentUi : public BenchUi {
public:
    // The base class would give an empty answer here, because its typed text is never set; this
    // one hands back the default text the box was asked with.
    InputBoxAnswer showInputBox(const InputBoxRequest& r) override { return {0, r.defaultText, -1}; }
};

// Every lookup yields the caller's default and every save is dropped, so no load can change the
// settings the next one sees.
class NoSettings : public SettingsStore {
public:
    std::string getSetting(const std::string&, const std::string&, const std::string& d) const override { return d; }
    void saveSetting(const std::string&, const std::string&, const std::string&) override {}
};

// No window: the load runs to its end.
struct NoProgress : ImportProgress {
    bool showProgress(int, int) override { return true; }
    void closeProgress() override {}
};

// Everything one import needs, built in declaration order: texts need the ui and settings, boxes
// need those and the errors, and the import comes last because it takes the members above it.
// Moving a member can hand out something not yet constructed.
struct ImportFixture {
    std::filesystem::path dir;
    SilentUi ui;
    NoSettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    RaceSettings race;
    std::string chosen;
    NoProgress progress;
    // The file dialog answers with the file chosen; no wizard and no live
    // link in a benchmark.
    struct ChosenFile final : ImportServices {
        // Bound while the fixture is still being constructed, which works because the constructor
        // only stores the reference. The chosen path is read at each openFile, so a benchmark can
        // set it after the fixture exists.
        ImportFixture& f;
        explicit ChosenFile(ImportFixture& fixture) : f(fixture) {}
        std::optional<std::string> openFile(const std::string&, const std::string&, const std::string&) override {
            return f.chosen;
        }
        bool transmitRoster(int, LoadWizardWindow&) override { return false; }
    } services{*this};
    struct NoWizard final : LoadWizardWindow {
        void setFormVisible(bool) override {}
    } noWizard;
    RacerImport import{race, boxes, settings, services, progress};

    ImportFixture() {
        dir = std::filesystem::temp_directory_path() / ("vexal-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        race.RaceFilePath = (dir / "Bench.cfg").string();
        race.NumCats = 1;
        // Two entries, so that category 1 has its place at index 1, as in oneCategoryRace.
        race.Cats.resize(2);
        race.cat(1).CatBibList = "1-999";
        race.cat(1).CatCodex = "NAT";
        // Pairs of start column and width. BM_ImportFixedColumns fills 1 to 40, 45 to 47 and 50 to
        // 54; the pair at 63 lies beyond its 54-character lines.
        race.RacerLoadCols = {1, 40, 45, 3, 63, 3, 50, 5};
        auto f = RacerFile::open((dir / "Bench.VXL").string(), 1, true);
        // Bibs 1 to 999 each get a blank record before any load; a failed write throws and ends
        // the benchmark.
        for (int bib = 1; bib <= 999; ++bib) mustWrite(f->PutRacerRec(bib, RacerRec()));
    }
    ~ImportFixture() {
        // With an error code the removal reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = (dir / name).string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a load opens it. Binary mode keeps the line ends as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // One whole load into category 1. The benchmarks pass 2 for fixed columns and 3 for comma
    // files. In the lines of BM_ImportCommaFieldNumbers, field 2 is the name, 1 the bib and 3 the
    // text SKI.
    void load(int format) {
        std::string folder;
        import.LoadRacers(folder, 1, format, {"2", "1", "3"}, noWizard);
    }
};

std::string name(int bib) {
    return "Racer" + std::to_string(bib) + "  Given Name";
}

void BM_ImportFixedColumns(benchmark::State& state) {
    ImportFixture fx;
    std::string text;
    for (int bib = 1; bib <= 999; ++bib) {
        // Each line starts as 54 blanks and the fields are laid over it: for bib 7 the name goes
        // in from column 1, the 7 into the three columns from 45, SKI from 50.
        std::string line = PutField(std::string(54, ' '), name(bib), 1, 40);
        line = PutField(line, PutRight("", std::to_string(bib), 3), 45, 3);
        text += PutField(line, "SKI", 50, 5) + "\r\n";
    }
    fx.chosen = fx.write("racers.txt", text);
    // The text is built and written before the loop, so only loads are timed. Loads after the
    // first meet the records the previous one left.
    for (auto _ : state) fx.load(2);
    state.SetItemsProcessed(state.iterations() * 999);
}

// The quoted name holds a comma of its own, so a line has three fields only if the quotes are
// honoured; cutting at each comma would give four.
void BM_ImportCommaFieldNumbers(benchmark::State& state) {
    ImportFixture fx;
    std::string text;
    for (int bib = 1; bib <= 999; ++bib) text += std::to_string(bib) + ",\"" + name(bib) + ", Jr\",SKI\r\n";
    fx.chosen = fx.write("racers.csv", text);
    for (auto _ : state) fx.load(3);
    state.SetItemsProcessed(state.iterations() * 999);
}

// Same format number as the plain comma file, but the first line names the columns. Each racer
// line has eight values and six empty fields, matching the 14 headings.
void BM_ImportStandardHeading(benchmark::State& state) {
    ImportFixture fx;
    std::string text = "Pos,Bib,Card,Cat,Name,Birth,Team,Club,Time1,Time2,Total,Points,Class,Factor\r\n";
    for (int bib = 1; bib <= 999; ++bib)
        text += std::to_string(bib) + "," + std::to_string(bib) + ",12345,U16," + name(bib) + ",1990,CAN,SKI,,,,,,\r\n";
    fx.chosen = fx.write("results.csv", text);
    for (auto _ : state) fx.load(3);
    state.SetItemsProcessed(state.iterations() * 999);
}

// A file of a few racers repeated line after line (an export appended to
// itself, 60 MB of 20 bibs): each line is read, each racer written once.
void BM_ImportTwentyRacersRepeated(benchmark::State& state) {
    ImportFixture fx;
    const auto lines = static_cast<int>(state.range(0));
    std::string text;
    for (int k = 0; k < lines; ++k) {
        const int bib = k % 20 + 1;
        text += std::to_string(bib) + ",\"" + name(bib) + ", Jr\",SKI\r\n";
    }
    fx.chosen = fx.write("racers.csv", text);
    for (auto _ : state) fx.load(3);
    // Items here are lines read, not racers: the 100,000 lines registered below give each of the
    // 20 bibs 5,000 lines.
    state.SetItemsProcessed(state.iterations() * lines);
}

}  // namespace

BENCHMARK(BM_ImportTwentyRacersRepeated)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFixedColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCommaFieldNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportStandardHeading)->Unit(benchmark::kMillisecond);
