// The racer file: reads hand back a racer or a failure, writes touch only
// their record, and files of the older versions open converted, with the old
// file kept.

#include "racefiles/racer_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "common/pass_journal.h"
#include "file_bytes.h"
#include "race_folder_test.h"
#include "racefiles/held_files.h"
#include "racefiles/race_file.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file_by_path.h"
#include "racefiles/record_io.h"
#include "support/fixture_pass.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

using test::Bytes;
using test::putF64;
using test::putI16;
using test::putTxt;

// Where the current record's fields stand, from the program's own layout.
const std::size_t kRec = RacerRec::kSize;
const std::size_t kNameAt = static_cast<std::size_t>(racerRecField("Name").offset);
const std::size_t kFactorAt = static_cast<std::size_t>(racerRecField("Factor").offset);
const std::size_t kVersionAt = RacerRec::kVersionAt;

class RacerFileTest : public test::RaceFolderTest {};

TEST_F(RacerFileTest, PathReplacesOnlyTheFileNamesExtension) {
    EXPECT_EQ(racerFilePath("/races/my.club/GS.cfg"), "/races/my.club/GS.VXL");
    EXPECT_EQ(racerFilePath("c:\\My.Races\\GS.cfg"), "c:\\My.Races\\GS.VXL");
    EXPECT_EQ(racerFilePath("/races/my.club/GS"), "/races/my.club/GS.VXL");
}

TEST_F(RacerFileTest, WriteThenReadByBib) {
    RacerRec a;
    a.Bib = "  12";
    a.Name = "Anna Zoë";
    a.S1Tod = 36000.25;
    a.Stat1 = "DNF";
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 12, a); }).ok());
    EXPECT_EQ(std::filesystem::file_size(vxl), 12u * kRec);

    auto back = ReadRacerRec(race, 12);
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_EQ(back->Name, "Anna Zoë" + std::string(22, ' '));
    EXPECT_EQ(back->S1Tod, 36000.25);
    EXPECT_EQ(back->Stat1, "DNF");

    Bytes b = test::readBytes(vxl);
    EXPECT_EQ(test::txtAt(b, 11 * kRec + kNameAt, 8), "Anna Zo\xEB");
    // The records before it are blank racers, not zeros.
    Bytes blank(kRec);
    encodeRacerRec(RacerRec(), blank.data());
    for (int r = 1; r <= 11; ++r) EXPECT_EQ(test::record(b, r, kRec), blank) << r;
}

// The race keeps its racer file open between records: whatever happens to the
// file on disk in between, each record goes to and comes from the file the
// race's path names now, never a replaced or removed one.
TEST_F(RacerFileTest, TheHeldRacerFileFollowsTheFileOnDisk) {
    auto named = [](const char* name) {
        RacerRec r;
        r.Name = name;
        return r;
    };
    auto nameOnDisk = [](const std::string& path, int bib) {
        return test::txtAt(test::readBytes(path), static_cast<std::size_t>(bib - 1) * kRec + kNameAt, 4);
    };
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 3, named("Anna")); }).ok());

    // Replaced through a temporary file and a rename: the next write lands in
    // the new file, not in the deleted one still held.
    Bytes fresh(5 * kRec);
    for (int r = 0; r < 5; ++r) encodeRacerRec(named("Bert"), fresh.data() + r * kRec);
    ASSERT_TRUE(test::inPass([&] { return fileio::replaceFile(vxl, fresh); }).ok());
    EXPECT_EQ(ReadRacerRec(race, 3)->Name.substr(0, 4), "Bert");
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 4, named("Cleo")); }).ok());
    EXPECT_EQ(nameOnDisk(vxl, 4), "Cleo");
    EXPECT_EQ(nameOnDisk(vxl, 5), "Bert");

    // Written through another handle meanwhile: read back as written, and a
    // write past the end seen before blanks none of its records.
    {
        auto other = RacerFile::open(vxl, 1, false);
        ASSERT_TRUE(other.ok()) << other.message();
        ASSERT_TRUE(test::inPass([&] { return other->PutRacerRec(4, named("Dora")); }).ok());
        ASSERT_TRUE(test::inPass([&] { return other->PutRacerRec(8, named("Emil")); }).ok());
    }
    EXPECT_EQ(ReadRacerRec(race, 4)->Name.substr(0, 4), "Dora");
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 10, named("Finn")); }).ok());
    EXPECT_EQ(nameOnDisk(vxl, 8), "Emil");
    EXPECT_EQ(nameOnDisk(vxl, 10), "Finn");

    // Removed: no read from the file that is gone.
    std::filesystem::remove(vxl);
    EXPECT_FALSE(ReadRacerRec(race, 4).ok());

    // Another race opened in the same settings: its own file.
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 2, named("Gust")); }).ok());
    race.RaceFilePath = dir.file("SL.cfg");
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 1, named("Hugo")); }).ok());
    EXPECT_EQ(nameOnDisk(racerFilePath(race.RaceFilePath), 1), "Hugo");
    EXPECT_EQ(std::filesystem::file_size(vxl), 2u * kRec);
}

