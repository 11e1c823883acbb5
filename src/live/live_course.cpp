// The Blue (or only) course as the manager sees it: who is due and who last
// passed each timing point, section by section, and the ICONIC frame that
// carries it.

#include <algorithm>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "live/live_link.h"
#include "racefiles/cat_bibs.h"
#include "ranking/ranking.h"

namespace vexal {

namespace {

int bibValue(std::string_view text) {
    return static_cast<int>(LeadingNumber(TrimView(text)));
}

// With 100000 units to the second (the 99999000 below is 999.99 s) this is 8000 s; setPoint takes
// a gap that large, in either direction, as no time at all.
constexpr std::int64_t NoGapUnits = 8000LL * 100000;
constexpr std::int64_t NoTimeUnits = 99999LL * 1000;  // 999.99 s

}  // namespace

// ---- Sections ----

std::string LiveLink::bibAt(int section, int slot) const {
    return std::string(bibViewAt(section, slot));
}

// The bib is the trimmed first four characters of the slot's text; an out-of-range section or slot
// reads as blank. The view points into the course table, so it must not be kept past a change to
// that row.
std::string_view LiveLink::bibViewAt(int section, int slot) const {
    const CourseTables& t = p_.ranking.tables(Course::Blue);
    if (section < 0 || section >= static_cast<int>(t.CourseTable.size())) return {};
    const auto& row = t.CourseTable[static_cast<std::size_t>(section)];
    if (slot < 0 || slot >= static_cast<int>(row.size())) return {};
    return TrimView(std::string_view(row[static_cast<std::size_t>(slot)].RacerText).substr(0, 4));
}

bool LiveLink::IsLiveBibBlocked(std::string_view bibText) const {
    const std::string_view t = TrimView(bibText);
    return !t.empty() && blocked(bibValue(t));
}

// Searches from the highest slot down, so the racer furthest from slot 1 counts as the lead. With
// slots 1 to 3 holding 12, 11 and blank, the answer is 11, or 12 if 11 is blocked.
std::string LiveLink::SectionLeadBib(int section, const std::string& fallback) const {
    const int max = p_.ranking.tables(Course::Blue).MaxPerSection;
    for (int n = max; n >= 1; --n) {
        const std::string b = bibAt(section, n);
        if (!b.empty() && !IsLiveBibBlocked(b)) return b;
    }
    return fallback;
}

void LiveLink::ClearLiveSections() {
    if (LiveLinkOpen)
        for (LiveSectionRec& s : LiveSections) s = LiveSectionRec{};
    LiveChanged = true;
}

void LiveLink::LiveRacerAtStart(const std::string& bibText) {
    if (!gateOpen() || !currentCategorySent() || LiveSections.empty()) return;
    const std::string b = TrimStr(bibText);
    if (!b.empty() && !codexSent(CategoryOfBib(p_.race, bibValue(b)))) return;
    LiveSections[0].NextBib = b;
}

// Takes one column of one on-course row. A new bib in slot 1 restarts the section's record with
// LiveCarryBib, the lead that LiveSectionPoint left from the section before, while a new bib in a
// higher slot becomes the lead; with the slots walked upwards, the highest one holding an
// unblocked bib wins.
void LiveLink::LivePointPassedImpl(int section, int slot, const std::string& column) {
    if (!gateOpen() || !currentCategorySent()) return;
    if (section < 0 || section >= static_cast<int>(LiveSections.size())) return;
    LiveSectionRec& sec = LiveSections[static_cast<std::size_t>(section)];
    // Asked for every column of every on-course row on each pass: the bib
    // is read where the row holds it, copied only into what changes.
    const std::string_view h = bibViewAt(section, slot);
    const bool interval = column == "INTVL";
    if (h.empty()) {
        if (slot == 1 && interval) sec = {LiveCarryBib, "", "", ""};
        return;
    }
    if (IsLiveBibBlocked(h)) return;
    if (slot == 1 && interval) sec = {LiveCarryBib, "", "", ""};
    if (h != sec.LastBib) {
        if (slot == 1)
            sec = {LiveCarryBib, std::string(h), "", std::string(h)};
        else
            sec.LeadBib = h;
        return;
    }
    if (column.size() == 4 && column.rfind("SPD", 0) == 0) {
        const int d = column[3] - '0';
        const CourseTables& t = p_.ranking.tables(Course::Blue);
        if (d == section && SpeedTrapUsed(p_.race, section) && d >= 0 && d <= 6 &&
            !TrimStr(t.CourseTable[static_cast<std::size_t>(section)][1].Speed[static_cast<std::size_t>(d)]).empty())
            sec.TrapBib = h;
    }
}

void LiveLink::LiveSectionEnter(int section, const std::string& bibText) {
    if (!gateOpen() || section < 0 || section >= static_cast<int>(LiveSections.size())) return;
    if (IsLiveBibBlocked(bibText)) return;
    LiveSectionRec& sec = LiveSections[static_cast<std::size_t>(section)];
    sec.LeadBib = TrimStr(bibText);
    if (sec.LastBib.empty()) sec.LastBib = TrimStr(bibText);
}

void LiveLink::LiveSectionRemove(int section, const std::string& bibText) {
    if (!gateOpen() || section < 0 || section >= static_cast<int>(LiveSections.size())) return;
    if (IsLiveBibBlocked(bibText)) return;
    LiveSectionRec& sec = LiveSections[static_cast<std::size_t>(section)];
    std::string taken;
    const int max = p_.ranking.tables(Course::Blue).MaxPerSection;
    for (int n = 1; n <= max; ++n) {
        const std::string b = bibAt(section, n);
        // A blank slot is not blocked, so it ends the search: with a blocked 12 in slot 1 and 11
        // in slot 2 the result is 11, but with slot 1 blank it is blank.
        if (IsLiveBibBlocked(b)) continue;
        taken = b;
        break;
    }
    sec.LastBib = taken;
    sec.LeadBib = SectionLeadBib(section, "");
    LiveChanged = true;
}

// Section 0 is rebuilt from the start gate and the course table, the last section keeps its record
// and those between are blanked; LiveChanged is raised in all three cases.
void LiveLink::LiveFalseStart(int section, int slot) {
    if (!gateOpen() || !currentCategorySent()) return;
    if (section < 0 || section >= static_cast<int>(LiveSections.size())) return;
    LiveSectionRec& sec = LiveSections[static_cast<std::size_t>(section)];
    const int last = p_.race.IntCount;
    if (section == 0) {
        const std::string gate = TrimStr(p_.ranking.tables(Course::Blue).InGateText.substr(0, 4));
        if (!IsLiveBibBlocked(gate)) sec.NextBib = gate;
        std::string h = bibAt(0, slot);
        if (h.empty()) {
            sec.LastBib.clear();
            sec.TrapBib.clear();
            sec.LeadBib.clear();
        } else {
            if (slot < 2) {
                if (IsLiveBibBlocked(h)) h = sec.LeadBib;
                if (h == sec.NextBib) h.clear();
            } else {
                h = bibAt(0, 1);
                if (IsLiveBibBlocked(h)) h = sec.LastBib;
            }
            sec.LastBib = h;
            sec.LeadBib = SectionLeadBib(0, h);
        }
    } else if (section != last) {
        sec = LiveSectionRec{};
    }
    LiveChanged = true;
}

void LiveLink::LiveSectionRefresh(int section) {
    if (!gateOpen() || !currentCategorySent()) return;
    if (section < 0 || section >= static_cast<int>(LiveSections.size())) return;
    LiveSectionRec& sec = LiveSections[static_cast<std::size_t>(section)];
    const std::string q = bibAt(section, 1);
    // Compared before LastBib is overwritten: with 7 as both last and lead and 8 now in slot 1,
    // both become 8; with 7 last and 5 lead, the lead stays 5.
    if (sec.LastBib == sec.LeadBib) sec.LeadBib = q;
    sec.NextBib = TrimStr(p_.ranking.tables(Course::Blue).InGateText.substr(0, 4));
    sec.LastBib = q;
    sec.TrapBib.clear();
    LiveChanged = true;
}

void LiveLink::LiveSectionReorder(int section, int slot, const std::string& direction, bool crossed) {
    if (!gateOpen() || section < 0 || section >= static_cast<int>(LiveSections.size())) return;
    LiveSectionRec& sec = LiveSections[static_cast<std::size_t>(section)];
    const bool down = upperAscii(direction) == "DOWN";
    if (crossed) {
        if (section < 1) return;
        LiveSectionRec& above = LiveSections[static_cast<std::size_t>(section - 1)];
        if (down) {
            const std::string t = SectionLeadBib(section - 1, "");
            if (t.empty()) {
                above.LastBib.clear();
                above.TrapBib.clear();
            }
            above.LeadBib = t;
            sec.NextBib = t;
            sec.LastBib = bibAt(section, 1);
            sec.TrapBib.clear();
            if (bibAt(section, 2).empty()) sec.LeadBib = sec.LastBib;
        } else {
            // Kept before LastBib is overwritten below: this racer goes back to being the lead of
            // the section before, and so the next one due here.
            const std::string oldLast = sec.LastBib;
            above.LeadBib = oldLast;
            sec.NextBib = oldLast;
            const std::string h = bibAt(section, 1);
            sec.LastBib = h;
            if (h.empty()) {
                sec.TrapBib.clear();
                sec.LeadBib.clear();
            } else {
                sec.TrapBib = SpeedTrapUsed(p_.race, section - 1) ? h : std::string();
            }
        }
    } else {
        const std::string h = bibAt(section, slot);
        const std::string o = bibAt(section, down ? slot + 1 : slot - 1);
        if (IsLiveBibBlocked(h) || IsLiveBibBlocked(o)) return;
        if (h == sec.LeadBib) sec.LeadBib = o;
        sec.LastBib = h;
    }
    LiveChanged = true;
}

void LiveLink::SetLiveCategory(int flag) {
    LiveChanged = false;
    if (!gateOpen()) return;
    const int c = p_.race.CurCat[0];
    LiveCatId = codexOf(c);
    if (!codexSent(c)) return;
    if (currentCategorySent() && flag != 0) LiveChanged = true;
}

// ---- Timing points ----

void LiveLink::MapLivePoints() {
    // Both maps give an index into LivePoints, or -1 for a point not in use. Slot 0 is the start,
    // slot 8 the finish and slot k + 1 intermediate or trap k, numbered in course order. With
    // traps 0 and 2 and intermediates 1 and 2 in use, trap 0 gets 1, the intermediates get 2 and
    // 3, and trap 2 gets 4.
    IntPointMap.fill(-1);
    SpeedPointMap.fill(-1);
    IntPointMap[0] = 0;
    int n = 0;
    if (SpeedTrapUsed(p_.race, 0)) SpeedPointMap[1] = n = 1;
    for (int k = 1; k <= 6; ++k) {
        if (IntermediateUsed(p_.race, k)) IntPointMap[static_cast<std::size_t>(k + 1)] = ++n;
        if (SpeedTrapUsed(p_.race, k)) SpeedPointMap[static_cast<std::size_t>(k + 1)] = ++n;
    }
    IntPointMap[8] = 15;
}

void LiveLink::InitLivePointTags() {
    MapLivePoints();
    BlankLivePoints();
}

// Blank points forget who last passed them: the next racer at a point is
// worked out again, even the one who passed it last before the blanking.
void LiveLink::BlankLivePoints() {
    // The tags run from {10} for the start to {25} for the finish at index 15, the same numbers
    // the HEARTBEAT frame gives its START and FINISH.
    for (std::size_t i = 0; i < LivePoints.size(); ++i) {
        LivePoints[i] = LivePointRec{};
        LivePoints[i].Tag = "{" + std::to_string(i + 10) + "}";
    }
    LastPointBib.clear();
}

// Blank and non-numeric texts count as in the category, so SendIconic does not wipe a point's
// times for them. A bib without a category in the table (0) matches only while the current
// category is 0 too.
bool LiveLink::IsBibInLiveCategory(const std::string& bibText) const {
    const std::string t = TrimStr(bibText);
    if (t.empty() || !IsNumText(t, false, false)) return true;
    const int bib = bibValue(t);
    return liveCategoryOf(bib) == p_.race.CurCat[0];
}

bool LiveLink::TakeLiveChanged() {
    const bool was = LiveChanged;
    LiveChanged = false;
    return was;
}

// i is the point's index in LivePoints, negative when unused, and p its column in the rank tables:
// 0 for the start, 2s + 1 for intermediate s, 2s + 2 for trap s, 15 for the finish. A racer of
// another category has that category's run list built first, and the current one is put back at
// the end.
void LiveLink::setPoint(int i, int p, bool start, std::string_view next, std::string_view last) {
    RaceSettings& r = p_.race;
    // Nobody due and nobody passed (every empty section on every pass):
    // the point's next racer is cleared without trimming anything.
    std::string_view nextV = next.empty() ? next : TrimView(next), lastV = last.empty() ? last : TrimView(last);
    if (nextV.empty() && lastV.empty()) {
        if (i >= 0) LivePoints[static_cast<std::size_t>(i)].NextBib.clear();
        return;
    }
    const int bib = bibValue(lastV);
    if (bib < 1 || bib > 999 || i < 0) return;
    const int cur = r.CurCat[0];
    int cat = LiveBibTable[static_cast<std::size_t>(bib)].Category;
    if (cat == 0) cat = cur;
    // One memo per category and point: a point is worked out again whenever
    // the racer who last passed it changes.
    int unkept = 0;
    // A negative category has no row in LastPointBib; unkept is 0 and bib at least 1, so such a
    // racer is worked out on each call.
    int* memo = &unkept;
    if (cat >= 0) {
        if (static_cast<std::size_t>(cat) >= LastPointBib.size())
            LastPointBib.resize(static_cast<std::size_t>(cat) + 1, std::array<int, 16>{});
        memo = &LastPointBib[static_cast<std::size_t>(cat)][static_cast<std::size_t>(p)];
    }
    if (*memo == bib) return;
    *memo = bib;
    // The texts are kept: the run-list builds below may change what they view.
    const std::string nextT(nextV), lastT(lastV);
    const bool other = cat != cur;
    if (other) {
        LiveCatId = codexOf(cur);
        if (!currentCategorySent()) return;
        // From here to the end no path may return early, or the current category's run list would
        // not be put back.
        p_.ranking.BuildRunList(Course::Blue, cat, 0);
    }
    const SectionRankTables& ranks = p_.ranking.sectionRanks();
    const std::size_t col = static_cast<std::size_t>(p);
    const int pos = ranks.INTPOS[col][static_cast<std::size_t>(bib)];
    const bool rowOk = pos >= 0 && pos < static_cast<int>(ranks.INTTME[col].size());
    std::string rankText = std::to_string(pos);
    std::string timeText, totalText, diffText;
    bool haveTimes = rowOk;
    if (rowOk) {
        const TimeUnits d = toUnits(ranks.INTGAP[col][static_cast<std::size_t>(pos)]);
        if (std::llabs(d) >= NoGapUnits) {
            haveTimes = false;
        } else {
            diffText = (d < 0 ? "-" : "+") + fixedNumberText(std::llabs(d), kUnitDecimals, -5, 3);
        }
    }
    const bool speedPoint = p >= 2 && p <= 14 && p % 2 == 0;
    double t = 0;
    if (rowOk) t = ranks.INTTME[col][static_cast<std::size_t>(pos)];
    if (haveTimes) {
        const TimeUnits tu = toUnits(t);
        if (tu <= 0 || tu >= NoTimeUnits) {
            timeText.clear();
            diffText.clear();
            rankText.clear();
        } else if (r.CurRun == 1) {
            timeText = unitsTimeText(tu, 3, 1);
        } else {
            // After run one the column holds the total, and the run's own time is what remains:
            // 95.50 s with 47.20 s from run one gives 48.30 s. Without a run-one time both texts
            // stay blank.
            const std::vector<std::string>& runOneTimes = p_.runOne.time;
            const std::string r1 = static_cast<std::size_t>(bib) < runOneTimes.size()
                                       ? TrimStr(runOneTimes[static_cast<std::size_t>(bib)])
                                       : std::string();
            if (!r1.empty()) {
                timeText = unitsTimeText(tu - toUnits(SafeVal(r1)), 3, 1);
                totalText = unitsTimeText(tu, 3, 1);
            }
        }
    }
    // At a trap the column holds a speed, so whatever the time branch left is replaced by the
    // plain number; a speed of zero or less shows no rank.
    if (speedPoint) {
        if (t > 0)
            timeText = STRNUM(t, -5, 3);
        else {
            diffText.clear();
            rankText.clear();
        }
        totalText.clear();
    }
    if (r.CurRun == 1) totalText.clear();
    if (r.CurRun == 2 && !totalText.empty()) {
        const auto racer = readRacer(bib);
        if (!racer || TrimStr(racer->Total).empty()) totalText.clear();
    }

    LivePointRec& pt = LivePoints[static_cast<std::size_t>(i)];
    pt.NextBib = nextT;
    pt.LastBib = lastT;
    if (i != 0) {
        pt.PointTime = lastT.empty() ? std::string() : timeText;
        pt.PointTotal = r.CurRun == 2 && !speedPoint ? totalText : std::string();
        pt.PointRank = timeText.empty() ? std::string() : rankText;
        std::string diff = timeText.empty() ? std::string() : TrimStr(diffText);
        if (!diff.empty() && toUnits(SafeVal(diff)) == 0) diff.clear();
        pt.PointDiff = speedPoint ? std::string() : diff;
    } else {
        pt.PointTime.clear();
        pt.PointTotal.clear();
        pt.PointRank.clear();
        pt.PointDiff.clear();
        // The start has no time; in run two its rank and difference are the run-one values of the
        // racer due next. The floor of 0 keeps a negative number from becoming a huge index.
        if (r.CurRun == 2 && start && !nextT.empty()) {
            const std::size_t nb = static_cast<std::size_t>(std::max(0, bibValue(nextT)));
            const std::vector<std::string>& runOneRanks = p_.runOne.rank;
            const std::vector<std::string>& runOneBehind = p_.runOne.gap;
            if (nb < runOneRanks.size()) pt.PointRank = runOneRanks[nb];
            if (nb < runOneBehind.size()) pt.PointDiff = runOneBehind[nb];
        }
    }
    if (other) p_.ranking.BuildRunList(Course::Blue, cur, 0);
}

// Has to be called for the sections in ascending order: each leaves its lead in LiveCarryBib, the
// racer due next at the following section and, after the last one, at the finish. Section 3, for
// example, works on columns 7 and 8.
void LiveLink::LiveSectionPoint(int s) {
    if (s < 0 || s >= static_cast<int>(LiveSections.size()) || s > 6) return;
    // The section's points: START or "I<s>", and the speed trap "S<s>".
    const std::size_t k = static_cast<std::size_t>(s + 1);
    const int intIndex = s == 0 ? IntPointMap[0] : IntPointMap[k];
    const int intNumber = s == 0 ? 0 : 2 * s + 1;
    const int trapIndex = SpeedPointMap[k];
    const int trapNumber = 2 * s + 2;
    const LiveSectionRec& now = LiveSections[static_cast<std::size_t>(s)];
    if (now.NextBib.empty() && now.LastBib.empty() && now.TrapBib.empty()) {
        // Nobody in or due at the section: nothing is worked out, and its
        // points (the speed trap's when it is used) have nobody due next.
        if (intIndex >= 0) LivePoints[static_cast<std::size_t>(intIndex)].NextBib.clear();
        if (trapIndex >= 0 && SpeedTrapUsed(p_.race, s))
            LivePoints[static_cast<std::size_t>(trapIndex)].NextBib.clear();
        LiveCarryBib = now.LeadBib;
        return;
    }
    const bool trap = SpeedTrapUsed(p_.race, s);
    // A copy: working a point out can build other categories' run lists.
    const LiveSectionRec sec = now;
    setPoint(intIndex, intNumber, s == 0, sec.NextBib, sec.LastBib);
    if (trap) setPoint(trapIndex, trapNumber, false, {}, sec.TrapBib);
    LiveCarryBib = sec.LeadBib;
}

void LiveLink::LiveFinishPoint() {
    const OnCourseEntry& e = p_.ranking.tables(Course::Blue).LastFinishers[1];
    std::string_view b = TrimView(std::string_view(e.RacerText).substr(0, 4));
    // Set here because setPoint leaves NextBib alone when the last finisher has not changed.
    LivePoints[static_cast<std::size_t>(IntPointMap[8])].NextBib = LiveCarryBib;
    if (b.empty()) return;
    const std::string_view first = TrimView(e.RunText);
    // A run text starting with D, or a blocked bib, blanks b; setPoint then returns early and the
    // point keeps the last finisher it had.
    if (!first.empty() && first[0] == 'D') b = {};
    if (IsLiveBibBlocked(b)) b = {};
    setPoint(IntPointMap[8], 15, false, LiveCarryBib, b);
}

// Returns the frame as sent, or an empty string when nothing went out. A numeric bib picks the
// codex of its category, a blank one that of the current category; any other text leaves LiveCatId
// as it was.
std::string LiveLink::SendIconic(const std::string& bibText) {
    if (!gateOpen()) return {};
    const RaceSettings& r = p_.race;
    const std::string b = TrimStr(bibText);
    if (b.empty())
        LiveCatId = codexOf(r.CurCat[0]);
    else if (IsNumText(b, false, false))
        LiveCatId = codexOf(liveCategoryOf(bibValue(b)));
    if (TrimStr(LiveCatId).empty() || upperAscii(TrimStr(LiveCatId)) == "NONE") return {};
    if (r.CurCat[0] >= 1 && upperAscii(TrimStr(r.cat(r.CurCat[0]).CatForerunner)) == "Y") return {};
    std::string body;
    for (LivePointRec& pt : LivePoints) {
        std::string a = pt.NextBib, c = pt.LastBib;
        if (!IsBibInLiveCategory(a)) a.clear();
        // Takes off the category's bib pad: 112 with a pad of 100 goes out as 12.
        a = LiveBibNumber(a);
        if (!IsBibInLiveCategory(c)) {
            c.clear();
            // The bib is blanked only in the copy, but these texts in the point itself, where they
            // stay blank until setPoint fills them again.
            pt.PointTime.clear();
            pt.PointTotal.clear();
            pt.PointRank.clear();
            pt.PointDiff.clear();
        }
        c = LiveBibNumber(c);
        // The tag's braces must survive, so it is added as it stands, while csvValue strips
        // braces, commas and line ends from the values. Each value ends in a comma, so a blank
        // start reads {10},,,,,,
        body += pt.Tag;
        for (const std::string* v : {&a, &c, &pt.PointTime, &pt.PointTotal, &pt.PointRank, &pt.PointDiff})
            body += csvValue(*v) + ",";
    }
    const std::string frame = frameHead("ICONIC", TrimStr(LiveCatId)) + body + "{EOP}\r\n";
    if (!sendFrame(frame)) return {};
    LiveChanged = false;
    return frame;
}

// ---- The timing loop ----

void LiveLink::connectForTiming() {
    RaceSettings& r = p_.race;
    // One record for the start and one per intermediate: an IntCount of 3 gives sections 0 to 3,
    // and the clamp keeps the number of records between 1 and 6.
    LiveSections.assign(static_cast<std::size_t>(std::clamp<int>(r.IntCount, 0, 5) + 1), LiveSectionRec{});
    LastPointBib.clear();
    heartbeatDueMs_.reset();
    LiveCarryBib.clear();
    if (r.DualType == 0) ClearLiveSections();
    if (r.CurCat[0] > 0) LiveLinkOpen = ConnectLiveLink();
    timingPolls_ = true;
}

void LiveLink::timingSetUp() {
    LiveLinkOpen = PollLiveLink();
    InitLivePointTags();
    seedStandings();
}

// Opens a pass over the sections, with the racer in the gate as the one due at section 0. The
// result is meant for endSections: the flag is cleared here and cannot be asked a second time.
bool LiveLink::beginSections(const std::string& inGateBib) {
    LiveCarryBib = TrimView(inGateBib);
    return TakeLiveChanged();
}

void LiveLink::endSections(bool changed) {
    if (!changed) return;
    // The finish takes the LiveCarryBib left by the last section, and has to be in LivePoints
    // before the frame is built.
    LiveFinishPoint();
    // A picture that could not go out is sent once the link is back.
    if (SendIconic("").empty() && p_.race.LiveLinkOn) LiveChanged = true;
}

}  // namespace vexal
