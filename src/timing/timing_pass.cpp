#include "timing/timing_pass.h"

#include <algorithm>
#include <cmath>

#include "common/error_state.h"
#include "common/guarded_files.h"
#include "common/ini_file.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "common/written_names.h"
#include "courses/run_log_lines.h"
#include "devices/timer_lines.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "reports/timing_log.h"
#include "timing/run_set_up.h"
#include "timing/timing_commands.h"

namespace vexal {

namespace {

// A tick that waited longer than this before reading may hand in a line that
// arrived long before: such a line does not re-synchronise the clock.
constexpr std::int64_t FreshReadMs = 250;

// "RACER ALREADY AT FINISH"
constexpr int MsgRacerAtFinish = 30;
constexpr int MsgNoStackedPulse = 7300;

// Texts of the loop's own notes.
constexpr int TxtIgnoredNote = 7400;       // "... IGNORED - THE COURSE IGNORED ITS PULSES (ALT I)"
constexpr int TxtClearedNote = 7403;       // "... CLEARED ON THE TIMER - NOT A PULSE"
constexpr int TxtBeforeFalseStart = 7404;  // "... START NOT TAKEN - NOT LATER THAN THE FALSE START AT XtttX"
constexpr int TxtBadTimeNote = 7405;       // "... NO VALID TIME OF DAY"
constexpr int TxtLinkClosed = 7406;        // "** TIMER LINK CLOSED - XcccX **"
constexpr int TxtLinkFailed = 7407;
constexpr int TxtNoTimeLines = 7408;
constexpr int TxtLinkClosedBox = 7409;  // "The timer link is closed:"
constexpr int TxtAnswerNotKept = 7410;
constexpr int TxtTakeBeforeFalseStart = 7413;
constexpr int TxtNotSavedNote = 7832;    // "** THE LAST STEP WAS NOT SAVED - XeeeX **"
constexpr int TxtPassNotSavedBox = 7833;     // "What the last step wrote could not be saved:"
constexpr int TxtTimingStops = 7834;     // why timing stops, and how to go on
constexpr int TxtPassTimerBibMark = 7661;    // "... THE TIMER GAVE THIS FINISH TO BIB XnnnX"
constexpr int TxtTimerBibNotice = 7662;  // the notice of such a finish

// A timer's bibs are taken for the racers' bibs once this many finishes in
// a row carried the bib of the racer who took them.
constexpr int TimerBibMatchesToTrust = 2;

// Where the race keeps the operator's answer about lines of unconfigured
// channels: the timing answers file beside its race file, which holds
// nothing else.
constexpr const char* StraySection = "Timing";
constexpr const char* StrayKey = "UnconfiguredChannelLines";

// Whether a line's channel is the channel code: the code's first three
// characters, blanks making up a shorter one.
bool isChannel(std::string_view channel, std::string_view code) {
    if (channel.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (channel[i] != (i < code.size() ? code[i] : ' ')) return false;
    return true;
}

// RAII: the pass's busy flag is cleared whatever way the pass ends.
struct BusyGuard {
    int& flag;
    explicit BusyGuard(int& f) : flag(f) { flag = -1; }
    ~BusyGuard() { flag = 0; }
};

}  // namespace

double TimingPass::pcSeconds() const {
    return static_cast<double>(p_.clock.now().msOfDay()) / 1000.0;
}

void TimingPass::load() {
    heldLine_.clear();
    ZeroTimeLines = 0;
}

void TimingPass::start() {
    TimingBusy = 0;
    heldLine_.clear();
    timerBibMatches_ = {};
    timerBibsAreBibs_ = {};
    bibNoticeShown_ = {};
}

bool TimingPass::lineWaited() const {
    return !lineFresh_ || readGapMs_ > FreshReadMs;
}

void TimingPass::logBoardLost() {
    // A board lost at the set-up waits until the log is chosen (the set-up
    // writes it then); one lost while timing is written after the pass
    // that saw it.
    if (p_.devices.BoardLost.empty()) return;
    // A step of its own after the timing pass (the set-up's pass, when it
    // stands, takes it in): a line the log cannot take is said as a log
    // line that cannot be written always was.
    guarded::Pass lost;
    p_.pulses.logLine("** " + p_.devices.BoardLost + " **");
    p_.devices.BoardLost.clear();
    if (const guarded::PassEnd saved = lost.end(); !saved)
        p_.boxes.runGuarded([&] { throw VexalError(errnum::DeviceIo, saved.error, "LogLine"); }, "LogLine");
}

// ---- Direct actions ----

void TimingPass::toggleIgnore() {
    // Once a course takes its pulses its banner says again what it always says.
    const bool two = twoCourses();
    if (p_.loop.ActiveCourse == 1) {
        p_.screen.grid.IgnoreBanner[0].text = text(two ? 3301 : 3115);
        p_.loop.courses[0].IgnorePulses = p_.loop.courses[0].IgnorePulses ? 0 : -1;
        p_.boxes.ui().playSound("Ding");
        p_.screen.SelectRedCourse();
        if (!p_.loop.courses[0].IgnorePulses) p_.screen.writeHeadings();
    } else {
        p_.screen.grid.IgnoreBanner[1].text = text(3401);
        p_.loop.courses[1].IgnorePulses = p_.loop.courses[1].IgnorePulses ? 0 : -1;
        p_.boxes.ui().playSound("Ding");
        p_.screen.SelectBlueCourse();
    }
    p_.screen.showBanners();
}

void TimingPass::armFinish() {
    const std::size_t k = p_.loop.ActiveCourse == 1 ? 0 : 1;
    int& armed = p_.loop.courses[k].FinishArmed;
    if (armed) {
        armed = 0;
        p_.boxes.ui().playSound("Ding");
    } else if (!p_.loop.courses[k].IgnorePulses) {
        armed = 1;
        p_.boxes.ui().playSound("Ding");
    }
    p_.screen.showBanners();
}

// ---- One pass ----

void TimingPass::holdLine(const std::string& line) {
    if (line.empty()) return;
    heldLine_ = line;
    ++counters_.held;
}

void TimingPass::TimingLoop() {
    BusyGuard busy(TimingBusy);
    ++counters_.passes;
    RaceSettings& s = p_.race;
    // The race's files are checked once in the pass, and a racer read or
    // written in it is not read again until the next pass.
    RaceFilesPass pass(s);

    // Read: the line held over from the last pass comes first; otherwise at
    // most one line from the timer.
    const std::int64_t nowMs = p_.clock.monotonicMs();
    readGapMs_ = lastReadMs_ == 0 ? 0 : nowMs - lastReadMs_;
    lastReadMs_ = nowMs;
    if (!heldLine_.empty()) {
        PulseLine = heldLine_;
        heldLine_.clear();
        lineFresh_ = false;
    } else if (!readTimerLine()) {
        return;
    }

    // A closed live link reconnects now and then; it never stops timing.
    p_.live.pollLink();

    RunLogLines runLines;
    p_.boxes.runGuarded([&] { p_.screen.refresh(PulseLine, lineWaited()); }, "TimingLoop");
    bool endsPass = false;
    p_.boxes.runGuarded([&] { endsPass = runCommands(); }, "TimingLoop");
    if (!endsPass) {
        p_.boxes.runGuarded([&] { dispatch(runLines); }, "TimingLoop");
        p_.boxes.runGuarded([&] { pushStacks(); }, "TimingLoop");
    }
    p_.TimingCommand.clear();
    // What the pass wrote is on the disk before the next pass reads a line.
    if (const guarded::PassEnd saved = pass.end(); !saved) passNotSaved(saved);
}

void TimingPass::passNotSaved(const guarded::PassEnd& saved) {
    // Said in the log, as a step of its own, when the log can take it.
    {
        guarded::Pass said;
        p_.pulses.logLine(replacePlaceholder(text(TxtNotSavedNote), "XeeeX", saved.error));
        (void)said.end();
    }
    if (saved.journalKept) {
        // Kept whole in its journal: the race's files take it before the
        // next step is saved, and timing goes on.
        p_.boxes.ShowMsg(0, text(TxtPassNotSavedBox) + "\r\n" + saved.error);
        return;
    }
    // The race's files lack the step the screen and the courses show: timing
    // stops, and a continued run puts back what the files hold.
    p_.boxes.ShowMsg(0, text(TxtPassNotSavedBox) + "\r\n" + saved.error + "\r\n\r\n" + text(TxtTimingStops));
    p_.host.closeOpenFiles();
    p_.host.exitTimingRace(false);
}

bool TimingPass::readTimerLine() {
    RaceSettings& s = p_.race;
    while (true) {
        PulseLine = p_.devices.TimerLineForPass();
        if (p_.devices.CommsError > 0) {
            shutdownAfterLinkError();
            return false;
        }
        PulseLine = DropTimerStatusLine(s, PulseLine);
        PulseLine = ReformatTimerLine(s, PulseLine);
        // A battery warning is read past in the same pass.
        if (p_.devices.CheckTimerBattery(PulseLine) >= 1) continue;
        break;
    }
    lineFresh_ = !PulseLine.empty();
    if (!PulseLine.empty()) ++counters_.linesRead;
    return true;
}

void TimingPass::shutdownAfterLinkError() {
    p_.devices.TimerSessionCommands("CLOSE");
    p_.host.closeOpenFiles();
    // The device layer has told the operator why.
    timerLinkLost(text(TxtLinkFailed));
    p_.host.exitTimingRace(false);
}

void TimingPass::timerLinkLost(const std::string& cause) {
    // The link is closed by the caller; the communications error (which the
    // exit questions read) stays as the failure left it.
    p_.devices.TimerLinkOpen = 0;
    p_.run.linkDown = true;
    p_.screen.showLinkClosed();
    p_.boxes.ui().playSound("Windows XP Critical Stop");
    p_.pulses.logLine(replacePlaceholder(text(TxtLinkClosed), "XcccX", cause));
}

// ---- Commands ----

bool TimingPass::runCommands() {
    PulseLoopState& loop = p_.loop;
    // A partner's DNF left due waits for a pass with neither a timer line
    // nor a command of the operator's: his command is run first, on the
    // racer and the course he named, and never lost. The DNFs due are given
    // one a pass, in the order they were made; one whose racer a command
    // took off his course (his own DNF) is left out. The finish a DNF makes
    // (the penalty) is a pulse of his course: while that course takes no
    // pulses (a continued run's, until the operator lets them in) the DNF
    // waits, and those made after it with it.
    std::deque<int>& due = p_.run.PendingDnfBibs;
    while (PulseLine.empty() && p_.TimingCommand.empty() && idleWorkDue()) {
        const int bib = due.front();
        const int course = WhichCourse(tables(Course::Blue), tables(Course::Red), bib);
        if (course == 0) {
            due.pop_front();
            continue;
        }
        if (p_.loop.courses[static_cast<std::size_t>(course - 1)].IgnorePulses) break;
        due.pop_front();
        loop.ActiveCourse = course;
        loop.CommandBib = std::to_string(bib);
        std::string b = "1", r = "1";
        ShowCourseHeaders(p_.screen.grid, p_.screen.rows, p_.race, p_.texts, b, r, loop.ActiveCourse);
        p_.TimingCommand = "F9";
    }
    const std::string code = p_.TimingCommand;
    if (code.empty()) return false;
    ++counters_.commands;
    p_.screen.recordsMayHaveChanged();
    if (code == "A" || code == "a") {
        armFinish();
        holdLine(PulseLine);
        PulseLine.clear();
        return true;
    }
    if (code == "I") {
        toggleIgnore();
        return false;
    }
    if (code == "T") {
        // The start made from the PC clock goes first; a timer line in hand
        // waits for the next pass.
        holdLine(PulseLine);
        const RaceSettings& s = p_.race;
        PulseLine = p_.pulses.BuildPulseLine("START", timerTimeOfDay(pcSeconds(), s.SyncStamp, s.SyncOffset));
        return false;
    }
    if (code == "F6") {
        // In a two-course race the operator names the course whose stack
        // the line comes from; cancelled, nothing more is done.
        if (!p_.commands.ChooseCourse(0)) return false;
        giveStackedPulse();
        return false;
    }
    std::string line = PulseLine;
    // A command that takes back a course's newest start (a false start)
    // clears its last start time: that start's time is kept, so that the
    // same start coming in again is not taken for the restart.
    const std::array<double, 2> startsBefore{p_.loop.courses[0].LastStartTime, p_.loop.courses[1].LastStartTime};
    const std::array<GatePlace, 2> gatesBefore{gatePlace(Course::Blue), gatePlace(Course::Red)};
    const bool ends = p_.commands.run(code, line) == AfterCommand::EndPass;
    for (std::size_t k = 0; k < 2; ++k)
        if (startsBefore[k] > 0 && !(p_.loop.courses[k].LastStartTime > 0))
            p_.loop.courses[k].FalseStartTime = startsBefore[k];
    logGatesLeft(gatesBefore);
    if (ends) {
        holdLine(PulseLine);
        PulseLine.clear();
        return true;
    }
    if (line != PulseLine) {
        // The command replaced the line in hand: the timer's line waits.
        holdLine(PulseLine);
        PulseLine = line;
    }
    return false;
}

TimingPass::GatePlace TimingPass::gatePlace(Course c) {
    const CourseTables& t = tables(c);
    GatePlace at;
    if (TrimStr(t.InGateText).rfind("000", 0) == 0) {
        at.bib = 0;
    } else if (const int bib = t.gateBib(); bib > 0) {
        at.bib = bib;
    }
    at.onCourse = timesOnCourse(c, at.bib);
    return at;
}

int TimingPass::timesOnCourse(Course c, int bib) {
    if (bib < 0) return 0;
    const CourseTables& t = tables(c);
    int times = 0;
    for (int s = 0; s <= t.IntCount && s < static_cast<int>(t.CourseTable.size()); ++s)
        for (int k = 1; k <= t.OnCourseCount[static_cast<std::size_t>(s)]; ++k) {
            const std::string on =
                TrimStr(t.CourseTable[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)].bibText());
            if (bib == 0 ? on == "000" : (on != "000" && LeadingNumber(on) == bib)) ++times;
        }
    return times;
}

void TimingPass::logGatesLeft(const std::array<GatePlace, 2>& before) {
    // No file keeps where a gate stands: a run continued after a stop reads
    // from the log who stood in it out of the start list's order (the ghost
    // racer, a racer the operator put there). When a command takes such a
    // racer out of the gate other than by a start of his (his DNS there,
    // another racer put in the gate, the pair's race loaded, a false start
    // sending the racer before him back), the log says so, for the
    // continued run to leave him out: the ghost racer's line says he left
    // the gate, and for a racer the log names whom the gate holds now. A
    // start of his is logged as a start.
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        const GatePlace& was = before[static_cast<std::size_t>(courseIndex(c))];
        const GatePlace now = gatePlace(c);
        if (was.bib < 0 || now.bib == was.bib || timesOnCourse(c, was.bib) > was.onCourse) continue;
        if (was.bib == 0) {
            p_.pulses.logLine(ghostGateLogLine(p_.texts, c, false));
        } else if (const auto put = racerPutInGate(p_.texts, p_.race, c); now.bib > 0 && put && put->bib == was.bib) {
            p_.pulses.logLine(racerInGateLogLine(p_.texts, c, now.bib));
        }
    }
}

