#pragma once
// The steps the kill tables share: a timing run in a child process that is
// ended just before one of its disk steps (write_kill.h) and tells the parent
// where it was, and what the race's files say of every racer and of each
// course's best-times and top-ranked lists, compared with the run that
// never stopped; and the timing's side of the kills of support/disk_kill.h:
// a race timed in this process up to the step tried, line by line and
// command by command as the timer and the operator give them, each of its
// steps killed in a child at each disk step, and the run continued from what
// the race's files show.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/guarded_files.h"
#include "common/time_units.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_journal.h"
#include "racefiles/racer_file.h"
#include "racefiles/record_codec.h"
#include "ranking/best_lists.h"
#include "ranking/time_arithmetic.h"
#include "support/disk_kill.h"
#include "timing/continued_run.h"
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


// ---- The timing's kill tables ----

using Answers = std::vector<std::pair<std::string, int>>;

// One line of the timer, or one command of the operator ("#F4 6"), with his
// answers to its questions and the bibs he types; ms: its time of day (the
// clock is moved there first; -1: a command given at once, a timer line at
// its own time).
struct Item {
    std::string line;
    std::int64_t ms = -1;
    Answers answers{};
    std::vector<int> bibs{};
    // Only the running program holds what the item left (a finish line
    // stacked while the finish was not armed): a program started again
    // after it, before a later item is taken whole, is given it again.
    bool held = false;
    // One of the items its case is about, killed at each of its disk steps
    // (with the operator's commands and the passes without a line).
    bool own = false;
};

// The timer's line at its own time of day.
inline Item at(const std::string& timerLine) {
    return {timerLine, recordingLineMs(timerLine)};
}

// The operator's command at ten o'clock and m minutes, s seconds.
inline Item cmd(const std::string& command, int m, int s, Answers answers = {}, std::vector<int> bibs = {}) {
    return {command, (10 * 3600 + m * 60 + s) * 1000, std::move(answers), std::move(bibs)};
}

// A pass with neither a timer line nor a command, at ten o'clock and m
// minutes, s seconds (the program runs several a second between them).
inline Item freePass(int m, int s) {
    return {"", (10 * 3600 + m * 60 + s) * 1000};
}

// Lines and commands as the timer and the operator give them, each at its
// time (commands at once).
inline std::vector<Item> asGiven(const std::vector<std::string>& lines) {
    std::vector<Item> out;
    for (const std::string& l : lines) out.push_back(l.rfind('#', 0) == 0 ? Item{l} : at(l));
    return out;
}

// Where a run continued after a stop opens its clock.
enum class Reopens {
    // A second and a half before the first item it is given, as an operator
    // who starts the program again before the next line comes.
    BeforeTheNextItem,
    // At the time of the stop.
    AtTheStop,
    // At the time the session that took the step was opened (a command
    // given again then comes at the time it first came).
    AsItsSessionOpened,
};

// How the last finishers of a course are compared.
enum class Finishers {
    // Every row, status rows ("DNS") among them, each run in whole units.
    EveryRow,
    // The bibs of the finishers with a time (a continued run makes them
    // from the records' finish times, which a status has not).
    TimedBibs,
};

// A case of a kill table: a race built once for the whole table, the items
// timed over it, and the items whose disk steps are killed at.
struct TimingCase {
    std::string name;
    std::string (*race)(TempDir&);
    std::vector<Item> items;
    // The answers of every question the items do not answer (the continued
    // run's set-up among them).
    Answers answers{};
    // The steps tried, in ascending order.
    std::vector<disk::StepKills> tried{};
    Reopens reopens = Reopens::BeforeTheNextItem;
    Finishers finishers = Finishers::EveryRow;
    // The time of day the run begins at, in ms.
    std::int64_t opensMs = 10 * 3600 * 1000;
    // The top-ranked list's shown texts are compared too (the list's
    // times and start positions always are).
    bool listTexts = true;
    // The program is started again before this item (0: the items are
    // timed in one session): the items after it meet a continued run.
    std::size_t sessionFrom = 0;
};

inline void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

// Items [from, to) of a case, each killed at every disk step; the options
// given on each.
inline std::vector<disk::StepKills> killedIn(std::size_t from, std::size_t to, disk::StepKills how = {}) {
    std::vector<disk::StepKills> out;
    for (std::size_t s = from; s < to; ++s) {
        disk::StepKills k = how;
        k.step = s;
        out.push_back(k);
    }
    return out;
}

// A race a table's cases time, built once for the test program.
inline std::string builtRace(std::string (*write)(TempDir&)) {
    static std::map<std::string (*)(TempDir&), std::pair<std::unique_ptr<TempDir>, std::string>> built;
    auto& b = built[write];
    if (!b.first) {
        b.first = std::make_unique<TempDir>();
        // The fixture's writers write records and headers one by one: the
        // whole build is one step.
        guarded::Pass pass;
        b.second = write(*b.first);
        EXPECT_TRUE(pass.end().ok);
    }
    return b.second;
}

