// The end of a pass on a disk that fails or stops: whichever of its steps
// fails (the journal's write or flush, a file's write, flush or rename), or
// whichever the program is killed before, the race opened again in a fresh
// program holds each of its files as before the pass or, where the journal
// was kept, whole as after it. The end says truly what became of the pass,
// and the program says it in the log through the log it holds open, as the
// timing does.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/guarded_files.h"
#include "common/pass_journal.h"
#include "journal_on_disk.h"
#include "racefiles/record_io.h"
#include "support/temp_dir.h"

namespace vexal::pass_end_failing {
namespace {

using guarded::DiskStep;
using guarded::JournalFound;
using test::bytesOnDisk;
using test::journalHoldsNoPass;
using test::TempDir;

constexpr const char* kNotSaved = "** THE LAST STEP WAS NOT SAVED - ";

// Three of a race's files: the timing log appended to twice and the racer
// file written in place and grown by a record, both through the files the
// program holds open from pass to pass, and the pairs replaced whole.
struct ThreeFiles {
    TempDir dir;
    std::string race = dir.file("Slalom.cfg");
    std::string racers = dir.file("Slalom.VXL");
    std::string log = dir.file("Slalom.log");
    std::string pairs = dir.file("Slalom.PRS");
    std::string journal = dir.file("Slalom.VXJ");

    ThreeFiles() {
        TempDir::writeFile(race, std::string(64, 'h'));
        TempDir::writeFile(racers, std::string(32, 'r'));
        TempDir::writeFile(log, "10:01:00.000 START\r\n");
        TempDir::writeFile(pairs, "PAIRS 1\r\n");
    }
    std::vector<std::string> files() const { return {racers, log, pairs}; }
    std::vector<std::string> state() const { return bytesOnDisk(files()); }

};

// The files the program holds open while it times the race.
struct Held {
    vexal::FileResult<fileio::BinaryFile> log, racers;
    explicit Held(const ThreeFiles& r)
        : log(fileio::BinaryFile::openAppend(r.log)), racers(fileio::BinaryFile::open(r.racers, false)) {
        EXPECT_TRUE(log.ok()) << log.message();
        EXPECT_TRUE(racers.ok()) << racers.message();
    }

    // The pass: the log first, as a timing pass writes it.
    guarded::PassEnd pass(const ThreeFiles& r) {
        guarded::Pass p;
        EXPECT_TRUE(log->append("10:01:40.370 FINISH 1\r\n").ok());
        EXPECT_TRUE(racers->writeAt(32, reinterpret_cast<const std::uint8_t*>("RACER 2 ---2.050"), 16).ok());
        EXPECT_TRUE(racers->writeAt(4, reinterpret_cast<const std::uint8_t*>("ONE"), 3).ok());
        std::string error;
        EXPECT_TRUE(guarded::replaceWith(r.pairs, "PAIRS 2\r\n", error)) << error;
        EXPECT_TRUE(log->append("10:01:40.370    1 Run 2 Time: 40.375\r\n").ok());
        return p.end();
    }
};

std::vector<std::string> afterThePass() {
    ThreeFiles r;
    {
        Held held(r);
        EXPECT_TRUE(held.pass(r).ok);
    }
    return r.state();
}

// ---- A child process, and what it tells ----

// What the step the child was given came to, in one line of bytes.
struct Told {
    bool ended = false;  // the child reached its end (no kill)
    bool ok = false;
    bool kept = false;
    int steps = 0;
    std::string error;
};

int toParent = -1;

void tell(const Told& t) {
    std::string bytes = std::string(1, t.ok ? '1' : '0') + (t.kept ? '1' : '0') + std::to_string(t.steps) + "\n" +
                        t.error;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(toParent, bytes.data() + done, bytes.size() - done);
        if (n <= 0) _exit(4);
        done += static_cast<std::size_t>(n);
    }
}

// Runs piece in a forked child (a fresh program as far as the race goes:
// this process never opened it); the child ends with _exit, nothing unwinds.
template <class Piece>
Told inChild(Piece piece) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        toParent = fds[1];
        tell(piece());
        _exit(0);
    }
    ::close(fds[1]);
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        all.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Told t;
    if (all.size() < 3 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return t;
    t.ended = true;
    t.ok = all[0] == '1';
    t.kept = all[1] == '1';
    const std::size_t eol = all.find('\n');
    t.steps = std::stoi(all.substr(2, eol - 2));
    t.error = all.substr(eol + 1);
    return t;
}

// ---- The disk ----

enum class Disk {
    FailsOnce,      // the one step fails; the disk takes the next ones
    FailsFromThen,  // that step and every later one fail (the power going)
    Killed,         // the program ends before the step, as a kill would
};

const char* nameOf(Disk d) {
    switch (d) {
        case Disk::FailsOnce:
            return "the disk failing at step ";
        case Disk::FailsFromThen:
            return "the disk failing from step ";
        case Disk::Killed:
            return "killed before step ";
    }
    return "?";
}