void TimingPass::giveStackedPulse() {
    PulseLoopState& loop = p_.loop;
    int bib = 0;
    bool switched = false;
    const int wasActive = loop.ActiveCourse;
    const std::string dropped = TrimStr(loop.CommandBib);
    if (!dropped.empty()) {
        // A stacked line dropped on a racer: p_.run.ChosenPulse holds it; the
        // racer's course becomes the active one.
        bib = static_cast<int>(SafeVal(dropped));
        loop.CommandBib.clear();
        if (twoCourses()) {
            if (const int c = WhichCourse(tables(Course::Blue), tables(Course::Red), bib)) {
                if (c == 1)
                    p_.screen.SelectBlueCourse();
                else
                    p_.screen.SelectRedCourse();
            }
            switched = loop.ActiveCourse != wasActive;
        }
    } else {
        const Course active = loop.ActiveCourse == 2 ? Course::Red : Course::Blue;
        bib = p_.assign.PickStackPulse(active, PulseLine, p_.run.ChosenPulse);
    }
    if (bib < 1) return;
    if (TrimStr(p_.run.ChosenPulse).empty()) {
        // No stacked line was chosen (the stack is empty): nothing is given,
        // and no later finish pulse may stand in for one.
        auto racer = ReadRacerRec(p_.race, bib);
        if (racer.ok() && p_.race.CurRun > 0 && racer.value().FinFlg >= p_.race.CurRun)
            p_.boxes.ShowMsg(MsgRacerAtFinish);
        else
            p_.boxes.ShowMsg(0, replacePlaceholder(text(MsgNoStackedPulse), "XbbbX", std::to_string(bib)));
        return;
    }
    const Course course = loop.ActiveCourse == 2 ? Course::Red : Course::Blue;
    // The finish made with the stacked line is logged here; the pass's own
    // run lines belong to the timer line dispatched after it.
    RunLogLines runLines;
    std::string lineInHand = PulseLine;
    const bool made = p_.assign.AssignStackPulse(course, bib, p_.run.ChosenPulse, lineInHand, runLines);
    // A line dropped on a racer of the other course came from the stack of
    // the course active before; a refused line stays on its stack.
    const Course stackCourse = switched ? (course == Course::Blue ? Course::Red : Course::Blue) : course;
    if (made && switched) p_.stacks.ClearStack(stackCourse, p_.run.ChosenPulse);
    // A timer line read in this pass is not taken with the stacked one: it
    // waits for the next pass rather than being lost.
    holdLine(PulseLine);
    PulseLine.clear();
    if (twoCourses()) {
        if (stackCourse == Course::Blue)
            p_.screen.SelectBlueCourse();
        else
            p_.screen.SelectRedCourse();
    }
}

