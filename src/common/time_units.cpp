#include "common/time_units.h"

namespace vexal {
TimeUnits toUnits(double) { return 0; }
double fromUnits(TimeUnits) { return 0; }
TimeUnits unitsPerStep(int) { return 1; }
TimeUnits cutUnits(TimeUnits u, int) { return u; }
double cutSeconds(double s, int) { return s; }
TimeUnits roundUnits(TimeUnits u, int) { return u; }
double roundSeconds(double s, int) { return s; }
double timeDiff(double a, double b) { return a - b; }
int compareTimes(double, double) { return 0; }
bool sameTime(double, double) { return false; }
}  // namespace vexal
