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
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTcpServer>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "common/written_names.h"
#include "fixture_paths.h"
#include "skicross/ladder_fixture.h"
#include "skicross/qualification_race.h"
#include "skicross/ui/frm_ldr_menu.h"
#include "skicross/ui/weasyprint_converter.h"
#include "support/plants.h"
#include "support_qt/button_roads.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test::ladder_screen_test {
namespace {

// No main window here: each command of the screen runs as it is, counted.
struct DirectGuard final : CommandGuard {
    int calls = 0;
    void guard(const std::function<void()>& call) override {
        ++calls;
        call();
    }
};
DirectGuard directGuard;

QApplication& app() {
    return test::testQtApp("test_skicross_ui");
}

QString pdfText(const std::string& pdf) {
    QProcess text;
    text.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    if (!text.waitForFinished(30000)) return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The page count and the first page's size in points, from pdfinfo.
struct PdfPages {
    int pages = 0;
    double width = 0, height = 0;
};
PdfPages pdfPages(const std::string& pdf) {
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    PdfPages p;
    if (!info.waitForFinished(30000)) return p;
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(out);
    if (pages.hasMatch()) p.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
    if (size.hasMatch()) {
        p.width = size.captured(1).toDouble();
        p.height = size.captured(2).toDouble();
    }
    return p;
}

// Every word of the print-out that must be there.
void expectShown(const QString& words, const std::vector<std::string>& shown) {
    for (const auto& w : shown)
        EXPECT_TRUE(words.contains(QString::fromStdString(w))) << w << "\n" << words.toStdString();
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

// Whether a control shows the whole of its caption, every line of it, by
// the metrics of its own font: a label inside its contents, a button inside
// its frame and margin.
::testing::AssertionResult showsWhole(const QWidget* w, const QString& caption) {
    const QString text = qobject_cast<const QPushButton*>(w) ? qobject_cast<const QPushButton*>(w)->text()
                                                             : qobject_cast<const QLabel*>(w)->text();
    if (QString(text).replace('\n', ' ') != caption)
        return ::testing::AssertionFailure() << "shows \"" << text.toStdString() << "\"";
    const QFontMetrics fm(w->font());
    QSize room = w->contentsRect().size();
    if (qobject_cast<const QPushButton*>(w)) {
        const int m = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                      2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        room = QSize(w->width() - m, w->height() - m);
    }
    const QStringList lines = text.split('\n');
    int widest = 0;
    for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
    const int high = fm.height() * static_cast<int>(lines.size());
    if (widest > room.width() || high > room.height())
        return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" needs " << widest << "x" << high
                                             << " in " << room.width() << "x" << room.height();
    return ::testing::AssertionSuccess();
}

// The screen's two ways out are told to the program around it: "Exit Ladder
// Processing" once the core has left the ladder, under the program's guard
// like every command of the screen, and "Exit Vexal".
// The page as the converter is given it: it is not kept beside the ladder.
struct PageKept : PdfConverter {
    PdfConverter& real;
    std::string page;
    explicit PageKept(PdfConverter& r) : real(r) {}
    bool convert(const std::string& htmlPath, const std::string& pdfPath, std::string& error) override {
        page = TempDir::readFile(htmlPath);
        return real.convert(htmlPath, pdfPath, error);
    }
};

TEST(LadderScreenTest, ItsExitsAreToldToTheProgramUnderItsGuard) {
    app();
    LadderFixture f;
    f.openSixteen();
    DirectGuard guard;
    frmLDRMenu form(f.sx, f.texts, guard);
    form.show();
    form.action(7017)->trigger();  // "Process Mens Race"
    ASSERT_TRUE(f.sx.MensActive);
    std::vector<std::string> told;
    int guardedAtExit = -1;
    QObject::connect(&form, &frmLDRMenu::exitLadderChosen, [&] {
        told.push_back(f.sx.MensActive || f.sx.LadderScreenUp ? "ladder, core not left" : "ladder");
        guardedAtExit = guard.calls;
    });
    QObject::connect(&form, &frmLDRMenu::exitProgramChosen, [&] { told.push_back("program"); });
    const int before = guard.calls;
    form.action(7127)->trigger();  // "Exit Ladder Processing"
    EXPECT_EQ(told, std::vector<std::string>{"ladder"});
    // The core's exit, then the program's, each under the guard.
    EXPECT_EQ(guardedAtExit, before + 2);
    form.action(2410)->trigger();  // "Exit Vexal"
    EXPECT_EQ(told, (std::vector<std::string>{"ladder", "program"}));
    EXPECT_EQ(guard.calls, before + 3);
}

// The entry panel's column headings and the Process Round buttons show
// their whole caption at any size of the screen.
TEST(LadderScreenTest, HeadingsAndProcessRoundButtonsShowTheirWholeCaption) {
    app();
    LadderFixture f;
    f.openSixteen();
    frmLDRMenu form(f.sx, f.texts, directGuard);
    form.show();
    for (QSize size : {QSize(1000, 640), QSize(1400, 900), QSize(800, 520), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        form.resize(size);
        QApplication::processEvents();
        form.refresh();
        mouseClick(form.Heat(9), Qt::LeftButton);
        ASSERT_FALSE(form.LdrEntryFrame(1)->isHidden());
        const char* headings[] = {"RANK", "BIB", "NAME", "POS", "STAT"};
        for (int c = 1; c <= 5; ++c) EXPECT_TRUE(showsWhole(form.heading(c), headings[c - 1])) << c;
        for (int r = 1; r <= 4; ++r) EXPECT_TRUE(showsWhole(form.cmdProc(r), "Process Round")) << r;
        mouseClick(form.cmdCancel, Qt::LeftButton);
    }
}

// A heat seeded from the ladder input is entered in any order through the
// rows' labels and the pop-up: "2nd" on the first row is taken, the place
// cell shows what was chosen, and Save writes it.
TEST(LadderScreenTest, PlacesAreChosenInAnyOrderAndShownAsChosen) {
    app();
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    frmLDRMenu form(f.sx, f.texts, directGuard);
    form.resize(1000, 640);
    form.show();
    form.refresh();
    mouseClick(form.Heat(9), Qt::LeftButton);
    ASSERT_FALSE(form.LdrEntryFrame(1)->isHidden());
    std::vector<std::string> bibs;
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(form.rowLabel(r, 4)->text(), "0") << r;
        bibs.push_back(form.rowLabel(r, 2)->text().trimmed().toStdString());
    }
    const char* names[] = {"", "1st", "2nd", "3rd", "4th"};
    const int chosen[] = {0, 2, 4, 1, 3};
    for (int r = 1; r <= 4; ++r) {
        mouseClick(form.rowLabel(r, 3), Qt::LeftButton);
        // A row pressed brings up the result pop-up for it.
        EXPECT_TRUE(form.mnuResults->isVisible()) << r;
        f.ui.shown.clear();
        findAction(form.mnuResults, names[chosen[r]])->trigger();
        EXPECT_TRUE(f.ui.shown.empty()) << f.ui.lastBoxText();
        EXPECT_EQ(form.rowLabel(r, 4)->text().toStdString(), std::to_string(chosen[r])) << r;
    }
    form.mnuResults->hide();
    mouseClick(form.cmdSave, Qt::LeftButton);
    ASSERT_TRUE(form.LdrEntryFrame(1)->isHidden()) << f.ui.lastBoxText();
    for (int s = 1; s <= 4; ++s) {
        LadderRecord rec;
        ReadLadderRecord(ladder, 9, s, rec);
        const auto row = std::find(bibs.begin(), bibs.end(), TrimStr(rec.Bib)) - bibs.begin() + 1;
        ASSERT_LE(row, 4) << s;
        EXPECT_EQ(TrimStr(rec.Place), std::to_string(chosen[row])) << "slot " << s;
    }
}

// A heat's places picked through the pop-up, every one taken, or one the
// panel refuses (a place another row holds), then Save or Cancel pressed by
// each road: a click, its Alt key, Tab to it then Enter, Tab to it then the
// space bar. Every road ends as the click does: the panel shut or still
// open, the same messages, the same places in the ladder file.
TEST(LadderScreenTest, SaveAndCancelOfAHeatEndAlikeByEveryRoad) {
    app();
    struct Ending {
        bool panelShut = false;
        std::vector<std::string> told;
        std::vector<std::string> places;
        bool operator==(const Ending&) const = default;
    };
    for (const bool save : {true, false}) {
        for (const bool refused : {false, true}) {
            Ending ofClick;
            for (const ButtonRoad road :
                 {ButtonRoad::Click, ButtonRoad::AltKey, ButtonRoad::TabEnter, ButtonRoad::TabSpace}) {
                SCOPED_TRACE(std::string(save ? "Save" : "Cancel") + (refused ? ", a place refused" : "") + ", " +
                             buttonRoadName(road));
                LadderFixture f;
                const std::string ladder = f.openSixteen();
                frmLDRMenu form(f.sx, f.texts, directGuard);
                form.resize(1000, 640);
                form.show();
                form.activateWindow();
                QApplication::setActiveWindow(&form);
                ASSERT_TRUE(waitUntil([&] { return readyForKeys(&form); }));
                form.refresh();
                mouseClick(form.Heat(9), Qt::LeftButton);
                ASSERT_FALSE(form.LdrEntryFrame(1)->isHidden());
                const char* names[] = {"", "1st", "2nd", "3rd", "4th"};
                const int chosen[] = {0, 2, refused ? 2 : 4, 1, 3};
                for (int r = 1; r <= 4; ++r) {
                    mouseClick(form.rowLabel(r, 3), Qt::LeftButton);
                    findAction(form.mnuResults, names[chosen[r]])->trigger();
                }
                form.mnuResults->hide();
                // The screen has the keyboard again once the pop-up is gone.
                form.activateWindow();
                QApplication::setActiveWindow(&form);
                ASSERT_TRUE(waitUntil([&] { return readyForKeys(&form); }));
                const std::size_t seen = f.ui.shown.size();
                QPushButton* b = save ? form.cmdSave : form.cmdCancel;
                ASSERT_TRUE(pressBy(road, b, [] { return false; }));
                waitUntil([&] { return form.LdrEntryFrame(1)->isHidden() || f.ui.shown.size() > seen; });
                Ending got;
                got.panelShut = form.LdrEntryFrame(1)->isHidden();
                for (std::size_t i = seen; i < f.ui.shown.size(); ++i) got.told.push_back(f.ui.shown[i].text);
                for (int slot = 1; slot <= 4; ++slot) {
                    LadderRecord rec;
                    ReadLadderRecord(ladder, 9, slot, rec);
                    got.places.push_back(TrimStr(rec.Bib) + ":" + TrimStr(rec.Place));
                }
                if (road == ButtonRoad::Click) {
                    ofClick = got;
                    if (!refused || !save) {
                        EXPECT_TRUE(got.panelShut);
                    }
                    continue;
                }
                EXPECT_EQ(got, ofClick);
            }
        }
    }
}

TEST(LadderScreenTest, HeatsEnteredAndARoundProcessedThroughTheScreen) {
    app();
    LadderFixture f;
    f.openSixteen();
    frmLDRMenu form(f.sx, f.texts, directGuard);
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
// A name holding markup is a name: the entry panel and the heat-pair view
// show it as typed, and so does every other label of the screen.
TEST(LadderScreenTest, NamesAreShownAsTypedNeverAsMarkup) {
    app();
    LadderFixture f;
    const std::string bold = "<b>Bold</b> Racer";
    std::map<int, std::string> typed{{11, bold}};
    for (int bib = 12; bib <= 26; ++bib) typed[bib] = "Smith & <i>Jones</i> " + std::to_string(bib);
    f.openSixteen(typed);
    frmLDRMenu form(f.sx, f.texts, directGuard);
    form.resize(1000, 640);
    form.show();
    form.refresh();
    mouseClick(form.Heat(9), Qt::LeftButton);
    ASSERT_FALSE(form.LdrEntryFrame(1)->isHidden());
    bool boldShown = false;
    for (int r = 1; r <= 4; ++r) {
        const int bib = form.rowLabel(r, 2)->text().trimmed().toInt();
        ASSERT_TRUE(typed.count(bib)) << r;
        QLabel* name = form.rowLabel(r, 3);
        EXPECT_EQ(name->textFormat(), Qt::PlainText) << r;
        EXPECT_EQ(name->text().trimmed().toStdString(), typed[bib]) << r;
        if (bib == 11) boldShown = true;
    }
    EXPECT_TRUE(boldShown) << "the racer of rank 1 rides in heat 9";
    mouseClick(form.cmdCancel, Qt::LeftButton);

    mousePress(form.Heat(10), Qt::RightButton);
    ASSERT_NE(form.heatPairView(), nullptr);
    bool seen = false;
    for (int r = 1; r <= 8; ++r) {
        QLabel* name = form.heatPairView()->cell(r, 5);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->textFormat(), Qt::PlainText) << r;
        if (name->text().trimmed() == QString::fromStdString(bold)) seen = true;
    }
    EXPECT_TRUE(seen);
    for (QLabel* l : form.heatPairView()->findChildren<QLabel*>())
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
    mouseRelease(form.Heat(10), Qt::RightButton);
    for (QLabel* l : form.findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
}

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
    auto* form = new frmLDRMenu(f.sx, f.texts, directGuard);
    QMdiSubWindow* sub = mdi->addSubWindow(form, Qt::FramelessWindowHint);
    sub->showMaximized();
    test::waitUntil([&] { return (!main.menuBar()->isVisible()) && form->menuBar->isVisible(); });
    EXPECT_FALSE(main.menuBar()->isVisible()) << "only the ladder's own File menu is shown";
    EXPECT_TRUE(form->menuBar->isVisible());
    sub->hide();
    EXPECT_TRUE(main.menuBar()->isVisible()) << "the main window's menu is back";
}

TEST(LadderScreenTest, PrintOutBecomesAPdfThroughTheConverter) {
    app();
    LadderFixture f;
    // Names that hold HTML print as the text they are: no picture, no script,
    // no file read.
    const std::string img = "<img src=file:///etc/passwd>";
    const std::string script = "Ann <script>x</script>";
    const std::string ladder = f.openSixteen({{19, img}, {26, script}});
    const std::string templates = std::string(VEXAL_FIXTURE_DIR) + "/../../resources/SXRpt";
    WeasyPrintConverter weasyPrint(templates);
    PageKept converter(weasyPrint);
    f.pdf = &converter;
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
    frmLDRMenu form(f.sx, f.texts, directGuard);
    form.show();
    EXPECT_FALSE(form.LdrEntryFrame(2)->isHidden());
    EXPECT_TRUE(form.lstFinOrd->toPlainText().startsWith(" 13 SUI   M   Racer 13"));
    mouseClick(form.cmdPrint, Qt::LeftButton);
    const std::string pdf = f.dir.file("SXM16-LDRRPT.pdf");
    ASSERT_EQ(f.opened, std::vector<std::string>{pdf}) << f.ui.lastBoxText();
    EXPECT_NE(f.ui.lastBoxText().find("PDF Report Complete"), std::string::npos);
    const std::string bytes = TempDir::readFile(pdf);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    const std::string html = converter.page;
    EXPECT_FALSE(std::filesystem::exists(f.dir.file("SXM16-TMPLDRRPT.HTML")));
    EXPECT_NE(html.find("<td>1</td><td>13</td><td>Racer 13</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>5</td><td>16</td><td>Racer 16</td>"), std::string::npos);

    // One landscape page.
    const PdfPages pages = pdfPages(pdf);
    EXPECT_EQ(pages.pages, 1);
    EXPECT_GT(pages.width, pages.height) << pages.width << " x " << pages.height;
    // Header, every heat of every round with its racers' bibs, names,
    // nations and places, the finish order and the footer.
    const QString words = pdfText(pdf);
    std::vector<std::string> shown = {
        "Ski Federation", "SX TEST RACE", "MENS RACE", "12 Dec 2026", "Footer 1", "Footer 2",
        "Footer 3",       "Vexal 2.2.13", "SUI/GR",    img,           script};
    for (int bib = 11; bib <= 25; ++bib)
        if (bib != 19) shown.push_back("Racer " + std::to_string(bib));
    for (int heat = 9; heat <= 14; ++heat) shown.push_back("Heat " + std::to_string(heat));
    for (const char* h : {"Small Final (15)", "Big Final (16)"}) shown.push_back(h);
    expectShown(words, shown);
    // Each racer's row: rank, bib, name, nation and place in one line; the
    // winner of the big final is first of the finish order.
    for (const char* row :
         {R"(\b2\s+12\s+Racer 12\s+SUI/GR\s+1\b)", R"(\?\?\?\?\s+19\s+<img src=file:///etc/passwd>\s+SUI/GR\s+DNS)",
          R"(\b1\s+13\s+Racer 13\b)"})
        EXPECT_TRUE(words.contains(QRegularExpression(row))) << row << "\n" << words.toStdString();
    EXPECT_FALSE(words.contains("root:")) << "no file of the PC is read into the page";

    const QString shots = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (!shots.isEmpty()) {
        QFile::copy(QString::fromStdString(pdf), shots + "/ladder_print.pdf");
        TempDir::writeFile((shots + "/ladder_print.html").toStdString(), html);
    }

    // A converter that is not there: the operator is told, nothing is opened.
    WeasyPrintConverter missing(templates, "/nonexistent/python3");
    f.pdf = &missing;
    f.opened.clear();
    mouseClick(form.cmdPrint, Qt::LeftButton);
    EXPECT_TRUE(f.opened.empty());
    EXPECT_NE(f.ui.lastBoxText().find("PDF Report could not be made"), std::string::npos);
}

// Whatever stands at the print-out's PDF name when the operator prints the
// ladder (a link out, also to a file not there yet, a link to another of the
// race's files, a second name of a file elsewhere, a FIFO, a folder) is never
// written through and never waited on: the PDF takes the name as a file of
// its own, or the print is refused with the PDF named.
TEST(LadderScreenTest, NoPrintOutIsWrittenThroughWhatStandsAtThePdfsName) {
    app();
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    const std::string templates = std::string(VEXAL_FIXTURE_DIR) + "/../../resources/SXRpt";
    WeasyPrintConverter weasyPrint(templates);
    PageKept converter(weasyPrint);
    f.pdf = &converter;
    frmLDRMenu form(f.sx, f.texts, directGuard);
    form.show();
    const std::string pdf = f.dir.file("SXM16-LDRRPT." + std::string(written::PrintedPdf.ext));
    auto print = [&] {
        f.opened.clear();
        f.ui.shown.clear();
        mouseClick(form.cmdPrint, Qt::LeftButton);
        std::vector<std::string> said;
        for (const auto& b : f.ui.shown) said.push_back(b.text);
        return said;
    };
    for (Plant plant : kEveryPlant) {
        SCOPED_TRACE(plantName(plant));
        TempDir elsewhere;
        const Planted planted(plant, pdf, f.dir.file("MENQ.ini"), elsewhere);
        const std::vector<std::string> said = print();
        const bool printed = !f.opened.empty();
        planted.victimsKept();
        const std::string verdict = planted.verdict(!printed, said);
        EXPECT_NE(verdict, "NEITHER") << ::testing::PrintToString(said);
        if (printed) {
            EXPECT_EQ(TempDir::readFile(pdf).substr(0, 5), "%PDF-");
        }
        std::cout << written::PrintedPdf.what << " (" << written::PrintedPdf.ext << "), the ladder's print-out | "
                  << plantName(plant) << " | " << verdict << "\n";
        std::error_code ec;
        std::filesystem::remove_all(pdf, ec);
    }
    // A link out to a file that is not there yet: nothing is made there.
    TempDir elsewhere;
    const std::string target = elsewhere.file("autostart.desktop");
    std::filesystem::create_symlink(target, pdf);
    const std::vector<std::string> said = print();
    EXPECT_FALSE(std::filesystem::exists(target)) << "the PDF was written through the link";
    const bool printed = !f.opened.empty();
    EXPECT_TRUE(printed ? !std::filesystem::is_symlink(pdf)
                        : std::any_of(said.begin(), said.end(),
                                      [&](const std::string& s) { return s.find(pdf) != std::string::npos; }))
        << ::testing::PrintToString(said);
    std::cout << written::PrintedPdf.what << " (" << written::PrintedPdf.ext
              << "), the ladder's print-out | link out to a file not there yet | "
              << (std::filesystem::exists(target) ? "WRITTEN THROUGH"
                  : printed                       ? "replaced"
                                                  : "refused")
              << "\n";
}

}  // namespace
}  // namespace vexal::test::ladder_screen_test

namespace vexal::test::ladder_screen_test {
namespace {

TEST(LadderMemoryPrintTest, TheLadderOfAQualificationRaceBecomesAPdf) {
    app();
    LadderFixture f;
    const std::string base = f.dir.file("QUAL");
    f.sx.ReportBaseName = base;
    f.sx.VersionText = " 2.2.13";
    writeQualRaceHeader(base + ".HDR", "SX", "M");
    std::vector<QualRacer> racers = seededRacers(12, "04");
    racers[0].team = "GR";
    racers[4].name = "<script>alert(1)</script>";
    writeQualRaceFile(base + ".rcr", racers);
    WeasyPrintConverter converter(std::string(VEXAL_FIXTURE_DIR) + "/../../resources/SXRpt");
    f.pdf = &converter;

    ASSERT_TRUE(f.sx.PrintLadderMemory()) << f.ui.lastBoxText();
    const std::string pdf = base + "-LDRRPT.pdf";
    ASSERT_EQ(f.opened, std::vector<std::string>{pdf});
    EXPECT_EQ(TempDir::readFile(pdf).substr(0, 5), "%PDF-");
    const PdfPages pages = pdfPages(pdf);
    EXPECT_EQ(pages.pages, 1);
    EXPECT_GT(pages.width, pages.height) << pages.width << " x " << pages.height;
    const QString words = pdfText(pdf);
    std::vector<std::string> shown = {"SX QUALIFICATION", "SUI/GR",     "Jury: Ruiz",
                                      "Timing: Vexal",    "Snow: hard", "<script>alert(1)</script>"};
    for (int bib = 21; bib <= 32; ++bib)
        if (bib != 25) shown.push_back("Racer " + std::to_string(bib));
    expectShown(words, shown);

    const QString shots = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (!shots.isEmpty()) QFile::copy(QString::fromStdString(pdf), shots + "/ladder_memory_print.pdf");
}

// Every field's template fits its ladder on one landscape page.
TEST(LadderPdfConverterTest, EveryFieldPrintsOnOneLandscapePage) {
    app();
    for (int field : {8, 16, 32}) {
        LadderFixture f;
        const std::string ladder = f.openField(field);
        WeasyPrintConverter converter(std::string(VEXAL_FIXTURE_DIR) + "/../../resources/SXRpt");
        f.pdf = &converter;
        ASSERT_TRUE(f.sx.PrintLadderFile(ladder)) << field << " " << f.ui.lastBoxText();
        ASSERT_EQ(f.opened.size(), 1u) << field;
        const PdfPages pages = pdfPages(f.opened.front());
        EXPECT_EQ(pages.pages, 1) << field;
        EXPECT_GT(pages.width, pages.height) << field;
        const QString words = pdfText(f.opened.front());
        expectShown(words, {"Ski Federation", "Footer 3", "Racer 11", "Racer " + std::to_string(field + 10)});
    }
}

// The converter renders pages with scripts off: a script in the page writes nothing.
TEST(LadderPdfConverterTest, ScriptsInThePageDoNotRun) {
    app();
    TempDir dir;
    const std::string html = dir.file("page.html");
    TempDir::writeFile(html,
                       "<html><body><p>Ladder page</p><script>document.write('SCRIPT RAN');</script>"
                       "</body></html>");
    WeasyPrintConverter converter(dir.path().string());
    std::string error;
    ASSERT_TRUE(converter.convert(html, dir.file("page.pdf"), error)) << error;
    const QString words = pdfText(dir.file("page.pdf"));
    EXPECT_TRUE(words.contains("Ladder page")) << words.toStdString();
    EXPECT_FALSE(words.contains("SCRIPT RAN"));
}

// The page reads its style sheet from the templates' folder (relative links
// start there) and nothing else: no file outside it, nothing from the network.
TEST(LadderPdfConverterTest, ThePageReadsOnlyTheTemplatesFolder) {
    app();
    TempDir dir;
    const std::string templates = dir.file("SXRpt");
    const std::string race = dir.file("Race");
    QDir().mkpath(QString::fromStdString(templates + "/CSS"));
    QDir().mkpath(QString::fromStdString(race));
    TempDir::writeFile(templates + "/CSS/in.css", "p.in::after { content: \" STYLED\"; }");
    TempDir::writeFile(dir.file("out.css"), "p.out::after { content: \" LEAKED\"; }");
    TempDir::writeFile(race + "/beside.css", "p.beside::after { content: \" BESIDE\"; }");
    QTcpServer web;
    ASSERT_TRUE(web.listen(QHostAddress::LocalHost, 0));
    const std::string html = race + "/page.HTML";
    TempDir::writeFile(html,
                       "<html><head><link rel=\"stylesheet\" href=\"CSS/in.css\">"
                       "<link rel=\"stylesheet\" href=\"file://" +
                           dir.file("out.css") +
                           "\"><link rel=\"stylesheet\" href=\"beside.css\">"
                           "<link rel=\"stylesheet\" href=\"http://127.0.0.1:" +
                           std::to_string(web.serverPort()) +
                           "/net.css\"></head><body><p class=\"in\">In</p><p class=\"out\">Out</p>"
                           "<p class=\"beside\">Beside</p><img src=\"file:///etc/passwd\"></body></html>");
    WeasyPrintConverter converter(templates);
    std::string error;
    ASSERT_TRUE(converter.convert(html, race + "/page.pdf", error)) << error;
    const QString words = pdfText(race + "/page.pdf");
    EXPECT_TRUE(words.contains("In STYLED")) << words.toStdString();
    EXPECT_TRUE(words.contains("Out")) << words.toStdString();
    EXPECT_FALSE(words.contains("LEAKED"));
    EXPECT_FALSE(words.contains("BESIDE")) << "relative links start in the templates' folder";
    EXPECT_FALSE(web.hasPendingConnections() || web.waitForNewConnection(0)) << "nothing from the network";
}

// What the operator is told when no PDF comes out: the converter's own
// reason, and an earlier PDF of the same name never passes for a new one.
TEST(LadderPdfConverterTest, AFailedConversionLeavesNoPdfAndSaysWhy) {
    app();
    TempDir dir;
    const std::string pdf = dir.file("page.pdf");
    TempDir::writeFile(pdf, "%PDF- an earlier print");
    WeasyPrintConverter converter(dir.path().string());
    std::string error;
    EXPECT_FALSE(converter.convert(dir.file("missing.html"), pdf, error));
    EXPECT_NE(error.find("status 1"), std::string::npos) << error;
    EXPECT_NE(error.find("missing.html"), std::string::npos) << error;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

}  // namespace
}  // namespace vexal::test::ladder_screen_test

namespace vexal::test::ladder_screen_test {
namespace {

// Each field enables the heats from its first round on: heats 1-8 for 32
// racers only, heats 9-12 for 16 and 32, the semi-finals and finals always;
// heats 1 and 2 show together.
TEST(LadderScreenTest, EachFieldEnablesTheHeatsFromItsFirstRoundOn) {
    app();
    for (int field : {8, 16, 32}) {
        SCOPED_TRACE(field);
        LadderFixture f;
        f.openField(field);
        frmLDRMenu form(f.sx, f.texts, directGuard);
        form.resize(1000, 640);
        form.show();
        form.refresh();
        for (int h = 1; h <= 16; ++h) {
            const bool enabled = h >= 13 || (h >= 9 && field >= 16) || field == 32;
            EXPECT_EQ(form.Heat(h)->isEnabled(), enabled) << h;
            EXPECT_FALSE(form.Heat(h)->isHidden()) << h;
        }
        if (field != 32) continue;
        // Heats 1 and 2 are one pair, whichever is held.
        for (int h : {1, 2}) {
            mousePress(form.Heat(h), Qt::RightButton);
            ASSERT_NE(form.heatPairView(), nullptr) << h;
            EXPECT_EQ(form.heatPairView()->windowTitle(), "Heat A (01) and Heat B (02)");
            mouseRelease(form.Heat(h), Qt::RightButton);
        }
    }
}

// A Ladies ladder of 8 alone: raced through the screen to its finish order;
// "Process Mens Race" without a Mens ladder is told and hides the finish
// order, "Process Ladies Race" brings it back; the timing log is chosen
// once, for the first ladder shown.
TEST(LadderScreenTest, ALadiesLadderRacedToItsFinishOrderAndTheMensLadderMissing) {
    app();
    LadderFixture f;
    const std::string input = f.dir.file("SXF08.Frc");
    writeLadderInput(input, 8);
    f.openAnswers.push_back(input);
    ASSERT_TRUE(f.sx.OpenQualificationRaces("OTHER Genders"));
    ASSERT_EQ(f.sx.LadiesLadderFile, f.dir.file("SXF08.FLD"));
    ASSERT_TRUE(f.sx.MensLadderFile.empty());
    f.sx.ShowLadderScreen();
    frmLDRMenu form(f.sx, f.texts, directGuard);
    form.resize(1000, 640);
    form.show();
    EXPECT_TRUE(form.Picture1->isHidden());
    form.action(7016)->trigger();
    EXPECT_FALSE(form.Picture1->isHidden());
    EXPECT_EQ(form.LdrsLbl1->text(), "Ladies Race - 8 Racers");
    ASSERT_TRUE(f.sx.LadiesActive);

    for (int heat : {13, 14}) {
        EXPECT_TRUE(form.cmdProc(3)->isHidden());
        mouseClick(form.Heat(heat), Qt::LeftButton);
        enterThroughPanel(form, f.sx, {1, 2, 3, 4});
        ASSERT_TRUE(form.LdrEntryFrame(1)->isHidden()) << f.ui.lastBoxText();
    }
    ASSERT_FALSE(form.cmdProc(3)->isHidden());
    mouseClick(form.cmdProc(3), Qt::LeftButton);
    for (int heat : {15, 16}) {
        EXPECT_TRUE(form.cmdProc(4)->isHidden());
        mouseClick(form.Heat(heat), Qt::LeftButton);
        enterThroughPanel(form, f.sx, {1, 2, 3, 4});
        ASSERT_TRUE(form.LdrEntryFrame(1)->isHidden()) << f.ui.lastBoxText();
    }
    ASSERT_FALSE(form.cmdProc(4)->isHidden());
    mouseClick(form.cmdProc(4), Qt::LeftButton);
    EXPECT_TRUE(f.sx.Ladies.complete);
    EXPECT_FALSE(form.LdrEntryFrame(2)->isHidden());
    EXPECT_TRUE(form.lstFinOrd->toPlainText().startsWith(" 11 SUI   M   Racer 11"))
        << form.lstFinOrd->toPlainText().toStdString();

    f.ui.shown.clear();
    form.action(7017)->trigger();
    EXPECT_EQ(f.ui.lastBoxText(), "Skelvane Mens Ladder File must be Loaded before processing can begin.");
    EXPECT_TRUE(form.LdrEntryFrame(2)->isHidden());
    form.action(7016)->trigger();
    EXPECT_FALSE(form.LdrEntryFrame(2)->isHidden());
    EXPECT_EQ(f.activityQuestions, 1);
    EXPECT_EQ(f.logLines.front(), "");
    EXPECT_EQ(f.logLines[1], "** Ladder MODE **");
    EXPECT_EQ(std::count(f.logLines.begin(), f.logLines.end(), "** Ladder MODE **"), 1);

    // Left and opened again: the ladder read from its file shows the
    // Process Round buttons of its entered rounds.
    form.action(7127)->trigger();
    f.sx.ShowLadderScreen();
    form.refresh();
    EXPECT_TRUE(form.cmdProc(4)->isHidden());
    form.action(7016)->trigger();
    EXPECT_TRUE(form.cmdProc(1)->isHidden());
    EXPECT_TRUE(form.cmdProc(2)->isHidden());
    EXPECT_FALSE(form.cmdProc(3)->isHidden());
    EXPECT_FALSE(form.cmdProc(4)->isHidden());
    EXPECT_FALSE(form.LdrEntryFrame(2)->isHidden());
}

// A key as the operator presses it, to the control that has the keyboard.
void typeKey(Qt::Key key) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
    QApplication::sendEvent(w, &press);
    if (QApplication::focusWidget() != w) return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
    QApplication::sendEvent(w, &release);
}

// The Ladies ladder of a ladder input opened with the race and shown on a
// screen of its own ("Process Ladies Race").
std::unique_ptr<frmLDRMenu> ladiesOnScreen(LadderFixture& f, const std::string& input) {
    f.openAnswers.push_back(input);
    EXPECT_TRUE(f.sx.OpenQualificationRaces("OTHER Genders"));
    f.sx.ShowLadderScreen();
    auto form = std::make_unique<frmLDRMenu>(f.sx, f.texts, directGuard);
    form->resize(1000, 640);
    form->show();
    form->action(7016)->trigger();
    return form;
}

// The ladder file given a second name while the ladder is on the screen:
// nothing more may be written to it. Save and Process Round say so with the
// file's name and stop: the heat stays open for another save, the round
// moves no racer on; once the second name is gone, the same buttons work.
TEST(LadderScreenTest, SaveAndProcessRoundSayWhenTheLadderFileCannotBeWritten) {
    app();
    LadderFixture f;
    TempDir elsewhere;
    const std::string input = f.dir.file("SXF08.Frc");
    writeLadderInput(input, 8);
    const auto screen = ladiesOnScreen(f, input);
    frmLDRMenu& form = *screen;
    ASSERT_TRUE(f.sx.LadiesActive);
    const std::string ladder = f.sx.LadiesLadderFile;
    const std::string second = elsewhere.file("second.FLD");
    auto toldOnce = [&] {
        ASSERT_EQ(f.ui.ofKind("button").size(), 1u) << f.ui.lastBoxText();
        EXPECT_NE(oneLine(f.ui.lastBoxText()).find("Ladder file " + ladder + " cannot be written"), std::string::npos)
            << f.ui.lastBoxText();
    };

    mouseClick(form.Heat(13), Qt::LeftButton);
    enterThroughPanel(form, f.sx, {1, 2, 3, 4});
    ASSERT_TRUE(form.LdrEntryFrame(1)->isHidden()) << f.ui.lastBoxText();
    std::filesystem::create_hard_link(ladder, second);
    const std::string before = TempDir::readFile(ladder);
    f.ui.shown.clear();
    mouseClick(form.Heat(14), Qt::LeftButton);
    enterThroughPanel(form, f.sx, {1, 2, 3, 4});
    toldOnce();
    EXPECT_FALSE(form.LdrEntryFrame(1)->isHidden()) << "the heat stays open";
    EXPECT_TRUE(form.cmdProc(3)->isHidden());
    EXPECT_EQ(TempDir::readFile(ladder), before);

    std::filesystem::remove(second);
    mouseClick(form.cmdSave, Qt::LeftButton);
    ASSERT_TRUE(form.LdrEntryFrame(1)->isHidden()) << f.ui.lastBoxText();
    ASSERT_FALSE(form.cmdProc(3)->isHidden());

    std::filesystem::create_hard_link(ladder, second);
    const std::string entered = TempDir::readFile(ladder);
    const QString final15 = form.Heat(15)->text(), final16 = form.Heat(16)->text();
    f.ui.shown.clear();
    mouseClick(form.cmdProc(3), Qt::LeftButton);
    toldOnce();
    EXPECT_EQ(TempDir::readFile(ladder), entered);
    EXPECT_FALSE(f.sx.Ladies.filled[15] || f.sx.Ladies.filled[16]);
    EXPECT_EQ(form.Heat(15)->text(), final15);
    EXPECT_EQ(form.Heat(16)->text(), final16);

    std::filesystem::remove(second);
    f.ui.shown.clear();
    mouseClick(form.cmdProc(3), Qt::LeftButton);
    EXPECT_TRUE(f.sx.Ladies.filled[15] && f.sx.Ladies.filled[16]) << f.ui.lastBoxText();
}

// "Process" beside the bracket runs the round command with round 0. With
// the semi-finals entered and processed it asks before they would have to
// be entered again and processes no pair: the finals keep their racers.
// With the finals entered as well it builds the finish order and shows it,
// which is how a ladder whose finals were entered is finished without its
// Process Round. The Tab key reaches it right after Print Ladder, and Space
// there does what a click does.
TEST(LadderScreenTest, TheProcessButtonBesideTheBracketProcessesNoPairAndFinishesAnEnteredLadder) {
    app();
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "by key" : "by click");
        LadderFixture f;
        const std::string input = f.dir.file("SXF08.Frc");
        writeLadderInput(input, 8);
        const auto screen = ladiesOnScreen(f, input);
        frmLDRMenu& form = *screen;
        ASSERT_TRUE(f.sx.LadiesActive);

