#pragma once
// Sibling race files written byte by byte for the tests.

#include <cstdint>
#include <cstring>
#include <string>

#include "common/cp1252.h"
#include "common/text_routines.h"

namespace vexal::test {

// A text laid into a record at offset: left-set, or right-set in width.
inline void putText(std::string& record, int offset, int width, const std::string& text, bool right = false) {
    std::string t = singleByteText(text);
    std::string fitted = right && static_cast<int>(t.size()) < width ? std::string(width - t.size(), ' ') + t : t;
    fitted.resize(width, ' ');
    record.replace(offset, width, fitted);
}

inline void putFloat(std::string& record, int offset, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

struct SkelRacer {
    std::string name{}, card{}, club{}, bib{}, cat{}, birthYY{}, birthYear{}, team{}, cls{};
    float factor = 1.0f;
    std::string stat1{}, stat2{};
    float run1 = 0, run2 = 0;
};

// A 243-byte record of the current version, as the sibling product writes it.
inline std::string currentRecord(const SkelRacer& r, float marker = 6.6f) {
    std::string rec(243, ' ');
    putText(rec, 0, 40, r.name);
    putText(rec, 40, 7, r.card, true);
    putText(rec, 47, 5, r.club, true);
    putText(rec, 59, 3, r.bib, true);
    putText(rec, 68, 3, r.cat);
    putText(rec, 71, 2, r.birthYY);
    for (int off : {73, 77, 116, 203, 207}) putFloat(rec, off, 0);
    putText(rec, 81, 3, r.stat1);
    putText(rec, 84, 3, r.stat2);
    putFloat(rec, 90, r.run1);
    putFloat(rec, 94, r.run2);
    putFloat(rec, 98, r.run1 + 1);  // timed runs that differ from the counted ones
    putFloat(rec, 102, r.run2 + 1);
    putText(rec, 106, 4, r.birthYear);
    putText(rec, 110, 5, r.team);
    // Fields 27..33: -1 for no value; an older writer (marker 0) left 0.
    for (int k = 0; k < 7; ++k) putFloat(rec, 148 + 4 * k, marker == 0 ? 0.0f : -1.0f);
    putText(rec, 186, 10, r.cls);
    putFloat(rec, 199, r.factor);
    putFloat(rec, 237, marker);
    rec[241] = '\r';
    rec[242] = '\n';
    return rec;
}

// A 165-byte record of version 6.7.
inline std::string oldRecord(const SkelRacer& r, float versionMark = 6.7f) {
    std::string rec(165, ' ');
    putText(rec, 0, 40, r.name);
    putText(rec, 40, 7, r.card, true);
    putText(rec, 47, 5, r.club, true);
    putText(rec, 59, 3, r.bib, true);
    putText(rec, 68, 2, r.cat);
    putText(rec, 105, 4, r.birthYear);
    putText(rec, 109, 5, r.team);
    putFloat(rec, 159, versionMark);
    rec[163] = '\r';
    rec[164] = '\n';
    return rec;
}

}  // namespace vexal::test
