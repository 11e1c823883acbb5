// The ladder built from a qualification race of the sibling product: which
// racers go into which heat and slot, the empty seeds that fill the field,
// the question when no racer's slot gives the field size, the refusal when a
// racer has no seeded slot, the ladder input file byte for byte, race files
// that cannot be read, and the print-out from memory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <set>

#include "common/written_names.h"
#include "ladder_fixture.h"
#include "qualification_race.h"
#include "skicross/sx_ladder.h"
#include "support/plants.h"

namespace vexal::test {
namespace {

const char* const NoResults = "Ladder can not be created until Qualification Round Results are generated.";

struct RaceFixture : LadderFixture {
    std::string base;
    RaceFixture() {
        base = dir.file("QUAL");
        sx.ReportBaseName = base;
        sx.VersionText = " 2.2.13";
    }
    void writeRace(const std::vector<QualRacer>& racers, const std::string& discipline = "SX") {
        writeQualRaceHeader(base + ".HDR", discipline, "M");
        writeQualRaceFile(base + ".rcr", racers);
    }
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            names.insert(std::filesystem::relative(e.path(), dir.path()).string());
        return names;
    }
};

// The racers of a ladder in memory: "heat.slot bib/rank" for every slot
// holding a racer or an empty seed.
std::vector<std::string> ladderSlots(const SXLadder& ladder) {
    std::vector<std::string> out;
    for (int h = 1; h <= 16; ++h) {
        for (int i = 1; i <= 4; ++i) {
            const SXHeatSlot& s = ladder.heat(h)->slot(i);
            if (s.rank.empty() && s.name.empty()) continue;
            out.push_back(std::to_string(h) + "." + std::to_string(i) + " " + s.bib + "/" + s.rank);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What a seeded field of ranks 1..racers in a field of size gives: racers
// with bib rank + 20, empty seeds up to the field size with rank "????".
std::vector<std::string> expectedSlots(int racers, int field) {
    const std::string table = field == 8 ? "02" : field == 16 ? "04" : "08";
    const int offset = field == 8 ? 12 : field == 16 ? 8 : 0;
    std::vector<std::string> out;
    for (int rank = 1; rank <= field; ++rank) {
        const std::string id = LadderSeedTables(rank, table);
        const std::string at = std::to_string(std::stoi(id.substr(2, 2)) + offset) + "." + id.substr(5, 1) + " ";
        out.push_back(at + (rank <= racers ? std::to_string(rank + 20) + "/" + std::to_string(rank) : "/????"));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(LadderFromRaceTest, RacersGoIntoTheirSeededSlotsAndEmptySeedsFillTheField) {
    struct Case {
        const char* what;
        std::string discipline;
        std::vector<QualRacer> racers;
        std::deque<int> answers;  // to the question of the field size
        bool built;
        std::string ladderName;
        std::vector<std::string> slots;
        std::vector<std::string> shownTexts;  // boxes in order
        bool buildOk = true;
    };
    std::vector<QualRacer> noSlots = seededRacers(8, "02");
    for (QualRacer& r : noSlots) r.slot = "~~~~~~~~";
    // Too few for a field: the empty seeds' own slots decide no field size.
    std::vector<QualRacer> fiveNoSlots = seededRacers(5, "02");
    for (QualRacer& r : fiveNoSlots) r.slot = "~~~~~~~~";
    // The slot of the last record read decides the field when no racer's
    // slot did, though that record is left out of the field.
    std::vector<QualRacer> fiveNoSlotsLastSeeded = fiveNoSlots;
    fiveNoSlotsLastSeeded.push_back({"Deleted Record", "40", "6", "2_02_3"});
    std::vector<QualRacer> withLeftOut = seededRacers(5, "02");
    withLeftOut.insert(withLeftOut.begin() + 2, {"deleted Record", "40", "6", "2_02_3"});
    withLeftOut.push_back({"Racer without bib", "", "7", "2_02_4"});
    const std::string question = "Indicate the Number of Competitors for this Ski Cross Competition";

    const std::vector<Case> cases = {
        {"a race of another discipline", "GS", seededRacers(12, "04"), {}, false, "", {}, {}},
        {"12 racers seeded for 16", "SX", seededRacers(12, "04"), {}, true, "M16", expectedSlots(12, 16), {}},
        {"5 racers seeded for 8", "SX", seededRacers(5, "02"), {}, true, "M08", expectedSlots(5, 8), {}},
        {"20 racers seeded for 32", "SX", seededRacers(20, "08"), {}, true, "M32", expectedSlots(20, 32), {}},
        {"a deleted racer and one without a bib", "SX", withLeftOut, {}, true, "M08", expectedSlots(5, 8), {}},
        {"8 racers without a slot", "SX", noSlots, {2}, false, "M16", {}, {question, NoResults}, false},
        {"8 racers without a slot, question cancelled", "SX", noSlots, {0}, false, "", {}, {question}},
        {"5 racers without a slot", "SX", fiveNoSlots, {3}, false, "M32", {}, {question, NoResults}, false},
        {"5 racers without a slot, question cancelled", "SX", fiveNoSlots, {0}, false, "", {}, {question}},
        {"5 racers without a slot, the last record read seeded for 8",
         "SX",
         fiveNoSlotsLastSeeded,
         {},
         false,
         "M08",
         {},
         {NoResults},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceFixture f;
        f.writeRace(c.racers, c.discipline);
        const auto before = f.files();
        f.ui.buttonAnswers = c.answers;
        std::string ladderName;
        EXPECT_EQ(f.sx.BuildLadderFromRace(true, ladderName), c.built);
        EXPECT_EQ(f.sx.LadderBuildOk, c.buildOk);
        EXPECT_EQ(ladderName, c.ladderName);
        if (c.built) {
            EXPECT_EQ(ladderSlots(f.sx.LadderToPrint), c.slots);
        }
        std::vector<std::string> shown;
        for (const auto& b : f.ui.shown)
            if (b.kind == "button") shown.push_back(b.text);
        EXPECT_EQ(shown, c.shownTexts);
        // Built in memory: not a file is written.
        EXPECT_EQ(f.files(), before);
    }
}

// Each build starts sound: a build that failed for want of seeded slots
// leaves nothing against the next one, made once the slots are there.
TEST(LadderFromRaceTest, ABuildAfterAFailedOneIsSound) {
    RaceFixture f;
    std::vector<QualRacer> racers = seededRacers(8, "02");
    for (QualRacer& r : racers) r.slot = "~~~~~~~~";
    f.writeRace(racers);
    f.ui.buttonAnswers = {1};
    std::string ladderName;
    EXPECT_FALSE(f.sx.BuildLadderFromRace(true, ladderName));
    EXPECT_FALSE(f.sx.LadderBuildOk);

    f.writeRace(seededRacers(12, "04"));
    f.sx.LadderToPrint.ClearHeats();
    ladderName.clear();
    EXPECT_TRUE(f.sx.BuildLadderFromRace(true, ladderName));
    EXPECT_TRUE(f.sx.LadderBuildOk);
    EXPECT_EQ(ladderName, "M16");
    EXPECT_EQ(ladderSlots(f.sx.LadderToPrint), expectedSlots(12, 16));
}

// The qualification race's header file is read as its records are: three
// records followed by a line end are three records, and a file without an
// "XXX" record takes the discipline and gender of its last record. Both
// build the ladder.
TEST(LadderFromRaceTest, TheHeaderFileIsReadAsItsRecordsAre) {
    auto line = [](const std::string& t) { return PutField("", t, 1, 65); };
    const std::string data = PutField(PutField(line("XXX"), "SX", 47, 2), "M", 49, 1);
    struct Case {
        const char* what;
        std::string header;
    } cases[] = {
        {"three records and a line end", line("SX QUALIFICATION") + data + line("Jury: Ruiz") + "\r\n"},
        {"no data line, SX and M in the last record",
         line("SX QUALIFICATION") + PutField(PutField(line("Technical Delegate: J. Ruiz"), "SX", 47, 2), "M", 49, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceFixture f;
        f.writeRace(seededRacers(12, "04"));
        TempDir::writeFile(f.base + ".HDR", c.header);
        std::string ladderName;
        EXPECT_TRUE(f.sx.BuildLadderFromRace(true, ladderName)) << f.ui.lastBoxText();
        EXPECT_EQ(ladderName, "M16");
        EXPECT_EQ(ladderSlots(f.sx.LadderToPrint), expectedSlots(12, 16));
        EXPECT_EQ(f.sx.LadderPrintTexts[1], "SX QUALIFICATION");
    }
}

TEST(LadderFromRaceTest, TheFieldSizeQuestionOffersTheThreeFields) {
    RaceFixture f;
    std::vector<QualRacer> racers = seededRacers(8, "02");
    for (QualRacer& r : racers) r.slot = "~~~~~~~~";
    f.writeRace(racers);
    std::string ladderName;
    f.sx.BuildLadderFromRace(true, ladderName);
    ASSERT_FALSE(f.ui.shown.empty());
    EXPECT_EQ(f.ui.shown[0].title, "Vexal Query");
    EXPECT_EQ(f.ui.shown[0].buttons, (std::vector<std::string>{"08", "16", "32", "", "&Cancel"}));
}

// A ladder record of the file: the fields at their columns, the rest blank.
std::string slotRecord(const std::string& rank, const std::string& bib, int colour, const std::string& startSlot) {
    std::string r(56, ' ');
    r = PutField(r, rightAligned(rank, 2), 1, 2);
    r = PutField(r, rightAligned(bib, 3), 4, 3);
    r = PutField(r, " 0", 8, 2);
    r = PutField(r, std::to_string(colour), 15, 1);
    return PutField(r, rightAligned(startSlot, 8), 21, 8);
}

TEST(LadderFromRaceTest, TheLadderInputFileHoldsSlotsNamesUnderTheBibAndTexts) {
    RaceFixture f;
    std::vector<QualRacer> racers = seededRacers(5, "02");
    racers[0].team = "GR";
    racers[1].name = "A racer with a name longer than forty characters";
    // The last bib with a name record, and the first without one.
    racers[2].bib = "99";
    racers[3].bib = "100";
    f.writeRace(racers);
    const std::string out = f.dir.file("out");
    std::filesystem::create_directory(out);
    std::vector<std::string> picked;
    f.pickFolder = [&](const std::string& title, const std::string& pattern, const std::string& key) {
        picked = {title, pattern, key};
        return out;
    };
    std::vector<std::string> progress;
    f.showProgress = [&](int value, int maximum, int textNo) {
        progress.push_back(std::to_string(value) + "/" + std::to_string(maximum));
    };
    f.closeProgress = [&] { progress.push_back("closed"); };
    // An earlier, larger file of that name is replaced whole.
    const std::string ladder = out + "/QUAL-M08.MRC";
    TempDir::writeFile(ladder, std::string(300 * 56, 'X'));
    // So is what an earlier build that was stopped left beside it.
    TempDir::writeFile(ladder + std::string(written::Replacement.ext), std::string(300 * 56, 'Y'));

    std::string ladderName;
    ASSERT_TRUE(f.sx.BuildLadderFromRace(false, ladderName)) << f.ui.lastBoxText();
    EXPECT_EQ(ladderName, "M08");
    EXPECT_EQ(picked,
              (std::vector<std::string>{"Choose the folder for the ladder input file", "*.Ldr", "Skel Outputs"}));
    EXPECT_EQ(progress,
              (std::vector<std::string>{"0/8", "1/8", "2/8", "3/8", "4/8", "5/8", "6/8", "7/8", "8/8", "closed"}));
    EXPECT_EQ(f.ui.lastBoxText(), "The ladder input file has been written:\n" + ladder);

    // Records never written stay NUL, as the sibling product's files hold them.
    std::string expected(210 * 56, '\0');
    auto put = [&](int record, const std::string& bytes) {
        expected.replace(static_cast<size_t>(record - 1) * 56, 56, bytes);
    };
    for (int rank = 1; rank <= 8; ++rank) {
        const std::string id = LadderSeedTables(rank, "02");
        const int heat = std::stoi(id.substr(2, 2)) + 12;
        const int pos = std::stoi(id.substr(5, 1));
        const bool racer = rank <= 5;
        put((heat - 1) * 6 + pos, slotRecord(racer ? std::to_string(rank) : "??",
                                             racer ? racers[static_cast<size_t>(rank - 1)].bib : "", pos, id));
    }
    auto info = [](const std::string& name, const std::string& nation) {
        std::string r(56, ' ');
        r = PutField(r, name, 1, 40);
        r = PutField(r, nation, 42, 12);
        return PutField(r, "SX", 55, 2);
    };
    put(121, info("Racer 21", "SUI/GR"));
    put(122, info(racers[1].name.substr(0, 40), "SUI"));
    put(199, info(racers[2].name, "SUI"));
    put(125, info("Racer 25", "SUI"));
    const char* texts[] = {"Ski Federation", "SX QUALIFICATION", "MENS",         "",    "13 Dec 2026", "Jury: Ruiz",
                           "Timing: Vexal",  "Snow: hard",       "Vexal 2.2.13", "QUAL"};
    for (int line = 1; line <= 10; ++line) put(200 + line, PutField(std::string(56, ' '), texts[line - 1], 1, 55));
    EXPECT_EQ(TempDir::readFile(ladder), expected);
    EXPECT_FALSE(std::filesystem::exists(ladder + ".tmp~"));

    // The ladder screen opens it as it opens one from the sibling product,
    // each racer with his name.
    f.openAnswers.push_back(ladder);
    ASSERT_TRUE(f.sx.OpenQualificationRaces("OTHER Genders"));
    f.sx.ShowLadderScreen();
    f.sx.ShowLadder(false);
    EXPECT_EQ(f.sx.LadderFieldSize, 8);
    const auto rows = f.sx.HeatPairRows(13, 14);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0][2], "21");
    EXPECT_EQ(rows[0][3], "SUI/GR");
    EXPECT_EQ(rows[0][5], "Racer 21");
}

// Whatever stands at the ladder input's name when it is built from a race (a
// link, a second name of a file elsewhere, a FIFO, a folder) is never written
// through and never waited on: the input is refused with its name, or an
// ordinary file of its own takes the name.
TEST(LadderFromRaceTest, NothingIsWrittenThroughWhatStandsAtTheInputsName) {
    ::alarm(60);  // a FIFO waited on would hold the test: it ends it instead
    for (Plant plant : kEveryPlant) {
        SCOPED_TRACE(plantName(plant));
        RaceFixture f;
        f.writeRace(seededRacers(5, "02"));
        const std::string out = f.dir.file("out");
        std::filesystem::create_directory(out);
        f.pickFolder = [&](const std::string&, const std::string&, const std::string&) { return out; };
        TempDir elsewhere;
        const Planted planted(plant, out + "/QUAL-M08.M" + std::string(written::LadderInput.ext), f.race.RaceFilePath,
                              elsewhere);
        std::string ladderName;
        const bool built = f.sx.BuildLadderFromRace(false, ladderName);
        std::vector<std::string> said;
        for (const auto& b : f.ui.shown) said.push_back(b.text);
        planted.victimsKept();
        const std::string verdict = planted.verdict(!built, said);
        EXPECT_NE(verdict, "NEITHER") << f.ui.lastBoxText();
        if (built) {
            EXPECT_EQ(TempDir::readFile(planted.name()).size(), 210u * 56);
        }
        std::cout << "ladder input (M" << written::LadderInput.ext << ") | " << plantName(plant) << " | " << verdict
                  << "\n";
    }
    ::alarm(0);
}

TEST(LadderFromRaceTest, AFileThatCannotBeBuiltLeavesTheFolderAsItWas) {
    struct Case {
        const char* what;
        bool slots;  // the racers have seeded slots
        bool folderChosen;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a racer without a seeded slot", false, true, NoResults},
        {"no folder chosen", true, false, "No folder was chosen - the ladder input file was not written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceFixture f;
        std::vector<QualRacer> racers = seededRacers(12, "04");
        if (!c.slots) racers[4].slot = "~~~~~~~~";
        f.writeRace(racers);
        const std::string out = f.dir.file("out");
        std::filesystem::create_directory(out);
        const std::string earlier = out + "/QUAL-M16.MRC";
        TempDir::writeFile(earlier, "an earlier ladder");
        bool asked = false;
        f.pickFolder = [&](const std::string&, const std::string&, const std::string&) {
            asked = true;
            return c.folderChosen ? out : std::string();
        };
        const auto before = f.files();
        std::string ladderName;
        EXPECT_FALSE(f.sx.BuildLadderFromRace(false, ladderName));
        EXPECT_EQ(f.ui.lastBoxText(), c.message);
        EXPECT_EQ(f.sx.LadderBuildOk, c.slots);
        // A racer without a slot is found before the operator is asked anything.
        EXPECT_EQ(asked, c.slots);
        EXPECT_EQ(f.files(), before);
        EXPECT_EQ(TempDir::readFile(earlier), "an earlier ladder");
    }
}

TEST(LadderFromRaceTest, ARaceFileThatCannotBeReadIsToldAndNothingChanges) {
    const std::string good = qualRecord({"Racer 21", "21", "1", "4_01_1"});
    std::string noLineEnd = good + good;
    noLineEnd[243 + 241] = ' ';
    struct Case {
        const char* what;
        bool exists;
        std::string bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"missing", false, "", "cannot be read"},
        {"empty", true, "", "holds no racers"},
        {"cut short", true, good + good.substr(0, 100), "cut short or garbled"},
        {"a record without its line end", true, noLineEnd, "cut short or garbled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceFixture f;
        writeQualRaceHeader(f.base + ".HDR", "SX", "M");
        if (c.exists) TempDir::writeFile(f.base + ".rcr", c.bytes);
        const auto before = f.files();
        std::string ladderName;
        EXPECT_FALSE(f.sx.BuildLadderFromRace(true, ladderName));
        const std::string shown = f.ui.lastBoxText();
        EXPECT_EQ(shown.rfind("No ladder was built from the qualification race:\n", 0), 0u) << shown;
        EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
        EXPECT_TRUE(ladderSlots(f.sx.LadderToPrint).empty());
        EXPECT_EQ(f.files(), before);
        if (c.exists) {
            EXPECT_EQ(TempDir::readFile(f.base + ".rcr"), c.bytes);
        }
    }
}

// The print from memory carries the race's page lines, the program's
// version and the race's name, each in its own place of the page.
TEST(LadderFromRaceTest, ThePrintFromMemoryCarriesPageLinesVersionAndRaceName) {
    RaceFixture f;
    f.writeRace(seededRacers(5, "02"));
    f.sx.programFolder = f.dir.path().string();
    std::filesystem::create_directories(f.dir.path() / "SXRpt");
    TempDir::writeFile(f.dir.file("SXRpt/8-4.html"), "{HDR1}|{HDR2}|{HDR5}|{FT1}|{FT3}|{VERSION}|{VERSION2}|{HEAT13}");
    ASSERT_TRUE(f.sx.PrintLadderMemory()) << f.ui.lastBoxText();
    EXPECT_EQ(f.converter.page,
              "Ski Federation|SX QUALIFICATION|13 Dec 2026|Jury: Ruiz|Snow: hard| 2.2.13|QUAL|13\r\n");
}

TEST(LadderFromRaceTest, ThePrintFromMemoryWritesOnlyItsPageAndPdf) {
    RaceFixture f;
    f.writeRace(seededRacers(12, "04"));
    ASSERT_TRUE(f.sx.PrintLadderMemory()) << f.ui.lastBoxText();
    EXPECT_EQ(f.converter.html, f.base + "-TMPLDRRPT.HTML");
    EXPECT_EQ(f.converter.pdf, f.base + "-LDRRPT.pdf");
    EXPECT_EQ(f.opened, std::vector<std::string>{f.base + "-LDRRPT.pdf"});
    // The page given to the converter is not left beside the race.
    EXPECT_EQ(f.files(), (std::set<std::string>{"MENQ.cfg", "QUAL.HDR", "QUAL.rcr"}));
    const std::string html = f.converter.page;
    // The 16-racer page, headed by the race's own header lines.
    EXPECT_NE(html.find("SX QUALIFICATION"), std::string::npos);
    EXPECT_NE(html.find("Racer 21"), std::string::npos);
    EXPECT_NE(html.find("Racer 32"), std::string::npos);
    EXPECT_EQ(html.find("{Racer4_"), std::string::npos);
    EXPECT_EQ(f.sx.LadderToPrint.heat(9)->returnracername(1), "Racer 21");
    // The empty seed of rank 16 is at the bottom of heat 9.
    EXPECT_EQ(f.sx.LadderToPrint.heat(9)->returnracerrank(4), "????");

    // Nothing built, nothing printed.
    for (const char* discipline : {"GS", "SX"}) {
        RaceFixture g;
        std::vector<QualRacer> racers = seededRacers(12, "04");
        racers[0].slot = "~~~~~~~~";
        g.writeRace(racers, discipline);
        EXPECT_FALSE(g.sx.PrintLadderMemory());
        EXPECT_TRUE(g.converter.html.empty());
        EXPECT_TRUE(g.opened.empty());
    }
}

}  // namespace
}  // namespace vexal::test
