// The result pop-up of the ladder screen's entry panel: which places each
// kind offers, and how "Closest to finish" and "Next closest to finish" give
// a DNF or DSQ racer his place, each kind counted by itself.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QTextEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "skicross/ladder_fixture.h"
#include "skicross/ui/frm_ldr_menu.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

struct PlainGuard final : CommandGuard {
    void guard(const std::function<void()>& call) override { call(); }
};
PlainGuard plainGuard;

QApplication& app() {
    return test::testQtApp("test_skicross_ui");
}

void leftClick(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

QMenu* subMenu(QMenu* menu, const QString& title) {
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == title) return a->menu();
    return nullptr;
}

QStringList captions(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) out << a->text();
    return out;
}

QAction* item(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// Every pop-up a heat of four offers: the places, and under each status the
// positions from the back of the heat to its front, nothing beyond the heat.
TEST(LadderResultMenuRules, AHeatOfFourOffersItsFourPlacesUnderEveryKind) {
    app();
    LadderFixture f;
    f.openSixteen();
    frmLDRMenu form(f.sx, f.texts, plainGuard);
    const QStringList positions{"Pos = 4th", "Pos = 3rd", "Pos = 2nd", "Pos = 1St"};
    EXPECT_EQ(captions(form.mnuResults), (QStringList{"1st", "2nd", "3rd", "4th", "DNF", "DSQ", "DNS", "Clear"}));
    for (const char* kind : {"DNF", "DSQ"}) {
        SCOPED_TRACE(kind);
        QMenu* m = subMenu(form.mnuResults, kind);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(captions(m), (QStringList{"Closest to finish", "Next closest to finish"}));
        ASSERT_NE(subMenu(m, "Closest to finish"), nullptr);
        EXPECT_EQ(captions(subMenu(m, "Closest to finish")), positions);
    }
    ASSERT_NE(subMenu(form.mnuResults, "DNS"), nullptr);
    EXPECT_EQ(captions(subMenu(form.mnuResults, "DNS")), positions);
}

// One racer finished; the one who fell closest to the finish is given 2nd
// through "Closest to finish", the next DNF or DSQ racer takes 3rd through
// "Next closest to finish". A second "Closest to finish" of the same kind is
// refused, and "Next closest" before any "Closest" is refused too. Each kind
// counts only its own rows.
TEST(LadderResultMenuRules, ClosestToFinishFirstThenEachNextClosestBehindIt) {
    app();
    for (const char* kind : {"DNF", "DSQ"}) {
        SCOPED_TRACE(kind);
        LadderFixture f;
        f.openSixteen();
        frmLDRMenu form(f.sx, f.texts, plainGuard);
        form.resize(1000, 640);
        form.show();
        form.refresh();
        leftClick(form.Heat(9));
        ASSERT_FALSE(form.LdrEntryFrame(1)->isHidden());
        QMenu* status = subMenu(form.mnuResults, kind);
        ASSERT_NE(status, nullptr);
        QMenu* closest = subMenu(status, "Closest to finish");
        ASSERT_NE(closest, nullptr);
        auto choose = [&](int row, QMenu* m, const QString& text) {
            leftClick(form.rowLabel(row, 3));
            f.ui.shown.clear();
            QAction* a = item(m, text);
            ASSERT_NE(a, nullptr) << text.toStdString();
            a->trigger();
            form.mnuResults->hide();
        };

        // "Next closest" with no "Closest" of the kind yet.
        choose(2, status, "Next closest to finish");
        EXPECT_EQ(f.ui.lastBoxText(), "Please choose Closest to finish first");
        EXPECT_EQ(form.rowLabel(2, 4)->text(), "0");

        choose(1, form.mnuResults, "1st");
        choose(2, closest, "Pos = 2nd");
        EXPECT_TRUE(f.ui.shown.empty()) << f.ui.lastBoxText();
        EXPECT_EQ(form.rowLabel(2, 4)->text(), "2");
        EXPECT_EQ(form.rowLabel(2, 5)->text(), kind);

        choose(3, closest, "Pos = 3rd");
        EXPECT_EQ(f.ui.lastBoxText(), "Closest to Finish already assigned");
        EXPECT_EQ(form.rowLabel(3, 4)->text(), "0");

        choose(3, status, "Next closest to finish");
        EXPECT_TRUE(f.ui.shown.empty()) << f.ui.lastBoxText();
        EXPECT_EQ(form.rowLabel(3, 4)->text(), "3");
        EXPECT_EQ(form.rowLabel(3, 5)->text(), kind);

        // The other kind has no "Closest" yet: its own pick is taken.
        const char* other = std::string(kind) == "DNF" ? "DSQ" : "DNF";
        choose(4, subMenu(subMenu(form.mnuResults, other), "Closest to finish"), "Pos = 4th");
        EXPECT_TRUE(f.ui.shown.empty()) << f.ui.lastBoxText();
        EXPECT_EQ(form.rowLabel(4, 4)->text(), "4");
        EXPECT_EQ(form.rowLabel(4, 5)->text(), other);
    }
}


// The finish order is the ladder's own: the operator reads and prints it,
// and keys typed into its list change nothing.
TEST(LadderResultMenuRules, TheFinishOrderListTakesNoTyping) {
    app();
    LadderFixture f;
    f.openSixteen();
    frmLDRMenu form(f.sx, f.texts, plainGuard);
    form.resize(1000, 640);
    form.show();
    form.refresh();
    const QString before = form.lstFinOrd->toPlainText();
    form.lstFinOrd->setFocus();
    for (const auto& [key, text] : {std::pair{Qt::Key_X, QString("x")}, {Qt::Key_Return, QString("\r")},
                                    {Qt::Key_Backspace, QString()}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(form.lstFinOrd, &press);
    }
    EXPECT_EQ(form.lstFinOrd->toPlainText(), before);
}

}  // namespace
}  // namespace vexal::test
