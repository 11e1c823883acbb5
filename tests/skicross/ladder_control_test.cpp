// The ladder control files of a ski cross race and the sibling product's
// ladder input copied into the race folder.

#include "skicross/ladder_control.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "skicross/operator_boxes.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

TEST(LadderControl, WrittenForBothRacesAndReadBackFromEither) {
    TempDir dir;
    const std::string men = dir.file("SXM.cfg"), women = dir.file("SXF.cfg");
    std::string own, other;
    LadderFiles files;
    EXPECT_EQ(ReadLadderControl(men, own, other, files), "") << "no control file yet";

    files.mens = dir.file("CupM16.MLD");
    ASSERT_TRUE(WriteLadderControl(dir.file("SXM.ini"), dir.file("SXF.ini"), files).ok());
    EXPECT_EQ(TempDir::readFile(dir.file("SXF.ini")), "[CONTROL FILES]\r\n" + dir.file("SXM.ini") + "\r\n" +
                                                          dir.file("SXF.ini") + "\r\n[MENS LADDER]\r\n" +
                                                          dir.file("CupM16.MLD") + "\r\n[LADIES LADDER]\r\n\r\n");
    LadderFiles read;
    EXPECT_EQ(ReadLadderControl(women, own, other, read), "M");
    EXPECT_EQ(own, dir.file("SXF.ini"));
    EXPECT_EQ(other, dir.file("SXM.ini"));
    EXPECT_EQ(read.mens, dir.file("CupM16.MLD"));

    // A ladder the women's file lacks is found in the men's.
    LadderFiles onlyLadies;
    onlyLadies.ladies = dir.file("CupF08.FLD");
    ASSERT_TRUE(WriteLadderControl(dir.file("SXF.ini"), dir.file("SXM.ini"), onlyLadies).ok());
    TempDir::writeFile(dir.file("SXM.ini"), "[CONTROL FILES]\r\n" + dir.file("SXM.ini") + "\r\n" + dir.file("SXF.ini") +
                                                "\r\n[MENS LADDER]\r\n" + dir.file("CupM16.MLD") +
                                                "\r\n[LADIES LADDER]\r\n\r\n");
    LadderFiles both;
    EXPECT_EQ(ReadLadderControl(women, own, other, both), "True");
    EXPECT_EQ(both.mens, dir.file("CupM16.MLD"));
    EXPECT_EQ(both.ladies, dir.file("CupF08.FLD"));
}

struct InputFixture : OperatorBoxes {
    TempDir dir;
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> titles;
    LadderOpenDialog dialog = [this](const std::string& title, const std::string&, const std::string&) {
        titles.push_back(title);
        if (answers.empty()) return std::optional<std::string>();
        auto a = answers.front();
        answers.pop_front();
        return a;
    };
    std::string race;
    InputFixture() {
        std::filesystem::create_directories(dir.path() / "skel");
        std::filesystem::create_directories(dir.path() / "race");
        race = dir.file("race") + "/";
        TempDir::writeFile(dir.file("skel/CupM16.Mrc"), std::string(56 * 96, 'm'));
        TempDir::writeFile(dir.file("skel/CupF08.Frc"), std::string(56 * 96, 'f'));
    }
};

TEST(LoadLadderInput, TheInputBecomesTheRacesLadderFile) {
    InputFixture f;
    LadderFiles files;
    f.answers = {f.dir.file("skel/CupM16.Mrc")};
    ASSERT_TRUE(LoadLadderInput(f.boxes, f.settings, f.dialog, f.race, "OTHER Genders", files));
    EXPECT_EQ(f.titles, (std::vector<std::string>{"Load Skelvane LADDER"}));
    EXPECT_EQ(files.mens, f.race + "CupM16.MLD");
    EXPECT_EQ(TempDir::readFile(files.mens), std::string(56 * 96, 'm'));
    EXPECT_EQ(f.settings.getSetting("Paths", "Ldr Path"), f.dir.file("skel") + "/");
    EXPECT_EQ(f.ui.lastBoxText(), "Mens Ladder Loaded");

    // The men's ladder given for the ladies: refused, nothing copied.
    f.answers = {f.dir.file("skel/CupM16.Mrc")};
    EXPECT_FALSE(LoadLadderInput(f.boxes, f.settings, f.dialog, f.race, "Ladies", files));
    EXPECT_EQ(f.ui.lastBoxText(), "Gender of indicated File is incorrect - Load Aborted");
    EXPECT_TRUE(files.ladies.empty());

    // A file whose name carries no gender letter is no ladder file.
    TempDir::writeFile(f.dir.file("skel/ab.Frc"), "x");
    f.answers = {f.dir.file("skel/ab.Frc")};
    EXPECT_FALSE(LoadLadderInput(f.boxes, f.settings, f.dialog, f.race, "Ladies", files));

    f.answers = {f.dir.file("skel/CupF08.Frc")};
    ASSERT_TRUE(LoadLadderInput(f.boxes, f.settings, f.dialog, f.race, "Ladies", files));
    EXPECT_EQ(files.ladies, f.race + "CupF08.FLD");

    // Another men's input over the present ladder: asked twice; No keeps it.
    TempDir::writeFile(f.dir.file("skel/OpenM32.Mrc"), "new");
    f.answers = {f.dir.file("skel/OpenM32.Mrc")};
    f.ui.buttonAnswers = {0, 1};
    EXPECT_FALSE(LoadLadderInput(f.boxes, f.settings, f.dialog, f.race, "Mens", files));
    EXPECT_EQ(files.mens, f.race + "CupM16.MLD");
    EXPECT_FALSE(std::filesystem::exists(f.race + "OpenM32.MLD"));
    f.answers = {std::nullopt};
    EXPECT_FALSE(LoadLadderInput(f.boxes, f.settings, f.dialog, f.race, "Mens", files));
}

}  // namespace
}  // namespace vexal::test
