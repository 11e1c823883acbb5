#include "racefiles/racer_rec.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/text_routines.h"

namespace vexal {

namespace {
using R = RacerRec;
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
#define TXT(name, off, w) t.push_back(textField<R>(#name, off, w, [](R& r) -> std::string& { return r.name; }))
#define DBL(name, off) t.push_back(doubleField<R>(#name, off, [](R& r) -> double& { return r.name; }))
    DBL(S1Tod, at);
    DBL(F1Tod, at + 8);
    TXT(E1Sec, at + 16, 9);
    TXT(H1Calc, at + 25, 1);
    TXT(H1STod, at + 26, 12);
    TXT(H1FTod, at + 38, 12);
    DBL(S2Tod, at + 50);
    DBL(F2Tod, at + 58);
    TXT(E2Sec, at + 66, 9);
    TXT(H2Calc, at + 75, 1);
    TXT(H2STod, at + 76, 12);
    TXT(H2FTod, at + 88, 12);
    TXT(Total, at + 100, 9);
#undef TXT
#undef DBL
}

namespace {

FieldTable<R> buildTable() {
    FieldTable<R> t;
#define TXT(name, off, w) t.push_back(textField<R>(#name, off, w, [](R& r) -> std::string& { return r.name; }))
#define DBL(name, off) t.push_back(doubleField<R>(#name, off, [](R& r) -> double& { return r.name; }))
#define INT(name, off) t.push_back(int16Field<R>(#name, off, [](R& r) -> std::int16_t& { return r.name; }))
    TXT(Start1, 0, 3);
    TXT(Start2, 3, 3);
    TXT(Cat, 6, 3);
    TXT(Bib, 9, 4);
    TXT(Name, 13, 30);
    TXT(Card, 43, 7);
    TXT(NatClb, 50, 5);
    TXT(Club, 55, 5);
    TXT(Birth, 60, 4);
    TXT(CatText, 64, 3);
    TXT(ParaClass, 67, 10);
    TXT(Factor, 77, 10);
    addRunTimeFields(t, 87);
    TXT(TotalKey, 196, 9);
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
    TXT(Stat1, 891, 3);
    TXT(Stat2, 894, 3);
    TXT(Edit1, 897, 1);
    TXT(Edit2, 898, 1);
    INT(FinFlg, 899);
    INT(FinPos, 901);
    INT(Spare, 903);
    TXT(Version, 905, 4);
#undef TXT
#undef DBL
#undef INT
    return t;
}

}  // namespace

const FieldTable<RacerRec>& racerRecFields() {
    static const FieldTable<RacerRec> table = buildTable();
    return table;
}

namespace {

// Every field of the record in the order of the table above, handed to the
// coder's text, dbl and int16 with its offset (and width): the codec of the
// racer record is run for every pulse, and a call through each field's
// accessor costs more than the field's bytes.
template <class Rec, class Coder>
void codeRacerFields(Rec& r, Coder& c) {
    c.text(r.Start1, 0, 3);
    c.text(r.Start2, 3, 3);
    c.text(r.Cat, 6, 3);
    c.text(r.Bib, 9, 4);
    c.text(r.Name, 13, 30);
    c.text(r.Card, 43, 7);
    c.text(r.NatClb, 50, 5);
    c.text(r.Club, 55, 5);
    c.text(r.Birth, 60, 4);
    c.text(r.CatText, 64, 3);
    c.text(r.ParaClass, 67, 10);
    c.text(r.Factor, 77, 10);
    c.dbl(r.S1Tod, 87);
    c.dbl(r.F1Tod, 95);
    c.text(r.E1Sec, 103, 9);
    c.text(r.H1Calc, 112, 1);
    c.text(r.H1STod, 113, 12);
    c.text(r.H1FTod, 125, 12);
    c.dbl(r.S2Tod, 137);
    c.dbl(r.F2Tod, 145);
    c.text(r.E2Sec, 153, 9);
    c.text(r.H2Calc, 162, 1);
    c.text(r.H2STod, 163, 12);
    c.text(r.H2FTod, 175, 12);
    c.text(r.Total, 187, 9);
    c.text(r.TotalKey, 196, 9);
    auto point = [&c](auto& p, int base) {
        c.dbl(p.IntTod, base);
        c.text(p.IntSec, base + 8, 9);
        c.text(p.IntDif, base + 17, 9);
        c.dbl(p.TrapTod, base + 26);
        c.text(p.TrapSpd, base + 34, 6);
    };
    for (int k = 0; k < 7; ++k) point(r.Sect[static_cast<std::size_t>(k)], 205 + 40 * k);
    for (int k = 0; k < 7; ++k) {
        c.text(r.SumSect[static_cast<std::size_t>(k)].SumSec, 485 + 18 * k, 9);
        c.text(r.SumSect[static_cast<std::size_t>(k)].SumDif, 494 + 18 * k, 9);
    }
    for (int k = 0; k < 7; ++k) point(r.Run1Sect[static_cast<std::size_t>(k)], 611 + 40 * k);
    c.text(r.Stat1, 891, 3);
    c.text(r.Stat2, 894, 3);
    c.text(r.Edit1, 897, 1);
    c.text(r.Edit2, 898, 1);
    c.int16(r.FinFlg, 899);
    c.int16(r.FinPos, 901);
    c.int16(r.Spare, 903);
    c.text(r.Version, 905, 4);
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
    void text(std::string& v, int offset, int width) {
        const auto w = static_cast<std::size_t>(width);
        if (v.size() == w)
            std::memcpy(v.data(), bytes + offset, w);
        else
            v.assign(reinterpret_cast<const char*>(bytes + offset), w);
    }
    void dbl(double& v, int offset) { v = doubleAt(bytes, offset); }
    void int16(std::int16_t& v, int offset) { v = rec::getInt16(bytes, offset); }
};

// Field by field, for a record with a text outside ASCII: a text already of
// its field's width in plain ASCII is a plain copy, anything else goes
// through rec::.
struct RacerDecoder {
    const std::uint8_t* bytes;
    void text(std::string& v, int offset, int width) {
        const auto w = static_cast<std::size_t>(width);
        if (v.size() == w && rec::isAscii(bytes + offset, w)) {
            std::memcpy(v.data(), bytes + offset, w);
            return;
        }
        rec::getTextInto(v, bytes, offset, width);
    }
    void dbl(double& v, int offset) { v = doubleAt(bytes, offset); }
    void int16(std::int16_t& v, int offset) { v = rec::getInt16(bytes, offset); }
};

// A text of its field's width copied as it is; one of another length goes
// through rec::putText. Right whenever the bytes written are all ASCII: a
// copied text outside ASCII leaves a byte with its high bit set, and the
// record is then written again by RacerEncoder.
struct CopyingEncoder {
    std::uint8_t* bytes;
    void text(const std::string& v, int offset, int width) {
        const auto w = static_cast<std::size_t>(width);
        if (v.size() == w) {
            std::memcpy(bytes + offset, v.data(), w);
            return;
        }
        rec::putText(bytes, offset, width, v);
    }
    void dbl(double v, int offset) { putDoubleAt(bytes, offset, v); }
    void int16(std::int16_t v, int offset) { rec::putInt16(bytes, offset, v); }
};

struct RacerEncoder {
    std::uint8_t* bytes;
    void text(const std::string& v, int offset, int width) {
        const auto w = static_cast<std::size_t>(width);
        if (v.size() == w && rec::isAscii(v.data(), w)) {
            std::memcpy(bytes + offset, v.data(), w);
            return;
        }
        rec::putText(bytes, offset, width, v);
    }
    void dbl(double v, int offset) { putDoubleAt(bytes, offset, v); }
    void int16(std::int16_t v, int offset) { rec::putInt16(bytes, offset, v); }
};

}  // namespace

void decodeRacerRec(const std::uint8_t* bytes, RacerRec& into) {
    if (textsAreAscii(bytes)) {
        AsciiDecoder d{bytes};
        codeRacerFields(into, d);
        return;
    }
    RacerDecoder d{bytes};
    codeRacerFields(into, d);
}

RacerRec decodeRacerRec(const std::uint8_t* bytes) {
    RacerRec r;
    decodeRacerRec(bytes, r);
    return r;
}

void encodeRacerRec(const RacerRec& racer, std::uint8_t* bytes) {
    CopyingEncoder copying{bytes};
    codeRacerFields(racer, copying);
    if (textsAreAscii(bytes)) return;
    RacerEncoder e{bytes};
    codeRacerFields(racer, e);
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
