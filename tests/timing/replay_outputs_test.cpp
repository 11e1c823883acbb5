// The benchmark race (a smaller field, same course, same lines) timed by the
// replay driver leaves the racer file, the race file and the timing log byte
// for byte as the golden copies in tests/timing/golden/: work on the speed of
// the timing path must never change what it writes. One category, and two
// categories with racers of the first still on course when the second starts.
//
// VEXAL_WRITE_GOLDEN=1 writes the golden copies from the code as it stands
// (only when a change of the outputs is meant).

#include "timing/replay.h"
#include "fixture_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "../../bench/replay_race.h"
#include "racefiles/race_file.h"
#include "reports/timing_log.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

std::string goldenPath(const std::string& name) {
    return std::string(VEXAL_FIXTURE_DIR) + "/../timing/golden/" + name;
}

// The racer file (a record for every possible bib, most of them blank) is
// kept as its size and a digest.
std::string digest(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char ch : bytes) {
        h ^= ch;
        h *= 1099511628211ULL;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%zu bytes, digest %016llx\n", bytes.size(), static_cast<unsigned long long>(h));
    return buf;
}

// The first byte where two outputs part, for the failure message.
std::string firstDifference(const std::string& want, const std::string& got) {
    std::size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
    return "sizes " + std::to_string(want.size()) + " and " + std::to_string(got.size()) + ", first difference at byte " +
           std::to_string(i);
}

struct Case {
    const char* name;
    bench::ReplayRacePlan plan;
};

class ReplayOutputs : public ::testing::TestWithParam<Case> {};

TEST_P(ReplayOutputs, AreByteForByteTheGoldenCopies) {
    const Case& c = GetParam();
    test::TempDir dir;
    const bench::ReplayRace race = bench::writeReplayRace(dir.path(), c.plan);

    ReplayOptions options;
    options.raceFile = race.race;
    options.linesFile = race.lines;
    ReplaySummary summary;
    std::ostringstream err;
    ASSERT_EQ(runReplay(options, summary, err), 0) << err.str();
    EXPECT_EQ(summary.lines, race.lineCount);

    const struct {
        std::string path, suffix;
        bool digested;
    } outputs[] = {{race.race, "cfg", false},
                   {raceSiblingPath(race.race, "VXL"), "vxl.digest", true},
                   {timingLogPath(race.race), "log", false}};
    const bool write = std::getenv("VEXAL_WRITE_GOLDEN") != nullptr;
    for (const auto& o : outputs) {
        std::string got = test::TempDir::readFile(o.path);
        if (o.digested) got = digest(got);
        const std::string golden = goldenPath(std::string("replay-") + c.name + "." + o.suffix);
        if (write) {
            test::TempDir::writeFile(golden, got);
            continue;
        }
        const std::string want = test::TempDir::readFile(golden);
        ASSERT_FALSE(want.empty()) << golden;
        EXPECT_TRUE(want == got) << o.suffix << ": " << firstDifference(want, got);
    }
}

INSTANTIATE_TEST_SUITE_P(BenchmarkRace, ReplayOutputs,
                         ::testing::Values(Case{"one-category", {60, 5, 1}}, Case{"two-categories", {60, 5, 2}}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace vexal
