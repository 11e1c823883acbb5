// Race files of every older version, laid out byte by byte, open as current
// ones with no copy of the old file left; foreign and newer files are
// refused untouched.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/guarded_files.h"
#include "common/pass_journal.h"
#include "file_bytes.h"
#include "racefiles/race_file.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

using test::Bytes;
using test::putF64;
using test::putI16;
using test::putTxt;
using V = RaceFileVersion;

const char* tagOf(V v) {
    static const char* tags[] = {"", "V001", "V002", "V003", "V004", "V005", "V006", "V007", "V008", "V009", "V010"};
    return tags[static_cast<int>(v)];
}

bool early(V v) {
    return v <= V::V005;
}
std::size_t recSize(V v) {
    return v <= V::V003 ? 768 : 1280;
}

// Record 1 of an older file with recognisable values in every old field.
Bytes oldHeader(V v, int numCats) {
    Bytes b = test::spaces(recSize(v));
    if (early(v)) {
        putTxt(b, 0, "ALG4 ");
        putI16(b, 5, 2443);
        putTxt(b, 7, "9600 N81COM2 ");
        putI16(b, 20, 1);
        putI16(b, 22, 2);
        putI16(b, 24, 3);
        putTxt(b, 26, "AB");
        for (int k = 0; k < 16; ++k) putI16(b, 28 + 2 * static_cast<std::size_t>(k), 11 + k);
        putI16(b, 60, 44);
        putI16(b, 62, 13);
        putI16(b, 64, 30);
        putF64(b, 66, 0.5);
        putF64(b, 74, 0.75);
        putI16(b, 82, 2);
        putI16(b, 84, 0);
        putF64(b, 86, 40);
        putF64(b, 94, 300);
        putF64(b, 102, 20);
        putI16(b, 110, 1);
        putI16(b, 112, numCats);
        putI16(b, 114, 1);
        putI16(b, 116, numCats > 0 ? 1 : 0);
        putI16(b, 118, 0);
        putI16(b, 120, 0);
        putF64(b, 122, 36000.5);
        putF64(b, 130, 0);
        putI16(b, 138, 2);
        for (int k = 0; k < 7; ++k) putF64(b, 140 + 8 * static_cast<std::size_t>(k), 10.0 * k);
        for (int k = 0; k < 16; ++k) putTxt(b, 196 + 3 * static_cast<std::size_t>(k), "C" + std::to_string(10 + k));
        for (int k = 0; k < 5; ++k) putI16(b, 244 + 2 * static_cast<std::size_t>(k), 1 + k);
        putTxt(b, 254, "HL9702400 E72COM3 ");
        putI16(b, 272, 16);
        const bool unv = v == V::Unversioned;
        const std::size_t d = unv ? 0 : 40;  // the later fields stand 40 bytes further on with an 80-character template
        if (unv)
            putTxt(b, 274, std::string(37, 'T') + "T40");
        else
            putTxt(b, 274, std::string(77, 'T') + "T80");
        for (int k = 0; k < 12; ++k) {
            std::string code = std::to_string(k + 1);
            putTxt(b, 314 + d + 3 * static_cast<std::size_t>(k), std::string(3 - code.size(), '0') + code);
        }
        putTxt(b, 350 + d, "YAB");
        putI16(b, 353 + d, 4);
        if (v == V::V005) {
            putTxt(b, 355 + d, "12.5    7 ");
        } else {
            putF64(b, 355 + d, 12.5);
            putI16(b, 363 + d, 7);
        }
        putI16(b, 365 + d, 16);
        putI16(b, 367 + d, 1);
        putTxt(b, 369 + d, "NORTNM 19200O81COM4 ");
        if (v == V::V002 || v == V::V003) {
            putI16(b, 429, 1);
            putTxt(b, 431, "192.168.0.99");
        }
        if (v == V::V003) putTxt(b, 763, "N");
        if (v == V::V004 || v == V::V005) {
            putI16(b, 429, 1);
            putTxt(b, 431, "192.168.0.99");
            putTxt(b, 686, "N");
        }
    } else {
        // Bytes 0..760 as the current header.
        putTxt(b, 0, "ALG4 ");
        putI16(b, 5, 2443);
        putTxt(b, 7, "TCPIP10.0.0.5");
        putTxt(b, 27, "7000 9600 N81COM2 ");
        putI16(b, 107, 2);  // RaceType
        putI16(b, 109, 0);  // DualType
        putI16(b, 137, numCats);
        putI16(b, 139, 1);  // CurRun
        putI16(b, 141, numCats > 0 ? 1 : 0);
        putI16(b, 143, 0);
        putI16(b, 163, 2);  // IntCount
        putTxt(b, 279, "HL970TCPIP10.0.0.6");
        putTxt(b, 440, "YAB");
        putTxt(b, 445, "12.5    7 ");
        putI16(b, 455, 16);
        putI16(b, 457, 1);  // StartKind
        putTxt(b, 459, "NORTNM ");
        putI16(b, 504, 1);
        putTxt(b, 506, "192.168.0.99");
        putTxt(b, 761, "N");
        if (v >= V::V007) putTxt(b, 762, "1");
        if (v >= V::V008) putTxt(b, 763, "GS1");
        putTxt(b, 766, "xx");  // filler in these layouts
    }
    if (v != V::Unversioned) putTxt(b, recSize(v) == 768 ? 764 : 1276, tagOf(v));
    return b;
}

