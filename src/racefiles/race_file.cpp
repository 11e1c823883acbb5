#include "racefiles/race_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "common/cp1252.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/time_units.h"
#include "common/written_names.h"
#include "racefiles/race_record_layouts.h"
#include "racefiles/racer_file.h"
#include "racefiles/record_io.h"
#include "racefiles/step_pass.h"

namespace vexal {

// The race file's own way to the buffers of the records it read and wrote.
struct RaceRecordBufferAccess {
    static RaceHeader& header(RaceSettings& s) { return s.recordBuffers.header_; }
    static CategoryRec& category(RaceSettings& s) { return s.recordBuffers.category_; }
    static BestTimesRec& bestTimes(RaceSettings& s) { return s.recordBuffers.bestTimes_; }
};

namespace {

using Bytes = std::vector<std::uint8_t>;
// The records of the files without a tag.
constexpr int kOldRecordSize = kReleasedRaceLayouts[0].recordSize;

std::string trim(const std::string& t) {
    std::size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    std::size_t b = t.find_last_not_of(' ');
    return t.substr(a, b - a + 1);
}

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

int recordSizeOf(RaceFileVersion v) {
    return releasedRaceLayout(v).recordSize;
}

std::string tagAt(const Bytes& b, std::size_t offset) {
    if (b.size() < offset + 4) return {};
    return std::string(reinterpret_cast<const char*>(b.data() + offset), 4);
}

// "V" and three digits: the number, else -1.
int tagNumber(const std::string& tag) {
    if (tag.size() != 4 || tag[0] != 'V') return -1;
    int n = 0;
    for (int i = 1; i < 4; ++i) {
        if (tag[static_cast<std::size_t>(i)] < '0' || tag[static_cast<std::size_t>(i)] > '9') return -1;
        n = n * 10 + (tag[static_cast<std::size_t>(i)] - '0');
    }
    return n;
}

// An unversioned race file has no tag; its header must at least look like one.
bool looksLikeUnversionedHeader(const Bytes& b) {
    if (b.size() < static_cast<std::size_t>(kOldRecordSize)) return false;
    for (int i = 0; i < 5; ++i)
        if (b[static_cast<std::size_t>(i)] < 0x20 || b[static_cast<std::size_t>(i)] == 0x7F) return false;
    int numCats = rec::getInt16(b.data(), 112);
    int curRun = rec::getInt16(b.data(), 114);
    int cur0 = rec::getInt16(b.data(), 116);
    int cur1 = rec::getInt16(b.data(), 118);
    int raceType = rec::getInt16(b.data(), 82);
    int dualType = rec::getInt16(b.data(), 84);
    if (numCats < 0 || numCats > kMaxRaceCategories) return false;
    if (cur0 < 0 || cur0 > numCats || cur1 < 0 || cur1 > numCats) return false;
    return curRun >= -1 && curRun <= 2 && raceType >= 0 && raceType <= 3 && dualType >= 0 && dualType <= 3;
}

// ---- the records of an older file --------------------------------------------

// Old record r of a file of `recSize`-byte records, or nothing past its end.
const std::uint8_t* oldRecord(const Bytes& file, int recSize, long long r) {
    long long off = (r - 1) * recSize;
    if (off + recSize > static_cast<long long>(file.size())) return nullptr;
    return file.data() + off;
}

void putRecord(Bytes& image, long long r, const std::uint8_t* bytes) {
    auto off = static_cast<std::size_t>((r - 1) * kRaceRecordSize);
    if (image.size() < off + kRaceRecordSize) image.resize(off + kRaceRecordSize, ' ');
    std::memcpy(image.data() + off, bytes, kRaceRecordSize);
}

// ---- record access of a current file ----------------------------------------

// Record r of an open current file; a record past the end of the file comes back
// as nothing (a category never saved).
FileResult<bool> readRecord(fileio::BinaryFile& f, long long r, std::uint8_t* buf) {
    auto got = f.readAt((r - 1) * kRaceRecordSize, buf, kRaceRecordSize);
    if (!got) return got.status();
    return *got == static_cast<std::size_t>(kRaceRecordSize);
}

// Writes record r; records between the end of the file and r are filled with
// blank records of their kind first, so no record of the file is ever zeros.
// size: the file's size, kept up to date here.
FileStatus writeRecord(fileio::BinaryFile& f, long long& size, long long r, const std::uint8_t* bytes) {
    long long have = size / kRaceRecordSize;
    static const CategoryRec blankCat;
    static const BestTimesRec blankBest;
    static const RaceHeader blankHeader;
    for (long long g = have + 1; g < r; ++g) {
        const std::uint8_t* fill = g == 1         ? blankHeader.raw.data()
                                   : (g % 3 == 2) ? blankCat.raw.data()
                                                  : blankBest.raw.data();
        if (auto st = f.writeAt((g - 1) * kRaceRecordSize, fill, kRaceRecordSize); !st) return st;
        size = std::max(size, g * kRaceRecordSize);
    }
    if (auto st = f.writeAt((r - 1) * kRaceRecordSize, bytes, kRaceRecordSize); !st) return st;
    size = std::max(size, r * kRaceRecordSize);
    return {};
}

}  // namespace

std::vector<std::string> spellingsOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    std::vector<std::string> found;
    if (name.empty()) return found;
    const std::string wanted = upperAscii(name);
    std::error_code ec;
    std::filesystem::directory_iterator it(
        folder.empty() ? std::filesystem::path(".") : std::filesystem::path(fileSystemPath(folder)), ec);
    if (ec) return found;
    for (const auto& entry : it) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        const std::string entryName = entry.path().filename().string();
        if (upperAscii(entryName) == wanted) found.push_back(folder + entryName);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string findFileAnyCase(const std::string& path) {
    if (path.empty()) return "";
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(fileSystemPath(path)), ec)) return path;
    const auto found = spellingsOf(path);
    return found.empty() ? std::string() : found.front();
}

