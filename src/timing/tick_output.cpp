#include "timing/tick_output.h"

#include "boards/board_lines.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "racefiles/cat_bibs.h"
#include "ranking/ranking.h"

namespace vexal {

namespace {

bool hasD(const std::string& text) {
    return text.find('D') != std::string::npos;
}

}  // namespace

void TickOutput::runningTimeToBoard(const std::string& bibText, const std::string& timeText, int category,
                                    const std::string& boardBib) {
    RunningBib[0] = bibText;
    TimeUnits t = timeTextUnits(timeText);
    RaceSettings& race = p_.race;
    if (race.CurRun == 2 && TrimStr(p_.boards.DspRun1andRun2) == "Y") {
        const int bib = static_cast<int>(LeadingNumber(TrimStr(boardBib)));
        if (bib >= 1) {
            const RacerRec racer = p_.ranking.readRacer(bib);
            const std::string stat1 = TrimStr(racer.Stat1);
            // A racer out of run 1 is shown 10 minutes behind.
            t += !stat1.empty() && stat1[0] == 'D' ? toUnits(600.0) : toUnits(SafeVal(TrimStr(racer.E1Sec)));
        }
    }
    RunningTime[0] = fixedNumberText(t, kUnitDecimals, 5, 2);
    if (p_.boards.BoardsOn == 0 || TrimView(bibText).empty()) return;
    p_.driver.SendDisplayBoards(1, "", "", "", category, bibText, RunningTime[0], race.TimerComPort, -1);
}

void TickOutput::endTick() {
    for (std::size_t c = 0; c < 2; ++c) {
        RunningBib[c].clear();
        RunningTime[c].clear();
    }
}

void TickOutput::boardStep(Course course, const NewestFinisher& newest) {
    if (p_.boards.BoardsOn == 0) return;
    const bool blue = course == Course::Blue;
    const std::size_t ci = idx(course);
    RaceSettings& race = p_.race;
    // Nothing is sent or held for a course whose finish list is empty.
    if (newest.found) {
        const bool bestOf = blue && TrimStr(p_.boards.DspBestOf) == "Y";
        const std::int64_t nowMs = p_.clock.monotonicMs();
        const std::int64_t holdMs = static_cast<std::int64_t>(p_.boards.DspDelay * 500.0 + 0.5);
        std::string rank = newest.rankText;
        if (newest.category != race.CurCat[ci]) rank.clear();
        // Both courses find the board's category from the bib number, so a
        // bib inside a range or with a category's bib pad is found.
        const int c = CategoryOfBib(race, newest.bib);
        const bool sameCat = c > 0 && c == newest.category;
        auto holdBestOf = [&] {
            const RacerRec& r = newest.racer();
            HeldBoardTime[ci] = r.TotalKey;
            HeldBoardRank = p_.ranking.RunningRank(r.Start1, r.Bib, HeldBoardTime[ci], 0);
            HoldUntilMs[ci] = nowMs + holdMs;
        };
        const std::string& total1 = p_.loop.courses[ci].FinisherTotalText1;
        if (TrimStr(total1).empty()) {
            std::string time;
            if (race.CurRun == 1) {
                time = newest.runText;
            } else {
                time = HeldBoardTime[ci];
                if (bestOf) rank = HeldBoardRank;
                if (nowMs < HoldUntilMs[ci]) {
                    time = newest.runText;
                    if (bestOf)
                        time = HeldBoardTime[ci];
                    else if (hasD(time))
                        HeldBoardTime[ci].clear();
                }
                if (blue) p_.driver.ForceBoardSend = TrimStr(RunningBib[0]).empty() ? -1 : 0;
            }
            BoardCfg& board = p_.boards.DspBoard;
            const std::string model = TrimStr(board.Model);
            if (board.CourseBoards > 1 && (model == "HL970" || model == "HL980"))
                putTagCourseAddress(board, blue ? 1 : 2);
            std::string runBib = RunningBib[ci];
            std::string runTime = RunningTime[ci];
            if (board.CourseBoards > 0) {
                runBib.clear();
                runTime.clear();
            }
            if (sameCat)
                p_.driver.SendDisplayBoards(blue ? 1 : 2, newest.displayBib, time, rank, newest.category, runBib,
                                            runTime, race.TimerComPort, -1);
            if (bestOf && race.CurCat[0] > 0) holdBestOf();
        } else if (sameCat || !blue) {
            // A run-2 total has just arrived: the run time shows first.
            HeldBoardTime[ci] = TrimStr(total1);
            if (bestOf && race.CurCat[0] > 0)
                holdBestOf();
            else
                HoldUntilMs[ci] = nowMs + holdMs;
        }
    }
    checkBoardFailure();
}

void TickOutput::checkBoardFailure() {
    if (p_.links.commsError() != 1) return;
    // The device layer has named the board, its port and the likely cause in
    // a modeless box: a secondary device never holds the timing up, so no
    // second, modal box follows here.
    p_.boards.BoardsOn = 0;
    p_.boardSwitch.ShowBoardStatus("Off", "", "");
}

void TickOutput::liveStep(Course course, const NewestFinisher& newest) {
    // Results of the Red course are not posted.
    if (course != Course::Blue) return;
    const std::size_t ci = idx(course);
    // Posted whatever the link does: a racer who finishes while the manager
    // is away is in the standings that go out once it is back.
    if (!newest.found || TrimStr(newest.displayBib).empty()) return;
    if (newest.bibText == LiveLastBib[ci]) return;
    LiveLastBib[ci] = newest.bibText;
    if (newest.bibText.empty() || p_.live.blocked(newest.bib)) return;
    const RacerRec& r = newest.racer();
    if (p_.live.PostLiveResult(r.Stat1, r.Stat2, r.Start1, r.Start2, newest.bib, r.E1Sec, r.E2Sec, r.Total)) {
        p_.live.UpdateStandingsList("SRT", newest.bib);
        p_.live.SendStandings(newest.bib);
    }
}

}  // namespace vexal
