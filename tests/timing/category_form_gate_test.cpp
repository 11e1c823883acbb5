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
    return TrimStr(race.rig.blue.InGateText.substr(0, 4));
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
    EXPECT_EQ(TrimStr(race.racer(50).Cat), "1");
    EXPECT_EQ(gateBib(race), "50");
}

// The form closed without a change (Esc, or the replay, which has no
// windows): the racer stays out of every category and the gate keeps what
// it held.
TEST(CategoryFormAtTheGate, AFormClosedWithoutAChangeLeavesTheRaceAsItWas) {
    for (bool withWindow : {true, false}) {
        SCOPED_TRACE(withWindow ? "closed by Esc" : "no windows");
        TimingRace race({.racers = 30});
        FormWindow window;
        if (withWindow) race.rig.forms.window = &window;
        race.start();
        race.openCourses();
        const std::string gateBefore = race.rig.blue.InGateText;
        const std::string listBefore = race.rig.race.cat(1).CatBibList;
        if (withWindow) window.scripts.push_back([](CategoryForm& f) { f.Escape(); });
        race.ui.buttonAnswers = {1};
        race.command("F1", "50");

        EXPECT_EQ(window.openedFor, withWindow ? std::vector<std::string>{"1"} : std::vector<std::string>{});
        EXPECT_EQ(race.rig.setup.flags.NextStartBib, 50) << "the form was asked for with the bib";
        EXPECT_EQ(CategoryOfBib(race.rig.race, 50), 0);
        EXPECT_EQ(race.rig.race.cat(1).CatBibList, listBefore);
        EXPECT_EQ(race.rig.blue.InGateText, gateBefore);
    }
}

}  // namespace
}  // namespace vexal
