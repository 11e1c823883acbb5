#pragma once
// The progress window over a long racer load, with its Cancel button.

#include "exchange/racer_import.h"
#include "platform/progress_window.h"

namespace vexal {

class ImportProgressWindow : public ImportProgress {
public:
    // mainWindow: the main window the progress window stands over (none:
    // it stands on its own, as over a form tested alone).
    ImportProgressWindow(const Texts& texts, ErrorState& errors, QWidget* mainWindow);
    bool showProgress(int done, int total) override;
    void closeProgress() override { window_.close(); }
    ProgressWindow& window() { return window_; }

private:
    const Texts& texts_;
    ProgressWindow window_;
};

}  // namespace vexal
