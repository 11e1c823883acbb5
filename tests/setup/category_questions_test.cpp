// The category questions (pad, forerunner, codex), the codex check, and what
// the category form's way of closing means for the caller.

#include "setup_fixture.h"

namespace vexal::test {
namespace {

class CategoryQuestionsTest : public SetupTest {
protected:
    int boxesWithText(const std::string& part) const {
        int n = 0;
        for (const auto& b : ui.shown)
            if (b.text.find(part) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(CategoryQuestionsTest, EscOnTheCategoryFormAsksNothingAndLeavesTheCallersCountAlone) {
    savedRace("ESC.cfg", {",1-20,", ",21-30,", ""});
    // Category 1 was finished earlier; the course start routine now opens a
    // category it just added, passing the category count itself.
    setup.flags.LastCatEntered = 1;
    std::int16_t numCats = race.NumCats;
    int cat = numCats;
    view.categoryScripts = {pressEsc()};
    setup.SetCategory(cat, "57");
    EXPECT_EQ(cat, 3);
    EXPECT_EQ(race.NumCats, numCats);
    EXPECT_TRUE(ui.questions().empty()) << "no earlier category's questions are asked again";
    EXPECT_EQ(view.categoryOpenings, 1);
    EXPECT_EQ(setup.flags.NextStartBib, 57);
}

// The warning that a category taken off the forerunners may have its times
// overwritten in the live results comes with or without the live link.
TEST_F(CategoryQuestionsTest, EnterAnswersNoToPaddingAndForerunnersAndNotAForerunnerIsAlwaysWarned) {
    for (bool live : {false, true}) {
        SCOPED_TRACE(live ? "live results" : "no live results");
        savedRace(live ? "LIVE.cfg" : "QUIET.cfg", {",1-20,"});
        race.LiveLinkOn = live;
        race.cat(1).CatBibPad = -1;
        ui.shown.clear();
        // Not padded, not a forerunner category, sure; with live results a codex.
        ui.buttonAnswers = {0, 0, 0};
        if (live) ui.inputAnswers = {{1, "NAT21.1234"}};
        setup.AskCategoryParms(1, false);
        const auto boxes = ui.ofKind("button");
        ASSERT_GE(boxes.size(), 3u);
        EXPECT_NE(boxes[0].text.find("PADDED"), std::string::npos);
        EXPECT_EQ(boxes[0].defaultButton, 0) << "Enter answers No: not padded";
        EXPECT_NE(boxes[1].text.find("FORERUNNER"), std::string::npos);
        EXPECT_EQ(boxes[1].defaultButton, 0) << "Enter answers No: not a forerunner category";
        // The box wraps its text: the warning's opening words, then the question.
        EXPECT_EQ(boxes[2].text.rfind("WARNING: Marking a Forerunner Category or Race as NOT a Forerunner", 0), 0u)
            << boxes[2].text;
        EXPECT_NE(boxes[2].text.find("Are You sure Category 1 is NOT a Foreruner Category"), std::string::npos);
        EXPECT_EQ(race.cat(1).CatForerunner, "N");
        EXPECT_EQ(race.cat(1).CatBibPad, 0);
    }
}

TEST_F(CategoryQuestionsTest, DoneAsksTheFinishedCategorysQuestionsAndNamesItToTheCaller) {
    savedRace("PICK.cfg", {",1-20,", ",21-30,", ""});
    setup.flags.CatBrowse = true;
    int cat = 2;
    // The operator picks category 3 on the form and finishes it.
    view.categoryScripts = {[](CategoryForm& f) {
        f.pick(3);
        f.setEntry(0, "31");
        f.setEntry(1, "35");
        f.Add();
        f.Done();
    }};
    scriptPlainCategory();
    setup.SetCategory(cat, "");
    EXPECT_EQ(cat, 3);
    EXPECT_EQ(boxesWithText("Is Category < 3 > a FORERUNNER Category"), 1);
    EXPECT_EQ(race.cat(3).CatForerunner, "N");
    EXPECT_EQ(race.cat(3).CatCodex, "NONE");
    EXPECT_EQ(race.cat(3).CatBibPad, 0);
    EXPECT_TRUE(ui.buttonAnswers.empty() && ui.inputAnswers.empty());

    // Exit with nothing added: no questions, the counter stays.
    ui.shown.clear();
    cat = 1;
    view.categoryScripts = {[](CategoryForm& f) { f.Exit(); }};
    setup.SetCategory(cat, "");
    EXPECT_EQ(cat, 1);
    EXPECT_TRUE(ui.questions().empty());
}

TEST_F(CategoryQuestionsTest, ASecondOpeningWhileTheFormIsOpenReturnsAtOnce) {
    categories({",1-20,"});
    int inner = 1;
    view.categoryScripts = {[&](CategoryForm& f) {
        setup.SetCategory(inner, "");
        f.Escape();
    }};
    int cat = 1;
    setup.SetCategory(cat, "");
    EXPECT_EQ(view.categoryOpenings, 1);
    // The flag is down again once the form has closed.
    view.categoryScripts = {pressEsc()};
    setup.SetCategory(cat, "");
    EXPECT_EQ(view.categoryOpenings, 2);
}

TEST_F(CategoryQuestionsTest, PadMustStayBelowTheCategorysLowestBib) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        int pad;
        int refusals;  // "Pad is Greater than Smallest Bib Number"
        int beeps;
        std::string list = ",101-150,";
    };
    const Case cases[] = {
        {"pad 100 under bibs 101-150", {"100"}, 100, 0, 0},
        {"pad equal to the lowest bib", {"101", "100"}, 100, 1, 0},
        {"pad equal to the highest bib", {"150", "99"}, 99, 1, 0},
        {"no pad", {"0"}, 0, 0, 0},
        {"empty answer asked again", {"", "50"}, 50, 0, 0},
        {"Esc counts as 0 and asks again", {"\x1b", "20"}, 20, 0, 1},
        // A list holding no bib has no lowest bib to stay below: only "0" ends the question.
        {"a list without a bib takes only 0", {"5", "0"}, 0, 1, 0, ",,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        categories({c.list});
        ui.shown.clear();
        ui.button(1);  // padded: "&Yes"
        for (const auto& a : c.answers) ui.input(a);
        ui.button(0);
        ui.button(0);
        setup.AskCategoryParms(1, false);
        EXPECT_EQ(race.cat(1).CatBibPad, c.pad);
        EXPECT_EQ(boxesWithText("Pad is Greater than Smallest Bib Number"), c.refusals);
        EXPECT_EQ(static_cast<int>(ui.ofKind("beep").size()), c.beeps);
        EXPECT_TRUE(ui.inputAnswers.empty() && ui.buttonAnswers.empty());
    }
}

TEST_F(CategoryQuestionsTest, AnsweredPadIsOfferedForChangeWithoutTheYesNoQuestion) {
    categories({",101-150,"});
    scriptPlainCategory();  // "&No" to the pad question
    setup.AskCategoryParms(1, false);
    EXPECT_EQ(race.cat(1).CatBibPad, 0);

    ui.shown.clear();
    ui.input("0");
    ui.button(0);
    ui.button(0);
    setup.AskCategoryParms(1, false);
    EXPECT_EQ(ui.lastInput.defaultText, "0");
    EXPECT_EQ(boxesWithText("PADDED"), 0);

    race.DualType = 2;
    ui.shown.clear();
    ui.button(0);
    ui.button(0);
    setup.AskCategoryParms(1, false);
    EXPECT_EQ(boxesWithText("Pad"), 0) << "round robins have no pad";
}

TEST_F(CategoryQuestionsTest, ForerunnerAnswersAndConfirmations) {
    categories({",1-5,"});
    race.cat(1).CatBibPad = 0;
    race.LiveLinkOn = true;
    // Forerunner, confirmed: no codex asked even with the live link.
    ui.input("0");
    ui.button(1);  // forerunner? "&Yes"
    ui.button(0);  // sure? "&Yes"
    setup.AskCategoryParms(1, false);
    EXPECT_EQ(race.cat(1).CatForerunner, "Y");
    EXPECT_EQ(race.cat(1).CatCodex, "NONE");
    EXPECT_TRUE(ui.ofKind("input").size() == 1u);

    // Not a forerunner? "&No" to that goes on to the forerunner confirmation.
    ui.shown.clear();
    ui.input("0");
    ui.button(0);  // forerunner? "&No"
    ui.button(1);  // sure it is NOT? "&No"
    ui.button(0);  // sure it IS one? "&Yes"
    setup.AskCategoryParms(1, false);
    EXPECT_EQ(race.cat(1).CatForerunner, "Y");
    EXPECT_EQ(boxesWithText("Are you Sure Category < 1 > Is a FORERUNNER Category"), 1);
}

TEST_F(CategoryQuestionsTest, CodexIsAskedWithTheLiveLinkAndCheckedUntilValid) {
    categories({",1-5,"});
    race.cat(1).CatBibPad = 0;
    race.cat(1).CatCodex = "NONE";
    race.LiveLinkOn = true;
    ui.input("0");
    ui.button(0);
    ui.button(0);
    ui.input("NATX1.2345");  // refused: the forerunner question comes again
    ui.button(0);
    ui.button(0);
    ui.input("NAT21.1234");
    setup.AskCategoryParms(1, false);
    EXPECT_EQ(race.cat(1).CatCodex, "NAT21.1234");
    EXPECT_EQ(race.cat(1).CatForerunner, "N");
    EXPECT_EQ(boxesWithText("Codex format Error - Format is"), 1);
    EXPECT_EQ(boxesWithText("a FORERUNNER Category"), 2);
    // The field takes no more than the race file keeps.
    EXPECT_EQ(ui.lastInput.fieldLength, 10);
    EXPECT_EQ(ui.lastInput.formatCode, 0);
}

TEST_F(CategoryQuestionsTest, ParallelRaceAnswersGoToBothCategories) {
    categories({",2-20,", ",1-19,"});
    race.LiveLinkOn = true;
    ui.button(1);
    ui.input("1");
    ui.button(0);
    ui.button(0);
    ui.input("ZZZ12");
    setup.AskCategoryParms(1, true);
    for (int c : {1, 2}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(race.cat(c).CatBibPad, 1);
        EXPECT_EQ(race.cat(c).CatForerunner, "N");
        EXPECT_EQ(race.cat(c).CatCodex, "ZZZ12");
    }
    EXPECT_EQ(boxesWithText("in this Race"), 1);
    EXPECT_EQ(boxesWithText("Is Race a FORERUNNER Race"), 1);
    EXPECT_EQ(boxesWithText("WARNING: Marking a Forerunner Category or Race as NOT a Forerunner"), 1);
    EXPECT_EQ(boxesWithText("Are You Sure Race is NOT a Forerunner Race"), 1);
}

TEST_F(CategoryQuestionsTest, CodexForms) {
    struct Case {
        const char* codex;
        int result;
    };
    const Case cases[] = {
        {"1234", 0},        {"0", 1},         {"-5", 1},         {"", 1},          {"ZZZ12", 0},      {"ZZZ123", 0},
        {"ZZZ1", 1},        {"ZZZ1234", 1},   {"NAT21.1234", 0}, {"NAT", 1},       {"NATX1.2345", 1}, {"BC.21.1234", 0},
        {"BC.21.12345", 1}, {"XYZ211234", 1}, {"TST12345", 0},   {"PEI21.123", 0}, {"  1234  ", 0},   {"REC2112", 0},
        {"1", 0},           {"0.99", 1},      {"REC211", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codex);
        ui.shown.clear();
        EXPECT_EQ(setup.CheckCodex(c.codex), c.result);
        EXPECT_EQ(ui.messages().size(), static_cast<std::size_t>(c.result));
    }
}

}  // namespace
}  // namespace vexal::test
