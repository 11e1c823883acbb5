#include "common/boxes.h"

#include <gtest/gtest.h>

#include "support/memory_settings.h"
#include "support/scripted_ui.h"

namespace vexal {
namespace {

struct BoxesTest : ::testing::Test {
    test::ScriptedUi ui;
    test::MemorySettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
};

// ---- Button box layout ----

struct CancelCase {
    std::vector<std::string> captions;  // c1..c4, then the cancel caption
    std::vector<std::string> shown;     // buttons 1..4 as shown ("" hidden)
    std::string cancel;                 // "" : no cancel button
    int defaultButton;
};

TEST_F(BoxesTest, CancelCaptionRules) {
    const CancelCase cases[] = {
        {{}, {"&Okay", "", "", ""}, "&Cancel", 1},
        {{"&Okay"}, {"&Okay", "", "", ""}, "E&xit", 1},
        {{"&Yes"}, {"&Yes", "", "", ""}, "&No", 1},
        {{"&No"}, {"&No", "", "", ""}, "&Yes", 1},
        {{"", "&Okay"}, {"", "&Okay", "", ""}, "", 2},     // a lone Okay in the middle
        {{"", "&Yes"}, {"", "&Yes", "", ""}, "E&xit", 2},  // button 1 still reads "&Okay"
        {{"&Retry", "&Abort"}, {"&Retry", "&Abort", "", ""}, "&Ignore", 2},
        {{"&Retry"}, {"&Retry", "", "", ""}, "&Abort", 1},
        {{"&Yes", "&No"}, {"&Yes", "&No", "", ""}, "&Cancel", 2},
        {{"&Abort", "&Retry"}, {"&Abort", "&Retry", "", ""}, "&Cancel", 2},
        {{"A", "", "C"}, {"A", "", "C", ""}, "&Cancel", 3},
        {{"A", "B", "C", "D", "Stop"}, {"A", "B", "C", "D"}, "Stop", 4},
        {{"&No", "", "", "", "Later"}, {"&No", "", "", ""}, "Later", 1},
        {{"", "&Okay", "", "", "Back"}, {"", "&Okay", "", ""}, "Back", 2},
    };
    for (const auto& c : cases) {
        std::string a[5];
        for (size_t i = 0; i < c.captions.size(); ++i) a[i] = c.captions[i];
        ButtonBoxRequest r = layoutButtonBox(texts, "Prompt", "Vexal Query", a[0], a[1], a[2], a[3], a[4]);
        std::string label;
        for (const auto& s : c.captions) label += "[" + s + "]";
        for (int k = 0; k < 4; ++k) EXPECT_EQ(r.captions[k], c.shown[k]) << label << " button " << k + 1;
        EXPECT_EQ(r.cancelCaption, c.cancel) << label;
        EXPECT_EQ(r.defaultButton, c.defaultButton) << label;
    }
}

TEST_F(BoxesTest, IconByTitle) {
    EXPECT_EQ(iconForTitle(texts, "Error Message"), BoxIcon::Error);
    EXPECT_EQ(iconForTitle(texts, "Vexal Message"), BoxIcon::Message);
    EXPECT_EQ(iconForTitle(texts, "Vexal Query"), BoxIcon::Query);
    EXPECT_EQ(iconForTitle(texts, "Save race?"), BoxIcon::Query);
    EXPECT_EQ(iconForTitle(texts, "error message"), BoxIcon::Query);
}

TEST_F(BoxesTest, ButtonBoxAnswersAndEmptyPrompt) {
    ui.buttonAnswers = {1, 0};
    EXPECT_EQ(boxes.ButtonBox("", "Vexal Query"), 1);
    EXPECT_EQ(ui.lastButtonBox.prompt, "Depress Okay to Continue");
    EXPECT_EQ(boxes.ButtonBox("Go on?", "Vexal Query", "&Okay"), 0);
    EXPECT_EQ(ui.lastButtonBox.cancelCaption, "E&xit");
    // A box already open answers at once with nothing.
    ui.simulateBoxOpen = true;
    ui.buttonAnswers = {1};
    EXPECT_EQ(boxes.ButtonBox("Again?", "Vexal Query", "&Yes"), 0);
}

struct QueryCase {
    std::vector<std::string> captions;  // c1..c5
    int pressed;
    std::string answer;
};

TEST_F(BoxesTest, QueryButtonsAnswersTheCaptionSeen) {
    const QueryCase cases[] = {
        {{}, 1, "&Okay"},
        {{}, 0, "&Cancel"},
        {{"&No"}, 1, "&No"},
        {{"&No"}, 0, "&Yes"},
        {{"&Yes"}, 0, "&No"},
        {{"&Okay"}, 1, "&Okay"},
        {{"&Okay"}, 0, "E&xit"},
        {{"", "&Okay"}, 2, "&Okay"},
        {{"", "&Okay"}, 0, "&Okay"},
        {{"&Retry", "&Abort"}, 1, "&Retry"},
        {{"&Retry", "&Abort"}, 2, "&Abort"},
        {{"&Retry", "&Abort"}, 0, "&Ignore"},
        {{"&Retry"}, 0, "&Cancel"},    // the cancel button reads "&Abort" but answers "&Cancel"
        {{"", "&Yes"}, 0, "&Cancel"},  // reads "E&xit", answers "&Cancel"
        {{"&Yes", "&No"}, 2, "&No"},
        {{"&Yes", "&No"}, 0, "&Cancel"},
        {{"A", "B", "C"}, 3, "C"},
        {{"A", "B", "C", "D"}, 4, "D"},
        {{"A", "B", "C", "D", "E"}, 0, "E"},
        {{"A", "", "", "", "E"}, 1, "A"},
    };
    for (const auto& c : cases) {
        std::string a[5];
        for (size_t i = 0; i < c.captions.size(); ++i) a[i] = c.captions[i];
        ui.buttonAnswers = {c.pressed};
        std::string label;
        for (const auto& s : c.captions) label += "[" + s + "]";
        EXPECT_EQ(boxes.QueryButtons("Question", "Vexal Query", a[0], a[1], a[2], a[3], a[4]), c.answer)
            << label << " pressed " << c.pressed;
    }
}

// A question that cannot be shown (another box is up, as when the timing
// loop ends a run under the operator's own question) answers its cancel
// button, except where that button reads "Yes": then it answers "No".
TEST_F(BoxesTest, AQuestionNotShownNeverAnswersYes) {
    texts.LoadButtonTexts();
    ui.simulateBoxOpen = true;
    EXPECT_EQ(boxes.QueryButtons("Exit Run", "Vexal Query", texts.NoText), "&No");
    EXPECT_EQ(boxes.QueryButtons("Keep?", "Vexal Query", texts.YesText), "&No");
    EXPECT_EQ(boxes.QueryButtons("Save?", "Vexal Query", texts.YesText, texts.NoText), "&Cancel");
    EXPECT_EQ(boxes.ButtonBox("Exit Run", "Vexal Query", texts.NoText), 1) << "its No button, not the cancel";
    ui.simulateBoxOpen = false;
    ui.buttonAnswers = {0};
    EXPECT_EQ(boxes.QueryButtons("Exit Run", "Vexal Query", texts.NoText), "&Yes") << "its cancel button, when shown";
}

TEST_F(BoxesTest, QueryButtonsYesNoShowsNoLeftmostWithFocus) {
    ui.buttonAnswers = {0};
    texts.LoadButtonTexts();
    EXPECT_EQ(boxes.QueryButtons("Save?", "Vexal Query", texts.YesText, texts.NoText), "&Cancel");
    const ButtonBoxRequest box = ui.lastButtonBox;
    EXPECT_EQ(box.captions[0], "&Yes");
    EXPECT_EQ(box.captions[1], "&No");
    EXPECT_EQ(box.cancelCaption, "&Cancel");
    EXPECT_EQ(box.defaultButton, 2);
}

TEST_F(BoxesTest, OkayBoxHasOneOkayButton) {
    boxes.OkayBox(texts.ResText(1255));
    const auto& r = ui.lastButtonBox;
    EXPECT_EQ(r.prompt, "Skelvane will not recognize this file name.");
    EXPECT_EQ(r.title, "Vexal Message");
    EXPECT_EQ(r.icon, BoxIcon::Message);
    EXPECT_EQ(r.captions[0], "");
    EXPECT_EQ(r.captions[1], "&Okay");
    EXPECT_EQ(r.cancelCaption, "");
    EXPECT_EQ(r.defaultButton, 2);
}

// ---- Prompt wrapping ----

std::string words(size_t length) {
    // "abcd efgh ..." : words of four letters and a blank.
    std::string s;
    while (s.size() < length) s += (s.size() % 5 == 4) ? ' ' : 'a';
    return s;
}

TEST(WrapPromptTest, LinesOfTheBox) {
    struct Case {
        std::string prompt;
        std::vector<size_t> lengths;  // lengths of the lines shown
    } cases[] = {
        {"", {}},
        {"Short", {5}},
        {std::string(100, 'x'), {80, 20}},
        {words(200), {79, 79, 39}},
        {"a\r\rb", {1, 1}},         // two CRs in a row: no empty line
        {"a\r\n\r\nb", {1, 0, 1}},  // CR LF twice: one empty line
        {"a\r", {1}},               // a CR at the end: no extra line
        {"one\rtwo\rthree", {3, 3, 5}},
        {"\"a\rb\"", {4}},  // a CR inside quotes does not cut (and is not shown)
        // Only the last line loses its trailing blanks, with or without quotes.
        {"ab  \rcd  ", {4, 2}},
        {"\"q\" ab  \rcd  ", {8, 2}},
        {"ab\r   ", {2}},
        {std::string(80, 'x') + " " + std::string(10, 'y'), {80, 10}},  // the blank at the break goes
        // A blank at character 80 or at character 81 breaks after character
        // 80, though an earlier blank would do; only the blank at the break
        // goes, a second one stays with the rest.
        {"ab " + std::string(76, 'x') + " " + std::string(10, 'y'), {79, 10}},
        {"ab " + std::string(77, 'x') + " " + std::string(10, 'y'), {80, 10}},
        {"ab " + std::string(76, 'x') + "  " + std::string(10, 'y'), {79, 11}},
        // Neither: the break comes after the last blank among the first 80.
        {"ab " + std::string(78, 'x') + " " + std::string(10, 'y'), {2, 78, 10}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = wrapPrompt(c.prompt);
        ASSERT_EQ(lines.size(), c.lengths.size()) << c.prompt;
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), c.lengths[i]) << c.prompt << " " << i;
        for (const auto& l : lines) EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos);
    }
}

