#pragma once
// frmEditRacer: the racer editor's window, a view over RacerEditor. It shows
// the model's 66 boxes, 21 read-outs and the row captions where the form is
// designed, hands every box the operator leaves to the model's rules and
// shows again what the rules made of it; Okay commits, Cancel and Escape
// leave without writing.

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QFrame;
class QGroupBox;

namespace vexal {

class FormKeys;
class Boxes;
class EntryField;
class RacerEditor;
class Texts;

class frmEditRacer : public QDialog {
    Q_OBJECT
public:
    // The model must be loaded (FormLoad) before the window is made.
    frmEditRacer(RacerEditor& editor, const Texts& texts, Boxes& boxes, QWidget* parent = nullptr);

    EntryField* txtEdit(int i) const { return boxes_[static_cast<std::size_t>(i)]; }
    QLabel* lblTxt(int i) const { return readouts_[static_cast<std::size_t>(i)]; }
    QLabel* lblEdit(int i) const { return labels_[static_cast<std::size_t>(i)]; }
    QPushButton* cmdOkay() const { return okay_; }
    QPushButton* cmdCancel() const { return cancel_; }

    // Shows the model's texts, flags and read-outs.
    void syncFromModel();
    // Gives the focus to the box the rules asked for, when one is pending.
    void refocus();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls(const Texts& texts);
    void addLabel(int index, const QString& caption, int left, int top, int width);
    void addSeparators(int firstLabel, int groupLeft, int top);
    int boxIndex(QObject* watched) const;
    void commit();

    RacerEditor& editor_;
    Boxes& dialogs_;
    QFrame* picture_ = nullptr;
    QGroupBox* frame_ = nullptr;
    std::array<EntryField*, 66> boxes_{};
    std::array<bool, 66> decimalsBox_{};  // the fourth box of a time group
    std::array<QLabel*, 21> readouts_{};
    std::array<QLabel*, 90> labels_{};
    QPushButton* okay_ = nullptr;
    QPushButton* cancel_ = nullptr;
    // True while a rule runs: a message box it shows moves the focus, which
    // must not run another rule.
    bool inRule_ = false;
    bool closing_ = false;
    // Every way of pressing a button leaves the focused field first.
    FormKeys* keys_ = nullptr;
};

}  // namespace vexal
