/*
 * Reads, writes and checks the ladder file and works out which first-round slot each seed gets.
 * Reading and writing both turn a heat and position into a record number, whose range decides
 * which columns apply, and both move one 56-byte record per call. No file stays open and no state
 * is kept between calls. The column positions are written out separately in the reader, the writer
 * and the fault check, so a layout change must be made in all three. The seeding functions touch
 * no file; they only turn ranks into slot ids.
 */
#include "skicross/ladder_file.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "common/cp1252.h"
#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "racefiles/record_io.h"

namespace vexal {

namespace {

// Columns count from 1 and in file bytes. The field is cut out before it is converted to UTF-8,
// because an accented letter is one byte in the file but several in memory.
std::string fieldAt(const std::string& bytes, int column, int width) {
    return cp1252ToUtf8(std::string_view(bytes).substr(static_cast<size_t>(column - 1), static_cast<size_t>(width)));
}

std::string trimmed(const std::string& s) {
    return TrimStr(s);
}

// Replaces exactly as many bytes as it inserts, so the record keeps its 56 bytes as long as the
// field ends inside it.
void overlay(std::string& bytes, int column, const std::string& fieldBytes) {
    bytes.replace(static_cast<size_t>(column - 1), fieldBytes.size(), fieldBytes);
}

std::string lastChars(const std::string& s, size_t n) {
    return s.size() <= n ? s : s.substr(s.size() - n);
}

}  // namespace

// Each heat takes six records even when only four race: heat 2 position 3 is record 9, and heat 16
// position 6 is record 96. Position is not checked here, so heat 1 position 7 would give record 7,
// which belongs to heat 2 position 1.
int ladderRecordNumber(int heat, int position) {
    if (heat == LadderInfoHeat) return 100 + position;
    if (heat == LadderTextHeat) return 200 + position;
    return (heat - 1) * 6 + position;
}

std::string rightAligned(std::string_view value, int width) {
    std::string v = singleByteText(TrimStr(value));
    if (static_cast<int>(v.size()) < width) v.insert(0, static_cast<size_t>(width) - v.size(), ' ');
    return cp1252ToUtf8(lastChars(v, static_cast<size_t>(width)));
}

// Unlike rightAligned, a value that is too long keeps its beginning. The resize pads a short one
// with blanks.
std::string leftAligned(std::string_view value, int width) {
    std::string v = singleByteText(TrimStr(value), static_cast<size_t>(width));
    v.resize(static_cast<size_t>(width), ' ');
    return cp1252ToUtf8(v);
}

// The fields of a never-written slot are not empty strings but runs of NUL characters, so a test
// for blank has to drop them first.
std::string stripNul(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '\0') out += c;
    return out;
}

