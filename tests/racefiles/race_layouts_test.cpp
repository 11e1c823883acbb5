// The released race layouts and the header tables of the early releases stay
// as those releases wrote them.

#include "racefiles/race_layouts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "file_bytes.h"
#include "layout_text.h"
#include "racefiles/race_file.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

// One line a released layout, then one a field of its header: the table of
// an early release, the named fields of a later one.
std::string layoutText(const ReleasedRaceLayout& l) {
    std::string text = std::string(l.tag) + " " + std::to_string(l.recordSize) + " " + std::to_string(l.tagAt) + "\n";
    if (l.version <= RaceFileVersion::V005) {
        for (const FieldDef<RaceHeader>& f : earlyHeaderFields(l.version))
            text += f.name + " " + std::to_string(f.offset) + " " + std::to_string(f.width) + " " +
                    std::to_string(static_cast<int>(f.kind)) + "\n";
    } else {
        text += test::tableText(kLaterHeaderLayouts[static_cast<std::size_t>(l.version) - kFirstLaterHeader]);
    }
    return text;
}

// Race files of these layouts lie on the race sites' disks: a layout edited
// (two header fields swapped, a record size changed) would read them wrong.
// A new layout is added here with its digest once it is released.
TEST(ReleasedRaceLayouts, NoReleasedLayoutIsEdited) {
    const std::pair<std::string_view, std::uint64_t> frozen[] = {
        {"", 0xea5aa95ab5ddabd5ULL},     {"V001", 0x41a16e5f7fd8224aULL}, {"V002", 0xf9f0a5bdc5e95e8dULL},
        {"V003", 0x1a6198c95a926a5ULL},  {"V004", 0x89d631c59761c03fULL}, {"V005", 0xf90ddda7aa548589ULL},
        {"V006", 0x8a2bf8c2409b5532ULL}, {"V007", 0x47f9123e3417434dULL}, {"V008", 0x438cae04be9a58f7ULL},
        {"V009", 0x1239eebec77a0352ULL}, {"V010", 0xe12685b398763b4fULL},
    };
    ASSERT_EQ(std::size(frozen), kReleasedRaceLayouts.size())
        << "every released race layout has its digest here, in the order of kReleasedRaceLayouts";
    for (std::size_t i = 0; i < kReleasedRaceLayouts.size(); ++i) {
        const ReleasedRaceLayout& l = kReleasedRaceLayouts[i];
        const std::string text = layoutText(l);
        EXPECT_EQ(l.tag, frozen[i].first) << "the layout at place " << i;
        EXPECT_EQ(test::digestOf(text), frozen[i].second)
            << "the released race layout \"" << l.tag << "\" differs from the one released (digest 0x" << std::hex
            << test::digestOf(text) << std::dec << "):\n"
            << text;
    }
}

// The header fields a released layout holds, each with its place in the old
// record and the current field it goes to, as its frozen table names them.
FieldTable<RaceHeader> heldHeaderFields(RaceFileVersion v) {
    return releasedHeaderFields(v);
}

// Record 1 of the layout with a value of its own in every field it holds.
// An untagged header must also look like one: its race type, parallel kind,
// category count, current run and current categories hold values the program
// writes.
test::Bytes distinctHeader(const ReleasedRaceLayout& l) {
    test::Bytes b = test::spaces(static_cast<std::size_t>(l.recordSize));
    int texts = 0, numbers = 0, times = 0;
    for (const FieldDef<RaceHeader>& f : heldHeaderFields(l.version)) {
        const auto at = static_cast<std::size_t>(f.offset);
        if (f.kind == FieldKind::Double) {
            test::putF64(b, at, 1000.5 + times++);
        } else if (f.kind == FieldKind::Int16) {
            test::putI16(b, at, 5 + numbers++);
        } else {
            const int n = texts++;
            for (int j = 0; j < f.width; ++j)
                b[at + static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(33 + (j == 0   ? n % 94
                                                                                      : j == 1 ? n / 94 % 94
                                                                                               : (n + j) % 94));
        }
    }
    if (l.tagAt >= 0) test::putTxt(b, static_cast<std::size_t>(l.tagAt), std::string(l.tag));
    if (l.version == RaceFileVersion::Unversioned) {
        test::putI16(b, 82, 3);
        test::putI16(b, 84, 1);
        test::putI16(b, 112, 4);
        test::putI16(b, 114, 2);
        test::putI16(b, 116, 1);
        test::putI16(b, 118, 3);
    }
    return b;
}

class RaceLayoutUpgrade : public ::testing::TestWithParam<std::size_t> {};

// Every header field a file of the layout holds comes out of the upgrade in
// its current field as the old record held it (a text that has grown wider
// filled out with spaces).
TEST_P(RaceLayoutUpgrade, EveryHeaderFieldHeldStandsInTheCurrentHeader) {
    const ReleasedRaceLayout& l = kReleasedRaceLayouts[GetParam()];
    const test::Bytes old = distinctHeader(l);
    test::TempDir dir;
    const std::string path = dir.file("Race.cfg");
    test::writeBytes(path, old);
    auto read = readStoredRaceHeader(path);
    ASSERT_TRUE(read.ok()) << read.message();
    RaceHeader h = *read;
    int held = 0;
    for (const FieldDef<RaceHeader>& f : heldHeaderFields(l.version)) {
        SCOPED_TRACE(f.name + " at " + std::to_string(f.offset));
        const auto at = static_cast<std::size_t>(f.offset);
        ++held;
        if (f.kind == FieldKind::Double) {
            EXPECT_EQ(f.dbl(h), test::f64At(old, at));
        } else if (f.kind == FieldKind::Int16) {
            EXPECT_EQ(f.int16(h), test::i16At(old, at));
        } else {
            const std::string was = test::txtAt(old, at, static_cast<std::size_t>(f.width));
            const std::string& now = f.text(h);
            ASSERT_GE(now.size(), was.size());
            EXPECT_EQ(now, was + std::string(now.size() - was.size(), ' '));
        }
    }
    EXPECT_GT(held, 0);
    EXPECT_EQ(h.Version, kRaceFileVersion);
}

INSTANTIATE_TEST_SUITE_P(EveryReleasedLayoutButTheCurrent, RaceLayoutUpgrade,
                         ::testing::Range<std::size_t>(0, kCurrentRaceLayout), [](const auto& info) {
                             const std::string_view tag = kReleasedRaceLayouts[info.param].tag;
                             return tag.empty() ? std::string("Unversioned") : std::string(tag);
                         });

}  // namespace
}  // namespace vexal
