/*
 * Backs the tests with records on disk rather than mocked tables. Building the fixture fills the
 * settings, saves a header per category and one more for the race, and only then creates the
 * Ranking over those same settings, boxes, clock, course tables and view. A test then writes racer
 * records, drives the Ranking, and checks the outcome through the start and finish orders, the
 * records read back, or the calls the view collected.
 */
#pragma once
// A real race in a temporary folder for the ranking and course tests: a race
// file with its categories and a racer file with the racers written through
// the race-file routines, plus the objects a Ranking works with.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "ranking/course_tables.h"
#include "ranking/course_view.h"
#include "ranking/ranking.h"
#include "ranking/text_columns.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {

// Records what the ranking tells the timing screen and the live link.
class RecordingCourseView : public CourseView {
public:
    bool linkOpen = false;
    bool screenActive = false;
    // Filled in by the test, keyed by bib; a bib without an entry is reported as category 0.
    std::map<int, int> liveCategories;
    std::vector<std::string> headers;
    std::vector<std::pair<std::string, std::string>> courseHeaders;
    std::vector<int> liveCategoryFlags;
    std::vector<std::pair<int, int>> rosterLines;  // (line, bib)
    std::vector<std::pair<int, int>> standings;    // (category, bib)
    int liveChanges = 0;
    std::vector<std::pair<int, int>> falseStarts;

    bool timerLinkOpen() const override { return linkOpen; }
    bool timingActive() const override { return screenActive; }
    void writeCategoryHeaders(const std::string& text) override { headers.push_back(text); }
    void ShowCourseHeaders(const std::string& b, const std::string& r) override { courseHeaders.emplace_back(b, r); }
    int liveCategoryOf(int bib) const override {
        auto it = liveCategories.find(bib);
        return it == liveCategories.end() ? 0 : it->second;
    }
    void SetLiveCategory(int flag) override { liveCategoryFlags.push_back(flag); }
    void AddRosterLine(int line, int bib, int, const RacerRec&) override {
        if (line == 1) rosterLines.clear();
        rosterLines.emplace_back(line, bib);
    }
    void UpdateStandings(int category, int bib) override { standings.emplace_back(category, bib); }
    void setLiveChanged() override { ++liveChanges; }
    void LiveFalseStart(int section, int slot) override { falseStarts.emplace_back(section, slot); }
};

struct RacerSpec {
    // Only the bib is required. A start1 of 0 means no start position, and an empty name is
    // replaced when the record is made.
    RacerSpec(int bib_, int start1_ = 0, std::string name_ = {}, int cat_ = 1, std::string total_ = {},
              std::string stat1_ = {}, int finFlg_ = 0)
        : bib(bib_),
          start1(start1_),
          name(std::move(name_)),
          cat(cat_),
          total(std::move(total_)),
          stat1(std::move(stat1_)),
          finFlg(finFlg_) {}
    int bib;
    int start1;
    std::string name;
    int cat;
    std::string total;  // as stored
    std::string stat1;
    int finFlg;
};

inline std::string rightField(int value, int width) {
    return rightText(std::to_string(value), width);
}

// Numbers go in as right-aligned text, so bib 105 becomes " 105" in its four columns. Fields not
// set here keep the RacerRec defaults; a test that needs them changes the record and passes it to
// writeRecord.
inline RacerRec makeRacer(const RacerSpec& r) {
    RacerRec rec;
    rec.Bib = rightField(r.bib, 4);
    // Zero or less leaves the column blank instead of storing a "0" that would read as a position.
    rec.Start1 = r.start1 > 0 ? rightField(r.start1, 3) : "   ";
    rec.Cat = rightField(r.cat, 3);
    rec.Name = fitText(r.name.empty() ? "Racer " + std::to_string(r.bib) : r.name, 30);
    rec.Total = fitText(r.total, 9);
    rec.Stat1 = fitText(r.stat1, 3);
    rec.FinFlg = static_cast<std::int16_t>(r.finFlg);
    return rec;
}

