#include "racefiles/racer_rec.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "common/text_routines.h"

namespace vexal {

namespace {
using R = RacerRec;

// The layout of the current racer record, written once: its field table
// and its codec below are both made from it (see record_codec.h).

// The five fields of timing point k of Sect (of Run1Sect when run1),
// standing at base.
template <class D>
void describeTimingPoint(D& d, const char* group, int k, int base, bool run1) {
    const auto i = static_cast<std::size_t>(k);
    const auto points = run1 ? &R::Run1Sect : &R::Sect;
    d.group(group, k);
    d.dbl("IntTod", base + 0, elementMember(points, i, &TimingPoint::IntTod));
    d.text("IntSec", base + 8, 9, elementMember(points, i, &TimingPoint::IntSec));
    d.text("IntDif", base + 17, 9, elementMember(points, i, &TimingPoint::IntDif));
    d.dbl("TrapTod", base + 26, elementMember(points, i, &TimingPoint::TrapTod));
    d.text("TrapSpd", base + 34, 6, elementMember(points, i, &TimingPoint::TrapSpd));
    d.group();
}

// S1Tod .. Total, a block laid out alike in every version of the racer file;
// at is S1Tod's offset.
template <class D>
void describeRunTimes(D& d, int at) {
    using namespace racerfield;
    d.dbl("S1Tod", at, &R::S1Tod);
    d.dbl("F1Tod", at + 8, &R::F1Tod);
    d.text("E1Sec", at + 16, 9, &R::E1Sec, RosterRun2);
    d.text("H1Calc", at + 25, 1, &R::H1Calc);
    d.text("H1STod", at + 26, 12, &R::H1STod);
    d.text("H1FTod", at + 38, 12, &R::H1FTod);
    d.dbl("S2Tod", at + 50, &R::S2Tod);
    d.dbl("F2Tod", at + 58, &R::F2Tod);
    d.text("E2Sec", at + 66, 9, &R::E2Sec, RosterRun2);
    d.text("H2Calc", at + 75, 1, &R::H2Calc);
    d.text("H2STod", at + 76, 12, &R::H2STod);
    d.text("H2FTod", at + 88, 12, &R::H2FTod);
    d.text("Total", at + 100, 9, &R::Total, RunLine | RosterRun2);
}

// The whole current record, with what reads each of its own texts besides
// the file (racerfield bits).
template <class D>
void describeRacerRec(D& d) {
    using namespace racerfield;
    d.text("Start1", 0, 3, &R::Start1, RunLine | RosterRun1);
    d.text("Start2", 3, 3, &R::Start2, RosterRun2);
    d.text("Cat", 6, 3, &R::Cat);
    d.text("Bib", 9, 4, &R::Bib, RunLine);
    d.text("Name", 13, 30, &R::Name, RunLine | RosterRun1 | RosterRun2);
    d.text("Card", 43, 7, &R::Card, RosterRun1 | RosterRun2);
    d.text("NatClb", 50, 5, &R::NatClb, RosterRun1 | RosterRun2);
    d.text("Club", 55, 5, &R::Club, RosterRun1 | RosterRun2);
    d.text("Birth", 60, 4, &R::Birth, RosterRun1 | RosterRun2);
    d.text("CatText", 64, 3, &R::CatText, RosterRun1 | RosterRun2);
    d.text("ParaClass", 67, 10, &R::ParaClass, RosterRun1 | RosterRun2);
    d.text("Factor", 77, 10, &R::Factor, RosterRun1 | RosterRun2);
    describeRunTimes(d, 87);
    d.text("TotalKey", 196, 9, &R::TotalKey);
    for (int k = 0; k < 7; ++k) describeTimingPoint(d, "Sect", k, 205 + 40 * k, false);
    for (int k = 0; k < 7; ++k) {
        const auto i = static_cast<std::size_t>(k);
        d.group("SumSect", k);
        d.text("SumSec", 485 + 18 * k, 9, elementMember(&R::SumSect, i, &SumPoint::SumSec));
        d.text("SumDif", 494 + 18 * k, 9, elementMember(&R::SumSect, i, &SumPoint::SumDif));
        d.group();
    }
    for (int k = 0; k < 7; ++k) describeTimingPoint(d, "Run1Sect", k, 611 + 40 * k, true);
    d.text("Stat1", 891, 3, &R::Stat1, RunLine | RosterRun2);
    d.text("Stat2", 894, 3, &R::Stat2, RosterRun2);
    d.text("Edit1", 897, 1, &R::Edit1);
    d.text("Edit2", 898, 1, &R::Edit2);
    d.int16("FinFlg", 899, &R::FinFlg);
    d.int16("FinPos", 901, &R::FinPos);
    d.int16("FalseStartRun", 903, &R::FalseStartRun);
    d.text("Version", 905, 4, &R::Version);
}

}  // namespace

void setRunStart(RacerRec& racer, int run, double timeOfDay) {
    (run == 1 ? racer.S1Tod : racer.S2Tod) = timeOfDay;
    if (racer.FalseStartRun == run) racer.FalseStartRun = 0;
}

bool startTakenBack(const RacerRec& racer, int run) {
    if ((run != 1 && run != 2) || racer.FalseStartRun != run) return false;
    return (run == 1 ? racer.S1Tod : racer.S2Tod) >= 0;
}

void ClearPointTimes(RacerRec& racer, int curRun) {
    racer.Sect.fill(TimingPoint{});
    if (curRun == 1) {
        racer.Run1Sect.fill(TimingPoint{});
        racer.SumSect.fill(SumPoint{});
    }
}

void addTimingPointFields(FieldTable<R>& t, const std::string& group, int k, int base, bool run1) {
    FieldTableBuilder<R> b(t);
    describeTimingPoint(b, group.c_str(), k, base, run1);
}

void addRunTimeFields(FieldTable<R>& t, int at) {
    FieldTableBuilder<R> b(t);
    describeRunTimes(b, at);
}

namespace {

FieldTable<R> buildTable() {
    FieldTable<R> t;
    FieldTableBuilder<R> b(t);
    describeRacerRec(b);
    return t;
}

}  // namespace

const FieldTable<RacerRec>& racerRecFields() {
    static const FieldTable<RacerRec> table = buildTable();
    return table;
}

const FieldDef<RacerRec>& racerRecField(std::string_view name) {
    for (const auto& f : racerRecFields())
        if (f.name == name) return f;
    throw std::logic_error("The racer record has no field " + std::string(name) + ".");
}

std::int16_t finFlgOfRecord(const std::uint8_t* bytes) {
    static const int at = racerRecField("FinFlg").offset;
    return rec::getInt16(bytes, at);
}

RacerFieldSet::RacerFieldSet(unsigned use) {
    for (const auto& f : racerRecFields()) {
        if ((f.uses & use) == 0) continue;
        if (f.kind != FieldKind::Text || !f.member)
            throw std::logic_error("The racer record's field " + f.name + " is read as a text of the record itself.");
        texts_.push_back(f.member);
        if (!spans_.empty() && spans_.back().second == f.offset)
            spans_.back().second += f.width;
        else
            spans_.emplace_back(f.offset, f.offset + f.width);
    }
}

bool RacerFieldSet::sameBytes(const std::uint8_t* a, const std::uint8_t* b) const {
    for (const auto& [from, to] : spans_)
        if (std::memcmp(a + from, b + from, static_cast<std::size_t>(to - from)) != 0) return false;
    return true;
}

bool RacerFieldSet::sameTexts(const RacerRec& racer, const std::vector<std::string>& kept) const {
    if (kept.size() != texts_.size()) return false;
    for (std::size_t i = 0; i < texts_.size(); ++i)
        if (racer.*texts_[i] != kept[i]) return false;
    return true;
}

void RacerFieldSet::keepTexts(const RacerRec& racer, std::vector<std::string>& kept) const {
    kept.resize(texts_.size());
    for (std::size_t i = 0; i < texts_.size(); ++i) kept[i] = racer.*texts_[i];
}

namespace {

// Every field of the record, as its layout names them, handed to the
// coder's text, dbl and int16 with its offset (and width) and that field of
// each record given: one record to code, or two to copy the first into the
// second. The codec of the racer record is run for every pulse, and a call
// through each field's accessor costs more than the field's bytes.
template <class Coder, class... Rec>
struct RacerCoding;
// One record coded.
template <class Coder, class Rec>
struct RacerCoding<Coder, Rec> {
    Coder& c;
    Rec& r;
    void group(const char* = nullptr, int = -1) {}
    template <class Get>
    void text(FieldName, int offset, int width, Get get, unsigned = 0) {
        c.text(offset, width, fieldOf(get, r));
    }
    template <class Get>
    void dbl(FieldName, int offset, Get get) {
        c.dbl(offset, fieldOf(get, r));
    }
    template <class Get>
    void int16(FieldName, int offset, Get get) {
        c.int16(offset, fieldOf(get, r));
    }
};
// One record copied into another.
template <class Coder, class From, class Into>
struct RacerCoding<Coder, From, Into> {
    Coder& c;
    From& from;
    Into& into;
    void group(const char* = nullptr, int = -1) {}
    template <class Get>
    void text(FieldName, int offset, int width, Get get, unsigned = 0) {
        c.text(offset, width, fieldOf(get, from), fieldOf(get, into));
    }
    template <class Get>
    void dbl(FieldName, int offset, Get get) {
        c.dbl(offset, fieldOf(get, from), fieldOf(get, into));
    }
    template <class Get>
    void int16(FieldName, int offset, Get get) {
        c.int16(offset, fieldOf(get, from), fieldOf(get, into));
    }
};

// Every call made for a field is compiled into the one loop over them.
template <class Coder, class... Rec>
[[gnu::flatten]] void codeRacerFields(Coder& c, Rec&... r) {
    RacerCoding<Coder, Rec...> d{c, r...};
    describeRacerRec(d);
}

// The numbers of the record, as rec:: reads and writes them, here where the
// compiler sees them: a racer record holds 28 Doubles.
double doubleAt(const std::uint8_t* bytes, int offset) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t v;
        std::memcpy(&v, bytes + offset, sizeof v);
        return std::bit_cast<double>(v);
    }
    return rec::getDouble(bytes, offset);
}
void putDoubleAt(std::uint8_t* bytes, int offset, double value) {
    if constexpr (std::endian::native == std::endian::little) {
        const auto v = std::bit_cast<std::uint64_t>(value);
        std::memcpy(bytes + offset, &v, sizeof v);
        return;
    }
    rec::putDouble(bytes, offset, value);
}

