#pragma once
// Parallel races over scripted boxes, on a real race file, racer file, race
// list and pairing file in a temporary folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "parallel/bracket.h"
#include "parallel/parallel_races.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "scripted_layout.h"
#include "scripted_parallel_side.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {

// Button answers: a box's buttons count from 1 in the order the code names
// its captions; 0 is the cancel button (which reads "&No" beside a lone
// "&Yes", and "&Yes" beside a lone "&No").
struct ParallelFixture {
    TempDir dir;
    ScriptedUi ui;
    MemorySettings settings;
    ScriptedClock clock;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    RaceSettings race;
    // The timing core's run lines, counted when emptied.
    struct CountedRunLines : RunLinesOwner {
        int cleared = 0;
        void clearRunLines() override { ++cleared; }
    } runLines;
    ScriptedParallelSide side;
    ScriptedLayout layoutForm;
    ParallelRaces par{race, boxes, clock, runLines, side, side, layoutForm};

    explicit ParallelFixture(int dualType = 2) {
        texts.LoadButtonTexts();
        texts.LoadMsgTable();
        race.RaceFilePath = dir.file("PAR.cfg");
        race.RaceType = 3;
        race.DualType = static_cast<std::int16_t>(dualType);
        race.ParRound = static_cast<std::int16_t>(dualType - 2);
        race.StartTrigger = "S";
        FixtureWrites pass;
        EXPECT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        EXPECT_TRUE(WriteRacerRec(race, 999, RacerRec{}).ok());
    }

    void buttons(std::initializer_list<int> answers) {
        for (int a : answers) ui.buttonAnswers.push_back(a);
    }
    void typed(std::initializer_list<const char*> answers) {
        for (const char* a : answers) ui.inputAnswers.push_back(InputBoxAnswer{1, a});
    }
    std::string text(int id) const { return texts.ResText(id); }
    int shownWith(const std::string& words) const {
        int n = 0;
        for (const auto& b : ui.shown)
            if (b.text.find(words) != std::string::npos) ++n;
        return n;
    }
    bool scriptUsedUp() const { return ui.buttonAnswers.empty() && ui.inputAnswers.empty(); }

    RacerRec racer(int bib) const {
        auto r = ReadRacerRec(race, bib);
        EXPECT_TRUE(r.ok()) << r.message();
        return r.ok() ? *r : RacerRec{};
    }
    void setResult(int bib, const std::string& total, const std::string& stat1 = "   ",
                   const std::string& stat2 = "   ") {
        RacerRec r = racer(bib);
        r.Total = rec::fitText(total, 9);
        r.Stat1 = rec::fitText(stat1, 3);
        r.Stat2 = rec::fitText(stat2, 3);
        r.E1Sec = rec::fitText("00030.00", 9);
        FixtureWrites pass;
        ASSERT_TRUE(WriteRacerRec(race, bib, r).ok());
    }
    // The race file as stored: header and category c.
    RaceSettings stored(int cat = 0) const {
        RaceSettings s;
        s.RaceFilePath = race.RaceFilePath;
        {
            auto l = LoadRaceHdr(s, cat, Course::Blue, 36000);
            EXPECT_TRUE(l.ok()) << l.message();
        }
        return s;
    }
    // The race list as stored, one line a race, without line ends.
    std::vector<std::string> raceListLines() const {
        std::string all = TempDir::readFile(raceListPath(race.RaceFilePath));
        std::vector<std::string> lines;
        std::size_t pos = 0;
        while (pos < all.size()) {
            std::size_t end = all.find("\r\n", pos);
            lines.push_back(all.substr(pos, end - pos));
            pos = end == std::string::npos ? all.size() : end + 2;
        }
        return lines;
    }
};

// Bibs 1..n, as the start table of a bracket of n racers.
inline std::vector<int> bibsUpTo(int n, int pad = 0) {
    std::vector<int> bibs;
    for (int p = 1; p <= n; ++p) bibs.push_back(p + pad);
    return bibs;
}

// Bracket races of n racers each, bibs equal to start positions plus the
// race's pad, set up as the operator does it, then timed through run 2.
struct BracketRace {
    const char* name;
    int racers;
    int pad = 0;
};
inline void setUpBrackets(ParallelFixture& f, const std::vector<BracketRace>& races) {
    for (const BracketRace& r : races) {
        f.ui.inputAnswers.push_back(InputBoxAnswer{1, r.name});
        f.ui.inputAnswers.push_back(InputBoxAnswer{1, std::to_string(r.racers)});
        if (r.pad) {
            f.buttons({2});
            f.ui.inputAnswers.push_back(InputBoxAnswer{1, std::to_string(r.pad)});
        } else {
            f.buttons({1});
        }
        f.buttons({1});
    }
    for (std::size_t k = 0; k < races.size(); ++k) f.buttons({0});
    int count = static_cast<int>(races.size());
    ASSERT_EQ(f.par.SetupParallelRace(count), 0);
    ASSERT_TRUE(f.scriptUsedUp());
    f.race.CurRun = 2;
    ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
}

}  // namespace vexal::test
