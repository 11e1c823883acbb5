// Putting a racer into the start gate: the next START pulse sends him down
// the course. The plain case (a racer of the current category who has not
// run yet) goes straight in; every odd case is asked or refused.

#include <array>

#include "common/error_state.h"
#include "common/guarded_files.h"
#include "common/text_routines.h"
#include "common/time_units.h"
#include "courses/pulse_routines.h"
#include "courses/run_log_lines.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_file.h"
#include "ranking/best_lists.h"
#include "ranking/ranking.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

constexpr int kMsgGateNoCategory = 29;
constexpr int kMsgGateAlreadyOnCourse = 31;
constexpr int kMsgNoMoreBibs = 36;

int entryBib(const std::string& entry) {
    return static_cast<int>(LeadingNumber(charColumns(entry, 1, 4)));
}

}  // namespace

bool PulseRoutines::createCategoryFor(Course course, int bib) {
    const size_t ci = static_cast<size_t>(courseIndex(course));
    const int oldCat = s_.CurCat[ci];
    const double pcSecs = static_cast<double>(clock_.now().msOfDay()) / 1000.0;
    auto load = [&](int c) {
        boxes_.runGuarded(
            [&] {
                auto r = LoadRaceHdr(s_, c, course, pcSecs);
                if (!r) throw VexalError(errnum::FileNotFound, r.message(), "LoadRaceHdr");
            },
            "LoadRaceHdr");
    };

    // The new category, empty and not yet defined (its pad below 0).
    saveHeader(course);
    s_.CurCat[ci] = 0;
    ++s_.NumCats;
    saveHeader(course);
    const int c = s_.NumCats;
    if (s_.catTableBound() < c) s_.Cats.resize(static_cast<size_t>(c) + 1);
    CategorySettings fresh;
    fresh.CatBibPad = -1;
    fresh.CatCodex = "NONE";
    fresh.CatForerunner = "N";
    s_.cat(c) = fresh;
    s_.CurCat[ci] = static_cast<std::int16_t>(c);
    saveHeader(course);

    ops_.SetCategory(c, std::to_string(bib));
    if (s_.cat(c).CatBibPad < 0) {
        // Left undefined in the category form: the race stays as it was.
        load(oldCat);
        s_.CurCat[ci] = static_cast<std::int16_t>(oldCat);
        --s_.NumCats;
        saveHeader(course);
        return false;
    }

    s_.CurCat[ci] = static_cast<std::int16_t>(c);
    s_.cat(c).CatRacers = 0;
    BibListCursor walk = catBibWalk(s_, c);
    for (int b = NextCatBib(walk); b != 0; b = NextCatBib(walk)) {
        const int n = ++s_.cat(c).CatRacers;
        if (b == bib) s_.NextStartPos[ci] = static_cast<std::int16_t>(n);
        if (b < 1 || b > kMaxBib) continue;
        RacerRec r;
        r.Start1 = rightText(std::to_string(n), 3);
        r.Cat = rightText(std::to_string(c), 3);
        r.Bib = bibField(b);
        r.Name = fitText(replacePlaceholder(text(2144), "XbbbX", r.Bib), 30);
        writeRacer(b, r);
    }
    ResetBestTimes(s_.best(course));
    saveHeader(course);
    for (int k = 1; k <= s_.NumCats; ++k) load(k);
    load(oldCat);
    return true;
}

