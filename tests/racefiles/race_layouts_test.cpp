// The released race layouts and the header tables of the early releases stay
// as those releases wrote them.

#include "racefiles/race_layouts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace vexal {
namespace {

std::uint64_t digestOf(const std::string& text) {
    std::uint64_t h = 14695981039346656037ULL;  // FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

// One line a released layout, then one a field of its header where the
// layout has a table of its own (the early releases).
std::string layoutText(const ReleasedRaceLayout& l) {
    std::string text = std::string(l.tag) + " " + std::to_string(l.recordSize) + " " + std::to_string(l.tagAt) + "\n";
    if (l.version <= RaceFileVersion::V005)
        for (const FieldDef<RaceHeader>& f : earlyHeaderFields(l.version))
            text += f.name + " " + std::to_string(f.offset) + " " + std::to_string(f.width) + " " +
                    std::to_string(static_cast<int>(f.kind)) + "\n";
    return text;
}

// Race files of these layouts lie on the race sites' disks: a layout edited
// (two header fields swapped, a record size changed) would read them wrong.
// A new layout is added here with its digest once it is released.
TEST(ReleasedRaceLayouts, NoReleasedLayoutIsEdited) {
    const std::pair<std::string_view, std::uint64_t> frozen[] = {
        {"", 0xea5aa95ab5ddabd5ULL},     {"V001", 0x41a16e5f7fd8224aULL}, {"V002", 0xf9f0a5bdc5e95e8dULL},
        {"V003", 0x1a6198c95a926a5ULL},  {"V004", 0x89d631c59761c03fULL}, {"V005", 0xf90ddda7aa548589ULL},
        {"V006", 0xacaa110a3db105cULL},  {"V007", 0xfed1fcce43f50731ULL}, {"V008", 0xe0c43062bc71f62aULL},
        {"V009", 0xa39607abf415ecdfULL}, {"V010", 0x5e5e1ee873ed8b99ULL},
    };
    ASSERT_EQ(std::size(frozen), kReleasedRaceLayouts.size())
        << "every released race layout has its digest here, in the order of kReleasedRaceLayouts";
    for (std::size_t i = 0; i < kReleasedRaceLayouts.size(); ++i) {
        const ReleasedRaceLayout& l = kReleasedRaceLayouts[i];
        const std::string text = layoutText(l);
        EXPECT_EQ(l.tag, frozen[i].first) << "the layout at place " << i;
        EXPECT_EQ(digestOf(text), frozen[i].second)
            << "the released race layout \"" << l.tag << "\" differs from the one released (digest 0x" << std::hex
            << digestOf(text) << std::dec << "):\n"
            << text;
    }
}

}  // namespace
}  // namespace vexal
