// A valid race's timer lines, mutated at random and replayed: every replay
// ends, and every racer whose lines all came before the first mutated line
// keeps the record a clean run gives him. The seed of each run is printed
// with a failure, so that it can be run again alone (VEXAL_FUZZ_SEED=n).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "racefiles/racer_file.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TempDir;
using test::tod;

constexpr int Racers = 5;

// Racer i starts when racer i - 1 has finished: each racer's lines are his own.
std::int64_t startOf(int bib) {
    return tod(10, 1, 0) + (bib - 1) * 80 * 100000 + bib * 317;
}
std::int64_t finishOf(int bib) {
    return startOf(bib) + 61 * 100000 + bib * 4321;
}

struct Line {
    int bib;
    std::string text;
};

std::vector<Line> cleanLines() {
    test::TimerSimulator timy("Timy");
    std::vector<Line> out;
    for (int bib = 1; bib <= Racers; ++bib) {
        out.push_back({bib, timy.pulseText("C0", startOf(bib))});
        out.push_back({bib, timy.pulseText("C1", finishOf(bib))});
    }
    return out;
}

std::string recordOf(const std::string& raceFile, int bib) {
    const std::string all = TempDir::readFile(racerFilePath(raceFile));
    const std::size_t at = static_cast<std::size_t>(bib - 1) * RacerRec::kSize;
    return all.size() >= at + RacerRec::kSize ? all.substr(at, RacerRec::kSize) : std::string();
}

int replayLines(const std::string& raceFile, const std::string& linesFile, const std::vector<std::string>& lines,
                std::string& err) {
    std::string file;
    for (const auto& l : lines) file += l + "\r\n";
    TempDir::writeFile(linesFile, file);
    std::ostringstream out, errs;
    const int rc = replayMain({raceFile, linesFile}, out, errs);
    err = errs.str();
    return rc;
}

// One mutation of the lines at line index k; the index of the first line it
// changed comes back (lines before it are as they were).
std::size_t mutate(std::vector<std::string>& lines, std::mt19937& rng) {
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % std::max<std::size_t>(n, 1)); };
    const std::size_t k = pick(lines.size());
    std::string& l = lines[k];
    static const std::string bytes = std::string("0123456789:. CX\r\n\t") + '\0' + "\x7f\xff";
    switch (rng() % 9) {
        case 0:  // one character replaced
            if (!l.empty()) l[pick(l.size())] = bytes[pick(bytes.size())];
            break;
        case 1:  // one character dropped
            if (!l.empty()) l.erase(pick(l.size()), 1);
            break;
        case 2:  // one character added
            l.insert(pick(l.size() + 1), 1, bytes[pick(bytes.size())]);
            break;
        case 3:  // the line cut short
            l.resize(pick(l.size() + 1));
            break;
        case 4:  // the line sent twice
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k), l);
            break;
        case 5:  // the line lost
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        case 6:  // a time no clock shows
            if (l.size() >= 23) l.replace(10, 2, std::to_string(24 + pick(76)));
            break;
        case 7:  // a line of noise before it
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k),
                         std::string(pick(40), bytes[pick(bytes.size())]));
            break;
        default:  // the channel changed
            if (l.size() >= 8) l[7] = static_cast<char>('0' + pick(10));
            break;
    }
    return k;
}

// The 200 runs go in blocks of 50 seeds, each a row of its own that runs
// beside the others.
constexpr int SeedBlocks = 4;
constexpr int SeedsPerBlock = 50;

class ReplayFuzzSeeds : public testing::TestWithParam<int> {};

TEST_P(ReplayFuzzSeeds, MutatedLinesNeverHangAndNeverTouchEarlierRacers) {
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{.racers = Racers, .maxOnCourse = 70});
    const std::string race = TempDir::readFile(raceFile);
    const std::string racers = TempDir::readFile(racerFilePath(raceFile));
    const std::string log = TempDir::readFile(timingLogPath(raceFile));
    auto restore = [&] {
        TempDir::writeFile(raceFile, race);
        TempDir::writeFile(racerFilePath(raceFile), racers);
        TempDir::writeFile(timingLogPath(raceFile), log);
    };

    const std::vector<Line> clean = cleanLines();
    std::vector<std::string> cleanTexts;
    for (const auto& l : clean) cleanTexts.push_back(l.text);
    std::string err;
    ASSERT_EQ(replayLines(raceFile, dir.file("lines.txt"), cleanTexts, err), 0) << err;
    std::vector<std::string> expected(Racers + 1);
    for (int bib = 1; bib <= Racers; ++bib) expected[static_cast<std::size_t>(bib)] = recordOf(raceFile, bib);

    const char* fixed = std::getenv("VEXAL_FUZZ_SEED");
    const unsigned first = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10))
                                 : 20261212u + static_cast<unsigned>(GetParam() * SeedsPerBlock);
    const int runs = fixed ? 1 : SeedsPerBlock;
    for (int run = 0; run < runs; ++run) {
        const unsigned seed = first + static_cast<unsigned>(run);
        SCOPED_TRACE("seed " + std::to_string(seed) + " (VEXAL_FUZZ_SEED=" + std::to_string(seed) + ")");
        std::mt19937 rng(seed);
        std::vector<std::string> lines = cleanTexts;
        std::size_t firstChanged = lines.size();
        for (unsigned m = 0, n = 1 + rng() % 3; m < n; ++m) firstChanged = std::min(firstChanged, mutate(lines, rng));
        restore();
        const int rc = replayLines(raceFile, dir.file("lines.txt"), lines, err);
        EXPECT_TRUE(rc == 0 || rc == 5) << "exit " << rc << ": " << err;
        // Racers whose lines all came before the first change are as a clean run left them.
        for (int bib = 1; bib <= Racers; ++bib) {
            const std::size_t last = static_cast<std::size_t>(2 * bib - 1);
            if (last >= firstChanged) break;
            EXPECT_EQ(recordOf(raceFile, bib), expected[static_cast<std::size_t>(bib)]) << "racer " << bib;
        }
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(ReplayFuzz, ReplayFuzzSeeds, testing::Range(0, SeedBlocks));

}  // namespace
}  // namespace vexal
