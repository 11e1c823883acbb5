// The live results link over a real socket: a race is timed while a
// listener on 127.0.0.1 plays the live-timing manager and keeps every frame.

#include "live/live_link.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <iostream>
#include <regex>

#include "common/text_routines.h"
#include "live/ui/live_manager.h"
#include "platform/qt_link.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "support/fixture_pass.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::LiveManager;
using test::tod;
using test::waitFor;
using test::withoutTime;

// A slalom of five racers (bibs 101..105, base bib 100, codex XY7100) with
// intermediate 1 in use, timed by an ALGE Timy while the live link runs.
class LiveRace : public ::testing::Test {
protected:
    LiveRace() {
        RaceSettings& s = race.rig.race;
        s.LiveLinkOn = true;
        s.LivePcAddress = " 127.0.0.1 ";
        s.Discipline = "SL";
        s.RunsInRace = "2";
        CategorySettings& c = s.cat(1);
        c.CatCodex = "XY7100";
        c.CatBibPad = 100;
        c.CatBibList = "101-105";
        c.CatRacers = 5;
        test::FixtureWrites pass;
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        for (int i = 1; i <= 5; ++i) {
            RacerRec r;
            r.Bib = "  " + std::to_string(100 + i).substr(0, 3);
            r.Bib = " " + std::to_string(100 + i);
            r.Start1 = "  " + std::to_string(i);
            r.Cat = "  1";
            r.Name = names[static_cast<std::size_t>(i - 1)];
            r.Name.resize(30, ' ');
            r.Card = "5400" + std::to_string(i) + "  ";
            r.NatClb = "AUT  ";
            r.Club = "SCK  ";
            r.Birth = "2001";
            r.CatText = "U21";
            EXPECT_TRUE(WriteRacerRec(s, 100 + i, r).ok());
        }
        live().LivePort = manager.port();
        live().VersionNumber = "3.1.4";
    }

    LiveLink& live() { return race.rig.live(); }
    // Everything the program has sent the manager so far has come: a marker
    // frame sent after it on the same connection has.
    bool allSentHasCome() {
        const std::string marker = "{0}MARK{1}" + std::to_string(++markers);
        if (!live().sendFrame(marker + "\r\n")) return false;
        return waitFor([&] {
            const std::vector<std::string> got = manager.frames("MARK");
            return std::find(got.begin(), got.end(), marker) != got.end();
        });
    }
    int markers = 0;
    // Starts timing with the first racer in the gate and the pulses taken.
    void startTiming() {
        race.rig.race.NextStartPos[0] = 1;
        race.start();
        race.openCourses();
    }

    QApplication& app = test::testQtApp("test_live_ui");
    std::vector<std::string> names{"Anna {Berg}", "Lea, Moser", "Eva\rHuber", "Mia Gruber", "Ida Wolf"};
    QtLiveLink socket;
    test::QtEventPump pump;
    test::TimingRace race{test::RaceSpec{.racers = 5, .intCount = 1, .raceType = 2}, &socket, &pump};
    LiveManager manager;
};

