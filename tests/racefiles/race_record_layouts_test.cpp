// The released layouts of the race file's category and best-time records:
// each table stays as its release wrote it, and the records of a race file
// of every released version but the newest come out of the upgrade with
// each field they held, that no step makes, where the newest layout holds it.

#include "racefiles/race_record_layouts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "file_bytes.h"
#include "layout_text.h"
#include "racefiles/race_file.h"
#include "support/temp_dir.h"

namespace vexal::race_record_layouts_test {
namespace {

using layout::ReleasedLayout;
using layout::Spot;
using racerecords::kRecordsOfRaceVersion;
using racerecords::kReleasedBestTimesLayouts;
using racerecords::kReleasedCategoryLayouts;
using test::Bytes;

std::string layoutText(const ReleasedLayout& l) {
    return std::string(l.tag) + " " + std::to_string(l.size) + "\n" + test::tableText(l);
}

// Race files of these layouts lie on the race sites' disks: a table edited
// (two names swapped, a width changed, a field moved) or a version said to
// hold other records would read them wrong. A new layout or version is added
// here with its digest once it is released.
TEST(ReleasedRaceRecordLayouts, NoReleasedTableIsEdited) {
    const std::pair<std::string_view, std::uint64_t> categories[] = {
        {"V003", 0x9759e2d209327200ULL},
        {"V004", 0x5ef7bfcfc3d8d5ecULL},
        {"V005", 0x7d2408e0d8a84bd5ULL},
    };
    const std::pair<std::string_view, std::uint64_t> bestTimes[] = {
        {"V003", 0x6ffc25d097e380d7ULL},
        {"V004", 0x9493aee46f7a3051ULL},
        {"V005", 0xe28880246b0e7121ULL},
    };
    test::expectFrozen(kReleasedCategoryLayouts, categories, layoutText, "category");
    test::expectFrozen(kReleasedBestTimesLayouts, bestTimes, layoutText, "best-time");

    std::string held;
    for (std::size_t v = 0; v < kRecordsOfRaceVersion.size(); ++v)
        held += std::string(kReleasedRaceLayouts[v].tag) + " " + std::string(kRecordsOfRaceVersion[v].categories) +
                " " + std::string(kRecordsOfRaceVersion[v].bestTimes) + "\n";
    EXPECT_EQ(test::digestOf(held), 0xea715a324c3c71b8ULL)
        << "the records a released race file version holds differ from those released (digest 0x" << std::hex
        << test::digestOf(held) << std::dec << "):\n"
        << held;
}

// The current layout's fields that a record of the layout at `from` keeps
// through every step after it: held alike by each layout on the way and
// made by no step.
template <std::size_t... To>
bool categoryKeptThrough(std::size_t from, const Spot& field, std::index_sequence<To...>) {
    bool kept = true;
    ((kept = kept && (To + 1 <= from || racerecords::categoryStepCopies<To + 1>(field))), ...);
    return kept;
}
template <std::size_t... To>
bool bestTimesKeptThrough(std::size_t from, const Spot& field, std::index_sequence<To...>) {
    bool kept = true;
    ((kept = kept && (To + 1 <= from || racerecords::bestTimesStepCopies<To + 1>(field))), ...);
    return kept;
}

// A record of the layout with a value of its own in every field: texts of
// printable characters told apart by their first two, Doubles apart by a
// quarter, Integers apart by one from 3 up. `seed` sets another record
// apart. The penalty runs read 2, as the program writes them (a record
// whose penalty runs read otherwise is taken for one of the layout before).
Bytes distinctRecord(const ReleasedLayout& l, int seed) {
    Bytes b = test::spaces(static_cast<std::size_t>(l.size));
    int texts = 0, doubles = 0, numbers = 0;
    for (std::size_t i = 0; i < l.spots.count(); ++i) {
        const Spot& s = l.spots[i];
        const auto at = static_cast<std::size_t>(s.offset);
        if (s.kind == FieldKind::Double) {
            test::putF64(b, at, 40.0 + 1000.0 * seed + 0.25 * doubles++);
        } else if (s.kind == FieldKind::Int16) {
            test::putI16(b, at, s.name == "CatPenaltyRuns" ? 2 : 3 + 100 * seed + numbers++);
        } else {
            const int n = texts++ + 50 * seed;
            for (int j = 0; j < s.width; ++j) {
                const int digit = j == 0 ? n % 94 : j == 1 ? n / 94 % 94 : (n + j) % 94;
                b[at + static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(33 + digit);
            }
        }
    }
    return b;
}

// Record 1 of a race file of the version at v with two categories, category
// 1 current on the Blue course, every other number 0 and a start trigger.
Bytes headerOf(std::size_t v) {
    const ReleasedRaceLayout& l = kReleasedRaceLayouts[v];
    Bytes b(static_cast<std::size_t>(l.recordSize), 0);
    test::putTxt(b, 0, "ALG4 ");
    const bool early = l.version <= RaceFileVersion::V005;
    test::putI16(b, early ? 112 : 137, 2);  // NumCats
    test::putI16(b, early ? 114 : 139, 1);  // CurRun
    test::putI16(b, early ? 116 : 141, 1);  // CurCat(0)
    b[l.version == RaceFileVersion::Unversioned ? 350 : early ? 390 : 440] = 'Y';
    if (l.tagAt >= 0) test::putTxt(b, static_cast<std::size_t>(l.tagAt), std::string(l.tag));
    return b;
}

// Each field the current record keeps from the old one stands there as the
// old record held it; a record already of the current layout is kept whole.
template <class Kept>
void expectKept(const ReleasedLayout& old, const Bytes& was, const ReleasedLayout& current, const Bytes& is, Kept kept,
                const std::string& what) {
    if (&old == &current) {
        EXPECT_EQ(is, was) << what << " is kept as stored";
        return;
    }
    int held = 0;
    for (std::size_t i = 0; i < current.spots.count(); ++i) {
        const Spot& f = current.spots[i];
        if (!kept(f)) continue;
        const int at = layout::alikeAt(old.spots, f);
        ASSERT_GE(at, 0) << what << ": " << test::fieldName(f);
        const Spot& o = old.spots[static_cast<std::size_t>(at)];
        ++held;
        EXPECT_EQ(Bytes(was.begin() + o.offset, was.begin() + o.offset + o.width),
                  Bytes(is.begin() + f.offset, is.begin() + f.offset + f.width))
            << what << ": " << test::fieldName(f);
    }
    EXPECT_GT(held, 0) << what;
}

// A category record of the layout at `from` upgraded into `is`: each field
// the current record keeps from it stands as the record held it.
void expectCategoryKept(std::size_t from, const Bytes& was, const Bytes& is, const std::string& what) {
    expectKept(
        kReleasedCategoryLayouts[from], was, kReleasedCategoryLayouts.back(), is,
        [&](const Spot& f) {
            return categoryKeptThrough(from, f, std::make_index_sequence<kReleasedCategoryLayouts.size() - 1>{});
        },
        what);
}

class RaceRecordLayoutUpgrade : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RaceRecordLayoutUpgrade, EveryFieldNoStepMakesStandsInTheCurrentRecords) {
    const std::size_t v = GetParam();
    const auto recSize = static_cast<std::size_t>(kReleasedRaceLayouts[v].recordSize);
    const int catPlace = racerecords::placeOf(kReleasedCategoryLayouts, kRecordsOfRaceVersion[v].categories);
    const int bestPlace = racerecords::bestTimesLayoutOf(v);
    Bytes file = headerOf(v);
    for (int c = 1; c <= 2; ++c) {
        test::append(file, catPlace < 0
                               ? Bytes(recSize, 'k')
                               : distinctRecord(kReleasedCategoryLayouts[static_cast<std::size_t>(catPlace)], c));
        for (int course = 0; course < 2; ++course)
            test::append(file, bestPlace < 0
                                   ? Bytes(recSize, 'b')
                                   : distinctRecord(kReleasedBestTimesLayouts[static_cast<std::size_t>(bestPlace)],
                                                    2 * c + course + 3));
    }
    test::TempDir dir;
    const std::string path = dir.file("Slalom.cfg");
    test::writeBytes(path, file);
    auto upgraded = UpgradeRaceFile(path);
    ASSERT_TRUE(upgraded.ok()) << upgraded.message();
    const Bytes now = test::readBytes(path);
    ASSERT_EQ(now.size(), test::raceFileSize(2));

