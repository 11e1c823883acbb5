// The progress window as an operator sees it: the bar fills as the job
// reports its items through the window, whatever value it starts from; the
// text shows as typed; a Cancel button only for a job that can stop; and
// the window goes when the job's progress does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "platform/progress_window.h"
#include "platform/qt_ui_form_fit.h"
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
    ProgressWindow progress(core.texts, core.errors, nullptr);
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
        ProgressWindow progress(core.texts, core.errors, nullptr);
        progress.ShowProgress(0, 3, 2615, "<b>U12</b> & Girls");
        const QLabel* label = progress.window()->label();
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), "Category <b>U12</b> & Girls");
        EXPECT_FALSE(progress.window()->cancelButton()->isVisible());
    }
    ProgressWindow progress(core.texts, core.errors, nullptr);
    progress.setCancellable(1013);
    progress.ShowProgress(0, 3, 2615, "NONE");
    QPushButton* cancel = progress.window()->cancelButton();
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(cancel->text(), "&Cancel");
    EXPECT_FALSE(progress.cancelled());
    cancel->click();
    EXPECT_TRUE(progress.cancelled());
}

// A click on Cancel as the window system delivers it: queued, seen when
// the events are let through.
void queueClick(QPushButton* button) {
    const QPointF at = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(at);
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                         Qt::NoButton, Qt::NoModifier));
}

// The job sees a click on Cancel at its next report, and keeps seeing it in
// the same window; a job opened afterwards starts uncancelled.
TEST_F(ProgressWindowRules, CancelIsSeenAtTheNextReportAndHoldsUntilTheWindowOpensAgain) {
    ProgressWindow progress(core.texts, core.errors, nullptr);
    progress.setCancellable(1013);
    progress.ShowProgress(0, 3, 2615, "NONE");
    frmProgress* first = progress.window();
    queueClick(first->cancelButton());
    EXPECT_FALSE(progress.cancelled());
    progress.ShowProgress(1, 3, 2615, "NONE");
    EXPECT_TRUE(progress.cancelled());
    progress.ShowProgress(2, 3, 2615, "NONE");
    EXPECT_TRUE(progress.cancelled());
    EXPECT_EQ(progress.window(), first);  // one window for the whole job
    EXPECT_EQ(progress.window()->bar()->value(), 2);
    progress.close();
    progress.ShowProgress(0, 3, 2615, "NONE");
    EXPECT_FALSE(progress.cancelled());
}

// Only a job that can stop lets other handlers run between its reports.
TEST_F(ProgressWindowRules, OnlyAJobThatCanStopLetsTheEventsThrough) {
    for (bool cancellable : {false, true}) {
        SCOPED_TRACE(cancellable);
        ProgressWindow progress(core.texts, core.errors, nullptr);
        if (cancellable) progress.setCancellable(1013);
        QObject alive;
        bool ran = false;
        QTimer::singleShot(0, &alive, [&] { ran = true; });
        progress.ShowProgress(0, 3, 2615, "NONE");
        EXPECT_EQ(ran, cancellable);
    }
}

// Over the shown main window the window is fitted to it and centred on it;
// with the main window hidden it is not.
TEST_F(ProgressWindowRules, OverTheMainWindowItIsFittedAndCentred) {
    QWidget main;
    main.setGeometry(50, 40, 700, 500);
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        main.setVisible(shown);
        ProgressWindow progress(core.texts, core.errors, &main);
        progress.ShowProgress(0, 3, 2615, "NONE");
        const double design = QApplication::font().pointSizeF();
        EXPECT_EQ(progress.window()->label()->font().pointSize(),
                  shown ? roundHalfEven(design * fitFontScale(&main)) : roundHalfEven(design));
        if (shown) {
            // Centred, to within the width of its frame, which comes once it is up.
            EXPECT_NEAR(progress.window()->frameGeometry().center().x(), main.frameGeometry().center().x(), 2);
            EXPECT_NEAR(progress.window()->frameGeometry().center().y(), main.frameGeometry().center().y(), 2);
        }
    }
}

TEST_F(ProgressWindowRules, TheWindowGoesWithTheJobsProgress) {
    QPointer<frmProgress> shown;
    {
        ProgressWindow progress(core.texts, core.errors, nullptr);
        progress.ShowProgress(0, 3, 2615, "NONE");
        shown = progress.window();
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown->isVisible());
    }
    EXPECT_TRUE(shown.isNull());
}

}  // namespace
}  // namespace vexal::test