TEST_F(LiveRace, HeartbeatEveryTenSecondsWithTheCountsAndPointsInUse) {
    startTiming();
    ASSERT_TRUE(live().LiveLinkOpen);
    ASSERT_TRUE(waitFor([&] { return manager.connections >= 1; }));

    race.session.TimerHeartBeat();
    ASSERT_TRUE(waitFor([&] { return manager.frames("HEARTBEAT").size() == 1; }));
    const std::string beat = manager.frames("HEARTBEAT")[0];
    EXPECT_TRUE(std::regex_match(beat, std::regex(R"(\{0\}HEARTBEAT\{1\}\d\d:\d\d:\d\d\.\d{3}0\{2\}.*)"))) << beat;
    EXPECT_EQ(withoutTime(beat),
              "{0}HEARTBEAT{1}T{2}XY7100{3}SL{4}1{5}2{6}0{7}0{8}5{9}3.1.4{10}START{11}I1{12}{13}{14}{15}{16}{17}{18}"
              "{19}{20}{21}{22}{23}{24}{25}FINISH{EOP}");

    // 9.99 s later nothing goes out; at 10.00 s the next one does.
    race.clock.advanceMs(9990);
    race.session.TimerHeartBeat();
    race.clock.advanceMs(10);
    race.session.TimerHeartBeat();
    race.session.TimerHeartBeat();
    ASSERT_TRUE(waitFor([&] { return manager.frames("HEARTBEAT").size() == 2; }));
    test::waitUntil([&] { return manager.frames("HEARTBEAT").size() == 2u; });
    EXPECT_EQ(manager.frames("HEARTBEAT").size(), 2u);

    // Timing past midnight: the beat keeps its 10 s.
    race.clock.setMsOfDay(24 * 3600 * 1000 - 5000);
    race.clock.advanceMs(10000);
    race.session.TimerHeartBeat();
    ASSERT_TRUE(waitFor([&] { return manager.frames("HEARTBEAT").size() == 3; }));
    EXPECT_EQ(manager.frames("HEARTBEAT")[2].substr(15, 8), "00:00:05");
}

TEST_F(LiveRace, FinishesSendRosterAndStandingsAndRacersOnCourseGoOutAsIconic) {
    startTiming();
    ASSERT_TRUE(live().LiveLinkOpen);
    race.pulse("C0", tod(10, 0, 10));
    race.tick();
    // The racer at the start is 101 (number 1 in the category); 102 is due.
    const std::string started =
        "{0}ICONIC{1}T{2}XY7100{10}2,1,,,,,{11},,,,,,{12},,,,,,{13},,,,,,{14},,,,,,{15},,,,,,{16},,,,,,"
        "{17},,,,,,{18},,,,,,{19},,,,,,{20},,,,,,{21},,,,,,{22},,,,,,{23},,,,,,{24},,,,,,{25},,,,,,{EOP}";
    EXPECT_TRUE(waitFor([&] {
        for (const std::string& f : manager.frames("ICONIC"))
            if (withoutTime(f) == started) return true;
        return false;
    })) << manager.bytes;

    race.pulse("C0", tod(10, 0, 40));
    race.pulse("C5", tod(10, 0, 50, 12));
    race.pulse("C5", tod(10, 1, 19, 99));
    race.pulse("C1", tod(10, 1, 33, 45));
    race.pulse("C1", tod(10, 2, 4, 1));
    race.tick();
    ASSERT_TRUE(waitFor([&] { return manager.frames("STANDINGS").size() >= 2; })) << manager.bytes;

    // Each STANDINGS frame follows the category's roster.
    const auto frames = manager.frames();
    const auto last = std::find(frames.rbegin(), frames.rend(), manager.frames("STANDINGS").back());
    ASSERT_NE(last, frames.rend());
    const std::string head =
        "{0}ROSTER{1}T{2}XY7100{3}Pos,Bib,Card,Cat,Name,Birth,NAT,Club,Time1,Time2,Total,Points,Class,Factor"
        "{10}1,1,54001,U21,Anna Berg,2001,AUT,SCK,,,,,,01.0000000{11}";
    EXPECT_EQ(withoutTime(*std::next(last)).substr(0, head.size()), head);
    EXPECT_EQ(withoutTime(manager.frames("STANDINGS").back()),
              "{0}STANDINGS{1}T{2}XY7100{10}1,1,00:01:23.450,,00:01:23.450,,{11}2,2,00:01:24.010,,00:01:24.010,+0.560,"
              "{EOP}");
    // The names from the racer file forge no field and no column.
    const std::string roster = manager.frames("ROSTER").back();
    EXPECT_NE(roster.find("{11}2,2,54002,U21,Lea Moser,"), std::string::npos) << roster;
    EXPECT_NE(roster.find("{12}3,3,54003,U21,EvaHuber,"), std::string::npos) << roster;
    // The finish point shows the newest finisher, counted in his category,
    // with his time, rank and time behind.
    ASSERT_TRUE(waitFor([&] {
        const auto iconic = manager.frames("ICONIC");
        return !iconic.empty() && iconic.back().find(",2,00:01:24.010,,2,+0.560,{EOP}") != std::string::npos;
    })) << manager.frames("ICONIC").back();
    // The counters of the heartbeat follow the race.
    race.session.TimerHeartBeat();
    ASSERT_TRUE(waitFor([&] { return !manager.frames("HEARTBEAT").empty(); }));
    EXPECT_NE(manager.frames("HEARTBEAT").back().find("{6}2{7}2{8}5"), std::string::npos);
}

