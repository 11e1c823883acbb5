/*
 * Wires the race settings, replay links, race set-up and timing core together over one replay
 * clock, and answers the core's operator questions from prepared data. A caller builds the rig,
 * then calls openRace, which fills the same race object the core was built with. When timing ends,
 * saveHeaders writes that object back to the race's files.
 */
#include "timing/timing_rig.h"

#include "racefiles/race_file.h"
#include "racefiles/race_journal.h"

namespace vexal {

// Members are built in the header's declaration order, with core last. The host's lambda therefore
// looks up session() only when it is called, not while host is being built.
TimingRig::TimingRig(UiPort& ui_, ReplayClock& clock_, TimingServices* services, Link* timerSocket, EventPump* pump,
                     Link* liveSocket, EventPump* livePump)
    : ui(ui_),
      clock(clock_),
      texts(ui_, store),
      boxes(ui_, texts, errors),
      timerLink(clock_),
      displayLink(clock_),
      matrixLink(clock_),
      boards(race),
      notices(boxes),
      devices(DeviceLinks{timerLink, timerSocket ? *timerSocket : timerLink, displayLink, matrixLink}, race, boards,
              clock_, pump ? *pump : clock_, notices),
      host([this](bool) { session().Unload(); }),
      setup(
          race, boxes, clock_, [](int) { return 1; }, *this, forms),
      core(TimingCoreParts{.race = race,
                           .boxes = boxes,
                           .texts = texts,
                           .clock = clock_,
                           .devices = devices,
                           .boards = boards,
                           .host = host,
                           .services = services ? *services : ownServices,
                           .TimingCommand = TimingCommand,
                           .desk = *this,
                           .sendOnCourseInfo = SendOnCourseInfo,
                           .liveSocket = liveSocket,
                           .livePump = livePump}) {
    texts.LoadButtonTexts();
    texts.LoadMsgTable();
    // Only now does the session exist; until this is set, ownServices.LoadNextParRace returns
    // false.
    ownServices.session = &session();
}

void TimingRig::playSound(const std::string& name) {
    ui.playSound(name);
}

// Each answer is used once, from the front of the list; -1 stands for Escape. The header is
// recorded even when no answer is left.
int TimingRig::askBibOrCat(const std::string& header, std::string&) {
    bibQueries.push_back(header);
    if (bibAnswers.empty()) return -1;
    const int bib = bibAnswers.front();
    bibAnswers.erase(bibAnswers.begin());
    return bib;
}

std::string TimingRig::pickPulse(const std::vector<std::string>& lines, const std::string& caption,
                                 const std::string& notes, const std::string&) {
    return core.pickFromBoxes(lines, caption, notes);
}

void TimingRig::pauseBeforeResult(std::int64_t ms) {
    // The pause moves replay time forward.
    clock.advanceMs(ms);
}

void TimingRig::setCategory(int category, const std::string& startAtBib) {
    int cat = category;
    setup.SetCategory(cat, startAtBib);
}

FileStatus TimingRig::openRace(const std::string& raceFile) {
    // The race's journal first, as every road into a race settles it.
    if (FileStatus settled = settleRaceJournal(raceFile, texts); !settled) return settled;
    // Everything loads into a local copy, so a failed header leaves the race already open
    // unchanged in memory.
    RaceSettings s;
    s.RaceFilePath = raceFile;
    auto version = detectRaceFileVersion(raceFile);
    if (!version.ok()) return FileStatus::failure(version.message());
    // An older file is converted (a current one is left as it is).
    auto up = UpgradeRaceFile(raceFile);
    if (!up.ok()) return FileStatus::failure(up.message());
    auto blueLoad = LoadRaceHdr(s, 0, Course::Blue, pcSeconds());
    if (!blueLoad.ok()) return FileStatus::failure(blueLoad.message());
    if (s.DualType > 0) {
        auto redLoad = LoadRaceHdr(s, 0, Course::Red, pcSeconds());
        if (!redLoad.ok()) return FileStatus::failure(redLoad.message());
    }
    race = s;
    // Must follow the assignment, since the ranking works from the new settings.
    ranking().refreshChannels();
    return FileStatus{};
}

FileStatus TimingRig::saveHeaders() {
    // A failed blue save returns at once, and red is then not written.
    if (FileStatus blue = SaveRaceHdr(race, Course::Blue); !blue || race.DualType == 0) return blue;
    return SaveRaceHdr(race, Course::Red);
}

char TimingRig::eolChar() const {
    // An end-of-line setting of 0 means carriage return (13); a setting of 10 gives line feed.
    return static_cast<char>(race.TimerEol == 0 ? 13 : race.TimerEol);
}

}  // namespace vexal
