#include "timing/timing_core.h"

#include "timing/pick_lists.h"

namespace vexal {

TimingCore::TimingCore(TimingCoreParts p)
    : parts(std::move(p)),
      ranking(parts.race, blue, red, parts.boxes, *this, parts.clock),
      live(LiveParts{parts.race, ranking, parts.boxes, parts.texts, parts.clock, *this, parts.liveSocket,
                     parts.livePump}),
      gate(ranking, parts.boxes),
      ops(parts.race, ranking, gate, loop, parts.clock, parts.texts, *this),
      pulses(parts.race, ranking, gate, parts.boxes, *this, live, ops, loop, parts.clock, parts.services),
      boardLinks(parts.devices),
      boardView(parts.race),
      driver(parts.boards, boardView, boardLinks, parts.clock, parts.boxes, *this),
      output({parts.race, parts.boards, driver, boardLinks, ranking, loop, live, parts.clock, parts.boxes, parts.texts,
              *this}),
      screen(TimingScreenParts{parts.race, ranking, pulses, loop, parts.devices, parts.texts, parts.clock, *this, live,
                               run}),
      services({parts.race, ranking, loop, ops, stacks, output, parts.texts, screen, parts.desk}),
      assign({parts.race, ranking, pulses, ops, loop, parts.boxes, parts.texts, stacks, parts.desk}),
      commands({parts.race, ranking, pulses, ops, gate, *this, loop, output, parts.boxes, parts.texts, run, screen,
                parts.services, parts.TimingCommand}),
      session(TimingParts{parts.race,    ranking,        gate,        pulses,      loop,
                          parts.devices, parts.boards,   parts.boxes, parts.texts, parts.clock,
                          parts.host,    parts.services, services,    live,        run,
                          screen,        commands,       assign,      stacks,      parts.TimingCommand,
                          *this}) {}

void TimingCore::resetTables() {
    reset();
}

void TimingCore::writeCategoryHeaders(const std::string& text) {
    session.writeCategoryHeaders(text);
}

void TimingCore::ShowCourseHeaders(const std::string& blueValue, const std::string& redValue) {
    session.showCourseHeaders(blueValue, redValue);
}

int TimingCore::liveCategoryOf(int bib) const {
    return live.liveCategoryOf(bib);
}

void TimingCore::SetLiveCategory(int flag) {
    live.SetLiveCategory(flag);
}

void TimingCore::AddRosterLine(int line, int bib, int category, const RacerRec& racer) {
    live.AddRosterLine(line, bib, category, racer);
}

void TimingCore::AddHeldRosterLine(int line, int bib, int category, const HeldRacerRec& racer) {
    live.AddHeldRosterLine(line, bib, category, racer);
}

void TimingCore::UpdateStandings(int category, int bib) {
    live.UpdateStandings(category, bib);
}

void TimingCore::setLiveChanged() {
    live.setLiveChanged();
}

void TimingCore::LiveFalseStart(int section, int slot) {
    live.LiveFalseStart(section, slot);
}

int TimingCore::askBibOrCat(const std::string& header, std::string& queryText) {
    return parts.desk.askBibOrCat(header, queryText);
}

void TimingCore::setCategory(int category, const std::string& startAtBib) {
    parts.desk.setCategory(category, startAtBib);
}

void TimingCore::parallelDns(Course course, int bib, int& countBlue, int& countRed) {
    commands.ParallelDns(course, bib, countBlue, countRed);
}

void TimingCore::sendDisplayBoards(int course, const std::string& rowText, const std::string& timeText, int category) {
    driver.SendDisplayBoards(course, rowText, timeText, "", category, "", "", parts.race.TimerComPort, -1);
}

void TimingCore::logLine(const std::string& text) {
    pulses.logLine(text);
}

void TimingCore::saveHeader(Course course) {
    pulses.saveHeader(course);
}

bool TimingCore::timingActive() const {
    return session.TimingActive != 0;
}

bool TimingCore::timerLinkOpen() const {
    return session.timerLinkOpen();
}

int TimingCore::bibWidth() const {
    return ranking.BibWidth();
}

void TimingCore::pause(std::int64_t ms) {
    parts.desk.pauseBeforeResult(ms);
}

bool TimingCore::sendOnCourseInfo() const {
    return parts.sendOnCourseInfo;
}

const std::vector<std::string>& TimingCore::runOneTimes() const {
    return session.liveRanks().time;
}

const std::vector<std::string>& TimingCore::runOneRanks() const {
    return session.liveRanks().rank;
}

const std::vector<std::string>& TimingCore::runOneBehind() const {
    return session.liveRanks().gap;
}

void TimingCore::ShowBoardStatus(const std::string& state, const std::string& detail, const std::string& prefix) {
    session.ShowBoardStatus(state, detail, prefix);
}

void TimingCore::seedLiveStandings() {
    services.seedLiveStandings();
}

void TimingCore::refreshFinishSide() {
    services.refreshFinishSide();
}

void TimingCore::runningTimeToBoard(const std::string& bibText, const std::string& timeText, int category) {
    services.runningTimeToBoard(bibText, timeText, category);
}

void TimingCore::runningRacer(Course course, const std::string& bibText, const std::string& timeText) {
    services.runningRacer(course, bibText, timeText);
}

void TimingCore::pushUnassigned(Course course, const std::string& line) {
    services.pushUnassigned(course, line);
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
    return pickPulseInBoxes(parts.boxes, lines, caption, notes);
}

}  // namespace vexal
