#pragma once
// One step of the program (a timer line taken, a command, an edit's commit,
// an import, a save) killed at each of its disk steps, or with its disk
// failing there, and the race opened again.
//
// A kill is real: the step runs in a forked child whose watch on the disk
// steps (guarded::watchWrites: every write, flush, rename and cut of a file,
// the pass journal's own among them) ends it with _exit, so nothing unwinds
// and no buffer is flushed. The program is prepared once, in the test
// process, up to just before the step; each kill forks from it, and the
// test process puts the race's folder back as it was before the next one.
//
// After each kill a fresh process opens the race by the road the program
// opens it (which finishes or drops the journal the kill left) and finds
// the race's files byte for byte as they were before the pass the kill came
// in, or as that pass left them in the run that never stopped: whole or
// absent. Then the run goes on from what the files show (the step given
// again where they lack it) and must end as the run that never stopped.
// A continued run from a folder byte for byte like one already continued
// is the same run: it is continued once.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/guarded_files.h"
#include "common/pass_journal.h"
#include "common/written_names.h"
#include "support/temp_dir.h"

namespace vexal::test::disk {

// ---- What a child tells its parent ----

// The child's end of the pipe to its parent (-1 in the test process).
inline int toParentFd = -1;

// A message: its kind and its bytes, each length-prefixed.
inline void sendToParent(char kind, const std::string& bytes) {
    if (toParentFd < 0) return;
    char head[1 + sizeof(std::uint64_t)];
    head[0] = kind;
    const std::uint64_t n = bytes.size();
    std::memcpy(head + 1, &n, sizeof n);
    // The head, then the bytes as they are (no framed copy of them).
    const auto all = [](const char* from, std::size_t size) {
        for (std::size_t done = 0; done < size;) {
            const ssize_t w = ::write(toParentFd, from + done, size - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) _exit(4);
            done += static_cast<std::size_t>(w);
        }
    };
    all(head, sizeof head);
    all(bytes.data(), bytes.size());
}

// A failure found in the child (a check of a fixture, a write outside any
// pass) reaches the test: the child's own result is never read.
class FailuresToParent : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& r) override {
        if (!r.failed()) return;
        sendToParent('F', std::string(r.file_name() ? r.file_name() : "?") + ":" + std::to_string(r.line_number()) +
                              ": " + r.message());
    }
};

// How a child ended and what it told.
struct ChildEnd {
    std::vector<std::string> data;  // its data messages, in order
    int status = -1;                // its wait status
    bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Runs piece in a forked child, which ends with _exit(piece's value) unless
// the piece ends it first. Failures the child found are failures of the test.
inline ChildEnd inChild(const std::function<int()>& piece) {
    ChildEnd end;
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe to the child";
        return end;
    }
    std::cout.flush();
    std::cerr.flush();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "no child process";
        ::close(fds[0]);
        ::close(fds[1]);
        return end;
    }
    if (pid == 0) {
        ::close(fds[0]);
        toParentFd = fds[1];
        ::testing::UnitTest::GetInstance()->listeners().Append(new FailuresToParent);
        _exit(piece());
    }
    ::close(fds[1]);
    // Read straight into room kept from child to child.
    static std::string all;
    all.clear();
    for (std::size_t got = 0;;) {
        if (all.size() < got + 65536) all.resize(std::max(got + 65536, 2 * all.size()));
        const ssize_t n = ::read(fds[0], all.data() + got, all.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            all.resize(got);
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fds[0]);
    while (::waitpid(pid, &end.status, 0) < 0 && errno == EINTR) {
    }
    for (std::size_t at = 0; at + 1 + sizeof(std::uint64_t) <= all.size();) {
        const char kind = all[at];
        std::uint64_t n = 0;
        std::memcpy(&n, all.data() + at + 1, sizeof n);
        at += 1 + sizeof n;
        std::string bytes(all, at, std::min<std::size_t>(n, all.size() - at));
        at += n;
        if (kind == 'F')
            ADD_FAILURE() << "in a child process: " << bytes;
        else
            end.data.push_back(std::move(bytes));
    }
    return end;
}

// ---- Values sent as bytes ----

// Strings, one after another, each length-prefixed.
class Packer {
public:
    Packer& put(const std::string& s) {
        const std::uint64_t n = s.size();
        bytes.append(reinterpret_cast<const char*>(&n), sizeof n);
        bytes += s;
        return *this;
    }
    Packer& put(std::int64_t v) { return put(std::to_string(v)); }
    std::string bytes;
};

class Unpacker {
public:
    explicit Unpacker(const std::string& bytes) : bytes_(bytes) {}
    std::string str() {
        std::uint64_t n = 0;
        if (at_ + sizeof n > bytes_.size()) return {};
        std::memcpy(&n, bytes_.data() + at_, sizeof n);
        at_ += sizeof n;
        std::string s = bytes_.substr(at_, n);
        at_ += n;
        return s;
    }
    std::int64_t num() { return std::stoll(str()); }
    bool done() const { return at_ >= bytes_.size(); }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

// ---- Folders ----

// The ordinary files of a folder, by name.
using Files = std::map<std::string, std::string>;

// Read whole, in one go: a kill table reads the race's files at every stop.
inline bool readInto(const std::filesystem::path& p, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0) bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // At its length: whatever more there is comes in pieces.
            char more[4096];
            const ssize_t n = ::read(fd, more, sizeof more);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            bytes.append(more, static_cast<std::size_t>(n));
            got += static_cast<std::size_t>(n);
            continue;
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return true;
}

inline std::string bytesOf(const std::filesystem::path& p) {
    std::string bytes;
    readInto(p, bytes);
    return bytes;
}

// Writes the file whole, in one go.
inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ADD_FAILURE() << "cannot write " << p;
        return;
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ADD_FAILURE() << "cannot write " << p;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// The ordinary files of a folder read into `into`, whose strings are read
// into again where it held a file of the name (no fresh room for a file a
// stop reads again); with `skip`, all but the one of that name, which is not
// read.
inline void readFolderInto(const std::string& folder, Files& into, const std::string& skip = {}) {
    std::set<std::string> there;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (!e.is_regular_file() || name == skip) continue;
        readInto(e.path(), into[name]);
        there.insert(std::move(name));
    }
    for (auto i = into.begin(); i != into.end();)
        i = there.count(i->first) ? std::next(i) : into.erase(i);
}