namespace {

// A racer put into the gate loses this run: his finish flag goes back to the
// run before, this run's times, statuses and timing points go, and his total
// is what the other runs make of it.
void clearRunForGate(RacerRec& racer, int run) {
    racer.FinFlg = static_cast<std::int16_t>(run - 1);
    ClearPointTimes(racer, run);
    if (run == 1) {
        racer.F1Tod = -1;
        racer.E1Sec = std::string(9, ' ');
        racer.Total = std::string(9, ' ');
        racer.Edit1 = " ";
        racer.Stat1 = std::string(3, ' ');
        racer.TotalKey = std::string(9, ' ');
    } else {
        racer.F2Tod = -1;
        racer.E2Sec = std::string(9, ' ');
        racer.Edit2 = " ";
        racer.Stat2 = std::string(3, ' ');
        racer.Total = racer.E1Sec;
        racer.TotalKey =
            fitText(BetterRunTime(racer.E1Sec, racer.E2Sec, TrimStr(racer.Stat1), TrimStr(racer.Stat2)), 9);
    }
}

// Takes the racer's last row out of the course's best-times list; the rows
// below move up and the last row is empty.
void dropFromBestList(BestTimes& lists, const std::string& bibText) {
    int last = 0;
    for (int i = 1; i <= kBestListSize; ++i) {
        if (TrimStr(std::string(charColumns(lists.BestText[static_cast<size_t>(i)], 1, 4))) == TrimStr(bibText))
            last = i;
    }
    if (last == 0) return;
    for (int i = last; i < kBestListSize; ++i) {
        lists.TopTime[static_cast<size_t>(i)] = lists.TopTime[static_cast<size_t>(i + 1)];
        lists.TopBib[static_cast<size_t>(i)] = lists.TopBib[static_cast<size_t>(i + 1)];
        lists.BestText[static_cast<size_t>(i)] = lists.BestText[static_cast<size_t>(i + 1)];
    }
    lists.TopTime[kBestListSize] = kEmptyBestTime;
    lists.TopBib[kBestListSize] = 0;
    lists.BestText[kBestListSize] = std::string(BestTextWidth, ' ');
}

}  // namespace

// One racer put into a course's start gate, step by step: what the steps
// share, from the bib typed to the racer in the gate. A step that returns
// false has ended the entry: the racer goes in no further.
struct PulseRoutines::GateEntry {
    GateEntry(PulseRoutines& pulses, Course course, int& bib, int& lastFinishersCount, bool logGate)
        : pulses(pulses),
          race(pulses.s_),
          course(course),
          courseSlot(static_cast<size_t>(courseIndex(course))),
          blue(course == Course::Blue),
          tables(pulses.tables(course)),
          oldCat(pulses.s_.CurCat[static_cast<size_t>(courseIndex(course))]),
          bib(bib),
          lastFinishersCount(lastFinishersCount),
          ghost(bib == kGhostGateBib),
          categoryMode(bib == 0),
          skipOnCourse(bib == 0),
          logGate(logGate) {}

    PulseRoutines& pulses;
    RaceSettings& race;
    const Course course;
    const size_t courseSlot;
    const bool blue;
    CourseTables& tables;
    // The course's category before: a racer refused after the run list was
    // built for his category gives the course its old list back.
    const int oldCat;
    // The bib typed, 0 while the next racer of a category is still to be
    // chosen; it comes back as the bib used.
    int& bib;
    int& lastFinishersCount;
    const bool ghost;
    // The next racer of a category goes in, not a typed bib.
    bool categoryMode;
    // A whole category skips its racers on course when choosing who goes in;
    // a bib that could not be added falls back to his category's next racer
    // as he stands, on course or not.
    bool skipOnCourse;
    // The operator's in-gate command: the log says whom he put in the gate,
    // which a run continued after a stop reads back (no file keeps it).
    const bool logGate;
    bool gateLogged = false;
    int category = 0;       // the racer's category
    bool rebuilt = false;   // the run list was built for category here
    int startPosition = 0;  // his start position, 0 when he is not going in

    // Gives the course back the run list it had when this entry built another.
    void rebuildOldRunList() {
        if (rebuilt) pulses.buildRunList(course, oldCat);
    }

    // The category: typed or asked for the next racer of a category, the
    // course's current one for the ghost, else the bib's own.
    bool chooseGateCategory(const std::string& categoryText) {
        if (categoryMode) {
            std::string typed;
            if (!TrimView(categoryText).empty()) {
                category = static_cast<int>(LeadingNumber(categoryText));
            } else {
                category = pulses.ops_.AskBibOrCat("", typed);
                if (category == -1) return false;
            }
            while (category < 1 || category > race.NumCats) {
                pulses.boxes_.ShowMsg(0, pulses.text(3123) + " < " + std::to_string(category) + " >");
                category = pulses.ops_.AskBibOrCat("", typed);
                if (category == -1) return false;
            }
        } else if (ghost) {
            category = race.CurCat[courseSlot];
        } else {
            category = CategoryOfBib(race, bib);
        }
        return true;
    }

