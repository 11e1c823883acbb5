#pragma once
// The finish key on a bib's row of a finish-rank table, read from its rows.

#include <cstddef>

#include "ranking/finish_ranks.h"

namespace vexal {

// 0 when the table holds no row of the bib.
inline double finishKeyOf(const FinishRankTable& table, int bib) {
    const int p = table.rowOf(bib);
    return p > 0 ? table.RCRTME[static_cast<std::size_t>(p)] : 0.0;
}

}  // namespace vexal
