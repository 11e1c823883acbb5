/*
 * Keeps who races against whom as 2-byte records, with the partner of bib n at offset (n - 1) * 2.
 * Pairing and lookup both call checkPairingFile before they open the file, so a damaged one is
 * neither changed nor believed. Writes run inside inOwnPass, with the inner "Now" functions doing
 * the work, and putPairNow creates a missing file before it opens one for writing.
 */
#include "racefiles/pairing_file.h"

#include <vector>

#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/written_names.h"
#include "racefiles/race_file.h"
#include "racefiles/record_codec.h"
#include "racefiles/record_io.h"
#include "racefiles/step_pass.h"

namespace vexal {

namespace {

// recNo must be at least 1, which putPairNow ensures through validBib. With 1998 bytes in the file
// and recNo 1002, the loop starts at 1998 / 2 + 1 = 1000, zeroes records 1000 and 1001, and the
// value lands at offset 2002.
FileStatus writePair(fileio::BinaryFile& f, int recNo, int value) {
    std::uint8_t b[2];
    rec::putInt16(b, 0, static_cast<std::int16_t>(value));
    auto size = f.size();
    if (!size) return size.status();
    // A file cut short gets "no partner" records up to this one.
    static const std::uint8_t zero[2] = {0, 0};
    for (long long g = *size / 2 + 1; g < recNo; ++g)
        if (auto st = f.writeAt((g - 1) * 2, zero, 2); !st) return st;
    return f.writeAt(static_cast<long long>(recNo - 1) * 2, b, 2);
}

// The upper bound is the largest value a signed 16-bit record can hold, so the cast in writePair
// loses nothing.
bool validBib(int bib) {
    return bib >= 1 && bib <= 32767;
}

}  // namespace

// An existing file whose name differs only in letter case is taken; otherwise the race file's name
// with the pairing extension is returned.
std::string pairingFilePath(const std::string& raceFilePath) {
    return raceSiblingPath(raceFilePath, std::string(written::PairingFile.ext));
}

namespace {
FileStatus createPairingFileNow(const std::string& pairingPath) {
    return fileio::replaceFile(pairingPath, std::vector<std::uint8_t>(2 * kPairingRecords, 0));
}

}  // namespace

FileStatus createPairingFile(const std::string& pairingPath) {
    return inOwnPass([&] { return createPairingFileNow(pairingPath); });
}

FileStatus checkPairingFile(const std::string& pairingPath) {
    const std::uint64_t largest = 2ull * kMaxPairingRecords;
    bool missing = false;
    if (std::string why = guarded::whyNotReadable(pairingPath, largest, &missing); !why.empty())
        return FileStatus::failure("The pairing file \"" + pairingPath + "\" cannot be used: " + why +
                                   " It was left as it is.");
    if (missing) return {};
    auto bytes = fileio::readWholeFile(pairingPath, largest);
    if (!bytes) return bytes.status();
    auto damaged = [&](const std::string& what) {
        return FileStatus::failure("The pairing file \"" + pairingPath + "\" is damaged: " + what +
                                   ". The partners of the racers cannot be read from it, so it is not used; it was "
                                   "left as it is.");
    };
    const std::size_t size = bytes->size();
    // An odd size means half a record. Whole records beyond the 999th are accepted because
    // writePair can lengthen the file.
    if (size % 2 != 0 || size < 2u * kPairingRecords)
        return damaged("it holds " + std::to_string(size) + " bytes, where the parallel races' set-up writes " +
                       std::to_string(2 * kPairingRecords) + " (" + std::to_string(kPairingRecords) +
                       " records of 2 bytes)");
    for (std::size_t at = 0; at < size; at += 2) {
        const int partner = rec::getInt16(bytes->data(), static_cast<int>(at));
        if (partner < 0)
            return damaged("record " + std::to_string(at / 2 + 1) + " holds " + std::to_string(partner) +
                           ", which is no bib");
    }
    return {};
}

namespace {
FileStatus putPairNow(const std::string& pairingPath, int a, int b, int& PairedBib) {
    // Set before any check, so PairedBib changes even when the pairing is then refused. With a = 5
    // and b = 7 it ends as 5; with a = 5 and b = 0 it ends as 0 and no file is touched.
    if (a > 0) PairedBib = b;
    if (b > 0) PairedBib = a;
    if (a < 1 || b < 1) return {};
    if (!validBib(a) || !validBib(b))
        return FileStatus::failure("Bibs " + std::to_string(a) + " and " + std::to_string(b) + " cannot be paired.");
    // A damaged file is never written on: it stays as it was found.
    if (FileStatus st = checkPairingFile(pairingPath); !st) return st;
    // Made by the pass standing, the file may not be on the disk yet.
    bool missing = false;
    if (std::string why = guarded::whyNotReadable(pairingPath, 2ull * kMaxPairingRecords, &missing); !why.empty())
        return FileStatus::failure(why);
    if (missing)
        if (FileStatus st = createPairingFile(pairingPath); !st) return st;
    auto f = fileio::BinaryFile::open(pairingPath, true);
    if (!f) return f.status();
    if (auto st = writePair(*f, a, b); !st) return st;
    if (auto st = writePair(*f, b, a); !st) return st;
    return f->close();
}

}  // namespace

FileStatus PutPair(const std::string& pairingPath, int a, int b, int& PairedBib) {
    return inOwnPass([&] { return putPairNow(pairingPath, a, b, PairedBib); });
}

FileResult<int> readPairedBib(const std::string& pairingPath, int bib) {
    if (!validBib(bib)) return 0;
    if (FileStatus st = checkPairingFile(pairingPath); !st) return st;
    auto f = fileio::BinaryFile::open(pairingPath, false, false);
    if (!f) return f.status();
    std::uint8_t b[2] = {0, 0};  // no partner, also for a record past the end
    auto got = f->readAt(static_cast<long long>(bib - 1) * 2, b, 2);
    if (!got) return got.status();
    // Bib 1200 in a 1998-byte file is looked for at offset 2398, past the end, and so has no
    // partner.
    if (*got < 2) return 0;
    return static_cast<int>(rec::getInt16(b, 0));
}

}  // namespace vexal
