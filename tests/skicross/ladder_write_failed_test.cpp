// A ladder file that cannot be written while the ladder is worked on (a
// second name given to it, a folder where its replacement goes): each step
// that writes it says so, naming the file, and stops there; the screen does
// not go on to show racers moved on or places given that the file does not
// hold. Writes that the file has no record for are refused the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/written_names.h"
#include "ladder_fixture.h"
#include "qualification_race.h"
#include "skicross/ladder_rules.h"

namespace vexal::test {
namespace {

namespace fs = std::filesystem;

// Gives the ladder file a second name elsewhere: nothing may be written to
// it any more, while it still reads as before.
void secondName(const std::string& ladder, const TempDir& elsewhere) {
    fs::create_hard_link(ladder, elsewhere.file("second.MLD"));
}

// Process Round of the quarter-finals with the file no longer writable: the
// failure is said with the file's name, the semi-finals stay empty and the
// quarter-finals stay entered, so the round can be processed again once
// the file can be written.
TEST(LadderWriteFailedTest, AProcessedRoundStopsAtTheFirstRecordNotWritten) {
    LadderFixture f;
    TempDir elsewhere;
    const std::string ladder = f.openSixteen();
    f.enterQuarterFinals();
    const std::string before = TempDir::readFile(ladder);
    secondName(ladder, elsewhere);
    f.ui.shown.clear();
    f.sx.ProcessRound(2);
    EXPECT_NE(oneLine(f.ui.lastBoxText()).find("Ladder file " + ladder + " cannot be written"), std::string::npos)
        << f.ui.lastBoxText();
    EXPECT_EQ(f.ui.ofKind("button").size(), 1u) << "said once: the round stops at the first record";
    EXPECT_EQ(TempDir::readFile(ladder), before);
    EXPECT_FALSE(f.sx.Mens.filled[13]);
    EXPECT_FALSE(f.sx.Mens.filled[14]);
    for (int h = 9; h <= 12; ++h) EXPECT_TRUE(f.sx.Mens.entered[static_cast<size_t>(h)]) << h;

    // The second name gone, the same command processes the round.
    fs::remove(elsewhere.file("second.MLD"));
    f.ui.shown.clear();
    f.sx.ProcessRound(2);
    EXPECT_TRUE(f.sx.Mens.filled[13] && f.sx.Mens.filled[14]) << f.ui.lastBoxText();
    EXPECT_NE(TempDir::readFile(ladder), before);
}

// The finish order of a complete ladder writes each racer's overall place
// as it is shown: when the places cannot be written, the list is not shown.
TEST(LadderWriteFailedTest, AFinishOrderWhosePlacesCannotBeWrittenIsNotShown) {
    LadderFixture f;
    TempDir elsewhere;
    const std::string ladder = f.openSixteen();
    f.raceSixteenToTheEnd();
    ASSERT_TRUE(f.sx.finishOrderVisible);
    secondName(ladder, elsewhere);
    f.ui.shown.clear();
    f.sx.ShowLadder(false);
    EXPECT_NE(oneLine(f.ui.lastBoxText()).find("Ladder file " + ladder + " cannot be written"), std::string::npos)
        << f.ui.lastBoxText();
    EXPECT_FALSE(f.sx.finishOrderVisible);
}

// The refusal of a record number the file has none for: the heat pair of
// a heat beyond the sixteen is refused with its text and nothing is written.
TEST(LadderWriteFailedTest, ARecordTheFileHasNoneForIsRefusedWithItsText) {
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    f.enterQuarterFinals();
    const std::string before = TempDir::readFile(ladder);
    const FileStatus st = ProcessHeatPair(ladder, 17, 18, 0);
    EXPECT_FALSE(st);
    EXPECT_EQ(st.message(), "Write Error no such record for Ladder");
    EXPECT_EQ(TempDir::readFile(ladder), before);
}

// The ladder input built from the qualification race is written beside its
// place and then takes it: when that cannot be written the failure is said,
// no ladder input is made and an earlier one keeps its bytes.
TEST(LadderWriteFailedTest, ALadderInputThatCannotBeWrittenIsSaidAndLeavesTheEarlierOne) {
    LadderFixture f;
    const std::string base = f.dir.file("QUAL");
    f.sx.ReportBaseName = base;
    writeQualRaceHeader(base + ".HDR", "SX", "M");
    writeQualRaceFile(base + ".rcr", seededRacers(5, "02"));
    const std::string out = f.dir.file("out");
    fs::create_directory(out);
    f.pickFolder = [&](const std::string&, const std::string&, const std::string&) { return out; };
    const std::string input = out + "/QUAL-M08.M" + std::string(written::LadderInput.ext);
    TempDir::writeFile(input, "an earlier ladder");
    // A folder with something in it where the replacement is written.
    const std::string temp = input + std::string(written::Replacement.ext);
    fs::create_directory(temp);
    TempDir::writeFile(temp + "/kept", "kept");
    std::string ladderName;
    EXPECT_FALSE(f.sx.BuildLadderFromRace(false, ladderName));
    EXPECT_FALSE(f.sx.LadderBuildOk);
    EXPECT_NE(oneLine(f.ui.lastBoxText()).find("Ladder file " + temp + " cannot be written"), std::string::npos)
        << f.ui.lastBoxText();
    // Told in a message: the build is over, the operator asks for it again.
    ASSERT_FALSE(f.ui.ofKind("button").empty());
    const std::vector<std::string> told = f.ui.ofKind("button").back().buttons;
    EXPECT_EQ(std::count(told.begin(), told.end(), "&Retry"), 0);
    EXPECT_EQ(TempDir::readFile(input), "an earlier ladder");
    EXPECT_EQ(TempDir::readFile(temp + "/kept"), "kept");
}

}  // namespace
}  // namespace vexal::test
