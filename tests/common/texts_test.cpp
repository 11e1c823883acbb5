/*
 * Checks the program's numbered texts: looking one up by language with set 0 as the fallback,
 * reporting a missing one, loading the button texts and the message table, parsing a text-set file
 * and filling placeholders. The lookup tests build a Texts over a recording UI and in-memory
 * settings, then read back both the returned text and the boxes shown. A missing text raises a
 * box, so an empty box list proves that every lookup before it succeeded. Parser and placeholder
 * tests call free functions and need no fixture.
 */
#include "common/texts.h"
#include "fixture_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "support/memory_settings.h"
#include "support/scripted_ui.h"

namespace vexal {
namespace {

// GoogleTest builds a new fixture for each test, so the box list starts empty every time. Both
// suite names below are aliases of this one type; they only group the tests in the report.
struct TextsFixture : ::testing::Test {
    test::ScriptedUi ui;
    test::MemorySettings settings;
};

using BuiltInTextsTest = TextsFixture;

TEST_F(BuiltInTextsTest, CommonCaptionsAndMessagesAreCompiledIn) {
    Texts texts(ui, settings);
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {1000, "Vexal"},
        {1006, "E&xit"},
        {1101, "Vexal Message"},
        {1102, "Error Message"},
        {1133, "Entry Error- Field Format is"},
        {1220, "NO RACERS ON COURSE"},
        {1277, "Racer XbbbX is not on course"},
        {2537, "Best Time # X###X ... XnnnX XtttX"},  // "#" inside a text is no comment
    };
    for (const auto& c : cases) EXPECT_EQ(texts.ResText(c.id), c.text) << c.id;
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(BuiltInTextsTest, SetsZeroAndOneShip) {
    const auto& sets = builtInTextSets();
    ASSERT_TRUE(sets.count(0));
    ASSERT_TRUE(sets.count(1));
    // A lower bound rather than an exact count, so adding texts does not break the test.
    EXPECT_GT(sets.at(0).size(), 1000u);
    EXPECT_FALSE(sets.count(2));
}

// A text the program asks for by its number and set 0 lacks shows the
// operator "Resource File Missing" in place of a question: every literal
// number the sources hand to ResText must be in set 0 (or be asked with
// hasText first).
TEST_F(BuiltInTextsTest, EveryTextTheSourcesAskByNumberIsInSetZero) {
    Texts texts(ui, settings);
    // Reads the source tree when the test runs, two levels above the fixture directory, so the
    // tree must be present on the machine that runs it.
    const std::filesystem::path src = std::filesystem::path(VEXAL_FIXTURE_DIR) / ".." / ".." / "src";
    ASSERT_TRUE(std::filesystem::is_directory(src)) << src;
    // Matches only a literal of three to five digits as the sole argument: ResText(1101) is found,
    // while ResText(id) or ResText(1200 + n) is not.
    const std::regex asked(R"(ResText\(\s*(\d{3,5})\s*\))");
    const std::regex guarded(R"(hasText\(\s*(\d{3,5})\s*\))");
    // Both sets gather over the whole tree before they are compared, so a hasText in one file also
    // excuses a ResText of the same number in another.
    std::set<int> ids, checked;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream all;
        all << in.rdbuf();
        // Must be a named string that outlives the loops: the regex iterators point into it, and a
        // temporary would leave them dangling.
        const std::string text = all.str();
        for (std::sregex_iterator m(text.begin(), text.end(), asked), end; m != end; ++m) ids.insert(std::stoi((*m)[1]));
        for (std::sregex_iterator m(text.begin(), text.end(), guarded), end; m != end; ++m)
            checked.insert(std::stoi((*m)[1]));
    }
    // Without this floor, a wrong path or a renamed function would leave the set empty and the
    // loop below would pass without checking anything.
    ASSERT_GT(ids.size(), 100u) << "the sources' texts were not found";
    for (int id : ids)
        if (!checked.count(id)) {
            EXPECT_TRUE(texts.hasText(id)) << "text " << id << " is asked for but not in set 0";
        }
    // Asking hasText must stay silent, even for a number that is missing.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(BuiltInTextsTest, LanguageFallsBackToSetZero) {
    Texts texts(ui, settings);
    // French (set 1) reads set 0 for every id it does not list; German and
    // wild stored values have no set at all and read set 0.
    for (int language : {0, 1, 2, 3, -1, 32767, 100000}) {
        texts.setLanguageNo(language);
        EXPECT_EQ(texts.ResText(1101), "Vexal Message") << language;
        EXPECT_EQ(texts.ResText(2143), "&No") << language;
    }
    EXPECT_TRUE(ui.shown.empty());
}

using TextSetsTest = TextsFixture;

TEST_F(TextSetsTest, OwnTextOfSetOneWinsOverSetZero) {
    // Sets passed here take the place of the built-in ones, so the test does not depend on the
    // shipped wording.
    Texts texts(ui, settings, {{0, {{1101, "Vexal Message"}, {2000, "Zero"}}}, {1, {{1101, "Message Vexal"}}}});
    texts.setLanguageNo(1);
    EXPECT_EQ(texts.ResText(1101), "Message Vexal");
    EXPECT_EQ(texts.ResText(2000), "Zero");
    // The number carries the set: 1 * 10000 + 1101 = 11101.
    EXPECT_EQ(texts.resourceNumber(1101), 11101);
    texts.setLanguageNo(0);
    EXPECT_EQ(texts.ResText(1101), "Vexal Message");
}

TEST_F(TextSetsTest, MissingTextShowsOneMessageAndGivesEmpty) {
    // Set 1 exists but is empty. That is enough for the message to name its number, 10000 + 2999 =
    // 12999, although set 0 was tried as well.
    Texts texts(ui, settings, {{0, {{1000, "Vexal"}}}, {1, {}}});
    struct Case {
        int language;
        const char* message;
    } cases[] = {
        {0, "Resource File Missing Res # 2999 Please Add!!"},
        {1, "Resource File Missing Res # 12999 Please Add!!"},
        {2, "Resource File Missing Res # 2999 Please Add!!"},  // no set 2: set 0's number
        {-7, "Resource File Missing Res # 2999 Please Add!!"},
        {40000, "Resource File Missing Res # 2999 Please Add!!"},  // no 16-bit overflow
    };
    for (const auto& c : cases) {
        ui.shown.clear();
        texts.setLanguageNo(c.language);
        EXPECT_EQ(texts.ResText(2999), "");
        // Guards the indexing below; a failed ASSERT leaves the whole test, so the remaining
        // languages are not tried.
        ASSERT_EQ(ui.shown.size(), 1u) << c.language;
        EXPECT_EQ(ui.shown[0].kind, "plain");
        EXPECT_EQ(ui.shown[0].title, "Vexal");
        EXPECT_EQ(ui.shown[0].text, c.message);
    }
}

TEST_F(TextSetsTest, CheckLanguageFallsBackAndStoresEnglish) {
    // 65536 would become 0 if cut to 16 bits and pass as a valid language; it has to be refused
    // like 2 or -1.
    struct Case {
        int language;
        bool ok;
        int languageAfter;
    } cases[] = {{0, true, 0}, {1, true, 1}, {2, false, 0}, {9, false, 0}, {-1, false, 0}, {65536, false, 0}};
    for (const auto& c : cases) {
        test::ScriptedUi boxUi;
        test::MemorySettings store;
        // Seeds the store with the same number, so that an accepted language can be seen to leave
        // the setting alone and a refused one to overwrite it with "0".
        store.saveSetting("Settings", "Language", std::to_string(c.language));
        Texts texts(boxUi, store);
        texts.setLanguageNo(c.language);
        EXPECT_EQ(texts.CheckLanguage(1000), c.ok) << c.language;
        EXPECT_EQ(texts.LanguageNo(), c.languageAfter) << c.language;
        if (c.ok) {
            EXPECT_TRUE(boxUi.shown.empty());
            EXPECT_EQ(store.getSetting("Settings", "Language"), std::to_string(c.language));
        } else {
            ASSERT_EQ(boxUi.shown.size(), 1u);
            EXPECT_EQ(boxUi.shown[0].title, "Vexal Message");
            EXPECT_EQ(boxUi.shown[0].text, "Requested Language Not Yet Available");
            EXPECT_EQ(store.getSetting("Settings", "Language"), "0");
            EXPECT_EQ(texts.ResText(1000), "Vexal");
        }
    }
}

TEST_F(BuiltInTextsTest, ButtonTextsAndMessageTable) {
    Texts texts(ui, settings);
    texts.LoadButtonTexts();
    EXPECT_EQ(texts.OkayText, "&Okay");
    EXPECT_EQ(texts.CancelText, "&Cancel");
    EXPECT_EQ(texts.YesText, "&Yes");
    EXPECT_EQ(texts.NoText, "&No");
    EXPECT_EQ(texts.RetryText, "&Retry");
    EXPECT_EQ(texts.AbortText, "&Abort");
    EXPECT_EQ(texts.IgnoreText, "&Ignore");

    texts.LoadMsgTable();
    // Slot 0 is there only so that entries 1 to 120 can be indexed by their own number.
    ASSERT_EQ(texts.MsgTable.size(), 121u);
    // Table entries have a fixed width of 150 characters, while msgEntry gives the text without
    // the padding.
    for (int n = 1; n <= 120; ++n) EXPECT_EQ(texts.MsgTable[n].size(), 150u) << n;
    // Entry n comes from text 1200 + n, so entry 20 is text 1220. Numbers outside 1 to 120 give an
    // empty string, as 121 and 0 show below.
    EXPECT_EQ(texts.msgEntry(20), "NO RACERS ON COURSE");
    EXPECT_EQ(texts.msgEntry(120), "Ladder can not be created until Qualification Round Results are generated.");
    EXPECT_EQ(texts.msgEntry(121), "");
    EXPECT_EQ(texts.msgEntry(0), "");
    // Every entry has a text: loading the table shows no missing-text box.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(TextSetsTest, MessageTableCutsLongTexts) {
    Texts texts(ui, settings, {{0, {{1201, std::string(200, 'x')}}}});
    EXPECT_EQ(texts.msgEntry(1), std::string(150, 'x'));  // loads the table on first use
    // The 119 other entries have no text: one message each.
    EXPECT_EQ(ui.ofKind("plain").size(), 119u);
    // The table is loaded once: a message shown later tells no missing text again.
    EXPECT_EQ(texts.msgEntry(1), std::string(150, 'x'));
    EXPECT_EQ(texts.msgEntry(2), "");
    EXPECT_EQ(ui.ofKind("plain").size(), 119u);
}

TEST(TextSetFileTest, LinesCommentsAndWindowsLineEnds) {
    // The first tab splits number from text, and later tabs belong to the text. "12x" must be
    // dropped whole, not read as 12, whereas "1200" followed by a bare tab is a valid entry with
    // an empty text.
    TextSet set = parseTextSet(
        "# comment\r\n"
        "1000\tVexal\r\n"
        "\r\n"
        "1101\tVexal Message\n"
        "2537\tBest Time # X###X\ttab kept\n"
        "12x\tnot an id\n"
        "no tab line\n"
        "1200\t\n"
        "3000\tlast line without end");
    EXPECT_EQ(set, (TextSet{{1000, "Vexal"},
                            {1101, "Vexal Message"},
                            {2537, "Best Time # X###X\ttab kept"},
                            {1200, ""},
                            {3000, "last line without end"}}));
}

// Matching is case-sensitive and goes on after the inserted value, so a value containing its own
// placeholder cannot loop. An empty placeholder leaves the text unchanged.
TEST(PlaceholderTest, EveryOccurrenceIsReplaced) {
    struct Case {
        const char* text;
        const char* placeholder;
        const char* value;
        const char* expected;
    } cases[] = {
        {"Racer XbbbX is not on course", "XbbbX", "12", "Racer 12 is not on course"},
        {"XbbbX then XbbbX", "XbbbX", "7", "7 then 7"},
        {"XbbbXXbbbX", "XbbbX", "", ""},
        {"Bib XbbbX", "XbbbX", "XbbbX!", "Bib XbbbX!"},  // the value is not searched again
        {"case xbbbx XBBBX", "XbbbX", "1", "case xbbbx XBBBX"},
        {"no placeholder", "XcccX", "A", "no placeholder"},
        {"empty XX", "", "A", "empty XX"},
    };
    for (const auto& c : cases) EXPECT_EQ(replacePlaceholder(c.text, c.placeholder, c.value), c.expected) << c.text;
}

TEST(PlaceholderTest, SeveralPlaceholdersInTurn) {
    // XbbbX stands in the text twice but is listed once: one pair fills both places.
    EXPECT_EQ(fillPlaceholders("Bib XbbbX run XrrrX of XcccX, bib XbbbX",
                               {{"XbbbX", "101"}, {"XrrrX", "2"}, {"XcccX", "U16"}}),
              "Bib 101 run 2 of U16, bib 101");
}

}  // namespace
}  // namespace vexal
