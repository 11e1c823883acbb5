// The racer editor's window over a real race, offscreen: the rows the race
// uses, a finish time typed with the keys and left with Tab, Okay writing the
// record. With VEXAL_SHOTS_DIR set, a picture of the form is saved there.

#include "editing/ui/frm_edit_racer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "editing/editor_race.h"
#include "editing/ui/editor_form_window.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_fit.h"
#include "support_qt/button_roads.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test::frm_edit_racer_test {
namespace {

void saveShot(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    w->grab().save(folder + QStringLiteral("/") + name);
}

// Clicks into a box and types. Leaving a box may send the focus back to the
// box its rule names (a blank status: the start's hour), so the operator
// clicks again until the box has it.
void typeInto(EntryField* box, const QString& digits) {
    focusOn(box, Qt::MouseFocusReason);
    ASSERT_TRUE(box->hasFocus());
    box->clear();
    for (QChar c : digits) pressKey(box, c.unicode(), Qt::NoModifier, QString(c));
}

// A race with three intermediates, the start and finish speed traps and a
// trap at intermediate 2, and racer 12 who ran.
std::unique_ptr<EditorRace> raceWithIntermediates() {
    auto race = std::make_unique<EditorRace>(RaceSpec{.racers = 20, .intCount = 3, .raceType = 2});
    RaceSettings& s = race->rig.race;
    s.ChannelCodes[kChanSpd0] = "C8 ";
    s.ChannelCodes[kChanSpd6] = "C9 ";
    s.ChannelCodes[kChanSpd2] = "CA ";
    s.TrapDistance = {20, 0, 25, 0, 0, 0, 20};
    RacerRec r = race->racer(12);
    r.S1Tod = 36000;
    r.F1Tod = 36091.27;
    r.E1Sec = "00091.27 ";
    r.Total = "00091.27 ";
    r.FinFlg = 1;
    r.Sect[0].TrapTod = 36000.9;
    r.Sect[0].TrapSpd = "80.00 ";
    r.Sect[1].IntTod = 36030.5;
    r.Sect[1].IntSec = "00030.50 ";
    r.Sect[2].IntTod = 36061.02;
    r.Sect[2].IntSec = "00061.02 ";
    r.Sect[2].IntDif = "00030.52 ";
    r.Sect[2].TrapTod = 36062.02;
    r.Sect[2].TrapSpd = "90.00 ";
    race->write(12, r);
    return race;
}

TEST(frmEditRacer, ShowsTheRowsOfTheRaceAndStoresATypedFinish) {
    testQtApp("test_editing_ui");
    auto owned = raceWithIntermediates();
    EditorRace& race = *owned;
    race.clock.setMsOfDay(37000 * 1000);
    bool shown = false;
    onEditorForm(
        race,
        [&](RacerEditor& e, frmEditRacer& form) {
            EXPECT_TRUE(form.txtEdit(intervalBox(3))->isVisible());
            EXPECT_FALSE(form.txtEdit(intervalBox(4))->isVisible());
            EXPECT_TRUE(form.txtEdit(sectionTrapBox(2))->isVisible());
            EXPECT_FALSE(form.txtEdit(sectionTrapBox(1))->isVisible());
            EXPECT_FALSE(form.txtEdit(kStatus2Box)->isVisible());  // run 1
            EXPECT_EQ(form.lblTxt(kRun1Readout)->text(), "1:31.27");
            EXPECT_EQ(form.lblTxt(speedReadout(2))->text(), "90.00");
            EXPECT_EQ(form.height(), px(6705 - 1000));
            saveShot(&form, "frmEditRacer.png");
            // Decimals read without the zeros that pad them to nine digits.
            EXPECT_EQ(form.txtEdit(kFinish1Box + 3)->text(), "27");
            EXPECT_EQ(form.txtEdit(intervalBox(1) + 3)->text(), "5");

            // The finish's seconds and decimals typed, then Tab to the next box.
            typeInto(form.txtEdit(kFinish1Box + 2), "32");
            typeInto(form.txtEdit(kFinish1Box + 3), "5");
            pressKey(form.txtEdit(kFinish1Box + 3), Qt::Key_Tab);
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            // A time of day left without a refusal sends the cursor nowhere back.
            for (int k = 0; k < 4; ++k) EXPECT_FALSE(form.txtEdit(kFinish1Box + k)->hasFocus()) << k;
            form.cmdOkay()->setFocus(Qt::TabFocusReason);
            test::waitUntil([&] {
                return form.lblTxt(kRun1Readout)->text() == "1:32.50" &&
                       form.lblTxt(kTotalReadout)->text() == "1:32.50";
            });
            EXPECT_EQ(form.lblTxt(kRun1Readout)->text(), "1:32.50");
            EXPECT_EQ(form.lblTxt(kTotalReadout)->text(), "1:32.50");
            form.cmdOkay()->click();
            EXPECT_TRUE(e.unloaded());
        },
        &shown);
    race.edit(12, {});
    ASSERT_TRUE(shown);
    const RacerRec r = race.racer(12);
    EXPECT_EQ(r.F1Tod, 36092.5);
    EXPECT_EQ(r.E1Sec, "00092.50 ");
    EXPECT_EQ(r.Edit1, "*");
    EXPECT_EQ(r.Sect[2].TrapSpd, "90.00 ");
}

// While the race is timed the timer reads 10:05:00. The operator types
// minute 6 into racer 12's start (10:00:00) and presses Tab: the start is
// refused, its boxes show 10:00:00 again, the keyboard is back in its hour
// box, and nothing is written.
TEST(frmEditRacer, AStartLaterThanTheTimersClockIsRefusedAndTheKeyboardGoesBackToIt) {
    testQtApp("test_editing_ui");
    auto owned = raceWithIntermediates();
    EditorRace& race = *owned;
    race.rig.devices.TimerLinkOpen = 1;
    race.clock.setMsOfDay(36300 * 1000);
    bool shown = false;
    onEditorForm(
        race,
        [&](RacerEditor& e, frmEditRacer& form) {
            typeInto(form.txtEdit(kStart1Box + 1), "6");
            pressKey(form.txtEdit(kStart1Box + 1), Qt::Key_Tab);
            test::waitUntil([&] {
                return form.txtEdit(kStart1Box)->hasFocus() && form.txtEdit(kStart1Box + 1)->text() == "00" &&
                       e.S1TodText == "10:00:00.0000";
            });
            EXPECT_TRUE(form.txtEdit(kStart1Box)->hasFocus());
            EXPECT_EQ(form.txtEdit(kStart1Box + 1)->text(), "00");
            EXPECT_EQ(e.S1TodText, "10:00:00.0000");
            form.cmdCancel()->click();
        },
        &shown);
    race.edit(12, {});
    ASSERT_TRUE(shown);
    EXPECT_EQ(race.messages(), std::vector<std::string>{"Time Greater then Time on Timer"});
    EXPECT_EQ(race.racer(12).S1Tod, 36000);
}

// The operator types a refused minute into racer 12's start and goes
// straight on to OK or Cancel: the button keeps the keyboard (the cursor's
// return to the refused box is dropped), Tab leads on from OK to Cancel,
// and Cancel leaves the racer as he was.
TEST(frmEditRacer, AButtonTakingTheKeyboardFromARefusedBoxKeepsIt) {
    testQtApp("test_editing_ui");
    for (const bool okay : {true, false}) {
        SCOPED_TRACE(okay ? "OK" : "Cancel");
        auto owned = raceWithIntermediates();
        EditorRace& race = *owned;
        race.rig.devices.TimerLinkOpen = 1;
        race.clock.setMsOfDay(36300 * 1000);
        bool shown = false;
        onEditorForm(
            race,
            [&](RacerEditor& e, frmEditRacer& form) {
                QPushButton* button = okay ? form.cmdOkay() : form.cmdCancel();
                typeInto(form.txtEdit(kStart1Box + 1), "6");
                button->setFocus(Qt::TabFocusReason);
                test::waitUntil([&] { return form.txtEdit(kStart1Box + 1)->text() == "00"; });
                // Every return the form asked for has run once this one has.
                bool after = false;
                QTimer::singleShot(0, &form, [&] { after = true; });
                test::waitUntil([&] { return after; });
                EXPECT_TRUE(button->hasFocus());
                if (okay) {
                    pressKey(button, Qt::Key_Tab);
                    test::waitUntil([&] { return form.cmdCancel()->hasFocus(); });
                    EXPECT_TRUE(form.cmdCancel()->hasFocus());
                }
                form.cmdCancel()->click();
            },
            &shown);
        race.edit(12, {});
        ASSERT_TRUE(shown);
        EXPECT_EQ(race.messages(), std::vector<std::string>{"Time Greater then Time on Timer"});
        EXPECT_EQ(race.racer(12).S1Tod, 36000);
    }
}

// Racer 12's status typed into its box and Okay pressed at once, by each
// key that presses it and by a click: the status is taken in through its
// box's rule before the commit, so the racer file holds it, in run 1 and in
// run 2 alike. A status the rule refuses keeps the form open with its
// message and writes nothing.
TEST(frmEditRacer, EveryWayOfPressingOkayTakesTheTypedStatusIn) {
    testQtApp("test_editing_ui");
    enum class Press { AltKey, Click };
    struct Case {
        const char* what;
        int run;
        Press press;
    };
    const Case cases[] = {
        {"run 1, Alt+O", 1, Press::AltKey},
        {"run 2, Alt+O", 2, Press::AltKey},
        {"run 1, a click", 1, Press::Click},
        {"run 2, a click", 2, Press::Click},
    };
    for (const Case& c : cases) {
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (refused ? ", refused" : ""));
            auto owned = std::make_unique<EditorRace>(RaceSpec{.racers = 20});
            EditorRace& race = *owned;
            RacerRec r = race.racer(12);
            r.S1Tod = 36000;
            r.F1Tod = 36091.27;
            r.E1Sec = "00091.27 ";
            r.Total = "00091.27 ";
            r.FinFlg = 1;
            if (c.run == 2) {
                r.S2Tod = 39000;
                r.F2Tod = 39090.5;
                r.E2Sec = "00090.50 ";
                r.Total = "00181.77 ";
                r.FinFlg = 2;
            }
            race.write(12, r);
            race.rig.race.CurRun = c.run;
            race.clock.setMsOfDay(40000 * 1000);
            const RacerRec before = race.racer(12);
            const int box = c.run == 1 ? kStatus1Box : kStatus2Box;
            bool shown = false, stayed = false;
            onEditorForm(
                race,
                [&](RacerEditor& e, frmEditRacer& form) {
                    EntryField* status = form.txtEdit(box);
                    typeInto(status, refused ? "XYZ" : "DSQ");
                    ASSERT_TRUE(status->hasFocus());
                    switch (c.press) {
                        case Press::AltKey:
                            QTest::keyClick(status, Qt::Key_O, Qt::AltModifier);
                            break;
                        case Press::Click:
                            QTest::mouseClick(form.cmdOkay(), Qt::LeftButton);
                            break;
                    }
                    if (refused) {
                        test::waitUntil([&] { return !race.messages().empty() && status->hasFocus(); });
                        stayed = !e.unloaded() && form.isVisible() && status->hasFocus();
                        form.reject();
                    } else {
                        test::waitUntil([&] { return e.unloaded(); });
                    }
                },
                &shown);
            race.edit(12, {});
            ASSERT_TRUE(shown);
            if (refused) {
                EXPECT_TRUE(stayed);
                EXPECT_EQ(race.messages(), std::vector<std::string>{"ONLY DNS, DNF, DSQ or '   ' are Valid"});
                EXPECT_EQ(race.racer(12), before);
            } else {
                EXPECT_TRUE(race.messages().empty());
                EXPECT_EQ(TrimStr(c.run == 1 ? race.racer(12).Stat1 : race.racer(12).Stat2), "DSQ");
            }
        }
    }
}

