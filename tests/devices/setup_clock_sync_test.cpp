// Clock synchronisation and the pulse test over a scripted timer link: which
// waiting line is judged by model, the offset and stamp stored and logged,
// a layout without hour digits, pulses typed on the keyboard, the Timy's
// wrong program, the copy into another race file and what it refuses; the
// pulse test's channel and time of every pulse.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "common/written_names.h"
#include "devices/ptb_clock_set.h"
#include "devices/timer_catalogue.h"
#include "devices/timer_choice.h"
#include "devices/unlisted_timer_layout.h"
#include "fixture_paths.h"
#include "racefiles/race_file.h"
#include "reports/timing_log.h"
#include "scripted_devices.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/timer_models.h"
#include "support/timer_simulator.h"
#include "timer_setup_fixture.h"

namespace vexal {
namespace {

using test::ScriptedLink;
using test::TimerSimulator;
using test::todUnits;

double fileDouble(const std::string& bytes, std::size_t offset) {
    double d = 0;
    std::memcpy(&d, bytes.data() + offset, sizeof d);
    return d;
}

class SyncTest : public test::TimerSetupTest {
protected:
    void SetUp() override {
        race.RaceFilePath = dir.file("race.cfg");
        race.RaceType = 1;
        useModel("Timy");
        race.ChannelCodes[kChanStart] = "C0 ";
        race.ChannelCodes[kChanFinish] = "C1 ";
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        syncWindow.onClose = [&] {
            ++closes;
            sync.Unload();
        };
        clock.setTimeOfDay(10, 14, 59, 620);
    }
    void useModel(const std::string& code) {
        applyTimerModel(race, *findTimerModel(code));
        race.TimerComPort = "COM1";
        refreshDerivedSettings(race);
    }
    bool open(const std::string& channel = "C0") {
        sync.SyncChannel = channel;
        return sync.Load();
    }

