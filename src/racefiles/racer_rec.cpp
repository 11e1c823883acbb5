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

// A text of the record itself, with what reads it besides the file.
void addText(FieldTable<R>& t, const char* name, int offset, int width, std::string R::*member, unsigned uses) {
    t.push_back(textField<R>(name, offset, width, [member](R& r) -> std::string& { return r.*member; }));
    t.back().member = member;
    t.back().uses = uses;
}
}  // namespace

void ClearPointTimes(RacerRec& racer, int curRun) {
    racer.Sect.fill(TimingPoint{});
    if (curRun == 1) {
        racer.Run1Sect.fill(TimingPoint{});
        racer.SumSect.fill(SumPoint{});
    }
}

void addTimingPointFields(FieldTable<R>& t, const std::string& group, int k, int base, bool run1) {
    auto pt = [k, run1](R& r) -> TimingPoint& {
        return run1 ? r.Run1Sect[static_cast<std::size_t>(k)] : r.Sect[static_cast<std::size_t>(k)];
    };
    std::string n = group + "(" + std::to_string(k) + ").";
    t.push_back(doubleField<R>(n + "IntTod", base + 0, [pt](R& r) -> double& { return pt(r).IntTod; }));
    t.push_back(textField<R>(n + "IntSec", base + 8, 9, [pt](R& r) -> std::string& { return pt(r).IntSec; }));
    t.push_back(textField<R>(n + "IntDif", base + 17, 9, [pt](R& r) -> std::string& { return pt(r).IntDif; }));
    t.push_back(doubleField<R>(n + "TrapTod", base + 26, [pt](R& r) -> double& { return pt(r).TrapTod; }));
    t.push_back(textField<R>(n + "TrapSpd", base + 34, 6, [pt](R& r) -> std::string& { return pt(r).TrapSpd; }));
}

void addRunTimeFields(FieldTable<R>& t, int at) {
    using namespace racerfield;
#define TXT(name, off, w, uses) addText(t, #name, off, w, &R::name, uses)
#define DBL(name, off) t.push_back(doubleField<R>(#name, off, [](R& r) -> double& { return r.name; }))
    DBL(S1Tod, at);
    DBL(F1Tod, at + 8);
    TXT(E1Sec, at + 16, 9, RosterRun2);
    TXT(H1Calc, at + 25, 1, 0);
    TXT(H1STod, at + 26, 12, 0);
    TXT(H1FTod, at + 38, 12, 0);
    DBL(S2Tod, at + 50);
    DBL(F2Tod, at + 58);
    TXT(E2Sec, at + 66, 9, RosterRun2);
    TXT(H2Calc, at + 75, 1, 0);
    TXT(H2STod, at + 76, 12, 0);
    TXT(H2FTod, at + 88, 12, 0);
    TXT(Total, at + 100, 9, RunLine | RosterRun2);
#undef TXT
#undef DBL
}

