// Run 2 in the program, end to end: run 1 of a race timed by the replay from
// Timy lines (with a DNF, a DNS, a tie and a racer disqualified afterwards),
// then "Time Race" starts run 2 through run control and the run-2 questions
// (the plan shown on the main menu while it is confirmed), and run 2 is
// timed by the replay again: start order, totals, ranks, best lists and the
// timing log's run-2 and total lines, racers out of run 1 included.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "common/time_routines.h"
#include "exchange/import_fixture.h"
#include "exchange/racer_import.h"
#include "ranking/best_lists.h"
#include "ranking/ranking.h"
#include "ranking/run2_order.h"
#include "ranking/time_arithmetic.h"
#include "shell/parallel_forms_alone.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/setup_workflow.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"
#include "support/fixture_pass.h"
#include "support/named_ports.h"
#include "support/null_course_view.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

// The main window with the plan list of the main menu.
constexpr int kRacers = 12;
constexpr int kDnf = 5, kDns = 8, kDsq = 11;

// Run-1 times in hundredths; 0 for the racers out of run 1. Bibs 3 and 10 tie.
const std::map<int, int> kRun1 = {{1, 6123}, {2, 6050}, {3, 6207}, {4, 5988},  {5, 0},     {6, 6340},
                                  {7, 6002}, {8, 0},    {9, 6190}, {10, 6207}, {11, 6075}, {12, 6411}};

struct Event {
    std::int64_t at;
    std::string text;
};

std::string linesFile(std::vector<Event> events) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    std::string file;
    for (const auto& e : events) file += e.text + "\r\n";
    return file;
}

std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> out;
    std::istringstream in(bytes);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

struct Run2Program : ShellFixture {
    ScriptedDialogs dialogs;
    std::unique_ptr<TimingWorkflow> timing;
    std::unique_ptr<RaceWorkflow> races;
    std::unique_ptr<SetupWorkflow> setup;
    TimerSimulator timy{"Timy"};
    std::string raceFile;

    Run2Program() {
        englishChosen();
        EXPECT_EQ(app->Main(), StartupResult::Running);
        timing = std::make_unique<TimingWorkflow>(*app, screen, pause);
        races = std::make_unique<RaceWorkflow>(
            *app, dialogs, timing->core,
            RaceChoiceSteps{[this](NewRaceFiles& made) { return setup->setup.NewRace(made); },
                            [](const std::string&) { return false; }},
            parallelFormsAlone(), layoutFormAlone(), portsByTheirNames());
        services.races = races.get();
        setup = std::make_unique<SetupWorkflow>(*app, *races, setupWindowsAlone());
        services.setup = setup.get();
        raceFile = writeRace(dir, RaceSpec{kRacers});
    }

    RaceSettings stored(int c = 0) const {
        RaceSettings s;
        s.RaceFilePath = raceFile;
        EXPECT_TRUE(LoadRaceHdr(s, c, Course::Blue, 36000).ok());
        return s;
    }
    RacerRec racer(int bib) const { return ReadRacerRec(stored(), bib).value(); }
    void replay(const std::vector<Event>& events) {
        TempDir::writeFile(dir.file("lines.txt"), linesFile(events));
        std::ostringstream out, err;
        ASSERT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0) << err.str();
    }
};

