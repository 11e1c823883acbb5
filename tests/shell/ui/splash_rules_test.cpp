// The splash window shows every one of its lines whole: the logo and each
// label stand inside the window and inside its frame, tall and wide enough
// for their text (a wrapped line as high as its wrapped text), none over
// another, for the texts the program hands it, short or long.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>

#include "shell/ui/frm_splash.h"
#include "shell/ui/shell_ui_helpers.h"

namespace vexal::test {
namespace {

QRect inSplash(const QWidget* w, const QWidget* splash) { return QRect(w->mapTo(splash, QPoint()), w->size()); }

TEST(SplashRules, EveryLineShowsWholeInsideTheFrame) {
    shellQtApp();
    const SplashInfo infos[] = {
        {"Vexal", "Vexal Timing", "Debian GNU/Linux 12 (bookworm)", "Version 2.2.13", ""},
        {"Vexal", "Vexal Timing", "Linux", "Version 10.12.131", "Ski race timing at the race site"},
        {"Vexal", "Vexal Timing", "Fedora Linux 40 (Workstation Edition)", "Version 2.2.13",
         "Timing of alpine ski races, parallel races and ski cross heats at the race site"},
        {"Vexal", "Vexal Timing", "Win 95/98/ NT/2000/ME/XP/Vista/7/8.1/10", "Version 2.2.13", ""},
    };
    for (const SplashInfo& info : infos) {
        SCOPED_TRACE(info.platform);
        frmSplash splash(info);
        splash.show();
        QApplication::processEvents();
        const QRect window = splash.rect();
        auto* frame = splash.findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(frame, nullptr);
        const QRect frameRect = inSplash(frame, &splash);
        EXPECT_TRUE(window.contains(frameRect));

        // The logo: its whole picture.
        const QRect logo = inSplash(splash.imgLogo, &splash);
        EXPECT_TRUE(splash.imgLogo->isVisibleTo(&splash));
        EXPECT_GE(logo.width(), 96);
        EXPECT_GE(logo.height(), 96);
        EXPECT_TRUE(frameRect.contains(logo));

        std::vector<QRect> shown{logo};
        for (QLabel* l : {splash.lblCompanyProduct, splash.lblProductName, splash.lblPlatform, splash.lblVersion,
                          splash.lblDescription}) {
            SCOPED_TRACE(l->text().toStdString());
            if (l->text().isEmpty()) continue;
            const QRect r = inSplash(l, &splash);
            EXPECT_TRUE(l->isVisibleTo(&splash));
            EXPECT_TRUE(frameRect.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            const QFontMetrics fm(l->font());
            if (l->wordWrap()) {
                EXPECT_GE(r.height(), l->heightForWidth(r.width()));
                EXPECT_GE(r.height(), fm.height());
            } else {
                EXPECT_GE(r.width(), fm.horizontalAdvance(l->text()));
                EXPECT_GE(r.height(), fm.height());
            }
            for (const QRect& other : shown) EXPECT_FALSE(r.intersects(other));
            shown.push_back(r);
        }
        splash.close();
    }
}

// Each line in its own bold Arial size; the description centred. The window
// is fixed, 7305 by 4245 twips on the screen it shows on.
TEST(SplashRules, EachLineInItsBoldArialSizeInAFixedWindow) {
    shellQtApp();
    frmSplash splash(SplashInfo{"Vexal", "Vexal Timing", "Linux", "Version 2.2.13", "Ski race timing"});
    struct Case {
        const char* name;
        QLabel* label;
        double points;
    } cases[] = {
        {"product name", splash.lblProductName, 32.25}, {"maker", splash.lblCompanyProduct, 18},
        {"platform", splash.lblPlatform, 14.25},         {"version", splash.lblVersion, 12},
        {"description", splash.lblDescription, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.label->font().family(), "Arial");
        EXPECT_TRUE(c.label->font().bold());
        EXPECT_EQ(c.label->font().pointSizeF(), c.points);
    }
    EXPECT_EQ(splash.lblDescription->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const double dpi = splash.screen()->logicalDotsPerInchY();
    EXPECT_EQ(splash.minimumSize(), splash.maximumSize());
    EXPECT_EQ(splash.width(), static_cast<int>(7305 * dpi / 1440));
    EXPECT_EQ(splash.height(), static_cast<int>(4245 * dpi / 1440));
}

// The splash stands across the middle of its screen: its left edge 3698
// twips left of the middle, its top 2500 twips above it.
TEST(SplashRules, ItStandsAcrossTheMiddleOfItsScreen) {
    shellQtApp();
    frmSplash splash(SplashInfo{"Vexal", "Vexal Timing", "Linux", "Version 2.2.13", ""});
    splash.move(0, 0);
    splash.placeOnScreen();
    const QScreen* screen = splash.screen();
    ASSERT_NE(screen, nullptr);
    const double pixelsPerTwip = screen->logicalDotsPerInchY() / 1440;
    const QRect g = screen->geometry();
    ASSERT_GT(g.height() / pixelsPerTwip / 2, 2500);
    EXPECT_NEAR(splash.x(), g.center().x() - 3698 * pixelsPerTwip, 2);
    EXPECT_NEAR(splash.y(), g.center().y() - 2500 * pixelsPerTwip, 2);
}

}  // namespace
}  // namespace vexal::test