// The manager reads one byte per character in the Windows code page the
// race files use: a name with umlauts goes out in those bytes, not in
// UTF-8, and a letter that code page lacks goes out as "?".
TEST_F(LiveRace, NamesGoOutInTheWindowsCodePage) {
    RacerRec r = ReadRacerRec(race.rig.race, 102).value();
    r.Name = "J\u00fcrg \u00d6berli-\u0141\u00f3d\u017a";
    {
        test::FixtureWrites pass;
        EXPECT_TRUE(WriteRacerRec(race.rig.race, 102, r).ok());
    }
    startTiming();
    ASSERT_TRUE(live().LiveLinkOpen);
    race.pulse("C0", tod(10, 0, 10));
    race.pulse("C1", tod(10, 1, 33, 45));
    race.tick();
    ASSERT_TRUE(waitFor([&] { return !manager.frames("ROSTER").empty(); })) << manager.bytes;
    const std::string roster = manager.frames("ROSTER").back();
    EXPECT_NE(roster.find("{11}2,2,54002,U21,J\xFC"
                          "rg \xD6"
                          "berli-?\xF3"
                          "d?,"),
              std::string::npos)
        << roster;
    EXPECT_EQ(manager.bytes.find("\xC3"), std::string::npos);
}

TEST_F(LiveRace, ALostManagerIsReconnectedByThePollsAndTimingGoesOn) {
    startTiming();
    ASSERT_TRUE(live().LiveLinkOpen);
    race.session.TimerHeartBeat();
    ASSERT_TRUE(waitFor([&] { return manager.frames("HEARTBEAT").size() == 1; }));
    const int port = manager.port();

    manager.stop();
    race.clock.advanceMs(10000);
    // The send fails once the drop is seen: the flash tells the operator.
    for (int i = 0; i < 50 && live().LiveLinkOpen; ++i) {
        race.session.TimerHeartBeat();
        waitFor([&] { return socket.state() != LinkState::Open; });
        race.clock.advanceMs(10000);
    }
    EXPECT_FALSE(live().LiveLinkOpen);
    EXPECT_TRUE(race.ui.flashVisible);
    EXPECT_EQ(race.rig.devices.CommsError, 0);

    // The manager comes back on the same port; within 50 ticks the loop's
    // polls reconnect, the flash goes and the heartbeat flows again.
    LiveManager back(static_cast<quint16>(port));
    ASSERT_EQ(back.port(), port);
    race.pulse("C0", tod(10, 0, 10));
    // The events run between the ticks, as in the program; an attempt under
    // way is waited for before the next tick: it ends refused or taken by
    // the manager (the next tick's poll then finds the link open).
    for (int i = 0; i < 200 && !live().LiveLinkOpen; ++i) {
        race.tick();
        waitFor([&] { return !live().reconnecting() || back.connections > 0; });
    }
    ASSERT_TRUE(live().LiveLinkOpen);
    EXPECT_FALSE(race.ui.flashVisible);
    race.clock.advanceMs(10000);
    race.session.TimerHeartBeat();
    ASSERT_TRUE(waitFor([&] { return back.frames("HEARTBEAT").size() == 1; }));
    // The start taken while the link was down is on the course.
    EXPECT_EQ(race.onCourse(), std::vector<int>{101});
}

