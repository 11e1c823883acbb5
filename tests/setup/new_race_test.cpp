// The new-race wizard end to end, over real files in a temporary folder.

#include <filesystem>
#include <iterator>

#include "common/path_routines.h"
#include "file_view.h"
#include "racefiles/racer_rec.h"
#include "reports/timing_log.h"
#include "setup_fixture.h"
#include "support/fixture_pass.h"

namespace vexal::test {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t Rec = 1280;
// Where the racer record's fields stand, from the program's own layout.
constexpr std::size_t RacerSize = RacerRec::kSize;
constexpr std::size_t VersionAt = RacerRec::kVersionAt;
const std::size_t NameAt = static_cast<std::size_t>(racerRecField("Name").offset);

class NewRaceTest : public SetupTest {};

TEST_F(NewRaceTest, IndividualRaceOfOneRunWritesHeaderCategoriesRacersAndAnEmptyLog) {
    race.LivePcAddress = "10.0.0.9";  // the race open before
    chooseNewRace("GS.cfg");
    scriptIndividualRace("GS", 1, 3);
    view.categoryScripts = {addRanges({{1, 20}, {31, 40}}), addRanges({{21, 30}}), addRanges({{101, 110}})};
    for (int c = 0; c < 3; ++c) scriptPlainCategory();

    ASSERT_TRUE(setup.NewRace(made));

    EXPECT_EQ(race.NumCats, 3);
    EXPECT_EQ(race.RaceType, 1);
    EXPECT_EQ(race.RunsInRace, "1");
    EXPECT_EQ(race.LivePcAddress, "") << "no live-timing manager: no address";
    EXPECT_TRUE(setup.flags.NewRaceOpen) << "the race is confirmed only by OK on the review";
    EXPECT_EQ(view.categoryOpenings, 3);
    EXPECT_TRUE(ui.buttonAnswers.empty() && ui.inputAnswers.empty() && ui.listAnswers.empty());

    FileView cfg(race.RaceFilePath);
    ASSERT_EQ(cfg.size(), 1280u + 3u * 3840u);
    EXPECT_EQ(cfg.text(1276, 4), "V010");
    EXPECT_EQ(cfg.i16(107), 1);  // individual start without intermediates
    EXPECT_EQ(cfg.i16(135), 1);  // categories created
    EXPECT_EQ(cfg.i16(137), 3);  // three categories
    EXPECT_EQ(cfg.i16(141), 0);  // no current category
    EXPECT_EQ(cfg.i16(145), 0);  // one course
    EXPECT_EQ(cfg.f64(91), 5.0);
    EXPECT_DOUBLE_EQ(cfg.f64(99), 0.3);
    EXPECT_EQ(cfg.f64(111), 30.0);
    EXPECT_EQ(cfg.f64(119), 70.0);
    EXPECT_EQ(cfg.f64(127), 45.0);
    EXPECT_EQ(cfg.text(761, 1), " ");  // not yet confirmed
    EXPECT_EQ(cfg.text(762, 1), "0");
    EXPECT_EQ(cfg.text(763, 2), "GS");
    EXPECT_EQ(cfg.text(765, 1), "1");

    struct CatRow {
        int cat;
        int racers;
        std::string list;
    };
    for (const CatRow& c : {CatRow{1, 30, ",1-20,31-40,"}, CatRow{2, 10, ",21-30,"}, CatRow{3, 10, ",101-110,"}}) {
        SCOPED_TRACE(c.cat);
        EXPECT_EQ(cfg.i16(FileView::at(3 * c.cat - 1, Rec, 0)), c.racers);
        EXPECT_EQ(cfg.i16(FileView::at(3 * c.cat - 1, Rec, 2)), 0);  // no pad
        EXPECT_EQ(cfg.text(FileView::at(3 * c.cat - 1, Rec, 4), 1254), padded(c.list, 1254));
        for (int course = 0; course < 2; ++course) {
            EXPECT_EQ(cfg.text(FileView::at(3 * c.cat + course, Rec, 404), 10), "NONE      ");
            EXPECT_EQ(cfg.text(FileView::at(3 * c.cat + course, Rec, 414), 1), "N");
        }
    }

    FileView vxl(ChangeExt(race.RaceFilePath, "VXL"));
    ASSERT_EQ(vxl.size(), 999u * RacerSize);
    for (int r = 1; r <= 999; ++r) ASSERT_EQ(vxl.text(FileView::at(r, RacerSize, VersionAt), 4), "V003") << r;
    struct Placeholder {
        int bib;
        std::string start, cat;
    };
    for (const Placeholder& p :
         {Placeholder{1, "  1", "  1"}, Placeholder{20, " 20", "  1"}, Placeholder{31, " 21", "  1"},
          Placeholder{40, " 30", "  1"}, Placeholder{25, "  5", "  2"}, Placeholder{101, "  1", "  3"}}) {
        SCOPED_TRACE(p.bib);
        std::string bib4 = std::string(4 - std::to_string(p.bib).size(), ' ') + std::to_string(p.bib);
        EXPECT_EQ(vxl.text(FileView::at(p.bib, RacerSize, 0), 3), p.start);
        EXPECT_EQ(vxl.text(FileView::at(p.bib, RacerSize, 6), 3), p.cat);
        EXPECT_EQ(vxl.text(FileView::at(p.bib, RacerSize, 9), 4), bib4);
        EXPECT_EQ(vxl.text(FileView::at(p.bib, RacerSize, NameAt), 30), padded("Racer " + bib4, 30));
    }
    // A bib in no category keeps the blank record.
    EXPECT_EQ(vxl.text(FileView::at(50, RacerSize, 0), 43), std::string(43, ' '));
    EXPECT_EQ(vxl.text(FileView::at(50, RacerSize, 77), 10), "01.0000000");
    EXPECT_EQ(vxl.f64(FileView::at(50, RacerSize, 87)), -1.0);
    EXPECT_EQ(vxl.i16(FileView::at(50, RacerSize, 901)), 1000);

    // The log exists and is empty; the first line logged is its first line.
    const std::string log = ChangeExt(race.RaceFilePath, "log");
    ASSERT_TRUE(fs::exists(log));
    EXPECT_EQ(fs::file_size(log), 0u);
    ASSERT_TRUE(test::inPass([&] { return LogLine(race.RaceFilePath, "START OF TIMING"); }).ok());
    EXPECT_EQ(TempDir::readFile(log), "START OF TIMING\r\n");
}

TEST_F(NewRaceTest, TwoRunRaceWithIntermediatesIsConfirmedByOk) {
    chooseNewRace("SL.cfg");
    // A race with intermediates is timed on one course: its display board
    // stays as it is.
    race.DspBoard.Width = 24;
    race.DspBoard.CourseBoards = 0;
    steps[1] = steps[2] = true;
    scriptIndividualRace("SL", 2, 2, true);
    view.categoryScripts = {addRanges({{1, 60}}), addRanges({{61, 75}})};
    scriptPlainCategory();
    scriptPlainCategory();

    ASSERT_TRUE(setup.NewRace(made));
    EXPECT_FALSE(menuFree) << "the menu waits while the review is open";
    EXPECT_EQ(race.RaceType, 2);
    EXPECT_EQ(race.DspBoard.Width, 24);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(race.RunsInRace, "2");
    const auto& rows = setup.parms.rows;
    EXPECT_EQ(rows[2].caption, "This Race will be a < 2 Run >");
    EXPECT_EQ(rows[2].text, "SL");
    EXPECT_TRUE(rows[2].locked);
    EXPECT_EQ(rows[1].text, "Yes");
    EXPECT_EQ(rows[12].text, "2");
    EXPECT_TRUE(setup.parms.buttonsVisible);
    for (int r : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12}) EXPECT_TRUE(rows[r].visible) << r;
    EXPECT_FALSE(rows[9].visible);
    EXPECT_FALSE(rows[11].visible);

