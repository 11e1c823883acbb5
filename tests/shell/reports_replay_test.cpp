// The utility reports of a race timed by the replay from Timy lines, with
// two intermediates and a DNF: the analysis of competitors and the finish order report, byte for
// byte against their golden files (pages, headers, footers and form feeds).
// VEXAL_UPDATE_GOLDEN=1 writes the files anew.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/error_state.h"
#include "common/texts.h"
#include "fixture_paths.h"
#include "reports/competitor_analysis.h"
#include "reports/finish_order.h"
#include "reports/report_ports.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

void expectGolden(const std::string& name, const std::string& bytes) {
    const std::string path = std::string(VEXAL_FIXTURE_DIR) + "/../reports/golden/" + name;
    if (std::getenv("VEXAL_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << bytes;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << path;
    std::ostringstream want;
    want << in.rdbuf();
    EXPECT_TRUE(bytes == want.str()) << name << ", as written now:\n" << bytes;
}

struct ReplayedRace : ReportPorts {
    std::string raceFile;

    ReplayedRace() {
        texts.LoadButtonTexts();
        texts.LoadMsgTable();
        writer.ProgramName = "Vexal";
        writer.VersionText = " 2.2.13";
        raceFile = writeRace(dir, RaceSpec{8, 2, 2});
        TimerSimulator timy("Timy");
        std::string lines;
        struct Event {
            std::int64_t at;
            std::string text;
        };
        std::vector<Event> events;
        for (int bib = 1; bib <= 8; ++bib) {
            const std::int64_t start = tod(10, 1, 0) + (bib - 1) * 30 * 100000LL;
            const std::int64_t pace = 100000LL + ((bib * 37) % 11) * 1700LL;  // per second of a run
            events.push_back({start, timy.pulseText("C0", start)});
            events.push_back({start + 15 * pace, timy.pulseText("C5", start + 15 * pace)});
            if (bib == 3) {
                events.push_back({start + 16 * pace, "#F9 3"});
                continue;
            }
            events.push_back({start + 31 * pace, timy.pulseText("C6", start + 31 * pace)});
            events.push_back({start + 47 * pace, timy.pulseText("C1", start + 47 * pace)});
        }
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
        for (const auto& e : events) lines += e.text + "\r\n";
        TempDir::writeFile(dir.file("lines.txt"), lines);
        std::ostringstream out, err;
        EXPECT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0) << err.str();
        race.RaceFilePath = raceFile;
        EXPECT_TRUE(LoadRaceHdr(race, 0, Course::Blue, 36000).ok());
    }
};

TEST(ReportsOfAReplayedRace, AnalysisOfCompetitors) {
    ReplayedRace r;
    CompetitorAnalysis analysis(r.util);
    // Category 1, no other; analyse; limits 14 and 17; Finish the
    // statistics; RANK; go on; the title; no copy.
    r.ui.inputAnswers = {InputBoxAnswer{1, "1"}, InputBoxAnswer{1, "14"}, InputBoxAnswer{1, "17"},
                         InputBoxAnswer{1, "Giant Slalom Men"}};
    r.ui.buttonAnswers = {1, 1, 2, 1, 1};
    r.ui.longMessageAnswers = {1};
    ASSERT_TRUE(analysis.AnalyzeCompetitors());
    EXPECT_EQ(r.writer.ReportPath, r.dir.file("race_Analysis Cat 1 R1.RTF"));
    expectGolden("analysis.RTF", TempDir::readFile(r.writer.ReportPath));
}

TEST(ReportsOfAReplayedRace, FinishOrder) {
    ReplayedRace r;
    FinishOrder report(r.util);
    // The title, category 1, no other; the total; bib pads kept; no copy.
    r.ui.inputAnswers = {InputBoxAnswer{1, "Giant Slalom Men"}, InputBoxAnswer{1, "1"}};
    r.ui.buttonAnswers = {1, 2, 0, 1};
    report.FinishOrderReport();
    expectGolden("finish_order.RTF", TempDir::readFile(r.writer.ReportPath));
}

}  // namespace
}  // namespace vexal::test