    // A bib of no category (run 1 only): added to the course's category,
    // to a new one, or his category's next racer goes in instead.
    bool placeBibOfNoCategory() {
        if (category != 0 || ghost) return true;
        if (race.CurRun != 1) {
            pulses.boxes_.ShowMsg(kMsgGateNoCategory);
            return false;
        }
        for (;;) {
            const int cur = race.CurCat[courseSlot];
            if (cur < 1 || cur > race.NumCats || cur > race.catTableBound()) {
                // No category is current on the course: there is none to add
                // him to, and a Yes would add him nowhere.
                pulses.boxes_.ShowMsg(
                    0, pulses.text(1229) + " - " + pulses.text(3123) + " < " + std::to_string(cur) + " >");
                return false;
            }
            const std::string ask = pulses.text(3125) + " " + std::to_string(cur);
            if (pulses.askYes(ask)) {
                const std::string listBefore = race.cat(cur).CatBibList;
                pulses.addBibToCategory(course, cur, bib);
                category = CategoryOfBib(race, bib);
                if (category > 0) {
                    pulses.buildRunList(course, race.CurCat[courseSlot]);
                    return true;
                }
                // The form was left with the category as it was: asking again
                // would only open it again on the same list.
                if (race.cat(cur).CatBibList == listBefore) {
                    pulses.boxes_.ShowMsg(kMsgGateNoCategory);
                    return false;
                }
                if (pulses.askYes(replacePlaceholder(pulses.text(3226), "XbbbX", std::to_string(bib)))) continue;
                bib = 0;
                categoryMode = true;
                skipOnCourse = false;
                category = race.CurCat[courseSlot];
                pulses.buildRunList(course, category);
                return true;
            }
            if (!pulses.askYes(pulses.text(3126))) return false;
            if (!pulses.createCategoryFor(course, bib)) return false;
            category = CategoryOfBib(race, bib);
            if (category > 0) return true;
        }
    }

    // A racer of another category than the course's: asked, and refused in a
    // race of the same category on both courses.
    bool confirmOtherCategory() {
        if (categoryMode || ghost || category == race.CurCat[courseSlot]) return true;
        if (!pulses.askYes(pulses.text(3124))) {
            race.CurCat[courseSlot] = static_cast<std::int16_t>(oldCat);
            return false;
        }
        if (race.DualType == 1) {
            pulses.boxes_.ShowMsg(0, pulses.text(2567));
            race.CurCat[courseSlot] = static_cast<std::int16_t>(oldCat);
            return false;
        }
        return true;
    }

    // The run list of the racer's category, built when the course has none
    // or another; an empty one is asked about.
    bool buildGateRunList() {
        // (The ghost racer needs no run list: with no category on the course he
        // still goes in.)
        const bool needed =
            !(ghost && category == 0) && (tables.StartCount == 0 || category != race.CurCat[courseSlot]);
        if (!needed) return true;
        pulses.buildRunList(course, category);
        rebuilt = true;
        if (tables.StartCount == 0) {
            if (!pulses.askYes(replacePlaceholder(pulses.text(1235), "XcccX", std::to_string(category)))) {
                pulses.buildRunList(course, oldCat);
                return false;
            }
            if (bib == 0) {
                race.CurCat[courseSlot] = static_cast<std::int16_t>(category);
                pulses.saveHeader(course);
                BibListCursor walk = catBibWalk(race, category);
                bib = NextCatBib(walk);
            }
        }
        return true;
    }