// The gate's three rows as the screen shows them, each bib alone.
inline std::string gateRowsOf(Timing& t, Course c) {
    const CourseTables& tables = t.rig.ranking().tables(c);
    auto bib = [](const std::string& row) { return TrimStr(row.substr(0, std::min<std::size_t>(4, row.size()))); };
    return "in gate '" + bib(tables.InGateText) + "', next '" + bib(tables.NextUpText) + "', on deck '" +
           bib(tables.OnDeckText) + "'";
}

// A run as the last finishers show it ("1:10.00", "40.00", "DNF"), in whole
// units where it is a time: a same finish shows its racer's run as "40.00",
// a run continued from the records shows every finisher's as a finish does,
// "0:40.00". The time is the fact compared; a status stays as it is.
inline std::string shownRunInUnits(const std::string& entry) {
    const std::size_t blank = entry.find(' ');
    if (blank == std::string::npos) return entry;
    const std::string shown = entry.substr(blank + 1);
    if (shown.empty() || shown.find_first_not_of("0123456789:.") != std::string::npos) return entry;
    std::int64_t whole = 0;
    std::size_t from = 0;
    for (std::size_t colon = shown.find(':'); colon != std::string::npos; colon = shown.find(':', from)) {
        whole = whole * 60 + std::stoll(shown.substr(from, colon - from));
        from = colon + 1;
    }
    const TimeUnits units = whole * 60 * kUnitsPerSecond + toUnits(SafeVal(shown.substr(from)));
    return entry.substr(0, blank) + " " + std::to_string(units);
}

inline std::string listsText(const BestTimes& b, bool withTexts) {
    std::ostringstream out;
    for (std::size_t i = 1; i <= kBestListSize; ++i) {
        out << i << ": best " << b.BestBib[i] << " " << b.BestTime[i] << ", top " << b.TopBib[i] << " " << b.TopTime[i];
        if (withTexts) out << " '" << b.BestText[i] << "'";
        out << "\n";
    }
    return out.str();
}

inline const char* courseName(int c) {
    return c == 0 ? "Blue" : "Red";
}

// What a timed race has at its end, fact by fact: its racers' records, the
// bracket, each course's lists, start position and category (as the
// program holds it and as the race file keeps it), what each course holds
// (gate, last finishers, racers on course), the gate's rows and the lines
// stacked.
inline disk::Facts timingFacts(Timing& t, const TimingCase& c) {
    disk::Facts f;
    const RaceSettings& race = t.rig.race;
    f.emplace_back("racer file", disk::bytesOf(racerFilePath(race.RaceFilePath)));
    const int courses = race.DualType > 0 ? 2 : 1;
    if (courses == 2) {
        // The pairing file read once, each bib's record of 2 bytes (a bib
        // past its end has no partner).
        const std::string pairs = disk::bytesOf(pairingFilePath(race.RaceFilePath));
        EXPECT_TRUE(checkPairingFile(pairingFilePath(race.RaceFilePath)).ok());
        std::ostringstream bracket;
        for (std::size_t at = 0; at + 2 <= pairs.size(); at += 2) {
            const int partner = rec::getInt16(reinterpret_cast<const std::uint8_t*>(pairs.data()) + at, 0);
            if (partner != 0) bracket << at / 2 + 1 << "-" << partner << " ";
        }
        f.emplace_back("bracket", bracket.str());
    }
    RaceSettings kept;
    kept.RaceFilePath = race.RaceFilePath;
    for (int ci = 0; ci < courses; ++ci) {
        const Course course = ci == 0 ? Course::Blue : Course::Red;
        const std::string name = courseName(ci);
        f.emplace_back(name + " lists", listsText(race.best(course), c.listTexts));
        f.emplace_back(name + " start position", std::to_string(race.NextStartPos[static_cast<std::size_t>(ci)]));
        EXPECT_TRUE(LoadRaceHdr(kept, 0, course, 36000).ok());
        f.emplace_back(name + " category", std::to_string(race.CurCat[static_cast<std::size_t>(ci)]) + ", kept " +
                                               std::to_string(kept.CurCat[static_cast<std::size_t>(ci)]));
        CourseState state = t.state(course);
        std::vector<std::string> finishers;
        for (const std::string& e : state.lastFinishers) {
            if (c.finishers == Finishers::EveryRow) {
                finishers.push_back(shownRunInUnits(e));
                continue;
            }
            const std::size_t blank = e.find(' ');
            const bool status = blank != std::string::npos && blank + 1 < e.size() &&
                                std::all_of(e.begin() + static_cast<std::ptrdiff_t>(blank) + 1, e.end(),
                                            [](char ch) { return std::isupper(static_cast<unsigned char>(ch)); });
            if (!status) finishers.push_back(e.substr(0, blank));
        }
        state.lastFinishers = finishers;
        if (c.finishers == Finishers::TimedBibs)
            state.timing.LastFinishersCount = static_cast<int>(finishers.size());
        // One wand for both courses: the first of a heat to finish keeps his
        // finish as his start, so the wand's own time is in no record and a
        // continued run cannot name it as the newest start (nor does it need
        // to: the start delay has long run out).
        if (isSingleTriggerRace(race)) {
            state.timing.LastStartTime = 0;
            state.timing.LastStartTod.clear();
        }
        std::ostringstream held;
        held << state;
        f.emplace_back(name + " course", held.str());
        f.emplace_back(name + " gate", gateRowsOf(t, course));
        std::string stacked;
        for (const std::string& l : t.rig.stacks().lines(course)) stacked += l + "\n";
        f.emplace_back(name + " stack", stacked);
    }
    return f;
}

