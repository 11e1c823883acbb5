#pragma once
// A ski cross race folder in a temporary directory: the qualification race,
// a sibling product's ladder input of 16 racers, scripted boxes and dialogs,
// and a SkiCross over them.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "fixture_paths.h"
#include "racefiles/race_settings.h"
#include "skicross/ladder_file.h"
#include "skicross/ski_cross.h"
#include "support/fixed_header.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {

// A box's text read as one line: the box breaks it where it fits.
inline std::string oneLine(const std::string& text) {
    std::string said;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r';
        if (!blank || (!said.empty() && said.back() != ' ')) said += blank ? ' ' : c;
    }
    return said;
}

// Writes a ladder input of a field of 8, 16 or 32 (first heats 13, 9 or 1):
// rank r has bib r + 10, seeded by the field's table, names "Racer <bib>",
// nation "SUI/GR", division "M".
inline void writeLadderInput(const std::string& path, int field) {
    std::vector<std::string> seeds;
    SeedLadderSlots(seeds, field, field == 8 ? "M08" : "M" + std::to_string(field));
    for (int rank = 1; rank <= field; ++rank) {
        const std::string id = seeds[static_cast<size_t>(rank)];
        const int heat = std::stoi(id.substr(2, 2)) + (field == 16 ? 8 : field == 8 ? 12 : 0);
        const int pos = std::stoi(id.substr(5, 1));
        LadderRecord r;
        r.Rank = std::to_string(rank);
        r.Bib = std::to_string(rank + 10);
        r.Place = "0";
        r.Colour = std::to_string(pos);
        r.StartSlot = id;
        EXPECT_TRUE(WriteLadderRecord(path, heat, pos, r));
        LadderRecord info;
        info.Name = "Racer " + std::to_string(rank + 10);
        info.Nation = "SUI/GR";
        info.Division = "M";
        EXPECT_TRUE(WriteLadderRecord(path, LadderInfoHeat, rank + 10, info));
    }
    const char* texts[] = {"Ski Federation", "SX TEST RACE", "MENS RACE",    "",   "12 Dec 2026", "Footer 1",
                           "Footer 2",       "Footer 3",     "Vexal 2.2.13", "M16"};
    for (int i = 0; i < 10; ++i) {
        LadderRecord t;
        t.Text = texts[i];
        EXPECT_TRUE(WriteLadderRecord(path, LadderTextHeat, i + 1, t));
    }
}
inline void writeSixteenInput(const std::string& path) {
    writeLadderInput(path, 16);
}

class RecordingConverter : public PdfConverter {
public:
    bool ok = true;
    std::string html, pdf;
    // The page as the converter was given it (it is not kept afterwards).
    std::string page;
    bool convert(const std::string& htmlPath, const std::string& pdfPath, std::string& error) override {
        html = htmlPath;
        pdf = pdfPath;
        page = TempDir::readFile(htmlPath);
        if (!ok) error = "converter ended with status 1";
        return ok;
    }
};

struct LadderFixture {
    TempDir dir;
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    RaceSettings race;
    RecordingConverter converter;
    std::deque<std::optional<std::string>> openAnswers, saveAnswers;
    std::vector<std::string> logLines, viewed, opened;
    // The converter the print-out goes through.
    PdfConverter* pdf = &converter;
    // The race's timing log held open, as run control holds it while timing.
    bool activityLogOpen = false;
    int activityQuestions = 0;
    // Scripts of a test; empty: nothing is made, no folder is picked, no
    // progress is shown.
    std::function<void()> createQualificationRace;
    std::function<std::string(const std::string& title, const std::string& pattern, const std::string& key)> pickFolder;
    std::function<void(int value, int maximum, int textNo)> showProgress;
    std::function<void()> closeProgress;

    // The program's side of the ladder, answered from the fixture.
    struct Ports : SkiCrossPorts {
        explicit Ports(LadderFixture& fixture) : f(fixture) {}
        LadderFixture& f;
        std::optional<std::string> openFile(const std::string&, const std::string&, const std::string&) override {
            return next(f.openAnswers);
        }
        std::optional<std::string> saveFile(const std::string&, const std::string&, const std::string&) override {
            return next(f.saveAnswers);
        }
        // The other qualification race comes from the same answers as any file.
        std::optional<std::string> openRaceFile(const std::string&, const std::string&, const std::string&) override {
            return next(f.openAnswers);
        }
        void refreshMenuState() override {}
        void createQualificationRace() override {
            if (f.createQualificationRace) f.createQualificationRace();
        }
        void viewReport(const std::string& path) override { f.viewed.push_back(path); }
        bool chooseActivityOutput() override {
            ++f.activityQuestions;
            return true;
        }
        bool activityOpen() override { return f.activityLogOpen; }
        void closeActivity() override { f.activityLogOpen = false; }
        void logLine(const std::string& l) override { f.logLines.push_back(l); }
        bool openFile2View(const std::string& path) override {
            f.opened.push_back(path);
            return true;
        }
        PdfConverter& converter() override { return *f.pdf; }
        std::string pickFolder(const std::string& title, const std::string& pattern, const std::string& key) override {
            return f.pickFolder ? f.pickFolder(title, pattern, key) : std::string();
        }
        void showProgress(int value, int maximum, int textNo) override {
            if (f.showProgress) f.showProgress(value, maximum, textNo);
        }
        void closeProgress() override {
            if (f.closeProgress) f.closeProgress();
        }
        static std::optional<std::string> next(std::deque<std::optional<std::string>>& answers) {
            if (answers.empty()) return std::nullopt;
            auto a = answers.front();
            answers.pop_front();
            return a;
        }
    } ports{*this};
    FixedHeader raceHeader;
    SkiCross sx;

