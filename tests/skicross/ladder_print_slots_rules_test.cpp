// Which slots of a ladder file the print-out takes: a record the sibling
// product left with NUL characters in its rank, bib, place or status was
// never written as a racer and prints nothing; blank slots print nothing
// either, also when the same ladder printed a racer there before.

#include <gtest/gtest.h>

#include <filesystem>

#include "ladder_fixture.h"

namespace vexal::test {
namespace {

TEST(LadderPrintSlots, ASlotWithNulsInRankBibPlaceOrStatusIsNoRacer) {
    struct Case {
        const char* what;
        int column, width;  // the field overwritten in heat 9, slot 4; width 0: none
        char with;
        bool printed;
    };
    const Case cases[] = {
        {"as written", 0, 0, ' ', true},
        {"rank of NULs", 1, 2, '\0', false},
        {"bib of NULs", 4, 3, '\0', false},
        {"place of NULs", 8, 2, '\0', false},
        {"status of NULs", 11, 3, '\0', false},
        {"place blank", 8, 2, ' ', false},
        {"colour of NULs", 15, 1, '\0', true},
    };
    for (const Case& c : cases) {
        LadderFixture f;
        f.sx.programFolder = f.dir.path().string();
        std::filesystem::create_directories(f.dir.path() / "SXRpt");
        TempDir::writeFile(f.dir.file("SXRpt/16-4.html"), "{BIB4_09_1}|{BIB4_09_2}|{BIB4_09_3}|{BIB4_09_4}|");
        const std::string ladder = f.openSixteen();
        const std::string slot = f.record(ladder, 9, 4);
        ASSERT_EQ(slot.size(), 56u);
        const std::string bib = TrimStr(slot.substr(3, 3));
        ASSERT_FALSE(bib.empty());
        auto printed = [&] {
            f.converter.html.clear();
            f.sx.PrintLadder();
            EXPECT_FALSE(f.converter.html.empty()) << c.what;
            const std::string page = f.converter.page;
            return ("|" + page).find("|" + bib + "|") != std::string::npos;
        };
        ASSERT_TRUE(printed()) << c.what;
        if (c.width > 0) {
            std::string bytes = TempDir::readFile(ladder);
            const size_t at = static_cast<size_t>(ladderRecordNumber(9, 4) - 1) * 56;
            bytes.replace(at + static_cast<size_t>(c.column - 1), static_cast<size_t>(c.width),
                          std::string(static_cast<size_t>(c.width), c.with));
            TempDir::writeFile(ladder, bytes);
        }
        EXPECT_EQ(printed(), c.printed) << c.what;
    }
}

}  // namespace
}  // namespace vexal::test
