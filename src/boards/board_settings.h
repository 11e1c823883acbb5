#pragma once
// The switches and timings both scoreboards share, and the operations that
// reset board settings. The boards' own settings (BoardCfg, the 1st display
// board DspBoard and the 2nd MtxBoard) belong to the race and live in its
// settings; BoardSettings works on them in place, so there is one copy only.

#include <array>
#include <functional>
#include <string>

#include "racefiles/race_records.h"
#include "racefiles/race_settings.h"

namespace vexal {

class SettingsStore;

namespace detail {
// Boards of a BoardSettings that works without a race; a base so that they
// exist before the references to them are bound.
struct OwnBoards {
    std::array<BoardCfg, 2> ownBoards;
};
}  // namespace detail

struct BoardSettings : private detail::OwnBoards {
    // The race's two boards ("DISPLAY" and "MATRIX").
    BoardCfg& DspBoard;
    BoardCfg& MtxBoard;

    int BoardsOn = 0;           // 1 = the boards show; one switch for both
    double DspDelay = 15.0;     // seconds a shown result is held
    double DspIncrement = 0.1;  // running-time step
    std::string DspRun1andRun2 = "N";
    std::string DspBestOf = "N";
    int BoardTestActive = 0;  // -1 while a board test form is loaded

    // Over the boards of the race settings.
    explicit BoardSettings(RaceHeaderFields& race) : DspBoard(race.DspBoard), MtxBoard(race.MtxBoard) {}
    BoardSettings(BoardCfg& display, BoardCfg& matrix) : DspBoard(display), MtxBoard(matrix) {}
    // Over two boards of its own (no race open yet; tests).
    BoardSettings() : DspBoard(ownBoards[0]), MtxBoard(ownBoards[1]) {}
    BoardSettings(const BoardSettings&) = delete;
    BoardSettings& operator=(const BoardSettings&) = delete;

    // Both boards to no board with their default speeds, and the display
    // options read from the settings store (and written back, so the store
    // always holds all four and never both Y options).
    void SetDeviceDefaults(SettingsStore& store);
    // The 1st (2nd) board to no board; then saveRaceHdr runs, as the race
    // file must forget the board too (it also rebuilds the derived fields).
    void ClearDisplay1(const std::function<void()>& saveRaceHdr);
    void ClearDisplay2(const std::function<void()>& saveRaceHdr);
};

// Whether a board has a model: its model, trimmed, is not "NONE" (nor blank).
bool boardInUse(const BoardCfg& board);

// Number text of the display options: the shortest decimal text ("15",
// "0.1"). They are read back as any number text is (LeadingNumber).
std::string displayNumberText(double value);

}  // namespace vexal