// The ordinary files of a folder; with `skip`, all but the one of that
// name, which is not read.
inline Files filesIn(const std::string& folder, const std::string& skip = {}) {
    Files out;
    readFolderInto(folder, out, skip);
    return out;
}

inline std::string pack(const Files& files) {
    Packer p;
    p.put(static_cast<std::int64_t>(files.size()));
    for (const auto& [name, bytes] : files) p.put(name).put(bytes);
    return p.bytes;
}

inline Files unpackFiles(Unpacker& u) {
    Files out;
    const std::int64_t n = u.num();
    for (std::int64_t i = 0; i < n; ++i) {
        std::string name = u.str();
        out[name] = u.str();
    }
    return out;
}

// Makes the folder hold exactly these files: the others go, each of these
// is written where it differs. Written in place, not replaced: whatever
// still holds a file of the folder open holds it again.
inline void makeFolderHold(const std::string& folder, const Files& files) {
    std::vector<std::filesystem::path> extra;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (!files.count(e.path().filename().string())) extra.push_back(e.path());
    for (const auto& p : extra) std::filesystem::remove_all(p);
    static std::string now;  // read again into the same room
    for (const auto& [name, bytes] : files) {
        const std::filesystem::path p = std::filesystem::path(folder) / name;
        if (readInto(p, now) && now == bytes) continue;
        writeBytes(p, bytes);
    }
}

// A copy of the folder's files in another folder, emptied first; each file
// copied by the system, not through this process.
inline void copyFolder(const std::string& from, const std::string& to) {
    std::vector<std::filesystem::path> extra;
    for (const auto& e : std::filesystem::directory_iterator(to)) extra.push_back(e.path());
    for (const auto& p : extra) std::filesystem::remove_all(p);
    for (const auto& e : std::filesystem::directory_iterator(from)) {
        if (!e.is_regular_file()) continue;
        const int in = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
        const int out =
            ::open((std::filesystem::path(to) / e.path().filename()).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool copied = in >= 0 && out >= 0;
        while (copied) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) copied = false;
            if (n <= 0) break;
        }
        if (in >= 0) ::close(in);
        if (out >= 0) ::close(out);
        // A file system that copies no range: through this process.
        if (!copied) writeBytes(std::filesystem::path(to) / e.path().filename(), bytesOf(e.path()));
    }
}

// The lines the race's open and the failure of a step write of themselves
// (what became of a journal, a step not saved): a run that was stopped
// has them where one that never stopped has none.
inline bool isJournalSaying(const std::string& line) {
    return line.find("** THE LAST STEP ") != std::string::npos;
}

// The log without those lines.
inline std::string withoutJournalSayings(const std::string& log) {
    std::string out;
    for (std::size_t at = 0; at < log.size();) {
        std::size_t end = log.find('\n', at);
        end = end == std::string::npos ? log.size() : end + 1;
        const std::string line = log.substr(at, end - at);
        if (!isJournalSaying(line)) out += line;
        at = end;
    }
    return out;
}

