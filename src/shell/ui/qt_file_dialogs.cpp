#include "shell/ui/qt_file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

#include "platform/folder_picker.h"

namespace vexal {

QString qtFileFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList entries;
    for (int i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        if (!patterns.isEmpty() && !description.contains('(')) {
            QString spaced = patterns;
            description += " (" + spaced.replace(';', ' ') + ")";
        }
        if (!description.isEmpty()) entries << description;
    }
    return entries.join(";;");
}

std::optional<std::string> QtFileDialogs::saveFileName(const std::string& title, const std::string& filter,
                                                       const std::string& initialFolder) {
    // The name's checks are the core's: the dialog asks nothing about a file that exists.
    const QString chosen =
        QFileDialog::getSaveFileName(owner_, QString::fromStdString(title), QString::fromStdString(initialFolder),
                                     qtFileFilter(filter), nullptr, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

std::optional<std::string> QtFileDialogs::openFileName(const std::string& title, const std::string& filter,
                                                       const std::string& initialFolder) {
    const QString chosen = QFileDialog::getOpenFileName(owner_, QString::fromStdString(title),
                                                        QString::fromStdString(initialFolder), qtFileFilter(filter));
    if (chosen.isEmpty()) return std::nullopt;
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
