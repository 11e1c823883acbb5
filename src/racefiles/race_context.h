#pragma once
// What every part that times a race shares: the race's settings, the
// operator's boxes, the texts they show and the clock. The timing core makes
// one over what it is built on and hands it to each part it makes, which
// keeps it first among its own parts; a collaborator every part needs is
// added here once.

#include "common/boxes.h"
#include "common/clock.h"
#include "common/texts.h"
#include "racefiles/race_settings.h"

namespace vexal {

struct RaceContext {
    RaceSettings& race;
    Boxes& boxes;
    Texts& texts;
    const Clock& clock;
};

}  // namespace vexal