    steps = {};
    ASSERT_TRUE(setup.parms.Ok());
    EXPECT_TRUE(menuFree);
    EXPECT_TRUE(steps[1] && steps[2]) << "the menu steps saved at load come back";
    EXPECT_FALSE(setup.flags.NewRaceOpen);
    EXPECT_EQ(view.parmsClosed, 1);
    FileView cfg(race.RaceFilePath);
    EXPECT_EQ(cfg.size(), 1280u + 2u * 3840u);
    EXPECT_EQ(cfg.text(761, 1), "Y");
    EXPECT_EQ(cfg.i16(107), 2);
    EXPECT_EQ(cfg.text(765, 1), "2");
    EXPECT_EQ(cfg.i16(137), 2);
    EXPECT_EQ(cfg.i16(FileView::at(5, Rec, 0)), 15);
    EXPECT_EQ(cfg.text(FileView::at(5, Rec, 4), 8), ",61-75, ");
}

TEST_F(NewRaceTest, CancelOnTheReviewRemovesExactlyTheFilesItCreated) {
    // Another race whose name starts with this one's, and a file of the
    // operator's that the set-up never made.
    for (const char* other : {"GS.Men.cfg", "GS.Men.VXL", "GS.Men.log", "GS.bak"})
        TempDir::writeFile(dir.file(other), "keep");
    chooseNewRace("GS.cfg");
    scriptIndividualRace("GS", 1, 1);
    view.categoryScripts = {addRanges({{1, 10}})};
    scriptPlainCategory();
    ASSERT_TRUE(setup.NewRace(made));
    // The set-up made these four files and no other: the race file, the
    // racer file, the timing log and the race's pass journal.
    for (const char* made : {"GS.cfg", "GS.VXL", "GS.log", "GS.VXJ"}) EXPECT_TRUE(fs::exists(dir.file(made))) << made;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 8);

    setup.parms.mouseDownCancel();
    setup.parms.Cancel();

    for (const char* gone : {"GS.cfg", "GS.VXL", "GS.log", "GS.VXJ"}) EXPECT_FALSE(fs::exists(dir.file(gone))) << gone;
    for (const char* other : {"GS.Men.cfg", "GS.Men.VXL", "GS.Men.log", "GS.bak"}) {
        ASSERT_TRUE(fs::exists(dir.file(other))) << other;
        EXPECT_EQ(TempDir::readFile(dir.file(other)), "keep");
    }
    EXPECT_TRUE(race.RaceFilePath.empty());
    EXPECT_EQ(captionsCleared, 1);
    EXPECT_TRUE(menuFree);
    EXPECT_EQ(view.parmsClosed, 1);
}

