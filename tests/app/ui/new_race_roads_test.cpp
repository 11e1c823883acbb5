// The roads out of a new race taken with the keys and the window's close box
// as well as with the buttons, the whole program wired as main() wires it:
// what each leaves of the race and where it leaves the operator. Every box is
// answered by a script, in order; a box the script does not expect fails the
// test.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <map>
#include <memory>
#include <vector>

#include "racefiles/race_file.h"
#include "skicross/ladder_fixture.h"
#include "support_qt/new_race_walk.h"

namespace vexal::test {
namespace {

namespace fs = std::filesystem;

// How the operator leaves a window: its Cancel button, the Esc key, or the
// window's close box.
enum class Road { Cancel, Esc, CloseBox };

const char* nameOf(Road road) {
    switch (road) {
        case Road::Cancel:
            return "Cancel";
        case Road::Esc:
            return "Esc";
        case Road::CloseBox:
            return "the window's close box";
    }
    return "";
}

// The window left by that road, as the operator leaves it.
std::function<void(QWidget*)> leaveBy(Road road) {
    return [road](QWidget* w) {
        switch (road) {
            case Road::Cancel: {
                QPushButton* cancel = nullptr;
                if (auto* box = qobject_cast<frmQueryBox*>(w))
                    cancel = box->button(0);
                else if (auto* list = qobject_cast<frmQueryList*>(w))
                    cancel = list->cancelButton();
                else if (auto* buttons = w->findChild<QDialogButtonBox*>())
                    cancel = buttons->button(QDialogButtonBox::Cancel);
                else if (auto* category = qobject_cast<frmCategory*>(w))
                    cancel = category->cmdExit();
                ASSERT_NE(cancel, nullptr) << ScriptedOperator::textOf(w);
                QTest::mouseClick(cancel, Qt::LeftButton);
                return;
            }
            case Road::Esc: {
                QWidget* keys = QApplication::focusWidget();
                if (keys == nullptr || (keys != w && !w->isAncestorOf(keys))) keys = w;
                QTest::keyClick(keys, Qt::Key_Escape);
                return;
            }
            case Road::CloseBox:
                w->close();
                return;
        }
    };
}

// The step bar's key works: F1 brings the race choice.
bool f1BringsTheRaceChoice(NewRaceWalk& w) {
    QWidget* keys = QApplication::focusWidget();
    if (keys == nullptr) keys = &w.p->window;
    QTest::keyClick(keys, Qt::Key_F1);
    return waitUntil([&] { return qobject_cast<ChoicePanelForm*>(w.p->window.panel()) != nullptr; }, 5000);
}

// New Race, SX, one run, LADDER, and the ladder's file question left by each
// road: the ladder race stays made, no ladder shows, and the step bar answers
// F1 and a click again, as after any other question left.
TEST(NewRaceRoads, TheLaddersFileQuestionLeftLeavesTheStepBarWorking) {
    NewRaceWalk w;
    ASSERT_NO_FATAL_FAILURE(w.start());
    Program& p = *w.p;
    int n = 0;
    for (Road road : {Road::Cancel, Road::Esc, Road::CloseBox}) {
        for (const bool key : {true, false}) {
            SCOPED_TRACE(std::string(nameOf(road)) + (key ? ", then F1" : ", then a click on Choose Race"));
            const std::string name = "SX" + std::to_string(++n);
            QApplication::processEvents();
            ChoicePanelForm* races = w.raceChoice();
            ASSERT_NE(races, nullptr);
            w.op.file(w.folder + name + ".cfg");
            w.op.pick("Set Race Discipline as", "SX");
            w.op.button("How Many Runs", 1);
            w.op.button("LADDER", 1);
            w.op.then("Load Skelvane LADDER", leaveBy(road));
            races->press(1);
            ASSERT_TRUE(waitUntil([&] { return w.op.done() && p.window.panel() == nullptr; })) << w.report();
            EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
            EXPECT_EQ(w.ladderScreen(), nullptr);
            EXPECT_FALSE(p.setup.setup.newRaceOpen());
            for (const char* ext : {".cfg", ".VXL", ".log"}) EXPECT_TRUE(fs::exists(w.folder + name + ext)) << ext;

            if (key) {
                EXPECT_TRUE(f1BringsTheRaceChoice(w)) << "F1 does nothing";
            } else {
                w.clickPanel(1, 1);
                EXPECT_TRUE(
                    waitUntil([&] { return qobject_cast<ChoicePanelForm*>(p.window.panel()) != nullptr; }, 5000))
                    << "a click on Choose Race does nothing";
            }
            // Back to the main menu for the next road.
            auto* choice = qobject_cast<ChoicePanelForm*>(p.window.panel());
            ASSERT_NE(choice, nullptr);
            choice->press(3);
            ASSERT_TRUE(waitUntil([&] { return p.window.panel() == nullptr && p.app.state.MenuActive; }));
        }
    }
}

// Esc on the review of a new race, whether the form itself, a list row or a
// typed row has the keys, is the form's own Esc: the form closes, the new
// race ends with its files as written, and the program is not left. The
// step bar answers F1 afterwards.
TEST(NewRaceRoads, EscOnTheReviewOfANewRaceEndsItThereAndNeverAsksToLeaveTheProgram) {
    NewRaceWalk w;
    ASSERT_NO_FATAL_FAILURE(w.start());
    Program& p = *w.p;
    struct Case {
        const char* keys;
        int row;  // the row whose answer has the keys; -1 the form itself
    };
    int n = 0;
    for (const Case c : {Case{"the form", -1}, Case{"the Para Event list", 3}, Case{"the start interval", 4}}) {
        SCOPED_TRACE(c.keys);
        const std::string name = "GS" + std::to_string(++n);
        QApplication::processEvents();
        ChoicePanelForm* races = w.raceChoice();
        ASSERT_NE(races, nullptr);
        w.answerGiantSlalom(w.folder + name + ".cfg");
        races->press(1);
        ASSERT_TRUE(waitUntil([&] { return w.op.done() && w.parmsShown(); })) << w.report();
        frmRaceParms* form = p.setupWindows.raceParms();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(waitUntil([&] {
            QWidget* f = QApplication::focusWidget();
            return f != nullptr && (f == form || form->isAncestorOf(f));
        })) << "the review has not the keys";
        if (c.row >= 0) {
            QWidget* answer = form->findChild<QWidget*>(QString(c.row == 3 ? "ParmResp%1" : "ParmAns%1").arg(c.row));
            ASSERT_NE(answer, nullptr);
            ASSERT_TRUE(focusOn(answer, Qt::TabFocusReason));
        }
        const auto made = folderContents(w.folder);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !w.parmsShown(); })) << "Esc left the review up";
        QApplication::processEvents();
        EXPECT_TRUE(w.op.unexpected.empty()) << "a question the Esc should not ask\n" << w.report();
        EXPECT_FALSE(p.setup.setup.newRaceOpen());
        EXPECT_EQ(folderContents(w.folder), made) << "the new race keeps its files as written";
        EXPECT_TRUE(f1BringsTheRaceChoice(w)) << "F1 does nothing";
        auto* choice = qobject_cast<ChoicePanelForm*>(p.window.panel());
        ASSERT_NE(choice, nullptr);
        choice->press(3);
        ASSERT_TRUE(waitUntil([&] { return p.window.panel() == nullptr && p.app.state.MenuActive; }));
    }
}

