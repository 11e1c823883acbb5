// What the timing screen costs the laptop: the program built as main()
// builds it, the 999-racer race of the replay benchmarks (bench/
// replay_race.h) opened and timed with its Timy on a virtual serial pair
// (socat), on a real display. Measures the processor time of the program
// (all its threads) and of the X server over
//   idle          the race in the timing screen, no racer on course, no pulse
//   burst         the race's own lines sent at 10 a second (one a tick)
//   idle, running the racers the burst left on course, their clocks moving
// and prints each as a share of one core. Not a test: nothing is asserted
// about a time.
//
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/bench/bench_timing_screen
//
// Environment: VEXAL_LOAD_SECONDS (each idle phase, default 20),
// VEXAL_BURST_LINES (default 300). With VEXAL_SHOTS_DIR set, at the end of
// the burst three files go there: screen.png (the timing screen as the X
// server holds it: what the operator sees), model.png (the screen painted
// afresh, whole, from the grid) and cells.txt (each cell of the grid: its
// character and colours).
//
//   bench_timing_screen --compare DIR [DIR2]
// compares, cell by cell, DIR's screen.png with its model.png (a cell shown
// stale differs), and with DIR2 DIR's model.png with DIR2's (two builds
// painting the same run): cells whose grid content differs between the two
// runs (the running clocks) are counted apart.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "../replay_race.h"
#include "support_qt/timing_program.h"

