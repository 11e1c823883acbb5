// The EET calculator's window offscreen: the references filled at opening,
// hand times typed with the keys, the EET shown and Apply enabled; a refused
// bib and a blank start keep the focus where they are. With
// VEXAL_SHOTS_DIR set, a picture of the form is saved there.

#include "editing/ui/frm_eet_calc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "editing/eet_rig.h"
#include "platform/qt_ui_entry_field.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

void typeTime(EntryField* box, const QString& text) {
    for (int i = 0; i < 3 && !box->hasFocus(); ++i) {
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    box->clear();
    for (QChar c : text) pressKey(box, c.unicode(), Qt::NoModifier, QString(c));
}

TEST(frmEETCalc, HandTimesTypedInTheRowsGiveTheEet) {
    testQtApp("test_editing_ui");
    EetRig t;
    for (int bib = 1; bib <= 30; ++bib)
        if (bib != 15) t.race.finished(bib, 36000 + 30 * bib, 36000 + 30 * bib + 60);
    t.answerOpening("1", 1, "15");
    EetCalculator calc(t.util);
    ASSERT_TRUE(calc.Load());
    EditorRace& race = t.race;
    frmEETCalc form(calc, race.rig.texts, race.rig.boxes);
    form.show();
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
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
    QApplication::processEvents();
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
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(race.ui.lastBoxText(), "Can Not Enter Same Bib# Twice");
    EXPECT_TRUE(form.Bib(3)->hasFocus());
    EXPECT_EQ(form.Bib(3)->text(), "");
    // A start left blank is asked for where it is; the EET shown stays.
    typeTime(form.HandStart(2), "");
    form.Bib(4)->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(race.ui.lastBoxText(), "Start Hand Time can not be blank");
    EXPECT_TRUE(form.HandStart(2)->hasFocus());
    EXPECT_EQ(form.CalcPrim()->text(), "1:02.10");
    EXPECT_TRUE(form.cmdOkay()->isEnabled());
}

// A backup run time typed as a time of day past 27:46:40 makes a net time and
// an EET wider than their fields: the operator is told in numbered messages
// when he leaves the field and again when the EET is stored, as the field
// holds it.
TEST(frmEETCalc, ATimeTooLargeForItsFieldIsToldWhereTheOperatorTypesAndStoresIt) {
    testQtApp("test_editing_ui");
    EetRig t;
    for (int bib = 1; bib <= 30; ++bib)
        if (bib != 15) t.race.finished(bib, 36000 + 30 * bib, 36000 + 30 * bib + 60);
    t.answerOpening("1", 2, "15");
    EetCalculator calc(t.util);
    ASSERT_TRUE(calc.Load());
    EditorRace& race = t.race;
    frmEETCalc form(calc, race.rig.texts, race.rig.boxes);
    form.show();
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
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
    QApplication::processEvents();
    EXPECT_EQ(form.Secondary(0)->text(), "99999.999");
    EXPECT_TRUE(messagesAfter(seen).empty());
    seen = race.ui.shown.size();
    typeTime(form.HandFinish(0), "28:00:00");
    form.Bib(1)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form.Secondary(0)->text(), "100800.000");
    EXPECT_EQ(messagesAfter(seen), (std::vector<std::string>{"STRNUM - Value is large than allowed in field <100800>",
                                                             "99999.999 is Maximum - Results may be Incorrect"}));

    // Every reference's backup time equals his electronic one.
    for (int row = 1; row <= 10; ++row) typeTime(form.HandFinish(row), "1:00");
    form.Bib(1)->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(form.cmdOkay()->isEnabled());
    EXPECT_EQ(form.CalcPrim()->text(), "28:00:00.00");

    // Apply (Yes), then no other EET: run time and total are each told.
    seen = race.ui.shown.size();
    form.cmdOkay()->click();
    QApplication::processEvents();
    const std::vector<std::string> told = {"STRNUM - Value is large than allowed in field <100800>",
                                           "99999.99 is Maximum - Results may be Incorrect"};
    EXPECT_EQ(messagesAfter(seen), (std::vector<std::string>{told[0], told[1], told[0], told[1]}));
    const RacerRec r = race.racer(15);
    EXPECT_EQ(r.E1Sec, "00800.00 ");
    EXPECT_EQ(r.Total, "00800.00 ");
    EXPECT_EQ(r.Stat1, "HND");
}

}  // namespace
}  // namespace vexal::test