// A category record of the V003 (768) or V004/V008 (1280) layout for category c.
Bytes oldCategory(bool v3, int c) {
    Bytes b = test::spaces(v3 ? 768 : 1280);
    putI16(b, 0, 20 + c);
    putI16(b, 2, c);
    putTxt(b, 4, std::to_string(100 * c + 1) + "-" + std::to_string(100 * c + 20));
    std::size_t base = v3 ? 754 : 1268;
    if (!v3) putTxt(b, 1258, "TAILTAILTA");  // the last 10 characters of a V004 list are dropped
    putI16(b, base, 1);
    putI16(b, base + 2, 10 + c);
    putI16(b, base + 4, 3);
    putI16(b, base + 6, 8);
    if (v3)
        putTxt(b, 762, "XXXXXX");
    else
        putTxt(b, 1276, "ZZZZ");
    return b;
}

Bytes oldBestTimes(bool v3, int c, int course) {
    Bytes b = test::spaces(v3 ? 768 : 1280);
    int pairs = v3 ? 10 : 15;
    std::size_t top = v3 ? 102 : 152;
    putI16(b, 0, 5 + course);
    for (int k = 0; k < pairs; ++k) {
        auto kk = static_cast<std::size_t>(k);
        putF64(b, 2 + 10 * kk, 50.0 + k + c + 0.01 * course);
        putI16(b, 10 + 10 * kk, k + 1);
        putF64(b, top + 10 * kk, 60.0 + k);
        putI16(b, top + 8 + 10 * kk, 20 + k);
    }
    std::size_t spare = v3 ? 202 : 302;
    putTxt(b, spare, "spare-texts");
    std::size_t text = v3 ? 292 : 392;
    putTxt(b, text, "BTTEXT");
    putTxt(b, text + 12, "U16L" + std::to_string(c) + "   ");
    putTxt(b, text + 20, "Y");
    return b;
}

// A whole file of version v with numCats categories, all records present.
Bytes oldFile(V v, int numCats) {
    Bytes f = oldHeader(v, numCats);
    for (int c = 1; c <= numCats; ++c) {
        bool v3 = v <= V::V003;
        if (v == V::V003 || v == V::V004 || v == V::V008) {
            test::append(f, oldCategory(v3, c));
        } else if (v3) {
            test::append(f, Bytes(recSize(v), static_cast<std::uint8_t>('k')));  // never read
        } else {
            // Later versions keep the category in the current layout.
            CategoryRec cur;
            cur.CatRacers = static_cast<std::int16_t>(10 + c);
            cur.CatBibList = rec::fitText(std::to_string(100 * c + 1) + "-" + std::to_string(100 * c + 10 + c), 1254);
            Bytes one(1280);
            encodeCategoryRec(cur, one.data());
            test::append(f, one);
        }
        for (int course = 0; course < 2; ++course) {
            if (v == V::V003 || v == V::V004) {
                test::append(f, oldBestTimes(v3, c, course));
            } else if (v3) {
                test::append(f, Bytes(768, static_cast<std::uint8_t>('b')));  // never read
            } else {
                // Later versions keep best times in the current layout.
                BestTimesRec cur;
                cur.BestTime[1] = 42.5 + c;
                cur.CatCodex = "LATE";
                test::append(f, Bytes(cur.raw.begin(), cur.raw.end()));
                Bytes& last = f;
                encodeBestTimesRec(cur, last.data() + last.size() - 1280);
            }
        }
    }
    return f;
}

