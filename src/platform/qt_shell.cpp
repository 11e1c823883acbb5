#include "platform/qt_shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace vexal {

bool QtShell::openUrl(const std::string& url) {
    QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    // Only web pages go to the browser; a file or program address never does.
    if (!address.isValid() || (address.scheme() != "https" && address.scheme() != "http")) return false;
    return QDesktopServices::openUrl(address);
}

bool QtShell::openFile(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace vexal