// One question of a new race: the words its window shows, the operator's
// answer, and the ways out the window offers.
struct Question {
    enum Kind {
        Leaves,  // Cancel, Esc and the close box give the race up
        Typed,   // the same, and a value it refuses is asked again
        YesNo,   // no way out: Esc and the close box answer No
        Entry,   // a form with no Cancel: Esc and the close box end the entry
                 // and the race goes to its review, whose Cancel gives it up
        Closes,  // a form with no Cancel: Esc and the close box give the race up
    };
    std::string words;
    Kind kind;
    std::function<void(QWidget*)> answer;
    std::string wrong = {};  // Typed: a value the question refuses
    bool no = false;         // YesNo: the answer is No
};

// The wrong value typed (or named, in the file question) and Okay pressed;
// whatever tells why is acknowledged, and the question, asked again, is
// cancelled.
std::function<void(QWidget*)> refusedThenCancelled(ScriptedOperator& op, const Question& q) {
    auto again = std::make_shared<std::function<void(QWidget*)>>();
    *again = [&op, words = q.words, again](QWidget* w) {
        if (ScriptedOperator::textOf(w).find(words) != std::string::npos) {
            leaveBy(Road::Cancel)(w);
            return;
        }
        op.steps.push_front({"", *again});
        ScriptedOperator::acknowledging()(w);
    };
    const bool file = q.words.find("NEW Race File Name") != std::string::npos;
    return [&op, again, wrong = q.wrong, file](QWidget* w) {
        op.steps.push_front({"", *again});
        if (file)
            ScriptedOperator::naming(wrong)(w);
        else
            ScriptedOperator::typing(wrong)(w);
    };
}

