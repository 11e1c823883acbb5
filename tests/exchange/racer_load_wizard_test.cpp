// The racer load wizard's pages and category loop, through its rules.

#include "exchange/racer_load_wizard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/path_routines.h"
#include "import_fixture.h"
#include "racefiles/race_file.h"

namespace vexal::test {
namespace {

using Lines = std::vector<std::string>;

class RecordingView : public RacerLoadView {
public:
    std::vector<int> pages;
    int hides = 0;
    bool unloaded = false;
    RacerLoadWizard* wizard = nullptr;
    void showLoadPage() override { pages.push_back(wizard->WizardPage); }
    void setFormVisible(bool visible) override { hides += visible ? 0 : 1; }
    void unloadForm() override { unloaded = true; }
};

class WizardTest : public ImportTest {
protected:
    RecordingView view;
    RacerLoadWizard wizard{race, boxes, settings, import, view};
    std::vector<std::string> folders;

    void SetUp() override {
        ImportTest::SetUp();
        view.wizard = &wizard;
        wizard.Activate();
        // The race file exists, so the wizard can save the racer-load layout.
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    }
    void answer(const std::string& category) { ui.inputAnswers.push_back(InputBoxAnswer{1, category, -1}); }
};

TEST_F(WizardTest, TheCategoryQuestionRefusesUnknownCategoriesAndEndsOnZero) {
    wizard.option = 1;
    wizard.Okay();  // page 1
    wizard.option = 1;
    wizard.Okay();  // page 3: field numbers
    EXPECT_EQ(view.pages, (std::vector<int>{1, 3}));
    wizard.entries[1] = "2";
    wizard.entries[2] = "1";
    chosenFile = file("a.csv", "7,Lee Ann,SKI\r\n");
    answer("");
    answer("9");
    answer("1");
    answer("0");
    wizard.Okay();
    EXPECT_TRUE(view.unloaded);
    EXPECT_EQ(TrimStr(racer(7).Name), "Lee Ann");
    EXPECT_EQ(ui.messages(), (Lines{"No Such Category", "1 Racers Names were Loaded"}));
    EXPECT_EQ(ui.ofKind("input").size(), 4u);
    EXPECT_EQ(ui.ofKind("input").at(0).text, "Load Racers for Category ( 0 = Exit )");
    EXPECT_EQ(wizard.entries[3], "0");  // an empty club field is "no club column"
}

// Okay on the field-number page goes on only while its own option (1) is set.
TEST_F(WizardTest, TheFieldNumberPageGoesOnOnlyWithItsOwnOption) {
    wizard.option = 1;
    wizard.Okay();  // page 1
    wizard.Okay();  // page 3: field numbers, the option the ASCII page offers
    EXPECT_EQ(view.pages, (std::vector<int>{1, 3}));
    wizard.entries[1] = "2";
    wizard.entries[2] = "1";
    answer("0");
    for (int other : {0, 2}) {
        wizard.option = other;
        wizard.Okay();
        EXPECT_TRUE(ui.ofKind("input").empty()) << other;
        EXPECT_FALSE(view.unloaded) << other;
        EXPECT_EQ(wizard.WizardPage, 3) << other;
    }
    wizard.option = 1;
    wizard.Okay();
    EXPECT_EQ(ui.ofKind("input").size(), 1u);
    EXPECT_TRUE(view.unloaded);
}

TEST_F(WizardTest, FixedColumnEntriesAreCheckedAndKeptInTheRaceHeader) {
    wizard.option = 1;
    wizard.Okay();
    wizard.option = 0;
    wizard.Okay();  // page 2, entries from the layout
    EXPECT_EQ(wizard.entries, (std::array<std::string, 7>{"", "1", "60", "48", "40", "3", "5"}));
    struct Case {
        std::string nameStart, message;
    };
    for (Case c : {Case{" ", "< Racers Name > Field can not be zero length"},
                   Case{"0", "< Racers Name > Field value must be greater than 0"}}) {
        wizard.entries[1] = c.nameStart;
        wizard.Okay();
        EXPECT_EQ(ui.messages().back(), c.message);
        EXPECT_FALSE(view.unloaded);
    }
    wizard.entries[1] = "5";
    wizard.entries[4] = "25";
    ui.shown.clear();
    wizard.Okay();  // the question answered Exit
    EXPECT_TRUE(view.unloaded);
    // The layout saved without a word: the category question is all there is.
    EXPECT_EQ(ui.shown.size(), 1u);
    for (const auto& b : ui.shown) EXPECT_EQ(b.kind, "input") << b.title << ": " << b.text;
    RaceSettings reread;
    reread.RaceFilePath = race.RaceFilePath;
    ASSERT_TRUE(LoadRaceHdr(reread, 0, Course::Blue, 0).ok());
    EXPECT_EQ(reread.RacerLoadCols.NameStart, 5);
    EXPECT_EQ(reread.RacerLoadCols.NameLen, 25);
}

TEST_F(WizardTest, EverySiblingLoadResetsTheLayoutAndARefusedFileEndsTheLoop) {
    race.RacerLoadCols = {5, 25, 30, 4, 64, 2, 0, 6};  // every column other than the reset's
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    settings.saveSetting("Paths", "Out Path", "/races/");
    chosenFile = file("x.doc", "nothing");
    answer("1");
    answer("2");  // never asked: the refused file ended the loop
    wizard.option = 0;
    wizard.Okay();
    EXPECT_EQ(race.RacerLoadCols, (RacerLoadCols{1, 40, 60, 3, 63, 3, 48, 5}));
    // The layout reset is kept in the race header (the starts and the name's
    // length, which the header holds).
    RaceSettings reread;
    reread.RaceFilePath = race.RaceFilePath;
    ASSERT_TRUE(LoadRaceHdr(reread, 0, Course::Blue, 0).ok());
    const RacerLoadCols& kept = reread.RacerLoadCols;
    EXPECT_EQ(kept.NameStart, 1);
    EXPECT_EQ(kept.NameLen, 40);
    EXPECT_EQ(kept.BibStart, 60);
    EXPECT_EQ(kept.FourthStart, 63);
    EXPECT_EQ(kept.ClubStart, 48);
    EXPECT_EQ(ui.ofKind("input").size(), 1u);
    EXPECT_EQ(ui.messages(), (Lines{"File is not a Skelvane Race File"}));
    EXPECT_TRUE(view.unloaded);
}

TEST_F(WizardTest, GmsGoesStraightToTheCategoryQuestion) {
    wizard.option = 2;
    std::vector<std::string> heading(27);
    heading[8] = "Name";
    heading[12] = "Bib";
    std::vector<std::string> line(27);
    line[8] = "\"Lee, ann\"";
    line[12] = "7";
    line[4] = "CAN";
    chosenFile = file("gms.csv", csv(heading) + "\r\n" + csv(line) + "\r\n");
    answer("1");
    ui.buttonAnswers = {1};
    wizard.Okay();
    EXPECT_TRUE(view.pages.empty());
    EXPECT_EQ(wizard.entries[1], "9");
    EXPECT_EQ(wizard.entries[2], "13");
    EXPECT_EQ(wizard.entries[3], "5");
    EXPECT_EQ(TrimStr(racer(7).Name), "LEE Ann");
    EXPECT_EQ(TrimStr(racer(7).Club), "CAN");
    EXPECT_GE(view.hides, 2);
}

// The race has three categories: 3 is loaded, 4 is no such category.
TEST_F(WizardTest, TheLastCategoryIsLoadedAndTheNextRefused) {
    wizard.option = 1;
    wizard.Okay();
    wizard.option = 1;
    wizard.Okay();
    wizard.entries[1] = "2";
    wizard.entries[2] = "1";
    chosenFile = file("c3.csv", "22,Lee Ann,SKI\r\n");
    answer("4");
    answer("3");
    wizard.Okay();
    const Lines shown = ui.messages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "No Such Category");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "No Such Category"), 1);
    EXPECT_EQ(dialogFolders.size(), 1u);  // one file chosen: for category 3
    EXPECT_EQ(TrimStr(racer(22).Name), "Lee Ann");
}

