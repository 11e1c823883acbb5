// In Gate on the only course: a racer put into the gate by his bib brings
// the live results to the Blue course's category, and the manager is sent
// the course's picture on the next tick; a category picked from the
// category list puts that category's next racer into the gate, whoever of
// another category still waits. The log names the racer put in the gate,
// and nobody else, and whom the gate holds once a command took him out of it
// unstarted.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "live/live_link.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "support/fixture_pass.h"
#include "support/kept_link.h"
#include "timing/kill_table.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

std::string gateBib(TimingRace& race) {
    return TrimStr(race.rig.ranking().tables(Course::Blue).InGateText.substr(0, 4));
}

std::vector<std::string> iconicFrames(const KeptLink& manager) {
    std::vector<std::string> out;
    for (const std::string& f : manager.frames)
        if (f.find("{0}ICONIC") != std::string::npos) out.push_back(f);
    return out;
}

TEST(InGateRules, ARacerPutInTheGateIsToldToTheLiveManagerOnTheNextTick) {
    struct Case {
        const char* what;
        int before;  // a racer put in the gate first (0: none)
        int bib;
    };
    // Racer 1 is the lowest bib a racer can have: he is told as any other.
    const Case cases[] = {
        {"racer 3 in place of racer 1", 0, 3},
        {"racer 1 back in place of racer 2", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeptLink manager;
        TimingRace race({.racers = 4}, &manager);
        race.startLive();
        ASSERT_EQ(gateBib(race), "1");
        if (c.before > 0) {
            race.command("F1", std::to_string(c.before));
            race.tick();
            ASSERT_EQ(gateBib(race), std::to_string(c.before));
        }
        // Nothing moves on the course: nothing more is sent.
        race.tick();
        race.tick();
        const std::size_t sent = iconicFrames(manager).size();
        race.tick();
        ASSERT_EQ(iconicFrames(manager).size(), sent);

        race.command("F1", std::to_string(c.bib));
        ASSERT_EQ(gateBib(race), std::to_string(c.bib));
        race.tick();
        const auto iconic = iconicFrames(manager);
        ASSERT_GT(iconic.size(), sent) << "the manager is told the racer at the start";
        EXPECT_NE(iconic.back().find("{2}XY7100{10}"), std::string::npos) << iconic.back();
        // Then nothing more until the course moves again.
        race.tick();
        EXPECT_EQ(iconicFrames(manager).size(), iconic.size());
    }
}

// F1 naming no racer (bib 0, the category's next racer, the category list
// then left without a pick) puts nobody in the gate: the live manager is
// told nothing, the racer in the gate stays there.
TEST(InGateRules, AGateCommandThatPutsNobodyInTheGateTellsTheLiveManagerNothing) {
    KeptLink manager;
    TimingRace race({.racers = 4}, &manager);
    race.startLive();
    ASSERT_EQ(gateBib(race), "1");
    race.tick();
    race.tick();
    const std::size_t sent = iconicFrames(manager).size();
    race.tick();
    ASSERT_EQ(iconicFrames(manager).size(), sent);
    race.command("F1", "0");
    race.tick();
    race.tick();
    EXPECT_EQ(gateBib(race), "1");
    EXPECT_EQ(iconicFrames(manager).size(), sent) << "nothing moved: nothing is told";
}

// A race of two categories on one course: category 1 holds bibs 1-4 and
// category 2 bibs 5-8, each starting in bib order.
void addSecondCategory(TimingRace& race) {
    FixtureWrites pass;
    RaceSettings& s = race.rig.race;
    s.NumCats = 2;
    s.Cats.resize(3);
    CategorySettings& two = s.cat(2);
    two.CatBibList = "5-8";
    two.CatRacers = 4;
    two.CatCodex = "NONE";
    two.CatForerunner = "N";
    s.CurCat[0] = 2;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    s.CurCat[0] = 1;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    for (int i = 1; i <= 4; ++i) {
        const int bib = 4 + i;
        ASSERT_TRUE(WriteRacerRec(s, bib, makeRacer(RacerSpec(bib, i, "Racer " + std::to_string(bib), 2))).ok());
    }
}

TEST(InGateRules, ACategoryPickedFromTheListPutsItsNextRacerInTheGate) {
    struct Case {
        const char* what;
        int startsFirst;  // racers of category 1 who start before the pick
        int picked;
        const char* gate;
    };
    const Case cases[] = {
        {"category 2 picked while racer 1 of category 1 waits", 0, 2, "5"},
        {"category 2 picked after racer 1 started", 1, 2, "5"},
        {"category 1 picked after its racer 1 started", 1, 1, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 4});
        addSecondCategory(race);
        race.start();
        race.openCourses();
        ASSERT_EQ(gateBib(race), "1");
        for (int i = 0; i < c.startsFirst; ++i) race.pulse("C0", tod(10, 1, 30 * i));
        race.services.onBibList = [&] {
            race.rig.loop().CommandBib = "GetCat";
            race.rig.TimingCommand = "F1";
        };
        race.services.onCatList = [&] { race.rig.loop().CommandBib = "GetCat   " + std::to_string(c.picked); };
        race.command("GB");
        EXPECT_EQ(gateBib(race), c.gate);
        EXPECT_TRUE(race.ui.ofKind("input").empty()) << "no bib or category is asked";
    }
}

