// The results output form's outputs: the run file's name and line prefix,
// and the GMS results file of a category.

#include "exchange/results_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>

#include "common/written_names.h"
#include "import_fixture.h"
#include "support/fixture_pass.h"
#include "support/plants.h"
#include "support/scripted_clock.h"

namespace vexal::test {
namespace {

using Lines = std::vector<std::string>;

class OutputTest : public ImportTest {
protected:
    // The program around the results output: the save dialog answers with
    // savedAs and records the names it proposed, the live standings record
    // the categories refreshed; no sibling file is opened and no field list
    // typed here.
    struct OutputSide final : ExportServices {
        OutputTest& t;
        explicit OutputSide(OutputTest& test) : t(test) {}
        std::optional<std::string> saveFile(const std::string&, const std::string&,
                                            const std::string& proposed) override {
            t.proposals.push_back(proposed);
            return t.savedAs.empty() ? std::nullopt : std::optional<std::string>(t.savedAs);
        }
        std::optional<std::string> openFile(const std::string&, const std::string&, const std::string&) override {
            return std::nullopt;
        }
        std::string askOutputFields() override { return {}; }
        void updateStandings(int category, const std::map<int, RacerRec>&) override {
            t.standingsSent.push_back(category);
        }
    };

    ScriptedClock clock;
    std::string savedAs;
    std::vector<std::string> proposals;
    std::vector<int> standingsSent;  // the categories whose live standings were refreshed
    RaceHeaderFileInfo lastHeader;
    OutputSide side{*this};
    ResultsExport exporter{race, boxes, lastHeader, side};
    ResultsOutput output{race, boxes, exporter, clock};

    void SetUp() override {
        ImportTest::SetUp();
        clock.current = {2026, 12, 10, 15, 30, 0, 0};
        race.CurRun = 1;
        race.Discipline = "SL";
        RacerRec r = racer(7);
        r.S1Tod = 36000;
        r.F1Tod = 36065.10;
        r.E1Sec = "00065.10 ";
        r.Stat2 = "   ";
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 7, r); }).ok());
        race.cat(1).CatBibList = "7";
        race.cat(1).CatRacers = 1;
    }
    // One racer's line of a GMS table (its columns by number, the name and
    // the bib among them) brought in by the GMS import into category 1, whose
    // bibs the caller set.
    void importGmsLine(const std::map<int, std::string>& columns) {
        std::vector<std::string> heading(27), line(27);
        heading[8] = "Name";
        heading[12] = "Bib";
        for (const auto& [column, text] : columns) line[static_cast<std::size_t>(column)] = text;
        ui.buttonAnswers = {1};
        ASSERT_EQ(load(file("gms.csv", csv(heading) + "\r\n" + csv(line) + "\r\n"), 1, 3, {"9", "13", "5"}), 3);
    }
    // Racer 7, Lee Ann, brought in by a GMS import of category 1: the race's
    // one racer, as a GMS output finds him.
    void importGmsRacerSeven() {
        race.cat(1).CatBibList = "1-20";
        importGmsLine({{8, "Lee  Ann"}, {12, "7"}});
        race.cat(1).CatBibList = "7";
        race.cat(1).CatRacers = 1;
    }
    void input(const std::string& text, int button = 1) { ui.inputAnswers.push_back(InputBoxAnswer{button, text, -1}); }
    Lines lines(const std::string& path) const {
        Lines out;
        std::string bytes = TempDir::readFile(path);
        for (size_t at = 0; at < bytes.size();) {
            size_t end = bytes.find("\r\n", at);
            out.push_back(bytes.substr(at, end - at));
            if (end == std::string::npos) break;  // a last line without its line end
            at = end + 2;
        }
        return out;
    }
};