TEST_F(NewRaceTest, GivingUpAQuestionEndsTheWizardAndItsFilesGoOnDiscard) {
    TempDir::writeFile(dir.file("DH.Ladies.cfg"), "keep");
    chooseNewRace("DH.cfg");
    ui.pick("DH");
    ui.button(0);  // Cancel on the number of runs
    EXPECT_FALSE(setup.NewRace(made));
    EXPECT_EQ(view.parmsClosed, 1);
    EXPECT_TRUE(menuFree);
    EXPECT_TRUE(fs::exists(dir.file("DH.VXL")));

    setup.discardNewRace();
    EXPECT_FALSE(fs::exists(dir.file("DH.cfg")));
    EXPECT_FALSE(fs::exists(dir.file("DH.VXL")));
    EXPECT_FALSE(fs::exists(dir.file("DH.log")));
    EXPECT_FALSE(fs::exists(dir.file("DH.VXJ")));
    EXPECT_TRUE(fs::exists(dir.file("DH.Ladies.cfg")));
    EXPECT_TRUE(race.RaceFilePath.empty());
}

// Cancel on the discipline list, the first question, ends the wizard: the
// number of runs is never asked.
TEST_F(NewRaceTest, CancelOnTheDisciplineAsksNothingMore) {
    chooseNewRace("DH.cfg");
    ui.listAnswers.push_back(std::nullopt);
    ui.button(1);  // would answer "1 Run" if it were asked
    EXPECT_FALSE(setup.NewRace(made));
    EXPECT_EQ(ui.buttonAnswers.size(), 1u);
    EXPECT_TRUE(ui.ofKind("button").empty());
    EXPECT_EQ(view.parmsClosed, 1);
    EXPECT_TRUE(menuFree);
}

// A racer file that cannot be written is told in the error box, naming the
// file, before any question of the wizard.
TEST_F(NewRaceTest, ARacerFileThatCannotBeWrittenIsToldNamingIt) {
    chooseNewRace("DH.cfg");
    fs::create_directory(dir.file("DH.VXL"));  // a folder stands where the racer file goes
    ui.button(0);                              // the error box: go on
    ui.listAnswers.push_back(std::nullopt);    // then Cancel on the discipline
    EXPECT_FALSE(setup.NewRace(made));
    const std::vector<ShownBox> boxes = ui.ofKind("button");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("DH.VXL"), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(fs::is_directory(dir.file("DH.VXL")));
    EXPECT_TRUE(ui.buttonAnswers.empty());
}