TEST(RunTwo, FromATimedRunOneThroughTheQuestionsToATimedRunTwo) {
    Run2Program p;

    // Run 1: a start every 30 s, bib 5 out on course, bib 8 not at the start.
    std::vector<Event> run1;
    for (int bib = 1; bib <= kRacers; ++bib) {
        const std::int64_t start = tod(10, 1, 0) + (bib - 1) * 30 * 100000LL;
        if (bib == kDns) {
            run1.push_back({start, "#F4 8"});
            continue;
        }
        run1.push_back({start, p.timy.pulseText("C0", start)});
        if (bib == kDnf)
            run1.push_back({start + 1, "#F9 5"});
        else
            run1.push_back({start + kRun1.at(bib) * 1000LL, p.timy.pulseText("C1", start + kRun1.at(bib) * 1000LL)});
    }
    ASSERT_NO_FATAL_FAILURE(p.replay(run1));
    ASSERT_EQ(TrimStr(p.racer(kDnf).Stat1), "DNF");
    ASSERT_EQ(TrimStr(p.racer(kDns).Stat1), "DNS");
    ASSERT_EQ(p.racer(3).E1Sec, "00062.07 ");
    // The operator disqualifies bib 11 after the run.
    RacerRec dsq = p.racer(kDsq);
    dsq.Stat1 = "DSQ";
    ASSERT_TRUE(inPass([&] { return WriteRacerRec(p.stored(), kDsq, dsq); }).ok());

    // Time Race: run 2 with the run-1 finish order, the 5 fastest reversed,
    // the racers out of run 1 taken along, the plan confirmed twice.
    p.app->race.RaceFilePath = p.raceFile;
    ASSERT_TRUE(LoadRaceHdr(p.app->race, 0, Course::Blue, 36000).ok());
    // Continue run 1: No. New run 2: Yes. A copy: No. No going back, the
    // DSQs are done: Yes (the lone No's other answer).
    p.ui.buttonAnswers = {1, 1, 2, 0, 0};
    // All categories in finish order, the same number reversed: Yes, Yes;
    // how many: 5; the non-finishers: Yes; correct, last chance: Yes.
    for (int a : {2, 2, 1, 0, 0}) p.ui.buttonAnswers.push_back(a);
    p.ui.inputAnswers = {InputBoxAnswer{1, "5"}};
    ASSERT_TRUE(p.races->runs.ChooseRun()) << p.ui.lastBoxText();
    EXPECT_TRUE(p.ui.buttonAnswers.empty());
    p.races->runs.closeTimingLog();
    ASSERT_EQ(p.view.plans.size(), 1u);
    EXPECT_EQ(p.view.plans[0],
              (std::vector<std::string>{"CATEGORY 1 'RUN 2' has 'RUN 1'  FINISH ORDER with 5 RACERS REVERSED including "
                                        "'RUN 1' (DNSs, DNFs, NPS and DSQs)"}));
    EXPECT_EQ(p.view.plansHidden, 1);
    EXPECT_EQ(p.stored().CurRun, 2);
    EXPECT_FALSE(std::filesystem::exists(catFilePath(p.raceFile)));

    // The operator picks category 1 and its first racer for the gate.
    {
        RaceSettings s = p.stored(1);
        s.NextStartPos[0] = 1;
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }

    // Run 2: in finish order the fastest five reversed (4 7 2 1 9 becomes
    // 9 1 2 7 4), the tie 3/10 with the later starter first, then the racers
    // out of run 1 on the status time, again the later run-1 starter first.
    const std::vector<int> order = {9, 1, 2, 7, 4, 10, 3, 6, 12, 11, 8, 5};
    std::map<int, int> run2;  // hundredths
    std::vector<Event> events;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int bib = order[i];
        run2[bib] = 5800 + static_cast<int>((bib * 53) % 400);
        const std::int64_t start = tod(11, 0, 0) + static_cast<std::int64_t>(i) * 30 * 100000LL;
        events.push_back({start, p.timy.pulseText("C0", start)});
        events.push_back({start + run2[bib] * 1000LL, p.timy.pulseText("C1", start + run2[bib] * 1000LL)});
    }
    ASSERT_NO_FATAL_FAILURE(p.replay(events));

    for (std::size_t i = 0; i < order.size(); ++i) {
        const int bib = order[i];
        const RacerRec r = p.racer(bib);
        SCOPED_TRACE(bib);
        EXPECT_EQ(TrimStr(r.Start2), std::to_string(i + 1));
        EXPECT_EQ(r.E2Sec, fitText(secondsText(run2[bib] / 100.0, 2), 9));
        // A racer out of run 1 counts run 1 as the hour of the status time.
        const int run1 = kRun1.at(bib) > 0 && bib != kDsq ? kRun1.at(bib) : 360000;
        EXPECT_EQ(r.Total, fitText(secondsText((run1 + run2[bib]) / 100.0, 2), 9));
        EXPECT_EQ(r.TotalKey, fitText(secondsText(std::min(run1, run2[bib]) / 100.0, 2), 9));
        EXPECT_EQ(r.FinFlg, 2);
    }
    // Ranks by total, the best-of lists: run-2 times and totals.
    std::vector<int> byTotal = order;
    auto total = [&](int bib) { return (kRun1.at(bib) > 0 && bib != kDsq ? kRun1.at(bib) : 360000) + run2[bib]; };
    std::stable_sort(byTotal.begin(), byTotal.end(), [&](int a, int b) { return total(a) < total(b); });
    ScriptedUi ui;
    MemorySettings store;
    ScriptedClock clock;
    ErrorState errors;
    Texts texts{ui, store};
    Boxes boxes{ui, texts, errors};
    NullCourseView view;
    CourseTables blue{Course::Blue}, red{Course::Red};
    RaceSettings s = p.stored();
    Ranking ranking(s, boxes, clock, blue, red, view);
    ranking.BuildRunList(Course::Blue, 1, 0);
    const FinishRankTable& ranks = ranking.finishRanks(Course::Blue);
    ASSERT_EQ(ranks.count, kRacers);
    for (std::size_t i = 0; i < byTotal.size(); ++i) EXPECT_EQ(ranks.RCRBIB[i + 1], byTotal[i]) << "rank " << i + 1;
    std::vector<int> byRun2 = order;
    std::stable_sort(byRun2.begin(), byRun2.end(), [&](int a, int b) { return run2[a] < run2[b]; });
    const BestTimes& lists = s.best(Course::Blue);
    for (int k = 1; k <= kRacers; ++k) {
        EXPECT_EQ(secondsText(lists.BestTime[static_cast<std::size_t>(k)], 2),
                  secondsText(run2[byRun2[k - 1]] / 100.0, 2));
        EXPECT_EQ(secondsText(lists.TopTime[static_cast<std::size_t>(k)], 2),
                  secondsText(total(byTotal[k - 1]) / 100.0, 2));
    }

    // The timing log: each run-2 finisher's run-1 line (his time, or his
    // run-1 status), run-2 line and total line.
    const auto log = splitLines(TempDir::readFile(timingLogPath(p.raceFile)));
    for (const int bib : order) {
        SCOPED_TRACE(bib);
        const std::string run1Text = bib == kDnf   ? "DNF"
                                     : bib == kDns ? "DNS"
                                     : bib == kDsq ? "DSQ"
                                                   : SecsToMinSec(kRun1.at(bib) / 100.0, 2);
        const std::string run1Line = std::to_string(bib) + " -- Run 1 Time: " + run1Text;
        // Run 1 wrote the same line for its finishers: run 2's is the last.
        const auto last =
            std::find_if(log.rbegin(), log.rend(), [&](const std::string& l) { return TrimStr(l) == run1Line; });
        ASSERT_NE(last, log.rend()) << run1Line;
        const auto at = std::prev(last.base());
        ASSERT_LT(at + 2, log.end());
        EXPECT_EQ(TrimStr(*(at + 1)), "Run 2 Time: " + SecsToMinSec(run2[bib] / 100.0, 2));
        EXPECT_EQ(TrimStr(*(at + 2)), "Total Time: " + SecsToTime(total(bib) / 100.0, 2, 0));
    }
}

