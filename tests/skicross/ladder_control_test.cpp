// The ladder control files beside a pair of qualification races: what they
// name, how a missing ladder path is found in the partner's file, and the
// second race asked for when a gender's ladder is loaded.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/ini_file.h"
#include "ladder_fixture.h"

namespace vexal::test {
namespace {

void writeControl(const std::string& path, const std::string& own, const std::string& other, const std::string& mens,
                  const std::string& ladies) {
    ASSERT_TRUE(writeIniLines(path, {"[CONTROL FILES]", own, other, "[MENS LADDER]", mens, "[LADIES LADDER]", ladies}));
}

TEST(LadderControlTest, WhatAControlFileNames) {
    LadderFixture f;
    const std::string men = f.dir.file("MENQ.ini"), ladies = f.dir.file("LADQ.ini");
    struct Case {
        const char* name;
        std::string ownText, mens, ladiesLadder, partnerLadies;
        std::string kind, mensFile, ladiesFile, own, other;
    } cases[] = {
        {"both in own file", men, "M16.MLD", "F16.FLD", "", "B", "M16.MLD", "F16.FLD", men, ""},
        {"mens only", men, "M16.MLD", "", "", "M", "M16.MLD", "", men, ""},
        {"ladies found in the partner's file", men, "M16.MLD", "", "F08.FLD", "True", "M16.MLD", "F08.FLD", men,
         ladies},
        {"none named", men, "", "", "", "N", "", "", men, ladies},
    };
    for (const auto& c : cases) {
        writeControl(men, c.ownText, ladies, c.mens, c.ladiesLadder);
        writeControl(ladies, ladies, men, "", c.partnerLadies);
        f.sx.MensLadderFile.clear();
        f.sx.LadiesLadderFile.clear();
        std::string own, other;
        EXPECT_EQ(f.sx.ReadLadderControl(f.race.RaceFilePath, own, other), c.kind) << c.name;
        EXPECT_EQ(f.sx.MensLadderFile, c.mensFile) << c.name;
        EXPECT_EQ(f.sx.LadiesLadderFile, c.ladiesFile) << c.name;
        EXPECT_EQ(own, c.own) << c.name;
    }

    // No [CONTROL FILES]: the race's own control path, no partner.
    ASSERT_TRUE(writeIniLines(men, {"[MENS LADDER]", "M32.MLD"}));
    std::string own, other = "stale";
    f.sx.MensLadderFile = "kept.MLD";
    EXPECT_EQ(f.sx.ReadLadderControl(f.race.RaceFilePath, own, other), "M");
    EXPECT_EQ(own, men);
    EXPECT_EQ(other, "");
    EXPECT_EQ(f.sx.MensLadderFile, "M32.MLD");

    // An empty [MENS LADDER] keeps the path known.
    writeControl(men, men, "", "", "F16.FLD");
    f.sx.MensLadderFile = "kept.MLD";
    EXPECT_EQ(f.sx.ReadLadderControl(f.race.RaceFilePath, own, other), "B");
    EXPECT_EQ(f.sx.MensLadderFile, "kept.MLD");

    // No control file at all: nothing read, nothing made.
    std::filesystem::remove(men);
    EXPECT_EQ(f.sx.ReadLadderControl(f.race.RaceFilePath, own, other), "");
    EXPECT_FALSE(std::filesystem::exists(men));
}

TEST(LadderControlTest, LoadingTheLadiesLadderAsksForTheirRaceAndWritesBothControlFiles) {
    LadderFixture f;
    const std::string mensLadder = f.openSixteen();
    const std::string ladiesRace = f.dir.file("LADQ.cfg");
    TempDir::writeFile(ladiesRace, std::string(1280, ' '));
    const std::string input = f.dir.file("SXF16.Frc");
    writeSixteenInput(input);
    // The Mens race itself first (refused), then the Ladies race, then their ladder input.
    f.openAnswers = {f.race.RaceFilePath, ladiesRace, input};
    f.ui.buttonAnswers = {0, 1};  // "same file" box, then Yes: different genders
    EXPECT_TRUE(f.sx.OpenQualificationRaces("Ladies"));
    EXPECT_EQ(f.sx.LadiesLadderFile, f.dir.file("SXF16.FLD"));
    EXPECT_EQ(f.sx.MensLadderFile, mensLadder);
    const std::string expected = "[CONTROL FILES]\r\n" + f.dir.file("MENQ.ini") + "\r\n" + f.dir.file("LADQ.ini") +
                                 "\r\n[MENS LADDER]\r\n" + mensLadder + "\r\n[LADIES LADDER]\r\n" +
                                 f.dir.file("SXF16.FLD") + "\r\n";
    EXPECT_EQ(TempDir::readFile(f.dir.file("MENQ.ini")), expected);
    EXPECT_EQ(TempDir::readFile(f.dir.file("LADQ.ini")), expected);

    // A Ladies input offered for the Mens ladder is refused.
    f.openAnswers = {input};
    f.ui.shown.clear();
    EXPECT_FALSE(f.sx.LoadLadderInput(f.dir.path().string() + "/", "Mens"));
}

TEST(LadderControlTest, AMissingPartnerRaceIsMadeThroughTheRaceChoice) {
    LadderFixture f;
    f.openSixteen();
    const std::string ladiesRace = f.dir.file("LADQ.cfg");
    std::string made;
    f.sx.ports.createQualificationRace = [&] {
        made = f.race.RaceFilePath;
        f.race.Discipline = "AL";  // the new race's settings while it is made
        TempDir::writeFile(ladiesRace, std::string(1280, ' '));
    };
    f.openAnswers = {ladiesRace};
    f.ui.buttonAnswers = {1};
    EXPECT_FALSE(f.sx.OpenQualificationRaces("Ladies"));  // no ladies input chosen
    EXPECT_EQ(made, ladiesRace);
    EXPECT_EQ(f.race.RaceFilePath, f.dir.file("MENQ.cfg"));
    EXPECT_EQ(f.race.Discipline, "SX");
    EXPECT_TRUE(std::filesystem::exists(f.dir.file("LADQ.ini")));
}

}  // namespace
}  // namespace vexal::test
