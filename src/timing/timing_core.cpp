#include "timing/timing_core.h"

namespace vexal {

TimingCore::TimingCore(TimingCoreParts p)
    : parts(std::move(p)),
      live(LiveParts{parts.race, ranking, parts.boxes, parts.texts, parts.clock}),
      ranking(parts.race, blue, red, parts.boxes, view, parts.clock),
      gate(ranking, parts.boxes),
      ops(parts.race, ranking, gate, loop, parts.clock, parts.texts),
      pulses(parts.race, ranking, gate, parts.boxes, view, live, ops, loop, parts.clock),
      boardLinks(parts.devices),
      boardView(parts.race),
      driver(parts.boards, boardView, boardLinks, parts.clock, parts.boxes,
             BoardDriverHooks{[this] { return session.TimingActive != 0; }, [this] { return session.timerLinkOpen(); },
                              [this] { return ranking.BibWidth(); },
                              [this](std::int64_t ms) { parts.desk.pauseBeforeResult(ms); }}),
      output({parts.race, parts.boards, driver, boardLinks, ranking, loop, live, parts.clock, parts.boxes, parts.texts,
              session}),
      screen(TimingScreenParts{parts.race, ranking, pulses, loop, parts.devices, parts.texts, parts.clock, services,
                               live, run}),
      services({parts.race, ranking, loop, ops, stacks, output, parts.texts, screen, run,
                [this](const std::string& name) { parts.desk.playSound(name); }}),
      assign({parts.race, ranking, pulses, ops, loop, parts.boxes, parts.texts, stacks, run.LastFinishersCount,
              run.LastFinishTime, run.UnassignedLine, [this](Course c) { pulses.saveHeader(c); },
              [this](const std::string& name) { parts.desk.playSound(name); },
              [this](const std::vector<std::string>& lines, const std::string& caption, const std::string& notes,
                     const std::string& clearCaption) {
                  return parts.desk.pickPulse(lines, caption, notes, clearCaption);
              }}),
      commands({parts.race, ranking, pulses, ops, gate, view, loop, output, parts.boxes, parts.texts, run, screen,
                parts.services, parts.TimingCommand}),
      session(TimingParts{parts.race,
                          ranking,
                          gate,
                          pulses,
                          loop,
                          parts.devices,
                          parts.boards,
                          parts.boxes,
                          parts.texts,
                          parts.clock,
                          parts.host,
                          parts.services,
                          services,
                          live,
                          run,
                          screen,
                          commands,
                          assign,
                          stacks,
                          parts.TimingCommand,
                          [this] { reset(); }}) {
    CourseOpsHooks& h = ops.hooks;
    h.logLine = [this](const std::string& text) { pulses.logLine(text); };
    h.saveHeader = [this](Course c) { pulses.saveHeader(c); };
    h.sendDisplayBoards = [this](int course, const std::string& row, const std::string& time, int category) {
        driver.SendDisplayBoards(course, row, time, "", category, "", "", parts.race.TimerComPort, -1);
    };
    h.askBibOrCat = [this](const std::string& header, std::string& queryText) {
        return parts.desk.askBibOrCat(header, queryText);
    };
    h.parallelDns = [this](Course c, int bib, int& countBlue, int& countRed) {
        commands.ParallelDns(c, bib, countBlue, countRed);
    };
    view.attach(session);
    live.RankTimeText = &session.liveRanks().time;
    live.RankText = &session.liveRanks().rank;
    live.RankBehindText = &session.liveRanks().gap;
}

void TimingCore::clearRunLines() {
    ranking.finishRanks(Course::Blue) = FinishRankTable{};
}

void TimingCore::reset() {
    stacks.reset();
    ranking.resetTables();
}

std::string TimingCore::pickFromBoxes(const std::vector<std::string>& lines, const std::string& caption,
                                      const std::string& notes) {
    const std::string prompt = notes.empty() ? caption : caption + "\n" + notes;
    std::string chosen = parts.boxes.PickFromList(prompt, lines, 1);
    // Okay with nothing chosen gives a blank.
    return chosen == " " ? std::string{} : chosen;
}

}  // namespace vexal