    ClockSync& sync = setup.clockSync;
    PulseTest& pulses = setup.pulseTest;
    int closes = 0;
};

TEST_F(SyncTest, PulseOnTheSyncChannelSynchronises) {
    race.SyncOffset = 100;  // an earlier synchronisation is dropped on opening
    ASSERT_TRUE(open());
    EXPECT_EQ(race.SyncOffset, 0);
    EXPECT_TRUE(sync.SyncPulseMode);
    EXPECT_EQ(sync.status, "PLEASE TRANSMIT TIMER PULSE < COM1 >");
    serial.deliver(TimerSimulator("Timy").pulse("C0", todUnits(10, 15, 0)));
    ASSERT_TRUE(sync.bytesWaiting());
    timerReceive();
    EXPECT_DOUBLE_EQ(race.SyncOffset, 36900.0);
    EXPECT_DOUBLE_EQ(race.SyncStamp, 36899.62);
    EXPECT_NEAR(syncDiff(race), 0.38, 1e-9);
    EXPECT_EQ(sync.status, "PC AND TIMER SYNCHRONIZED AT 10:15:00.0000");
    EXPECT_FALSE(sync.statusRed);
    // Stored in the race header and logged between blank lines.
    const std::string b = fileBytes();
    EXPECT_DOUBLE_EQ(fileDouble(b, 147), 36900.0);
    EXPECT_DOUBLE_EQ(fileDouble(b, 155), 36899.62);
    EXPECT_EQ(test::TempDir::readFile(timingLogPath(race.RaceFilePath)),
              " \r\nPC AND TIMER SYNCHRONIZED AT 10:15:00.0000\r\n \r\n");
    sync.Unload();
    EXPECT_FALSE(sync.SyncPulseMode);
    EXPECT_EQ(serial.closes, 1);
    EXPECT_DOUBLE_EQ(fileDouble(fileBytes(), 147), 36900.0);
}

TEST_F(SyncTest, PulseOnAnotherChannelLeavesTheRaceUnsynchronised) {
    race.SyncStamp = 5;
    ASSERT_TRUE(open());
    serial.deliver(TimerSimulator("Timy").pulse("C1", todUnits(10, 15, 0)));
    timerReceive();
    EXPECT_TRUE(sync.statusRed);
    EXPECT_EQ(sync.status.rfind("Pulse received not Start or Indicated Synchronization Pulse\r\n", 0), 0u);
    EXPECT_NE(sync.status.find("C1  10:15:00.0000"), std::string::npos);
    EXPECT_EQ(race.SyncOffset, 0);
    EXPECT_EQ(fileDouble(fileBytes(), 155), 0);
}

TEST_F(SyncTest, APulseWhoseTimeIsGarbledOnTheSyncChannelIsNoSynchronisation) {
    // A character no clock sends in the decimals, or in the seconds: the
    // line carries no time, so the clocks stay as they were.
    const std::string good = TimerSimulator("Timy").pulse("C0", todUnits(10, 15, 0, 12000));
    for (const std::size_t at : {good.find(".1200") + 2, good.find(":00.") + 2}) {
        std::string line = good;
        line[at] = 'x';
        SCOPED_TRACE(line);
        ASSERT_TRUE(open());
        const int withoutTime = sync.linesWithoutTime;
        serial.deliver(line);
        timerReceive();
        EXPECT_EQ(race.SyncOffset, 0);
        EXPECT_EQ(race.SyncStamp, 0);
        EXPECT_EQ(sync.linesWithoutTime, withoutTime + 1);
        sync.Unload();
    }
    // The same line whole synchronises.
    ASSERT_TRUE(open());
    serial.deliver(good);
    timerReceive();
    EXPECT_DOUBLE_EQ(race.SyncOffset, 36900.12);
}

TEST_F(SyncTest, WhichWaitingLineIsJudged) {
    struct Case {
        std::string model;
        std::vector<std::string> lines;  // before the line judged
        std::string judgedChannel;
        bool synced;
    };
    TimerSimulator s4("S4232");
    TimerSimulator timy("Timy");
    TimerSimulator s3("S3PRT");
    TimerSimulator s4prt("S4PRT");
    const Case cases[] = {
        // Any other model: the last line of a burst.
        {"Timy", {timy.pulse("C0", todUnits(10, 0, 1)), timy.pulse("C1", todUnits(10, 0, 2))}, "C1", false},
        {"Timy", {timy.pulse("C1", todUnits(10, 0, 1)), timy.pulse("C0", todUnits(10, 0, 2))}, "C0", true},
        // The S4's status lines are passed over; its first pulse line counts.
        {"S4232",
         {s4.line(" RUN  N 0012"), s4.pulse("001", todUnits(10, 0, 2)), s4.pulse("002", todUnits(10, 0, 3))},
         "001",
         true},
        // An "R" alone or an "N" alone marks a status line, on either S4.
        {"S4232", {s4.line("   R 0012"), s4.pulse("001", todUnits(10, 0, 2))}, "001", true},
        {"S4232", {s4.line("   N 0012"), s4.pulse("001", todUnits(10, 0, 2))}, "001", true},
        {"S4PRT", {s4prt.line("   R 0012"), s4prt.pulse("001", todUnits(10, 0, 2))}, "001", true},
        {"S4PRT", {s4prt.line("   N 0012"), s4prt.pulse("001", todUnits(10, 0, 2))}, "001", true},
        // The S3's lines with a blank channel are passed over.
        {"S3PRT", {s3.pulse("   ", todUnits(10, 0, 1)), s3.pulse("001", todUnits(10, 0, 2))}, "001", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model + " " + c.judgedChannel);
        useModel(c.model);
        ASSERT_TRUE(open(c.model == "Timy" ? "C0" : "001"));
        std::string burst;
        for (const auto& l : c.lines) burst += l;
        serial.deliver(burst);
        timerReceive();
        EXPECT_EQ(race.SyncOffset > 0, c.synced) << sync.status;
        if (c.synced) {
            EXPECT_DOUBLE_EQ(race.SyncOffset, 36002.0);
        }
        sync.Unload();
    }
}

// The stamp is the PC clock when the line judged arrived, not when the
// reads after it found the burst ended: a blank line the timer feeds a few
// milliseconds after its pulse leaves the stamp at the pulse; a pulse on the
// sync channel that follows another channel's takes its own arrival.
TEST_F(SyncTest, TheStampIsTheArrivalOfTheLineJudged) {
    TimerSimulator timy("Timy");
    struct Case {
        const char* name;
        std::string first;
        std::string later;  // arrives 5 ms after the first
        double offset, stamp;
    };
    const Case cases[] = {
        {"blank line after the pulse", timy.pulse("C0", todUnits(10, 15, 0, 12300)), "\r", 36900.123, 36899.62},
        {"blanks after the pulse", timy.pulse("C0", todUnits(10, 15, 0, 12300)), "   \r", 36900.123, 36899.62},
        {"sync pulse after a finish", timy.pulse("C1", todUnits(10, 14, 58)), timy.pulse("C0", todUnits(10, 15, 1)),
         36901.0, 36899.625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.setTimeOfDay(10, 14, 59, 620);
        ASSERT_TRUE(open());
        serial.deliver(c.first);
        serial.deliver(c.later, 5);
        timerReceive();
        EXPECT_DOUBLE_EQ(race.SyncOffset, c.offset);
        EXPECT_DOUBLE_EQ(race.SyncStamp, c.stamp);
        EXPECT_DOUBLE_EQ(fileDouble(fileBytes(), 155), c.stamp);
        sync.Unload();
    }
}

TEST_F(SyncTest, RecordedTimyRunSynchronisesOnItsFirstStart) {
    const std::string run =
        test::TempDir::readFile(std::string(VEXAL_SHARED_FIXTURE_DIR) + "/timers/alge-timy-run.txt");
    ASSERT_FALSE(run.empty());
    // The bib entries and the first start, as they came in one burst.
    const std::size_t end = run.find(" 0002 C0");
    ASSERT_NE(end, std::string::npos);
    ASSERT_TRUE(open());
    serial.deliver(run.substr(0, end));
    timerReceive();
    EXPECT_EQ(sync.status, "PC AND TIMER SYNCHRONIZED AT 10:04:55.6513");
    EXPECT_DOUBLE_EQ(race.SyncOffset, 36295.6513);
}

TEST_F(SyncTest, LayoutWithoutHourDigitsKeepsEveryDecimal) {
    // An unlisted timer that writes minutes, seconds and decimals only; a
    // line shorter than 10 characters is no synchronisation pulse.
    struct Case {
        int chanLen, fracLen;
        std::string line;
        std::string status;  // "" leaves the window's prompt
        std::int64_t units;  // of the synchronisation, 0 none
    };
    const Case cases[] = {
        {2, 3, "C0 15:00.123", "PC AND TIMER SYNCHRONIZED AT 00:15:00.123", 90012300},
        {1, 2, "0 15:00.12", "PC AND TIMER SYNCHRONIZED AT 00:15:00.12", 90012000},
        {1, 1, "0 15:00.1", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        race.TimerModel = "OTHER";
        race.TimerLayout = {};
        race.TimerLayout.ChanStart = 1;
        race.TimerLayout.ChanLen = static_cast<std::int16_t>(c.chanLen);
        race.TimerLayout.MinStart = static_cast<std::int16_t>(c.chanLen + 2);
        race.TimerLayout.MinLen = 2;
        race.TimerLayout.SecStart = static_cast<std::int16_t>(c.chanLen + 5);
        race.TimerLayout.SecLen = 2;
        race.TimerLayout.FracStart = static_cast<std::int16_t>(c.chanLen + 8);
        race.TimerLayout.FracLen = static_cast<std::int16_t>(c.fracLen);
        race.TimerEol = 13;
        ASSERT_TRUE(open(c.chanLen == 2 ? "C0" : "0"));
        const std::string prompt = sync.status;
        serial.deliver(c.line + "\r");
        timerReceive();
        EXPECT_EQ(sync.status, c.status.empty() ? prompt : c.status);
        EXPECT_EQ(std::llround(race.SyncOffset * 100000), c.units);
        sync.Unload();
    }
}

TEST_F(SyncTest, KeyboardPulseSynchronisesOnThePcClock) {
    ASSERT_TRUE(open());
    clock.setTimeOfDay(9, 30, 12, 400);
    for (int key : {17, 18, 83}) sync.keyDown(key, syncWindow);
    EXPECT_DOUBLE_EQ(race.SyncOffset, 34212.0);  // whole seconds of the PC clock
    EXPECT_DOUBLE_EQ(race.SyncStamp, 34212.4);
    // An interrupted sequence makes no pulse.
    race.SyncOffset = 0;
    for (int key : {17, 65, 18, 83}) sync.keyDown(key, syncWindow);
    EXPECT_EQ(race.SyncOffset, 0);
    sync.keyDown(27, syncWindow);
    EXPECT_EQ(closes, 1);
}

// A Timy in its PC-timer program sends only lines without a time: the
// eleventh in a row closes either window with the warning. Its normal
// program sends bib entries ("n0012"), however many, which never close it.
// Ctrl and Alt, in either order, then S make a start and F a finish; any
// other key, or a key before both are down, starts the sequence again.
TEST(ManualPulseKeys, CtrlAndAltThenSOrFMakeAPulse) {
    struct Case {
        std::vector<int> keys;
        std::string role;  // of the last key
    } cases[] = {
        {{17, 18, 83}, "Start"}, {{18, 17, 83}, "Start"}, {{17, 18, 70}, "Finish"}, {{18, 17, 70}, "Finish"},
        {{17, 83}, ""},          {{18, 70}, ""},          {{17, 18, 71}, ""},       {{17, 18, 82}, ""},
        {{17, 18, 65, 70}, ""},  {{17, 65, 18, 70}, ""},  {{70}, ""},               {{17, 18, 70, 70}, ""},
    };
    for (const Case& c : cases) {
        ManualPulseSequence keys;
        std::string role;
        for (int k : c.keys) role = keys.key(k);
        EXPECT_EQ(role, c.role) << ::testing::PrintToString(c.keys);
    }
}

TEST_F(SyncTest, TimyInItsPcProgramClosesEitherWindowAfterElevenLinesInARow) {
    struct Case {
        const char* name;
        std::vector<int> runs;  // lines without a time in a row, a start pulse between runs
        bool warned;
        bool bibEntries = false;  // bib entries in place of the lines without a time
    };
    const std::vector<Case> cases{
        {"eleven in a row", {11}, true},
        {"ten, a pulse, ten", {10, 10}, false},
        {"ten, a pulse, eleven", {10, 11}, true},
        {"one before each of twenty pulses", std::vector<int>(21, 1), false},
        {"thirty bib entries in a row", {30}, false, true},
    };
    int pulse = 0;
    for (const bool testWindow : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(testWindow ? "pulse test: " : "synchronisation: ") + c.name);
            closes = 0;
            int testCloses = 0;
            pulseWindow.onClose = [&] {
                ++testCloses;
                pulses.Unload();
            };
            ASSERT_TRUE(testWindow ? pulses.Load() : open());
            const std::size_t boxesBefore = messages().size();
            for (std::size_t run = 0; run < c.runs.size(); ++run) {
                if (run > 0) {
                    serial.deliver(TimerSimulator("Timy").pulse("C0", todUnits(10, 15, ++pulse)));
                    timerReceive();
                }
                for (int k = 0; k < c.runs[run]; ++k) {
                    serial.deliver(c.bibEntries ? "n00" + std::to_string(10 + k) + "\r"
                                                : TimerSimulator("Timy").pulse("C0", 0));
                    timerReceive();
                }
            }
            EXPECT_EQ((testWindow ? testCloses : closes) == 1, c.warned);
            EXPECT_EQ(messages().size() > boxesBefore, c.warned);
            if (c.warned) {
                EXPECT_EQ(messages().back(), "Must Use BACKUP Program NOT PC TIMER Program in Timy");
            }
            EXPECT_EQ(testWindow ? pulses.PulseTestMode : sync.SyncPulseMode, !c.warned);
            if (c.warned) {
                EXPECT_EQ(testWindow ? pulses.linesWithoutTime : sync.linesWithoutTime, 0);
            }
            sync.Unload();
            pulses.Unload();
        }
    }
}

TEST_F(SyncTest, LinkThatCannotOpenResetsTheTimerChoice) {
    serial.openFails = true;
    EXPECT_FALSE(setup.SyncTimer("C0", "caption"));
    EXPECT_EQ(race.TimerModel, "NONE ");
    EXPECT_EQ(fileBytes().substr(0, 5), "NONE ");
    // The timer's menu entry goes with it: the timer panel and the stored
    // race name no timer.
    EXPECT_EQ(race.TimerMenuId, 0);
    EXPECT_EQ(fileBytes().substr(5, 2), std::string(2, '\0'));
    EXPECT_FALSE(sync.SyncPulseMode);
}

TEST_F(SyncTest, EscapeWithoutPulseLeavesTheRaceUnsynchronised) {
    race.SyncOffset = 36000;
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    int menuRefreshes = 0;
    hooks.on.refreshMenuState = [&] { ++menuRefreshes; };
    hooks.on.showSyncTimer = [&](ClockSync& s, const std::string&) { s.keyDown(27, syncWindow); };
    EXPECT_TRUE(setup.SyncTimer("C0", "caption"));
    EXPECT_EQ(fileDouble(fileBytes(), 147), 0);
    EXPECT_GE(menuRefreshes, 1);
}

TEST_F(SyncTest, ExitWithoutSynchronisationAsksNothing) {
    ASSERT_TRUE(open());
    sync.Exit(syncWindow);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SyncTest, ASynchronisationUndoneByALaterPulseIsToldWhenTheWindowCloses) {
    ASSERT_TRUE(open());
    serial.deliver(TimerSimulator("Timy").pulse("C0", todUnits(10, 15, 0)));
    timerReceive();
    ASSERT_GT(race.SyncOffset, 0);
    // A finish arrives before the operator leaves the window.
    serial.deliver(TimerSimulator("Timy").pulse("C1", todUnits(10, 15, 20)));
    timerReceive();
    ASSERT_EQ(race.SyncOffset, 0);
    sync.Exit(syncWindow);
    EXPECT_EQ(closes, 1);
    ASSERT_EQ(ui.ofKind("button").size(), 1u);
    const std::string told = ui.ofKind("button")[0].text;
    EXPECT_NE(told.find("Pulse received not Start or Indicated Synchronization Pulse"), std::string::npos) << told;
    EXPECT_NE(told.find("MUST SYNC PC TO TIMER"), std::string::npos) << told;

    // Synchronised again before leaving: nothing to tell, the copy question comes.
    ui.shown.clear();
    ASSERT_TRUE(open());
    serial.deliver(TimerSimulator("Timy").pulse("C1", todUnits(10, 16, 0)));
    timerReceive();
    serial.deliver(TimerSimulator("Timy").pulse("C0", todUnits(10, 16, 10)));
    timerReceive();
    ASSERT_GT(race.SyncOffset, 0);
    sync.Exit(syncWindow);
    for (const auto& b : ui.shown) EXPECT_EQ(b.text.find("MUST SYNC"), std::string::npos) << b.text;
}

class SyncCopyTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        other.RaceFilePath = dir.file("ladies.cfg");
        other.RaceType = 2;
        other.SyncOffset = 1;
        other.SyncStamp = 2;
        ASSERT_TRUE(SaveRaceHdr(other, Course::Blue).ok());
        ASSERT_TRUE(open());
        serial.deliver(TimerSimulator("Timy").pulse("C0", todUnits(10, 15, 0, 12300)));
        timerReceive();
        ASSERT_GT(race.SyncOffset, 0);
        hooks.on.pickRaceFile = [&](const std::string& title, const std::string& folder) {
            titles.push_back(title);
            EXPECT_EQ(folder, dir.path().string());
            if (picks.empty()) return std::string();
            std::string p = picks.front();
            picks.erase(picks.begin());
            return p;
        };
    }
    RaceSettings other;
    std::vector<std::string> picks;
    std::vector<std::string> titles;
};

