#pragma once
// The EET calculator's tests over a real race: the editor's race (race and
// racer files in a temporary folder, 30 racers of category 1 starting in bib
// order), the utility reports' frame the calculator asks and lists through,
// a report writer and the reports the viewer was asked to show.

#include <optional>
#include <string>
#include <vector>

#include "common/page_writer.h"
#include "editing/editor_race.h"
#include "editing/eet_calculator.h"
#include "reports/report_frame.h"
#include "support/fixed_header.h"
#include "support/memory_settings.h"
#include "support/recorded_report_windows.h"

namespace vexal::test {

// The backup timer's run file as the operator gives it: the discipline and
// gender typed ("" cancels) and the file's lines (nothing: no file chosen).
struct ScriptedBackupFile final : EetCalculatorHooks {
    std::string discGender;
    std::optional<std::vector<std::string>> lines;
    int filesAsked = 0;
    std::string askDiscGender() override { return discGender; }
    std::optional<std::vector<std::string>> secondaryFileLines() override {
        ++filesAsked;
        return lines;
    }
};

// The calculator's window is not on screen in these tests: nothing leaves it.
inline void noWindow() {}

struct EetRig {
    EditorRace race;
    RaceSettings& settingsOfRace = race.rig.race;
    MemorySettings settings;
    FixedHeader raceHeader;
    ReportWriter writer{settings, [] { return true; }, raceHeader};
    RecordedReportWindows windows;
    UtilityReports util{race.rig.race, race.rig.boxes, race.clock, writer, windows};
    std::vector<std::string>& viewed = windows.viewed;
    ScriptedBackupFile backup;

    EetRig() {
        // The racers counted, as loading them leaves the category.
        settingsOfRace.cat(1).CatRacers = 30;
    }

    // Run 1 electronically for every racer but the one whose timing failed:
    // 60 s plus his bib in hundredths.
    void run1Finished(int failed) {
        for (int bib = 1; bib <= 30; ++bib)
            if (bib != failed) race.finished(bib, 36000 + 30 * bib, 36000 + 30 * bib + 60 + bib / 100.0);
    }

    // Blanks one text field of a racer's record.
    void blank(int bib, std::string RacerRec::*field) {
        RacerRec r = race.racer(bib);
        r.*field = std::string((r.*field).size(), ' ');
        race.write(bib, r);
    }

    // The opening's answers: the report's race title, the category, "correct"
    // and the kind of calculation (1 hand, 2 backup timer), then the racer's bib.
    void answerOpening(const std::string& category, int kind, const std::string& bib) {
        race.ui.inputAnswers = {InputBoxAnswer{1, "Club Race"}, InputBoxAnswer{1, category}, InputBoxAnswer{1, bib}};
        race.ui.buttonAnswers = {1, kind};
    }

    std::string reportPath(const char* ext) const { return race.dir.file("race." + std::string(ext)); }
};

}  // namespace vexal::test