TEST_F(OutputTest, TheRunFileIsProposedByGenderAndRunAndItsLinesCarryTheCodeAndDate) {
    savedAs = dir.file("Spring  M Run1.dat");
    // The discipline question cancelled: no file is asked for or written.
    input("S", 0);
    output.Okay(outputoption::RunFile);
    EXPECT_TRUE(proposals.empty());
    EXPECT_FALSE(std::filesystem::exists(savedAs));
    EXPECT_TRUE(ui.messages().empty());
    ui.inputAnswers.clear();
    ui.buttonAnswers.clear();

    input("S");                    // discipline
    input("1");                    // category
    ui.buttonAnswers = {3, 2, 1};  // Male, confirmed, no further category
    output.Okay(outputoption::RunFile);
    EXPECT_EQ(proposals, (Lines{dir.file("Spring  M Run1.dat")}));
    EXPECT_EQ(lines(savedAs), (Lines{"MS 1,12-10-2026,   7,65.10,,,,,"}));
    EXPECT_EQ(ui.messages().back(), "Output Complete");

    // Saved under another name: written, but the sibling product will not find it.
    savedAs = dir.file("results.dat");
    input("S");
    input("1");
    ui.buttonAnswers = {3, 2, 1};
    output.Okay(outputoption::RunFile);
    EXPECT_EQ(lines(savedAs), (Lines{"MS 1,12-10-2026,   7,65.10,,,,,"}));
    EXPECT_EQ(ui.messages().back(),
              "Vexal Output File Name must end in Run1.dat or Run2.dat\nSkelvane will not recognize this file name.");
}

// A sibling race file update that ends short of its end (its run not
// started, the file dialog cancelled) is never said complete.
TEST_F(OutputTest, ASiblingUpdateEndedShortIsNotSaidComplete) {
    race.CurRun = 0;
    output.Okay(outputoption::SiblingUpdate);
    EXPECT_EQ(ui.messages(), (Lines{"RUN 1 Has not started - Update Aborted"}));
    ui.shown.clear();
    race.CurRun = 1;
    ui.buttonAnswers = {1};  // the disqualifications are entered; then no file chosen
    output.Okay(outputoption::SiblingUpdate);
    EXPECT_TRUE(ui.messages().empty()) << ::testing::PrintToString(ui.messages());
}

// Whatever stands at the run file's proposed name (a link, a second name of a
// file elsewhere, a FIFO, a folder) is never written through and never waited
// on: the output is refused in a box naming the file and nothing is said
// complete, or an ordinary file of the output's own takes the name.
TEST_F(OutputTest, NoRunFileIsWrittenThroughWhatStandsAtItsName) {
    ::alarm(60);  // a FIFO waited on ends the test instead of holding it
    for (Plant plant : kEveryPlant) {
        SCOPED_TRACE(plantName(plant));
        savedAs = dir.file("Spring  M Run1." + std::string(written::RunOutput.ext));
        TempDir elsewhere;
        const Planted planted(plant, savedAs, racerFilePath(race.RaceFilePath), elsewhere);
        ui.shown.clear();
        proposals.clear();
        input("S");                    // discipline
        input("1");                    // category
        ui.buttonAnswers = {3, 2, 1};  // Male, confirmed, no further category
        output.Okay(outputoption::RunFile);
        ASSERT_EQ(proposals, (Lines{savedAs}));
        const std::vector<std::string> said = ui.messages();
        const bool complete = std::find(said.begin(), said.end(), "Output Complete") != said.end();
        planted.victimsKept();
        const std::string verdict = planted.verdict(!complete, said);
        EXPECT_NE(verdict, "NEITHER") << ::testing::PrintToString(said);
        if (complete) {
            EXPECT_EQ(lines(savedAs), (Lines{"MS 1,12-10-2026,   7,65.10,,,,,"}));
        }
        std::cout << "run output file (" << written::RunOutput.ext << ") | " << plantName(plant) << " | " << verdict
                  << "\n";
        std::error_code ec;
        std::filesystem::remove_all(savedAs, ec);
    }
    ::alarm(0);
}

