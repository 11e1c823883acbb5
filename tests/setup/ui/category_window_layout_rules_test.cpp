// What the category window shows: a category's form lists the categories and
// the edited line; a parallel race's form shows its one bib list instead.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "platform/qt_ui_entry_field.h"
#include "setup/recording_setup_shell.h"
#include "setup/setup_fixture.h"
#include "setup/ui/frm_category.h"
#include "setup/ui/frm_race_parms.h"
#include "setup/ui/setup_windows.h"
#include "setup/ui/windowed_setup.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// Runs the same checks over two passes, a category's form and then a parallel race's, each on a
// newly built set-up. The checks are handed over before the form is opened, run while it is up,
// and end by rejecting it; the flag they set is read once the opening call has returned.
TEST(CategoryWindowLayout, ACategorysListsOrAParallelRacesBibList) {
    testQtApp("test_setup_ui");
    for (bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "category");
        WindowedSetup w;
        // A fatal failure inside a helper returns from the helper alone; this wrapper ends the
        // test as well, so no window is opened on a race that was not made.
        ASSERT_NO_FATAL_FAILURE(w.newRaceOfOneCategory("LAY.cfg"));
        SetupWindows& windows = w.windows;
        RaceSetup& setup = w.setup;

        bool seen = false;
        // The pointer is tested first because it may be null before the form exists. Visibility
        // matters since Qt reports a child as not visible until its window is shown.
        WhenReady look([&] { return windows.category() && windows.category()->isVisible(); },
                       [&] {
                           frmCategory* f = windows.category();
                           seen = true;
                           // With parallel true, lstBibs must show while lstCat and txtCat are
                           // hidden; with false, the reverse.
                           EXPECT_EQ(f->lstBibs()->isVisible(), parallel);
                           EXPECT_EQ(f->lstCat()->isVisible(), !parallel);
                           EXPECT_EQ(f->txtCat()->isVisible(), !parallel);
                           EXPECT_TRUE(f->txtEntry(0)->isVisible());
                           EXPECT_TRUE(f->txtEntry(1)->isVisible());
                           EXPECT_TRUE(f->cmdAdd()->isVisible());
                           EXPECT_TRUE(f->cmdDone()->isVisible());
                           // The bib boxes' prompts, in the operator's language.
                           const struct {
                               const char* name;
                               const char* text;
                           } prompts[] = {{"lblPrompt2", "Bib Number"}, {"lblPrompt3", "--"}};
                           for (const auto& p : prompts) {
                               // The lookup goes by object name and gives null when no label has
                               // it, hence the check before its text is read.
                               auto* l = f->findChild<QLabel*>(p.name);
                               ASSERT_NE(l, nullptr) << p.name;
                               EXPECT_EQ(l->text().toStdString(), p.text) << p.name;
                           }
                           f->reject();
                       });
        setup.ShowCategoryEntry("", parallel, "GS Parallel");
        // Without this, a pass whose checks never ran would succeed unnoticed.
        EXPECT_TRUE(seen);
    }
}

}  // namespace
}  // namespace vexal::test
