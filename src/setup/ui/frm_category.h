#pragma once
// frmCategory: the category bib-list form. A view over CategoryForm: the two
// bib boxes, Add, Done, Exit and Clear, the list of every category's bibs
// and the edited category's line.

#include <QDialog>
#include <array>

class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace vexal {

class FormKeys;
class CategoryForm;
class EntryField;
class RaceSetup;

class frmCategory : public QDialog {
    Q_OBJECT
public:
    frmCategory(RaceSetup& setup, QWidget* parent = nullptr);
    ~frmCategory() override;

    void syncFromModel();

    QLabel* lblPrompt(int k) const { return prompts_[static_cast<std::size_t>(k)]; }
    EntryField* txtEntry(int k) const { return entries_[static_cast<std::size_t>(k)]; }
    QPushButton* cmdAdd() const { return add_; }
    QPushButton* cmdDone() const { return done_; }
    QPushButton* cmdExit() const { return exit_; }
    QPushButton* cmdClear() const { return clear_; }
    QListWidget* lstCat() const { return lstCat_; }
    QListWidget* lstBibs() const { return lstBibs_; }
    QTextEdit* txtCat() const { return txtCat_; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutControls();

    RaceSetup& setup_;
    CategoryForm& form_;
    std::array<QLabel*, 6> prompts_{};
    std::array<EntryField*, 2> entries_{};
    QPushButton* add_ = nullptr;
    QPushButton* done_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* clear_ = nullptr;
    QListWidget* lstCat_ = nullptr;
    QListWidget* lstBibs_ = nullptr;
    QTextEdit* txtCat_ = nullptr;
    bool syncing_ = false;
    // A box is being left (Tab, a click elsewhere).
    bool leaving_ = false;
    bool finished_ = false;
    // Every way of pressing a button leaves the focused field first.
    FormKeys* keys_ = nullptr;
};

}  // namespace vexal