    LadderFixture() : sx(race, boxes, settings, ports, raceHeader, VEXAL_FIXTURE_DIR "/../../resources") {
        race.Discipline = "SX";
        race.RaceFilePath = dir.file("MENQ.cfg");
        TempDir::writeFile(race.RaceFilePath, std::string(1280, ' '));
    }

    // Opens the Mens ladder of a 16-racer input as the race choice does;
    // names: bib -> name, in place of "Racer <bib>".
    std::string openSixteen(const std::map<int, std::string>& names = {}) { return openField(16, names); }
    // The same for a field of 8, 16 or 32.
    std::string openField(int field, const std::map<int, std::string>& names = {}) {
        const std::string input = dir.file(std::string(field < 10 ? "SXM0" : "SXM") + std::to_string(field) + ".Mrc");
        writeLadderInput(input, field);
        for (const auto& [bib, name] : names) {
            LadderRecord info;
            info.Name = name;
            info.Nation = "SUI/GR";
            info.Division = "M";
            EXPECT_TRUE(WriteLadderRecord(input, LadderInfoHeat, bib, info));
        }
        openAnswers.push_back(input);
        EXPECT_TRUE(sx.OpenQualificationRaces("OTHER Genders"));
        sx.ShowLadderScreen();
        sx.ShowLadder(false);
        return sx.MensLadderFile;
    }

    // Opens the Mens ladder of a 16-racer input, then the Ladies ladder of
    // another one as the race choice does for the other gender (the Ladies
    // race made beside the Mens race); the Ladies ladder is shown.
    std::string openLadiesSixteen() {
        openSixteen();
        const std::string ladiesRace = dir.file("LADQ.cfg");
        TempDir::writeFile(ladiesRace, std::string(1280, ' '));
        const std::string input = dir.file("SXF16.Frc");
        writeSixteenInput(input);
        openAnswers = {ladiesRace, input};
        ui.buttonAnswers = {1};  // Yes: different genders
        EXPECT_TRUE(sx.OpenQualificationRaces("Ladies"));
        sx.ShowLadder(true);
        EXPECT_TRUE(sx.LadiesActive);
        return sx.LadiesLadderFile;
    }

    // Enters a heat: places[i] is the result of the racer with bib bibs[i]:
    // "1".."4" a place, "DNS4" a DNS at place 4, "DNF4" closest to finish at 4.
    // The field of 16 with every racer placed, round by round: the
    // quarter-finals (heats 9 to 12), the semi-finals (13, 14) and the
    // finals (15, 16).
    void enterQuarterFinals() {
        enterHeat(9, {{18, "1"}, {11, "2"}, {26, "3"}, {19, "4"}});
        enterHeat(10, {{14, "1"}, {15, "2"}, {22, "3"}, {23, "4"}});
        enterHeat(11, {{13, "1"}, {16, "2"}, {21, "3"}, {24, "4"}});
        enterHeat(12, {{12, "1"}, {17, "2"}, {20, "3"}, {25, "4"}});
    }
    void enterSemiFinals() {
        enterHeat(13, {{15, "1"}, {11, "2"}, {14, "3"}, {18, "4"}});
        enterHeat(14, {{12, "1"}, {13, "2"}, {16, "3"}, {17, "4"}});
    }
    void enterFinals() {
        enterHeat(15, {{16, "1"}, {14, "2"}, {17, "3"}, {18, "4"}});
        enterHeat(16, {{13, "1"}, {11, "2"}, {15, "3"}, {12, "4"}});
    }
    // Every round of the field of 16 entered and processed, up to its
    // finals: the ladder complete.
    void raceSixteenToTheEnd() {
        enterQuarterFinals();
        sx.ProcessRound(2);
        enterSemiFinals();
        sx.ProcessRound(3);
        enterFinals();
        sx.ProcessRound(4);
        ASSERT_TRUE(sx.Mens.complete);
    }
    // The heat's results given through the entry panel and saved; unless
    // saved is false, the save must close the panel.
    void enterHeat(int heat, const std::vector<std::pair<int, std::string>>& results, bool saved = true) {
        sx.OpenHeat(heat);
        ASSERT_TRUE(sx.HeatEntryOpen) << heat;
        // Free every place first, then give each racer his.
        for (int r = 1; r <= 4; ++r) {
            sx.SelectedEntryRow = r;
            sx.ClearRow();
        }
        for (const auto& [bib, result] : results) {
            int row = 0;
            for (int r = 1; r <= 4; ++r)
                if (TrimStr(sx.entryRows[static_cast<size_t>(r)].bib) == std::to_string(bib)) row = r;
            ASSERT_NE(row, 0) << "bib " << bib << " not in heat " << heat;
            sx.SelectedEntryRow = row;
            const int place = result.back() - '0';
            const std::string kind = result.size() == 1 ? "POS" : result.substr(0, 3);
            ASSERT_TRUE(sx.ResultCommand(kind, place, kind != "POS")) << heat << " " << bib;
        }
        sx.SaveHeat();
        ASSERT_EQ(sx.HeatEntryOpen, !saved) << ui.lastBoxText();
    }

    std::string record(const std::string& file, int heat, int pos) {
        const std::string all = TempDir::readFile(file);
        const size_t at = static_cast<size_t>(ladderRecordNumber(heat, pos) - 1) * 56;
        return all.size() >= at + 56 ? all.substr(at, 56) : std::string();
    }
};

}  // namespace vexal::test
