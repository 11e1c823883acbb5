#pragma once
// frmVexalOutput: "Output Race Results", the choice of where the race's
// results go. A view over ResultsOutput, which carries the output out.

#include <QDialog>
#include <array>

class QPushButton;
class QRadioButton;

namespace vexal {

class ResultsOutput;
class Texts;

class frmVexalOutput : public QDialog {
    Q_OBJECT
public:
    frmVexalOutput(ResultsOutput& output, const Texts& texts, QWidget* parent = nullptr);

    QRadioButton* optOutput(int k) const { return options_[static_cast<std::size_t>(k)]; }
    QPushButton* cmdOkay() const { return ok_; }
    QPushButton* cmdCancel() const { return cancel_; }

private:
    void okClicked();

    ResultsOutput& output_;
    std::array<QRadioButton*, 4> options_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace vexal