        QPushButton* process = form.cmdProc(0);
        ASSERT_NE(process, nullptr);
        EXPECT_EQ(process->text(), "Process");
        EXPECT_FALSE(process->isHidden());
        auto press = [&] {
            if (!byKey) {
                mouseClick(process, Qt::LeftButton);
                return;
            }
            // The pop-up of the entry panel took the keyboard last.
            form.activateWindow();
            ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &form; }));
            form.cmdPrint->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(waitUntil([&] { return form.cmdPrint->hasFocus(); }));
            typeKey(Qt::Key_Tab);
            ASSERT_TRUE(waitUntil([&] { return process->hasFocus(); }))
                << "Tab after Print Ladder reached "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
            typeKey(Qt::Key_Space);
        };

        for (int heat : {13, 14}) {
            mouseClick(form.Heat(heat), Qt::LeftButton);
            enterThroughPanel(form, f.sx, {1, 2, 3, 4});
            ASSERT_TRUE(form.LdrEntryFrame(1)->isHidden()) << f.ui.lastBoxText();
        }
        mouseClick(form.cmdProc(3), Qt::LeftButton);
        ASSERT_TRUE(f.sx.Ladies.filled[15] && f.sx.Ladies.filled[16]);
        const QString final15 = form.Heat(15)->text(), final16 = form.Heat(16)->text();
        const std::string before = TempDir::readFile(f.sx.LadiesLadderFile);

        // The semi-finals were processed: asked first, and answered No
        // nothing changes.
        f.ui.shown.clear();
        f.ui.buttonAnswers = {1};  // "&No"
        press();
        ASSERT_FALSE(f.ui.ofKind("button").empty());
        EXPECT_NE(f.ui.ofKind("button").front().text.find(
                      "Processing this round again will force re-entry of the next Rounds"),
                  std::string::npos)
            << f.ui.ofKind("button").front().text;
        EXPECT_EQ(TempDir::readFile(f.sx.LadiesLadderFile), before);

        // Answered Yes twice: no pair is processed, the finals keep their racers.
        f.ui.shown.clear();
        f.ui.buttonAnswers = {0, 0};  // both questions: "&Yes"
        press();
        EXPECT_EQ(f.ui.ofKind("button").size(), 2u);
        EXPECT_EQ(TempDir::readFile(f.sx.LadiesLadderFile), before) << "no pair was processed";
        EXPECT_EQ(form.Heat(15)->text(), final15);
        EXPECT_EQ(form.Heat(16)->text(), final16);
        EXPECT_TRUE(form.cmdProc(4)->isHidden());
        EXPECT_FALSE(form.cmdProc(3)->isHidden()) << "the semi-finals stay entered";
        EXPECT_FALSE(f.sx.Ladies.complete);

        // The finals entered: "Process" builds the finish order and shows it.
        for (int heat : {15, 16}) {
            mouseClick(form.Heat(heat), Qt::LeftButton);
            enterThroughPanel(form, f.sx, {1, 2, 3, 4});
            ASSERT_TRUE(form.LdrEntryFrame(1)->isHidden()) << f.ui.lastBoxText();
        }
        ASSERT_TRUE(form.LdrEntryFrame(2)->isHidden());
        f.ui.shown.clear();
        f.ui.buttonAnswers = {0, 0, 0, 0};  // rounds 3 and 4 entered: each asks twice
        press();
        EXPECT_TRUE(f.sx.Ladies.complete) << f.ui.lastBoxText();
        EXPECT_FALSE(form.LdrEntryFrame(2)->isHidden());
        EXPECT_TRUE(form.lstFinOrd->toPlainText().startsWith(" 11 SUI   M   Racer 11"))
            << form.lstFinOrd->toPlainText().toStdString();
    }
}