// ---- Dispatch ----

void TimingPass::dispatch(RunLogLines& runLines) {
    RaceSettings& s = p_.race;
    if (!twoCourses() && p_.loop.courses[0].IgnorePulses) {
        // The line is not taken (a keyboard pulse waits on), but a line that
        // carries a time is kept in the log.
        std::string line = PulseLine;
        PulseLine.clear();
        std::erase(line, '\0');
        line = StripLineEnds(FilterTimerLine(s, line), s.TimerEol);
        if (line.size() >= 5 && cutTimerLine(s, line).units > 0) logIgnored(line);
        return;
    }
    std::erase(PulseLine, '\0');
    std::string filtered = FilterTimerLine(s, PulseLine);
    if (!p_.loop.KeyboardPulse.empty()) {
        // The keyboard's pulse goes first; the timer's line waits.
        if (!filtered.empty()) holdLine(PulseLine);
        PulseLine = p_.loop.KeyboardPulse;
        p_.loop.KeyboardPulse.clear();
    } else {
        PulseLine = std::move(filtered);
    }
    if (PulseLine.empty()) return;
    if (s.CurCat[0] == 0) {
        // No racer takes a line while no category is on course, but a line
        // on a channel no row is set for tells of a timer or a channel set-up
        // to look at, whatever the screen shows: it gets the same question
        // and note as on a category's screen.
        if (PulseLine.size() >= 5) {
            const TimerLineCut line = cutTimerLine(s, StripLineEnds(PulseLine, s.TimerEol));
            const std::string& ch = line.channel;
            bool configured = ch == "   " || ch == "  N" || ch == "  R" || ch == "...";
            for (const std::string& c : s.ChannelCodes) configured = configured || isChannel(ch, c);
            if (!configured && line.units > 0 && !strayLine()) {
                PulseLine.clear();
                return;
            }
        }
        ++counters_.dispatched;
        logPassLine(runLines);
        return;
    }
    if (PulseLine.size() < 5) {
        PulseLine.clear();
        return;
    }
    // The fields are read without the line end: a line cut short keeps its
    // CR where its time should stand.
    // Cut once; the pulse routines read the cut of the same line.
    TimerLineCut& cut = p_.loop.cut;
    cut = cutTimerLine(s, StripLineEnds(PulseLine, s.TimerEol));
    struct CutDone {
        TimerLineCut& cut;
        ~CutDone() { cut.line.clear(); }
    } cutDone{cut};
    const std::string& fields = cut.line;
    const std::string& channel = cut.channel;
    const std::string& tod = cut.timeOfDay;
    const std::int64_t units = cut.units;
    const bool complete = timeOfDayComplete(s, fields);
    // A line cut short before its time is shown below; a line that carries
    // no time at all (a bib entry) falls under the zero-time rule.
    const bool cutBeforeItsTime = !complete && !TrimStr(channel).empty() && channel != "...";
    if (units == 0 && !cutBeforeItsTime) {
        // A bib entry typed on the timer is its normal traffic.
        if (!isTimyBibEntry(fields)) zeroTimeRule();
        PulseLine.clear();
        return;
    }
    // Only lines without a time that come one after another tell of a Timy
    // sending no times at all; its bib entries between pulses do not.
    ZeroTimeLines = 0;
    if (timerClearedLine(s, fields)) {
        // The timer's operator cleared this time: the log keeps it, no
        // racer takes it.
        ++counters_.dispatched;
        PulseLine = fields + " " + text(TxtClearedNote);
        return logPassLine(runLines);
    }
    if (units <= 0 || !possibleTimeOfDay(tod) || !complete) {
        // A time cut short, garbled or that no clock shows (25:61:61) is no
        // pulse: the operator sees the line and the log keeps it.
        ++counters_.dispatched;
        PulseLine = fields + " " + text(TxtBadTimeNote);
        p_.boxes.FlashMsg(-1, false, " " + PulseLine + " ", 0, 0, "L", " ");
        badLineShown_ = true;
        return logPassLine(runLines);
    }
    if (badLineShown_) {
        p_.boxes.HideFlashMsg();
        badLineShown_ = false;
    }
    auto code = [&](ChannelCode c) -> const std::string& { return s.ChannelCodes[static_cast<std::size_t>(c)]; };
    const bool ignoreBlue = p_.loop.courses[0].IgnorePulses != 0, ignoreRed = p_.loop.courses[1].IgnorePulses != 0;
    auto drop = [&] { PulseLine.clear(); };
    // A line its course does not take now: dropped, and kept in the log.
    auto ignored = [&] {
        logIgnored(fields);
        PulseLine.clear();
    };

    if (isChannel(channel, code(kChanStart))) {
        if (ignoreBlue) return ignored();
        if (startBeforeFalseStart(0, cut, runLines)) return;
        ++counters_.dispatched;
        std::string line = PulseLine;
        PulseLine =
            p_.pulses.StartPulse(Course::Blue, line, p_.loop.courses[0].StartedBib, p_.loop.courses[0].LastStartTime);
        const std::string trigger = TrimStr(s.StartTrigger);
        if (trigger == "S" || trigger == "T") {
            // One start for both courses: the Red racer starts with the same
            // time of day, paired with the Blue racer just started.
            p_.pulses.LogRunLines(PulseLine, runLines);
            // The Blue course took the line: it is not lost. The log says
            // the Red course did not take it, so that a run continued after
            // a stop here does not give the Red racer this start.
            if (ignoreRed) return ignored();
            const int saved = p_.loop.courses[1].StartedBib;
            p_.loop.courses[1].StartedBib = p_.loop.courses[0].StartedBib;
            std::string red = PulseLine;
            PulseLine =
                p_.pulses.StartPulse(Course::Red, red, p_.loop.courses[1].StartedBib, p_.loop.courses[1].LastStartTime);
            if (TrimStr(PulseLine).empty()) p_.loop.courses[1].StartedBib = saved;
        }
        return logPassLine(runLines);
    }
    if (isChannel(channel, code(kChanStart2))) {
        if (ignoreRed) return ignored();
        if (startBeforeFalseStart(1, cut, runLines)) return;
        ++counters_.dispatched;
        std::string line = PulseLine;
        PulseLine =
            p_.pulses.StartPulse(Course::Red, line, p_.loop.courses[1].StartedBib, p_.loop.courses[1].LastStartTime);
        return logPassLine(runLines);
    }
    if (isChannel(channel, code(kChanSpd0))) {
        if (ignoreBlue) return ignored();
        ++counters_.dispatched;
        PulseLine = p_.pulses.SpeedPulse(Course::Blue, PulseLine, 0);
        return logPassLine(runLines);
    }
    if (channel == "   ") return drop();
    for (int n = 1; n <= 5; ++n) {
        if (isChannel(channel, code(static_cast<ChannelCode>(kChanInt1 + n - 1)))) {
            ++counters_.dispatched;
            PulseLine = p_.pulses.IntermediatePulse(PulseLine, n);
            return logPassLine(runLines);
        }
        if (isChannel(channel, code(static_cast<ChannelCode>(kChanSpd0 + n)))) {
            ++counters_.dispatched;
            PulseLine = p_.pulses.SpeedPulse(Course::Blue, PulseLine, n);
            return logPassLine(runLines);
        }
    }
    for (Course c : {Course::Blue, Course::Red}) {
        const bool blue = c == Course::Blue;
        if (!isChannel(channel, code(blue ? kChanFinish : kChanFinish2))) continue;
        if (blue ? ignoreBlue : ignoreRed) return ignored();
        ++counters_.dispatched;
        const std::size_t k = blue ? 0 : 1;
        std::string line = PulseLine;
        // A finish the program or the operator made is no line of the timer:
        // the timer's bib is checked on the timer's own lines.
        const bool forced = p_.loop.ForcePulse != 0;
        int given = 0;
        std::string handed =
            p_.pulses.FinishRacer(c, line, p_.loop.courses[k].LastFinishersCount, p_.loop.courses[k].LastFinishTime,
                                  p_.loop.courses[k].UnassignedLine, runLines, &given);
        if (!forced) handed += finishBibNote(c, fields, given);
        PulseLine = handed;
        // A line handed back unchanged inside the acceptance delay is logged,
        // not stacked.
        if (p_.loop.courses[k].UnassignedLine == handed && TrimStr(handed).size() > 11)
            p_.loop.courses[k].UnassignedLine.clear();
        p_.loop.courses[k].LastFinishPulse = handed;
        return logPassLine(runLines);
    }
    if (isChannel(channel, code(kChanSpd6))) {
        ++counters_.dispatched;
        PulseLine = p_.pulses.SpeedPulse(Course::Blue, PulseLine, 6);
        return logPassLine(runLines);
    }
    if (channel == "  N" || channel == "  R") return drop();
    if (channel == "...") {
        ++counters_.dispatched;
        PulseLine += ".";
        return logPassLine(runLines);
    }
    if (!strayLine()) return drop();
    ++counters_.dispatched;
    logPassLine(runLines);
}

