// The race-parameters form opened from the menu and during a new race's
// review: which rows show, the leave rules, and OK storing all or nothing.

#include <filesystem>

#include "common/text_routines.h"
#include "file_view.h"
#include "setup_fixture.h"

namespace vexal::test {
namespace {

// Drives the race-parameters form as a user would: a race is saved and opened, or built through a
// scripted NewRace, then rows are typed into, left, and ended with OK, Esc or Cancel. Leaving a
// row applies its own rule to the race at once, while OK checks the rows and stores them together
// or not at all. The tests read the outcome from the form, the shared race record, the header on
// disk and the flag that frees the menu's steps. Answers to questions are queued before the call
// that asks them.
class RaceParmsFormTest : public SetupTest {
protected:
    // A reference to the form that setup itself opens, so the tests act on the same rows that
    // EditRaceParameters fills.
    RaceParmsForm& form = setup.parms;

    // An individual race on disk opened through "Edit Race Parameters".
    void openIndividual(const std::string& name = "GS.cfg") {
        // Three categories, which is where the "3" in row 12 and the NumCats of 3 in later tests
        // come from. The fields set next go to disk with SaveRaceHdr before the form opens.
        savedRace(name, {",1-20,", ",21-30,", ",31-40,"});
        race.Discipline = "GS";
        race.RunsInRace = "2";
        race.ParaEvent = "0";
        race.LiveLinkOn = true;
        race.LivePcAddress = "192.168.1.20";
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        setup.EditRaceParameters();
    }
};

TEST_F(RaceParmsFormTest, MenuOpeningShowsEveryRowOfAnIndividualRace) {
    openIndividual();
    struct Row {
        int row;
        std::string caption, text;
        bool locked;
    };
    // Times held in seconds appear formatted: a maximum of 70 shows as 1:10.00 and a finish delay
    // of 0.3 as 0.30. Row 9, the dual type, is left out because an individual race hides it; it is
    // checked after the loop.
    const Row expected[] = {
        {0, "Set Racers 'Start Method' as", text(setupText::IndividualStart), true},
        {1, "Run Race with Intermediate Times or Speed Traps", "No", false},
        {2, "Set Race Discipline as", "GS", true},
        {3, "Is this Event a Para Event", "No", false},
        {4, "Enter Race Start Interval", "30.00", false},
        {5, "Enter Maximum Time a Racer should be on Course", "1:10.00", false},
        {6, "Enter Minimum Time a Racer should be on Course", "45.00", false},
        {7, "Enter Delay Required for Start Pulse Acceptance (in Secs)", "5.00", false},
        {8, "Enter Delay Required for Finish Pulse Acceptance (in Secs)", "0.30", false},
        {10, text(setupText::LiveLink), "Yes", false},
        {11, text(setupText::LiveAddress), "192.168.1.20", false},
        {12, "Enter Number of Categories Required (Forerunners, Racers)", "3", false},
    };
    for (const Row& r : expected) {
        SCOPED_TRACE(r.row);
        const ParmRow& row = form.rows[static_cast<std::size_t>(r.row)];
        EXPECT_TRUE(row.visible);
        EXPECT_EQ(row.caption, r.caption);
        EXPECT_EQ(row.text, r.text);
        EXPECT_EQ(row.locked, r.locked);
        EXPECT_EQ(form.Answers[static_cast<std::size_t>(r.row)], r.text);
    }
    EXPECT_FALSE(form.rows[9].visible);
    EXPECT_TRUE(form.buttonsVisible);
    EXPECT_FALSE(menuFree);
    EXPECT_EQ(view.parmsShown, 1);
    EXPECT_EQ(form.rows[4].format.code, 6.1);
    EXPECT_EQ(form.rows[5].format.length, 9);
    EXPECT_EQ(form.rows[12].format.length, 2);
}

// A list row finds an answer among its entries whatever its letter case and
// surrounding blanks; an answer no entry holds, or a row that is no row, is -1.
TEST_F(RaceParmsFormTest, AListRowFindsItsAnswerIgnoringCase) {
    openIndividual();
    // Counts the rows that have a list, so the test cannot pass merely because every list was
    // empty and the inner loop never ran.
    int lists = 0;
    for (int row = 0; row < RaceParmsForm::RowCount; ++row) {
        const auto& entries = form.rows[static_cast<std::size_t>(row)].entries;
        lists += entries.empty() ? 0 : 1;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const std::string entry = TrimStr(entries[k]);
            for (const std::string& typed : {lowerAscii(entry), upperAscii(entry), " " + entry + "  "})
                EXPECT_EQ(form.ParmListIndex(row, typed), static_cast<int>(k)) << "row " << row << " '" << typed << "'";
        }
        EXPECT_EQ(form.ParmListIndex(row, "Not an entry"), -1) << row;
    }
    EXPECT_GE(lists, 3);
    // One below the first row and one past the last: both must give -1 even for "Yes", which is a
    // real answer in other rows, and must not index the row array.
    for (int row : {-1, RaceParmsForm::RowCount}) EXPECT_EQ(form.ParmListIndex(row, "Yes"), -1) << row;
}

TEST_F(RaceParmsFormTest, DualRaceShowsTheRaceCountAndNoLiveRows) {
    // Three categories at two to a parallel race make 3 / 2 = 1.5, so the odd count shows as a
    // fraction in row 12 instead of being rounded.
    savedRace("PAR.cfg", {",2,", ",1,", ",4,"});
    race.RaceType = 3;
    race.DualType = 2;
    race.Discipline = "SL";
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    setup.EditRaceParameters();
    EXPECT_EQ(form.rows[0].text, text(setupText::DualStart));
    EXPECT_TRUE(form.rows[1].locked);
    EXPECT_EQ(form.rows[9].text, text(setupText::DualTypeBase + 2));
    EXPECT_TRUE(form.rows[9].locked);
    EXPECT_FALSE(form.rows[10].visible);
    EXPECT_FALSE(form.rows[11].visible);
    EXPECT_EQ(form.rows[12].caption, "Enter the Number of Parallel Races Required");
    EXPECT_EQ(form.rows[12].text, "1.5");
}

// OK on a dual race opened from the menu once a run was chosen: the
// para-event row is locked, each dual type gives its round (the round robin
// the race's last round), and the race is confirmed as a parallel race.
TEST_F(RaceParmsFormTest, OkOnADualRaceGivesEachTypeItsRound) {
    struct Case {
        int dualType;
        int parRound;
    } cases[] = {{1, -1}, {2, 4}, {3, 1}};
    // ParRound starts at 2, which none of the three results equals, so each one must have been set
    // by OK. Type 2 takes its 4 from MaxParRound; types 1 and 3 give -1 and 1 whatever that holds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dualType);
        savedRace("PAR" + std::to_string(c.dualType) + ".cfg", {",2,", ",1,"});
        race.RaceType = 3;
        race.DualType = static_cast<std::int16_t>(c.dualType);
        race.MaxParRound = 4;
        race.ParRound = 2;
        race.CurRun = 1;
        race.Discipline = "SL";
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        setup.EditRaceParameters();
        EXPECT_TRUE(form.rows[3].locked);
        ASSERT_TRUE(form.Ok());
        EXPECT_EQ(race.ParRound, c.parRound);
        EXPECT_EQ(race.CatsCreated, 2);
        // Reads the file back, since a correct value in memory would not show that OK saved the
        // header.
        FileView cfg(race.RaceFilePath);
        EXPECT_EQ(cfg.i16(135), 2);
    }
}