// The finals held together: the small final above the final; a racer with
// DNS in the small final shows as an empty slot with its row's place, and a
// DNF shows no status.
TEST(LadderScreenTest, TheHeatPairViewOfTheFinalsAndOfTheFirstPair) {
    app();
    LadderFixture f;
    f.openField(8);  // heat 13: bibs 11, 14, 15, 18; heat 14: 12, 13, 16, 17
    f.enterHeat(13, {{11, "1"}, {14, "2"}, {15, "3"}, {18, "4"}});
    f.enterHeat(14, {{12, "1"}, {13, "2"}, {16, "3"}, {17, "4"}});
    f.sx.ProcessRound(3);
    f.enterHeat(15, {{16, "DNF1"}, {15, "DNS2"}, {18, "3"}, {17, "4"}});
    frmLDRMenu form(f.sx, f.texts, directGuard);
    form.resize(1000, 640);
    form.show();
    form.refresh();
    mousePress(form.Heat(16), Qt::RightButton);
    ASSERT_NE(form.heatPairView(), nullptr);
    EXPECT_EQ(form.heatPairView()->windowTitle(), "Heat O (15) and Heat P (16)");
    std::vector<std::string> top;
    for (int r = 1; r <= 4; ++r) {
        std::string row;
        for (int c : {1, 2, 6, 7}) row += form.heatPairView()->cell(r, c)->text().toStdString() + "/";
        top.push_back(row);
    }
    // By rank: 5 (bib 15, DNS), 6 (16, DNF), 7 (17), 8 (18).
    EXPECT_EQ(top, (std::vector<std::string>{"6/16/1//", "7/17/4//", "8/18/3//", "?\?//4//"}));
    EXPECT_EQ(form.heatPairView()->cell(5, 2)->text(), "11");
    mouseRelease(form.Heat(16), Qt::RightButton);
    EXPECT_EQ(form.heatPairView(), nullptr);
}

}  // namespace
}  // namespace vexal::test::ladder_screen_test

