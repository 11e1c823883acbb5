// The category form's Add pressed by its Alt key while a bib is still being
// typed: the bib is taken in through its box's rule before Add acts on it.
// Every form's buttons pressed by Enter on them and by their Alt keys are
// walked with the program's other forms (FormKeysWalk).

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
