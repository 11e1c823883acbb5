/*
 * Translates the sibling product's fixed-length racer records to numbered text fields and back,
 * and builds a sorted bib index from them. One table, skelFields(), gives each field's place and
 * form; SkelRacerToFields and FieldsToSkelRacer both walk it, so reading and writing agree on the
 * layout. LoadSkelRaceFile sends each live record through both in turn and replaces the file only
 * when some byte changed. FindBibInList then searches its index by halves, which relies on the
 * sort made there.
 */
#include "exchange/skel_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/cp1252.h"
#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "exchange/sibling_paths.h"

namespace vexal {

namespace {

// How a field is stored: text set left or right in its bytes, a float, a float where -1 stands for
// blank, or the version marker.
enum class Kind { Left, Right, Single, MinusSingle, Marker };

struct SkelField {
    int no;
    int offset;
    int bytes;
    Kind kind;
    int width = 0;  // STRNUM width and decimals of a number's text
    int decimals = 0;
};

// The fields adjoin without gaps, up to 237 + 4 = 241, where CR LF begins. Changing one size
// therefore moves all that follow, along with the offsets 237 and 241 written out in other
// functions.
const std::vector<SkelField>& skelFields() {
    static const std::vector<SkelField> fields = [] {
        std::vector<SkelField> f = {
            {1, 0, 40, Kind::Left},           {2, 40, 7, Kind::Right},         {3, 47, 5, Kind::Right},
            {4, 52, 7, Kind::Left},           {5, 59, 3, Kind::Right},         {6, 62, 3, Kind::Right},
            {7, 65, 3, Kind::Right},          {8, 68, 3, Kind::Left},          {9, 71, 2, Kind::Left},
            {10, 73, 4, Kind::Single, 3, 2},  {11, 77, 4, Kind::Single, 4, 2}, {12, 81, 3, Kind::Left},
            {13, 84, 3, Kind::Left},          {14, 87, 3, Kind::Right},        {15, 90, 4, Kind::Single, 3, 2},
            {16, 94, 4, Kind::Single, 3, 2},  {17, 98, 4, Kind::Single, 3, 2}, {18, 102, 4, Kind::Single, 3, 2},
            {19, 106, 4, Kind::Left},         {20, 110, 5, Kind::Left},        {21, 115, 1, Kind::Left},
            {22, 116, 4, Kind::Single, 3, 2}, {23, 120, 4, Kind::Right},       {24, 124, 8, Kind::Right},
            {25, 132, 8, Kind::Right},        {26, 140, 8, Kind::Right},
        };
        for (int k = 0; k < 7; ++k) f.push_back({27 + k, 148 + 4 * k, 4, Kind::MinusSingle, -4, 2});
        std::vector<SkelField> rest = {
            {34, 176, 10, Kind::Left},        {35, 186, 10, Kind::Left},        {36, 196, 3, Kind::Left},
            {37, 199, 4, Kind::Single, 2, 7}, {38, 203, 4, Kind::Single, 3, 2}, {39, 207, 4, Kind::Single, 3, 2},
            {40, 211, 7, Kind::Left},         {41, 218, 7, Kind::Left},         {42, 225, 3, Kind::Left},
            {43, 228, 3, Kind::Left},         {44, 231, 3, Kind::Left},         {45, 234, 3, Kind::Left},
            {46, 237, 4, Kind::Marker, 3, 2},
        };
        f.insert(f.end(), rest.begin(), rest.end());
        return f;
    }();
    return fields;
}

void putSingle(std::string& record, int offset, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void putText(std::string& record, const SkelField& f, const std::string& text) {
    std::string fitted;
    int len = textLength(text);
    if (f.kind == Kind::Right && len < f.bytes)
        fitted = std::string(f.bytes - len, ' ') + text;
    else
        fitted = PutField("", text, 1, f.bytes);
    // The new text has to be exactly f.bytes long, since any other length would shift every later
    // field and the CR LF.
    record.replace(f.offset, f.bytes, singleByteText(fitted, static_cast<std::size_t>(f.bytes)));
}

bool isZero(const std::string& text) {
    return LeadingNumber(text) == 0;
}

// Only an ordinary file is read (a FIFO or a device is refused at once).
std::string readAll(const std::string& path, bool& ok) {
    std::string bytes, why;
    ok = guarded::readWhole(path, guarded::kMaxReadBytes, bytes, why);
    return bytes;
}

}  // namespace

SkelVersion skelFileVersion(const std::string& bytes) {
    if (bytes.size() >= static_cast<size_t>(SkelRecordSize) && bytes.compare(241, 2, "\r\n") == 0)
        return SkelVersion::Current;
    if (bytes.size() >= static_cast<size_t>(SkelRecordOldSize) && bytes.compare(163, 2, "\r\n") == 0 &&
        skelSingle(bytes, 159) == 6.7f)
        return SkelVersion::Old;
    return SkelVersion::Unknown;
}

// Blanks are added before the conversion, so width counts record bytes; the UTF-8 result can be
// longer when it holds accented letters.
std::string skelText(const std::string& record, int offset, int width) {
    if (offset >= static_cast<int>(record.size())) return std::string(width, ' ');
    std::string bytes = record.substr(offset, width);
    bytes.append(width - bytes.size(), ' ');
    return cp1252ToUtf8(bytes);
}

float skelSingle(const std::string& record, int offset) {
    if (offset + 4 > static_cast<int>(record.size())) return 0;
    std::uint32_t bits = 0;
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // higher bits.
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(record[offset + i])) << (8 * i);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

std::string skelNumberText(double value, int width, int decimals) {
    const std::string fitted = STRNUM(value, width, decimals);
    if (width <= 0) return fitted;
    const std::string whole = STRNUM(value, -width, decimals);
    // Both texts are read back as numbers: when they differ, the fitted one has lost digits and
    // the wide one is returned.
    return LeadingNumber(fitted) == LeadingNumber(whole) ? fitted : whole;
}

SkelFields SkelRacerToFields(const std::string& record) {
    SkelFields f;
    const float marker = skelSingle(record, 237);
    for (const SkelField& d : skelFields()) {
        switch (d.kind) {
            case Kind::Left:
            case Kind::Right:
                f[d.no] = skelText(record, d.offset, d.bytes);
                break;
            case Kind::Single:
            case Kind::Marker:
                f[d.no] = skelNumberText(skelSingle(record, d.offset), d.width, d.decimals);
                break;
            case Kind::MinusSingle: {
                float v = skelSingle(record, d.offset);
                // Without a marker a stored 0 counts as no value and is shown as seven blanks.
                // With a marker 0 is a real number and only -1 is blank.
                if (marker == 0 && v == 0) v = -1;
                f[d.no] = v == -1 ? std::string(7, ' ') : skelNumberText(v, d.width, d.decimals);
                break;
            }
        }
    }
    // With the padding gone the name can be compared directly with SkelDeletedName, as
    // LoadSkelRaceFile does.
    std::string name = f[1];
    while (!name.empty() && name.back() == ' ') name.pop_back();
    f[1] = name;
    f[19] = BirthYearField(f);
    const std::string blank3(3, ' ');
    // Field 17 is blanked on the strength of field 15 alone, and field 18 on that of 16. A text in
    // field 12 keeps all these zeros; one in field 13 keeps those of 16, 18 and 10.
    if (f[12] == blank3 && isZero(f[15])) f[15] = f[17] = std::string(6, ' ');
    if (f[12] == blank3 && f[13] == blank3 && isZero(f[16])) f[16] = f[18] = std::string(6, ' ');
    if (f[12] == blank3 && f[13] == blank3 && isZero(f[10])) f[10] = std::string(6, ' ');
    return f;
}

// A year holding an asterisk counts as missing. With field 19 blank and "87" in field 9 the result
// is "1987".
std::string BirthYearField(const SkelFields& fields) {
    std::string year = TrimStr(fields[19]);
    if (!year.empty() && year.find('*') == std::string::npos) return year;
    if (TrimStr(fields[9]).empty()) return {};
    return TrimStr("19" + fields[9]);
}

std::string FieldsToSkelRacer(SkelFields& fields) {
    std::string record(SkelRecordSize, ' ');
    for (const SkelField& d : skelFields()) {
        switch (d.kind) {
            case Kind::Left:
            case Kind::Right:
                putText(record, d, fields[d.no]);
                break;
            case Kind::MinusSingle:
                // Under the marker written below, -1 reads back as blank, whereas a 0 would come
                // back as a number.
                if (TrimStr(fields[d.no]).empty()) fields[d.no] = "-001.00";
                putSingle(record, d.offset, static_cast<float>(LeadingNumber(fields[d.no])));
                break;
            case Kind::Single:
                putSingle(record, d.offset, static_cast<float>(LeadingNumber(fields[d.no])));
                break;
            case Kind::Marker:
                // The text of field 46 is not consulted, so every record written carries this
                // marker and its zeros count as real on the next reading.
                putSingle(record, d.offset, 6.6f);
                break;
        }
    }
    record[241] = '\r';
    record[242] = '\n';
    return record;
}

int ReadSkelHdr(const std::string& path, std::string& record) {
    if (FileExists(path) != 1) return 0;
    std::string why;
    std::FILE* in = guarded::openStream(path, guarded::OpenFor::Read, why);
    if (!in) return 0;
    std::string bytes(SkelRecordSize, ' ');
    const std::size_t got = std::fread(bytes.data(), 1, SkelRecordSize, in);
    std::fclose(in);
    // A short file reads as much as it holds, the rest blank.
    if (got == 0) return 0;
    record = bytes;
    return SkelRecordSize;
}

FileResult<std::vector<std::string>> ReadSkelRecords(const std::string& path) {
    using Result = FileResult<std::vector<std::string>>;
    bool ok = false;
    const std::string bytes = readAll(path, ok);
    if (!ok) return Result::failure("The race file \"" + path + "\" cannot be read.");
    if (bytes.empty()) return Result::failure("The race file \"" + path + "\" holds no racers.");
    const size_t size = SkelRecordSize;
    bool whole = bytes.size() % size == 0;
    // The size test comes first, so each compare stays inside the bytes: a file of 486 bytes is
    // checked at 241 and 484.
    for (size_t at = 0; whole && at < bytes.size(); at += size) whole = bytes.compare(at + size - 2, 2, "\r\n") == 0;
    if (!whole)
        return Result::failure("The race file \"" + path + "\" is not a race file of " + std::to_string(size) +
                               "-byte records: it is cut short or garbled.");
    std::vector<std::string> records;
    records.reserve(bytes.size() / size);
    for (size_t at = 0; at < bytes.size(); at += size) records.push_back(bytes.substr(at, size));
    return records;
}

FileResult<SkelIndex> LoadSkelRaceFile(const std::string& path) {
    bool ok = false;
    std::string bytes = readAll(path, ok);
    if (!ok) return FileResult<SkelIndex>::failure("The race file \"" + path + "\" cannot be read.");
    SkelIndex index;
    // Rounded, not cut: 400 bytes give 1.65 and so a count of 2, although the loop stops after one
    // whole record.
    index.SkelRecCount = static_cast<int>(std::lround(static_cast<double>(bytes.size()) / SkelRecordSize));
    std::string rewritten = bytes;
    for (int i = 1; i <= index.SkelRecCount; ++i) {
        const size_t at = static_cast<size_t>(i - 1) * SkelRecordSize;
        if (at + SkelRecordSize > bytes.size()) break;  // a short last record is no racer
        std::string record = bytes.substr(at, SkelRecordSize);
        SkelFields f = SkelRacerToFields(record);
        // A deleted record is neither indexed nor normalised, yet it uses up its number, so
        // recordNo stays the place in the file.
        if (f[1] == SkelDeletedName) continue;
        index.entries.push_back({f[5], static_cast<float>(LeadingNumber(f[5])), i});
        f[17] = f[15];
        f[18] = f[16];
        rewritten.replace(at, SkelRecordSize, FieldsToSkelRacer(f));
    }
    // Equal bibs keep their file order.
    std::stable_sort(index.entries.begin(), index.entries.end(),
                     [](const SkelIndexEntry& a, const SkelIndexEntry& b) { return a.key < b.key; });
    // A failed write fails the whole load, so the caller gets no index for a file that was not
    // normalised.
    if (rewritten != bytes) {
        if (FileStatus st = replaceFileBytes(path, rewritten); !st) return FileResult<SkelIndex>::failure(st.message());
    }
    return index;
}

// Finds the lowest position with the value, so a bib entered twice yields its first record. With
// bibs 3, 7, 7, 12 and 7 wanted, hi falls to 2 and then 1, the 3 is passed, and 1 is returned.
int FindBibInList(const SkelIndex& index, const std::string& bibText) {
    const long wanted = std::lround(LeadingNumber(bibText));
    size_t lo = 0, hi = index.entries.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        long value = std::lround(LeadingNumber(index.entries[mid].bibText));
        if (value < wanted)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < index.entries.size() && std::lround(LeadingNumber(index.entries[lo].bibText)) == wanted)
        return static_cast<int>(lo);
    return -1;
}

}  // namespace vexal
