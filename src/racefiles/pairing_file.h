#pragma once
// The pairing file of a parallel race (extension "PRS"): records of 2 bytes,
// record n = bib n, holding the bib that races against n (0 = none).

#include <string>

#include "racefiles/file_result.h"

namespace vexal {

inline constexpr int kPairingRecords = 999;
// The most a pairing file can hold: a record for every bib a racer can have.
inline constexpr int kMaxPairingRecords = 32767;

std::string pairingFilePath(const std::string& raceFilePath);

// A new pairing file of 999 records 0 (replacing one that exists).
FileStatus createPairingFile(const std::string& pairingPath);

// Whether the pairing file can be timed with: whole records, at least the
// 999 the set-up writes and no more than one for every bib, each 0 or a bib.
// A damaged one (empty, cut short, holding what no pairing holds, far too
// large) is refused with its name and left as it is; a missing one is not
// damaged (the first pair makes it).
FileStatus checkPairingFile(const std::string& pairingPath);

// Pairs bibs a and b in both directions when both are above 0; otherwise
// writes nothing. A missing file is made whole first; a damaged one is
// refused (see checkPairingFile) and not written. PairedBib (the last pairing set) follows the rules of the
// pairing lookup: b when a > 0, then a when b > 0.
FileStatus PutPair(const std::string& pairingPath, int a, int b, int& PairedBib);

// The partner of bib (0 = none, also for a record past the end of the file);
// a damaged file is refused.
FileResult<int> readPairedBib(const std::string& pairingPath, int bib);

}  // namespace vexal