// The race's own files of a folder (common/written_names.h), the journal
// left out, the log without what the journal said of itself.
inline Files raceFilesOf(const std::string& folder, Files all, const std::string& raceFile) {
    Files out;
    const std::string journal = std::filesystem::path(guarded::journalPath(raceFile)).filename().string();
    const std::string stem = std::filesystem::path(raceFile).stem().string();
    const std::string logName = stem + "." + std::string(written::TimingLog.ext);
    for (auto& [name, bytes] : all) {
        if (name == journal || !guarded::isRaceFile((std::filesystem::path(folder) / name).string())) continue;
        out[name] = name == logName ? withoutJournalSayings(bytes) : std::move(bytes);
    }
    return out;
}

// Whether the race's own files among a folder's files (`all`, read whole)
// are `want`, as raceFilesOf gives them: nothing is copied but the log.
inline bool raceFilesAre(const std::string& folder, const Files& all, const std::string& raceFile, const Files& want) {
    const std::string journal = std::filesystem::path(guarded::journalPath(raceFile)).filename().string();
    const std::string stem = std::filesystem::path(raceFile).stem().string();
    const std::string logName = stem + "." + std::string(written::TimingLog.ext);
    std::size_t own = 0;
    for (const auto& [name, bytes] : all) {
        if (name == journal || !guarded::isRaceFile((std::filesystem::path(folder) / name).string())) continue;
        ++own;
        const auto w = want.find(name);
        if (w == want.end() || (name == logName ? withoutJournalSayings(bytes) != w->second : bytes != w->second))
            return false;
    }
    return own == want.size();
}

// What differs between two sets of a race's files, a line a file.
inline std::string filesDifferences(const Files& got, const Files& want) {
    std::ostringstream out;
    for (const auto& [name, bytes] : want) {
        const auto g = got.find(name);
        if (g == got.end()) {
            out << "  " << name << " is missing\n";
            continue;
        }
        if (g->second == bytes) continue;
        std::size_t at = 0;
        while (at < bytes.size() && at < g->second.size() && bytes[at] == g->second[at]) ++at;
        out << "  " << name << " differs from byte " << at << " (" << g->second.size() << " bytes, want "
            << bytes.size() << ")\n";
    }
    for (const auto& [name, bytes] : got)
        if (!want.count(name)) out << "  " << name << " is there, but not in the run that never stopped\n";
    return out.str();
}

// A digest of a folder's files, names and bytes: two folders of one digest
// hold the same.
inline std::size_t digestOf(const Files& files) {
    std::size_t h = files.size();
    for (const auto& [name, bytes] : files)
        h = h * 1000003u ^ std::hash<std::string>{}(name) ^ (std::hash<std::string>{}(bytes) << 1);
    return h;
}

// A digest of a folder's files as a run over them reads them: a cleared
// journal is read no further than its mark, and the folder's own name
// (which the log gives where it says what became of a journal) is no part
// of the race. Two folders of one digest are continued alike.
inline std::size_t digestAsRead(const std::string& folder, const Files& all, const std::string& raceFile) {
    static const std::string cleared = "VXJ-";
    const std::string journal = std::filesystem::path(guarded::journalPath(raceFile)).filename().string();
    std::size_t h = all.size();
    for (const auto& [name, bytes] : all) {
        std::size_t of;
        if (name == journal && bytes.compare(0, cleared.size(), cleared) == 0) {
            of = std::hash<std::string>{}(cleared);
        } else if (bytes.find(folder) != std::string::npos) {
            std::string b = bytes;
            for (std::size_t at = b.find(folder); at != std::string::npos; at = b.find(folder, at + 8))
                b.replace(at, folder.size(), "<folder>");
            of = std::hash<std::string>{}(b);
        } else {
            of = std::hash<std::string>{}(bytes);
        }
        h = h * 1000003u ^ std::hash<std::string>{}(name) ^ (of << 1);
    }
    return h;
}

// ---- The watch on the disk steps ----

inline const char* stepName(guarded::DiskStep s) {
    switch (s) {
        case guarded::DiskStep::Write:
            return "write";
        case guarded::DiskStep::Sync:
            return "flush";
        case guarded::DiskStep::Rename:
            return "rename";
        case guarded::DiskStep::Truncate:
            return "cut";
    }
    return "?";
}

struct StepSeen {
    guarded::DiskStep kind;
    std::string path;
};