// The new race walked from the race choice up to question `at`, which is left
// by the road (or answered wrong first, then cancelled); a No asked before it
// is answered by that road's key where the road is a key or the close box.
// The folder then holds exactly what it held before, no race is open and the
// race choice is up for the next walk.
void walkAndLeave(NewRaceWalk& w, const std::vector<Question>& questions, std::size_t at, Road road, bool wrongFirst,
                  const std::map<std::string, std::string>& before) {
    Program& p = *w.p;
    auto* races = qobject_cast<ChoicePanelForm*>(p.window.panel());
    if (races == nullptr) races = w.raceChoice();
    ASSERT_NE(races, nullptr);
    for (std::size_t i = 0; i < at; ++i) {
        const Question& q = questions[i];
        const bool byKey = q.kind == Question::YesNo && q.no && road != Road::Cancel;
        w.op.then(q.words, byKey ? leaveBy(road) : q.answer);
    }
    const Question& left = questions[at];
    w.op.then(left.words, wrongFirst ? refusedThenCancelled(w.op, left) : leaveBy(road));
    races->press(1);
    if (left.kind == Question::Entry) {
        ASSERT_TRUE(waitUntil([&] { return w.op.done() && w.parmsShown(); })) << w.report();
        frmRaceParms* review = p.setupWindows.raceParms();
        ASSERT_TRUE(waitUntil([&] { return review->cmdCancel()->isVisible(); }));
        QTest::mouseClick(review->cmdCancel(), Qt::LeftButton);
    }
    ASSERT_TRUE(waitUntil([&] {
        // A question left gives the race choice back; the review's Cancel the main menu.
        return w.op.done() && QApplication::activeModalWidget() == nullptr && !w.parmsShown() &&
               (left.kind == Question::Entry ? p.app.state.MenuActive
                                             : qobject_cast<ChoicePanelForm*>(p.window.panel()) != nullptr);
    })) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_EQ(folderContents(w.folder), before);
    EXPECT_EQ(p.app.race.RaceFilePath, "");
    EXPECT_FALSE(p.setup.setup.newRaceOpen());
    w.op.seen.clear();
    w.op.unexpected.clear();
}

// Each question of the walk left by each road in turn, over a folder that
// holds another race and a file of the same name after a "." of its own.
void leaveEveryQuestion(const std::string& raceFile,
                        const std::function<std::vector<Question>(ScriptedOperator&)>& questions) {
    NewRaceWalk w;
    ASSERT_NO_FATAL_FAILURE(w.start());
    for (const char* other : {"OTHER.cfg", "OTHER.VXL", "OTHER.log", "NEW.Men.cfg", "notes.txt"})
        TempDir::writeFile(w.folder + other, std::string("kept ") + other);
    const auto before = folderContents(w.folder);
    std::vector<Question> walk = questions(w.op);
    walk.insert(walk.begin(), Question{"NEW Race File Name", Question::Typed,
                                       ScriptedOperator::naming(w.folder + raceFile), w.folder + "OTHER.cfg"});
    for (std::size_t at = 0; at < walk.size(); ++at) {
        if (walk[at].kind == Question::YesNo) continue;
        for (const Road road : {Road::Cancel, Road::Esc, Road::CloseBox}) {
            const bool noCancel = walk[at].kind == Question::Entry || walk[at].kind == Question::Closes;
            if (road == Road::Cancel && noCancel) continue;
            SCOPED_TRACE(walk[at].words + ", left by " + nameOf(road));
            ASSERT_NO_FATAL_FAILURE(walkAndLeave(w, walk, at, road, false, before));
        }
        if (walk[at].kind == Question::Typed) {
            SCOPED_TRACE(walk[at].words + ", a wrong value, then Cancel");
            ASSERT_NO_FATAL_FAILURE(walkAndLeave(w, walk, at, Road::Cancel, true, before));
        }
    }
}