namespace vexal::test::ladder_screen_test {
namespace {

// A Ladies ladder whose field has an empty seed (no racer, rank "??") raced
// to its finish order: the seed takes no place on the screen, in the finish
// order file beside the ladder, or in the printed finish-order report; every
// racer keeps his place.
TEST(LadderScreenTest, AnEmptySeedGetsNoPlaceInTheFinishOrder) {
    app();
    LadderFixture f;
    const std::string input = f.dir.file("SXF08.Frc");
    writeLadderInput(input, 8);
    // Rank 8 has no racer: the seed is empty.
    for (int heat : {13, 14})
        for (int pos = 1; pos <= 4; ++pos) {
            LadderRecord r;
            ReadLadderRecord(input, heat, pos, r);
            if (TrimStr(r.Rank) != "8") continue;
            r.Rank = "??";
            r.Bib.clear();
            EXPECT_TRUE(WriteLadderRecord(input, heat, pos, r));
        }
    const auto screen = ladiesOnScreen(f, input);
    frmLDRMenu& form = *screen;
    ASSERT_TRUE(f.sx.LadiesActive);
    for (int heat : {13, 14}) {
        mouseClick(form.Heat(heat), Qt::LeftButton);
        enterThroughPanel(form, f.sx, {1, 2, 3, 4});
        ASSERT_TRUE(form.LdrEntryFrame(1)->isHidden()) << f.ui.lastBoxText();
    }
    mouseClick(form.cmdProc(3), Qt::LeftButton);
    for (int heat : {15, 16}) {
        mouseClick(form.Heat(heat), Qt::LeftButton);
        enterThroughPanel(form, f.sx, {1, 2, 3, 4});
        ASSERT_TRUE(form.LdrEntryFrame(1)->isHidden()) << f.ui.lastBoxText();
    }
    mouseClick(form.cmdProc(4), Qt::LeftButton);
    ASSERT_TRUE(f.sx.Ladies.complete) << f.ui.lastBoxText();

    // Seven racers, places 1 to 7, each line with its bib and name.
    const QStringList lines = form.lstFinOrd->toPlainText().split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 7) << form.lstFinOrd->toPlainText().toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_FALSE(lines[i].left(3).trimmed().isEmpty());
        EXPECT_TRUE(lines[i].contains("Racer "));
        EXPECT_EQ(lines[i].right(2).trimmed(), QString::number(i + 1));
    }
    const std::string rpf = TempDir::readFile(f.dir.file("SXF08.rpf"));
    EXPECT_EQ(std::count(rpf.begin(), rpf.end(), '\n'), 7) << rpf;
    EXPECT_EQ(rpf.find(" 8\r\n"), std::string::npos) << rpf;