void TimingPass::logIgnored(const std::string& fields) {
    p_.pulses.logLine(fields + " " + text(TxtIgnoredNote));
}

std::string TimingPass::finishBibNote(Course course, const std::string& fields, int given) {
    // The finish goes to the racer the course order names; the timer's own
    // bib on the line is only a check of it.
    const int timerBib = timerLineBib(p_.race, fields);
    if (given <= 0 || timerBib <= 0) return {};
    const std::size_t k = static_cast<std::size_t>(courseIndex(course));
    if (timerBib == given) {
        if (++timerBibMatches_[k] >= TimerBibMatchesToTrust) timerBibsAreBibs_[k] = true;
        if (bibNoticeShown_[k]) {
            p_.boxes.HideFlashMsg();
            bibNoticeShown_[k] = false;
        }
        return {};
    }
    timerBibMatches_[k] = 0;
    // A timer that numbers its lines itself gives numbers that are no bibs:
    // its lines say nothing of who finished. Its numbers are taken for bibs
    // once two finishes in a row on the course carried the bib of the racer
    // who took them, or when the number is that of a racer still on this
    // course after the finish went to another (the finish of a racer behind
    // him given to him: a finish was lost while the program was not
    // reading, or a pulse came that the timer did not count).
    if (!timerBibsAreBibs_[k] && tables(course).ONCOURSE(timerBib, OnCourseOp::Check) <= 0) return {};
    timerBibsAreBibs_[k] = true;
    const std::string notice = fillPlaceholders(text(TxtTimerBibNotice), {{"XtttX", TrimStr(p_.loop.cut.timeOfDay)},
                                                                          {"XnnnX", std::to_string(timerBib)},
                                                                          {"XbbbX", std::to_string(given)}});
    // The notice stays while such finishes go on: at the window's foot it
    // leaves the gate rows, the countdown, the top three and the racers on
    // course in sight, which the operator checks against the timer's list.
    p_.boxes.FlashMsg(FlashAtFoot, false, " " + notice + " ", 0, 0, "L", " ");
    bibNoticeShown_[k] = true;
    badLineShown_ = false;
    return " " + replacePlaceholder(text(TxtPassTimerBibMark), "XnnnX", std::to_string(timerBib));
}

