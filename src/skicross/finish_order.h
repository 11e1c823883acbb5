#pragma once
// The overall finish order of a ski cross ladder once its finals are in: the
// final gives places 1-4, the small final the next four, racers out earlier
// follow by the round they reached, their position there and their
// qualification rank. The places go back into the ladder file and out to the
// finish-order text beside it (extension "rpf").

#include <string>
#include <vector>

#include "common/text_routines.h"
#include "racefiles/file_result.h"

namespace vexal {

// The qualification rank (as text) whose seed slot is slotId in a ladder of
// the file's field size; "" when none.
std::string RankOfSeedSlot(const std::string& ladderPath, const std::string& slotId);

// The racer's latest slot: heats 16 down to 1, positions 4 down to 1, the
// first whose rank and bib (trimmed) are the given ones.
FileResult<bool> FindRacerSlot(const std::string& ladderPath, const std::string& rank, const std::string& bib,
                               int& heat, int& position);

// Builds the order (rows 1..32, columns 1..9: rank, bib, place, status,
// colour, overall place, start slot, heat slot, order key) and writes every
// placed racer's overall place into his latest slot.
FileResult<TextTable> BuildFinishOrder(const std::string& ladderPath);

// The order as the text beside the ladder file ("rpf"): one 50-character line
// per placed racer, in place order. The lines written come back.
FileResult<std::vector<std::string>> WriteFinishOrderText(const std::string& ladderPath);

class ReportWriter;

// The finish-order report beside the ladder file (extension "ord"), written
// page by page with the ladder's own header and footer lines; its path.
FileResult<std::string> WriteFinishOrderReport(ReportWriter& writer, const std::string& ladderPath);

}  // namespace vexal
