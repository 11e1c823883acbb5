// The ladder print-out through the ladder screen's "Print Ladder": which
// template the field's first round takes, what the finals and the heat
// winners print, the display numbers of the ladder's text lines, and racers
// carried on as DNS. The templates here are small ones of the test's own,
// each placeholder between bars, so that every value can be read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "ladder_fixture.h"

namespace vexal::test {
namespace {

std::string placeholders() {
    std::string t = "{HEAT1}|{HEAT8}|{HEAT9}|{HEAT12}|{HEAT13}|{HEAT14}|{HEAT15}|{HEAT16}|";
    t += "{FinishBib1_2_13}|{FinishBib2_2_13}|{FinishBib1_2_14}|{FinishBib2_2_14}|";
    for (const char* heat : {"1_16", "1_15"})
        for (int k = 1; k <= 4; ++k) {
            const std::string id = std::to_string(k) + "_" + heat + "}";
            t += "{FinishBIB" + id + "/{FinishName" + id + "/{FinishRank" + id + "|";
        }
    for (int p = 1; p <= 4; ++p) {
        const std::string id = "1_16_" + std::to_string(p) + "}";
        t += "{Rank" + id + "/{BIB" + id + "/{Place" + id + "/{Colour" + id + "|";
    }
    for (int p = 1; p <= 4; ++p) t += "{BIB2_13_" + std::to_string(p) + "}|";
    t += "{Rank4_09_4}/{BIB4_09_4}/{Place4_09_4}";
    return t;
}

// The fields of the printed page by the names of the placeholders above.
std::map<std::string, std::string> printed(const std::string& html) {
    std::vector<std::string> values;
    size_t from = html.find('|');
    const std::string body = html.substr(from + 1, html.find('\r') - from - 1);
    std::string rest = body;
    for (size_t at; (at = rest.find('|')) != std::string::npos; rest = rest.substr(at + 1))
        values.push_back(rest.substr(0, at));
    values.push_back(rest);
    std::vector<std::string> names;
    std::string keys = placeholders();
    for (size_t at; (at = keys.find('|')) != std::string::npos; keys = keys.substr(at + 1))
        names.push_back(keys.substr(0, at));
    names.push_back(keys);
    std::map<std::string, std::string> out;
    out["template"] = html.substr(0, from);
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) out[names[i]] = values[i];
    return out;
}

struct PrintFixture : LadderFixture {
    PrintFixture() {
        // The program folder with templates of the test's own.
        sx.programFolder = dir.path().string();
        std::filesystem::create_directories(dir.path() / "SXRpt");
        for (const char* name : {"8-4", "16-4", "32-4"})
            TempDir::writeFile(dir.file(std::string("SXRpt/") + name + ".html"),
                               std::string(name) + "|" + placeholders());
    }
    std::map<std::string, std::string> print() {
        converter.html.clear();
        sx.PrintLadder();
        EXPECT_FALSE(converter.html.empty()) << ui.lastBoxText();
        return printed(converter.page);
    }
    // Every racer of the heats of a round placed by rank, except those given.
    void enterRoundByRank(int first, int last, const std::map<int, std::vector<std::pair<int, std::string>>>& given) {
        for (int h = first; h <= last; ++h) {
            if (auto it = given.find(h); it != given.end()) {
                enterHeat(h, it->second);
                continue;
            }
            std::vector<std::pair<int, int>> byRank;  // rank, bib
            for (int s = 1; s <= 4; ++s) {
                const HeatSlotRec& x = sx.active().heats[static_cast<size_t>(h)][static_cast<size_t>(s)];
                byRank.push_back({ladderNumber(x.Rank), ladderNumber(x.Bib)});
            }
            std::sort(byRank.begin(), byRank.end());
            std::vector<std::pair<int, std::string>> results;
            for (size_t i = 0; i < byRank.size(); ++i) results.push_back({byRank[i].second, std::to_string(i + 1)});
            enterHeat(h, results);
        }
    }
};

// A text line of the sibling product's ladder input, written as it writes
// it (lines 11-14 are never written by this program).
void writeTextLine(const std::string& file, int line, const std::string& text) {
    std::string bytes = TempDir::readFile(file);
    const size_t at = static_cast<size_t>(200 + line - 1) * 56;
    if (bytes.size() < at + 56) bytes.resize(at + 56, '\0');
    bytes.replace(at, 56, PutField(std::string(56, ' '), text, 1, 55));
    TempDir::writeFile(file, bytes);
}

TEST(LadderPrintOutTest, TheFieldsFirstRoundChoosesTheTemplate) {
    for (auto [field, name] : {std::pair{8, "8-4"}, {16, "16-4"}, {32, "32-4"}}) {
        SCOPED_TRACE(field);
        PrintFixture f;
        f.openField(field);
        EXPECT_EQ(f.print()["template"], name);
    }
}

// "Print Ladder" prints the ladder on the screen, Ladies or Mens, beside its
// own ladder file.
TEST(LadderPrintOutTest, EachGenderPrintsItsOwnLadder) {
    PrintFixture f;
    f.openLadiesSixteen();
    f.print();
    EXPECT_EQ(f.converter.html, f.dir.file("SXF16-TMPLDRRPT.HTML"));
    EXPECT_EQ(f.converter.pdf, f.dir.file("SXF16-LDRRPT.pdf"));
    f.sx.ShowLadder(false);
    ASSERT_TRUE(f.sx.MensActive);
    f.print();
    EXPECT_EQ(f.converter.html, f.dir.file("SXM16-TMPLDRRPT.HTML"));
    EXPECT_EQ(f.opened, (std::vector<std::string>{f.dir.file("SXF16-LDRRPT.pdf"), f.dir.file("SXM16-LDRRPT.pdf")}));
}

// A racer named like one of the page's placeholders prints his own name:
// the placeholders are replaced in one pass, never inside a value put in. A
// name in braces that is no placeholder stays as it is.
TEST(LadderPrintOutTest, ARacerNamedLikeAPlaceholderPrintsHisOwnName) {
    PrintFixture f;
    std::string heats;
    for (const char* heat : {"4_09_", "4_10_"}) {
        heats += "|";
        for (int p = 1; p <= 4; ++p) heats += std::string(p > 1 ? "/" : "") + "{Racer" + heat + std::to_string(p) + "}";
    }
    TempDir::writeFile(f.dir.file("SXRpt/16-4.html"), "16-4" + heats + "|{HDR1}|{Nobody}|{{HEAT9}}\r\n");
    // Heat 9: bibs 18, 11, 26, 19; heat 10: 14, 15, 22, 23.
    f.openField(16, {{11, "{Racer4_10_1}"}, {18, "{HDR1}"}});
    f.converter.html.clear();
    f.sx.PrintLadder();
    const std::string page = f.converter.page;
    ASSERT_FALSE(page.empty()) << f.ui.lastBoxText();
    std::vector<std::string> fields;
    std::string rest = page.substr(0, page.find('\r'));
    for (std::size_t at; (at = rest.find('|')) != std::string::npos; rest = rest.substr(at + 1))
        fields.push_back(rest.substr(0, at));
    fields.push_back(rest);
    ASSERT_EQ(fields.size(), 6u) << page;
    // Heat 9 holds both racers by their own names, heat 10 its four racers.
    EXPECT_NE(fields[1].find("{Racer4_10_1}"), std::string::npos) << fields[1];
    EXPECT_NE(fields[1].find("{HDR1}"), std::string::npos) << fields[1];
    for (const char* bib : {"14", "15", "22", "23"})
        EXPECT_NE(fields[2].find("Racer " + std::string(bib)), std::string::npos) << fields[2];
    EXPECT_EQ(fields[2].find('{'), std::string::npos) << fields[2];
    EXPECT_EQ(fields[3].find('{'), std::string::npos) << fields[3];
    EXPECT_EQ(fields[4], "{Nobody}");
    EXPECT_EQ(fields[5], "{9}");
}

TEST(LadderPrintOutTest, TheFinalsPrintTheirFinishersAndTheSemiFinalsTheirFirstTwo) {
    PrintFixture f;
    f.openField(8);  // heat 13: bibs 11, 14, 15, 18; heat 14: 12, 13, 16, 17
    f.enterHeat(13, {{11, "1"}, {14, "2"}, {15, "3"}, {18, "4"}});
    f.enterHeat(14, {{13, "1"}, {12, "2"}, {16, "3"}, {17, "4"}});
    f.sx.ProcessRound(3);
    f.enterHeat(16, {{12, "1"}, {11, "2"}, {13, "3"}, {14, "4"}});
    f.enterHeat(15, {{16, "1"}, {15, "2"}, {18, "3"}, {17, "4"}});
    f.sx.ProcessRound(4);
    ASSERT_TRUE(f.sx.Mens.complete);
    auto page = f.print();
    EXPECT_EQ(page["template"], "8-4");
    EXPECT_EQ(page["{FinishBib1_2_13}"], "11");
    EXPECT_EQ(page["{FinishBib2_2_13}"], "14");
    EXPECT_EQ(page["{FinishBib1_2_14}"], "13");
    EXPECT_EQ(page["{FinishBib2_2_14}"], "12");
    const char* final[] = {"12/Racer 12/1", "11/Racer 11/2", "13/Racer 13/3", "14/Racer 14/4"};
    const char* small[] = {"16/Racer 16/5", "15/Racer 15/6", "18/Racer 18/7", "17/Racer 17/8"};
    for (int k = 1; k <= 4; ++k) {
        const std::string id = std::to_string(k) + "_1_16}";
        EXPECT_EQ(page["{FinishBIB" + id + "/{FinishName" + id + "/{FinishRank" + id], final[k - 1]);
        const std::string sid = std::to_string(k) + "_1_15}";
        EXPECT_EQ(page["{FinishBIB" + sid + "/{FinishName" + sid + "/{FinishRank" + sid], small[k - 1]);
    }
    // The final's racers in rank order, each with his place and colour.
    const char* rows[] = {"1/11/2/Red", "2/12/1/Green", "3/13/3/Blue", "4/14/4/Yellow"};
    for (int p = 1; p <= 4; ++p) {
        const std::string id = "1_16_" + std::to_string(p) + "}";
        EXPECT_EQ(page["{Rank" + id + "/{BIB" + id + "/{Place" + id + "/{Colour" + id], rows[p - 1]);
    }
    EXPECT_EQ(page["{HEAT13}"], "13");
    EXPECT_EQ(page["{HEAT16}"], "16");
}

// A racer given DNS in the small final or the final finishes behind every
// racer of the heat, however high he was seeded: the print names the heat's
// winner first.
TEST(LadderPrintOutTest, ADnsInTheFinalsFinishesBehindEveryFinisher) {
    for (const bool ladies : {false, true}) {
        SCOPED_TRACE(ladies ? "Ladies" : "Mens");
        PrintFixture f;
        // A ladder of 8: heat 13 holds bibs 11, 14, 15, 18; heat 14 12, 13, 16, 17.
        const std::string input = f.dir.file(ladies ? "SXF08.Frc" : "SXM08.Mrc");
        writeLadderInput(input, 8);
        f.openAnswers.push_back(input);
        ASSERT_TRUE(f.sx.OpenQualificationRaces("OTHER Genders"));
        f.sx.ShowLadderScreen();
        f.sx.ShowLadder(ladies);
        const std::string ladder = ladies ? f.sx.LadiesLadderFile : f.sx.MensLadderFile;
        f.enterHeat(13, {{11, "1"}, {14, "2"}, {15, "3"}, {18, "4"}});
        f.enterHeat(14, {{13, "1"}, {12, "2"}, {16, "3"}, {17, "4"}});
        f.sx.ProcessRound(3);
        // The best seeded racer of each final does not start.
        f.enterHeat(16, {{12, "1"}, {13, "2"}, {14, "3"}, {11, "DNS4"}});
        f.enterHeat(15, {{16, "1"}, {18, "2"}, {17, "3"}, {15, "DNS4"}});
        for (auto [heat, bib] : {std::pair{16, 11}, {15, 15}}) {
            SCOPED_TRACE(heat);
            for (int s = 1; s <= 4; ++s) {
                LadderRecord r;
                ReadLadderRecord(ladder, heat, s, r);
                if (TrimStr(r.Bib) != std::to_string(bib)) continue;
                EXPECT_EQ(r.Stat, "DNS");
                EXPECT_EQ(r.Place, " 8");
            }
        }
        f.sx.ProcessRound(4);
        ASSERT_TRUE(f.sx.active().complete);
        auto page = f.print();
        auto finisher = [&](int k, const char* heat) {
            const std::string id = std::to_string(k) + "_" + heat + "}";
            return page["{FinishBIB" + id + "/{FinishName" + id + "/{FinishRank" + id];
        };
        EXPECT_EQ(finisher(1, "1_16"), "12/Racer 12/1");
        EXPECT_EQ(finisher(3, "1_16"), "14/Racer 14/3");
        EXPECT_EQ(finisher(1, "1_15"), "16/Racer 16/5");
        EXPECT_EQ(finisher(3, "1_15"), "17/Racer 17/7");
        EXPECT_EQ(finisher(4, "1_15").substr(0, 3), "15/");
        EXPECT_EQ(finisher(4, "1_16").substr(0, 3), "11/");
    }
}

TEST(LadderPrintOutTest, TheInputsTextLinesNumberTheHeatsOfEachRound) {
    struct Case {
        const char* what;
        std::array<std::string, 4> lines;  // 11-14; "-": not written
        std::vector<std::string> heats;    // HEAT1, 8, 9, 12, 13, 14, 15, 16
    } cases[] = {
        {"no lines", {"-", "-", "-", "-"}, {"1", "8", "9", "12", "13", "14", "15", "16"}},
        {"every round", {"21", "31", "41", "51"}, {"21", "28", "31", "34", "41", "42", "51", "52"}},
        {"blank lines", {"21", "", "41", ""}, {"21", "28", "9", "12", "41", "42", "15", "16"}},
        {"zero", {"0", "31", "0", "51"}, {"1", "8", "31", "34", "13", "14", "51", "52"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintFixture f;
        const std::string input = f.dir.file("SXM32.Mrc");
        writeLadderInput(input, 32);
        for (int i = 0; i < 4; ++i)
            if (c.lines[static_cast<size_t>(i)] != "-") writeTextLine(input, 11 + i, c.lines[static_cast<size_t>(i)]);
        f.openAnswers.push_back(input);
        ASSERT_TRUE(f.sx.OpenQualificationRaces("OTHER Genders"));
        f.sx.ShowLadderScreen();
        f.sx.ShowLadder(false);
        auto page = f.print();
        std::vector<std::string> heats;
        for (const char* h : {"1", "8", "9", "12", "13", "14", "15", "16"})
            heats.push_back(page["{HEAT" + std::string(h) + "}"]);
        EXPECT_EQ(heats, c.heats);

        // A later print whose lines are blank keeps the numbers.
        for (int line = 11; line <= 14; ++line) writeTextLine(f.sx.MensLadderFile, line, "");
        page = f.print();
        heats.clear();
        for (const char* h : {"1", "8", "9", "12", "13", "14", "15", "16"})
            heats.push_back(page["{HEAT" + std::string(h) + "}"]);
        EXPECT_EQ(heats, c.heats);
    }
}

TEST(LadderPrintOutTest, ARacerCarriedOnAsDnsPrintsOnlyWithAFirstRoundRank) {
    {
        SCOPED_TRACE("a field of 32: heat 1 carries rank 16 into heat 9");
        PrintFixture f;
        f.openField(32);  // heat 1: bibs 11, 26, 27, 42
        f.enterRoundByRank(1, 8, {{1, {{11, "1"}, {26, "DNS2"}, {27, "DNS3"}, {42, "DNS4"}}}});
        f.sx.ProcessRound(1);
        auto page = f.print();
        EXPECT_EQ(page["{Rank4_09_4}/{BIB4_09_4}/{Place4_09_4}"], "???\?/26/DNS");
    }
    {
        SCOPED_TRACE("a field of 16: heat 9 carries rank 1 into heat 13");
        PrintFixture f;
        f.openField(16);  // heat 9: bibs 11, 18, 19, 26
        f.enterRoundByRank(9, 12, {{9, {{18, "1"}, {11, "DNS2"}, {26, "DNS3"}, {19, "DNS4"}}}});
        f.sx.ProcessRound(2);
        // He is in heat 13, as the ladder screen shows.
        bool inHeat = false;
        for (int s = 1; s <= 4; ++s)
            inHeat = inHeat || TrimStr(f.sx.Mens.heats[13][static_cast<size_t>(s)].Bib) == "11";
        ASSERT_TRUE(inHeat);
        auto page = f.print();
        std::vector<std::string> bibs;
        for (int p = 1; p <= 4; ++p) bibs.push_back(page["{BIB2_13_" + std::to_string(p) + "}"]);
        EXPECT_EQ(bibs, (std::vector<std::string>{"14", "15", "18", ""}));
    }
}

}  // namespace
}  // namespace vexal::test