TEST_F(BoxesTest, WrappedPromptReachesTheBox) {
    boxes.ButtonBox(words(200), "Vexal Query");
    EXPECT_EQ(ui.lastButtonBox.lineCount, 3);
    EXPECT_EQ(std::count(ui.lastButtonBox.prompt.begin(), ui.lastButtonBox.prompt.end(), '\n'), 2);
    boxes.ButtonBox("one line", "Vexal Query");
    EXPECT_EQ(ui.lastButtonBox.lineCount, 1);
}

// ---- Typed answers and lists ----

TEST_F(BoxesTest, InputQueryWithDefaultTextTurnsOvertypeOn) {
    ui.inputAnswers = {InputBoxAnswer{1, "42"}};
    std::string answer = "old";
    EXPECT_EQ(boxes.InputQuery("Copies?", "1", 4, 2, 0, answer, "Vexal Query"), 1);
    EXPECT_EQ(answer, "42");
    EXPECT_EQ(boxes.OvertypeMode, 1);  // stays on after the box
    EXPECT_EQ(ui.lastInput.defaultText, "1");
    EXPECT_EQ(ui.lastInput.formatCode, 4);
    EXPECT_EQ(ui.lastInput.fieldLength, 2);
    EXPECT_EQ(ui.lastInput.overtypeMode, 1);
    EXPECT_EQ(ui.lastInput.box.captions[0], "&Okay");
    EXPECT_EQ(ui.lastInput.box.cancelCaption, "&Cancel");
}

