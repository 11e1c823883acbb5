// Moving a racer one step up or down the course: the operator's answer to a
// pulse credited to the wrong racer, or to a racer who overtook another. A
// move into a section happens only when that section has room, and a move
// with no section to go to is refused, so no racer is ever lost from the
// course tables.

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "common/text_routines.h"
#include "common/texts.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/course_operations.h"
#include "courses/pulse_routines.h"
#include "courses/run_log_lines.h"
#include "ranking/ranking.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

constexpr int kMsgNoRacersOnCourse = 20;
constexpr int kMsgNotOnCourse = 22;
constexpr int kMsgClosestToFinish = 23;
constexpr int kMsgMoveNeverStarted = 24;
constexpr int kMsgMoveUseInGate = 25;
constexpr int kMsgDataNotKept = 26;
constexpr int kMsgClosestToStart = 27;
// The last racer record a racer file holds.
constexpr int kLastRacerRecord = 32767;

// The racers of each section of the course, from the start section down,
// slot 1 (the newest arrival) first.
std::vector<std::vector<int>> courseOrder(const CourseTables& t) {
    std::vector<std::vector<int>> order;
    const int sections = std::min(t.IntCount + 1, static_cast<int>(t.CourseTable.size()));
    for (int s = 0; s < sections; ++s) {
        std::vector<int>& section = order.emplace_back();
        const std::size_t ss = static_cast<std::size_t>(s);
        for (int k = 1; k <= t.OnCourseCount[ss]; ++k)
            section.push_back(t.CourseTable[ss][static_cast<std::size_t>(k)].bib());
    }
    return order;
}

}  // namespace

namespace {

// The bib a command names, read as a whole number: a sign and the digits
// before anything else (blanks skipped). The digits are kept as typed, so a
// number too long for any bib is shown as it was typed, never rounded.
struct CommandBibText {
    bool negative = false;
    std::string digits;  // without leading zeros; "" when none
};

CommandBibText commandBibText(const std::string& text) {
    CommandBibText out;
    bool sign = false, any = false;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        if ((c == '+' || c == '-') && !sign && !any) {
            sign = true;
            out.negative = c == '-';
        } else if (c >= '0' && c <= '9') {
            any = true;
            if (!(out.digits.empty() && c == '0')) out.digits += c;
        } else {
            break;
        }
    }
    return out;
}

}  // namespace

int PulseRoutines::commandOrAskedBib(int headerId) {
    // A bib beyond the last racer record has no racer: it is said here, and
    // the move is not made (0).
    auto noRacer = [this](const std::string& shown) {
        boxes_.ShowMsg(0, replacePlaceholder(text(7261), "XbbbX", shown));
        return 0;
    };
    if (!loop_.CommandBib.empty()) {
        const CommandBibText bib = commandBibText(loop_.CommandBib);
        loop_.CommandBib.clear();
        if (bib.digits.size() > 5 || (!bib.digits.empty() && std::stoi(bib.digits) > kLastRacerRecord))
            return noRacer((bib.negative ? "-" : "") + bib.digits);
        const int value = bib.digits.empty() ? 0 : std::stoi(bib.digits);
        return bib.negative ? -value : value;
    }
    std::string typed;
    const int bib = ops_.AskBibOrCat(text(headerId), typed);
    loop_.QueryBibText = typed;
    if (bib > kLastRacerRecord) return noRacer(std::to_string(bib));
    return bib;
}

std::string PulseRoutines::intervalFromRecord(int bib, int point) {
    const double v = SafeVal(ranking_.RacerField(bib, "I" + std::to_string(point) + "SEC"));
    return toUnits(v) > 0 ? SecsToTime(v, 2, 0) : std::string();
}

