#include "timing/timing_rig.h"

#include "racefiles/race_file.h"

namespace vexal {

TimingRig::TimingRig(UiPort& ui_, ReplayClock& clock_, TimingServices* services, Link* timerSocket, EventPump* pump)
    : ui(ui_),
      clock(clock_),
      texts(ui_, store),
      boxes(ui_, texts, errors),
      ranking(race, blue, red, boxes, view, clock_),
      gate(ranking, boxes),
      pulses(race, ranking, gate, boxes, view, live, ops, loop, clock_),
      timerLink(clock_),
      displayLink(clock_),
      matrixLink(clock_),
      boards(race),
      notices(boxes),
      devices(DeviceLinks{timerLink, timerSocket ? *timerSocket : timerLink, displayLink, matrixLink}, race, boards,
              clock_, pump ? *pump : clock_, notices),
      host([this](bool) { session.Unload(); }),
      session(TimingParts{race, ranking, gate, pulses, loop, devices, boards, boxes, texts, clock_, host,
                          services ? *services : ownServices, TimingCommand}) {
    texts.LoadButtonTexts();
    texts.LoadMsgTable();
    ownServices.session = &session;
    view.attach(session);
}

FileStatus TimingRig::openRace(const std::string& raceFile) {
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
    ranking.refreshChannels();
    return FileStatus{};
}

void TimingRig::saveHeaders() {
    SaveRaceHdr(race, Course::Blue);
    if (race.DualType > 0) SaveRaceHdr(race, Course::Red);
}

char TimingRig::eolChar() const {
    return static_cast<char>(race.TimerEol == 0 ? 13 : race.TimerEol);
}

}  // namespace vexal
