// A power cut loses nothing a timing pass wrote, and leaves no part of one:
// every pass that wrote to the racer file, the race file or the timing log
// first hands its journal to the disk (fdatasync), before any of those files
// changes; then it changes each of them and hands each it wrote to the disk
// once, after its last write to it; only then is the journal emptied, and
// all of it before the next pass reads a line. The test times a race in a
// child run of this program under strace and reads the system calls back
// pass by pass.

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
#include <map>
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
// file, 'l' log, 'j' the pass journal, 0 none.
char raceFileOf(const std::string& call) {
    if (call.find("/race.VXL>") != std::string::npos || call.find("/race.vxl>") != std::string::npos) return 'r';
    if (call.find("/race.cfg>") != std::string::npos) return 'c';
    if (call.find("/race.log>") != std::string::npos) return 'l';
    if (call.find("/race.VXJ>") != std::string::npos) return 'j';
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
    auto isWrite = [](const std::string& call) { return callName(call).find("write") != std::string::npos; };
    auto isFlush = [](const std::string& call) {
        return callName(call) == "fdatasync" && call.find(") = 0") != std::string::npos;
    };
    int wrote = 0, wroteAll = 0;
    for (std::size_t p = 0; p < passes.size(); ++p) {
        const auto& calls = passes[p];
        std::string all;
        for (const auto& c : calls) all += c + "\n";
        std::size_t firstWrite = calls.size(), journalFlushed = calls.size(), journalWritten = calls.size();
        std::map<char, std::size_t> lastWrite;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const char file = raceFileOf(calls[i]);
            if (file == 'j') {
                if (isWrite(calls[i]) && journalWritten == calls.size()) journalWritten = i;
                if (isFlush(calls[i]) && journalFlushed == calls.size()) journalFlushed = i;
                continue;
            }
            if (!isWrite(calls[i])) continue;
            if (firstWrite == calls.size()) firstWrite = i;
            lastWrite[file] = i;
        }
        if (lastWrite.empty()) continue;
        ++wrote;
        std::string written;
        for (const auto& [file, at] : lastWrite) written += file;
        if (written == "clr") ++wroteAll;
        // The journal is written and on the disk before any file changes.
        EXPECT_LT(journalWritten, journalFlushed) << "pass " << p << ":\n" << all;
        EXPECT_LT(journalFlushed, firstWrite) << "pass " << p << ":\n" << all;
        // Each file written is handed to the disk once after its last write.
        std::size_t lastFlush = 0;
        for (const auto& [file, at] : lastWrite) {
            long flushes = 0;
            for (std::size_t i = at + 1; i < calls.size(); ++i)
                if (raceFileOf(calls[i]) == file && isFlush(calls[i])) {
                    ++flushes;
                    lastFlush = std::max(lastFlush, i);
                }
            EXPECT_EQ(flushes, 1) << "file " << file << ", pass " << p << ":\n" << all;
        }
        // Then the journal is emptied: the pass's last write.
        std::size_t emptied = calls.size();
        for (std::size_t i = calls.size(); i-- > 0;)
            if (isWrite(calls[i])) {
                emptied = i;
                break;
            }
        ASSERT_LT(emptied, calls.size());
        EXPECT_EQ(raceFileOf(calls[emptied]), 'j') << "pass " << p << ":\n" << all;
        EXPECT_GT(emptied, lastFlush) << "pass " << p << ":\n" << all;
    }
    // Starts and finishes wrote; a finish writes the racer file, the race
    // file and the log.
    EXPECT_GE(wrote, 6);
    EXPECT_GE(wroteAll, 3);
}

}  // namespace
}  // namespace vexal
