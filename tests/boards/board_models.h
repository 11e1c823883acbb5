#pragma once
// The listed board models as the board set-up configures them, and a
// readable notation for control characters in expected board bytes.

#include <optional>
#include <string>
#include <string_view>

#include "boards/board_settings.h"
#include "boards/display_test_text.h"

namespace vexal::test {

// "<STX>13  7<LF>" -> the bytes; tokens SOH STX EOT BS TAB LF CR DC4 ESC NUL.
inline std::string bytes(std::string_view text) {
    static const struct {
        const char* name;
        char code;
    } tokens[] = {{"<SOH>", 1}, {"<STX>", 2}, {"<EOT>", 4},  {"<BS>", 8},   {"<TAB>", 9},
                  {"<LF>", 10}, {"<CR>", 13}, {"<DC4>", 20}, {"<ESC>", 27}, {"<NUL>", 0}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool matched = false;
        if (text[i] == '<') {
            for (const auto& t : tokens) {
                const std::string_view name(t.name);
                if (text.substr(i, name.size()) == name) {
                    out += t.code;
                    i += name.size();
                    matched = true;
                    break;
                }
            }
        }
        if (!matched) out += text[i++];
    }
    return out;
}

// The other way, for readable failure messages.
inline std::string readable(std::string_view raw) {
    std::string out;
    for (char c : raw) {
        switch (c) {
            case 1:
                out += "<SOH>";
                break;
            case 2:
                out += "<STX>";
                break;
            case 4:
                out += "<EOT>";
                break;
            case 8:
                out += "<BS>";
                break;
            case 9:
                out += "<TAB>";
                break;
            case 10:
                out += "<LF>";
                break;
            case 13:
                out += "<CR>";
                break;
            case 20:
                out += "<DC4>";
                break;
            case 27:
                out += "<ESC>";
                break;
            case 0:
                out += "<NUL>";
                break;
            default:
                out += c;
        }
    }
    return out;
}

inline std::string repeat(char c, int n) {
    return std::string(static_cast<size_t>(n), c);
}

inline void setCodes(BoardCfg& b, std::initializer_list<std::pair<char, const char*>> codes) {
    for (auto& c : b.Codes) c.clear();
    for (const auto& [letter, code] : codes) b.Codes[static_cast<size_t>(letter - 'a' + 1)] = code;
}

// A board as the set-up leaves it for the model (HL980 by its width, 0 for
// one board per course; TTECH for the course digit).
inline BoardCfg listedBoard(const std::string& model, int hl980Width = 48, char ttechCourse = '3') {
    BoardCfg b;
    b.Model = model;
    b.Link = "RS232";
    b.ComPort = "COM3";
    b.Baud = "9600";
    if (model == "ALGE " || model == "DLINE") {
        b.Width = 23;
        b.Template = "BBB" + repeat(' ', 9) + "M:SS.DD" + " " + "RRa";
        setCodes(b, {{'a', "13"}});
    } else if (model == "ALGEA") {
        b.Width = 24;
        b.Template = "JBBB" + repeat(' ', 9) + "M:SS.DD" + repeat(' ', 3) + "a";
        setCodes(b, {{'a', "13"}});
    } else if (model == "RTNM ") {
        b.Width = 68;
        b.Template = "BBB" + repeat(' ', 8) + "MM:SS.DDRRR" + repeat('N', 40) + repeat('A', 5) + "a";
        setCodes(b, {{'a', "13"}});
    } else if (model == "OMEGA") {
        b.Width = 24;
        b.Template = "aef02bdBBBb" + repeat(' ', 3) + "MM:SS.DD" + " " + "c";
        setCodes(b, {{'a', "1"}, {'b', "2"}, {'c', "4"}, {'d', "8"}, {'e', "20"}, {'f', "83"}});
    } else if (model == "HL970" || (model == "HL980" && hl980Width == 48)) {
        b.Width = 48;
        b.Template = "a13NNNNNNNNba23NNNNNNNNba33BBB M:SSba43.DD  RRRb";
        setCodes(b, {{'a', "02"}, {'b', "10"}});
    } else if (model == "HL980" && hl980Width == 24) {
        b.Width = 24;
        b.Template = "a13BBB M:SSba23.DD  RRRb";
        setCodes(b, {{'a', "02"}, {'b', "10"}});
    } else if (model == "HL980" && hl980Width == 12) {
        b.Width = 12;
        b.Template = "a13 M:SS:DDb";
        setCodes(b, {{'a', "02"}, {'b', "10"}});
    } else if (model == "HL980" && hl980Width == 0) {
        // One board per course: the course's board value goes into column 2.
        b.Width = 12;
        b.Template = "a 3 M:SS:DDb";
        b.BoardAddr[1] = "1";
        b.BoardAddr[2] = "2";
        b.CourseBoards = 2;
        setCodes(b, {{'a', "02"}, {'b', "10"}});
    } else if (model == "HL990") {
        b.Width = 24;
        b.Template = "abcdeBBBd" + repeat(' ', 4) + "M:SS.DDcdfg";
        setCodes(b, {{'a', "02"}, {'b', "76"}, {'c', "48"}, {'d', "09"}, {'e', "65"}, {'f', "13"}, {'g', "10"}});
    } else if (model == "TTECH") {
        b.Width = 8;
        b.Template = std::string("#") + ttechCourse + "MSSDDa";
        setCodes(b, {{'a', "13"}});
    } else if (model == "SMART") {
        b.Width = 25;
        b.Template = "BBB" + repeat(' ', 10) + "MM:SS.DD" + " " + "RRa";
        setCodes(b, {{'a', "13"}});
    } else if (model == "OTHER") {
        // An unlisted board described by its operator.
        b.Template = "aJBBBB HH:MM:SS.DD RR NNNNNNNNNN AAAb";
        b.Width = static_cast<int>(b.Template.size());
        setCodes(b, {{'a', "27"}, {'b', "13"}});
    }
    refreshDerivedFields(b);
    return b;
}

// A race without racers as the boards see it: every record blank, the Blue
// course on the category given (none by default).
class NoRacers : public BoardRaceView {
public:
    explicit NoRacers(int category = 0) : category_(category) {}
    int blueCurrentCategory() const override { return category_; }
    int catBibPad(int) const override { return 0; }
    bool forerunnerCategory(int) const override { return false; }
    int dualType() const override { return 0; }
    std::optional<BoardRacer> readRacer(int) const override { return std::nullopt; }

private:
    int category_;
};

// The first display board as an ALGE board on 8N1, the boards switched on,
// a shown result held for the given seconds.
inline void useAlgeDisplayBoard(BoardCfg& display, BoardSettings& boards, double holdSeconds = 15) {
    display = listedBoard("ALGE ");
    display.Parity = "N";
    display.DataBits = "8";
    display.StopBits = "1";
    refreshDerivedFields(display);
    boards.BoardsOn = 1;
    boards.DspDelay = holdSeconds;
}

}  // namespace vexal::test
