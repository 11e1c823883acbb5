#pragma once
// frmTimerOther: describing an unlisted timer, a modal view over
// UnlistedTimerLayout. Every line the timer sends is shown under a column
// ruler with its end character learned; the operator types the start column
// and width of the channel code, hours, minutes, seconds and decimals.

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vexal {

class Boxes;
class EntryField;
class Texts;
class UnlistedTimerLayout;

class frmTimerOther : public QDialog {
    Q_OBJECT
public:
    // The rules must be loaded (UnlistedTimerLayout::Load) before.
    frmTimerOther(UnlistedTimerLayout& rules, Boxes& boxes, QWidget* parent = nullptr);
    ~frmTimerOther() override;

    EntryField* Col(int n) const { return col_[static_cast<std::size_t>(n)]; }
    EntryField* cLen(int n) const { return len_[static_cast<std::size_t>(n)]; }
    EntryField* cEOL() const { return eol_; }
    QLineEdit* Pulse() const { return pulse_; }
    QPushButton* cmdOkay() const { return okay_; }
    QPushButton* cmdCancel() const { return cancel_; }
    // True when Okay stored a layout.
    bool accepted() const { return accepted_; }
    // The receive event: a line that arrived is learned and shown.
    void poll();

protected:
    void reject() override;

private:
    void numberField(EntryField* f);
    void fromRules();
    void toRules();
    void okay();
    void close(bool accepted);

    UnlistedTimerLayout& rules_;
    Boxes& boxes_;
    std::array<EntryField*, 6> col_{}, len_{};
    EntryField* eol_ = nullptr;
    QLineEdit* pulse_ = nullptr;
    QLabel* link_ = nullptr;
    QPushButton* okay_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* poll_ = nullptr;
    std::array<QWidget*, 24> entry_{};
    bool accepted_ = false;
    bool closed_ = false;
    bool syncing_ = false;
};

}  // namespace vexal