TEST_F(SyncCopyTest, CopiesExactlyTheSynchronisationBytes) {
    const std::string before = test::TempDir::readFile(other.RaceFilePath);
    ui.buttonAnswers = {1};  // Yes
    // The open race's file by its own name, then by another spelling of it.
    const std::string sameByAnotherName =
        dir.path().string() + "/./" + std::filesystem::path(race.RaceFilePath).filename().string();
    picks = {race.RaceFilePath, sameByAnotherName, other.RaceFilePath};
    sync.Exit(syncWindow);
    EXPECT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0], "Indicate File to move Syncronization to");
    const auto shown = messages();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Can Not move synchronization to the same file - Try Again"), 2);
    EXPECT_EQ(shown.back(), "Syncronization has been moved to file < ladies.cfg >");
    EXPECT_EQ(closes, 1);

    const std::string after = test::TempDir::readFile(other.RaceFilePath);
    const std::string mine = fileBytes();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(147, 16), mine.substr(147, 16));
    EXPECT_EQ(after.substr(0, 147), before.substr(0, 147));
    EXPECT_EQ(after.substr(163), before.substr(163));
}

// The open race's file cannot be saved: the operator is told, the other
// file keeps its old synchronisation, and nothing is said to have moved.
TEST_F(SyncCopyTest, AFailedSaveOfTheOpenRaceIsToldAndNothingIsCopied) {
    const std::string before = test::TempDir::readFile(other.RaceFilePath);
    std::filesystem::remove(race.RaceFilePath);
    std::filesystem::create_directory(race.RaceFilePath);  // no longer a file that takes the save
    ui.buttonAnswers = {1};                                // Yes
    picks = {other.RaceFilePath};
    sync.Exit(syncWindow);
    EXPECT_TRUE(titles.empty());
    const auto shown = messages();
    for (const auto& m : shown) EXPECT_EQ(m.find("has been moved"), std::string::npos) << m;
    ASSERT_GE(shown.size(), 2u);  // the question, then the failed save
    EXPECT_EQ(test::TempDir::readFile(other.RaceFilePath), before);
    EXPECT_EQ(closes, 1);
}