// The start interval, the limits of a run and the pulse delays, each with a
// value it refuses.
std::vector<Question> intervalsAndDelays() {
    return {
        {"Start Interval", Question::Typed, ScriptedOperator::typing("30.00"), "0"},
        {"Maximum Time", Question::Typed, ScriptedOperator::typing("1:10.00"), "0"},
        {"Minimum Time", Question::Typed, ScriptedOperator::typing("0:45.00"), "0"},
        {"Start Pulse Acceptance", Question::Typed, ScriptedOperator::typing("5.00"), ""},
        {"Finish Pulse Acceptance", Question::Typed, ScriptedOperator::typing(".3"), "-1"},
    };
}

TEST(NewRaceLeft, EveryQuestionOfASkiCrossTimeRaceLeftLeavesTheFolderAsItWas) {
    leaveEveryQuestion("NEW.cfg", [](ScriptedOperator& answers) {
        std::vector<Question> q = {
            {"Set Race Discipline as", Question::Leaves, ScriptedOperator::picking("SX")},
            {"How Many Runs", Question::Leaves, answers.pressing(1)},
            {"LADDER", Question::Leaves, answers.pressing(2)},
            {"Para Event", Question::YesNo, answers.pressing(No), {}, true},
        };
        for (const Question& x : intervalsAndDelays()) q.push_back(x);
        q.push_back({"Live Timing Manager", Question::YesNo, answers.pressing(No), {}, true});
        q.push_back({"Number of Categories", Question::Typed, ScriptedOperator::typing("1"), "0"});
        q.push_back({"Enter Category Bib Numbers", Question::Entry, enteringBibs("1", "10")});
        return q;
    });
}

// The questions of a one-run parallel slalom of the dual type given, up to
// the name of its one race.
std::vector<Question> parallelSlalom(ScriptedOperator& answers, const std::string& dualType) {
    std::vector<Question> q = {
        {"Set Race Discipline as", Question::Leaves, ScriptedOperator::picking("SL")},
        {"How Many Runs", Question::Leaves, answers.pressing(1)},
        {"Start Method", Question::Leaves, ScriptedOperator::picking("(Parallel Race)")},
        {"Para Event", Question::YesNo, answers.pressing(No), {}, true},
    };
    for (const Question& x : intervalsAndDelays()) q.push_back(x);
    q.push_back({"Type of Dual", Question::Leaves, ScriptedOperator::picking(dualType)});
    q.push_back({"Parallel Races that are required", Question::Typed, ScriptedOperator::typing("1"), "0"});
    q.push_back({"Enter a Name for this Parallel Race", Question::Typed, ScriptedOperator::typing("Men"), ""});
    return q;
}

// A race of racers drawn in pairs: its bibs 1 to 4, typed into the race's bib form.
Question pairedBibs() {
    return {"Enter Bib Numbers", Question::Closes, enteringBibs("1", "4")};
}

TEST(NewRaceLeft, EveryQuestionOfARoundRobinParallelRaceLeftLeavesTheFolderAsItWas) {
    leaveEveryQuestion("NEW.cfg", [](ScriptedOperator& answers) {
        std::vector<Question> q = parallelSlalom(answers, "ROUND ROBIN-");
        q.push_back({"Enter number of Racers in FIRST Round", Question::Typed, ScriptedOperator::typing("4"), "1"});
        q.push_back({"PADDED", Question::YesNo, answers.pressing(No)});
        q.push_back({"same as the Start Positions", Question::Leaves, answers.pressing(1)});
        return q;
    });
}

TEST(NewRaceLeft, EveryQuestionOfAQualificationThenRoundRobinRaceLeftLeavesTheFolderAsItWas) {
    leaveEveryQuestion("NEW.cfg", [](ScriptedOperator& answers) {
        std::vector<Question> q = parallelSlalom(answers, "Qualification Race then");
        q.push_back(pairedBibs());
        return q;
    });
}

TEST(NewRaceLeft, EveryQuestionOfADualRaceLeftLeavesTheFolderAsItWas) {
    leaveEveryQuestion("NEW.cfg", [](ScriptedOperator& answers) {
        std::vector<Question> q = parallelSlalom(answers, "TWO Racers SIDE");
        q.push_back(pairedBibs());
        return q;
    });
}

}  // namespace
}  // namespace vexal::test
