#pragma once
// What the parts that time a race share: the race's settings, the operator's
// boxes, the texts they show and the clock. Each part is given by name the
// ones it uses (a part holds no collaborator it does not use), so there is
// no bundle of the four; this header brings in their declarations.

#include "common/boxes.h"
#include "common/clock.h"
#include "common/texts.h"
#include "racefiles/race_settings.h"
