#pragma once
// A race of three categories over scripted boxes and a temporary folder, for
// loading racers. Message boxes with a single Okay button answer themselves;
// only real questions take scripted answers.

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "exchange/racer_import.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {

using ImportUi = MessageAnsweringUi;

// The progress window of a load: where it was shown, and a Cancel pressed
// once it reaches a line.
struct ScriptedProgress : ImportProgress {
    std::vector<int> shown;
    int total = 0;
    int cancelAt = -1;  // no Cancel
    bool open = false;
    bool showProgress(int done, int of) override {
        shown.push_back(done);
        total = of;
        open = true;
        return cancelAt < 0 || done < cancelAt;
    }
    void closeProgress() override { open = false; }
};

// The program around a load from one file the operator picks, with no load
// wizard on screen and no live link to take a roster (it is refused and
// recorded if ever offered).
class OneFileImport final : public ImportServices {
public:
    explicit OneFileImport(std::string path) : path_(std::move(path)) {}
    std::vector<int> rosterOffered;
    std::optional<std::string> openFile(const std::string&, const std::string&, const std::string&) override {
        return path_;
    }
    bool transmitRoster(int category, LoadWizardWindow&) override {
        rosterOffered.push_back(category);
        return false;
    }

private:
    std::string path_;
};

// A load the test asks itself, with no load wizard on screen.
struct NoLoadWizard final : LoadWizardWindow {
    void setFormVisible(bool) override {}
};

// The program around the import: the file dialog answers with chosenFile,
// the live roster's offer and the wizard's window around it are recorded.
class ImportTest : public ::testing::Test, private ImportServices, private LoadWizardWindow {
protected:
    ImportUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    TempDir dir;
    RaceSettings race;
    std::string chosenFile;             // what the file dialog answers ("" = cancelled)
    bool dialogGivesEmptyName = false;  // "" is an empty name, not a cancel
    std::vector<std::string> dialogTitles;
    std::vector<std::string> dialogFilters;
    std::vector<std::string> dialogFolders;  // the folder each file dialog opened at
    ScriptedProgress progress;
    std::vector<int> rosterSent;    // the categories whose roster went to the live results
    bool rosterAnswer = true;       // whether the live link took it
    std::vector<bool> wizardShown;  // the wizard hidden (false) and shown again (true)
    RacerImport import{race, boxes, settings, services(), progress};

    ImportServices& services() { return *this; }
    // The window of the wizard the test's loads are asked from.
    LoadWizardWindow& wizardWindow() { return *this; }

    void SetUp() override {
        // A question that comes back after its Cancel (or an error box after
        // Ignore) would ask the scripted boxes for ever: the alarm ends the
        // test program instead of holding it.
        ::alarm(120);
        texts.LoadButtonTexts();
        race.RaceFilePath = dir.file("Spring.cfg");
        race.NumCats = 3;
        race.Cats.resize(4);
        race.cat(1) = {20, 0, 0, 0, "1-20", "NAT", "N"};
        race.cat(2) = {21, 100, 0, 0, "100-120", "FIS", "N"};
        race.cat(3) = {10, 0, 0, 0, "21-30", "NONE", "Y"};
        race.CurRun = 1;
        race.RacerLoadCols = {1, 40, 60, 3, 63, 3, 48, 5};
        // Racers already timed: their times must survive every load.
        for (int bib : {7, 100, 105})
            ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, bib, timed(bib)); }).ok());
    }

    void TearDown() override { ::alarm(0); }

    static RacerRec timed(int bib) {
        RacerRec r;
        r.Start1 = "  " + std::to_string(bib % 10);
        r.Name = PutField("", "Keep Me " + std::to_string(bib), 1, 30);
        r.S1Tod = 36000.5;
        r.F1Tod = 36085.84;
        r.E1Sec = "00085.34 ";
        r.Stat2 = "DNF";
        return r;
    }
    RacerRec racer(int bib) {
        auto r = ReadRacerRec(race, bib);
        EXPECT_TRUE(r.ok()) << r.message();
        return r.ok() ? *r : RacerRec();
    }
    std::string file(const std::string& name, const std::string& bytes) {
        TempDir::writeFile(dir.file(name), bytes);
        return dir.file(name);
    }
    // Loads category cat from the file in format; the format afterwards.
    int load(const std::string& path, int cat, int format, const ImportFieldEntries& entries = {}) {
        chosenFile = path;
        std::string folder = "c:\\";
        import.LoadRacers(folder, cat, format, entries, wizardWindow());
        return format;
    }
    // The identity fields of a record, as one comparable text.
    static std::string identity(const RacerRec& r) {
        return r.Name + "|" + r.Card + "|" + r.NatClb + "|" + r.Club + "|" + r.Birth + "|" + r.CatText + "|" +
               r.ParaClass + "|" + r.Factor;
    }

private:
    std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override {
        dialogTitles.push_back(title);
        dialogFilters.push_back(filter);
        dialogFolders.push_back(folder);
        if (chosenFile.empty() && !dialogGivesEmptyName) return std::nullopt;
        return chosenFile;
    }
    bool transmitRoster(int category, LoadWizardWindow&) override {
        rosterSent.push_back(category);
        return rosterAnswer;
    }
    void setFormVisible(bool shown) override { wizardShown.push_back(shown); }
};

// A line of fields joined by commas.
inline std::string csv(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i];
    return line;
}

}  // namespace vexal::test