TEST_F(SyncCopyTest, RefusesFilesThatAreNoCurrentRaceFile) {
    const std::string foreign = dir.file("notes.cfg");
    test::TempDir::writeFile(foreign, std::string(1280, 'x'));
    const std::string later = dir.file("later.cfg");
    std::string laterBytes = test::TempDir::readFile(other.RaceFilePath);
    laterBytes.replace(1276, 4, "V099");
    test::TempDir::writeFile(later, laterBytes);

    ui.buttonAnswers = {1};
    picks = {foreign, later};  // then the dialog is cancelled
    sync.Exit(syncWindow);
    EXPECT_EQ(titles.size(), 3u);
    EXPECT_EQ(test::TempDir::readFile(foreign), std::string(1280, 'x'));
    EXPECT_EQ(test::TempDir::readFile(later), laterBytes);
    // The question, then one refusal for each file.
    EXPECT_EQ(messages().size(), 3u);
    EXPECT_EQ(closes, 1);
}

TEST_F(SyncCopyTest, OlderRaceFileIsUpgradedFirst) {
    std::string older = test::TempDir::readFile(other.RaceFilePath);
    older.replace(1276, 4, "V009");
    test::TempDir::writeFile(other.RaceFilePath, older);
    ui.buttonAnswers = {1};
    picks = {other.RaceFilePath};
    sync.Exit(syncWindow);
    const std::string after = test::TempDir::readFile(other.RaceFilePath);
    EXPECT_EQ(after.substr(1276, 4), "V010");
    EXPECT_EQ(after.substr(147, 16), fileBytes().substr(147, 16));
    // Converted in place: no copy of the old file is left beside it.
    EXPECT_FALSE(std::filesystem::exists(raceSiblingPath(other.RaceFilePath, "V009")));
    EXPECT_EQ(messages().back(), "Syncronization has been moved to file < ladies.cfg >");
}