bool TimingPass::startBeforeFalseStart(std::size_t k, const TimerLineCut& cut, RunLogLines& runLines) {
    const double falseStart = p_.loop.courses[k].FalseStartTime;
    if (!(falseStart > 0)) return false;
    // Not later: at the false start's own time or up to half a day before
    // it (a race timed across midnight keeps its restarts).
    const TimeUnits d = toUnits(falseStart) - toUnits(cut.seconds);
    if (d < 0 || d >= toUnits(43200.0)) return false;
    // Such a line is the false start again (a copy the timer sent, a line
    // that waited): the operator alone may take it, and is asked; the
    // answer he gives by Enter or by closing the box is No.
    const int fracLen = p_.race.TimerLayout.FracLen;
    const std::string prompt = replacePlaceholder(
        replacePlaceholder(text(TxtTakeBeforeFalseStart), "XtttX", SecsToTime(cut.seconds, fracLen, 1)), "XfffX",
        SecsToTime(falseStart, fracLen, 1));
    const int answer = p_.boxes.ButtonBox(prompt, text(1100), p_.texts.YesText, "", "", "", p_.texts.NoText, 0);
    if (answer == 1) return false;
    ++counters_.dispatched;
    PulseLine =
        cut.line + " " + replacePlaceholder(text(TxtBeforeFalseStart), "XtttX", SecsToTime(falseStart, fracLen, 1));
    logPassLine(runLines);
    return true;
}

