#include "common/time_routines.h"

namespace vexal {
std::string SecsToTime(double, int, int) { return {}; }
std::string SecsToMinSec(double, int) { return {}; }
double TimeToSecs(std::string_view) { return 0; }
double TextToSecs(std::string_view, int*) { return 0; }
std::string TodStr(const Clock&) { return {}; }
void Delay(double, const Clock&, const std::function<void()>&) {}
}  // namespace vexal