// Counts the disk steps of this process from its start; ends the process
// before step killBefore (a kill), or fails step failAt with failWith (a
// disk that stops taking what is written); onStep sees each step first.
class Watch {
public:
    explicit Watch(int killBefore = 0, int failAt = 0, std::function<void(int, const StepSeen&)> onStep = {}) {
        state() = {0, killBefore, failAt, std::move(onStep)};
        guarded::watchWrites(&step);
    }
    ~Watch() { guarded::watchWrites(nullptr); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    static int seen() { return state().seen; }
    static inline int failWith = EIO;

private:
    struct State {
        int seen = 0, killBefore = 0, failAt = 0;
        std::function<void(int, const StepSeen&)> onStep;
    };
    static State& state() {
        static State s;
        return s;
    }
    static int step(guarded::DiskStep kind, const std::string& path) {
        State& s = state();
        ++s.seen;
        if (s.onStep) s.onStep(s.seen, StepSeen{kind, path});
        if (s.killBefore > 0 && s.seen == s.killBefore) _exit(0);
        if (s.failAt > 0 && s.seen == s.failAt) return failWith;
        return 0;
    }
};


// ---- Facts of a run's end ----

// What a run left, fact by fact ("racer 3", "Blue lists"), in order.
using Facts = std::vector<std::pair<std::string, std::string>>;

inline std::string pack(const Facts& facts) {
    Packer p;
    p.put(static_cast<std::int64_t>(facts.size()));
    for (const auto& [what, value] : facts) p.put(what).put(value);
    return p.bytes;
}

inline Facts unpackFacts(const std::string& bytes) {
    Unpacker u(bytes);
    Facts out;
    const std::int64_t n = u.num();
    for (std::int64_t i = 0; i < n; ++i) {
        std::string what = u.str();
        out.emplace_back(what, u.str());
    }
    return out;
}

inline const std::string* factOf(const Facts& facts, const std::string& what) {
    for (const auto& [w, v] : facts)
        if (w == what) return &v;
    return nullptr;
}

// ---- What a table kills ----

// A program prepared in this process, up to a step, over a race of its own
// folder: each step (a timer line, a command, a commit) is given as the
// operator or the timer gives it.
class Subject {
public:
    virtual ~Subject() = default;
    virtual std::string raceFile() const = 0;
    virtual std::size_t steps() const = 0;
    virtual std::string stepName(std::size_t s) const = 0;
    // Gives step s to the program of this process.
    virtual void runStep(std::size_t s) = 0;
    // The race's folder was put back as it was before the step: what the
    // program held open of it is opened again.
    virtual void folderPutBack() {}
    // What the program of this process has at the end of the run.
    virtual Facts endFacts() = 0;
    // What only the running program held before step s (the lines it
    // stacked): a run continued from step s has none of it.
    virtual Facts beforeStep(std::size_t) { return {}; }
    // Opens the race at raceFile as the program's open settles it, in this
    // process (over a folder it never opened before): "" or why it could
    // not.
    virtual std::string openOnly(const std::string& raceFile) = 0;
    // In a fresh process: opens the race at raceFile, sets the run up as
    // the program does after a stop, and goes on with the steps from
    // `from`; the facts of its end.
    virtual Facts continueRun(const std::string& raceFile, std::size_t from) = 0;
    // In a fresh process: opens the race and sets the run up, nothing more.
    virtual void openAndSetUp(const std::string& raceFile, std::size_t from) { (void)continueRun(raceFile, from); }
    // The steps a continued run from `from` is given first again: what
    // only the killed program held (a line it stacked) comes again with them.
    virtual std::size_t givenAgainFrom(std::size_t from) const { return from; }
    // What differs between a continued run's end and the end of the run
    // that never stopped ("" when alike); beforeFrom: what the running
    // program held before the first step the continued run was given.
    virtual std::string differences(const Facts& got, const Facts& want, const Facts& beforeFrom) = 0;
    // After a step whose disk failed: "" when the program said so to the
    // operator, else what it left out.
    virtual std::string failureSaid() { return {}; }
    // The log line the program writes of a step it could not save (empty:
    // none looked for).
    virtual std::string notSavedLine() const { return {}; }
    // The stops about to be tried start from the program as it stands
    // now: a run continued over any of them (continueRun, openAndSetUp)
    // opens as it would have opened over a stop of this moment, whatever
    // this process gives its program afterwards.
    virtual void stopsFromHere() {}
};

// What is tried at a step.
struct StepKills {
    std::size_t step = 0;
    bool kills = true;       // killed before each of its disk steps
    bool stopAfter = false;  // killed right after it
    bool powerCuts = false;  // each of its writes and flushes failed in turn
    // After a kill in it (with nothing of it on the disk yet, with its
    // journal whole, with every file written), the continued run's own
    // set-up killed before each of its disk steps, then continued again.
    bool setUpKills = false;
    // The step writes the race's files at least this often (the journal's
    // writes left out): a case whose step writes less is not the case.
    int leastWrites = 0;
};

// What a run of kills found: the first of each kind whole, the others by
// where they came.
class Findings {
public:
    void add(const std::string& where, const std::string& what) {
        if (failed_.empty()) ADD_FAILURE() << where << ":\n" << what;
        failed_.push_back(where + ":\n" + what);
    }
    void counted() { ++tried_; }
    int tried() const { return tried_; }
    void report() const {
        std::string all;
        for (const std::string& f : failed_) all += f;
        EXPECT_TRUE(failed_.empty()) << failed_.size() << " of " << tried_ << " stops end wrong:\n" << all;
    }

private:
    std::vector<std::string> failed_;
    int tried_ = 0;
};

// The kills of a table's case: the subject is prepared up to the first of
// its steps; the steps tried are in ascending order.
class StepKiller {
public:
    StepKiller(Subject& subject, std::vector<StepKills> plan) : subject_(subject), plan_(std::move(plan)) {
        folder_ = std::filesystem::path(subject_.raceFile()).parent_path().string();
        raceName_ = std::filesystem::path(subject_.raceFile()).filename().string();
    }