// The race file chosen to take the synchronisation is written in place:
// whatever stands at its name instead of a file of its own (a link out of
// the folder, a link to a race file beside it, a second name of a race file
// elsewhere, a FIFO, a folder) is refused with its name, and every file it
// leads to keeps its bytes.
TEST_F(SyncCopyTest, NothingIsWrittenThroughWhatStandsAtTheChosenName) {
    namespace fs = std::filesystem;
    const std::string bytes = test::TempDir::readFile(other.RaceFilePath);
    struct Case {
        const char* name;
        std::function<std::string(const std::string& at)> plant;  // the victim ("" none)
    };
    test::TempDir elsewhere;
    const std::vector<Case> cases = {
        {"link out",
         [&](const std::string& at) {
             const std::string victim = elsewhere.file("out.cfg");
             test::TempDir::writeFile(victim, bytes);
             fs::create_symlink(victim, at);
             return victim;
         }},
        {"link to a race file beside it",
         [&](const std::string& at) {
             test::TempDir::writeFile(dir.file("beside.cfg"), bytes);
             fs::create_symlink("beside.cfg", at);
             return dir.file("beside.cfg");
         }},
        {"hard link",
         [&](const std::string& at) {
             const std::string victim = elsewhere.file("second.cfg");
             test::TempDir::writeFile(victim, bytes);
             fs::create_hard_link(victim, at);
             return victim;
         }},
        {"FIFO",
         [&](const std::string& at) {
             EXPECT_EQ(::mkfifo(at.c_str(), 0600), 0);
             return std::string();
         }},
        {"folder",
         [&](const std::string& at) {
             fs::create_directory(at);
             return std::string();
         }},
    };
    std::vector<std::string> planted, victims;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        planted.push_back(dir.file("planted" + std::to_string(k) + "." + std::string(written::RaceFile.ext)));
        victims.push_back(cases[k].plant(planted.back()));
    }
    ui.buttonAnswers = {1};  // Yes
    picks = planted;         // each refused in turn, then the dialog is cancelled
    sync.Exit(syncWindow);
    EXPECT_EQ(titles.size(), planted.size() + 1);
    const auto shown = messages();
    for (const auto& m : shown) EXPECT_EQ(m.find("has been moved"), std::string::npos) << m;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        bool named = false;
        for (const auto& m : shown) named = named || m.find(planted[k]) != std::string::npos;
        EXPECT_TRUE(named) << cases[k].name;
        if (!victims[k].empty()) {
            EXPECT_EQ(test::TempDir::readFile(victims[k]), bytes) << cases[k].name;
        }
    }
    EXPECT_EQ(fs::symlink_status(planted[3]).type(), fs::file_type::fifo);
}