// The form stays in sight behind the category question of the sibling file
// and of fixed columns; the field-number load hides it before each question,
// the GMS load after each load as well.
TEST_F(WizardTest, TheFormHidesOnlyForFieldNumbersAndGms) {
    struct Case {
        const char* name;
        std::vector<int> options;  // the option set at each Okay
        int hides;
    } cases[] = {
        {"sibling race file", {0}, 0},
        {"fixed columns", {1, 0, 0}, 0},
        {"field numbers", {1, 1, 1}, 2},
        {"GMS", {2}, 3},
    };
    for (const Case& c : cases) {
        RecordingView v;
        RacerLoadWizard w{race, boxes, settings, import, v};
        v.wizard = &w;
        w.Activate();
        for (std::size_t k = 0; k < c.options.size(); ++k) {
            w.option = c.options[k];
            if (w.WizardPage == wizardpage::FieldNumbers) {
                w.entries[1] = "2";
                w.entries[2] = "1";
            }
            if (k + 1 == c.options.size()) {
                chosenFile = file("none.csv", "\r\n");
                answer("2");  // one category, then Exit
            }
            w.Okay();
        }
        EXPECT_TRUE(v.unloaded) << c.name;
        EXPECT_EQ(v.hides, c.hides) << c.name;
    }
}