TEST_F(BoxesTest, InputQueryButtonsAndLength) {
    ui.inputAnswers = {InputBoxAnswer{0, "typed"}};
    std::string answer;
    EXPECT_EQ(boxes.InputQuery("Name?", "", 1, 80, 0, answer, "Vexal Query", "&Okay"), 0);
    EXPECT_EQ(answer, "typed");  // the text comes back whichever button closed the box
    EXPECT_EQ(ui.lastInput.box.cancelCaption, "E&xit");
    EXPECT_EQ(ui.lastInput.fieldLength, 70);
    EXPECT_EQ(boxes.OvertypeMode, 0);
    EXPECT_EQ(ui.lastInput.box.defaultButton, 1);  // Enter presses Okay, not Exit

    boxes.InputQuery("Name?", "", 1, 10, 0, answer, "Vexal Query", "", "&Okay");
    EXPECT_EQ(ui.lastInput.box.cancelCaption, "");
    EXPECT_EQ(ui.lastInput.box.captions[0], "");
    EXPECT_EQ(ui.lastInput.box.captions[1], "&Okay");
    EXPECT_EQ(ui.lastInput.box.defaultButton, 2);

    // The prompt is laid out as a button box's, and the title gives the icon.
    struct PromptCase {
        std::string prompt, title, shown;
        int lines;
        BoxIcon icon;
    } prompts[] = {
        {"Bib of run 2?\rCategory 2", "Vexal Query", "Bib of run 2?\nCategory 2", 2, BoxIcon::Query},
        {"Time 1:02.345\r\n\r\nRetype", "Error Message", "Time 1:02.345\n\nRetype", 3, BoxIcon::Error},
        {"", "Vexal Message", "Depress Okay to Continue", 1, BoxIcon::Message},
    };
    for (const auto& c : prompts) {
        boxes.InputQuery(c.prompt, "", 1, 10, 0, answer, c.title);
        EXPECT_EQ(ui.lastInput.box.prompt, c.shown) << c.prompt;
        EXPECT_EQ(ui.lastInput.box.lineCount, c.lines) << c.prompt;
        EXPECT_EQ(ui.lastInput.box.title, c.title);
        EXPECT_EQ(ui.lastInput.box.icon, c.icon) << c.title;
    }

    // The box may hand back a toggled overtype state.
    ui.inputAnswers = {InputBoxAnswer{1, "x", 1}};
    boxes.InputQuery("Name?", "", 1, 10, 0, answer);
    EXPECT_EQ(boxes.OvertypeMode, 1);
}

