// The operator's commands in a lines file: "#CODE BIB @Blue|@Red" acts on
// the named course of a race on two courses, with the bib typed before the
// course's name.

#include <gtest/gtest.h>

#include <sstream>

#include "common/text_routines.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TempDir;
using test::tod;

// A racer put in the gate out of turn, with his bib and the course named:
// he is the one who starts on that course, and the racer the gate held
// keeps no start, on either course of a parallel race.
TEST(ReplayCommands, ABibAndTheCourseNamedGoTogetherToThatCourse) {
    struct Case {
        const char* course;
        const char* startChannel;
        int inTurn, putInGate;
    };
    // Category 1 (Blue) holds bibs 1 to 3, category 2 (Red) bibs 4 to 6.
    for (const Case& c : {Case{"@Blue", "C0", 1, 3}, Case{"@Red", "C3", 4, 6}}) {
        SCOPED_TRACE(c.course);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{.racers = 3, .raceType = 3, .dualType = 1});
        ASSERT_TRUE(writeRaceList(raceListPath(raceFile), {RaceListEntry{1, "Final", 1, 2}}).ok());
        test::TimerSimulator timy("Timy");
        TempDir::writeFile(dir.file("lines.txt"), "#F1 " + std::to_string(c.putInGate) + " " + c.course + "\r\n" +
                                                      timy.pulseText(c.startChannel, tod(10, 1, 0)) + "\r\n");
        std::ostringstream out, err;
        EXPECT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0) << err.str();
        RaceSettings s;
        s.RaceFilePath = raceFile;
        EXPECT_GT(ReadRacerRec(s, c.putInGate).value().S1Tod, 0) << err.str();
        EXPECT_LE(ReadRacerRec(s, c.inTurn).value().S1Tod, 0) << "no start: " << err.str();
    }
}

// A course named with one command is that command's alone: the next command
// that names none asks for its course, as on the screen with no course marked.
TEST(ReplayCommands, TheCourseNamedWithACommandIsNotKeptForTheNext) {
    for (const char* named : {"@Blue", "@Red"}) {
        SCOPED_TRACE(named);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{.racers = 3, .raceType = 3, .dualType = 1});
        ASSERT_TRUE(writeRaceList(raceListPath(raceFile), {RaceListEntry{1, "Final", 1, 2}}).ok());
        TempDir::writeFile(dir.file("lines.txt"), std::string("#F1 2 ") + named + "\r\n#F1 3\r\n");
        std::ostringstream out, err;
        EXPECT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0) << err.str();
        const std::string said = err.str();
        const auto asked = said.find(": SELECT COURSE -> ");
        ASSERT_NE(asked, std::string::npos) << said;
        EXPECT_EQ(said.find(": SELECT COURSE -> ", asked + 1), std::string::npos) << "asked once: " << said;
    }
}

// A one-wand round: F9 on heat 2's Red racer, answered "not both" and "not
// the closest", finishes his Blue partner at once and leaves his own DNF due
// for the next pass without a line or a command, as the program's tick
// gives it in the minute before heat 3. Heat 3's Red finish is then heat 3's
// Red racer's, and the racer given the DNF has his penalty finish, as the
// program under a live timer leaves them.
TEST(ReplayCommands, ADnfLeftDueIsGivenBeforeTheNextLine) {
    TempDir dir;
    const std::string raceFile = test::writeOneWandRound(dir);
    test::TimerSimulator timy("Timy");
    const std::vector<std::string> lines = {timy.pulseText("C0", tod(10, 1, 0)),
                                            timy.pulseText("C1", tod(10, 1, 40, 17)),
                                            timy.pulseText("C2", tod(10, 1, 45, 3)),
                                            timy.pulseText("C0", tod(10, 2, 0)),
                                            "#F9 6 @Red",
                                            "#ANSWER Yes",
                                            "#ANSWER No",
                                            timy.pulseText("C0", tod(10, 3, 0)),
                                            timy.pulseText("C2", tod(10, 3, 40, 50)),
                                            timy.pulseText("C1", tod(10, 3, 45, 25))};
    std::string file;
    for (const std::string& l : lines) file += l + "\r\n";
    TempDir::writeFile(dir.file("lines.txt"), file);
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0) << err.str();
    RaceSettings s;
    s.RaceFilePath = raceFile;
    const auto racer = [&](int bib) { return ReadRacerRec(s, bib).value(); };
    EXPECT_EQ(racer(2).FinFlg, 1) << "the partner named closest is finished: " << err.str();
    EXPECT_EQ(TrimStr(racer(6).E1Sec), "01800.000") << "the DNF due, with its penalty: " << err.str();
    // Heat 3 as the round times a heat: the first of the pair in holds the
    // finish both run against, his partner the time behind him.
    EXPECT_EQ(racer(7).FinFlg, 1) << "heat 3's Red finish: " << err.str();
    EXPECT_EQ(TrimStr(racer(7).E1Sec), "00000.000");
    EXPECT_EQ(TrimStr(racer(3).E1Sec), "00004.750");
}

}  // namespace
}  // namespace vexal
