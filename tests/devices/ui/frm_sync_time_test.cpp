// The clock set of a precision time base through its window: the fields are
// left with Enter, a refused value beeps and stays, the transmit question is
// answered with a small y, and the time base's next line closes the window.

#include "devices/ui/frm_sync_time.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "devices/ptb_clock_set.h"
#include "devices/timer_catalogue.h"
#include "devices/timer_setup_fixture.h"
#include "platform/qt_ui_entry_field.h"
#include "support/timer_models.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal {
namespace {

class FrmSyncTimeTest : public test::TimerSetupTest {
protected:
    void SetUp() override {
        test::testQtApp("test_devices_ui");
        race.RaceFilePath = dir.file("race.cfg");
        applyTimerModel(race, *findTimerModel("TG605"));
        race.TimerComPort = "COM1";
        race.TimerCommSettings = "COM1: 9600,N,8,1";
        serial.onWrite = [&](const std::string& bytes) {
            if (bytes.back() == '\r') serial.deliver("OK\r", 5);
        };
        ASSERT_TRUE(rules.Load());
    }
    void type(int field, const char* text) {
        QLineEdit* f = form->txtData(field);
        f->setText(text);
        test::pressKey(f, Qt::Key_Return);
    }

    PtbClockSet rules{race, devices, clock, setup};
    std::unique_ptr<frmSyncTime> form;
};

TEST_F(FrmSyncTimeTest, TheOperatorSetsTheClockAndTheTimeBasesLineClosesTheWindow) {
    form = std::make_unique<frmSyncTime>(rules, boxes);
    // Refusals beep through the program's port.
    auto beeps = [&] { return ui.ofKind("beep").size(); };
    form->show();
    EXPECT_FALSE(form->question()->isVisible());

    type(1, "32");
    EXPECT_EQ(beeps(), 1u);
    type(1, "25");
    type(2, "12");
    type(3, "2024");
    type(4, "13");
    type(5, "5");
    EXPECT_EQ(form->txtData(5)->text(), "05");
    ASSERT_TRUE(form->question()->isVisible());
    EXPECT_EQ(form->question()->text(), "TRANSMIT STNC TIME NOW ( Y/N ):");

    type(6, "y");
    EXPECT_EQ(serial.writes.at(1), "D \r");
    EXPECT_EQ(serial.writes.at(2), "BDMY25.12.24 13h05 \r");
    ASSERT_TRUE(form->txtData(7)->isVisible());
    EXPECT_EQ(form->txtData(7)->text(), "Awaiting Synzronization Pulse ...");
    EXPECT_FALSE(form->txtData(1)->isEnabled());

    form->poll();
    EXPECT_FALSE(form->pulseReceived());
    serial.deliver("12:00:00.000\r");
    form->poll();
    EXPECT_TRUE(form->pulseReceived());
    EXPECT_EQ(serial.writes.back(), "\x11");
}

TEST_F(FrmSyncTimeTest, NoToTheQuestionClosesTheWindowWithoutSending) {
    form = std::make_unique<frmSyncTime>(rules, boxes);
    form->show();
    for (int n = 1; n <= 5; ++n) test::pressKey(form->txtData(n), Qt::Key_Return);
    ASSERT_TRUE(form->question()->isVisible());
    type(6, "n");
    EXPECT_FALSE(form->pulseReceived());
    EXPECT_FALSE(form->isVisible());
    for (const std::string& w : serial.writes) EXPECT_EQ(w.find("BDMY"), std::string::npos);
}

}  // namespace
}  // namespace vexal