// Racers loaded from a comma-separated file before run 1, run 1 timed, then
// run 2 in the run-1 start order: the racers start run 2 in their run-1 start
// positions as numbers (1, 2, ..., 9, 10, 11, 12), and every start pulse of
// run 2 goes to the racer in that place.
TEST(RunTwo, InRunOneStartOrderAfterTheRacersCameFromACommaSeparatedFile) {
    Run2Program p;
    {
        std::string csvText;
        for (int bib = 1; bib <= kRacers; ++bib)
            csvText += std::to_string(bib) + ",Skier " + std::to_string(bib) + "\r\n";
        TempDir::writeFile(p.dir.file("racers.csv"), csvText);
        RaceSettings s = p.stored(1);
        OneFileImport services(p.dir.file("racers.csv"));
        ScriptedProgress progress;
        RacerImport import(s, p.app->boxes, p.settings, services, progress);
        std::string folder = p.dir.path().string();
        int format = importformat::Comma;
        NoLoadWizard noWizard;
        import.LoadRacers(folder, 1, format, {"2", "1"}, noWizard);
        ASSERT_EQ(import.loadedCount(), kRacers) << p.ui.lastBoxText();
    }
    // Every writer of a start position right-aligns it.
    EXPECT_EQ(p.racer(10).Start1, " 10");
    EXPECT_EQ(p.racer(9).Start1, "  9");
    EXPECT_EQ(TrimStr(p.racer(10).Name), "Skier 10");

    std::vector<Event> run1;
    for (int bib = 1; bib <= kRacers; ++bib) {
        const std::int64_t start = tod(10, 1, 0) + (bib - 1) * 30 * 100000LL;
        const std::int64_t finish = start + (6000 + bib * 7) * 1000LL;
        run1.push_back({start, p.timy.pulseText("C0", start)});
        run1.push_back({finish, p.timy.pulseText("C1", finish)});
    }
    ASSERT_NO_FATAL_FAILURE(p.replay(run1));

    p.app->race.RaceFilePath = p.raceFile;
    ASSERT_TRUE(LoadRaceHdr(p.app->race, 0, Course::Blue, 36000).ok());
    p.ui.buttonAnswers = {1, 1, 2, 0, 0};
    // Finish order: No. Start order: Yes. Inverted for all: No, for each
    // category: No. The racers out of run 1: No. Correct: Yes. Last chance: Yes.
    for (int a : {1, 1, 2, 2, 2, 0, 0}) p.ui.buttonAnswers.push_back(a);
    ASSERT_TRUE(p.races->runs.ChooseRun()) << p.ui.lastBoxText();
    EXPECT_TRUE(p.ui.buttonAnswers.empty());
    p.races->runs.closeTimingLog();
    ASSERT_EQ(p.view.plans.size(), 1u);
    EXPECT_NE(p.view.plans[0][0].find("START ORDER"), std::string::npos) << p.view.plans[0][0];
    {
        RaceSettings s = p.stored(1);
        s.NextStartPos[0] = 1;
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }

    // Run 2 from the timer: the n-th start and finish are racer n's.
    std::vector<Event> run2;
    for (int bib = 1; bib <= kRacers; ++bib) {
        const std::int64_t start = tod(11, 0, 0) + (bib - 1) * 30 * 100000LL;
        const std::int64_t finish = start + (5900 + bib) * 1000LL;
        run2.push_back({start, p.timy.pulseText("C0", start)});
        run2.push_back({finish, p.timy.pulseText("C1", finish)});
    }
    ASSERT_NO_FATAL_FAILURE(p.replay(run2));
    for (int bib = 1; bib <= kRacers; ++bib) {
        SCOPED_TRACE(bib);
        EXPECT_EQ(p.racer(bib).Start2, rightText(std::to_string(bib), 3));
        EXPECT_EQ(p.racer(bib).E2Sec, fitText(secondsText((5900 + bib) / 100.0, 2), 9));
        EXPECT_EQ(p.racer(bib).Total, fitText(secondsText((6000 + bib * 7 + 5900 + bib) / 100.0, 2), 9));
    }
}

}  // namespace
}  // namespace vexal::test
