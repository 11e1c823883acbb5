// A whole individual race of 30 racers timed by the replay driver from the
// lines an ALGE Timy sends: every start and finish in start order, one racer
// given a DNF by the operator. Every racer record, the ranks and the timing
// log are checked, and the driver's own rules: its arguments, its summary and
// its refusals.

#include "timing/replay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "common/path_routines.h"
#include "common/text_routines.h"
#include "racefiles/race_list.h"
#include "ranking/ranking.h"
#include "support/memory_settings.h"
#include "support/null_course_view.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TempDir;
using test::tod;

struct Planned {
    int bib;
    std::int64_t start, finish;  // 1/100000 s of the day
};

// Racer i starts 30 s after racer i - 1 and runs 60 s and a few tenths, each
// run a different length, the start times with four decimals as the Timy
// prints them.
std::vector<Planned> plan(int racers) {
    std::vector<Planned> out;
    for (int i = 1; i <= racers; ++i) {
        const std::int64_t start = tod(10, 1, 0) + (i - 1) * 30 * 100000 + i * 370;
        const std::int64_t run = 60 * 100000 + ((i * 7) % 31) * 13000 + (i % 10) * 90;
        out.push_back({i, start, start + run});
    }
    return out;
}

std::string runText(std::int64_t units) {
    const std::int64_t hundredths = units / 1000;  // the timer cuts, never rounds
    char buf[48];
    std::snprintf(buf, sizeof buf, "%05lld.%02lld ", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    return buf;
}

std::vector<std::string> lines(const std::string& bytes) {
    std::vector<std::string> out;
    std::istringstream in(bytes);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

TEST(Replay, AnIndividualRaceOfThirtyRacersFromTimyLines) {
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{30});
    test::TimerSimulator timy("Timy");
    const auto racers = plan(30);
    const int dnf = 12;

    // The lines in the order the timer sends them, CR LF ended.
    struct Event {
        std::int64_t at;
        std::string text;
    };
    std::vector<Event> events;
    for (const auto& r : racers) {
        events.push_back({r.start, timy.pulseText("C0", r.start)});
        if (r.bib == dnf) {
            events.push_back({r.start + 1, "#F9 12"});
        } else {
            events.push_back({r.finish, timy.pulseText("C1", r.finish)});
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    std::string file;
    for (const auto& e : events) file += e.text + "\r\n";
    TempDir::writeFile(dir.file("lines.txt"), file);

    // A copy of the race, to be timed again with the flushes left out.
    TempDir unflushedDir;
    for (const auto& f : std::filesystem::directory_iterator(dir.path()))
        std::filesystem::copy(f.path(), unflushedDir.path() / f.path().filename(),
                              std::filesystem::copy_options::recursive);

    std::ostringstream out, err;
    ASSERT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0) << err.str();
    const std::string summary = out.str();
    EXPECT_EQ(summary.substr(0, summary.find(" ticks=")), "lines=59 dispatched=59 commands=3");
    EXPECT_NE(summary.find(" us_per_line="), std::string::npos);
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 1);
    // Every pass that took a line wrote, and ended with a flush whose wall
    // time is counted apart.
    auto figure = [](const std::string& text, const std::string& key) {
        const auto at = text.find(" " + key + "=");
        return at == std::string::npos ? -1.0 : std::stod(text.substr(at + key.size() + 2));
    };
    EXPECT_GE(figure(summary, "flushes"), 59);
    EXPECT_LE(figure(summary, "flushes"), figure(summary, "ticks"));
    // Each figure measures work that was done: none of them reads nothing.
    EXPECT_GT(figure(summary, "us_per_line"), 0);
    EXPECT_GT(figure(summary, "flush_us_per_line"), 0);
    EXPECT_GT(figure(summary, "cpu_us_per_line"), 0);
    EXPECT_GT(figure(summary, "worst_pass_us"), 0);
    // The timing set-up is counted apart from the lines, its processor time too.
    EXPECT_GT(figure(summary, "set_up_us"), 0);
    EXPECT_GT(figure(summary, "set_up_cpu_us"), 0);
    EXPECT_EQ(summary.find("unflushed"), std::string::npos) << summary;

    // Timed again with the flushes left out: the same passes, named as
    // figures without the flushes, and every write in the same files.
    std::ostringstream unflushedOut;
    const std::string unflushedRace = (unflushedDir.path() / std::filesystem::path(raceFile).filename()).string();
    ASSERT_EQ(replayMain({unflushedRace, unflushedDir.file("lines.txt"), "--leave-out-flushes"}, unflushedOut, err), 0)
        << err.str();
    const std::string unflushed = unflushedOut.str();
    EXPECT_EQ(unflushed.substr(0, unflushed.find(" us_per_line_unflushed=")),
              summary.substr(0, summary.find(" us_per_line=")));
    EXPECT_EQ(figure(unflushed, "flushes_left_out"), figure(summary, "flushes"));
    EXPECT_GE(figure(unflushed, "cpu_us_per_line_unflushed"), 0);
    EXPECT_GE(figure(unflushed, "worst_pass_unflushed_us"), 0);
    EXPECT_GE(figure(unflushed, "set_up_cpu_unflushed_us"), 0);
    for (const char* key : {" flushes=", " cpu_us_per_line=", " us_per_line=", " flush_us_per_line="})
        EXPECT_EQ(unflushed.find(key), std::string::npos) << key;
    for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
        if (f.path().filename() == "lines.txt" || !f.is_regular_file()) continue;
        const auto bytes = [](const std::filesystem::path& p) {
            std::ifstream in(p, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        EXPECT_EQ(bytes(unflushedDir.path() / f.path().filename()), bytes(f.path())) << f.path().filename();
    }

    // Every racer's record: start and finish times of day as the timer gave
    // them, the run time cut to the hundredth, the DNF.
    RaceSettings s;
    s.RaceFilePath = raceFile;
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    for (const auto& r : racers) {
        auto rec = ReadRacerRec(s, r.bib);
        ASSERT_TRUE(rec.ok());
        const RacerRec& got = rec.value();
        EXPECT_NEAR(got.S1Tod, static_cast<double>(r.start) / 100000, 1e-9) << r.bib;
        if (r.bib == dnf) {
            EXPECT_EQ(TrimStr(got.Stat1), "DNF");
            EXPECT_EQ(TrimStr(got.E1Sec), "");
            continue;
        }
        EXPECT_EQ(TrimStr(got.Stat1), "") << r.bib;
        EXPECT_NEAR(got.F1Tod, static_cast<double>(r.finish) / 100000, 1e-9) << r.bib;
        EXPECT_EQ(got.E1Sec, runText(r.finish - r.start)) << r.bib;
        EXPECT_EQ(got.FinFlg, 1) << r.bib;
    }

    // The ranks: fastest first, the DNF after every finisher.
    test::ScriptedUi ui;
    test::MemorySettings store;
    test::ScriptedClock clock;
    ErrorState errors;
    Texts texts{ui, store};
    Boxes boxes{ui, texts, errors};
    test::NullCourseView view;
    CourseTables blue{Course::Blue}, red{Course::Red};
    Ranking ranking(s, boxes, clock, blue, red, view);
    ranking.BuildRunList(Course::Blue, 1, 0);
    std::vector<Planned> byTime(racers);
    std::erase_if(byTime, [&](const Planned& p) { return p.bib == dnf; });
    std::stable_sort(byTime.begin(), byTime.end(), [](const Planned& a, const Planned& b) {
        return (a.finish - a.start) / 1000 < (b.finish - b.start) / 1000;
    });
    const FinishRankTable& ranks = ranking.finishRanks(Course::Blue);
    ASSERT_EQ(ranks.count, 30);
    for (std::size_t i = 0; i < byTime.size(); ++i) EXPECT_EQ(ranks.RCRBIB[i + 1], byTime[i].bib) << "rank " << i + 1;
    EXPECT_EQ(ranks.RCRBIB[30], dnf);

    // The timing log: the race mode line, one start line per racer and one
    // finish line per finisher, each naming its bib, in the timer's order.
    const auto log = lines(TempDir::readFile(timingLogPath(raceFile)));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "** RACE MODE **");
    std::vector<std::string> starts, finishes;
    for (const auto& l : log) {
        if (l.find(" Strt ") != std::string::npos) starts.push_back(TrimStr(l.substr(l.size() - 4)));
        if (l.find(" Fini ") != std::string::npos) finishes.push_back(TrimStr(l.substr(l.size() - 4)));
    }
    ASSERT_EQ(starts.size(), 30u);
    ASSERT_EQ(finishes.size(), 29u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(starts[static_cast<std::size_t>(i)], std::to_string(i + 1));
    std::size_t f = 0;
    for (const auto& r : racers) {
        if (r.bib != dnf) {
            EXPECT_EQ(finishes[f++], std::to_string(r.bib));
        }
    }
}

// The program itself, where the build made it beside the tests: the same
// race from the same lines gives the same summary and exit code.
TEST(Replay, TheProgramTimesTheRaceAsTheDriverDoes) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto program = self.parent_path().parent_path() / "src" / "replay" / "vexal-replay";
    if (ec || !std::filesystem::exists(program)) GTEST_SKIP() << "vexal-replay is not built";
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{4});
    test::TimerSimulator timy("Timy");
    std::string file;
    for (int i = 0; i < 4; ++i) file += timy.pulseText("C0", tod(10, 1, 30 * i)) + "\r\n";
    file += "#F9 2\r\n";
    for (int i = 0; i < 4; ++i) {
        if (i != 1) file += timy.pulseText("C1", tod(10, 3, 30 * i, 17)) + "\r\n";
    }
    TempDir::writeFile(dir.file("lines.txt"), file);
    const std::string out = dir.file("out.txt"), err = dir.file("err.txt");
    const std::string cmd = "\"" + program.string() + "\" \"" + raceFile + "\" \"" + dir.file("lines.txt") + "\" >\"" +
                            out + "\" 2>\"" + err + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << TempDir::readFile(err);
    const std::string summary = TempDir::readFile(out);
    EXPECT_EQ(summary.substr(0, summary.find(" ticks=")), "lines=7 dispatched=7 commands=3");
    // The program's own peak memory, read from the system: never nothing.
    const size_t peak = summary.find(" peak_kb=");
    ASSERT_NE(peak, std::string::npos);
    EXPECT_GT(std::atol(summary.c_str() + peak + 9), 0L) << summary;
    RaceSettings s;
    s.RaceFilePath = raceFile;
    EXPECT_EQ(TrimStr(ReadRacerRec(s, 2).value().Stat1), "DNF");
    EXPECT_EQ(ReadRacerRec(s, 4).value().E1Sec, "00120.17 ");
}

