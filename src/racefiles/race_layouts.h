#pragma once
// Every layout of the race file a release of the program has written, oldest
// first in kReleasedRaceLayouts: a race file's version is the place of its
// layout there, and the last is the layout the program writes (the records
// of race_records.h). Beside the table stand the header layouts of the early
// releases, frozen, and one upgrade step of the header for each two
// neighbouring versions, setting what the later version added; a race file
// of an older version has its header read in its own layout and taken
// through every step after it. The compiler asks for the step to a new
// version. The layouts of the category and best-time records, and which of
// them each version's files hold, stand in race_record_layouts.h. A
// released layout is never edited: race files of it exist on the race
// sites' disks (the racefiles tests hold a digest of each).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "racefiles/race_records.h"

namespace vexal {

// The versions of race files this program reads, each by its place among the
// released layouts.
enum class RaceFileVersion { Unversioned, V001, V002, V003, V004, V005, V006, V007, V008, V009, V010 };

// A released layout of the race file: its version, its tag ("" for the files
// written before there was one), its record size and where record 1 holds
// its tag (-1: nowhere).
struct ReleasedRaceLayout {
    RaceFileVersion version;
    std::string_view tag;
    int recordSize = 0;
    int tagAt = -1;
};

// Oldest first. A new layout is added at the end, with its version above.
inline constexpr std::array kReleasedRaceLayouts = {
    ReleasedRaceLayout{RaceFileVersion::Unversioned, "", 768, -1},
    ReleasedRaceLayout{RaceFileVersion::V001, "V001", 768, 764},
    ReleasedRaceLayout{RaceFileVersion::V002, "V002", 768, 764},
    ReleasedRaceLayout{RaceFileVersion::V003, "V003", 768, 764},
    ReleasedRaceLayout{RaceFileVersion::V004, "V004", 1280, 1276},
    ReleasedRaceLayout{RaceFileVersion::V005, "V005", 1280, 1276},
    ReleasedRaceLayout{RaceFileVersion::V006, "V006", 1280, 1276},
    ReleasedRaceLayout{RaceFileVersion::V007, "V007", 1280, 1276},
    ReleasedRaceLayout{RaceFileVersion::V008, "V008", 1280, 1276},
    ReleasedRaceLayout{RaceFileVersion::V009, "V009", 1280, 1276},
    ReleasedRaceLayout{RaceFileVersion::V010, "V010", 1280, 1276},
};
inline constexpr std::size_t kCurrentRaceLayout = kReleasedRaceLayouts.size() - 1;
// The version the program writes.
inline constexpr RaceFileVersion kCurrentRaceVersion = kReleasedRaceLayouts[kCurrentRaceLayout].version;

constexpr const ReleasedRaceLayout& releasedRaceLayout(RaceFileVersion v) {
    return kReleasedRaceLayouts[static_cast<std::size_t>(v)];
}

constexpr bool releasedRaceLayoutsInOrder() {
    for (std::size_t i = 0; i < kReleasedRaceLayouts.size(); ++i) {
        const ReleasedRaceLayout& l = kReleasedRaceLayouts[i];
        if (static_cast<std::size_t>(l.version) != i) return false;
        if (i == 0 ? !l.tag.empty() || l.tagAt >= 0 : l.tag.size() != 4 || l.tagAt != l.recordSize - 4) return false;
    }
    return true;
}
static_assert(releasedRaceLayoutsInOrder(),
              "The released race layouts stand in the order of their versions, each but the first with its tag in "
              "the last four bytes of its header");
static_assert(kReleasedRaceLayouts[kCurrentRaceLayout].tag == std::string_view(kRaceFileVersion) &&
                  kReleasedRaceLayouts[kCurrentRaceLayout].recordSize == kRaceRecordSize,
              "The race file's version tag or record size is not that of the last released layout: add the "
              "changed layout under its new tag at the end of kReleasedRaceLayouts (race_layouts.h) and write the "
              "header's upgrade step to it");

// The header fields of an early file (unversioned, "V001" to "V005") at their
// old offsets, each read into the current field of its name. Frozen.
FieldTable<RaceHeader> earlyHeaderFields(RaceFileVersion v);

// Record 1 of the file being upgraded: its version and its bytes (a whole
// record of its layout).
struct OldRaceHeader {
    RaceFileVersion version;
    const std::uint8_t* bytes;
};

// The header's step from the version at To - 1 in kReleasedRaceLayouts to
// the one at To: `make` sets in the header, read in its own layout and taken
// through the earlier steps, the fields the later version added. A new
// version has no upgrade until its step is written: the compiler asks for it.
template <std::size_t To>
struct RaceHeaderStep {
    static constexpr bool kWritten = false;
};
#define VEXAL_RACE_HEADER_STEP(To)                                 \
    template <>                                                    \
    struct RaceHeaderStep<To> {                                    \
        static constexpr bool kWritten = true;                     \
        static void make(RaceHeader& h, const OldRaceHeader& old); \
    }
VEXAL_RACE_HEADER_STEP(1);   // "V001": the tag
VEXAL_RACE_HEADER_STEP(2);   // "V002": the live link's flag and address
VEXAL_RACE_HEADER_STEP(3);   // "V003": the confirmed parameters
VEXAL_RACE_HEADER_STEP(4);   // "V004": 1280-byte records, a longer live address
VEXAL_RACE_HEADER_STEP(5);   // "V005": the two spare fields as texts
VEXAL_RACE_HEADER_STEP(6);   // "V006": the links of the timer and the boards
VEXAL_RACE_HEADER_STEP(7);   // "V007": the para event
VEXAL_RACE_HEADER_STEP(8);   // "V008": the discipline and the runs in the race
VEXAL_RACE_HEADER_STEP(9);   // "V009": the header as "V008" laid it out
VEXAL_RACE_HEADER_STEP(10);  // "V010": the second board's later settings
#undef VEXAL_RACE_HEADER_STEP

template <std::size_t To>
constexpr bool checkRaceHeaderStep() {
    static_assert(RaceHeaderStep<To>::kWritten,
                  "A released race layout has no header upgrade step from the version before it (To is its place "
                  "in kReleasedRaceLayouts): write RaceHeaderStep<To> beside the others in race_layouts.h and its "
                  "make in race_layouts.cpp");
    return true;
}
template <std::size_t... To>
constexpr bool checkRaceHeaderSteps(std::index_sequence<To...>) {
    return (checkRaceHeaderStep<To + 1>() && ...);
}
static_assert(checkRaceHeaderSteps(std::make_index_sequence<kCurrentRaceLayout>{}));

// The current header from record 1 of a file of an older version: read in
// its own layout and taken through every step after it.
RaceHeader upgradeRaceHeader(const OldRaceHeader& old);

}  // namespace vexal
