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

void PulseRoutines::StartRacer(Course course, int& bib, int& lastFinishersCount, std::string& categoryText) {
    const size_t ci = static_cast<size_t>(courseIndex(course));
    const bool blue = course == Course::Blue;
    CourseTables& t = tables(course);
    const int oldCat = s_.CurCat[ci];
    bool rebuilt = false;
    auto rebuildOld = [&] {
        if (rebuilt) buildRunList(course, oldCat);
    };

    // A typed bib outside the racer records is no racer; 1000 stands for the
    // ghost racer and 0 for "the next racer of a category".
    if (bib < 0 || (bib > kMaxBib && bib != kGhostGateBib)) {
        boxes_.ShowMsg(kMsgNoCategory);
        return;
    }
    const bool ghost = bib == kGhostGateBib;
    bool categoryMode = bib == 0;
    // A whole category skips its racers on course when choosing who goes in;
    // a bib that could not be added falls back to his category's next racer
    // as he stands, on course or not.
    bool skipOnCourse = categoryMode;

    // 1. The category.
    int c = 0;
    if (categoryMode) {
        std::string typed;
        if (!TrimView(categoryText).empty()) {
            c = static_cast<int>(LeadingNumber(categoryText));
        } else {
            c = ops_.AskBibOrCat("", typed);
            if (c == -1) return;
        }
        while (c < 1 || c > s_.NumCats) {
            boxes_.ShowMsg(0, text(3123) + " < " + std::to_string(c) + " >");
            c = ops_.AskBibOrCat("", typed);
            if (c == -1) return;
        }
    } else if (ghost) {
        c = s_.CurCat[ci];
    } else {
        c = CategoryOfBib(s_, bib);
    }

    // 2. A bib of no category.
    if (c == 0 && !ghost) {
        if (s_.CurRun != 1) {
            boxes_.ShowMsg(kMsgNoCategory);
            return;
        }
        for (;;) {
            const int cur = s_.CurCat[ci];
            if (cur < 1 || cur > s_.NumCats || cur > s_.catTableBound()) {
                // No category is current on the course: there is none to add
                // him to, and a Yes would add him nowhere.
                boxes_.ShowMsg(0, text(1229) + " - " + text(3123) + " < " + std::to_string(cur) + " >");
                return;
            }
            const std::string q = text(3125) + " " + std::to_string(cur);
            if (askYes(q)) {
                const std::string listBefore = s_.cat(cur).CatBibList;
                ops_.SetCategory(cur, std::to_string(bib));
                s_.cat(cur).CatRacers = 0;
                BibListCursor walk = catBibWalk(s_, cur);
                for (int b = NextCatBib(walk); b != 0; b = NextCatBib(walk)) {
                    ++s_.cat(cur).CatRacers;
                    RacerRec r;
                    if (b > kMaxBib || !readRacer(b, r)) continue;
                    if (TrimView(r.Name).empty()) {
                        RacerRec fresh;
                        fresh.Start1 = rightText(std::to_string(s_.cat(cur).CatRacers), 3);
                        fresh.Cat = rightText(std::to_string(cur), 3);
                        fresh.Bib = bibField(b);
                        fresh.Name = fitText(replacePlaceholder(text(2144), "XbbbX", fresh.Bib), 30);
                        writeRacer(b, fresh);
                    }
                }
                saveHeader(course);
                c = CategoryOfBib(s_, bib);
                if (c > 0) {
                    buildRunList(course, s_.CurCat[ci]);
                    break;
                }
                // The form was left with the category as it was: asking again
                // would only open it again on the same list.
                if (s_.cat(cur).CatBibList == listBefore) {
                    boxes_.ShowMsg(kMsgNoCategory);
                    return;
                }
                if (askYes(replacePlaceholder(text(3226), "XbbbX", std::to_string(bib)))) continue;
                bib = 0;
                categoryMode = true;
                skipOnCourse = false;
                c = s_.CurCat[ci];
                buildRunList(course, c);
                break;
            }
            if (!askYes(text(3126))) return;
            if (!createCategoryFor(course, bib)) return;
            c = CategoryOfBib(s_, bib);
            if (c > 0) break;
        }
    }

    // 3. Another category.
    if (!categoryMode && !ghost && c != s_.CurCat[ci]) {
        if (!askYes(text(3124))) {
            s_.CurCat[ci] = static_cast<std::int16_t>(oldCat);
            return;
        }
        if (s_.DualType == 1) {
            boxes_.ShowMsg(0, text(2567));
            s_.CurCat[ci] = static_cast<std::int16_t>(oldCat);
            return;
        }
    }

    // 4. The run list.
    // (The ghost racer needs no run list: with no category on the course he
    // still goes in.)
    if (!(ghost && c == 0) && (t.StartCount == 0 || c != s_.CurCat[ci])) {
        buildRunList(course, c);
        rebuilt = true;
        if (t.StartCount == 0) {
            if (!askYes(replacePlaceholder(text(1235), "XcccX", std::to_string(c)))) {
                buildRunList(course, oldCat);
                return;
            }
            if (bib == 0) {
                s_.CurCat[ci] = static_cast<std::int16_t>(c);
                saveHeader(course);
                BibListCursor walk = catBibWalk(s_, c);
                bib = NextCatBib(walk);
            }
        }
    }

    // 5. The first racer still to start.
    if (bib == 0) {
        for (int i = 1; i <= t.StartCount && bib == 0; ++i) {
            const int b = entryBib(t.StartList[static_cast<size_t>(i)]);
            RacerRec r;
            if (b < 1 || !readRacer(b, r)) continue;
            if (r.FinFlg >= s_.CurRun) continue;
            if (skipOnCourse && t.ONCOURSE(b, OnCourseOp::Check) > 0) continue;
            bib = b;
        }
        if (bib == 0 && t.StartCount >= 1) bib = entryBib(t.StartList[1]);
    }

    // 6-7. His start position; a racer not part of the run.
    int w = ghost ? 1 : gate_.FindStartBib(course, bib);
    if (!ghost && w == 0) {
        if (bib == 0) {
            BibListCursor walk = catBibWalk(s_, c);
            int checked = 0;
            const int limit = (c >= 1 && c <= s_.catTableBound()) ? s_.cat(c).CatRacers : 0;
            for (int b = NextCatBib(walk); b != 0 && checked < limit; b = NextCatBib(walk), ++checked) {
                RacerRec r;
                if (readRacer(b, r) && r.FinFlg < s_.CurRun - 1) {
                    bib = b;
                    break;
                }
            }
            if (bib == 0) {
                boxes_.ShowMsg(kMsgNoMoreBibs);
                rebuildOld();
                return;
            }
        }
        if (askYes(replacePlaceholder(text(3182), "XbbbX", std::to_string(bib)))) {
            RacerRec r;
            if (readRacer(bib, r)) {
                r.FinFlg = 1;
                r.E1Sec = fitText("3600.00", 9);
                writeRacer(bib, r);
                buildRunList(course, c);
            }
        }
        w = gate_.FindStartBib(course, bib);
    }

    // 8-9. The racer into the gate.
    if (!ghost && w > 0) {
        RacerRec racer;
        if (!readRacer(bib, racer)) return;
        if (racer.FinFlg == s_.CurRun) {
            const std::string bibText = std::string(charColumns(t.StartList[static_cast<size_t>(w)], 1, 4));
            bool restart = askYes(replacePlaceholder(text(3183), "XbbbX", bibText));
            bool sure = restart && askYes(replacePlaceholder(text(3184), "XbbbX", bibText));
            if (!sure) {
                if (!rebuilt) return;
                t.GatePos = gate_.NextRacerUp(course, bib);
                if (blue && !restart) view_.UpdateStandings(s_.CurCat[0], 0);
                w = 0;
            } else {
                const std::string field = bibField(bib);
                ops_.RemoveFromLastFinishers(course, field, lastFinishersCount);
                ops_.UpdateBestAndRank(course, field, "FINI");
                if (blue) {
                    boxes_.runGuarded([&] { ranking_.RankFromStation(bib, 0); }, "RankFromStation", true);
                    --ranking_.counters().StartedCount;
                }
                if (!readRacer(bib, racer)) return;
            }
        } else if (t.ONCOURSE(bib, OnCourseOp::Check) > 0) {
            boxes_.ShowMsg(kMsgAlreadyOnCourse);
            rebuildOld();
            return;
        }
        if (w > 0) {
            t.GatePos = w;
            racer.FinFlg = static_cast<std::int16_t>(s_.CurRun - 1);
            ClearPointTimes(racer, s_.CurRun);
            if (s_.CurRun == 1) {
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
            writeRacer(bib, racer);
            BestTimes& lists = s_.best(course);
            int last = 0;
            for (int i = 1; i <= kBestListSize; ++i) {
                if (TrimStr(std::string(charColumns(lists.BestText[static_cast<size_t>(i)], 1, 4))) ==
                    TrimStr(racer.Bib))
                    last = i;
            }
            if (last > 0) {
                for (int i = last; i < kBestListSize; ++i) {
                    lists.TopTime[static_cast<size_t>(i)] = lists.TopTime[static_cast<size_t>(i + 1)];
                    lists.TopBib[static_cast<size_t>(i)] = lists.TopBib[static_cast<size_t>(i + 1)];
                    lists.BestText[static_cast<size_t>(i)] = lists.BestText[static_cast<size_t>(i + 1)];
                }
                lists.TopTime[kBestListSize] = kEmptyBestTime;
                lists.TopBib[kBestListSize] = 0;
                lists.BestText[kBestListSize] = std::string(BestTextWidth, ' ');
            }
            if (s_.NextStartPos[ci] == 0) s_.NextStartPos[ci] = 1;
            s_.CurCat[ci] = static_cast<std::int16_t>(c);
        }
    }

    // 10. The gate rows.
    saveHeader(course);
    refreshGate(course, ghost);
    if (blue) live_.LiveRacerAtStart(TrimStr(std::string(charColumns(t.InGateText, 1, 4))));
    t.NextStartDue = static_cast<double>(clock_.now().msOfDay()) / 1000.0 + s_.StartInterval;
    if (ghost) bib = 0;
}

}  // namespace vexal