    // For the next racer of a category: the first of the start list still
    // to start this run (not on course, for a whole category), else the first.
    void takeFirstRacerToStart() {
        if (bib != 0) return;
        for (int i = 1; i <= tables.StartCount && bib == 0; ++i) {
            const int listedBib = entryBib(tables.StartList[static_cast<size_t>(i)]);
            RacerRec r;
            if (listedBib < 1 || !pulses.readRacer(listedBib, r)) continue;
            if (r.FinFlg >= race.CurRun) continue;
            if (skipOnCourse && tables.ONCOURSE(listedBib, OnCourseOp::Check) > 0) continue;
            bib = listedBib;
        }
        if (bib == 0 && tables.StartCount >= 1) bib = entryBib(tables.StartList[1]);
    }

    // His start position; a racer not part of the run is asked about and
    // inserted.
    bool findGateStartPosition() {
        startPosition = ghost ? 1 : pulses.gate_.FindStartBib(course, bib);
        if (ghost || startPosition != 0) return true;
        if (bib == 0) {
            BibListCursor walk = catBibWalk(race, category);
            int checked = 0;
            const int limit = (category >= 1 && category <= race.catTableBound()) ? race.cat(category).CatRacers : 0;
            for (int listedBib = NextCatBib(walk); listedBib != 0 && checked < limit;
                 listedBib = NextCatBib(walk), ++checked) {
                RacerRec r;
                if (pulses.readRacer(listedBib, r) && r.FinFlg < race.CurRun - 1) {
                    bib = listedBib;
                    break;
                }
            }
            if (bib == 0) {
                pulses.boxes_.ShowMsg(kMsgNoMoreBibs);
                rebuildOldRunList();
                return false;
            }
        }
        if (pulses.askYes(replacePlaceholder(pulses.text(3182), "XbbbX", std::to_string(bib)))) {
            RacerRec r;
            if (pulses.readRacer(bib, r)) {
                logPutInGate();
                r.FinFlg = 1;
                r.E1Sec = fitText("3600.00", 9);
                pulses.writeRacer(bib, r);
                pulses.buildRunList(course, category);
            }
        }
        startPosition = pulses.gate_.FindStartBib(course, bib);
        return true;
    }

    // The racer into the gate with this run cleared; a finisher only when
    // the restart is confirmed twice, a racer on course never.
    bool putRacerInGate() {
        if (ghost || startPosition <= 0) return true;
        RacerRec racer;
        if (!pulses.readRacer(bib, racer)) return false;
        if (racer.FinFlg == race.CurRun) {
            if (!restartFinisher(racer)) return false;
        } else if (tables.ONCOURSE(bib, OnCourseOp::Check) > 0) {
            pulses.boxes_.ShowMsg(kMsgGateAlreadyOnCourse);
            rebuildOldRunList();
            return false;
        }
        if (startPosition > 0) {
            logPutInGate();
            tables.GatePos = startPosition;
            pulses.MakeReadyInGate(course, bib, racer, category);
        }
        return true;
    }

    void logPutInGate() {
        if (!logGate || gateLogged || bib < 1 || bib > kMaxBib) return;
        gateLogged = true;
        pulses.logLine(racerInGateLogLine(pulses.boxes_.texts(), course, bib));
    }

    // A finisher put in the gate again: asked twice; his finish taken out of
    // the last finishers, the best times and the ranks.
    bool restartFinisher(RacerRec& racer) {
        const std::string bibText =
            std::string(charColumns(tables.StartList[static_cast<size_t>(startPosition)], 1, 4));
        const bool restart = pulses.askYes(replacePlaceholder(pulses.text(3183), "XbbbX", bibText));
        const bool sure = restart && pulses.askYes(replacePlaceholder(pulses.text(3184), "XbbbX", bibText));
        if (!sure) {
            if (!rebuilt) return false;
            tables.GatePos = pulses.gate_.NextRacerUp(course, bib);
            if (blue && !restart) pulses.view_.UpdateStandings(race.CurCat[0], 0);
            startPosition = 0;
            return true;
        }
        logPutInGate();
        pulses.UndoFinishForRestart(course, bib, lastFinishersCount);
        return pulses.readRacer(bib, racer);
    }