// Corrections queued between the timer's lines: a false start taken again,
// a false finish finished again, a racer put in the gate out of turn and the
// ghost in front of him. The records hold the times the corrections mean.
TEST(Replay, CorrectionsQueuedBetweenTheLines) {
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{6});
    test::TimerSimulator timy("Timy");
    std::string file;
    file += timy.pulseText("C0", tod(10, 1, 0)) + "\r\n";   // racer 1
    file += timy.pulseText("C0", tod(10, 1, 30)) + "\r\n";  // racer 2
    file += "#FS\r\n";                                      // racer 2 back in the gate
    file += timy.pulseText("C0", tod(10, 1, 40)) + "\r\n";  // racer 2 again
    file += timy.pulseText("C1", tod(10, 2, 0)) + "\r\n";   // racer 1: 60.00
    file += timy.pulseText("C1", tod(10, 2, 50)) + "\r\n";  // racer 2: 70.00
    file += "#FF\r\n";                                      // racer 2 back on course
    file += timy.pulseText("C1", tod(10, 3, 0)) + "\r\n";   // racer 2: 80.00
    file += "#F1 5\r\n";                                    // racer 5 into the gate
    file += "#G\r\n";                                       // the ghost in front of him
    file += timy.pulseText("C0", tod(10, 4, 0)) + "\r\n";   // the ghost
    file += timy.pulseText("C0", tod(10, 4, 30)) + "\r\n";  // racer 5
    file += timy.pulseText("C1", tod(10, 5, 0)) + "\r\n";   // the ghost
    file += timy.pulseText("C1", tod(10, 5, 45)) + "\r\n";  // racer 5: 75.00
    TempDir::writeFile(dir.file("lines.txt"), file);
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0) << err.str();
    RaceSettings s;
    s.RaceFilePath = raceFile;
    EXPECT_EQ(ReadRacerRec(s, 1).value().E1Sec, "00060.00 ");
    EXPECT_EQ(ReadRacerRec(s, 2).value().E1Sec, "00080.00 ");
    EXPECT_DOUBLE_EQ(ReadRacerRec(s, 2).value().S1Tod, 36100);
    EXPECT_EQ(ReadRacerRec(s, 5).value().E1Sec, "00075.00 ");
    EXPECT_EQ(ReadRacerRec(s, 3).value().FinFlg, 0) << "racer 3 never went";
    const std::string log = TempDir::readFile(timingLogPath(raceFile));
    EXPECT_NE(log.find("False Start    2 Now Back in Start"), std::string::npos);
    EXPECT_NE(log.find("False Finish    2"), std::string::npos);
}

