/*
 * Repaints a course's finisher rows and waiting pulses, keeping worked-out texts between ticks so
 * that an unchanged row costs little. paintRow takes the entry through memo(), picks title and
 * colours from the race settings, best times and ranks, and writes the cells through kept labels,
 * with total() supplying the time texts. The bib texts' generation ties the kept values together:
 * when it changes, titles and run readings are dropped and row memos are worked out again.
 * Painting row 1 also moves on shared loop state (alarm count, finisher totals), so a second paint
 * in one tick would move it twice.
 */
#include "timing/finish_rows.h"

#include <cmath>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/pulse_routines.h"
#include "ranking/ranking.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

namespace {

// A run that did not take place is not flagged.
bool noRun(const std::string& runText) {
    const std::string t = TrimStr(runText);
    return t == "DNS" || t == "DNF";
}

}  // namespace

// Looks in the cell's own memo, then among the course's recent totals, and calls TotalTime only
// when both miss. When a new finisher pushes row 1 down, row 2's memo misses but the recent list
// still has the text. The returned reference points into totals_ and holds until that cell's total
// changes.
const std::string& FinishRows::total(Course course, int r, int cell, const char* kind, const std::string& first,
                                     const std::string& second) {
    const RaceSettings& race = p_.race;
    const std::size_t ci = static_cast<std::size_t>(courseIndex(course));
    TotalMemo& m = totals_[ci][static_cast<std::size_t>(r)][static_cast<std::size_t>(cell)];
    // TotalTime is given the whole race, but the key has only the start trigger and the decimals;
    // any further setting it came to depend on would have to join the key.
    if (m.holds(kind, first, second, race.StartTrigger, race.KeepDecimals)) return m.text;
    auto& recent = recentTotals_[ci];
    if (const TotalMemo* k = recent.find(
            [&](const TotalMemo& k) { return k.holds(kind, first, second, race.StartTrigger, race.KeepDecimals); })) {
        m = *k;
        return m.text;
    }
    m.kind = kind;
    m.first = first;
    m.second = second;
    m.trigger = race.StartTrigger;
    m.decimals = race.KeepDecimals;
    m.text = TotalTime(kind, first, second, race);
    m.known = true;
    recent.take() = m;
    return m.text;
}

const RacerRec& NewestFinisher::racer() const {
    // The first call settles the record until clear(), so the finisher's fields must be filled in
    // before it.
    if (!record_) record_ = ranking && bib >= 1 && bib <= kMaxBib ? ranking->readRacer(bib) : RacerRec();
    return *record_;
}

// Row memos and time cell keys are not reset here because they carry the generation themselves;
// totals depend on their input texts and settings alone.
void FinishRows::forgetOnNewGeneration() {
    if (keptGeneration_ == p_.bibs.generation()) return;
    keptGeneration_ = p_.bibs.generation();
    rowTitles_ = {};
    pulseTitles_ = {};
    rankTitles_ = {};
    recentRuns_ = {};
}

const std::string& FinishRows::titleText(TitleText& kept, int id) {
    const int language = p_.texts.LanguageNo();
    if (kept.known && kept.language == language) return kept.text;
    kept.known = p_.texts.hasText(id);
    kept.language = language;
    kept.text = p_.texts.ResText(id);
    return kept.text;
}