std::string backupFor(const std::string& path, V v) {
    return raceSiblingPath(path, v == V::Unversioned ? "V000" : tagOf(v));
}

class RaceUpgradeTest : public ::testing::TestWithParam<V> {
protected:
    test::TempDir dir;
    std::string path = dir.file("Slalom.cfg");
};

TEST_P(RaceUpgradeTest, OpensAsCurrentWithDefaultsAndLeavesNoCopyOfTheOldFile) {
    const V v = GetParam();
    Bytes original = oldFile(v, 2);
    test::writeBytes(path, original);

    RaceSettings s;
    s.RaceFilePath = path;
    auto r = LoadRaceHdr(s, 0, Course::Blue, 0);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_TRUE(r->upgraded);
    // The copy of the old file lasts only as long as the conversion: the
    // race's folder holds the converted race file alone.
    EXPECT_FALSE(std::filesystem::exists(backupFor(path, v)));
    // The race file, and beside it the race's pass journal, which
    // the conversion's pass wrote through: no copy of the old file.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (name == std::filesystem::path(guarded::journalPath(path)).filename().string()) continue;
        EXPECT_EQ(name, "Slalom.cfg");
    }

    Bytes now = test::readBytes(path);
    EXPECT_EQ(now.size(), test::raceFileSize(2));
    EXPECT_EQ(test::txtAt(now, 1276, 4), "V010");
    EXPECT_EQ(test::txtAt(now, 888, 388), std::string(388, ' '));

    EXPECT_EQ(s.TimerModel, "ALG4 ");
    EXPECT_EQ(s.TimerMenuId, 2443);
    EXPECT_EQ(s.TimerBaud, "9600");
    EXPECT_EQ(s.TimerComPort, "COM2 ");
    EXPECT_EQ(s.NumCats, 2);
    EXPECT_EQ(s.CurCat[0], 1);
    EXPECT_EQ(s.DspBoard.Model, "HL970");
    EXPECT_EQ(s.StartTrigger, "Y");
    EXPECT_EQ(s.DspBoard.BoardAddr[2], "B");
    EXPECT_EQ(s.MaxParRound, 16);
    EXPECT_EQ(s.DspBoard.Option, "NO");
    EXPECT_EQ(s.MtxBoard.Model, "RTNM ");
    // The second board's later fields, which no older layout has.
    EXPECT_EQ(s.MtxBoard.Option, "NO");
    EXPECT_EQ(s.MtxBoard.Width, 0);
    EXPECT_EQ(s.MtxBoard.Template, std::string(80, ' '));
    EXPECT_EQ(s.MtxBoard.Codes[1], "");
    EXPECT_EQ(s.MtxBoard.CourseBoards, 0);

    EXPECT_EQ(s.TimerLink, early(v) ? "RS232" : "TCPIP");
    EXPECT_EQ(s.DspBoard.Link, early(v) ? "RS232" : "TCPIP");
    EXPECT_EQ(s.LiveLinkOn, v >= V::V002);
    EXPECT_EQ(s.LivePcAddress, v >= V::V002 ? "192.168.0.99" : "");
    EXPECT_EQ(s.ParmsConfirmed, v <= V::V002 ? "Y" : "N");
    EXPECT_EQ(s.ParaEvent, v <= V::V006 ? "0" : "1");
    EXPECT_EQ(s.Discipline, v <= V::V007 ? "SL" : "GS");
    EXPECT_EQ(s.RunsInRace, v <= V::V007 ? "2" : "1");

    // Loaded again: current now, nothing converted a second time.
    RaceSettings again;
    again.RaceFilePath = path;
    auto r2 = LoadRaceHdr(again, 0, Course::Blue, 0);
    ASSERT_TRUE(r2.ok());
    EXPECT_FALSE(r2->upgraded);
    EXPECT_EQ(test::readBytes(path), now);
}