TEST_F(NewRaceTest, TypedAnswersOutOfRangeOrEmptyAreAskedAgain) {
    chooseNewRace("SG.cfg");
    ui.pick("SG");
    ui.button(1);
    ui.pick(text(setupText::IndividualStart));
    ui.button(1);
    ui.button(1);
    ui.input("");         // blank: "Entry can not be Blank", asked again
    ui.input("0:00.00");  // zero: asked again without a message
    ui.input("45.00");
    ui.input("2:00.00");
    ui.input("1:00.00");
    ui.input("0");  // start delay 0: asked again
    ui.input("2.5");
    ui.input("0");  // finish delay 0 is accepted
    ui.button(1);
    ui.input("0");  // no categories: refused
    ui.input("1");
    view.categoryScripts = {addRanges({{1, 5}})};
    scriptPlainCategory();

    ASSERT_TRUE(setup.NewRace(made));
    EXPECT_EQ(race.StartInterval, 45.0);
    EXPECT_EQ(race.MaxOnCourse, 120.0);
    EXPECT_EQ(race.StartDelay, 2.5);
    EXPECT_EQ(race.FinishDelay, 0.0);
    EXPECT_EQ(setup.parms.rows[7].text, "2.50");
    const auto msgs = ui.messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0], "Entry can not be Blank");
    EXPECT_EQ(msgs[1], "Entry must be Greater than 0");
    EXPECT_EQ(ui.ofKind("input").size(), 10u) << "each refused answer is asked once more";
}

TEST_F(NewRaceTest, EscOnACategoryAsksNothingAgainAndDropsTheUnfinishedCategories) {
    chooseNewRace("AC.cfg");
    scriptIndividualRace("AC", 1, 3);
    view.categoryScripts = {addRanges({{1, 10}}), pressEsc(), addRanges({{21, 30}})};
    scriptPlainCategory();
    scriptPlainCategory();

    ASSERT_TRUE(setup.NewRace(made));
    EXPECT_EQ(view.categoryOpenings, 3) << "the wizard goes on with the next category after Esc";
    EXPECT_EQ(view.categoryHeadings[1], "For Category 2");
    EXPECT_EQ(view.categoryHeadings[2], "For Category 3");
    int forerunnerQuestions = 0;
    for (const auto& q : ui.questions())
        if (q.find("FORERUNNER Category") != std::string::npos && q.rfind("Is Category", 0) == 0) ++forerunnerQuestions;
    EXPECT_EQ(forerunnerQuestions, 2) << "category 1 is not asked again after the Esc";
    // Category 2 was never finished: it and every category after it are left out.
    EXPECT_EQ(race.NumCats, 1);
    EXPECT_EQ(setup.parms.rows[12].text, "1");
    FileView cfg(race.RaceFilePath);
    EXPECT_EQ(cfg.i16(137), 1);
    FileView vxl(ChangeExt(race.RaceFilePath, "VXL"));
    EXPECT_EQ(vxl.text(FileView::at(21, RacerSize, NameAt), 30), std::string(30, ' '));
}

TEST_F(NewRaceTest, ParallelRaceAsksAgainForANumberOfRacesTheListCanHoldAndStopsWhenNoneIsDefined) {
    std::vector<int> asked;
    setupParallelRace = [&](int races) {
        asked.push_back(races);
        return -1;  // the operator left the races' set-up
    };
    chooseNewRace("PSL.cfg");
    TempDir::writeFile(dir.file("PSL.PRS"), "old pairs");
    ui.pick("SL");
    ui.button(1);
    ui.pick(text(setupText::DualStart));
    ui.button(1);  // not a para event
    for (const char* a : {"30.00", "1:10.00", "0:45.00", "5.00", ".3"}) ui.input(a);
    ui.pick(text(setupText::DualTypeBase + 1));
    ui.input("");
    ui.input("0");
    ui.input("50");
    ui.input("2");

    EXPECT_FALSE(setup.NewRace(made)) << "no parallel race was defined: nothing is reported as created";
    const auto msgs = ui.messages();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0], "Entry can not be Blank");
    EXPECT_EQ(msgs[1], "Entry must be Greater than 0");
    // A numbered text, as every message the operator sees.
    EXPECT_EQ(msgs[2], "A race file holds at most 49 Parallel Races - enter fewer Races");
    EXPECT_EQ(asked, std::vector<int>{2});
    EXPECT_EQ(race.DualType, 1);
    EXPECT_EQ(race.ParRound, -1);
    EXPECT_FALSE(fs::exists(dir.file("PSL.PRS")));
    EXPECT_EQ(view.parmsClosed, 1);
}