TEST_F(SyncCopyTest, DeclinedCopyWritesNothing) {
    const std::string before = test::TempDir::readFile(other.RaceFilePath);
    sync.Exit(syncWindow);  // the question cancelled
    EXPECT_TRUE(titles.empty());
    EXPECT_FALSE(ui.flashVisible);
    EXPECT_EQ(test::TempDir::readFile(other.RaceFilePath), before);
}

// ---- The pulse test ----

// A timer chosen by typing its device's path (an unlisted USB adapter, a pty)
// is filed under a COM name; the sync screen and the pulse test name it by
// the path the operator typed, the COM name only while no device is known.
TEST_F(SyncTest, ATimerOnATypedPathIsNamedByItsPath) {
    serial.device = "/dev/pts/7";
    ASSERT_TRUE(open());
    EXPECT_EQ(sync.status, "PLEASE TRANSMIT TIMER PULSE < /dev/pts/7 >");
    sync.Exit(syncWindow);
    ASSERT_TRUE(pulses.Load());
    EXPECT_EQ(pulses.prompt, "PLEASE TRANSMIT TIMER PULSE < /dev/pts/7 >");
}

TEST_F(SyncTest, PulseTestShowsEveryPulsesChannelAndTime) {
    ASSERT_TRUE(pulses.Load());
    EXPECT_EQ(pulses.prompt, "PLEASE TRANSMIT TIMER PULSE < COM1 >");
    TimerSimulator timy("Timy");
    serial.deliver(timy.pulse("C0", todUnits(10, 15, 3, 12500)));
    timerReceive();
    EXPECT_EQ(pulses.heading, "------------- RECEIVED PULSE SEPARATION -------------");
    EXPECT_EQ(pulses.channelCaption, "Channel Name: ");
    EXPECT_EQ(pulses.timeCaption, "Time of Day: ");
    EXPECT_EQ(pulses.channel, "C0 ");
    EXPECT_EQ(pulses.timeOfDay, "10:15:03.1250");
    serial.deliver(timy.pulse("C1", todUnits(10, 16, 0)));
    timerReceive();
    EXPECT_EQ(pulses.channel, "C1 ");
    EXPECT_EQ(pulses.timeOfDay, "10:16:00.0000");

    // A line without time shows the heading and leaves the pulse shown.
    pulses.heading.clear();
    serial.deliver("n0007\r");
    timerReceive();
    EXPECT_FALSE(pulses.heading.empty());
    EXPECT_EQ(pulses.channel, "C1 ");
    pulses.Unload();
    EXPECT_FALSE(pulses.PulseTestMode);
}

TEST_F(SyncTest, PulseTestOverTheRecordedTimyRun) {
    const std::string run =
        test::TempDir::readFile(std::string(VEXAL_SHARED_FIXTURE_DIR) + "/timers/alge-timy-run.txt");
    ASSERT_TRUE(pulses.Load());
    // Line by line, as the operator fires them; the first pulses of the run.
    int shown = 0;
    std::size_t pos = 0;
    for (int k = 0; k < 12; ++k) {
        const std::size_t cr = run.find('\r', pos);
        const std::string line = run.substr(pos, cr + 1 - pos);
        pos = cr + 1;
        serial.deliver(line);
        timerReceive();
        if (line[0] == 'n') continue;
        ++shown;
        SCOPED_TRACE(line);
        EXPECT_EQ(pulses.channel, line.substr(6, 2) + " ") << line;
        // The run-time lines carry two decimals: shown with the timer's four.
        std::string expected = TrimStr(line.substr(10, 13));
        expected.resize(13, '0');
        EXPECT_EQ(pulses.timeOfDay, expected) << line;
    }
    EXPECT_EQ(shown, 7);
}

TEST_F(SyncTest, UnfinishedLineIsLookedAtOnceNotOnEveryPoll) {
    ASSERT_TRUE(pulses.Load());
    EXPECT_FALSE(pulses.poll(pulseWindow));
    serial.deliver(" 0001 C0  10:04");  // the rest of the line is still on its way
    const auto before = clock.monotonic;
    EXPECT_TRUE(pulses.poll(pulseWindow));
    EXPECT_GE(clock.monotonic - before, 750);  // three quarter-second waits for the rest
    const auto after = clock.monotonic;
    EXPECT_FALSE(pulses.poll(pulseWindow));
    EXPECT_FALSE(pulses.poll(pulseWindow));
    EXPECT_LT(clock.monotonic - after, 100);
    serial.deliver(":55.6513 00\r");
    EXPECT_TRUE(pulses.poll(pulseWindow));
    EXPECT_EQ(pulses.timeOfDay, "10:04:55.6513");

    // The synchronisation window polls the same way.
    pulses.Unload();
    ASSERT_TRUE(open());
    serial.deliver(" 0001 C0  10:04");
    EXPECT_TRUE(sync.poll(syncWindow));
    EXPECT_FALSE(sync.poll(syncWindow));
    serial.deliver(":55.6513 00\r");
    EXPECT_TRUE(sync.poll(syncWindow));
    EXPECT_DOUBLE_EQ(race.SyncOffset, 36295.6513);
}