// Where the record's texts stand: the high bit of each of their bytes, eight
// bytes to a word, made from the field table once. The words cover the
// record's first 896 bytes, then its last eight twice over (from 896 and
// from 901). The numbers between the texts may hold any bytes.
constexpr std::size_t kWholeWords = RacerRec::kSize / 16 * 2;
constexpr std::size_t kTailAt = kWholeWords * 8, kLastAt = RacerRec::kSize - 8;
using TextWords = std::array<std::uint64_t, kWholeWords + 2>;

const TextWords& textHighBits() {
    static const TextWords words = [] {
        std::array<std::uint8_t, RacerRec::kSize> bits{};
        for (const auto& f : racerRecFields())
            if (f.kind == FieldKind::Text) std::memset(bits.data() + f.offset, 0x80, static_cast<std::size_t>(f.width));
        TextWords w{};
        std::memcpy(w.data(), bits.data(), kTailAt);
        std::memcpy(&w[kWholeWords], bits.data() + kTailAt, 8);
        std::memcpy(&w[kWholeWords + 1], bits.data() + kLastAt, 8);
        return w;
    }();
    return words;
}

// Whether every text of a record's bytes is plain ASCII: one look over the
// whole record instead of one per field.
bool textsAreAscii(const std::uint8_t* bytes) {
    const TextWords& hi = textHighBits();
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kWholeWords; ++i) {
        std::uint64_t w;
        std::memcpy(&w, bytes + 8 * i, sizeof w);
        seen |= w & hi[i];
    }
    std::uint64_t tail, last;
    std::memcpy(&tail, bytes + kTailAt, sizeof tail);
    std::memcpy(&last, bytes + kLastAt, sizeof last);
    return (seen | (tail & hi[kWholeWords]) | (last & hi[kWholeWords + 1])) == 0;
}