// A time typed into racer 12's finish or start and not left, then Alt+O:
// the time is taken in through its group's rule before the commit. A start
// later than the timer's clock is refused with its message while the race
// is timed, and the form stays with the keyboard in the refused box.
TEST(frmEditRacer, AltOTakesTheTimeStillBeingTyped) {
    testQtApp("test_editing_ui");
    const struct {
        const char* what;
        int box;
        const char* typed;
        bool link;
        const char* message;  // "" none: the form closes
        double finish;
    } cases[] = {
        {"finish seconds", kFinish1Box + 2, "32", false, "", 36092.27},
        {"start minute later than the timer", kStart1Box + 1, "6", true, "Time Greater then Time on Timer", 36091.27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto owned = raceWithIntermediates();
        EditorRace& race = *owned;
        race.rig.devices.TimerLinkOpen = c.link ? 1 : 0;
        race.clock.setMsOfDay((c.link ? 36300 : 37000) * 1000);
        bool stayed = false;
        onEditorForm(race, [&](RacerEditor& e, frmEditRacer& form) {
            EntryField* box = form.txtEdit(c.box);
            typeInto(box, c.typed);
            QTest::keyClick(box, Qt::Key_O, Qt::AltModifier);
            if (c.message[0]) {
                test::waitUntil([&] { return !race.messages().empty() && box->hasFocus(); });
                stayed = !e.unloaded() && box->hasFocus();
                form.reject();
            } else {
                test::waitUntil([&] { return e.unloaded(); });
            }
        });
        race.edit(12, {});
        EXPECT_EQ(race.messages(), c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(stayed, c.message[0] != 0);
        EXPECT_EQ(race.racer(12).F1Tod, c.finish);
        EXPECT_EQ(race.racer(12).S1Tod, 36000);
    }
}

TEST(frmEditRacer, EscapeLeavesWithoutWriting) {
    testQtApp("test_editing_ui");
    auto owned = raceWithIntermediates();
    EditorRace& race = *owned;
    const RacerRec before = race.racer(12);
    race.formWindow = [&](RacerEditor& e) {
        ASSERT_TRUE(e.FormLoad());
        frmEditRacer form(e, race.rig.texts, race.rig.boxes);
        form.show();
        QApplication::setActiveWindow(&form);
        waitUntil([&] { return readyForKeys(&form); });
        typeInto(form.txtEdit(kStatus1Box), "DNF");
        pressKey(form.txtEdit(kStatus1Box), Qt::Key_Escape);
        EXPECT_TRUE(e.unloaded());
    };
    race.edit(12, {});
    EXPECT_EQ(race.racer(12), before);
    EXPECT_TRUE(race.log().empty());
}

// Racer 12's status or time typed and not left, then Cancel by Esc, by
// Alt+C or by a click: the form goes at once, whatever the box holds. No
// rule of the box runs, so a status the rule refuses ("XX") or one only the
// timing screen gives during timing ("DSQ", link open) shows no message;
// nothing is stored and nothing logged. Run 1 and run 2 alike.
TEST(frmEditRacer, CancelByEscAltCOrClickLeavesAtOnceWhateverTheBoxHolds) {
    testQtApp("test_editing_ui");
    const struct {
        const char* what;
        int run;
        bool link;
        int box;
        const char* typed;
    } cases[] = {
        {"run 1, status DSQ", 1, false, kStatus1Box, "DSQ"},
        {"run 1, finish seconds", 1, false, kFinish1Box + 2, "32"},
        {"run 1, status XX the rule refuses", 1, false, kStatus1Box, "XX"},
        {"run 1, status DSQ during timing", 1, true, kStatus1Box, "DSQ"},
        {"run 1, start minute later than the timer", 1, true, kStart1Box + 1, "6"},
        {"run 2, status XX the rule refuses", 2, false, kStatus2Box, "XX"},
        {"run 2, status DNQ during timing", 2, true, kStatus2Box, "DNQ"},
        {"run 2, finish seconds", 2, false, kFinish2Box + 2, "12"},
    };
    for (const auto& c : cases) {
        for (CancelRoad road : {CancelRoad::Esc, CancelRoad::AltKey, CancelRoad::Click}) {
            SCOPED_TRACE(std::string(c.what) + ", " + cancelRoadName(road));
            auto owned = std::make_unique<EditorRace>(RaceSpec{.racers = 20});
            EditorRace& race = *owned;
            race.finished(12, 36000, 36091.27);
            if (c.run == 2) race.finishedRun2(12, 39000, 39090.5);
            race.rig.race.CurRun = c.run;
            race.rig.devices.TimerLinkOpen = c.link ? 1 : 0;
            race.clock.setMsOfDay((c.run == 2 ? 39300 : 36300) * 1000);
            const RacerRec before = race.racer(12);
            bool shown = false, left = false;
            onEditorForm(
                race,
                [&](RacerEditor& e, frmEditRacer& form) {
                    EntryField* box = form.txtEdit(c.box);
                    typeInto(box, c.typed);
                    ASSERT_TRUE(box->hasFocus());
                    ASSERT_EQ(box->text(), c.typed);
                    cancelBy(road, box, form.cmdCancel());
                    left = waitUntil([&] { return e.unloaded(); });
                    if (!left) form.reject();
                },
                &shown);
            race.edit(12, {});
            ASSERT_TRUE(shown);
            EXPECT_TRUE(left);
            EXPECT_EQ(race.messages(), std::vector<std::string>{});
            EXPECT_EQ(race.racer(12), before);
            EXPECT_TRUE(race.log().empty()) << race.log().size();
        }
    }
}

// How many pixels of two pictures of a control differ plainly to the eye.
int plainlyChanged(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) >= 96)
                ++changed;
        }
    return changed;
}

