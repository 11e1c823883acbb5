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

    // Apply (Yes): the EET is told once, with what became of it; the racer's
    // record is as it was, nothing is reported and the form stays for a
    // correction.
    const RacerRec before = race.racer(15);
    seen = race.ui.shown.size();
    form.cmdOkay()->click();
    test::waitUntil([&] {
        return messagesAfter(seen) ==
               std::vector<std::string>{"STRNUM - Value is large than allowed in field <100800>",
                                        "9999.99 is Maximum - Results may be Incorrect",
                                        "An EET of 28:00:00.00 is too long for a run time - nothing was stored. Check "
                                        "the\nracer's hand times and apply again."};
    });
    EXPECT_EQ(messagesAfter(seen),
              (std::vector<std::string>{"STRNUM - Value is large than allowed in field <100800>",
                                        "9999.99 is Maximum - Results may be Incorrect",
                                        "An EET of 28:00:00.00 is too long for a run time - nothing was stored. Check "
                                        "the\nracer's hand times and apply again."}));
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
    form.show();
    QApplication::setActiveWindow(&form);
    waitUntil([&] { return readyForKeys(&form); });
    auto leave = [&] {
        form.Bib(1)->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
    };
    // Every reference's hand time equals his electronic 60.000: the EET is
    // the racer's own hand net time.
    for (int row = 1; row <= 10; ++row) {
        typeTime(form.HandFinish(row), "10:01:00");
        typeTime(form.HandStart(row), "10:00:00");
    }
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
                                " is too long for a run time - nothing was stored. Check the racer's hand times and "
                                "apply again.");
            EXPECT_GT(race.ui.shown.size(), seen + 2) << "the field's limit is told first";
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

}  // namespace
}  // namespace vexal::test
