// The program killed (SIGKILL) at random moments while it times a race: after
// each kill the log ends with a whole line and the race file and racer file
// are readable and of their right sizes; once the run is continued, every
// finish the timing log shows is stored in the racer's record (a finish is
// logged before its record is written, so a kill between the two leaves it
// to the continued run). The program is vexal-replay, where the build made
// it beside the tests.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"
#include "timing/timing_race.h"

extern char** environ;

namespace vexal::replay_kill_test {
namespace {

using test::RaceSpec;
using test::TempDir;
using test::tod;

std::filesystem::path replayProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto program = self.parent_path().parent_path() / "src" / "replay" / "vexal-replay";
    return std::filesystem::exists(program) ? program : std::filesystem::path{};
}

// Starts the program on the race and lines, output to /dev/null; its pid.
pid_t startReplay(const std::string& program, const std::string& raceFile, const std::string& linesFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{program, raceFile, linesFile, "--lines-per-tick", "1"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

constexpr int Racers = 60;

// Run 1 timed in the master race is done: the race goes on to run 2, the
// racers starting in the reverse order of their bibs, with a log of its own.
void goOnToRunTwo(const std::string& race) {
    // The run control's step: one pass over the race's files.
    test::FixtureWrites pass;
    RaceSettings s;
    s.RaceFilePath = race;
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    s.CurRun = 2;
    s.CurCat[0] = 1;
    s.NextStartPos[0] = 1;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    for (int bib = 1; bib <= Racers; ++bib) {
        auto r = ReadRacerRec(s, bib);
        ASSERT_TRUE(r.ok()) << r.message();
        RacerRec racer = r.value();
        ASSERT_EQ(racer.FinFlg, 1) << "racer " << bib << " has no run 1";
        racer.Start2 = rightText(std::to_string(Racers + 1 - bib), 3);
        ASSERT_TRUE(WriteRacerRec(s, bib, racer).ok());
    }
    ASSERT_TRUE(createEmptyTimingLog(race).ok());
}

// A copy of every file of the race's folder in another folder.
void copyRace(const TempDir& from, const TempDir& to) {
    for (const auto& e : std::filesystem::directory_iterator(from.path()))
        std::filesystem::copy_file(e.path(), to.path() / e.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}

class ReplayKilled : public ::testing::TestWithParam<int> {};

TEST_P(ReplayKilled, EveryLoggedFinishIsInTheRacerFile) {
    const int run = GetParam();
    const auto program = replayProgram();
    if (program.empty()) GTEST_SKIP() << "vexal-replay is not built";
    test::TimerSimulator timy("Timy");
    std::string lines;
    for (int bib = 1; bib <= Racers; ++bib) {
        const std::int64_t start = tod(10, 1, 0) + (bib - 1) * 30 * 100000;
        lines += timy.pulseText("C0", start) + "\r\n";
        lines += timy.pulseText("C1", start + 61 * 100000 + bib * 777) + "\r\n";
    }

    TempDir master;
    const std::string raceFile = test::writeRace(master, RaceSpec{Racers});
    TempDir::writeFile(master.file("lines.txt"), lines);
    TempDir start;
    int status = 0;
    if (run == 2) {
        // Run 1 timed whole first.
        const pid_t first = startReplay(program.string(), raceFile, master.file("lines.txt"));
        ASSERT_GT(first, 0);
        ASSERT_EQ(waitpid(first, &status, 0), first);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        goOnToRunTwo(raceFile);
        if (HasFatalFailure()) return;
    }
    copyRace(master, start);

    // How long a whole run takes here, to kill inside it.
    auto began = std::chrono::steady_clock::now();
    const pid_t whole = startReplay(program.string(), raceFile, master.file("lines.txt"));
    ASSERT_GT(whole, 0);
    ASSERT_EQ(waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto runMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    {
        // The whole run finished everybody in it.
        RaceSettings s;
        s.RaceFilePath = raceFile;
        for (int bib : {1, Racers / 2, Racers}) EXPECT_EQ(ReadRacerRec(s, bib).value().FinFlg, run) << bib;
    }

    std::mt19937 rng(20261212u);
    for (int kill = 0; kill < 8; ++kill) {
        TempDir dir;
        copyRace(start, dir);
        const std::string race = dir.file("race.cfg");
        const auto after = std::chrono::milliseconds(rng() % static_cast<unsigned>(std::max<long>(runMs.count(), 1)));
        SCOPED_TRACE("killed after " + std::to_string(after.count()) + " ms of " + std::to_string(runMs.count()));
        const pid_t pid = startReplay(program.string(), race, dir.file("lines.txt"));
        ASSERT_GT(pid, 0);
        // The moment of the kill is the point of the test, not a wait for something.
        std::this_thread::sleep_for(after);
        ::kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);

        // The files are whole.
        EXPECT_EQ(std::filesystem::file_size(race) % 1280, 0u);
        EXPECT_EQ(std::filesystem::file_size(racerFilePath(race)),
                  static_cast<std::uintmax_t>(kRacerFileRecords) * RacerRec::kSize);
        // The log holds whole lines only.
        const std::string killedLog = TempDir::readFile(timingLogPath(race));
        if (!killedLog.empty()) {
            EXPECT_EQ(killedLog.substr(killedLog.size() - 2), "\r\n");
        }

        // The run continued with nothing more to time: a finish the kill cut
        // between its log line and the racer's record is taken up whole, and
        // every finish the log shows is stored.
        TempDir::writeFile(dir.file("nothing.txt"), "");
        const pid_t continued = startReplay(program.string(), race, dir.file("nothing.txt"));
        ASSERT_GT(continued, 0);
        ASSERT_EQ(waitpid(continued, &status, 0), continued);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the continued run ended " << status;
        RaceSettings s;
        s.RaceFilePath = race;
        ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        const std::string log = TempDir::readFile(timingLogPath(race));
        EXPECT_EQ(log.substr(0, killedLog.size()), killedLog) << "the continued run changed the log's lines";
        int finishes = 0;
        for (std::size_t at = log.find(" Fini "); at != std::string::npos; at = log.find(" Fini ", at + 1)) {
            const std::size_t end = log.find("\r\n", at);
            const int bib = std::stoi(log.substr(at + 6, end - at - 6));
            auto r = ReadRacerRec(s, bib);
            ASSERT_TRUE(r.ok()) << r.message();
            EXPECT_EQ(r.value().FinFlg, run) << "racer " << bib;
            EXPECT_FALSE(TrimStr(run == 1 ? r.value().E1Sec : r.value().E2Sec).empty()) << "racer " << bib;
            ++finishes;
        }
        RecordProperty("finishes_" + std::to_string(kill), finishes);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ReplayKilled, ::testing::Values(1, 2),
                         [](const auto& info) { return "Run" + std::to_string(info.param); });

}  // namespace
}  // namespace vexal::replay_kill_test