int stepsSeen = 0;
int badStep = 0;
Disk disk = Disk::FailsOnce;

int watch(DiskStep, const std::string&) {
    ++stepsSeen;
    if (badStep == 0 || stepsSeen < badStep) return 0;
    switch (disk) {
        case Disk::FailsOnce:
            return stepsSeen == badStep ? EIO : 0;
        case Disk::FailsFromThen:
            return EIO;
        case Disk::Killed:
            _exit(0);
    }
    return 0;
}

// The pass on that disk, then, as the timing does, its failure said in the
// log in a pass of its own.
Told passOnTheDisk(const ThreeFiles& r, Disk d, int k) {
    stepsSeen = 0;
    badStep = k;
    disk = d;
    Held held(r);
    guarded::watchWrites(&watch);
    const guarded::PassEnd ended = held.pass(r);
    Told t;
    t.ok = ended.ok;
    t.kept = ended.journalKept;
    t.steps = stepsSeen;
    t.error = ended.error;
    if (!ended.ok) {
        guarded::Pass said;
        const std::string first = ended.error.substr(0, ended.error.find('\r'));
        (void)held.log->append(kNotSaved + first + "\r\n");
        (void)said.end();
    }
    guarded::watchWrites(nullptr);
    return t;
}

// The log without the lines that say a step was not saved.
std::string withoutSayings(const std::string& log, int* sayings) {
    std::string out;
    for (std::size_t at = 0; at < log.size();) {
        std::size_t end = log.find('\n', at);
        end = end == std::string::npos ? log.size() : end + 1;
        const std::string line = log.substr(at, end - at);
        if (line.rfind(kNotSaved, 0) == 0)
            ++*sayings;
        else
            out += line;
        at = end;
    }
    return out;
}

TEST(PassEndFailing, EachStepOfTheEndFailedOrKilledTheRaceOpensAgainWholeAndTheEndSaysSoTruly) {
    const auto after = afterThePass();
    int stepsOfTheEnd = 0;
    {
        ThreeFiles r;
        const Told t = inChild([&] { return passOnTheDisk(r, Disk::FailsOnce, 0); });
        ASSERT_TRUE(t.ended && t.ok) << t.error;
        stepsOfTheEnd = t.steps;
    }
    // The journal's write and flush, each file's writes and flush, the
    // pairs' rename and the folder's flush, the journal emptied.
    ASSERT_GE(stepsOfTheEnd, 10);
    bool keptSeen = false, absentSeen = false;
    for (const Disk d : {Disk::FailsOnce, Disk::FailsFromThen, Disk::Killed}) {
        for (int k = 1; k <= stepsOfTheEnd; ++k) {
            SCOPED_TRACE(nameOf(d) + std::to_string(k) + " of " + std::to_string(stepsOfTheEnd));
            ThreeFiles r;
            const auto before = r.state();
            const Told t = inChild([&] { return passOnTheDisk(r, d, k); });
            if (d == Disk::Killed) {
                EXPECT_FALSE(t.ended) << "the program was not stopped there";
            } else {
                ASSERT_TRUE(t.ended);
                EXPECT_FALSE(t.ok) << "a step the disk did not take was said to be saved";
                EXPECT_NE(t.error.find(std::strerror(EIO)), std::string::npos) << t.error;
                if (t.kept) {
                    EXPECT_NE(t.error.find(r.journal), std::string::npos) << t.error;
                } else {
                    EXPECT_NE(t.error.find("Nothing this step wrote was saved"), std::string::npos) << t.error;
                }
            }
            // Opened again by a fresh program on a disk that takes its writes.
            const Told opened = inChild([&] {
                const guarded::JournalOutcome found = guarded::settleJournal(r.race);
                Told o;
                o.ok = found.found != JournalFound::Refused;
                o.kept = found.found == JournalFound::Finished;
                o.error = found.error;
                return o;
            });
            ASSERT_TRUE(opened.ended);
            EXPECT_TRUE(opened.ok) << opened.error;
            auto now = r.state();
            int sayings = 0;
            now[1] = withoutSayings(now[1], &sayings);
            if (d != Disk::Killed && t.kept) {
                EXPECT_EQ(now, after) << "the journal kept was not finished whole";
            } else if (d != Disk::Killed) {
                EXPECT_EQ(now, before) << "part of a pass said to be absent reached the files";
            } else {
                EXPECT_TRUE(now == before || now == after) << "the race opened with part of the pass";
            }
            keptSeen = keptSeen || now == after;
            absentSeen = absentSeen || now == before;
            // The failure is in the log once, after the pass's own lines when
            // they were kept; a disk that took nothing more took no saying.
            EXPECT_EQ(sayings, d == Disk::FailsOnce ? 1 : 0) << bytesOnDisk(r.log);
            EXPECT_TRUE(journalHoldsNoPass(r.journal)) << "the open left a journal standing";
        }
    }
    EXPECT_TRUE(keptSeen);
    EXPECT_TRUE(absentSeen);
}

}  // namespace
}  // namespace vexal::pass_end_failing