void PulseRoutines::MoveUphill(Course course, int& lastFinishersCount) {
    CourseTables& t = tables(course);
    const bool blue = course == Course::Blue;
    const int bib = commandOrAskedBib(3158);
    if (bib <= 0) return;
    int s = 0, n = 0;
    if (t.ONCOURSE(bib, s, n, OnCourseOp::Check) > 0) {
        if (s == 0 && n == 1) {
            boxes_.ShowMsg(kMsgClosestToStart);
            return;
        }
        auto& sec = t.CourseTable[static_cast<std::size_t>(s)];
        if (n > 1) {
            // He changes places with the racer who arrived after him. The
            // log names the order this leaves before anything is written:
            // their times say otherwise, and a run continued after a stop
            // puts them back in the operator's order from it. The live
            // course view is told next, while he still stands in his old
            // slot: it finds the pair by where they stood.
            std::vector<std::vector<int>> order = courseOrder(t);
            std::swap(order[static_cast<std::size_t>(s)][static_cast<std::size_t>(n - 1)],
                      order[static_cast<std::size_t>(s)][static_cast<std::size_t>(n - 2)]);
            logLine(courseOrderLogLine(boxes_.texts(), course, order));
            if (blue) {
                live_.LiveSectionReorder(s, n, "UP", false);
                view_.setLiveChanged();
            }
            std::swap(sec[static_cast<std::size_t>(n)], sec[static_cast<std::size_t>(n - 1)]);
            saveHeader(course);
        } else {
            int target = 0;
            for (int o = s - 1; o >= 0; --o) {
                const std::size_t oo = static_cast<std::size_t>(o);
                if (t.SectionOn[oo] == 'Y' || t.OnCourseCount[oo] > 0) {
                    target = o;
                    break;
                }
            }
            const std::string q =
                s == 1
                    ? fillPlaceholders(text(3195), {{"XrrrX", std::to_string(bib)}, {"XiiiX", "1"}})
                    : fillPlaceholders(text(3192), {{"XrrrX", std::to_string(bib)}, {"XiiiX", std::to_string(s - 1)}});
            if (!askCorrection(q, text(1100))) return;
            const std::size_t tt = static_cast<std::size_t>(target);
            if (t.OnCourseCount[tt] + 1 > t.MaxPerSection) {
                boxes_.ShowMsg(
                    0, target == 0 ? text(3162) : replacePlaceholder(text(3159), "XiiiX", std::to_string(target)));
                return;
            }
            const int m = ++t.OnCourseCount[tt];
            OnCourseEntry& moved = t.CourseTable[tt][static_cast<std::size_t>(m)];
            moved = sec[1];
            moved.setIntervalText(intervalFromRecord(bib, target));
            t.ClearSpeedColumn(target, m);
            const int count = t.OnCourseCount[static_cast<std::size_t>(s)];
            for (int d = 2; d <= count; ++d) sec[static_cast<std::size_t>(d - 1)] = sec[static_cast<std::size_t>(d)];
            sec[static_cast<std::size_t>(count)] = t.blankEntry();
            --t.OnCourseCount[static_cast<std::size_t>(s)];
            // His times stay in his record, which is not written: a move
            // taken back (F5 past the point again) loses nothing, and the
            // next pulse at the point he was moved above writes his time
            // there anew. The log names the order the move leaves, and a run
            // continued after a stop puts him back in it.
            logLine(courseOrderLogLine(boxes_.texts(), course, courseOrder(t)));
            saveHeader(course);
            if (blue) {
                boxes_.runGuarded([&] { ranking_.RankFromStation(bib, s); }, "RankFromStation", true);
                live_.LiveSectionReorder(s, 1, "UP", true);
                view_.setLiveChanged();
            }
        }
        boxes_.ui().playSound("Ding");
        return;
    }

    // Not on course: a finisher of this run goes back as the racer expected
    // next at the finish, his finish undone.
    int target = 0;
    for (int k = t.IntCount; k >= 0; --k) {
        if (t.SectionOn[static_cast<std::size_t>(k)] == 'Y') {
            target = k;
            break;
        }
    }
    const std::size_t tt = static_cast<std::size_t>(target);
    if (t.OnCourseCount[tt] + 1 > t.MaxPerSection) {
        boxes_.ShowMsg(0, t.IntCount == 0 ? replacePlaceholder(text(3160), "XnnnX", std::to_string(t.MaxPerSection))
                          : target == 0   ? text(3162)
                                          : replacePlaceholder(text(3159), "XiiiX", std::to_string(target)));
        return;
    }
    RacerRec r;
    if (!readRacer(bib, r)) return;
    if (r.FinFlg < s_.CurRun) {
        boxes_.ShowMsg(kMsgMoveNeverStarted);
        return;
    }
    if (TrimView(s_.CurRun == 2 ? r.Stat2 : r.Stat1) == "DNS") {
        boxes_.ShowMsg(kMsgMoveUseInGate);
        return;
    }
    int a = 0;
    for (int i = 1; i <= lastFinishersCount && i <= kLastFinishersSize; ++i) {
        if (firstNumberIn(t.LastFinishers[static_cast<std::size_t>(i)].RacerText) == bib) {
            a = i;
            break;
        }
    }
    if (a == 0) {
        boxes_.ShowMsg(kMsgDataNotKept);
        return;
    }
    const std::string bibText = std::string(charColumns(t.LastFinishers[static_cast<std::size_t>(a)].RacerText, 1, 4));
    // The operator, who sees it logged, does not give it again.
    logLine(replacePlaceholder(text(3161), "XbbbX", bibText));
    const int m = ++t.OnCourseCount[tt];
    t.CourseTable[tt][static_cast<std::size_t>(m)] = t.LastFinishers[static_cast<std::size_t>(a)];
    ops_.RemoveFromLastFinishers(course, bibText, lastFinishersCount);
    ops_.UpdateBestAndRank(course, bibText, "FINI");
    saveHeader(course);
    boxes_.ui().playSound("Ding");
}

