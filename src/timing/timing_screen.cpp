#include "timing/timing_screen.h"

#include <algorithm>
#include <cmath>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "devices/timer_lines.h"
#include "ranking/text_columns.h"
#include "timing/clock_text.h"

namespace vexal {

TimingScreen::TimingScreen(TimingScreenParts parts) : p_(parts), rowBibs_(parts.ranking, parts.race) {}

double TimingScreen::pcSeconds() const {
    return static_cast<double>(p_.clock.now().msOfDay()) / 1000.0;
}

void TimingScreen::load() {
    recordsMayHaveChanged();
    const bool two = twoCourses();
    grid.reset(two);
    rows = ScreenRows{};
    grid.IgnoreBanner[0].text = text(two ? 3301 : 3115);
    grid.ArmBanner[0].text = text(two ? 3302 : 3116);
    if (two) {
        grid.IgnoreBanner[1].text = text(3401);
        grid.ArmBanner[1].text = text(3402);
    }
    rows.StackRows = two ? 4 : 6;
}

void TimingScreen::build(const LayoutHooks& hooks) {
    for (auto& g : GateRowText) g.fill({});
    buildTimingScreen(grid, rows, p_.race, p_.texts, hooks);
}

void TimingScreen::startClock() {
    ResyncSwitch = 1;
    ResyncPending = -1;
}

void TimingScreen::heartBeat() {
    int check = 0;
    grid.RunningTime.text = p_.run.linkDown ? LinkClosedText : SyncedTimeOfDay("", check, 0, true);
}

// ---- The running time of day ----

std::string TimingScreen::SyncedTimeOfDay(const std::string& line, int& check, int hourPad, bool lineWaited) {
    std::string result(12, ' ');
    RaceSettings& s = p_.race;
    if (!(s.SyncOffset > 0)) return result;
    const double now = pcSeconds();
    if (s.TimerLayout.ChanStart + s.TimerLayout.ChanLen == 0) return result;
    auto syncCode = [&s] {
        return TrimStr(TrimStr(s.StartTrigger) == "T" ? s.ChannelCodes[kChanFinish] : s.ChannelCodes[kChanStart]);
    };
    std::string code;
    if (check != 0 && !line.empty()) code = syncCode();
    if (check != 0 && !line.empty() && TrimStr(PulseChannel(s, line)) == code && !code.empty()) {
        const double t = TimeToSecs(PulseTimeOfDay(s, line));
        const double pc = pcSeconds();
        // A line that waited (held over, behind others in the link, or read
        // by a tick that came late) says nothing of the clocks' drift now.
        const bool waited = lineWaited || p_.devices.pendingBytes(p_.devices.links().timerSerial) > 0 ||
                            p_.devices.pendingBytes(p_.devices.links().timerSocket) > 0;
        const std::int64_t drift = toUnits(t) - toUnits(pc) - toUnits(s.SyncOffset - s.SyncStamp);
        if (!waited && (std::llabs(drift) >= 50000 || ResyncPending)) {
            s.SyncStamp = pc;
            s.SyncOffset = t;
            ResyncPending = 0;
        }
        p_.pulses.saveHeader(Course::Blue);
    }
    check = 1;
    const TimeUnits c = syncedUnits(toUnits(now));
    // The text changes only when the tenths it shows do.
    const TimeUnits shown = roundUnits(c, 1);
    if (!timeOfDay_.known || timeOfDay_.shown != shown || timeOfDay_.hourPad != hourPad) {
        timeOfDay_.text = " " + unitsTimeText(c, 1, hourPad).substr(0, 12) + " ";
        timeOfDay_.shown = shown;
        timeOfDay_.hourPad = hourPad;
        timeOfDay_.known = true;
    }
    return timeOfDay_.text;
}

TimeUnits TimingScreen::syncedUnits(TimeUnits pc) const {
    return wrapToDay(pc - toUnits(p_.race.SyncStamp) + toUnits(p_.race.SyncOffset));
}

int TimingScreen::msUntilTimeOfDayMoves() const {
    const RaceSettings& s = p_.race;
    if (p_.run.linkDown || !(s.SyncOffset > 0) || s.TimerLayout.ChanStart + s.TimerLayout.ChanLen == 0) return 100;
    const TimeUnits now = toUnits(pcSeconds());
    const TimeUnits shown = roundUnits(syncedUnits(now), 1);
    // The PC clock moves in whole milliseconds: the first one that shows
    // another tenth.
    for (int ms = 1; ms < 100; ++ms)
        if (roundUnits(syncedUnits(now + ms * 100), 1) != shown) return ms;
    return 100;
}

// ---- Banners, headers, the active course ----

void TimingScreen::showBanners() {
    grid.IgnoreBanner[0].visible = p_.loop.courses[0].IgnorePulses != 0;
    grid.ArmBanner[0].visible = p_.loop.courses[0].FinishArmed == 0;
    grid.IgnoreBanner[1].visible = twoCourses() && p_.loop.courses[1].IgnorePulses != 0;
    grid.ArmBanner[1].visible = twoCourses() && p_.loop.courses[1].FinishArmed == 0;
}

void TimingScreen::writeCategoryHeaders(const std::string& text) {
    if (twoCourses()) return;
    grid.write(rows.CatHeaderRow, text);
    grid.write(rows.CatHeaderRowR, text);
}

void TimingScreen::showCourseHeaders(std::string blue, std::string red) {
    ShowCourseHeaders(grid, rows, p_.race, p_.texts, blue, red, p_.loop.ActiveCourse);
}

void TimingScreen::SelectBlueCourse() {
    if (!twoCourses() || p_.loop.ActiveCourse == 1) return;
    p_.loop.ActiveCourse = 1;
    std::string b = "1", r = "1";
    ShowCourseHeaders(grid, rows, p_.race, p_.texts, b, r, 1);
}

void TimingScreen::SelectRedCourse() {
    if (!twoCourses() || p_.loop.ActiveCourse == 2) return;
    p_.loop.ActiveCourse = 2;
    std::string b = "1", r = "1";
    ShowCourseHeaders(grid, rows, p_.race, p_.texts, b, r, 2);
}

void TimingScreen::writeHeadings() {
    auto& heads = rows.panel[0].OnCourseRows[0];
    const RaceSettings& s = p_.race;
    grid.write(heads[3], s.RaceType == 2 ? text(5004) : std::string(12, ' '));
    for (int n = 0; n <= 5; ++n)
        grid.write(heads[static_cast<std::size_t>(4 + n)],
                   s.TrapDistance[static_cast<std::size_t>(n)] > 0 ? text(5005 + n) : std::string(6, ' '));
}

// ---- Refresh ----

void TimingScreen::forgetKeptRows() {
    rowBibs_.forget();
    // What the rows keep besides is worked out afresh as well.
    for (auto& course : onCourseMemo_)
        for (OnCourseRowMemo& m : course) m.clockKnown = false;
    for (CountdownText& c : countdown_) c.known = false;
}

void TimingScreen::refresh(const std::string& line, bool lineWaited) {
    if (recordsChanged_) {
        forgetKeptRows();
        recordsChanged_ = false;
    }
    grid.RunningTime.text = p_.run.linkDown ? LinkClosedText : SyncedTimeOfDay(line, ResyncSwitch, 0, lineWaited);
    refreshGate(Course::Blue);
    // The live link learns every tick who stands in the Blue gate, not only
    // when a racer is put there: a start moves the gate on as well.
    p_.live.LiveRacerAtStart(TrimStr(leadingColumns(GateRowText[0][3], 4)));
    if (twoCourses()) refreshGate(Course::Red);
    if (!twoCourses()) {
        const BestTimes& b = p_.race.best(Course::Blue);
        const std::uint64_t generation = rowBibs_.generation();
        for (std::size_t i = 1; i <= 3; ++i) {
            const std::string_view t = b.BestText[i];
            topLabels_[i][0].write(grid, generation, rows.TopRow[i], leadingColumns(t, 35), colour::WindowText,
                                   colour::WindowBack, 0, Zone::Blue);
            topLabels_[i][1].write(grid, generation, rows.TopTimeRow[i], t.size() >= 12 ? t.substr(t.size() - 12) : t,
                                   colour::WindowText, colour::WindowBack, 0, Zone::Blue);
        }
    }
    refreshOnCourse();
    p_.finish.refreshFinishSide();
}

void TimingScreen::refreshGate(Course course) {
    const std::size_t k = static_cast<std::size_t>(courseIndex(course));
    CourseTables& t = tables(course);
    const bool catOn = p_.race.CurCat[k] != 0;
    auto& g = GateRowText[k];
    // Each row's text is copied in place, without a text in between.
    auto show = [](std::string& row, bool shown, const std::string& text) {
        if (shown)
            row = text;
        else
            row.clear();
    };
    show(g[1], t.GatePos + 2 <= t.StartCount && catOn, t.OnDeckText);
    show(g[2], t.GatePos + 1 <= t.StartCount && catOn, t.NextUpText);
    // A ghost in the gate: his text begins (after blanks) with "000".
    const bool ghost = TrimView(t.InGateText).starts_with("000");
    show(g[3], catOn && (t.GatePos <= t.StartCount || ghost), t.InGateText);
    const PanelRows& pr = rows.panel[k];
    const Zone zone = course == Course::Blue ? Zone::Blue : Zone::Red;
    const std::uint64_t generation = rowBibs_.generation();
    auto& labels = gateLabels_[k];
    labels[0].write(grid, generation, pr.OnDeckRow, g[1], colour::WindowText, colour::WindowBack, 0, zone);
    labels[1].write(grid, generation, pr.NextUpRow, g[2], colour::WindowText, colour::WindowBack, 0, zone);
    labels[2].write(grid, generation, pr.InGateRow, g[3], colour::WindowText, colour::WindowBack, 0, zone);

    // The countdown to the next start, its text moved on from the last.
    std::string_view due;
    if (!g[3].empty()) {
        const TimeUnits now = toUnits(pcSeconds());
        double& nextDue = t.NextStartDue;
        TimeUnits d = toUnits(nextDue) - now;
        const std::int64_t limit = course == Course::Blue ? 12001000 : 360001000;  // 120.01 s, 3600.01 s
        if (std::llabs(d) > limit) {
            nextDue = fromUnits(now + toUnits(p_.race.StartInterval));
            d = toUnits(nextDue) - now;
        }
        CountdownText& kept = countdown_[k];
        const TimeUnits shown = d >= 0 ? clockHundredths(d) : d;
        if (!kept.known || kept.shown != shown) {
            if (!kept.known || !advanceClockText(kept.text, kept.shown, shown)) kept.text = unitsTimeText(d, 2, 0);
            kept.shown = shown;
            kept.known = true;
        }
        due = kept.text;
    }
    labels[3].write(grid, generation, pr.StartDueRow, due, colour::WindowText, colour::WindowBack, 0, zone);
}

void TimingScreen::refreshOnCourse() {
    RunningBoardBib.clear();
    const int ic = p_.race.IntCount;
    if (!twoCourses()) {
        static constexpr int rowsPerSection[] = {6, 6, 4, 3, 2, 2};
        const int k = rowsPerSection[std::clamp(ic, 0, 5)];
        const OnCourseClock clock = onCourseClock(Course::Blue);
        // The running racer furthest down the course: the last row that
        // shows a racer, and the last that shows a bib for the board.
        const OnCourseRowMemo* running = nullptr;
        const OnCourseRowMemo* boardRacer = nullptr;
        // The live link follows the rows: the racer in the gate is due at
        // the start, each section hands its farthest racer to the next point.
        const bool liveChanged = p_.live.beginSections(tables(Course::Blue).InGateText.substr(0, 4));
        for (int sec = 0; sec <= std::clamp(ic, 0, 5); ++sec) {
            // Painting a row leaves the link as it is, and a point passed
            // over leaves it as well: one question per section tells whether
            // the link takes this section's points at all.
            const bool points = p_.race.RaceType < 3 && p_.live.takesPoints();
            for (int n = 1; n <= k; ++n) {
                int slot = n;
                if (const OnCourseRowMemo* m = paintOnCourseRow(Course::Blue, n, k, sec, slot, clock)) {
                    running = m;
                    if (!m->boardBib.empty()) boardRacer = m;
                }
                static const std::array<std::string, 7> columns{"INTVL", "SPD0", "SPD1", "SPD2",
                                                                "SPD3",  "SPD4", "SPD5"};
                if (points)
                    for (const std::string& column : columns) p_.live.LivePointPassed(sec, slot, column);
            }
            p_.live.LiveSectionPoint(sec);
        }
        p_.live.endSections(liveChanged);
        if (boardRacer) RunningBoardBib = boardRacer->boardBib;
        if (running && !running->bib.text.empty())
            p_.finish.runningTimeToBoard(running->bib.text, running->clockText, running->bib.category);
    } else if (ic == 0) {
        // The live link follows the Blue course: the racer in the gate is
        // due at the start, the start section's racers and the finish are
        // told after the Blue rows. The sections' change stays for an ICONIC
        // frame, which a two-course race does not send from here.
        if (p_.live.beginSections(tables(Course::Blue).InGateText.substr(0, 4))) p_.live.setLiveChanged();
        for (Course c : {Course::Blue, Course::Red}) {
            const OnCourseClock clock = onCourseClock(c);
            const OnCourseRowMemo* running = nullptr;
            for (int n = 1; n <= 5; ++n) {
                int slot = n;
                if (const OnCourseRowMemo* m = paintOnCourseRow(c, n, 5, 0, slot, clock)) {
                    running = m;
                    if (c == Course::Blue && !m->boardBib.empty()) RunningBoardBib = m->boardBib;
                }
            }
            // Each course's running racer, for its board line.
            if (running && !running->bib.text.empty()) p_.finish.runningRacer(c, running->bib.text, running->clockText);
            if (c == Course::Blue) {
                p_.live.LiveSectionPoint(0);
                p_.live.LiveFinishPoint();
            }
        }
    }
}

}  // namespace vexal