// The first category's file dialog opens at "c:\" (the sibling file at the
// folder of the last racer file); each later one where the previous file
// was picked.
TEST_F(WizardTest, EachLaterCategoryOpensWhereThePreviousFileWasPicked) {
    wizard.option = 1;
    wizard.Okay();
    wizard.option = 1;
    wizard.Okay();
    wizard.entries[1] = "2";
    wizard.entries[2] = "1";
    std::filesystem::create_directory(dir.path() / "lists");
    chosenFile = (dir.path() / "lists" / "a.csv").string();
    TempDir::writeFile(chosenFile, "7,Lee Ann,SKI\r\n");
    answer("1");
    answer("2");
    wizard.Okay();
    ASSERT_EQ(dialogFolders.size(), 2u);
    EXPECT_EQ(dialogFolders[0], "c:\\");
    EXPECT_EQ(dialogFolders[1], FolderOf(chosenFile));
    EXPECT_NE(dialogFolders[1], dialogFolders[0]);
}

// Start columns of name and bib and the name's length must be given and
// above 0; an empty club column is "no club column".
TEST_F(WizardTest, EveryStartAndLengthEntryOfTheFixedColumnPageIsChecked) {
    wizard.option = 1;
    wizard.Okay();
    wizard.option = 0;
    wizard.Okay();
    struct Case {
        int entry;
        std::string value, message;
    } cases[] = {
        {1, "", "< Racers Name > Field can not be zero length"},
        {1, "0", "< Racers Name > Field value must be greater than 0"},
        {2, "  ", "< Bib Number > Field can not be zero length"},
        {2, "0", "< Bib Number > Field value must be greater than 0"},
        {4, "", "< Field Length > Field can not be zero length"},
        {4, "0", "< Field Length > Field value must be greater than 0"},
    };
    const auto good = wizard.entries;
    for (const Case& c : cases) {
        wizard.entries = good;
        wizard.entries[static_cast<std::size_t>(c.entry)] = c.value;
        wizard.Okay();
        ASSERT_FALSE(ui.messages().empty()) << c.entry << " '" << c.value << "'";
        EXPECT_EQ(ui.messages().back(), c.message);
        EXPECT_FALSE(view.unloaded);
        EXPECT_TRUE(ui.ofKind("input").empty());
    }
    wizard.entries = good;
    wizard.entries[3] = " ";
    wizard.entries[1] = "1";
    wizard.Okay();  // Exit at the question
    EXPECT_TRUE(view.unloaded);
    EXPECT_EQ(ui.ofKind("input").size(), 1u);
    EXPECT_EQ(race.RacerLoadCols.ClubStart, 0);
}

}  // namespace
}  // namespace vexal::test