bool ReadLadderRecord(const std::string& path, int heat, int position, LadderRecord& rec) {
    const int n = ladderRecordNumber(heat, position);
    const bool slot = n >= 1 && n <= 96;
    const bool info = n >= 101 && n <= 199;
    const bool text = n >= 201 && n <= 214;
    if (!slot && !info && !text) return false;

    // Starts as all NUL, so a missing file needs no branch of its own: the buffer is decoded as a
    // record never written.
    std::string bytes(LadderRecordLen, '\0');
    // A FIFO or a device is refused at once, never waited on.
    std::string why;
    if (std::FILE* in = guarded::openStream(path, guarded::OpenFor::Read, why)) {
        std::size_t got = 0;
        if (std::fseek(in, static_cast<long>(n - 1) * LadderRecordLen, SEEK_SET) == 0)
            got = std::fread(bytes.data(), 1, LadderRecordLen, in);
        // Reaching the end of the file also gives a short count but is no error, so only ferror
        // separates a failed read from an unwritten record.
        const bool failed = std::ferror(in) != 0;
        std::fclose(in);
        if (failed) throw std::runtime_error("Ladder file " + path + " cannot be read");
        // A record past the end of the file was never written: NUL characters.
        std::fill(bytes.begin() + static_cast<long>(got), bytes.end(), '\0');
    } else if (std::error_code ec; std::filesystem::exists(std::filesystem::path(fileSystemPath(path)), ec)) {
        throw std::runtime_error("Ladder file " + path + " cannot be read: " + why);
    }

    if (slot) {
        rec.Rank = fieldAt(bytes, 1, 2);
        rec.Bib = fieldAt(bytes, 4, 3);
        rec.Place = fieldAt(bytes, 8, 2);
        rec.Stat = trimmed(fieldAt(bytes, 11, 3));
        rec.Colour = trimmed(fieldAt(bytes, 15, 1));
        rec.FinalPlace = trimmed(fieldAt(bytes, 17, 3));
        rec.StartSlot = trimmed(fieldAt(bytes, 21, 8));
        rec.HeatSlot = trimmed(fieldAt(bytes, 30, 8));
        rec.NextSlot = trimmed(fieldAt(bytes, 39, 8));
        rec.Name.clear();
        rec.Nation.clear();
        rec.Division.clear();
        rec.Text.clear();
    } else if (info) {
        rec.Rank = rightAligned(std::to_string(position), 3);
        rec.Bib.clear();
        rec.Place.clear();
        rec.Stat.clear();
        rec.Colour.clear();
        rec.FinalPlace.clear();
        rec.StartSlot.clear();
        rec.HeatSlot.clear();
        rec.NextSlot.clear();
        rec.Name = trimmed(fieldAt(bytes, 1, 40));
        rec.Nation = trimmed(fieldAt(bytes, 42, 12));
        rec.Division = trimmed(fieldAt(bytes, 54, 3));
        rec.Text.clear();
    } else {
        rec.Text = trimmed(fieldAt(bytes, 1, 55));
    }
    return true;
}

// Faults in the content come back as text, while trouble reaching the file throws. The size is
// checked before the buffer is allocated, which keeps it to 214 * 56 = 11984 bytes.
std::string LadderFileFault(const std::string& path) {
    constexpr std::uintmax_t lastRecord = 214;
    const std::filesystem::path fsPath(fileSystemPath(path));
    if (const std::string why = guarded::whyNotReadable(path, UINT64_MAX); !why.empty())
        throw std::runtime_error("Ladder file " + path + " cannot be read: " + why);
    std::error_code ec;
    const auto size = std::filesystem::file_size(fsPath, ec);
    if (ec) throw std::runtime_error("Ladder file " + path + " cannot be read");
    if (size == 0 || size % LadderRecordLen != 0)
        return "its length (" + std::to_string(size) + " bytes) is no whole number of ladder records";
    if (size / LadderRecordLen > lastRecord)
        return "it holds " + std::to_string(size / LadderRecordLen) + " records, a ladder " +
               std::to_string(lastRecord) + " at most";
    std::ifstream in(fsPath, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)))
        throw std::runtime_error("Ladder file " + path + " cannot be read");
    const std::size_t records = bytes.size() / LadderRecordLen;
    bool slotSeen = false;
    for (std::size_t n = 1; n <= records; ++n) {
        const std::string rec = bytes.substr((n - 1) * LadderRecordLen, LadderRecordLen);
        const std::string where = "record " + std::to_string(n);
        // Applies to names and text lines too. Bytes from 0x80 up pass, since they can be
        // Windows-1252 letters, while line breaks and tabs are refused.
        for (char c : rec) {
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x20 && u != 0) || u == 0x7F) return where + " holds a character that is no text";
        }
        // An all-NUL slot was never written, so it is neither checked nor counted as a heat slot.
        // A slot of blanks does count.
        if (n > 96 || rec.find_first_not_of('\0') == std::string::npos) continue;
        slotSeen = true;
        // A blank field passes because nothing is left to fail the digit test. A sign or a decimal
        // point fails it.
        auto numberOrBlank = [&](int column, int width, bool rank) {
            const std::string v =
                TrimStr(stripNul(rec.substr(static_cast<size_t>(column - 1), static_cast<size_t>(width))));
            if (rank && v.find('?') != std::string::npos) return true;
            return v.find_first_not_of("0123456789") == std::string::npos;
        };
        if (!numberOrBlank(1, 2, true)) return where + ": the rank is no number";
        if (!numberOrBlank(4, 3, false)) return where + ": the bib is no number";
        if (!numberOrBlank(8, 2, false)) return where + ": the place is no number";
        if (!numberOrBlank(15, 1, false)) return where + ": the colour is no number";
    }
    if (!slotSeen) return "it holds no heat slot";
    return {};
}