// A parallel race: the race list's default race goes on both courses, the
// start keys open both, each course's lines time its own racers.
TEST(Replay, ATwoCourseRace) {
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{3, 0, 3, 1});
    ASSERT_TRUE(writeRaceList(raceListPath(raceFile), {RaceListEntry{1, "Final", 1, 2}}).ok());
    test::TimerSimulator timy("Timy");
    std::string file;
    for (int i = 0; i < 3; ++i) {
        file += timy.pulseText("C0", tod(10, 1, 30 * i)) + "\r\n";
        file += timy.pulseText("C3", tod(10, 1, 30 * i, 50)) + "\r\n";
    }
    for (int i = 0; i < 3; ++i) {
        file += timy.pulseText("C1", tod(10, 3, 30 * i, 7)) + "\r\n";
        file += timy.pulseText("C4", tod(10, 3, 30 * i, 81)) + "\r\n";
    }
    TempDir::writeFile(dir.file("lines.txt"), file);
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0) << err.str();
    EXPECT_EQ(out.str().substr(0, out.str().find(" ticks=")), "lines=12 dispatched=12 commands=4");
    RaceSettings s;
    s.RaceFilePath = raceFile;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadRacerRec(s, 1 + i).value().E1Sec, "00120.07 ") << "Blue racer " << 1 + i;
        EXPECT_EQ(ReadRacerRec(s, 4 + i).value().E1Sec, "00120.31 ") << "Red racer " << 4 + i;
    }
}

// A parallel race whose race list holds no race, or whose pairing file is
// damaged (cut short, or random bytes), is not timed: what is said names the
// file, and the damaged file keeps its bytes.
TEST(Replay, AParallelRaceWithAnEmptyRaceListOrADamagedPairingFileNamesTheFile) {
    std::string random(2 * 999, '\0');
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 151 + 89) % 256);
    struct Case {
        const char* name;
        bool emptyList;
        std::string pairing;  // "" none
        const char* named;    // the extension of the file said
    };
    const std::vector<Case> cases = {
        {"an empty race list", true, "", "PAR"},
        {"a pairing file cut short", false, std::string(25, '\0'), "PRS"},
        {"a pairing file of random bytes", false, random, "PRS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{3, 0, 3, 1});
        if (c.emptyList)
            TempDir::writeFile(raceListPath(raceFile), "");
        else
            ASSERT_TRUE(writeRaceList(raceListPath(raceFile), {RaceListEntry{1, "Final", 1, 2}}).ok());
        const std::string prs = ChangeExt(raceFile, "PRS");
        if (!c.pairing.empty()) TempDir::writeFile(prs, c.pairing);
        test::TimerSimulator timy("Timy");
        TempDir::writeFile(dir.file("lines.txt"), timy.pulseText("C0", tod(10, 1, 0)) + "\r\n");
        std::ostringstream out, err;
        EXPECT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 3) << err.str();
        EXPECT_NE(err.str().find(ChangeExt(raceFile, c.named)), std::string::npos) << err.str();
        if (!c.pairing.empty()) {
            EXPECT_EQ(TempDir::readFile(prs), c.pairing);
        }
    }
}

