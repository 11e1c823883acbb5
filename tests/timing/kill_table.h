#pragma once
// The steps the kill tables share: a timing run in a child process that is
// ended just before one of its writes (write_kill.h) and tells the parent
// where it was, and what the race's files say of every racer and of each
// course's best-times and top-ranked lists, compared with the run that
// never stopped.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/guarded_files.h"
#include "racefiles/racer_file.h"
#include "ranking/best_lists.h"
#include "timing/timing_race.h"
#include "timing/write_kill.h"

namespace vexal::test {

// Counts this process's writes while it stands, and ends the process
// before the write numbered killBefore (none while it is 0).
struct CountWrites {
    explicit CountWrites(int killBefore = 0) {
        writesSeen = 0;
        killAt = killBefore;
        guarded::watchWrites(&countWrite);
    }
    ~CountWrites() { guarded::watchWrites(nullptr); }
    CountWrites(const CountWrites&) = delete;
    CountWrites& operator=(const CountWrites&) = delete;
};

// What a child told and how it ended.
template <class Told>
struct ChildRun {
    std::vector<Told> told;  // every value it told, in order
    bool stopped = false;    // it ended itself with 0, as a kill before a write does
};

// Runs child(fd) in a forked process that must end itself; each value of
// Told it writes to fd reaches the parent.
template <class Told, class Child>
ChildRun<Told> runChild(Child&& child) {
    ChildRun<Told> run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        ADD_FAILURE() << "no pipe to the child";
        return run;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "no child process";
        close(pipeFds[0]);
        close(pipeFds[1]);
        return run;
    }
    if (pid == 0) {
        close(pipeFds[0]);
        child(pipeFds[1]);
        _exit(5);  // never reached: the child ends itself
    }
    close(pipeFds[1]);
    Told t{};
    while (read(pipeFds[0], &t, sizeof t) == sizeof t) run.told.push_back(t);
    close(pipeFds[0]);
    int status = 0;
    run.stopped = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Tells the parent a value from the child; a child that cannot ends.
template <class Told>
void tell(int fd, const Told& t) {
    if (write(fd, &t, sizeof t) != sizeof t) _exit(4);
}

// The records of racers 1..racers as the racer file holds them, as bytes
// (empty past its end).
inline std::vector<std::string> racerRecordBytes(const std::string& raceFile, int racers) {
    const std::string file = fileBytes(racerFilePath(raceFile));
    std::vector<std::string> out;
    for (int bib = 1; bib <= racers; ++bib) {
        const std::size_t from = static_cast<std::size_t>(bib - 1) * RacerRec::kSize;
        out.push_back(from + RacerRec::kSize <= file.size() ? file.substr(from, RacerRec::kSize) : std::string());
    }
    return out;
}

// What differs between the racers' records of two outcomes, a line a
// racer.
inline std::string recordDifferences(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    std::ostringstream out;
    for (std::size_t i = 0; i < want.size() && i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        RacerRec g, w;
        RacerFile::racerFromBytes(reinterpret_cast<const std::uint8_t*>(got[i].data()), g);
        RacerFile::racerFromBytes(reinterpret_cast<const std::uint8_t*>(want[i].data()), w);
        out << "racer " << i + 1 << ": start " << g.S1Tod << " (want " << w.S1Tod << "), finish " << g.F1Tod
            << " (want " << w.F1Tod << "), run '" << g.E1Sec << "' (want '" << w.E1Sec << "'), status '" << g.Stat1
            << "' (want '" << w.Stat1 << "'), finished " << g.FinFlg << " (want " << w.FinFlg << "), false start "
            << g.FalseStartRun << " (want " << w.FalseStartRun << ")\n";
    }
    return out.str();
}

// What differs between a course's best-times and top-ranked lists of two
// outcomes, an entry a line; empty when alike. withTexts: the top list's
// shown texts count too (else only what the file keeps of each entry, its
// time and start position: the texts are made again as it is shown).
inline std::string listDifferences(const char* course, const BestTimes& got, const BestTimes& want, bool withTexts) {
    const bool alike = got.BestTime == want.BestTime && got.BestBib == want.BestBib && got.TopTime == want.TopTime &&
                       got.TopBib == want.TopBib && (!withTexts || got.BestText == want.BestText);
    if (alike) return {};
    std::ostringstream out;
    out << course << " lists:\n";
    for (std::size_t i = 1; i <= kBestListSize; ++i) {
        if (got.BestBib[i] == want.BestBib[i] && got.BestTime[i] == want.BestTime[i] &&
            got.TopBib[i] == want.TopBib[i] && got.TopTime[i] == want.TopTime[i] &&
            (!withTexts || got.BestText[i] == want.BestText[i]))
            continue;
        out << "  " << i << ": best " << got.BestBib[i] << " " << got.BestTime[i] << " (want " << want.BestBib[i] << " "
            << want.BestTime[i] << "), top " << got.TopBib[i] << " " << got.TopTime[i];
        if (withTexts) out << " '" << got.BestText[i] << "'";
        out << " (want " << want.TopBib[i] << " " << want.TopTime[i];
        if (withTexts) out << " '" << want.BestText[i] << "'";
        out << ")\n";
    }
    return out.str();
}

}  // namespace vexal::test
