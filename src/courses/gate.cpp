// Putting a racer into the start gate: the next START pulse sends him down
// the course. The plain case (a racer of the current category who has not
// run yet) goes straight in; every odd case is asked or refused.

#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/time_units.h"
#include "courses/pulse_routines.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_file.h"
#include "ranking/best_lists.h"
#include "ranking/ranking.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

constexpr int kMsgNoCategory = 29;
constexpr int kMsgAlreadyOnCourse = 31;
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

// What the steps of putting a racer into the gate share.
struct PulseRoutines::GateEntry {
    GateEntry(Course course, CourseTables& tables, int oldCat, int& bib, int& lastFinishersCount)
        : course(course),
          ci(static_cast<size_t>(courseIndex(course))),
          blue(course == Course::Blue),
          t(tables),
          oldCat(oldCat),
          bib(bib),
          lastFinishersCount(lastFinishersCount),
          ghost(bib == kGhostGateBib),
          categoryMode(bib == 0),
          skipOnCourse(bib == 0) {}

    const Course course;
    const size_t ci;
    const bool blue;
    CourseTables& t;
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
    int c = 0;             // the racer's category
    bool rebuilt = false;  // the run list was built for c here
    int w = 0;             // his start position, 0 when he is not going in
};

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

void PulseRoutines::StartRacer(Course course, int& bib, int& lastFinishersCount, std::string& categoryText) {
    // A typed bib outside the racer records is no racer; 1000 stands for the
    // ghost racer and 0 for "the next racer of a category".
    if (bib < 0 || (bib > kMaxBib && bib != kGhostGateBib)) {
        boxes_.ShowMsg(kMsgNoCategory);
        return;
    }
    GateEntry g(course, tables(course), s_.CurCat[static_cast<size_t>(courseIndex(course))], bib,
                lastFinishersCount);
    if (!chooseGateCategory(g, categoryText)) return;
    if (!placeBibOfNoCategory(g)) return;
    if (!confirmOtherCategory(g)) return;
    if (!buildGateRunList(g)) return;
    takeFirstRacerToStart(g);
    if (!findGateStartPosition(g)) return;
    if (!putRacerInGate(g)) return;
    showGateRows(g);
}

void PulseRoutines::rebuildOldRunList(GateEntry& g) {
    if (g.rebuilt) buildRunList(g.course, g.oldCat);
}

bool PulseRoutines::chooseGateCategory(GateEntry& g, const std::string& categoryText) {
    if (g.categoryMode) {
        std::string typed;
        if (!TrimView(categoryText).empty()) {
            g.c = static_cast<int>(LeadingNumber(categoryText));
        } else {
            g.c = ops_.AskBibOrCat("", typed);
            if (g.c == -1) return false;
        }
        while (g.c < 1 || g.c > s_.NumCats) {
            boxes_.ShowMsg(0, text(3123) + " < " + std::to_string(g.c) + " >");
            g.c = ops_.AskBibOrCat("", typed);
            if (g.c == -1) return false;
        }
    } else if (g.ghost) {
        g.c = s_.CurCat[g.ci];
    } else {
        g.c = CategoryOfBib(s_, g.bib);
    }
    return true;
}

