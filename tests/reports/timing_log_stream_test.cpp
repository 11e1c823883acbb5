// The timing log read on as a stream, a megabyte at a time: every whole line
// after the offset is handed once, wherever its CR LF falls against the
// pieces read (the last line of the log too, the one a continued run reads
// first), and a last line not ended yet is left for a later read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/timing_log.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

constexpr std::size_t kMb = 1 << 20;

// The lines handed from the offset on, each without its CR LF.
std::vector<std::string> linesFrom(const std::string& race, std::uint64_t& offset) {
    std::vector<std::string> lines;
    std::string error;
    const bool read = readLogLinesFrom(
        race, offset,
        [&](std::string_view piece) {
            for (std::size_t at = 0; at < piece.size();) {
                const std::size_t end = piece.find("\r\n", at);
                EXPECT_NE(end, std::string_view::npos) << "a piece ends with a line end";
                if (end == std::string_view::npos) break;
                lines.emplace_back(piece.substr(at, end - at));
                at = end + 2;
            }
        },
        nullptr, &error);
    EXPECT_TRUE(read) << error;
    return lines;
}

TEST(TimingLogStream, EveryWholeLineIsReadOnceWhereverItsLineEndFalls) {
    const std::string filler = "Best Time #   1 ...   1 Racer 1                   55.37";
    struct Case {
        std::size_t from;  // the offset the read starts at
        long cr;           // where the line's CR stands against the end of the first piece
        bool last;         // the line is the log's last
        bool ended = true;
    };
    std::vector<Case> cases;
    for (std::size_t from : {std::size_t{0}, std::size_t{100}})
        for (long cr : {-3L, -2L, -1L, 0L, 1L})
            for (bool last : {true, false}) cases.push_back({from, cr, last});
    cases.push_back({0, -1, true, false});
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + ", CR at " + std::to_string(c.cr) +
                     (c.last ? ", the last line" : ", a line after it") + (c.ended ? "" : ", not ended"));
        TempDir dir;
        const std::string race = dir.file("race.cfg");
        // What comes before the offset (lines read before), then filler lines
        // up to the line whose CR stands where the case puts it.
        std::string bytes(c.from - (c.from > 0 ? 2 : 0), 'o');
        if (c.from > 0) bytes += "\r\n";
        const std::size_t crAt = c.from + static_cast<std::size_t>(static_cast<long>(kMb) + c.cr);
        std::vector<std::string> want;
        while (crAt - bytes.size() > 2 * filler.size() + 4) {
            bytes += filler + "\r\n";
            want.push_back(filler);
        }
        const std::string line(crAt - bytes.size(), 'x');
        bytes += line;
        want.push_back(line);
        bytes += c.ended ? "\r\n" : "\r";
        if (!c.ended) want.pop_back();
        if (!c.last) {
            bytes += "False Start 8 Now Back in Start\r\n";
            want.push_back("False Start 8 Now Back in Start");
        }
        ASSERT_EQ(bytes.find('\r', crAt - 1), crAt);
        TempDir::writeFile(dir.file("race.log"), bytes);
        std::uint64_t offset = c.from;
        const std::vector<std::string> got = linesFrom(race, offset);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want);
        EXPECT_EQ(offset, c.ended ? bytes.size() : crAt - line.size());
        // Nothing is handed twice: the next read from there hands nothing.
        EXPECT_TRUE(linesFrom(race, offset).empty());
    }
}

// A line longer than a piece is read whole, and the lines after it too.
TEST(TimingLogStream, ALineLongerThanAPieceIsReadWholeAndTheLinesAfterIt) {
    TempDir dir;
    const std::string race = dir.file("race.cfg");
    const std::string longLine(2 * kMb + 10, 'x');
    const std::vector<std::string> want{"Best Times", longLine, "False Start 8 Now Back in Start"};
    std::string bytes;
    for (const std::string& l : want) bytes += l + "\r\n";
    TempDir::writeFile(dir.file("race.log"), bytes);
    std::uint64_t offset = 0;
    const std::vector<std::string> got = linesFrom(race, offset);
    EXPECT_TRUE(got == want) << got.size() << " lines";
    EXPECT_EQ(offset, bytes.size());
}

}  // namespace
}  // namespace vexal::test