    const CategoryRec blankCategory;
    const BestTimesRec blankBestTimes;
    for (int c = 1; c <= 2; ++c) {
        const std::string category = "category " + std::to_string(c);
        const Bytes is = test::record(now, categoryRecNo(c), kRaceRecordSize);
        if (catPlace < 0) {
            // No layout of these records is known: blank records, as the program writes them.
            EXPECT_EQ(is, Bytes(blankCategory.raw.begin(), blankCategory.raw.end())) << category;
        } else {
            expectCategoryKept(static_cast<std::size_t>(catPlace), test::record(file, categoryRecNo(c), recSize), is,
                               category);
        }
        for (int course = 0; course < 2; ++course) {
            const std::string best = category + (course == 0 ? ", Blue best times" : ", Red best times");
            const Bytes isBest = test::record(now, bestTimesRecNo(c, course), kRaceRecordSize);
            if (bestPlace < 0) {
                EXPECT_EQ(isBest, Bytes(blankBestTimes.raw.begin(), blankBestTimes.raw.end())) << best;
                continue;
            }
            const auto from = static_cast<std::size_t>(bestPlace);
            expectKept(
                kReleasedBestTimesLayouts[from], test::record(file, bestTimesRecNo(c, course), recSize),
                kReleasedBestTimesLayouts.back(), isBest,
                [&](const Spot& f) {
                    return bestTimesKeptThrough(from, f,
                                                std::make_index_sequence<kReleasedBestTimesLayouts.size() - 1>{});
                },
                best);
        }
    }
}

// The files of the versions that hold the "V005" category layout may still
// hold a record of the "V004" layout: one whose penalty runs read other than
// 0, 1 or 2 is read and converted as one, every other as a "V005" record.
TEST(LaterCategoryRecords, APenaltyOfNoRunsToTwoRunsTellsTheLaterLayout) {
    const auto withPenalty = static_cast<std::size_t>(racerecords::placeOf(kReleasedCategoryLayouts, "V005"));
    const ReleasedLayout& later = kReleasedCategoryLayouts[withPenalty];
    const auto runsAt = static_cast<std::size_t>(later.spots.find("CatPenaltyRuns")->offset);
    int versions = 0;
    for (std::size_t v = 0; v < kCurrentRaceLayout; ++v) {
        if (kRecordsOfRaceVersion[v].categories != later.tag) continue;
        ++versions;
        for (const int runs : {-1, 0, 1, 2, 3}) {
            SCOPED_TRACE(std::string(kReleasedRaceLayouts[v].tag) + ", penalty runs " + std::to_string(runs));
            Bytes file = headerOf(v);
            Bytes category = distinctRecord(later, 1);
            test::putI16(category, runsAt, runs);
            const Bytes other = distinctRecord(later, 2);
            const BestTimesRec blank;
            for (const Bytes* c : {static_cast<const Bytes*>(&category), &other}) {
                test::append(file, *c);
                for (int course = 0; course < 2; ++course)
                    test::append(file, Bytes(blank.raw.begin(), blank.raw.end()));
            }
            test::TempDir dir;
            const std::string path = dir.file("Slalom.cfg");
            test::writeBytes(path, file);
            ASSERT_TRUE(UpgradeRaceFile(path).ok());
            const Bytes now = test::readBytes(path);
            const Bytes is = test::record(now, categoryRecNo(1), kRaceRecordSize);
            if (runs >= 0 && runs <= 2) {
                expectCategoryKept(withPenalty, category, is, "category 1");
            } else {
                // Read as a "V004" record: its bib list is cut where the
                // penalty stands, which starts as none.
                expectCategoryKept(withPenalty - 1, category, is, "category 1");
                const CategoryRec read = decodeCategoryRec(is.data());
                EXPECT_EQ(read.CatPenaltyRuns, 0);
                EXPECT_EQ(read.CatPenaltyTime, 0);
                EXPECT_EQ(read.Run2IncludeDnx, 0);
            }
            expectCategoryKept(withPenalty, other, test::record(now, categoryRecNo(2), kRaceRecordSize), "category 2");
        }
    }
    EXPECT_GT(versions, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryReleasedVersionButTheCurrent, RaceRecordLayoutUpgrade,
                         ::testing::Range<std::size_t>(0, kCurrentRaceLayout), [](const auto& info) {
                             const std::string_view tag = kReleasedRaceLayouts[info.param].tag;
                             return tag.empty() ? std::string("Unversioned") : std::string(tag);
                         });

}  // namespace
}  // namespace vexal::race_record_layouts_test