TEST(GmsScoreTest, RunsWithADStatusCountAnHour) {
    struct Case {
        std::string e1, stat1, e2, stat2;
        int run;
        std::string score;
    };
    const std::vector<Case> cases = {
        {"00065.10", "", "", "", 1, "   65.10"},
        {"", "DNF", "", "", 1, " 3600.00"},
        {"", "DNS", "", "DNS", 2, " 7200.00"},
        {"00065.10", "", "00066.25", "", 2, "  131.35"},
        {"", "DSQ", "00066.25", "", 2, " 3666.25"},
        // A run 2 not completed counts the hour too, whatever run 1 was: a
        // racer out in run 2 never scores better than one who finished it.
        {"00065.10", "", "", "DNF", 2, " 3665.10"},
        {"00065.10", "", "00012.00", "DSQ", 2, " 3665.10"},
    };
    for (const auto& c : cases) {
        RacerRec r;
        r.E1Sec = PutField("", c.e1, 1, 9);
        r.Stat1 = PutField("", c.stat1, 1, 3);
        r.E2Sec = PutField("", c.e2, 1, 9);
        r.Stat2 = PutField("", c.stat2, 1, 3);
        EXPECT_EQ(ResultsOutput::gmsScore(r, c.run), c.score) << c.e1 << c.stat1 << c.e2 << c.stat2;
    }
}

TEST_F(OutputTest, GmsResultsOfACategoryFromItsTableAndTheRacersTimes) {
    EXPECT_FALSE(output.gmsOffered());
    // The category's GMS table, as the GMS import left it.
    race.cat(1).CatBibList = "1-20";
    importGmsLine({{2, "E-1007"}, {3, "GS-3"}, {8, "Lee  Ann"}, {11, "Athlete"}, {12, "7"}, {14, "Canada"}, {18, "D4"}});
    if (HasFatalFailure()) return;
    race.cat(1).CatBibList = "7,8";
    race.cat(1).CatRacers = 2;
    EXPECT_TRUE(output.gmsOffered());

    ui.buttonAnswers = {2, 1, 0, 1};  // Preliminary; event confirmed; then the renamed file: Okay, again
    input("0");
    input("3");
    input("x");
    input("1");
    savedAs = dir.file("renamed.csv");
    size_t before = ui.messages().size();
    // The first save names another file: refused; the operator then cancels.
    output.Okay(outputoption::Gms);
    EXPECT_TRUE(standingsSent.empty()) << "nothing was written";
    Lines m = ui.messages();
    ASSERT_EQ(m.size(), before + 2);
    EXPECT_EQ(m[before], "Must Enter 1 though 9");
    EXPECT_EQ(m[before + 1], "Category Number must be Numeric");
    EXPECT_EQ(ui.questions().back(),
              "File Name can not be changed - Only the location where it is to be Saved - Retry");

    // The question of preliminary or final results cancelled: nothing more is asked.
    ui.shown.clear();
    ui.buttonAnswers = {0};
    output.Okay(outputoption::Gms);
    EXPECT_TRUE(ui.ofKind("input").empty());
    EXPECT_EQ(ui.shown.size(), 1u);

    // The event number is one digit; the category number up to four, whole.
    ui.shown.clear();
    ui.buttonAnswers = {2};
    output.Okay(outputoption::Gms);  // the event number's box cancelled
    EXPECT_EQ(ui.lastInput.box.prompt, "Enter the Event Number for these times");
    EXPECT_EQ(ui.lastInput.fieldLength, 1);
    EXPECT_EQ(ui.lastInput.decimals, 0);

    ui.buttonAnswers = {2, 1};
    input("3");
    input("1");
    savedAs = dir.file("Spring Prelim Run 1.csv");
    output.Okay(outputoption::Gms);
    EXPECT_EQ(ui.lastInput.box.prompt, "Please Enter Category Number to Dump Out");
    EXPECT_EQ(ui.lastInput.fieldLength, 4);
    EXPECT_EQ(ui.lastInput.decimals, 0);
    EXPECT_EQ(proposals.back(), "Spring Prelim Run 1.csv");
    EXPECT_EQ(lines(savedAs),
              (Lines{"EXISTID,EVT_1C,GAM_TYP,GAM_DEL,EVT_3PD,EVT_3PS", "E-1007,GS-3,Athlete,Canada,D4,   65.10"}));
    // Bib 8 was not in the GMS file: reported and skipped.
    EXPECT_EQ(ui.messages().at(ui.messages().size() - 2), "Bib < 8 > Not found in original GMS Import - Skipping Bib");
    EXPECT_EQ(ui.messages().back(), "Output Complete");
    EXPECT_EQ(standingsSent, std::vector<int>{1}) << "the category's live standings follow the output";

    // The same file again, now a second name of a file elsewhere, then a link
    // to the race's racer file beside it: each refused with its name, neither
    // file it leads to changed, nothing said to be complete.
    TempDir elsewhere;
    const std::string kept = "export PATH=/usr/bin\n";
    TempDir::writeFile(elsewhere.file("second"), kept);
    const std::string racers = racerFilePath(race.RaceFilePath);
    const std::string racerBytes = TempDir::readFile(racers);
    for (const bool hard : {true, false}) {
        std::filesystem::remove(savedAs);
        if (hard)
            std::filesystem::create_hard_link(elsewhere.file("second"), savedAs);
        else
            std::filesystem::create_symlink(std::filesystem::path(racers).filename(), savedAs);
        ui.shown.clear();
        ui.buttonAnswers = {2, 1};
        input("3");
        input("1");
        output.Okay(outputoption::Gms);
        bool named = false;
        for (const auto& said : ui.messages()) named = named || said.find(savedAs) != std::string::npos;
        EXPECT_TRUE(named) << hard;
        for (const auto& said : ui.messages()) EXPECT_NE(said, "Output Complete") << hard;
        EXPECT_EQ(TempDir::readFile(elsewhere.file("second")), kept);
        EXPECT_EQ(TempDir::readFile(racers), racerBytes);
    }
}

