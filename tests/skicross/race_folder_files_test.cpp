// A ski cross race folder unpacked from an archive may hold links, at the
// names the ladder writes, to any file the user can write, and odd files (a
// FIFO) or absurd control files in the control file's place. Opening, saving
// and printing the ladder never write through such a link; the odd control
// file is refused at once with its name.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>

#include "common/ini_file.h"
#include "common/path_routines.h"
#include "common/written_names.h"
#include "ladder_fixture.h"
#include "support/fixture_pass.h"
#include "support/plants.h"

#if defined(__linux__)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vexal::test {
namespace {

#if defined(__linux__)

namespace fs = std::filesystem;

constexpr const char* kVictimText = "export PATH=/usr/bin\n";

bool said(const ScriptedUi& ui, const std::string& text) {
    for (const auto& b : ui.shown)
        if (b.text.find(text) != std::string::npos) return true;
    return false;
}

// Every name the ladder writes in the race folder, planted as a link out
// before the ladder is opened: the file the link led to is untouched. The
// ladder file is one of the race's own files: the link at its name is
// refused, naming it, and stays for the operator to see; once he removed it
// the ladder opens, and every other link is replaced by the program's own
// file.
TEST(RaceFolderFilesTest, LinksPlantedAtEveryNameTheLadderWritesLeadNowhere) {
    LadderFixture f;
    TempDir elsewhere;
    const std::string victim = elsewhere.file(".bashrc");
    TempDir::writeFile(victim, kVictimText);
    // The names from the list of written names: the control file's and the
    // ladder's, their print and report page, and the temporaries of each.
    namespace w = written;
    auto ext = [](const w::Name& n) { return std::string(n.ext); };
    const std::string tmp = ext(w::Replacement);
    const std::vector<std::string> names = {
        "MENQ." + ext(w::LadderControl) + tmp,
        "SXM16." + ext(w::MensLadder) + tmp,
        "SXM16." + ext(w::MensLadder),
        "SXM16." + ext(w::LadderPrint),
        "SXM16." + ext(w::LadderPrint) + tmp,
        "SXM16-TMPLDRRPT." + ext(w::LadderPage),
        "SXM16-TMPLDRRPT." + ext(w::LadderPage) + tmp,
    };
    for (const auto& name : names) fs::create_symlink(victim, f.dir.file(name));

    const std::string linked = f.dir.file(names[2]);
    const std::string input = f.dir.file("SXM16.Mrc");
    writeLadderInput(input, 16);
    f.openAnswers.push_back(input);
    EXPECT_FALSE(f.sx.OpenQualificationRaces("OTHER Genders"));
    const std::string refused = oneLine(f.ui.lastBoxText());
    EXPECT_NE(refused.find("\"" + linked + "\" is a symbolic link to \"" + victim + "\""), std::string::npos)
        << refused;
    EXPECT_TRUE(f.sx.MensLadderFile.empty());
    EXPECT_TRUE(fs::is_symlink(linked));
    EXPECT_EQ(TempDir::readFile(victim), kVictimText);

    fs::remove(linked);
    const std::string ladder = f.openSixteen();
    ASSERT_EQ(ladder, linked) << f.ui.lastBoxText();
    f.sx.ShowLadderResults(ladder);
    f.sx.PrintLadder();
    EXPECT_EQ(TempDir::readFile(victim), kVictimText);
    for (const std::string& name : {names[2], names[3], names[5]})
        EXPECT_FALSE(fs::is_symlink(f.dir.file(name))) << name;
    EXPECT_EQ(TempDir::readFile(ladder).size(), TempDir::readFile(f.dir.file("SXM16.Mrc")).size());
    EXPECT_NE(TempDir::readFile(f.dir.file("MENQ.ini")).find("[CONTROL FILES]"), std::string::npos);
}

// The ladder file put in place by a link out while the ladder is open: a heat
// saved then is refused with the file's name, and nothing is written through.
TEST(RaceFolderFilesTest, AnOpenLadderReplacedByALinkOutIsNotWrittenThrough) {
    LadderFixture f;
    TempDir elsewhere;
    const std::string victim = elsewhere.file("victim.MLD");
    const std::string ladder = f.openSixteen();
    TempDir::writeFile(victim, TempDir::readFile(ladder));
    const std::string before = TempDir::readFile(victim);
    fs::remove(ladder);
    fs::create_symlink(victim, ladder);
    // The save is refused and said; the heat stays open for another save.
    f.enterHeat(9, {{18, "1"}, {11, "2"}, {26, "3"}, {19, "DNS4"}}, false);
    const std::string refused = oneLine(f.ui.lastBoxText());
    EXPECT_FALSE(f.sx.Mens.entered[9]);
    EXPECT_EQ(TempDir::readFile(victim), before);
    EXPECT_NE(refused.find(ladder), std::string::npos) << refused;
    EXPECT_NE(refused.find("is a symbolic link to \"" + victim + "\""), std::string::npos) << refused;
}

// The ladder file written in place, heat by heat: a link to a file beside
// it in the folder or a second name of a file elsewhere put at its name while
// the ladder is open is refused with the ladder's name, and the other file
// keeps its bytes.
TEST(RaceFolderFilesTest, AnOpenLadderWithALinkBesideItOrASecondNameIsNotWritten) {
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard link" : "link beside it");
        LadderFixture f;
        TempDir elsewhere;
        const std::string ladder = f.openSixteen();
        const std::string victim = hard ? elsewhere.file("second.MLD") : f.dir.file("copy.MLD");
        TempDir::writeFile(victim, TempDir::readFile(ladder));
        const std::string before = TempDir::readFile(victim);
        fs::remove(ladder);
        if (hard)
            fs::create_hard_link(victim, ladder);
        else
            fs::create_symlink("copy.MLD", ladder);
        f.enterHeat(9, {{18, "1"}, {11, "2"}, {26, "3"}, {19, "DNS4"}}, false);
        const std::string refused = oneLine(f.ui.lastBoxText());
        EXPECT_FALSE(f.sx.Mens.entered[9]);
        EXPECT_EQ(TempDir::readFile(victim), before);
        EXPECT_NE(refused.find(ladder), std::string::npos) << refused;
    }
}