FileStatus WriteLadderRecord(const std::string& path, int heat, int position, const LadderRecord& rec) {
    const int n = ladderRecordNumber(heat, position);
    // Blanks, not NUL, fill the gaps between fields, so a written record with empty fields still
    // differs from one never written.
    std::string bytes(LadderRecordLen, ' ');
    auto right = [&](int column, int width, const std::string& v) {
        overlay(bytes, column, singleByteText(rightAligned(v, width)));
    };
    auto left = [&](int column, int width, const std::string& v) {
        overlay(bytes, column, singleByteText(leftAligned(v, width)));
    };
    if (n >= 1 && n <= 96) {
        right(1, 2, rec.Rank);
        right(4, 3, rec.Bib);
        right(8, 2, rec.Place);
        right(11, 3, rec.Stat);
        right(15, 1, rec.Colour);
        right(17, 3, rec.FinalPlace);
        right(21, 8, rec.StartSlot);
        right(30, 8, rec.HeatSlot);
        right(39, 8, rec.NextSlot);
    } else if (n >= 101 && n <= 199) {
        left(1, 40, rec.Name);
        left(42, 12, rec.Nation);
        right(55, 2, rec.Division);
    } else if (n >= 201 && n <= 210) {
        left(1, 55, rec.Text);
    } else {
        return FileStatus::failure(LadderWriteRefused);
    }

    // Never through a link out of the race's folder, never a FIFO or a
    // device; written with the step (the pass) that writes it.
    auto io = fileio::BinaryFile::open(path, true);
    if (!io) return FileStatus::failure("Ladder file " + path + " cannot be written: " + io.message());
    if (auto st = io->writeAt(static_cast<long long>(n - 1) * LadderRecordLen,
                              reinterpret_cast<const std::uint8_t*>(bytes.data()), LadderRecordLen);
        !st)
        return FileStatus::failure("Ladder file " + path + " cannot be written: " + st.message());
    return {};
}

namespace {
std::string nameBeforeExt(const std::string& ladderPath) {
    std::string drive, folder;
    const std::string name = SplitPath(ladderPath, drive, folder);
    return TextBeforeDot(name);
}
}  // namespace

// "Cup-M16.MLD" gives 16. Both characters are tested as digits first, so stoi cannot throw. The
// number is not compared with the known field sizes.
int ladderFieldSizeOf(const std::string& ladderPath) {
    const std::string base = nameBeforeExt(ladderPath);
    if (base.size() < 2) return 0;
    const std::string tail = base.substr(base.size() - 2);
    if (!std::isdigit(static_cast<unsigned char>(tail[0])) || !std::isdigit(static_cast<unsigned char>(tail[1])))
        return 0;
    return std::stoi(tail);
}

// Goes by place alone: "Cup-M16.MLD" gives 'M', but any other character standing there is returned
// too. 0 means only that the name is shorter than three characters.
char ladderGenderOf(const std::string& ladderPath) {
    const std::string base = nameBeforeExt(ladderPath);
    if (base.size() < 3) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(base[base.size() - 3])));
}

int RacersPerHeat(int fieldSize) {
    return fieldSize == 24 || fieldSize == 48 ? 6 : 4;
}

// ---- Seeding ----

