// A whole run of 999 racers on a course with five intermediates replayed
// through the timing path of vexal-replay: every start, intermediate and
// finish line of a Timy taken one per tick, dispatched, written to the racer
// file and logged. Reports microseconds per line and the peak memory.
// With VEXAL_BENCH_RACE_DIR set, the race and its lines are written to that
// folder and kept there, for vexal-replay under strace or a profiler.

#include "timing/replay.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "devices/timer_catalogue.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "reports/timing_log.h"

#if defined(__unix__)
#include <sys/resource.h>
#endif

namespace {

using namespace vexal;

constexpr int Racers = 999;
constexpr int Intermediates = 5;

std::string bibField(int value, int width) {
    std::string t = std::to_string(value);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(t.size()))), ' ') + t;
}

// A Timy line: bib field, channel, time of day with four decimals.
std::string timyLine(const std::string& channel, std::int64_t units) {
    const std::int64_t tenThousandths = units / 10;
    char buf[64];
    std::snprintf(buf, sizeof buf, " 0000 %-3s %02lld:%02lld:%02lld.%04lld 00", channel.c_str(),
                  static_cast<long long>(tenThousandths / 36000000),
                  static_cast<long long>(tenThousandths / 600000 % 60),
                  static_cast<long long>(tenThousandths / 10000 % 60), static_cast<long long>(tenThousandths % 10000));
    return buf;
}

struct ReplayFixture {
    std::filesystem::path dir;
    std::string race, lines;
    std::string raceBytes, racerBytes;
    std::size_t lineCount = 0;

    bool keep = false;

    ReplayFixture() {
        if (const char* kept = std::getenv("VEXAL_BENCH_RACE_DIR"); kept && *kept) {
            dir = kept;
            keep = true;
        } else {
            dir = std::filesystem::temp_directory_path() /
                  ("vexal-bench-replay-" + std::to_string(std::random_device{}()));
        }
        std::filesystem::create_directories(dir);
        race = (dir / "Bench.cfg").string();
        lines = (dir / "lines.txt").string();
        RaceSettings s;
        s.RaceFilePath = race;
        s.RaceType = 2;
        s.NumCats = 1;
        s.CatsCreated = 1;
        s.CurRun = 1;
        s.StartTrigger = "Y";
        s.ParaEvent = "0";
        applyTimerModel(s, *findTimerModel("Timy"));
        s.TimerComPort = "COM1 ";
        s.StartDelay = 5;
        s.FinishDelay = 0.3;
        s.StartInterval = 10;
        s.MaxOnCourse = 120;
        s.IntCount = Intermediates;
        s.ChannelCodes[kChanStart] = "C0 ";
        s.ChannelCodes[kChanFinish] = "C1 ";
        for (int n = 1; n <= Intermediates; ++n)
            s.ChannelCodes[static_cast<std::size_t>(kChanInt1 + n - 1)] = "C" + std::to_string(1 + n) + " ";
        s.SyncOffset = 36000;
        s.SyncStamp = 36000;
        s.Cats.assign(2, CategorySettings{});
        s.Cats[1].CatBibList = "1-999";
        s.Cats[1].CatCodex = "NONE";
        s.Cats[1].CatForerunner = "N";
        s.CurCat[0] = 1;
        s.NextStartPos[0] = 1;
        SaveRaceHdr(s, Course::Blue);
        for (int bib = 1; bib <= Racers; ++bib) {
            RacerRec r;
            r.Bib = bibField(bib, 4);
            r.Start1 = bibField(bib, 3);
            r.Cat = bibField(1, 3);
            r.Name = "Racer " + std::to_string(bib);
            r.Name.resize(30, ' ');
            WriteRacerRec(s, bib, r);
        }
        createEmptyTimingLog(race);

        // Racer i starts 10 s after racer i - 1 and passes a point every 9 s
        // and a little: at most two racers share a section.
        struct Event {
            std::int64_t at;
            std::string line;
        };
        std::vector<Event> events;
        for (int i = 0; i < Racers; ++i) {
            const std::int64_t start = (36000LL + 60 + 10LL * i) * 100000 + (i % 97) * 100;
            events.push_back({start, timyLine("C0", start)});
            std::int64_t at = start;
            for (int n = 1; n <= Intermediates + 1; ++n) {
                at += 900000 + (i * 7 + n) % 50 * 1000;
                events.push_back({at, timyLine(n <= Intermediates ? "C" + std::to_string(1 + n) : "C1", at)});
            }
        }
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
        std::ofstream out(lines, std::ios::binary);
        for (const auto& e : events) out << e.line << "\r\n";
        lineCount = events.size();
        raceBytes = read(race);
        racerBytes = read(raceSiblingPath(race, "VXL"));
    }
    ~ReplayFixture() {
        if (keep) {
            restore();
            return;
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream b;
        b << in.rdbuf();
        return b.str();
    }
    // Every iteration times the same untouched race.
    void restore() {
        std::ofstream(race, std::ios::binary) << raceBytes;
        std::ofstream(raceSiblingPath(race, "VXL"), std::ios::binary) << racerBytes;
        createEmptyTimingLog(race);
    }
};

long peakKb() {
#if defined(__unix__)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    return 0;
#endif
}

void BM_Replay999RacersFiveIntermediates(benchmark::State& state) {
    static ReplayFixture fixture;
    ReplaySummary last;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.restore();
        state.ResumeTiming();
        ReplayOptions options;
        options.raceFile = fixture.race;
        options.linesFile = fixture.lines;
        std::ostringstream err;
        if (runReplay(options, last, err) != 0) state.SkipWithError(err.str().c_str());
    }
    state.counters["lines"] = static_cast<double>(last.lines);
    state.counters["dispatched"] = static_cast<double>(last.dispatched);
    state.counters["ticks"] = static_cast<double>(last.ticks);
    state.counters["us_per_line"] = last.usPerLine;
    state.counters["peak_kb"] = static_cast<double>(peakKb());
}
BENCHMARK(BM_Replay999RacersFiveIntermediates)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
