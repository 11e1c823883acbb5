#include "skicross/ladder_file.h"

#include <algorithm>
#include <cstring>

#include "common/cp1252.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "racefiles/record_io.h"

namespace vexal {

namespace {

// A field: its first column (1-based) and width.
struct Field {
    int column;
    int width;
    bool right;
};
constexpr Field kRank{1, 2, true}, kBib{4, 3, true}, kPlace{8, 2, true}, kStat{11, 3, true}, kColour{15, 1, true},
    kFinal{17, 3, true}, kStartSlot{21, 8, true}, kHeatSlot{30, 8, true}, kNextSlot{39, 8, true}, kName{1, 40, false},
    kNation{42, 12, false}, kDivision{55, 2, true}, kText{1, 55, false};

void put(std::array<std::uint8_t, kLadderRecordSize>& out, const Field& f, const std::string& utf8) {
    const std::string bytes = utf8ToCp1252(utf8);
    const std::string t = f.right ? rightIn(bytes, f.width) : leftIn(bytes, f.width);
    std::memcpy(out.data() + f.column - 1, t.data(), static_cast<std::size_t>(f.width));
}

std::string get(const std::uint8_t* bytes, int column, int width) {
    std::string t(reinterpret_cast<const char*>(bytes) + column - 1, static_cast<std::size_t>(width));
    std::replace(t.begin(), t.end(), '\0', ' ');
    return cp1252ToUtf8(t);
}

}  // namespace

std::string rightIn(const std::string& text, int width) {
    std::string t = TrimStr(text);
    if (static_cast<int>(t.size()) < width) t.insert(0, static_cast<std::size_t>(width) - t.size(), ' ');
    return t.substr(t.size() - static_cast<std::size_t>(width));
}

std::string leftIn(const std::string& text, int width) {
    std::string t = TrimStr(text);
    t.resize(static_cast<std::size_t>(width), ' ');
    return t;
}

int ladderRecordNo(int heat, int position) {
    if (heat == kLadderInfoHeat) return position >= 1 ? 100 + position : 0;
    if (heat == kLadderTextHeat) return position >= 1 ? 200 + position : 0;
    if (heat < 1 || heat > kLadderHeats || position < 1 || position > kSlotsPerHeat) return 0;
    return (heat - 1) * kSlotsPerHeat + position;
}

LadderRecordKind ladderRecordKind(int n) {
    if (n >= 1 && n <= 96) return LadderRecordKind::Slot;
    if (n >= 101 && n <= 199) return LadderRecordKind::Info;
    if (n >= 201 && n <= 214) return LadderRecordKind::Text;
    return LadderRecordKind::None;
}

std::array<std::uint8_t, kLadderRecordSize> encodeLadderRecord(LadderRecordKind kind, const LadderRecord& r) {
    std::array<std::uint8_t, kLadderRecordSize> out;
    out.fill(' ');
    switch (kind) {
        case LadderRecordKind::Slot:
            put(out, kRank, r.Rank);
            put(out, kBib, r.Bib);
            put(out, kPlace, r.Place);
            put(out, kStat, r.Stat);
            put(out, kColour, r.Colour);
            put(out, kFinal, r.FinalPlace);
            put(out, kStartSlot, r.StartSlot);
            put(out, kHeatSlot, r.HeatSlot);
            put(out, kNextSlot, r.NextSlot);
            break;
        case LadderRecordKind::Info:
            put(out, kName, r.Name);
            put(out, kNation, r.Nation);
            put(out, kDivision, r.Division);
            break;
        case LadderRecordKind::Text:
            put(out, kText, r.Text);
            break;
        case LadderRecordKind::None:
            break;
    }
    return out;
}

LadderRecord decodeLadderRecord(LadderRecordKind kind, const std::uint8_t* b) {
    LadderRecord r;
    switch (kind) {
        case LadderRecordKind::Slot:
            r.Rank = get(b, 1, 2);
            r.Bib = get(b, 4, 3);
            r.Place = get(b, 8, 2);
            r.Stat = TrimStr(get(b, 11, 3));
            r.Colour = TrimStr(get(b, 15, 1));
            r.FinalPlace = TrimStr(get(b, 17, 3));
            r.StartSlot = TrimStr(get(b, 21, 8));
            r.HeatSlot = TrimStr(get(b, 30, 8));
            r.NextSlot = TrimStr(get(b, 39, 8));
            break;
        case LadderRecordKind::Info:
            r.Name = TrimStr(get(b, 1, 40));
            r.Nation = TrimStr(get(b, 42, 12));
            r.Division = TrimStr(get(b, 54, 3));
            break;
        case LadderRecordKind::Text:
            r.Text = TrimStr(get(b, 1, 55));
            break;
        case LadderRecordKind::None:
            break;
    }
    return r;
}

FileResult<LadderRecord> ReadLadderRecord(const std::string& path, int heat, int position) {
    const int n = ladderRecordNo(heat, position);
    const LadderRecordKind kind = ladderRecordKind(n);
    if (kind == LadderRecordKind::None) return LadderRecord{};
    auto f = fileio::BinaryFile::open(path, false, false);
    if (!f) return f.status();
    std::array<std::uint8_t, kLadderRecordSize> buf{};
    auto got = f->readAt(static_cast<long long>(n - 1) * kLadderRecordSize, buf.data(), buf.size());
    if (!got) return got.status();
    if (*got < buf.size()) std::fill(buf.begin() + static_cast<std::ptrdiff_t>(*got), buf.end(), 0);
    f->close();
    LadderRecord r = decodeLadderRecord(kind, buf.data());
    if (kind == LadderRecordKind::Info) r.Rank = rightIn(std::to_string(position), 3);
    return r;
}

FileStatus WriteLadderRecord(const std::string& path, int heat, int position, const LadderRecord& r) {
    const int n = ladderRecordNo(heat, position);
    LadderRecordKind kind = ladderRecordKind(n);
    if (kind == LadderRecordKind::Text && n > 210) kind = LadderRecordKind::None;
    if (kind == LadderRecordKind::None) return FileStatus::failure(kNoSuchLadderRecord);
    auto f = fileio::BinaryFile::open(path, true);
    if (!f) return f.status();
    const auto bytes = encodeLadderRecord(kind, r);
    // A record written past the end leaves the records before it blank.
    auto size = f->size();
    if (!size) return size.status();
    const long long at = static_cast<long long>(n - 1) * kLadderRecordSize;
    if (*size < at) {
        std::vector<std::uint8_t> gap(static_cast<std::size_t>(at - *size), 0);
        if (FileStatus st = f->writeAt(*size, gap.data(), gap.size()); !st) return st;
    }
    if (FileStatus st = f->writeAt(at, bytes.data(), bytes.size()); !st) return st;
    return f->close();
}

int ladderFieldSize(const std::string& ladderPath) {
    std::string drive, folder;
    const std::string base = TextBeforeDot(SplitPath(ladderPath, drive, folder));
    if (base.size() < 3) return 0;
    const std::string digits = base.substr(base.size() - 2);
    for (int n : {8, 16, 24, 32, 48})
        if (digits == (n < 10 ? "0" : "") + std::to_string(n)) return n;
    return 0;
}

char ladderGender(const std::string& ladderPath) {
    std::string drive, folder;
    const std::string base = TextBeforeDot(SplitPath(ladderPath, drive, folder));
    return base.size() >= 3 ? base[base.size() - 3] : ' ';
}

int RacersPerHeat(int fieldSize) {
    return fieldSize == 24 || fieldSize == 48 ? 6 : 4;
}

}  // namespace vexal