    // The gate rows, the live link and the next start due.
    void showGateRows() {
        pulses.saveHeader(course);
        pulses.refreshGate(course, ghost);
        if (blue) pulses.live_.LiveRacerAtStart(TrimStr(std::string(charColumns(tables.InGateText, 1, 4))));
        tables.NextStartDue = static_cast<double>(pulses.clock_.now().msOfDay()) / 1000.0 + race.StartInterval;
        if (ghost) bib = 0;
    }
};

void PulseRoutines::StartRacer(Course course, int& bib, int& lastFinishersCount, std::string& categoryText,
                               bool logGate) {
    // A typed bib outside the racer records is no racer; 1000 stands for the
    // ghost racer and 0 for "the next racer of a category".
    if (bib < 0 || (bib > kMaxBib && bib != kGhostGateBib)) {
        boxes_.ShowMsg(kMsgGateNoCategory);
        return;
    }
    GateEntry entry(*this, course, bib, lastFinishersCount, logGate);
    if (!entry.chooseGateCategory(categoryText)) return;
    if (!entry.placeBibOfNoCategory()) return;
    if (!entry.confirmOtherCategory()) return;
    if (!entry.buildGateRunList()) return;
    entry.takeFirstRacerToStart();
    if (!entry.findGateStartPosition()) return;
    if (!entry.putRacerInGate()) return;
    entry.showGateRows();
}

void PulseRoutines::UndoFinishForRestart(Course course, int bib, int& lastFinishersCount) {
    const std::string field = bibField(bib);
    ops_.RemoveFromLastFinishers(course, field, lastFinishersCount);
    ops_.UpdateBestAndRank(course, field, "FINI");
    // Put in the other course's gate than the one he finished on, he leaves
    // that course's last finishers too, and its lists while it runs his
    // category.
    if (s_.DualType > 0) {
        const Course other = otherCourse(course);
        ops_.RemoveFromLastFinishers(other, field, loop_.courses[other].LastFinishersCount);
        if (s_.CurCat[static_cast<std::size_t>(courseIndex(other))] == CategoryOfBib(s_, bib))
            ops_.UpdateBestAndRank(other, field, "");
    }
    if (course == Course::Blue) {
        boxes_.runGuarded([&] { ranking_.RankFromStation(bib, 0); }, "RankFromStation", true);
        --ranking_.counters().StartedCount;
    }
}

void PulseRoutines::MakeReadyInGate(Course course, int bib, RacerRec& racer, int category) {
    const std::size_t slot = static_cast<std::size_t>(courseIndex(course));
    clearRunForGate(racer, s_.CurRun);
    writeRacer(bib, racer);
    // Both courses' lists, where the other runs his category too.
    dropFromBestList(s_.best(course), racer.Bib);
    const Course other = otherCourse(course);
    if (s_.DualType > 0 && s_.CurCat[static_cast<std::size_t>(courseIndex(other))] == category) {
        dropFromBestList(s_.best(other), racer.Bib);
        saveHeader(other);
    }
    if (s_.NextStartPos[slot] == 0) s_.NextStartPos[slot] = 1;
    s_.CurCat[slot] = static_cast<std::int16_t>(category);
}

void PulseRoutines::addBibToCategory(Course course, int cat, int bib) {
    ops_.SetCategory(cat, std::to_string(bib));
    s_.cat(cat).CatRacers = 0;
    BibListCursor walk = catBibWalk(s_, cat);
    for (int b = NextCatBib(walk); b != 0; b = NextCatBib(walk)) {
        ++s_.cat(cat).CatRacers;
        RacerRec r;
        if (b > kMaxBib || !readRacer(b, r)) continue;
        if (TrimView(r.Name).empty()) {
            RacerRec fresh;
            fresh.Start1 = rightText(std::to_string(s_.cat(cat).CatRacers), 3);
            fresh.Cat = rightText(std::to_string(cat), 3);
            fresh.Bib = bibField(b);
            fresh.Name = fitText(replacePlaceholder(text(2144), "XbbbX", fresh.Bib), 30);
            writeRacer(b, fresh);
        }
    }
    saveHeader(course);
}

}  // namespace vexal
