#include "reports/timing_log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "common/cp1252.h"
#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/written_names.h"
#include "racefiles/held_files.h"
#include "racefiles/race_file.h"
#include "racefiles/race_settings.h"
#include "racefiles/record_io.h"
#include "racefiles/step_pass.h"

namespace vexal {

namespace {

// The timing log opened for reading, and its size; nothing, with the
// reason in error, when it cannot be read (missing: a log not there yet is
// a fault worth saying, as when a run is taken up from it).
struct OpenedLog {
    fileio::BinaryFile file;
    long long size = 0;
};

std::optional<OpenedLog> openLog(const std::string& raceFilePath, std::string* error, bool missingSaid) {
    const std::string path = timingLogPath(raceFilePath);
    bool missing = false;
    if (std::string why = guarded::whyNotReadable(path, ~std::uint64_t{0}, &missing); !why.empty() || missing) {
        if (error) *error = missing && missingSaid ? "There is no timing log \"" + path + "\"." : why;
        return std::nullopt;
    }
    auto f = fileio::BinaryFile::open(path, false, false);
    if (!f) {
        if (error) *error = f.message();
        return std::nullopt;
    }
    auto size = f->size();
    if (!size) {
        if (error) *error = size.message();
        return std::nullopt;
    }
    return OpenedLog{std::move(*f), *size};
}

// A line the log could not take says which line is missing from it: the
// event itself (a finish) is stored in the racer file all the same.
FileStatus notLogged(const std::string& path, const std::string& line, const FileStatus& why) {
    return FileStatus::failure("The timing log \"" + path + "\" could not be written (" + why.message() +
                               "). This line is missing from it: " + line);
}

// The timer's line-end code the log leaves out: none for 0, which is no
// line end a timer is set to.
int logLineEnd(int timerEol) {
    return timerEol > 0 ? timerEol : -1;
}

// Appends the text as the log keeps it: cleaned as cleanLogText cleans it,
// in the log's code page, with its line end. Plain ASCII is its own code page,
// so only a line with other characters is converted.
void appendLogBytes(std::string& bytes, const std::string& text, int timerEol) {
    const std::size_t from = bytes.size();
    if (text.empty()) bytes += ' ';
    AppendWithoutLineEnds(bytes, text, logLineEnd(timerEol));
    if (!std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                     [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
        const std::string line = bytes.substr(from);
        bytes.resize(from);
        bytes += singleByteText(line);
    }
    bytes += "\r\n";
}

// The bytes up to the end of the last CR LF at or after byte `from`: 0 when
// there is none.
std::size_t lastLineEnd(std::string_view bytes, std::size_t from) {
    for (std::size_t lf = bytes.size(); lf > from + 1; --lf)
        if (bytes[lf - 1] == '\n' && bytes[lf - 2] == '\r') return lf;
    return 0;
}

}  // namespace

std::string timingLogPath(const std::string& raceFilePath) {
    return raceSiblingPath(raceFilePath, std::string(written::TimingLog.ext));
}

FileStatus createEmptyTimingLog(const std::string& raceFilePath) {
    if (raceFilePath.empty()) return FileStatus::failure("No race is open.");
    const std::string path = timingLogPath(raceFilePath);
    // Never through a link out of the race's folder (see guarded_files.h);
    // a step of its own unless a pass stands.
    return inOwnPass([&] {
        std::string why;
        if (!guarded::replaceWith(path, {}, why))
            return FileStatus::failure("The timing log \"" + path + "\" cannot be opened for writing: " + why);
        return FileStatus();
    });
}

FileStatus LogLine(const std::string& raceFilePath, const std::string& text, int timerEol) {
    if (raceFilePath.empty()) return FileStatus::failure("No race is open.");
    const std::string path = timingLogPath(raceFilePath);
    const std::string line = cleanLogText(text, timerEol);
    auto f = fileio::BinaryFile::openAppend(path);
    if (!f) return notLogged(path, line, f.status());
    if (FileStatus st = f->append(singleByteText(line) + "\r\n"); !st) return notLogged(path, line, st);
    if (FileStatus st = f->close(); !st) return notLogged(path, line, st);
    return {};
}

FileStatus LogLine(const RaceSettings& s, const std::string& text, int timerEol) {
    if (s.RaceFilePath.empty()) return FileStatus::failure("No race is open.");
    std::string bytes;
    bytes.reserve(text.size() + 3);
    appendLogBytes(bytes, text, timerEol);
    if (FileStatus st = appendRaceLog(s, bytes); !st)
        return notLogged(timingLogPath(s.RaceFilePath), cleanLogText(text, timerEol), st);
    return {};
}

FileStatus LogLines(const RaceSettings& s, const std::vector<std::string>& texts, int timerEol) {
    if (texts.size() == 1) return LogLine(s, texts.front(), timerEol);
    if (s.RaceFilePath.empty()) return FileStatus::failure("No race is open.");
    if (texts.empty()) return {};
    std::string bytes;
    for (const std::string& text : texts) appendLogBytes(bytes, text, timerEol);
    if (FileStatus st = appendRaceLog(s, bytes); !st) {
        std::string shown;
        for (const std::string& text : texts) shown += (shown.empty() ? "" : " / ") + cleanLogText(text, timerEol);
        return FileStatus::failure("The timing log \"" + timingLogPath(s.RaceFilePath) + "\" could not be written (" +
                                   st.message() + "). These lines are missing from it: " + shown);
    }
    return {};
}

std::vector<std::string> newestLogLines(const std::string& raceFilePath, std::size_t maxBytes, std::string* error) {
    std::vector<std::string> lines;
    if (raceFilePath.empty()) return lines;
    // Only the tail is read: a log of any length is taken.
    std::optional<OpenedLog> log = openLog(raceFilePath, error, false);
    if (!log) return lines;
    auto& f = log->file;
    const long long size = log->size;
    const long long cut = std::max(0LL, size - static_cast<long long>(maxBytes));
    // Two bytes before the cut are read too: a line end there means the
    // line at the cut is whole and is taken.
    const long long from = std::max(0LL, cut - 2);
    std::string bytes(static_cast<std::size_t>(size - from), '\0');
    auto read = f.readAt(from, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    if (!read) {
        if (error) *error = read.message();
        return lines;
    }
    bytes.resize(*read);
    std::size_t at = 0;
    // The first piece of a tail cut out of the middle of the file may be
    // the end of a line: it is not taken for a line.
    if (cut > 0) {
        const std::size_t end = bytes.find("\r\n");
        at = end == std::string::npos ? bytes.size() : end + 2;
    }
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) break;  // a line not ended was cut short
        lines.push_back(cp1252ToUtf8(std::string_view(bytes).substr(at, end - at)));
        at = end + 2;
    }
    return lines;
}

bool readLogLinesFrom(const std::string& raceFilePath, std::uint64_t& offset,
                      const std::function<void(std::string_view)>& take, std::uint64_t* size, std::string* error) {
    if (size) *size = 0;
    if (raceFilePath.empty()) return true;
    std::optional<OpenedLog> log = openLog(raceFilePath, error, true);
    if (!log) return false;
    auto& f = log->file;
    const auto end = static_cast<std::uint64_t>(log->size);
    if (size) *size = end;
    // A log shorter than the offset was made anew: nothing is read.
    if (offset >= end) return true;
    // A piece at a time into one buffer: the bytes of a line not ended at a
    // piece's end move to the buffer's beginning, and the next piece is read
    // behind them; a line longer than the buffer doubles it. The buffer is
    // never filled with anything but the log's bytes.
    constexpr std::uint64_t kPiece = 1 << 20;
    std::size_t room = static_cast<std::size_t>(std::min(kPiece, end - offset));
    auto buffer = std::make_unique_for_overwrite<char[]>(room);
    std::size_t kept = 0;
    std::uint64_t at = offset;
    while (at < end) {
        if (kept == room) {
            auto larger = std::make_unique_for_overwrite<char[]>(2 * room);
            std::memcpy(larger.get(), buffer.get(), kept);
            buffer = std::move(larger);
            room *= 2;
        }
        auto read = f.readAt(static_cast<long long>(at), reinterpret_cast<std::uint8_t*>(buffer.get() + kept),
                             static_cast<std::size_t>(std::min<std::uint64_t>(room - kept, end - at)));
        if (!read) {
            if (error) *error = read.message();
            return false;
        }
        if (*read == 0) break;
        at += *read;
        const std::string_view bytes(buffer.get(), kept + *read);
        // The bytes kept hold no line end, but their last may be the CR of
        // one whose LF was read now.
        const std::size_t whole = lastLineEnd(bytes, kept > 0 ? kept - 1 : 0);
        if (whole > 0) take(bytes.substr(0, whole));
        kept = bytes.size() - whole;
        offset = at - kept;
        std::memmove(buffer.get(), buffer.get() + whole, kept);
    }
    return true;
}

std::size_t lineEndAt(std::string_view bytes, std::size_t from) {
    for (std::size_t at = from; at < bytes.size();) {
        const void* lf = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
        if (!lf) break;
        const auto end = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data());
        if (end > from && bytes[end - 1] == '\r') return end - 1;
        at = end + 1;
    }
    return std::string_view::npos;
}

std::uint64_t logLineCount(std::string_view bytes) {
    // A line ends where an LF follows a CR: sixteen bytes at a time, each
    // beside the byte before it, counted in a byte per place for up to 255
    // rounds and then added up.
    std::uint64_t lines = 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 1;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), zero = _mm_setzero_si128();
    while (i + 16 <= bytes.size()) {
        const std::size_t rounds = std::min<std::size_t>(255, (bytes.size() - i) / 16);
        __m128i counts = zero;
        for (std::size_t r = 0; r < rounds; ++r, i += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i - 1));
            counts = _mm_sub_epi8(counts, _mm_and_si128(_mm_cmpeq_epi8(here, lf), _mm_cmpeq_epi8(before, cr)));
        }
        const __m128i sums = _mm_sad_epu8(counts, zero);
        lines += static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < bytes.size(); ++i) lines += (b[i] == '\n') & (b[i - 1] == '\r');
    return lines;
}

std::string cleanLogText(const std::string& text, int timerEol) {
    return text.empty() ? std::string(" ") : StripLineEnds(text, logLineEnd(timerEol));
}

}  // namespace vexal