// Texts of a record whose texts are all ASCII: each a plain copy, into the
// room a text of its field's width already has (a record decoded again into
// the same value).
struct AsciiDecoder {
    const std::uint8_t* bytes;
    void text(int offset, int width, std::string& v) {
        const auto w = static_cast<std::size_t>(width);
        if (v.size() == w)
            std::memcpy(v.data(), bytes + offset, w);
        else
            v.assign(reinterpret_cast<const char*>(bytes + offset), w);
    }
    void dbl(int offset, double& v) { v = doubleAt(bytes, offset); }
    void int16(int offset, std::int16_t& v) { v = rec::getInt16(bytes, offset); }
};

// Field by field, for a record with a text outside ASCII: a text already of
// its field's width in plain ASCII is a plain copy, anything else goes
// through rec::.
struct RacerDecoder {
    const std::uint8_t* bytes;
    void text(int offset, int width, std::string& v) {
        const auto w = static_cast<std::size_t>(width);
        if (v.size() == w && rec::isAscii(bytes + offset, w)) {
            std::memcpy(v.data(), bytes + offset, w);
            return;
        }
        rec::getTextInto(v, bytes, offset, width);
    }
    void dbl(int offset, double& v) { v = doubleAt(bytes, offset); }
    void int16(int offset, std::int16_t& v) { v = rec::getInt16(bytes, offset); }
};