namespace {

FieldTable<R> buildTable() {
    using namespace racerfield;
    FieldTable<R> t;
#define TXT(name, off, w, uses) addText(t, #name, off, w, &R::name, uses)
#define INT(name, off) t.push_back(int16Field<R>(#name, off, [](R& r) -> std::int16_t& { return r.name; }))
    TXT(Start1, 0, 3, RunLine | RosterRun1);
    TXT(Start2, 3, 3, RosterRun2);
    TXT(Cat, 6, 3, 0);
    TXT(Bib, 9, 4, RunLine);
    TXT(Name, 13, 30, RunLine | RosterRun1 | RosterRun2);
    TXT(Card, 43, 7, RosterRun1 | RosterRun2);
    TXT(NatClb, 50, 5, RosterRun1 | RosterRun2);
    TXT(Club, 55, 5, RosterRun1 | RosterRun2);
    TXT(Birth, 60, 4, RosterRun1 | RosterRun2);
    TXT(CatText, 64, 3, RosterRun1 | RosterRun2);
    TXT(ParaClass, 67, 10, RosterRun1 | RosterRun2);
    TXT(Factor, 77, 10, RosterRun1 | RosterRun2);
    addRunTimeFields(t, 87);
    TXT(TotalKey, 196, 9, 0);
    for (int k = 0; k < 7; ++k) addTimingPointFields(t, "Sect", k, 205 + 40 * k, false);
    for (int k = 0; k < 7; ++k) {
        auto idx = static_cast<std::size_t>(k);
        std::string n = "SumSect(" + std::to_string(k) + ").";
        t.push_back(
            textField<R>(n + "SumSec", 485 + 18 * k, 9, [idx](R& r) -> std::string& { return r.SumSect[idx].SumSec; }));
        t.push_back(
            textField<R>(n + "SumDif", 494 + 18 * k, 9, [idx](R& r) -> std::string& { return r.SumSect[idx].SumDif; }));
    }
    for (int k = 0; k < 7; ++k) addTimingPointFields(t, "Run1Sect", k, 611 + 40 * k, true);
    TXT(Stat1, 891, 3, RunLine | RosterRun2);
    TXT(Stat2, 894, 3, RosterRun2);
    TXT(Edit1, 897, 1, 0);
    TXT(Edit2, 898, 1, 0);
    INT(FinFlg, 899);
    INT(FinPos, 901);
    INT(Spare, 903);
    TXT(Version, 905, 4, 0);
#undef TXT
#undef INT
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

// Every field of the record in the order of the table above, handed to the
// coder's text, dbl and int16 with its offset (and width) and that field of
// each record given: one record to code, or two to copy the first into the
// second. The codec of the racer record is run for every pulse, and a call
// through each field's accessor costs more than the field's bytes.
template <class Coder, class... Rec>
void codeRacerFields(Coder& c, Rec&... r) {
    c.text(0, 3, r.Start1...);
    c.text(3, 3, r.Start2...);
    c.text(6, 3, r.Cat...);
    c.text(9, 4, r.Bib...);
    c.text(13, 30, r.Name...);
    c.text(43, 7, r.Card...);
    c.text(50, 5, r.NatClb...);
    c.text(55, 5, r.Club...);
    c.text(60, 4, r.Birth...);
    c.text(64, 3, r.CatText...);
    c.text(67, 10, r.ParaClass...);
    c.text(77, 10, r.Factor...);
    c.dbl(87, r.S1Tod...);
    c.dbl(95, r.F1Tod...);
    c.text(103, 9, r.E1Sec...);
    c.text(112, 1, r.H1Calc...);
    c.text(113, 12, r.H1STod...);
    c.text(125, 12, r.H1FTod...);
    c.dbl(137, r.S2Tod...);
    c.dbl(145, r.F2Tod...);
    c.text(153, 9, r.E2Sec...);
    c.text(162, 1, r.H2Calc...);
    c.text(163, 12, r.H2STod...);
    c.text(175, 12, r.H2FTod...);
    c.text(187, 9, r.Total...);
    c.text(196, 9, r.TotalKey...);
    auto point = [&c](int base, auto&... p) {
        c.dbl(base, p.IntTod...);
        c.text(base + 8, 9, p.IntSec...);
        c.text(base + 17, 9, p.IntDif...);
        c.dbl(base + 26, p.TrapTod...);
        c.text(base + 34, 6, p.TrapSpd...);
    };
    for (std::size_t k = 0; k < 7; ++k) point(205 + 40 * static_cast<int>(k), r.Sect[k]...);
    for (std::size_t k = 0; k < 7; ++k) {
        c.text(485 + 18 * static_cast<int>(k), 9, r.SumSect[k].SumSec...);
        c.text(494 + 18 * static_cast<int>(k), 9, r.SumSect[k].SumDif...);
    }
    for (std::size_t k = 0; k < 7; ++k) point(611 + 40 * static_cast<int>(k), r.Run1Sect[k]...);
    c.text(891, 3, r.Stat1...);
    c.text(894, 3, r.Stat2...);
    c.text(897, 1, r.Edit1...);
    c.text(898, 1, r.Edit2...);
    c.int16(899, r.FinFlg...);
    c.int16(901, r.FinPos...);
    c.int16(903, r.Spare...);
    c.text(905, 4, r.Version...);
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
            if (f.kind == FieldKind::Text)
                std::memset(bits.data() + f.offset, 0x80, static_cast<std::size_t>(f.width));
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
