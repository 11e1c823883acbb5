#pragma once
// The splash window shown while the program starts: the program's name, its
// maker, the platform it runs on, its version and description.

#include <QDialog>

#include "shell/shell_view.h"

class QLabel;

namespace vexal {

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(const SplashInfo& info, QWidget* parent = nullptr);

    QLabel* lblProductName = nullptr;
    QLabel* lblCompanyProduct = nullptr;
    QLabel* lblPlatform = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* imgLogo = nullptr;

    // Centres the window on the screen as the splash sits: half the screen
    // less 2500 twips from the top, less 3698 from the left.
    void placeOnScreen();
};

}  // namespace vexal
