// What a continued run reads of the timing log, read once as a stream: a
// table of small logs, each read to the facts a continued run takes up (who
// was put in a gate and whether he started since, who went back on course
// from the finish, the newest lines), in run 1 and in run 2 (whose lines
// begin after the newest racer's run of run 1 alone); and the same facts
// whether the log is read whole or line by line as it grows, a line not
// ended yet being left for the next read.

#include "timing/run_log_facts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/texts.h"
#include "courses/run_log_lines.h"
#include "racefiles/race_file.h"
#include "reports/timing_log.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "timing/dns_heat_lines.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

struct LogFacts : ::testing::Test {
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    TempDir dir;
    RaceSettings race;

    void SetUp() override {
        race.RaceFilePath = writeRace(dir, RaceSpec{.racers = 9});
        ASSERT_TRUE(LoadRaceHdr(race, 0, Course::Blue, 36000).ok());
        ASSERT_TRUE(createEmptyTimingLog(race.RaceFilePath).ok());
    }
    // The lines logged in one pass, as a timing pass logs a line's lines.
    void log(const std::vector<std::string>& lines) {
        FixtureWrites pass;
        for (const std::string& line : lines) ASSERT_TRUE(LogLine(race.RaceFilePath, line).ok()) << line;
    }
    std::string start(int m, int s, int bib) const {
        return pulseLogLine(texts, timy("C0", m, s), 0, std::to_string(bib));
    }
    std::string put(int bib) const { return racerInGateLogLine(texts, Course::Blue, bib); }
    std::string runOne(int bib, const char* shown) const { return runOneLogLine(texts, std::to_string(bib), shown); }
    std::string falseFinish(int bib) const { return "False Finish " + std::to_string(bib); }
    // A line of a best-times print, which names no racer a fact is read of.
    static inline const std::string kPrint = "Best Time #   1 ...   1 Racer 1                   55.37";
    // The lines with n more lines of a print (or of the text given) below.
    static std::vector<std::string> withPrints(std::vector<std::string> lines, int n,
                                               const std::string& print = kPrint) {
        lines.insert(lines.end(), static_cast<std::size_t>(n), print);
        return lines;
    }
};

// The facts a case looks at, as text: a difference shows what differs.
std::string describedFacts(const RunLogFacts& f) {
    std::ostringstream out;
    const auto& put = f.run.newestPut[0];
    out << "lines " << f.lines << "; last '" << (f.fromEnd(1) ? *f.fromEnd(1) : std::string()) << "'; put ";
    if (put) {
        out << put->bib << (put->startedSince ? " started" : " waiting");
        if (put->startBefore) out << " before " << toUnits(*put->startBefore);
    } else {
        out << "none";
    }
    out << "; back from finish";
    for (const BackFromFinish& b : f.run.backFromFinish) out << " " << b.bib << (b.dnf ? " DNF" : "");
    out << "; puts";
    for (const auto& [bib, p] : f.run.puts[0]) out << " " << bib << (p.startedSince ? "s" : "w");
    out << "; false start " << f.newestFalseStart;
    return out.str();
}

