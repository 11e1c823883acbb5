#pragma once
// The UiPort of the Qt program: every box the core asks for becomes one of
// the windows of qt_ui_boxes.h.
//
// Only one modal box is open at a time. A box asked for while one is open
// (a timer tick of the timing loop, the main menu's clock) gets no answer at
// once and leaves the open box as it is: its texts, its buttons and its
// caller. An error box refused this way answers Ignore but is not lost: it
// is kept and shown as a message once the open box has closed.

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/texts.h"
#include "common/ui_port.h"
#include "platform/qt_ui_boxes.h"

class QWidget;
class QDialog;

namespace vexal {

class SoundPlayer;

// The captions the core does not pass (the list box's Okay and Cancel, the
// long-message buttons, the format message), as a text set gives them; a
// text the set lacks keeps the English caption.
BoxTexts boxTextsOf(const TextSet& set);

class QtUiPort : public QObject, public UiPort {
    Q_OBJECT
public:
    // sound: the sounds and the beep; texts: the boxes' own captions (the
    // program's: those of its English text set, boxTextsOf).
    explicit QtUiPort(SoundPlayer& sound, BoxTexts texts = {}, QObject* parent = nullptr);
    ~QtUiPort() override;

    // The main window, owner of the boxes while it is on screen and the
    // flash box's default owner. It is made over the program that shows
    // these boxes, so the program gives it here once it is made; until then
    // (and in a test of boxes alone) the boxes stand on their own.
    void standOver(QWidget& mainWindow) { mainWindow_ = &mainWindow; }
    QWidget* mainWindow() const { return mainWindow_; }
    // Error boxes refused while a box was open, still waiting to be shown.
    const std::deque<ButtonBoxRequest>& deferredErrors() const { return deferred_; }

    int showButtonBox(const ButtonBoxRequest& request) override;
    InputBoxAnswer showInputBox(const InputBoxRequest& request) override;
    std::optional<std::string> showListBox(const std::string& prompt, const std::vector<std::string>& choices,
                                           int defaultIndex) override;
    int showLongMessage(const std::vector<std::string>& lines) override;
    bool boxOpen() const override { return openBox_ != nullptr; }
    void showPlainMessage(const std::string& title, const std::string& text) override;

    void showFlash(const FlashRequest& request) override;
    void hideFlash() override;
    void showWarning(const std::string& text) override;

    void playSound(const std::string& name) override;
    void beep() override;

    // The windows on screen (tests and screenshots look at them).
    QDialog* openBox() const { return openBox_; }
    frmFlashMsg* flashBox() const { return flash_; }
    frmWarning* warningBox() const { return warning_; }

signals:
    // A modal box has just been shown and runs its own event loop.
    void boxShown(QDialog* box);

private:
    int runModal(QDialog* box);
    void refuse(const ButtonBoxRequest& request);
    void showDeferredErrors();
    QWidget* ownerFor(const std::string& name) const;
    QWidget* boxOwner() const;

    QPointer<QWidget> mainWindow_;
    BoxTexts texts_;

    SoundPlayer& sound_;
    QDialog* openBox_ = nullptr;
    QPointer<frmFlashMsg> flash_;
    QPointer<frmWarning> warning_;
    std::deque<ButtonBoxRequest> deferred_;
    bool showingDeferred_ = false;
};

}  // namespace vexal