TEST_F(BoxesTest, InputQueryWhileABoxIsOpenLeavesTheAnswer) {
    ui.simulateBoxOpen = true;
    std::string answer = "kept";
    EXPECT_EQ(boxes.InputQuery("Bib?", "", 4, 3, 0, answer), 0);
    EXPECT_EQ(answer, "kept");
}

TEST(AllowedAnswersTest, AnswersWidthAndFormat) {
    struct Case {
        const char* allowed;
        std::vector<std::string> answers;
        int width;
        double code;
        int dropped;
    } cases[] = {
        {"Y/N", {"Y", "N"}, 1, 0, 0},
        {" Y/N ", {"Y", "N"}, 1, 0, 0},
        {"/1/2/3", {"", "1", "2", "3"}, 1, 0, 0},
        {"YES/NO", {"YES", "NO"}, 3, 0, 0},
        {"NO/YES", {"NO", "YES"}, 3, 0, 0},  // the last answer fits the field too
        {"##/#", {"##", "#"}, 2, 4, 0},
        {"1/2/3/4/5/6/7/8/9/10/11/12/13", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "13"}, 2, 0, 2},
        {"<ESC>/A", {"<ESC>", "A"}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        AllowedAnswers a = parseAllowedAnswers(c.allowed);
        EXPECT_EQ(a.answers, c.answers) << c.allowed;
        EXPECT_EQ(a.width, c.width) << c.allowed;
        EXPECT_EQ(a.formatCode, c.code) << c.allowed;
        EXPECT_EQ(a.dropped, c.dropped) << c.allowed;
    }
}