TEST_F(RacerFileTest, WriteTouchesOnlyItsRecord) {
    auto f = RacerFile::open(vxl, 1, true);
    ASSERT_TRUE(f.ok());
    for (int bib = 1; bib <= 5; ++bib) {
        RacerRec r;
        r.Bib = std::to_string(bib);
        ASSERT_TRUE(test::inPass([&] { return f->PutRacerRec(bib, r); }).ok());
    }
    ASSERT_TRUE(f->closeChecked().ok());
    Bytes before = test::readBytes(vxl);
    RacerRec c;
    c.Name = "Changed";
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 3, c); }).ok());
    Bytes after = test::readBytes(vxl);
    ASSERT_EQ(after.size(), before.size());
    for (int r : {1, 2, 4, 5}) EXPECT_EQ(test::record(after, r, kRec), test::record(before, r, kRec));
    EXPECT_EQ(test::txtAt(after, 2 * kRec + kNameAt, 7), "Changed");
}

TEST_F(RacerFileTest, BibZeroTouchesNothing) {
    EXPECT_TRUE(test::inPass([&] { return WriteRacerRec(race, 0, RacerRec()); }).ok());
    EXPECT_FALSE(std::filesystem::exists(vxl));
    EXPECT_FALSE(ReadRacerRec(race, 0).ok());
    EXPECT_FALSE(ReadRacerRec(race, -4).ok());
    EXPECT_FALSE(std::filesystem::exists(vxl));
}

TEST_F(RacerFileTest, ReadsThatCannotGiveThisRacerAreFailures) {
    // No racer file yet: a failure, and no file is made by the read.
    auto missing = ReadRacerRec(race, 5);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("does not exist"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(vxl));

    // A racer file that cannot be opened.
    std::filesystem::create_directory(vxl);
    EXPECT_FALSE(ReadRacerRec(race, 5).ok());
    EXPECT_FALSE(test::inPass([&] { return WriteRacerRec(race, 5, RacerRec()); }).ok());
    std::filesystem::remove(vxl);

    // A race in a folder that is gone: the pass cannot end (its journal has
    // no folder to go into), and nothing is made.
    RaceSettings gone;
    gone.RaceFilePath = dir.file("gone/GS.cfg");
    {
        guarded::Pass pass;
        EXPECT_TRUE(WriteRacerRec(gone, 1, RacerRec()).ok());
        const guarded::PassEnd w = pass.end();
        EXPECT_FALSE(w.ok);
        EXPECT_NE(w.error.find("Cannot create"), std::string::npos) << w.error;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone")));

    RaceSettings none;
    EXPECT_FALSE(ReadRacerRec(none, 1).ok());
    EXPECT_FALSE(test::inPass([&] { return WriteRacerRec(none, 1, RacerRec()); }).ok());
}

TEST_F(RacerFileTest, ReadPastTheEndIsABlankRacerAndConvertsNothing) {
    RacerRec a;
    a.Name = "Only";
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 2, a); }).ok());
    Bytes before = test::readBytes(vxl);
    auto r = ReadRacerRec(race, 900);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, RacerRec());
    EXPECT_EQ(test::readBytes(vxl), before);
    EXPECT_FALSE(std::filesystem::exists(raceSiblingPath(vxl, "OLD")));

    // A fresh empty racer file is current too.
    std::filesystem::remove(vxl);
    test::writeBytes(vxl, Bytes());
    auto f = RacerFile::open(vxl, 1, false);
    ASSERT_TRUE(f.ok());
    EXPECT_FALSE(std::filesystem::exists(raceSiblingPath(vxl, "OLD")));  // nothing converted
    auto g = f->GetRacerRec(1);
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(*g, RacerRec());
    EXPECT_EQ(std::filesystem::file_size(vxl), 0u);
}