TEST_F(RaceParmsFormTest, RefusedOkKeepsTheFormOpenAndStoresNothing) {
    // One refused entry and the message it must raise. The second row is needed where an entry is
    // wrong only together with another, as with a dual type that counts only once row 0 says dual.
    struct Case {
        const char* name;
        int row;
        std::string value;
        std::string message;
        int row2 = -1;  // a second row changed with the first
        std::string value2 = {};
    };
    // The race has three categories, so 5 is too many. The live-link case changes only the
    // address, because openIndividual has already left row 10 at Yes.
    const Case cases[] = {
        {"no categories", 12, "0", "Entry must be Greater than 0"},
        {"number of categories empty", 12, "", "ENTRY ABORTED BY OPERATOR"},
        {"more categories than the race has", 12, "5", "ENTRY ABORTED BY OPERATOR"},
        {"start interval empty", 4, "", "ENTRY ABORTED BY OPERATOR"},
        {"live link without an address", 11, "NONE", text(setupText::EnterLiveAddress)},
        {"start method not in the list", 0, "Relay", "ENTRY ABORTED BY OPERATOR"},
        {"discipline not in the list", 2, "XX", "ENTRY ABORTED BY OPERATOR"},
        {"parallel kind not in the list", 0, text(setupText::DualStart), "ENTRY ABORTED BY OPERATOR", 9, "Relay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openIndividual(std::string("OK") + std::to_string(c.row) + ".cfg");
        // Taken after the race is saved and before anything is typed, so any write by the refused
        // OK would change it.
        const auto before = std::filesystem::last_write_time(race.RaceFilePath);
        ui.shown.clear();
        form.setText(4, "1:00.00");  // a change in an earlier row ...
        // In the start-interval case this is row 4 again, so the empty text replaces the 1:00.00
        // typed just before.
        form.setText(c.row, c.value);
        if (c.row2 >= 0) form.setText(c.row2, c.value2);
        form.mouseDownOk();
        EXPECT_FALSE(form.Ok());
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0], c.message);
        EXPECT_TRUE(form.loaded);
        EXPECT_EQ(view.parmsClosed, 0);
        // A stored 1:00.00 would read 60 here.
        EXPECT_EQ(race.StartInterval, 30.0) << "... is not stored when a later row is refused";
        EXPECT_EQ(race.NumCats, 3);
        EXPECT_EQ(std::filesystem::last_write_time(race.RaceFilePath), before);
        EXPECT_FALSE(menuFree);
        // The refused form is still open, so it is closed before the next case opens its own.
        // Closing raises parmsClosed, which goes back to 0 because the next case expects to find
        // no close.
        form.escapePressed();
        view.parmsClosed = 0;
    }
}

