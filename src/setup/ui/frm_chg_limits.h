#pragma once
// frmChgLimits: the race-limits form, a view over LimitsForm: one row per
// setting the race has, a text box or a Yes/No pair, OK and Cancel.

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace vexal {

class FormKeys;
class Boxes;
class EntryField;
class LimitsForm;
class Texts;

class frmChgLimits : public QDialog {
    Q_OBJECT
public:
    frmChgLimits(LimitsForm& form, const Texts& texts, Boxes& boxes, QWidget* parent = nullptr);

    QLabel* ParmQues(int n) const { return labels_[static_cast<std::size_t>(n)]; }
    EntryField* ParmAns(int n) const { return answers_[static_cast<std::size_t>(n)]; }
    QRadioButton* OptYes(int n) const { return yes_[static_cast<std::size_t>(n)]; }
    QRadioButton* OptNo(int n) const { return no_[static_cast<std::size_t>(n)]; }
    QPushButton* cmdOkay() const { return okay_; }
    QPushButton* cmdCancel() const { return cancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void okay();
    void showPairs();

    LimitsForm& form_;
    std::array<QLabel*, 20> labels_{};
    std::array<EntryField*, 20> answers_{};
    std::array<QRadioButton*, 20> yes_{};
    std::array<QRadioButton*, 20> no_{};
    QPushButton* okay_ = nullptr;
    QPushButton* cancel_ = nullptr;
    // Every way of pressing a button leaves the focused field first.
    FormKeys* keys_ = nullptr;
};

}  // namespace vexal