// Enter in a box leads on as Tab does, and from the last box to Okay; Tab
// leads on to Cancel. The button the keyboard reaches shows it plainly on
// the form's coloured frame, and Okay reached by Enter shows it as when
// Tab brought the keyboard there: the operator sees what Enter presses.
TEST(frmEditRacer, TheButtonTheKeyboardReachesShowsItPlainly) {
    testQtApp("test_editing_ui");
    auto owned = raceWithIntermediates();
    EditorRace& race = *owned;
    race.clock.setMsOfDay(37000 * 1000);
    bool shown = false;
    onEditorForm(
        race,
        [&](RacerEditor&, frmEditRacer& form) {
            QPushButton* okay = form.cmdOkay();
            QPushButton* cancel = form.cmdCancel();
            const QImage cancelAlone = cancel->grab().toImage();
            EntryField* last = nullptr;
            for (int i = kEditBoxCount - 1; i >= 0 && !last; --i)
                if (form.txtEdit(i)->isVisible() && form.txtEdit(i)->isEnabled()) last = form.txtEdit(i);
            ASSERT_NE(last, nullptr);
            ASSERT_TRUE(focusOn(last, Qt::MouseFocusReason));
            QTest::keyClick(last, Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return okay->hasFocus(); }));
            const QImage byEnter = okay->grab().toImage();
            QTest::keyClick(okay, Qt::Key_Tab);
            ASSERT_TRUE(waitUntil([&] { return cancel->hasFocus(); }));
            const QImage okayAlone = okay->grab().toImage();
            EXPECT_GE(plainlyChanged(cancel->grab().toImage(), cancelAlone), cancel->width()) << "Cancel";
            QTest::keyClick(cancel, Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_TRUE(waitUntil([&] { return okay->hasFocus(); }));
            const QImage byTab = okay->grab().toImage();
            EXPECT_GE(plainlyChanged(byTab, okayAlone), okay->width()) << "Okay";
            EXPECT_EQ(byEnter, byTab);
            form.reject();
        },
        &shown);
    race.edit(12, {});
    ASSERT_TRUE(shown);
}