std::string raceSiblingPath(const std::string& raceFilePath, const std::string& ext) {
    const std::string own = ChangeExt(raceFilePath, ext);
    const std::string existing = findFileAnyCase(own);
    return existing.empty() ? own : existing;
}

int CountChar(const std::string& ch, const std::string& text) {
    if (text.empty() || ch.empty() || utf8Length(ch) != 1) return 0;
    int n = 0;
    for (std::size_t p = text.find(ch); p != std::string::npos; p = text.find(ch, p + ch.size())) ++n;
    return n;
}

namespace {

// The version of an open race file, from its size and its first record.
FileResult<RaceFileVersion> versionOf(fileio::BinaryFile& f) {
    const std::string& path = f.path();
    auto size = f.size();
    if (!size) return size.status();
    Bytes head(static_cast<std::size_t>(std::min<long long>(*size, kRaceRecordSize)));
    auto got = f.readAt(0, head.data(), head.size());
    if (!got) return got.status();
    const long long n = *size;
    auto notWhole = [&](int recSize) {
        return FileStatus::failure("The race file " + quoted(path) + " is damaged: its size (" + std::to_string(n) +
                                   " bytes) is not a whole number of " + std::to_string(recSize) + "-byte records.");
    };
    if (n == 0) return FileStatus::failure("The race file " + quoted(path) + " is empty.");
    // The header and three records for each category a race can have: a
    // longer file is no race file, and is never read whole.
    auto capped = [&](RaceFileVersion v) -> FileResult<RaceFileVersion> {
        const long long most = static_cast<long long>(recordSizeOf(v)) * (1 + 3LL * kMaxRaceCategories);
        if (n > most)
            return FileStatus::failure("The race file " + quoted(path) + " holds " + std::to_string(n) +
                                       " bytes, more than the " + std::to_string(most) +
                                       " of a race's header and categories: it is not read.");
        return v;
    };

    // The current tag first, then each older one at its own place, oldest first.
    auto tagged = [&](const ReleasedRaceLayout& l) { return tagAt(head, static_cast<std::size_t>(l.tagAt)) == l.tag; };
    auto whole = [&](const ReleasedRaceLayout& l) -> FileResult<RaceFileVersion> {
        if (n % l.recordSize != 0) return notWhole(l.recordSize);
        return capped(l.version);
    };
    if (tagged(kReleasedRaceLayouts[kCurrentRaceLayout])) return whole(kReleasedRaceLayouts[kCurrentRaceLayout]);
    for (std::size_t i = 1; i < kCurrentRaceLayout; ++i)
        if (tagged(kReleasedRaceLayouts[i])) return whole(kReleasedRaceLayouts[i]);
    // A tag no release wrote, at a place where a released layout holds its tag.
    const int newest = tagNumber(std::string(kRaceFileVersion));
    for (int at : {kReleasedRaceLayouts[kCurrentRaceLayout].tagAt, kReleasedRaceLayouts[1].tagAt}) {
        const std::string tag = tagAt(head, static_cast<std::size_t>(at));
        int num = tagNumber(tag);
        if (num > newest)
            return FileStatus::failure("The race file " + quoted(path) + " was written by a later version (" + tag +
                                       ") of the program and cannot be opened here.");
        if (num >= 0)
            return FileStatus::failure("The race file " + quoted(path) + " carries an unknown version (" + tag +
                                       ") and cannot be opened.");
    }
    if (n % kOldRecordSize == 0 && looksLikeUnversionedHeader(head)) return capped(RaceFileVersion::Unversioned);
    return FileStatus::failure("The file " + quoted(path) + " is not a race file.");
}

}  // namespace

FileResult<RaceFileVersion> detectRaceFileVersion(const std::string& path) {
    auto f = fileio::BinaryFile::open(path, false, false);
    if (!f && fileio::nothingAt(path)) return FileStatus::failure("The race file " + quoted(path) + " does not exist.");
    if (!f) return f.status();
    return versionOf(*f);
}

