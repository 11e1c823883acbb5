#include "racefiles/race_layouts.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "common/text_routines.h"

namespace vexal {

using H = RaceHeader;
#define TXT(name, off, w) t.push_back(textField<H>(#name, off, w, [](H& h) -> std::string& { return h.name; }))
#define INT(name, off) t.push_back(int16Field<H>(#name, off, [](H& h) -> std::int16_t& { return h.name; }))

FieldTable<H> earlyHeaderFields(RaceFileVersion v) {
    FieldTable<H> t;
    TXT(TimerModel, 0, 5);
    INT(TimerMenuId, 5);
    // Before the TCP link the timer's serial settings followed its menu id.
    addTimerToLoadColumnFields(t, 7);
    TXT(DspBoard.Model, 254, 5);
    TXT(DspBoard.Baud, 259, 5);
    TXT(DspBoard.Parity, 264, 1);
    TXT(DspBoard.DataBits, 265, 1);
    TXT(DspBoard.StopBits, 266, 1);
    TXT(DspBoard.ComPort, 267, 5);
    INT(DspBoard.Width, 272);
    // The unversioned template has 40 characters, later ones 80.
    const bool unversioned = v == RaceFileVersion::Unversioned;
    const int d = unversioned ? -40 : 0;
    TXT(DspBoard.Template, 274, unversioned ? 40 : 80);
    for (int k = 1; k <= 12; ++k) {
        auto i = static_cast<std::size_t>(k);
        t.push_back(textField<H>("DspBoard.Codes", 354 + d + 3 * (k - 1), 3,
                                 [i](H& h) -> std::string& { return h.DspBoard.Codes[i]; }));
    }
    TXT(StartTrigger, 390 + d, 1);
    TXT(DspBoard.BoardAddr[1], 391 + d, 1);
    TXT(DspBoard.BoardAddr[2], 392 + d, 1);
    INT(ParRound, 393 + d);
    if (v == RaceFileVersion::V005) {
        TXT(Spare445, 395, 8);
        TXT(Spare453, 403, 2);
    }
    INT(MaxParRound, 405 + d);
    INT(StartKind, 407 + d);
    TXT(DspBoard.Option, 409 + d, 2);
    TXT(MtxBoard.Model, 411 + d, 5);
    TXT(MtxBoard.Baud, 416 + d, 5);
    TXT(MtxBoard.Parity, 421 + d, 1);
    TXT(MtxBoard.DataBits, 422 + d, 1);
    TXT(MtxBoard.StopBits, 423 + d, 1);
    TXT(MtxBoard.ComPort, 424 + d, 5);
    if (v == RaceFileVersion::V002 || v == RaceFileVersion::V003) {
        INT(LiveLinkOn, 429);
        TXT(LivePcAddress, 431, 15);
    }
    if (v == RaceFileVersion::V003) TXT(ParmsConfirmed, 763, 1);
    if (v == RaceFileVersion::V004 || v == RaceFileVersion::V005) {
        INT(LiveLinkOn, 429);
        TXT(LivePcAddress, 431, 255);
        TXT(ParmsConfirmed, 686, 1);
    }
    return t;
}
#undef TXT
#undef INT

namespace {

// A later version's header table as fields of the current header: each
// field it names, but the tag, at its offset and width there and read into
// the current field of its name (the compiler holds every name and kind to
// today's header: race_records.cpp).
FieldTable<H> laterHeaderFields(const layout::ReleasedLayout& l) {
    const FieldTable<H>& today = raceHeaderFields();
    FieldTable<H> t;
    for (std::size_t i = 0; i < l.spots.count(); ++i) {
        const layout::Spot& s = l.spots[i];
        if (layout::isTag(s)) continue;
        const std::string name = layout::fieldName(s);
        auto f = std::find_if(today.begin(), today.end(), [&](const FieldDef<H>& d) { return d.name == name; });
        if (f == today.end() || f->kind != s.kind)
            throw std::logic_error("The \"" + std::string(l.tag) + "\" header's field " + name +
                                   " is not a field of today's header of the same kind.");
        t.push_back(*f);
        t.back().offset = s.offset;
        t.back().width = s.width;
    }
    return t;
}

}  // namespace

FieldTable<RaceHeader> releasedHeaderFields(RaceFileVersion v) {
    if (v < static_cast<RaceFileVersion>(kFirstLaterHeader)) return earlyHeaderFields(v);
    static const auto tables = [] {
        std::array<FieldTable<H>, kLaterHeaderLayouts.size()> t;
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = laterHeaderFields(kLaterHeaderLayouts[i]);
        return t;
    }();
    return tables.at(static_cast<std::size_t>(v) - kFirstLaterHeader);
}

namespace {

// The header of the old record in its own layout, each field it holds in the
// current field of its name; the fields it lacks stay blank.
RaceHeader readInOwnLayout(const OldRaceHeader& old) {
    RaceHeader h;  // blank: raw (and so the filler) all spaces
    decodeFields(releasedHeaderFields(old.version), old.bytes, h);
    return h;
}

}  // namespace

// The tag, the live link and the longer records are read in the layouts of
// their versions: these steps set nothing.
void RaceHeaderStep<1>::make(RaceHeader&, const OldRaceHeader&) {}
void RaceHeaderStep<2>::make(RaceHeader&, const OldRaceHeader&) {}
void RaceHeaderStep<4>::make(RaceHeader&, const OldRaceHeader&) {}

// Parameters kept before they were confirmed on a form count as confirmed.
void RaceHeaderStep<3>::make(RaceHeader& h, const OldRaceHeader&) {
    h.ParmsConfirmed = "Y";
}

// Two old numbers nothing reads any more, kept as text.
void RaceHeaderStep<5>::make(RaceHeader& h, const OldRaceHeader& old) {
    const int d = old.version == RaceFileVersion::Unversioned ? -40 : 0;
    h.Spare445 = rec::fitText(numberText(rec::getDouble(old.bytes, 395 + d)), 8);
    h.Spare453 = rec::fitText(std::to_string(rec::getInt16(old.bytes, 403 + d)), 2);
}

// The timer and both boards were reached on serial ports only.
void RaceHeaderStep<6>::make(RaceHeader& h, const OldRaceHeader&) {
    h.TimerLink = h.DspBoard.Link = h.MtxBoard.Link = "RS232";
}

void RaceHeaderStep<7>::make(RaceHeader& h, const OldRaceHeader&) {
    h.ParaEvent = "0";
}

// Races were slaloms of two runs.
void RaceHeaderStep<8>::make(RaceHeader& h, const OldRaceHeader&) {
    h.Discipline = "SL";
    h.RunsInRace = "2";
}

// "V009" changed the category records only (converted with the records).
void RaceHeaderStep<9>::make(RaceHeader&, const OldRaceHeader&) {}

// The second board's later settings: a "V008" or "V009" header holds filler
// there, so they take the same blank values as in every other version.
void RaceHeaderStep<10>::make(RaceHeader& h, const OldRaceHeader&) {
    BoardCfg& b = h.MtxBoard;
    b.Option = "NO";
    b.Width = 0;
    b.Template = rec::blanks(80);
    for (std::size_t k = 1; k <= 12; ++k) b.Codes[k] = rec::blanks(3);
    b.BoardAddr[1] = b.BoardAddr[2] = rec::blanks(1);
}

namespace {

using HeaderStep = void (*)(RaceHeader&, const OldRaceHeader&);
template <std::size_t... To>
constexpr std::array<HeaderStep, sizeof...(To)> headerSteps(std::index_sequence<To...>) {
    return {&RaceHeaderStep<To + 1>::make...};
}
// kHeaderSteps[i] takes a header of the version at i to the one at i + 1.
constexpr auto kHeaderSteps = headerSteps(std::make_index_sequence<kCurrentRaceLayout>{});

}  // namespace

RaceHeader upgradeRaceHeader(const OldRaceHeader& old) {
    RaceHeader h = readInOwnLayout(old);
    for (std::size_t i = static_cast<std::size_t>(old.version); i < kCurrentRaceLayout; ++i) kHeaderSteps[i](h, old);
    h.Version = kRaceFileVersion;
    RaceHeader out;
    encodeRaceHeader(h, out.raw.data());
    return decodeRaceHeader(out.raw.data());
}

}  // namespace vexal