// Member order matters: members are destroyed in reverse, so the Ranking goes first, while the
// objects it was given still exist, and the folder goes last.
class RaceFolder {
public:
    TempDir dir;
    ScriptedUi ui;
    MemorySettings store;
    ScriptedClock clock;
    ErrorState errors;
    Texts texts{ui, store};
    Boxes boxes{ui, texts, errors};
    RecordingCourseView view;
    RaceSettings s;
    CourseTables blue{Course::Blue};
    CourseTables red{Course::Red};
    // Held by pointer because it can be built only after the constructor body has filled and saved
    // the settings.
    std::unique_ptr<Ranking> ranking;

    // A race whose categories hold the given bib lists ("1-20", "30,31").
    explicit RaceFolder(const std::vector<std::string>& bibLists, const std::string& trigger = "Y", int curRun = 1) {
        s.RaceFilePath = dir.file("race.cfg");
        s.RaceType = 2;
        s.NumCats = static_cast<std::int16_t>(bibLists.size());
        s.CatsCreated = 1;
        s.CurRun = static_cast<std::int16_t>(curRun);
        s.StartTrigger = trigger;
        s.KeepDecimals = (trigger == "S" || trigger == "T") ? 3 : 2;
        s.FinishDelay = 0.3;
        s.TimerLayout.FracLen = 2;
        s.ParaEvent = "0";
        s.ChannelCodes[kChanStart] = "C0 ";
        s.ChannelCodes[kChanFinish] = "C1 ";
        // Categories count from 1, hence the extra entry: two bib lists give three entries, with
        // the lists in 1 and 2.
        s.Cats.assign(bibLists.size() + 1, CategorySettings{});
        for (size_t c = 1; c <= bibLists.size(); ++c) {
            s.Cats[c].CatBibList = bibLists[c - 1];
            s.Cats[c].CatCodex = "NONE";
            s.Cats[c].CatForerunner = "N";
        }
        {
            // The inner block ends this pass before the Ranking is built. With two categories
            // CurCat[0] runs 1, 2, then 0, and stays 0 for the test.
            FixtureWrites pass;
            for (size_t c = 1; c <= bibLists.size(); ++c) {
                s.CurCat[0] = static_cast<std::int16_t>(c);
                EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
            }
            s.CurCat[0] = 0;
            EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        }
        ranking = std::make_unique<Ranking>(s, boxes, clock, blue, red, view);
    }

    void useChannel(ChannelCode channel, const std::string& code) {
        s.ChannelCodes[static_cast<size_t>(channel)] = code;
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        // Must follow the assignment, so that the refresh meets the new code.
        ranking->refreshChannels();
    }

    void write(const RacerSpec& r) { writeRecord(r.bib, makeRacer(r)); }
    void writeRecord(int bib, const RacerRec& rec) {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(inPass([&] { return WriteRacerRec(s, bib, rec); }).ok());
    }
    // Many racers in one pass, as the import writes them.
    void writeAll(const std::vector<RacerSpec>& racers) {
        FixtureWrites pass;
        for (const RacerSpec& r : racers) ASSERT_TRUE(WriteRacerRec(s, r.bib, makeRacer(r)).ok());
    }
    RacerRec read(int bib) {
        // ASSERT cannot be used in a function returning a value, so a failed read is reported and
        // yields a default record.
        auto r = ReadRacerRec(s, bib);
        EXPECT_TRUE(r.ok()) << r.message();
        return r.ok() ? r.value() : RacerRec{};
    }

    // Bibs of the course's start list, in order.
    std::vector<int> startOrder(Course course) {
        std::vector<int> out;
        CourseTables& t = ranking->tables(course);
        for (int i = 1; i <= t.StartCount; ++i) {
            // The bib sits in the first four columns; stoi skips leading blanks but throws if no
            // digits follow.
            out.push_back(std::stoi(std::string(charColumns(t.StartList[static_cast<size_t>(i)], 1, 4))));
        }
        return out;
    }
    // Bibs of the finish rank table, row by row.
    std::vector<int> finishOrder(Course course) {
        std::vector<int> out;
        FinishRankTable& t = ranking->finishRanks(course);
        // Rows start at 1, so the bib in row r lands at index r - 1 of the result.
        for (int r = 1; r <= t.count; ++r) out.push_back(t.RCRBIB[static_cast<size_t>(r)]);
        return out;
    }
};

}  // namespace vexal::test
