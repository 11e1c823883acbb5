// Reading racer text files: quoted commas and the standard heading line.

#include "exchange/import_text.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vexal::test {
namespace {

const std::string Heading1 = "Pos,Bib,Card,Cat,Name,Birth,Team,Club,Time1,Time2,Total,Points,Class,Factor";
const std::string Heading2 = "Pos,Doss,Carte,Cat,Coureur,DDN,+quipe,Club,Temps-1,Temps-2,Total,Points,Class,Factor";

TEST(CsvQuoteFixTest, CommasInsideQuotesBecomeBlanksAndOnlyPairedQuotesGo) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"7,Lee,CAN  ", "7,Lee,CAN  "},  // no quotes: unchanged, trailing blanks kept
        {"7,\"Smith, mary-ann\",CAN", "7,Smith  mary-ann,CAN"},
        // Two commas in one quoted field: both go, later fields keep their place.
        {"7,\"Club, Ski, Alpine\",CAN,1990", "7,Club  Ski  Alpine,CAN,1990"},
        {"\"Lee\",\"A, B\",x", "Lee,A  B,x"},
        // A "~" is an ordinary character.
        {"7,\"Lee, A\",Team~1", "7,Lee  A,Team~1"},
        // A quote without a partner stays.
        {"7,O\"Neil,CAN", "7,O\"Neil,CAN"},
        {"7,\"Lee, A\",O\"Neil  ", "7,Lee  A,O\"Neil"},
        // Inside a quoted field a doubled quote is one quote character.
        {"7,\"Lee \"\"Al\"\" Ann\",CAN", "7,Lee \"Al\" Ann,CAN"},
        {"7,\"\"\"Al\"\"\",CAN", "7,\"Al\",CAN"},
        {"7,\"\"\"Ed\"\", Fay\",AUT", "7,\"Ed\"  Fay,AUT"},
        {"7,\"\",CAN", "7,,CAN"},  // an empty quoted field
        // A quote inside an unquoted field is a character of it, paired or not.
        {"7,Lee \"Al\" Ann,CAN", "7,Lee \"Al\" Ann,CAN"},
        // A field opened by a quote after blanks.
        {"7, \"Lee, A\",CAN", "7, Lee  A,CAN"},
        // A quoted field never closed (a cut line) keeps its rest as it is.
        {"7,\"Lee, A\",\"Bo, C", "7,Lee  A,\"Bo, C"},
        // After a closed quoted field a further quote is a character of it.
        {"7,\"Lee\" \"Al, B\",CAN", "7,Lee \"Al, B\",CAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvQuoteFix(c.in), c.out) << c.in;
}

// A racer file is read as UTF-8 when it carries the mark or is well-formed
// UTF-8 with a character beyond ASCII; anything else is Windows-1252. Each
// limit of a well-formed sequence both sides: the last continuation byte,
// a three-byte character's second byte above 0x9F, an overlong form, a
// surrogate and the last character of Unicode.
TEST(RacerFileTextTest, UnmarkedUtf8IsKeptAndAnythingElseIsReadAsWindows1252) {
    struct Case {
        const char* name;
        std::string bytes, text;
    };
    const std::vector<Case> cases = {
        {"UTF-8", "M\xC3\xBCller", "M\xC3\xBCller"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFM\xC3\xBCller", "M\xC3\xBCller"},
        {"last continuation byte", "Ma\xC3\xBF", "Ma\xC3\xBF"},
        {"second byte above 0x9F", "M\xC3\xBCller \xE4\xB8\xAD", "M\xC3\xBCller \xE4\xB8\xAD"},
        {"Windows-1252", "M\xFCller", "M\xC3\xBCller"},
        {"overlong", "\xE0\x80\x80", "\xC3\xA0\xE2\x82\xAC\xE2\x82\xAC"},
        {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"U+10FFFF, the last character", "M\xF4\x8F\xBF\xBF", "M\xF4\x8F\xBF\xBF"},
        {"beyond U+10FFFF", "M\xF4\x90\x80\x80", "M\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
        {"ASCII", "Lee Ann", "Lee Ann"},
    };
    for (const Case& c : cases) EXPECT_EQ(racerFileText(c.bytes), c.text) << c.name;
}

TEST(CheckImportHeaderTest, TheStandardHeadingIsRecognisedByItsFields) {
    TempDir dir;
    struct Case {
        std::string name, firstLine;
        int before, after;
    };
    const std::vector<Case> cases = {
        {"a.csv", Heading1, 3, 4},
        {"b.TXT", Heading2, 1, 4},
        {"c.csv", "pos,bib,card,cat,name,birth,team,club,time1,time2,total,points,x,y", 3, 4},  // 14 fields: 12 count
        {"d.csv", "Pos,Bib,Card,Cat,Name,Birth,Team,Club,Time1,Time2,Total,Points", 3, 4},
        {"e.csv", "Pos,Bib", 3, 4},
        {"f.csv", "Pos,Bib,Card,Cat,Name,Birth,Team,Club,Time1,Time2,Total,Points,Class,Factor,More", 3, 3},
        {"g.csv", "Pos, Bib", 3, 3},  // a blank before a field counts
        {"h.csv", "1,7,,2,Lee,1990,CAN", 1, 3},
        {"i.doc", Heading1, 3, 0},    // neither csv nor txt: refused
        {"j.rcr", "anything", 1, 1},  // a sibling race file keeps its format
        {"k.RCR", "anything", 3, 3},
    };
    for (const auto& c : cases) {
        TempDir::writeFile(dir.file(c.name), c.firstLine + "\r\n1,2,3\r\n");
        int format = c.before;
        CheckImportHeader(dir.file(c.name), format, Heading1, Heading2);
        EXPECT_EQ(format, c.after) << c.name;
    }
    int format = 3;
    CheckImportHeader(dir.file("missing.csv"), format, Heading1, Heading2);
    EXPECT_EQ(format, 0);
}

}  // namespace
}  // namespace vexal::test