// The log says whom the operator put in the gate, once ("Blue course: racer
// 3 put in the gate"), by his bib or as the next racer of the category he
// picked: a run continued after a stop puts him back there. A bib the gate
// does not take (a racer who finished the run) leaves no such line.
TEST(InGateRules, TheLogNamesTheRacerPutInTheGateAndNobodyElse) {
    struct Case {
        const char* what;
        int finishedFirst;  // racers of category 1 who start and finish before
        int bib;            // put in the gate by his bib (0: category 2 picked)
        const char* gate;
        const char* logged;  // the log's line ("": none)
    };
    const Case cases[] = {
        {"racer 3 by his bib", 0, 3, "3", "Blue course: racer 3 put in the gate"},
        {"racer 4 by his bib after racer 1 finished", 1, 4, "4", "Blue course: racer 4 put in the gate"},
        {"racer 1, who finished", 1, 1, "2", ""},
        {"category 2 picked: its next racer", 0, 0, "5", "Blue course: racer 5 put in the gate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 4});
        addSecondCategory(race);
        race.start();
        race.openCourses();
        for (int i = 0; i < c.finishedFirst; ++i) {
            race.pulse("C0", tod(10, 1, 30 * i));
            race.pulse("C1", tod(10, 2, 30 * i));
        }
        const std::size_t logBefore = race.log().size();
        if (c.bib > 0) {
            race.command("F1", std::to_string(c.bib));
        } else {
            race.services.onBibList = [&] {
                race.rig.loop().CommandBib = "GetCat";
                race.rig.TimingCommand = "F1";
            };
            race.services.onCatList = [&] { race.rig.loop().CommandBib = "GetCat   2"; };
            race.command("GB");
        }
        race.tick();
        EXPECT_EQ(gateBib(race), c.gate);
        const std::vector<std::string> log = race.log();
        std::vector<std::string> put;
        for (std::size_t i = logBefore; i < log.size(); ++i)
            if (log[i].find("put in the gate") != std::string::npos) put.push_back(log[i]);
        EXPECT_EQ(put, *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
    }
}

// A bib that stands in no category, put in the gate and not added to one,
// is refused: the operator is told (or has answered No to adding him and to
// a new category), the gate keeps its racer, and the race file, the racer
// file and the log stay as they were, in run 1 and in run 2.
TEST(InGateRules, ABibOfNoCategoryRefusedLeavesEveryFileAsItWas) {
    struct Case {
        const char* what;
        int run;
        std::deque<int> buttons;  // the operator's answers, 1 Yes
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"run 1, the category form left as it was",
         1,
         {1},
         {"BIB NOT IN ANY CATEGORY - ADD TO CATEGORY # 1", "BIB NOT IN ANY CATEGORY"}},
        {"run 1, neither added nor a category made",
         1,
         {0, 0},
         {"BIB NOT IN ANY CATEGORY - ADD TO CATEGORY # 1", "CREATE A NEW CATEGORY"}},
        {"run 2", 2, {}, {"BIB NOT IN ANY CATEGORY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 4});
        const std::string file = race.rig.race.RaceFilePath;
        if (c.run == 2) {
            makeRunTwo(file);
            ASSERT_TRUE(race.rig.openRace(file).ok());
        }
        race.start();
        race.openCourses();
        ASSERT_EQ(race.rig.race.CurRun, c.run);
        const std::string gate = gateBib(race);
        const std::string raceBytes = fileBytes(file), racers = fileBytes(racerFilePath(file)),
                          log = fileBytes(timingLogPath(file));
        race.ui.shown.clear();
        race.ui.buttonAnswers = c.buttons;
        int writes = 0;
        {
            CountWrites counting;
            race.command("F1", "9");
            race.tick();
            writes = writesSeen;
        }
        std::vector<std::string> said;
        for (const ShownBox& b : race.ui.shown)
            if (b.kind == "button") said.push_back(b.text);
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(gateBib(race), gate);
        EXPECT_EQ(writes, 0) << "a file was written";
        EXPECT_TRUE(fileBytes(file) == raceBytes) << "the race file changed";
        EXPECT_TRUE(fileBytes(racerFilePath(file)) == racers) << "the racer file changed";
        EXPECT_EQ(fileBytes(timingLogPath(file)), log);
    }
}

// The log names a racer in the gate only where no file keeps him there: the
// racer the operator put in it, and whom the gate holds when a command took
// that racer out of it without his start. A command that moves the gate of
// the start list's own order logs no such line.
TEST(InGateRules, TheLogNamesWhomTheGateHoldsOnlyAfterACommandTookOutTheRacerPutThere) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> commands;  // after racer 1 started
        std::vector<std::string> named;                             // the log's gate lines, in order
    };
    const Case cases[] = {
        {"a false start, nobody put in the gate", {{"FS", ""}}, {}},
        {"a DNS of the racer in the gate, nobody put there", {{"F4", "2"}}, {}},
        {"racer 3 put in the gate, then a false start of racer 1",
         {{"F1", "3"}, {"FS", ""}},
         {"Blue course: racer 3 put in the gate", "Blue course: racer 1 put in the gate"}},
        {"racer 3 put in the gate, then his DNS",
         {{"F1", "3"}, {"F4", "3"}},
         {"Blue course: racer 3 put in the gate", "Blue course: racer 4 put in the gate"}},
        {"racer 3 put in the gate, then a DNS of another racer",
         {{"F1", "3"}, {"F4", "5"}},
         {"Blue course: racer 3 put in the gate"}},
        // The same start gives racer 1's start to racer 3, who leaves the
        // gate by it, and sends racer 1 back to the gate.
        {"racer 3 put in the gate, then a same start",
         {{"F1", "3"}, {"SS", ""}},
         {"Blue course: racer 3 put in the gate"}},
        {"racer 3 put in the gate, then racer 5",
         {{"F1", "3"}, {"F1", "5"}},
         {"Blue course: racer 3 put in the gate", "Blue course: racer 5 put in the gate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 6});
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));
        for (const auto& [code, bib] : c.commands) {
            if (code == "SS") race.ui.buttonAnswers = {1};  // Yes: the start was the gate's racer's
            race.command(code, bib);
        }
        std::vector<std::string> named;
        for (const std::string& l : race.log())
            if (l.find("put in the gate") != std::string::npos) named.push_back(TrimStr(l));
        EXPECT_EQ(named, c.named);
    }
}

}  // namespace
}  // namespace vexal::test
