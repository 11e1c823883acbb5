// The timing screen as a person sees it, pinned as text: the 114 x 28 grid at
// timing start and after a few pulses, for an individual race without
// intermediates, with one to five intermediates, and a two-course race.
// VEXAL_UPDATE_GOLDEN=1 writes the files afresh (look at them before
// committing).

#include <gtest/gtest.h>
#include "fixture_paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "timing/timing_race.h"
#include "support/grid_text.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TimingRace;
using test::tod;

std::string goldenPath(const std::string& name) {
    return std::string(VEXAL_FIXTURE_DIR) + "/../timing/golden/" + name + ".txt";
}

void expectGolden(const std::string& name, const std::string& dump) {
    const std::string path = goldenPath(name);
    if (std::getenv("VEXAL_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << dump;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << path;
    std::ostringstream want;
    want << in.rdbuf();
    EXPECT_EQ(dump, want.str()) << name << ", as painted now:\n" << dump;
}

struct DumpCase {
    const char* name;
    RaceSpec spec;
};

class ScreenDump : public ::testing::TestWithParam<DumpCase> {};

TEST_P(ScreenDump, AtTimingStartAndAfterAFewPulses) {
    const DumpCase& c = GetParam();
    TimingRace race(c.spec);
    race.start();
    race.tick();
    expectGolden(std::string(c.name) + "-start", gridText(race.session.grid));

    race.openCourses();
    const bool two = c.spec.dualType > 0;
    // Three racers start 30 s apart; the first passes every intermediate
    // and finishes, the second passes the first intermediate.
    for (int i = 0; i < 3; ++i) {
        race.pulse("C0", tod(10, 1, 30 * i, 11 + i));
        if (two) race.pulse("C3", tod(10, 1, 30 * i, 21 + i));
    }
    for (int n = 1; n <= c.spec.intCount; ++n) race.pulse("C" + std::to_string(4 + n), tod(10, 2, 10 + 5 * n, 37));
    if (c.spec.intCount > 0) race.pulse("C5", tod(10, 2, 44, 5));
    race.pulse("C1", tod(10, 2, 50, 73));
    if (two) race.pulse("C4", tod(10, 2, 51, 2));
    race.clock.setMsOfDay((10 * 3600 + 3 * 60 + 5) * 1000);
    race.tick();
    expectGolden(std::string(c.name) + "-pulses", gridText(race.session.grid));
    // Every text the screen shows exists: no missing-text box came up.
    EXPECT_TRUE(race.ui.ofKind("plain").empty()) << race.ui.ofKind("plain").front().text;
}

INSTANTIATE_TEST_SUITE_P(Races, ScreenDump,
                         ::testing::Values(DumpCase{"individual", RaceSpec{}}, DumpCase{"inter1", RaceSpec{30, 1, 2}},
                                           DumpCase{"inter2", RaceSpec{30, 2, 2}},
                                           DumpCase{"inter3", RaceSpec{30, 3, 2}},
                                           DumpCase{"inter4", RaceSpec{30, 4, 2}},
                                           DumpCase{"inter5", RaceSpec{30, 5, 2}},
                                           DumpCase{"two-course", RaceSpec{10, 0, 3, 1}}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::erase(n, '-');
                             return n;
                         });

}  // namespace
}  // namespace vexal
