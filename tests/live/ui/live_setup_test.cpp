// The live link as timing starts: every category's standings list is made
// from the results on file, whether or not the manager is reached then, so
// the first STANDINGS frame of any category after the link is up carries the
// whole category; a racer the result post refuses (out in run 1 and given a
// status in run 2) still stands in his category's list with his statuses.
//
// A race of two categories whose racers are loaded through the racer import
// and timed through the timing loop from Timy lines and the operator's
// commands; a listener on 127.0.0.1 plays the live-timing manager.

#include <gtest/gtest.h>

#include <QWidget>

#include "common/text_routines.h"
#include "exchange/import_fixture.h"
#include "exchange/racer_import.h"
#include "live/live_link.h"
#include "live/two_category_race.h"
#include "live/ui/live_manager.h"
#include "platform/qt_link.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "ranking/run2_operator.h"
#include "ranking/run2_order.h"
#include "support_qt/qt_app.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::LiveManager;
using test::tod;
using test::waitFor;
using test::withoutTime;

// Category 1: bibs 1-3 (codex XY7101); category 2: bibs 4-6 (codex XY7102),
// each starting in bib order; the names come from a comma-separated file
// through the racer import.
class TwoCategoryLiveRace : public ::testing::Test {
protected:
    TwoCategoryLiveRace() {
        RaceSettings s;
        s.RaceFilePath = race.rig.race.RaceFilePath;
        EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        test::makeTwoLiveCategories(s);
        reopen();
        loadNames(1, "1,Anna Berg\r\n2,Lea Moser\r\n3,Eva Huber\r\n");
        loadNames(2, "4,Mia Gruber\r\n5,Ida Wolf\r\n6,Zoe Kern\r\n");
        live().LivePort = manager.port();
    }

    LiveLink& live() { return race.rig.live(); }
    RaceSettings& settings() { return race.rig.race; }

    // The race opened again, as the program opens it: the live state is new.
    void reopen() {
        const std::string path = settings().RaceFilePath;
        ASSERT_TRUE(race.rig.openRace(path).ok());
        for (int c = 1; c <= settings().NumCats; ++c)
            ASSERT_TRUE(LoadRaceHdr(settings(), c, Course::Blue, 36000).ok());
        ASSERT_TRUE(LoadRaceHdr(settings(), 0, Course::Blue, 36000).ok());
        live().ResetLiveState();
    }
    void loadNames(int category, const std::string& csvText) {
        const std::string file = race.dir.file("cat" + std::to_string(category) + ".csv");
        test::TempDir::writeFile(file, csvText);
        test::OneFileImport services(file);
        test::ScriptedProgress progress;
        RacerImport import(settings(), race.rig.boxes, race.rig.store, services, progress);
        std::string folder = race.dir.path().string();
        int format = importformat::Comma;
        test::NoLoadWizard noWizard;
        import.LoadRacers(folder, category, format, {"2", "1"}, noWizard);
        ASSERT_EQ(import.loadedCount(), 3) << race.ui.lastBoxText();
    }
    // Timing starts from the saved start position of the saved category.
    void startTiming() {
        ASSERT_NO_FATAL_FAILURE(race.start());
        race.openCourses();
    }
    void stopTiming() {
        race.session.Unload();
        ASSERT_TRUE(race.rig.saveHeaders().ok());
    }
    // F1 with a bib: the racer into the gate (a racer of another category
    // takes the course to his category: the question is answered Yes).
    void inGate(int bib) {
        race.ui.buttonAnswers = {1};
        race.command("F1", std::to_string(bib));
        ASSERT_EQ(TrimStr(race.rig.ranking().tables(Course::Blue).InGateText.substr(0, 4)), std::to_string(bib))
            << race.ui.lastBoxText();
    }
    // The STANDINGS frame of a codex, the last one the manager got.
    static std::string standingsOf(const LiveManager& m, const std::string& codex) {
        std::string last;
        for (const std::string& f : m.frames("STANDINGS"))
            if (f.find("{2}" + codex + "{") != std::string::npos || f.find("{2}" + codex + "{EOP}") != std::string::npos)
                last = f;
        return withoutTime(last);
    }

    QApplication& app = test::testQtApp("test_live_ui");
    QtLiveLink socket;
    test::QtEventPump pump;
    test::TimingRace race{test::RaceSpec{.racers = 6}, &socket, &pump};
    LiveManager manager;
};

