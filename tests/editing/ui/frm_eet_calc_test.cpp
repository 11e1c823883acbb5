// The EET calculator's window offscreen: the references filled at opening,
// hand times typed with the keys, the EET shown and Apply enabled; a refused
// bib and a blank start keep the focus where they are. With
// VEXAL_SHOTS_DIR set, a picture of the form is saved there.

#include "editing/ui/frm_eet_calc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "editing/eet_rig.h"
#include "editing/ui/typed_time.h"
#include "platform/qt_ui_entry_field.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// Shows the form and waits until it takes keys.
void showForTyping(frmEETCalc& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    waitUntil([&] { return readyForKeys(&form); });
}

// Leaves the racer's hand start for the first bib box, so that the EET is
// worked out again.
void leaveToTheBib(frmEETCalc& form) {
    form.Bib(1)->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
}

// Every reference's hand time equals his electronic one (finish less start):
// the EET is the racer's own hand net time.
void typeTheReferences(frmEETCalc& form, const char* finish) {
    for (int row = 1; row <= 10; ++row) {
        typeTime(form.HandFinish(row), finish);
        typeTime(form.HandStart(row), "10:00:00");
    }
}

TEST(frmEETCalc, HandTimesTypedInTheRowsGiveTheEet) {
    testQtApp("test_editing_ui");
    EetRig t;
    for (int bib = 1; bib <= 30; ++bib)
        if (bib != 15) t.race.finished(bib, 36000 + 30 * bib, 36000 + 30 * bib + 60);
    t.answerOpening("1", 1, "15");
    EetCalculator calc(t.util, t.backup);
    ASSERT_TRUE(calc.Load());
    EditorRace& race = t.race;
    frmEETCalc form(calc, race.rig.texts, race.rig.boxes);
    form.show();
    QApplication::setActiveWindow(&form);
    waitUntil([&] { return readyForKeys(&form); });
    EXPECT_EQ(form.windowTitle(), "EET Calculation for Category 1, Run #1");
    EXPECT_EQ(form.Bib(1)->text(), "10");
    EXPECT_EQ(form.Primary(1)->text(), "60.000");
    EXPECT_FALSE(form.cmdOkay()->isEnabled());

    // Every reference 0.10 s slower by hand; the racer's hand net time 62.00.
    for (int row = 0; row <= 10; ++row) {
        typeTime(form.HandFinish(row), row == 0 ? "10:01:02" : "10:00:59.9");
        typeTime(form.HandStart(row), "9:59:59.8");
    }
    form.Bib(1)->setFocus();
    test::waitUntil([&] {
        return form.Diff(1)->text() == "-0.10" && form.CalcPrim()->text() == "1:02.10" && form.cmdOkay()->isEnabled();
    });
    EXPECT_EQ(form.Diff(1)->text(), "-0.10");
    EXPECT_EQ(form.CalcPrim()->text(), "1:02.10");
    EXPECT_TRUE(form.cmdOkay()->isEnabled());
    const QString shots = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        form.grab().save(shots + "/frmEETCalc.png");
    }

    // A bib already listed is refused and typed again in its own field.
    typeTime(form.Bib(3), "15");
    form.Bib(4)->setFocus();
    test::waitUntil([&] {
        return race.ui.lastBoxText() == "Can Not Enter Same Bib# Twice" && form.Bib(3)->hasFocus() &&
               form.Bib(3)->text() == "";
    });
    EXPECT_EQ(race.ui.lastBoxText(), "Can Not Enter Same Bib# Twice");
    EXPECT_TRUE(form.Bib(3)->hasFocus());
    EXPECT_EQ(form.Bib(3)->text(), "");
    // A start left blank is asked for where it is; the EET shown stays.
    typeTime(form.HandStart(2), "");
    form.Bib(4)->setFocus();
    test::waitUntil([&] {
        return race.ui.lastBoxText() == "Start Hand Time can not be blank" && form.HandStart(2)->hasFocus() &&
               form.CalcPrim()->text() == "1:02.10" && form.cmdOkay()->isEnabled();
    });
    EXPECT_EQ(race.ui.lastBoxText(), "Start Hand Time can not be blank");
    EXPECT_TRUE(form.HandStart(2)->hasFocus());
    EXPECT_EQ(form.CalcPrim()->text(), "1:02.10");
    EXPECT_TRUE(form.cmdOkay()->isEnabled());

    // Clear All blanks the rows and the EET shown with them: nothing of the
    // cleared calculation stands beside the racer until it is typed again.
    form.cmdClear()->click();
    test::waitUntil([&] { return form.HandFinish(1)->text().isEmpty() && !form.cmdOkay()->isEnabled(); });
    EXPECT_EQ(form.Bib(1)->text(), "10");
    EXPECT_EQ(form.Diff(1)->text(), "");
    EXPECT_EQ(form.CalcPrim()->text(), "");
    EXPECT_FALSE(form.cmdOkay()->isEnabled());
}

