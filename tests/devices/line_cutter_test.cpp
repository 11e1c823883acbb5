// Bytes from a timer link cut into whole lines, filtered as the serial
// routine filters them.

#include "devices/line_cutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexal {
namespace {

// Calls nextLine until it returns nothing, so whatever is still in the cutter afterwards is an
// unfinished line, not a missed whole one.
std::vector<std::string> allLines(LineCutter& cutter, const LineRules& rules) {
    std::vector<std::string> out;
    while (auto line = cutter.nextLine(rules)) out.push_back(*line);
    return out;
}

TEST(LineCutter, LineSplitAtEveryPositionComesOutWholeOnce) {
    const std::string stream = " 0001 C0  10:04:55.6513 00\r 0001 C1  10:05:55.4113 00\r";
    const LineRules rules{.eol = 13};
    // The stream is 54 bytes, two lines of 27. cut1 visits every position including both ends, and
    // cut2 starts at cut1 and moves on by 7, so some pieces are empty and pushing nothing must do
    // no harm.
    for (std::size_t cut1 = 0; cut1 <= stream.size(); ++cut1) {
        for (std::size_t cut2 = cut1; cut2 <= stream.size(); cut2 += 7) {
            LineCutter cutter;
            std::vector<std::string> lines;
            // With cut1 5 and cut2 12 the pieces are 5, 7 and 42 bytes long. The cutter is drained
            // after each one, so a line begun in one piece has to survive failed nextLine calls
            // until its CR arrives.
            for (auto piece : {stream.substr(0, cut1), stream.substr(cut1, cut2 - cut1), stream.substr(cut2)}) {
                cutter.push(piece);
                for (auto& l : allLines(cutter, rules)) lines.push_back(l);
            }
            // Stops here on a wrong count, because the next checks index both elements.
            ASSERT_EQ(lines.size(), 2u) << cut1 << " " << cut2;
            EXPECT_EQ(lines[0], " 0001 C0  10:04:55.6513 00\r");
            EXPECT_EQ(lines[1], " 0001 C1  10:05:55.4113 00\r");
            EXPECT_TRUE(cutter.empty());
        }
    }
}

TEST(LineCutter, PartialLineIsNeverHandedOut) {
    LineCutter cutter;
    const LineRules rules{.eol = 13};
    cutter.push(" 0001 C0  10:04:5");
    EXPECT_FALSE(cutter.nextLine(rules));
    // The failed call consumed nothing: all 17 bytes pushed so far are still pending.
    EXPECT_EQ(cutter.pendingBytes(), 17u);
    cutter.push("5.6513 00\r 0002");
    EXPECT_EQ(cutter.nextLine(rules), " 0001 C0  10:04:55.6513 00\r");
    EXPECT_FALSE(cutter.nextLine(rules));
    // " 0002" is still waiting at this point. Without the clear, the next line would come out as "
    // 0002 C0\r".
    cutter.clear();
    cutter.push(" C0\r");
    EXPECT_EQ(cutter.nextLine(rules), " C0\r");
}

TEST(LineCutter, EndOfLineRules) {
    struct Case {
        // The line end is given as a character code, such as 10, 13 or 141 (0x8d, which is 13 +
        // 128).
        int eol;
        // Literals in the rows are split after \x8d because a hex escape takes in all hex digits
        // that follow it, here the 3 and 4 of the next line.
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        // Line end LF: the CR of CR LF is dropped.
        {10, "abc\r\ndef\r\n", {"abc\n", "def\n"}},
        // Line end CR: the LF after it is dropped at the start of the next line.
        {13, "abc\r\ndef\r\n", {"abc\r", "def\r"}},
        {13, "abc\rdef", {"abc\r"}},
        // The CR with its high bit set ends a Chronoprinter 505 line.
        {141,
         "12\x8d"
         "34\x8d",
         {"12\x8d", "34\x8d"}},
        {13, "\r\r", {"\r", "\r"}},
    };
    for (const auto& c : cases) {
        LineCutter cutter;
        cutter.push(c.bytes);
        EXPECT_EQ(allLines(cutter, LineRules{.eol = c.eol}), c.lines) << c.eol;
    }
}

// push is given no rules, so the filter depends on the rules passed to nextLine. Each row uses a
// fresh cutter, so nothing left over from one row reaches the next.
TEST(LineCutter, ReceiveFilter) {
    struct Case {
        std::string name;
        LineRules rules;
        // The row with a NUL gives its length, 4, because a plain literal would be cut off at the
        // NUL.
        std::string in, out;
    } cases[] = {
        {"printable and line end", {.eol = 13}, "A~ z\r", "A~ z\r"},
        {"NUL always dropped", {.eol = 13, .passAll = true}, std::string("a\0b\r", 4), "ab\r"},
        {"backspace stored as 29",
         {.eol = 13},
         "a\bb\r",
         "a\x1d"
         "b\r"},
        {"ENQ and BEL pass", {.eol = 13}, "\x05\x07\r", "\x05\x07\r"},
        {"ACK NAK dropped outside answers", {.eol = 13}, "\x06\x15\r", "\r"},
        {"ACK NAK in answers", {.eol = 13, .ackMode = true}, "\x06\x15\r", "\x06\x15\r"},
        {"Tab without separator dropped", {.eol = 10}, "1\t2\n", "12\n"},
        {"Tab as field separator", {.eol = 10, .fieldSep = 9}, "1\t2\n", "1\t2\n"},
        {"other control codes dropped", {.eol = 10}, "\x01\x02\x03\x11\x13x\n", "x\n"},
        {"high characters pass", {.eol = 13}, "\xe9\xff\r", "\xe9\xff\r"},
        {"one control code late in a line", {.eol = 13}, " 0001 C0  10:04:55\x02.6513\x7f\r", " 0001 C0  10:04:55.6513\x7f\r"},
    };
    for (const auto& c : cases) {
        LineCutter cutter;
        cutter.push(c.in);
        auto line = cutter.nextLine(c.rules);
        // The optional is dereferenced next, so an absent line must end the test here.
        ASSERT_TRUE(line) << c.name;
        EXPECT_EQ(*line, c.out) << c.name;
    }
}

TEST(LineCutter, WithoutLineEnd) {
    // Learning a line end: every character but NUL, nothing ends a line.
    LineCutter cutter;
    cutter.push(std::string("ab\r\n\0c", 6));
    // Six bytes went in and five come out: the NUL is dropped, while CR and LF stay inside the
    // piece.
    EXPECT_EQ(cutter.nextLine(LineRules{.eol = 255, .passAll = true}), "ab\r\nc");
    // Fixed-length pieces when the line length is known.
    cutter.push("1234567");
    const LineRules fixed{.eol = 255, .fixedLength = 3};
    EXPECT_EQ(cutter.nextLine(fixed), "123");
    EXPECT_EQ(cutter.nextLine(fixed), "456");
    EXPECT_FALSE(cutter.nextLine(fixed));
    // Seven bytes give two pieces of three, and the odd one stays pending until more arrive.
    EXPECT_EQ(cutter.pendingBytes(), 1u);
}

TEST(LineCutter, AnswersTakenFromBehindWaitingLines) {
    LineCutter cutter;
    cutter.push("C0 line\r");
    // Marks where the answer will begin: the waiting line takes up 8 bytes, so reading from offset
    // 8 skips it.
    const std::size_t before = cutter.pendingBytes();
    cutter.push("\x06\rrest");
    const LineRules ack{.eol = 13, .ackMode = true};
    bool eol = false;
    // Peeking leaves the bytes in place, which is why the take below returns the same text.
    EXPECT_EQ(cutter.peekFrom(before, ack, &eol), "\x06\r");
    EXPECT_TRUE(eol);
    EXPECT_EQ(cutter.takeFrom(before, ack, &eol), "\x06\r");
    // The line that was waiting before the command is still there, whole.
    EXPECT_EQ(cutter.nextLine(LineRules{.eol = 13}), "C0 line\r");
    // Unlike nextLine, takeFrom also hands out text that has no line end yet, and reports that
    // through eol.
    EXPECT_EQ(cutter.takeFrom(0, ack, &eol), "rest");
    EXPECT_FALSE(eol);
    EXPECT_TRUE(cutter.empty());
}

TEST(LineCutter, NoiseWithoutLineEndIsDroppedNotKeptForever) {
    LineCutter cutter;
    // One byte over the limit, with no line end among them.
    cutter.push(std::string(LineCutter::MaxPartial + 1, 'x'));
    EXPECT_FALSE(cutter.nextLine(LineRules{.eol = 13}));
    EXPECT_TRUE(cutter.empty());
    EXPECT_EQ(cutter.pendingBytes(), 0u);
    // The line after the noise must come out without any leading x.
    cutter.push("ok\r");
    EXPECT_EQ(cutter.nextLine(LineRules{.eol = 13}), "ok\r");
}

TEST(LineCutter, LongBurstsKeepOrder) {
    LineCutter cutter;
    const LineRules rules{.eol = 13};
    std::string burst;
    for (int i = 0; i < 20000; ++i) burst += "line " + std::to_string(i) + "\r";
    cutter.push(burst);
    int n = 0;
    while (auto line = cutter.nextLine(rules)) {
        // An assertion rather than an expectation, so that one lost line does not produce
        // thousands of follow-on failures.
        ASSERT_EQ(*line, "line " + std::to_string(n) + "\r");
        ++n;
    }
    // Catches lines lost at the tail, which the loop alone would not notice because it simply ends
    // early.
    EXPECT_EQ(n, 20000);
}

}  // namespace
}  // namespace vexal