namespace {
FileStatus upgradeRaceFileNow(const std::string& path, std::string& backup) {
    auto version = detectRaceFileVersion(path);
    if (!version) return version.status();
    const RaceFileVersion v = *version;
    if (v == kCurrentRaceVersion) return {};
    const int oldSize = recordSizeOf(v);
    auto file = fileio::readWholeFile(path, static_cast<std::uint64_t>(oldSize) * (1 + 3ull * kMaxRaceCategories));
    if (!file) return file.status();
    const Bytes& old = *file;

    RaceHeader hdr = upgradeRaceHeader({v, old.data()});
    // A header the program cannot have written is refused before anything
    // is copied or converted: the file stays as it is.
    if (const std::string fault = raceHeaderFault(hdr); !fault.empty())
        return FileStatus::failure("The race file " + quoted(path) + " is damaged: its " + fault +
                                   ". It is left as it is.");
    const int numCats = hdr.NumCats;

    // Each category's records are taken through the steps from the layout
    // their file's version holds (race_record_layouts.h); those of a file
    // whose best-time records are of another layout are all laid out anew,
    // every old record read before the new ones are written (a file of
    // shorter records overlaps them). Records of the current layouts are
    // kept as stored.
    const auto place = static_cast<std::size_t>(v);
    const int bestLayout = racerecords::bestTimesLayoutOf(place);
    const int currentBest = static_cast<int>(racerecords::kReleasedBestTimesLayouts.size()) - 1;
    const int currentCategory = static_cast<int>(racerecords::kReleasedCategoryLayouts.size()) - 1;
    auto categoryLayout = [&](const std::uint8_t* bytes) {
        return bytes ? racerecords::categoryLayoutOf(place, bytes) : -1;
    };
    Bytes image;
    putRecord(image, 1, hdr.raw.data());
    if (bestLayout != currentBest) {
        for (int c = 1; c <= numCats; ++c) {
            const std::uint8_t* oc = oldRecord(old, oldSize, categoryRecNo(c));
            const int layout = categoryLayout(oc);
            const CategoryRec cat =
                layout < 0 ? CategoryRec() : racerecords::upgradeCategoryRecord(static_cast<std::size_t>(layout), oc);
            putRecord(image, categoryRecNo(c), cat.raw.data());
            for (int course = 0; course < 2; ++course) {
                const std::uint8_t* ob = oldRecord(old, oldSize, bestTimesRecNo(c, course));
                const BestTimesRec best = ob && bestLayout >= 0 ? racerecords::upgradeBestTimesRecord(
                                                                      static_cast<std::size_t>(bestLayout), ob)
                                                                : BestTimesRec();
                putRecord(image, bestTimesRecNo(c, course), best.raw.data());
            }
        }
    } else {
        image.insert(image.end(), old.begin() + kRaceRecordSize, old.end());
        for (int c = 1; c <= numCats; ++c) {
            const std::uint8_t* oc = oldRecord(old, oldSize, categoryRecNo(c));
            const int layout = categoryLayout(oc);
            if (layout >= 0 && layout != currentCategory)
                putRecord(image, categoryRecNo(c),
                          racerecords::upgradeCategoryRecord(static_cast<std::size_t>(layout), oc).raw.data());
        }
    }

    // The original is copied for the length of the conversion, under the tag
    // of the version it holds (".V009", ".V000" for a file without a tag); the
    // race file is replaced only once the whole converted file is written,
    // and the copy goes once it has. A conversion that fails leaves the race
    // file as it was (and the copy beside it).
    const std::string tag = v == RaceFileVersion::Unversioned ? "V000" : std::string(releasedRaceLayout(v).tag);
    backup = raceSiblingPath(path, std::string(written::RaceFileBackup.ext) + tag.substr(2));
    if (auto st = fileio::copyFile(path, backup); !st)
        return FileStatus::failure("The race file " + quoted(path) +
                                   " was not converted: its backup copy could not be made. " + st.message());
    if (auto st = fileio::replaceFile(path, image); !st)
        return FileStatus::failure("The race file " + quoted(path) + " was not converted and is unchanged. " +
                                   st.message());
    return {};
}

}  // namespace

FileStatus UpgradeRaceFile(const std::string& path) {
    // The copy of the old file goes once the converted file is on the disk
    // (when this is a pass of its own).
    std::string backup;
    if (FileStatus converted = inOwnPass([&] { return upgradeRaceFileNow(path, backup); });
        !converted || backup.empty())
        return converted;
    std::error_code gone;
    std::filesystem::remove(fileSystemPath(backup), gone);
    if (gone)
        return FileStatus::failure("The race file " + vexal::quoted(path) +
                                   " was converted, but the copy of the old file " + vexal::quoted(backup) +
                                   " could not be removed: " + gone.message() + ". Remove it before going on.");
    return {};
}

namespace {

// The racers of the largest first round a parallel race is set up with.
constexpr int kMaxParallelRound = 512;

// What is said of a category's record (course -1) or of one of its courses'
// records of best times that the program cannot have written.
std::string recordFaultText(int cat, int course, const std::string& fault) {
    const std::string record = course < 0 ? "record" : std::string(course == 0 ? "Blue" : "Red") + " course's record";
    return record + " of category " + std::to_string(cat) + " cannot have been written by the program (" + fault + ")";
}

}  // namespace