TEST_P(RaceUpgradeTest, CategoryRecordsAreCarriedOverOrBlank) {
    const V v = GetParam();
    test::writeBytes(path, oldFile(v, 2));
    ASSERT_TRUE(UpgradeRaceFile(path).ok());
    RaceSettings s;
    s.RaceFilePath = path;
    ASSERT_TRUE(LoadRaceHdr(s, 2, Course::Blue, 0).ok());
    const CategorySettings& c2 = s.cat(2);
    if (v == V::V003 || v == V::V004 || v == V::V008) {
        EXPECT_EQ(c2.CatRacers, 22);
        EXPECT_EQ(c2.CatBibPad, 2);
        EXPECT_EQ(c2.CatBibList, "201-220");
        EXPECT_EQ(s.Run2Invert, 1);
        EXPECT_EQ(s.Run2Reverse, 12);
        EXPECT_EQ(s.Run2ByFinish, 3);
        EXPECT_EQ(s.PairRacers, 8);
        EXPECT_EQ(c2.CatPenaltyTime, 0);
        EXPECT_EQ(c2.CatPenaltyRuns, 0);
        EXPECT_EQ(s.Run2IncludeDnx, 0);
        Bytes now = test::readBytes(path);
        EXPECT_EQ(test::txtAt(test::record(now, 5, 1280), 1278, 2), "  ");
    } else if (v <= V::V002) {
        // No old layout of these records is known: blank records, not zeros.
        EXPECT_EQ(c2.CatBibList, "");
        EXPECT_EQ(s.best(Course::Blue).BestTime[1], 99999.999);
        Bytes now = test::readBytes(path);
        EXPECT_EQ(test::record(now, 2, 1280), test::record(now, 5, 1280));
        EXPECT_EQ(test::txtAt(now, 1280 + 4, 20), std::string(20, ' '));
    }
    if (v >= V::V005) {
        // The best-time records of later versions are kept as stored.
        EXPECT_EQ(s.best(Course::Blue).BestTime[1], 44.5);
        EXPECT_EQ(s.cat(2).CatCodex, "LATE");
    }
}

// Record 1 of an older file whose every byte is a different-looking printable
// character (never "V", so no tag appears by chance), with the numbers that
// make it a race file set: no categories, run 1, nobody current, and the
// other fields the timing relies on (intermediates, start kind and trigger)
// within what the program writes. The two old
// numbers that become spare texts are 12.5 and 7 where the layout has them.
Bytes speckledHeader(V v) {
    Bytes b(recSize(v));
    std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(v);
    for (auto& byte : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<std::uint8_t>(0x21 + x % 0x5D);
        if (byte == 'V') byte = 'W';
    }
    if (early(v)) {
        const std::size_t d = v == V::Unversioned ? 0 : 40;
        putI16(b, 82, 2);   // RaceType
        putI16(b, 84, 0);   // DualType: none in a race on one course
        putI16(b, 112, 0);  // NumCats
        putI16(b, 114, 1);  // CurRun
        putI16(b, 116, 0);  // CurCat
        putI16(b, 118, 0);
        putI16(b, 138, 2);      // IntCount
        b[350 + d] = 'S';       // StartTrigger
        putI16(b, 367 + d, 1);  // StartKind
        if (v != V::V005) {
            putF64(b, 355 + d, 12.5);
            putI16(b, 363 + d, 7);
        }
    } else {
        putI16(b, 107, 2);
        putI16(b, 109, 0);
        putI16(b, 137, 0);
        putI16(b, 139, 1);
        putI16(b, 141, 0);
        putI16(b, 143, 0);
        putI16(b, 163, 2);  // IntCount
        b[440] = 'S';       // StartTrigger
        putI16(b, 457, 1);  // StartKind
    }
    if (v != V::Unversioned) putTxt(b, recSize(v) == 768 ? 764 : 1276, tagOf(v));
    return b;
}

