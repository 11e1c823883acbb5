// What the timing screen shows, in the program as main() builds it,
// offscreen: the top three after a racer is disqualified through the racer
// editor, and every label of the screen in a place of its own at the
// program's default window size. With VEXAL_SHOTS_DIR set, pictures of the
// screen are saved there.

#include <gtest/gtest.h>

#include <QDir>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "boards/board_models.h"
#include "common/text_routines.h"
#include "editing/racer_editor.h"
#include "editing/ui/frm_edit_racer.h"
#include "exchange/import_fixture.h"
#include "exchange/racer_import.h"
#include "platform/qt_ui_entry_field.h"
#include "ranking/text_columns.h"
#include "shell/main_window_layout.h"
#include "shell/ui/frm_bib_query.h"
#include "support/grid_text.h"
#include "support/timer_simulator.h"
#include "support_qt/timing_program.h"

namespace vexal::test {
namespace {

void saveShot(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (folder.isEmpty() || !w) return;
    QDir().mkpath(folder);
    w->grab().save(folder + QStringLiteral("/") + name);
}

// The main window at the size the program gives it on this screen.
void defaultSize(TimingProgram& t) {
    const QScreen* s = t.window().screen();
    const double tpp = 15.0;  // twips a pixel at 96 dpi
    const WindowPlace place = mainWindowPlace(s ? s->geometry().height() * tpp : 9000);
    t.window().resize(static_cast<int>(place.width / tpp), static_cast<int>(place.height / tpp));
    QApplication::processEvents();
}

// The top-three rows as shown: racer text and time of each.
std::vector<std::pair<std::string, std::string>> topThree(TimingProgram& t) {
    TimingSession& s = t.session();
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 1; i <= 3; ++i) {
        const ScreenLabel* racer = s.grid.label(Zone::Blue, s.rows.TopRow[static_cast<std::size_t>(i)]);
        const ScreenLabel* time = s.grid.label(Zone::Blue, s.rows.TopTimeRow[static_cast<std::size_t>(i)]);
        out.emplace_back(racer ? TrimStr(racer->text) : "?", time ? TrimStr(time->text) : "?");
    }
    return out;
}

// How many rows of the screen show the text in the cells from a column on,
// one character a cell.
int rowsShowing(const TimingGrid& grid, const std::string& text, int col) {
    const QList<uint> want = QString::fromStdString(text).toUcs4();
    const auto cells = grid.paint();
    int rows = 0;
    for (const auto& row : cells) {
        bool same = col - 1 + want.size() <= GridColumns;
        for (qsizetype i = 0; same && i < want.size(); ++i)
            same = row[static_cast<std::size_t>(col - 1 + i)].ch == static_cast<char32_t>(want[i]);
        rows += same ? 1 : 0;
    }
    return rows;
}

// Racers named with accented letters come through the racer import (a
// UTF-8 file) and are timed: the timing screen shows each name as the
// editor and the reports do, one letter a cell, in the gate, on course, in
// the finish list and in the top three, so the columns that follow stay in
// place. The second name fills its 30 characters, so a text cut by its
// bytes would lose its last letters.
TEST(TimingScreenShows, AccentedNamesFromTheImportOneLetterACell) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 4}));
    const std::vector<std::string> names{"ABAD Jérôme", "ABPLANALP Zoë Élodie Åsa Ünals", "ÜBERSAX Åsa",
                                         "KÄRNÄ Øystein"};
    std::string csv;
    for (std::size_t i = 0; i < names.size(); ++i) csv += std::to_string(i + 1) + "," + names[i] + "\r\n";
    const std::string file = t.dir.file("racers.csv");
    TempDir::writeFile(file, csv);
    t.op.file(file);
    t.op.okay("Racers Names were Loaded");
    std::string folder = t.dir.path().string();
    int format = importformat::Comma;
    NoLoadWizard noWizard;
    t.program->racerImport.LoadRacers(folder, 1, format, {"2", "1"}, noWizard);
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    ASSERT_EQ(TrimStr(ReadRacerRec(t.app().race, 2)->Name), names[1]);
    // What the screen shows of racer n: bib, blank, name, in 35 columns.
    auto entry = [&](int n) {
        return fitText(rightText(std::to_string(n), 4) + " " + names[static_cast<std::size_t>(n - 1)], 35);
    };

    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    TimerSimulator timy("Timy");
    ASSERT_TRUE(t.pair->write(timy.pulse("C0", tod(10, 5, 0)) + timy.pulse("C0", tod(10, 5, 30)) +
                              timy.pulse("C1", tod(10, 6, 0, 50))));
    auto finished = [&](int bib) {
        auto r = ReadRacerRec(t.app().race, bib);
        return r.ok() && r->F1Tod > 0;
    };
    ASSERT_TRUE(waitUntil([&] { return finished(1) && rowsShowing(t.session().grid, entry(1), 66) == 1; }))
        << gridText(t.session().grid);
    const TimingGrid& grid = t.session().grid;
    // Racer 1 in the finish list and first of the top three, racer 2 on
    // course, racer 3 in the gate, racer 4 next up.
    EXPECT_EQ(rowsShowing(grid, entry(1), 10), 1) << gridText(grid);
    EXPECT_EQ(rowsShowing(grid, entry(2), 10), 1) << gridText(grid);
    EXPECT_EQ(rowsShowing(grid, entry(3), 10), 1) << gridText(grid);
    EXPECT_EQ(rowsShowing(grid, entry(4), 10), 1) << gridText(grid);

    ASSERT_TRUE(t.pair->write(timy.pulse("C1", tod(10, 6, 31, 20))));
    ASSERT_TRUE(waitUntil([&] { return finished(2) && rowsShowing(grid, entry(2), 66) == 1; })) << gridText(grid);
    EXPECT_EQ(rowsShowing(grid, entry(1), 66), 1) << gridText(grid);
    EXPECT_EQ(rowsShowing(grid, entry(2), 10), 1) << "the finish list" << gridText(grid);
    EXPECT_EQ(gridText(grid).find("Ã"), std::string::npos) << gridText(grid);
    saveShot(t.program->timeMenu(), "accented-names.png");
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// Three racers timed from the timer's lines; the fastest is disqualified in
// the racer editor ("Edit Racers", the bib typed, "DSQ" typed into the
// run-1 status, Okay clicked). Timing continued: the top three show the two
// others in order, each with his own time, and nobody with "00.00".
TEST(TimingScreenShows, TheTopThreeAfterADisqualification) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    TimerSimulator timy("Timy");
    ASSERT_TRUE(t.pair->write(timy.pulse("C0", tod(10, 5, 0)) + timy.pulse("C0", tod(10, 5, 20)) +
                              timy.pulse("C0", tod(10, 5, 40)) + timy.pulse("C1", tod(10, 6, 0, 50)) +
                              timy.pulse("C1", tod(10, 6, 22)) + timy.pulse("C1", tod(10, 6, 45))));
    auto finished = [&](int bib) {
        auto r = ReadRacerRec(t.app().race, bib);
        return r.ok() && r->F1Tod > 0;
    };
    ASSERT_TRUE(waitUntil([&] { return finished(3); })) << t.op.report() << t.log();
    ASSERT_TRUE(waitUntil([&] { return topThree(t)[2].second == "1:05.00"; })) << gridText(t.session().grid);
    EXPECT_EQ(topThree(t)[0].second, "1:00.50");

    // F10 leaves timing.
    t.op.button("Dump Out results to File", NoButton);
    t.op.button("Exit Run", YesButton);
    pressKey(t.screen(), Qt::Key_F10);
    ASSERT_TRUE(waitUntil([&] { return !t.app().neighbours.TimingActive && t.app().state.MenuActive; }))
        << t.op.report();

    // Edit Racers: bib 1, "DSQ" typed into his run-1 status, Okay clicked.
    t.op.then("", [](QWidget* w) {
        auto* query = qobject_cast<frmBibQuery*>(w);
        if (!query) return;
        pressKey(query->txtQuery, Qt::Key_1, Qt::NoModifier, "1");
        pressKey(query->txtQuery, Qt::Key_Return);
    });
    bool edited = false;
    t.op.then("", [&](QWidget* w) {
        auto* form = qobject_cast<frmEditRacer*>(w);
        if (!form) return;
        EntryField* status = form->txtEdit(kStatus1Box);
        QTest::mouseClick(status, Qt::LeftButton);
        for (const char* k : {"D", "S", "Q"}) pressKey(status, k[0], Qt::NoModifier, k);
        QTest::mouseClick(form->cmdOkay(), Qt::LeftButton);
        edited = true;
    });
    t.clickPanel(1, 7);
    ASSERT_TRUE(waitUntil([&] { return edited && t.op.done() && !QApplication::activeModalWidget(); }))
        << t.op.report();
    ASSERT_EQ(TrimStr(ReadRacerRec(t.app().race, 1)->Stat1), "DSQ") << t.op.report();

    // Timing continued.
    ASSERT_NO_FATAL_FAILURE(t.synchronise());
    ASSERT_NO_FATAL_FAILURE(t.timeRace());
    ASSERT_TRUE(waitUntil([&] { return !topThree(t)[0].second.empty(); })) << gridText(t.session().grid);
    const auto top = topThree(t);
    EXPECT_NE(top[0].first.find("Racer 2"), std::string::npos) << gridText(t.session().grid);
    EXPECT_EQ(top[0].second, "1:02.00") << gridText(t.session().grid);
    EXPECT_NE(top[1].first.find("Racer 3"), std::string::npos) << gridText(t.session().grid);
    EXPECT_EQ(top[1].second, "1:05.00");
    EXPECT_EQ(top[2].first, "");
    EXPECT_EQ(gridText(t.session().grid).find("00.00"), std::string::npos) << gridText(t.session().grid);
    saveShot(t.program->timeMenu(), "top-three-after-dsq.png");
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// At the program's default window size, with a display board (so the
// board switch shows), no label of the timing screen covers another: the
// switch leaves every title of the strip whole, the start countdown stands
// apart from the top-three titles, the running time of day on its own.
TEST(TimingScreenShows, EveryLabelInAPlaceOfItsOwnAtTheDefaultSize) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRaceWithDisplayBoard({.racers = 5}));
    defaultSize(t);
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    TimerSimulator timy("Timy");
    ASSERT_TRUE(t.pair->write(timy.pulse("C0", tod(10, 5, 0))));
    ASSERT_TRUE(waitUntil([&] { return t.program->timing.ranking().tables(Course::Blue).NumOnCourse() == 1; }));
    TimingSession& s = t.session();
    // The countdown of the racer in the gate runs.
    ASSERT_TRUE(waitUntil([&] { return !TrimStr(s.grid.label(Zone::Blue, s.rows.panel[0].StartDueRow)->text).empty(); }));
    TimingScreenWidget* screen = t.screen();
    ASSERT_NE(screen, nullptr);
    screen->repaint();

    const auto placed = placedLabels(s.grid);
    ASSERT_GT(placed.size(), 100u);
    const QRect inside = screen->rect();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const QRect a = screen->placeRect(placed[i].second);
        EXPECT_TRUE(inside.contains(a)) << placed[i].first;
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const QRect b = screen->placeRect(placed[j].second);
            EXPECT_FALSE(a.intersects(b)) << placed[i].first << " and " << placed[j].first;
        }
    }
    const std::string top = gridText(s.grid).substr(0, GridColumns);
    EXPECT_NE(top.find("1st Display Board = ON"), std::string::npos) << top;
    EXPECT_EQ(top.find("xal"), top.find("Vexal") + 2) << top;
    saveShot(t.program->timeMenu(), "timing-screen-with-board.png");
    saveShot(&t.window(), "main-window-timing.png");
}

