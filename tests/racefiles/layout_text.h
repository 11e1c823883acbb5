#pragma once
// A released layout read back as text, one line a field, for the digests
// the released layouts must keep.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "file_bytes.h"
#include "racefiles/layout_steps.h"

namespace vexal::test {

using layout::fieldName;

// One line a field: its name, offset, width and kind.
inline std::string tableText(const layout::ReleasedLayout& l) {
    std::string text;
    for (std::size_t i = 0; i < l.spots.count(); ++i) {
        const layout::Spot& s = l.spots[i];
        text += fieldName(s) + " " + std::to_string(s.offset) + " " + std::to_string(s.width) + " " +
                std::to_string(static_cast<int>(s.kind)) + "\n";
    }
    return text;
}

// Each released layout of the list keeps its tag and the digest of the text
// `textOf` gives of it, in the order of the list; `what` names the record.
template <class Layouts, std::size_t N, class TextOf>
void expectFrozen(const Layouts& layouts, const std::pair<std::string_view, std::uint64_t> (&frozen)[N], TextOf textOf,
                  const char* what) {
    ASSERT_EQ(N, layouts.size()) << "every released " << what
                                 << " layout has its digest here, in the order of its list";
    for (std::size_t i = 0; i < N; ++i) {
        const std::string text = textOf(layouts[i]);
        EXPECT_EQ(layouts[i].tag, frozen[i].first) << "the " << what << " layout at place " << i;
        EXPECT_EQ(digestOf(text), frozen[i].second) << "the released " << what << " layout \"" << layouts[i].tag
                                                    << "\" differs from the one released (digest 0x" << std::hex
                                                    << digestOf(text) << std::dec << "); its fields now:\n"
                                                    << text;
    }
}

}  // namespace vexal::test