    // The printed report: the printer and copy questions answered No.
    f.ui.buttonAnswers = {1, 1};
    mouseClick(form.cmdPrintFinOrd, Qt::LeftButton);
    const std::string ord = TempDir::readFile(f.dir.file("SXF08.ord"));
    int racerLines = 0;
    for (const char* bib : {"11", "12", "13", "14", "15", "16", "17"})
        racerLines += ord.find(std::string(bib) + "  SUI/GR       M   Racer " + bib) != std::string::npos;
    EXPECT_EQ(racerLines, 7) << ord;
    // No data line without a racer: one that holds nothing but a place.
    EXPECT_FALSE(QRegularExpression(R"(\n\s+\d+\s*\r?\n)").match(QString::fromStdString(ord)).hasMatch()) << ord;
}

}  // namespace
}  // namespace vexal::test::ladder_screen_test

namespace vexal::test::ladder_screen_test {
namespace {

// The heat-pair view closed by its own key (Esc) while the right button is
// still held, or released away from the heat: the screen forgets it, and a
// later resize or press of a heat works on no view that is gone.
TEST(LadderScreenTest, AHeatPairViewClosedByItselfIsForgotten) {
    app();
    LadderFixture f;
    f.openField(8);
    frmLDRMenu form(f.sx, f.texts, directGuard);
    form.resize(1000, 640);
    form.show();
    mousePress(form.Heat(13), Qt::RightButton);
    ASSERT_NE(form.heatPairView(), nullptr);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form.heatPairView(), &esc);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form.heatPairView(), nullptr);
    form.resize(1100, 700);
    QApplication::processEvents();
    mousePress(form.Heat(14), Qt::RightButton);
    ASSERT_NE(form.heatPairView(), nullptr);
    mouseRelease(form.Heat(14), Qt::RightButton);
    EXPECT_EQ(form.heatPairView(), nullptr);
}

}  // namespace
}  // namespace vexal::test::ladder_screen_test