namespace {

// Ranks in positions 1-4 of each heat of the first round.
constexpr int Serpentine32[8][4] = {{1, 16, 17, 32}, {8, 9, 24, 25},  {5, 12, 21, 28}, {4, 13, 20, 29},
                                    {3, 14, 19, 30}, {6, 11, 22, 27}, {7, 10, 23, 26}, {2, 15, 18, 31}};
constexpr int Serpentine16[4][4] = {{1, 8, 9, 16}, {4, 5, 12, 13}, {3, 6, 11, 14}, {2, 7, 10, 15}};
constexpr int Serpentine8[2][4] = {{1, 4, 5, 8}, {2, 3, 6, 7}};

// Has the same four ranks in each heat as Serpentine32, but in other positions: rank 8 is 8_02_1
// there and 8_02_4 here. The two sets therefore cannot be exchanged.
constexpr int Build32[8][4] = {{1, 16, 17, 32}, {9, 25, 24, 8},  {5, 12, 21, 28}, {4, 13, 29, 20},
                               {14, 3, 19, 30}, {6, 22, 27, 11}, {7, 10, 23, 26}, {2, 18, 15, 31}};
constexpr int Build16[4][4] = {{1, 8, 9, 16}, {4, 5, 12, 13}, {6, 11, 3, 14}, {10, 7, 2, 15}};

// Gives ids such as "4_03_2": heats in the round, heat, position. The heat needs its leading zero
// because slotHeat reads the parts at fixed places.
std::string slotId(int set, int heat, int position) {
    std::string hh = std::to_string(heat);
    if (hh.size() < 2) hh.insert(0, "0");
    return std::to_string(set) + "_" + hh + "_" + std::to_string(position);
}

// Turns the table round so that it is indexed by rank: 6 stands in heat 3, position 2 of
// Serpentine16, so slots[6] becomes "4_03_2". The caller must have made slots longer than H * 4.
template <size_t H>
void fillFrom(std::vector<std::string>& slots, const int (&table)[H][4]) {
    for (size_t h = 0; h < H; ++h)
        for (int p = 0; p < 4; ++p) slots[static_cast<size_t>(table[h][p])] = slotId(int(H), int(h) + 1, p + 1);
}

// A negative rank throws as well. Each table holds every rank from 1 to H * 4 once, so the search
// finds any rank that passes the checks.
template <size_t H>
std::string lookUp(int rank, const int (&table)[H][4]) {
    if (rank < 0 || rank > int(H) * 4) throw std::out_of_range("rank outside the seed table");
    if (rank == 0) return {};
    for (size_t h = 0; h < H; ++h)
        for (int p = 0; p < 4; ++p)
            if (table[h][p] == rank) return slotId(int(H), int(h) + 1, p + 1);
    return {};
}

}  // namespace

void SeedLadderSlots(std::vector<std::string>& slots, int count, const std::string& fieldText) {
    if (count < 1) return;
    slots.assign(static_cast<size_t>(count) + 1, std::string());
    const std::string t = TrimStr(fieldText);
    const std::string tail = t.size() >= 2 ? t.substr(t.size() - 2) : t;
    const int n = static_cast<int>(LeadingNumber(tail));
    // The fill writes the whole table whatever count is. With count 10 and a field of "16" the
    // list grows to 17 entries, and ranks 11 to 16 get slots too.
    if (static_cast<int>(slots.size()) - 1 < n) slots.resize(static_cast<size_t>(n) + 1);
    if (tail == "08")
        fillFrom(slots, Serpentine8);
    else if (tail == "16")
        fillFrom(slots, Serpentine16);
    else if (tail == "32")
        fillFrom(slots, Serpentine32);
    // With count 20 and a field of "16", ranks 17 to 20 get the marker.
    for (int r = n + 1; r <= count; ++r) slots[static_cast<size_t>(r)] = "~~~~~~~~";
}

// The text is the number of heats, not the field size SeedLadderSlots takes: "08" here means 8
// heats, a field of 32. Rank 5 with "04" gives "4_02_2". For an unknown number of heats the rank
// is not checked.
std::string LadderSeedTables(int rank, const std::string& firstRoundHeats) {
    switch (static_cast<int>(LeadingNumber(TrimStr(firstRoundHeats)))) {
        case 8:
            return lookUp(rank, Build32);
        case 4:
            return lookUp(rank, Build16);
        case 2:
            return lookUp(rank, Serpentine8);
        default:
            return {};
    }
}

}  // namespace vexal