    // The program of this process is the run that never stopped: it is
    // brought up to the first step tried, each step tried is stopped in
    // children forked from it, then given here, and the run goes on to its
    // end. What the runs continued over the stops found is compared with
    // that end once it is known.
    void run() {
        if (plan_.empty()) return;
        for (std::size_t s = 0; s < plan_.front().step; ++s) subject_.runStep(s);
        std::size_t at = plan_.front().step;
        const auto giveUpTo = [&](std::size_t upTo) {
            for (; at < upTo; ++at) {
                before_[at] = subject_.beforeStep(at);
                subject_.runStep(at);
            }
        };
        for (const StepKills& p : plan_) {
            giveUpTo(p.step);
            before_[at] = subject_.beforeStep(at);
            tryStep(p);
            ++at;
        }
        giveUpTo(subject_.steps());
        before_[at] = subject_.beforeStep(at);
        whole_ = subject_.endFacts();
        for (const auto& [label, key] : uses_) {
            Continued& c = continued_.at(key);
            if (!c.compared) {
                if (c.diff.empty()) c.diff = subject_.differences(c.got, whole_, before_[c.from]);
                c.got.clear();
                c.compared = true;
            }
            if (!c.diff.empty()) findings_.add(label + ", continued from step " + std::to_string(c.from), c.diff);
        }
        findings_.report();
        ::testing::Test::RecordProperty("stops", findings_.tried());
        ::testing::Test::RecordProperty("continues", static_cast<int>(continued_.size()));
    }

private:
    // What the step tried did, given in this process.
    struct StepRecord {
        std::vector<Files> states;     // the race's files before each pass, and after the last
        std::vector<int> passStarts;   // the disk step each pass's journal write is
        std::vector<StepSeen> seen;    // every disk step, in order
    };

    // A stop's folder, kept to be looked at once the step's record is
    // known.
    struct Stop {
        enum Kind { Killed, After, DiskFailed } kind;
        int k = 0;
        std::string dir;
        std::string label;
    };

    // Called before disk step k of the program of this process: a child
    // forked here ends at once, as the program killed before that step,
    // and the folder it leaves is copied into `into`/k before the step is
    // taken. Its wait status.
    static int killedHere(int k, const std::string& folder, const std::string& into) {
        const pid_t pid = ::fork();
        if (pid == 0) _exit(0);
        int status = -1;
        if (pid > 0)
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        const std::string left = into + "/" + std::to_string(k);
        std::filesystem::create_directory(left);
        copyFolder(folder, left);
        return status;
    }

    // A run continued over a folder: what it ended with, compared with the
    // end of the run that never stopped once that is known.
    struct Continued {
        std::size_t from = 0;
        Facts got;
        std::string diff;  // or why it did not end
        bool compared = false;
    };

    std::string raceIn(const std::string& folder) const { return (std::filesystem::path(folder) / raceName_).string(); }

    Files raceFiles(const std::string& folder) const {
        // The journal is no part of them: it is not read.
        const std::string race = raceIn(folder);
        return raceFilesOf(folder, filesIn(folder, std::filesystem::path(guarded::journalPath(race)).filename().string()),
                           race);
    }

    // Step s given to the program of this process, every disk step of it
    // seen: the race's files before each of its passes and after the last.
    StepRecord recordStep(std::size_t s) {
        const std::string journal = guarded::journalPath(subject_.raceFile());
        StepRecord r;
        r.states.push_back(raceFiles(folder_));
        {
            Watch watch(0, 0, [&](int k, const StepSeen& step) {
                r.seen.push_back(step);
                if (step.kind == guarded::DiskStep::Write && step.path == journal) {
                    r.passStarts.push_back(k);
                    if (r.passStarts.size() > 1) r.states.push_back(raceFiles(folder_));
                }
            });
            subject_.runStep(s);
        }
        r.states.push_back(raceFiles(folder_));
        return r;
    }

    static std::string where(const std::vector<StepSeen>& seen, std::size_t s, const std::string& name, const char* how,
                             int k) {
        std::string w = std::string(how) + " " + std::to_string(k) + " of " + std::to_string(seen.size());
        if (k >= 1 && static_cast<std::size_t>(k) <= seen.size())
            w += std::string(" (") + stepName(seen[static_cast<std::size_t>(k - 1)].kind) + " of " +
                 std::filesystem::path(seen[static_cast<std::size_t>(k - 1)].path).filename().string() + ")";
        return w + " in step " + std::to_string(s) + " '" + name + "'";
    }

