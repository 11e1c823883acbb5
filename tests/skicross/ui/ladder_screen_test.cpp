// The ladder screen through its own buttons, labels and pop-up menu: a heat
// entered and saved, a round processed, the heat-pair view held on a heat,
// and the print-out made into a real PDF by the converter; the print-out of
// a ladder built in memory from a qualification race, likewise.
//
// With VEXAL_SHOTS_DIR set, the screen is saved there as a picture and the
// print-outs as PDFs.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QTextEdit>

#include "skicross/ladder_fixture.h"
#include "skicross/qualification_race.h"
#include "skicross/ui/frm_ldr_menu.h"
#include "skicross/ui/wkhtml_converter.h"

namespace vexal::test {
namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name};
    // Never destroyed: Qt's devices outlive the test's static objects.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(type, at, w->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void mousePress(QWidget* w, Qt::MouseButton b) {
    sendMouse(w, QEvent::MouseButtonPress, b);
}
void mouseRelease(QWidget* w, Qt::MouseButton b) {
    sendMouse(w, QEvent::MouseButtonRelease, b);
}
void mouseClick(QWidget* w, Qt::MouseButton b) {
    mousePress(w, b);
    mouseRelease(w, b);
}

QAction* findAction(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
        if (a->text() == text) return a;
        if (a->menu())
            if (QAction* inner = findAction(a->menu(), text)) return inner;
    }
    return nullptr;
}

// Gives each row of the open heat its place through the row's label and the pop-up.
void enterThroughPanel(frmLDRMenu& form, SkiCross& sx, const std::vector<int>& placesByRow) {
    const char* names[] = {"", "1st", "2nd", "3rd", "4th"};
    for (int r = 1; r <= 4; ++r) {
        mouseClick(form.rowLabel(r, 2), Qt::LeftButton);
        ASSERT_EQ(sx.SelectedEntryRow, r);
        findAction(form.mnuResults, "Clear")->trigger();
    }
    for (int r = 1; r <= 4; ++r) {
        mouseClick(form.rowLabel(r, 3), Qt::LeftButton);
        findAction(form.mnuResults, names[placesByRow[static_cast<size_t>(r - 1)]])->trigger();
    }
    form.mnuResults->hide();
    mouseClick(form.cmdSave, Qt::LeftButton);
}

TEST(LadderScreenTest, HeatsEnteredAndARoundProcessedThroughTheScreen) {
    app();
    LadderFixture f;
    f.openSixteen();
    frmLDRMenu form(f.sx, f.texts);
    form.resize(1000, 640);
    form.show();
    form.refresh();
    EXPECT_FALSE(form.Picture1->isHidden());
    EXPECT_EQ(form.LdrsLbl1->text(), "Mens Race - 16 Racers");
    EXPECT_FALSE(form.Heat(1)->isEnabled());
    EXPECT_TRUE(form.Heat(9)->isEnabled());
    EXPECT_EQ(form.Heat(9)->text(), "Heat I (09)");

    for (int heat = 9; heat <= 12; ++heat) {
        EXPECT_TRUE(form.cmdProc(2)->isHidden());
        mouseClick(form.Heat(heat), Qt::LeftButton);
        ASSERT_FALSE(form.LdrEntryFrame(1)->isHidden()) << heat;
        EXPECT_EQ(form.lbl_Entry->text().toStdString(), f.texts.ResText(7100 + heat));
        // Rows come in rank order; the best-ranked racer wins each heat but heat 9.
        enterThroughPanel(form, f.sx, heat == 9 ? std::vector<int>{2, 1, 3, 4} : std::vector<int>{1, 2, 3, 4});
        ASSERT_TRUE(form.LdrEntryFrame(1)->isHidden()) << f.ui.lastBoxText();
    }
    EXPECT_FALSE(form.cmdProc(2)->isHidden());
    mouseClick(form.cmdProc(2), Qt::LeftButton);
    EXPECT_TRUE(f.sx.Mens.filled[13]);
    // Heat 13: the winners of heats 9 and 10 and their seconds, by rank.
    mouseClick(form.Heat(13), Qt::LeftButton);
    EXPECT_EQ(form.rowLabel(1, 2)->text().trimmed(), "11");
    EXPECT_EQ(form.rowLabel(2, 2)->text().trimmed(), "14");
    EXPECT_EQ(form.rowLabel(3, 2)->text().trimmed(), "15");
    EXPECT_EQ(form.rowLabel(4, 2)->text().trimmed(), "18");
    mouseClick(form.cmdCancel, Qt::LeftButton);

    // The right button held on heat 10 shows heats 9 and 10 together.
    mousePress(form.Heat(10), Qt::RightButton);
    ASSERT_NE(form.heatPairView(), nullptr);
    EXPECT_EQ(form.heatPairView()->windowTitle(), "Heat I (09) and Heat J (10)");
    EXPECT_EQ(form.heatPairView()->cell(1, 2)->text(), "11");
    EXPECT_EQ(form.heatPairView()->cell(1, 6)->text(), "2");
    EXPECT_EQ(form.heatPairView()->cell(5, 2)->text(), "14");
    mouseRelease(form.Heat(10), Qt::RightButton);
    EXPECT_EQ(form.heatPairView(), nullptr);

    const QString shots = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (!shots.isEmpty()) form.grab().save(shots + "/ladder_screen.png");
}

