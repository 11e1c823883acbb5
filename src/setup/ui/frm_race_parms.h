#pragma once
// frmRaceParms: the race-parameter questionnaire. A view over RaceParmsForm:
// it shows the rows the form's rules make visible and hands every focus
// change, key and button to those rules.

#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QFrame;

namespace vexal {

class EntryField;
class RaceParmsForm;
class RaceSetup;

class frmRaceParms : public QWidget {
    Q_OBJECT
public:
    frmRaceParms(RaceSetup& setup, QWidget* parent = nullptr);
    ~frmRaceParms() override;

    // Shows the form's rows as the rules hold them now.
    void syncFromModel();

    QLabel* ParmQues(int row) const { return ques_[static_cast<std::size_t>(row)]; }
    QComboBox* ParmResp(int row) const { return resp_[static_cast<std::size_t>(row)]; }
    EntryField* ParmAns(int row) const { return ans_[static_cast<std::size_t>(row)]; }
    QWidget* answerControl(int row) const;
    QPushButton* cmdOkay() const { return ok_; }
    QPushButton* cmdCancel() const { return cancel_; }
    QFrame* Picture1() const { return picture_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rowOf(QObject* control) const;
    void leaveFocusedRow();
    // Gives the form the focus unless one of its rows has it.
    void takeKeys();
    void layoutRows();
    // Esc: the form closes without storing anything.
    void escape();
    void okClicked();
    void cancelClicked();

    RaceSetup& setup_;
    RaceParmsForm& form_;
    QFrame* picture_ = nullptr;
    QGroupBox* frame_ = nullptr;
    std::array<QLabel*, 13> ques_{};
    std::array<QComboBox*, 13> resp_{};
    std::array<EntryField*, 13> ans_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int focusedRow_ = -1;
    bool syncing_ = false;
};

}  // namespace vexal