TEST_F(RaceParmsFormTest, RefusedCountDuringANewRaceReviewKeepsTheRaceFiles) {
    chooseNewRace("NEW.cfg");
    scriptIndividualRace("DH", 1, 1);
    // Category answers have to be in place before NewRace, which runs through them and leaves the
    // parameters form open for review.
    view.categoryScripts = {addRanges({{1, 9}})};
    scriptPlainCategory();
    ASSERT_TRUE(setup.NewRace(made));
    // Neither a zero nor an empty count may end the review or remove the new race's two files. The
    // messages pile up over both rounds and are compared afterwards, in the order they came.
    for (const std::string value : {"0", ""}) {
        form.setText(12, value);
        EXPECT_FALSE(form.Ok());
        EXPECT_TRUE(std::filesystem::exists(dir.file("NEW.cfg")));
        EXPECT_TRUE(std::filesystem::exists(dir.file("NEW.VXL")));
        EXPECT_TRUE(form.loaded);
    }
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"Entry must be Greater than 0", "ENTRY ABORTED BY OPERATOR"}));
    // After two refusals the same open form must still accept a good count, and only then is the
    // race confirmed.
    form.setText(12, "1");
    EXPECT_TRUE(form.Ok());
    EXPECT_EQ(race.ParmsConfirmed, "Y");
}