// A FIFO in the control file's place would hold the program for good; a
// device or a folder is no control file either. Each is refused at once,
// with its name, and nothing is written.
TEST(RaceFolderFilesTest, AControlFileThatIsNoOrdinaryFileIsRefusedWithItsName) {
    struct Case {
        std::string says;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"folder", [](const std::string& p) { fs::create_directory(p); }},
        {"device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const auto& c : cases) {
        LadderFixture f;
        const std::string control = f.dir.file("MENQ.ini");
        c.make(control);
        std::string own = "kept", other = "kept";
        EXPECT_EQ(f.sx.ReadLadderControl(f.race.RaceFilePath, own, other), SkiCross::ControlRefused) << c.says;
        EXPECT_EQ(own, "kept");
        EXPECT_TRUE(said(f.ui, control)) << f.ui.lastBoxText();
        EXPECT_TRUE(said(f.ui, c.says)) << f.ui.lastBoxText();
        f.ui.shown.clear();
        EXPECT_FALSE(f.sx.OpenQualificationRaces("OTHER Genders")) << c.says;
        EXPECT_TRUE(said(f.ui, control)) << c.says;
        EXPECT_FALSE(fs::exists(f.dir.file("LADQ.ini"))) << c.says;
    }
    // The partner's control file a FIFO.
    LadderFixture f;
    const std::string partner = f.dir.file("LADQ.ini");
    ASSERT_EQ(::mkfifo(partner.c_str(), 0600), 0);
    ASSERT_TRUE(inPass([&] {
        return writeIniLines(f.dir.file("MENQ.ini"), {"[CONTROL FILES]", f.dir.file("MENQ.ini"), partner});
    }));
    std::string own, other;
    EXPECT_EQ(f.sx.ReadLadderControl(f.race.RaceFilePath, own, other), SkiCross::ControlRefused);
    EXPECT_TRUE(said(f.ui, partner)) << f.ui.lastBoxText();
}

// A control file naming a path of a megabyte, or itself of ten: refused
// (no system takes such a path), the long path cut short in the message.
TEST(RaceFolderFilesTest, AControlFileNamingAnAbsurdlyLongPathIsRefused) {
    for (std::size_t length : {std::size_t(5000), std::size_t(1) << 20, std::size_t(10) << 20}) {
        LadderFixture f;
        const std::string control = f.dir.file("MENQ.ini");
        std::string path = f.dir.path().string() + "/";
        while (path.size() < length) path += "abcdefgh/";
        path += "M16.MLD";
        TempDir::writeFile(control, "[CONTROL FILES]\r\n" + control + "\r\n[MENS LADDER]\r\n" + path + "\r\n");
        std::string own = "kept", other = "kept";
        EXPECT_EQ(f.sx.ReadLadderControl(f.race.RaceFilePath, own, other), SkiCross::ControlRefused) << length;
        EXPECT_EQ(f.sx.MensLadderFile, "") << length;
        ASSERT_EQ(f.ui.shown.size(), 1u) << length;
        EXPECT_NE(f.ui.shown[0].text.find(control), std::string::npos) << length;
        EXPECT_LT(f.ui.shown[0].text.size(), 2000u) << length;
    }
}

