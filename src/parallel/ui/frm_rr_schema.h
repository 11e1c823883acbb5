#pragma once
// frmRRSchema: the round-robin layout form, a modal view over RRLayout. The
// grid shows the layout rows; the entry row above it adds a row or edits the
// one double-clicked; the buttons load, save, process or cancel the layout.

#include <QDialog>
#include <array>

#include "parallel/parallel_races.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace vexal {

class frmRRSchema : public QDialog {
    Q_OBJECT
public:
    frmRRSchema(RRLayout& layout, QWidget* parent = nullptr);

    // The grid and entry controls again from the layout.
    void syncFromModel();

    QTableWidget* flex() const { return flex_; }
    QLineEdit* txtRRPos() const { return txtRRPos_; }
    QLineEdit* txtFinPos() const { return txtFinPos_; }
    QRadioButton* optRun(int k) const { return optRun_[static_cast<std::size_t>(k - 1)]; }
    QRadioButton* optCrs(int k) const { return optCrs_[static_cast<std::size_t>(k - 1)]; }
    QPushButton* cmdLoad() const { return load_; }
    QPushButton* cmdSave() const { return save_; }
    QPushButton* cmdProcess() const { return process_; }
    QPushButton* cmdCancel() const { return cancel_; }
    QPushButton* cmdClear() const { return clear_; }
    QPushButton* cmdSaveLayout() const { return add_; }

public slots:
    void reject() override;

private:
    // Runs one of the form's rules on the entry controls' values, then shows
    // the layout and closes the form once the rules hid it.
    void act(void (RRLayout::*rule)());
    void takeEntries();

    RRLayout& layout_;
    QTableWidget* flex_ = nullptr;
    QLineEdit* txtRRPos_ = nullptr;
    QLineEdit* txtFinPos_ = nullptr;
    std::array<QRadioButton*, 3> optRun_{};
    std::array<QRadioButton*, 3> optCrs_{};
    QPushButton* load_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* process_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* add_ = nullptr;
};

// Shows the layout form modally over the main window.
class RRSchemaWindow : public LayoutView {
public:
    explicit RRSchemaWindow(QWidget* mainWindow) : main_(mainWindow) {}
    void showLayout(RRLayout& layout) override;

private:
    QWidget* main_;
};

}  // namespace vexal
