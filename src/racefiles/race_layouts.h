#pragma once
// Every layout of the race file a release of the program has written, oldest
// first in kReleasedRaceLayouts: a race file's version is the place of its
// layout there, and the last is the layout the program writes (the records
// of race_records.h). Beside the table stand the header layouts of every
// release, frozen (those of "V006" and later as tables of named fields in
// kLaterHeaderLayouts, the last of them today's header field for field), and
// one upgrade step of the header for each two neighbouring versions, setting
// what the later version added; a race file of an older version has its
// header read in its own layout and taken through every step after it. The
// compiler asks for the header table and the step of a new version, and
// refuses a header field added or moved without a new version. The layouts of the category and best-time records, and
// which of them each version's files hold, stand in race_record_layouts.h. A released layout is never edited: race
// files of it exist on the race sites' disks (the racefiles tests hold a digest of each).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "racefiles/layout_steps.h"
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

// ---- The header layouts of "V006" and later. Frozen: never edited, only added to. ----
namespace releasedheader {

// TimerBaud .. RacerLoadCols.ClubStart from at, as every release laid them out.
template <class D>
constexpr void timerToLoadColumns(D& d, int at) {
    d.text("TimerBaud", at, 5);
    d.text("TimerParity", at + 5, 1);
    d.text("TimerDataBits", at + 6, 1);
    d.text("TimerStopBits", at + 7, 1);
    d.text("TimerComPort", at + 8, 5);
    d.int16("TimerLayout.FilterField", at + 13);
    d.int16("TimerLayout.FilterStart", at + 15);
    d.int16("TimerLayout.FilterLen", at + 17);
    d.text("TimerLayout.FilterText", at + 19, 2);
    d.int16("TimerLayout.ChanField", at + 21);
    d.int16("TimerLayout.ChanStart", at + 23);
    d.int16("TimerLayout.ChanLen", at + 25);
    d.int16("TimerLayout.TodField", at + 27);
    d.int16("TimerLayout.HourField", at + 29);
    d.int16("TimerLayout.HourStart", at + 31);
    d.int16("TimerLayout.HourLen", at + 33);
    d.int16("TimerLayout.MinField", at + 35);
    d.int16("TimerLayout.MinStart", at + 37);
    d.int16("TimerLayout.MinLen", at + 39);
    d.int16("TimerLayout.SecField", at + 41);
    d.int16("TimerLayout.SecStart", at + 43);
    d.int16("TimerLayout.SecLen", at + 45);
    d.int16("TimerLayout.FracField", at + 47);
    d.int16("TimerLayout.FracStart", at + 49);
    d.int16("TimerLayout.FracLen", at + 51);
    d.int16("TimerFieldSep", at + 53);
    d.int16("TimerEol", at + 55);
    d.int16("TimerLineLen", at + 57);
    d.dbl("StartDelay", at + 59);
    d.dbl("FinishDelay", at + 67);
    d.int16("RaceType", at + 75);
    d.int16("DualType", at + 77);
    d.dbl("StartInterval", at + 79);
    d.dbl("MaxOnCourse", at + 87);
    d.dbl("MinOnCourse", at + 95);
    d.int16("CatsCreated", at + 103);
    d.int16("NumCats", at + 105);
    d.int16("CurRun", at + 107);
    d.int16("CurCat[0]", at + 109);
    d.int16("CurCat[1]", at + 111);
    d.int16("TwoCourseRace", at + 113);
    d.dbl("SyncOffset", at + 115);
    d.dbl("SyncStamp", at + 123);
    d.int16("IntCount", at + 131);
    for (int k = 0; k < 7; ++k) d.dbl(FieldName("TrapDistance", k), at + 133 + 8 * k);
    for (int k = 0; k < 16; ++k) d.text(FieldName("ChannelCodes", k), at + 189 + 3 * k, 3);
    d.int16("RacerLoadCols.NameStart", at + 237);
    d.int16("RacerLoadCols.NameLen", at + 239);
    d.int16("RacerLoadCols.BibStart", at + 241);
    d.int16("RacerLoadCols.FourthStart", at + 243);
    d.int16("RacerLoadCols.ClubStart", at + 245);
}

// Where a board's settings stand; `later`: whether the layout holds its
// option, width, template, codes and addresses.
struct BoardAt {
    const char* group;
    int model, option, width, templ, codes, addr;
    bool later;
};
template <class D>
constexpr void board(D& d, const BoardAt& b) {
    d.group(b.group);
    d.text("Model", b.model, 5);
    d.text("Link", b.model + 5, 5);
    d.text("IpAddress", b.model + 10, 15);
    d.text("IpPort", b.model + 25, 5);
    d.text("Baud", b.model + 30, 5);
    d.text("Parity", b.model + 35, 1);
    d.text("DataBits", b.model + 36, 1);
    d.text("StopBits", b.model + 37, 1);
    d.text("ComPort", b.model + 38, 5);
    if (b.later) {
        d.text("Option", b.option, 2);
        d.int16("Width", b.width);
        d.text("Template", b.templ, 80);
        for (int k = 1; k <= 12; ++k) d.text(FieldName("Codes", k), b.codes + 3 * (k - 1), 3);
        for (int k = 1; k <= 2; ++k) d.text(FieldName("BoardAddr", k), b.addr + k - 1, 1);
    }
    d.group();
}

// The header of the version at `version` in kReleasedRaceLayouts ("V006"
// and later): the links of the timer and the boards from "V006", the para
// event from "V007", the discipline and the runs in the race from "V008",
// the second board's option, width, template, codes and addresses from
// "V010" (a "V006" to "V009" header holds filler there).
template <class D>
constexpr void laterHeader(D& d, int version) {
    d.text("TimerModel", 0, 5);
    d.int16("TimerMenuId", 5);
    d.text("TimerLink", 7, 5);
    d.text("TimerIP", 12, 15);
    d.text("TimerPort", 27, 5);
    timerToLoadColumns(d, 32);
    board(d, BoardAt{"DspBoard", 279, 459, 322, 324, 404, 441, true});
    d.text("StartTrigger", 440, 1);
    d.int16("ParRound", 443);
    d.text("Spare445", 445, 8);
    d.text("Spare453", 453, 2);
    d.int16("MaxParRound", 455);
    d.int16("StartKind", 457);
    board(d, BoardAt{"MtxBoard", 461, 766, 768, 770, 850, 886, version >= 10});
    d.int16("LiveLinkOn", 504);
    d.text("LivePcAddress", 506, 255);
    d.text("ParmsConfirmed", 761, 1);
    if (version >= 7) d.text("ParaEvent", 762, 1);
    if (version >= 8) {
        d.text("Discipline", 763, 2);
        d.text("RunsInRace", 765, 1);
    }
    d.text("Version", 1276, 4);
}

}  // namespace releasedheader

