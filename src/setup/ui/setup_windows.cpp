/*
 * Opens, refreshes and closes the set-up's windows on request, keeping guarded pointers so that
 * calls for a window already destroyed do nothing.
 */
#include "setup/ui/setup_windows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "setup/race_setup.h"
#include "setup/ui/frm_category.h"
#include "setup/ui/frm_race_parms.h"

namespace vexal {

SetupWindows::SetupWindows(QWidget* mainWindow, QMdiArea* mdi) : main_(mainWindow), mdi_(mdi) {}

// Deleting the MDI window also deletes the form inside it, which clears parms_, so the second
// delete acts only on a form without such a window.
SetupWindows::~SetupWindows() {
    delete parmsWindow_.data();
    delete parms_.data();
}

void SetupWindows::showRaceParms(RaceParmsForm& form) {
    if (parms_) {
        parms_->syncFromModel();
        parms_->show();
        return;
    }
    parms_ = new frmRaceParms(form.setup());
    if (mdi_) {
        parmsWindow_ = mdi_->addSubWindow(parms_, Qt::FramelessWindowHint);
        // Closing destroys the window and its form, so the next showRaceParms builds a new one.
        parmsWindow_->setAttribute(Qt::WA_DeleteOnClose);
        parmsWindow_->showMaximized();
    } else {
        parms_->setParent(main_, Qt::Window);
        parms_->setAttribute(Qt::WA_DeleteOnClose);
        parms_->resize(960, 640);
        parms_->show();
    }
}

void SetupWindows::closeRaceParms() {
    if (parmsWindow_) {
        parmsWindow_->close();
    } else if (parms_) {
        parms_->close();
    }
}

void SetupWindows::raceParmsChanged() {
    if (parms_) parms_->syncFromModel();
}

void SetupWindows::categoryFormChanged() {
    if (category_) category_->syncFromModel();
}

void SetupWindows::showCategoryForm(CategoryForm& form) {
    frmCategory dialog(form.setup(), main_);
    // exec blocks until the dialog closes; meanwhile this pointer lets categoryFormChanged reach
    // it.
    category_ = &dialog;
    ++categoryOpenings_;
    dialog.exec();
    category_ = nullptr;
}

}  // namespace vexal