TEST_F(BoxesTest, AskAllowedInsistsUntilAnAllowedAnswer) {
    ui.inputAnswers = {InputBoxAnswer{1, "X"}, InputBoxAnswer{1, "y"}, InputBoxAnswer{1, "Y"}};
    ui.buttonAnswers = {2, 2};
    EXPECT_EQ(boxes.AskAllowed("Show HH:MM.SS rather than MM:SS.DD on DISPLAY BOARD (Y/N): ", "Y/N"), "Y");
    auto refusals = ui.ofKind("button");
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0].title, "Error Message");
    EXPECT_EQ(refusals[0].text, "RESPONSE MUST BE Y/N\n\nLA R\xC3\x89PONSE DOIT \xC3\x8ATRE Y/N");
    EXPECT_EQ(refusals[0].buttons[1], "&Okay");
    EXPECT_EQ(refusals[0].buttons[4], "");
    EXPECT_EQ(ui.ofKind("input").size(), 3u);
    EXPECT_EQ(ui.lastInput.formatCode, 0);
    EXPECT_EQ(ui.lastInput.fieldLength, 1);
    EXPECT_EQ(ui.lastInput.box.title, "Vexal Query");
}

TEST_F(BoxesTest, AskAllowedCancelAndEmptyAnswer) {
    ui.inputAnswers = {InputBoxAnswer{0, "Q"}};
    EXPECT_EQ(boxes.AskAllowed("Go?", "Y/N"), "");
    EXPECT_TRUE(ui.ofKind("button").empty());

    ui.inputAnswers = {InputBoxAnswer{1, ""}};
    EXPECT_EQ(boxes.AskAllowed("Board?", "/1/2/3/4/5/6/7/8/9"), "");
    EXPECT_TRUE(ui.ofKind("button").empty());  // empty is allowed: no refusal

    // No answer scripted: the box closes as cancelled, the loop ends.
    EXPECT_EQ(boxes.AskAllowed("Go?", "Y/N"), "");
}

TEST_F(BoxesTest, AskAllowedCutsALongPrompt) {
    ui.inputAnswers = {InputBoxAnswer{1, "AB"}};
    boxes.AskAllowed(std::string(80, 'p'), "AB/CD");
    EXPECT_EQ(ui.lastInput.box.prompt, std::string(70, 'p'));
}

// The prompt and the field share one line: when the prompt's length, the
// field's width and 4 come to more than 76, the prompt keeps its first
// 72 - width characters.
TEST_F(BoxesTest, AskAllowedCutsThePromptOnlyPastTheLine) {
    struct Case {
        size_t length;
        const char* allowed;
        size_t shown;
    } cases[] = {
        {71, "Y/N", 71},    // 71 + 1 + 4 = 76: kept whole
        {72, "Y/N", 71},    // 77: cut to 72 - 1
        {70, "AB/CD", 70},  // 70 + 2 + 4 = 76: kept whole
        {71, "AB/CD", 70},  // 77: cut to 72 - 2
        {40, "YES/NO", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " " + c.allowed);
        ui.inputAnswers = {InputBoxAnswer{0, ""}};
        boxes.AskAllowed(std::string(c.length, 'p'), c.allowed);
        EXPECT_EQ(ui.lastInput.box.prompt, std::string(c.shown, 'p'));
    }
}

TEST_F(BoxesTest, AskAllowedDropsAnswersPastTheTenth) {
    ui.inputAnswers = {InputBoxAnswer{1, "13"}};
    ui.buttonAnswers = {2, 2};
    EXPECT_EQ(boxes.AskAllowed("Pick", "1/2/3/4/5/6/7/8/9/10/11/12/13"), "13");
    auto shown = ui.ofKind("button");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "MAXIMUM NUMBER OF POTENTIAL ANSWERS SURPASSED");
}

