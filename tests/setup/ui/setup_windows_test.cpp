// The set-up's own windows, offscreen: the wizard runs through frmRaceParms
// and frmCategory, the category form is worked with keys and clicks; with
// VEXAL_SHOTS_DIR set, screenshots of both forms are saved there.

#include "setup/ui/setup_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <deque>
#include <functional>

#include "platform/qt_ui_entry_field.h"
#include "setup/recording_setup_shell.h"
#include "setup/setup_fixture.h"
#include "setup/ui/frm_category.h"
#include "setup/ui/frm_race_parms.h"
#include "setup/ui/windowed_setup.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// Plays the operator against the set-up's real forms in a single thread. A test queues the box
// answers in ui and the category form's steps in driver.steps, then calls the set-up method. That
// call does not come back until its category forms are closed, so a timer has to work them from
// inside it. The race parameters form is different: it is still up after the call, so the test
// works it directly and then waits for it to go. Results are read from race, setup.flags and the
// forms' widgets.
QApplication& qtApp() {
    return testQtApp("test_setup_ui");
}

// Empties a bib box and types the digits into it, key by key.
void typeInto(EntryField* field, const QString& digits) {
    // The old content has to go first, or the new digits would join it. For digits, and for the
    // colon and the point, the character's code is also its Qt key code, so c.unicode() serves as
    // the key.
    pressKey(field, Qt::Key_Backspace, Qt::ControlModifier);
    for (QChar c : digits) pressKey(field, c.unicode(), Qt::NoModifier, QString(c));
}

// Pictures only when asked for: tests write nothing outside their own folders.
void saveShot(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    // An unset variable reads as an empty string, so an ordinary run stops here before any folder
    // is made.
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    w->grab().save(folder + QStringLiteral("/") + name);
}

// Works each category form that opens with the next step, inside the form's
// own event loop, as the operator would.
class CategoryDriver {
public:
    using Step = std::function<void(frmCategory&)>;
    // The windows are held by reference and must outlive the driver. Ticks arrive only while an
    // event loop runs, so the steps may be queued after construction.
    explicit CategoryDriver(SetupWindows& windows) : windows_(windows) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            frmCategory* f = windows_.category();
            // The form may still be visible on later ticks, so an opening is known by its number:
            // one already handled is passed over, and each step gets an opening of its own.
            if (!f || !f->isVisible() || windows_.categoryOpenings() == handled_) return;
            // Marked before the step runs, so that a tick arriving while the step itself processes
            // events does not handle the same opening twice.
            handled_ = windows_.categoryOpenings();
            ++openings;
            // With no step left the form is rejected, so an unexpected opening does not hold the
            // test in the form's loop. It has been counted by then, and a check on openings shows
            // it.
            if (steps.empty()) {
                f->reject();
                return;
            }
            // The step is taken off the queue before it is called, so the queue is already in
            // order if another form opens during the call.
            Step s = std::move(steps.front());
            steps.pop_front();
            s(*f);
        });
        timer_.start();
    }
    std::deque<Step> steps;
    int openings = 0;

private:
    SetupWindows& windows_;
    QTimer timer_;
    int handled_ = 0;
};

// The ranges and the picture's name are captured by value because the step runs long after this
// call has returned. {{1, 20}, {31, 40}} is added as two ranges and ends up as ",1-20,31-40," in
// the category's list.
CategoryDriver::Step typeRanges(std::vector<std::pair<int, int>> ranges, const QString& shot = {}) {
    return [ranges, shot](frmCategory& f) {
        for (auto [a, b] : ranges) {
            typeInto(f.txtEntry(0), QString::number(a));
            typeInto(f.txtEntry(1), QString::number(b));
            f.cmdAdd()->click();
        }
        if (!shot.isEmpty()) saveShot(&f, shot);
        f.cmdDone()->click();
    };
}

// A base rather than a member: bases are built in the order they are listed, and the application
// must exist before WindowedSetup builds its main window.
struct AppReady {
    AppReady() { qtApp(); }
};

class SetupWindowsTest : public AppReady, public WindowedSetup, public ::testing::Test {
protected:
    // Built after the WindowedSetup base whose windows it refers to, and destroyed before it, so
    // the timer stops while the windows still exist.
    CategoryDriver driver{windows};

    std::string text(int id) { return setupResText(texts, id); }
    void chooseNewRace(const std::string& name) { newRace(name); }
    void scriptPlainCategory() {
        ui.button(0);
        ui.button(0);
        ui.button(0);
    }
};