// The rows the operator watches while timing, as placed on the form: the
// gate rows with the start countdown, the category lines, the top three
// and every row of racers on course with its interval and speeds.
std::vector<std::pair<std::string, FormPlace>> watchedRows(const TimingSession& s) {
    const TimingGrid& grid = s.grid;
    std::vector<std::pair<std::string, FormPlace>> out;
    auto add = [&](const std::string& name, Zone z, int slot) {
        if (slot <= 0) return;
        const ScreenLabelRec& rec = grid.cells(z)[static_cast<std::size_t>(slot)];
        const auto [r0, c0] = grid.origin(z);
        FormPlace at{rec.Row + r0, rec.Col + c0, rec.Width};
        at.width = std::min(at.width, c0 + grid.containerWidth(z) - at.col + 1);
        out.emplace_back(name, at);
    };
    const int courses = grid.twoCourses() ? 2 : 1;
    for (int k = 0; k < courses; ++k) {
        const Zone z = k == 0 ? Zone::Blue : Zone::Red;
        const PanelRows& p = s.rows.panel[static_cast<std::size_t>(k)];
        const std::string c = k == 0 ? "Blue " : "Red ";
        for (auto [name, slot] : {std::pair{"on deck", p.OnDeckRow}, {"next up", p.NextUpRow},
                                  {"in gate", p.InGateRow}, {"countdown", p.StartDueRow}})
            add(c + name, z, slot);
        for (int r = 1; r <= RowListLen; ++r)
            for (int kind = 0; kind < 10; ++kind)
                add(c + "on course row " + std::to_string(r), z,
                    p.OnCourseRows[static_cast<std::size_t>(r)][static_cast<std::size_t>(kind)]);
    }
    const Zone catZone = grid.twoCourses() ? Zone::Header : Zone::Blue;
    add("category line", catZone, s.rows.CatHeaderRow);
    add("second category line", catZone, s.rows.CatHeaderRowR);
    for (int i = 1; i <= 3; ++i) {
        add("top three " + std::to_string(i), Zone::Blue, s.rows.TopRow[static_cast<std::size_t>(i)]);
        add("top three time " + std::to_string(i), Zone::Blue, s.rows.TopTimeRow[static_cast<std::size_t>(i)]);
    }
    return out;
}

