/*
 * Builds a modal dialog in which the current folder of the tree decides what the file list shows.
 * Two separate file system models feed the two views, so a folder passes between them as a path.
 * The tree's current index is the only record of the selection; path_ is filled from it when Okay
 * is pressed and emptied by reject(). pick() runs the whole sequence: build, set caption, pattern
 * and start folder, show, return path_.
 */
#include "platform/folder_picker.h"

#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/boxes.h"
#include "common/path_routines.h"
#include "platform/file_patterns.h"
#include "platform/qt_ui_boxes.h"
#include "platform/qt_ui_form_fit.h"

namespace vexal {

namespace {
constexpr int HelpText = 1428;  // "To Create a New Folder Click on the New Folder Icon at the top"
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

frmDirGet::frmDirGet(Boxes& boxes, QWidget* owner) : QDialog(owner), boxes_(boxes) {
    setObjectName("frmDirGet");
    setWindowTitle(QStringLiteral("Indicate Folder"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    Texts& texts = boxes_.texts();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(twipsToPixels(120, this), 0, twipsToPixels(120, this), twipsToPixels(120, this));
    auto* bar = new QToolBar(this);
    bar->setObjectName("Toolbar1");
    bar->setIconSize(QSize(20, 20));
    newFolder_ = new QToolButton(bar);
    newFolder_->setObjectName("NewFolder");
    newFolder_->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder, nullptr, this));
    newFolder_->setToolTip(QStringLiteral("Create New Folder"));
    newFolder_->setAutoRaise(true);
    bar->addWidget(newFolder_);
    v->addWidget(bar);

    auto* lists = new QHBoxLayout;
    dirs_ = new QFileSystemModel(this);
    dirs_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // No root index is set on the tree, so it starts at the top of the file system, above the
    // drives.
    dirs_->setRootPath(QString());
    dirs_->setReadOnly(true);
    tree_ = new QTreeView(this);
    tree_->setObjectName("TvDir");
    tree_->setModel(dirs_);
    // Column 0 holds the name; the size, type and date columns are hidden.
    for (int c = 1; c < dirs_->columnCount(); ++c) tree_->hideColumn(c);
    tree_->setHeaderHidden(true);
    tree_->setMinimumSize(twipsToPixels(4095, this), twipsToPixels(3600, this));
    lists->addWidget(tree_, 1);

    fileModel_ = new QFileSystemModel(this);
    fileModel_->setFilter(QDir::Files);
    // Files that miss the pattern disappear; the model's default would show them greyed out.
    fileModel_->setNameFilterDisables(false);
    fileModel_->setReadOnly(true);
    files_ = new QListView(this);
    files_->setObjectName("filelist");
    files_->setModel(fileModel_);
    // The list is for looking only: neither a click nor the Tab key can select a file in it.
    files_->setSelectionMode(QAbstractItemView::NoSelection);
    files_->setFocusPolicy(Qt::NoFocus);
    files_->setMinimumSize(twipsToPixels(3800, this), twipsToPixels(3405, this));
    lists->addWidget(files_, 1);
    v->addLayout(lists, 1);

    auto* bottom = new QHBoxLayout;
    help_ = new QLabel(qs(texts.ResText(HelpText)), this);
    help_->setTextFormat(Qt::PlainText);
    help_->setObjectName("lblHelp");
    help_->setWordWrap(true);
    QPalette hp = help_->palette();
    hp.setColor(QPalette::WindowText, QColor(255, 0, 0));
    help_->setPalette(hp);
    bottom->addWidget(help_, 1);
    accept_ = new QPushButton(qs(texts.ResText(textid::Okay)), this);
    accept_->setObjectName("cmdAccept");
    cancel_ = new QPushButton(qs(texts.ResText(textid::Cancel)), this);
    cancel_->setObjectName("cmdCancel");
    for (QPushButton* b : {accept_, cancel_}) {
        // A focused autoDefault button takes over as the default; switched off, Okay stays the
        // default even while Cancel has the focus.
        b->setAutoDefault(false);
        b->setMinimumWidth(twipsToPixels(1215, this));
        bottom->addWidget(b);
    }
    accept_->setDefault(true);
    v->addLayout(bottom);

    connect(newFolder_, &QToolButton::clicked, this, &frmDirGet::createFolder);
    // The tree reads folders in the background: once the selected folder's
    // parents are read, bring it into view.
    connect(dirs_, &QFileSystemModel::directoryLoaded, this, [this] {
        const QModelIndex current = tree_->currentIndex();
        if (current.isValid()) tree_->scrollTo(current, QAbstractItemView::PositionAtCenter);
    });
    // Mouse, keyboard and setSelectedPath all change the current index, so this one connection
    // keeps the file list in step with each of them.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid()) showFilesOf(dirs_->filePath(current));
    });
    connect(accept_, &QPushButton::clicked, this, [this] {
        // With nothing selected this stores "", which a caller of pick() cannot tell from Cancel.
        path_ = selectedPath().toStdString();
        done(QDialog::Accepted);
    });
    connect(cancel_, &QPushButton::clicked, this, &frmDirGet::reject);
    tree_->setFocus();
}

