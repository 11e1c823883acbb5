// The start position each row of the section ranks keeps: the live link finds
// a racer's row by it, and ties are broken by it.

#include <gtest/gtest.h>

#include "ranking/race_folder.h"

namespace vexal {
namespace {

using test::RaceFolder;

// A category listed in bib order whose start positions run otherwise: bib 1
// starts third, bib 2 first, bib 3 fourth, bib 4 second; all have times.
TEST(SectionRowStarts, RunOneKeepsTheStartPositionOrThePlaceInTheInvertedOrder) {
    struct Case {
        const char* what;
        int inverted;
        int kept[5];  // by bib 1..4
    };
    const Case cases[] = {
        {"start order as drawn: each row keeps the racer's run-1 start position", 0, {0, 3, 1, 4, 2}},
        {"start order inverted: each row keeps the racer's place in the inverted list", 1, {0, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceFolder race({"1-4"});
        const int start1[5] = {0, 3, 1, 4, 2};
        // Each has a time at intermediate 1 and at the finish: rows ranked by
        // value, not only by start position.
        for (int b = 1; b <= 4; ++b) {
            RacerRec r = test::makeRacer({b, start1[b], "", 1, "0006" + std::to_string(b) + ".00", "", 1});
            r.Sect[1].IntSec = "0002" + std::to_string(5 - b) + ".00 ";
            race.writeRecord(b, r);
        }
        race.useChannel(kChanInt1, "C2 ");
        race.s.CurCat[0] = 1;
        race.s.Run2Invert = static_cast<std::int16_t>(c.inverted);
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        race.ranking->BuildRunList(Course::Blue, 1);
        const SectionRankTables& t = race.ranking->sectionRanks();
        for (const int column : {3, kFinishColumn}) {
            for (int b = 1; b <= 4; ++b) {
                const int row = t.rowOf(column, b);
                ASSERT_GE(row, 1) << "column " << column << " bib " << b;
                EXPECT_EQ(t.INTSTART[static_cast<size_t>(column)][static_cast<size_t>(row)], c.kept[b])
                    << "column " << column << " bib " << b;
                // The live link finds him by that start position.
                EXPECT_EQ(t.FindBibRow(column, c.kept[b]), row) << "column " << column << " bib " << b;
            }
        }
    }
}

}  // namespace
}  // namespace vexal