TEST_F(SyncTest, PulseTestPassesStatusLinesAndCutsLongLines) {
    useModel("S4232");
    ASSERT_TRUE(pulses.Load());
    TimerSimulator s4("S4232");
    serial.deliver(s4.line(" RUN  N 0012"));
    timerReceive();
    EXPECT_EQ(pulses.heading, "");

    useModel("Timy");
    std::string longLine = TimerSimulator("Timy").pulseText("C1", todUnits(11, 0, 0));
    longLine.resize(60, 'x');
    serial.deliver(longLine + "\r");
    timerReceive();
    EXPECT_EQ(pulses.channel, "C1 ");
}

TEST_F(SyncTest, PulseTestWarnsOfALowTimeBaseBattery) {
    useModel("TG605");
    ASSERT_TRUE(pulses.Load());
    EXPECT_EQ(serial.written, "\x11");  // XON on opening
    std::string line = TimerSimulator("TG605").pulseText("C0", todUnits(10, 0, 0));
    line[2] = 'B';
    serial.deliver(line + "\r");
    timerReceive();
    EXPECT_EQ(messages(), std::vector<std::string>{"Battery Maybe Low"});
    EXPECT_EQ(serial.written, "\x11\x11");
    pulses.Unload();
    EXPECT_EQ(serial.written, "\x11\x11\x13");
}

// The window shows what a line did before anything else happens: the
// synchronisation's status before it is logged, the pulse test's channel and
// time before the time base's battery warning is asked. A pulse on another
// channel shows the red status, and a line without a time the pulse test's
// heading.
TEST_F(SyncTest, TheWindowShowsTheLineBeforeItIsLoggedOrAWarningShown) {
    struct Case {
        const char* name;
        bool pulseTest;
        const char* model;
        std::string line;
        std::string shown;  // the status, or the pulse test's time of day
        bool red;
        std::size_t boxesAfter;
    };
    std::string battery = TimerSimulator("TG605").pulseText("C0", todUnits(10, 0, 0)) + "\r";
    battery[2] = 'B';
    const Case cases[] = {
        {"sync channel", false, "Timy", TimerSimulator("Timy").pulse("C0", todUnits(10, 15, 0)),
         "PC AND TIMER SYNCHRONIZED AT 10:15:00.0000", false, 0},
        {"another channel", false, "Timy", TimerSimulator("Timy").pulse("C1", todUnits(10, 15, 0)), texts.ResText(2708),
         true, 0},
        {"pulse test, battery low", true, "TG605", battery, "10:00:00.000", false, 1},
        {"pulse test, no time", true, "Timy", TimerSimulator("Timy").pulse("C0", 0), "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useModel(c.model);
        std::filesystem::remove(timingLogPath(race.RaceFilePath));
        ui.shown.clear();
        test::ScriptedPulseWindow& window = c.pulseTest ? pulseWindow : syncWindow;
        window.redraws = 0;
        std::string shown, logAtRedraw = "none";
        bool red = false;
        std::size_t boxesAtRedraw = 99;
        window.onRedraw = [&] {
            shown = c.pulseTest ? pulses.timeOfDay : sync.status;
            red = !c.pulseTest && sync.statusRed;
            boxesAtRedraw = messages().size();
            const std::string log = timingLogPath(race.RaceFilePath);
            logAtRedraw = std::filesystem::exists(log) ? test::TempDir::readFile(log) : "";
        };
        pulses.timeOfDay.clear();
        ASSERT_TRUE(c.pulseTest ? pulses.Load() : open());
        serial.deliver(c.line);
        timerReceive();
        EXPECT_EQ(window.redraws, 1);
        EXPECT_EQ(shown.substr(0, c.shown.size()), c.shown);
        EXPECT_EQ(red, c.red);
        EXPECT_EQ(boxesAtRedraw, 0u);
        EXPECT_EQ(logAtRedraw, "") << "nothing logged before the window shows it";
        EXPECT_EQ(messages().size(), c.boxesAfter);
        window.onRedraw = [] {};
        if (c.pulseTest)
            pulses.Unload();
        else
            sync.Unload();
    }
}

TEST_F(SyncTest, PulseTestSendsATypedMessageOverTcp) {
    applyTimerModel(race, *findTimerModel("TG540"), {.tcp = true});
    race.TimerIP = "127.0.0.1";
    race.TimerPort = "7000";
    race.TimerComPort = "";
    ASSERT_TRUE(pulses.Load());
    EXPECT_EQ(pulses.prompt, "PLEASE TRANSMIT TIMER PULSE < 127.0.0.1:7000 >");
    formSocket.written.clear();
    pulses.keyDown(18, pulseWindow);  // cancelled
    EXPECT_EQ(formSocket.written, "");
    ui.inputAnswers = {{1, "Vexal:-hello"}};
    pulses.keyDown(18, pulseWindow);
    EXPECT_EQ(formSocket.written, "Vexal:-hello\r\n");
}

TEST_F(SyncTest, PulseTestEntryShowsTheModelInItsCaption) {
    std::string title;
    hooks.on.showPulseTest = [&](PulseTest& p, const std::string& c) {
        title = c;
        EXPECT_TRUE(p.PulseTestMode);
    };
    setup.TimerChoice(StripHotKeys(texts.ResText(2468)), 0);
    EXPECT_EQ(title, "Active Timer  < " + StripHotKeys(texts.ResText(2445)) + " >");
    EXPECT_FALSE(pulses.PulseTestMode);
    EXPECT_EQ(serial.closes, 1);

    serial.openFails = true;
    title.clear();
    setup.TimerChoice(StripHotKeys(texts.ResText(2468)), 0);
    EXPECT_EQ(title, "");
}

// The test window judges a line on its first 50 characters: the time base's
// battery mark in column 50 is seen, one in column 51 is not.
TEST_F(SyncTest, PulseTestJudgesALineOnItsFirstFiftyCharacters) {
    useModel("TG605");
    ASSERT_TRUE(pulses.Load());
    struct Case {
        std::size_t column;
        bool warned;
    } cases[] = {{31, true}, {50, true}, {51, false}, {70, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("B in column " + std::to_string(c.column));
        std::string line = TimerSimulator("TG605").pulseText("C0", todUnits(10, 0, 0));
        ASSERT_LT(line.size(), c.column);
        line.resize(c.column - 1, ' ');
        line += 'B';
        const std::size_t before = messages().size();
        serial.deliver(line + "\r");
        timerReceive();
        EXPECT_EQ(pulses.channel, "C0 ");
        EXPECT_EQ(messages().size() - before, c.warned ? 1u : 0u);
    }
    pulses.Unload();
}

// Lines without a time tell only of a Timy in its PC program: eleven of
// them from any other timer close neither window and say nothing.
TEST_F(SyncTest, OnlyATimyIsToldItRunsTheWrongProgram) {
    struct Case {
        const char* model;
        bool warned;
    } cases[] = {{"Timy", true}, {"T8001", false}, {"TG605", false}, {"COMET", false}};
    for (const bool testWindow : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(testWindow ? "pulse test: " : "synchronisation: ") + c.model);
            useModel(c.model);
            closes = 0;
            int testCloses = 0;
            pulseWindow.onClose = [&] {
                ++testCloses;
                pulses.Unload();
            };
            pulses.linesWithoutTime = sync.linesWithoutTime = 0;
            ASSERT_TRUE(testWindow ? pulses.Load() : open());
            const std::size_t boxesBefore = messages().size();
            for (int k = 0; k < 11; ++k) {
                serial.deliver(TimerSimulator(c.model).pulse("C0", 0));
                timerReceive();
            }
            EXPECT_EQ((testWindow ? testCloses : closes) == 1, c.warned);
            EXPECT_EQ(messages().size() > boxesBefore, c.warned);
            sync.Unload();
            pulses.Unload();
        }
    }
}