TEST_F(SetupWindowsTest, WizardRunsThroughTheProgramsWindows) {
    // Also begins the record in made that NewRace is given below.
    chooseNewRace("GS.cfg");
    ui.pick("GS");
    ui.button(2);  // two runs
    ui.pick(text(setupText::IndividualStart));
    ui.button(1);
    ui.button(1);
    for (const char* a : {"30.00", "1:10.00", "0:45.00", "5.00", ".3"}) ui.input(a);
    ui.button(0);  // the live-timing manager is used ("&Yes")
    ui.input("10.0.0.7");
    ui.input("2");
    std::string headingSeen;
    // The heading is read inside the step, while the form is open; the same form is then passed on
    // to the step typeRanges makes.
    driver.steps = {[&](frmCategory& f) {
                        headingSeen = f.lblPrompt(0)->text().toStdString();
                        typeRanges({{1, 20}, {31, 40}}, "category_form.png")(f);
                    },
                    typeRanges({{21, 30}})};
    // One round of answers for each of the two categories: three buttons, then the codex.
    for (int c = 0; c < 2; ++c) {
        ui.button(0);
        ui.button(0);
        ui.button(0);
        ui.input("NAT21.1234");
    }

    ASSERT_TRUE(setup.NewRace(made));
    EXPECT_EQ(driver.openings, 2);
    EXPECT_EQ(headingSeen, "For Category 1");
    EXPECT_EQ(race.cat(1).CatBibList, ",1-20,31-40,");
    EXPECT_EQ(race.cat(2).CatBibList, ",21-30,");
    EXPECT_EQ(race.cat(1).CatCodex, "NAT21.1234");

    frmRaceParms* form = windows.raceParms();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    EXPECT_EQ(mdi->subWindowList().front()->widget(), form);
    QApplication::processEvents();
    // isVisibleTo asks whether a row would show if the form did, so the result does not hang on
    // the window's own state. Row 9 is left out here and checked as hidden below.
    for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(form->ParmQues(row)->isVisibleTo(form));
        EXPECT_TRUE(form->answerControl(row)->isVisibleTo(form));
    }
    EXPECT_FALSE(form->ParmQues(9)->isVisibleTo(form));
    EXPECT_EQ(form->ParmQues(2)->text().toStdString(), "This Race will be a < 2 Run >");
    EXPECT_EQ(form->ParmAns(11)->text().toStdString(), "10.0.0.7");
    EXPECT_TRUE(form->cmdOkay()->isVisibleTo(form));
    saveShot(&main, "race_parms_wizard.png");

    form->cmdOkay()->click();
    // The click need not finish the closing, so events run until the confirmation, the flag and
    // the empty work area are all there. The separate checks that follow show which one is
    // missing.
    test::waitUntil(
        [&] { return race.ParmsConfirmed == "Y" && !setup.flags.NewRaceOpen && mdi->subWindowList().isEmpty(); });
    EXPECT_EQ(race.ParmsConfirmed, "Y");
    EXPECT_FALSE(setup.flags.NewRaceOpen);
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
}

