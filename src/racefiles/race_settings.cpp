/*
 * Rebuilds the settings that are never stored, guards access to the per-category tables and
 * empties the best-time tables. The serial texts and board counts are computed from the stored
 * fields, so they must be refreshed after those fields change.
 */
#include "racefiles/race_settings.h"

#include <stdexcept>

#include "common/cp1252.h"
#include "common/text_routines.h"
#include "racefiles/race_file.h"

namespace vexal {

void refreshDerivedFields(BoardCfg& b) {
    b.Settings = joinSerialSettings(b.ComPort, b.Baud, b.Parity, b.DataBits, b.StopBits);
    b.CourseBoards = 0;
    std::string a1 = TrimStr(b.BoardAddr[1]);
    std::string a2 = TrimStr(b.BoardAddr[2]);
    // The second test overrides the first, so the order matters. Addresses "1" and "2" give 2, "1"
    // and blank give 1, and blank with "2" gives 0.
    if (utf8Length(a1) == 1) b.CourseBoards = 1;
    if (utf8Length(a1 + a2) == 2) b.CourseBoards = 2;
}

void BestTimes::reset() {
    for (std::size_t k = 1; k <= 15; ++k) {
        BestTime[k] = TopTime[k] = 99999.999;
        BestBib[k] = TopBib[k] = 0;
        BestText[k] = std::string(BestTextWidth, ' ');
    }
    // Entry 0 is unused but takes part in the defaulted comparison, so it needs a fixed value too.
    BestTime[0] = TopTime[0] = 0;
    BestBib[0] = TopBib[0] = 0;
    BestText[0].clear();
}

CategorySettings& RaceSettings::cat(int c) {
    // The check comes before the cast, which would turn a negative number into a huge index. A new
    // table holds just entry 0, so any category throws.
    if (c < 1 || c > catTableBound()) throw std::out_of_range("category " + std::to_string(c) + " is not in the race");
    return Cats[static_cast<std::size_t>(c)];
}

const CategorySettings& RaceSettings::cat(int c) const {
    return const_cast<RaceSettings*>(this)->cat(c);
}

std::string joinSerialSettings(const std::string& comPort, const std::string& baud, const std::string& parity,
                               const std::string& dataBits, const std::string& stopBits) {
    // Built in one string: every save of the race header makes it again.
    const std::string_view port = TrimView(comPort);
    std::string joined;
    // The 6 covers ": " and three commas, with one to spare.
    joined.reserve(port.size() + 6 + baud.size() + parity.size() + dataBits.size() + stopBits.size());
    joined.append(port).append(": ").append(baud);
    joined.append(1, ',').append(parity).append(1, ',').append(dataBits).append(1, ',').append(stopBits);
    return joined;
}

void refreshDerivedSettings(RaceSettings& s) {
    s.TimerCommSettings =
        joinSerialSettings(s.TimerComPort, s.TimerBaud, s.TimerParity, s.TimerDataBits, s.TimerStopBits);
    refreshDerivedFields(s.DspBoard);
    refreshDerivedFields(s.MtxBoard);
}

bool AnyIntermediateUsed(const RaceSettings& race) {
    // A blank code means the point is not in use. Codes set only for kChanSpd1 to kChanSpd5 do not
    // count.
    for (int c : {kChanSpd0, kChanInt1, kChanInt2, kChanInt3, kChanInt4, kChanInt5, kChanSpd6})
        if (!TrimStr(race.ChannelCodes[static_cast<std::size_t>(c)]).empty()) return true;
    return false;
}

}  // namespace vexal