constexpr layout::ReleasedLayout laterHeaderLayout(std::string_view tag, int version) {
    return layout::releasedLayout(tag, [version](layout::Spots& d) { releasedheader::laterHeader(d, version); });
}

// The header layouts of "V006" and later, oldest first, each under the tag
// of its version; the last is today's header (race_records.cpp holds it to
// that). A new version of the race file adds its header's table here.
inline constexpr std::array kLaterHeaderLayouts = {
    laterHeaderLayout("V006", 6), laterHeaderLayout("V007", 7),  laterHeaderLayout("V008", 8),
    laterHeaderLayout("V009", 9), laterHeaderLayout("V010", 10),
};
// The place in kReleasedRaceLayouts of the first version with a table there.
inline constexpr std::size_t kFirstLaterHeader = static_cast<std::size_t>(RaceFileVersion::V006);

constexpr bool laterHeaderLayoutsHold() {
    if (kFirstLaterHeader + kLaterHeaderLayouts.size() != kReleasedRaceLayouts.size()) return false;
    for (std::size_t i = 0; i < kLaterHeaderLayouts.size(); ++i) {
        const layout::ReleasedLayout& h = kLaterHeaderLayouts[i];
        const ReleasedRaceLayout& r = kReleasedRaceLayouts[kFirstLaterHeader + i];
        if (h.tag != r.tag || h.size != r.recordSize || h.tagAt != r.tagAt || !h.spots.apartWithin(h.size))
            return false;
    }
    return true;
}
static_assert(laterHeaderLayoutsHold(),
              "Every released race layout from \"V006\" on has its header's table in kLaterHeaderLayouts "
              "(race_layouts.h), in the order of kReleasedRaceLayouts, under its tag, of its record's size, with its "
              "tag where the layout holds it and no two fields on the same byte: add the header table of a new "
              "version at the end, never editing the released ones");

// The header fields a file of a released version holds, each at its offset
// there and read into the current field of its name; Version is not among
// them.
FieldTable<RaceHeader> releasedHeaderFields(RaceFileVersion v);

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
