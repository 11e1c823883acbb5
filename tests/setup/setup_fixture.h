#pragma once
// A race set-up over scripted ports and a temporary race folder. Boxes that
// only tell the operator something (one Okay button) are answered at once
// without taking a scripted answer, so a script lists only real questions.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/texts.h"
#include "racefiles/race_file.h"
#include "setup/race_setup.h"
#include "setup/recording_setup_shell.h"
#include "setup/setup_texts.h"
#include "support/memory_settings.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {

class SetupUi : public MessageAnsweringUi {
public:
    void input(const std::string& text, int button = 1) { inputAnswers.push_back(InputBoxAnswer{button, text, -1}); }
    void button(int answer) { buttonAnswers.push_back(answer); }
    void pick(const std::string& entry) { listAnswers.push_back(entry); }
};

// The category form's window: each opening runs the next script on the form.
class ScriptedSetupView : public SetupView {
public:
    using Script = std::function<void(CategoryForm&)>;
    std::deque<Script> categoryScripts;
    int parmsShown = 0;
    int parmsClosed = 0;
    int categoryOpenings = 0;
    std::vector<std::string> categoryHeadings;

    void showRaceParms(RaceParmsForm&) override { ++parmsShown; }
    void closeRaceParms() override { ++parmsClosed; }
    void raceParmsChanged() override {}
    void categoryFormChanged() override {}
    void showCategoryForm(CategoryForm& form) override {
        ++categoryOpenings;
        categoryHeadings.push_back(form.heading);
        if (categoryScripts.empty()) return;  // closed without a button: counts as Esc
        Script s = std::move(categoryScripts.front());
        categoryScripts.pop_front();
        s(form);
    }
};

// Scripts for the category form.
inline ScriptedSetupView::Script addRanges(std::vector<std::pair<int, int>> ranges, bool done = true) {
    return [ranges, done](CategoryForm& f) {
        for (auto [a, b] : ranges) {
            f.setEntry(0, std::to_string(a));
            f.setEntry(1, std::to_string(b));
            f.Add();
        }
        if (done) f.Done();
    };
}
inline ScriptedSetupView::Script pressEsc() {
    return [](CategoryForm& f) { f.Escape(); };
}

class SetupTest : public ::testing::Test {
protected:
    SetupUi ui;
    MemorySettings settings;
    ScriptedClock clock;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    RaceSettings race;
    ScriptedSetupView view;
    // The shell around the set-up: its menu switch and steps, refreshes and
    // cleared captions, as the tests read them.
    RecordingSetupShell shell;
    bool& menuFree = shell.free;
    StepFlags& steps = shell.steps;
    int& refreshes = shell.refreshes;
    int& captionsCleared = shell.captionsCleared;
    TempDir dir;
    // The parallel races' set-up the program gives, as each test scripts it:
    // by default the operator leaves it with no race defined.
    std::function<int(int)> setupParallelRace = [](int) { return -1; };
    RaceSetup setup{race, boxes, clock, [this](int races) { return setupParallelRace(races); }, shell, view};
    // The new race's record of the files it makes, begun by the race choice.
    NewRaceFiles made;

    void SetUp() override { texts.LoadButtonTexts(); }

    std::string text(int id) { return setupResText(texts, id); }

    // What the race choice does before the wizard: the defaults, the path,
    // and the race file written from the defaults.
    void chooseNewRace(const std::string& name) {
        setup.ResetAllDefaults();
        race.RaceFilePath = dir.file(name);
        made.begin();
        made.aboutToMakeRace(race.RaceFilePath);
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    }

    // A race in memory with categories and bib lists (no files).
    void categories(std::vector<std::string> lists) {
        race.NumCats = static_cast<std::int16_t>(lists.size());
        setup.resetCategories(race.NumCats);
        for (std::size_t i = 0; i < lists.size(); ++i) {
            race.cat(static_cast<int>(i) + 1).CatBibList = lists[i];
            race.cat(static_cast<int>(i) + 1).CatCodex = "NONE";
        }
    }

    // A race on disk with these categories (header and category records).
    void savedRace(const std::string& name, std::vector<std::string> lists) {
        chooseNewRace(name);
        race.RaceType = 1;
        race.CatsCreated = 1;
        categories(lists);
        for (int c = 1; c <= race.NumCats; ++c) {
            race.cat(c).CatBibPad = race.cat(c).CatBibList.empty() ? -1 : 0;
            race.CurCat[0] = static_cast<std::int16_t>(c);
            ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        }
        race.CurCat = {0, 0};
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    }

    // The answers of an individual race's questions, up to the number of categories.
    void scriptIndividualRace(const std::string& discipline, int runs, int cats, bool intermediates = false) {
        ui.pick(discipline);
        ui.button(runs);
        ui.pick(text(setupText::IndividualStart));
        ui.button(intermediates ? 0 : 1);  // the one button is "&No"
        ui.button(1);                      // not a para event
        ui.input("30.00");
        ui.input("1:10.00");
        ui.input("0:45.00");
        ui.input("5.00");
        ui.input(".3");
        ui.button(1);  // no live-timing manager
        ui.input(std::to_string(cats));
    }
    // Category questions of a category without live link: no pad, not a forerunner.
    void scriptPlainCategory() {
        ui.button(0);  // padded? "&No"
        ui.button(0);  // forerunner? "&No"
        ui.button(0);  // sure it is NOT a forerunner? "&Yes" (the cancel button)
    }
};

}  // namespace vexal::test
