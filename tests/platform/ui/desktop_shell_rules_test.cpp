// What the program hands the desktop: a web page (the release page the update
// check opens) goes to the browser only when its address is an http or https
// one; a file, a program or a malformed address never does. A file to view
// (a ladder's PDF) goes to the desktop as that file. The desktop's handlers
// are stood in for by handlers of the test's own, as the desktop would get
// the addresses.

#include "platform/qt_shell.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QWidget>
#include <QUrl>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support_qt/qt_app.h"

namespace vexal {
namespace {

class DesktopStandIn : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

struct Handlers {
    DesktopStandIn desktop;
    Handlers() {
        for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "mailto", "smb"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "open");
    }
    ~Handlers() {
        for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "mailto", "smb"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
};

TEST(DesktopShellRules, OnlyAWebPageGoesToTheBrowser) {
    test::testQtApp("test_platform_ui");
    struct Case {
        const char* url;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"https://example.org/vexal/releases", true},
        {"http://example.org/vexal/releases", true},
        {"HTTPS://example.org/vexal/releases", true},  // the scheme in capitals is the same scheme
        {"file:///etc/passwd", false},
        {"ftp://example.org/vexal.tar.gz", false},
        {"javascript:alert(1)", false},
        {"mailto:office@example.org", false},
        {"smb://server/share/vexal.exe", false},
        {"/usr/bin/vexal", false},          // a program by its path
        {"https://exa mple.org/", false},   // malformed
        {"http://[::1", false},             // malformed
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Handlers handlers;
        QtShell shell;
        EXPECT_EQ(shell.openUrl(c.url), c.opened);
        if (c.opened) {
            ASSERT_EQ(handlers.desktop.opened.size(), 1u);
            EXPECT_EQ(handlers.desktop.opened[0], QUrl(QString::fromLatin1(c.url)));
        } else {
            EXPECT_TRUE(handlers.desktop.opened.empty()) << handlers.desktop.opened[0].toString().toStdString();
        }
    }
}

TEST(DesktopShellRules, AFileToViewGoesToTheDesktopAsThatFile) {
    test::testQtApp("test_platform_ui");
    test::TempDir dir;
    const std::string pdf = dir.file("Ladder GS.pdf");
    test::TempDir::writeFile(pdf, "%PDF-1.4\n");
    Handlers handlers;
    QtShell shell;
    EXPECT_TRUE(shell.openFile(pdf));
    ASSERT_EQ(handlers.desktop.opened.size(), 1u);
    EXPECT_TRUE(handlers.desktop.opened[0].isLocalFile());
    EXPECT_EQ(handlers.desktop.opened[0].toLocalFile().toStdString(), pdf);
}

}  // namespace
}  // namespace vexal

#include "desktop_shell_rules_test.moc"
