// The set-up's forms answer their buttons' keys as a click: Enter on a
// focused button and the button's Alt key press it, on the category form of
// a one-category race, the parallel race's "Enter Bib Numbers" and "View
// Category Bib Numbers" forms, and the race-limits form. A bib typed and not
// left is taken in through its box's rule before Add acts on it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "platform/qt_ui_entry_field.h"
#include "setup/race_setup.h"
#include "setup/setup_fixture.h"
#include "setup/ui/frm_category.h"
#include "setup/ui/frm_chg_limits.h"
#include "setup/ui/frm_race_parms.h"
#include "setup/ui/limits_window_rig.h"
#include "setup/ui/setup_windows.h"
#include "setup/ui/windowed_setup.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// Opens the form afresh, runs the step on it while it stands, and takes it
// down after.
using Opening = std::function<void(const std::function<void(QWidget&)>&)>;

// The category form as SetCategory, the parallel race's bib entry or the
// view of the bibs opens it.
Opening categoryForm(const std::string& which) {
    return [which](const std::function<void(QWidget&)>& step) {
        WindowedSetup w;
        if (which == "one category")
            ASSERT_NO_FATAL_FAILURE(w.newRaceOfOneCategory("KEYS.cfg"));
        else
            ASSERT_NO_FATAL_FAILURE(w.parallelOfTwoRaces("KEYS.cfg"));
        WhenReady steps([&] { return readyForKeys(w.windows.category()); },
                        [&] {
                            frmCategory* f = w.windows.category();
                            step(*f);
                            if (w.windows.category() == f && f->isVisible()) f->reject();
                        });
        if (which == "one category") {
            int cat = 1;
            w.setup.SetCategory(cat, "");
        } else if (which == "parallel bibs") {
            w.setup.ShowCategoryEntry("1", true, "1");
        } else {
            w.setup.ViewCategoryBibs();
        }
        EXPECT_TRUE(steps.ran());
    };
}

Opening limitsForm() {
    return [](const std::function<void(QWidget&)>& step) {
        LimitsWindowRig rig;
        ASSERT_NO_FATAL_FAILURE(rig.open());
        step(*rig.dialog);
        if (rig.dialog->isVisible()) rig.dialog->reject();
    };
}

// The form's buttons an operator can press at its opening, by name.
std::vector<QString> buttonsOf(const Opening& open) {
    std::vector<QString> names;
    open([&](QWidget& form) {
        for (QPushButton* b : form.findChildren<QPushButton*>())
            if (b->isVisible() && b->isEnabled()) names.push_back(b->objectName());
    });
    return names;
}

TEST(SetupFormKeys, EnterOnAFocusedButtonAndItsAltKeyPressIt) {
    testQtApp("test_setup_ui");
    const struct {
        const char* form;
        Opening open;
        std::vector<QString> expected;  // the buttons it offers
    } forms[] = {
        {"one category", categoryForm("one category"), {"cmdAdd", "cmdDone", "cmdClear"}},
        {"Enter Bib Numbers", categoryForm("parallel bibs"), {"cmdAdd", "cmdDone"}},
        {"View Category Bib Numbers", categoryForm("view"), {"cmdExit"}},
        {"race limits", limitsForm(), {"cmdOkay", "cmdCancel"}},
    };
    for (const auto& f : forms) {
        std::vector<QString> names = buttonsOf(f.open);
        for (const QString& name : f.expected)
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << f.form << " " << name.toStdString();
        for (const QString& name : names) {
            for (const bool enter : {true, false}) {
                SCOPED_TRACE(std::string(f.form) + ", " + name.toStdString() + (enter ? ", Enter" : ", Alt key"));
                int presses = -1;
                f.open([&](QWidget& form) {
                    auto* b = form.findChild<QPushButton*>(name);
                    ASSERT_NE(b, nullptr);
                    QSignalSpy spy(b, &QPushButton::clicked);
                    if (enter) {
                        ASSERT_TRUE(focusOn(b, Qt::TabFocusReason));
                        QTest::keyClick(b, Qt::Key_Return);
                    } else {
                        const QKeySequence key = QKeySequence::mnemonic(b->text());
                        ASSERT_FALSE(key.isEmpty()) << b->text().toStdString();
                        QWidget* at = QApplication::focusWidget();
                        if (!at || !form.isAncestorOf(at)) at = &form;
                        QTest::keyClick(at, key[0].key(), Qt::AltModifier);
                    }
                    waitUntil([&] { return spy.count() > 0; });
                    presses = static_cast<int>(spy.count());
                });
                EXPECT_EQ(presses, 1);
            }
        }
    }
}

// A bib typed into the first box and not left: Alt+A adds the range the
// box's rule makes of it (the second box raised to the first bib), as a
// click on Add after leaving the box does. A blank box is refused with its
// message and Add is not pressed.
TEST(SetupFormKeys, AltAddTakesTheBibStillBeingTyped) {
    testQtApp("test_setup_ui");
    const struct {
        const char* first;
        bool refused;
    } cases[] = {{"30", false}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        WindowedSetup w;
        ASSERT_NO_FATAL_FAILURE(w.newRaceOfOneCategory("ALTA.cfg"));
        std::string second = "not seen";
        bool stayed = false;
        int adds = -1;
        WhenReady steps([&] { return readyForKeys(w.windows.category()); },
                        [&] {
                            frmCategory* f = w.windows.category();
                            QSignalSpy spy(f->cmdAdd(), &QPushButton::clicked);
                            EXPECT_TRUE(focusOn(f->txtEntry(1)));
                            f->txtEntry(1)->clear();
                            for (QChar ch : QString("12")) QTest::keyClick(f->txtEntry(1), ch.toLatin1());
                            EXPECT_TRUE(focusOn(f->txtEntry(0)));
                            f->txtEntry(0)->clear();
                            for (QChar ch : QString(c.first)) QTest::keyClick(f->txtEntry(0), ch.toLatin1());
                            QTest::keyClick(f->txtEntry(0), Qt::Key_A, Qt::AltModifier);
                            if (c.refused) {
                                waitUntil([&] { return !w.ui.messages().empty() && f->txtEntry(0)->hasFocus(); });
                                stayed = f->isVisible() && f->txtEntry(0)->hasFocus();
                            } else {
                                waitUntil([&] { return spy.count() > 0; });
                                second = f->findChild<QTextEdit*>("txtCat")->toPlainText().toStdString();
                            }
                            adds = static_cast<int>(spy.count());
                            f->reject();
                        });
        int cat = 1;
        w.setup.SetCategory(cat, "");
        ASSERT_TRUE(steps.ran());
        if (c.refused) {
            EXPECT_TRUE(stayed);
            EXPECT_EQ(adds, 0);
            EXPECT_EQ(w.ui.messages(), std::vector<std::string>{"Entry can not be Blank"});
        } else {
            EXPECT_EQ(adds, 1);
            EXPECT_EQ(second.find("12"), std::string::npos) << second;
            EXPECT_NE(second.find("30"), std::string::npos) << second;
        }
    }
}

}  // namespace
}  // namespace vexal::test