TEST_F(NewRaceTest, ParallelRaceDefinedByItsSetUpIsATwoCourseRace) {
    int asked = 0;
    setupParallelRace = [&](int races) {
        asked = races;
        // No categories while the races are defined, and the first race is
        // offered the bibs from 1 on.
        EXPECT_EQ(race.CatsCreated, 0);
        EXPECT_EQ(setup.flags.NextStartBib, 1);
        race.NumCats = static_cast<std::int16_t>(2 * races);
        setup.resetCategories(race.NumCats);
        for (int c = 1; c <= race.NumCats; ++c) {
            race.cat(c).CatBibPad = 0;
            race.cat(c).CatBibList = c == 1 ? ",2,4," : c == 2 ? ",1,3," : "";
        }
        return 0;
    };
    chooseNewRace("PGS.cfg");
    // One display board for two courses cannot show both: it is set aside.
    race.DspBoard.Width = 24;
    race.DspBoard.CourseBoards = 0;
    ui.pick("GS");
    ui.button(1);
    ui.pick(text(setupText::DualStart));
    ui.button(1);
    for (const char* a : {"30.00", "1:10.00", "0:45.00", "5.00", ".3"}) ui.input(a);
    ui.pick(text(setupText::DualTypeBase + 3));
    ui.input("1");

    ASSERT_TRUE(setup.NewRace(made));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(race.DspBoard.Width, 0);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].substr(0, 20), text(setupText::TwoBoardsRequired).substr(0, 20));
    // The discipline was picked from the list of disciplines.
    const auto lists = ui.ofKind("list");
    ASSERT_FALSE(lists.empty());
    const auto& offered = lists.front().buttons;
    for (const char* d : {"SL", "GS", "SG", "DH"}) {
        bool found = false;
        for (const auto& o : offered) found = found || TrimStr(StripHotKeys(o)) == d;
        EXPECT_TRUE(found) << d;
    }
    // The discipline, the start method and the kind of dual race are each
    // offered with no entry chosen: the operator picks every one himself.
    ASSERT_EQ(lists.size(), 3u);
    for (const auto& list : lists) EXPECT_LE(list.defaultButton, 0) << list.text;
    EXPECT_EQ(race.TwoCourseRace, 1);
    EXPECT_EQ(race.DualType, 3);
    EXPECT_EQ(race.CatsCreated, 1);
    EXPECT_EQ(setup.parms.rows[9].text, text(setupText::DualTypeBase + 3));
    EXPECT_EQ(setup.parms.rows[12].text, "1");  // the number of parallel races
    // A parallel race is never asked for live results: they stay off.
    EXPECT_FALSE(race.LiveLinkOn);
    // A race of the first round has no pairs of racers to count yet.
    EXPECT_EQ(race.ParRound, 1);
    EXPECT_EQ(race.PairRacers, 0);
    FileView cfg(race.RaceFilePath);
    EXPECT_EQ(cfg.i16(145), 1);
    EXPECT_EQ(cfg.i16(FileView::at(2, Rec, 0)), 2);
}

TEST_F(NewRaceTest, SkiCrossLadderCreatesOneCategoryOfBibsOneToHundredWithoutFurtherQuestions) {
    chooseNewRace("SX.cfg");
    ui.pick("SX");
    ui.button(1);  // one run
    ui.button(1);  // LADDER
    ASSERT_TRUE(setup.NewRace(made));
    EXPECT_EQ(errors.ErrFlag, -1) << "the race choice's signal for a ladder race";
    EXPECT_EQ(ui.questions().size(), 2u);
    EXPECT_EQ(race.NumCats, 1);
    EXPECT_EQ(race.cat(1).CatBibList, ",1-100,");
    EXPECT_EQ(race.cat(1).CatRacers, 100);
    FileView vxl(ChangeExt(race.RaceFilePath, "VXL"));
    EXPECT_EQ(vxl.text(FileView::at(100, RacerSize, NameAt), 30), padded("Racer  100", 30));
    EXPECT_EQ(vxl.text(FileView::at(101, RacerSize, NameAt), 30), std::string(30, ' '));
}

