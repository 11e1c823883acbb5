#pragma once
// The lower part of each course panel, repainted every tick: the newest
// finishers with their run, total and rank, coloured by how the run compares
// with the course's best times and the expected time on course, and the
// finish pulses waiting on the course's stack. Row 1 also sounds the alarm
// for an implausibly short run and tells the board and live output who the
// newest finisher is.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "common/texts.h"
#include "courses/course.h"
#include "courses/course_operations.h"
#include "courses/pulse_ports.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_rec.h"
#include "timing/pulse_stacks.h"
#include "timing/row_bib_texts.h"
#include "timing/screen_layout.h"
#include "timing/timing_grid.h"

namespace vexal {

class Ranking;

// Base colours of finish rows 1..3 and the best-time colours 1..3.
inline constexpr std::array<Colour, 4> kFinishRowColour{0, colour::LightCyan, colour::TitleBlue, colour::LightViolet};
inline constexpr std::array<Colour, 4> kBestColour{0, colour::LightGreen, colour::LightYellow, colour::LightOrange};

// What finish row 1 worked out about a course's newest finisher.
struct NewestFinisher {
    bool found = false;      // false: the finish list is empty
    int bib = 0;             // record number
    std::string bibText;     // trimmed first 4 characters of the racer text
    std::string displayBib;  // as the board shows it
    int category = 0;        // of his record
    std::string rankText;    // his rank without blanks; "" when none was worked out
    std::string runText;     // trimmed run text of his entry
    // His record as the racer file holds it this tick, read when first
    // asked for (only the boards and the live link want it, and not on
    // every tick); a blank record for a bib outside 1..kMaxBib.
    const RacerRec& racer() const;

    const Ranking* ranking = nullptr;  // reads the record

    // Back to a finisher not found, his record not yet read.
    void clear() {
        found = false;
        bib = 0;
        bibText.clear();
        displayBib.clear();
        category = 0;
        rankText.clear();
        runText.clear();
        ranking = nullptr;
        record_.reset();
    }

private:
    mutable std::optional<RacerRec> record_;
};

struct FinishRowParts {
    RaceSettings& race;
    Texts& texts;
    TimingGrid& grid;
    const ScreenRows& rows;
    Ranking& ranking;
    PulseLoopState& loop;
    CourseOps& ops;
    const PulseStacks& stacks;
    // The bib texts of the racers on the screen, kept between ticks.
    RowBibTexts& bibs;
    // The too-short finish alarm's sound.
    TimingDesk& desk;
};

class FinishRows {
public:
    explicit FinishRows(FinishRowParts parts) : p_(std::move(parts)) {}

    // Paints finish row r (1..3) of the course. Row 1 fills newest.
    void paintRow(Course course, int r, NewestFinisher* newest = nullptr);
    // Paints the course's unassigned pulse title and rows.
    void paintPulseRows(Course course);

private:
    // The last few things worked out, whatever their row (a finisher's
    // texts move down a row when the next one finishes): the oldest gives
    // its place to the next one.
    template <typename T, std::size_t N>
    struct Recent {
        std::array<T, N> kept{};
        std::size_t next = 0;
        // The one kept that matches, or null.
        template <typename Match>
        const T* find(const Match& matches) const {
            for (const T& k : kept)
                if (matches(k)) return &k;
            return nullptr;
        }
        T& take() {
            T& k = kept[next];
            next = (next + 1) % N;
            return k;
        }
    };
    // A total text of a finish row cell: worked out again only when what it
    // is worked out from has changed since the last tick.
    const std::string& total(Course course, int r, int cell, const char* kind, const std::string& first,
                             const std::string& second);
    struct TotalMemo {
        std::string kind, first, second, trigger, text;
        int decimals = -1;
        bool known = false;
        bool holds(const char* k, const std::string& f, const std::string& s, const std::string& t, int d) const {
            return known && decimals == d && sameText(first, f) && sameText(second, s) && sameText(trigger, t) &&
                   sameText(kind, k);
        }
    };
    std::array<std::array<std::array<TotalMemo, 7>, 4>, 2> totals_;
    // The totals last worked out on each course.
    std::array<Recent<TotalMemo, 12>, 2> recentTotals_;
    // What each row's cells and each course's pulse rows were last written with.
    std::array<std::array<std::array<KeptLabel, 7>, 4>, 2> rowLabels_;
    std::array<std::array<KeptLabel, 8>, 2> pulseLabels_;
    // What a finish row showed of its entry, worked out again only when the
    // entry changed.
    struct RowMemo {
        bool known = false;
        unsigned long long generation = 0;  // of the bib texts
        std::string racerText, runText, speed;
        bool hasRacer = false;
        std::string bibText;  // trimmed bib field
        int bib = 0;
        RowBibTexts::Entry shown;
        std::int64_t runUnits = 0;
        bool noRun = false;
        std::string runShown;            // trimmed run text
        std::string speedShown;          // trimmed finish speed
        unsigned long long version = 0;  // counts the entries worked out
    };
    // What a row's time cells were last written from.
    struct TimeCellsKey {
        bool known = false;
        std::uint64_t generation = 0, layout = 0;
        unsigned long long entry = 0;  // RowMemo::version
        int run = 0, decimals = 0;
        Colour fore = 0, back = 0;
        bool speedCell = false;
        std::string trigger, run1Text;
    };
    std::array<std::array<TimeCellsKey, 4>, 2> timeCells_;
    const RowMemo& memo(Course course, int r, const OnCourseEntry& e);
    std::array<std::array<RowMemo, 4>, 2> memos_;
    // The run texts last read on each course: a run's time in units,
    // whether it took place, and its trimmed text.
    struct RunRead {
        bool known = false;
        std::string runText, runShown;
        std::int64_t runUnits = 0;
        bool noRun = false;
    };
    std::array<Recent<RunRead, 6>, 2> recentRuns_;
    // A row's title in the screen's language, kept once found (a missing
    // text is asked for, and reported, on every tick as before).
    struct TitleText {
        bool known = false;
        int language = 0;
        std::string text;
    };
    const std::string& titleText(TitleText& kept, int id);
    std::array<TitleText, 4> rowTitles_;
    std::array<TitleText, 2> pulseTitles_;
    // A row's rank title ("RNK 12 ") and rank text, kept for the rank they
    // were made from.
    struct RankTitle {
        int rank = 0;
        std::string rankText, title;
    };
    std::array<std::array<RankTitle, 4>, 2> rankTitles_;
    // The titles, rank titles and run texts above are worked out afresh
    // whenever the bib texts are (after a command, a set-up).
    void forgetOnNewGeneration();
    std::uint64_t keptGeneration_ = 0;

    FinishRowParts p_;
};

}  // namespace vexal
