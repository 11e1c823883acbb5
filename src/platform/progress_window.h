#pragma once
// The progress window: a text and a bar over the main window while a long
// job (the ski-cross ladder going through its categories) runs on the same
// thread. Modeless: the job moves the bar itself and closes the window.

#include <QPointer>
#include <QWidget>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vexal {

class Texts;
struct ErrorState;

class frmProgress : public QWidget {
    Q_OBJECT
public:
    explicit frmProgress(QWidget* owner = nullptr);
    QLabel* label() const { return label_; }
    QProgressBar* bar() const { return bar_; }
    // Shown only for a job that can be cancelled.
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

class ProgressWindow {
public:
    // mainWindow: the main window the progress window stands over while it
    // is shown (none: it stands on its own, as over a form tested alone).
    ProgressWindow(const Texts& texts, ErrorState& errors, QWidget* mainWindow);
    ~ProgressWindow();

    // Shows or updates the window: the bar from value to maximum, the text
    // number's text followed by a blank and extra ("NONE", in any case, for
    // no extra text).
    void ShowProgress(int value, int maximum, int textNo, const std::string& extra);
    void close();

    // A job that can be cancelled: the window shows a Cancel button (caption
    // text captionNo) and lets the events of the window through on every
    // ShowProgress, so that a click on it reaches the window.
    void setCancellable(int captionNo);
    // The Cancel button was pressed since the window was last opened.
    bool cancelled() const { return cancelled_; }

    frmProgress* window() const { return window_; }

private:
    const Texts& texts_;
    ErrorState& errors_;
    QPointer<QWidget> mainWindow_;
    QPointer<frmProgress> window_;
    int cancelCaption_ = 0;  // 0: no Cancel
    bool cancelled_ = false;
};

}  // namespace vexal