TEST_F(RaceParmsFormTest, OkStoresEveryRowAndSavesTheHeader) {
    openIndividual();
    form.setText(1, "Yes");
    form.setText(3, "Yes");
    // Each time and delay row a value of its own.
    form.setText(4, "1:00.00");
    // 2:05.50 is 2 * 60 + 5.5 = 125.5 seconds. With different values in the five rows, one stored
    // in another's field would be noticed.
    form.setText(5, "2:05.50");
    form.setText(6, "0:40.00");
    form.setText(7, "6.00");
    form.setText(8, "0.5");
    form.setText(10, "No");
    form.setText(12, "2");
    ASSERT_TRUE(form.Ok());
    EXPECT_EQ(race.RaceType, 2);
    EXPECT_EQ(race.ParaEvent, "1");
    EXPECT_EQ(race.StartInterval, 60.0);
    EXPECT_EQ(race.MaxOnCourse, 125.5);
    EXPECT_EQ(race.MinOnCourse, 40.0);
    EXPECT_EQ(race.StartDelay, 6.0);
    EXPECT_EQ(race.FinishDelay, 0.5);
    EXPECT_FALSE(race.LiveLinkOn);
    EXPECT_EQ(race.LivePcAddress, "NONE");
    EXPECT_EQ(race.NumCats, 2);
    EXPECT_EQ(race.CatsCreated, 1);
    EXPECT_TRUE(menuFree);
    // The saved header is read by byte offset, so these numbers depend on the file layout and must
    // move with it.
    FileView cfg(race.RaceFilePath);
    EXPECT_EQ(cfg.text(761, 1), "Y");
    EXPECT_EQ(cfg.i16(137), 2);
    EXPECT_EQ(cfg.f64(111), 60.0);
    EXPECT_EQ(cfg.i16(504), 0);
}

TEST_F(RaceParmsFormTest, LeaveRulesActAtOnce) {
    openIndividual();
    // Codes are filled in first so that clearing can be seen. Start and finish must be blank once
    // the answer changes to Yes, and the intermediate channel by the time it is back to No;
    // RaceType follows as 2, then 1. OK is not pressed anywhere in this test.
    race.ChannelCodes[kChanStart] = "S01";
    race.ChannelCodes[kChanFinish] = "F01";
    race.ChannelCodes[kChanInt1] = "I01";
    form.gotFocus(1);
    form.setText(1, "Yes");
    form.leaveRow(1);
    EXPECT_EQ(race.RaceType, 2);
    EXPECT_EQ(race.ChannelCodes[kChanStart], "   ");
    EXPECT_EQ(race.ChannelCodes[kChanFinish], "   ");
    form.setText(1, "No");
    form.leaveRow(1);
    EXPECT_EQ(race.RaceType, 1);
    EXPECT_EQ(race.ChannelCodes[kChanInt1], "   ");

    // A short entry is normalised on leaving: 1:5 means one minute five seconds and becomes
    // 1:05.00, and a delay of 2.5 gains its second decimal.
    form.setText(4, "1:5");
    form.leaveRow(4);
    EXPECT_EQ(form.Answers[4], "1:05.00");
    form.setText(7, "2.5");
    form.leaveRow(7);
    EXPECT_EQ(form.Answers[7], "2.50");

    // An empty address while row 10 says Yes switches live timing off.
    form.setText(11, "");
    form.leaveRow(11);
    EXPECT_EQ(form.rows[10].text, "No");
    EXPECT_EQ(form.rows[11].text, "NONE");
    EXPECT_FALSE(race.LiveLinkOn);

    // Switching back to Yes must drop the NONE left by the step above and send the focus to the
    // address row, since live timing now needs an address.
    form.setText(10, "Yes");
    form.leaveRow(10);
    EXPECT_TRUE(race.LiveLinkOn);
    EXPECT_EQ(form.rows[11].text, "");
    EXPECT_EQ(form.focusRequest, 11);
}

