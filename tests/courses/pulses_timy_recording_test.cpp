// A real run recorded from an ALGE Timy replayed through the start and finish
// pulses: every racer's stored run time equals the timer's own run time (the
// "RT" line, the finish minus the start cut to 1/100 s), also for the racers
// whose time would come out a hundredth higher if it were rounded.

#include <gtest/gtest.h>
#include "fixture_paths.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "common/time_routines.h"
#include "courses/pulse_race.h"
#include "devices/line_cutter.h"
#include "devices/timer_lines.h"
#include "support/timer_models.h"

namespace vexal {
namespace {

using test::PulseRace;

std::vector<std::string> recordedLines() {
    std::ifstream in(std::string(VEXAL_SHARED_FIXTURE_DIR) + "/timers/alge-timy-run.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    LineCutter cutter;
    cutter.push(bytes.str());
    std::vector<std::string> lines;
    while (auto line = cutter.nextLine(LineRules{.eol = 13})) lines.push_back(*line);
    return lines;
}

int lineBib(const std::string& line) {
    return std::stoi(line.substr(1, 4));
}

TEST(TimyRecordingPulses, EveryRunTimeIsTheTimersOwn) {
    const auto lines = recordedLines();
    ASSERT_EQ(lines.size(), 260u) << "fixture missing";

    // The racers, in the order the timer started them.
    RaceHeaderFields timy;
    applyTimerModel(timy, *findTimerModel("Timy"));
    std::vector<int> starters;
    std::map<int, std::string> timerRunTime;
    for (const auto& l : lines) {
        const std::string channel = PulseChannel(timy, l);
        if (channel == "C0 ") starters.push_back(lineBib(l));
        if (channel == "RT ") timerRunTime[lineBib(l)] = TrimStr(l.substr(10, 11));
    }
    ASSERT_EQ(starters.size(), 64u);
    std::string bibList;
    for (int b : starters) bibList += (bibList.empty() ? "" : ",") + std::to_string(b);

    PulseRace race{{bibList}};
    for (size_t i = 0; i < starters.size(); ++i) race.write({starters[i], static_cast<int>(i) + 1});
    race.beginTiming(1);

    int finishes = 0;
    for (const auto& l : lines) {
        const std::string channel = PulseChannel(race.s, l);
        if (channel == "C0 ") {
            EXPECT_EQ(race.inGateBib(), std::to_string(lineBib(l)));
            std::string copy = l;
            const std::string logged =
                race.pulses.StartPulse(Course::Blue, copy, race.values[0].startedBib, race.values[0].lastStartTime);
            EXPECT_NE(logged.find(" Strt "), std::string::npos) << l;
        } else if (channel == "C1 ") {
            // The pulse goes to the racer longest on course: the one the timer names.
            const std::string handed = race.finishLine(l);
            EXPECT_EQ(handed.substr(handed.size() - 4), test::rightField(lineBib(l), 4)) << l;
            ++finishes;
        }
    }
    EXPECT_EQ(finishes, 64);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}}));

    int roundingWouldDiffer = 0;
    for (int bib : starters) {
        const RacerRec r = race.read(bib);
        const double timerRun = TimeToSecs(timerRunTime.at(bib));
        EXPECT_EQ(r.E1Sec, STRNUM(timerRun, 5, 2) + " ") << "bib " << bib;
        EXPECT_EQ(TrimStr(r.Total), SecsToMinSec(timerRun, 2)) << "bib " << bib;
        EXPECT_EQ(r.FinFlg, 1);
        // Rounding the exact difference to hundredths would be a hundredth off here.
        const long long exact = std::llround((r.F1Tod - r.S1Tod) * 10000);  // 1/10000 s
        if ((exact + 50) / 100 != exact / 100) ++roundingWouldDiffer;
    }
    EXPECT_EQ(roundingWouldDiffer, 29);
    EXPECT_EQ(race.ranking->counters().FinishedCount, 64);
    // The fastest run of the recording heads the top-ranked list.
    EXPECT_EQ(race.read(race.finishOrder(Course::Blue).front()).E1Sec, "00045.57 ");
}

}  // namespace
}  // namespace vexal