namespace vexal {
namespace {

// The date and time fields keep the program's key rules: digits type over
// what stands (the window opens in overtype mode), a letter beeps twice and
// is dropped, and Esc in a field closes the window without sending.
TEST_F(FrmSyncTimeTest, TheFieldsTypeOverDigitsBeepAtLettersAndEscCancels) {
    form = std::make_unique<frmSyncTime>(rules, boxes);
    // Refusals beep through the program's port.
    auto beeps = [&] { return ui.ofKind("beep").size(); };
    form->show();
    EntryField* day = form->txtData(1);
    EXPECT_EQ(day->overtypeMode(), 1);
    day->setText("05");
    day->setCursorPosition(0);
    test::pressKey(day, Qt::Key_1, Qt::NoModifier, "1");
    EXPECT_EQ(day->text(), "15");
    test::pressKey(day, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(day->text(), "15");
    EXPECT_EQ(beeps(), 2u);
    test::pressKey(day, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->pulseReceived());
    for (const std::string& w : serial.writes) EXPECT_EQ(w.find("BDMY"), std::string::npos);
}

// Esc in a field holding a value its rule refuses (a day of 32, month 13, a
// year of two digits, hour 24, minute 60), or one it takes, closes the
// window at once: the field is not left through its rule, so no refusal
// beeps, nothing the field holds is kept, and nothing is sent.
TEST_F(FrmSyncTimeTest, EscClosesAtOnceWhateverTheFieldHolds) {
    const struct {
        int field;
        const char* typed;
    } cases[] = {{1, "32"}, {2, "13"}, {3, "24"}, {4, "24"}, {5, "60"}, {1, "15"}, {5, "30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + ": " + c.typed);
        form = std::make_unique<frmSyncTime>(rules, boxes);
        form->show();
        // The fields before it are left by Enter as they stand.
        for (int n = 1; n < c.field; ++n) test::pressKey(form->txtData(n), Qt::Key_Return);
        const auto fields = rules.Fields;
        const std::size_t beeps = ui.ofKind("beep").size();
        EntryField* f = form->txtData(c.field);
        f->setText(c.typed);
        test::pressKey(f, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(ui.ofKind("beep").size(), beeps);
        EXPECT_EQ(rules.Fields, fields);
        EXPECT_FALSE(form->pulseReceived());
        for (const std::string& w : serial.writes) EXPECT_EQ(w.find("BDMY"), std::string::npos);
        form.reset();
    }
}

}  // namespace
}  // namespace vexal

#include <QApplication>
#include <QTest>

namespace vexal {
namespace {

// Enter and Tab alike leave a field for the next, day to minute, and after
// the minute ask whether to transmit. An empty answer takes the question
// away and goes back to the minute; an answer other than Y or N beeps and
// stays; Y sends the clock set and the window waits for the pulse.
TEST_F(FrmSyncTimeTest, EnterOrTabWalksTheFieldsToTheQuestionAndItsAnswers) {
    auto beeps = [&] { return ui.ofKind("beep").size(); };
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Tab)}) {
        SCOPED_TRACE(key);
        serial.writes.clear();
        ASSERT_TRUE(rules.Load());
        form = std::make_unique<frmSyncTime>(rules, boxes);
        form->show();
        QApplication::setActiveWindow(form.get());
        test::focusOn(form->txtData(1));
        for (int n = 1; n <= 5; ++n) {
            ASSERT_EQ(QApplication::focusWidget(), form->txtData(n)) << n;
            EXPECT_FALSE(form->question()->isVisible());
            test::pressKey(form->txtData(n), key);
            test::waitUntil([&] { return QApplication::focusWidget() == form->txtData(n + 1); });
        }
        EXPECT_EQ(QApplication::focusWidget(), form->txtData(6));
        EXPECT_TRUE(form->question()->isVisible());
        EXPECT_TRUE(form->txtData(6)->isVisible());

        // No answer: back to the minute, the question gone.
        test::pressKey(form->txtData(6), key);
        test::waitUntil([&] {
            return (!form->question()->isVisible()) && !form->txtData(6)->isVisible() &&
                   QApplication::focusWidget() == form->txtData(5);
        });
        EXPECT_FALSE(form->question()->isVisible());
        EXPECT_FALSE(form->txtData(6)->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), form->txtData(5));

        test::pressKey(form->txtData(5), key);
        test::waitUntil([&] { return QApplication::focusWidget() == form->txtData(6); });
        ASSERT_EQ(QApplication::focusWidget(), form->txtData(6));
        const auto before = beeps();
        form->txtData(6)->setText("x");
        test::pressKey(form->txtData(6), key);
        EXPECT_EQ(beeps(), before + 1);
        EXPECT_TRUE(form->question()->isVisible());
        for (const std::string& w : serial.writes) EXPECT_EQ(w.find("BDMY"), std::string::npos);

        // Back into the minute with the mouse and on again: asked afresh.
        QTest::mouseClick(form->txtData(5), Qt::LeftButton);
        test::waitUntil([&] { return QApplication::focusWidget() == form->txtData(5); });
        ASSERT_EQ(QApplication::focusWidget(), form->txtData(5));
        test::pressKey(form->txtData(5), key);
        test::waitUntil(
            [&] { return QApplication::focusWidget() == form->txtData(6) && form->txtData(6)->text() == ""; });
        EXPECT_EQ(QApplication::focusWidget(), form->txtData(6));
        EXPECT_EQ(form->txtData(6)->text(), "");

        form->txtData(6)->setText("y");
        test::pressKey(form->txtData(6), key);
        ASSERT_FALSE(serial.writes.empty());
        EXPECT_EQ(serial.writes.back().rfind("BDMY", 0), 0u);
        EXPECT_TRUE(form->txtData(7)->isVisible());
        EXPECT_FALSE(form->txtData(6)->isVisible());
        form.reset();
    }
}

// A field left with the mouse is judged as one left by a key: a good value
// stands as it will be sent (leading zero), a refused one beeps and keeps
// the focus; leaving the minute so asks nothing.
TEST_F(FrmSyncTimeTest, AFieldLeftWithTheMouseIsJudgedAndARefusedOneKeepsTheFocus) {
    auto beeps = [&] { return ui.ofKind("beep").size(); };
    form = std::make_unique<frmSyncTime>(rules, boxes);
    form->show();
    QApplication::setActiveWindow(form.get());
    struct Case {
        int field;
        const char* typed;
        int clicked;
        const char* shown;  // nullptr: refused
    };
    for (const Case& c : {Case{1, "5", 4, "05"}, Case{1, "32", 2, nullptr}, Case{4, "24", 1, nullptr},
                          Case{4, "7", 2, "07"}, Case{5, "60", 3, nullptr}, Case{5, "9", 1, "09"}}) {
        SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
        form->txtData(c.field)->setFocus();
        test::waitUntil([&] { return form->txtData(c.field)->hasFocus(); });
        form->txtData(c.field)->setText(c.typed);
        const auto before = beeps();
        QTest::mouseClick(form->txtData(c.clicked), Qt::LeftButton);
        QApplication::processEvents();
        if (c.shown) {
            EXPECT_EQ(form->txtData(c.field)->text().toStdString(), c.shown);
            EXPECT_EQ(beeps(), before);
            EXPECT_EQ(QApplication::focusWidget(), form->txtData(c.clicked));
        } else {
            EXPECT_EQ(beeps(), before + 1);
            EXPECT_EQ(QApplication::focusWidget(), form->txtData(c.field));
            // Mended before the next case.
            form->txtData(c.field)->setText("01");
        }
        EXPECT_FALSE(form->question()->isVisible());
    }
    for (const std::string& w : serial.writes) EXPECT_EQ(w.find("BDMY"), std::string::npos);
}

}  // namespace
}  // namespace vexal