std::string raceHeaderFault(const RaceHeaderFields& h) {
    auto outside = [](const std::string& field, const char* meaning, long long value, const std::string& written) {
        return field + " (" + meaning + ") holds " + std::to_string(value) + ", where the program writes " + written;
    };
    if (h.NumCats < 0 || h.NumCats > kMaxRaceCategories)
        return outside("NumCats", "the number of categories", h.NumCats, "0 to " + std::to_string(kMaxRaceCategories));
    // -1 is what the parallel round control leaves while a new round has no
    // run timed yet; a third run is refused before it is stored.
    if (h.CurRun < -1 || h.CurRun > 2)
        return outside("CurRun", "the current run", h.CurRun,
                       "0 before the first run, then 1 or 2 (-1 while a new parallel round waits for its first run)");
    for (std::size_t k = 0; k < 2; ++k) {
        const int c = h.CurCat[k];
        if (c < 0 || c > h.NumCats)
            return outside(k == 0 ? "CurCat(0)" : "CurCat(1)",
                           k == 0 ? "the Blue course's current category" : "the Red course's current category", c,
                           "0 (none) or one of the race's " + std::to_string(h.NumCats) + " categories");
    }
    if (h.IntCount < 0 || h.IntCount > 5)
        return outside("IntCount", "the number of intermediate timing points in use", h.IntCount, "0 to 5");
    if (h.RaceType < 0 || h.RaceType > 3) return outside("RaceType", "the race type", h.RaceType, "0 (not set) to 3");
    if (h.DualType < 0 || h.DualType > 3)
        return outside("DualType", "the kind of parallel race", h.DualType, "0 (none) to 3");
    // A parallel race is of one of the three kinds: the form and the
    // new-race questions write the two together, and a parallel race of no
    // kind times its Red course as no course at all.
    if (h.RaceType == 3 && h.DualType == 0)
        return "DualType (the kind of parallel race) holds 0 in a parallel race (RaceType 3), where the program "
               "writes 1 to 3";
    // A race in rounds holds its round, 0 before it is set up.
    if (h.RaceType == 3 && h.DualType > 1 && h.ParRound == -1)
        return "ParRound (the parallel round) holds -1 (no rounds) in a race in rounds (DualType " +
               std::to_string(h.DualType) + "), where the program writes 0 (no round yet) or the round";
    // The rounds of a parallel race: the largest first round is 512 racers,
    // and each round after it half the one before. A race on one course has
    // none (a file of an older release may hold anything there).
    if (h.RaceType == 3 && (h.MaxParRound < 0 || h.MaxParRound > kMaxParallelRound))
        return outside("MaxParRound", "the largest round of the parallel races", h.MaxParRound,
                       "0 to " + std::to_string(kMaxParallelRound));
    // -1 for no rounds, 0 before the rounds are set up, 1 while a race
    // qualifies first, else the racers of the current round.
    if (h.RaceType == 3 && (h.ParRound < -1 || h.ParRound > kMaxParallelRound))
        return outside("ParRound", "the parallel round", h.ParRound,
                       "-1 (no rounds), 0 (no round yet), 1 (the qualification race) or the racers of the current "
                       "round, 2 to " +
                           std::to_string(kMaxParallelRound));
    if (h.StartKind < 0 || h.StartKind > 2)
        return outside("StartKind", "the start kind", h.StartKind, "0 (individual), 1 (wave) or 2 (mass start)");
    if (h.StartTrigger != "Y" && h.StartTrigger != "S" && h.StartTrigger != "T" && h.StartTrigger != " ")
        return "StartTrigger (how the starts are given) holds \"" + h.StartTrigger +
               "\", where the program writes \"Y\", \"S\" or \"T\"";
    const std::pair<const char*, double> times[] = {
        {"StartDelay", h.StartDelay},           {"FinishDelay", h.FinishDelay},
        {"StartInterval", h.StartInterval},     {"MaxOnCourse", h.MaxOnCourse},
        {"MinOnCourse", h.MinOnCourse},         {"TrapDistance(0)", h.TrapDistance[0]},
        {"TrapDistance(1)", h.TrapDistance[1]}, {"TrapDistance(2)", h.TrapDistance[2]},
        {"TrapDistance(3)", h.TrapDistance[3]}, {"TrapDistance(4)", h.TrapDistance[4]},
        {"TrapDistance(5)", h.TrapDistance[5]}, {"TrapDistance(6)", h.TrapDistance[6]},
    };
    for (const auto& [field, value] : times)
        if (!std::isfinite(value))
            return std::string(field) + " holds no number, where the program writes only numbers typed on its forms";
    return {};
}