TEST_F(NewRaceTest, SkiCrossTimedAsAQualificationRaceSkipsStartMethodAndIntermediates) {
    chooseNewRace("SXQ.cfg");
    ui.pick("SX");
    ui.button(2);  // two runs
    ui.button(2);  // TIME
    ui.button(1);  // not a para event
    for (const char* a : {"30.00", "1:10.00", "0:45.00", "5.00", ".3"}) ui.input(a);
    ui.button(1);
    ui.input("1");
    view.categoryScripts = {addRanges({{1, 40}})};
    scriptPlainCategory();
    ASSERT_TRUE(setup.NewRace(made));
    EXPECT_EQ(race.RaceType, 1);
    EXPECT_EQ(setup.parms.rows[0].text, text(setupText::IndividualStart));
    EXPECT_EQ(setup.parms.rows[1].text, "No");
    EXPECT_EQ(errors.ErrFlag, 0);
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

// Every road out of a new race's review ends the new race: OK, Cancel, Esc,
// the ladder it goes on to, the race parameters opened from the menu, and
// the next new race. Only Cancel takes its files away; after any road a
// discard finds nothing left to take.
TEST_F(NewRaceTest, EveryRoadOutOfTheReviewEndsTheNewRace) {
    enum class Road { Ok, Cancel, Esc, Ladder, EditParameters, NextNewRace };
    const struct {
        const char* name;
        Road road;
        bool filesStay;
    } cases[] = {
        {"OK", Road::Ok, true},         {"CANCEL", Road::Cancel, false},      {"ESC", Road::Esc, true},
        {"LADDER", Road::Ladder, true}, {"EDIT", Road::EditParameters, true}, {"NEXT", Road::NextNewRace, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".cfg";
        chooseNewRace(name);
        scriptIndividualRace("GS", 1, 1);
        view.categoryScripts = {addRanges({{1, 10}})};
        scriptPlainCategory();
        ASSERT_TRUE(setup.NewRace(made));
        ASSERT_TRUE(setup.newRaceOpen());
        ASSERT_TRUE(setup.flags.NewRaceOpen);
        const std::vector<std::string> files = {dir.file(name), ChangeExt(dir.file(name), "VXL"),
                                                ChangeExt(dir.file(name), "log")};
        for (const auto& f : files) ASSERT_TRUE(fs::exists(f)) << f;
        switch (c.road) {
            case Road::Ok:
                EXPECT_TRUE(setup.parms.Ok());
                break;
            case Road::Cancel:
                setup.parms.mouseDownCancel();
                setup.parms.Cancel();
                break;
            case Road::Esc:
                setup.parms.escapePressed();
                break;
            case Road::Ladder:
                setup.closeNewRaceReview();
                break;
            case Road::EditParameters:
                setup.EditRaceParameters();
                break;
            case Road::NextNewRace: {
                chooseNewRace("OTHER.cfg");
                ui.pick("DH");
                ui.button(0);  // Cancel on the number of runs
                EXPECT_FALSE(setup.NewRace(made));
                setup.discardNewRace();
                EXPECT_FALSE(fs::exists(dir.file("OTHER.cfg")));
                break;
            }
        }
        EXPECT_FALSE(setup.newRaceOpen());
        EXPECT_FALSE(setup.flags.NewRaceOpen);
        for (const auto& f : files) EXPECT_EQ(fs::exists(f), c.filesStay) << f;
        if (c.road != Road::EditParameters) {
            EXPECT_FALSE(setup.parms.loaded);
        }
        setup.parms.Unload();
        setup.discardNewRace();
        for (const auto& f : files) EXPECT_EQ(fs::exists(f), c.filesStay) << f << " after a later discard";
    }
}

// A number of categories that is no number above 0, typed at the review,
// is answered and left for the operator to put right: the new race, its
// files and its review stay, and an OK with a good number then keeps it.
TEST_F(NewRaceTest, NoCategoriesAtTheReviewIsRefusedAndTheNewRaceStays) {
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {{"0", "Entry must be Greater than 0"}, {"", "ENTRY ABORTED BY OPERATOR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        const std::string name = std::string("CATS") + (c.typed[0] == 0 ? "E" : c.typed) + ".cfg";
        chooseNewRace(name);
        scriptIndividualRace("GS", 1, 1);
        view.categoryScripts = {addRanges({{1, 10}})};
        scriptPlainCategory();
        ASSERT_TRUE(setup.NewRace(made));
        const std::vector<std::string> files = {dir.file(name), ChangeExt(dir.file(name), "VXL"),
                                                ChangeExt(dir.file(name), "log")};
        ui.shown.clear();
        setup.parms.setText(12, c.typed);
        setup.parms.mouseDownOk();
        EXPECT_FALSE(setup.parms.Ok());
        EXPECT_EQ(ui.messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(setup.parms.loaded);
        EXPECT_TRUE(setup.newRaceOpen());
        for (const auto& f : files) EXPECT_TRUE(fs::exists(f)) << f;
        EXPECT_EQ(race.RaceFilePath, dir.file(name));
        setup.parms.setText(12, "1");
        EXPECT_TRUE(setup.parms.Ok());
        for (const auto& f : files) EXPECT_TRUE(fs::exists(f)) << f;
        EXPECT_EQ(race.ParmsConfirmed, "Y");
    }
}

// Files of the race's name that were there before the new race (the log
// and racer file of a race whose race file is gone) are never deleted when
// the new race is given up: only what it made goes.
TEST_F(NewRaceTest, GivingUpDeletesNoFileThatWasThereBefore) {
    TempDir::writeFile(dir.file("GS.log"), "an old log");
    TempDir::writeFile(dir.file("GS.VXL"), "old racers");
    chooseNewRace("GS.cfg");
    scriptIndividualRace("GS", 1, 1);
    view.categoryScripts = {addRanges({{1, 10}})};
    scriptPlainCategory();
    ASSERT_TRUE(setup.NewRace(made));
    setup.parms.mouseDownCancel();
    setup.parms.Cancel();
    EXPECT_FALSE(fs::exists(dir.file("GS.cfg")));
    EXPECT_TRUE(fs::exists(dir.file("GS.log")));
    EXPECT_TRUE(fs::exists(dir.file("GS.VXL")));
    EXPECT_TRUE(race.RaceFilePath.empty());
}

// The parallel races entered again during the review (their number
// changed) leave the race a new race: Cancel still takes away every file
// it made, the race list and pairing file among them.
TEST_F(NewRaceTest, RacesEnteredAgainOnTheReviewLeaveItANewRace) {
    auto define = [&](int races) {
        EXPECT_TRUE(setup.flags.NewRaceOpen);
        race.NumCats = static_cast<std::int16_t>(2 * races);
        setup.resetCategories(race.NumCats);
        for (int c = 1; c <= race.NumCats; ++c) {
            race.cat(c).CatBibPad = 0;
            race.cat(c).CatBibList = c % 2 == 1 ? ",2,4," : ",1,3,";
        }
        TempDir::writeFile(ChangeExt(race.RaceFilePath, "PAR"), "races");
        TempDir::writeFile(ChangeExt(race.RaceFilePath, "PRS"), "pairs");
        return 0;
    };
    setupParallelRace = define;
    chooseNewRace("PGS.cfg");
    ui.pick("GS");
    ui.button(1);
    ui.pick(text(setupText::DualStart));
    ui.button(1);
    for (const char* a : {"30.00", "1:10.00", "0:45.00", "5.00", ".3"}) ui.input(a);
    ui.pick(text(setupText::DualTypeBase + 1));
    ui.input("1");
    ASSERT_TRUE(setup.NewRace(made));

    ui.button(2);  // Yes: the races are entered again
    EXPECT_TRUE(setup.parms.ParmsChangeCats(2));
    EXPECT_TRUE(setup.flags.NewRaceOpen);
    EXPECT_TRUE(setup.newRaceOpen());
    setup.parms.mouseDownCancel();
    setup.parms.Cancel();
    for (const char* ext : {"cfg", "VXL", "log", "PAR", "PRS"})
        EXPECT_FALSE(fs::exists(ChangeExt(dir.file("PGS.cfg"), ext))) << ext;
}

}  // namespace
}  // namespace vexal::test