    // The pass a disk step k falls in (0: before any).
    std::size_t passOf(const StepRecord& r, int k) const {
        std::size_t n = 0;
        for (int start : r.passStarts)
            if (start <= k) ++n;
        return n;
    }

    // The folder a stop left, checked and continued. accept: the states of
    // the step's record the race's files may be in once opened again; none:
    // any (the continued run's set-up was stopped, whose writes no state
    // holds), with `givenFrom` the step the run goes on from.
    //
    // The race is opened again in this process, as the program's open
    // settles its journal (nothing else of the open writes); the folder is
    // one this process never opened before: what the file layer knows of a
    // race is of its folder alone.
    void checkAndContinue(const std::string& folder, std::size_t s, const std::vector<std::size_t>& accept,
                          const std::string& label, std::size_t givenFrom = SIZE_MAX,
                          const std::string& mustLog = {}) {
        findings_.counted();
        const StepRecord& r = records_.at(s);
        const std::string race = raceIn(folder);
        const std::string refused = subject_.openOnly(race);
        // Read into the room the last stop's files were read into.
        Files& all = looked_;
        readFolderInto(folder, all);
        const std::string digest = std::to_string(digestAsRead(folder, all, race));
        std::string logged;
        if (!mustLog.empty()) {
            for (const auto& [name, bytes] : all)
                if (bytes.find(mustLog) != std::string::npos) logged = name;
        }
        std::int64_t matched = -1;
        std::string why;
        for (std::size_t i : accept)
            if (raceFilesAre(folder, all, race, r.states[i])) matched = static_cast<std::int64_t>(i);
        if (matched < 0 && givenFrom == SIZE_MAX) {
            const Files own = raceFilesOf(folder, all, race);
            for (std::size_t i : accept)
                why += "as before pass " + std::to_string(i + 1) + ":\n" + filesDifferences(own, r.states[i]);
        }
        if (!refused.empty()) {
            findings_.add(label, "the race opened again refused: " + refused);
            return;
        }
        if (!mustLog.empty() && logged.empty())
            findings_.add(label, "no file of the race says \"" + mustLog + "\"");
        std::size_t from = givenFrom;
        if (givenFrom == SIZE_MAX) {
            if (matched < 0) {
                findings_.add(label, "the race's files are neither as before the pass nor as after it:\n" + why);
                return;
            }
            // The log shows the step where the pass left it longer.
            const std::string logName = std::filesystem::path(raceName_).stem().string() + "." +
                                        std::string(written::TimingLog.ext);
            const auto logOf = [&](const Files& f) {
                const auto l = f.find(logName);
                return l == f.end() ? std::string() : l->second;
            };
            const bool shown = logOf(r.states[static_cast<std::size_t>(matched)]).size() > logOf(r.states.front()).size();
            from = shown ? s + 1 : s;
        }
        from = subject_.givenAgainFrom(from);
        const std::string key = digest + "/" + std::to_string(s) + "/" + std::to_string(from);
        if (!continued_.count(key)) {
            Continued c;
            c.from = from;
            const ChildEnd cont = inChild([&] {
                sendToParent('D', pack(subject_.continueRun(race, from)));
                return 0;
            });
            if (!cont.exitedWith(0) || cont.data.empty())
                c.diff = "the continued run did not end (status " + std::to_string(cont.status) + ")\n";
            else
                c.got = unpackFacts(cont.data.front());
            continued_.emplace(key, std::move(c));
        }
        uses_.emplace_back(label, key);
    }

