#pragma once
// The progress window over a long racer load, with its Cancel button.

#include "exchange/racer_import.h"
#include "platform/progress_window.h"

namespace vexal {

class ImportProgressWindow : public ImportProgress {
public:
    ImportProgressWindow(const Texts& texts, ErrorState& errors);
    // The main window the progress window stands over.
    void setMainWindow(QWidget* window) { window_.setMainWindow(window); }
    bool showProgress(int done, int total) override;
    void closeProgress() override { window_.close(); }
    ProgressWindow& window() { return window_; }

private:
    const Texts& texts_;
    ProgressWindow window_;
};

}  // namespace vexal
