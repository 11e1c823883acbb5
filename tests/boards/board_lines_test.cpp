// Board lines, byte for byte, for every listed model and an unlisted board's
// template: results, statuses, blank frames, the hour form and bibs of every
// width. One table runs over every model.

#include "boards/board_lines.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>

#include "board_models.h"
#include "common/error_state.h"
#include "fixture_paths.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"

namespace vexal {
namespace {

using test::bytes;
using test::listedBoard;
using test::readable;
using test::repeat;

struct LineCase {
    const char* label;
    BoardCfg board;
    int course;
    std::string bib, time, rank, name, affiliation;
    std::string expected;  // in the <STX> notation
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.label;
}

class EveryModel : public ::testing::TestWithParam<LineCase> {};

TEST_P(EveryModel, BuildsTheExactBytes) {
    const LineCase& c = GetParam();
    const std::string line = BuildBoardLine(c.board, c.course, c.bib, c.time, c.rank, c.name, c.affiliation);
    EXPECT_EQ(readable(line), readable(bytes(c.expected)));
    EXPECT_LE(static_cast<int>(line.size()), c.board.Width);
}

const std::string kName = "Muster Anna";
const std::string kName40 = "Muster Anna" + repeat(' ', 29);

BoardCfg algeaWithAddresses() {
    BoardCfg b = listedBoard("ALGEA");
    b.BoardAddr[1] = "C";
    b.BoardAddr[2] = "D";
    refreshDerivedFields(b);
    return b;
}

BoardCfg hourForm(BoardCfg b) {
    b.Template = toHourForm(b.Template);
    refreshDerivedFields(b);
    return b;
}

BoardCfg tagPerCourse(int course) {
    BoardCfg b = listedBoard("HL980", 0);
    b.BoardAddr[2] = "7";
    putTagCourseAddress(b, course);
    return b;
}

// clang-format off
const LineCase kLines[] = {
    // ALGE thumb wheel 0 and D-LINE: zero-padded bib, M:SS.DD, rank in two places.
    {"ALGE result", listedBoard("ALGE "), 1, "7", "1:23.45", "3", kName, "SUI", "007" + repeat(' ', 9) + "1:23.45  3<CR>"},
    {"ALGE rank 12", listedBoard("ALGE "), 1, "12", "83.45", "12", kName, "", "012" + repeat(' ', 9) + "1:23.45 12<CR>"},
    {"ALGE DNS", listedBoard("ALGE "), 1, "7", "DNS", "", kName, "", "007" + repeat(' ', 9) + "D:NS.     <CR>"},
    {"ALGE DNF", listedBoard("ALGE "), 1, "7", "DNF", "", kName, "", "007" + repeat(' ', 9) + "D:NF.     <CR>"},
    {"ALGE blank frame", listedBoard("ALGE "), 1, "7", "VEXAL", "", kName, "", repeat(' ', 12) + " :  .     <CR>"},
    {"ALGE clearing line", listedBoard("ALGE "), 1, "", repeat(' ', 8), "  ", "", "", "000" + repeat(' ', 9) + "0:00.00   <CR>"},
    {"ALGE hour form", hourForm(listedBoard("ALGE ")), 1, "7", "1:02:03.45", "3", kName, "", "007" + repeat(' ', 9) + "1:02.03  3<CR>"},
    {"DLINE result", listedBoard("DLINE"), 2, "104", "59.999", "1", kName, "", "104" + repeat(' ', 9) + "1:00.00  1<CR>"},
    {"DLINE DNF", listedBoard("DLINE"), 1, "104", "DNF", "", kName, "", "104" + repeat(' ', 9) + "D:NF.     <CR>"},
    // ALGE thumb wheels 1-10: the course's letter in front of every line.
    {"ALGEA Blue", algeaWithAddresses(), 1, "7", "1:23.45", "3", kName, "", "C007" + repeat(' ', 9) + "1:23.45   <CR>"},
    {"ALGEA Red", algeaWithAddresses(), 2, "7", "1:23.45", "3", kName, "", "D007" + repeat(' ', 9) + "1:23.45   <CR>"},
    {"ALGEA DNS", algeaWithAddresses(), 2, "7", "DNS", "", kName, "", "D007" + repeat(' ', 9) + "D:NS.     <CR>"},
    {"ALGEA blank frame", algeaWithAddresses(), 1, "7", "VEXAL", "", kName, "", "C" + repeat(' ', 12) + " :  .     <CR>"},
    {"ALGEA without addresses", listedBoard("ALGEA"), 1, "7", "1:23.45", "", kName, "", "007" + repeat(' ', 9) + "1:23.45   <CR>"},
    // RTNM: name and affiliation fields, fixed 40 + 5 in the status lines.
    {"RTNM result", listedBoard("RTNM "), 1, "7", "1:23.45", "3", kName, "SUI", "007" + repeat(' ', 8) + "01:23.45  3" + kName40 + "SUI  <CR>"},
    {"RTNM DNS", listedBoard("RTNM "), 1, "7", "DNS", "", kName, "SUI", "007" + repeat(' ', 9) + " D:NS.    " + kName40 + "SUI  <CR>"},
    {"RTNM DNF", listedBoard("RTNM "), 1, "7", "DNF", "", kName, "", "007" + repeat(' ', 9) + " D:NF.    " + kName40 + "     <CR>"},
    {"RTNM DNF, long affiliation", listedBoard("RTNM "), 1, "7", "DNF", "", kName, "GER-SC", "007" + repeat(' ', 9) + " D:NF.    " + kName40 + "GER-S<CR>"},
    {"RTNM blank frame", listedBoard("RTNM "), 1, "7", "VEXAL", "", kName, "", ""},
    {"RTNM hour form", hourForm(listedBoard("RTNM ")), 1, "7", "1:02:03.45", "", "", "", "007" + repeat(' ', 8) + "01:02.03  " + " " + repeat(' ', 45) + "<CR>"},
    // OMEGA UNT4 frame.
    {"OMEGA result", listedBoard("OMEGA"), 1, "7", "1:23.45", "3", kName, "", "<SOH><DC4>S02<STX><BS>  7<STX>   01:23.45 <EOT>"},
    {"OMEGA DNS", listedBoard("OMEGA"), 1, "7", "DNS", "", kName, "", "<SOH><DC4>S02<STX><BS>7<STX>   DN:5 .   <EOT>"},
    {"OMEGA DNF", listedBoard("OMEGA"), 1, " 17", "DNF", "", kName, "", "<SOH><DC4>S02<STX><BS> 17<STX>   DN:F .   <EOT>"},
    {"OMEGA blank frame", listedBoard("OMEGA"), 1, "7", "VEXAL", "", kName, "", "<SOH><DC4>S02<STX><BS>   <STX>     :  .   <EOT>"},
    // TAG Heuer HL970 and HL980 in their widths.
    {"HL970 result", listedBoard("HL970"), 1, "7", "1:23.45", "3", kName, "", "<STX>13Muster A<LF><STX>23nna     <LF><STX>33  7 1:23<LF><STX>43.45    3<LF>"},
    {"HL970 DNS", listedBoard("HL970"), 1, "7", "DNS", "", kName, "", "<STX>13Muster A<LF><STX>23nna     <LF><STX>33  7 D:NS<LF><STX>43        <LF>"},
    {"HL970 blank frame", listedBoard("HL970"), 1, "7", "VEXAL", "", kName, "", ""},
    {"HL980/48 DNF", listedBoard("HL980", 48), 2, "7", "DNF", "", kName, "", "<STX>13Muster A<LF><STX>23nna     <LF><STX>33  7 D:NF<LF><STX>43        <LF>"},
    {"HL980/24 result", listedBoard("HL980", 24), 1, "7", "1:23.45", "3", kName, "", "<STX>13  7 1:23<LF><STX>23.45    3<LF>"},
    {"HL980/24 DNS", listedBoard("HL980", 24), 1, "7", "DNS", "", kName, "", "<STX>13  7 D:NS<LF><STX>23        <LF>"},
    {"HL980/24 hour form", hourForm(listedBoard("HL980", 24)), 1, "7", "1:02:03.45", "", "", "", "<STX>13  7 1:02<LF><STX>23.03     <LF>"},
    {"HL980/12 result", listedBoard("HL980", 12), 1, "7", "1:23.45", "3", kName, "", "<STX>13 1:23:45<LF>"},
    {"HL980/12 DNF", listedBoard("HL980", 12), 1, "7", "DNF", "", kName, "", "<STX>13  D:NF  <LF>"},
    {"HL980 Blue course board", tagPerCourse(1), 1, "7", "1:23.45", "", kName, "", "<STX>13 1:23:45<LF>"},
    {"HL980 Red course board", tagPerCourse(2), 2, "7", "1:23.45", "", kName, "", "<STX>73 1:23:45<LF>"},
    {"HL980 course board DNS", tagPerCourse(2), 2, "7", "DNS", "", kName, "", "<STX>13  D:NS  <LF>"},
    // HL960/HL990.
    {"HL990 result", listedBoard("HL990"), 1, "7", "1:23.45", "3", kName, "", "<STX>L0<TAB>A  7<TAB>    1:23.450<TAB><CR><LF>"},
    {"HL990 DNS", listedBoard("HL990"), 1, "7", "DNS", "", kName, "", ""},
    {"HL990 blank frame", listedBoard("HL990"), 1, "7", "VEXAL", "", kName, "", ""},
    // TimeTech, course 3: one minute digit.
    {"TTECH result", listedBoard("TTECH"), 1, "7", "1:23.45", "3", kName, "", "#312345<CR>"},
    {"TTECH hour form", hourForm(listedBoard("TTECH")), 1, "7", "1:02:03.45", "", "", "", "#310203<CR>"},
    {"TTECH DNF", listedBoard("TTECH"), 1, "7", "DNF", "", kName, "", ""},
    // SMART: blank-padded bib.
    {"SMART result", listedBoard("SMART"), 1, "7", "1:23.45", "3", kName, "", "  7" + repeat(' ', 10) + "01:23.45  3<CR>"},
    {"SMART DNS", listedBoard("SMART"), 1, "7", "DNS", "", kName, "", ""},
    {"SMART blank frame", listedBoard("SMART"), 1, "7", "VEXAL", "", kName, "", ""},
    // An unlisted board's template: J gives no address, hours shown, name and affiliation cut.
    {"OTHER result", listedBoard("OTHER"), 1, "7", "1:23.45", "3", kName, "SUI", "<ESC>   7 00:01:23.45  3 Muster Ann SUI<CR>"},
    {"OTHER long time", listedBoard("OTHER"), 2, "1234", "2:03:04.5", "123", "", "", "<ESC>1234 02:03:04.50    " + repeat(' ', 10) + "    <CR>"},
    {"OTHER DNS", listedBoard("OTHER"), 1, "7", "DNS", "", kName, "", ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Boards, EveryModel, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             std::string name;
                             for (const char* p = info.param.label; *p; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// Bibs of every width: ALGE, ALGEA, DLINE and RTNM pad with zeros after
// trimming, every other model pads the bib as given with blanks; a longer bib
// keeps its last digits.
TEST(BoardLineBib, EveryWidthOnZeroAndBlankPaddedModels) {
    struct Case {
        std::string templ, bib, zeroPadded, blankPadded;
    };
    const Case cases[] = {
        {"B", "12", "2", "2"},         {"BB", "7", "07", " 7"},        {"BBB", "12", "012", " 12"},
        {"BBB", "1234", "234", "234"}, {"BBBB", "12", "0012", "  12"}, {"BBBB", " 12", "0012", "  12"},
        {"BBB", "", "000", "   "},
    };
    for (const Case& c : cases) {
        BoardCfg zero = listedBoard("DLINE");
        BoardCfg blank = listedBoard("SMART");
        for (BoardCfg* b : {&zero, &blank}) {
            b->Template = c.templ;
            b->Width = static_cast<int>(c.templ.size());
            refreshDerivedFields(*b);
        }
        EXPECT_EQ(BuildBoardLine(zero, 1, c.bib, "1:00.00", "", "", ""), c.zeroPadded) << c.templ << " " << c.bib;
        EXPECT_EQ(BuildBoardLine(blank, 1, c.bib, "1:00.00", "", "", ""), c.blankPadded) << c.templ << " " << c.bib;
    }
}

// The template walk: time groups, ranks, widths and controls.
TEST(BoardLineTemplate, FieldsAndWalk) {
    struct Case {
        std::string templ;
        int width;
        std::string time, rank, expected;
    };
    const Case cases[] = {
        {"M:SS.DD", 7, "83.45", "", "1:23.45"},       // seconds only: minutes made
        {"M:SS.DD", 7, "1:02:03.45", "", "2:03.45"},  // hours dropped
        {"MMM:SS", 6, "1:23.45", "", "01:23"},        // a third M adds nothing
        {"SS.D", 4, "1:23.45", "", "23.5"},           // one D: the hundredths digit
        {"SS.DD", 5, "5.126", "", "05.13"},           // rounded half up
        {"SSS.DD", 6, "1:23.45", "", "083.45"},       // seconds-only board
        {"SSS.D", 5, "83.45", "", "083.5"},
        {"M:SS.DD", 7, "dns", "", "0:00.00"},   // not a status: a time of 0
        {"M:SS.DD", 7, "0.29", "", "0:00.29"},  // no hundredth lost
        {"M:SS.DD", 7, "59.995", "", "1:00.00"},
        {"RR", 2, "", "", "  "},
        {"R", 1, "", "10", " "},  // too wide: blank
        {"RR", 2, "", "100", "  "},
        {"RR", 2, "", "99", "99"},
        {"RR", 2, "", "DSQ", "SQ"},  // no number: last characters
        {"RRR", 3, "", " 7 ", "  7"},
        {"M:SS.DD  ", 4, "1:23.45", "", "1:23"},  // walked to the width only
        {"M:SS", 10, "1:23.45", "", "1:23"},      // short template: short line
        {"xyz-M", 5, "1:23.45", "", "xyz-1"},     // other characters as they are
        // Each group of the time counts on its own: one letter of it is enough.
        {"H", 1, "1:02:03.45", "", "1"},
        {"M", 1, "1:02:03.45", "", "2"},
        {"S", 1, "1:02:03.45", "", "3"},
        {"D", 1, "1:02:03.45", "", "5"},
        // A template's own characters go out as single bytes, one place each.
        {"M:SS\u00b0", 5, "1:23.45", "", "1:23\xB0"},
        {"\u00c9:M:SS", 4, "1:23.45", "", "\xC9:1:"},
    };
    for (const Case& c : cases) {
        BoardCfg b = listedBoard("SMART");
        b.Template = c.templ;
        b.Width = c.width;
        refreshDerivedFields(b);
        EXPECT_EQ(BuildBoardLine(b, 1, "1", c.time, c.rank, "", ""), c.expected) << c.templ << " " << c.time;
    }
}

// Names and affiliations take their first characters, one byte each, and the
// board's width counts places, not UTF-8 bytes.
TEST(BoardLineTemplate, NameAndAffiliationPlacesHoldCharacters) {
    BoardCfg b = listedBoard("OTHER");
    b.Template = "NNNNN|AAA|";
    b.Width = 10;
    refreshDerivedFields(b);
    EXPECT_EQ(BuildBoardLine(b, 1, "1", "1:00", "", "Ren\u00e9e M\u00fcller", "\u00d6SV"),
              "Ren\xE9"
              "e|\xD6SV|");
    EXPECT_EQ(BuildBoardLine(b, 1, "1", "1:00", "", "\u00c5sa", "S\u00e1"), "\xC5sa  |S\xE1 |");
    // The blank frame and the status lines are built the same way.
    BoardCfg rtnm = listedBoard("RTNM ");
    const std::string line = BuildBoardLine(rtnm, 1, "7", "DNS", "", "\u00c9mile", "\u00d6SV");
    EXPECT_EQ(line.size(), 68u);
    EXPECT_EQ(line.substr(22, 46), "\xC9mile" + repeat(' ', 35) + "\xD6SV  \r");
}

TEST(BoardLineTemplate, ControlLetters) {
    BoardCfg b = listedBoard("OTHER");
    b.Template = "abcl";
    b.Width = 4;
    test::setCodes(b, {{'a', " 13 "}, {'b', "x"}, {'c', ""}, {'l', "255"}});
    EXPECT_EQ(readable(BuildBoardLine(b, 1, "", "", "", "", "")), "<CR><NUL>c\xff");
}

TEST(BoardLineTemplate, ControlCodeOutsideACharacterIsAnError) {
    for (const char* code : {"999", "256", "-1", "1.5"}) {
        BoardCfg b = listedBoard("OTHER");
        b.Codes[1] = code;
        try {
            BuildBoardLine(b, 1, "7", "1:23.45", "", "", "");
            ADD_FAILURE() << code << " was accepted";
        } catch (const VexalError& e) {
            EXPECT_EQ(e.number(), BadControlCodeError);
        }
    }
    // A bad code of a letter the walk never reaches stops nothing.
    BoardCfg b = listedBoard("OTHER");
    b.Codes[2] = "999";
    b.Width = 6;
    EXPECT_EQ(readable(BuildBoardLine(b, 1, "7", "1:23.45", "", "", "")), "<ESC>   7");
}

TEST(BoardLineAddress, OnlyAlgeAndDlineBoardsOfACourseGetOne) {
    BoardCfg blueOnly = listedBoard("ALGEA");
    blueOnly.BoardAddr[1] = "A";
    refreshDerivedFields(blueOnly);
    ASSERT_EQ(blueOnly.CourseBoards, 1);
    EXPECT_EQ(BuildBoardLine(blueOnly, 1, "7", "1:00.00", "", "", "").substr(0, 4), "A007");
    EXPECT_EQ(BuildBoardLine(blueOnly, 2, "7", "1:00.00", "", "", "").size(), 23u);  // one short of the width

    BoardCfg dline = listedBoard("DLINE");
    dline.Template = "J" + dline.Template.substr(0, 22);
    dline.BoardAddr = {"", "B", "C"};
    refreshDerivedFields(dline);
    EXPECT_EQ(BuildBoardLine(dline, 2, "7", "1:00.00", "", "", "").substr(0, 4), "C007");
    // Without a "J" in its template the same board takes no address.
    BoardCfg noJ = listedBoard("DLINE");
    noJ.BoardAddr = {"", "B", "C"};
    refreshDerivedFields(noJ);
    ASSERT_EQ(noJ.Template.find('J'), std::string::npos);
    ASSERT_EQ(noJ.CourseBoards, 2);
    EXPECT_EQ(BuildBoardLine(noJ, 1, "7", "1:00.00", "", "", "").substr(0, 3), "007");
    EXPECT_EQ(BuildBoardLine(noJ, 2, "7", "1:00.00", "", "", "").substr(0, 3), "007");

    BoardCfg other = listedBoard("OTHER");
    other.BoardAddr = {"", "B", "C"};
    refreshDerivedFields(other);
    EXPECT_EQ(readable(BuildBoardLine(other, 1, "7", "1:00.00", "", "", "")).substr(0, 9), "<ESC>   7");
}

// TAG status frames by width and status.
TEST(TagFrame, EveryWidthAndStatus) {
    struct Case {
        int width;
        std::string bib, time, name, expected;
    };
    const Case cases[] = {
        {48, "7", "DNF", "Abcdefghij", "<STX>13Abcdefgh<LF><STX>23ij      <LF><STX>33  7 D:NF<LF><STX>43        <LF>"},
        {48, "7", "DNS", "", "<STX>13        <LF><STX>23        <LF><STX>33  7 D:NS<LF><STX>43        <LF>"},
        {48, "123", " dsq ", "A very long racer name",
         "<STX>13A very l<LF><STX>23ong race<LF><STX>33123 D:SQ<LF><STX>43        <LF>"},
        {24, "12", "DNS", "Abcdefghij", "<STX>13 12 D:NS<LF><STX>23        <LF>"},
        {24, "12", " dnf", "", "<STX>13 12 D:NF<LF><STX>23        <LF>"},
        // The bib as it is given, blanks and all: its last three characters.
        {24, "12 ", "DNS", "", "<STX>1312  D:NS<LF><STX>23        <LF>"},
        {48, " 7  ", "DNF", "Abc", "<STX>13Abc     <LF><STX>23        <LF><STX>337   D:NF<LF><STX>43        <LF>"},
        {12, "12", "DNS", "Abcdefghij", "<STX>13  D:NS  <LF>"},
        {12, "12", "hnd", "", "<STX>13  HND  <LF>"},  // another text stands as it is, in capitals
        {20, "7", "DNS", "Abc", "<STX>13        <LF><STX>23        <LF><STX>33        <LF><STX>43        <LF>"},
    };
    for (const Case& c : cases) {
        BoardCfg b = listedBoard("HL980", c.width == 20 ? 48 : c.width);
        b.Width = c.width;
        EXPECT_EQ(readable(BuildTagFrame(b, 1, c.bib, c.time, "", c.name, "")), readable(bytes(c.expected)))
            << c.width << " " << c.time;
    }
}

TEST(TagFrame, BibCountOtherThanThreeIsCutByTheBuilder) {
    BoardCfg b = listedBoard("HL980", 24);
    b.Template = "a13BBBB M:SSba23.DD  RRRb";
    refreshDerivedFields(b);
    EXPECT_EQ(readable(BuildTagFrame(b, 1, "7", "DNS", "", "", "")), "<STX>13   7 D:NS<LF><STX>23        <LF>");
    EXPECT_EQ(readable(BuildBoardLine(b, 1, "7", "DNS", "", "", "")), "<STX>13   7 D:NS<LF><STX>23        ");
}

// The hour form: letters shifted, the question asked only when it matters.
TEST(HourForm, TemplatesShiftBothWays) {
    EXPECT_EQ(toHourForm("BBB         M:SS.DD RRa"), "BBB         H:MM.SS RRa");
    EXPECT_EQ(toHourForm("a13BBB H:MMba23.SS  RRRb"), "a13BBB H:MMba23.SS  RRRb");
    EXPECT_EQ(toMinuteForm("BBB         H:MM.SS RRa"), "BBB         M:SS.DD RRa");
    EXPECT_EQ(toMinuteForm("SS.DD hd"), "SS.DD hd");  // control letters untouched
    EXPECT_EQ(toHourForm("#3MSSDDa"), "#3HMMSSa");
}

TEST(HourForm, AsksOnlyWhenItMatters) {
    const BoardCfg alge = listedBoard("ALGE ");
    const std::string minute = "BBB         M:SS.DD RRa";
    const std::string hour = "BBB         H:MM.SS RRa";
    int asked = 0;
    auto answer = [&](bool yes) {
        return [&asked, yes] {
            ++asked;
            return yes;
        };
    };
    struct Case {
        int startKind;
        std::string current, proposed;
        bool yes;
        std::string expected;
        int asks;
    };
    const Case cases[] = {
        {0, "", minute, true, minute, 0},  // individual start, no H anywhere: no question
        {0, hour, minute, true, hour, 1},  // the board showed hours: asked
        {0, hour, minute, false, minute, 1},
        {0, hour, "", false, minute, 0},               // nothing proposed: back to minutes
        {0, " " + minute + " ", "", true, minute, 0},  // trimmed
        {1, "", minute, true, hour, 1},                // wave start: always asked
        {2, "", minute, false, minute, 1},
        {1, hour, "", true, hour, 1},  // already in the hour form
    };
    for (const Case& c : cases) {
        asked = 0;
        std::string current = c.current, proposed = c.proposed;
        EXPECT_EQ(chooseHourFormat(alge, c.startKind, current, proposed, answer(c.yes)), c.expected)
            << c.startKind << " " << c.current << "|" << c.proposed;
        EXPECT_EQ(asked, c.asks);
    }
    BoardCfg none;
    none.Model = "NONE ";
    std::string current = " " + hour + " ", proposed = minute;
    EXPECT_EQ(chooseHourFormat(none, 1, current, proposed, answer(true)), " " + hour + " ");
}

// What the template form refuses before anything is stored.
TEST(TemplateCheck, RefusesWhatABoardCannotTake) {
    test::ScriptedUi ui;
    test::MemorySettings settings;
    const Texts texts{ui, settings};
    auto codes = [](std::initializer_list<std::pair<int, const char*>> set) {
        std::array<std::string, 13> c{};
        for (auto [i, v] : set) c[static_cast<size_t>(i)] = v;
        return c;
    };
    struct Case {
        std::array<std::string, 13> codes;
        std::string width, templ;
        TemplateField field;
        int codeIndex;
        std::string messagePart;
    };
    const Case cases[] = {
        {codes({{1, "13"}}), "23", "BBB         M:SS.DD RRa", TemplateField::None, 0, ""},
        {codes({}), "23", "BBB         M:SS.DD RRa", TemplateField::Code, 1,
         "Template contains the letter 'a' that has no ascii value assigned"},
        {codes({}), "5", "AAAAA", TemplateField::None, 0, ""},                    // A needs no code
        {codes({}), "5", "`m BB", TemplateField::None, 0, ""},  // only a to l are control letters
        {codes({{0, "x"}}), "5", "BBB", TemplateField::None, 0, ""},  // entry 0 names no letter
        {codes({{1, "13"}}), "5", "ab k", TemplateField::Code, 2, "letter 'b'"},  // first missing only
        {codes({{1, "999"}}), "5", "BBBa", TemplateField::Code, 1,
         "The code of the letter 'a' (999) must be a whole number from 0 to 255"},
        {codes({{1, "256"}}), "5", "BBBa", TemplateField::Code, 1, "(256) must be a whole number from 0 to 255"},
        {codes({{3, "x"}}), "5", "BBB", TemplateField::Code, 3, "'c' (x)"},  // unused codes checked too
        {codes({{1, "1.5"}}), "5", "a", TemplateField::Code, 1, "whole number"},
        {codes({{1, "255"}, {2, "0"}}), "80", "ab", TemplateField::None, 0, ""},
        {codes({}), "0", "BBB", TemplateField::Width, 0,
         "The number of characters the board expects must be a whole number from 1 to 999"},
        // The width need not match the template: any three digits but 0.
        {codes({}), "81", "BBB", TemplateField::None, 0, ""},
        {codes({}), "999", "BBB", TemplateField::None, 0, ""},
        {codes({}), "", "BBB", TemplateField::Width, 0, "1 to 999"},
        {codes({}), "2x", "BBB", TemplateField::Width, 0, "1 to 999"},
        {codes({}), "80", std::string(81, 'B'), TemplateField::Template, 0,
         "The template may hold at most 80 characters (it holds 81)"},
        {codes({}), "80", std::string(80, 'B'), TemplateField::None, 0, ""},
    };
    for (const Case& c : cases) {
        const TemplateCheck check = checkBoardTemplate(c.codes, c.width, c.templ, texts);
        EXPECT_EQ(check.field, c.field) << c.templ << " / " << c.width;
        EXPECT_EQ(check.codeIndex, c.codeIndex) << c.templ;
        if (c.messagePart.empty()) {
            EXPECT_TRUE(check.message.empty());
        } else {
            EXPECT_NE(check.message.find(c.messagePart), std::string::npos) << check.message;
        }
    }
}

}  // namespace
}  // namespace vexal

namespace vexal {
namespace {

// The run times an ALGE Timy printed during a real race ("RT" lines), shown
// on ALGE and RTNM boards: every hundredth as the timer has it.
TEST(BoardLineRecording, TimyRunTimesShowTheTimersHundredths) {
    std::ifstream in(std::string(VEXAL_SHARED_FIXTURE_DIR) + "/timers/alge-timy-run.txt", std::ios::binary);
    ASSERT_TRUE(in) << "fixture missing";
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const BoardCfg alge = listedBoard("ALGE ");
    const BoardCfg rtnm = listedBoard("RTNM ");
    int checked = 0;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\r', start);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(start, end - start);
        start = end + 1;
        // " 0002 RT  00:01:04.82   00"
        if (line.size() < 21 || line.substr(6, 2) != "RT") continue;
        const std::string bib = line.substr(2, 3);  // last three digits of the four
        const std::string time = line.substr(10, 11);
        const std::string mm = time.substr(3, 2), ss = time.substr(6, 2), dd = time.substr(9, 2);
        EXPECT_EQ(BuildBoardLine(alge, 1, bib, time, "", "", ""),
                  bib + repeat(' ', 9) + mm.substr(1) + ":" + ss + "." + dd + "   \r")
            << line;
        EXPECT_EQ(BuildBoardLine(rtnm, 1, bib, time, "", "", "").substr(0, 19),
                  bib + repeat(' ', 8) + mm + ":" + ss + "." + dd)
            << line;
        ++checked;
    }
    EXPECT_EQ(checked, 64);
}

TEST(TemplateLetters, OnlyUpperCaseFieldLettersCount) {
    const TemplateLetterCounts n = countTemplateLetters("JBBB  M:SS.DD RRR nab Ns");
    EXPECT_EQ(n.J, 1);
    EXPECT_EQ(n.B, 3);
    EXPECT_EQ(n.M, 1);
    EXPECT_EQ(n.S, 2);
    EXPECT_EQ(n.D, 2);
    EXPECT_EQ(n.R, 3);
    EXPECT_EQ(n.N, 1);
    EXPECT_EQ(n.A, 0);
    EXPECT_EQ(n.H, 0);
}

}  // namespace
}  // namespace vexal
