// The timing answers are written when the operator answers the question about
// a line of a channel the race does not use. Whatever was planted at their
// name (a link out of the folder, a link to another of the race's files, a
// second name of a file elsewhere, a FIFO, a folder), nothing is written
// through it: the answers replace the plant with an ordinary file of their
// own, or the operator is told, naming the file, that the answer holds only
// until another race is opened. Nothing waits on a FIFO.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <map>
#include <string>

#include "common/path_routines.h"
#include "common/written_names.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

#if defined(__linux__)

namespace fs = std::filesystem;
using test::TempDir;
using test::TimingRace;
using test::tod;

TEST(PlantedAnswersTest, TheAnswerIsNeverWrittenThroughWhatStandsAtItsName) {
    enum class Plant { LinkOut, LinkToTheLadderControl, HardLink, Fifo, Folder };
    struct Case {
        const char* what;
        Plant plant;
    };
    const Case cases[] = {{"link out of the folder", Plant::LinkOut},
                          {"link to the ladder's control file", Plant::LinkToTheLadderControl},
                          {"hard link to a file elsewhere", Plant::HardLink},
                          {"FIFO", Plant::Fifo},
                          {"folder", Plant::Folder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race;
        TempDir elsewhere;
        const std::string racePath = race.rig.race.RaceFilePath;
        const std::string at = ChangeExt(racePath, std::string(written::TimingAnswers.ext));
        std::map<std::string, std::string> victims;
        switch (c.plant) {
            case Plant::LinkOut: {
                const std::string victim = elsewhere.file(".bashrc");
                TempDir::writeFile(victim, "alias ls='ls --color'\n");
                fs::create_symlink(victim, at);
                victims[victim] = TempDir::readFile(victim);
                break;
            }
            case Plant::LinkToTheLadderControl: {
                const std::string control = ChangeExt(racePath, std::string(written::LadderControl.ext));
                TempDir::writeFile(control, "[CONTROL FILES]\r\n" + control + "\r\n\r\n");
                fs::create_symlink(fs::path(control).filename(), at);
                victims[control] = TempDir::readFile(control);
                break;
            }
            case Plant::HardLink: {
                const std::string victim = elsewhere.file("victim");
                TempDir::writeFile(victim, "[Timing]\r\nUnconfiguredChannelLines=0\r\n");
                fs::create_hard_link(victim, at);
                victims[victim] = TempDir::readFile(victim);
                break;
            }
            case Plant::Fifo:
                ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
                break;
            case Plant::Folder:
                fs::create_directory(at);
                break;
        }
        race.start();
        race.openCourses();
        race.ui.buttonAnswers = std::deque<int>{0, 1};  // "Turn OFF These Warnings": Yes; printer only: No
        race.pulse("C9", tod(10, 1, 0));
        EXPECT_EQ(race.session.strayLineAnswer(), 1) << "the answer holds for this race";
        for (const auto& [victim, bytes] : victims) EXPECT_EQ(TempDir::readFile(victim), bytes) << victim;
        const bool kept = fs::is_regular_file(fs::symlink_status(at)) && fs::hard_link_count(at) == 1 &&
                          TempDir::readFile(at).find("=1") != std::string::npos;
        bool told = false;
        for (const auto& shown : race.ui.shown)
            told = told || (shown.text.find(at) != std::string::npos &&
                            shown.text.find("could not be kept") != std::string::npos);
        EXPECT_TRUE(kept || told) << "neither kept at " << at << " nor said";
        if (c.plant == Plant::Folder) {
            EXPECT_TRUE(told);
        }
    }
}

#endif

}  // namespace
}  // namespace vexal
