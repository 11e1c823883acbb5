// A bib of no category put in the gate during run 1: the operator's Yes
// adds him to the course's category through the race set-up's category
// form, the same form and rules the program opens, whether the race is timed
// in the program or replayed.

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "common/text_routines.h"
#include "racefiles/cat_bibs.h"
#include "setup/category_form.h"
#include "setup/setup_ports.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::TimingRace;

// The category form's window: each opening runs the next script on the form
// (none left: the window is closed, as by Esc).
class FormWindow : public SetupView {
public:
    std::deque<std::function<void(CategoryForm&)>> scripts;
    std::vector<std::string> openedFor;  // the category, at each opening

    void showRaceParms(RaceParmsForm&) override {}
    void closeRaceParms() override {}
    void raceParmsChanged() override {}
    void categoryFormChanged() override {}
    void showCategoryForm(CategoryForm& form) override {
        openedFor.push_back(form.Cat);
        if (scripts.empty()) return;
        auto script = std::move(scripts.front());
        scripts.pop_front();
        script(form);
    }
};

std::string gateBib(TimingRace& race) {
    return TrimStr(race.rig.blue().InGateText.substr(0, 4));
}

TEST(CategoryFormAtTheGate, TheOperatorsBibRangeAddsTheRacerAndPutsHimInTheGate) {
    TimingRace race({.racers = 30});
    FormWindow window;
    race.rig.forms.window = &window;
    race.start();
    race.openCourses();
    int offered = 0;
    window.scripts.push_back([&](CategoryForm& f) {
        offered = race.rig.setup.flags.NextStartBib;
        f.setEntry(0, "50");
        f.setEntry(1, "50");
        f.Add();
        f.Done();
    });
    race.ui.buttonAnswers = {1};  // Yes: add bib 50 to category 1
    race.command("F1", "50");

    EXPECT_EQ(window.openedFor, std::vector<std::string>{"1"});
    EXPECT_EQ(offered, 50) << "the form offers the bib first";
    EXPECT_EQ(CategoryOfBib(race.rig.race, 50), 1);
    EXPECT_EQ(race.rig.race.cat(1).CatRacers, 31);
    // A bib not yet in the racer file gets a fresh record: his bib, a name
    // made of it and the start position he was counted at.
    const RacerRec added = race.racer(50);
    EXPECT_EQ(TrimStr(added.Cat), "1");
    EXPECT_EQ(added.Bib, "  50");
    EXPECT_EQ(TrimStr(added.Name), "Racer   50");
    EXPECT_EQ(TrimStr(added.Start1), "31");
    EXPECT_EQ(gateBib(race), "50");
    EXPECT_EQ(race.rig.blue().InGateText.substr(0, 15), "  50 Racer   50");
}

// The form closed without a change (Esc, or the replay, which has no
// windows): the racer stays out of every category and the gate keeps what
// it held. Asked to add him to the course's category, the form opens on it;
// asked for a new category, the form opens on category 2, which stands in
// its list with no codex, and the race is left with its one category.
TEST(CategoryFormAtTheGate, AFormClosedWithoutAChangeLeavesTheRaceAsItWas) {
    for (bool withWindow : {true, false}) {
        for (bool newCategory : {false, true}) {
            SCOPED_TRACE(std::string(withWindow ? "closed by Esc" : "no windows") +
                         (newCategory ? ", a new category" : ", the course's category"));
            TimingRace race({.racers = 30});
            FormWindow window;
            if (withWindow) race.rig.forms.window = &window;
            race.start();
            race.openCourses();
            const std::string gateBefore = race.rig.blue().InGateText;
            const std::string listBefore = race.rig.race.cat(1).CatBibList;
            std::vector<std::string> linesShown;
            if (withWindow)
                window.scripts.push_back([&](CategoryForm& f) {
                    linesShown = f.catLines;
                    f.Escape();
                });
            // Yes: add him to category 1; or No, then Yes: a new category.
            race.ui.buttonAnswers = newCategory ? std::deque<int>{0, 1} : std::deque<int>{1};
            race.command("F1", "50");

            const std::vector<std::string> opened{newCategory ? "2" : "1"};
            EXPECT_EQ(window.openedFor, withWindow ? opened : std::vector<std::string>{});
            if (withWindow) {
                const std::vector<std::string> lines = newCategory
                                                           ? std::vector<std::string>{"", "Cat 1=" + listBefore, "Cat 2="}
                                                           : std::vector<std::string>{"", "Cat 1=" + listBefore};
                EXPECT_EQ(linesShown, lines);
            }
            EXPECT_EQ(race.rig.setup.flags.NextStartBib, 50) << "the form was asked for with the bib";
            EXPECT_EQ(race.rig.race.NumCats, 1);
            EXPECT_EQ(race.rig.race.CurCat[0], 1);
            EXPECT_EQ(CategoryOfBib(race.rig.race, 50), 0);
            EXPECT_EQ(race.rig.race.cat(1).CatBibList, listBefore);
            EXPECT_EQ(race.rig.blue().InGateText, gateBefore);
        }
    }
}

}  // namespace
}  // namespace vexal
