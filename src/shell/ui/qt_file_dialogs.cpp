#include "shell/ui/qt_file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "platform/file_patterns.h"
#include "platform/folder_picker.h"

namespace vexal {

QString qtFileFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    // Brackets closing a description are for the eye only: the patterns
    // after the "|" are what lists the files. Qt reads its patterns from those
    // brackets, so they are written again from the patterns, blank-separated.
    static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList entries;
    for (int i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QStringList patterns = i + 1 < parts.size() ? qtNamePatterns(parts[i + 1]) : QStringList();
        if (!patterns.isEmpty()) {
            description.remove(shownPatterns);
            description = (description.isEmpty() ? QString() : description + ' ') + '(' + patterns.join(' ') + ')';
        }
        if (!description.isEmpty()) entries << description;
    }
    return entries.join(";;");
}

QString firstExtension(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    if (parts.size() < 2) return {};
    const QStringList patterns = qtNamePatterns(parts[1]);
    if (patterns.isEmpty()) return {};
    const QString first = patterns.front().trimmed();
    static const QRegularExpression oneExtension(QStringLiteral("^\\*\\.([^*?.\\[\\]]+)$"));
    const QRegularExpressionMatch m = oneExtension.match(first);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString QtFileDialogs::startIn(const std::string& given) const {
    const QString path = QString::fromStdString(given).trimmed();
    QString fallback = lastFolder_;
    if (fallback.isEmpty() || !QFileInfo(fallback).isDir()) fallback = QString::fromStdString(documents_);
    if (fallback.isEmpty() || !QFileInfo(fallback).isDir()) fallback = QDir::homePath();
    // A Windows drive ("C:\", "c:\Skelvane") is no folder here.
    const bool windowsPath = path.size() >= 2 && path[1] == ':';
    if (path.isEmpty() || windowsPath) {
        if (windowsPath) {
            // A file name after the drive's folders is kept.
            const QString name = path.section(QRegularExpression("[\\\\/]"), -1);
            if (!name.isEmpty() && name.contains('.')) return QDir(fallback).filePath(name);
        }
        return fallback;
    }
    const QFileInfo info(path);
    if (info.isDir()) return path;
    // A file proposed in a folder that exists keeps its place.
    if (QFileInfo(info.absolutePath()).isDir()) return path;
    return fallback;
}

void QtFileDialogs::remember(const QString& chosen) {
    if (!chosen.isEmpty()) lastFolder_ = QFileInfo(chosen).absolutePath();
}

std::optional<std::string> QtFileDialogs::saveFileName(const std::string& title, const std::string& filter,
                                                       const std::string& initialFolder) {
    // The name's checks are the core's: the dialog asks nothing about a file that exists.
    const QString chosen =
        QFileDialog::getSaveFileName(owner_, QString::fromStdString(title), startIn(initialFolder),
                                     qtFileFilter(filter), nullptr, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) return std::nullopt;
    remember(chosen);
    return chosen.toStdString();
}

std::optional<std::string> QtFileDialogs::openFileName(const std::string& title, const std::string& filter,
                                                       const std::string& initialFolder) {
    const QString chosen = QFileDialog::getOpenFileName(owner_, QString::fromStdString(title), startIn(initialFolder),
                                                        qtFileFilter(filter));
    if (chosen.isEmpty()) return std::nullopt;
    remember(chosen);
    return chosen.toStdString();
}

std::optional<std::string> QtFileDialogs::openOrNewFileName(const std::string& title, const std::string& filter,
                                                            const std::string& initialFolder) {
    QFileDialog dialog(owner_, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name typed for a file that is not there yet is taken as it is.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(qtFileFilter(filter));
    // A name typed without an extension is a file of the kind the dialog
    // lists first ("NOSUCH" in a dialog of race files is "NOSUCH.cfg").
    dialog.setDefaultSuffix(firstExtension(filter));
    const QString start = startIn(initialFolder);
    if (QFileInfo(start).isDir())
        dialog.setDirectory(start);
    else
        dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    if (chosen.isEmpty()) return std::nullopt;
    remember(chosen);
    return chosen.toStdString();
}

std::optional<std::string> QtFileDialogs::pickFolder(const std::string& title, const std::string& pattern,
                                                     const std::string& startFolder) {
    const std::string chosen = frmDirGet::pick(boxes_, owner_, QString::fromStdString(title),
                                               QString::fromStdString(startFolder), QString::fromStdString(pattern));
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

}  // namespace vexal
