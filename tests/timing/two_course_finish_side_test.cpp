// A parallel race's finish side through the timing loop: each course's
// newest and second newest finisher on its own panel, each finisher's result
// line once on the display board, and only the Blue course's finishers
// posted to the live manager.

#include <gtest/gtest.h>

#include "boards/board_models.h"
#include "common/text_routines.h"
#include "support/kept_link.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

int standingsFrames(const KeptLink& manager) {
    int n = 0;
    for (const std::string& f : manager.frames) n += f.find("{0}STANDINGS") != std::string::npos;
    return n;
}

// The board lines sent so far that carry this run time.
int boardLinesWith(const TimingRig& rig, const std::string& runTime) {
    int n = 0;
    std::string one;
    for (char c : rig.displayLink.written) {
        if (c != '\r') {
            one += c;
            continue;
        }
        n += one.find(runTime) != std::string::npos;
        one.clear();
    }
    return n;
}

TEST(TwoCourseFinishSide, EachCourseKeepsItsFinishersRowsBoardLineAndLivePost) {
    KeptLink manager;
    TimingRace race({.racers = 4, .raceType = 3, .dualType = 1, .maxOnCourse = 300}, &manager);
    // Both categories post to the live manager.
    race.rig.race.cat(2).CatCodex = "XY7100";
    race.startLive();
    useAlgeDisplayBoard(race.rig.race.DspBoard, race.rig.boards);
    // Blue racers 1 and 2, Red racers 5 and 6 start.
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C3", tod(10, 1, 5));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C3", tod(10, 1, 35));
    for (int i = 0; i < 5; ++i) race.tick();

    struct Finish {
        const char* channel;
        std::int64_t at;
        const char* runTime;
        int posts;  // standings posted for this finish
    };
    const Finish finishes[] = {
        {"C1", tod(10, 1, 52, 31), "0:52.31", 1},  // Blue 1
        {"C4", tod(10, 1, 53, 17), "0:48.17", 0},  // Red 5
        {"C4", tod(10, 2, 25, 48), "0:50.48", 0},  // Red 6
        {"C1", tod(10, 2, 21, 5), "0:51.05", 1},   // Blue 2, after the Red ones
    };
    for (const Finish& f : finishes) {
        SCOPED_TRACE(f.runTime);
        const int before = standingsFrames(manager);
        race.pulse(f.channel, f.at);
        for (int i = 0; i < 40; ++i) race.tick();
        EXPECT_EQ(standingsFrames(manager), before + f.posts);
    }
    for (int i = 0; i < 100; ++i) race.tick();
    for (const Finish& f : finishes) EXPECT_EQ(boardLinesWith(race.rig, f.runTime), 1) << f.runTime;

    // Each panel: the newest finisher in row 1, the one before in row 2.
    const struct {
        Course course;
        Zone zone;
        const char* row1;
        const char* row2;
    } panels[] = {{Course::Blue, Zone::Blue, "2", "1"}, {Course::Red, Zone::Red, "6", "5"}};
    for (const auto& p : panels) {
        const PanelRows& rows = race.session.rows.panel[static_cast<std::size_t>(courseIndex(p.course))];
        for (int r : {1, 2}) {
            const ScreenLabel* racer = race.session.grid.label(p.zone, rows.FinishRows[static_cast<std::size_t>(r)][1]);
            ASSERT_NE(racer, nullptr);
            const std::string text = TrimStr(racer->text);
            EXPECT_EQ(text.substr(0, text.find(' ')), r == 1 ? p.row1 : p.row2)
                << (p.zone == Zone::Blue ? "Blue" : "Red") << " row " << r << ": " << text;
        }
    }
}

}  // namespace
}  // namespace vexal::test
