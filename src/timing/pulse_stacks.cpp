#include "timing/pulse_stacks.h"

#include <optional>

#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/time_units.h"
#include "ranking/ranking.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

namespace {

std::string stackLine(const std::string& line) {
    std::string out = line.substr(0, std::min<std::size_t>(line.size(), kStackLineWidth));
    out.resize(kStackLineWidth, ' ');
    return out;
}

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

Course other(Course c) {
    return c == Course::Blue ? Course::Red : Course::Blue;
}

std::size_t idx(Course c) {
    return static_cast<std::size_t>(courseIndex(c));
}

}  // namespace

// ---- The stacks ----

void PulseStacks::push(Course course, std::string& line) {
    if (TrimStr(line).empty()) return;
    auto& stack = PulseStack[idx(course)];
    int& count = PulseStackCount[idx(course)];
    if (count + 1 <= kStackSize) ++count;
    for (int i = count; i >= 2; --i) stack[static_cast<std::size_t>(i)] = stack[static_cast<std::size_t>(i - 1)];
    stack[1] = stackLine(line);
    line.clear();
}

void PulseStacks::pushBehind(Course course, std::string& line) {
    if (TrimStr(line).empty()) return;
    int& count = PulseStackCount[idx(course)];
    // A full stack takes it as any new line, losing its oldest.
    if (count >= kStackSize) {
        push(course, line);
        return;
    }
    ++count;
    PulseStack[idx(course)][static_cast<std::size_t>(count)] = stackLine(line);
    line.clear();
}

void PulseStacks::ClearStack(Course course, const std::string& line) {
    auto& stack = PulseStack[idx(course)];
    int& count = PulseStackCount[idx(course)];
    const std::string wanted = TrimStr(line);
    for (int i = 1; i <= count; ++i) {
        if (TrimStr(stack[static_cast<std::size_t>(i)]) != wanted) continue;
        for (int j = i; j < count; ++j) stack[static_cast<std::size_t>(j)] = stack[static_cast<std::size_t>(j + 1)];
        --count;
        return;
    }
}

std::vector<std::string> PulseStacks::lines(Course course) const {
    std::vector<std::string> out;
    const auto& stack = PulseStack[idx(course)];
    for (int i = 1; i <= PulseStackCount[idx(course)]; ++i) out.push_back(rtrim(stack[static_cast<std::size_t>(i)]));
    return out;
}

// ---- Giving a stacked line to a racer ----

bool StackAssignment::yes(const std::string& prompt) {
    const std::string yesText = text(textid::Yes);
    return p_.boxes.QueryButtons(prompt, text(textid::QueryTitle), yesText) == yesText;
}

int StackAssignment::PickStackPulse(Course course, const std::string& lineInHand, std::string& chosen) {
    chosen.clear();
    if (!lineInHand.empty() || p_.stacks.count(course) == 0) {
        p_.desk.playSound("");
        return 0;
    }
    chosen = p_.desk.pickPulse(p_.stacks.lines(course), text(4301), text(4305), text(4302));
    if (chosen.empty()) return 0;
    p_.boxes.FlashMsg(2500, true, chosen, 0, 0, "L", text(4304));
    std::string typed;
    const int bib = p_.ops.AskBibOrCat(text(3213), typed);
    p_.boxes.HideFlashMsg();
    return bib;
}

