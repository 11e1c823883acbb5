#pragma once
// The pick lists of the timing screen as windows: frmCats (categories),
// frmBibs (the active course's start list) and frmPickList (the stacked
// finish pulses). Each is modal over the main window and calls back into the
// core's PickLists for what a choice means.

#include <QDialog>
#include <QPointer>

#include "timing/pick_lists.h"

class QListWidget;
class QListWidgetItem;
class QLabel;
class QPushButton;

namespace vexal {

class frmCats : public QDialog {
    Q_OBJECT
public:
    frmCats(PickLists& lists, QWidget* owner);
    QListWidget* lstCats = nullptr;

private:
    PickLists& lists_;
};

class frmBibs : public QDialog {
    Q_OBJECT
public:
    frmBibs(PickLists& lists, QWidget* owner);
    QPushButton* cmdCat = nullptr;
    QListWidget* lstBibs = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PickLists& lists_;
};

class frmPickList : public QDialog {
    Q_OBJECT
public:
    frmPickList(PickLists& lists, QWidget* owner);
    QListWidget* List1 = nullptr;
    QLabel* lblNotes = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdCancel = nullptr;
    // The line picked; "" when none was (Cancel, or the stack dumped).
    QString Pulse;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void pick();
    PickLists& lists_;
    int rememberedTop_ = -1;
};

// The lists shown over a main window; the keys they send go to the widget
// that has the keyboard once they closed.
class QtPickListView : public PickListView {
public:
    explicit QtPickListView(QWidget* owner) : owner_(owner) {}
    void showCatList(PickLists& lists) override;
    void showBibList(PickLists& lists) override;
    std::string showPulseList(PickLists& lists, const std::vector<std::string>& lines, const std::string& caption,
                              const std::string& notes, const std::string& clearCaption) override;
    void sendKey(int keyCode) override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace vexal