// Racers who finish while the manager is away are all in the standings that
// go out once it is back, not only the newest finisher of that moment.
TEST_F(LiveRace, FinishersWhileTheManagerIsAwayAreInTheStandingsOnceItIsBack) {
    startTiming();
    ASSERT_TRUE(live().LiveLinkOpen);
    ASSERT_TRUE(allSentHasCome());
    const int port = manager.port();
    manager.stop();
    live().LiveLinkOpen = false;  // as after a failed send

    race.pulse("C0", tod(10, 0, 10));
    race.pulse("C0", tod(10, 0, 40));
    race.pulse("C5", tod(10, 0, 50, 12));
    race.pulse("C5", tod(10, 1, 19, 99));
    race.pulse("C1", tod(10, 1, 33, 45));
    race.tick();
    race.pulse("C1", tod(10, 2, 4, 1));
    race.tick();
    ASSERT_EQ(race.racer(102).FinFlg, 1);
    ASSERT_FALSE(live().LiveLinkOpen);

    LiveManager back(static_cast<quint16>(port));
    ASSERT_EQ(back.port(), port);
    for (int i = 0; i < 200 && !live().LiveLinkOpen; ++i) {
        race.tick();
        waitFor([&] { return !live().reconnecting() || back.connections > 0; });
    }
    ASSERT_TRUE(live().LiveLinkOpen);
    ASSERT_TRUE(waitFor([&] { return !back.frames("STANDINGS").empty(); })) << back.bytes;
    EXPECT_EQ(withoutTime(back.frames("STANDINGS").back()),
              "{0}STANDINGS{1}T{2}XY7100{10}1,1,00:01:23.450,,00:01:23.450,,{11}2,2,00:01:24.010,,00:01:24.010,+0.560,"
              "{EOP}");
}