// In the main window the ladder screen's own menu takes the place of the
// main window's: the operator sees one "File" menu, and the main window's
// menu is back when the screen goes.
TEST(LadderScreenTest, OneFileMenuWhileTheScreenIsUp) {
    app();
    LadderFixture f;
    f.openSixteen();
    QMainWindow main;
    main.menuBar()->addMenu("File");
    auto* mdi = new QMdiArea(&main);
    main.setCentralWidget(mdi);
    main.show();
    EXPECT_TRUE(main.menuBar()->isVisible());
    auto* form = new frmLDRMenu(f.sx, f.texts);
    QMdiSubWindow* sub = mdi->addSubWindow(form, Qt::FramelessWindowHint);
    sub->showMaximized();
    QApplication::processEvents();
    EXPECT_FALSE(main.menuBar()->isVisible()) << "only the ladder's own File menu is shown";
    EXPECT_TRUE(form->menuBar->isVisible());
    sub->hide();
    EXPECT_TRUE(main.menuBar()->isVisible()) << "the main window's menu is back";
}

TEST(LadderScreenTest, PrintOutBecomesAPdfThroughTheConverter) {
    app();
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    const std::string templates = std::string(VEXAL_FIXTURE_DIR) + "/../../resources/SXRpt";
    WkHtmlConverter converter(templates);
    f.sx.ports.converter = &converter;
    // The whole ladder raced, so the print shows every round and both finals.
    f.enterHeat(9, {{18, "1"}, {11, "2"}, {26, "3"}, {19, "DNS4"}});
    f.enterHeat(10, {{14, "1"}, {15, "2"}, {22, "3"}, {23, "4"}});
    f.enterHeat(11, {{13, "1"}, {16, "2"}, {21, "3"}, {24, "4"}});
    f.enterHeat(12, {{12, "1"}, {17, "2"}, {20, "3"}, {25, "4"}});
    f.sx.ProcessRound(2);
    f.enterHeat(13, {{15, "1"}, {11, "2"}, {14, "3"}, {18, "DNF4"}});
    f.enterHeat(14, {{12, "1"}, {13, "2"}, {16, "3"}, {17, "4"}});
    f.sx.ProcessRound(3);
    f.enterHeat(15, {{16, "1"}, {14, "2"}, {17, "3"}, {18, "DNF4"}});
    f.enterHeat(16, {{13, "1"}, {11, "2"}, {15, "3"}, {12, "4"}});
    f.sx.ProcessRound(4);
    ASSERT_TRUE(f.sx.Mens.complete);
    frmLDRMenu form(f.sx, f.texts);
    form.show();
    EXPECT_FALSE(form.LdrEntryFrame(2)->isHidden());
    EXPECT_TRUE(form.lstFinOrd->toPlainText().startsWith(" 13 SUI   M   Racer 13"));
    mouseClick(form.cmdPrint, Qt::LeftButton);
    const std::string pdf = f.dir.file("SXM16-LDRRPT.pdf");
    ASSERT_EQ(f.opened, std::vector<std::string>{pdf}) << f.ui.lastBoxText();
    EXPECT_NE(f.ui.lastBoxText().find("PDF Report Complete"), std::string::npos);
    const std::string bytes = TempDir::readFile(pdf);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    const std::string html = TempDir::readFile(f.dir.file("SXM16-TMPLDRRPT.HTML"));
    EXPECT_NE(html.find("<td>1</td><td>13</td><td>Racer 13</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>5</td><td>16</td><td>Racer 16</td>"), std::string::npos);

    const QString shots = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (!shots.isEmpty()) {
        QFile::copy(QString::fromStdString(pdf), shots + "/ladder_print.pdf");
        QFile::copy(QString::fromStdString(f.dir.file("SXM16-TMPLDRRPT.HTML")), shots + "/ladder_print.html");
    }

    // A converter that is not there: the operator is told, nothing is opened.
    WkHtmlConverter missing(templates, "/nonexistent/wkhtmltopdf");
    f.sx.ports.converter = &missing;
    f.opened.clear();
    mouseClick(form.cmdPrint, Qt::LeftButton);
    EXPECT_TRUE(f.opened.empty());
    EXPECT_NE(f.ui.lastBoxText().find("PDF Report could not be made"), std::string::npos);
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

QString pdfText(const std::string& pdf) {
    QProcess text;
    text.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    if (!text.waitForFinished(30000)) return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

TEST(LadderMemoryPrintTest, TheLadderOfAQualificationRaceBecomesAPdf) {
    app();
    LadderFixture f;
    const std::string base = f.dir.file("QUAL");
    f.sx.ReportBaseName = base;
    f.sx.VersionText = " 2.2.13";
    writeQualRaceHeader(base + ".HDR", "SX", "M");
    std::vector<QualRacer> racers = seededRacers(12, "04");
    racers[0].team = "GR";
    writeQualRaceFile(base + ".rcr", racers);
    WkHtmlConverter converter(std::string(VEXAL_FIXTURE_DIR) + "/../../resources/SXRpt");
    f.sx.ports.converter = &converter;

    ASSERT_TRUE(f.sx.PrintLadderMemory()) << f.ui.lastBoxText();
    const std::string pdf = base + "-LDRRPT.pdf";
    ASSERT_EQ(f.opened, std::vector<std::string>{pdf});
    EXPECT_EQ(TempDir::readFile(pdf).substr(0, 5), "%PDF-");
    const QString words = pdfText(pdf);
    for (const char* shown : {"SX QUALIFICATION", "Racer 21", "SUI/GR", "Racer 32", "Jury: Ruiz"})
        EXPECT_TRUE(words.contains(shown)) << shown << "\n" << words.toStdString();

    const QString shots = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (!shots.isEmpty()) QFile::copy(QString::fromStdString(pdf), shots + "/ladder_memory_print.pdf");
}

// The converter renders pages with scripts off: a script in the page writes nothing.
TEST(LadderPdfConverterTest, ScriptsInThePageDoNotRun) {
    app();
    TempDir dir;
    const std::string html = dir.file("page.html");
    TempDir::writeFile(html,
                       "<html><body><p>Ladder page</p><script>document.write('SCRIPT RAN');</script>"
                       "</body></html>");
    WkHtmlConverter converter(dir.path().string());
    std::string error;
    ASSERT_TRUE(converter.convert(html, dir.file("page.pdf"), error)) << error;
    const QString words = pdfText(dir.file("page.pdf"));
    EXPECT_TRUE(words.contains("Ladder page")) << words.toStdString();
    EXPECT_FALSE(words.contains("SCRIPT RAN"));
}

}  // namespace
}  // namespace vexal::test
