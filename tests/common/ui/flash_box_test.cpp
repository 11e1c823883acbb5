// The modeless notices: the flash box over its owner and the warning window.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>

#include "platform/qt_ui_boxes.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/qt_ui_port.h"
#include "qt_test_helpers.h"

namespace vexal::test {
namespace {

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class FlashBoxTest : public ::testing::Test {
protected:
    FlashBoxTest() {
        main.setObjectName("frmMain");
        main.setGeometry(100, 80, 1000, 700);
        main.show();
        port.standOver(main);
    }
    QtAppReady ready;
    QMainWindow main;
    QtUiPort port;
    CoreBoxes core{port};
    Boxes& boxes = core.boxes;

    QStringList shownLines() const {
        QStringList out;
        if (!port.flashBox()) return out;
        for (QLabel* l : port.flashBox()->lineLabels()) out << l->text();
        return out;
    }
};

TEST_F(FlashBoxTest, ShowsTheCutLinesUnderItsTitle) {
    std::string text;
    while (text.size() < 150) text += "Timer link opened ";
    text.resize(150);
    boxes.FlashMsg(-1, false, text, 0, 0, "C", "Timer");
    ASSERT_NE(port.flashBox(), nullptr);
    EXPECT_TRUE(port.flashBox()->isVisible());
    EXPECT_EQ(port.flashBox()->titleLabel()->text(), "Timer");
    QStringList lines = shownLines();
    ASSERT_EQ(lines.size(), 3);
    // 300 twips a line and 600 more: three lines 1500 twips high.
    EXPECT_GE(port.flashBox()->height(), twipsToPixels(1500, port.flashBox()));
    for (const auto& l : lines) EXPECT_LE(l.size(), 65);
    for (QLabel* l : port.flashBox()->lineLabels()) {
        EXPECT_TRUE(l->alignment() & Qt::AlignHCenter);
        // Each line is shown whole.
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));
    }

    // No title: "Message"; thirty lines: the first 22 shown.
    std::string many;
    for (int i = 1; i <= 30; ++i) many += "line " + std::to_string(i) + "\r";
    boxes.FlashMsg(-1, false, many, 0, 0, "L");
    EXPECT_EQ(port.flashBox()->titleLabel()->text(), "Message");
    lines = shownLines();
    ASSERT_EQ(lines.size(), 22);
    EXPECT_GE(port.flashBox()->height(), twipsToPixels(7200, port.flashBox()));
    EXPECT_EQ(lines.front(), "line 1");
    EXPECT_EQ(lines.back(), "line 22");
    EXPECT_TRUE(port.flashBox()->lineLabels()[0]->alignment() & Qt::AlignLeft);

    // Each line stands as the caller's alignment letter says.
    const std::vector<std::pair<const char*, Qt::Alignment>> alignments = {
        {"L", Qt::AlignLeft}, {"C", Qt::AlignHCenter}, {"R", Qt::AlignRight}};
    for (const auto& [letter, side] : alignments) {
        SCOPED_TRACE(letter);
        boxes.FlashMsg(-1, false, "Board 2 off", 0, 0, letter, "Board");
        ASSERT_EQ(port.flashBox()->lineLabels().size(), 1u);
        EXPECT_EQ(port.flashBox()->lineLabels()[0]->alignment() & Qt::AlignHorizontal_Mask, side);
    }
}

TEST_F(FlashBoxTest, StandsTopOffsetBelowItsOwnerAndCentredOnIt) {
    const QRect owner = main.frameGeometry();
    struct Case {
        int offset;
        int expectedTwips;
    };
    for (auto c : std::vector<Case>{{0, 0}, {-1, 1000}, {2000, 2000}}) {
        SCOPED_TRACE(c.offset);
        boxes.FlashMsg(c.offset, false, "Live link failed", 0, 0, "L", "Live");
        ASSERT_NE(port.flashBox(), nullptr);
        const QRect g = port.flashBox()->frameGeometry();
        EXPECT_EQ(g.top(), owner.top() + twipsToPixels(c.expectedTwips, &main));
        EXPECT_NEAR(g.center().x(), owner.center().x(), 1);
    }
}

// A box named for a window of its own (the timing screen, a form) stands
// over that window while it shows, over the main window otherwise.
TEST_F(FlashBoxTest, StandsOverTheWindowItIsNamedFor) {
    QWidget other;
    other.setObjectName("frmTiming");
    other.setGeometry(420, 300, 600, 400);
    other.show();
    QWidget unnamed;  // a window without a name is no owner either
    unnamed.setGeometry(30, 500, 300, 200);
    unnamed.show();
    struct Case {
        const char* owner;
        const QWidget* over;
    };
    for (const Case& c : {Case{"frmTiming", &other}, Case{"frmMain", &main}, Case{" frmTiming ", &other},
                          Case{"frmNotOpen", &main}, Case{"", &main}}) {
        SCOPED_TRACE(c.owner);
        boxes.FlashMsg(0, false, "Live link failed", 0, 0, "L", "Live", c.owner);
        ASSERT_NE(port.flashBox(), nullptr);
        EXPECT_EQ(port.flashBox()->frameGeometry().top(), c.over->frameGeometry().top());
        EXPECT_NEAR(port.flashBox()->frameGeometry().center().x(), c.over->frameGeometry().center().x(), 1);
    }
    // Hidden, the named window is no place to stand: the main window is.
    other.hide();
    boxes.FlashMsg(0, false, "Live link failed", 0, 0, "L", "Live", "frmTiming");
    ASSERT_NE(port.flashBox(), nullptr);
    EXPECT_EQ(port.flashBox()->frameGeometry().top(), main.frameGeometry().top());
}