// What differs between two racer files, a line a racer.
inline std::string racerFileDifferences(const std::string& got, const std::string& want) {
    std::ostringstream out;
    if (got.size() != want.size()) out << "the racer file is " << got.size() << " bytes (want " << want.size() << ")\n";
    for (std::size_t at = 0; at + RacerRec::kSize <= std::min(got.size(), want.size()); at += RacerRec::kSize) {
        if (got.compare(at, RacerRec::kSize, want, at, RacerRec::kSize) == 0) continue;
        RacerRec g, w;
        RacerFile::racerFromBytes(reinterpret_cast<const std::uint8_t*>(got.data() + at), g);
        RacerFile::racerFromBytes(reinterpret_cast<const std::uint8_t*>(want.data() + at), w);
        out << "racer " << at / RacerRec::kSize + 1 << ": start " << g.S1Tod << "/" << g.S2Tod << " (want " << w.S1Tod
            << "/" << w.S2Tod << "), finish " << g.F1Tod << "/" << g.F2Tod << " (want " << w.F1Tod << "/" << w.F2Tod
            << "), run '" << g.E1Sec << "'/'" << g.E2Sec << "' (want '" << w.E1Sec << "'/'" << w.E2Sec
            << "'), status '" << g.Stat1 << "'/'" << g.Stat2 << "' (want '" << w.Stat1 << "'/'" << w.Stat2
            << "'), finished " << g.FinFlg << " (want " << w.FinFlg << "), false start " << g.FalseStartRun
            << " (want " << w.FalseStartRun << ")\n";
    }
    return out.str();
}

// An item given to a session at its time of day, with its answers before
// those of the case (every question the items do not answer) and the bibs
// typed for it.
inline void giveItem(Timing& t, const Item& item, const Answers& caseAnswers) {
    if (item.ms > t.clock.msOfDay()) t.clock.setMsOfDay(item.ms);
    t.ui.answers = item.answers;
    t.ui.answers.insert(t.ui.answers.end(), caseAnswers.begin(), caseAnswers.end());
    t.rig.bibAnswers = item.bibs;
    if (item.line.empty())
        t.tick();
    else
        t.feed(item.line);
    t.rig.bibAnswers.clear();
    t.ui.answers = caseAnswers;
}

// The timing's program for the kills: the case's race timed in a session
// of this process, item by item.
class TimingSubject : public disk::Subject {
public:
    explicit TimingSubject(const TimingCase& c) : c_(c) {
        race_ = copyRace(builtRace(c.race), dir_);
        t_ = std::make_unique<Timing>(race_, c.opensMs, c.answers);
        t_->openCourses();
    }

