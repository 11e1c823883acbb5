#pragma once
// What the boards read of the open race: its settings and its racer file.

#include <optional>

#include "boards/display_test_text.h"
#include "racefiles/race_settings.h"

namespace vexal {

class RaceBoardView : public BoardRaceView {
public:
    explicit RaceBoardView(const RaceSettings& race) : race_(race) {}

    int blueCurrentCategory() const override { return race_.CurCat[0]; }
    int catBibPad(int category) const override;
    bool forerunnerCategory(int category) const override;
    int dualType() const override { return race_.DualType; }
    std::optional<BoardRacer> readRacer(int recordNo) const override;

private:
    const RaceSettings& race_;
};

}  // namespace vexal
