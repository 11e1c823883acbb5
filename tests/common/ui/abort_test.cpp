// Abort in the error box ends the program whichever handler asked for the
// box: a timer tick as the timing loop's, not only the main window's own
// handlers. The loops end, main() returns with the program's objects still
// able to close their files, and no later tick acts for the operator.
// Each case runs in a process of its own: the program really ends there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "box_script.h"
#include "qt_test_helpers.h"
#include "platform/sound_player.h"

namespace vexal::test {
namespace {

struct AbortCase {
    const char* name;
    int key;  // the key the operator presses in the error box
    const char* text;
    const char* outcome;  // what the process writes when its event loop returns
};

TEST(AbortFromATimerTick, EndsTheEventLoopAndNoLaterTickRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const AbortCase cases[] = {
        // Abort: the loop returns 1 after the failing tick, and no tick comes after it.
        {"Abort", Qt::Key_A, "a", "loop=1 ticks=2 ending=1 log=line 1; after=0 boxes=1 exit=&No gone=1 acted=0"},
        // Ignore: the tick goes on past the failed write, timing goes on.
        {"Ignore", Qt::Key_I, "i", "loop=0 ticks=3 ending=0 log=line 1;line 3; after=0 boxes=2 exit=&No gone=1 acted=1"},
    };
    for (const AbortCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                alarm(30);  // a box nobody can answer must not hold the test for ever
                QtApplication& app = qtApp();
                // As the program: a closed box is not the program's last window.
                app.setQuitOnLastWindowClosed(false);
                SoundPlayer sound;
                QtUiPort port{sound};
                CoreBoxes core{port};
                BoxScript script{port};
                script.then([&c](QDialog* d) { pressKey(focusIn(d), c.key, {}, QString::fromLatin1(c.text)); });
                std::string log;
                int ticks = 0;
                QTimer tick;
                tick.setInterval(5);
                QObject::connect(&tick, &QTimer::timeout, [&] {
                    ++ticks;
                    core.boxes.runGuarded(
                        [&] {
                            if (ticks == 2) throw VexalError(errnum::DiskFull, "Disk full", "Vexal");
                            log += "line " + std::to_string(ticks) + ";";
                        },
                        "TimingLoop");
                    if (ticks == 3) {
                        // Ticks already due may still be handed out before
                        // the loop returns: the test's own timer stops here.
                        tick.stop();
                        QCoreApplication::exit(0);
                    }
                });
                tick.start();
                // Another window's timer, running all along: once Abort is
                // chosen it must not act again.
                int afterAbort = 0;
                QTimer steady;
                steady.setInterval(0);
                QObject::connect(&steady, &QTimer::timeout, [&] {
                    if (app.ending()) ++afterAbort;
                });
                steady.start();
                const int loop = app.exec();
                // What the program's objects may still ask as they close:
                // after Abort no box shows, and a question answers its safe
                // choice at once.
                const std::string exitRun = core.boxes.QueryButtons("Exit Run", "Vexal Query", core.texts.NoText);
                if (app.ending()) {
                    // Nor does a message, a typed answer, a list or a long message.
                    core.boxes.showFieldFormatMessage("MM:SS.##");
                    std::string typed = "12";
                    core.boxes.InputQuery("Bib?", "", 4, 4, 0, typed, "Vexal Query");
                    core.boxes.PickFromList("Course?", {"Blue", "Red"}, 1);
                    core.boxes.ShowLongMsg("Bib 12\r\nRun 2  1:01.99\r\n");
                }
                // A timer that comes due after Abort acts no more.
                int acted = 0;
                QTimer due;
                QObject::connect(&due, &QTimer::timeout, [&] { ++acted; });
                due.start(3600000);
                QTimerEvent dueNow(due.timerId());
                QCoreApplication::sendEvent(&due, &dueNow);
                // The objects' own bookkeeping as they go still runs.
                QPointer<QObject> closing = new QObject;
                closing->deleteLater();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                std::fprintf(stderr, "loop=%d ticks=%d ending=%d log=%s after=%d boxes=%d exit=%s gone=%d acted=%d\n",
                             loop, ticks, app.ending() ? 1 : 0, log.c_str(), afterAbort,
                             static_cast<int>(script.seen.size()), exitRun.c_str(), closing.isNull() ? 1 : 0, acted);
                std::fflush(stderr);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), c.outcome);
    }
}

}  // namespace
}  // namespace vexal::test
