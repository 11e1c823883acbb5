// The EET as the operator works it in the program built as main() builds it,
// offscreen: the utility menu's EET entry, the report title and the category
// typed into the real question boxes, the hand times typed into the
// calculator's rows, Apply, no further EET, the report viewer. The racer's
// record holds the EET and the report file of the race's current run holds
// the calculation. With VEXAL_SHOTS_DIR set, pictures of the category
// question and the filled calculator are saved there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "app/program.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/ui/box_script.h"
#include "editing/ui/frm_eet_calc.h"
#include "platform/qt_ui_entry_field.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "reports/ui/frm_utility_menu.h"
#include "reports/ui/frm_view_print.h"
#include "shell/shell_fixture.h"
#include "support/fixture_pass.h"
#include "support_qt/program_rig.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

// Acts once on the first modal window of type T the program shows, inside
// that window's own event loop.
template <class T>
class OnModal {
public:
    explicit OnModal(std::function<void(T*)> act) : act_(std::move(act)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!w || !w->isVisible()) return;
            timer_.stop();
            QPointer<T> guard(w);
            QTimer::singleShot(0, w, [this, guard] {
                if (!guard) return;
                act_(guard);
                done = true;
            });
        });
        timer_.start();
    }
    bool done = false;

private:
    QTimer timer_;
    std::function<void(T*)> act_;
};

// With VEXAL_SHOTS_DIR set, a picture of the window is saved there.
void saveShot(QWidget* w, const char* name) {
    const QString folder = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    w->grab().save(folder + "/" + name);
}

void typeInto(EntryField* field, const std::string& text) {
    focusOn(field, Qt::MouseFocusReason);
    field->clear();
    for (QChar c : QString::fromStdString(text)) pressKey(field, c.unicode(), Qt::NoModifier, QString(c));
}

struct ProgramEet : ProgramRig {
    std::vector<std::string> prompts;  // every question box's prompt, in order
    QMetaObject::Connection promptLog;

    ProgramEet() : ProgramRig("test_editing_ui") {
        chooseLanguage();
        build();
        EXPECT_EQ(program->app.Main(), StartupResult::Running);
        promptLog = QObject::connect(&ui, &QtUiPort::boxShown, [this](QDialog* box) {
            auto* query = qobject_cast<frmQueryBox*>(box);
            prompts.push_back(query ? query->request().prompt : box->windowTitle().toStdString());
        });
        // The race: 30 racers of category 1 starting in bib order, counted.
        RaceSettings race;
        race.RaceFilePath = writeRace(dir, RaceSpec{});
        EXPECT_TRUE(LoadRaceHdr(race, 0, Course::Blue, 36000).ok());
        race.cat(1).CatRacers = 30;
        program->app.race = race;
    }
    ~ProgramEet() { QObject::disconnect(promptLog); }

    RaceSettings& race() { return program->app.race; }
    RacerRec racer(int bib) { return ReadRacerRec(race(), bib).value(); }
    void write(int bib, const RacerRec& r) {
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race(), bib, r); }).ok());
    }
    std::string report(const char* ext) { return TempDir::readFile(dir.file(std::string("race.") + ext)); }
};

// The hand net time of a reference: his electronic time less 0.05 s for the
// first five, 0.04 s for the others; the mean 0.045 applies as 0.05.
std::string handFinish(double electronic, int row) {
    return SecsToTime(36000 + electronic - (row <= 5 ? 0.05 : 0.04), 3, 1);
}

// From the utility menu to the report viewer: every question answered in the
// real boxes and the calculator's rows typed. run: the EET's run (run 2 is
// asked for in a race in its second run).
void calculateEetFromTheMenu(ProgramEet& p, int run, const std::function<double(int bib)>& electronic) {
    BoxScript boxes(p.ui);
    auto type = [](std::string answer, const char* shot = nullptr) {
        return [answer, shot](QDialog* d) {
            auto* box = static_cast<frmQueryBox*>(d);
            box->field()->setText(QString::fromStdString(answer));
            if (shot) saveShot(box, shot);
            box->button(1)->click();
        };
    };
    boxes.then(type("Club Race"))
        .then(type("1", "eet-category-question.png"))
        .click(1);                    // the title, category 1, it is right
    if (run == 2) boxes.click(2);     // run 2
    boxes.click(1).then(type("15"));  // hand times; the racer
    // In the calculator: "Apply ... Now ?" Yes, "Calculate Another EET" No,
    // the printer leaves its margins.
    boxes.click(0).click(0).click(0);

    OnModal<frmUtilityMenu> menu([](frmUtilityMenu* m) {
        m->optOutput[2]->click();
        m->cmdOkay->click();
    });
    std::vector<std::string> referenceBibs;
    std::string shownEet;
    OnModal<frmEETCalc> calculator([&](frmEETCalc* form) {
        QApplication::setActiveWindow(form);
        // The racer's own hand times first, then the references'.
        typeInto(form->HandFinish(0), "10:01:02");
        typeInto(form->HandStart(0), "10:00:00");
        for (int row = 1; row <= 10; ++row) {
            const int bib = std::stoi(form->Bib(row)->text().toStdString());
            referenceBibs.push_back(std::to_string(bib));
            typeInto(form->HandFinish(row), handFinish(electronic(bib), row));
            typeInto(form->HandStart(row), "10:00:00");
        }
        form->Bib(1)->setFocus();
        QApplication::processEvents();
        shownEet = form->CalcPrim()->text().toStdString();
        saveShot(form, run == 2 ? "eet-calculator-run2.png" : "eet-calculator-run1.png");
        if (!form->cmdOkay()->isEnabled()) {
            form->reject();  // nothing to apply: the test fails below, without hanging
            return;
        }
        form->cmdOkay()->click();
    });
    std::string viewed;
    bool calculatorShownWithReport = false;
    OnModal<frmViewPrint> viewer([&](frmViewPrint* v) {
        viewed = v->loadedFile();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmEETCalc*>(w) && w->isVisible()) calculatorShownWithReport = true;
        v->Command1->click();
    });

    p.program->app.services.UtilityMenu();

    EXPECT_TRUE(menu.done && calculator.done && viewer.done);
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(boxes.unscripted, 0);
    EXPECT_EQ(referenceBibs, (std::vector<std::string>{"10", "11", "12", "13", "14", "16", "17", "18", "19", "20"}));
    EXPECT_EQ(shownEet, "1:02.05");
    EXPECT_EQ(viewed, p.dir.file(p.race().CurRun == 2 ? "race.EE2" : "race.EE1"));
    EXPECT_FALSE(calculatorShownWithReport);
}