namespace vexal::test {
namespace {

double secondsOf(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double ownCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return secondsOf(u.ru_utime) + secondsOf(u.ru_stime);
}

// The X server of this display (Xvfb started by xvfb-run), by its command line.
long xServerPid() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::string cmd((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::string> args;
        for (std::size_t from = 0; from < cmd.size();) {
            const std::size_t end = cmd.find('\0', from);
            args.push_back(cmd.substr(from, end == std::string::npos ? std::string::npos : end - from));
            if (end == std::string::npos) break;
            from = end + 1;
        }
        if (args.empty() || args[0].find("Xvfb") == std::string::npos) continue;
        for (const auto& a : args)
            if (a == display) return std::stol(name);
    }
    return 0;
}

double processCpuSeconds(long pid) {
    if (pid <= 0) return 0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    std::string field;
    for (char c : stat.substr(close + 2)) {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // utime and stime: fields 14 and 15 of the line, 12 and 13 after the name.
    if (fields.size() < 13) return 0;
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Load {
    double wall = 0, own = 0, x = 0;
};

// The processor time spent while the program runs on its own for a while,
// or while `during` runs it.
Load measure(long xPid, int ms, const std::function<void()>& during = {}) {
    QElapsedTimer wall;
    const double own0 = ownCpuSeconds(), x0 = processCpuSeconds(xPid);
    wall.start();
    if (during)
        during();
    else
        runEventsFor(ms);
    Load l;
    l.wall = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    l.own = ownCpuSeconds() - own0;
    l.x = processCpuSeconds(xPid) - x0;
    return l;
}

void print(const char* phase, const Load& l) {
    std::printf("%-22s %6.1f s  program %5.2f %% of one core  X server %5.2f %%\n", phase, l.wall,
                100.0 * l.own / l.wall, 100.0 * l.x / l.wall);
    std::fflush(stdout);
}

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::uint32_t codeOf(char c) {
    return static_cast<unsigned char>(c);
}
[[maybe_unused]] std::uint32_t codeOf(char32_t c) {
    return static_cast<std::uint32_t>(c);
}

void saveShots(TimingProgram& t, const QString& folder) {
    QDir().mkpath(folder);
    TimingScreenWidget* screen = t.screen();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    // Taken together, with no event in between.
    const auto cells = t.session().grid.paint();
    QWidget* top = screen->window();
    const QPoint at = screen->mapTo(top, QPoint(0, 0));
    const QPixmap shown = top->screen()->grabWindow(top->winId(), at.x(), at.y(), screen->width(), screen->height());
    const QPixmap model = screen->grab();
    shown.save(folder + "/screen.png");
    model.save(folder + "/model.png");
    // The part of the screen inside its window and on the display: the rest
    // is shown nowhere (the X server gives black for it).
    const QRect display(screen->mapFromGlobal(top->screen()->geometry().topLeft()), top->screen()->geometry().size());
    const QRect visible = screen->visibleRegion().boundingRect().intersected(display);
    QFile v(folder + "/visible.txt");
    v.open(QIODevice::WriteOnly);
    QTextStream(&v) << visible.x() << ' ' << visible.y() << ' ' << visible.width() << ' ' << visible.height() << '\n';
    QFile f(folder + "/cells.txt");
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    for (int r = 0; r < GridRows; ++r)
        for (int c = 0; c < GridColumns; ++c) {
            const GridCell& g = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            out << r + 1 << ' ' << c + 1 << ' ' << codeOf(g.ch) << ' ' << Qt::hex << g.fore << ' ' << g.back << Qt::dec
                << ' ' << g.fontSize << ' ' << (g.bar ? 1 : 0) << '\n';
        }
}

TEST(TimingScreenLoad, IdleAndBurst) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    const long xPid = xServerPid();
    if (!xPid) std::printf("no Xvfb found for DISPLAY: the X server's share is not measured\n");
    const int idleMs = envInt("VEXAL_LOAD_SECONDS", 20) * 1000;
    const int burstLines = envInt("VEXAL_BURST_LINES", 300);

    TimingProgram t("bench_timing_screen");
    ASSERT_TRUE(t.pair->available());
    ASSERT_EQ(t.app().Main(), StartupResult::Running);
    t.window().resize(1280, 760);
    t.window().show();
    const bench::ReplayRace race = bench::writeReplayRace(t.dir.path() / "race", bench::ReplayRacePlan{});
    ASSERT_NO_FATAL_FAILURE(t.openRaceFile(race.race));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    runEventsFor(2000);
    // No box is expected from here on: the operator's look at the windows
    // every 10 ms is not the program's load.
    t.op.look(false);

    print("idle", measure(xPid, idleMs));

    std::vector<std::string> lines;
    {
        std::ifstream in(race.lines);
        for (std::string l; std::getline(in, l) && static_cast<int>(lines.size()) < burstLines;) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (!l.empty() && l[0] != '#') lines.push_back(l + "\r");
        }
    }
    const auto read0 = t.session().counters().linesRead;
    print("burst, 10 lines a s", measure(xPid, 0, [&] {
              QElapsedTimer clock;
              clock.start();
              for (std::size_t i = 0; i < lines.size(); ++i) {
                  const qint64 due = static_cast<qint64>(i) * 100;
                  if (clock.elapsed() < due) runEventsFor(static_cast<int>(due - clock.elapsed()));
                  t.pair->write(lines[i]);
              }
              waitUntil([&] { return t.session().counters().linesRead >= read0 + lines.size(); }, 60000);
          }));
    std::printf("lines read %llu of %zu, racers on course %d\n",
                static_cast<unsigned long long>(t.session().counters().linesRead - read0), lines.size(),
                t.program->timing.ranking().tables(Course::Blue).NumOnCourse());
    const QString shots = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (!shots.isEmpty()) saveShots(t, shots);

    print("idle, clocks running", measure(xPid, idleMs));
    t.op.look(true);
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// --- Comparing pictures cell by cell -----------------------------------------

struct CellDiff {
    int compared = 0, differing = 0, differingWithSameModel = 0;
    std::vector<std::string> where;
};

std::vector<std::string> readCells(const QString& path) {
    std::vector<std::string> out;
    std::ifstream in(path.toStdString());
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

QRect readVisible(const QString& dir) {
    std::ifstream in((dir + "/visible.txt").toStdString());
    int x = 0, y = 0, w = 0, h = 0;
    in >> x >> y >> w >> h;
    return {x, y, w, h};
}

// Cells wholly inside `visible` only.
CellDiff compareCells(const QImage& a, const QImage& b, const std::vector<std::string>& modelA,
                      const std::vector<std::string>& modelB, const QRect& visible) {
    CellDiff d;
    const double cw = static_cast<double>(a.width()) / GridColumns;
    const double rh = static_cast<double>(a.height()) / GridRows;
    for (int r = 0; r < GridRows; ++r)
        for (int c = 0; c < GridColumns; ++c) {
            const QRect box(QPoint(static_cast<int>(c * cw), static_cast<int>(r * rh)),
                            QPoint(static_cast<int>((c + 1) * cw) - 1, static_cast<int>((r + 1) * rh) - 1));
            if (!visible.contains(box)) continue;
            ++d.compared;
            bool same = true;
            for (int y = static_cast<int>(r * rh); same && y < static_cast<int>((r + 1) * rh); ++y)
                for (int x = static_cast<int>(c * cw); same && x < static_cast<int>((c + 1) * cw); ++x)
                    same = a.pixel(x, y) == b.pixel(x, y);
            if (same) continue;
            ++d.differing;
            const std::size_t k = static_cast<std::size_t>(r * GridColumns + c);
            const bool sameModel = k < modelA.size() && k < modelB.size() && modelA[k] == modelB[k];
            if (sameModel) ++d.differingWithSameModel;
            if (d.where.size() < 40)
                d.where.push_back((k < modelA.size() ? modelA[k] : "?") + " | " +
                                  (k < modelB.size() ? modelB[k] : "?"));
        }
    return d;
}

int compare(const QString& dir, const QString& other) {
    const QImage shown = QImage(dir + "/screen.png").convertToFormat(QImage::Format_RGB32);
    const QImage model = QImage(dir + "/model.png").convertToFormat(QImage::Format_RGB32);
    const auto cells = readCells(dir + "/cells.txt");
    if (shown.isNull() || model.isNull() || shown.size() != model.size()) {
        std::printf("%s: pictures missing or of different sizes\n", qPrintable(dir));
        return 2;
    }
    const QRect visible = readVisible(dir);
    const CellDiff stale = compareCells(shown, model, cells, cells, visible);
    std::printf("%s: %d of the %d cells on the display differ from the grid painted afresh\n", qPrintable(dir),
                stale.differing, stale.compared);
    for (const auto& w : stale.where) std::printf("  %s\n", w.c_str());
    int result = stale.differing ? 1 : 0;
    if (!other.isEmpty()) {
        const QImage otherModel = QImage(other + "/model.png").convertToFormat(QImage::Format_RGB32);
        const QImage otherShown = QImage(other + "/screen.png").convertToFormat(QImage::Format_RGB32);
        if (otherModel.size() != model.size()) {
            std::printf("%s and %s: pictures of different sizes\n", qPrintable(dir), qPrintable(other));
            return 2;
        }
        const auto otherCells = readCells(other + "/cells.txt");
        for (const auto& [name, a, b] :
             {std::tuple{"painted afresh", model, otherModel}, std::tuple{"as shown", shown, otherShown}}) {
            const CellDiff d = compareCells(a, b, cells, otherCells, visible.intersected(readVisible(other)));
            std::printf("%s against %s, %s: %d of %d cells differ, %d of them with the same grid content\n",
                        qPrintable(dir), qPrintable(other), name, d.differing, d.compared, d.differingWithSameModel);
            for (const auto& w : d.where) std::printf("  %s\n", w.c_str());
            if (d.differingWithSameModel) result = 1;
        }
    }
    return result;
}

}  // namespace
}  // namespace vexal::test

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--compare") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return vexal::test::compare(argv[2], argc >= 4 ? argv[3] : QString());
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
