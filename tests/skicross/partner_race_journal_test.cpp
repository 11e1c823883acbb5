// The other gender's qualification race, chosen to pair the ladders with,
// is a race opened by a road of its own: its pass journal is settled before
// anything of it is read, and what became of it is said in that race's own
// log; a journal that is none of that race's refuses the pairing, naming
// the journal, with nothing written.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "common/guarded_files.h"
#include "common/pass_journal.h"
#include "ladder_fixture.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

int stepsBeforeStop = 0;
int stopAtThirdStep(guarded::DiskStep, const std::string&) {
    if (++stepsBeforeStop == 3) _exit(0);
    return 0;
}

// A pass of another program over the race's log, stopped (as a kill stops
// it) once its journal was on the disk: the journal's write and flush are
// its first two steps.
void leaveAJournal(const std::string& log, const std::string& line) {
    const pid_t child = ::fork();
    if (child == 0) {
        guarded::watchWrites(&stopAtThirdStep);
        guarded::Pass p;
        std::string error;
        (void)guarded::appendTo(log, line, error);
        (void)p.end();
        _exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the pass was not stopped at its third step";
}

struct Partner {
    LadderFixture f;
    std::string race = f.dir.file("LADQ.cfg");
    std::string log = f.dir.file("LADQ.log");
    std::string journal = f.dir.file("LADQ.VXJ");
    std::string input = f.dir.file("SXF16.Frc");

    Partner() {
        f.openSixteen();
        TempDir::writeFile(race, std::string(1280, ' '));
        TempDir::writeFile(log, "10:00:00.000 START\r\n");
        writeSixteenInput(input);
    }
    bool pair() {
        f.openAnswers = {race, input};
        f.ui.buttonAnswers = {1};  // Yes: different genders
        f.ui.shown.clear();
        return f.sx.OpenQualificationRaces("Ladies");
    }
};

TEST(PartnerRaceJournal, AJournalThePartnerRaceWasLeftWithIsFinishedAndSaidInItsLogBeforeItIsPaired) {
    Partner p;
    leaveAJournal(p.log, "10:01:40.370 FINISH 1\r\n");
    ASSERT_EQ(TempDir::readFile(p.log), "10:00:00.000 START\r\n");
    EXPECT_TRUE(p.pair());
    EXPECT_EQ(TempDir::readFile(p.log), "10:00:00.000 START\r\n10:01:40.370 FINISH 1\r\n"
                                        "** THE LAST STEP BEFORE A STOP WAS FINISHED FROM THE PASS JOURNAL " +
                                            p.journal + " **\r\n");
    EXPECT_EQ(p.f.sx.LadiesLadderFile, p.f.dir.file("SXF16.FLD"));
}

TEST(PartnerRaceJournal, AJournalThatIsNoneOfThePartnerRacesRefusesThePairingNamingItWithNothingWritten) {
    Partner p;
    const std::string mensControl = TempDir::readFile(p.f.dir.file("MENQ.ini"));
    TempDir::writeFile(p.journal, "[Races]\r\nnot a journal\r\n");
    EXPECT_FALSE(p.pair());
    ASSERT_EQ(p.f.ui.shown.size(), 1u);
    EXPECT_NE(p.f.ui.shown[0].text.find(p.journal), std::string::npos) << p.f.ui.shown[0].text;
    EXPECT_EQ(TempDir::readFile(p.log), "10:00:00.000 START\r\n");
    EXPECT_EQ(TempDir::readFile(p.journal), "[Races]\r\nnot a journal\r\n");
    EXPECT_EQ(TempDir::readFile(p.f.dir.file("MENQ.ini")), mensControl);
    EXPECT_FALSE(std::filesystem::exists(p.f.dir.file("LADQ.ini")));
    EXPECT_FALSE(std::filesystem::exists(p.f.dir.file("SXF16.FLD")));
}

}  // namespace
}  // namespace vexal::test
