#pragma once
// The open race's header as the device and board set-up keep it: a choice
// the operator completes is written to the race file at once, and one he
// abandons is dropped by reading the header back, so nothing half-set waits
// in memory for the next save.

namespace vexal {

class RaceHeaderStore {
public:
    virtual ~RaceHeaderStore() = default;
    // Writes the race header of the open race; false when it could not be
    // written (the failure was shown).
    virtual bool saveRaceHdr() = 0;
    // Reads the race settings back from the race file, dropping what a
    // cancelled choice changed in memory.
    virtual void reloadRaceHdr() = 0;
};

}  // namespace vexal