// Leaving the live-results address: where the focus goes and what live
// timing becomes, by the live row's answer and what was typed. A row that is
// no row of the form takes no text.
TEST_F(RaceParmsFormTest, LeavingTheLiveAddressByTheLiveAnswerAndWhatWasTyped) {
    struct Case {
        const char* what;
        const char* live;  // row 10 left with this answer first
        const char* typed;
        const char* liveRowAfter;
        const char* addressAfter;
        bool liveOn;
        int focus;  // -1: the focus stays
    };
    // With live results off, the typed address is discarded for NONE and the focus moves on to row
    // 12. With them on, typing NONE only empties the field and keeps the focus there, while
    // emptying it turns live timing off; a real address is kept and lets the focus go on.
    const Case cases[] = {
        {"live results off", "No", "10.0.0.1", "No", "NONE", false, 12},
        {"NONE typed", "Yes", "NONE", "Yes", "", true, -1},
        {"address emptied", "Yes", "", "No", "NONE", false, -1},
        {"an address", "Yes", "10.0.0.2", "Yes", "10.0.0.2", true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer difference gives the case's index, 0 to 3, for a file name of its own. It
        // works only because c is a reference into the array, not a copy.
        openIndividual(std::string("LIVE") + std::to_string(&c - cases) + ".cfg");
        form.setText(10, c.live);
        form.leaveRow(10);
        // Leaving row 10 with Yes asks for row 11, and that old request would hide whether leaving
        // the address asks for anything.
        form.focusRequest = -1;  // the window has moved the focus
        form.gotFocus(11);
        form.setText(11, c.typed);
        form.leaveRow(11);
        EXPECT_EQ(form.rows[10].text, c.liveRowAfter);
        EXPECT_EQ(form.rows[11].text, c.addressAfter);
        EXPECT_EQ(race.LiveLinkOn, c.liveOn);
        EXPECT_EQ(form.focusRequest, c.focus);
        form.escapePressed();
    }

    openIndividual("ROWS.cfg");
    std::vector<std::string> before;
    // Every row's text is kept so that a stray write shows wherever it lands, not just in the rows
    // next to the ends.
    for (const auto& r : form.rows) before.push_back(r.text);
    for (int row : {-1, RaceParmsForm::RowCount}) form.setText(row, "stray");
    for (std::size_t k = 0; k < form.rows.size(); ++k) EXPECT_EQ(form.rows[k].text, before[k]) << k;
}

// Esc stores nothing; the steps the form held are the menu's again, as on
// every road out of the form, or F1 and the step bar would stay dead.
TEST_F(RaceParmsFormTest, EscapeClosesWithoutStoringAndFreesTheMenusSteps) {
    openIndividual();
    ASSERT_FALSE(menuFree);
    steps[3] = true;
    // If Esc stored this, StartInterval would read 120 instead of 30.
    form.setText(4, "2:00.00");
    form.escapePressed();
    EXPECT_EQ(view.parmsClosed, 1);
    EXPECT_EQ(race.StartInterval, 30.0);
    EXPECT_TRUE(menuFree);
    EXPECT_GE(refreshes, 1);
}

TEST_F(RaceParmsFormTest, CancelFromTheMenuDeletesNothing) {
    openIndividual();
    form.mouseDownCancel();
    // Cancel of an existing race opened from the menu must leave its file and the captions alone;
    // it only closes the form and frees the steps.
    form.Cancel();
    EXPECT_TRUE(std::filesystem::exists(race.RaceFilePath));
    EXPECT_EQ(captionsCleared, 0);
    EXPECT_TRUE(menuFree);
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

// Runs NewRace as far as the review of a parallel race, so that the open form can be tried with
// the race's dual type. Its helper scripts every answer for one race of the given type.
class ReviewTest : public SetupTest {
protected:
    void dualRace(int dualTypeEntry) {
        // Does the work of setting up the parallel races: two categories for each race, so one
        // race gives category 1 the list ",2," and category 2 the list ",1,". It returns 0 so that
        // NewRace goes on to the review.
        setupParallelRace = [this](int races) {
            race.NumCats = static_cast<std::int16_t>(2 * races);
            setup.resetCategories(race.NumCats);
            for (int c = 1; c <= race.NumCats; ++c) {
                race.cat(c).CatBibPad = 0;
                race.cat(c).CatBibList = c % 2 ? ",2," : ",1,";
            }
            return 0;
        };
        chooseNewRace("DUAL.cfg");
        // Answers are used in the order the questions come, so this sequence must match NewRace:
        // discipline, start method, five times and delays, dual type, then the number of races. A
        // question added or moved there shifts every answer after it.
        ui.pick("GS");
        ui.button(1);
        ui.pick(text(setupText::DualStart));
        ui.button(1);
        for (const char* a : {"30.00", "1:10.00", "0:45.00", "5.00", ".3"}) ui.input(a);
        ui.pick(text(setupText::DualTypeBase + dualTypeEntry));
        ui.input("1");
        ASSERT_TRUE(setup.NewRace(made));
    }
};

TEST_F(ReviewTest, ChangingToOrFromRoundRobinAsksAndForcesTheRacesAgain) {
    dualRace(1);
    RaceParmsForm& form = setup.parms;
    // Creating the race already asked questions, so the check compares with this count rather than
    // with zero.
    const auto asked = ui.questions().size();
    form.gotFocus(9);
    form.setText(9, text(setupText::DualTypeBase + 3));
    form.leaveRow(9);
    EXPECT_EQ(ui.questions().size(), asked) << "side by side to qualification: no round robin, no question";

    form.gotFocus(9);
    form.setText(9, text(setupText::DualTypeBase + 2));
    // Queued before the row is left, because leaveRow itself puts the question. Going from type 3
    // to the round robin, type 2, asks, and No puts the old text back without forcing the races to
    // be entered again.
    ui.button(1);  // "&No": keep the type
    form.leaveRow(9);
    EXPECT_EQ(form.rows[9].text, text(setupText::DualTypeBase + 3));
    EXPECT_FALSE(setup.flags.ForceRaceReentry);

    form.gotFocus(9);
    form.setText(9, text(setupText::DualTypeBase + 2));
    // Yes accepts type 2 and makes the old races void: the round returns to 0, the race count is
    // emptied and the focus goes to row 12 for a new one.
    ui.button(0);  // "&Yes"
    form.leaveRow(9);
    EXPECT_TRUE(setup.flags.ForceRaceReentry);
    EXPECT_EQ(race.DualType, 2);
    EXPECT_EQ(race.ParRound, 0);
    EXPECT_EQ(form.rows[12].text, "");
    EXPECT_EQ(form.focusRequest, 12);
}

TEST_F(ReviewTest, OneDisplayBoardIsIgnoredForAParallelRace) {
    // Adds no categories, since this test looks only at the display board.
    setupParallelRace = [](int) { return 0; };
    chooseNewRace("BRD.cfg");
    // A width other than 0 stands for a board in use, and a single course board is too few for two
    // racers side by side. NewRace must warn about it first and then set the width to 0.
    race.DspBoard.Width = 16;
    race.DspBoard.CourseBoards = 1;
    ui.pick("SL");
    ui.button(1);
    ui.pick(text(setupText::DualStart));
    ui.button(1);
    for (const char* a : {"30.00", "1:10.00", "0:45.00", "5.00", ".3"}) ui.input(a);
    ui.pick(text(setupText::DualTypeBase + 1));
    ui.input("1");
    setup.NewRace(made);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages()[0], "Two Display Boards Required for Parallel Race\n\nDisplay Board being Ignored");
    EXPECT_EQ(race.DspBoard.Width, 0);
}

}  // namespace
}  // namespace vexal::test