// The current record 1 an older record 1 becomes, worked out byte by byte
// from where each old field stands and where it goes.
Bytes convertedHeader(V v, const Bytes& old) {
    Bytes h = test::spaces(1280);
    auto move = [&](std::size_t from, std::size_t width, std::size_t to) {
        std::memcpy(h.data() + to, old.data() + from, width);
    };
    if (early(v)) {
        // Bytes 0-273, alike in every early layout.
        const std::size_t common[][3] = {
            {0, 5, 0},     {5, 2, 5},      {7, 5, 32},     {12, 1, 37},    {13, 1, 38},   {14, 1, 39},   {15, 5, 40},
            {20, 6, 45},   {26, 2, 51},    {28, 32, 53},   {60, 2, 85},    {62, 2, 87},   {64, 2, 89},   {66, 8, 91},
            {74, 8, 99},   {82, 2, 107},   {84, 2, 109},   {86, 8, 111},   {94, 8, 119},  {102, 8, 127}, {110, 2, 135},
            {112, 2, 137}, {114, 2, 139},  {116, 2, 141},  {118, 2, 143},  {120, 2, 145}, {122, 8, 147}, {130, 8, 155},
            {138, 2, 163}, {140, 56, 165}, {196, 48, 221}, {244, 10, 269}, {254, 5, 279}, {259, 5, 309}, {264, 1, 314},
            {265, 1, 315}, {266, 1, 316},  {267, 5, 317},  {272, 2, 322},
        };
        for (const auto& m : common) move(m[0], m[1], m[2]);
        // From byte 274 on the unversioned layout stands 40 bytes earlier.
        const bool unv = v == V::Unversioned;
        const std::size_t d = unv ? 0 : 40;
        move(274, unv ? 40 : 80, 324);
        const std::size_t later[][3] = {
            {314, 36, 404}, {350, 1, 440}, {351, 1, 441}, {352, 1, 442}, {353, 2, 443}, {365, 2, 455}, {367, 2, 457},
            {369, 2, 459},  {371, 5, 461}, {376, 5, 491}, {381, 1, 496}, {382, 1, 497}, {383, 1, 498}, {384, 5, 499},
        };
        for (const auto& m : later) move(m[0] + d, m[1], m[2]);
        if (v == V::V005) {
            move(395, 8, 445);
            move(403, 2, 453);
        } else {
            putTxt(h, 445, "12.5    ");
            putTxt(h, 453, "7 ");
        }
        for (std::size_t link : {7u, 284u, 466u}) putTxt(h, link, "RS232");
        putI16(h, 504, 0);
        if (v == V::V002 || v == V::V003) {
            move(429, 2, 504);
            move(431, 15, 506);
        }
        if (v == V::V004 || v == V::V005) {
            move(429, 2, 504);
            move(431, 255, 506);
            move(686, 1, 761);
        }
        if (v == V::V003) move(763, 1, 761);
        if (v <= V::V002) putTxt(h, 761, "Y");
    } else {
        move(0, 762, 0);  // laid out as today up to ParmsConfirmed
        if (v >= V::V007) move(762, 1, 762);
        if (v >= V::V008) move(763, 3, 763);
    }
    if (v <= V::V006) putTxt(h, 762, "0");
    if (v <= V::V007) putTxt(h, 763, "SL2");
    putTxt(h, 766, "NO");
    putI16(h, 768, 0);
    putTxt(h, 1276, "V010");
    return h;
}

// Offsets of the current record 1 where two records differ, as ranges.
std::string differingBytes(const Bytes& got, const Bytes& want) {
    std::string out;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (i < got.size() && got[i] == want[i]) continue;
        std::size_t j = i;
        while (j + 1 < want.size() && (j + 1 >= got.size() || got[j + 1] != want[j + 1])) ++j;
        out += std::to_string(i) + (j > i ? "-" + std::to_string(j) : "") + " ";
        i = j;
    }
    return out;
}

TEST_P(RaceUpgradeTest, EveryByteOfTheHeaderGoesWhereItsFieldStandsToday) {
    const V v = GetParam();
    const Bytes old = speckledHeader(v);
    test::writeBytes(path, old);
    RaceSettings s;
    s.RaceFilePath = path;
    auto r = LoadRaceHdr(s, 0, Course::Blue, 0);
    ASSERT_TRUE(r.ok()) << r.message();
    const Bytes now = test::readBytes(path);
    ASSERT_EQ(now.size(), 1280u);
    EXPECT_EQ(differingBytes(now, convertedHeader(v, old)), "");
}

INSTANTIATE_TEST_SUITE_P(EveryOlderVersion, RaceUpgradeTest,
                         ::testing::Values(V::Unversioned, V::V001, V::V002, V::V003, V::V004, V::V005, V::V006,
                                           V::V007, V::V008, V::V009),
                         [](const auto& info) {
                             return info.param == V::Unversioned ? std::string("Unversioned")
                                                                 : std::string(tagOf(info.param));
                         });

class RaceUpgradeDetail : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string path = dir.file("Race.cfg");
};

