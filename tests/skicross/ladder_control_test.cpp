// The ladder control files beside a pair of qualification races: what they
// name, how a missing ladder path is found in the partner's file, and the
// second race asked for when a gender's ladder is loaded.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "common/ini_file.h"
#include "ladder_fixture.h"
#include "support/fixture_pass.h"

namespace vexal::test {
namespace {

void writeControl(const std::string& path, const std::string& own, const std::string& other, const std::string& mens,
                  const std::string& ladies) {
    ASSERT_TRUE(inPass([&] {
        return writeIniLines(path, {"[CONTROL FILES]", own, other, "[MENS LADDER]", mens, "[LADIES LADDER]", ladies});
    }));
}

TEST(LadderControlTest, WhatAControlFileNames) {
    LadderFixture f;
    const std::string men = f.dir.file("MENQ.ini"), ladies = f.dir.file("LADQ.ini");
    const std::string m16 = f.dir.file("M16.MLD"), f16 = f.dir.file("F16.FLD"), f08 = f.dir.file("F08.FLD");
    struct Case {
        const char* name;
        std::string ownText, mens, ladiesLadder, partnerLadies;
        std::string kind, mensFile, ladiesFile, own, other;
    } cases[] = {
        {"both in own file", men, m16, f16, "", "B", m16, f16, men, ""},
        {"mens only", men, m16, "", "", "M", m16, "", men, ""},
        {"ladies found in the partner's file", men, m16, "", f08, "True", m16, f08, men, ladies},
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
    ASSERT_TRUE(inPass([&] { return writeIniLines(men, {"[MENS LADDER]", f.dir.file("M32.MLD")}); }));
    std::string own, other = "stale";
    f.sx.MensLadderFile = "kept.MLD";
    EXPECT_EQ(f.sx.ReadLadderControl(f.race.RaceFilePath, own, other), "M");
    EXPECT_EQ(own, men);
    EXPECT_EQ(other, "");
    EXPECT_EQ(f.sx.MensLadderFile, f.dir.file("M32.MLD"));

    // An empty [MENS LADDER] keeps the path known.
    writeControl(men, men, "", "", f16);
    f.sx.MensLadderFile = "kept.MLD";
    EXPECT_EQ(f.sx.ReadLadderControl(f.race.RaceFilePath, own, other), "B");
    EXPECT_EQ(f.sx.MensLadderFile, "kept.MLD");

    // The stand-in for a missing line names no control file, on either line:
    // the other line is the partner's, and nothing is refused.
    for (const auto& [first, second] :
         {std::pair<std::string, std::string>{ladies, "UNKNOWN CONTROL"}, {"UNKNOWN CONTROL", ladies}}) {
        SCOPED_TRACE(first + " / " + second);
        ASSERT_TRUE(inPass([&] {
            return writeIniLines(men, {"[CONTROL FILES]", first, second, "[MENS LADDER]", "", "[LADIES LADDER]", ""});
        }));
        f.ui.shown.clear();
        own = "stale";
        other = "stale";
        f.sx.MensLadderFile.clear();
        f.sx.LadiesLadderFile.clear();
        EXPECT_EQ(f.sx.ReadLadderControl(f.race.RaceFilePath, own, other), "N");
        EXPECT_EQ(own + "|" + other, first == ladies ? "|" + ladies : ladies + "|");
        EXPECT_TRUE(f.ui.shown.empty()) << f.ui.lastBoxText();
    }

    // No control file at all: nothing read, nothing made.
    std::filesystem::remove(men);
    EXPECT_EQ(f.sx.ReadLadderControl(f.race.RaceFilePath, own, other), "");
    EXPECT_FALSE(std::filesystem::exists(men));
}

// A race folder copied from a stick may hold a control file naming any file
// the user can write: such a file is refused with its name, the ladder is not
// opened and no file anywhere is changed.
TEST(LadderControlTest, PathsOutsideTheRaceFolderAreRefusedAndNothingIsWritten) {
    LadderFixture f;
    TempDir elsewhere;
    const std::string victim = elsewhere.file(".bashrc");
    TempDir::writeFile(victim, "export PATH=/usr/bin\n");
    const std::string control = f.dir.file("MENQ.ini");
    const std::string ladies = f.dir.file("LADQ.ini");
    std::filesystem::create_symlink(victim, f.dir.file("LINK.ini"));
    std::filesystem::create_symlink(elsewhere.file("none.MLD"), f.dir.file("DANGLING.MLD"));
    std::filesystem::create_directory(f.dir.file("SUB"));
    struct Case {
        const char* name;
        std::string own, other, mens, ladies;
        std::string refused;  // the path the message names
    } cases[] = {
        {"partner control in the home folder", control, victim, "", "", victim},
        {"own control line elsewhere", victim, "", "", "", victim},
        {"partner control through \"..\"", control, f.dir.file("SUB/../../x.ini"), "", "", "../x.ini"},
        {"partner control a link leading out", control, f.dir.file("LINK.ini"), "", "", "LINK.ini"},
        {"ladder file /etc/passwd", control, "", "/etc/passwd", "", "/etc/passwd"},
        {"ladder file a folder", control, "", "", "/tmp", "/tmp"},
        {"ladder file the race folder itself", control, "", f.dir.path().string(), "", f.dir.path().string()},
        {"ladder file a link to nowhere", control, "", f.dir.file("DANGLING.MLD"), "", "DANGLING.MLD"},
        {"ladder file without a folder", control, "", "M16.MLD", "", "M16.MLD"},
    };
    for (const auto& c : cases) {
        writeControl(control, c.own, c.other, c.mens, c.ladies);
        const std::string before = TempDir::readFile(control);
        f.sx.MensLadderFile.clear();
        f.sx.LadiesLadderFile.clear();
        f.ui.shown.clear();
        std::string own = "kept", other = "kept";
        EXPECT_EQ(f.sx.ReadLadderControl(f.race.RaceFilePath, own, other), SkiCross::ControlRefused) << c.name;
        EXPECT_EQ(own, "kept") << c.name;
        EXPECT_EQ(other, "kept") << c.name;
        EXPECT_EQ(f.sx.MensLadderFile, "") << c.name;
        EXPECT_EQ(f.sx.LadiesLadderFile, "") << c.name;
        ASSERT_EQ(f.ui.shown.size(), 1u) << c.name;
        EXPECT_NE(f.ui.shown[0].text.find(control), std::string::npos) << c.name;
        EXPECT_NE(f.ui.shown[0].text.find(c.refused), std::string::npos) << c.name << ": " << f.ui.shown[0].text;

        // Opening the ladder stops there: no control file and no ladder file is written.
        f.ui.shown.clear();
        EXPECT_FALSE(f.sx.OpenQualificationRaces("OTHER Genders")) << c.name;
        EXPECT_FALSE(f.sx.OpenQualificationRaces("Ladies")) << c.name;
        EXPECT_EQ(f.ui.shown.size(), 2u) << c.name;
        EXPECT_EQ(TempDir::readFile(control), before) << c.name;
        EXPECT_EQ(TempDir::readFile(victim), "export PATH=/usr/bin\n") << c.name;
        EXPECT_FALSE(std::filesystem::exists(ladies)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(elsewhere.file("none.MLD"))) << c.name;
    }

    // The control file itself a link to a file elsewhere.
    std::filesystem::remove(control);
    std::filesystem::create_symlink(victim, control);
    f.ui.shown.clear();
    EXPECT_FALSE(f.sx.OpenQualificationRaces("OTHER Genders"));
    EXPECT_EQ(f.ui.shown.size(), 1u);
    EXPECT_EQ(TempDir::readFile(victim), "export PATH=/usr/bin\n");
    EXPECT_TRUE(std::filesystem::is_symlink(control));

    // A partner race chosen from another folder is not paired.
    std::filesystem::remove(control);
    const std::string farRace = elsewhere.file("LADQ.cfg");
    TempDir::writeFile(farRace, std::string(1280, ' '));
    writeControl(control, control, "", f.dir.file("M16.MLD"), "");
    const std::string mensOnly = TempDir::readFile(control);
    f.openAnswers = {farRace};
    f.ui.shown.clear();
    EXPECT_FALSE(f.sx.OpenQualificationRaces("Ladies"));
    ASSERT_EQ(f.ui.shown.size(), 1u);
    EXPECT_NE(f.ui.shown[0].text.find(farRace), std::string::npos);
    EXPECT_EQ(TempDir::readFile(control), mensOnly);
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("LADQ.ini")));
}

// A ladder input of damaged bytes is refused with its name before anything
// is copied into the race folder.
TEST(LadderControlTest, ADamagedLadderInputIsRefusedWithItsName) {
    LadderFixture f;
    const std::string input = f.dir.file("SXM16.Mrc");
    writeSixteenInput(input);
    const std::string good = TempDir::readFile(input);
    std::mt19937 random(7);
    auto noise = [&](std::size_t n) {
        std::string b(n, ' ');
        for (char& c : b) c = static_cast<char>(random() & 0xFF);
        return b;
    };
    std::string letterBib = good;
    letterBib[3] = 'X';  // record 1: bib "X1" of rank 1
    // Record 1's rank, bib, place and colour, each changed in one character.
    auto changed = [&](std::size_t at, char c) {
        std::string b = good;
        b[at] = c;
        return b;
    };
    std::string infoOnly(100 * LadderRecordLen, '\0');
    infoOnly += good.substr(100 * LadderRecordLen, 20 * LadderRecordLen);
    struct Case {
        const char* name;
        std::string bytes, says;
    } cases[] = {
        {"random whole records", noise(40 * LadderRecordLen), "is no text"},
        {"random bytes", noise(1000), "no whole number of ladder records"},
        {"a bib that is no number", letterBib, "record 1: the bib is no number"},
        {"a bib with a question mark", changed(3, '?'), "record 1: the bib is no number"},
        {"a rank that is no number", changed(0, 'X'), "record 1: the rank is no number"},
        {"a place that is no number", changed(7, 'X'), "record 1: the place is no number"},
        {"a colour that is no number", changed(14, 'X'), "record 1: the colour is no number"},
        {"too many records", good + std::string(300 * LadderRecordLen, ' '), "a ladder 214 at most"},
        {"no heat slot", infoOnly, "no heat slot"},
    };
    for (const auto& c : cases) {
        TempDir::writeFile(input, c.bytes);
        f.sx.MensLadderFile.clear();
        f.ui.shown.clear();
        f.openAnswers = {input};
        EXPECT_FALSE(f.sx.LoadLadderInput(f.dir.path().string() + "/", "Mens")) << c.name;
        ASSERT_EQ(f.ui.shown.size(), 1u) << c.name;
        const std::string said = f.ui.shown[0].text;
        EXPECT_NE(said.find("The Indicated File is Not a Ladder File"), std::string::npos) << said;
        EXPECT_NE(said.find(input), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        EXPECT_FALSE(std::filesystem::exists(f.dir.file("SXM16.MLD"))) << c.name;
        EXPECT_EQ(f.sx.MensLadderFile, "") << c.name;
        EXPECT_EQ(TempDir::readFile(input), c.bytes) << c.name;
    }
    // The input as the sibling product writes it is taken.
    TempDir::writeFile(input, good);
    f.openAnswers = {input};
    EXPECT_TRUE(f.sx.LoadLadderInput(f.dir.path().string() + "/", "Mens"));
    EXPECT_EQ(TempDir::readFile(f.dir.file("SXM16.MLD")), good);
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

// Opening the ladder from the race choice: only a ski cross race has one; a
// race without a control file gets its own, naming itself alone, before the
// ladder input is asked for; once a ladder is known the race choice opens it
// without a question, while loading the other gender asks for its race.
TEST(LadderControlTest, OpeningTheLadderFromTheRaceChoice) {
    LadderFixture f;
    const std::string control = f.dir.file("MENQ.ini");
    f.race.Discipline = "GS";
    EXPECT_FALSE(f.sx.OpenQualificationRaces("OTHER Genders"));
    EXPECT_FALSE(std::filesystem::exists(control));

    f.race.Discipline = "SX";
    EXPECT_FALSE(f.sx.OpenQualificationRaces("OTHER Genders"));  // the ladder input not chosen
    EXPECT_EQ(TempDir::readFile(control),
              "[CONTROL FILES]\r\n" + control + "\r\n\r\n[MENS LADDER]\r\n\r\n[LADIES LADDER]\r\n\r\n");

    const std::string mens = f.openSixteen();
    ASSERT_FALSE(mens.empty());
    const std::string withMens = TempDir::readFile(control);
    f.ui.shown.clear();
    EXPECT_TRUE(f.sx.OpenQualificationRaces("other genders"));
    EXPECT_TRUE(f.ui.shown.empty());
    EXPECT_EQ(TempDir::readFile(control), withMens);
    EXPECT_EQ(f.sx.MensLadderFile, mens);

    // The Ladies ladder wants the Ladies race: none chosen, nothing changes.
    EXPECT_FALSE(f.sx.OpenQualificationRaces("Ladies"));
    EXPECT_EQ(TempDir::readFile(control), withMens);
    EXPECT_EQ(f.sx.LadiesLadderFile, "");

    // Both ladders known: loading one of them again asks for its input;
    // none chosen, nothing is loaded and nothing written.
    const std::string ladies = f.dir.file("SXF16.FLD");
    f.sx.LadiesLadderFile = ladies;
    EXPECT_FALSE(f.sx.OpenQualificationRaces("Mens"));
    EXPECT_EQ(TempDir::readFile(control), withMens);
    EXPECT_EQ(f.sx.MensLadderFile, mens);
    EXPECT_EQ(f.sx.LadiesLadderFile, ladies);
}

TEST(LadderControlTest, AMissingPartnerRaceIsMadeThroughTheRaceChoice) {
    LadderFixture f;
    f.openSixteen();
    const std::string ladiesRace = f.dir.file("LADQ.cfg");
    std::string made;
    f.createQualificationRace = [&] {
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

// The race choice that makes the partner race reads that race's control
// file, which forgets the ladder paths known; each known path comes back
// afterwards to its own side, and the control files name it there: the
// Mens ladder known and the Ladies race made, and the Ladies ladder known
// and the Mens race made.
TEST(LadderControlTest, TheKnownLadderKeepsItsSideWhenThePartnerRaceIsMade) {
    for (const bool ladiesKnown : {false, true}) {
        SCOPED_TRACE(ladiesKnown ? "Ladies known, Mens race made" : "Mens known, Ladies race made");
        LadderFixture f;
        const std::string input = f.dir.file(ladiesKnown ? "SXF16.Frc" : "SXM16.Mrc");
        writeSixteenInput(input);
        f.openAnswers = {input};
        ASSERT_TRUE(f.sx.OpenQualificationRaces("OTHER Genders"));
        const std::string known = ladiesKnown ? f.sx.LadiesLadderFile : f.sx.MensLadderFile;
        ASSERT_EQ(known, f.dir.file(ladiesKnown ? "SXF16.FLD" : "SXM16.MLD"));
        const std::string partner = f.dir.file("PARTNER.cfg");
        f.createQualificationRace = [&] {
            // The race choice of the race made reads its control file afresh.
            f.sx.MensLadderFile.clear();
            f.sx.LadiesLadderFile.clear();
            TempDir::writeFile(partner, std::string(1280, ' '));
        };
        f.openAnswers = {partner};  // no ladder input chosen afterwards
        f.ui.buttonAnswers = {1};   // Yes: different genders
        EXPECT_FALSE(f.sx.OpenQualificationRaces(ladiesKnown ? "Mens" : "Ladies"));
        EXPECT_EQ(f.sx.MensLadderFile, ladiesKnown ? "" : known);
        EXPECT_EQ(f.sx.LadiesLadderFile, ladiesKnown ? known : "");
        const std::string expected = "[CONTROL FILES]\r\n" + f.dir.file("MENQ.ini") + "\r\n" +
                                     f.dir.file("PARTNER.ini") + "\r\n[MENS LADDER]\r\n" + (ladiesKnown ? "" : known) +
                                     "\r\n[LADIES LADDER]\r\n" + (ladiesKnown ? known : "") + "\r\n";
        EXPECT_EQ(TempDir::readFile(f.dir.file("MENQ.ini")), expected);
        EXPECT_EQ(TempDir::readFile(f.dir.file("PARTNER.ini")), expected);
    }
}

// The operator leaves the new-race wizard: no race was made, so none is
// paired: no control file names it, and no ladder input is asked for.
TEST(LadderControlTest, APartnerRaceNotMadeIsNotPaired) {
    LadderFixture f;
    f.openSixteen();
    const std::string control = TempDir::readFile(f.dir.file("MENQ.ini"));
    int made = 0;
    f.createQualificationRace = [&] { ++made; };
    f.openAnswers = {f.dir.file("LADQ.cfg"), f.dir.file("SXF16.Frc")};
    f.ui.buttonAnswers = {1};
    EXPECT_FALSE(f.sx.OpenQualificationRaces("Ladies"));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(f.openAnswers.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(f.dir.file("LADQ.ini")));
    EXPECT_EQ(TempDir::readFile(f.dir.file("MENQ.ini")), control);
    EXPECT_EQ(f.race.RaceFilePath, f.dir.file("MENQ.cfg"));
}

}  // namespace
}  // namespace vexal::test