// A notice at the foot stands flush in a corner: the flash box in the
// bottom-right corner of the timing window (of the screen when no window
// shows), the warning at the window's foot on the left.
TEST_F(FlashBoxTest, ANoticeAtTheFootStandsFlushInItsCorner) {
    boxes.FlashMsg(FlashAtFoot, false, "Live link failed", 0, 0, "L", "Live");
    ASSERT_NE(port.flashBox(), nullptr);
    EXPECT_EQ(port.flashBox()->frameGeometry().bottomRight(), main.frameGeometry().bottomRight());

    boxes.ShowWarning("Battery Maybe Low");
    ASSERT_NE(port.warningBox(), nullptr);
    EXPECT_EQ(port.warningBox()->frameGeometry().bottomLeft(), main.frameGeometry().bottomLeft());
    // Across the whole of the window's foot, so a long text takes few lines.
    EXPECT_GE(port.warningBox()->frameGeometry().width(), main.frameGeometry().width());
    boxes.ShowWarning("");

    // Fitted to the window it stands over: its fonts follow the window's height.
    boxes.FlashMsg(FlashAtFoot, false, "Live link failed", 0, 0, "L", "Live");
    ASSERT_NE(port.flashBox(), nullptr);
    ASSERT_NE(fitFontScale(&main), 1.0);
    EXPECT_EQ(port.flashBox()->lineLabels()[0]->font().pointSize(), roundHalfEven(8.25 * fitFontScale(&main)));
    // The warning as well, from its own design size.
    const double warningDesign = frmWarning().label()->font().pointSizeF();
    boxes.ShowWarning("Battery Maybe Low");
    ASSERT_NE(port.warningBox(), nullptr);
    EXPECT_TRUE(isFormFitted(port.warningBox()));
    EXPECT_EQ(port.warningBox()->label()->font().pointSize(), roundHalfEven(warningDesign * fitFontScale(&main)));
    boxes.ShowWarning("");

    // A hidden window is no owner: the box keeps its own fonts.
    main.hide();
    boxes.FlashMsg(FlashAtFoot, false, "Live link failed", 0, 0, "L", "Live");
    ASSERT_NE(port.flashBox(), nullptr);
    EXPECT_EQ(port.flashBox()->lineLabels()[0]->font().pointSizeF(), 8.25);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(port.flashBox()->frameGeometry().bottomRight(), screen->availableGeometry().bottomRight());
    boxes.ShowWarning("Battery Maybe Low");
    ASSERT_NE(port.warningBox(), nullptr);
    EXPECT_EQ(port.warningBox()->label()->font().pointSizeF(), warningDesign);
}

TEST_F(FlashBoxTest, ReplacedHiddenOrClosedByItsXButton) {
    boxes.FlashMsg(-1, false, "first", 0, 0, "L", "One");
    QPointer<frmFlashMsg> first = port.flashBox();
    boxes.FlashMsg(-1, false, "second", 0, 0, "L", "Two");
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(port.flashBox(), nullptr);
    EXPECT_EQ(shownLines(), QStringList{"second"});
    int flashes = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmFlashMsg" && w->isVisible()) ++flashes;
    EXPECT_EQ(flashes, 1);

    boxes.HideFlashMsg();
    flushDeletes();
    EXPECT_EQ(port.flashBox(), nullptr);

    boxes.FlashMsg(-1, false, "third", 0, 0, "L", "Three");
    port.flashBox()->exitButton()->click();
    flushDeletes();
    EXPECT_EQ(port.flashBox(), nullptr);
    // Hiding a box the operator closed already is harmless.
    boxes.HideFlashMsg();
}

TEST_F(FlashBoxTest, DoesNotTakeTheFocusFromTheTimingScreen) {
    boxes.FlashMsg(-1, false, "Board 1 not answering", 0, 0, "L", "Board");
    ASSERT_NE(port.flashBox(), nullptr);
    EXPECT_TRUE(port.flashBox()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(port.flashBox()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(port.flashBox()->exitButton()->focusPolicy(), Qt::NoFocus);
}

TEST_F(FlashBoxTest, WarningWindowShowsItsTextUntilRemoved) {
    boxes.ShowWarning("");  // none shown yet: harmless
    EXPECT_EQ(port.warningBox(), nullptr);
    boxes.ShowWarning("  Battery Maybe Low  ");
    ASSERT_NE(port.warningBox(), nullptr);
    EXPECT_TRUE(port.warningBox()->isVisible());
    EXPECT_EQ(port.warningBox()->label()->text(), "Battery Maybe Low");
    EXPECT_EQ(port.warningBox()->windowTitle(), "Warning");

    boxes.ShowWarning("   ");  // blanks only change nothing
    ASSERT_NE(port.warningBox(), nullptr);
    EXPECT_EQ(port.warningBox()->label()->text(), "Battery Maybe Low");

    boxes.ShowWarning("");
    flushDeletes();
    EXPECT_EQ(port.warningBox(), nullptr);

    // Closed by the operator, then asked for again: a fresh window.
    boxes.ShowWarning("Battery Maybe Low");
    port.warningBox()->close();
    flushDeletes();
    EXPECT_EQ(port.warningBox(), nullptr);
    boxes.ShowWarning("Battery Maybe Low");
    ASSERT_NE(port.warningBox(), nullptr);
    EXPECT_TRUE(port.warningBox()->isVisible());
}

}  // namespace
}  // namespace vexal::test