TEST_F(RacerFileTest, FactorIsNormalisedOnReadAndOnWrite) {
    struct Case {
        std::string stored;
        std::string read;
    };
    const std::vector<Case> cases = {
        {"  1.25    ", "  1.25    "}, {"          ", "01.0000000"}, {"1,5       ", "01.0000000"},
        {"1.2.3     ", "01.0000000"}, {"1a        ", "01.0000000"}, {"-0.5      ", "-0.5      "},
        {"1-2       ", "01.0000000"}, {"00.9000000", "00.9000000"}, {"0123456789", "0123456789"},
        {"1.5.......", "01.0000000"}, {".         ", ".         "}, {"1.00000000", "1.00000000"},
        {"0.9000000x", "01.0000000"},  // a letter in the last place, with no blank to give it away
    };
    for (const auto& c : cases) {
        // Stored by another program: normalised when read.
        Bytes rec(kRec);
        encodeRacerRec(RacerRec(), rec.data());
        putTxt(rec, kFactorAt, c.stored);
        test::writeBytes(vxl, rec);
        auto r = ReadRacerRec(race, 1);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r->Factor, c.read) << "'" << c.stored << "'";
        {
            // Read during a timing pass, where the racer kept is decoded in place.
            RaceFilesPass pass(race);
            auto kept = ReadRacerRec(race, 1);
            ASSERT_TRUE(kept.ok());
            EXPECT_EQ(kept->Factor, c.read) << "'" << c.stored << "' in a pass";
        }
        // Written by us: normalised before it reaches the file.
        RacerRec w;
        w.Factor = c.stored;
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 1, w); }).ok());
        EXPECT_EQ(test::txtAt(test::readBytes(vxl), kFactorAt, 10), c.read);
    }
}

TEST_F(RacerFileTest, EveryRecordWrittenCarriesTheVersion) {
    RacerRec r;
    r.Version = "XXXX";
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 1, r); }).ok());
    EXPECT_EQ(test::txtAt(test::readBytes(vxl), kVersionAt, 4), "V003");
}

TEST_F(RacerFileTest, OpenLoopOverAllRacers) {
    {
        test::FixtureWrites pass;
        auto f = RacerFile::open(vxl, 1, true);
        ASSERT_TRUE(f.ok());
        for (int bib = 1; bib <= 999; ++bib) {
            RacerRec r;
            r.Bib = std::to_string(bib);
            ASSERT_TRUE(f->PutRacerRec(bib, r).ok());
        }
        EXPECT_EQ(f->recordCount(), 999);
        for (int bib = 1; bib <= 999; bib += 97) {
            auto r = f->GetRacerRec(bib);
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(r->Bib, rec::fitText(std::to_string(bib), 4));
        }
        EXPECT_FALSE(f->GetRacerRec(0).ok());
        EXPECT_FALSE(f->PutRacerRec(-1, RacerRec()).ok());
        EXPECT_TRUE(f->closeChecked().ok());
    }
    EXPECT_EQ(std::filesystem::file_size(vxl), 999u * kRec);
}

// Record numbers run from 1 to 32767: outside them a read names the record
// that is not there; inside, a record past the file's end is a blank racer.
TEST_F(RacerFileTest, RecordNumbersOutsideOneTo32767AreNoRecords) {
    {
        test::FixtureWrites pass;
        auto f = RacerFile::open(vxl, 1, true);
        ASSERT_TRUE(f.ok());
        RacerRec one;
        one.Bib = "   1";
        ASSERT_TRUE(f->PutRacerRec(1, one).ok());
        for (const int n : {-1, 0, 32768}) {
            auto r = f->GetRacerRec(n);
            ASSERT_FALSE(r.ok()) << n;
            EXPECT_EQ(r.status().message(), "There is no racer record " + std::to_string(n) + " in the racer file.");
        }
        auto first = f->GetRacerRec(1);
        ASSERT_TRUE(first.ok());
        EXPECT_EQ(first->Bib, "   1");
        auto last = f->GetRacerRec(32767);
        ASSERT_TRUE(last.ok()) << last.status().message();
        EXPECT_EQ(*last, RacerRec());
        EXPECT_TRUE(f->closeChecked().ok());
    }
    EXPECT_EQ(std::filesystem::file_size(vxl), kRec);
}