TEST_F(BoxesTest, PickFromList) {
    const std::vector<std::string> choices = {"one", "two", "three", "four", "five"};
    ui.listAnswers = {std::string("three")};
    EXPECT_EQ(boxes.PickFromList("Choose", choices, 3), "three");
    EXPECT_EQ(ui.ofKind("list").back().defaultButton, 3);

    ui.listAnswers = {std::string("")};
    EXPECT_EQ(boxes.PickFromList("Choose", choices, -1), " ");  // Okay with nothing chosen
    ui.listAnswers = {std::nullopt};
    EXPECT_EQ(boxes.PickFromList("Choose", choices, 2), "");  // Cancel

    // The last entry can be preselected; one past the list chooses nothing.
    for (const auto& [entry, preselected] : std::vector<std::pair<int, int>>{{5, 5}, {6, 0}, {9, 0}, {1, 1}}) {
        boxes.PickFromList("Choose", choices, entry);
        EXPECT_EQ(ui.ofKind("list").back().defaultButton, preselected) << entry;
    }
}

// ---- Messages, flash, warning, long message ----

TEST_F(BoxesTest, ShowMsgByNumberAndText) {
    struct Case {
        int number;
        const char* text;
        const char* shown;
        int errFlag;
    } cases[] = {
        {20, "ignored", "NO RACERS ON COURSE", 0},
        {121, "", "NO DESCRIPTION FOR ERROR", 1},
        {500, "", "NO DESCRIPTION FOR ERROR", 1},
        {0, "  Free text  ", "Free text", 0},
        {-3, "Other", "Other", 0},
    };
    for (const auto& c : cases) {
        ui.shown.clear();
        errors.ErrFlag = 5;
        boxes.ShowMsg(c.number, c.text);
        ASSERT_EQ(ui.shown.size(), 2u);
        EXPECT_EQ(ui.shown[0].kind, "sound");
        EXPECT_EQ(ui.shown[0].text, "Windows XP Exclamation");
        EXPECT_EQ(ui.shown[1].text, c.shown);
        EXPECT_EQ(ui.shown[1].title, "Vexal Message");
        EXPECT_EQ(ui.shown[1].buttons[1], "&Okay");
        EXPECT_EQ(errors.ErrFlag, c.errFlag);
    }
}

TEST_F(BoxesTest, ANumberTooLargeForItsFieldIsToldInTheOperatorsLanguage) {
    // Both messages, each in the message box after the exclamation sound;
    // the number is still written, its leading digits lost.
    EXPECT_EQ(STRNUM(123.45, 2, 2, boxes.fieldLimit()), "23.45");
    ASSERT_EQ(ui.shown.size(), 4u);
    EXPECT_EQ(ui.shown[0].kind, "sound");
    EXPECT_EQ(ui.shown[1].text, "STRNUM - Value is large than allowed in field <123.45>");
    EXPECT_EQ(ui.shown[1].title, "Vexal Message");
    EXPECT_EQ(ui.shown[2].kind, "sound");
    EXPECT_EQ(ui.shown[3].text, "99.99 is Maximum - Results may be Incorrect");
    ui.shown.clear();
    EXPECT_EQ(STRNUM(99.99, 2, 2, boxes.fieldLimit()), "99.99");
    EXPECT_TRUE(ui.shown.empty());

    // The words are the numbered texts of the chosen language's set.
    TextSet set0 = builtInTextSets().at(0);
    set0[1202] = "VALEUR TROP GRANDE";
    set0[1203] = "EST LE MAXIMUM";
    Texts own(ui, settings, {{0, set0}});
    EXPECT_EQ(fieldTooLargeMessages(own, 1000, 999),
              (std::vector<std::string>{"VALEUR TROP GRANDE <1000>", " 999 EST LE MAXIMUM"}));
}