namespace vexal::test::ladder_screen_test {
namespace {

// The bracket: each round's heats stand in a column of their own, left to
// right from the first round to the finals, and each heat stands between
// the pair of heats whose racers it takes.
TEST(LadderScreenTest, EachRoundsHeatsStandInAColumnBetweenThePairTheyTake) {
    app();
    LadderFixture f;
    f.openField(32);
    frmLDRMenu form(f.sx, f.texts, directGuard);
    form.resize(1000, 640);
    form.show();
    form.refresh();
    auto left = [&](int h) { return form.Heat(h)->geometry().left(); };
    auto middle = [&](int h) { return form.Heat(h)->geometry().center().y(); };
    const std::vector<std::vector<int>> columns = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14}, {15, 16}};
    for (size_t c = 0; c < columns.size(); ++c) {
        for (int h : columns[c]) {
            EXPECT_NEAR(left(h), left(columns[c].front()), 1) << h;
            if (c > 0) {
                EXPECT_GT(left(h), left(columns[c - 1].front()) + form.Heat(1)->width() / 2) << h;
            }
        }
    }
    // Heat 9 takes heats 1 and 2, ... heat 14 takes heats 11 and 12.
    for (int target = 9; target <= 14; ++target) {
        const int top = target <= 12 ? 2 * (target - 9) + 1 : 2 * (target - 13) + 9;
        SCOPED_TRACE(target);
        EXPECT_GT(middle(target), middle(top));
        EXPECT_LT(middle(target), middle(top + 1));
    }
    // The small final above the final, both between the semi-finals.
    EXPECT_LT(middle(15), middle(16));
    EXPECT_GT(middle(15), middle(13));
    EXPECT_LT(middle(16), middle(14));