bool TimingPass::strayLine() {
    if (StrayLineMode == 1) return false;
    if (StrayLineMode == 2) {
        PulseLine += " " + text(1279);
        return true;
    }
    Boxes& b = p_.boxes;
    b.FlashMsg(-1, false, " " + StripCrLf(PulseLine) + text(1279) + " ", 0, 0, "L", " ");
    if (yes(b.QueryButtons(text(6225), text(1100), p_.texts.NoText))) StrayLineMode = 1;
    if (yes(b.QueryButtons(text(6226), text(1100), p_.texts.NoText))) StrayLineMode = 2;
    b.HideFlashMsg();
    // The answer holds for the race.
    if (StrayLineMode != 0) saveStrayAnswer();
    return true;
}

namespace {

// The answer a file holds: 1 or 2, 0 when it holds none.
int strayAnswerIn(const std::string& path) {
    const IniFile ini(path);
    const std::string v = TrimStr(ini.value(StraySection, StrayKey));
    return v == "1" ? 1 : v == "2" ? 2 : 0;
}

}  // namespace

void TimingPass::loadStrayAnswer() {
    const std::string& race = p_.race.RaceFilePath;
    if (race.empty()) return;
    if (const int kept = strayAnswerIn(raceSiblingPath(race, std::string(written::TimingAnswers.ext)))) {
        StrayLineMode = kept;
        return;
    }
    // Earlier builds kept the answer in the file that is the ski cross
    // ladder's control file. It is read from there once and kept from then on
    // in the race's own answers file; the ladder's file is only read, never
    // written, so a ladder's partner race and paths stay as they are.
    const int earlier = strayAnswerIn(raceSiblingPath(race, std::string(written::LadderControl.ext)));
    if (earlier == 0) return;
    StrayLineMode = earlier;
    saveStrayAnswer();
}

