// The progress window as an operator sees it: the bar fills as the job
// reports its items through the window, whatever value it starts from; the
// text shows as typed; a Cancel button only for a job that can stop; and
// the window goes when the job's progress does.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "platform/progress_window.h"
#include "qt_test_helpers.h"
#include "support/scripted_ui.h"

namespace vexal::test {
namespace {

class ProgressWindowRules : public ::testing::Test {
protected:
    QtAppReady ready;
    ScriptedUi ui;
    CoreBoxes core{ui};
};

// A job that reports each finished item as the ladder does: the value of
// the bar and its maximum, one call per item.
TEST_F(ProgressWindowRules, TheBarFillsAsTheJobReportsEachItem) {
    ProgressWindow progress(core.texts, core.errors);
    const int items = 4;
    for (int done = 0; done <= items; ++done) {
        SCOPED_TRACE(done);
        progress.ShowProgress(done, items, 2615, "NONE");
        const QProgressBar* bar = progress.window()->bar();
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), items);
        EXPECT_EQ(bar->value(), done);
    }
    // A value past the maximum fills the bar, no more.
    progress.ShowProgress(items + 1, items, 2615, "NONE");
    EXPECT_EQ(progress.window()->bar()->value(), progress.window()->bar()->maximum());
}

TEST_F(ProgressWindowRules, TheExtraTextShowsAsTypedAndCancelOnlyWhenTheJobCanStop) {
    {
        ProgressWindow progress(core.texts, core.errors);
        progress.ShowProgress(0, 3, 2615, "<b>U12</b> & Girls");
        const QLabel* label = progress.window()->label();
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), "Category <b>U12</b> & Girls");
        EXPECT_FALSE(progress.window()->cancelButton()->isVisible());
    }
    ProgressWindow progress(core.texts, core.errors);
    progress.setCancellable(1013);
    progress.ShowProgress(0, 3, 2615, "NONE");
    QPushButton* cancel = progress.window()->cancelButton();
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(cancel->text(), "&Cancel");
    EXPECT_FALSE(progress.cancelled());
    cancel->click();
    EXPECT_TRUE(progress.cancelled());
}

TEST_F(ProgressWindowRules, TheWindowGoesWithTheJobsProgress) {
    QPointer<frmProgress> shown;
    {
        ProgressWindow progress(core.texts, core.errors);
        progress.ShowProgress(0, 3, 2615, "NONE");
        shown = progress.window();
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown->isVisible());
    }
    EXPECT_TRUE(shown.isNull());
}

}  // namespace
}  // namespace vexal::test