// A read the disk refuses is said, naming the file: never taken as a racer
// with no data (who would then be timed and written over his record).
// /proc/self/mem stands in for a failing disk: an ordinary file by its kind,
// empty by its size, whose first pages cannot be read.
TEST_F(RacerFileTest, ARecordTheDiskCannotReadIsAFailureNamingTheFile) {
    const std::string failing = "/proc/self/mem";
    auto f = RacerFile::open(failing, 2, false);
    ASSERT_TRUE(f.ok()) << f.status().message();
    for (const int n : {1, 3}) {
        auto r = f->GetRacerRec(n);
        ASSERT_FALSE(r.ok()) << "racer " << n;
        EXPECT_EQ(r.status().message().rfind("Cannot read from \"" + failing + "\": ", 0), 0u) << r.status().message();
        std::uint8_t buf[2 * RacerRec::kSize];
        auto block = f->readRecords(n, 2, buf);
        ASSERT_FALSE(block.ok()) << "racers " << n << " and " << n + 1;
        EXPECT_EQ(block.status().message(), r.status().message());
    }
}

TEST_F(RacerFileTest, ACurrentFileIsNeverConvertedWhateverItsLaterRecordsHold) {
    Bytes file;
    for (int r = 1; r <= 3; ++r) {
        Bytes rec(kRec);
        RacerRec x;
        x.Bib = std::to_string(r);
        encodeRacerRec(x, rec.data());
        if (r == 2) putTxt(rec, kVersionAt, "V002");  // a stray tag in a later record
        test::append(file, rec);
    }
    file.resize(file.size() + 100);  // and a record cut short by a crash
    test::writeBytes(vxl, file);
    auto r2 = ReadRacerRec(race, 2);
    ASSERT_TRUE(r2.ok());
    EXPECT_EQ(r2->Bib, "2   ");
    auto r4 = ReadRacerRec(race, 4);  // the partial record reads blank
    ASSERT_TRUE(r4.ok());
    EXPECT_EQ(*r4, RacerRec());
    EXPECT_EQ(test::readBytes(vxl), file);
}

// ---- older versions ----------------------------------------------------------

enum class OldKind { V002, V001, First };

std::size_t oldSize(OldKind k) {
    return k == OldKind::V002 ? 898 : k == OldKind::V001 ? 492 : 449;
}

// One racer of an older version, laid out byte by byte.
Bytes oldRacer(OldKind k, int bib) {
    const bool first = k == OldKind::First;
    Bytes b = test::spaces(oldSize(k));
    putTxt(b, 0, "  " + std::to_string(bib % 10));
    putTxt(b, 6, "  3");
    putTxt(b, 9, std::to_string(bib));
    putTxt(b, 13, "Racer " + std::to_string(bib));
    const std::size_t t = first ? 39 : 0;
    if (first) {
        putTxt(b, 43, "AUT  ");
    } else {
        putTxt(b, 43, "C12345 AUT  KSC  2009U16LB2       00.8000000");
    }
    putF64(b, 87 - t, 36000.0 + bib);
    putF64(b, 95 - t, 36061.23 + bib);
    putTxt(b, 103 - t, bib == 2 ? "         " : "00061.23 ");
    putTxt(b, 113 - t, "10:00:00.00 ");
    putF64(b, 137 - t, -1.0);
    putF64(b, 145 - t, -1.0);
    putTxt(b, 153 - t, bib == 2 ? "00050.00 " : "00059.99 ");
    putTxt(b, 187 - t, "1:01.23  ");
    const std::size_t sect = first ? 157 : 196;
    for (std::size_t p = 0; p < 7; ++p) {
        putF64(b, sect + 40 * p, p == 1 ? 36030.0 : -1.0);
        putTxt(b, sect + 40 * p + 8, p == 1 ? "00030.00 " : "         ");
        putTxt(b, sect + 40 * p + 17, p == 1 ? "0030.00  " : "         ");
        putF64(b, sect + 40 * p + 26, -1.0);
        putTxt(b, sect + 40 * p + 34, p == 6 ? "101.50" : "      ");
    }
    const std::size_t stat = k == OldKind::V002 ? 882 : k == OldKind::V001 ? 476 : 437;
    putTxt(b, stat, bib == 2 ? "DNF" : "   ");
    putTxt(b, stat + 6, "H ");
    putI16(b, stat + 8, 1);
    putI16(b, stat + 10, 1000 - bib);
    if (k == OldKind::V002) putTxt(b, 894, "V002");
    if (k == OldKind::V001) putTxt(b, 488, "V001");
    return b;
}

