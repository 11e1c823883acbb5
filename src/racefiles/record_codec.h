#pragma once
// Fixed-length records of the race's random-access files. Each record type has
// one table of fields (name, offset, width, kind) and goes through the one codec
// below; no struct is ever written to disk as it lies in memory.
//
// Texts are Windows-1252 in the file, left-aligned, padded with spaces and cut
// to the field's width on writing; in memory they are UTF-8 and hold exactly as
// many characters as the field (trailing spaces included), so a record read and
// written again is unchanged. Integers are 2 bytes and Doubles 8 bytes, both
// little-endian. Bytes that no field covers (spare and filler) are kept in the
// record value as they were read and written back unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vexal {

enum class FieldKind : std::uint8_t { Text, Int16, Double };

namespace rec {

// Raw access to one field of a record's bytes.
// Whether none of the n bytes has its high bit set (plain ASCII needs no conversion).
bool isAscii(const void* bytes, std::size_t n);
std::string getText(const std::uint8_t* bytes, int offset, int width);  // UTF-8, full width
// The same into `out`, reusing the room it already has.
void getTextInto(std::string& out, const std::uint8_t* bytes, int offset, int width);
void putText(std::uint8_t* bytes, int offset, int width, std::string_view utf8);
std::int16_t getInt16(const std::uint8_t* bytes, int offset);
void putInt16(std::uint8_t* bytes, int offset, std::int16_t value);
double getDouble(const std::uint8_t* bytes, int offset);
void putDouble(std::uint8_t* bytes, int offset, double value);

// A text of exactly `width` characters: padded with spaces or cut.
std::string fitText(std::string_view utf8, int width);
inline std::string blanks(int width) {
    return std::string(static_cast<std::size_t>(width), ' ');
}

}  // namespace rec

// One field of a record type: where it stands and which member of the record
// value holds it.
template <class Rec>
struct FieldDef {
    std::string name;  // the field's name, e.g. "Sect(3).IntTod"
    int offset = 0;
    int width = 0;
    FieldKind kind = FieldKind::Text;
    std::function<std::string&(Rec&)> text;
    std::function<std::int16_t&(Rec&)> int16;
    std::function<double&(Rec&)> dbl;
    // What reads the field besides the file, as bits the record type names
    // (0: nothing else).
    unsigned uses = 0;
    // The member holding a text field of the record itself (not of a part
    // of it); null for any other field.
    std::string Rec::*member = nullptr;
};

template <class Rec>
using FieldTable = std::vector<FieldDef<Rec>>;

template <class Rec>
FieldDef<Rec> textField(std::string name, int offset, int width, std::function<std::string&(Rec&)> at) {
    FieldDef<Rec> f{std::move(name), offset, width, FieldKind::Text, {}, {}, {}, 0, nullptr};
    f.text = std::move(at);
    return f;
}
template <class Rec>
FieldDef<Rec> int16Field(std::string name, int offset, std::function<std::int16_t&(Rec&)> at) {
    FieldDef<Rec> f{std::move(name), offset, 2, FieldKind::Int16, {}, {}, {}, 0, nullptr};
    f.int16 = std::move(at);
    return f;
}
template <class Rec>
FieldDef<Rec> doubleField(std::string name, int offset, std::function<double&(Rec&)> at) {
    FieldDef<Rec> f{std::move(name), offset, 8, FieldKind::Double, {}, {}, {}, 0, nullptr};
    f.dbl = std::move(at);
    return f;
}

// Reads every field of the table from `bytes` into `rec`.
template <class Rec>
void decodeFields(const FieldTable<Rec>& table, const std::uint8_t* bytes, Rec& rec) {
    for (const auto& f : table) {
        switch (f.kind) {
            case FieldKind::Text:
                rec::getTextInto(f.text(rec), bytes, f.offset, f.width);
                break;
            case FieldKind::Int16:
                f.int16(rec) = rec::getInt16(bytes, f.offset);
                break;
            case FieldKind::Double:
                f.dbl(rec) = rec::getDouble(bytes, f.offset);
                break;
        }
    }
}

// Writes every field of the table from `rec` over `bytes`; bytes no field
// covers stay as they are.
template <class Rec>
void encodeFields(const FieldTable<Rec>& table, const Rec& rec, std::uint8_t* bytes) {
    Rec& r = const_cast<Rec&>(rec);  // the accessors only read here
    for (const auto& f : table) {
        switch (f.kind) {
            case FieldKind::Text:
                rec::putText(bytes, f.offset, f.width, f.text(r));
                break;
            case FieldKind::Int16:
                rec::putInt16(bytes, f.offset, f.int16(r));
                break;
            case FieldKind::Double:
                rec::putDouble(bytes, f.offset, f.dbl(r));
                break;
        }
    }
}

}  // namespace vexal