std::string timerLayoutFault(const RaceHeaderFields& h) {
    // Lines of separated fields are laid out in columns by the program
    // itself, as wide as their layout asks.
    if (h.TimerFieldSep != 0 || h.TimerLineLen <= 0) return {};
    const TimerLineLayout& l = h.TimerLayout;
    struct Part {
        const char* field;
        const char* meaning;
        int start, len;
    };
    const Part parts[] = {
        {"FilterStart", "the first column of the filter text", l.FilterStart, l.FilterLen},
        {"ChanStart", "the first column of the channel code", l.ChanStart, l.ChanLen},
        {"HourStart", "the first column of the hours", l.HourStart, l.HourLen},
        {"MinStart", "the first column of the minutes", l.MinStart, l.MinLen},
        {"SecStart", "the first column of the seconds", l.SecStart, l.SecLen},
        {"FracStart", "the first column of the decimals", l.FracStart, l.FracLen},
    };
    for (const Part& p : parts)
        if (p.start > h.TimerLineLen && p.len > 0)
            return std::string("TimerLayout.") + p.field + " (" + p.meaning + ") holds " + std::to_string(p.start) +
                   ", past the " + std::to_string(h.TimerLineLen) + " characters of the timer's lines (TimerLineLen)";
    return {};
}

FileResult<RaceHeader> readStoredRaceHeader(const std::string& path) {
    auto f = fileio::BinaryFile::open(path, false, false);
    if (!f && fileio::nothingAt(path)) return FileStatus::failure("The race file " + quoted(path) + " does not exist.");
    if (!f) return f.status();
    auto version = versionOf(*f);
    if (!version) return version.status();
    // A file of any version holds at least one whole record of its size.
    Bytes head(static_cast<std::size_t>(recordSizeOf(*version)));
    auto got = f->readAt(0, head.data(), head.size());
    if (!got) return got.status();
    if (*got != head.size())
        return FileStatus::failure("The race file " + quoted(path) + " is damaged: its header is cut short.");
    return *version == kCurrentRaceVersion ? decodeRaceHeader(head.data()) : upgradeRaceHeader({*version, head.data()});
}

FileResult<std::string> storedCategoriesFault(const std::string& path, int numCats) {
    auto f = fileio::BinaryFile::open(path, false, false);
    if (!f && fileio::nothingAt(path)) return FileStatus::failure("The race file " + quoted(path) + " does not exist.");
    if (!f) return f.status();
    auto version = versionOf(*f);
    if (!version) return version.status();
    // An older file's records are laid out anew when it is converted, and
    // looked at by the load that follows.
    if (*version != kCurrentRaceVersion) return std::string();
    std::array<std::uint8_t, kRaceRecordSize> buf{};
    for (int c = 1; c <= numCats; ++c) {
        // A record never saved lies past the end of the file: it reads blank.
        auto got = readRecord(*f, categoryRecNo(c), buf.data());
        if (!got) return got.status();
        if (const std::string fault = categoryRecordFault(*got ? decodeCategoryRec(buf.data()) : CategoryRec());
            !fault.empty())
            return recordFaultText(c, -1, fault);
        for (int course = 0; course < 2; ++course) {
            auto gotBest = readRecord(*f, bestTimesRecNo(c, course), buf.data());
            if (!gotBest) return gotBest.status();
            if (const std::string fault =
                    bestTimesRecordFault(*gotBest ? decodeBestTimesRec(buf.data()) : BestTimesRec());
                !fault.empty())
                return recordFaultText(c, course, fault);
        }
    }
    return std::string();
}

std::string categoryRecordFault(const CategoryRec& cat) {
    if (cat.CatRacers < 0 || cat.CatRacers > kRacerFileLastRecord)
        return "it gives " + std::to_string(cat.CatRacers) + " racers";
    if (cat.CatPenaltyRuns < 0 || cat.CatPenaltyRuns > 2)
        return "it gives " + std::to_string(cat.CatPenaltyRuns) + " penalty runs";
    if (!std::isfinite(cat.CatPenaltyTime) || cat.CatPenaltyTime < 0) return "its penalty time is no time";
    for (char ch : cat.CatBibList) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b > 0x7E) return "its bib list holds bytes no form writes";
    }
    return {};
}

std::string bestTimesRecordFault(const BestTimesRec& best) {
    // The gate counts start positions from 1 (0 before the first start);
    // a position below 0 starts nobody and times nothing.
    if (best.NextStartPos < 0)
        return "NextStartPos (the next start position) holds " + std::to_string(best.NextStartPos) +
               ", where the program writes 0 or more";
    return {};
}