Bytes oldRacerFile(OldKind k, int count) {
    Bytes f;
    for (int bib = 1; bib <= count; ++bib) test::append(f, oldRacer(k, bib));
    return f;
}

class RacerUpgradeTest : public ::testing::TestWithParam<OldKind> {
protected:
    test::TempDir dir;
    std::string vxl = dir.file("GS.VXL");
};

TEST_P(RacerUpgradeTest, OpensConvertedAndLeavesNoCopyOfTheOldFile) {
    const OldKind k = GetParam();
    const bool first = k == OldKind::First;
    Bytes original = oldRacerFile(k, 3);
    test::writeBytes(vxl, original);

    // The asked racer comes back converted, not the last one converted.
    auto r = ReadRacerRec(vxl, 1, 2);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(r->Bib, "2   ");
    EXPECT_EQ(r->Name, rec::fitText("Racer 2", 30));
    EXPECT_EQ(r->NatClb, "AUT  ");
    EXPECT_EQ(r->Card, first ? "       " : "C12345 ");
    EXPECT_EQ(r->Club, first ? "     " : "KSC  ");
    EXPECT_EQ(r->Birth, first ? "    " : "2009");
    EXPECT_EQ(r->CatText, first ? "   " : "U16");
    EXPECT_EQ(r->ParaClass, first ? std::string(10, ' ') : "LB2       ");
    EXPECT_EQ(r->Factor, first ? "01.0000000" : "00.8000000");
    EXPECT_EQ(r->S1Tod, 36002.0);
    EXPECT_EQ(r->F1Tod, 36061.23 + 2);
    EXPECT_EQ(r->H1STod, "10:00:00.00 ");
    EXPECT_EQ(r->Total, "1:01.23  ");
    EXPECT_EQ(r->Sect[1].IntSec, "00030.00 ");
    EXPECT_EQ(r->Sect[6].TrapSpd, "101.50");
    EXPECT_EQ(r->Run1Sect[1], TimingPoint());
    EXPECT_EQ(r->SumSect[1].SumSec, "00030.00 ");
    EXPECT_EQ(r->SumSect[1].SumDif, "0030.00  ");
    EXPECT_EQ(r->Stat1, "DNF");
    EXPECT_EQ(r->Edit1, "H");
    EXPECT_EQ(r->FinFlg, 1);
    EXPECT_EQ(r->FinPos, 998);
    // Run 1 failed ("DNF", no time): the run-2 time is the better run.
    EXPECT_EQ(r->TotalKey, "00050.00 ");
    EXPECT_EQ(r->FalseStartRun, 0);

    Bytes now = test::readBytes(vxl);
    ASSERT_EQ(now.size(), 3u * kRec);
    for (int rr = 1; rr <= 3; ++rr)
        EXPECT_EQ(test::txtAt(now, static_cast<std::size_t>(rr - 1) * kRec + kVersionAt, 4), "V003");
    // The copy of the old file lasts only as long as the conversion.
    EXPECT_FALSE(std::filesystem::exists(raceSiblingPath(vxl, "OLD")));
    auto r1 = ReadRacerRec(vxl, 1, 1);
    ASSERT_TRUE(r1.ok());
    EXPECT_EQ(r1->TotalKey, "00059.99 ");  // the better of 61.23 and 59.99

    // Opened again: current, not converted a second time.
    auto f = RacerFile::open(vxl, 1, false);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(test::readBytes(vxl), now);
    EXPECT_FALSE(std::filesystem::exists(raceSiblingPath(vxl, "OLD")));

    // Opened converted, the file held is the new one the name now stands
    // for (the race keeps it open from pass to pass), not the old one.
    test::writeBytes(vxl, original);
    auto converted = RacerFile::open(vxl, 1, false);
    ASSERT_TRUE(converted.ok()) << converted.status().message();
    EXPECT_EQ(test::readBytes(vxl), now);
    EXPECT_TRUE(converted->isStillAt(vxl));
    EXPECT_TRUE(converted->hasOneName());
}