    std::string raceFile() const override { return race_; }
    std::size_t steps() const override { return c_.items.size(); }
    std::string stepName(std::size_t s) const override {
        return c_.items[s].line.empty() ? "a pass with no line" : c_.items[s].line;
    }
    void runStep(std::size_t s) override {
        timeItem(*t_, s);
        // The program started again at its clock, before the next step.
        if (s + 1 == c_.sessionFrom) {
            const std::int64_t ms = t_->clock.msOfDay();
            t_.reset();
            t_ = std::make_unique<Timing>(race_, ms, c_.answers);
            t_->openCourses();
            sessionOpenedMs_ = ms;
        }
    }
    void folderPutBack() override { t_->rig.race.heldFiles.drop(); }
    disk::Facts endFacts() override { return timingFacts(*t_, c_); }
    disk::Facts beforeStep(std::size_t) override {
        disk::Facts f;
        const int courses = t_->rig.race.DualType > 0 ? 2 : 1;
        for (int ci = 0; ci < courses; ++ci)
            f.emplace_back(std::string(courseName(ci)) + " stacked",
                           std::to_string(t_->rig.stacks().count(ci == 0 ? Course::Blue : Course::Red)));
        return f;
    }
    std::string openOnly(const std::string& raceFile) override {
        // The open's only writes are its journal's settling.
        const FileStatus settled = settleRaceJournal(raceFile, t_->rig.texts);
        return settled.ok() ? std::string() : settled.message();
    }
    disk::Facts continueRun(const std::string& raceFile, std::size_t from) override {
        Timing t(raceFile, reopensAt(from), c_.answers);
        t.openCourses();
        for (std::size_t s = from; s < c_.items.size(); ++s) timeItem(t, s);
        return timingFacts(t, c_);
    }
    void openAndSetUp(const std::string& raceFile, std::size_t from) override {
        Timing t(raceFile, reopensAt(from), c_.answers);
    }
    std::size_t givenAgainFrom(std::size_t from) const override {
        while (from >= 1 && c_.items[from - 1].held) --from;
        return from;
    }
    std::string differences(const disk::Facts& got, const disk::Facts& want, const disk::Facts& beforeFrom) override {
        std::ostringstream out;
        for (const auto& [what, value] : want) {
            const std::string* g = disk::factOf(got, what);
            std::string w = value;
            // A continued run starts with empty stacks: it holds the lines
            // stacked after the stop, as the run that never stopped stacked
            // them.
            if (what.size() > 6 && what.substr(what.size() - 6) == " stack") {
                const std::string* before = disk::factOf(beforeFrom, what.substr(0, what.size() - 6) + " stacked");
                std::vector<std::string> lines;
                for (std::size_t at = 0; at < w.size();) {
                    const std::size_t end = w.find('\n', at);
                    lines.push_back(w.substr(at, end - at + 1));
                    at = end + 1;
                }
                const std::size_t drop = before ? std::min<std::size_t>(lines.size(), std::stoul(*before)) : 0;
                lines.resize(lines.size() - drop);
                w.clear();
                for (const std::string& l : lines) w += l;
            }
            if (g && *g == w) continue;
            if (!g) {
                out << what << " is missing\n";
            } else if (what == "racer file") {
                out << racerFileDifferences(*g, w);
            } else {
                out << what << ":\n  got  " << *g << "\n  want " << w << "\n";
            }
        }
        return out.str();
    }
    std::string failureSaid() override {
        const std::string said = t_->said.str();
        return said.find("What the last step wrote could not be saved:") != std::string::npos
                   ? std::string()
                   : "the operator was not told that the step was not saved; he was told:\n" + said;
    }
    std::string notSavedLine() const override { return "** THE LAST STEP WAS NOT SAVED - "; }
    void stopsFromHere() override { stopsFrom_ = {t_->clock.msOfDay(), sessionOpenedMs_}; }

    Timing& timing() { return *t_; }

private:
    // An item given to a session: its time of day first.
    void timeItem(Timing& t, std::size_t s) { giveItem(t, c_.items[s], c_.answers); }

    // The time of day of an item: its own, or its timer line's (-1: a
    // command given at once).
    std::int64_t itemMs(std::size_t s) const {
        const Item& i = c_.items[s];
        if (i.ms >= 0 || i.line.empty() || i.line[0] == '#') return i.ms;
        return recordingLineMs(i.line);
    }

    // The clock of a run continued from item `from` (the run stands, or
    // stood when its stops were made, before the item the stop came in or
    // after).
    std::int64_t reopensAt(std::size_t from) const {
        const auto [nowMs, sessionMs] = stopsFrom_ ? *stopsFrom_ : std::pair{t_->clock.msOfDay(), sessionOpenedMs_};
        if (c_.reopens == Reopens::AsItsSessionOpened) return sessionMs;
        std::int64_t stop = nowMs;
        for (std::size_t s = 0; s < from && s < c_.items.size(); ++s) stop = std::max(stop, itemMs(s));
        if (c_.reopens == Reopens::AtTheStop) return stop;
        if (from >= c_.items.size()) return stop + 5000;
        return itemMs(from) >= 0 ? itemMs(from) - 1500 : stop;
    }

    const TimingCase& c_;
    TempDir dir_;
    std::string race_;
    std::unique_ptr<Timing> t_;
    std::int64_t sessionOpenedMs_ = c_.opensMs;
    // The clock and the session's opening where the stops being looked at
    // were made (none: as the program stands).
    std::optional<std::pair<std::int64_t, std::int64_t>> stopsFrom_;
};

// Runs the kills of a case.
inline void killTimingCase(const TimingCase& c) {
    TimingSubject subject(c);
    disk::StepKiller(subject, c.tried).run();
}

}  // namespace vexal::test