    void tryStep(const StepKills& p) {
        const std::size_t s = p.step;
        const std::string name = subject_.stepName(s);
        // Every stop of the step starts from the prepared program with its
        // folder put back (what it held of the race dropped), and so does
        // the step given here afterwards: the disk steps are counted from
        // the step given whole in a child from that same state.
        readFolderInto(folder_, heldBefore_);
        const Files& before = heldBefore_;
        makeFolderHold(folder_, before);
        subject_.folderPutBack();
        subject_.stopsFromHere();
        std::unique_ptr<TempDir> scratch;
        // A stop leaves the folder to look at; the prepared program's is put
        // back.
        auto stopped = [&](int code, const std::function<void()>& in) {
            const ChildEnd c = inChild([&] {
                in();
                return code;
            });
            scratch = std::make_unique<TempDir>();
            copyFolder(folder_, scratch->path().string());
            makeFolderHold(folder_, before);
            subject_.folderPutBack();
            return c;
        };
        // The step given whole in a child, its disk steps seen; the child
        // ends right after it.
        // Where the step is killed, the program forked before the disk step
        // ends at once and leaves its folder in killedAt/k.
        std::vector<StepSeen> seen;
        std::vector<int> killStatus;
        TempDir killedAt;
        const std::string into = killedAt.path().string();
        const ChildEnd counted = stopped(0, [&] {
            std::vector<StepSeen> here;
            std::vector<int> statuses;
            {
                Watch watch(0, 0, [&](int k, const StepSeen& step) {
                    here.push_back(step);
                    if (p.kills) statuses.push_back(killedHere(k, folder_, into));
                });
                subject_.runStep(s);
            }
            Packer pk;
            pk.put(static_cast<std::int64_t>(here.size()));
            for (const StepSeen& st : here) pk.put(static_cast<std::int64_t>(st.kind)).put(st.path);
            pk.put(static_cast<std::int64_t>(statuses.size()));
            for (int st : statuses) pk.put(static_cast<std::int64_t>(st));
            sendToParent('D', pk.bytes);
        });
        std::unique_ptr<TempDir> wholeStep = std::move(scratch);
        const bool ended = counted.exitedWith(0) && !counted.data.empty();
        if (!ended) {
            ADD_FAILURE() << "step " << s << " '" << name << "' given from the prepared program did not end (status "
                          << counted.status << ")";
        } else {
            Unpacker u(counted.data.front());
            const std::int64_t n = u.num();
            for (std::int64_t i = 0; i < n; ++i) {
                const auto kind = static_cast<guarded::DiskStep>(u.num());
                seen.push_back({kind, u.str()});
            }
            const std::int64_t killed = u.num();
            for (std::int64_t i = 0; i < killed; ++i) killStatus.push_back(static_cast<int>(u.num()));
        }
        const int steps = static_cast<int>(seen.size());
        std::set<int> setUpAfter;
        std::map<int, std::unique_ptr<TempDir>> keptForSetUp;
        if (p.setUpKills) {
            int firstPass = 0;
            const std::string journal = guarded::journalPath(subject_.raceFile());
            for (int k = 1; k <= steps && firstPass == 0; ++k)
                if (seen[static_cast<std::size_t>(k - 1)].kind == guarded::DiskStep::Write &&
                    seen[static_cast<std::size_t>(k - 1)].path == journal)
                    firstPass = k;
            setUpAfter.insert(1);
            if (firstPass > 0) setUpAfter.insert(std::min(steps, firstPass + 1));
            setUpAfter.insert(steps);
        }
        std::vector<Stop> stops;
        std::vector<std::unique_ptr<TempDir>> cut;
        for (int k = 1; p.kills && k <= steps; ++k) {
            const std::string label = where(seen, s, name, "killed before disk step", k);
            const int status = static_cast<std::size_t>(k) <= killStatus.size() ? killStatus[static_cast<std::size_t>(k - 1)] : -1;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                findings_.add(label, "the step was not stopped there (status " + std::to_string(status) + ")");
                continue;
            }
            const std::string left = into + "/" + std::to_string(k);
            if (setUpAfter.count(k)) {
                keptForSetUp[k] = std::make_unique<TempDir>();
                copyFolder(left, keptForSetUp[k]->path().string());
            }
            stops.push_back({Stop::Killed, k, left, label});
        }
        const std::string journal = guarded::journalPath(subject_.raceFile());
        for (int k = 1; p.powerCuts && k <= steps; ++k) {
            // The writes and flushes of the race's passes: the journal's,
            // the race's files', the folder's.
            const StepSeen& step = seen[static_cast<std::size_t>(k - 1)];
            if (step.kind != guarded::DiskStep::Write && step.kind != guarded::DiskStep::Sync) continue;
            if (step.path != journal && !std::filesystem::is_directory(step.path) && !guarded::isRaceFile(step.path))
                continue;
            const ChildEnd c = stopped(0, [&] {
                {
                    Watch watch(0, k);
                    subject_.runStep(s);
                }
                sendToParent('D', subject_.failureSaid());
            });
            const std::string label = where(seen, s, name, "the disk failing at step", k);
            if (!c.exitedWith(0) || c.data.empty()) {
                findings_.add(label, "the program did not go on after it (status " + std::to_string(c.status) + ")");
                continue;
            }
            if (!c.data.front().empty()) findings_.add(label, c.data.front());
            stops.push_back({Stop::DiskFailed, k, scratch->path().string(), label});
            cut.push_back(std::move(scratch));
        }

