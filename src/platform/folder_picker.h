#pragma once
// The folder picker: a folder tree, the files of the selected folder
// (filtered by the caller's pattern), a button to create a new folder, Okay
// and Cancel. The caller sets the caption, the starting folder and the
// pattern, shows it modally and reads path(): the chosen folder, "" when the
// operator cancelled or closed the window.

#include <QDialog>
#include <string>

class QFileSystemModel;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;
class QTreeView;

namespace vexal {

class Boxes;

class frmDirGet : public QDialog {
    Q_OBJECT
public:
    // The new-folder name is asked in the core's typed-answer box.
    explicit frmDirGet(Boxes& boxes, QWidget* owner = nullptr);

    // The tree's selected folder (read and written); selecting a folder
    // shows its files.
    void setSelectedPath(const QString& folder);
    QString selectedPath() const;
    // File name pattern of the file list ("*.cfg"; several separated by ";").
    void setPattern(const QString& pattern);
    // Re-reads the folders under the tree.
    void refresh();

    // The chosen folder after the window has closed; "" for Cancel.
    const std::string& path() const { return path_; }

    // Shows the picker modally over owner and returns the chosen folder.
    static std::string pick(Boxes& boxes, QWidget* owner, const QString& caption, const QString& startFolder,
                            const QString& pattern);

    QTreeView* tree() const { return tree_; }
    QListView* fileList() const { return files_; }
    QToolButton* newFolderButton() const { return newFolder_; }
    QPushButton* okayButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* helpLabel() const { return help_; }

public slots:
    void reject() override;
    // Asks for a name and creates the folder under the selected one.
    void createFolder();

private:
    void showFilesOf(const QString& folder);

    Boxes& boxes_;
    std::string path_;
    QFileSystemModel* dirs_ = nullptr;
    QFileSystemModel* fileModel_ = nullptr;
    QTreeView* tree_ = nullptr;
    QListView* files_ = nullptr;
    QToolButton* newFolder_ = nullptr;
    QLabel* help_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace vexal