// The category asked for the GMS results is one of the race's: its last
// is taken, one past it and 0 are refused with their message.
TEST_F(OutputTest, TheGmsCategoryIsOneOfTheRacesUpToItsLast) {
    importGmsRacerSeven();
    if (HasFatalFailure()) return;
    race.NumCats = 1;
    ui.shown.clear();
    ui.buttonAnswers = {2, 1};  // Preliminary; event confirmed
    for (const char* typed : {"3", "2", "0", "1"}) input(typed);
    savedAs = dir.file("Spring Prelim Run 1.csv");
    output.Okay(outputoption::Gms);
    const Lines m = ui.messages();
    EXPECT_EQ(std::count(m.begin(), m.end(), "No Such Category"), 2);
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back(), "Output Complete");
    EXPECT_EQ(lines(savedAs).size(), 2u);  // the heading and racer 7
}

// The category's GMS table given a second name of a file elsewhere: the
// output is refused in an error box that names the file, and nothing is said
// complete. A FIFO planted at its journal's name is never opened (SQLite
// keeps its journals beside a working copy in a folder of the program's
// own): the output is written and the FIFO stays as it was.
TEST_F(OutputTest, AGmsTableWithASecondNameIsRefusedByNameAndAFifoAtItsJournalIsNeverOpened) {
    ::alarm(60);  // a FIFO waited on ends the test instead of holding it
    importGmsRacerSeven();
    if (HasFatalFailure()) return;
    const std::string table = dir.file("Spring-C1.GMS");
    TempDir elsewhere;
    const std::string second = elsewhere.file("second");
    std::filesystem::create_hard_link(table, second);
    const std::string secondBytes = TempDir::readFile(second);
    for (const std::string& planted : {table, table + "-journal"}) {
        SCOPED_TRACE(planted);
        const bool refused = planted == table;
        if (!refused) {
            std::filesystem::remove(second);
            ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
        }
        ui.shown.clear();
        ui.buttonAnswers = {2, 1};  // Preliminary; event confirmed
        input("3");
        input("1");
        savedAs = dir.file("Spring Prelim Run 1.csv");
        output.Okay(outputoption::Gms);
        bool named = false;
        for (const auto& said : ui.messages()) named = named || said.find("\"" + planted + "\"") != std::string::npos;
        bool complete = false;
        for (const auto& said : ui.messages()) complete = complete || said == "Output Complete";
        if (refused) {
            EXPECT_TRUE(named) << ::testing::PrintToString(ui.messages());
            EXPECT_FALSE(complete);
            EXPECT_FALSE(std::filesystem::exists(savedAs));
            EXPECT_EQ(TempDir::readFile(second), secondBytes);
        } else {
            EXPECT_FALSE(named) << ::testing::PrintToString(ui.messages());
            EXPECT_TRUE(complete) << ::testing::PrintToString(ui.messages());
            EXPECT_EQ(lines(savedAs).size(), 2u);  // the heading and racer 7
            EXPECT_TRUE(std::filesystem::is_fifo(planted));
        }
    }
    ::alarm(0);
}

