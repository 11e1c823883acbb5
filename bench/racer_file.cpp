// All 999 racers of a racer file read and written, one racer at a time (the
// file opened and closed around each record, as the timing routines do) and
// in one open loop (as the run lists and start lists do).

#include "racefiles/racer_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench_race.h"
#include "racefiles/racer_file_by_path.h"

namespace {

using namespace vexal;

// Times record access on a scratch file that each file benchmark builds for itself before its
// timed loop and removes when it returns. Two benchmarks go by path for each bib, two hold one
// open file for a whole sweep, and the last works on a memory buffer alone, so the codec's share
// can be set against the file's.
struct RacerFileFixture {
    std::filesystem::path dir;
    std::string vxl;

    RacerFileFixture() {
        // The random suffix keeps two runs at the same time from sharing a folder, which either
        // would delete at its end.
        dir = std::filesystem::temp_directory_path() / ("vexal-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        vxl = (dir / "Bench.VXL").string();
        auto f = RacerFile::open(vxl, 1, true);
        for (int bib = 1; bib <= 999; ++bib) mustWrite(f->PutRacerRec(bib, racer(bib)));
    }
    ~RacerFileFixture() {
        // With an error code remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static RacerRec racer(int bib) {
        RacerRec r;
        r.Bib = std::to_string(bib);
        r.Name = "Racer " + std::to_string(bib);
        r.S1Tod = 36000 + bib;
        r.E1Sec = "00061.23";
        return r;
    }
};

void BM_ReadEachRacer(benchmark::State& state) {
    RacerFileFixture fx;
    for (auto _ : state) {
        for (int bib = 1; bib <= 999; ++bib) benchmark::DoNotOptimize(ReadRacerRec(fx.vxl, 1, bib));
    }
    // One iteration handles 999 records, so the reported rate is per racer, not per sweep.
    state.SetItemsProcessed(state.iterations() * 999);
}

void BM_WriteEachRacer(benchmark::State& state) {
    RacerFileFixture fx;
    // Built once outside the timing; all 999 slots receive this same record, whose Bib is "1".
    RacerRec r = RacerFileFixture::racer(1);
    for (auto _ : state) {
        for (int bib = 1; bib <= 999; ++bib) benchmark::DoNotOptimize(WriteRacerRec(fx.vxl, 1, bib, r));
    }
    state.SetItemsProcessed(state.iterations() * 999);
}

void BM_ReadAllInOneOpenLoop(benchmark::State& state) {
    RacerFileFixture fx;
    for (auto _ : state) {
        // Opened inside the loop, so each sweep's time includes one open.
        auto f = RacerFile::open(fx.vxl, 1, false);
        for (int bib = 1; bib <= 999; ++bib) benchmark::DoNotOptimize(f->GetRacerRec(bib));
    }
    state.SetItemsProcessed(state.iterations() * 999);
}

void BM_ReadAndWriteAllInOneOpenLoop(benchmark::State& state) {
    RacerFileFixture fx;
    for (auto _ : state) {
        auto f = RacerFile::open(fx.vxl, 1, false);
        for (int bib = 1; bib <= 999; ++bib) {
            auto r = f->GetRacerRec(bib);
            // From the second sweep on the field already holds this value.
            r->Start2 = "  1";
            benchmark::DoNotOptimize(f->PutRacerRec(bib, *r));
        }
    }
    state.SetItemsProcessed(state.iterations() * 999);
}

BENCHMARK(BM_ReadEachRacer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteEachRacer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllInOneOpenLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWriteAllInOneOpenLoop)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_DecodeEncodeOnly(benchmark::State& state) {
    std::uint8_t buf[vexal::RacerRec::kSize];
    // Gives the first decode a valid record to read.
    vexal::encodeRacerRec(vexal::RacerRec(), buf);
    for (auto _ : state) {
        vexal::RacerRec r = vexal::decodeRacerRec(buf);
        vexal::encodeRacerRec(r, buf);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecodeEncodeOnly);

}  // namespace
