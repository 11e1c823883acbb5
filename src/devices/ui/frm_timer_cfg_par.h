#pragma once
// frmTimerCfgPar: the start and finish codes of the Blue and the Red course
// of a parallel race, a modal view over ParallelChannelsForm.

#include <QDialog>
#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace vexal {

class FormKeys;
class Boxes;
class EntryField;
class ParallelChannelsForm;

class frmTimerCfgPar : public QDialog {
    Q_OBJECT
public:
    frmTimerCfgPar(ParallelChannelsForm& form, Boxes& boxes, QWidget* parent = nullptr);

    void syncFromForm();
    EntryField* Channel(int i) const { return channel_[static_cast<std::size_t>(i)]; }
    QLabel* banner() const { return banner_; }
    QPushButton* cmdOkay() const { return ok_; }
    QPushButton* cmdCancel() const { return cancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void okClicked();
    void applyFocusRequest();

    ParallelChannelsForm& form_;
    Boxes& boxes_;
    std::array<EntryField*, 5> channel_{};
    std::array<QLabel*, 2> startCaption_{};
    QFrame* bannerFrame_ = nullptr;
    QLabel* banner_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr;
    bool syncing_ = false;
    bool closing_ = false;
    // Every way of pressing a button leaves the focused field first.
    FormKeys* keys_ = nullptr;
};

}  // namespace vexal
