// The replay driver has no operator at its pick list: it takes the line the
// list opens on, as Enter would. The stacked finish pulses' list lists the
// course's stack newest first and opens on its first line, so an "F6" picks
// the newest stacked line (then the bib question, which no one answers,
// ends the assignment). What the driver's operator port does goes to its
// error stream.

#include <gtest/gtest.h>

#include <sstream>

#include "common/text_routines.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TempDir;
using test::tod;

TEST(ReplayPick, AnF6TakesTheNewestStackedLineTheListOpensOn) {
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{4});
    test::TimerSimulator timy("Timy");
    std::string file;
    file += timy.pulseText("C0", tod(10, 1, 0)) + "\r\n";       // racer 1 starts
    file += "#A\r\n";                                           // the finish disarmed
    file += timy.pulseText("C1", tod(10, 2, 0, 25)) + "\r\n";   // stacked
    file += timy.pulseText("C1", tod(10, 2, 10, 50)) + "\r\n";  // stacked, the newest
    file += "#A\r\n";                                           // armed again
    file += "#F6\r\n";                                          // pick a stacked line
    TempDir::writeFile(dir.file("lines.txt"), file);
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0) << err.str();
    const std::string newest = TrimStr(timy.pulseText("C1", tod(10, 2, 10, 50)));
    const std::string said = err.str();
    const auto list = said.find("list: ");
    ASSERT_NE(list, std::string::npos) << said;
    const std::string picked = said.substr(list, said.find('\n', list) - list);
    ASSERT_NE(picked.find("-> "), std::string::npos) << picked;
    EXPECT_EQ(TrimStr(picked.substr(picked.find("-> ") + 3)), newest) << picked;
}

}  // namespace
}  // namespace vexal