TEST_F(SetupWindowsTest, RaceParametersFormShowsEveryRowOfAnIndividualRace) {
    slalomOfTwoCategories("SL.cfg");

    setup.EditRaceParameters();
    frmRaceParms* form = windows.raceParms();
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
    struct Row {
        int row;
        QString answer;
    };
    // The helper sets no times, so rows 4 to 8 show what a new race starts with.
    const Row rows[] = {{0, QString::fromStdString(text(setupText::IndividualStart))},
                        {1, "Yes"},
                        {2, "SL"},
                        {3, "Yes"},
                        {4, "30.00"},
                        {5, "1:10.00"},
                        {6, "45.00"},
                        {7, "5.00"},
                        {8, "0.30"},
                        {10, "Yes"},
                        {11, "192.168.10.5"},
                        {12, "2"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_TRUE(form->ParmQues(r.row)->isVisibleTo(form));
        EXPECT_FALSE(form->ParmQues(r.row)->text().isEmpty());
        QWidget* c = form->answerControl(r.row);
        ASSERT_TRUE(c->isVisibleTo(form));
        // An answer is either a combo box or an EntryField. The static_cast relies on that, so a
        // third kind of control would need a branch of its own.
        if (auto* combo = qobject_cast<QComboBox*>(c))
            EXPECT_EQ(combo->currentText(), r.answer);
        else
            EXPECT_EQ(static_cast<EntryField*>(c)->text(), r.answer);
    }
    EXPECT_FALSE(form->answerControl(0)->isEnabled());
    EXPECT_FALSE(form->answerControl(2)->isEnabled());
    EXPECT_TRUE(form->answerControl(4)->isEnabled());
    EXPECT_EQ(form->cmdOkay()->text(), "&Okay");
    EXPECT_EQ(form->cmdCancel()->text(), "&Cancel");
    saveShot(&main, "race_parms_individual.png");

    // A changed interval typed into its field is stored by OK.
    auto* interval = form->ParmAns(4);
    interval->setFocus();
    pressKey(interval, Qt::Key_Backspace, Qt::ControlModifier);
    for (QChar c : QString("1:00.00")) pressKey(interval, c.unicode(), Qt::NoModifier, QString(c));
    form->cmdOkay()->click();
    // "1:00.00" is one minute, stored as 60.0 seconds; that value is exact in a double, so
    // comparing with == is sound.
    test::waitUntil([&] { return race.StartInterval == 60.0 && mdi->subWindowList().isEmpty(); });
    EXPECT_EQ(race.StartInterval, 60.0);
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
}

TEST_F(SetupWindowsTest, EscOnTheCategoryWindowAsksNothing) {
    chooseNewRace("ESC.cfg");
    race.NumCats = 2;
    setup.resetCategories(2);
    race.cat(1).CatBibList = ",1-10,";
    race.cat(1).CatBibPad = 0;
    setup.flags.NewRaceOpen = true;
    setup.flags.LastCatEntered = 1;
    driver.steps = {[](frmCategory& f) {
        // Done names the category it closes, on two lines.
        EXPECT_EQ(f.cmdDone()->text().toStdString(), "Cat 2\n&Done");
        typeInto(f.txtEntry(0), "0");
        typeInto(f.txtEntry(1), "5");
        f.cmdAdd()->click();  // a range from bib 0 is refused
        pressKey(&f, Qt::Key_Escape);
    }};
    // Category 1 is already filled, so the form opens for category 2. After Esc the number is
    // still 2 and its list still empty, and the only message is the one for the refused range 0-5.
    int cat = 2;
    setup.SetCategory(cat, "");
    EXPECT_EQ(driver.openings, 1);
    EXPECT_EQ(cat, 2);
    EXPECT_EQ(race.cat(2).CatBibList, "");
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Bib Range Incorrect - Please Re-Enter"});
    EXPECT_TRUE(ui.questions().empty());
}

TEST_F(SetupWindowsTest, ShowCatsListsEveryCategoryWithoutEntry) {
    race.NumCats = 2;
    setup.resetCategories(2);
    race.cat(1).CatBibList = ",1-10,";
    race.cat(1).CatCodex = "NONE";
    race.cat(2).CatBibList = ",11-20,";
    race.cat(2).CatCodex = "NONE";
    setup.flags.NewRaceOpen = true;  // no race file to reload from
    QStringList lines;
    driver.steps = {[&](frmCategory& f) {
        for (int k = 0; k < f.lstCat()->count(); ++k) lines << f.lstCat()->item(k)->text();
        EXPECT_FALSE(f.txtEntry(0)->isVisible());
        EXPECT_FALSE(f.cmdDone()->isVisible());
        EXPECT_TRUE(f.cmdExit()->isVisible());
        // Nothing to clear in a list only shown; the list takes the room
        // the hidden bib boxes leave.
        EXPECT_FALSE(f.cmdClear()->isVisible());
        // A hidden widget keeps its geometry, so the bib box's top still marks where the list must
        // reach; the next check keeps the taller list within the form.
        EXPECT_LE(f.lstCat()->geometry().top(), f.txtEntry(0)->geometry().top());
        EXPECT_TRUE(f.rect().contains(f.lstCat()->geometry()));
        saveShot(&f, "show_cats.png");
        // ViewCategoryBibs returns only once the form is closed, so the step has to end with this
        // click.
        f.cmdExit()->click();
    }};
    setup.ViewCategoryBibs();
    // The list starts with an empty row, so category 1 is at index 1. With two categories shown,
    // LastCatEntered ends one past the last, at 3.
    EXPECT_EQ(lines, (QStringList{"", "Cat 1=,1-10,", "Cat 2=,11-20,"}));
    EXPECT_EQ(setup.flags.LastCatEntered, 3);
}

}  // namespace
}  // namespace vexal::test
