#pragma once
// frmTimerConfig: the channel codes and speed-trap lengths of an individual
// race, a view over TimerConfigForm. Every change, focus move, key and
// button goes to the form's rules; the window only shows what they hold.

#include <QWidget>
#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace vexal {

class FormKeys;
class Boxes;
class EntryField;
class TimerConfigForm;

class frmTimerConfig : public QWidget {
    Q_OBJECT
public:
    frmTimerConfig(TimerConfigForm& form, Boxes& boxes, QWidget* parent = nullptr);

    // Shows the rules' fields, rows and trap buttons as they stand.
    void syncFromForm();

    EntryField* Channel(int i) const { return channel_[static_cast<std::size_t>(i)]; }
    EntryField* TrapLen(int r) const { return trapLen_[static_cast<std::size_t>(r)]; }
    QPushButton* cmdTrap(int index) const;
    QPushButton* cmdOkay() const { return ok_; }
    QPushButton* cmdCancel() const { return cancel_; }
    QFrame* Picture1() const { return picture_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int fieldOf(QObject* o) const;  // channel index, TrapLenFocus + row, or -1
    void gotFocus(int field);
    void lostFocus(int field);
    void applyFocusRequest();
    void okClicked();
    void cancelClicked();
    // Ends the form after Okay or Cancel, with its frame in the main window.
    void finish();
    void place();

    TimerConfigForm& form_;
    Boxes& boxes_;
    QFrame* picture_ = nullptr;
    QGroupBox* frame_ = nullptr;
    std::array<QLabel*, 5> title_{};
    std::array<QLabel*, 7> location_{}, trapLabel_{}, units_{};
    std::array<EntryField*, 17> channel_{};
    std::array<EntryField*, 7> trapLen_{};
    QPushButton *trap0_ = nullptr, *trap6_ = nullptr, *trap10_ = nullptr, *trap16_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr;
    int focused_ = -1;
    bool syncing_ = false;
    bool closing_ = false;
    // Every way of pressing a button leaves the focused field first.
    FormKeys* keys_ = nullptr;
};

}  // namespace vexal
