// The categories of the race are numbered from 1 to the table's bound: slot 0
// is no category, and a number outside the bound is refused, not read.

#include <gtest/gtest.h>

#include <stdexcept>

#include "racefiles/race_settings.h"

namespace vexal {
namespace {

TEST(RaceSettingsTest, CategoriesRunFromOneToTheTablesBound) {
    RaceSettings s;
    s.Cats.resize(4);  // categories 1 to 3
    const RaceSettings& held = s;
    for (const int c : {-1, 0, 4}) {
        EXPECT_THROW(s.cat(c), std::out_of_range) << c;
        EXPECT_THROW(held.cat(c), std::out_of_range) << c;
    }
    for (const int c : {1, 3}) {
        EXPECT_EQ(&s.cat(c), &s.Cats[static_cast<std::size_t>(c)]) << c;
        EXPECT_EQ(&held.cat(c), &s.Cats[static_cast<std::size_t>(c)]) << c;
    }
}

}  // namespace
}  // namespace vexal