FileResult<RaceLoadReport> LoadRaceHdr(RaceSettings& s, int cat, Course course, double pcClockSecs) {
    const std::string path = s.RaceFilePath;
    if (path.empty()) return FileStatus::failure("No race is open.");
    RaceLoadReport report;
    auto held = [&]() -> FileResult<RaceFileLease> {
        auto lease = leaseRaceFile(s, false);
        if (!lease && fileio::nothingAt(path))
            return FileStatus::failure("The race file " + quoted(path) + " does not exist.");
        return lease;
    };
    auto lease = held();
    if (!lease) return lease.status();
    if (!lease->versionChecked()) {
        auto version = versionOf(lease->file());
        if (!version) {
            lease->failed();
            return version.status();
        }
        if (*version != kCurrentRaceVersion) {
            // The file is replaced by its converted copy: the one held goes.
            lease->failed();
            lease->close();
            if (auto upgraded = UpgradeRaceFile(path); !upgraded) return upgraded;
            report.upgraded = true;
            lease = held();
            if (!lease) return lease.status();
        }
        lease->versionChecked() = true;
    }
    fileio::BinaryFile* f = &lease->file();
    std::array<std::uint8_t, kRaceRecordSize> buf{};
    auto got = readRecord(*f, 1, buf.data());
    if (!got) {
        lease->failed();
        return got.status();
    }
    if (!*got) return FileStatus::failure("The race file " + quoted(path) + " is damaged: its header is cut short.");
    RaceHeader hdr = decodeRaceHeader(buf.data());
    // A value no step of the program writes would be timed on as if it were
    // one (starts put into the other run's fields, every finish dropped):
    // such a header is refused whole.
    if (const std::string fault = raceHeaderFault(hdr); !fault.empty())
        return FileStatus::failure("The race file " + quoted(path) + " is damaged: its " + fault + ". It is not read.");

    // Every read comes first: a failure leaves the settings as they were.
    const int ci = courseIndex(course);
    std::array<std::int16_t, 2> curCat = hdr.CurCat;
    if (cat != 0) curCat[static_cast<std::size_t>(ci)] = static_cast<std::int16_t>(std::clamp(cat, -32768, 32767));
    // The stored categories were checked with the header: only a category
    // the caller asks for can lie beyond the race's.
    if (cat != 0 && (cat < 0 || cat > hdr.NumCats)) {
        report.warnings.push_back("The current category " + std::to_string(cat) + " of the " +
                                  (ci == 0 ? "Blue" : "Red") + " course is not one of the race's " +
                                  std::to_string(hdr.NumCats) + " categories; no category is current now.");
        curCat[static_cast<std::size_t>(ci)] = 0;
    }
    const int c = hdr.NumCats > 0 ? curCat[static_cast<std::size_t>(ci)] : 0;
    CategoryRec catRec;
    BestTimesRec bestRec;
    if (c > 0) {
        // A category never saved lies past the end of the file: it reads blank.
        auto gotCat = readRecord(*f, categoryRecNo(c), buf.data());
        if (!gotCat) {
            lease->failed();
            return gotCat.status();
        }
        if (*gotCat) catRec = decodeCategoryRec(buf.data());
        if (const std::string fault = categoryRecordFault(catRec); !fault.empty())
            return FileStatus::failure("The race file " + quoted(path) + " is damaged: the " +
                                       recordFaultText(c, -1, fault) + ". The file is left as it is.");
        auto gotBest = readRecord(*f, bestTimesRecNo(c, ci), buf.data());
        if (!gotBest) {
            lease->failed();
            return gotBest.status();
        }
        if (*gotBest) bestRec = decodeBestTimesRec(buf.data());
        if (const std::string fault = bestTimesRecordFault(bestRec); !fault.empty())
            return FileStatus::failure("The race file " + quoted(path) + " is damaged: the " +
                                       recordFaultText(c, ci, fault) + ". The file is left as it is.");
    }
    lease->close();

    const std::int16_t catsCreatedBefore = s.CatsCreated;
    const int dspMenuId = s.DspBoard.MenuId;
    const int mtxMenuId = s.MtxBoard.MenuId;
    const RacerLoadCols loadCols = s.RacerLoadCols;
    RaceRecordBufferAccess::header(s) = hdr;
    static_cast<RaceHeaderFields&>(s) = hdr;
    s.CurCat = curCat;
    s.LiveLinkOn = hdr.LiveLinkOn == 1;
    for (std::string* t : {&s.TimerIP, &s.TimerPort, &s.TimerBaud, &s.StartTrigger, &s.LivePcAddress}) *t = trim(*t);
    for (BoardCfg* b : {&s.DspBoard, &s.MtxBoard}) {
        b->IpAddress = trim(b->IpAddress);
        b->IpPort = trim(b->IpPort);
        b->Baud = trim(b->Baud);
        for (std::size_t k = 1; k <= 12; ++k) b->Codes[k] = trim(b->Codes[k]);
        b->BoardAddr[1] = trim(b->BoardAddr[1]);
        b->BoardAddr[2] = trim(b->BoardAddr[2]);
    }
    s.DspBoard.MenuId = dspMenuId;
    s.MtxBoard.MenuId = mtxMenuId;
    // An unlisted (OTHER) board is set up only through its serial settings
    // form, yet races made before the set-up stored its link kept the link
    // field empty, so the board was sent nothing while the screen said the
    // boards were on. Such a board is driven on the serial port its settings
    // name; one with no port stored is said to be sent nothing.
    for (int k = 0; k < 2; ++k) {
        BoardCfg& b = k == 0 ? s.DspBoard : s.MtxBoard;
        if (trim(b.Model) != "OTHER" || !trim(b.Link).empty()) continue;
        const std::string port = trim(b.ComPort);
        report.boardsWithoutLink.push_back({k + 1, port});
        if (port.empty()) continue;
        b.Link = "RS232";
        b.IpAddress.clear();
        b.IpPort.clear();
    }
    // Lengths of the racer-load columns are not stored.
    s.RacerLoadCols.BibLen = loadCols.BibLen;
    s.RacerLoadCols.FourthLen = loadCols.FourthLen;
    s.RacerLoadCols.ClubLen = loadCols.ClubLen;
    if (s.RacerLoadCols.ClubStart == 0) s.RacerLoadCols.ClubStart = 29;
    refreshDerivedSettings(s);
    s.KeepDecimals = (s.StartTrigger == "T" || s.StartTrigger == "S") ? 3 : 2;

    // Per-category tables.
    if (catsCreatedBefore == 0) {
        if (s.NumCats == 1)
            s.Cats.assign(2, CategorySettings{});
        else
            s.Cats.resize(static_cast<std::size_t>(std::max<int>(s.NumCats, 0)) + 1);
    }

    // A synchronisation that is no time of day (a damaged header) would put
    // every pulse made from the PC clock anywhere: the race must be
    // synchronised again.
    auto timeOfDay = [](double t) { return std::isfinite(t) && t >= 0 && t <= 86400; };
    if (!timeOfDay(s.SyncOffset) || !timeOfDay(s.SyncStamp)) {
        report.warnings.push_back(
            "The clock synchronisation stored in the race file is not a time of day; the race "
            "must be synchronised again.");
        s.SyncOffset = 0;
        s.SyncStamp = 0;
    }
    if (s.SyncStamp > 0 && toUnits(pcClockSecs) < toUnits(s.SyncStamp)) {
        s.SyncOffset = fromUnits(toUnits(s.SyncOffset) - toUnits(s.SyncStamp) + toUnits(pcClockSecs));
        s.SyncStamp = pcClockSecs;
    }

    if (s.NumCats > 0) {
        if (s.catTableBound() < s.NumCats) s.Cats.resize(static_cast<std::size_t>(s.NumCats) + 1);
        s.Best[static_cast<std::size_t>(ci)].reset();
        if (c > 0) {
            RaceRecordBufferAccess::category(s) = catRec;
            CategorySettings& cs = s.cat(c);
            cs.CatRacers = catRec.CatRacers;
            cs.CatBibPad = catRec.CatBibPad;
            cs.CatPenaltyRuns = catRec.CatPenaltyRuns;
            cs.CatPenaltyTime = catRec.CatPenaltyTime;
            cs.CatBibList = trim(catRec.CatBibList);
            s.Run2Invert = catRec.Run2Invert;
            s.Run2Reverse = catRec.Run2Reverse;
            s.Run2ByFinish = catRec.Run2ByFinish;
            s.PairRacers = catRec.PairRacers;
            s.Run2IncludeDnx = catRec.Run2IncludeDnx;

            RaceRecordBufferAccess::bestTimes(s) = bestRec;
            BestTimes& bt = s.Best[static_cast<std::size_t>(ci)];
            s.NextStartPos[static_cast<std::size_t>(ci)] = bestRec.NextStartPos;
            for (std::size_t k = 1; k <= 15; ++k) {
                bt.BestTime[k] = bestRec.BestTime[k];
                bt.BestBib[k] = bestRec.BestBib[k];
                bt.TopTime[k] = bestRec.TopTime[k];
                bt.TopBib[k] = bestRec.TopBib[k];
            }
            s.BestTimesText = bestRec.BestTimesText;
            cs.CatCodex = trim(bestRec.CatCodex);
            cs.CatForerunner = trim(bestRec.CatForerunner);
        }
    }
    return report;
}