// The ICONIC frame goes out on the tick after a change on the course only:
// ticks with nothing new send none.
TEST_F(LiveRace, IconicGoesOutOnlyAfterAChangeOnTheCourse) {
    startTiming();
    ASSERT_TRUE(live().LiveLinkOpen);
    race.pulse("C0", tod(10, 0, 10));
    race.tick();
    ASSERT_TRUE(waitFor([&] { return !manager.frames("ICONIC").empty(); }));
    for (int i = 0; i < 3; ++i) race.tick();
    ASSERT_TRUE(allSentHasCome());
    const std::size_t sent = manager.frames("ICONIC").size();
    for (int i = 0; i < 5; ++i) {
        race.tick();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(allSentHasCome());
    EXPECT_EQ(manager.frames("ICONIC").size(), sent);
    race.pulse("C5", tod(10, 0, 50, 12));
    race.tick();
    EXPECT_TRUE(waitFor([&] { return manager.frames("ICONIC").size() > sent; }));
}

// Leaving the timing screen closes the connection to the manager: the
// manager sees it go, and no HEARTBEAT follows.
TEST_F(LiveRace, LeavingTimingClosesTheConnection) {
    startTiming();
    ASSERT_TRUE(live().LiveLinkOpen);
    ASSERT_TRUE(waitFor([&] { return manager.connections == 1; }));
    race.session.TimerHeartBeat();
    ASSERT_TRUE(waitFor([&] { return manager.frames("HEARTBEAT").size() == 1; }));
    race.session.Unload();
    EXPECT_FALSE(live().LiveLinkOpen);
    EXPECT_TRUE(waitFor([&] { return manager.closed == 1; }));
    race.clock.advanceMs(10000);
    live().SendHeartbeat();
    // The connection is gone and none is under way: a heartbeat could come
    // only on a new one, which the manager would have taken before the
    // test's own.
    ASSERT_FALSE(live().reconnecting());
    ASSERT_TRUE(manager.takeProbe());
    EXPECT_EQ(manager.frames("HEARTBEAT").size(), 1u);
    EXPECT_EQ(manager.connections, 1);
    EXPECT_FALSE(race.ui.flashVisible);
}

// While the link is taken to be closed, 49 polls go by without a connection
// attempt and the 50th starts one without waiting for it; the polls after it
// find the connection made. The count starts again after every attempt,
// whether it connected or not.
TEST_F(LiveRace, EveryFiftiethClosedPollTriesToConnect) {
    startTiming();
    ASSERT_TRUE(live().LiveLinkOpen);
    ASSERT_TRUE(waitFor([&] { return manager.connections >= 1; }));
    ASSERT_TRUE(manager.takeProbe());
    const int opened = manager.connections;  // by the set-up of timing
    auto polls = [&](int n) {
        for (int i = 0; i < n; ++i) {
            live().pollLink();
            QCoreApplication::processEvents();
        }
    };
    // Polls, with the events between them, until the attempt under way ends.
    auto pollUntilSettled = [&] {
        return waitFor([&] {
            live().pollLink();
            return !live().reconnecting();
        });
    };
    for (int attempt = 2; attempt <= 3; ++attempt) {
        live().LiveLinkOpen = false;  // as after a failed send
        polls(49);
        ASSERT_TRUE(manager.takeProbe());
        EXPECT_EQ(manager.connections, opened + attempt - 2) << "attempt " << attempt;
        EXPECT_FALSE(live().LiveLinkOpen);
        EXPECT_FALSE(live().reconnecting());
        live().pollLink();
        // The 50th poll returns before the connection is made.
        EXPECT_FALSE(live().LiveLinkOpen) << "attempt " << attempt;
        EXPECT_TRUE(live().reconnecting()) << "attempt " << attempt;
        ASSERT_TRUE(pollUntilSettled()) << "attempt " << attempt;
        EXPECT_TRUE(live().LiveLinkOpen) << "attempt " << attempt;
        EXPECT_TRUE(waitFor([&] { return manager.connections == opened + attempt - 1; })) << "attempt " << attempt;
    }

    // A failed attempt starts the count again too.
    const int port = manager.port();
    manager.stop();
    live().LiveLinkOpen = false;
    polls(50);
    ASSERT_TRUE(pollUntilSettled());
    EXPECT_FALSE(live().LiveLinkOpen);
    LiveManager back(static_cast<quint16>(port));
    ASSERT_EQ(back.port(), port);
    polls(49);
    ASSERT_TRUE(back.takeProbe());
    EXPECT_EQ(back.connections, 0);
    EXPECT_FALSE(live().LiveLinkOpen);
    polls(1);
    ASSERT_TRUE(pollUntilSettled());
    EXPECT_TRUE(live().LiveLinkOpen);
    EXPECT_TRUE(waitFor([&] { return back.connections == 1; }));
}

// A manager PC that takes no connection (its queue of connections is full,
// so the connection never completes) or is switched off: the timing loop's
// reconnection never waits for it. Each pass returns while the connection
// is still under way, gives it up once it has taken the connection wait, and
// every pulse of the feed is taken meanwhile.
TEST_F(LiveRace, AManagerThatTakesNoConnectionNeverHoldsTheTimingLoop) {
    for (const bool switchedOff : {false, true}) {
        SCOPED_TRACE(switchedOff ? "switched off" : "takes no connection");
        QtLiveLink deafSocket;
        test::TimingRace timed{test::RaceSpec{.racers = 5, .intCount = 1, .raceType = 2}, &deafSocket, &pump};
        test::DeafManager deaf;
        if (!switchedOff && !deaf.full()) {
            // The system answered every connection though none was accepted:
            // this PC cannot play a manager whose queue is full.
            std::cerr << "the queue of connections could not be filled: case left out\n";
            continue;
        }
        RaceSettings& s = timed.rig.race;
        // The race file keeps the live link off: the set-up's own attempt
        // (the operator's box) is left out, the polls are the loop's.
        s.LiveLinkOn = false;
        s.LivePcAddress = "127.0.0.1";
        s.cat(1).CatCodex = "XY7100";
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        LiveLink& link = timed.rig.live();
        link.LivePort = deaf.port();
        if (switchedOff) {
            // Nothing listens on the port any more.
            link.LivePort = manager.port();
            manager.stop();
        }
        timed.rig.race.NextStartPos[0] = 1;
        timed.start();
        timed.openCourses();
        s.LiveLinkOn = true;
        link.LiveLinkOpen = false;

        // 49 passes, then the one that starts the attempt: it returns with
        // the connection under way (or already refused).
        for (int i = 0; i < 49; ++i) timed.tick();
        EXPECT_FALSE(link.reconnecting());
        timed.tick();
        if (!switchedOff) {
            EXPECT_TRUE(link.reconnecting());
            EXPECT_EQ(deafSocket.state(), LinkState::Connecting);
        }
        // Pulses go on being taken while the attempt runs.
        timed.pulse("C0", tod(10, 0, 30));
        timed.pulse("C0", tod(10, 0, 40));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        timed.clock.advanceMs(2100);
        timed.tick();
        EXPECT_FALSE(link.reconnecting());
        EXPECT_FALSE(link.LiveLinkOpen);
        EXPECT_EQ(deafSocket.state(), LinkState::Closed);
        // The count starts again: the next attempt comes with the 50th poll.
        for (int i = 0; i < 49; ++i) timed.tick();
        EXPECT_FALSE(link.reconnecting());
        timed.tick();
        if (!switchedOff) {
            EXPECT_TRUE(link.reconnecting());
        }
        timed.pulse("C1", tod(10, 1, 10));
        EXPECT_EQ(timed.onCourse(), std::vector<int>{2});
        EXPECT_GT(timed.racer(1).F1Tod, 0.0);
        // A run-list build while the link is down waits for nothing either.
        link.UpdateStandings(1, 0);
        EXPECT_FALSE(link.LiveLinkOpen);
        link.screenClosed();
        EXPECT_FALSE(link.reconnecting());
    }
}

// No HEARTBEAT for a category whose codex is "NONE" in any case and with
// blanks around it; an empty codex is sent. A codex holding the frame's own
// marks ("{", "}") or a line end goes out without them, so it can neither
// forge a field nor end the frame. The version is cut to 7 characters.
TEST_F(LiveRace, HeartbeatCodexNoneAndTheVersionCut) {
    startTiming();
    ASSERT_TRUE(live().LiveLinkOpen);
    live().VersionNumber = "12.34.5678";
    CategorySettings& c = race.rig.race.cat(1);
    struct Case {
        const char* codex;
        bool sent;
        const char* shown;  // the codex the sent beat carries
    };
    std::size_t frames = 0;
    for (const Case& k : {Case{"NONE", false, ""}, Case{"none", false, ""}, Case{" None ", false, ""},
                          Case{"", true, ""}, Case{"XY7100", true, "XY7100"}, Case{"X}Y{3}\r\nZ", true, "XY3Z"}}) {
        SCOPED_TRACE(std::string("codex \"") + k.codex + "\"");
        c.CatCodex = k.codex;
        race.session.TimerHeartBeat();
        // A category that sends: the beat not sent above goes out now.
        c.CatCodex = "AB1234";
        race.session.TimerHeartBeat();
        ++frames;  // the case's beat or the one after it
        ASSERT_TRUE(waitFor([&] { return manager.frames("HEARTBEAT").size() == frames; })) << manager.bytes;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(manager.frames("HEARTBEAT").size(), frames) << manager.bytes;
        const std::string beat = manager.frames("HEARTBEAT").back();
        const std::string expectedCodex = k.sent ? k.shown : "AB1234";
        EXPECT_NE(beat.find("{2}" + expectedCodex + "{3}"), std::string::npos) << beat;
        EXPECT_NE(beat.find("{9}12.34.5{10}"), std::string::npos) << beat;
        race.clock.advanceMs(10000);
    }
}

// Racers tied on their run-1 time stand in the standings as in the run
// list: the later start first, start 10 before start 9, whichever way the
// racer file holds the start positions (an older import left-aligned them).
// The results update posts the values it decided (here a run-2 "DNQ").
TEST_F(LiveRace, TiedRacersLaterStartFirstAndTheUpdatesDecidedValues) {
    RaceSettings& s = race.rig.race;
    struct Stored {
        const char *start9, *start10;
    };
    int sent = 0;
    for (Stored form : {Stored{"  9", " 10"}, Stored{"9  ", "10 "}}) {
        SCOPED_TRACE(form.start10);
        for (int bib = 101; bib <= 105; ++bib) {
            RacerRec r = ReadRacerRec(s, bib).value();
            r.E1Sec = bib == 101 ? "00082.00 " : bib <= 103 ? "00084.00 " : "00083.45 ";
            r.Total = r.E1Sec;
            r.FinFlg = 1;
            if (bib == 104) r.Start1 = form.start9;
            if (bib == 105) r.Start1 = form.start10;
            test::FixtureWrites pass;
            ASSERT_TRUE(WriteRacerRec(s, bib, r).ok());
        }
        live().UpdateStandings(1, 0);
        ASSERT_TRUE(waitFor([&] { return static_cast<int>(manager.frames("STANDINGS").size()) == sent + 1; }));
        ++sent;
        const std::string frame = manager.frames("STANDINGS").back();
        const auto at105 = frame.find(",5,00:01:23.450"), at104 = frame.find(",4,00:01:23.450");
        ASSERT_NE(at105, std::string::npos) << frame;
        ASSERT_NE(at104, std::string::npos) << frame;
        EXPECT_LT(at105, at104) << frame;
    }

    // Run 2: the update decided "DNQ" for 103, whose record on file has no
    // run-2 result; the standings carry the decision.
    s.CurRun = 2;
    s.Run2IncludeDnx = 1;
    RacerRec decided = ReadRacerRec(s, 103).value();
    decided.Stat2 = "DNQ";
    live().UpdateStandings(1, 0, {{103, decided}});
    ASSERT_TRUE(waitFor([&] { return static_cast<int>(manager.frames("STANDINGS").size()) == sent + 1; }));
    const std::string frame = manager.frames("STANDINGS").back();
    EXPECT_NE(frame.find(",3,00:01:24.000,DNQ,"), std::string::npos) << frame;
}

TEST_F(LiveRace, AnUnreachableManagerAtTheStartOfTimingLeavesTimingAndTheBoardsAlone) {
    manager.stop();
    startTiming();
    EXPECT_FALSE(live().LiveLinkOpen);
    EXPECT_TRUE(race.session.TimingActive);
    // One message, then the flash; the timer and boards' flag is untouched.
    int messages = 0;
    for (const auto& b : race.ui.shown)
        if (b.text.find("TCPIP - Communications Error with") != std::string::npos) ++messages;
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(race.ui.flashVisible);
    EXPECT_EQ(race.rig.devices.CommsError, 0);
    EXPECT_EQ(live().LiveCommsError, 1);

    // A standings rebuild makes one quiet attempt for the whole category
    // and posts nothing; no box holds timing up.
    race.ui.shown.clear();
    live().UpdateStandings(1, 0);
    for (const auto& b : race.ui.shown) EXPECT_NE(b.kind, "button") << b.text;
    EXPECT_TRUE(live().StandingsLists[1].size() <= 1);
    EXPECT_TRUE(race.ui.flashVisible);
}

}  // namespace
}  // namespace vexal
