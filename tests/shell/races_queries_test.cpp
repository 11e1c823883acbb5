// The bib and category query, scaled font sizes,
// parameter lists, and the device and timer panels.

#include <gtest/gtest.h>

#include <iterator>

#include "shell/choice_panel.h"
#include "shell/queries.h"
#include "shell/races_fixture.h"
#include "shell/typed_answer_bib_box.h"

namespace vexal::test {
namespace {

// The query box as the test's operator answers it.
class ScriptedBibBox : public BibQueryBox {
public:
    // The callable is taken by value and moved in, so a lambda can be passed directly; whatever it
    // captures by reference must outlive the box.
    explicit ScriptedBibBox(std::function<std::optional<std::string>(const BibQueryTexts&)> answer)
        : answer_(std::move(answer)) {}
    // Runs the callable once per question, so one that counts its calls can answer a repeated
    // question differently; nullopt stands for an escape.
    std::optional<std::string> askBibQuery(const BibQueryTexts& texts) override { return answer_(texts); }

private:
    // Const fixes which callable is held, not what it changes: the lambdas below still advance a
    // counter they capture by reference.
    const std::function<std::optional<std::string>(const BibQueryTexts&)> answer_;
};

// An empty or blank header asks for a category and has no footer; other headers ask for a bib. The
// bib footer follows dualType, 0 giving "Load Cat" and 1 or 2 "Load Race", except under ASSIGN
// FINISH PULSE TO, where 0 exits for both dual types tried.
TEST(BibQueryTexts, HeaderDecidesKindPromptAndFooter) {
    RacesFixture f;
    struct Case {
        const char* header;
        int dualType;
        const char* kind;
        const char* prompt;
        const char* footer;
    } cases[] = {
        {"", 0, "CAT QUERY", "Enter Category #", ""},
        {"  ", 1, "CAT QUERY", "Enter Category #", ""},
        {"INSERT IN GATE", 0, "BIB QUERY", "Enter Bib #", "0 = Load Cat"},
        {"INSERT IN GATE", 1, "BIB QUERY", "Enter Bib #", "0 = Load Race"},
        {"ASSIGN FINISH PULSE TO", 1, "BIB QUERY", "Enter Bib #", "<ESC> or 0 = Exit"},
        {"ASSIGN FINISH PULSE TO", 0, "BIB QUERY", "Enter Bib #", "<ESC> or 0 = Exit"},
        // Every bib query offers the footer's 0, whatever it asks for.
        {"DID NOT START", 0, "BIB QUERY", "Enter Bib #", "0 = Load Cat"},
        {"F", 0, "BIB QUERY", "Enter Bib #", "0 = Load Cat"},  // any header at all asks for a bib
        {"DID NOT FINISH", 1, "BIB QUERY", "Enter Bib #", "0 = Load Race"},
        {"MOVE RACER UPHILL", 2, "BIB QUERY", "Enter Bib #", "0 = Load Race"},
    };
    for (const auto& c : cases) {
        BibQueryTexts t = bibQueryTexts(f.texts, c.header, c.dualType);
        EXPECT_EQ(t.QueryHeader, c.kind) << c.header;
        EXPECT_EQ(t.QueryPrompt, c.prompt) << c.header;
        EXPECT_EQ(t.QueryFooter, c.footer) << c.header << " " << c.dualType;
        // The header goes into the title untrimmed, so the empty header gives two spaces and the
        // header of two spaces gives four.
        EXPECT_EQ(t.QueryTitle, std::string(" ") + c.header + " ");
    }
}

// A refused text brings the question again until a number is accepted, or until an empty text or
// an escape ends the query with -1.
TEST(AskBibOrCat, AcceptsNumbersAndRefusesTheRestWithTheNumericMessage) {
    struct Case {
        std::vector<std::optional<std::string>> typed;
        int answer;
        int refusals;
        // 1000, 9999 and -3 are read as numbers but lie outside the bibs, so they get the range
        // message. 99999 gets the numeric message instead and is one of the five refusals in the
        // row before.
        int outOfRange = 0;
    } cases[] = {
        {{"12"}, 12, 0},
        {{" 7 "}, 7, 0},
        {{"0"}, 0, 0},
        {{"000"}, 0, 0},
        {{""}, -1, 0},
        {{std::nullopt}, -1, 0},
        {{"abc", "5"}, 5, 1},
        {{"1:05", "-", ".", "12a", "99999", "999"}, 999, 5},
        {{"1000", "9999", "-3", "1"}, 1, 0, 3},
        {{"x", std::nullopt}, -1, 1},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case starts the list of shown boxes empty, so the counts below
        // belong to this case alone.
        RacesFixture f;
        // Race type 1 does not keep the typed text, which is why QueryBibText must stay empty even
        // after "000".
        f.race.RaceType = 1;
        std::size_t next = 0;
        // at() throws if the query asks more often than the script allows; comparing next with the
        // script's length afterwards catches a query that stops too early.
        ScriptedBibBox box([&](const BibQueryTexts&) { return c.typed.at(next++); });
        BibQuery query(f.boxes, f.race, box);
        EXPECT_EQ(query.AskBibOrCat("DID NOT START"), c.answer) << c.typed.size();
        EXPECT_EQ(next, c.typed.size());
        EXPECT_EQ(f.shownWith(f.messageText(112)), c.refusals);
        EXPECT_EQ(f.shownWith("Bib Range Incorrect - Please Re-Enter"), c.outOfRange);
        EXPECT_EQ(query.QueryBibText, "");
    }
    // A category number is no bib: the range is the category's business.
    RacesFixture f;
    // This box gives the same text at each call, so the test relies on 1200 being accepted at the
    // first question.
    ScriptedBibBox box([](const BibQueryTexts&) { return std::optional<std::string>("1200"); });
    BibQuery query(f.boxes, f.race, box);
    EXPECT_EQ(query.AskBibOrCat(""), 1200);
}

TEST(AskBibOrCat, KeepsTheTypedTextInATwoCourseRaceToTellTheGhostFromZero) {
    RacesFixture f;
    f.race.RaceType = 3;
    // The spaces around the text are dropped but its zeros are not: the answer is the number 0 and
    // the kept text "000".
    ScriptedBibBox box([](const BibQueryTexts&) { return std::optional<std::string>(" 000 "); });
    BibQuery query(f.boxes, f.race, box);
    EXPECT_EQ(query.AskBibOrCat("DID NOT FINISH"), 0);
    EXPECT_EQ(query.QueryBibText, "000");
}

// The typed text tells the ghost racer ("000") from bib 0 in a dual race
// only: it belongs to the last answer, and an escape or an empty answer
// leaves nothing of an earlier one behind.
TEST(AskBibOrCat, TheTypedTextIsTheLastAnswersAndOnlyInADualRace) {
    struct Case {
        int raceType;
        std::vector<std::optional<std::string>> typed;  // first question, then the second
        int second;
        const char* kept;
    } cases[] = {
        {3, {" 000 ", "12"}, 12, "12"},
        {3, {" 000 ", std::nullopt}, -1, ""},
        {3, {" 000 ", "  "}, -1, ""},
        {2, {" 000 ", "000"}, 0, ""},
        {1, {"7", "000"}, 0, ""},
        {0, {"7", "000"}, 0, ""},
    };
    for (const auto& c : cases) {
        RacesFixture f;
        f.race.RaceType = static_cast<std::int16_t>(c.raceType);
        std::size_t next = 0;
        ScriptedBibBox box([&](const BibQueryTexts&) { return c.typed.at(next++); });
        // One query object takes both questions, so text left over from the first would show up
        // after the second.
        BibQuery query(f.boxes, f.race, box);
        // Types 0 and 1 type "7" first; types 2 and 3 type " 000 ", which counts as 0.
        EXPECT_EQ(query.AskBibOrCat("DID NOT FINISH"), c.raceType == 1 || c.raceType == 0 ? 7 : 0);
        EXPECT_EQ(query.QueryBibText, c.raceType == 3 ? "000" : "") << c.raceType;
        EXPECT_EQ(query.AskBibOrCat("DID NOT START"), c.second) << c.raceType;
        EXPECT_EQ(query.QueryBibText, c.kept) << c.raceType;
    }
}

TEST(AskBibOrCat, WithoutAQueryFormAsksInTheTypedAnswerBox) {
    RacesFixture f;
    TypedAnswerBibBox typed(f.boxes);
    BibQuery query(f.boxes, f.race, typed);
    // One answer is queued for two questions, so the second finds none and returns -1.
    f.typeAnswer("15");
    EXPECT_EQ(query.AskBibOrCat("INSERT IN GATE"), 15);
    // The title is the kind of query, not the header "INSERT IN GATE" that was passed in.
    EXPECT_EQ(f.ui.lastInput.box.title, "BIB QUERY");
    EXPECT_EQ(f.ui.lastInput.formatCode, 4);
    EXPECT_EQ(f.ui.lastInput.fieldLength, 4);
    EXPECT_NE(f.ui.lastInput.box.prompt.find("Enter Bib #"), std::string::npos);
    EXPECT_EQ(query.AskBibOrCat(""), -1);  // the box closed
}

TEST(SmallRoutines, ScaledSizes) {
    EXPECT_EQ(ScaledSizeText(8, 1.5F), "13");
    EXPECT_EQ(ScaledSizeText(10, 1.0F), "11");
    EXPECT_EQ(ScaledSizeText(7, 0.25F), "2");  // 2.5: halves go to the even number
    EXPECT_EQ(ScaledSizeText(9, 0.5F), "5");   // 5.25
}

// Every button of the race panel in its place and size, and the panel
// centred on main windows of either shape, with room kept for the bars.
TEST(ChoicePanels, EachRaceButtonHasItsPlaceAndThePanelIsCentred) {
    RacesFixture f;
    const ChoicePanel races = racePanel(f.texts);
    EXPECT_EQ(races.name, "frmRaces");
    EXPECT_EQ(races.panelWidth, 2600);
    EXPECT_EQ(races.panelHeight, 2100);
    struct Button {
        int index;
        const char* caption;
        int top;
    } buttons[] = {{1, "&New Race", 200}, {2, "&Open Race", 600}, {3, "E&xit Race Choice Menu", 1200}};
    // Stops the test on a wrong count, because the loop below indexes the expected buttons by the
    // panel's own size.
    ASSERT_EQ(races.buttons.size(), std::size(buttons));
    for (std::size_t i = 0; i < races.buttons.size(); ++i) {
        const PanelButton& b = races.buttons[i];
        EXPECT_EQ(b.index, buttons[i].index) << i;
        EXPECT_EQ(b.caption, buttons[i].caption) << i;
        EXPECT_EQ(b.top, buttons[i].top) << i;
        EXPECT_EQ(b.left, 120) << i;
        EXPECT_EQ(b.width, 2055) << i;
        EXPECT_EQ(b.height, 400) << i;
    }
    // Left is half the spare width, (12000 - 2600) / 2 = 4700. Top first gives up 2000 for the
    // bars: (9000 - 2100 - 2000) / 2 = 2450.
    struct Place {
        int width, height, left, top;
    } places[] = {
        {12000, 9000, 4700, 2450},
        {2600, 4100, 0, 0},
        {9000, 12000, 3200, 3950},
        {2601, 4101, 0, 0},  // halves are dropped
    };
    for (const auto& p : places) {
        // Starting at -1 shows that centrePanel really wrote the result where 0 is expected.
        int left = -1, top = -1;
        centrePanel(p.width, p.height, races, left, top);
        EXPECT_EQ(left, p.left) << p.width << "x" << p.height;
        EXPECT_EQ(top, p.top) << p.width << "x" << p.height;
    }
}

TEST(ChoicePanels, TheRacePanelAndItsPlaceOnTheMainWindow) {
    RacesFixture f;
    ChoicePanel races = racePanel(f.texts);
    EXPECT_EQ(races.frameCaption, "Choose Race");
    ASSERT_EQ(races.buttons.size(), 3u);
    EXPECT_EQ(races.buttons[0].caption, "&New Race");
    EXPECT_EQ(races.buttons[2].top, 1200);
    // This is the button's own index, counted from 1, not its position in the vector: the exit
    // button is buttons[2].
    EXPECT_EQ(races.exitButton, 3);

    int left = 0, top = 0;
    centrePanel(12000, 9000, races, left, top);
    EXPECT_EQ(left, 4700);
    EXPECT_EQ(top, 2450);
}

}  // namespace
}  // namespace vexal::test