void PulseRoutines::MoveDownhill(Course course) {
    CourseTables& t = tables(course);
    if (t.NumOnCourse() == 0) {
        boxes_.ShowMsg(kMsgNoRacersOnCourse);
        return;
    }
    const int bib = commandOrAskedBib(t.IntCount > 0 ? 3157 : 3156);
    if (bib < 1) return;
    int s = 0, n = 0;
    if (t.ONCOURSE(bib, s, n, OnCourseOp::Check) == 0) {
        boxes_.ShowMsg(kMsgNotOnCourse);
        return;
    }
    const std::size_t ss = static_cast<std::size_t>(s);
    // The last racer of the last section is next at the finish, whether its
    // timing point is on or not: only the finish moves him.
    if (s == t.IntCount &&
        (n == t.OnCourseCount[ss] || n == t.OnCourseCount[static_cast<std::size_t>(t.LastActiveSection())])) {
        boxes_.ShowMsg(kMsgClosestToFinish);
        return;
    }
    const OnCourseEntry copy = t.CourseTable[ss][static_cast<std::size_t>(n)];
    // Where the live course view finds the move: inside his section, or at
    // the head of the section below when he crossed a timing point.
    int liveSection = s, liveSlot = n;
    bool crossed = false;
    if (n == t.OnCourseCount[ss] && s < t.IntCount) {
        int target = -1;
        for (int o = s + 1; o <= t.IntCount; ++o) {
            const std::size_t oo = static_cast<std::size_t>(o);
            if (t.SectionOn[oo] == 'Y' || t.OnCourseCount[oo] > 0) {
                target = o;
                break;
            }
        }
        // No section below takes him: the move is refused.
        if (target < 0) {
            boxes_.ShowMsg(0, replacePlaceholder(text(3194), "XiiiX", std::to_string(s + 1)));
            return;
        }
        if (!askCorrection(
                fillPlaceholders(text(3192), {{"XrrrX", std::to_string(bib)}, {"XiiiX", std::to_string(target)}}),
                text(1100)))
            return;
        const std::size_t tt = static_cast<std::size_t>(target);
        if (t.OnCourseCount[tt] >= t.MaxPerSection) {
            boxes_.ShowMsg(0, replacePlaceholder(text(3194), "XiiiX", std::to_string(target)));
            return;
        }
        auto& into = t.CourseTable[tt];
        for (int g = t.OnCourseCount[tt] + 1; g >= 2; --g)
            into[static_cast<std::size_t>(g)] = into[static_cast<std::size_t>(g - 1)];
        t.CourseTable[ss][static_cast<std::size_t>(n)] = t.blankEntry();
        --t.OnCourseCount[ss];
        ++t.OnCourseCount[tt];
        OnCourseEntry moved = copy;
        const int movedBib = moved.bib();
        if (movedBib > 0) {
            moved.setIntervalText(intervalFromRecord(movedBib, target));
            moved.setSpeed(target, ranking_.RacerField(movedBib, "T" + std::to_string(target) + "SPD"));
        }
        into[1] = moved;
        liveSection = target;
        liveSlot = 0;
        crossed = true;
    } else {
        auto& sec = t.CourseTable[ss];
        sec[static_cast<std::size_t>(n)] = sec[static_cast<std::size_t>(n + 1)];
        sec[static_cast<std::size_t>(n + 1)] = copy;
    }
    // His times do not show the order he leaves (nothing of his record
    // changes): the log names it before anything is written, and a run
    // continued after a stop puts the course back in it.
    logLine(courseOrderLogLine(boxes_.texts(), course, courseOrder(t)));
    saveHeader(course);
    if (course == Course::Blue) {
        view_.setLiveChanged();
        live_.LiveSectionReorder(liveSection, liveSlot, "DOWN", crossed);
    }
    boxes_.ui().playSound("Ding");
}

}  // namespace vexal
