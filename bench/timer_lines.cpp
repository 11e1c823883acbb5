// 100,000 ALGE Timy lines through the line cutting and parsing the timing
// loop runs on every line: whole lines out of arriving bytes, channel code,
// time of day, whole units.

#include "devices/timer_lines.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "devices/line_cutter.h"
#include "devices/timer_catalogue.h"

namespace {

constexpr int LineCount = 100000;

// " 0001 C0  10:04:55.6513 00" and a CR, as the Timy sends them.
std::string timyStream() {
    std::string out;
    out.reserve(static_cast<std::size_t>(LineCount) * 27);
    char buf[64];
    for (int i = 0; i < LineCount; ++i) {
        const int t = 36000 + i / 3;
        std::snprintf(buf, sizeof buf, " %04d C%d  %02d:%02d:%02d.%04d 00\r", i % 10000, i % 2, t / 3600, t / 60 % 60,
                      t % 60, (i * 37) % 10000);
        out += buf;
    }
    return out;
}

void TimyLinesCutAndParsed(benchmark::State& state) {
    const std::string stream = timyStream();
    vexal::RaceHeaderFields timer;
    vexal::applyTimerModel(timer, *std::ranges::find(vexal::timerCatalogue(), "Timy", &vexal::TimerModelRow::code));
    const vexal::LineRules rules{.eol = timer.TimerEol};
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        vexal::LineCutter cutter;
        std::int64_t sum = 0;
        int lines = 0;
        for (std::size_t pos = 0; pos < stream.size(); pos += chunk) {
            cutter.push(std::string_view(stream).substr(pos, chunk));
            while (auto line = cutter.nextLine(rules)) {
                const std::string channel = vexal::PulseChannel(timer, *line);
                sum += vexal::timeOfDayUnits(vexal::PulseTimeOfDay(timer, *line)) + channel[1];
                ++lines;
            }
        }
        if (lines != LineCount) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}
// Bytes as a serial port delivers them (a few at a time) and as a TCP
// segment does (many lines at once).
BENCHMARK(TimyLinesCutAndParsed)->Arg(8)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