TEST_P(RacerUpgradeTest, DuringRunTwoTheOldPointsAreTheRunBeingTimed) {
    const OldKind k = GetParam();
    test::writeBytes(vxl, oldRacerFile(k, 1));
    auto r = ReadRacerRec(vxl, 2, 1);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->Sect[1].IntSec, "00030.00 ");
    EXPECT_EQ(r->Run1Sect[1], TimingPoint());
    if (k == OldKind::First) {
        EXPECT_EQ(r->SumSect[1].SumSec, "00030.00 ");
    } else {
        // The whole run-1 time plus the run-2 time at point 1.
        EXPECT_EQ(r->SumSect[1].SumSec, "00091.23 ");
        EXPECT_EQ(r->SumSect[2].SumSec, std::string(9, ' '));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOlderVersion, RacerUpgradeTest,
                         ::testing::Values(OldKind::V002, OldKind::V001, OldKind::First), [](const auto& info) {
                             return std::string(info.param == OldKind::V002   ? "V002"
                                                : info.param == OldKind::V001 ? "V001"
                                                                              : "FirstVersion");
                         });

// Every field of an older record, each with a value of its own, lands in its
// own field of the current record: a field read from a neighbour's place shows.
TEST_P(RacerUpgradeTest, EveryOldFieldLandsInItsOwnField) {
    const OldKind k = GetParam();
    const bool first = k == OldKind::First;
    const std::size_t t = first ? 39 : 0;  // the first version has no card .. factor
    Bytes b = test::spaces(oldSize(k));
    putTxt(b, 0, "S1a");
    putTxt(b, 3, "S2b");
    putTxt(b, 6, "C3c");
    putTxt(b, 9, "B4d7");
    putTxt(b, 13, "Name Of The Racer");
    if (first) {
        putTxt(b, 43, "NAT5e");
    } else {
        putTxt(b, 43, "CARD7xx");
        putTxt(b, 50, "NAT5e");
        putTxt(b, 55, "CLB5f");
        putTxt(b, 60, "2011");
        putTxt(b, 64, "U14");
        putTxt(b, 67, "LW6/8-2   ");
        putTxt(b, 77, "00.7123456");
    }
    putF64(b, 87 - t, 36001.5);
    putF64(b, 95 - t, 36062.25);
    putTxt(b, 103 - t, "00060.75 ");
    putTxt(b, 112 - t, "Y");
    putTxt(b, 113 - t, "10:00:01.50 ");
    putTxt(b, 125 - t, "10:01:02.25 ");
    putF64(b, 137 - t, 39001.5);
    putF64(b, 145 - t, 39059.0);
    putTxt(b, 153 - t, "00057.50 ");
    putTxt(b, 162 - t, "Z");
    putTxt(b, 163 - t, "10:50:01.50 ");
    putTxt(b, 175 - t, "10:50:59.00 ");
    putTxt(b, 187 - t, "1:58.25  ");
    const std::size_t sect = first ? 157 : 196;
    for (std::size_t p = 0; p < 7; ++p) {
        putF64(b, sect + 40 * p, 36010.0 + static_cast<double>(p));
        putTxt(b, sect + 40 * p + 8, "0001" + std::to_string(p) + ".00 ");
        putTxt(b, sect + 40 * p + 17, "002" + std::to_string(p) + ".00 ");
        putF64(b, sect + 40 * p + 26, 36020.0 + static_cast<double>(p));
        putTxt(b, sect + 40 * p + 34, "10" + std::to_string(p) + ".25");
    }
    const std::size_t stat = k == OldKind::V002 ? 882 : k == OldKind::V001 ? 476 : 437;
    putTxt(b, stat, "DSQ");
    putTxt(b, stat + 3, "DNF");
    putTxt(b, stat + 6, "E");
    putTxt(b, stat + 7, "H");
    putI16(b, stat + 8, 2);
    putI16(b, stat + 10, 417);
    if (k == OldKind::V002) putTxt(b, 894, "V002");
    if (k == OldKind::V001) putTxt(b, 488, "V001");
    // A second racer after it, so that the asked record is not the last one.
    Bytes file = b;
    test::append(file, oldRacer(k, 2));
    test::writeBytes(vxl, file);

    auto r = ReadRacerRec(vxl, 1, 1);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(r->Start1, "S1a");
    EXPECT_EQ(r->Start2, "S2b");
    EXPECT_EQ(r->Cat, "C3c");
    EXPECT_EQ(r->Bib, "B4d7");
    EXPECT_EQ(r->Name, rec::fitText("Name Of The Racer", 30));
    EXPECT_EQ(r->NatClb, "NAT5e");
    EXPECT_EQ(r->Card, first ? "       " : "CARD7xx");
    EXPECT_EQ(r->Club, first ? "     " : "CLB5f");
    EXPECT_EQ(r->Birth, first ? "    " : "2011");
    EXPECT_EQ(r->CatText, first ? "   " : "U14");
    EXPECT_EQ(r->ParaClass, first ? std::string(10, ' ') : "LW6/8-2   ");
    EXPECT_EQ(r->Factor, first ? "01.0000000" : "00.7123456");
    EXPECT_EQ(r->S1Tod, 36001.5);
    EXPECT_EQ(r->F1Tod, 36062.25);
    EXPECT_EQ(r->E1Sec, "00060.75 ");
    EXPECT_EQ(r->H1Calc, "Y");
    EXPECT_EQ(r->H1STod, "10:00:01.50 ");
    EXPECT_EQ(r->H1FTod, "10:01:02.25 ");
    EXPECT_EQ(r->S2Tod, 39001.5);
    EXPECT_EQ(r->F2Tod, 39059.0);
    EXPECT_EQ(r->E2Sec, "00057.50 ");
    EXPECT_EQ(r->H2Calc, "Z");
    EXPECT_EQ(r->H2STod, "10:50:01.50 ");
    EXPECT_EQ(r->H2FTod, "10:50:59.00 ");
    EXPECT_EQ(r->Total, "1:58.25  ");
    for (std::size_t p = 0; p < 7; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(r->Sect[p].IntTod, 36010.0 + static_cast<double>(p));
        EXPECT_EQ(r->Sect[p].IntSec, "0001" + std::to_string(p) + ".00 ");
        EXPECT_EQ(r->Sect[p].IntDif, "002" + std::to_string(p) + ".00  ");
        EXPECT_EQ(r->Sect[p].TrapTod, 36020.0 + static_cast<double>(p));
        EXPECT_EQ(r->Sect[p].TrapSpd, "10" + std::to_string(p) + ".25");
        // Converted during run 1: no run-1 points apart, the combined values
        // are the points themselves.
        EXPECT_EQ(r->Run1Sect[p], TimingPoint());
        EXPECT_EQ(r->SumSect[p].SumSec, r->Sect[p].IntSec);
        EXPECT_EQ(r->SumSect[p].SumDif, r->Sect[p].IntDif);
    }
    EXPECT_EQ(r->Stat1, "DSQ");
    EXPECT_EQ(r->Stat2, "DNF");
    EXPECT_EQ(r->Edit1, "E");
    EXPECT_EQ(r->Edit2, "H");
    EXPECT_EQ(r->FinFlg, 2);
    EXPECT_EQ(r->FinPos, 417);
    // Both runs hold a time despite their statuses: the better one is the key.
    EXPECT_EQ(r->TotalKey, "00057.50 ");
    EXPECT_EQ(r->FalseStartRun, 0);
    EXPECT_EQ(r->Version, "V003");
    // Nothing of the first racer carries over to the second.
    auto r2 = ReadRacerRec(vxl, 1, 2);
    ASSERT_TRUE(r2.ok());
    EXPECT_EQ(r2->Stat2, "   ");
    EXPECT_EQ(r2->Edit2, " ");
    EXPECT_EQ(r2->H2Calc, " ");
    EXPECT_EQ(r2->Sect[0].IntTod, -1.0);
}