// The finish-check notice is up over the program and hides none of the rows
// the operator watches on the screen (each course's, on a two-course one).
void expectTheNoticeHidesNoWatchedRow(TimingProgram& t, std::size_t leastRows) {
    frmFlashMsg* notice = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmFlashMsg*>(w); f && f->isVisible()) notice = f;
        return notice != nullptr;
    })) << t.log();
    QString shownText;
    for (QLabel* l : notice->lineLabels()) shownText += l->text();
    EXPECT_TRUE(shownText.contains(QStringLiteral("FINISH CHECK"))) << shownText.toStdString();
    TimingSession& s = t.session();
    TimingScreenWidget* screen = t.screen();
    ASSERT_NE(screen, nullptr);
    for (int k = 0; k < (s.grid.twoCourses() ? 2 : 1); ++k) {
        const Zone z = k == 0 ? Zone::Blue : Zone::Red;
        ASSERT_TRUE(waitUntil([&] {
            return !TrimStr(s.grid.label(z, s.rows.panel[static_cast<std::size_t>(k)].StartDueRow)->text).empty();
        })) << (k == 0 ? "Blue" : "Red") << " countdown";
    }
    screen->repaint();
    const QRect shown(notice->mapToGlobal(QPoint(0, 0)), notice->size());
    EXPECT_TRUE(t.window().frameGeometry().contains(shown)) << "the notice stands over the program";
    const auto watched = watchedRows(s);
    ASSERT_GE(watched.size(), leastRows);
    for (const auto& [name, place] : watched) {
        const QRect r = screen->placeRect(place);
        const QRect global(screen->mapToGlobal(r.topLeft()), r.size());
        EXPECT_FALSE(global.intersects(shown)) << name;
    }
}