// Parses the entry's texts once and gives the same result back until one of them, or the bib
// texts, changes. The bib is the first four characters of the racer text: " 12 " gives "12" and
// record number 12, a blank field gives 0.
const FinishRows::RowMemo& FinishRows::memo(Course course, int r, const OnCourseEntry& e) {
    RowMemo& m = memos_[static_cast<std::size_t>(courseIndex(course))][static_cast<std::size_t>(r)];
    if (m.known && m.generation == p_.bibs.generation() && sameText(m.racerText, e.RacerText) &&
        sameText(m.runText, e.RunText) && sameText(m.speed, e.Speed[6]) && (!m.hasRacer || p_.bibs.holds(m.shown)))
        return m;
    // Cleared first, so that a memo left half filled by an exception is not taken as good on the
    // next tick.
    m.known = false;
    m.racerText = e.RacerText;
    m.runText = e.RunText;
    m.speed = e.Speed[6];
    m.hasRacer = !blankText(e.RacerText);
    m.bibText = TrimStr(e.RacerText.substr(0, 4));
    m.bib = m.bibText.empty() ? 0 : static_cast<int>(LeadingNumber(m.bibText));
    m.shown = m.hasRacer ? p_.bibs.of(std::string_view(e.RacerText).substr(0, 4)) : RowBibTexts::Entry{};
    if (!m.hasRacer) {
        m.runUnits = 0;
        m.noRun = false;
        m.runShown = TrimStr(e.RunText);
    } else {
        // A finisher's run moves down a row when the next one finishes:
        // what was worked out of the same run text is taken as it is.
        auto& runs = recentRuns_[static_cast<std::size_t>(courseIndex(course))];
        // known is tested because an unused slot's empty text would otherwise match an empty run
        // text.
        const RunRead* read = runs.find([&](const RunRead& k) { return k.known && sameText(k.runText, e.RunText); });
        if (!read) {
            RunRead& k = runs.take();
            k.runText = e.RunText;
            k.runUnits = toUnits(TimeToSecs(e.RunText));
            k.noRun = noRun(e.RunText);
            k.runShown = TrimStr(e.RunText);
            k.known = true;
            read = &k;
        }
        m.runUnits = read->runUnits;
        m.noRun = read->noRun;
        m.runShown = read->runShown;
    }
    m.speedShown = TrimStr(e.Speed[6]);
    m.generation = p_.bibs.generation();
    m.known = true;
    // The new version tells paintRow's time cell key that the racer, run or speed text changed,
    // without comparing them again.
    ++m.version;
    return m;
}

