// Links planted in a race folder at the names the race's run control and its
// copy write: the timing log held for appending and the temporary of a
// copied race file. Nothing is written through them.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "shell/race_copy.h"
#include "shell/run_control.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

#if defined(__linux__)

namespace fs = std::filesystem;
using test::TempDir;

constexpr const char* kVictimText = "export PATH=/usr/bin\n";

TEST(RaceFolderLinksTest, TheTimingLogHeldForAppendingIsNeverALinkOut) {
    TempDir race, elsewhere;
    const std::string victim = elsewhere.file(".bashrc");
    TempDir::writeFile(victim, kVictimText);
    fs::create_symlink(victim, race.file("GS.log"));
    TimingLogFile log;
    try {
        log.open(race.file("GS.cfg"));
        ADD_FAILURE() << "opened through the link";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(race.file("GS.log")), std::string::npos) << e.what();
    }
    EXPECT_EQ(TempDir::readFile(victim), kVictimText);
}

// The copy's mark (the new race file's name and ".copying") and a copied
// file's temporary beside its name: links planted there are never written
// through, and none is left.
TEST(RaceFolderLinksTest, ACopiedRaceFileNeverGoesThroughALinkAtItsTemporary) {
    TempDir from, to, elsewhere;
    const std::string victim = elsewhere.file(".bashrc");
    TempDir::writeFile(victim, kVictimText);
    TempDir::writeFile(from.file("GS.cfg"), std::string(1280, 'R'));
    TempDir::writeFile(from.file("GS.VXL"), std::string(900, 'V'));
    for (const char* name : {"DH.cfg.copying", "DH.VXL.copying"}) fs::create_symlink(victim, to.file(name));
    const RaceCopyReport report = CopyRaceFiles(from.file("GS.cfg"), to.file("DH.cfg"));
    EXPECT_EQ(report.copied, (std::vector<std::string>{"cfg", "VXL"}));
    EXPECT_EQ(TempDir::readFile(victim), kVictimText);
    EXPECT_EQ(TempDir::readFile(to.file("DH.cfg")), std::string(1280, 'R'));
    EXPECT_EQ(TempDir::readFile(to.file("DH.VXL")), std::string(900, 'V'));
    for (const char* name : {"DH.cfg.copying", "DH.VXL.copying"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(to.file(name)))) << name;
}

#endif

}  // namespace
}  // namespace vexal