TEST_F(RaceUpgradeDetail, V003BestTimesGetTheNewSlotsEmpty) {
    Bytes f = oldFile(V::V003, 2);
    putTxt(f, 768 + 753, "Z");  // the last character of category 1's 750-character bib list
    test::writeBytes(path, f);
    ASSERT_TRUE(UpgradeRaceFile(path).ok());
    Bytes now = test::readBytes(path);
    ASSERT_EQ(now.size(), 7u * 1280);
    // Each new record holds its own old record, although the old ones overlapped them.
    for (int c = 1; c <= 2; ++c) {
        for (int course = 0; course < 2; ++course) {
            BestTimesRec b = decodeBestTimesRec(test::record(now, 3 * c + course, 1280).data());
            EXPECT_EQ(b.NextStartPos, 5 + course);
            for (std::size_t k = 1; k <= 10; ++k) {
                EXPECT_EQ(b.BestTime[k], 50.0 + static_cast<double>(k - 1) + c + 0.01 * course);
                EXPECT_EQ(b.BestBib[k], static_cast<int>(k));
                EXPECT_EQ(b.TopTime[k], 60.0 + static_cast<double>(k - 1));
                EXPECT_EQ(b.TopBib[k], 20 + static_cast<int>(k) - 1);
            }
            // The slots a V003 list lacks: 99999.99, not the 99999.999 of a
            // slot emptied by the program.
            for (std::size_t k = 11; k <= 15; ++k) {
                EXPECT_EQ(b.BestTime[k], 99999.99);
                EXPECT_EQ(b.TopTime[k], 99999.99);
                EXPECT_EQ(b.BestBib[k], 0);
            }
            EXPECT_EQ(b.BestTimesText, "BTTEXT      ");
            EXPECT_EQ(b.CatCodex, "U16L" + std::to_string(c) + "     ");
            EXPECT_EQ(b.CatForerunner, "Y");
            EXPECT_EQ(test::txtAt(Bytes(b.raw.begin(), b.raw.end()), 302, 11), "spare-texts");
        }
        CategoryRec cat = decodeCategoryRec(test::record(now, 3 * c - 1, 1280).data());
        EXPECT_EQ(cat.CatBibList.substr(0, 7), std::to_string(100 * c + 1) + "-" + std::to_string(100 * c + 20));
        EXPECT_EQ(cat.CatBibList.size(), 1254u);
        EXPECT_EQ(cat.CatBibList.substr(749, 2), c == 1 ? "Z " : "  ");
    }
}

TEST_F(RaceUpgradeDetail, V004KeepsAllFifteenPairsAndCutsTheBibList) {
    Bytes f = oldFile(V::V004, 1);
    putTxt(f, 1280 + 1257, "Y");  // the last character kept of the 1264
    test::writeBytes(path, f);
    ASSERT_TRUE(UpgradeRaceFile(path).ok());
    Bytes now = test::readBytes(path);
    BestTimesRec b = decodeBestTimesRec(test::record(now, 4, 1280).data());
    EXPECT_EQ(b.NextStartPos, 6);
    // Every pair of both lists in its own place.
    for (std::size_t k = 1; k <= 15; ++k) {
        EXPECT_EQ(b.BestTime[k], 50.0 + static_cast<double>(k - 1) + 1 + 0.01) << k;
        EXPECT_EQ(b.BestBib[k], static_cast<int>(k)) << k;
        EXPECT_EQ(b.TopTime[k], 60.0 + static_cast<double>(k - 1)) << k;
        EXPECT_EQ(b.TopBib[k], 19 + static_cast<int>(k)) << k;
    }
    EXPECT_EQ(b.BestTimesText, "BTTEXT      ");
    EXPECT_EQ(b.CatForerunner, "Y");
    EXPECT_EQ(test::txtAt(Bytes(b.raw.begin(), b.raw.end()), 302, 11), "spare-texts");
    EXPECT_EQ(b.CatCodex, "U16L1     ");
    EXPECT_EQ(test::txtAt(now, 3 * 1280 + 415, 865), std::string(865, ' '));
    CategoryRec cat = decodeCategoryRec(test::record(now, 2, 1280).data());
    EXPECT_EQ(cat.CatBibList.substr(1250), "   Y");  // "TAILTAILTA" began at 1258: dropped
    EXPECT_EQ(cat.CatPenaltyTime, 0);
}

