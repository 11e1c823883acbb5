// Racer files read by their layouts: fields of one column are read like
// wider ones, a name holding a NUL is said and not loaded (one such record
// as well as many), and a file without a racer of the category loads nobody.

#include <gtest/gtest.h>

#include "common/cp1252.h"
#include "import_fixture.h"
#include "skel_records.h"

namespace vexal::test {
namespace {

using Lines = std::vector<std::string>;

// A line with the name in columns 1-40, the bib at 45 and the club at 50.
std::string line(const std::string& name, const std::string& bib, const std::string& club) {
    std::string l = PutField(std::string(54, ' '), name, 1, 40);
    l = PutField(l, bib, 45, static_cast<int>(bib.size()));
    return PutField(l, club, 50, 5) + "\r\n";
}

TEST_F(ImportTest, FieldsOfOneColumnAreReadLikeWiderOnes) {
    race.RacerLoadCols = {1, 40, 45, 1, 63, 3, 50, 1};  // bib and club one column wide
    load(file("racers.txt", singleByteText(line("Lee Ann", "7", "SKI"))), 1, 2);
    EXPECT_EQ(import.loadedCount(), 1);
    EXPECT_EQ(TrimStr(racer(7).Name), "Lee Ann");
    EXPECT_EQ(TrimStr(racer(7).Club), "S");
    EXPECT_EQ(ui.messages(), (Lines{"1 Racers Names were Loaded"}));
}

// A record of a sibling race file whose name holds a NUL is damaged: said
// by its bib, even when it is the only one, and not loaded.
TEST_F(ImportTest, ANameHoldingANulIsSaidEvenAlone) {
    const std::string bytes = currentRecord({std::string("Bo\0b", 4), "", "SKI", "4"}) +
                              currentRecord({"Lee Ann", "12345", "SKI", "7", "U16", "85", "1985", "CAN", "", 1.0f});
    load(file("Cup.Rcr", bytes), 1, 1);
    EXPECT_EQ(import.loadedCount(), 1);
    EXPECT_EQ(TrimStr(racer(4).Name), "");
    EXPECT_EQ(TrimStr(racer(7).Name), "Lee Ann");
    const Lines said = ui.messages();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].rfind("1 lines have a name holding NUL characters and were not loaded", 0), 0u) << said[0];
    EXPECT_NE(said[0].find("4"), std::string::npos) << said[0];
    EXPECT_EQ(said[1], "1 Racers Names were Loaded");
}

TEST_F(ImportTest, AFileWithoutARacerOfTheCategoryLoadsNobody) {
    race.RacerLoadCols = {1, 40, 45, 3, 63, 3, 50, 5};
    load(file("racers.txt", singleByteText(line("Cy Dee", "105", "ABC"))), 1, 2);
    EXPECT_EQ(import.loadedCount(), 0);
    EXPECT_EQ(TrimStr(racer(105).Name), TrimStr(timed(105).Name));
    for (const std::string& m : ui.messages()) EXPECT_EQ(m.find("Loaded"), std::string::npos) << m;
}

}  // namespace
}  // namespace vexal::test