// Whatever stands at a name the ladder writes after another file's (the
// output the sibling product reads back, Mens and Ladies) is never written through and never waited on: the file is
// refused with its name, or an ordinary file of the ladder's own takes the
// name. The ladder, the race's control file, keeps its bytes.
TEST(RaceFolderFilesTest, NothingIsWrittenThroughWhatStandsAtTheLaddersOutputs) {
    ::alarm(120);  // a FIFO waited on would hold the test: it ends it instead
    struct Road {
        written::Name name;
        bool ladies;
        // Writes the file; whether it was written (a refusal is said).
        std::function<bool(LadderFixture&, const std::string& ladder, const std::string& at)> write;
    };
    auto saveOutput = [](LadderFixture& f, const std::string& ladder, const std::string& at) {
        f.saveAnswers = {at};
        return f.sx.SaveLadderOutput(ladder);
    };
    const Road roads[] = {
        {written::MensLadderOutput, false, saveOutput},
        {written::LadiesLadderOutput, true, saveOutput},
    };
    for (const Road& road : roads) {
        for (Plant plant : kEveryPlant) {
            SCOPED_TRACE(std::string(road.name.what) + ": " + plantName(plant));
            LadderFixture f;
            const std::string ladder = road.ladies ? f.openLadiesSixteen() : f.openSixteen();
            ASSERT_FALSE(ladder.empty()) << f.ui.lastBoxText();
            const std::string ladderBytes = TempDir::readFile(ladder);
            const std::string at = ChangeExt(ladder, road.name.ext);
            TempDir elsewhere;
            const Planted planted(plant, at, f.dir.file("MENQ.ini"), elsewhere);
            f.ui.shown.clear();
            const bool written = road.write(f, ladder, at);
            std::vector<std::string> saidTexts;
            for (const auto& b : f.ui.shown) saidTexts.push_back(b.text);
            planted.victimsKept();
            const std::string verdict = planted.verdict(!written, saidTexts);
            EXPECT_NE(verdict, "NEITHER") << ::testing::PrintToString(saidTexts);
            EXPECT_EQ(TempDir::readFile(ladder), ladderBytes);
            if (written) {
                EXPECT_EQ(TempDir::readFile(at), ladderBytes);
            }
            std::cout << road.name.what << " (" << road.name.ext << ") | " << plantName(plant) << " | " << verdict
                      << "\n";
        }
    }
    ::alarm(0);
}

// Whatever stands at the finish order report's name when a finished ladder's
// finish order is printed (a link, a second name of a file elsewhere, a FIFO,
// a folder) is never written through and never waited on: the report is
// refused with its name, or an ordinary file of its own takes the name.
TEST(RaceFolderFilesTest, NothingIsWrittenThroughWhatStandsAtTheFinishOrderReport) {
    ::alarm(120);  // a FIFO waited on would hold the test: it ends it instead
    for (Plant plant : kEveryPlant) {
        SCOPED_TRACE(plantName(plant));
        LadderFixture f;
        const std::string ladder = f.openSixteen();
        ASSERT_FALSE(ladder.empty()) << f.ui.lastBoxText();
        ASSERT_NO_FATAL_FAILURE(f.raceSixteenToTheEnd());
        TempDir elsewhere;
        const Planted planted(plant, ChangeExt(ladder, written::LadderOrder.ext), f.dir.file("MENQ.ini"), elsewhere);
        f.ui.shown.clear();
        f.viewed.clear();
        f.sx.PrintFinishOrder(ladder);
        const bool written = !f.viewed.empty();
        std::vector<std::string> saidTexts;
        for (const auto& b : f.ui.shown) saidTexts.push_back(b.text);
        planted.victimsKept();
        const std::string verdict = planted.verdict(!written, saidTexts);
        EXPECT_NE(verdict, "NEITHER") << ::testing::PrintToString(saidTexts);
        if (written) {
            EXPECT_NE(TempDir::readFile(planted.name()).find("Racer 13"), std::string::npos);
        }
        std::cout << written::LadderOrder.what << " (" << written::LadderOrder.ext << ") | " << plantName(plant)
                  << " | " << verdict << "\n";
    }
    ::alarm(0);
}

#endif

}  // namespace
}  // namespace vexal::test