TEST(FlashLinesTest, CutAt65Characters) {
    struct Case {
        std::string text;
        std::vector<size_t> lengths;
    } cases[] = {
        {words(150), {64, 64, 20}},
        {std::string(70, 'x'), {65, 5}},
        {std::string(65, 'x'), {65}},
        {"abc\rd", {3, 1}},  // a single character after a CR is the last line
        {"abc\r", {3}},
        {"a\r\rb", {1, 0, 1}},
        {"ab\ncd", {4}},                         // line feeds go
        {std::string(65, 'x') + " y", {65, 1}},  // the overflowing blank is the break
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = cutFlashLines(c.text);
        ASSERT_EQ(lines.size(), c.lengths.size()) << c.text;
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), c.lengths[i]) << c.text;
    }
    EXPECT_EQ(flashBoxHeight(3), 1500);
    EXPECT_EQ(flashBoxHeight(22), 7200);
}

TEST_F(BoxesTest, FlashMsgTopTitleAndLines) {
    boxes.FlashMsg(-1, false, "Opening timer port", 0, 0, "C", "");
    EXPECT_TRUE(ui.flashVisible);
    EXPECT_EQ(ui.lastFlash.topOffset, 1000);
    EXPECT_EQ(boxes.FlashTop, 1000);
    EXPECT_EQ(ui.lastFlash.title, "Message");
    EXPECT_EQ(ui.lastFlash.alignment, 'C');
    EXPECT_EQ(ui.lastFlash.owner, "");

    boxes.FlashMsg(0, false, "Top", 0, 0, "x", "Live", "frmTimeMenu");
    EXPECT_EQ(ui.lastFlash.topOffset, 0);  // 0 stands level with the owner's top
    EXPECT_EQ(ui.lastFlash.alignment, 'L');
    EXPECT_EQ(ui.lastFlash.title, "Live");
    EXPECT_EQ(ui.lastFlash.owner, "frmTimeMenu");

    std::string thirty;
    for (int i = 1; i <= 30; ++i) thirty += "line " + std::to_string(i) + "\r";
    boxes.FlashMsg(500, false, thirty, 0, 0, "R", "");
    EXPECT_EQ(ui.lastFlash.lines.size(), 22u);
    EXPECT_EQ(ui.lastFlash.lines.back(), "line 22");
    EXPECT_EQ(ui.lastFlash.alignment, 'R');

    boxes.HideFlashMsg();
    EXPECT_FALSE(ui.flashVisible);
    EXPECT_EQ(boxes.FlashTop, 500);  // hiding keeps the last offset

    boxes.FlashMsg(200, false, "First", 0, 0, "L", "");
    boxes.FlashMsg(300, false, "", 0, 0, "L", "");  // an empty text only removes the box
    EXPECT_FALSE(ui.flashVisible);
    EXPECT_EQ(boxes.FlashTop, 200);
}

TEST_F(BoxesTest, ShowWarning) {
    boxes.ShowWarning("  Battery low  ");
    EXPECT_EQ(ui.warningText, "Battery low");
    size_t before = ui.shown.size();
    boxes.ShowWarning("   ");
    EXPECT_EQ(ui.shown.size(), before);  // blanks only change nothing
    EXPECT_EQ(ui.warningText, "Battery low");
    boxes.ShowWarning("");
    EXPECT_EQ(ui.warningText, "");
    ui.simulateBoxOpen = true;
    boxes.ShowWarning("Dropped");
    EXPECT_EQ(ui.warningText, "");
}

TEST_F(BoxesTest, LongMessageLines) {
    EXPECT_EQ(splitLongMessage("a\r\nb\r\nc\r\n"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(splitLongMessage("a\r\n\r\nlast"), (std::vector<std::string>{"a", "", "last"}));
    EXPECT_TRUE(splitLongMessage("").empty());
    ui.longMessageAnswers = {1};
    EXPECT_EQ(boxes.ShowLongMsg("Bib 1\r\nRun 1\r\nRun 2\r\n"), 1);
    EXPECT_EQ(ui.ofKind("long").back().text, "Bib 1\nRun 1\nRun 2\n");
}

TEST_F(BoxesTest, FieldFormatMessage) {
    boxes.showFieldFormatMessage("MM:SS.##");
    ASSERT_EQ(ui.ofKind("plain").size(), 1u);
    EXPECT_EQ(ui.ofKind("plain")[0].text, "Entry Error- Field Format is MM:SS.##");
}

}  // namespace
}  // namespace vexal