// Later colour choices override earlier ones: the row's base colour, a best time, red for an
// implausible time, base again for a DNS or DNF, and last the parallel winner's colour in row 1.
// An empty row keeps the panel's own time colours.
void FinishRows::paintRow(Course course, int r, NewestFinisher* newest) {
    const bool blue = course == Course::Blue;
    const std::size_t ci = static_cast<std::size_t>(courseIndex(course));
    const Zone zone = blue ? Zone::Blue : Zone::Red;
    RaceSettings& race = p_.race;
    CourseTables& t = p_.ranking.tables(course);
    const OnCourseEntry& e = t.LastFinishers[static_cast<std::size_t>(r)];
    const auto& cells = p_.rows.panel[ci].FinishRows[static_cast<std::size_t>(r)];
    const std::string_view trigger = TrimView(race.StartTrigger);
    const bool parallelStart = trigger == "S" || trigger == "T";
    const std::uint64_t generation = p_.bibs.generation();
    forgetOnNewGeneration();
    auto& labels = rowLabels_[ci][static_cast<std::size_t>(r)];

    const Colour base = kFinishRowColour[static_cast<std::size_t>(r)];
    Colour racerFore = colour::Black;
    Colour racerBack = base;
    Colour timeFore = colour::WindowText;
    Colour timeBack = blue ? p_.grid.BlueBackColour : p_.grid.RedBackColour;
    // Rows 1 to 3 take texts 5025 to 5027; the pulse title is the next one, 5028.
    const std::string* title = &titleText(rowTitles_[static_cast<std::size_t>(r)], 5024 + r);
    if (newest) newest->clear();

    const RowMemo& m = memo(course, r, e);
    if (m.hasRacer) {
        timeFore = racerFore;
        timeBack = racerBack;
        const std::int64_t tu = m.runUnits;
        const BestTimes& best = race.best(course);
        for (std::size_t n = 1; n <= 3; ++n) {
            // Compared in whole units, as equality between doubles would hang on rounding. The
            // loop runs on after a match, so a run equal to best times 1 and 2 ends up in colour
            // 2.
            if (tu == toUnits(best.BestTime[n]) && !parallelStart) racerBack = timeBack = kBestColour[n];
        }
        const std::int64_t minOn = toUnits(race.MinOnCourse);
        // Rows 1 and 2 are judged only under trigger Y, row 3 under any trigger; the upper limit
        // counts for row 1 alone.
        if (r == 3 || trigger == "Y") {
            if (tu < minOn || (r == 1 && tu > toUnits(race.MaxOnCourse))) {
                racerBack = timeBack = colour::Red;
                timeFore = racerFore;
            }
            if (tu < minOn && m.noRun) {
                racerFore = timeFore = colour::Black;
                racerBack = timeBack = base;
            }
            if (r == 1) {
                int& alarms = p_.loop.courses[ci].FinishAlarmCount;
                if (tu < minOn) {
                    // The count goes from 0 to 2, so a short run sounds on two paints and then
                    // stays silent until a long enough run in row 1, or another trigger, sets it
                    // back to 0. A DNS or DNF counts without a sound.
                    if (alarms < 2) {
                        if (!m.noRun) p_.desk.playSound("Windows XP Critical Stop");
                        ++alarms;
                    }
                } else {
                    alarms = 0;
                }
            }
        }
        if (r == 1 && trigger != "Y") {
            int second = 0;
            if (p_.ops.ParallelWinner(blue ? "BLU" : "RED", second)) racerBack = timeBack = kBestColour[1];
            p_.loop.courses[ci].FinishAlarmCount = 0;
        }

        const int category = m.shown.category;
        const std::string* rankText = nullptr;
        if (!m.bibText.empty()) {
            const int bib = m.bib;
            const FinishRankTable& ranks = p_.ranking.finishRanks(course);
            // A bib outside the table gets rank 0, which the test below takes as unranked.
            const int rank =
                bib >= 0 && bib < FinishRankTable::kBibs ? ranks.RCRRANK[static_cast<std::size_t>(bib)] : 0;
            // The rank replaces the row's title only for a racer of the category now current on
            // the course; otherwise the plain title stays and the newest finisher's rank text
            // remains empty.
            if (race.DualType < 2 && category == race.CurCat[ci] && rank > 0 &&
                rank < static_cast<int>(ranks.RCRTME.size()) && ranks.RCRTME[static_cast<std::size_t>(rank)] < 90000) {
                RankTitle& kept = rankTitles_[ci][static_cast<std::size_t>(r)];
                if (kept.rank != rank || kept.title.empty()) {
                    kept.rank = rank;
                    kept.rankText = std::to_string(rank);
                    // Filled up to three places so the title keeps its width: rank 7 gives "RNK 7
                    // ".
                    kept.title = "RNK " + (kept.rankText + "   ").substr(0, 3);
                }
                rankText = &kept.rankText;
                title = &kept.title;
            }
            // Reached only with a bib in the racer text, so found stays false for a row whose
            // first four characters are blank.
            if (newest) {
                newest->found = true;
                newest->bib = bib;
                newest->bibText = m.bibText;
                newest->displayBib = m.shown.text;
                newest->category = category;
                if (rankText) newest->rankText = *rankText;
                newest->runText = m.runShown;
                newest->ranking = &p_.ranking;
            }
        }
    }

    // Title and racer are written ahead of the early return below, since a rank can change while
    // the time cells' key stays the same.
    labels[0].write(p_.grid, generation, cells[0], *title, colour::WindowText, colour::WindowBack, 0, zone);
    labels[1].write(p_.grid, generation, cells[1], e.RacerText, racerFore, racerBack, r == 1 ? -1 : 0, zone);

    // This also has to stand before the early return, or the totals would stop moving on while the
    // cells are unchanged.
    if (r == 1 && race.CurRun == 2) {
        // A run-2 total moves on one place a tick: new, then beside the
        // newest finisher, then beside the one before him.
        p_.loop.courses[ci].FinisherTotalText2 = p_.loop.courses[ci].FinisherTotalText1;
        // Text2 has already taken the old Text1; the other order would put the new total in both
        // places. A total set once is in Text1 on this tick, in Text2 on the next, and then gone.
        p_.loop.courses[ci].FinisherTotalText1 = p_.loop.courses[ci].LastTotalText;
        p_.loop.courses[ci].LastTotalText.clear();
    }

    // The time cells show the entry's run texts worked out under the race's
    // decimals and start trigger: written again only when one of those, the
    // colours or the run changed.
    TimeCellsKey& key = timeCells_[ci][static_cast<std::size_t>(r)];
    const bool speedCell = race.TrapDistance[6] > 0 && cells[3] != 0;
    // The entry version covers the racer, run and speed texts. Run1Text is not part of the row
    // memo, so it is compared by itself.
    if (key.known && key.generation == generation && key.layout == p_.grid.layout() && key.entry == m.version &&
        key.run == race.CurRun && key.decimals == race.KeepDecimals && key.fore == timeFore && key.back == timeBack &&
        key.speedCell == speedCell && sameText(key.trigger, race.StartTrigger) && sameText(key.run1Text, e.Run1Text))
        return;
    static const std::string none;
    // In run 2 the entry's RunText is the second run: cell 4 shows the earlier run in plain
    // colours, cell 5 this run, cell 6 the total of both. Otherwise RunText is shown as run 1,
    // cell 5 is blanked and the total is made from that run alone.
    if (race.CurRun == 2) {
        labels[4].write(p_.grid, generation, cells[4], total(course, r, 4, "RN1", e.Run1Text, none), colour::WindowText,
                        colour::WindowBack, -1, zone);
        labels[5].write(p_.grid, generation, cells[5], total(course, r, 5, "RN2", e.RunText, none), timeFore, timeBack,
                        -1, zone);
        labels[6].write(p_.grid, generation, cells[6], total(course, r, 6, "TOT", e.Run1Text, e.RunText), timeFore,
                        timeBack, -1, zone);
    } else {
        labels[4].write(p_.grid, generation, cells[4], total(course, r, 4, "RN1", e.RunText, none), timeFore, timeBack,
                        -1, zone);
        labels[5].write(p_.grid, generation, cells[5], std::string_view(), colour::WindowText, colour::WindowBack,
                        r == 1 ? 0 : -1, zone);
        labels[6].write(p_.grid, generation, cells[6], total(course, r, 6, "TOT", e.RunText, none), timeFore, timeBack,
                        -1, zone);
    }
    if (speedCell) labels[3].write(p_.grid, generation, cells[3], m.speedShown, timeFore, timeBack, -1, zone);
    // Recorded after the writes, so that cells whose writing was broken off are written again on
    // the next tick.
    key.known = true;
    key.generation = generation;
    key.layout = p_.grid.layout();
    key.entry = m.version;
    key.run = race.CurRun;
    key.decimals = race.KeepDecimals;
    key.fore = timeFore;
    key.back = timeBack;
    key.speedCell = speedCell;
    key.trigger = race.StartTrigger;
    key.run1Text = e.Run1Text;
}