// A backup run time typed as a time of day past 27:46:40 makes a net time and
// an EET wider than their fields: the operator is told in numbered messages
// when he leaves the field, and Apply tells him again and stores nothing.
TEST(frmEETCalc, ATimeTooLargeForItsFieldIsToldWhereTheOperatorTypesAndIsNotStored) {
    testQtApp("test_editing_ui");
    EetRig t;
    for (int bib = 1; bib <= 30; ++bib)
        if (bib != 15) t.race.finished(bib, 36000 + 30 * bib, 36000 + 30 * bib + 60);
    t.answerOpening("1", 2, "15");
    EetCalculator calc(t.util, t.backup);
    ASSERT_TRUE(calc.Load());
    EditorRace& race = t.race;
    frmEETCalc form(calc, race.rig.texts, race.rig.boxes);
    form.show();
    QApplication::setActiveWindow(&form);
    waitUntil([&] { return readyForKeys(&form); });
    auto messagesAfter = [&](std::size_t from) {
        std::vector<std::string> out;
        for (std::size_t i = from; i < race.ui.shown.size(); ++i)
            if (race.ui.shown[i].kind == "button" && race.ui.shown[i].title == "Vexal Message")
                out.push_back(race.ui.shown[i].text);
        return out;
    };

    // A run time of 99999.999 s still fits; one more second does not.
    std::size_t seen = race.ui.shown.size();
    typeTime(form.HandFinish(0), "27:46:39.999");
    form.Bib(1)->setFocus();
    test::waitUntil([&] { return form.Secondary(0)->text() == "99999.999" && messagesAfter(seen).empty(); });
    EXPECT_EQ(form.Secondary(0)->text(), "99999.999");
    EXPECT_TRUE(messagesAfter(seen).empty());
    seen = race.ui.shown.size();
    typeTime(form.HandFinish(0), "28:00:00");
    form.Bib(1)->setFocus();
    test::waitUntil([&] {
        return form.Secondary(0)->text() == "100800.000" &&
               messagesAfter(seen) == std::vector<std::string>{"STRNUM - Value is large than allowed in field <100800>",
                                                               "99999.999 is Maximum - Results may be Incorrect"};
    });
    EXPECT_EQ(form.Secondary(0)->text(), "100800.000");
    EXPECT_EQ(messagesAfter(seen), (std::vector<std::string>{"STRNUM - Value is large than allowed in field <100800>",
                                                             "99999.999 is Maximum - Results may be Incorrect"}));

    // Every reference's backup time equals his electronic one.
    for (int row = 1; row <= 10; ++row) typeTime(form.HandFinish(row), "1:00");
    form.Bib(1)->setFocus();
    test::waitUntil([&] { return form.cmdOkay()->isEnabled() && form.CalcPrim()->text() == "28:00:00.00"; });
    ASSERT_TRUE(form.cmdOkay()->isEnabled());
    EXPECT_EQ(form.CalcPrim()->text(), "28:00:00.00");

    // Apply (Yes): one message says what was refused and why, and nothing
    // suggests a time was stored; the racer's record is as it was, nothing
    // is reported and the form stays for a correction.
    const RacerRec before = race.racer(15);
    seen = race.ui.shown.size();
    form.cmdOkay()->click();
    test::waitUntil([&] { return !messagesAfter(seen).empty(); });
    std::vector<std::string> told = messagesAfter(seen);
    for (std::string& m : told) std::replace(m.begin(), m.end(), '\n', ' ');  // as the box wraps it
    EXPECT_EQ(told, (std::vector<std::string>{"An EET of 28:00:00.00 is too long for a run time (9999.99 seconds at "
                                              "most) - nothing was stored. Check the racer's hand times and apply "
                                              "again."}));
    const RacerRec r = race.racer(15);
    EXPECT_EQ(r.E1Sec, before.E1Sec);
    EXPECT_EQ(r.Total, before.Total);
    EXPECT_EQ(r.Stat1, before.Stat1);
    EXPECT_EQ(r.H1Calc, before.H1Calc);
    EXPECT_TRUE(t.viewed.empty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.cmdOkay()->isEnabled());
}