TEST_F(LogFacts, EachSmallLogIsReadToTheFactsOfItsRun) {
    struct Case {
        const char* name;
        int run;
        std::vector<std::string> lines;
        std::string facts;
    };
    const std::string at1 = std::to_string(tod(10, 1, 0));
    const Case cases[] = {
        {"a racer put in the gate waits there",
         1,
         {start(1, 0, 3), put(5), "Best Times"},
         "lines 3; last 'Best Times'; put 5 waiting; back from finish; puts 5w; false start -1"},
        {"his start after the line takes him out of it",
         1,
         {put(5), start(2, 0, 5)},
         "lines 2; last '" + start(2, 0, 5) + "'; put 5 started; back from finish; puts 5s; false start -1"},
        {"a restarted finisher keeps his old start",
         1,
         {start(1, 0, 5), runOne(5, "55.37"), put(5)},
         "lines 3; last '" + put(5) + "'; put 5 waiting before " + at1 + "; back from finish; puts 5w; false start -1"},
        {"the blank lines at the log's end are no lines",
         1,
         {put(6), " ", "", " "},
         "lines 1; last '" + put(6) + "'; put 6 waiting; back from finish; puts 6w; false start -1"},
        {"blank lines before a line count",
         1,
         {put(6), " ", "", "Best Times"},
         "lines 4; last 'Best Times'; put 6 waiting; back from finish; puts 6w; false start -1"},
        {"a false finish puts the racer back until his run line",
         1,
         {runOne(4, "DNF"), falseFinish(4), falseFinish(2), runOne(2, "51.02")},
         "lines 4; last '" + runOne(2, "51.02") + "'; put none; back from finish 4 DNF; puts; false start -1"},
        // Run 2 begins after the newest run-1 line with no run-2 line below.
        {"in run 2 the lines of run 1 are not the run's",
         2,
         {put(5), runOne(7, "1:02.34"), "Best Times"},
         "lines 3; last 'Best Times'; put none; back from finish; puts; false start -1"},
        {"in run 2 a racer's two run lines are the run's",
         2,
         {put(5), runOne(7, "1:02.34"), runTwoLogLine(texts, "1:01.99")},
         "lines 3; last '" + runTwoLogLine(texts, "1:01.99") +
             "'; put 5 waiting; back from finish; puts 5w; false start -1"},
        {"in run 2 a run-1 line the log ends with ends run 1",
         2,
         {put(5), runOne(7, "1:02.34")},
         "lines 2; last '" + runOne(7, "1:02.34") + "'; put none; back from finish; puts; false start -1"},
        {"a false start of the whole log",
         2,
         {"False Start 8 Now Back in Start", runOne(7, "1:02.34"), "Best Times"},
         "lines 3; last 'Best Times'; put none; back from finish; puts; false start 8"},
        // Many lines of prints below a line: the two first below it are
        // still the lines it is read with.
        {"in run 2 a racer's two run lines above many lines of prints are the run's",
         2,
         withPrints({put(5), runOne(7, "1:02.34"), runTwoLogLine(texts, "1:01.99")}, 20),
         "lines 23; last '" + kPrint + "'; put 5 waiting; back from finish; puts 5w; false start -1"},
        {"in run 2 a run-1 line above many lines of prints ends run 1",
         2,
         withPrints({put(5), runOne(7, "1:02.34")}, 20),
         "lines 22; last '" + kPrint + "'; put none; back from finish; puts; false start -1"},
        {"a false finish below many lines of prints and blank lines, many blank lines below it",
         1,
         withPrints(
             [&] {
                 auto lines = withPrints(withPrints(withPrints({runOne(4, "DNF")}, 12), 12, " "), 3);
                 lines.push_back(falseFinish(4));
                 return lines;
             }(),
             12, " "),
         "lines 29; last '" + falseFinish(4) + "'; put none; back from finish 4 DNF; puts; false start -1"},
        {"many blank lines between two racers put in the gate",
         1,
         [&] {
             auto lines = withPrints({put(5)}, 12, " ");
             lines.push_back(put(6));
             return lines;
         }(),
         "lines 14; last '" + put(6) + "'; put 6 waiting; back from finish; puts 5w 6w; false start -1"},
        // Racers put in the gate below lines of every length: a line is
        // read wherever in the log's bytes it stands.
        {"racers put in the gate below lines of every length",
         1,
         [&] {
             std::vector<std::string> lines;
             for (int bib = 1; bib <= 9; ++bib) {
                 lines.push_back(std::string(static_cast<std::size_t>(bib), '.'));
                 lines.push_back(put(bib));
                 lines.push_back(std::string(static_cast<std::size_t>(bib) + 12, '.'));
             }
             return lines;
         }(),
         "lines 27; last '" + std::string(21, '.') + "'; put 9 waiting; back from finish; "
         "puts 1w 2w 3w 4w 5w 6w 7w 8w 9w; false start -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(createEmptyTimingLog(race.RaceFilePath).ok());
        race.CurRun = static_cast<std::int16_t>(c.run);
        log(c.lines);
        RunLogReader reader(texts, race);
        EXPECT_EQ(describedFacts(*reader.facts()), c.facts);
    }
}

TEST_F(LogFacts, ALogReadAsItGrowsGivesTheFactsOfTheLogReadWhole) {
    for (int run : {1, 2}) {
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_TRUE(createEmptyTimingLog(race.RaceFilePath).ok());
        race.CurRun = static_cast<std::int16_t>(run);
        const std::vector<std::string> lines = {start(1, 0, 3),
                                                runOne(3, "50.00"),
                                                put(3),
                                                " ",
                                                runOne(7, "1:02.34"),
                                                runTwoLogLine(texts, "1:00.10"),
                                                put(5),
                                                falseFinish(3),
                                                start(2, 0, 3),
                                                "False Start 3 Now Back in Start",
                                                " ",
                                                runOne(8, "DNF"),
                                                put(9),
                                                " "};
        RunLogReader growing(texts, race);
        for (const std::string& line : lines) {
            log({line});
            RunLogReader whole(texts, race);
            EXPECT_EQ(describedFacts(*growing.facts()), describedFacts(*whole.facts())) << "after '" << line << "'";
        }
    }
}

TEST_F(LogFacts, ALineNotEndedYetIsLeftForTheNextRead) {
    race.CurRun = 1;
    log({put(5)});
    RunLogReader reader(texts, race);
    EXPECT_EQ(reader.facts()->run.newestPut[0]->bib, 5);
    const std::string next = put(6);
    {
        std::ofstream out(timingLogPath(race.RaceFilePath), std::ios::binary | std::ios::app);
        out << next.substr(0, 10);
    }
    EXPECT_EQ(reader.facts()->lines, 1u);
    EXPECT_EQ(reader.facts()->run.newestPut[0]->bib, 5);
    {
        std::ofstream out(timingLogPath(race.RaceFilePath), std::ios::binary | std::ios::app);
        out << next.substr(10) << "\r\n";
    }
    EXPECT_EQ(reader.facts()->lines, 2u);
    EXPECT_EQ(reader.facts()->run.newestPut[0]->bib, 6);
    EXPECT_EQ(*reader.facts()->fromEnd(1), next);
}

// The log's bytes as they stand in the file: only CR LF ends a line, each
// line is read in Windows-1252, whatever the piece of the file it is read
// in (a megabyte at a time) and however long it is.
struct LogBytes : LogFacts {
    void write(const std::string& bytes, bool append = false) const {
        std::ofstream out(timingLogPath(race.RaceFilePath),
                          std::ios::binary | (append ? std::ios::app : std::ios::trunc));
        out << bytes;
    }
};

// The lines kept (the newest four, oldest first; a long one by its length
// and first characters), how many there are, and two facts: the racer put
// in the gate and the newest false start.
std::string describedLines(const RunLogFacts& f) {
    std::ostringstream out;
    out << "lines " << f.lines << ";";
    for (const std::string& line : f.newest) {
        if (line.size() > 200)
            out << " [" << line.size() << " bytes: " << line.substr(0, 12) << "]";
        else
            out << " [" << line << "]";
    }
    const auto& put = f.run.newestPut[0];
    out << "; put " << (put ? std::to_string(put->bib) : "none") << "; false start " << f.newestFalseStart;
    return out.str();
}

TEST_F(LogBytes, EachLogIsReadToTheLinesItsCrLfsEndInWindows1252) {
    race.CurRun = 1;
    const std::string p5 = put(5), p6 = put(6), fs = "False Start 8 Now Back in Start";
    constexpr std::size_t kMb = 1 << 20;
    const std::string filler = "Best Time #   1 ...   1 Racer 1                   55.37\r\n";
    // Filler lines up to the byte at, the last one cut to fit (at least
    // filler's length from the beginning).
    const auto filledTo = [&](std::size_t at, std::uint64_t& lines) {
        std::string bytes;
        lines = 0;
        while (at - bytes.size() >= 2 * filler.size()) {
            bytes += filler;
            ++lines;
        }
        bytes += std::string(at - bytes.size() - 2, '.') + "\r\n";
        ++lines;
        return bytes;
    };
    std::uint64_t n1 = 0, n2 = 0;
    // A put line across the first megabyte's end; a put line whose CR ends
    // the megabyte and whose LF begins the next.
    const std::string across = filledTo(kMb - 10, n1) + p5 + "\r\n" + fs + "\r\n";
    const std::string crLfAcross = filledTo(kMb - 1 - p6.size(), n2) + p6 + "\r\n" + "Best Times\r\n";
    // A line of three megabytes, every thousandth character an e acute.
    std::string longLine;
    for (std::size_t i = 0; i < 3 * kMb; ++i) longLine += i % 1000 == 999 ? '\xE9' : 'x';
    const std::string longUtf8Size = std::to_string(longLine.size() + 3 * kMb / 1000);
    struct Case {
        const char* name;
        std::string bytes;
        std::string lines;
    };
    const Case cases[] = {
        {"a lone CR or LF is in its line", "Best\rTimes\r\n" + p5 + "\r\nA\nB\r\r\n\n" + fs + "\r\n",
         "lines 4; [Best\rTimes] [" + p5 + "] [A\nB\r] [\n" + fs + "]; put 5; false start -1"},
        {"LF line ends end no line", p5 + "\n" + fs + "\n", "lines 0;; put none; false start -1"},
        {"CR line ends end no line", p5 + "\r" + fs + "\r", "lines 0;; put none; false start -1"},
        {"the last line not ended is not read", p5 + "\r\n" + fs, "lines 1; [" + p5 + "]; put 5; false start -1"},
        {"names in Windows-1252",
         "Best Time #   1 ...   1 Ren\xE9" "e M\x80ller \x81\x9F\xFF  55.37\r\n" + p5 + "\r\n",
         "lines 2; [Best Time #   1 ...   1 Ren\xC3\xA9" "e M\xE2\x82\xACller \xC2\x81\xC5\xB8\xC3\xBF  55.37] [" +
             p5 + "]; put 5; false start -1"},
        {"blank and empty lines at the end are no lines", p5 + "\r\n\r\n   \r\n \r\n",
         "lines 1; [" + p5 + "]; put 5; false start -1"},
        {"blank and empty lines before a line are empty lines", p5 + "\r\n\r\n   \r\n" + fs + "\r\n",
         "lines 4; [" + p5 + "] [] [] [" + fs + "]; put 5; false start 8"},
        {"a line across a megabyte's end", across,
         "lines " + std::to_string(n1 + 2) + "; [" + filler.substr(0, filler.size() - 2) + "] [" +
             std::string(kMb - 10 - n1 * filler.size() + filler.size() - 2, '.') + "] [" + p5 + "] [" + fs +
             "]; put 5; false start 8"},
        {"a line ended by the megabyte's last byte and the next one's first", crLfAcross,
         "lines " + std::to_string(n2 + 2) + "; [" + filler.substr(0, filler.size() - 2) + "] [" +
             std::string(kMb - 1 - p6.size() - (n2 - 1) * filler.size() - 2, '.') + "] [" + p6 +
             "] [Best Times]; put 6; false start -1"},
        {"a line longer than a megabyte", p5 + "\r\n" + longLine + "\r\n" + fs + "\r\n",
         "lines 3; [" + p5 + "] [" + longUtf8Size + " bytes: xxxxxxxxxxxx] [" + fs + "]; put 5; false start 8"},
        {"a line longer than a megabyte not ended yet", p5 + "\r\n" + longLine,
         "lines 1; [" + p5 + "]; put 5; false start -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.bytes);
        RunLogReader whole(texts, race);
        EXPECT_EQ(describedLines(*whole.facts()), c.lines);
    }
}

// The same lines whatever byte the log had reached when it was read
// before: a line, a CR LF, a Windows-1252 character cut there is read
// whole once the rest is there.
TEST_F(LogBytes, ALogReadBeforeItsEndGivesTheLinesOfTheLogReadWhole) {
    race.CurRun = 1;
    const std::string bytes = put(5) + "\r\n\r\nRen\xE9" "e\r\r\n" + put(6) + "\r\nFalse Start 8 Now Back in Start\r\n \r\n";
    write(bytes);
    const std::string whole = describedLines(*RunLogReader(texts, race).facts());
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        write(bytes.substr(0, cut));
        RunLogReader reader(texts, race);
        reader.facts();
        write(bytes.substr(cut), true);
        EXPECT_EQ(describedLines(*reader.facts()), whole) << "read first to byte " << cut;
    }
}

// The lines the log's bytes end: only an LF that follows a CR ends one,
// wherever the pair stands in the bytes (the count goes sixteen bytes at a
// time and adds up every 255 rounds).
TEST(LogLineCount, OnlyACrLfEndsALineWhereverItStands) {
    const std::string block(16 * 255, 'x');
    const auto crLfAt = [](std::string bytes, std::initializer_list<std::size_t> at) {
        for (std::size_t a : at) bytes.replace(a, 2, "\r\n");
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        std::uint64_t lines;
    } cases[] = {
        {"nothing", "", 0},
        {"a lone LF first", "\n", 0},
        {"one CR LF", "\r\n", 1},
        {"a lone CR, a lone LF, an LF CR", "a\rb\nc\n\r", 0},
        {"CR LFs shorter than sixteen bytes", "a\r\nb\r\n\r\n", 3},
        {"a CR ending one sixteen and its LF beginning the next", crLfAt(std::string(40, 'x'), {16}), 1},
        {"a CR LF across the first sixteen's end", crLfAt(std::string(40, 'x'), {15}), 1},
        {"CR LFs at the last bytes", crLfAt(std::string(33, 'x'), {31}), 1},
        {"a CR LF every second byte past 255 rounds", [] {
             std::string b;
             for (int i = 0; i < 3000; ++i) b += "\r\n";
             return b;
         }(), 3000},
        {"CR LFs both sides of the 255th round's end",
         crLfAt(block + block + "xxxxxxxx", {0, 16 * 255 - 2, 16 * 255, 2 * 16 * 255 - 2, 2 * 16 * 255}), 5},
        {"a lone CR at a sixteen's end, LF after a byte", std::string(40, 'x').replace(15, 3, "\rx\n"), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(logLineCount(c.bytes), c.lines) << c.what;
}

}  // namespace
}  // namespace vexal::test