// A parallel race whose stored settings hold what no step of the program
// writes (a round of 1000 racers, a parallel race of no kind, a next start
// position below 0 on either course) is refused before anything is timed or
// written: what is said names the race file and the field, and not a byte
// of the race's folder changes. The values beside them are timed.
TEST(Replay, AParallelRaceOfStoredValuesNoStepWritesIsRefusedNamingTheField) {
    auto putI16 = [](std::string& bytes, std::size_t at, int value) {
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
        bytes[at] = static_cast<char>(u & 0xFF);
        bytes[at + 1] = static_cast<char>(u >> 8);
    };
    constexpr std::size_t DualTypeAt = 109, ParRoundAt = 443, MaxParRoundAt = 455, Record = 1280;
    auto nextStartAt = [](int cat, int course) {
        return static_cast<std::size_t>(bestTimesRecNo(cat, course) - 1) * Record;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<std::size_t, int>> values;  // header or record offset, 16-bit value
        const char* says;                                 // "" the race is timed
    };
    const std::vector<Case> cases = {
        {"a round robin of 1000 racers",
         {{DualTypeAt, 2}, {ParRoundAt, 1000}},
         "ParRound (the parallel round) holds 1000"},
        {"a round robin of 513 racers",
         {{DualTypeAt, 2}, {ParRoundAt, 513}},
         "ParRound (the parallel round) holds 513"},
        {"a largest round of 1000",
         {{MaxParRoundAt, 1000}},
         "MaxParRound (the largest round of the parallel races) holds 1000"},
        {"a parallel race of no kind", {{DualTypeAt, 0}}, "DualType (the kind of parallel race) holds 0"},
        {"the Blue gate at -1", {{nextStartAt(1, 0), -1}}, "NextStartPos (the next start position) holds -1"},
        {"the Red gate at -32768",
         {{nextStartAt(2, 1), -32768}},
         "NextStartPos (the next start position) holds -32768"},
        {"the Red gate at -1", {{nextStartAt(2, 1), -1}}, "NextStartPos (the next start position) holds -1"},
        {"racers side by side", {{ParRoundAt, -1}}, ""},
        {"a round robin not yet in rounds", {{DualTypeAt, 2}, {ParRoundAt, 0}}, ""},
        {"the gates at their first racers", {{nextStartAt(1, 0), 0}, {nextStartAt(2, 1), 0}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{3, 0, 3, 1});
        ASSERT_TRUE(writeRaceList(raceListPath(raceFile), {RaceListEntry{1, "Final", 1, 2}}).ok());
        std::string cfg = TempDir::readFile(raceFile);
        for (const auto& [at, value] : c.values) putI16(cfg, at, value);
        TempDir::writeFile(raceFile, cfg);
        test::TimerSimulator timy("Timy");
        TempDir::writeFile(dir.file("lines.txt"), timy.pulseText("C0", tod(10, 1, 0)) + "\r\n" +
                                                      timy.pulseText("C3", tod(10, 1, 0, 50)) + "\r\n" +
                                                      timy.pulseText("C1", tod(10, 2, 0, 7)) + "\r\n" +
                                                      timy.pulseText("C4", tod(10, 2, 0, 81)) + "\r\n");
        std::map<std::string, std::string> before;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            before[e.path().string()] = TempDir::readFile(e.path().string());
        std::ostringstream out, err;
        const int rc = replayMain({raceFile, dir.file("lines.txt")}, out, err);
        RaceSettings s;
        s.RaceFilePath = raceFile;
        if (!*c.says) {
            EXPECT_EQ(rc, 0) << err.str();
            EXPECT_EQ(ReadRacerRec(s, 1).value().E1Sec, "00060.07 ");
            EXPECT_EQ(ReadRacerRec(s, 4).value().E1Sec, "00060.31 ");
            continue;
        }
        EXPECT_NE(rc, 0);
        EXPECT_NE(err.str().find("The race file \"" + raceFile + "\" is damaged"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        std::map<std::string, std::string> after;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            after[e.path().string()] = TempDir::readFile(e.path().string());
        EXPECT_TRUE(after == before) << "not a byte of the race's folder changes";
    }
}

TEST(Replay, LinesPerTickAndLineEnds) {
    // The same lines with bare LF and bare CR ends, fed three per tick.
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{5});
    test::TimerSimulator timy("Timy");
    std::string file;
    for (int i = 0; i < 5; ++i) file += timy.pulseText("C0", tod(10, 1, 30 * i)) + (i % 2 ? "\n" : "\r");
    TempDir::writeFile(dir.file("lines.txt"), file);
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({raceFile, dir.file("lines.txt"), "--lines-per-tick", "3"}, out, err), 0) << err.str();
    EXPECT_EQ(out.str().substr(0, out.str().find(" ticks=")), "lines=5 dispatched=5 commands=2");
    auto rec = ReadRacerRec(
        [&] {
            RaceSettings s;
            s.RaceFilePath = raceFile;
            return s;
        }(),
        5);
    ASSERT_TRUE(rec.ok());
    EXPECT_NEAR(rec.value().S1Tod, 36000 + 60 + 120, 1e-9);
}

TEST(Replay, WithoutStartKeysEveryPulseIsIgnored) {
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{5});
    test::TimerSimulator timy("Timy");
    TempDir::writeFile(dir.file("lines.txt"), timy.pulseText("C0", tod(10, 1, 0)) + "\r\n");
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({raceFile, dir.file("lines.txt"), "--no-start-keys"}, out, err), 0) << err.str();
    EXPECT_EQ(out.str().substr(0, out.str().find(" ticks=")), "lines=1 dispatched=0 commands=0");
}