// The path is normalised first, so "/data//races/" becomes "/data/races". An empty or nonexistent
// folder gives an invalid index, and the present selection stays as it was.
void frmDirGet::setSelectedPath(const QString& folder) {
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    const QModelIndex idx = dirs_->index(clean);
    if (!idx.isValid()) return;
    tree_->setCurrentIndex(idx);
    for (QModelIndex p = idx.parent(); p.isValid(); p = p.parent()) tree_->expand(p);
    tree_->scrollTo(idx, QAbstractItemView::PositionAtCenter);
    // Needed when the folder is already current: currentChanged is not emitted then, and the list
    // would not be read again.
    showFilesOf(clean);
}

// Returns "" when nothing is selected; createFolder and refresh both stop on that.
QString frmDirGet::selectedPath() const {
    const QModelIndex idx = tree_->currentIndex();
    return idx.isValid() ? QDir::toNativeSeparators(dirs_->filePath(idx)) : QString();
}

void frmDirGet::setPattern(const QString& pattern) {
    // Replaces the earlier patterns. An empty pattern gives an empty filter list, which lets every
    // file through.
    fileModel_->setNameFilters(qtNamePatterns(pattern));
}

void frmDirGet::refresh() {
    // The model watches the folders it has read; asking for the selected
    // folder again picks up folders made behind its back.
    const QString current = selectedPath();
    if (!current.isEmpty()) dirs_->index(QDir::fromNativeSeparators(current));
}

// An index is valid only in its own model, so one from dirs_ cannot be used here. setRootPath
// starts reading the folder and returns the index that belongs to fileModel_.
void frmDirGet::showFilesOf(const QString& folder) {
    // A folder that cannot be listed simply shows no files.
    files_->setRootIndex(fileModel_->setRootPath(folder));
}

// QDialog also calls this for Escape and for the title bar's close button, so those ways out leave
// path_ empty as Cancel does.
void frmDirGet::reject() {
    path_.clear();
    done(QDialog::Rejected);
}

void frmDirGet::createFolder() {
    const QString parent = selectedPath();
    if (parent.isEmpty()) return;
    Texts& texts = boxes_.texts();
    std::string name;
    const int answer = boxes_.InputQuery("Enter New Folder Name", "", 1.0, 80, 0, name,
                                         texts.ResText(textid::QueryTitle), texts.ResText(textid::Okay));
    const QString trimmed = QString::fromStdString(name).trimmed();
    // Any answer other than 1, or a name of blanks only, ends here before anything is created.
    if (answer != 1 || trimmed.isEmpty()) return;
    // With "/data/races" selected, typing " heat 1 " gives "/data/races/heat 1".
    const QString target = QDir::cleanPath(QDir::fromNativeSeparators(parent) + '/' + trimmed);
    // The trailing separator makes every part a folder, a name with a "." too.
    MakePath((target + '/').toStdString());
    refresh();
    // If the folder could not be made, its index is invalid and the parent stays selected, so the
    // operator sees that nothing changed.
    setSelectedPath(target);
}

std::string frmDirGet::pick(Boxes& boxes, QWidget* owner, const QString& caption, const QString& startFolder,
                            const QString& pattern) {
    frmDirGet picker(boxes, owner);
    if (!caption.isEmpty()) picker.setWindowTitle(caption);
    picker.setPattern(pattern);
    picker.setSelectedPath(startFolder);
    // Over the main window it is fitted like the boxes: its fonts follow the
    // main window's size and it stands in the middle of it.
    if (owner && owner->isVisible()) FitForm(owner, &picker);
    // The result of exec() is not needed, since path_ is non-empty only after Okay with a folder
    // selected.
    picker.exec();
    return picker.path();
}

}  // namespace vexal
