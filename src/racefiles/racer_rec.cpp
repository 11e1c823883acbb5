#include "racefiles/racer_rec.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "common/text_routines.h"
#include "racefiles/racer_layouts.h"

namespace vexal {

namespace {
using R = RacerRec;
using racerlayout::describeRacerRec;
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
// record's whole eight-byte words, then its last eight bytes (which overlap
// the last whole word when the size is not a multiple of eight). The numbers
// between the texts may hold any bytes.
static_assert(RacerRec::kSize >= 8, "The ASCII look reads the record eight bytes at a time");
constexpr std::size_t kWholeWords = static_cast<std::size_t>(RacerRec::kSize) / 8;
constexpr std::size_t kLastAt = static_cast<std::size_t>(RacerRec::kSize) - 8;
using TextWords = std::array<std::uint64_t, kWholeWords + 1>;

const TextWords& textHighBits() {
    static const TextWords words = [] {
        std::array<std::uint8_t, RacerRec::kSize> bits{};
        for (const auto& f : racerRecFields())
            if (f.kind == FieldKind::Text) std::memset(bits.data() + f.offset, 0x80, static_cast<std::size_t>(f.width));
        TextWords w{};
        std::memcpy(w.data(), bits.data(), kWholeWords * 8);
        std::memcpy(&w[kWholeWords], bits.data() + kLastAt, 8);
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
    std::uint64_t last;
    std::memcpy(&last, bytes + kLastAt, sizeof last);
    return (seen | (last & hi[kWholeWords])) == 0;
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