// A name holding markup is shown as the racer file holds it.
TEST(frmEditRacer, TheNameIsShownAsTypedNeverAsMarkup) {
    testQtApp("test_editing_ui");
    auto owned = raceWithIntermediates();
    EditorRace& race = *owned;
    RacerRec r = race.racer(12);
    r.Name = "<b>Bold</b> & <i>Co</i>";
    r.Name.resize(30, ' ');
    race.write(12, r);
    bool shown = false;
    race.formWindow = [&](RacerEditor& e) {
        ASSERT_TRUE(e.FormLoad());
        frmEditRacer form(e, race.rig.texts, race.rig.boxes);
        form.show();
        QApplication::processEvents();
        shown = true;
        QLabel* name = form.lblTxt(kNameReadout);
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
        EXPECT_TRUE(name->text().contains("<b>Bold</b> & <i>Co</i>")) << name->text().toStdString();
        for (QLabel* l : form.findChildren<QLabel*>())
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
        pressKey(form.txtEdit(kStatus1Box), Qt::Key_Escape);
    };
    race.edit(12, {});
    EXPECT_TRUE(shown);
}

// A racer who ran both runs (run 2 current, the link closed), with a run-2
// status when given.
std::unique_ptr<EditorRace> runTwoRace(const std::string& stat2 = "") {
    auto race = std::make_unique<EditorRace>(RaceSpec{.racers = 20});
    RacerRec r = race->racer(12);
    r.S1Tod = 36000;
    r.F1Tod = 36091.27;
    r.E1Sec = "00091.27 ";
    r.S2Tod = 39000;
    r.F2Tod = 39090.5;
    if (stat2.empty()) {
        r.E2Sec = "00090.50 ";
        r.Total = "00181.77 ";
    } else {
        r.Stat2 = stat2;
        r.Total = "         ";
    }
    r.FinFlg = 2;
    race->write(12, r);
    race->rig.race.CurRun = 2;
    return race;
}