// The windows that listen to the older precision time base tell it so as
// they open and close: XON as the synchronisation, clock-set and pulse-test
// windows open; XOFF as the synchronisation, pulse-test and unlisted-timer
// windows close, XON as the clock-set window closes. The newer time base and
// every other timer hear nothing of it.
TEST_F(SyncTest, TheOlderTimeBaseHearsItsListenersOpenAndClose) {
    PtbClockSet clockSet{race, devices, clock, setup};
    UnlistedTimerLayout unlisted{race, devices, formSocket, clock};
    unlisted.Protocol = "RS232";
    struct Window {
        const char* name;
        std::function<bool()> open;
        std::function<void()> close;
        std::string onOpen, onClose;  // what the older time base is sent
    };
    const Window windows[] = {
        {"synchronisation", [&] { return open(); }, [&] { sync.Unload(); }, "\x11", "\x13"},
        {"clock set", [&] { return clockSet.Load(); }, [&] { clockSet.Unload(); }, "\x11", "\x11"},
        {"pulse test", [&] { return pulses.Load(); }, [&] { pulses.Unload(); }, "\x11", "\x13"},
        {"unlisted timer", [&] { return unlisted.Load(); }, [&] { unlisted.Unload(); }, "", "\x13"},
    };
    for (const std::string model : {"TG605", "CP605", "Timy"}) {
        for (const Window& w : windows) {
            SCOPED_TRACE(model + ", " + w.name);
            applyTimerModel(race, *findTimerModel(model == "Timy" ? "Timy" : "TG605"),
                            {.newerTimeBase = model == "CP605"});
            race.TimerComPort = "COM1";
            refreshDerivedSettings(race);
            ASSERT_EQ(timerModel(race), model);
            serial.written.clear();
            ASSERT_TRUE(w.open());
            const bool older = model == "TG605";
            EXPECT_EQ(serial.written, older ? w.onOpen : "");
            serial.written.clear();
            w.close();
            EXPECT_EQ(serial.written, older ? w.onClose : "");
            EXPECT_FALSE(serial.isOpen());
        }
    }
}

}  // namespace
}  // namespace vexal
