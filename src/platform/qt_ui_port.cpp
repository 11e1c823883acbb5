#include "platform/qt_ui_port.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include "common/texts.h"
#include "platform/qt_application.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/sound_player.h"

namespace vexal {

QtUiPort::QtUiPort(SoundPlayer& sound, BoxTexts texts, QObject* parent)
    : QObject(parent), texts_(std::move(texts)), sound_(sound) {}

QtUiPort::~QtUiPort() {
    if (flash_) delete flash_.data();
    if (warning_) delete warning_.data();
}

BoxTexts boxTextsOf(const TextSet& set) {
    BoxTexts b;
    auto take = [&set](int id, std::string& into) {
        if (auto t = set.find(id); t != set.end() && !t->second.empty()) into = t->second;
    };
    take(textid::Okay, b.okay);
    take(textid::Cancel, b.cancel);
    take(textid::Yes, b.yes);
    take(textid::No, b.no);
    take(textid::Next, b.next);
    take(textid::Finish, b.finish);
    take(textid::QueryTitle, b.queryTitle);
    take(textid::EntryError, b.entryError);
    return b;
}

namespace {

// The operator has ended the program with Abort: no box is shown any more,
// since nobody is left to answer it (nor could, the keys no longer reach
// the windows). Each one answers at once as a box that cannot be shown.
bool programEnding() {
    const auto* app = dynamic_cast<const QtApplication*>(QCoreApplication::instance());
    return app && app->ending();
}

}  // namespace

QWidget* QtUiPort::boxOwner() const {
    if (mainWindow_ && mainWindow_->isVisible()) return mainWindow_;
    return nullptr;
}

QWidget* QtUiPort::ownerFor(const std::string& name) const {
    if (!name.empty()) {
        const QString n = QString::fromStdString(name).trimmed();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == n && w->isVisible()) return w;
    }
    return mainWindow_;
}

int QtUiPort::runModal(QDialog* box) {
    QDialog* outer = openBox_;
    if (!outer) openBox_ = box;
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    if (QWidget* owner = boxOwner()) FitForm(owner, box);
    emit boxShown(box);
    // The box takes the keyboard as soon as it is up, so that Enter answers
    // it even where the window manager would leave the focus where it was.
    QTimer::singleShot(0, box, [box] {
        box->raise();
        box->activateWindow();
    });
    int r = box->exec();
    if (!outer) openBox_ = nullptr;
    if (!openBox_) showDeferredErrors();
    return r;
}

void QtUiPort::refuse(const ButtonBoxRequest& request) {
    if (request.icon != BoxIcon::Error) return;
    deferred_.push_back(request);
}

void QtUiPort::showDeferredErrors() {
    if (showingDeferred_ || programEnding()) return;
    showingDeferred_ = true;
    while (!deferred_.empty() && !openBox_) {
        ButtonBoxRequest r = deferred_.front();
        deferred_.pop_front();
        // The operation behind it has gone on (the refused box answered
        // Ignore), so the operator is told, with nothing left to decide.
        for (auto& c : r.captions) c.clear();
        r.captions[1] = texts_.okay;
        r.cancelCaption.clear();
        r.defaultButton = 2;
        frmQueryBox box(r, boxOwner(), texts_);
        runModal(&box);
    }
    showingDeferred_ = false;
}

int QtUiPort::showButtonBox(const ButtonBoxRequest& request) {
    if (programEnding()) return safeAnswer(request, texts_.yes, texts_.no);
    if (openBox_) {
        refuse(request);
        return 0;
    }
    frmQueryBox box(request, boxOwner(), texts_);
    runModal(&box);
    return box.answer();
}

InputBoxAnswer QtUiPort::showInputBox(const InputBoxRequest& request) {
    if (openBox_ || programEnding()) return InputBoxAnswer{0, request.defaultText, -1};
    frmQueryBox box(request, texts_, *this, boxOwner());
    runModal(&box);
    InputBoxAnswer a;
    a.button = box.answer();
    a.text = box.fieldText();
    a.overtypeMode = box.overtypeMode();
    return a;
}

std::optional<std::string> QtUiPort::showListBox(const std::string& prompt, const std::vector<std::string>& choices,
                                                 int defaultIndex) {
    if (openBox_ || programEnding()) return std::nullopt;
    frmQueryList box(prompt, choices, defaultIndex, texts_, nullptr);
    runModal(&box);
    return box.choice();
}

int QtUiPort::showLongMessage(const std::vector<std::string>& lines) {
    if (openBox_ || programEnding()) return 0;
    frmLongMsg box(lines, texts_, boxOwner());
    runModal(&box);
    return box.answer();
}

void QtUiPort::showPlainMessage(const std::string& title, const std::string& text) {
    if (programEnding()) return;
    // The plain message box is not the query box: it shows even over an open
    // query box, which keeps waiting for its own answer underneath.
    frmQueryBox box(plainMessageRequest(title, text), boxOwner());
    box.setObjectName("plainMessage");
    runModal(&box);
}

void QtUiPort::showFlash(const FlashRequest& request) {
    hideFlash();
    if (request.lines.empty()) return;
    QWidget* owner = ownerFor(request.owner);
    flash_ = new frmFlashMsg(request, boxOwner());
    if (boxOwner()) FitForm(boxOwner(), flash_);
    flash_->placeOver(owner && owner->isVisible() ? owner : nullptr, request.topOffset);
    flash_->show();
    flash_->raise();
    flash_->repaint();
}

void QtUiPort::hideFlash() {
    if (flash_) {
        flash_->hide();
        delete flash_.data();
    }
}

void QtUiPort::showWarning(const std::string& text) {
    if (text.empty()) {
        if (warning_) {
            warning_->hide();
            delete warning_.data();
        }
        return;
    }
    if (!warning_) {
        warning_ = new frmWarning(mainWindow_);
        warning_->setAttribute(Qt::WA_DeleteOnClose);
    }
    warning_->setText(text);
    if (QWidget* owner = boxOwner()) FitForm(owner, warning_);
    // The fitted font needs its own height, and so does the width the box
    // has once it is up.
    warning_->fitText();
    warning_->show();
    warning_->fitText();
    warning_->placeAtFoot(boxOwner());
    warning_->raise();
    warning_->repaint();
}

void QtUiPort::playSound(const std::string& name) {
    sound_.play(name);
}

void QtUiPort::beep() {
    sound_.beep();
}

}  // namespace vexal
