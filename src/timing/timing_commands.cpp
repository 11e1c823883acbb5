#include "timing/timing_commands.h"

#include <algorithm>

#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "courses/run_log_lines.h"
#include "courses/start_gate.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "ranking/best_lists.h"
#include "ranking/text_columns.h"
#include "timing/dns_heat_lines.h"

namespace vexal {

namespace {
constexpr int kMsgNoCategoryActive = 1278;

// The Blue course's best-time lists of the current category, with the
// heading of a list logged above them; nothing (after the message) when no
// category is active.
const BestTimes* logBestListHeading(TimingCommandParts& p, const std::string& heading) {
    const RaceSettings& s = p.race;
    if (s.CurCat[0] == 0) {
        p.boxes.ShowMsg(0, p.texts.ResText(kMsgNoCategoryActive));
        return nullptr;
    }
    p.pulses.logLine("");
    p.pulses.logLine(heading);
    p.pulses.logLine("");
    return &s.best(Course::Blue);
}
}  // namespace

AfterCommand TimingCommands::run(const std::string& code, std::string& line) {
    PulseLoopState& loop = p_.loop;
    TimingRunState& run = p_.run;
    CourseTimings& courses = loop.courses;
    // A command takes only the bib that came with it or that it asked for:
    // whatever it leaves behind (a refused bib, a key's command queued with
    // none) is dropped with it, never handed to the next command.
    struct DropBib {
        std::string& bib;
        ~DropBib() { bib.clear(); }
    } dropBib{loop.CommandBib};

    if (code == "F1") {
        // The pass ends whatever the answer: the line in hand waits.
        if (ChooseCourse(0)) {
            std::string categoryText;
            InsertInGate(Course::Blue, categoryText);
            InsertInGate(Course::Red, categoryText);
        }
        return AfterCommand::EndPass;
    }
    if (code == "G") {
        if (!ChooseCourse(-1)) return AfterCommand::Dispatch;
        int bib = kGhostGateBib;
        std::string noCategory;
        const Course c = active();
        // No file keeps the ghost racer in the gate: the log says he stands
        // there before the course's header is saved with him in it, for a
        // run continued after a stop to put him back. Refused the gate, he
        // is logged out of it again.
        p_.pulses.logLine(ghostGateLogLine(p_.texts, c, true));
        p_.pulses.StartRacer(c, bib, courses[c].LastFinishersCount, noCategory);
        if (TrimStr(p_.ranking.tables(c).InGateText).rfind("000", 0) != 0)
            p_.pulses.logLine(ghostGateLogLine(p_.texts, c, false));
        return AfterCommand::Dispatch;
    }
    if (code == "F4") {
        if (!ChooseCourse(0)) return AfterCommand::Dispatch;
        giveStatus("DNS");
        return AfterCommand::Dispatch;
    }
    if (code == "F9") {
        // The DNF is given now; a timer line in hand waits for the next pass
        // rather than being taken as the DNF's finish or dropped.
        line.clear();
        int resultCode = 0;
        std::string finishLine;
        if (DnfOnCourse(resultCode, finishLine)) {
            giveStatus("DNF");
        } else if (!TrimStr(finishLine).empty()) {
            // The partner's finish goes in at once, inside the acceptance
            // delay; the DNF it leaves due waits for a pass without a line,
            // behind those left due before it, which it never replaces. Only
            // the running program holds them: the log says each is due with
            // its finish's line, for a run continued after a stop before its
            // pass. A partner already off his course (the penalty's winner)
            // has no DNF due.
            line = finishLine;
            loop.ForcePulse = PulseLoopState::kMadeFinish;
            loop.MadeFinishLead.clear();
            std::deque<int>& due = run.PendingDnfBibs;
            if (const int c = resultCode > 0 ? whichCourse(resultCode) : 0;
                c > 0 && std::find(due.begin(), due.end(), resultCode) == due.end()) {
                due.push_back(resultCode);
                loop.MadeFinishLead = dueDnfLogLine(p_.texts, c == 2 ? Course::Red : Course::Blue, resultCode);
            }
        }
        return AfterCommand::Dispatch;
    }
    if (code == "FF" || code == "FS" || code == "SS" || code == "SF" || code == "WF") {
        if (!ChooseCourse(0)) return AfterCommand::Dispatch;
        const Course c = active();
        const std::size_t k = static_cast<std::size_t>(courseIndex(c));
        if (code == "FF") {
            // The newest finisher is new again once he finishes.
            p_.output.forgetLiveBib(c);
            p_.pulses.FalseFinish(c, courses[k].LastFinishersCount, loop.courses[k].FinishAlarmCount);
        } else if (code == "FS") {
            if (!loop.courses[k].IgnorePulses) p_.pulses.FalseStart(c, loop.courses[k].LastStartTime);
        } else if (code == "SS") {
            if (!loop.courses[k].IgnorePulses)
                p_.pulses.SameStart(c, loop.courses[k].StartedBib, loop.courses[k].LastStartTime);
        } else if (code == "SF") {
            p_.pulses.SameFinish(c, courses[0].LastFinishersCount, courses[1].LastFinishersCount,
                                 loop.courses[k].LastFinishTime, loop.courses[k].LastFinishPulse);
        } else {
            p_.output.forgetLiveBib(c);
            p_.pulses.MoveFinish(c, courses[k].LastFinishersCount, loop.courses[k].LastFinishTime,
                                 loop.courses[k].FinishAlarmCount);
        }
        return AfterCommand::Dispatch;
    }
    if (code == "F5" || code == "F8") {
        if (!ChooseCourse(0)) return AfterCommand::Dispatch;
        const Course c = active();
        if (code == "F5")
            p_.pulses.MoveDownhill(c);
        else
            p_.pulses.MoveUphill(c, courses[c].LastFinishersCount);
        return AfterCommand::Dispatch;
    }
    if (code == "B") {
        logBestTimes();
        return AfterCommand::Dispatch;
    }
    if (code == "R") {
        logTopRanked();
        return AfterCommand::Dispatch;
    }
    if (code == "GB") {
        AfterCommand after = AfterCommand::Dispatch;
        bibList(line, after);
        return after;
    }
    // The rest belong to the program around the timing core (the racer
    // editor, the race limits, the category list print).
    return p_.services.runCommand(code, line) ? AfterCommand::EndPass : AfterCommand::Dispatch;
}

bool TimingCommands::ChooseCourse(int force) {
    if (p_.race.RaceType != 3) return true;
    if (p_.loop.CourseFromScreen == 1 && force == 0) return true;
    const int button = p_.boxes.ButtonBox(text(3285), text(1100), text(3406), text(3306));
    if (button == 1) {
        p_.screen.SelectRedCourse();
    } else if (button == 2) {
        p_.screen.SelectBlueCourse();
    } else {
        return false;
    }
    return true;
}

void TimingCommands::InsertInGate(Course course, std::string& categoryText) {
    PulseLoopState& loop = p_.loop;
    if (active() != course) return;
    int bib = 0;
    if (!loop.CommandBib.empty()) {
        bib = static_cast<int>(LeadingNumber(TrimStr(loop.CommandBib)));
        loop.CommandBib.clear();
    } else if (TrimStr(categoryText).empty()) {
        std::string typed;
        bib = p_.ops.AskBibOrCat(text(3122), typed);
        loop.QueryBibText = typed;
    }
    if (bib < 0) return;
    if (twoCourses() && bib == 0) {
        p_.services.LoadNextParRace(p_.screen.rows.ParRaceNameSlot);
        return;
    }
    CourseTimings& courses = p_.loop.courses;
    // No file keeps where the gate stands: the log says whom the operator
    // put there, for a run continued after a stop before his start.
    p_.pulses.StartRacer(course, bib, courses[course].LastFinishersCount, categoryText, true);
    // The live results follow the Blue course to the racer's category.
    if (course == Course::Blue && bib > 0) p_.view.SetLiveCategory(-1);
}

bool TimingCommands::DnfOnCourse(int& resultCode, std::string& finishLine) {
    PulseLoopState& loop = p_.loop;
    if (!ChooseCourse(0)) return false;
    if (!TrimStr(finishLine).empty()) return false;
    if (TrimStr(p_.race.StartTrigger) == "Y" || p_.race.RaceType != 3) return true;

    if (loop.CommandBib.empty()) {
        // A question left with Esc answers no racer: he is on no course.
        std::string typed;
        const int answer = p_.ops.AskBibOrCat(text(3168), typed);
        loop.QueryBibText = typed;
        loop.CommandBib = TrimStr(typed) == "000" ? std::string("000") : std::to_string(answer);
    }
    int bib = static_cast<int>(LeadingNumber(TrimStr(loop.CommandBib)));
    CourseTables& blue = p_.ranking.tables(Course::Blue);
    CourseTables& red = p_.ranking.tables(Course::Red);
    const int c = WhichCourse(blue, red, bib);
    if (c == 0) {
        p_.boxes.ShowMsg(0, text(3298));
        // The refused bib is not left for the next command to take.
        loop.CommandBib.clear();
        return false;
    }
    if (TrimStr(loop.CommandBib) == "000") return true;

    loop.CommandBib.clear();
    if (c == 1)
        p_.screen.SelectBlueCourse();
    else
        p_.screen.SelectRedCourse();
    p_.screen.showCourseHeaders("1", "1");
    int partner = p_.ops.GetPairedBib(bib);
    const int partnerSlot = (c == 1 ? red : blue).ONCOURSE(partner, OnCourseOp::Check);
    double finishTime = -1;
    int course = loop.ActiveCourse;
    resultCode = partnerDecision(course, bib, partner, partnerSlot, finishTime);
    if (course != loop.ActiveCourse) {
        if (course == 1)
            p_.screen.SelectBlueCourse();
        else
            p_.screen.SelectRedCourse();
    }
    if (resultCode == kDnfRefused) return false;
    if (resultCode < 0) return true;
    finishLine = p_.pulses.BuildPulseLine(loop.ActiveCourse == 1 ? "FINISH BLUE" : "FINISH RED", finishTime);
    // The finish is the racer's the rules named (bib), whoever else is on
    // his course.
    if (!TrimStr(finishLine).empty()) loop.MadeFinishBib = bib;
    return TrimStr(finishLine).empty();
}

int TimingCommands::partnerDecision(int& course, int& bib, int& partner, int partnerSlot, double& finishTime) {
    int result = kDnfRefused;
    std::string commandBib;
    const auto outcome = p_.boxes.runGuarded(
        [&] { result = partnerRules_.ParallelDnf(partnerSlot, course, bib, partner, finishTime, commandBib); },
        "ParallelDnf");
    if (outcome != Boxes::Outcome::Done) return kDnfRefused;
    // A negative result names the racer whose DNF the command records.
    if (result < 0 && result != kDnfRefused) p_.loop.CommandBib = commandBib;
    return result;
}

int TimingCommands::whichCourse(int bib) {
    return WhichCourse(p_.ranking.tables(Course::Blue), p_.ranking.tables(Course::Red), bib);
}

int TimingCommands::slotOnCourse(int course, int bib) {
    return p_.ranking.tables(course == 2 ? Course::Red : Course::Blue).ONCOURSE(bib, OnCourseOp::Check);
}

void TimingCommands::setPartnerFinisher(int course, int partner, double startTod, const std::string& firstTime) {
    // His row, wherever the finishes since pushed it: a DNF given late (one
    // left due) comes after other finishes on his course, an earlier heat's
    // penalty among them, whose rows are not his.
    const Course c = course == 2 ? Course::Red : Course::Blue;
    CourseTables& t = p_.ranking.tables(c);
    const int listed = std::min(p_.loop.courses[c].LastFinishersCount, kLastFinishersSize);
    for (int i = 1; i <= listed; ++i) {
        OnCourseEntry& row = t.LastFinishers[static_cast<std::size_t>(i)];
        if (partner < 1 || row.bib() != partner) continue;
        row.StartTime = startTod;
        row.setRunText(firstTime);
        return;
    }
}

void TimingCommands::showCourseHeaders() {
    p_.screen.showCourseHeaders("1", "1");
}

bool TimingCommands::DnsAsksHeat() const {
    const RaceSettings& s = p_.race;
    const std::string trigger = TrimStr(s.StartTrigger);
    const bool oneTrigger = trigger == "S" || trigger == "T";
    if (!oneTrigger && s.ParRound != 1) return false;
    // With one trigger but no round running there is nothing to decide: the
    // DNS stands.
    return s.ParRound >= 1;
}

ParallelDnsAnswer TimingCommands::AskParallelDns(Course course, int bib) {
    using Heat = ParallelDnsAnswer::Heat;
    ParallelDnsAnswer answer;
    RaceSettings& s = p_.race;
    if (!DnsAsksHeat()) return answer;
    const bool blue = course == Course::Blue;
    const Course other = otherCourse(course);
    makeActive(course);
    const std::string gateBib = TrimStr(p_.ranking.tables(other).InGateText.substr(0, 4));
    if (gateBib.empty()) return answer;
    const int opponent = static_cast<int>(LeadingNumber(gateBib));

    std::string q = replacePlaceholder(text(blue ? 3408 : 3308), "XbbbX", std::to_string(bib)) + "\r\n\r\n" +
                    replacePlaceholder(text(blue ? 3409 : 3309), "XbbbX", std::to_string(opponent)) + "\r\n";
    if (s.ParRound > 1) q += text(3286) + "\r\n";
    q += text(3287) + "\r\n\r\n" + text(3288);

    if (s.ParRound > 1) {
        const int button = p_.boxes.ButtonBox(q, text(1100), text(3290), text(3289));
        answer.heat = button == 1 ? Heat::Ghost : button == 2 ? Heat::Bye : Heat::Reverse;
    } else {
        const std::string yes = p_.texts.YesText, no = p_.texts.NoText;
        const std::string got = p_.boxes.QueryButtons(q, text(1100), no, yes);
        if (got == no) return answer;
        answer.heat = got == yes ? Heat::Ghost : Heat::Reverse;
    }
    answer.opponent = opponent;
    // A ghost racer, a bye or a reversal is written to the log with the
    // DNS: the line names the heat and (a bye) its time of day, which a
    // continued run reads back (the ghost racer in the gate, a bye told
    // from a finish). A DNS that stands writes no such line: a continued
    // run tells it from a reversal by that.
    DnsHeatLine line{.course = course, .bib = bib, .opponent = opponent};
    if (answer.heat == Heat::Reverse) {
        line.reverse = true;
        line.opponent = 0;
        answer.logLines = {dnsHeatLineText(p_.texts, line)};
    } else if (answer.heat == Heat::Ghost) {
        answer.logLines = {dnsHeatLineText(p_.texts, line)};
    } else if (answer.heat == Heat::Bye) {
        answer.byeTime = p_.ops.ByeTime();
        answer.logLines = p_.ops.ByeLines(other);
        // Nobody in the other gate can have it: nothing is given.
        if (!answer.logLines.empty()) {
            line.bye = true;
            line.byeTime = answer.byeTime;
            answer.logLines.push_back(dnsHeatLineText(p_.texts, line));
        }
    }
    return answer;
}

void TimingCommands::ParallelDns(Course course, int bib, int& countBlue, int& countRed,
                                 const ParallelDnsAnswer& answer) {
    using Heat = ParallelDnsAnswer::Heat;
    if (answer.heat == Heat::Stands) return;
    const bool blue = course == Course::Blue;
    const Course other = otherCourse(course);
    int& ownCount = blue ? countBlue : countRed;
    std::string noCategory;
    if (answer.heat == Heat::Reverse) {
        int again = bib;
        p_.pulses.StartRacer(course, again, ownCount, noCategory);
        return;
    }
    if (answer.heat == Heat::Bye) {
        makeActive(other);
        p_.ops.AwardBye(other, blue ? countRed : countBlue, answer.byeTime);
        makeActive(course);
    } else {
        makeActive(course);
        int ghost = kGhostGateBib;
        p_.pulses.StartRacer(course, ghost, ownCount, noCategory);
    }
    putHeatPair(bib, answer.opponent);
}

void TimingCommands::putHeatPair(int bib, int opponent) {
    if (bib < 1 || opponent < 1) return;
    p_.boxes.runGuarded(
        [&] {
            auto st = PutPair(pairingFilePath(p_.race.RaceFilePath), bib, opponent, p_.race.PairedBib);
            if (!st) throw VexalError(errnum::DeviceIo, st.message(), "PutPair");
        },
        "PutPair");
}

void TimingCommands::makeActive(Course c) {
    if (c == Course::Blue)
        p_.screen.SelectBlueCourse();
    else
        p_.screen.SelectRedCourse();
    p_.loop.ActiveCourse = c == Course::Blue ? 1 : 2;
    p_.screen.showCourseHeaders("1", "1");
}

void TimingCommands::giveStatus(const std::string& kind) {
    CourseTimings& courses = p_.loop.courses;
    // The racer's course is the one he is on, when the screen named him.
    if (twoCourses() && !TrimStr(p_.loop.CommandBib).empty()) {
        const int bib = static_cast<int>(SafeVal(TrimStr(p_.loop.CommandBib)));
        if (const int on = WhichCourse(p_.ranking.tables(Course::Blue), p_.ranking.tables(Course::Red), bib))
            p_.loop.ActiveCourse = on;
    }
    bool recorded =
        p_.pulses.DnsDnfRacer(Course::Blue, kind, courses[0].LastFinishersCount, courses[1].LastFinishersCount);
    recorded = p_.pulses.DnsDnfRacer(Course::Red, kind, courses[0].LastFinishersCount, courses[1].LastFinishersCount) ||
               recorded;
    // Only a status actually given is counted and held on the course's board.
    if (!recorded) return;
    ++p_.ranking.counters().StatusCount;
    p_.output.HeldBoardTime[static_cast<std::size_t>(courseIndex(active()))] = kind;
}

void TimingCommands::logBestTimes() {
    const RaceSettings& s = p_.race;
    const BestTimes* best = logBestListHeading(
        p_,
        fillPlaceholders(text(2536), {{"XrrrX", std::to_string(s.CurRun)}, {"XcccX", std::to_string(s.CurCat[0])}}));
    if (!best) return;
    const BestTimes& b = *best;
    for (int i = 1; i <= kBestListSize; ++i) {
        std::string who(25, ' '), time(7, ' ');
        const int pos = b.BestBib[static_cast<std::size_t>(i)];
        if (pos > 0) {
            const int bib = p_.gate.BibAtStartPos(s.CurCat[0], pos);
            if (bib > 0) {
                const RacerRec r = p_.ranking.readRacer(bib);
                who = r.Bib + " " + r.Name;
                time = SecsToMinSec(b.BestTime[static_cast<std::size_t>(i)], 2);
            }
        }
        p_.pulses.logLine(fillPlaceholders(
            text(2537), {{"X###X", rightText(std::to_string(i), 3)}, {"XnnnX", who}, {"XtttX", time}}));
    }
    p_.pulses.logLine("");
}

void TimingCommands::logTopRanked() {
    const RaceSettings& s = p_.race;
    const BestTimes* best =
        logBestListHeading(p_, replacePlaceholder(text(2538), "XcccX", std::to_string(s.CurCat[0])));
    if (!best) return;
    const BestTimes& b = *best;
    for (int i = 1; i <= kBestListSize; ++i)
        p_.pulses.logLine(fillPlaceholders(text(2539), {{"X###X", rightText(std::to_string(i), 3)},
                                                        {"XnnnX", b.BestText[static_cast<std::size_t>(i)]}}));
    p_.pulses.logLine("");
}

void TimingCommands::bibList(std::string& line, AfterCommand& after) {
    PulseLoopState& loop = p_.loop;
    p_.services.ShowBibList();
    std::string categoryText;
    if (loop.CommandBib == "GetCat") {
        p_.services.ShowCatList();
        categoryText =
            loop.CommandBib.size() >= 4 ? loop.CommandBib.substr(loop.CommandBib.size() - 4) : loop.CommandBib;
        loop.CommandBib.clear();
        if (!TrimStr(categoryText).empty() && IsNumText(TrimStr(categoryText), false, false) &&
            p_.TimingCommand == "F1") {
            InsertInGate(Course::Blue, categoryText);
            InsertInGate(Course::Red, categoryText);
            after = AfterCommand::EndPass;
        }
        return;
    }
    if (loop.CommandBib.empty()) return;
    if (p_.TimingCommand == "F1") {
        InsertInGate(Course::Blue, categoryText);
        InsertInGate(Course::Red, categoryText);
        after = AfterCommand::EndPass;
    } else if (p_.TimingCommand == "F4") {
        after = run("F4", line);
    }
}

}  // namespace vexal
