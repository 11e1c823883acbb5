// The released racer layouts: each table stays as its release wrote it, and
// a racer file of every released layout but the newest comes out of the
// upgrade with each field it held, that no step makes, where the newest
// layout holds it.

#include "racefiles/racer_layouts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "file_bytes.h"
#include "layout_text.h"
#include "racefiles/racer_file.h"
#include "support/temp_dir.h"

namespace vexal::racer_layouts_test {
namespace {

using racerlayout::kCurrentLayout;
using racerlayout::kReleasedLayouts;
using racerlayout::ReleasedLayout;
using racerlayout::Spot;
using test::Bytes;

using test::fieldName;
using test::tableText;

// Racer files of these layouts lie on the race sites' disks: a table edited
// (two names swapped, a width changed, a field moved) would read them wrong.
// A new layout is added here with its digest once it is released.
TEST(ReleasedRacerLayouts, NoReleasedTableIsEdited) {
    const std::pair<std::string_view, std::uint64_t> frozen[] = {
        {"", 0xbaa1c72de43205ceULL},
        {"V001", 0x4f847b47aa6d0549ULL},
        {"V002", 0xacb83ebfee8488e7ULL},
        {"V003", 0xdd346d62fc0730a1ULL},
    };
    test::expectFrozen(kReleasedLayouts, frozen, tableText, "racer");
}

// The current layout's fields that a record of the layout at `from` keeps
// through every step after it: held alike by each layout on the way and
// made by no step.
template <std::size_t... To>
bool keptThrough(std::size_t from, const Spot& field, std::index_sequence<To...>) {
    bool kept = true;
    ((kept = kept && (To + 1 <= from || racerlayout::stepCopies<To + 1>(field))), ...);
    return kept;
}
bool keptFrom(std::size_t from, const Spot& field) {
    return keptThrough(from, field, std::make_index_sequence<kCurrentLayout>{});
}

// A record of the layout with a value of its own in every field: texts of
// printable characters told apart by their first two, times of day apart by
// a quarter second, numbers apart by one. `seed` sets another racer apart.
// The first int16 is the finish flag (2), so that a first-version racer looks
// like one.
Bytes distinctRecord(const ReleasedLayout& l, int seed) {
    Bytes b = test::spaces(static_cast<std::size_t>(l.size));
    int texts = 0, times = 0, numbers = 0;
    for (std::size_t i = 0; i < l.spots.count(); ++i) {
        const Spot& s = l.spots[i];
        const auto at = static_cast<std::size_t>(s.offset);
        if (s.group.empty() && s.name == "Version") {
            test::putTxt(b, at, std::string(l.tag));
        } else if (s.kind == FieldKind::Double) {
            test::putF64(b, at, 36000.0 + 1000.0 * seed + 0.25 * times++);
        } else if (s.kind == FieldKind::Int16) {
            test::putI16(b, at, 2 + 100 * seed + numbers++);
        } else {
            const int n = texts++ + 500 * seed;
            for (int j = 0; j < s.width; ++j) {
                const int digit = j == 0 ? n % 94 : j == 1 ? n / 94 % 94 : (n + j) % 94;
                b[at + static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(33 + digit);
            }
        }
    }
    return b;
}

class RacerLayoutUpgrade : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RacerLayoutUpgrade, EveryFieldNoStepMakesStandsInTheCurrentRecord) {
    const std::size_t from = GetParam();
    const ReleasedLayout& old = kReleasedLayouts[from];
    const ReleasedLayout& current = kReleasedLayouts[kCurrentLayout];
    Bytes file = distinctRecord(old, 0);
    test::append(file, distinctRecord(old, 1));
    for (int curRun : {0, 1, 2}) {
        SCOPED_TRACE("converted during run " + std::to_string(curRun));
        test::TempDir dir;
        const std::string vxl = dir.file("GS.VXL");
        test::writeBytes(vxl, file);
        auto opened = RacerFile::open(vxl, curRun, false);
        ASSERT_TRUE(opened.ok()) << opened.status().message();
        const Bytes now = test::readBytes(vxl);
        ASSERT_EQ(now.size(), 2u * static_cast<std::size_t>(current.size));
        int kept = 0;
        for (int r = 0; r < 2; ++r) {
            const std::uint8_t* was = file.data() + r * old.size;
            const std::uint8_t* is = now.data() + r * current.size;
            EXPECT_EQ(test::txtAt(now, static_cast<std::size_t>(r * current.size + current.tagAt), 4), current.tag);
            for (std::size_t i = 0; i < current.spots.count(); ++i) {
                const Spot& f = current.spots[i];
                if (!keptFrom(from, f)) continue;
                const int at = racerlayout::alikeAt(old.spots, f);
                ASSERT_GE(at, 0) << fieldName(f);
                const Spot& o = old.spots[static_cast<std::size_t>(at)];
                ++kept;
                EXPECT_EQ(Bytes(was + o.offset, was + o.offset + o.width),
                          Bytes(is + f.offset, is + f.offset + f.width))
                    << "racer " << r + 1 << ": " << fieldName(f);
            }
        }
        EXPECT_GT(kept, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryReleasedLayoutButTheCurrent, RacerLayoutUpgrade,
                         ::testing::Range<std::size_t>(0, kCurrentLayout), [](const auto& info) {
                             const std::string_view tag = kReleasedLayouts[info.param].tag;
                             return tag.empty() ? std::string("FirstVersion") : std::string(tag);
                         });

}  // namespace
}  // namespace vexal::racer_layouts_test