// A race whose timer is on TCP: the same lines through the socket side of
// the link; a garbled short line is read, logged and shown as no pulse,
// and the replay ends.
TEST(Replay, ATcpTimerAndAGarbledLine) {
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{3});
    RaceSettings s;
    s.RaceFilePath = raceFile;
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    s.TimerLink = "TCPIP";
    s.TimerIP = "127.0.0.1";
    s.TimerPort = "7000";
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    test::TimerSimulator timy("Timy");
    TempDir::writeFile(dir.file("lines.txt"), timy.pulseText("C0", tod(10, 1, 0)) + "\r\nC0 10:01\r\n");
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0) << err.str();
    EXPECT_EQ(out.str().substr(0, out.str().find(" ticks=")), "lines=2 dispatched=2 commands=2");
    EXPECT_NEAR(ReadRacerRec(s, 1).value().S1Tod, 36060, 1e-9);
    EXPECT_NE(err.str().find("C0 10:01 ... NO VALID TIME OF DAY"), std::string::npos) << err.str();
    EXPECT_EQ(ReadRacerRec(s, 2).value().S1Tod, -1);  // nobody started by it
}

// A run recorded at a real race, fed exactly as the timer sent it (every
// line, bib entries and the timer's own run times among the pulses, CR LF
// ended): timing lasts the whole run and every racer's run time is the
// timer's own.
TEST(Replay, ARecordedTimyRunFedWholeTimesEveryRacer) {
    const std::string bytes = test::timyRecording();
    const auto recorded = test::recordingLines(bytes);
    ASSERT_EQ(recorded.size(), 260u) << "fixture missing";
    const test::RecordedRun run = test::recordedRun(recorded);
    ASSERT_EQ(run.starters.size(), 64u);
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{.maxOnCourse = 300, .bibs = run.starters});
    std::string file;
    for (const auto& l : recorded) file += l + "\r\n";
    TempDir::writeFile(dir.file("lines.txt"), file);

    std::ostringstream out, err;
    ASSERT_EQ(replayMain({raceFile, dir.file("lines.txt"), "--lines-per-tick", "1"}, out, err), 0) << err.str();
    EXPECT_EQ(err.str().find("Must Use BACKUP Program"), std::string::npos);
    EXPECT_EQ(out.str().substr(0, out.str().find(" dispatched=")), "lines=260");
    RaceSettings s;
    s.RaceFilePath = raceFile;
    for (int bib : run.starters) {
        const RacerRec r = ReadRacerRec(s, bib).value();
        EXPECT_EQ(r.E1Sec, STRNUM(run.timerRunTime.at(bib), 5, 2) + " ") << "bib " << bib;
        EXPECT_EQ(r.FinFlg, 1) << "bib " << bib;
    }
}

TEST(Replay, RefusesWhatItCannotTime) {
    TempDir dir;
    std::ostringstream out, err;
    // Wrong arguments.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"a.cfg"},
                                               {"a.cfg", "l.txt", "--lines-per-tick"},
                                               {"a.cfg", "l.txt", "--lines-per-tick", "0"},
                                               {"a.cfg", "l.txt", "--lines-per-tick", "2x"},
                                               {"a.cfg", "l.txt", "--lines-per-tick", "+2"},
                                               {"a.cfg", "l.txt", "--lines-per-tick", "1000000"},
                                               {"a.cfg", "l.txt", "--fast"}}) {
        EXPECT_EQ(replayMain(args, out, err), 1);
    }
    // The count takes up to six digits.
    ReplayOptions most;
    std::string why;
    ASSERT_TRUE(parseReplayArguments({"a.cfg", "l.txt", "--lines-per-tick", "999999"}, most, why)) << why;
    EXPECT_EQ(most.linesPerTick, 999999);
    // No race file.
    TempDir::writeFile(dir.file("lines.txt"), "");
    EXPECT_NE(replayMain({dir.file("none.cfg"), dir.file("lines.txt")}, out, err), 0);
    EXPECT_NE(err.str().find("the race cannot be opened"), std::string::npos);
    // A race never synchronised: timing cannot start, the box is printed.
    const std::string raceFile = test::writeRace(dir, RaceSpec{5});
    RaceSettings s;
    s.RaceFilePath = raceFile;
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    s.SyncOffset = 0;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    std::ostringstream err2;
    EXPECT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err2), 3);
    EXPECT_NE(err2.str().find("MUST SYNC PC TO TIMER"), std::string::npos);
    EXPECT_NE(err2.str().find("timing cannot start"), std::string::npos);
    EXPECT_TRUE(out.str().empty());
}

// ---- Bad input ----

// Six racers, each started and finished by the Timy; racer i's lines at
// their own times of day, CR LF ended.
struct SmallRun {
    static constexpr int racers = 6;
    static std::int64_t start(int bib) { return tod(10, 1, 0) + (bib - 1) * 20 * 100000; }
    static std::int64_t finish(int bib) { return start(bib) + 61 * 100000 + bib * 1234; }
    static std::vector<std::string> lines() {
        test::TimerSimulator timy("Timy");
        std::vector<std::string> out;
        for (int bib = 1; bib <= racers; ++bib) {
            out.push_back(timy.pulseText("C0", start(bib)));
            out.push_back(timy.pulseText("C1", finish(bib)));
        }
        return out;
    }
};

std::string joinLines(const std::vector<std::string>& lines) {
    std::string file;
    for (const auto& l : lines) file += l + "\r\n";
    return file;
}

// The bytes of one racer's record.
std::string racerBytes(const std::string& raceFile, int bib) {
    const std::string all = TempDir::readFile(racerFilePath(raceFile));
    const std::size_t at = static_cast<std::size_t>(bib - 1) * RacerRec::kSize;
    return all.size() >= at + RacerRec::kSize ? all.substr(at, RacerRec::kSize) : std::string();
}

