// The ladder screen's heat tables read from the ladder file: each slot as the
// sibling product's ladder input holds it, names only for ranked racers, a
// heat's rows by place for the heat-pair view, and the control file that
// names its own race on either line.

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "ladder_fixture.h"
#include "support/fixture_pass.h"

namespace vexal::test {
namespace {

// The slot of a bib in a heat of the input, 0 when he is not there.
int slotOfBib(const std::string& file, int heat, int bib) {
    for (int s = 1; s <= 4; ++s) {
        LadderRecord r;
        ReadLadderRecord(file, heat, s, r);
        if (ladderNumber(r.Bib) == bib) return s;
    }
    return 0;
}

TEST(LadderHeatsTest, ARacerCarriedOnAsDnsHasNoNameAndRowsComeByPlace) {
    LadderFixture f;
    // The sibling product's input of 8: heat 13 holds bibs 11, 14, 15, 18.
    const std::string input = f.dir.file("SXM08.Mrc");
    writeLadderInput(input, 8);
    const int carried = slotOfBib(input, 13, 18);
    ASSERT_NE(carried, 0);
    const std::map<int, std::string> places = {{11, " 2"}, {14, "  "}, {15, " 1"}, {18, " 3"}};
    for (int s = 1; s <= 4; ++s) {
        LadderRecord r;
        ReadLadderRecord(input, 13, s, r);
        r.Place = places.at(ladderNumber(r.Bib));
        if (s == carried) {
            r.Rank = "??";
            r.Stat = "DNS";
        }
        EXPECT_TRUE(WriteLadderRecord(input, 13, s, r));
    }
    f.openAnswers.push_back(input);
    ASSERT_TRUE(f.sx.OpenQualificationRaces("OTHER Genders"));
    f.sx.ShowLadderScreen();
    f.sx.ShowLadder(false);
    ASSERT_TRUE(f.sx.MensActive);

    for (int s = 1; s <= 4; ++s) {
        const HeatSlotRec& x = f.sx.Mens.heats[13][static_cast<size_t>(s)];
        SCOPED_TRACE(x.Bib);
        if (s == carried) {
            EXPECT_EQ(x.Rank, "??");
            EXPECT_EQ(x.Bib, " 18");
            EXPECT_EQ(x.Name + x.Nation + x.Division, "");
        } else {
            EXPECT_EQ(x.Name, "Racer " + TrimStr(x.Bib));
            EXPECT_EQ(x.Nation, "SUI/GR");
            EXPECT_EQ(x.Division, "M");
        }
        EXPECT_EQ(x.Place, places.at(ladderNumber(x.Bib)));
    }

    // By place as text: the blank place first, then 1, 2, 3.
    const TextTable rows = f.sx.SortedHeatRows(f.sx.Mens, 13);
    std::vector<std::string> bibs;
    for (int i = 1; i <= 4; ++i) bibs.push_back(TrimStr(rows.at(2, i)));
    EXPECT_EQ(bibs, (std::vector<std::string>{"14", "15", "11", "18"}));
    EXPECT_EQ(rows.at(5, 2), "Racer 15");
    EXPECT_EQ(rows.at(7, 4), "DNS");
    // The heat-pair view then orders them by rank: the carried racer last,
    // with his row's place.
    const auto pair = f.sx.HeatPairRows(13, 14);
    ASSERT_EQ(pair.size(), 8u);
    EXPECT_EQ(pair[0][2], "11");
    EXPECT_EQ(pair[3][1], "??");
    EXPECT_EQ(pair[3][2], "");
    EXPECT_EQ(pair[3][6], "4");
}

// The pair's two control files list the same two paths in the same order:
// each race finds its own on either line.
TEST(LadderHeatsTest, EachRaceFindsItsOwnControlFileOnEitherLine) {
    LadderFixture f;
    const std::string men = f.dir.file("MENQ.ini"), ladies = f.dir.file("LADQ.ini");
    for (const auto& [first, second] : {std::pair{men, ladies}, {ladies, men}}) {
        ASSERT_TRUE(inPass([&] {
            return writeIniLines(
                men, {"[CONTROL FILES]", first, second, "[MENS LADDER]", f.dir.file("M16.MLD"), "[LADIES LADDER]", ""});
        }));
        std::string own, other;
        f.sx.MensLadderFile.clear();
        EXPECT_EQ(f.sx.ReadLadderControl(f.race.RaceFilePath, own, other), "M");
        EXPECT_EQ(own, men);
        EXPECT_EQ(other, ladies);
    }
}

}  // namespace
}  // namespace vexal::test
