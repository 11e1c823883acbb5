#include "racefiles/pairing_file.h"

#include <vector>

#include "common/written_names.h"
#include "racefiles/race_file.h"
#include "racefiles/record_codec.h"
#include "racefiles/record_io.h"

namespace vexal {

namespace {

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

bool validBib(int bib) {
    return bib >= 1 && bib <= 32767;
}

}  // namespace

std::string pairingFilePath(const std::string& raceFilePath) {
    return raceSiblingPath(raceFilePath, std::string(written::PairingFile.ext));
}

FileStatus createPairingFile(const std::string& pairingPath) {
    return fileio::replaceFile(pairingPath, std::vector<std::uint8_t>(2 * kPairingRecords, 0));
}

FileStatus PutPair(const std::string& pairingPath, int a, int b, int& PairedBib) {
    if (a > 0) PairedBib = b;
    if (b > 0) PairedBib = a;
    if (a < 1 || b < 1) return {};
    if (!validBib(a) || !validBib(b))
        return FileStatus::failure("Bibs " + std::to_string(a) + " and " + std::to_string(b) + " cannot be paired.");
    auto f = fileio::BinaryFile::open(pairingPath, true);
    if (!f) return f.status();
    if (auto st = writePair(*f, a, b); !st) return st;
    if (auto st = writePair(*f, b, a); !st) return st;
    return f->close();
}

FileResult<int> readPairedBib(const std::string& pairingPath, int bib) {
    if (!validBib(bib)) return 0;
    auto f = fileio::BinaryFile::open(pairingPath, false, false);
    if (!f) return f.status();
    std::uint8_t b[2];
    auto got = f->readAt(static_cast<long long>(bib - 1) * 2, b, 2);
    if (!got) return got.status();
    if (*got < 2) return 0;
    return static_cast<int>(rec::getInt16(b, 0));
}

}  // namespace vexal
