#pragma once
// frmComSettings: port, speed, parity, data bits and stop bits of a device
// the program cannot preset, a modal view over ComSettingsForm. The port may
// also be typed, or browsed to, by the path of its device.

#include <QDialog>
#include <array>

class QComboBox;
class QPushButton;

namespace vexal {

class ComSettingsForm;
class Texts;

class frmComSettings : public QDialog {
    Q_OBJECT
public:
    // The form's rules must be loaded (ComSettingsForm::Load) before.
    frmComSettings(ComSettingsForm& form, const Texts& texts, QWidget* parent = nullptr);

    QComboBox* list(int k) const { return lists_[static_cast<std::size_t>(k)]; }
    QPushButton* cmdOkay() const { return ok_; }
    QPushButton* cmdBrowse() const { return browse_; }
    // Takes what the port list's field holds as a typed port.
    void takeTypedPort();
    QPushButton* cmdExit() const { return exit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ComSettingsForm& form_;
    std::array<QComboBox*, 5> lists_{};
    void showPorts();

    QPushButton *ok_ = nullptr, *exit_ = nullptr, *browse_ = nullptr;
};

}  // namespace vexal
