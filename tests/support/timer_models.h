#pragma once
// A listed timer model by its code, for races set up in tests as the timer
// choice leaves them ("CP605" is the TG605's row; trailing blanks are ignored).

#include <string_view>

#include "devices/timer_catalogue.h"

namespace vexal {

inline const TimerModelRow* findTimerModel(std::string_view code) {
    while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
    if (code == "CP605") code = "TG605";
    for (const auto& row : timerCatalogue())
        if (row.code == code) return &row;
    return nullptr;
}

}  // namespace vexal