void TimingPass::saveStrayAnswer() {
    const std::string& race = p_.race.RaceFilePath;
    if (race.empty()) return;
    const std::string path = raceSiblingPath(race, std::string(written::TimingAnswers.ext));
    const std::vector<std::string> lines{std::string("[") + StraySection + "]",
                                         std::string(StrayKey) + "=" + std::to_string(StrayLineMode)};
    std::string error;
    if (!writeIniLines(path, lines, &error)) p_.boxes.ShowMsg(0, text(TxtAnswerNotKept) + "\r\n" + error);
}

void TimingPass::zeroTimeRule() {
    ++ZeroTimeLines;
    if (ZeroTimeLines <= 10 || TrimStr(p_.race.TimerModel) != "Timy") return;
    // The link is closed and the log says why; then the exit command runs
    // with its questions, and the box tells the operator what to do.
    const std::string cause = text(TxtNoTimeLines);
    p_.devices.DeviceIO("TIMER", "", "CLOSE");
    timerLinkLost(cause);
    p_.host.exitTimingRace(false);
    p_.boxes.ButtonBox(text(1275) + "\r\n\r\n" + text(TxtLinkClosedBox) + "\r\n" + cause + ".", text(1100), "",
                       text(1082));
    ZeroTimeLines = 0;
}

void TimingPass::logPassLine(RunLogLines& runLines) {
    if (!PulseLine.empty()) p_.pulses.LogRunLines(PulseLine, runLines);
}

void TimingPass::pushStacks() {
    for (Course c : {Course::Blue, Course::Red}) {
        std::string& line = p_.loop.courses[c].UnassignedLine;
        if (line.empty()) continue;
        p_.finish.pushUnassigned(c, line);
        line.clear();
    }
}

}  // namespace vexal