// A text of its field's width copied as it is; one of another length goes
// through rec::putText. Right whenever the bytes written are all ASCII: a
// copied text outside ASCII leaves a byte with its high bit set, and the
// record is then written again by RacerEncoder.
struct CopyingEncoder {
    std::uint8_t* bytes;
    void text(int offset, int width, const std::string& v) {
        const auto w = static_cast<std::size_t>(width);
        if (v.size() == w) {
            std::memcpy(bytes + offset, v.data(), w);
            return;
        }
        rec::putText(bytes, offset, width, v);
    }
    void dbl(int offset, double v) { putDoubleAt(bytes, offset, v); }
    void int16(int offset, std::int16_t v) { rec::putInt16(bytes, offset, v); }
};

struct RacerEncoder {
    std::uint8_t* bytes;
    void text(int offset, int width, const std::string& v) {
        const auto w = static_cast<std::size_t>(width);
        if (v.size() == w && rec::isAscii(v.data(), w)) {
            std::memcpy(bytes + offset, v.data(), w);
            return;
        }
        rec::putText(bytes, offset, width, v);
    }
    void dbl(int offset, double v) { putDoubleAt(bytes, offset, v); }
    void int16(int offset, std::int16_t v) { rec::putInt16(bytes, offset, v); }
};

// One racer's fields into another's: a text of its field's width goes into
// the room a text of that width already has, in one fixed-size copy; any
// other text is assigned.
struct RacerCopier {
    void text(int, int width, const std::string& from, std::string& to) {
        const auto w = static_cast<std::size_t>(width);
        if (from.size() == w && to.size() == w)
            std::memcpy(to.data(), from.data(), w);
        else
            to = from;
    }
    void dbl(int, double from, double& to) { to = from; }
    void int16(int, std::int16_t from, std::int16_t& to) { to = from; }
};

}  // namespace

void decodeRacerRec(const std::uint8_t* bytes, RacerRec& into) {
    if (textsAreAscii(bytes)) {
        AsciiDecoder d{bytes};
        codeRacerFields(d, into);
        return;
    }
    RacerDecoder d{bytes};
    codeRacerFields(d, into);
}

RacerRec decodeRacerRec(const std::uint8_t* bytes) {
    RacerRec r;
    decodeRacerRec(bytes, r);
    return r;
}

void copyRacerRec(const RacerRec& from, RacerRec& into) {
    if (&from == &into) return;
    RacerCopier c;
    codeRacerFields(c, from, into);
}

void encodeRacerRec(const RacerRec& racer, std::uint8_t* bytes) {
    CopyingEncoder copying{bytes};
    codeRacerFields(copying, racer);
    if (textsAreAscii(bytes)) return;
    RacerEncoder e{bytes};
    codeRacerFields(e, racer);
}

bool factorIsNumber(std::string_view factor) {
    // Digits with at most one point (as every Factor the program writes) are
    // a number at once; anything else is asked of IsNumText.
    bool point = false, plain = !factor.empty();
    for (const char c : factor) {
        if (c >= '0' && c <= '9') continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        plain = false;
        break;
    }
    if (plain) return true;
    // A minus sign only in front, no colon; an empty text is no number.
    return IsNumText(TrimStr(factor), false, false);
}

void normaliseFactor(RacerRec& racer) {
    if (!factorIsNumber(racer.Factor)) racer.Factor = RacerRec::kNeutralFactor;
}

}  // namespace vexal