TEST(EetFromTheUtilityMenu, ARun1EetStoredAndReported) {
    ProgramEet p;
    auto electronic = [](int bib) { return 60 + bib / 100.0; };
    for (int bib = 1; bib <= 30; ++bib) {
        if (bib == 15) continue;  // his electronic timing failed
        RacerRec r = p.racer(bib);
        r.S1Tod = 36000 + 30 * bib;
        r.F1Tod = r.S1Tod + electronic(bib);
        r.E1Sec = STRNUM(electronic(bib), 5, 2);
        r.Total = r.E1Sec;
        p.write(bib, r);
    }
    calculateEetFromTheMenu(p, 1, electronic);

    EXPECT_EQ(p.prompts, (std::vector<std::string>{
                             "Enter Name of Race for Report Title",
                             "Calculate EET for Category Number",
                             "Calculate an EET for Category < 1 > Correct",
                             "Enter Calculation Type\nHand = Hand Time to Primary\nSecondary = Secondary (Backup)  to "
                             "Primary",
                             "Calculate the EET for Bib #",
                             "Apply Equivalent Electronic Time to Bib < 15 >  Now ?",
                             "Calculate Another EET",
                             "Does your printer automatically leave space at the top and bottom of the page\nthat can "
                             "not be printed on",
                         }));
    const RacerRec r = p.racer(15);
    EXPECT_EQ(r.E1Sec, "00062.05 ");
    EXPECT_EQ(r.Total, "00062.05 ");
    EXPECT_EQ(r.TotalKey, "00062.05 ");
    EXPECT_EQ(r.Stat1, "HND");
    EXPECT_EQ(r.H1Calc, "*");
    EXPECT_EQ(r.Edit1, "H");
    EXPECT_EQ(r.H1FTod, "10:01:02.000");
    EXPECT_EQ(r.H1STod, "10:00:00.000");

    const std::string report = p.report("EE1");
    for (const char* line : {
             "Club Race",
             "CALCULATIONS FOR RUN < 1 >",
             "Calculation for Bib# '15'",
             "BIB#  10 =  60.100 - (10:01:00.050 - 10:00:00.000 =  60.050) =   0.05 ",
             "BIB#  20 =  60.200 - (10:01:00.160 - 10:00:00.000 =  60.160) =   0.04 ",
             "  00.45/10 = 0.05",
             "      15 = 10:01:02.000 - 10:00:00.000 =  62.000  +    0.05  = 1:02.05",
         })
        EXPECT_NE(report.find(line), std::string::npos) << line;
}

// A race in its second run: the EET of run 2 adds the racer's run-1 time to
// his total, and the report is the run-2 report.
TEST(EetFromTheUtilityMenu, ARun2EetCountsTheRun1TimeInTheTotal) {
    ProgramEet p;
    p.race().CurRun = 2;
    auto electronic = [](int bib) { return 61 + bib / 100.0; };
    for (int bib = 1; bib <= 30; ++bib) {
        RacerRec r = p.racer(bib);
        r.E1Sec = STRNUM(60 + bib / 100.0, 5, 2);
        r.Start2 = r.Start1;
        if (bib != 15) {
            r.S2Tod = 40000 + 30 * bib;
            r.F2Tod = r.S2Tod + electronic(bib);
            r.E2Sec = STRNUM(electronic(bib), 5, 2);
        }
        p.write(bib, r);
    }
    calculateEetFromTheMenu(p, 2, electronic);

    const RacerRec r = p.racer(15);
    EXPECT_EQ(r.E2Sec, "00062.05 ");
    EXPECT_EQ(r.Total, "00122.20 ");  // 60.15 + 62.05
    EXPECT_EQ(r.Stat2, "HND");
    EXPECT_EQ(r.H2FTod, "10:01:02.000");
    EXPECT_EQ(r.Stat1, "   ");
    const std::string report = p.report("EE2");
    EXPECT_NE(report.find("CALCULATIONS FOR RUN < 2 >"), std::string::npos);
    EXPECT_NE(report.find("BIB#  10 =  61.100 - (10:01:01.050 - 10:00:00.000 =  61.050) =   0.05 "), std::string::npos);
    EXPECT_NE(report.find("      15 = 10:01:02.000 - 10:00:00.000 =  62.000  +    0.05  = 1:02.05"), std::string::npos);
}

}  // namespace
}  // namespace vexal::test