// What a clean run of SmallRun leaves in each racer's record.
const std::vector<std::string>& cleanRecords() {
    static const std::vector<std::string> records = [] {
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{SmallRun::racers});
        TempDir::writeFile(dir.file("lines.txt"), joinLines(SmallRun::lines()));
        std::ostringstream out, err;
        EXPECT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0) << err.str();
        std::vector<std::string> r(SmallRun::racers + 1);
        for (int bib = 1; bib <= SmallRun::racers; ++bib) r[static_cast<std::size_t>(bib)] = racerBytes(raceFile, bib);
        return r;
    }();
    return records;
}

struct BadInputCase {
    const char* name;
    // Changes the lines, the race file or the racer file before the replay.
    std::function<void(std::vector<std::string>& lines, const std::string& raceFile)> damage;
    int exitCode;
    const char* message;          // a part of what the replay says on stderr; "" none
    std::vector<int> untouched;   // racers whose records equal a clean run's
    bool filesUntouched = false;  // race and racer file byte-identical to before the replay
};

void setHeader(const std::string& raceFile, const std::function<void(RaceSettings&)>& change) {
    RaceSettings s;
    s.RaceFilePath = raceFile;
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    change(s);
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
}

void putBytes(const std::string& path, std::size_t at, const std::string& bytes) {
    std::string all = TempDir::readFile(path);
    all.replace(at, bytes.size(), bytes);
    TempDir::writeFile(path, all);
}

const std::vector<int> everyRacer{1, 2, 3, 4, 5, 6};

TEST(ReplayBadInput, EndsWithAClearOutcomeAndLeavesOtherRacersAsAGoodRunDoes) {
    using Lines = std::vector<std::string>;
    auto racerFile = [](const std::string& raceFile) { return racerFilePath(raceFile); };
    auto sized = [&](long long bytes) {
        return [&, bytes](Lines&, const std::string& raceFile) {
            std::string all = TempDir::readFile(racerFile(raceFile));
            all.resize(static_cast<std::size_t>(bytes), ' ');
            TempDir::writeFile(racerFile(raceFile), all);
        };
    };
    auto lineBefore = [](std::string text) {
        return [text](Lines& lines, const std::string&) { lines.insert(lines.begin(), text); };
    };
    auto lineAfter = [](std::size_t index, std::string text) {
        return [index, text](Lines& lines, const std::string&) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index + 1), text);
        };
    };
    test::TimerSimulator timy("Timy");
    const std::int64_t wrongWindow = SmallRun::start(2) + 500000;  // 5 s after racer 2's start
    const std::vector<BadInputCase> cases{
        // Lines the replay cannot place in time.
        {"a banner before the first line", lineBefore("ALGE TIMY  PC TIMER V2.1"), 0, "", everyRacer},
        {"an X before the first line", lineBefore("X"), 0, "", everyRacer},
        {"a zero time of day first", lineBefore(timy.pulseText("C0", 0).replace(10, 13, "00:00:00.0000")), 0, "",
         everyRacer},
        {"fields separated by blanks",
         [](Lines&, const std::string& f) { setHeader(f, [](RaceSettings& s) { s.TimerFieldSep = 32; }); },
         -1,
         "",
         {}},
        {"fields separated by colons",
         [](Lines&, const std::string& f) { setHeader(f, [](RaceSettings& s) { s.TimerFieldSep = 58; }); },
         -1,
         "",
         {}},
        // Synchronised the afternoon before: the PC clock still starts just
        // before the first line, not at the synchronisation's time of day.
        {"a synchronisation later in the day than the lines",
         [](Lines&, const std::string& f) {
             setHeader(f, [](RaceSettings& s) {
                 s.SyncStamp += 4 * 3600;
                 s.SyncOffset += 4 * 3600;
             });
         },
         0,
         "",
         everyRacer},
        {"a synchronisation that is no time of day",
         [](Lines&, const std::string& f) { setHeader(f, [](RaceSettings& s) { s.SyncOffset = 1e300; }); },
         3,
         "MUST SYNC PC TO TIMER",
         {}},
        // Damaged racer and race files: refused before anything is written.
        {"no racer file",
         [&](Lines&, const std::string& f) { std::filesystem::remove(racerFile(f)); },
         3,
         "does not exist",
         {},
         true},
        {"an empty racer file", sized(0), 3, "is empty", {}, true},
        {"a racer file of 100 bytes", sized(100), 3, "is not a racer file", {}, true},
        {"a racer file of one racer", sized(RacerRec::kSize), 3, "not the 999 racers", {}, true},
        {"a racer file of 998 racers", sized(998LL * RacerRec::kSize), 3, "not the 999 racers", {}, true},
        {"a racer file cut inside a record", sized(999LL * RacerRec::kSize - 100), 3, "not the 999 racers", {}, true},
        {"a racer file of another version",
         [&](Lines&, const std::string& f) { putBytes(racerFile(f), RacerRec::kVersionAt, "V009"); },
         3,
         "is not a racer file",
         {},
         true},
        {"a racer of category 99",
         [&](Lines&, const std::string& f) { putBytes(racerFile(f), 3 * RacerRec::kSize + 6, " 99"); },
         3,
         "racer 4 names category \"99\"",
         {},
         true},
        {"a race file of its header only",
         [](Lines&, const std::string& f) {
             std::string all = TempDir::readFile(f);
             TempDir::writeFile(f, all.substr(0, 1280));
         },
         3,
         "not the records of its 1 categories",
         {},
         true},
        // Lines no clock can give: never a pulse; every racer keeps his own times.
        {"a finish at 99:99:99.9999", lineAfter(2, timy.pulseText("C1", wrongWindow).replace(10, 13, "99:99:99.9999")),
         0, "NO VALID TIME OF DAY", everyRacer},
        {"a start at 25:61:61.9999", lineAfter(2, timy.pulseText("C0", wrongWindow).replace(10, 13, "25:61:61.9999")),
         0, "NO VALID TIME OF DAY", everyRacer},
        {"a finish cut inside its time", lineAfter(2, timy.pulseText("C1", wrongWindow).substr(0, 19)), 0,
         "NO VALID TIME OF DAY", everyRacer},
        {"a finish cut before its time", lineAfter(2, timy.pulseText("C1", wrongWindow).substr(0, 9)), 0,
         "NO VALID TIME OF DAY", everyRacer},
        // A layout whose channel or time of day stands past the timer's
        // lines (26 characters for the Timy) would take no pulse, or a wrong
        // time from every one: refused naming the field, nothing written.
        {"a channel past the timer's line",
         [](Lines&, const std::string& f) { setHeader(f, [](RaceSettings& s) { s.TimerLayout.ChanStart = 30; }); },
         3,
         "TimerLayout.ChanStart (the first column of the channel code) holds 30",
         {},
         true},
        {"the seconds past the timer's line",
         [](Lines&, const std::string& f) { setHeader(f, [](RaceSettings& s) { s.TimerLayout.SecStart = 27; }); },
         3,
         "TimerLayout.SecStart (the first column of the seconds) holds 27",
         {},
         true},
        // A stacked pulse asked for a racer at the finish with nothing on the stack.
        {"F6 for a finished racer with an empty stack", lineAfter(1, "#F6 1"), 0, "RACER ALREADY AT FINISH",
         everyRacer},
        // Timing that ends early is no whole run.
        {"eleven lines without a time in a row",
         [](Lines& lines, const std::string&) {
             lines.insert(lines.begin() + 4, 11, test::TimerSimulator("Timy").pulseText("C0", 0));
         },
         5,
         "Must Use BACKUP Program NOT PC TIMER Program in Timy",
         {1}},
    };
    cleanRecords();
    for (const BadInputCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{SmallRun::racers});
        auto lines = SmallRun::lines();
        c.damage(lines, raceFile);
        TempDir::writeFile(dir.file("lines.txt"), joinLines(lines));
        auto readIfThere = [](const std::string& path) {
            return std::filesystem::exists(path) ? TempDir::readFile(path) : std::string("(none)");
        };
        const std::string raceBefore = readIfThere(raceFile);
        const std::string racersBefore = readIfThere(racerFile(raceFile));
        std::ostringstream out, err;
        const int rc = replayMain({raceFile, dir.file("lines.txt")}, out, err);
        if (c.exitCode >= 0) {
            EXPECT_EQ(rc, c.exitCode) << err.str();
        }
        if (*c.message) {
            EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        }
        if (rc != 0) {
            EXPECT_TRUE(out.str().empty()) << out.str();
        }
        for (int bib : c.untouched) EXPECT_EQ(racerBytes(raceFile, bib), cleanRecords()[bib]) << "racer " << bib;
        if (c.filesUntouched) {
            EXPECT_EQ(readIfThere(raceFile), raceBefore);
            EXPECT_EQ(readIfThere(racerFile(raceFile)), racersBefore);
            // The message names the file.
            EXPECT_NE(err.str().find(dir.path().string()), std::string::npos) << err.str();
        }
    }
}

