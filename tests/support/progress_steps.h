#pragma once
// Moves a progress window's bar on by one finished item, the way a job that
// counts its items would, through the window the progress window shows.

#include <QProgressBar>

#include "platform/progress_window.h"

namespace vexal {

inline void advanceProgress(ProgressWindow& progress) {
    frmProgress* window = progress.window();
    if (!window) return;
    QProgressBar* bar = window->bar();
    if (bar->value() < bar->maximum()) bar->setValue(bar->value() + 1);
    window->repaint();
}

}  // namespace vexal