// Shows the stack's count in the title, as in "title < 3 >", and its entries in the rows below.
// While any pulse waits, all shown rows turn yellow on red, the empty ones too; the title keeps
// its plain colours.
void FinishRows::paintPulseRows(Course course) {
    const std::size_t ci = static_cast<std::size_t>(courseIndex(course));
    const Zone zone = course == Course::Blue ? Zone::Blue : Zone::Red;
    const PanelRows& pr = p_.rows.panel[ci];
    const int count = p_.stacks.PulseStackCount[ci];
    forgetOnNewGeneration();
    Colour fore = colour::WindowText;
    Colour back = colour::WindowBack;
    std::string_view title = titleText(pulseTitles_[ci], 5028);
    std::string counted;
    if (count > 0) {
        // counted is declared outside this block because title becomes a view of it and is read
        // after the block ends.
        counted = std::string(title) + " < " + std::to_string(count) + " >";
        title = counted;
        fore = colour::Yellow;
        back = colour::Red;
    }
    const std::uint64_t generation = p_.bibs.generation();
    auto& labels = pulseLabels_[ci];
    labels[0].write(p_.grid, generation, pr.PulseTitle, title, colour::WindowText, colour::WindowBack, 0, zone);
    // Rows count from 1 and slot 0 is unused, hence the size less one. Pulses beyond the shown
    // rows appear only in the title's count.
    const int shown = std::min<int>(p_.rows.StackRows, static_cast<int>(pr.PulseRows.size()) - 1);
    std::string text;
    for (int i = 1; i <= shown; ++i) {
        text.clear();
        if (i <= count) {
            // Cut or filled with blanks to 40 characters, so each waiting pulse gives a text of
            // the same length; rows past the count get an empty one.
            text = p_.stacks.PulseStack[ci][static_cast<std::size_t>(i)].substr(0, 40);
            text.resize(40, ' ');
        }
        labels[static_cast<std::size_t>(i)].write(p_.grid, generation, pr.PulseRows[static_cast<std::size_t>(i)], text,
                                                  fore, back, -1, zone);
    }
}

}  // namespace vexal
