// The round control: before a run of a parallel race in rounds, continue the
// round (or the qualification race) or start a new one.

#include "common/text_routines.h"
#include "parallel/parallel_races.h"

namespace vexal {

namespace {


namespace tid {
constexpr int StartButton = 2152;
constexpr int ContinueButton = 2153;
constexpr int StartNewRound = 3267;
constexpr int ContinueRound = 3268;
constexpr int RoundTitle = 3269;
constexpr int StartRoundRobin = 3271;
constexpr int StartQualification = 3272;
constexpr int ContinueQualification = 3273;
constexpr int QualificationTitle = 3274;
constexpr int GoBackNewRound = 3275;
constexpr int GoBackRoundRobin = 3276;
constexpr int Run2NotDoneRounds = 3277;
constexpr int Run2NotDoneRoundRobin = 3280;
constexpr int CopyQuestion = 3343;
}  // namespace tid

namespace msg {
constexpr int CannotContinue = 104;  // text 1304
constexpr int NoRoundToStart = 105;  // text 1305
}  // namespace msg

}  // namespace

bool ParallelRaces::RoundControl() {
    if (race.RaceType == 1 || race.RaceType == 2 || race.RaceType == 4 || race.ParRound == -1) return true;
    const std::string title = text(textid::QueryTitle);
    const std::string run = std::to_string(race.CurRun);
    const std::string round = std::to_string(race.ParRound);
    std::string head, startLine, continueLine;
    if (race.ParRound == 1) {
        head = replacePlaceholder(text(tid::QualificationTitle), "XnnnX", run);
        startLine = text(race.CurRun == 0 ? tid::StartQualification : tid::StartRoundRobin);
        continueLine = text(tid::ContinueQualification);
    } else {
        head = replacePlaceholder(replacePlaceholder(text(tid::RoundTitle), "XrrrX", round), "XnnnX", run);
        startLine = text(tid::StartNewRound);
        continueLine = replacePlaceholder(text(tid::ContinueRound), "XrrrX", round);
    }
    const std::string prompt = head + LineEnd + LineEnd + startLine + LineEnd + LineEnd + continueLine;
    auto endWithoutTiming = [&] {
        hooks.refreshMenuState();
        hooks.focusMainWindow();
        return false;
    };

    char choice = 0;
    while (choice == 0) {
        const int button = boxes.ButtonBox(prompt, title, text(tid::StartButton), text(tid::ContinueButton));
        if (button == 1)
            choice = 'S';
        else if (button == 2)
            choice = 'C';
        else
            return false;
        if (choice == 'C' && race.CurRun == 0) {
            boxes.ShowMsg(msg::CannotContinue);
            choice = 0;
        } else if (choice == 'S' && (race.ParRound == 2 || race.ParRound == 0)) {
            // The final round has no round after it; without parallel races
            // defined there is no round at all.
            boxes.ShowMsg(msg::NoRoundToStart);
            return false;
        }
        if (choice == 0) {
            boxes.ui().beep();
            continue;
        }
        if (choice != 'S' || race.CurRun < 1) break;

        const std::string copy = boxes.QueryButtons(text(tid::CopyQuestion), title, yes(), no());
        if (copy == cancel()) return endWithoutTiming();
        if (copy == yes() && !hooks.copyRace()) return endWithoutTiming();
        int confirmId = 0;
        // A race of one run has no run 2 to wait for: its run 1 completes
        // the round.
        const bool oneRun = TrimStr(race.RunsInRace) == "1";
        if (race.CurRun == 1 && !oneRun)
            confirmId = race.ParRound == 1 ? tid::Run2NotDoneRoundRobin : tid::Run2NotDoneRounds;
        else
            confirmId = race.ParRound == 1 ? tid::GoBackRoundRobin : tid::GoBackNewRound;
        const std::string confirm =
            boxes.QueryButtons(replacePlaceholder(text(confirmId), "XrrrX", run), title, yes(), no());
        if (confirm == cancel()) return false;
        if (confirm != yes()) {
            choice = 0;
            boxes.ui().beep();
        }
    }

    if (choice == 'C') return true;
    if (race.CurRun == 0) return true;  // the round's (or the qualification's) first run
    if (race.ParRound == 1) return StartRoundRobin();
    BuildNextRound();
    return true;
}

}  // namespace vexal