namespace vexal {
namespace {

// While the window waits for the time base's pulse only Esc ends it (as not
// received); a letter, a digit, Enter, Tab, Space or a function key pressed
// meanwhile leaves it waiting, and the pulse still closes it as received.
TEST_F(FrmSyncTimeTest, WhileWaitingForThePulseOnlyEscEndsTheWindow) {
    for (const bool pulse : {true, false}) {
        SCOPED_TRACE(pulse ? "the pulse comes" : "Esc");
        serial.writes.clear();
        ASSERT_TRUE(rules.Load());
        form = std::make_unique<frmSyncTime>(rules, boxes);
        form->show();
        QApplication::setActiveWindow(form.get());
        for (int n = 1; n <= 5; ++n) test::pressKey(form->txtData(n), Qt::Key_Return);
        type(6, "y");
        ASSERT_TRUE(form->txtData(7)->isVisible());
        for (int key : {int(Qt::Key_X), int(Qt::Key_7), int(Qt::Key_Return), int(Qt::Key_Tab), int(Qt::Key_Space),
                        int(Qt::Key_F5)}) {
            SCOPED_TRACE(key);
            test::pressKey(form->txtData(7), key);
            test::pressKey(form.get(), key);
            EXPECT_TRUE(form->isVisible());
            EXPECT_TRUE(form->txtData(7)->isVisible());
        }
        if (pulse) {
            serial.deliver("12:00:00.000\r");
            EXPECT_TRUE(test::waitUntil([&] { return !form->isVisible(); }));
            EXPECT_TRUE(form->pulseReceived());
        } else {
            test::pressKey(form->txtData(7), Qt::Key_Escape);
            EXPECT_FALSE(form->isVisible());
            EXPECT_FALSE(form->pulseReceived());
        }
        form.reset();
    }
}

}  // namespace
}  // namespace vexal