TEST_F(RaceUpgradeDetail, UnversionedTemplateAndOldNumbersAsText) {
    test::writeBytes(path, oldFile(V::Unversioned, 0));
    ASSERT_TRUE(UpgradeRaceFile(path).ok());
    RaceHeader h = decodeRaceHeader(test::readBytes(path).data());
    EXPECT_EQ(h.DspBoard.Template, std::string(37, 'T') + "T40" + std::string(40, ' '));
    EXPECT_EQ(h.DspBoard.Codes[1], "001");
    EXPECT_EQ(h.DspBoard.Codes[12], "012");
    EXPECT_EQ(h.Spare445, "12.5    ");
    EXPECT_EQ(h.Spare453, "7 ");
    EXPECT_EQ(h.ParRound, 4);
    EXPECT_EQ(h.MtxBoard.Baud, "19200");
    EXPECT_EQ(h.MtxBoard.ComPort, "COM4 ");
    EXPECT_EQ(h.TimerLayout.FilterText, "AB");
    EXPECT_EQ(h.TimerLayout.FracLen, 26);
    EXPECT_EQ(h.TrapDistance[6], 60.0);
    EXPECT_EQ(h.ChannelCodes[15], "C25");
    EXPECT_EQ(h.RacerLoadCols.ClubStart, 5);
    EXPECT_EQ(test::readBytes(path).size(), 1280u);  // no categories: record 1 only
}

TEST_F(RaceUpgradeDetail, V008RewritesOnlyCategoryRecords) {
    Bytes original = oldFile(V::V008, 3);
    test::writeBytes(path, original);
    ASSERT_TRUE(UpgradeRaceFile(path).ok());
    Bytes now = test::readBytes(path);
    ASSERT_EQ(now.size(), original.size());
    for (int r : {3, 4, 6, 7, 9, 10}) EXPECT_EQ(test::record(now, r, 1280), test::record(original, r, 1280)) << r;
    for (int c = 1; c <= 3; ++c) {
        CategoryRec cat = decodeCategoryRec(test::record(now, 3 * c - 1, 1280).data());
        EXPECT_EQ(cat.Run2Reverse, 10 + c);
        EXPECT_EQ(cat.CatPenaltyRuns, 0);
    }
}

// A race whose categories were cut down keeps the records of those it gave
// up: a later file is converted around them, its records kept as stored.
TEST_F(RaceUpgradeDetail, LaterVersionsKeepTheRecordsOfCategoriesGivenUp) {
    Bytes original = oldFile(V::V009, 2);
    putI16(original, 137, 1);  // NumCats
    test::writeBytes(path, original);
    ASSERT_TRUE(UpgradeRaceFile(path).ok());
    const Bytes now = test::readBytes(path);
    ASSERT_EQ(now.size(), original.size());
    EXPECT_EQ(Bytes(now.begin() + 1280, now.end()), Bytes(original.begin() + 1280, original.end()));
}

TEST_F(RaceUpgradeDetail, LaterVersionsConvertOnlyCategoryRecordsOfTheOldLayout) {
    // A V006 file: category 1 in the V004 layout (spaces where the penalty
    // fields stand today), category 2 already holding penalty fields.
    Bytes f = oldHeader(V::V006, 2);
    test::append(f, oldCategory(false, 1));
    const BestTimesRec blankBest;
    Bytes best(blankBest.raw.begin(), blankBest.raw.end());
    test::append(f, best);
    test::append(f, best);
    CategoryRec current;
    current.CatBibList = "201-220";
    current.CatPenaltyTime = 3.5;
    current.CatPenaltyRuns = 2;
    current.Run2IncludeDnx = 1;
    encodeCategoryRec(current, current.raw.data());
    Bytes cat2(current.raw.begin(), current.raw.end());
    test::append(f, cat2);
    test::append(f, best);
    test::append(f, best);
    test::writeBytes(path, f);
    auto up = UpgradeRaceFile(path);
    ASSERT_TRUE(up.ok()) << up.message();
    Bytes now = test::readBytes(path);
    CategoryRec c1 = decodeCategoryRec(test::record(now, 2, 1280).data());
    EXPECT_EQ(c1.CatPenaltyRuns, 0);
    EXPECT_EQ(c1.CatPenaltyTime, 0);
    EXPECT_EQ(c1.Run2Reverse, 11);
    EXPECT_EQ(c1.Run2IncludeDnx, 0);
    EXPECT_EQ(test::record(now, 5, 1280), cat2);
}

