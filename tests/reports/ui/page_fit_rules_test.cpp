// How far the type of a report's page is made smaller to fit one sheet.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QWidget>

#include "platform/qt_report_printer.h"
#include "reports/report_printing.h"
#include "support_qt/qt_app.h"

namespace vexal {
namespace {

// A line exactly as wide as the paper fits at the chosen size; a paper a
// little narrower makes the type smaller, but never below 5 points: a page
// that needs less keeps the chosen size and runs on.
TEST(PageFitRules, TheTypeShrinksOnlyWhenALineIsWiderThanThePaperAndNotBelowFivePoints) {
    test::testQtApp("test_reports_ui");
    QImage device(100, 100, QImage::Format_RGB32);
    PrintPage page;
    page.formFed = true;
    page.lines.push_back({PrintSegment{std::string(40, 'X'), false}});
    QFont chosen(QStringLiteral("Courier New"));
    chosen.setStyleHint(QFont::Monospace);
    chosen.setPointSizeF(10);
    const double wide = QFontMetricsF(chosen, &device).horizontalAdvance(QString(40, 'X'));
    const double tall = 1000;

    QFont font = chosen;
    fitReportPages({page}, QSizeF(wide, tall), device, font);
    EXPECT_EQ(font.pointSizeF(), 10);

    font = chosen;
    fitReportPages({page}, QSizeF(wide - 1, tall), device, font);
    EXPECT_LT(font.pointSizeF(), 10);
    EXPECT_GE(font.pointSizeF(), 9);

    font = chosen;
    fitReportPages({page}, QSizeF(wide * 0.55, tall), device, font);
    EXPECT_LT(font.pointSizeF(), 6);
    EXPECT_GE(font.pointSizeF(), 5);

    font = chosen;
    fitReportPages({page}, QSizeF(wide * 0.3, tall), device, font);
    EXPECT_EQ(font.pointSizeF(), 10);

    // A page no form feed ended (a log) is printed at the chosen size: it
    // runs on over as many sheets as it fills.
    PrintPage log = page;
    log.formFed = false;
    font = chosen;
    fitReportPages({log}, QSizeF(wide - 1, tall), device, font);
    EXPECT_EQ(font.pointSizeF(), 10);
}

}  // namespace
}  // namespace vexal
