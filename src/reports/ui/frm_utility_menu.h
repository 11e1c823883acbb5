#pragma once
// "Output Race Results": the utility menu dialog. Four option buttons, none
// chosen at first; Okay hides the dialog, runs the chosen utility and closes
// it; Cancel closes it. It opens higher than centred: three quarters of its
// first top, kept for every later opening.

#include <QDialog>
#include <array>

#include "common/texts.h"
#include "reports/utility_menu.h"

class QRadioButton;
class QPushButton;

namespace vexal {

class frmUtilityMenu : public QDialog {
    Q_OBJECT
public:
    frmUtilityMenu(UtilityMenu& menu, Texts& texts, QWidget* parent = nullptr);

    std::array<QRadioButton*, 5> optOutput{};  // 1..4
    QPushButton* cmdOkay = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The option chosen, 0 for none.
    int choice() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    UtilityMenu& menu_;
};

}  // namespace vexal