TEST_F(RaceUpgradeDetail, ForeignNewerAndDamagedFilesAreRefusedUntouched) {
    struct Case {
        std::string name;
        Bytes bytes;
        std::string expect;
    };
    Bytes later = test::spaces(1280);
    putTxt(later, 1276, "V011");
    Bytes unknownTag = test::spaces(768);
    putTxt(unknownTag, 764, "V000");
    Bytes text(3000, 'a');
    Bytes cut = oldFile(V::V003, 1);
    cut.resize(cut.size() - 100);
    Bytes current = oldFile(V::V009, 1);
    putTxt(current, 1276, "V010");
    current.resize(current.size() + 5);
    Bytes badCats = oldHeader(V::V004, 0);
    putI16(badCats, 112, 20000);
    // A file without a tag is taken as a race file only when its current
    // categories are among its own: the Red course's 3 of 2, the Blue's -1.
    Bytes redCatAbove = oldFile(V::Unversioned, 2);
    putI16(redCatAbove, 118, 3);
    Bytes blueCatBelow = oldFile(V::Unversioned, 2);
    putI16(blueCatBelow, 116, -1);
    std::vector<Case> cases = {
        {"later version", later, "later version"},
        {"unknown tag", unknownTag, "unknown version"},
        {"text file", text, "not a race file"},
        {"text file of whole old records", Bytes(1536, 'a'), "not a race file"},
        {"cut short", cut, "whole number"},
        {"current with a tail", current, "whole number"},
        {"empty", Bytes(), "empty"},
        {"impossible category count", badCats, "damaged"},
        {"no tag, Red category above the count", redCatAbove, "not a race file"},
        {"no tag, Blue category below 0", blueCatBelow, "not a race file"},
    };
    for (const auto& c : cases) {
        test::writeBytes(path, c.bytes);
        RaceSettings s;
        s.RaceFilePath = path;
        auto r = LoadRaceHdr(s, 0, Course::Blue, 0);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.message().find(c.expect), std::string::npos) << c.name << ": " << r.message();
        EXPECT_EQ(test::readBytes(path), c.bytes) << c.name;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename(), "Race.cfg") << c.name;
    }
}

TEST_F(RaceUpgradeDetail, NoBackupMeansNoConversion) {
    // The copy is named after the version it holds; ".V000" for a file without a tag.
    for (const V v : {V::V004, V::Unversioned}) {
        const std::string what = v == V::Unversioned ? "no tag" : tagOf(v);
        Bytes original = oldFile(v, 1);
        test::writeBytes(path, original);
        std::filesystem::create_directory(backupFor(path, v));  // the backup cannot be written
        auto r = UpgradeRaceFile(path);
        EXPECT_FALSE(r.ok()) << what;
        EXPECT_NE(r.message().find("backup"), std::string::npos) << what << ": " << r.message();
        EXPECT_EQ(test::readBytes(path), original) << what;
    }
}

// The copy made for the conversion cannot be removed (something else stands
// at its name once the converted file is in place): the open fails naming
// the copy, so the operator knows what is left beside the race; the race
// file itself is converted whole.
std::string plantedAtCopy;
int plantAFolderAtTheCopy(guarded::DiskStep, const std::string&) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(plantedAtCopy, ec)) return 0;
    std::filesystem::remove(plantedAtCopy, ec);
    std::filesystem::create_directory(plantedAtCopy, ec);
    test::writeBytes(plantedAtCopy + "/held", Bytes{1, 2, 3});
    return 0;
}

TEST_F(RaceUpgradeDetail, ACopyThatCannotBeRemovedFailsTheOpenByName) {
    test::writeBytes(path, oldFile(V::V009, 1));
    plantedAtCopy = raceSiblingPath(path, "V009");
    guarded::watchWrites(&plantAFolderAtTheCopy);
    RaceSettings s;
    s.RaceFilePath = path;
    auto r = LoadRaceHdr(s, 0, Course::Blue, 0);
    guarded::watchWrites(nullptr);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find(plantedAtCopy), std::string::npos) << r.message();
    EXPECT_NE(r.message().find("could not be removed"), std::string::npos) << r.message();
    EXPECT_EQ(test::txtAt(test::readBytes(path), 1276, 4), "V010");
}

}  // namespace
}  // namespace vexal
