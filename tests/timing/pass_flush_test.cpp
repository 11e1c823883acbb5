// A power cut loses nothing a timing pass wrote: every pass that wrote to
// the racer file, the race file or the timing log ends by handing each of
// them it wrote to the disk (fdatasync) before the next pass reads a line. The test times
// a race in a child run of this program under strace and reads the system
// calls back pass by pass.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "timing/timing_race.h"

extern char** environ;

namespace vexal {
namespace {

using test::TempDir;
using test::tod;

constexpr const char* kPassMark = "VEXAL-PASS";

// The child: a race timed with a mark written to /dev/null before each pass.
TEST(PassFlushChild, DISABLED_TimesARaceMarkingEachPass) {
    const int marks = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(marks, 0);
    test::TimingRace race;
    race.start();
    race.openCourses();
    auto passes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(::write(marks, kPassMark, std::strlen(kPassMark)), static_cast<ssize_t>(std::strlen(kPassMark)));
            race.tick();
        }
    };
    for (int bib = 1; bib <= 3; ++bib) {
        race.clock.setMsOfDay(race.clock.msOfDay() + 30000);
        race.arrive("C0", static_cast<std::int64_t>(race.clock.msOfDay()) * 100);
        passes(3);
    }
    for (int bib = 1; bib <= 3; ++bib) {
        race.clock.setMsOfDay(race.clock.msOfDay() + 20000);
        race.arrive("C1", static_cast<std::int64_t>(race.clock.msOfDay()) * 100);
        passes(3);
    }
    ::close(marks);
    EXPECT_EQ(race.racer(3).FinFlg, 1);
}

std::string selfPath() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// The child's environment: this run's own, without the test framework's
// settings. A run of one shard of the suite (GTEST_TOTAL_SHARDS,
// GTEST_SHARD_INDEX) would otherwise hand the child the same shard, which
// may hold no part of the one child test; a filter, a repeat count or an
// output file given through the environment is this run's, not the child's.
std::vector<std::string> childEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "GTEST_", 6) != 0) env.emplace_back(*e);
    return env;
}

std::string strace() {
    for (const char* p : {"/usr/bin/strace", "/bin/strace"})
        if (::access(p, X_OK) == 0) return p;
    return {};
}

// Which of the race's files a traced call names: 'r' racer file, 'c' race
// file, 'l' log, 0 none.
char raceFileOf(const std::string& call) {
    if (call.find("/race.VXL>") != std::string::npos || call.find("/race.vxl>") != std::string::npos) return 'r';
    if (call.find("/race.cfg>") != std::string::npos) return 'c';
    if (call.find("/race.log>") != std::string::npos) return 'l';
    return 0;
}

// The call's name: "pwrite64" of "123 pwrite64(5</x/race.VXL>, ...".
std::string callName(const std::string& line) {
    const std::size_t from = line.find_first_not_of("0123456789 ");
    if (from == std::string::npos) return {};
    return line.substr(from, line.find('(', from) - from);
}

TEST(PassFlush, EveryPassThatWroteEndsWithWhatItWroteFlushed) {
    const std::string tracer = strace();
    if (tracer.empty()) GTEST_SKIP() << "strace is not installed";
    TempDir dir;
    const std::string out = dir.file("trace.txt");
    std::vector<std::string> args{tracer,
                                  "-f",
                                  "-qq",
                                  "-y",
                                  "-e",
                                  "trace=write,pwrite64,pwritev,writev,fdatasync,fsync",
                                  "-s",
                                  "16",
                                  "-o",
                                  out,
                                  selfPath(),
                                  "--gtest_filter=PassFlushChild.*",
                                  "--gtest_also_run_disabled_tests"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = childEnvironment();
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, tracer.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string trace = TempDir::readFile(out);
    if (trace.find("PTRACE") != std::string::npos || trace.empty())
        GTEST_SKIP() << "strace cannot trace here: " << trace.substr(0, 200);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << trace.substr(0, 2000);

    // The calls between two marks are one pass (and the tick around it).
    std::vector<std::vector<std::string>> passes;
    std::istringstream lines(trace);
    bool marked = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(kPassMark) != std::string::npos) {
            passes.emplace_back();
            marked = true;
            continue;
        }
        if (marked && raceFileOf(line) != 0) passes.back().push_back(line);
    }
    ASSERT_EQ(passes.size(), 18u);
    int wrote = 0, wroteAll = 0;
    for (std::size_t p = 0; p < passes.size(); ++p) {
        const auto& calls = passes[p];
        std::size_t lastWrite = calls.size();
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (callName(calls[i]).find("write") != std::string::npos) lastWrite = i;
        if (lastWrite == calls.size()) continue;
        ++wrote;
        std::string written, flushed;
        for (std::size_t i = 0; i <= lastWrite; ++i)
            if (callName(calls[i]).find("write") != std::string::npos) written += raceFileOf(calls[i]);
        for (std::size_t i = lastWrite + 1; i < calls.size(); ++i)
            if (callName(calls[i]) == "fdatasync" && calls[i].find(") = 0") != std::string::npos)
                flushed += raceFileOf(calls[i]);
        for (std::string* set : {&written, &flushed}) {
            std::sort(set->begin(), set->end());
            set->erase(std::unique(set->begin(), set->end()), set->end());
        }
        if (written == "clr") ++wroteAll;
        std::string all;
        for (const auto& c : calls) all += c + "\n";
        // Each file the pass wrote is flushed after its last write, once.
        EXPECT_EQ(flushed, written) << "pass " << p << ":\n" << all;
        EXPECT_EQ(std::count_if(calls.begin() + static_cast<long>(lastWrite) + 1, calls.end(),
                                [](const std::string& c) { return callName(c) == "fdatasync"; }),
                  static_cast<long>(written.size()))
            << "pass " << p << ":\n"
            << all;
    }
    // Starts and finishes wrote; a finish writes the racer file, the race
    // file and the log.
    EXPECT_GE(wrote, 6);
    EXPECT_GE(wroteAll, 3);
}

}  // namespace
}  // namespace vexal
