/*
 * Turns the race file's records into structs and back. Templated describe functions list each
 * field's name, offset and width once; run with different visitors, they build the field tables
 * used for decoding, encode a record directly, and collect the header's layout at compile time for
 * checking against the released ones. Each struct also carries its record's bytes in raw: decoding
 * fills raw and the fields, and encoding lays the fields over a copy of raw, so bytes that no
 * field describes survive a load and save. The constructors encode into their own raw, so a blank
 * record is consistent from the start.
 */
#include "racefiles/race_records.h"

#include <cstring>

#include "racefiles/race_layouts.h"

namespace vexal {

namespace {

using H = RaceHeader;
using C = CategoryRec;
using B = BestTimesRec;

// The layouts of the three records, each written once: their field tables
// and their codecs are both made from them (see record_codec.h).

#define TXT(name, off, w) \
    d.text(               \
        #name, off, w, [](auto& r) -> auto& { return r.name; })
// The macro argument serves both as the field's name in the table and as the member expression, so
// TimerLayout.FilterField and CurCat[0] work too. The accessor takes auto&, which lets it yield a
// writable reference when decoding and a const one when encoding.
#define DBL(name, off) \
    d.dbl(             \
        #name, off, [](auto& r) -> auto& { return r.name; })
#define INT(name, off) \
    d.int16(           \
        #name, off, [](auto& r) -> auto& { return r.name; })

// One scoreboard's fields: the first board (DspBoard), or the second (MtxBoard).
template <class D>
constexpr void describeBoard(D& d, bool second) {
    // The chosen member pointer is captured by copy in the accessors below, so they refer to no
    // local of this call.
    const auto bd = second ? &H::MtxBoard : &H::DspBoard;
    // Model to ComPort fill 43 consecutive bytes on either board: 279 to 321 on the first, 461 to
    // 503 on the second.
    const int model = second ? 461 : 279;
    // Both boards describe the same field names; the group tells them apart until the empty
    // group() call at the end.
    d.group(second ? "MtxBoard" : "DspBoard");
    d.text(
        "Model", model, 5, [bd](auto& h) -> auto& { return (h.*bd).Model; });
    d.text(
        "Link", model + 5, 5, [bd](auto& h) -> auto& { return (h.*bd).Link; });
    d.text(
        "IpAddress", model + 10, 15, [bd](auto& h) -> auto& { return (h.*bd).IpAddress; });
    d.text(
        "IpPort", model + 25, 5, [bd](auto& h) -> auto& { return (h.*bd).IpPort; });
    d.text(
        "Baud", model + 30, 5, [bd](auto& h) -> auto& { return (h.*bd).Baud; });
    d.text(
        "Parity", model + 35, 1, [bd](auto& h) -> auto& { return (h.*bd).Parity; });
    d.text(
        "DataBits", model + 36, 1, [bd](auto& h) -> auto& { return (h.*bd).DataBits; });
    d.text(
        "StopBits", model + 37, 1, [bd](auto& h) -> auto& { return (h.*bd).StopBits; });
    d.text(
        "ComPort", model + 38, 5, [bd](auto& h) -> auto& { return (h.*bd).ComPort; });
    // The remaining fields have no common distance from Model, so their offsets are set per board.
    // Width follows ComPort directly at 322 on the first board, but on the second it is at 768,
    // because LiveLinkOn and the fields after it start at 504.
    const int option = second ? 766 : 459;
    const int width = second ? 768 : 322;
    const int templ = second ? 770 : 324;
    const int codes = second ? 850 : 404;
    const int addr = second ? 886 : 441;
    d.text(
        "Option", option, 2, [bd](auto& h) -> auto& { return (h.*bd).Option; });
    d.int16(
        "Width", width, [bd](auto& h) -> auto& { return (h.*bd).Width; });
    d.text(
        "Template", templ, 80, [bd](auto& h) -> auto& { return (h.*bd).Template; });
    // Codes count from 1 while the offsets start at k - 1: on the first board Codes[1] is at 404
    // and Codes[12] at 437. Entry 0 is not stored.
    for (int k = 1; k <= 12; ++k) {
        const auto i = static_cast<std::size_t>(k);
        d.text(
            FieldName("Codes", k), codes + 3 * (k - 1), 3, [ bd, i ](auto& h) -> auto& { return (h.*bd).Codes[i]; });
    }
    for (int k = 1; k <= 2; ++k) {
        const auto i = static_cast<std::size_t>(k);
        d.text(
            FieldName("BoardAddr", k), addr + k - 1, 1, [ bd, i ](auto& h) -> auto& { return (h.*bd).BoardAddr[i]; });
    }
    d.group();
}

// TimerBaud .. RacerLoadCols.ClubStart, a block laid out alike in every
// version of the race file; at is TimerBaud's offset.
template <class D>
constexpr void describeTimerToLoadColumns(D& d, int at) {
    // Offsets are relative to at, so this order and these widths hold for every layout that uses
    // the block; a change here would shift them all.
    TXT(TimerBaud, at, 5);
    TXT(TimerParity, at + 5, 1);
    TXT(TimerDataBits, at + 6, 1);
    TXT(TimerStopBits, at + 7, 1);
    TXT(TimerComPort, at + 8, 5);
    INT(TimerLayout.FilterField, at + 13);
    INT(TimerLayout.FilterStart, at + 15);
    INT(TimerLayout.FilterLen, at + 17);
    TXT(TimerLayout.FilterText, at + 19, 2);
    INT(TimerLayout.ChanField, at + 21);
    INT(TimerLayout.ChanStart, at + 23);
    INT(TimerLayout.ChanLen, at + 25);
    INT(TimerLayout.TodField, at + 27);
    INT(TimerLayout.HourField, at + 29);
    INT(TimerLayout.HourStart, at + 31);
    INT(TimerLayout.HourLen, at + 33);
    INT(TimerLayout.MinField, at + 35);
    INT(TimerLayout.MinStart, at + 37);
    INT(TimerLayout.MinLen, at + 39);
    INT(TimerLayout.SecField, at + 41);
    INT(TimerLayout.SecStart, at + 43);
    INT(TimerLayout.SecLen, at + 45);
    INT(TimerLayout.FracField, at + 47);
    INT(TimerLayout.FracStart, at + 49);
    INT(TimerLayout.FracLen, at + 51);
    INT(TimerFieldSep, at + 53);
    INT(TimerEol, at + 55);
    INT(TimerLineLen, at + 57);
    DBL(StartDelay, at + 59);
    DBL(FinishDelay, at + 67);
    INT(RaceType, at + 75);
    INT(DualType, at + 77);
    DBL(StartInterval, at + 79);
    DBL(MaxOnCourse, at + 87);
    DBL(MinOnCourse, at + 95);
    INT(CatsCreated, at + 103);
    INT(NumCats, at + 105);
    INT(CurRun, at + 107);
    INT(CurCat[0], at + 109);
    INT(CurCat[1], at + 111);
    INT(TwoCourseRace, at + 113);
    DBL(SyncOffset, at + 115);
    DBL(SyncStamp, at + 123);
    INT(IntCount, at + 131);
    // Seven doubles of 8 bytes reach from at + 133 to at + 188, right up to the first channel
    // code.
    for (int k = 0; k < 7; ++k) {
        const auto i = static_cast<std::size_t>(k);
        d.dbl(
            FieldName("TrapDistance", k), at + 133 + 8 * k, [i](auto& h) -> auto& { return h.TrapDistance[i]; });
    }
    // The index is the ChannelCode value, so reordering that enum would change which code is read
    // from which place. kChanFinish is 14 and stands at at + 189 + 42, which is 263 in today's
    // header.
    for (int k = 0; k < kChannelCodeCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        d.text(
            FieldName("ChannelCodes", k), at + 189 + 3 * k, 3, [i](auto& h) -> auto& { return h.ChannelCodes[i]; });
    }
    // BibLen, FourthLen and ClubLen have no place in the record, so a decoded header has them at
    // 0.
    INT(RacerLoadCols.NameStart, at + 237);
    INT(RacerLoadCols.NameLen, at + 239);
    INT(RacerLoadCols.BibStart, at + 241);
    INT(RacerLoadCols.FourthStart, at + 243);
    INT(RacerLoadCols.ClubStart, at + 245);
}

template <class D>
constexpr void describeRaceHeader(D& d) {
    TXT(TimerModel, 0, 5);
    INT(TimerMenuId, 5);
    TXT(TimerLink, 7, 5);
    TXT(TimerIP, 12, 15);
    TXT(TimerPort, 27, 5);
    // With at = 32 the block ends at byte 278, just before the first board's Model at 279.
    describeTimerToLoadColumns(d, 32);
    describeBoard(d, false);
    // Fills the one byte between the first board's Codes, which end at 439, and its BoardAddr at
    // 441.
    TXT(StartTrigger, 440, 1);
    INT(ParRound, 443);
    // Being described as fields, the two spares are written from these strings and not from raw.
    TXT(Spare445, 445, 8);
    TXT(Spare453, 453, 2);
    INT(MaxParRound, 455);
    INT(StartKind, 457);
    describeBoard(d, true);
    INT(LiveLinkOn, 504);
    TXT(LivePcAddress, 506, 255);
    TXT(ParmsConfirmed, 761, 1);
    TXT(ParaEvent, 762, 1);
    TXT(Discipline, 763, 2);
    TXT(RunsInRace, 765, 1);
    // The tag takes bytes 1276 to 1279, the end of the record. Nothing describes bytes 888 to
    // 1275, which travel only in raw.
    TXT(Version, 1276, 4);
}

#undef TXT
#undef DBL
#undef INT

constexpr layout::Spots headerSpots() {
    layout::Spots s;
    describeRaceHeader(s);
    return s;
}

// Every field of a released later header is a field of today's header of
// the same kind, which its value is read into.
constexpr bool laterHeadersReadIntoToday() {
    const layout::Spots today = headerSpots();
    for (const layout::ReleasedLayout& l : kLaterHeaderLayouts)
        for (std::size_t i = 0; i < l.spots.count(); ++i) {
            // Name and kind must match in the same field of today's header; a match of the name
            // alone leaves named false and the search goes on.
            bool named = false;
            for (std::size_t j = 0; j < today.count() && !named; ++j)
                named = layout::sameField(today[j], l.spots[i]) && today[j].kind == l.spots[i].kind;
            if (!named) return false;
        }
    return true;
}

static_assert(headerSpots() == kLaterHeaderLayouts.back().spots,
              "The race header's fields differ from the header of the last released race layout: race files "
              "written before would no longer be read. Give the race file a new version tag, add the header's "
              "layout under it at the end of kLaterHeaderLayouts and kReleasedRaceLayouts (race_layouts.h) beside "
              "the released ones, never editing those, and write the header's upgrade step to it");
static_assert(laterHeadersReadIntoToday(),
              "A field of a released race header is no field of today's header of the same kind, so it would be "
              "read nowhere: keep it in today's header, or read it in the header's upgrade step into its new place "
              "(race_layouts.cpp) and leave it out of the fields read by name there");

// Describe is a generic lambda, since a function template cannot be passed on before its visitor
// type is known.
template <class Rec, class Describe>
FieldTable<Rec> tableOf(Describe describe) {
    FieldTable<Rec> t;
    FieldTableBuilder<Rec> b(t);
    describe(b);
    return t;
}

// Each record's fields from its value over `bytes`, with every call made
// for a field compiled into the one loop over them: a course's header and
// best times are saved with every start and finish.
template <class Rec, class Describe>
[[gnu::flatten]] void encodeRecord(const Rec& r, std::uint8_t* bytes, Describe describe) {
    // The old bytes must go in before the fields, or they would overwrite the new values. The
    // constructors pass raw itself as the target; the copy is then skipped, as memcpy must not be
    // given overlapping ranges.
    if (bytes != r.raw.data()) std::memcpy(bytes, r.raw.data(), kRaceRecordSize);
    FieldEncoding<Rec> e{r, bytes};
    describe(e);
}

}  // namespace

void addTimerToLoadColumnFields(FieldTable<H>& t, int at) {
    FieldTableBuilder<H> b(t);
    describeTimerToLoadColumns(b, at);
}

// Blanks the texts that have no default in the struct to their stored widths, as a decoded header
// would have them.
RaceHeader::RaceHeader() {
    raw.fill(' ');
    for (auto& c : ChannelCodes) c = rec::blanks(3);
    TimerIP = rec::blanks(15);
    TimerPort = rec::blanks(5);
    TimerBaud = rec::blanks(5);
    for (BoardCfg* b : {&DspBoard, &MtxBoard}) {
        b->IpAddress = rec::blanks(15);
        b->IpPort = rec::blanks(5);
        b->Baud = rec::blanks(5);
        for (std::size_t k = 1; k <= 12; ++k) b->Codes[k] = rec::blanks(3);
        b->BoardAddr[1] = b->BoardAddr[2] = rec::blanks(1);
    }
    LivePcAddress = rec::blanks(255);
    // Must come last, so that raw agrees with the fields. A 16-bit number left as two spaces would
    // read as 8224 instead of 0.
    encodeRaceHeader(*this, raw.data());
}

CategoryRec::CategoryRec() {
    // Bytes 1278 and 1279 belong to no field and stay spaces.
    raw.fill(' ');
    encodeCategoryRec(*this, raw.data());
}

BestTimesRec::BestTimesRec() {
    raw.fill(' ');
    // The empty-slot time has to be set before encoding, or raw would hold zeros, which read as
    // real times.
    for (std::size_t k = 1; k <= 15; ++k) BestTime[k] = TopTime[k] = kEmptyTime;
    encodeBestTimesRec(*this, raw.data());
}

const FieldTable<RaceHeader>& raceHeaderFields() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const FieldTable<RaceHeader> table = tableOf<H>([](auto& d) { describeRaceHeader(d); });
    return table;
}
const FieldTable<CategoryRec>& categoryRecFields() {
    static const FieldTable<CategoryRec> table = tableOf<C>([](auto& d) { describeCategoryRec(d); });
    return table;
}
const FieldTable<BestTimesRec>& bestTimesRecFields() {
    static const FieldTable<BestTimesRec> table = tableOf<B>([](auto& d) { describeBestTimesRec(d); });
    return table;
}

RaceHeader decodeRaceHeader(const std::uint8_t* bytes) {
    RaceHeader h;
    // The constructor has just filled raw with a blank record, so the file's bytes replace it
    // here. Version is decoded like the other fields and gives way to the tag found in the file.
    std::memcpy(h.raw.data(), bytes, kRaceRecordSize);
    decodeFields(raceHeaderFields(), bytes, h);
    return h;
}

void encodeRaceHeader(const RaceHeader& hdr, std::uint8_t* bytes) {
    encodeRecord(hdr, bytes, [](auto& d) { describeRaceHeader(d); });
}

CategoryRec decodeCategoryRec(const std::uint8_t* bytes) {
    CategoryRec c;
    std::memcpy(c.raw.data(), bytes, kRaceRecordSize);
    decodeFields(categoryRecFields(), bytes, c);
    return c;
}

void encodeCategoryRec(const CategoryRec& cat, std::uint8_t* bytes) {
    encodeRecord(cat, bytes, [](auto& d) { describeCategoryRec(d); });
}

BestTimesRec decodeBestTimesRec(const std::uint8_t* bytes) {
    BestTimesRec b;
    std::memcpy(b.raw.data(), bytes, kRaceRecordSize);
    decodeFields(bestTimesRecFields(), bytes, b);
    return b;
}

void encodeBestTimesRec(const BestTimesRec& best, std::uint8_t* bytes) {
    encodeRecord(best, bytes, [](auto& d) { describeBestTimesRec(d); });
}

}  // namespace vexal