std::vector<std::string> loadNotices(const RaceLoadReport& report, PortNames& ports) {
    std::vector<std::string> notices = report.warnings;
    for (const RaceLoadReport::BoardWithoutLink& b : report.boardsWithoutLink) {
        const std::string board = b.board == 1 ? "1st display board" : "2nd display board";
        if (b.comPort.empty())
            notices.push_back("The " + board +
                              " (OTHER) has no link and no serial port stored: it is sent nothing. Set it up again "
                              "under Choose Devices to drive it.");
        else
            notices.push_back("The " + board +
                              " (OTHER) was stored without its link: it was set up on the serial port " +
                              portAsGiven(ports, b.comPort) + " and is driven there.");
    }
    return notices;
}

namespace {
FileStatus saveRaceHdrNow(RaceSettings& s, Course course) {
    const std::string path = s.RaceFilePath;
    if (path.empty()) return FileStatus::failure("No race is open.");
    const int ci = courseIndex(course);
    const int c = s.CurCat[static_cast<std::size_t>(ci)];
    if (s.NumCats < 0 || s.NumCats > kMaxRaceCategories)
        return FileStatus::failure("A race cannot have " + std::to_string(s.NumCats) + " categories.");
    const bool withCategory = s.NumCats > 0 && c > 0;
    if (withCategory && (c > s.NumCats || c > s.catTableBound()))
        return FileStatus::failure("The current category " + std::to_string(c) + " is not one of the race's " +
                                   std::to_string(s.NumCats) + " categories; nothing was saved.");

    auto lease = leaseRaceFile(s, true);
    if (!lease) return lease.status();
    fileio::BinaryFile& f = lease->file();
    long long& knownSize = lease->knownSize();
    if (knownSize < 0) {
        auto size = f.size();
        if (!size) {
            lease->failed();
            return size.status();
        }
        knownSize = *size;
    }
    const long long sizeNow = knownSize;
    if (sizeNow > 0 && !lease->versionChecked()) {
        // Never write current records into a file of another version or kind.
        std::array<std::uint8_t, 4> tag{};
        auto got = f.readAt(kRaceRecordSize - 4, tag.data(), 4);
        if (!got) {
            lease->failed();
            return got.status();
        }
        if (sizeNow % kRaceRecordSize != 0 || std::memcmp(tag.data(), kRaceFileVersion, 4) != 0)
            return FileStatus::failure("The file " + quoted(path) +
                                       " is not a race file of the current version; nothing was saved.");
    }
    // A record the held file already holds as it would be written is left
    // alone: most saves change one record or none.
    long long fileSize = sizeNow;
    auto write = [&](long long r, const std::uint8_t* bytes) {
        const std::vector<std::uint8_t>* before = lease->lastWritten(r);
        if (before && before->size() == static_cast<std::size_t>(kRaceRecordSize) && r * kRaceRecordSize <= fileSize &&
            std::equal(before->begin(), before->end(), bytes))
            return FileStatus{};
        FileStatus st = writeRecord(f, fileSize, r, bytes);
        if (!st) {
            lease->failed();
            return st;
        }
        lease->knownSize() = fileSize;
        lease->wrote(r, bytes, kRaceRecordSize);
        return st;
    };

    // Each record is encoded over the bytes of the last record of its kind
    // read or written, which keep the spare and filler bytes.
    RaceHeader& h = RaceRecordBufferAccess::header(s);
    refreshDerivedSettings(s);
    static_cast<RaceHeaderFields&>(h) = s;
    // A course whose category the race no longer has (categories squeezed
    // out or given up on a form while it was current) has none current on
    // file: a load refuses a current category beyond the race's.
    for (std::int16_t& current : h.CurCat)
        if (current < 0 || current > s.NumCats) current = 0;
    h.LivePcAddress = trim(s.LivePcAddress);
    h.LiveLinkOn = s.LiveLinkOn ? 1 : 0;
    h.Version = kRaceFileVersion;
    encodeRaceHeader(h, h.raw.data());
    if (auto st = write(1, h.raw.data()); !st) return st;

    if (withCategory) {
        const CategorySettings& cs = s.cat(c);
        CategoryRec& cr = RaceRecordBufferAccess::category(s);
        cr.CatRacers = cs.CatRacers;
        cr.CatBibPad = cs.CatBibPad;
        cr.CatPenaltyRuns = cs.CatPenaltyRuns;
        cr.CatPenaltyTime = cs.CatPenaltyTime;
        cr.CatBibList = cs.CatBibList;
        cr.Run2Invert = s.Run2Invert;
        cr.Run2Reverse = s.Run2Reverse;
        cr.Run2ByFinish = s.Run2ByFinish;
        cr.PairRacers = s.PairRacers;
        cr.Run2IncludeDnx = s.Run2IncludeDnx;
        encodeCategoryRec(cr, cr.raw.data());
        if (auto st = write(categoryRecNo(c), cr.raw.data()); !st) return st;

        BestTimesRec& br = RaceRecordBufferAccess::bestTimes(s);
        const BestTimes& bt = s.Best[static_cast<std::size_t>(ci)];
        br.NextStartPos = s.NextStartPos[static_cast<std::size_t>(ci)];
        for (std::size_t k = 1; k <= 15; ++k) {
            br.BestTime[k] = bt.BestTime[k];
            br.BestBib[k] = bt.BestBib[k];
            br.TopTime[k] = bt.TopTime[k];
            br.TopBib[k] = bt.TopBib[k];
        }
        br.BestTimesText = s.BestTimesText;
        br.CatCodex = cs.CatCodex;
        br.CatForerunner = cs.CatForerunner;
        encodeBestTimesRec(br, br.raw.data());
        if (auto st = write(bestTimesRecNo(c, ci), br.raw.data()); !st) return st;
        // Until the Blue course has started, its best times also stand for the Red course.
        if (course == Course::Blue && br.NextStartPos == 0)
            if (auto st = write(bestTimesRecNo(c, 1), br.raw.data()); !st) return st;
    }
    // Only whole records of the current version were written.
    lease->versionChecked() = true;
    return {};
}

}  // namespace

FileStatus SaveRaceHdr(RaceSettings& s, Course course) {
    return inOwnPass([&] { return saveRaceHdrNow(s, course); });
}

}  // namespace vexal
