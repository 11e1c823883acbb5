#pragma once
// The set-up's windows in the program: frmRaceParms as a child window of the
// main window's MDI area (or a window of its own without one), frmCategory
// as a modal dialog over the main window.

#include <QPointer>

#include "setup/setup_ports.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace vexal {

class RaceSetup;
class frmRaceParms;
class frmCategory;

class SetupWindows : public SetupView {
public:
    // Built before the set-up it shows: each form brings its set-up along.
    SetupWindows(QWidget* mainWindow, QMdiArea* mdi);
    ~SetupWindows() override;

    void showRaceParms(RaceParmsForm& form) override;
    void closeRaceParms() override;
    void showCategoryForm(CategoryForm& form) override;
    // The open window shows the form's rules as they now stand.
    void raceParmsChanged() override;
    void categoryFormChanged() override;

    frmRaceParms* raceParms() const { return parms_; }
    frmCategory* category() const { return category_; }
    // How many times the category form has been shown.
    int categoryOpenings() const { return categoryOpenings_; }

private:
    QWidget* main_;
    QMdiArea* mdi_;
    QPointer<frmRaceParms> parms_;
    QPointer<QMdiSubWindow> parmsWindow_;
    QPointer<frmCategory> category_;
    int categoryOpenings_ = 0;
};

}  // namespace vexal