// The sort key of a converted racer is his better run; a run that failed
// without a time counts as no time, in run 1 and in run 2 alike.
TEST(RacerUpgrade, TheSortKeyIsTheBetterRunOfEitherRun) {
    struct Case {
        const char *e1, *e2, *s1, *s2, *key;
    };
    const Case cases[] = {
        {"00061.23 ", "00059.99 ", "   ", "   ", "00059.99 "}, {"00058.00 ", "00059.99 ", "   ", "   ", "00058.00 "},
        {"         ", "00050.00 ", "DNF", "   ", "00050.00 "}, {"00061.23 ", "         ", "   ", "DNF", "00061.23 "},
        {"         ", "         ", "DNF", "DSQ", "00999.99 "}, {"         ", "         ", "DNS", "   ", "00999.99 "},
    };
    test::TempDir dir;
    const std::string vxl = dir.file("X.VXL");
    Bytes file;
    for (const Case& c : cases) {
        Bytes b = oldRacer(OldKind::V002, 1);
        putTxt(b, 103, c.e1);
        putTxt(b, 153, c.e2);
        putTxt(b, 882, c.s1);
        putTxt(b, 885, c.s2);
        test::append(file, b);
    }
    test::writeBytes(vxl, file);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        auto r = ReadRacerRec(vxl, 1, static_cast<int>(i) + 1);
        ASSERT_TRUE(r.ok()) << r.message();
        EXPECT_EQ(r->TotalKey, cases[i].key);
    }
}