bool StackAssignment::AssignStackPulse(Course course, int bib, const std::string& chosen, std::string& lineInHand,
                                       RunLogLines& runLines) {
    const bool blue = course == Course::Blue;
    const std::size_t ci = idx(course);
    RaceSettings& race = p_.race;
    CourseTables& t = p_.ranking.tables(course);
    const int last = t.IntCount;
    const std::size_t lastS = static_cast<std::size_t>(last);
    const std::string bibText = std::to_string(bib);
    bool displaced = false;
    OnCourseEntry setAside;
    auto setAsideIfFull = [&] {
        if (t.OnCourseCount[lastS] < t.MaxPerSection) return;
        setAside = t.CourseTable[lastS][static_cast<std::size_t>(t.OnCourseCount[lastS])];
        t.CourseTable[lastS][static_cast<std::size_t>(t.OnCourseCount[lastS])] = t.blankEntry();
        --t.OnCourseCount[lastS];
        displaced = true;
    };
    std::string oldLine;
    // He had finished the run: that finish is undone once the log shows the assignment.
    bool undoFinish = false;
    // The course as it was: a finish that leaves him on course undoes every move made for it.
    const CourseTables tablesBefore = t;
    const BestTimes bestBefore = race.best(course);
    const int finishersBefore = p_.loop.courses[ci].LastFinishersCount;
    const CategoryCounters countersBefore = p_.ranking.counters();
    const FinishRankTable finishRanksBefore = p_.ranking.finishRanks(course);
    const SectionRankTables sectionRanksBefore = p_.ranking.sectionRanks();
    // A finisher's record before his finish is undone in it.
    std::optional<RacerRec> finishedRecord;
    // An assignment that does not finish him changes nothing of what the
    // course, its lists, counts and rank rows, or his record showed before
    // it; what could not be put back is said.
    auto putBack = [&] {
        t = tablesBefore;
        race.best(course) = bestBefore;
        p_.loop.courses[ci].LastFinishersCount = finishersBefore;
        p_.ranking.counters() = countersBefore;
        p_.ranking.finishRanks(course) = finishRanksBefore;
        p_.ranking.sectionRanks() = sectionRanksBefore;
        std::vector<std::string> unmade;
        if (finishedRecord) {
            if (const FileStatus st = WriteRacerRec(race, bib, *finishedRecord); !st) unmade.push_back(st.message());
        }
        return unmade;
    };

    // With separate starts a line timed at or before his start gives him no
    // run: the finish would leave him on course. It is refused before
    // anything moves.
    auto beforeStart = [&](double start) {
        if (!refusesRun(race, 0)) return false;  // it takes every run
        std::string factor = p_.ranking.readRacer(bib).Factor;
        return refusesRun(race, RunTime(start, p_.pulses.pulseSeconds(chosen), factor, race));
    };
    auto refuse = [&](const std::string& why) {
        p_.pulses.logLine(why);
        p_.boxes.ShowMsg(0, why);
        lineInHand.clear();
        return false;
    };
    // The refusals name the line and the racer.
    auto refusal = [&](int id) { return fillPlaceholders(text(id), {{"XlllX", rtrim(chosen)}, {"XbbbX", bibText}}); };
    const std::string notHis = refusal(7671);

    int section = 0, slot = 0;
    if (t.ONCOURSE(bib, section, slot, OnCourseOp::Check) > 0) {
        if (beforeStart(t.CourseTable[static_cast<std::size_t>(section)][static_cast<std::size_t>(slot)].StartTime))
            return refuse(notHis);
        // He becomes the racer the finish expects next: the last slot of the
        // last section.
        if (!(section == last && slot == t.OnCourseCount[lastS])) {
            const OnCourseEntry entry =
                t.CourseTable[static_cast<std::size_t>(section)][static_cast<std::size_t>(slot)];
            t.ONCOURSE(bib, section, slot, OnCourseOp::Remove);
            setAsideIfFull();
            ++t.OnCourseCount[lastS];
            t.CourseTable[lastS][static_cast<std::size_t>(t.OnCourseCount[lastS])] = entry;
        }
    } else {
        const RacerRec racer = p_.ranking.readRacer(bib);
        if (race.DualType > 0 && p_.ranking.tables(other(course)).ONCOURSE(bib, OnCourseOp::Check) > 0) {
            const std::string q = chosen + "\r\n\r\n" + replacePlaceholder(text(blue ? 3304 : 3404), "XrrrX", bibText);
            if (yes(q)) {
                if (AssignStackPulse(other(course), bib, chosen, lineInHand, runLines)) {
                    p_.stacks.ClearStack(course, chosen);
                    lineInHand.clear();
                    return false;
                }
            }
        }
        if (racer.FinFlg < race.CurRun) {
            p_.boxes.ShowMsg(40);
            lineInHand.clear();
            return false;
        }
        int& count = p_.loop.courses[ci].LastFinishersCount;
        int n = 0;
        for (int i = 1; i <= std::min(count, kLastFinishersSize); ++i) {
            if (firstNumberIn(t.LastFinishers[static_cast<std::size_t>(i)].RacerText) == bib) {
                n = i;
                break;
            }
        }
        if (n == 0) {
            p_.boxes.ShowMsg(41);
            lineInHand.clear();
            return false;
        }
        if (beforeStart(t.LastFinishers[static_cast<std::size_t>(n)].StartTime)) return refuse(notHis);
        // His old finish is undone; its line may go on the other course's stack.
        oldLine =
            p_.pulses.BuildPulseLine(blue ? "FINISH RED" : "FINISH BLUE", race.CurRun == 2 ? racer.F2Tod : racer.F1Tod);
        setAsideIfFull();
        ++t.OnCourseCount[lastS];
        const OnCourseEntry& done = t.LastFinishers[static_cast<std::size_t>(n)];
        OnCourseEntry& back = t.CourseTable[lastS][static_cast<std::size_t>(t.OnCourseCount[lastS])];
        back = done;
        p_.ops.RemoveFromLastFinishers(course, bibText, count);
        undoFinish = true;
        finishedRecord = racer;
    }

    // The log shows the whole assignment, the racer and the line, above
    // his run lines.
    p_.pulses.logLines({replacePlaceholder(text(3225), "XbbbX", bibText), chosen});
    int& armed = p_.loop.courses[ci].FinishArmed;
    const int wasArmed = armed;
    std::optional<std::string> failure;
    try {
        if (undoFinish) p_.ops.UpdateBestAndRank(course, bibText, "FINI");
        armed = -1;
        p_.loop.ForcePulse = -1;
        std::string line = chosen + "\n";
        lineInHand = p_.pulses.FinishRacer(course, line, p_.loop.courses[ci].LastFinishersCount,
                                           p_.loop.courses[ci].LastFinishTime, p_.loop.courses[ci].UnassignedLine,
                                           runLines);
    } catch (const ProgramAborted&) {
        armed = wasArmed;
        throw;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    armed = wasArmed;
    // Nobody is finished with the line: all is put back as it was (left on
    // course he would take the next racer's finish), the log and the
    // operator are told the line was not taken and why (said), and the line
    // stays on the stack.
    auto notTaken = [&](std::vector<std::string> said) {
        for (const std::string& m : putBack()) said.push_back(m);
        const std::string why = refusal(7672);
        std::string shown = why;
        if (!said.empty()) shown += "\r\n";
        for (const std::string& l : said) shown += "\r\n" + l;
        said.push_back(why);
        p_.pulses.logLines(said);
        p_.boxes.ShowMsg(0, shown);
        lineInHand.clear();
        return false;
    };
    if (failure) {
        // A record could not be read or written once the log showed the
        // assignment.
        runLines = RunLogLines{};
        return notTaken({*failure});
    }
    p_.pulses.LogRunTimes(runLines);

    // The finish did not take him after all; the racer set aside is back
    // in his own slot with the course.
    if (t.ONCOURSE(bib, OnCourseOp::Check) > 0) return notTaken({});
    // He left the last section, so the racer set aside has his slot again.
    if (displaced && t.OnCourseCount[lastS] < t.MaxPerSection) {
        ++t.OnCourseCount[lastS];
        t.CourseTable[lastS][static_cast<std::size_t>(t.OnCourseCount[lastS])] = setAside;
    }
    p_.stacks.ClearStack(course, chosen);
    p_.desk.playSound("Ding");
    p_.pulses.saveHeader(course);

    if (race.DualType > 0 && !oldLine.empty()) {
        CourseTables& o = p_.ranking.tables(other(course));
        if (o.OnCourseCount[static_cast<std::size_t>(o.IntCount)] >= 1) {
            const std::string q = replacePlaceholder(text(blue ? 3305 : 3405), "XbbbX", bibText);
            if (yes(q)) p_.stacks.pushBehind(other(course), oldLine);
        }
    }
    return true;
}

}  // namespace vexal
