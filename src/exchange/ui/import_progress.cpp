/*
 * Reports a running racer load as a bar and a count such as "12 / 300". The first report opens the
 * window, and the value each report returns is false once Cancel was clicked, which tells the
 * loader to stop.
 */
#include "exchange/ui/import_progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <string>

#include "common/texts.h"

namespace vexal {

namespace {
constexpr int LoadingRacers = 2626;
}

ImportProgressWindow::ImportProgressWindow(const Texts& texts, ErrorState& errors, QWidget* mainWindow)
    : texts_(texts), window_(texts, errors, mainWindow) {
    window_.setCancellable(textid::Cancel);
}

bool ImportProgressWindow::showProgress(int done, int total) {
    if (!window_.window()) window_.ShowProgress(0, total, LoadingRacers, "NONE");
    if (frmProgress* w = window_.window()) {
        w->bar()->setValue(done);
        w->label()->setText(QString::fromStdString(texts_.ResText(LoadingRacers) + " " + std::to_string(done) +
                                                   " / " + std::to_string(total)));
        // Draws the new count at once instead of leaving it to a queued paint event.
        w->repaint();
    }
    // The load runs on the window thread: a click on Cancel is seen here.
    QCoreApplication::processEvents();
    return !window_.cancelled();
}

}  // namespace vexal