    // The connector of heats 1 and 2 runs down between them, past the
    // height of heat 1's bottom, to the line into heat 9.
    const QImage drawn = form.Picture1->grab().toImage();
    const double scale = double(form.Heat(9)->geometry().left()) / 1650;
    const int x = int(1450 * scale), y = int(1050 * scale);
    bool dark = false;
    for (int dx = -2; dx <= 2; ++dx)
        if (qGray(drawn.pixel(x + dx, y)) < 100) dark = true;
    EXPECT_TRUE(dark) << "no connector at " << x << "," << y;
}

// A finished ladder whose later rounds the operator agreed to reprocess
// and then stopped at the last question: a heat opened afterwards shows its
// entry panel, which the finish order list never covers.
TEST(LadderScreenTest, TheFinishOrderListNeverCoversAnOpenHeat) {
    app();
    LadderFixture f;
    f.openSixteen();
    ASSERT_NO_FATAL_FAILURE(f.raceSixteenToTheEnd());
    frmLDRMenu form(f.sx, f.texts, directGuard);
    form.resize(1000, 640);
    form.show();
    form.refresh();
    ASSERT_FALSE(form.LdrEntryFrame(2)->isHidden());
    // Round 2 again: Yes, Yes for the semi-finals, then No for the finals.
    f.ui.buttonAnswers = {0, 0, 1};
    mouseClick(form.cmdProc(2), Qt::LeftButton);
    ASSERT_FALSE(f.sx.Mens.complete);
    mouseClick(form.Heat(15), Qt::LeftButton);
    ASSERT_TRUE(f.sx.HeatEntryOpen) << f.ui.lastBoxText();
    EXPECT_FALSE(form.LdrEntryFrame(1)->isHidden());
    EXPECT_TRUE(form.LdrEntryFrame(2)->isHidden());
    mouseClick(form.cmdCancel, Qt::LeftButton);
}

// A heat held with the right button while no ladder is shown: the operator
// is told, and no pair view comes up.
TEST(LadderScreenTest, AHeatHeldWithNoLadderShownSaysSo) {
    app();
    LadderFixture f;
    const std::string input = f.dir.file("SXM16.Mrc");
    writeSixteenInput(input);
    f.openAnswers.push_back(input);
    ASSERT_TRUE(f.sx.OpenQualificationRaces("OTHER Genders"));
    f.sx.ShowLadderScreen();
    ASSERT_FALSE(f.sx.MensActive || f.sx.LadiesActive);
    frmLDRMenu form(f.sx, f.texts, directGuard);
    form.resize(1000, 640);
    form.show();
    f.ui.shown.clear();
    mousePress(form.Heat(13), Qt::RightButton);
    EXPECT_EQ(form.heatPairView(), nullptr);
    EXPECT_EQ(f.ui.lastBoxText(), "Requested Ladder not Loaded");
    mouseRelease(form.Heat(13), Qt::RightButton);
}

}  // namespace
}  // namespace vexal::test::ladder_screen_test