// Hand times a day apart (start 00:00:00.000, finish 23:59:59.990) give an
// EET of 24 hours: refused, as is the first EET of 10000 s. The operator
// corrects the start to an EET of 9999.99 s and it is stored, and the
// report shows every digit of the racer's times.
TEST(frmEETCalc, AnEetOf10000SecondsOrMoreIsRefusedAndOneBelowIsStored) {
    testQtApp("test_editing_ui");
    EetRig t;
    for (int bib = 1; bib <= 30; ++bib)
        if (bib != 15) t.race.finished(bib, 36000 + 30 * bib, 36000 + 30 * bib + 60);
    t.answerOpening("1", 1, "15");
    EetCalculator calc(t.util, t.backup);
    ASSERT_TRUE(calc.Load());
    EditorRace& race = t.race;
    frmEETCalc form(calc, race.rig.texts, race.rig.boxes);
    showForTyping(form);
    auto leave = [&] { leaveToTheBib(form); };
    typeTheReferences(form, "10:01:00");  // 60.000 each
    typeTime(form.HandFinish(0), "23:59:59.99");
    const RacerRec before = race.racer(15);

    const struct {
        const char* start;
        const char* eet;
        bool stored;
    } cases[] = {
        {"0:00:00", "23:59:59.99", false},     // 86399.99 s
        {"21:13:19.99", "2:46:40.00", false},  // 10000.00 s
        {"21:13:20", "2:46:39.99", true},      // 9999.99 s
    };
    for (const auto& c : cases) {
        typeTime(form.HandStart(0), c.start);
        leave();
        ASSERT_EQ(form.CalcPrim()->text().toStdString(), c.eet) << c.start;
        ASSERT_TRUE(form.cmdOkay()->isEnabled()) << c.start;
        const std::size_t seen = race.ui.shown.size();
        form.cmdOkay()->click();
        QApplication::processEvents();
        const RacerRec r = race.racer(15);
        if (!c.stored) {
            std::string told = race.ui.lastBoxText();
            std::replace(told.begin(), told.end(), '\n', ' ');  // as the box wraps it
            EXPECT_EQ(told, std::string("An EET of ") + c.eet +
                                " is too long for a run time (9999.99 seconds at most) - nothing was stored. Check "
                                "the racer's hand times and apply again.");
            const auto boxes = std::count_if(race.ui.shown.begin() + static_cast<std::ptrdiff_t>(seen),
                                             race.ui.shown.end(),
                                             [](const ShownBox& b) { return b.kind == "button"; });
            EXPECT_EQ(boxes, 2) << "the Apply question and the one message";
            EXPECT_EQ(r.E1Sec, before.E1Sec) << c.start;
            EXPECT_EQ(r.Stat1, before.Stat1) << c.start;
            EXPECT_EQ(r.Total, before.Total) << c.start;
            EXPECT_TRUE(form.isVisible()) << c.start;
            continue;
        }
        EXPECT_EQ(r.E1Sec, "09999.99 ");
        EXPECT_EQ(r.Total, "09999.99 ");
        EXPECT_EQ(r.Stat1, "HND");
    }
    // Not another EET: the report holds the one applied block, the racer's
    // line whole.
    ASSERT_EQ(t.viewed.size(), 1u);
    const std::string report = TempDir::readFile(t.viewed[0]);
    EXPECT_NE(report.find("      15 = 23:59:59.990 - 21:13:20.000 = 9999.990  +    0.00  = 2:46:39.99"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("Calculation for Bib# '15'"), report.rfind("Calculation for Bib# '15'"));
}

// Run 2 of a racer whose run 1 took 60.00: an EET of 9940.00 would make a
// total of 10000.00, so the one message names the total, and nothing is
// stored; an EET 0.01 shorter is stored with the total of both runs.
TEST(frmEETCalc, AnEetWhoseTotalReaches10000SecondsIsRefusedNamingTheTotal) {
    testQtApp("test_editing_ui");
    EetRig t;
    t.settingsOfRace.CurRun = 2;
    for (int bib = 1; bib <= 30; ++bib) {
        RacerRec r = t.race.racer(bib);
        r.Start2 = r.Start1;
        r.E1Sec = "00060.00 ";
        r.Total = r.E1Sec;
        if (bib != 15) {
            r.S2Tod = 40000 + 30 * bib;
            r.F2Tod = r.S2Tod + 61;
            r.E2Sec = STRNUM(61, 5, 2);
            r.Total = STRNUM(121, 5, 2);
        }
        t.race.write(bib, r);
    }
    t.race.ui.inputAnswers = {InputBoxAnswer{1, "Club Race"}, InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "15"}};
    t.race.ui.buttonAnswers = {1, 2, 1};  // category 1 is right; run 2; hand times
    EetCalculator calc(t.util, t.backup);
    ASSERT_TRUE(calc.Load());
    EditorRace& race = t.race;
    frmEETCalc form(calc, race.rig.texts, race.rig.boxes);
    showForTyping(form);
    auto leave = [&] { leaveToTheBib(form); };
    typeTheReferences(form, "10:01:01");  // 61.000 each
    typeTime(form.HandFinish(0), "12:45:40");
    const RacerRec before = race.racer(15);
    auto boxesAfter = [&](std::size_t from) {
        return static_cast<std::size_t>(std::count_if(race.ui.shown.begin() + static_cast<std::ptrdiff_t>(from),
                                                      race.ui.shown.end(),
                                                      [](const ShownBox& b) { return b.kind == "button"; }));
    };

    typeTime(form.HandStart(0), "10:00:00");  // 9940.00 s
    leave();
    ASSERT_EQ(form.CalcPrim()->text().toStdString(), "2:45:40.00");
    ASSERT_TRUE(form.cmdOkay()->isEnabled());
    std::size_t seen = race.ui.shown.size();
    form.cmdOkay()->click();
    QApplication::processEvents();
    std::string told = race.ui.lastBoxText();
    std::replace(told.begin(), told.end(), '\n', ' ');  // as the box wraps it
    EXPECT_EQ(told,
              "An EET of 2:45:40.00 would make the racer's total of both runs 2:46:40.00, too long for a total "
              "(9999.99 seconds at most) - nothing was stored. Check the racer's hand times and his other run's "
              "time and apply again.");
    EXPECT_EQ(boxesAfter(seen), 2u) << "the Apply question and the one message";
    EXPECT_EQ(race.racer(15), before);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(t.viewed.empty());

    typeTime(form.HandStart(0), "10:00:00.01");  // 9939.99 s
    leave();
    ASSERT_EQ(form.CalcPrim()->text().toStdString(), "2:45:39.99");
    form.cmdOkay()->click();
    QApplication::processEvents();
    const RacerRec r = race.racer(15);
    EXPECT_EQ(r.E2Sec, "09939.99 ");
    EXPECT_EQ(r.Total, "09999.99 ");
    EXPECT_EQ(r.Stat2, "HND");
    EXPECT_EQ(r.E1Sec, before.E1Sec);
    ASSERT_EQ(t.viewed.size(), 1u);
}

}  // namespace
}  // namespace vexal::test