// Final times of run 2 for a padded category: the final columns, the run-2
// file name, the table searched by the bib less the pad, the category asked
// until it is one of the race's; a category without racers gives the
// header alone and no standings.
TEST_F(OutputTest, GmsFinalTimesOfRunTwoForAPaddedCategory) {
    race.cat(1).CatBibPad = 100;
    race.cat(1).CatBibList = "101-120";
    importGmsLine({{2, "E-1007"},
                   {3, "GS-3"},
                   {8, "Lee  Ann"},
                   {11, "Athlete"},
                   {12, "7"},
                   {14, "Canada"},
                   {18, "D4"},
                   {22, "F2"}});
    if (HasFatalFailure()) return;
    RacerRec r = racer(107);
    r.E1Sec = "00065.10 ";
    r.E2Sec = "00066.25 ";
    r.Stat1 = r.Stat2 = "   ";
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 107, r); }).ok());
    race.cat(1).CatBibList = "107";
    race.cat(1).CatRacers = 1;
    race.CurRun = 2;

    ui.buttonAnswers = {1, 1, 1};  // Final; event confirmed; no GMS data for category 2: Okay, asked again
    input("5");
    input("0");
    input(std::to_string(race.NumCats + 1));
    input("2");
    input("1");
    savedAs = dir.file("Spring Final Run 2.csv");
    const size_t before = ui.messages().size();
    output.Okay(outputoption::Gms);
    ASSERT_FALSE(proposals.empty()) << "no file was offered";
    EXPECT_EQ(proposals.back(), "Spring Final Run 2.csv");
    const Lines m = ui.messages();
    ASSERT_GE(m.size(), before + 3);
    EXPECT_EQ(m[before], "No Such Category");
    EXPECT_EQ(m[before + 1], "No Such Category");
    EXPECT_EQ(m.back(), "Output Complete");
    int noData = 0;
    for (const auto& q : ui.questions())
        noData += q == "There is no GMS data for this category - Re-enter Category Number";
    EXPECT_EQ(noData, 1);
    EXPECT_EQ(lines(savedAs),
              (Lines{"EXISTID,EVT_1C,GAM_TYP,GAM_DEL,EVT_5FD,EVT_5FS", "E-1007,GS-3,Athlete,Canada,F2,  131.35"}));
    EXPECT_EQ(standingsSent, std::vector<int>{1});

    // No racer in the category: the header alone, and no standings to refresh.
    race.cat(1).CatRacers = 0;
    ui.buttonAnswers = {1, 1};
    input("5");
    input("1");
    output.Okay(outputoption::Gms);
    EXPECT_EQ(lines(savedAs), (Lines{"EXISTID,EVT_1C,GAM_TYP,GAM_DEL,EVT_5FD,EVT_5FS"}));
    EXPECT_EQ(ui.messages().back(), "Output Complete");
    EXPECT_EQ(standingsSent, std::vector<int>{1});
}

}  // namespace
}  // namespace vexal::test
