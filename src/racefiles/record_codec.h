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
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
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

// A record type's layout is written once, as a function template that names
// each field to a visitor d, in the order of the record:
//   d.text(name, offset, width, get [, uses]), d.int16(name, offset, get),
//   d.dbl(name, offset, get), and d.group(prefix [, index]) before the fields
//   of a part of the record ("Sect", 3: the names "Sect(3).IntTod" ...; no
//   prefix: the record's own fields again).
// `get` is a member pointer of the record or a generic lambda handing out the
// member of the record it is given. From that one function come the record's
// FieldTable (FieldTableBuilder) and its codecs (FieldEncoding, FieldDecoding,
// or a codec of its own), compiled with the members reached directly: a record
// coded for every pulse costs no call through an accessor per field.

// A member of one element of an array the record holds (Sect(3).IntTod:
// member IntTod of element 3 of Sect).
template <class Array, class Rec, class T, class Elem>
struct ElementMember {
    Array Rec::*array;
    std::size_t index;
    T Elem::*member;
};
template <class Array, class Rec, class T, class Elem>
constexpr ElementMember<Array, Rec, T, Elem> elementMember(Array Rec::*array, std::size_t index, T Elem::*member) {
    return {array, index, member};
}
template <class T>
struct IsElementMember : std::false_type {};
template <class Array, class Rec, class T, class Elem>
struct IsElementMember<ElementMember<Array, Rec, T, Elem>> : std::true_type {};

// The member `get` hands out of the record r.
template <class Get, class Rec>
decltype(auto) fieldOf(const Get& get, Rec& r) {
    if constexpr (std::is_member_object_pointer_v<Get>)
        return (r.*get);
    else if constexpr (IsElementMember<Get>::value)
        return ((r.*get.array)[get.index].*get.member);
    else
        return get(r);
}

// A field's name: a name, or a name and its index ("BestTime", 3: "BestTime(3)").
struct FieldName {
    const char* name;
    int index = -1;
    constexpr FieldName(const char* n) : name(n) {}  // NOLINT: names are written as plain strings
    constexpr FieldName(const char* n, int k) : name(n), index(k) {}
};

// The FieldTable of a record made from its layout function.
template <class Rec>
class FieldTableBuilder {
public:
    explicit FieldTableBuilder(FieldTable<Rec>& t) : t_(t) {}

    void group(const char* prefix = nullptr, int index = -1) {
        prefix_ = prefix ? std::string(prefix) + suffix(index) + "." : std::string();
    }
    template <class Get>
    void text(FieldName n, int offset, int width, Get get, unsigned uses = 0) {
        t_.push_back(
            textField<Rec>(nameOf(n), offset, width, [get](Rec& r) -> std::string& { return fieldOf(get, r); }));
        t_.back().uses = uses;
        if constexpr (std::is_same_v<Get, std::string Rec::*>) t_.back().member = get;
    }
    template <class Get>
    void int16(FieldName n, int offset, Get get) {
        t_.push_back(int16Field<Rec>(nameOf(n), offset, [get](Rec& r) -> std::int16_t& { return fieldOf(get, r); }));
    }
    template <class Get>
    void dbl(FieldName n, int offset, Get get) {
        t_.push_back(doubleField<Rec>(nameOf(n), offset, [get](Rec& r) -> double& { return fieldOf(get, r); }));
    }

private:
    static std::string suffix(int index) { return index >= 0 ? "(" + std::to_string(index) + ")" : std::string(); }
    std::string nameOf(FieldName n) const { return prefix_ + n.name + suffix(n.index); }
    FieldTable<Rec>& t_;
    std::string prefix_;
};

// Writes every field a layout function names from `rec` over `bytes`, as
// encodeFields does with the table made from it.
template <class Rec>
struct FieldEncoding {
    const Rec& rec;
    std::uint8_t* bytes;
    void group(const char* = nullptr, int = -1) {}
    template <class Get>
    void text(FieldName, int offset, int width, Get get, unsigned = 0) {
        const std::string& v = fieldOf(get, rec);
        // A text of its field's width in plain ASCII (as record values hold
        // them) is its bytes as they are.
        if (v.size() == static_cast<std::size_t>(width) && rec::isAscii(v.data(), v.size()))
            std::memcpy(bytes + offset, v.data(), v.size());
        else
            rec::putText(bytes, offset, width, v);
    }
    template <class Get>
    void int16(FieldName, int offset, Get get) {
        rec::putInt16(bytes, offset, fieldOf(get, rec));
    }
    template <class Get>
    void dbl(FieldName, int offset, Get get) {
        rec::putDouble(bytes, offset, fieldOf(get, rec));
    }
};

// Reads every field a layout function names from `bytes` into `rec`, as
// decodeFields does with the table made from it.
template <class Rec>
struct FieldDecoding {
    Rec& rec;
    const std::uint8_t* bytes;
    void group(const char* = nullptr, int = -1) {}
    template <class Get>
    void text(FieldName, int offset, int width, Get get, unsigned = 0) {
        rec::getTextInto(fieldOf(get, rec), bytes, offset, width);
    }
    template <class Get>
    void int16(FieldName, int offset, Get get) {
        fieldOf(get, rec) = rec::getInt16(bytes, offset);
    }
    template <class Get>
    void dbl(FieldName, int offset, Get get) {
        fieldOf(get, rec) = rec::getDouble(bytes, offset);
    }
};

}  // namespace vexal