// The timer gives a finish to another racer than the course order does (a
// finish was lost): the finish-check notice comes up over the program and
// stays while such finishes go on. At the program's default window size it
// hides none of the rows the operator watches: the gate rows with the start
// countdown, the category line, the top three and the racers on course.
TEST(TimingScreenShows, TheFinishCheckNoticeHidesNoneOfTheWatchedRows) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRaceWithDisplayBoard({.racers = 8}));
    defaultSize(t);
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    CourseTables& blue = t.program->timing.ranking().tables(Course::Blue);
    // The Timy's lines, numbered as the racers' bibs.
    auto timy = [](int number, const std::string& channel, const std::string& time) {
        std::string n = std::to_string(number);
        return " " + std::string(4 - n.size(), '0') + n + " " + channel + "  " + time + " 00\r";
    };
    // Racers 1 to 4 start; racer 1 finishes on his own bib.
    const char* starts[] = {"10:05:00.0000", "10:05:30.0000", "10:06:00.0000", "10:06:30.0000"};
    for (int bib = 1; bib <= 4; ++bib) {
        ASSERT_TRUE(t.pair->write(timy(bib, "C0", starts[bib - 1])));
        ASSERT_TRUE(waitUntil([&] { return blue.NumOnCourse() == bib; })) << t.log();
    }
    ASSERT_TRUE(t.pair->write(timy(1, "C1", "10:07:01.1000")));
    ASSERT_TRUE(waitUntil([&] { return blue.NumOnCourse() == 3; })) << t.log();
    // Racer 2 stopped on course: racer 3's finish goes to him by the course
    // order, and the timer says 3.
    ASSERT_TRUE(t.pair->write(timy(3, "C1", "10:08:01.3000")));
    ASSERT_NO_FATAL_FAILURE(expectTheNoticeHidesNoWatchedRow(t, 101));
    saveShot(&t.window(), "finish-check-notice.png");
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// The same on a two-course screen: a race timed on Blue and Red side by
// side, the lost finish on either course. The notice stands at the window's
// foot and hides none of either course's watched rows, nor the two category
// lines above them.
TEST(TimingScreenShows, OnTwoCoursesTheFinishCheckNoticeHidesNoneOfEitherCoursesRows) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    for (const Course course : {Course::Blue, Course::Red}) {
        const bool red = course == Course::Red;
        SCOPED_TRACE(red ? "Red" : "Blue");
        TimingProgram t("test_app_ui");
        // Category 1 (bibs 1-8) on Blue, starting on C0 and finishing on C1;
        // category 2 (bibs 9-16) on Red, on C3 and C4.
        // Side by side: one heat of the two categories.
        ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 8, .raceType = 3, .dualType = 1}, [&](RaceSettings& s) {
            s.ParRound = -1;
            EXPECT_TRUE(writeRaceList(raceListPath(s.RaceFilePath), {{1, "Heat 1", 1, 2}}).ok());
            EXPECT_TRUE(createPairingFile(pairingFilePath(s.RaceFilePath)).ok());
        }));
        defaultSize(t);
        // Two courses: the synchronisation asks for its channel first.
        t.op.type("Enter Channel Name", "C0");
        ASSERT_NO_FATAL_FAILURE(t.synchronise());
        // Time Race: run 1 continued, the heat chosen, the activity to the log.
        t.op.button("Continue Run", 2);
        t.op.pick("Choose which race to load", "Heat 1");
        t.op.button("Activity to Log File Output", 1);
        t.clickPanel(1, 9);
        ASSERT_TRUE(waitUntil([&] { return t.program->timeMenu() != nullptr && t.app().neighbours.TimingActive; }))
            << t.op.report();
        ASSERT_TRUE(waitUntil([&] { return t.session().timerLinkOpen() && t.op.done(); })) << t.op.report();
        TimingScreenWidget* screen = t.screen();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(t.session().grid.twoCourses());
        // ALT I on each course, then A on Blue, the arrow to Red and A there.
        for (int k = 0; k < 2; ++k) {
            QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
            QApplication::sendEvent(screen, &alt);
            pressKey(screen, Qt::Key_I, Qt::AltModifier, "i");
            QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
            QApplication::sendEvent(screen, &altUp);
            ASSERT_TRUE(waitUntil([&] { return t.program->timing.core.loop().courses[k].IgnorePulses == 0; }))
                << "course " << k;
        }
        for (int k = 0; k < 2; ++k) {
            if (k == 1) pressKey(screen, Qt::Key_Right);
            pressKey(screen, Qt::Key_A, Qt::NoModifier, "a");
            ASSERT_TRUE(waitUntil([&] { return t.program->timing.core.loop().courses[k].FinishArmed != 0; }))
                << "course " << k << " armed";
        }
        auto timy = [](int number, const std::string& channel, const std::string& time) {
            std::string n = std::to_string(number);
            return " " + std::string(4 - n.size(), '0') + n + " " + channel + "  " + time + " 00\r";
        };
        // Four racers start on each course.
        CourseTables& blue = t.program->timing.ranking().tables(Course::Blue);
        CourseTables& redT = t.program->timing.ranking().tables(Course::Red);
        const char* starts[] = {"10:05:00.0000", "10:05:30.0000", "10:06:00.0000", "10:06:30.0000"};
        for (int i = 1; i <= 4; ++i) {
            ASSERT_TRUE(t.pair->write(timy(i, "C0", starts[i - 1])));
            ASSERT_TRUE(waitUntil([&] { return blue.NumOnCourse() == i; })) << t.log();
            ASSERT_TRUE(t.pair->write(timy(8 + i, "C3", starts[i - 1])));
            ASSERT_TRUE(waitUntil([&] { return redT.NumOnCourse() == i; })) << t.log();
        }
        // On the course tried, its first racer finishes on his own bib; the
        // second stopped on course, so the third's finish goes to him by the
        // course order while the timer says the third.
        const int first = red ? 9 : 1;
        const std::string finish = red ? "C4" : "C1";
        CourseTables& tried = red ? redT : blue;
        ASSERT_TRUE(t.pair->write(timy(first, finish, "10:07:01.1000")));
        ASSERT_TRUE(waitUntil([&] { return tried.NumOnCourse() == 3; })) << t.log();
        ASSERT_TRUE(t.pair->write(timy(first + 2, finish, "10:08:01.3000")));
        // Each course's gate rows, countdown and rows on course, the two
        // category lines and the top three.
        ASSERT_NO_FATAL_FAILURE(expectTheNoticeHidesNoWatchedRow(t, 40));
        saveShot(&t.window(), red ? "finish-check-notice-red.png" : "finish-check-notice-blue.png");
        EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
    }
}

}  // namespace
}  // namespace vexal::test
