#pragma once
// What the benchmarks that time a category share: a temporary folder of
// their own, the header settings of a one-category race on it, and the
// race with its ranking and an operator who answers every box at once.

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/boxes.h"
#include "common/clock.h"
#include "common/error_state.h"
#include "common/settings_store.h"
#include "common/texts.h"
#include "common/ui_port.h"
#include "racefiles/file_result.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_rec.h"
#include "racefiles/record_io.h"
#include "ranking/course_tables.h"
#include "ranking/course_view.h"
#include "ranking/ranking.h"
#include "ranking/text_columns.h"
#include "support/null_course_view.h"

namespace vexal {

// A race a benchmark cannot write is no race to measure: the write's failure
// ends the benchmark with its message.
inline void mustWrite(const FileStatus& st) {
    if (!st) throw std::runtime_error(st.message());
}

// A new folder under the system's temporary folder, named by the benchmark.
inline std::filesystem::path benchFolder(const std::string& tag) {
    static int serial = 0;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vexal-bench-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(dir);
    return dir;
}

// Run 1 of category 1 (bibs of bibList), one start trigger, hundredths,
// finish on C1; the caller adds its own channels and counts.
inline void oneCategoryRace(RaceSettings& s, const std::filesystem::path& dir, int raceType,
                            const std::string& bibList) {
    s.RaceFilePath = (dir / "race.cfg").string();
    s.RaceType = static_cast<std::int16_t>(raceType);
    s.NumCats = 1;
    s.CatsCreated = 1;
    s.CurRun = 1;
    s.StartTrigger = "Y";
    s.TimerLayout.FracLen = 2;
    s.ParaEvent = "0";
    s.ChannelCodes[kChanFinish] = "C1 ";
    s.Cats.assign(2, CategorySettings{});
    s.Cats[1].CatBibList = bibList;
    s.Cats[1].CatCodex = "NONE";
    s.CurCat[0] = 1;
}

// A racer as the import leaves him: bib, run-1 start position, category, name.
inline RacerRec benchRacer(int bib, int start, int category) {
    RacerRec r;
    r.Bib = rightText(std::to_string(bib), 4);
    r.Start1 = rightText(std::to_string(start), 3);
    r.Cat = rightText(std::to_string(category), 3);
    r.Name = fitText("Racer " + std::to_string(bib), 30);
    return r;
}

// The operator of a benchmark: every box answered at once, with its Yes
// button when `yes` is set and one is offered, otherwise with its cancel; a
// typed-answer box takes `typed` and Okay when it is set.
class BenchUi : public UiPort {
public:
    bool yes = false;
    std::string typed;
    int showButtonBox(const ButtonBoxRequest& request) override {
        if (yes)
            for (int k = 0; k < 4; ++k)
                if (request.captions[static_cast<size_t>(k)] == "&Yes") return k + 1;
        return 0;
    }
    InputBoxAnswer showInputBox(const InputBoxRequest&) override {
        if (typed.empty()) return {};
        return {1, typed};
    }
    std::optional<std::string> showListBox(const std::string&, const std::vector<std::string>&, int) override {
        return std::nullopt;
    }
    int showLongMessage(const std::vector<std::string>&) override { return 0; }
    bool boxOpen() const override { return false; }
    void showFlash(const FlashRequest&) override {}
    void hideFlash() override {}
    void showWarning(const std::string&) override {}
    void playSound(const std::string&) override {}
    void beep() override {}
};

class BenchSettings : public SettingsStore {
public:
    std::string getSetting(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const override {
        auto it = values_.find(section + "/" + key);
        return it == values_.end() ? defaultValue : it->second;
    }
    void saveSetting(const std::string& section, const std::string& key, const std::string& value) override {
        values_[section + "/" + key] = value;
    }

private:
    std::map<std::string, std::string> values_;
};

class BenchClock : public Clock {
public:
    LocalDateTime now() const override { return {2026, 12, 12, 10, 0, 0, 0}; }
    std::int64_t monotonicMs() const override { return 0; }
};

// A race in a temporary folder of its own (removed again at the end) with
// what its ranking works with. The caller fills in the race settings and
// writes the race and racer files, then opens the ranking.
struct BenchRace {
    std::filesystem::path dir;
    BenchUi ui;
    BenchSettings store;
    BenchClock clock;
    ErrorState errors;
    Texts texts{ui, store};
    Boxes boxes{ui, texts, errors};
    test::NullCourseView view;  // no timing screen and no live link
    RaceSettings s;
    CourseTables blue{Course::Blue};
    CourseTables red{Course::Red};
    std::unique_ptr<Ranking> ranking;

    explicit BenchRace(const std::string& tag) : dir(benchFolder(tag)) {}
    BenchRace(const BenchRace&) = delete;
    BenchRace& operator=(const BenchRace&) = delete;
    ~BenchRace() {
        ranking.reset();
        s.heldFiles.drop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void openRanking() { ranking = std::make_unique<Ranking>(RaceContext{s, boxes, texts, clock}, blue, red, view); }
};

}  // namespace vexal
