// The timing form shown as the operator sees it, for the tests that press
// its keys, click its panels and compare its picture with the grid.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <utility>
#include <vector>

#include "timing/timing_race.h"
#include "timing/ui/timing_screen_widget.h"

namespace vexal::test {

// Runs the events until the screen's repaints are done.
inline void settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
        QThread::msleep(2);
    }
}

// The cells (row, column from 1) whose pixels differ between two pictures.
inline std::vector<std::pair<int, int>> differingCells(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size()) return {{0, 0}};
    const double cw = static_cast<double>(x.width()) / GridColumns;
    const double rh = static_cast<double>(x.height()) / GridRows;
    std::vector<std::pair<int, int>> out;
    for (int r = 0; r < GridRows; ++r)
        for (int c = 0; c < GridColumns; ++c) {
            bool same = true;
            for (int py = static_cast<int>(r * rh); same && py < static_cast<int>((r + 1) * rh); ++py)
                for (int px = static_cast<int>(c * cw); same && px < static_cast<int>((c + 1) * cw); ++px)
                    same = x.pixel(px, py) == y.pixel(px, py);
            if (!same) out.push_back({r + 1, c + 1});
        }
    return out;
}

// The cells whose pixels differ between what the screen shows (its window's
// picture as last painted) and the grid as it is now, painted afresh.
inline std::vector<std::pair<int, int>> staleCells(TimingScreenWidget* w) {
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    const QImage shown = top->screen()
                             ->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    return differingCells(shown, w->grab().toImage());
}

// The race's timing form with its keys and mouse, shown at the size the
// pictures are compared at, timing begun and the input as timing's start
// leaves it.
struct ShownTimingForm {
    ShownTimingForm(const RaceSpec& spec, ScreenCommands& commands)
        : race(spec), form(race.rig.core.forScreenInput(), commands), input(form.screen()->input()) {
        form.resize(1140, 560);
        form.show();
        race.start();
        input.reset();
    }
    // Both courses open and the first tick on the screen.
    void openCourses() {
        race.openCourses();
        form.tick();
        settle();
    }
    TimingScreenWidget* screen() { return form.screen(); }

    TimingRace race;
    frmTimeMenu form;
    ScreenInput& input;
};

}  // namespace vexal::test
