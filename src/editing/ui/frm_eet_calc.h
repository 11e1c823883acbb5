#pragma once
// frmEETCalc: the equivalent electronic time calculator's window, a view over
// EetCalculator: eleven rows (the racer, then his ten references) of bib,
// primary time, finish, start, secondary time and difference, the sum, the
// mean and the EET, and Apply, Clear All and Cancel.

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace vexal {

class FormKeys;
class Boxes;
class EntryField;
class EetCalculator;
class Texts;

class frmEETCalc : public QDialog {
    Q_OBJECT
public:
    // The calculator must be loaded (Load) before the window is made.
    frmEETCalc(EetCalculator& calc, const Texts& texts, Boxes& boxes, QWidget* parent = nullptr);
    ~frmEETCalc() override;

    EntryField* Bib(int row) const { return bib_[static_cast<std::size_t>(row)]; }
    EntryField* HandFinish(int row) const { return finish_[static_cast<std::size_t>(row)]; }
    EntryField* HandStart(int row) const { return start_[static_cast<std::size_t>(row)]; }
    QLabel* Primary(int row) const { return primary_[static_cast<std::size_t>(row)]; }
    QLabel* Secondary(int row) const { return secondary_[static_cast<std::size_t>(row)]; }
    QLabel* Diff(int row) const { return diff_[static_cast<std::size_t>(row)]; }
    QLabel* CalcPrim() const { return calcPrim_; }
    QPushButton* cmdOkay() const { return okay_; }
    QPushButton* cmdClear() const { return clear_; }
    QPushButton* cmdCancel() const { return cancel_; }

    void syncFromModel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void afterAction();

    EetCalculator& calc_;
    Boxes& boxes_;
    std::array<EntryField*, 11> bib_{}, finish_{}, start_{};
    std::array<QLabel*, 11> primary_{}, secondary_{}, diff_{};
    QLabel* eetBib_ = nullptr;
    QLabel* calculated_ = nullptr;
    QLabel* calcDiff_ = nullptr;
    QLabel* calcPrim_ = nullptr;
    QPushButton* okay_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool busy_ = false;
    // Every way of pressing a button leaves the focused field first.
    FormKeys* keys_ = nullptr;
};

}  // namespace vexal