// A round of eight whose race file says another round: no race of the race
// list runs it, and timing is refused naming the file and the field rather
// than offering an empty choice. The round the races run is timed.
TEST(ReplayBadInput, ARoundNoRaceOfTheListRunsIsRefusedNamingTheField) {
    struct Case {
        int parRound, maxParRound;
        int exitCode;
    };
    for (const Case& c : {Case{16, 8, 3}, Case{16, 512, 3}, Case{512, 512, 3}, Case{8, 8, 0}}) {
        SCOPED_TRACE("ParRound " + std::to_string(c.parRound) + ", MaxParRound " + std::to_string(c.maxParRound));
        TempDir dir;
        const std::string raceFile = test::writeOneWandRound(dir);
        setHeader(raceFile, [&](RaceSettings& s) {
            s.ParRound = static_cast<std::int16_t>(c.parRound);
            s.MaxParRound = static_cast<std::int16_t>(c.maxParRound);
        });
        test::TimerSimulator timy("Timy");
        TempDir::writeFile(dir.file("lines.txt"), timy.pulseText("C0", tod(10, 1, 0)) + "\r\n");
        std::ostringstream out, err;
        EXPECT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), c.exitCode) << err.str();
        if (c.exitCode == 0) continue;
        const std::string said = err.str();
        EXPECT_NE(said.find("ParRound (the parallel round) holds " + std::to_string(c.parRound)), std::string::npos)
            << said;
        EXPECT_NE(said.find(raceFile), std::string::npos) << said;
    }
}

// A fault that Retry does not mend (a racer file that cannot be read, a
// record the race cannot place): the replay's operator answers Retry once,
// then Abort, and the replay ends instead of writing the error for ever.
TEST(ReplayBadInput, AnErrorThatRetryDoesNotMendStopsTheReplay) {
    std::ostringstream shown;
    ReplayUi ui(shown);
    test::MemorySettings store;
    ErrorState errors;
    Texts texts{ui, store};
    texts.LoadButtonTexts();
    Boxes boxes{ui, texts, errors};
    int tries = 0;
    EXPECT_THROW(boxes.runGuarded([&] {
        ++tries;
        throw std::runtime_error("The racer file cannot be read.");
    }),
                 ProgramAborted);
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(ui.boxes, 2);
    EXPECT_NE(ui.stopReason.find("The racer file cannot be read."), std::string::npos);
    // Another error after a mended one is retried again.
    ReplayUi fresh(shown);
    Boxes again{fresh, texts, errors};
    int calls = 0;
    EXPECT_EQ(again.runGuarded([&] {
        if (++calls == 1) throw std::runtime_error("A passing fault.");
    }),
              Boxes::Outcome::Done);
    EXPECT_TRUE(fresh.stopReason.empty());
}