TEST(RacerUpgrade, V001IsFoundByItsOwnTag) {
    test::TempDir dir;
    std::string vxl = dir.file("X.VXL");
    test::writeBytes(vxl, oldRacerFile(OldKind::V001, 2));
    auto v = detectRacerFileVersion(vxl);
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(v->tag(), "V001");
    EXPECT_FALSE(v->current());
}

// A file without a version tag is taken as the first version only when its
// first racer looks like one: a finish flag of 0 to 2 and start and finish
// times of day that are no time (-1) or within two days. Anything else is no
// racer file and is left as it is.
TEST(RacerUpgrade, AnUntaggedFileIsTheFirstVersionOnlyWhenItsFirstRacerLooksLikeOne) {
    struct Case {
        int finFlg;
        double s1, f1;
        bool first;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0, -1.0, -1.0, true},      {2, 36001.0, 36062.23, true}, {-1, -1.0, -1.0, false},
        {3, -1.0, -1.0, false},     {1, 0.0, 0.0, true},          {1, -0.01, -1.0, false},
        {1, -1.0, -0.01, false},    {1, 172799.99, -1.0, true},   {1, -1.0, 172799.99, true},
        {1, 172800.0, -1.0, false}, {1, -1.0, 172800.0, false},   {1, nan, -1.0, false},
        {1, -1.0, nan, false},      {1, -2.0, -1.0, false},
    };
    test::TempDir dir;
    const std::string vxl = dir.file("X.VXL");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.finFlg) + " " + std::to_string(c.s1) + " " + std::to_string(c.f1));
        Bytes b = oldRacerFile(OldKind::First, 2);
        putI16(b, 445, c.finFlg);
        putF64(b, 48, c.s1);
        putF64(b, 56, c.f1);
        test::writeBytes(vxl, b);
        auto v = detectRacerFileVersion(vxl);
        EXPECT_EQ(v.ok(), c.first) << v.message();
        if (v.ok()) {
            EXPECT_EQ(v->released, 0);  // the first layout released, without a tag
        }
        auto r = ReadRacerRec(vxl, 1, 1);
        EXPECT_EQ(r.ok(), c.first) << r.message();
        if (!c.first) {
            EXPECT_EQ(test::readBytes(vxl), b);
        }
    }
}

TEST(RacerUpgrade, ForeignFilesAreRefusedUntouched) {
    test::TempDir dir;
    std::string vxl = dir.file("X.VXL");
    for (const Bytes& foreign : {Bytes(1000, 'a'), Bytes(449, 0xFF), oldRacerFile(OldKind::V002, 2)}) {
        Bytes b = foreign;
        if (b.size() == 2 * 898) b.resize(b.size() - 10);  // V002 records cut short
        test::writeBytes(vxl, b);
        auto r = ReadRacerRec(vxl, 1, 1);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(test::readBytes(vxl), b);
        EXPECT_FALSE(std::filesystem::exists(raceSiblingPath(vxl, "OLD")));
        auto w = test::inPass([&] { return WriteRacerRec(vxl, 1, 1, RacerRec()); });
        EXPECT_FALSE(w.ok());
        EXPECT_EQ(test::readBytes(vxl), b);
    }
}

TEST(RacerUpgrade, NoBackupMeansNoConversion) {
    test::TempDir dir;
    std::string vxl = dir.file("X.VXL");
    Bytes original = oldRacerFile(OldKind::V002, 2);
    test::writeBytes(vxl, original);
    std::filesystem::create_directory(raceSiblingPath(vxl, "OLD"));
    auto r = ReadRacerRec(vxl, 1, 1);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find("backup"), std::string::npos) << r.message();
    EXPECT_EQ(test::readBytes(vxl), original);
}

}  // namespace
}  // namespace vexal