        // The step given here, from the same state.
        records_[s] = recordStep(s);
        const StepRecord& r = records_.at(s);
        if (ended) {
            bool alike = r.seen.size() == seen.size();
            for (std::size_t i = 0; alike && i < seen.size(); ++i)
                alike = r.seen[i].kind == seen[i].kind && r.seen[i].path == seen[i].path;
            if (!alike)
                ADD_FAILURE() << "step " << s << " '" << name << "' given from the prepared program takes other disk "
                              << "steps in a child (" << seen.size() << ") than in the run that goes on ("
                              << r.seen.size() << ")";
            const std::string whole = wholeStep->path().string();
            readFolderInto(whole, looked_, std::filesystem::path(guarded::journalPath(raceIn(whole))).filename().string());
            if (!raceFilesAre(whole, looked_, raceIn(whole), r.states.back()))
                ADD_FAILURE() << "step " << s << " '" << name << "' given from the prepared program in a child "
                              << "leaves the race's files other than the run that never stopped";
        }
        if (p.leastWrites > 0) {
            const auto writes = std::count_if(r.seen.begin(), r.seen.end(), [&](const StepSeen& st) {
                return st.kind == guarded::DiskStep::Write && st.path != journal && guarded::isRaceFile(st.path);
            });
            EXPECT_GE(writes, p.leastWrites) << "step " << s << " '" << name
                                             << "' writes the race's files less often than its case is about";
        }
        const std::size_t last = r.states.size() - 1;
        if (!raceFilesAre(folder_, before, subject_.raceFile(), r.states.front()))
            ADD_FAILURE() << "the race's files before step " << s << " are not those of the run that never stopped";
        for (const Stop& stop : stops) {
            const std::string& left = stop.dir;
            if (stop.kind == Stop::Killed) {
                const std::size_t pass = passOf(r, stop.k);
                checkAndContinue(left, s,
                                 pass == 0 ? std::vector<std::size_t>{0} : std::vector<std::size_t>{pass - 1, pass},
                                 stop.label);
                const auto kept = keptForSetUp.find(stop.k);
                if (kept != keptForSetUp.end()) setUpKilled(s, kept->second->path().string(), stop.label);
            } else {
                const std::size_t pass = std::max<std::size_t>(passOf(r, stop.k), 1);
                checkAndContinue(left, s, {pass - 1, pass, last}, stop.label, SIZE_MAX, subject_.notSavedLine());
            }
        }
        // Killed right after the step: the child that gave it whole.
        if (p.stopAfter && ended)
            checkAndContinue(wholeStep->path().string(), s, {last},
                             "stopped right after step " + std::to_string(s) + " '" + name + "'");
    }

    // The continued run's set-up killed before each of its disk steps, over
    // the folder a kill in step s left, then the run continued again.
    void setUpKilled(std::size_t s, const std::string& killedFolder, const std::string& firstLabel) {
        // Where the run goes on from: as the first kill left it.
        std::size_t from = s;
        {
            TempDir look;
            copyFolder(killedFolder, look.path().string());
            const std::string race = raceIn(look.path().string());
            (void)subject_.openOnly(race);
            readFolderInto(look.path().string(), looked_);
            if (!raceFilesAre(look.path().string(), looked_, race, records_.at(s).states.front())) from = s + 1;
        }
        TempDir again;
        const std::string folder = again.path().string();
        const std::string race = raceIn(folder);
        copyFolder(killedFolder, folder);
        // The set-up given whole in a child, killed before each of its disk
        // steps in a child forked there (its folder left in killedAt/j).
        TempDir killedAt;
        const std::string into = killedAt.path().string();
        const ChildEnd counted = inChild([&] {
            Packer pk;
            std::vector<int> statuses;
            {
                Watch watch(0, 0, [&](int j, const StepSeen&) { statuses.push_back(killedHere(j, folder, into)); });
                subject_.openAndSetUp(race, subject_.givenAgainFrom(from));
            }
            pk.put(static_cast<std::int64_t>(statuses.size()));
            for (int st : statuses) pk.put(static_cast<std::int64_t>(st));
            sendToParent('D', pk.bytes);
            return 0;
        });
        std::vector<int> statuses;
        if (!counted.data.empty()) {
            Unpacker u(counted.data.front());
            const std::int64_t n = u.num();
            for (std::int64_t i = 0; i < n; ++i) statuses.push_back(static_cast<int>(u.num()));
        }
        const int steps = static_cast<int>(statuses.size());
        for (int j = 1; j <= steps; ++j) {
            const std::string label = firstLabel + ", then the continued run killed in its set-up before disk step " +
                                      std::to_string(j) + " of " + std::to_string(steps);
            const int status = statuses[static_cast<std::size_t>(j - 1)];
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                findings_.add(label, "the set-up was not stopped there (status " + std::to_string(status) + ")");
                continue;
            }
            checkAndContinue(into + "/" + std::to_string(j), s, {}, label, from);
        }
    }

    Subject& subject_;
    std::vector<StepKills> plan_;
    std::string folder_, raceName_;
    std::map<std::size_t, StepRecord> records_;
    std::map<std::size_t, Facts> before_;
    Facts whole_;
    // A folder's digest, the step and where its run went on from: what its
    // continued run ended with; each stop's label and the key of its run.
    std::map<std::string, Continued> continued_;
    std::vector<std::pair<std::string, std::string>> uses_;
    Findings findings_;
    // The room a stop's folder is read into, read into again at the next;
    // and the prepared program's folder before the step tried.
    Files looked_, heldBefore_;
};

}  // namespace vexal::test::disk