// Run 1 over two sessions. The first times racers 1 and 2 of category 1,
// then 4 and 5 of category 2. The program is started again and timing
// resumes on category 2 while the manager is not reached. The operator
// puts racer 3 of category 1 in the gate (his category's rebuild cannot
// reach the manager either), the manager comes back, and racer 3's finish
// sends category 1's standings: racers 1 and 2 from the file stand in it.
TEST_F(TwoCategoryLiveRace, EveryCategoryIsPostedAtTheStartOfTimingEvenWithTheManagerAway) {
    ASSERT_EQ(TrimStr(race.racer(2).Name), "Lea Moser");
    ASSERT_EQ(TrimStr(race.racer(6).Name), "Zoe Kern");
    settings().NextStartPos[0] = 1;
    ASSERT_TRUE(SaveRaceHdr(settings(), Course::Blue).ok());
    ASSERT_NO_FATAL_FAILURE(startTiming());
    ASSERT_TRUE(live().LiveLinkOpen);
    race.pulse("C0", tod(10, 0, 10));
    race.pulse("C0", tod(10, 0, 40));
    race.pulse("C1", tod(10, 1, 33, 45));
    race.pulse("C1", tod(10, 2, 4, 1));
    ASSERT_NO_FATAL_FAILURE(inGate(4));
    race.pulse("C0", tod(10, 3, 0));
    race.pulse("C0", tod(10, 3, 30));
    race.pulse("C1", tod(10, 4, 21));
    race.pulse("C1", tod(10, 4, 55, 50));
    ASSERT_EQ(race.racer(5).E1Sec, "00085.50 ");
    ASSERT_EQ(settings().CurCat[0], 2);
    ASSERT_TRUE(waitFor([&] { return !standingsOf(manager, "XY7102").empty(); }));
    stopTiming();

    // The program is started again; the manager PC is not up yet.
    const quint16 port = static_cast<quint16>(manager.port());
    manager.stop();
    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_NO_FATAL_FAILURE(startTiming());
    EXPECT_FALSE(live().LiveLinkOpen);
    EXPECT_EQ(settings().CurCat[0], 2);

    ASSERT_NO_FATAL_FAILURE(inGate(3));
    race.pulse("C0", tod(10, 10, 0));
    LiveManager back(port);
    ASSERT_EQ(back.port(), port);
    // The events run between the ticks, as in the program; an attempt under
    // way is waited for before the next tick: it ends refused or taken by
    // the manager (the next tick's poll then finds the link open).
    for (int i = 0; i < 200 && !live().LiveLinkOpen; ++i) {
        race.tick();
        waitFor([&] { return !live().reconnecting() || back.connections > 0; });
    }
    ASSERT_TRUE(live().LiveLinkOpen);
    race.pulse("C1", tod(10, 11, 22));
    race.tick();
    ASSERT_TRUE(waitFor([&] { return !standingsOf(back, "XY7101").empty(); })) << back.bytes;
    EXPECT_EQ(standingsOf(back, "XY7101"),
              "{0}STANDINGS{1}T{2}XY7101{10}1,3,00:01:22.000,,00:01:22.000,,{11}2,1,00:01:23.450,,00:01:23.450,+1.450,"
              "{12}3,2,00:01:24.010,,00:01:24.010,+2.010,{EOP}");
    // Category 2's newest finisher is back in the last finishers from the
    // records and goes out again once the manager is back: its list holds
    // its results on file.
    EXPECT_EQ(standingsOf(back, "XY7102"),
              "{0}STANDINGS{1}T{2}XY7102{10}1,4,00:01:21.000,,00:01:21.000,,{11}2,5,00:01:25.500,,00:01:25.500,+4.500,{EOP}");
    ASSERT_EQ(live().StandingsLists[2].size(), 3u);
    EXPECT_EQ(TrimStr(live().StandingsLists[2][1][3]), "4");
    EXPECT_EQ(TrimStr(live().StandingsLists[2][2][3]), "5");
}