// What is no file of timer lines is refused before anything is timed: the
// race's files stay as they were, the message names the path, the exit
// status is that of lines that cannot be read.
TEST(Replay, RefusesLinesThatAreNoFileOfLines) {
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{3});
    const std::string racers = TempDir::readFile(racerFilePath(raceFile));
    const std::string race = TempDir::readFile(raceFile);
    std::filesystem::create_directory(dir.file("folder"));
    test::TimerSimulator timy("Timy");
    const std::string good = timy.pulseText("C0", tod(10, 1, 0)) + "\r\n";
    TempDir::writeFile(dir.file("long.txt"), good + std::string(1025, '1') + "\r\n" + good);
    TempDir::writeFile(dir.file("longlast.txt"), good + std::string(5'000'000, 'x'));
    TempDir::writeFile(dir.file("edge.txt"), std::string(1024, ' ') + "\r\n");
    // Past the largest lines file, told by its size (a sparse file: nothing is read).
    TempDir::writeFile(dir.file("huge.txt"), good);
    std::filesystem::resize_file(dir.file("huge.txt"), kMaxLinesFileBytes + 1);
    struct Case {
        std::string lines, says;
        int status;
    } cases[] = {
        {dir.file("folder"), "the lines file is not a file: " + dir.file("folder"), 2},
        {"/dev/zero", "the lines file is not a file: /dev/zero", 2},
        {dir.file("none.txt"), "the lines file cannot be read: " + dir.file("none.txt"), 2},
        {dir.file("long.txt"), "line 2 of the lines file is longer than 1024 characters: " + dir.file("long.txt"), 2},
        {dir.file("longlast.txt"), "line 2 of the lines file is longer than 1024 characters", 2},
        {dir.file("huge.txt"),
         "the lines file holds " + std::to_string(kMaxLinesFileBytes + 1) + " bytes, more than the " +
             std::to_string(kMaxLinesFileBytes) + " a lines file may hold: " + dir.file("huge.txt"),
         2},
        {dir.file("edge.txt"), "", 0},  // a line of 1024 characters is still read (and the race timed)
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(replayMain({raceFile, c.lines}, out, err), c.status) << c.lines << ": " << err.str();
        if (c.status != 0) {
            EXPECT_NE(err.str().find("vexal-replay: " + c.says), std::string::npos) << err.str();
            EXPECT_TRUE(out.str().empty()) << c.lines;
            EXPECT_EQ(TempDir::readFile(racerFilePath(raceFile)), racers) << c.lines;
            EXPECT_EQ(TempDir::readFile(raceFile), race) << c.lines;
        }
    }
}

// A lines file is taken up to its cap and refused one byte past it, with
// the cap and the path said; blank lines count as bytes and make nothing.
TEST(Replay, ALinesFileIsTakenUpToItsCapAndRefusedPastIt) {
    TempDir dir;
    const std::string lines = std::string(40, '\n') + "C0 10:01:00.00\r\n" + std::string(8, '\r');
    const std::uint64_t cap = lines.size();
    for (const auto& [name, bytes, taken] : {std::tuple{"at.txt", lines, true},
                                             std::tuple{"past.txt", lines + "\n", false}}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        TempDir::writeFile(path, bytes);
        std::string read, why;
        EXPECT_EQ(readLinesFile(path, cap, read, why), taken) << why;
        if (taken) {
            EXPECT_EQ(read, bytes);
            EXPECT_TRUE(why.empty()) << why;
        } else {
            EXPECT_TRUE(read.empty());
            EXPECT_EQ(why, "the lines file holds " + std::to_string(cap + 1) + " bytes, more than the " +
                               std::to_string(cap) + " a lines file may hold: " + path);
        }
    }
}

// "#F1" of a bib that is in no category: the question to add him is answered
// by Enter (Yes), the category form adds nothing, so he cannot be added and
// the replay says so once and goes on instead of asking for ever.
TEST(Replay, AGateInsertOfABibInNoCategoryEnds) {
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{3});
    test::TimerSimulator timy("Timy");
    TempDir::writeFile(dir.file("lines.txt"), "#F1 50\r\n" + timy.pulseText("C0", tod(10, 1, 0)) + "\r\n" +
                                                  timy.pulseText("C1", tod(10, 2, 0)) + "\r\n");
    std::ostringstream out, err;
    EXPECT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0) << err.str();
    const std::string said = err.str();
    EXPECT_NE(said.find("BIB NOT IN ANY CATEGORY - ADD TO CATEGORY # 1 -> Yes"), std::string::npos) << said;
    EXPECT_EQ(said.find("Continue inserting"), std::string::npos) << said;
    EXPECT_NE(said.find(": BIB NOT IN ANY CATEGORY -> "), std::string::npos) << said;
    RaceSettings s;
    s.RaceFilePath = raceFile;
    EXPECT_EQ(ReadRacerRec(s, 1).value().E1Sec, "00060.00 ") << "the gate kept its racer";
}

TEST(Replay, HelpPrintsTheUsage) {
    std::ostringstream out, err;
    EXPECT_EQ(replayMain({"--help"}, out, err), 0);
    EXPECT_EQ(out.str().rfind("usage: vexal-replay RACE.cfg LINES.txt", 0), 0u);
    EXPECT_NE(out.str().find("Exit status"), std::string::npos);
}

}  // namespace
}  // namespace vexal
