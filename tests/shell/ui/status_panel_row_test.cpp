// The rows of panels along the bottom of the main window: what a panel
// shows, its bevel, and the command a click on it reports.

#include "shell/ui/status_panel_row.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include "shell/ui/shell_ui_helpers.h"

namespace vexal::test {
namespace {

QFrame::Shadow shadowOf(const QLabel* p) {
    return p->frameShadow();
}

TEST(StatusPanelRow, EachPanelTakesItsTextAndBevelAndAllTakeOneWhenNoneIsNamed) {
    shellQtApp();
    StatusPanelRow row;
    row.resize(1000, 30);
    row.SetupPanels(10);
    ASSERT_EQ(row.panelCount(), 10);
    for (int n = 1; n <= 10; ++n) {
        ASSERT_NE(row.panel(n), nullptr) << n;
        EXPECT_EQ(row.panelText(n), "") << n;
        EXPECT_EQ(shadowOf(row.panel(n)), QFrame::Sunken) << n;
        EXPECT_TRUE(row.panelEnabled(n)) << n;
    }
    for (int n : {0, -1, 11}) EXPECT_EQ(row.panel(n), nullptr) << n;

    struct Case {
        int n;
        const char* text;
        StatusPanelRow::Bevel bevel;
        QFrame::Shape shape;
        QFrame::Shadow shadow;
    } cases[] = {
        {3, "F3 Sync", StatusPanelRow::Bevel::Raised, QFrame::Panel, QFrame::Raised},
        {1, "Ready", StatusPanelRow::Bevel::Inset, QFrame::Panel, QFrame::Sunken},
        {10, "Last", StatusPanelRow::Bevel::None, QFrame::NoFrame, QFrame::Plain},
    };
    for (const Case& c : cases) {
        row.SetStatusPanel(c.n, c.text, c.bevel);
        EXPECT_EQ(row.panelText(c.n), c.text);
        EXPECT_EQ(row.panel(c.n)->frameShape(), c.shape) << c.text;
        if (c.shape != QFrame::NoFrame) {
            EXPECT_EQ(shadowOf(row.panel(c.n)), c.shadow) << c.text;
        }
    }
    // Its neighbours keep theirs; a panel past the last changes nothing.
    EXPECT_EQ(row.panelText(2), "");
    EXPECT_EQ(row.panelText(4), "");
    row.SetStatusPanel(11, "Gone", StatusPanelRow::Bevel::Raised);
    for (int n = 1; n <= 10; ++n) EXPECT_NE(row.panelText(n), "Gone") << n;

    // No panel named: every panel takes the text and the bevel.
    row.SetStatusPanel(0, "x", StatusPanelRow::Bevel::Raised);
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(row.panelText(n), "x") << n;
        EXPECT_EQ(shadowOf(row.panel(n)), QFrame::Raised) << n;
    }
    // Made again: the same ten panels, no more, empty and inset.
    row.SetupPanels(10);
    EXPECT_EQ(row.panelCount(), 10);
    EXPECT_EQ(row.panelText(10), "");
    EXPECT_EQ(row.panel(11), nullptr);
}

TEST(StatusPanelRow, AClickReportsAnEnabledPanelsNumberAndText) {
    shellQtApp();
    StatusPanelRow row;
    row.resize(800, 30);
    row.SetupPanels(4);
    row.SetStatusPanel(2, "F2", StatusPanelRow::Bevel::Raised);
    std::vector<std::pair<int, QString>> clicked;
    QObject::connect(&row, &StatusPanelRow::panelClicked,
                     [&](int n, const QString& text) { clicked.emplace_back(n, text); });
    auto press = [&](int n, Qt::MouseButton button = Qt::LeftButton) {
        QLabel* p = row.panel(n);
        const QPoint at = p->rect().center();
        QMouseEvent e(QEvent::MouseButtonPress, at, p->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(p, &e);
    };
    // Only the left button runs a panel's command.
    press(2, Qt::RightButton);
    press(2, Qt::MiddleButton);
    EXPECT_TRUE(clicked.empty());
    press(2);
    row.setPanelEnabled(2, false);
    EXPECT_FALSE(row.panelEnabled(2));
    press(2);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].first, 2);
    EXPECT_EQ(clicked[0].second, "F2");
}

// The panels are seen and lie side by side from the left edge, each the
// row's height; a caption wider than its panel gets a smaller font, half a
// point at a time, but never below 5.5 points; a caption that fits keeps the
// row's font.
TEST(StatusPanelRow, PanelsTileTheRowAndAWideCaptionShrinksNoLowerThanFiveAndAHalfPoints) {
    shellQtApp();
    StatusPanelRow row;
    QFont base = row.font();
    base.setPointSizeF(10);
    row.setPanelFont(base);
    row.resize(600, row.height());
    row.show();
    row.SetupPanels(4);
    int x = 0;
    for (int n = 1; n <= 4; ++n) {
        QLabel* p = row.panel(n);
        EXPECT_TRUE(p->isVisible()) << n;
        EXPECT_EQ(p->x(), x) << n;
        EXPECT_GT(p->width(), 100) << n;
        EXPECT_EQ(p->height(), row.height()) << n;
        x += p->width();
    }
    EXPECT_GT(x, 580);

    auto room = [&](int n) { return row.panel(n)->width() - 2 * row.panel(n)->frameWidth() - 4; };
    const QString wide = QStringLiteral("abcdefghijklmnopqrstuvwxyzab");
    const QString never = QString(120, QChar('W'));
    ASSERT_GT(QFontMetrics(base).horizontalAdvance(wide), room(2));
    struct Case {
        int n;
        QString text;
        double lowest, highest;
    } cases[] = {
        {1, QStringLiteral("F1"), 10, 10},
        {2, wide, 6, 9.5},
        {3, never, 5.5, 5.5},
        {4, QStringLiteral("Exit"), 10, 10},
    };
    for (const Case& c : cases) {
        row.SetStatusPanel(c.n, c.text, StatusPanelRow::Bevel::Inset);
        const QFont f = row.panel(c.n)->font();
        EXPECT_GE(f.pointSizeF(), c.lowest) << c.n;
        EXPECT_LE(f.pointSizeF(), c.highest) << c.n;
        if (c.n != 3) {
            EXPECT_LE(QFontMetrics(f).horizontalAdvance(c.text), room(c.n)) << c.n;
        }
    }
    // The row made narrower: the fitting caption shrinks too.
    const double before = row.panel(2)->font().pointSizeF();
    row.resize(300, row.height());
    EXPECT_LT(row.panel(2)->font().pointSizeF(), before);
    EXPECT_EQ(row.panel(1)->font().pointSizeF(), 10);
}

}  // namespace
}  // namespace vexal::test