// Run 1: racer 2 does not finish. Run 2 takes the racers out of run 1
// along (his run-1 time becomes the status hour) and he does not start.
// When timing starts again his entry is built from his record (the result
// post refuses a run-2 status beside a run-1 time of an hour): the next
// finisher's standings show him after the finishers, with his run-1 status
// and no rank.
TEST_F(TwoCategoryLiveRace, ARacerOutOfBothRunsStandsInTheRunTwoStandings) {
    settings().NextStartPos[0] = 1;
    ASSERT_TRUE(SaveRaceHdr(settings(), Course::Blue).ok());
    ASSERT_NO_FATAL_FAILURE(startTiming());
    race.pulse("C0", tod(10, 0, 10));
    race.pulse("C0", tod(10, 0, 40));
    race.pulse("C0", tod(10, 1, 10));
    race.pulse("C1", tod(10, 1, 33, 45));
    race.command("F9", "2");
    race.pulse("C1", tod(10, 2, 35));
    ASSERT_EQ(TrimStr(race.racer(2).Stat1), "DNF");
    ASSERT_EQ(race.racer(3).E1Sec, "00085.00 ");
    stopTiming();

    // Run 2 in run-1 finish order, nobody reversed, the racers out of run 1
    // taken along.
    test::CaptionOperator op;
    Boxes opBoxes{op, race.rig.texts, race.rig.errors};
    ASSERT_TRUE(LoadRaceHdr(settings(), 0, Course::Blue, 36000).ok());
    settings().CurRun = 2;
    settings().best(Course::Blue).reset();
    // No main menu here to show the plan on; the live results start run 2
    // afresh as the program's do.
    struct Run2Surroundings final : Run2SetupHooks {
        LiveLink& live;
        explicit Run2Surroundings(LiveLink& link) : live(link) {}
        void showPlan(const std::vector<std::string>&) override {}
        void hidePlan() override {}
        void resetLiveState() override { live.ResetLiveState(); }
    } surroundings{live()};
    Run2Setup run2{settings(), opBoxes, race.clock, surroundings};
    const std::string include = "Include ALL Category < ";
    op.script = {{"FINISH ORDER", "Yes"},   {"SAME number", "Yes"},  {"ALL CATEGORIES", "0"},
                 {include + "1 >", "Yes"},  {include + "2 >", "Yes"}, {"SETUP CORRECT", "Yes"},
                 {"LAST CHANCE", "Yes"}};
    ASSERT_EQ(run2.Run2Order(), 0);
    ASSERT_TRUE(op.unexpected.empty()) << op.unexpected.front();
    {
        RaceSettings s;
        s.RaceFilePath = settings().RaceFilePath;
        ASSERT_TRUE(LoadRaceHdr(s, 1, Course::Blue, 36000).ok());
        s.NextStartPos[0] = 1;
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }
    ASSERT_NO_FATAL_FAILURE(reopen());

    // Run 2: racer 1 finishes; racer 2 does not start.
    ASSERT_NO_FATAL_FAILURE(startTiming());
    ASSERT_EQ(settings().CurRun, 2);
    ASSERT_EQ(TrimStr(race.rig.ranking().tables(Course::Blue).InGateText.substr(0, 4)), "1");
    race.pulse("C0", tod(11, 0, 0));
    race.pulse("C1", tod(11, 1, 20));
    race.command("F4", "2");
    ASSERT_EQ(TrimStr(race.racer(2).Stat2), "DNS") << race.ui.lastBoxText();
    ASSERT_EQ(TrimStr(race.racer(2).E1Sec), "03600.00");
    stopTiming();

    // Timing again: racer 3 finishes run 2.
    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_NO_FATAL_FAILURE(startTiming());
    ASSERT_TRUE(live().LiveLinkOpen);
    ASSERT_NO_FATAL_FAILURE(inGate(3));
    const std::size_t before = manager.frames("STANDINGS").size();
    race.pulse("C0", tod(11, 10, 0));
    race.pulse("C1", tod(11, 11, 21));
    race.tick();
    ASSERT_TRUE(waitFor([&] { return manager.frames("STANDINGS").size() > before; })) << manager.bytes;
    EXPECT_EQ(standingsOf(manager, "XY7101"),
              "{0}STANDINGS{1}T{2}XY7101{10}1,1,00:01:23.450,00:01:20.000,00:02:43.450,,"
              "{11}2,3,00:01:25.000,00:01:21.000,00:02:46.000,+2.550,{12},2,DNF,,,,{EOP}");
}

}  // namespace
}  // namespace vexal