bool PulseRoutines::placeBibOfNoCategory(GateEntry& g) {
    if (g.c != 0 || g.ghost) return true;
    if (s_.CurRun != 1) {
        boxes_.ShowMsg(kMsgNoCategory);
        return false;
    }
    for (;;) {
        const int cur = s_.CurCat[g.ci];
        if (cur < 1 || cur > s_.NumCats || cur > s_.catTableBound()) {
            // No category is current on the course: there is none to add
            // him to, and a Yes would add him nowhere.
            boxes_.ShowMsg(0, text(1229) + " - " + text(3123) + " < " + std::to_string(cur) + " >");
            return false;
        }
        const std::string q = text(3125) + " " + std::to_string(cur);
        if (askYes(q)) {
            const std::string listBefore = s_.cat(cur).CatBibList;
            addBibToCategory(g.course, cur, g.bib);
            g.c = CategoryOfBib(s_, g.bib);
            if (g.c > 0) {
                buildRunList(g.course, s_.CurCat[g.ci]);
                return true;
            }
            // The form was left with the category as it was: asking again
            // would only open it again on the same list.
            if (s_.cat(cur).CatBibList == listBefore) {
                boxes_.ShowMsg(kMsgNoCategory);
                return false;
            }
            if (askYes(replacePlaceholder(text(3226), "XbbbX", std::to_string(g.bib)))) continue;
            g.bib = 0;
            g.categoryMode = true;
            g.skipOnCourse = false;
            g.c = s_.CurCat[g.ci];
            buildRunList(g.course, g.c);
            return true;
        }
        if (!askYes(text(3126))) return false;
        if (!createCategoryFor(g.course, g.bib)) return false;
        g.c = CategoryOfBib(s_, g.bib);
        if (g.c > 0) return true;
    }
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

bool PulseRoutines::confirmOtherCategory(GateEntry& g) {
    if (g.categoryMode || g.ghost || g.c == s_.CurCat[g.ci]) return true;
    if (!askYes(text(3124))) {
        s_.CurCat[g.ci] = static_cast<std::int16_t>(g.oldCat);
        return false;
    }
    if (s_.DualType == 1) {
        boxes_.ShowMsg(0, text(2567));
        s_.CurCat[g.ci] = static_cast<std::int16_t>(g.oldCat);
        return false;
    }
    return true;
}

bool PulseRoutines::buildGateRunList(GateEntry& g) {
    // (The ghost racer needs no run list: with no category on the course he
    // still goes in.)
    const bool needed = !(g.ghost && g.c == 0) && (g.t.StartCount == 0 || g.c != s_.CurCat[g.ci]);
    if (!needed) return true;
    buildRunList(g.course, g.c);
    g.rebuilt = true;
    if (g.t.StartCount == 0) {
        if (!askYes(replacePlaceholder(text(1235), "XcccX", std::to_string(g.c)))) {
            buildRunList(g.course, g.oldCat);
            return false;
        }
        if (g.bib == 0) {
            s_.CurCat[g.ci] = static_cast<std::int16_t>(g.c);
            saveHeader(g.course);
            BibListCursor walk = catBibWalk(s_, g.c);
            g.bib = NextCatBib(walk);
        }
    }
    return true;
}

void PulseRoutines::takeFirstRacerToStart(GateEntry& g) {
    if (g.bib != 0) return;
    for (int i = 1; i <= g.t.StartCount && g.bib == 0; ++i) {
        const int b = entryBib(g.t.StartList[static_cast<size_t>(i)]);
        RacerRec r;
        if (b < 1 || !readRacer(b, r)) continue;
        if (r.FinFlg >= s_.CurRun) continue;
        if (g.skipOnCourse && g.t.ONCOURSE(b, OnCourseOp::Check) > 0) continue;
        g.bib = b;
    }
    if (g.bib == 0 && g.t.StartCount >= 1) g.bib = entryBib(g.t.StartList[1]);
}

bool PulseRoutines::findGateStartPosition(GateEntry& g) {
    g.w = g.ghost ? 1 : gate_.FindStartBib(g.course, g.bib);
    if (g.ghost || g.w != 0) return true;
    if (g.bib == 0) {
        BibListCursor walk = catBibWalk(s_, g.c);
        int checked = 0;
        const int limit = (g.c >= 1 && g.c <= s_.catTableBound()) ? s_.cat(g.c).CatRacers : 0;
        for (int b = NextCatBib(walk); b != 0 && checked < limit; b = NextCatBib(walk), ++checked) {
            RacerRec r;
            if (readRacer(b, r) && r.FinFlg < s_.CurRun - 1) {
                g.bib = b;
                break;
            }
        }
        if (g.bib == 0) {
            boxes_.ShowMsg(kMsgNoMoreBibs);
            rebuildOldRunList(g);
            return false;
        }
    }
    if (askYes(replacePlaceholder(text(3182), "XbbbX", std::to_string(g.bib)))) {
        RacerRec r;
        if (readRacer(g.bib, r)) {
            r.FinFlg = 1;
            r.E1Sec = fitText("3600.00", 9);
            writeRacer(g.bib, r);
            buildRunList(g.course, g.c);
        }
    }
    g.w = gate_.FindStartBib(g.course, g.bib);
    return true;
}

bool PulseRoutines::putRacerInGate(GateEntry& g) {
    if (g.ghost || g.w <= 0) return true;
    RacerRec racer;
    if (!readRacer(g.bib, racer)) return false;
    if (racer.FinFlg == s_.CurRun) {
        if (!restartFinisher(g, racer)) return false;
    } else if (g.t.ONCOURSE(g.bib, OnCourseOp::Check) > 0) {
        boxes_.ShowMsg(kMsgAlreadyOnCourse);
        rebuildOldRunList(g);
        return false;
    }
    if (g.w > 0) {
        g.t.GatePos = g.w;
        clearRunForGate(racer, s_.CurRun);
        writeRacer(g.bib, racer);
        dropFromBestList(s_.best(g.course), racer.Bib);
        if (s_.NextStartPos[g.ci] == 0) s_.NextStartPos[g.ci] = 1;
        s_.CurCat[g.ci] = static_cast<std::int16_t>(g.c);
    }
    return true;
}

bool PulseRoutines::restartFinisher(GateEntry& g, RacerRec& racer) {
    const std::string bibText = std::string(charColumns(g.t.StartList[static_cast<size_t>(g.w)], 1, 4));
    const bool restart = askYes(replacePlaceholder(text(3183), "XbbbX", bibText));
    const bool sure = restart && askYes(replacePlaceholder(text(3184), "XbbbX", bibText));
    if (!sure) {
        if (!g.rebuilt) return false;
        g.t.GatePos = gate_.NextRacerUp(g.course, g.bib);
        if (g.blue && !restart) view_.UpdateStandings(s_.CurCat[0], 0);
        g.w = 0;
        return true;
    }
    const std::string field = bibField(g.bib);
    ops_.RemoveFromLastFinishers(g.course, field, g.lastFinishersCount);
    ops_.UpdateBestAndRank(g.course, field, "FINI");
    if (g.blue) {
        boxes_.runGuarded([&] { ranking_.RankFromStation(g.bib, 0); }, "RankFromStation", true);
        --ranking_.counters().StartedCount;
    }
    return readRacer(g.bib, racer);
}

void PulseRoutines::showGateRows(GateEntry& g) {
    saveHeader(g.course);
    refreshGate(g.course, g.ghost);
    if (g.blue) live_.LiveRacerAtStart(TrimStr(std::string(charColumns(g.t.InGateText, 1, 4))));
    g.t.NextStartDue = static_cast<double>(clock_.now().msOfDay()) / 1000.0 + s_.StartInterval;
    if (g.ghost) g.bib = 0;
}

}  // namespace vexal