int focusedBox(frmEditRacer& form) {
    for (int i = 0; i < kEditBoxCount; ++i)
        if (form.txtEdit(i)->hasFocus()) return i;
    return -1;
}

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The editor opens with the cursor in the status of the current run. A
// click into a run-2 time box puts the cursor there, also when the status
// box is left blank (whose rule would lead the keyboard on to the run-2
// start) and for a racer whose run-2 status stays "DNF". A status the rules
// refuse brings the cursor back to it, after its message, wherever the
// operator clicked.
TEST(frmEditRacer, AClickedBoxTakesTheCursorUnlessAStatusWasRefused) {
    testQtApp("test_editing_ui");
    struct Case {
        const char* stat2;
        const char* typed;  // into the run-2 status before the click; nullptr: nothing typed
        int clicked;
        int focusAfter;
        const char* message;
    };
    const Case cases[] = {
        {"", nullptr, kFinish2Box + 2, kFinish2Box + 2, ""},
        {"", nullptr, kStart2Box + 3, kStart2Box + 3, ""},
        {"DNF", nullptr, kFinish2Box, kFinish2Box, ""},
        {"", "XX", kFinish2Box + 2, kStatus2Box, "ONLY DNS, DNF, DSQ or '   ' are Valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("status '") + c.stat2 + "', typed " + (c.typed ? c.typed : "nothing"));
        auto race = runTwoRace(c.stat2);
        race->formWindow = [&](RacerEditor& e) {
            ASSERT_TRUE(e.FormLoad());
            frmEditRacer form(e, race->rig.texts, race->rig.boxes);
            form.show();
            form.activateWindow();
            QApplication::setActiveWindow(&form);
            test::waitUntil([&] { return focusedBox(form) == kStatus2Box; });
            ASSERT_EQ(focusedBox(form), kStatus2Box);
            if (c.typed) {
                EntryField* status = form.txtEdit(kStatus2Box);
                for (const char* k = c.typed; *k; ++k) pressKey(status, *k, Qt::NoModifier, QString(QChar(*k)));
            }
            QTest::mouseClick(form.txtEdit(c.clicked), Qt::LeftButton);
            test::waitUntil([&] { return focusedBox(form) == c.focusAfter && race->ui.lastBoxText() == c.message; });
            EXPECT_EQ(focusedBox(form), c.focusAfter);
            EXPECT_EQ(race->ui.lastBoxText(), c.message);
            // Digits typed now go where the cursor is.
            if (c.focusAfter == c.clicked && c.clicked != kStart2Box + 3) {
                pressKey(form.txtEdit(c.clicked), Qt::Key_4, Qt::NoModifier, "4");
                EXPECT_TRUE(form.txtEdit(c.clicked)->text().endsWith('4'))
                    << form.txtEdit(c.clicked)->text().toStdString();
            }
            form.reject();
        };
        race->edit(12, {});
    }
}

// The column heads "1" and "2" over the status boxes read whole: no box
// covers them, their font fits their height; no two controls of the form
// cover each other.
TEST(frmEditRacer, NoControlCoversAnother) {
    testQtApp("test_editing_ui");
    auto race = runTwoRace();
    race->rig.race.IntCount = 5;
    race->rig.race.ChannelCodes[kChanSpd0] = "C8 ";
    race->rig.race.ChannelCodes[kChanSpd6] = "C9 ";
    for (int k = kChanSpd1; k <= kChanSpd5; ++k)
        race->rig.race.ChannelCodes[static_cast<std::size_t>(k)] = "D" + std::to_string(k % 10) + " ";
    race->ui.buttonAnswers = {2};  // the run-2 section data
    race->formWindow = [&](RacerEditor& e) {
        ASSERT_TRUE(e.FormLoad());
        frmEditRacer form(e, race->rig.texts, race->rig.boxes);
        form.show();
        settle();
        saveShot(&form, "frmEditRacer-run2.png");
        for (int k : {0, 1}) {
            QLabel* head = form.lblEdit(k);
            ASSERT_TRUE(head->isVisible());
            EXPECT_EQ(head->text(), QString::number(k + 1));
            EXPECT_LE(head->fontMetrics().height(), head->height());
        }
        std::vector<QWidget*> shown;
        for (QWidget* w : form.findChild<QGroupBox*>("Frame1")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) shown.push_back(w);
        ASSERT_GT(shown.size(), 100u);
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << shown[i]->objectName().toStdString() << " and " << shown[j]->objectName().toStdString();
        form.reject();
    };
    race->edit(12, {});
}

// The status boxes as the operator leaves them with Tab: what each run's
// status rule takes, refuses or puts back, the message it shows, the
// read-outs it recomputes or clears, where the cursor goes next, whether the
// run-1 status opens again, and what Okay stores and logs. Tab leads on to
// the next box and back: a run-1 status given during run 2 passes the run-2
// status, whose rule works run 2 out again over the run 1 just cleared, but
// gives no total of run 2 alone.
TEST(frmEditRacer, EachStatusRuleThroughTheForm) {
    testQtApp("test_editing_ui");
    const std::string nine(9, ' ');
    struct Case {
        const char* what;
        int run;
        bool link;
        const char *stat1, *stat2;  // as stored
        bool finished1, ran2;       // run-1 finish time of day; run-2 times of day and time
        int finFlg;
        int box;
        const char* typed;
        const char* message;  // "" none
        const char* boxAfter;
        int focusAfter;
        std::string run1, run2, total;  // the read-outs
        bool status1Open;               // the run-1 status box can be changed
        // Stored by Okay (link closed; the link open ends with Cancel).
        const char *stored1, *stored2;
        int storedFlag;
        const char* audit;  // the status block logged, "" none (Cancel logs none)
    };
    // clang-format off
    const Case cases[] = {
        {"run 1: DNF given", 1, false, "", "", true, false, 1, kStatus1Box, "DNF", "", "DNF", kStatus1Box, nine, nine,
         nine, true, "DNF", "", 1, "RUN 1 STATUS '   ' to 'DNF'"},
        {"run 1: DNS given to a racer not yet started", 1, false, "", "", false, false, 0, kStatus1Box, "DNS", "", "DNS",
         kStatus1Box, nine, nine, nine, true, "DNS", "", 1, "RUN 1 STATUS '   ' to 'DNS'"},
        {"run 1: NPS given", 1, false, "", "", true, false, 1, kStatus1Box, "NPS", "", "NPS", kStatus1Box, nine, nine,
         nine, true, "NPS", "", 1, "RUN 1 STATUS '   ' to 'NPS'"},
        {"run 2: DSQ given for run 1", 2, false, "", "", true, true, 2, kStatus1Box, "DSQ", "", "DSQ", kStatus1Box, nine,
         "1:30.50", nine, true, "DSQ", "", 2, "RUN 1 STATUS '   ' to 'DSQ'"},
        {"run 1: DNF taken away, run 1 worked out again", 1, false, "DNF", "", true, false, 1, kStatus1Box, "", "", "",
         kStart1Box, "1:31.27", "", "1:31.27", true, "", "", 1, "RUN 1 STATUS 'DNF' to '   '"},
        {"run 2: DNF taken away, both runs worked out again", 2, false, "DNF", "", true, true, 2, kStatus1Box, "", "", "",
         kStatus2Box, "1:31.27", "1:30.50", "3:01.77", true, "", "", 2, "RUN 1 STATUS 'DNF' to '   '"},
        {"run 1: DNF taken away without a finish", 1, false, "DNF", "", false, false, 1, kStatus1Box, "", "", "",
         kStart1Box, "", "", "", true, "", "", 1, "RUN 1 STATUS 'DNF' to '   '"},
        {"run 1: DNQ is no run-1 status", 1, false, "", "", true, false, 1, kStatus1Box, "DNQ",
         "ONLY DNS, DNF, DSQ or '   ' are Valid", "DNQ", kStatus1Box, "1:31.27", "", "1:31.27", true, "", "", 1, ""},
        {"run 1: HND changes nothing", 1, false, "", "", true, false, 1, kStatus1Box, "HND", "", "HND", kStatus1Box,
         "1:31.27", "", "1:31.27", true, "", "", 1, ""},
        {"timing run 1: a DNF given before the finish stays", 1, true, "DNF", "", false, false, 0, kStatus1Box, "",
         "Use Proper Function Keys to Set Status to DNF or Edit in Setup Screen", "DNF", kStatus1Box, "", "", "", true,
         "", "", 0, ""},
        {"timing run 1: no status stays none", 1, true, "", "", false, false, 0, kStatus1Box, "", "", "", kStart1Box, "",
         "", "", true, "", "", 0, ""},
        {"timing run 1: DNF only by its key", 1, true, "", "", false, false, 0, kStatus1Box, "DNF",
         "Use Proper Function Keys to Set Status to DNF or Edit in Setup Screen", "", kStatus1Box, "", "", "", true, "",
         "", 0, ""},
        {"timing run 1: NPS only from the set-up", 1, true, "", "", false, false, 0, kStatus1Box, "NPS",
         "DSQ and DNQ Racers from Setup Screen - Leave Timing Screen", "", kStatus1Box, "", "", "", true, "", "", 0, ""},
        {"timing run 1: a status kept", 1, true, "DNS", "", false, false, 0, kStatus1Box, "DNS", "", "DNS", kStatus1Box,
         "", "", "", true, "", "", 0, ""},
        {"run 2: DNQ for a racer who ran run 1", 2, false, "", "", true, false, 1, kStatus2Box, "DNQ", "", "DNQ",
         kStatus2Box, "1:31.27", nine, nine, true, "", "DNQ", 2, "RUN 2 STATUS '   ' to 'DNQ'"},
        {"run 2: no total, no run-2 status taken", 2, false, "DNF", "", false, false, 1, kStatus2Box, "DNS", "", "",
         kStatus2Box, nine, nine, nine, true, "DNF", "", 1, ""},
        {"run 2: DNF replaced by the run-2 time", 2, false, "", "DNF", true, true, 2, kStatus2Box, "", "", "", kStart2Box,
         "1:31.27", "1:30.50", "3:01.77", true, "", "", 2, "RUN 2 STATUS 'DNF' to '   '"},
        {"run 2: NPS replaced by the run-2 time, not logged", 2, false, "", "NPS", true, true, 2, kStatus2Box, "", "", "",
         kStart2Box, "1:31.27", "1:30.50", "3:01.77", true, "", "", 2, ""},
        {"run 2: XX is no status", 2, false, "", "", true, true, 2, kStatus2Box, "XX",
         "ONLY DNS, DNF, DSQ or '   ' are Valid", "XX", kStatus2Box, "1:31.27", "1:30.50", "3:01.77", true, "", "", 2,
         ""},
        {"timing run 2: DNS only by its key", 2, true, "", "", true, false, 1, kStatus2Box, "DNS",
         "Use Proper Function Keys to Set Status to DNS or Edit in Setup Screen", "", kStatus2Box, "1:31.27", "",
         "1:31.27", false, "", "", 1, ""},
        {"timing run 2: DNQ only from the set-up", 2, true, "", "", true, false, 1, kStatus2Box, "DNQ",
         "DSQ and DNQ Racers from Setup Screen - Leave Timing Screen", "", kStatus2Box, "1:31.27", "", "1:31.27", false,
         "", "", 1, ""},
        {"timing run 2: a DNF taken away leaves run 1 shut", 2, true, "", "DNF", true, false, 1, kStatus2Box, "", "", "",
         kStart2Box, "1:31.27", "1:30.50", "3:01.77", false, "", "", 1, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto race = std::make_unique<EditorRace>(RaceSpec{.racers = 20});
        RacerRec r = race->racer(12);
        const bool time1 = c.finished1 && !*c.stat1;
        const bool time2 = c.ran2 && !*c.stat2;
        r.S1Tod = 36000;
        r.F1Tod = c.finished1 ? 36091.27 : -1;
        r.E1Sec = time1 ? "00091.27 " : nine;
        r.Stat1 = fitText(c.stat1, 3);
        if (c.ran2 || *c.stat2) {
            r.S2Tod = 39000;
            r.F2Tod = 39090.5;
        }
        r.E2Sec = time2 ? "00090.50 " : nine;
        r.Stat2 = fitText(c.stat2, 3);
        r.Total = *c.stat2 ? nine : time1 && time2 ? "00181.77 " : time1 ? "00091.27 " : nine;
        r.FinFlg = static_cast<std::int16_t>(c.finFlg);
        race->write(12, r);
        race->rig.race.CurRun = c.run;
        race->rig.devices.TimerLinkOpen = c.link ? 1 : 0;
        race->clock.setMsOfDay(40000 * 1000);
        bool shown = false;
        onEditorForm(
            *race,
            [&](RacerEditor& e, frmEditRacer& form) {
                EntryField* box = form.txtEdit(c.box);
                typeInto(box, c.typed);
                pressKey(box, Qt::Key_Tab);
                test::waitUntil([&] {
                    return race->messages() ==
                               (c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{}) &&
                           box->text().toStdString() == c.boxAfter && focusedBox(form) == c.focusAfter &&
                           form.lblTxt(kRun1Readout)->text().toStdString() == c.run1 &&
                           form.lblTxt(kRun2Readout)->text().toStdString() == c.run2 &&
                           form.lblTxt(kTotalReadout)->text().toStdString() == c.total &&
                           form.txtEdit(kStatus1Box)->isEnabled() == c.status1Open;
                });
                EXPECT_EQ(race->messages(),
                          c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{});
                EXPECT_EQ(box->text().toStdString(), c.boxAfter);
                EXPECT_EQ(focusedBox(form), c.focusAfter);
                EXPECT_EQ(form.lblTxt(kRun1Readout)->text().toStdString(), c.run1);
                EXPECT_EQ(form.lblTxt(kRun2Readout)->text().toStdString(), c.run2);
                EXPECT_EQ(form.lblTxt(kTotalReadout)->text().toStdString(), c.total);
                EXPECT_EQ(form.txtEdit(kStatus1Box)->isEnabled(), c.status1Open);
                if (c.link)
                    form.reject();
                else
                    form.cmdOkay()->click();
            },
            &shown);
        race->edit(12, {});
        ASSERT_TRUE(shown);
        const RacerRec after = race->racer(12);
        if (!c.link) {
            EXPECT_EQ(TrimStr(after.Stat1), c.stored1);
            EXPECT_EQ(TrimStr(after.Stat2), c.stored2);
            EXPECT_EQ(after.FinFlg, c.storedFlag);
            EXPECT_EQ(after.Total.empty() || TrimStr(after.Total).empty(), c.total == nine || c.total.empty());
        } else {
            EXPECT_EQ(after, r);
        }
        std::string audit;
        const auto log = race->log();
        for (std::size_t k = 0; k + 1 < log.size(); ++k)
            if (log[k].rfind("*** RACER ", 0) == 0) audit += log[k].substr(10) + " " + log[k + 1].substr(4);
        EXPECT_EQ(audit, c.audit);
    }
}

// Racer 12 of a para race, with the given factor, started in the run: at
// 10:00:00 in run 1, at 10:50:00 in run 2 after a run 1 of 1.00 s. The
// clock stands at 11:56:40.
void paraRacerStarted(EditorRace& race, int run, const char* factor) {
    race.rig.race.ParaEvent = "1";
    race.rig.race.CurRun = run;
    RacerRec r = race.racer(12);
    r.Factor = fitText(factor, 10);
    r.S1Tod = 36000;
    if (run == 2) {
        r.F1Tod = 36000.01;
        r.E1Sec = "00001.00 ";
        r.Total = "00001.00 ";
        r.FinFlg = 1;
        r.S2Tod = 39000;
    }
    race.write(12, r);
    race.clock.setMsOfDay(43000 * 1000);
}

// A para racer's factor can carry a run time past the widest time a record
// holds (99999.99 s). A finish typed in the form that makes a run time just
// inside the limit is stored without a word; one beyond it is still stored,
// but the operator is told for each field it does not fit: the run time and
// the total, in run 1 and in run 2 (where the total adds run 1's time).
TEST(frmEditRacer, ARunTimeTooWideForItsFieldIsToldWhenStored) {
    testQtApp("test_editing_ui");
    struct Case {
        const char* what;
        int run;
        const char* factor;
        const char* finish;             // typed: hours, minutes, seconds, hundredths
        const char* storedRun;          // the run's time as stored
        const char* storedTotal;        // the total as stored
        std::vector<const char*> told;  // the values too wide, in the order told
    };
    // Run 1 starts at 10:00:00, run 2 at 10:50:00; run 1 of a run-2 case
    // lasted a hundredth, 1.00 s with the factor.
    const Case cases[] = {
        {"run 1 just inside", 1, "99.99999", "10:16:40.00", "99999.99 ", "99999.99 ", {}},
        {"run 1 beyond", 1, "100", "10:16:40.00", "00000.00 ", "00000.00 ", {"100000", "100000"}},
        {"run 2 just inside", 2, "99.99999", "11:06:39.99", "99998.99 ", "99999.99 ", {}},
        {"run 2 fits, the total beyond", 2, "99.99999", "11:06:40.00", "99999.99 ", "00000.99 ", {"100000.99"}},
        {"run 2 beyond", 2, "100", "11:06:40.00", "00000.00 ", "00001.00 ", {"100000", "100001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto race = std::make_unique<EditorRace>(RaceSpec{.racers = 20});
        paraRacerStarted(*race, c.run, c.factor);
        bool shown = false;
        onEditorForm(
            *race,
            [&](RacerEditor& e, frmEditRacer& form) {
                const int finish = c.run == 1 ? kFinish1Box : kFinish2Box;
                const auto parts = splitTimeText(c.finish);
                for (int k = 0; k < 4; ++k)
                    typeInto(form.txtEdit(finish + k), QString::fromStdString(parts[static_cast<std::size_t>(k)]));
                pressKey(form.txtEdit(finish + 3), Qt::Key_Tab);
                test::waitUntil([&] { return race->messages().empty(); });
                EXPECT_TRUE(race->messages().empty());  // nothing told before the store
                form.cmdOkay()->click();
                settle();
            },
            &shown);
        race->edit(12, {});
        ASSERT_TRUE(shown);
        std::vector<std::string> expected;
        for (const char* value : c.told) {
            expected.push_back(std::string("STRNUM - Value is large than allowed in field <") + value + ">");
            expected.push_back("99999.99 is Maximum - Results may be Incorrect");
        }
        EXPECT_EQ(race->messages(), expected);
        const RacerRec after = race->racer(12);
        EXPECT_EQ(c.run == 1 ? after.E1Sec : after.E2Sec, c.storedRun);
        EXPECT_EQ(after.Total, c.storedTotal);
    }
}

// The same for a time at an intermediate: its own time, and in run 2 the
// time over both runs the section ranks read (run 1's time added).
TEST(frmEditRacer, AnIntermediateTimeTooWideForItsFieldIsToldWhenStored) {
    testQtApp("test_editing_ui");
    struct Case {
        const char* what;
        int run;
        const char* factor;
        const char* typed;       // intermediate 1, typed
        const char* storedTime;  // its time as stored
        const char* storedBoth;  // its time over both runs as stored
        std::vector<const char*> told;
    };
    const Case cases[] = {
        {"run 1 just inside", 1, "99.99999", "10:16:40.00", "99999.99 ", "99999.99 ", {}},
        {"run 1 beyond", 1, "100", "10:16:40.00", "00000.00 ", "00000.00 ", {"100000"}},
        {"run 2 just inside", 2, "99.99999", "11:06:39.99", "99998.99 ", "99999.99 ", {}},
        {"run 2 fits, both runs beyond", 2, "99.99999", "11:06:40.00", "99999.99 ", "00000.99 ", {"100000.99"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto race = std::make_unique<EditorRace>(RaceSpec{.racers = 20, .intCount = 1});
        paraRacerStarted(*race, c.run, c.factor);
        if (c.run == 2) race->ui.buttonAnswers = {2};  // the intermediates of run 2
        std::size_t asked = 0;                         // boxes before the form
        bool shown = false;
        onEditorForm(
            *race,
            [&](RacerEditor& e, frmEditRacer& form) {
                asked = race->messages().size();
                EXPECT_EQ(asked, c.run == 2 ? 1u : 0u);
                const auto parts = splitTimeText(c.typed);
                for (int k = 0; k < 4; ++k)
                    typeInto(form.txtEdit(intervalBox(1) + k),
                             QString::fromStdString(parts[static_cast<std::size_t>(k)]));
                pressKey(form.txtEdit(intervalBox(1) + 3), Qt::Key_Tab);
                test::waitUntil([&] { return race->messages().size() == asked; });
                EXPECT_EQ(race->messages().size(), asked);
                form.cmdOkay()->click();
                settle();
            },
            &shown);
        race->edit(12, {});
        ASSERT_TRUE(shown);
        std::vector<std::string> expected;
        for (const char* value : c.told) {
            expected.push_back(std::string("STRNUM - Value is large than allowed in field <") + value + ">");
            expected.push_back("99999.99 is Maximum - Results may be Incorrect");
        }
        const auto messages = race->messages();
        EXPECT_EQ(std::vector<std::string>(messages.begin() + static_cast<std::ptrdiff_t>(asked), messages.end()),
                  expected);
        const RacerRec after = race->racer(12);
        EXPECT_EQ(after.Sect[1].IntSec, c.storedTime);
        EXPECT_EQ(after.SumSect[1].SumSec, c.storedBoth);
    }
}

}  // namespace
}  // namespace vexal::test::frm_edit_racer_test
