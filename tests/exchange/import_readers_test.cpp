// What the racer import and the race header reader are given in place of an
// ordinary file (a FIFO, a device, a folder), a header file cut short, and a
// comma file whose quoted field runs to the end of its line: each is said,
// with its name or its line, and nothing is taken from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "exchange/import_text.h"
#include "exchange/race_header_file.h"
#include "import_fixture.h"

#if defined(__linux__)
#include <sys/stat.h>
#endif

namespace vexal::test {
namespace {

using Lines = std::vector<std::string>;

#if defined(__linux__)

// Every format of the import, given what is no ordinary file: refused at
// once with the file's name and what it is; the racers already there keep
// their records.
TEST_F(ImportTest, WhatIsNoOrdinaryFileIsRefusedAtOnceWithItsName) {
    const std::string fifo = dir.file("racers.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string fixedFifo = dir.file("racers.txt");
    ASSERT_EQ(::mkfifo(fixedFifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.csv"));
    struct Case {
        std::string path;
        int format;
        std::string says;
    } cases[] = {
        {fifo, importformat::Comma, "FIFO"},
        {fixedFifo, importformat::FixedColumns, "FIFO"},
        {fifo, importformat::Sibling, "FIFO"},
        {"/dev/zero", importformat::Comma, "device"},
        {"/dev/zero", importformat::FixedColumns, "device"},
        {dir.file("folder.csv"), importformat::Comma, "folder"},
        {dir.file("folder.csv"), importformat::FixedColumns, "folder"},
    };
    for (const auto& c : cases) {
        ui.shown.clear();
        int format = c.format;
        chosenFile = c.path;
        std::string folder = "c:\\";
        EXPECT_NO_THROW(import.LoadRacers(folder, 1, format, {"2", "1", "3"}, wizardWindow())) << c.path;
        ASSERT_EQ(ui.messages().size(), 1u) << c.path;
        EXPECT_NE(ui.messages()[0].find(c.path), std::string::npos) << ui.messages()[0];
        EXPECT_NE(ui.messages()[0].find(c.says), std::string::npos) << ui.messages()[0];
        EXPECT_EQ(import.loadedCount(), 0) << c.path;
    }
    EXPECT_EQ(identity(racer(7)), identity(timed(7)));
}

// The header file of a race: a FIFO or a folder in its place is refused with
// its name. A length that is no whole number of records counts the records
// to the nearest whole one (see RaceHeaderFileTest).
TEST(RaceHeaderReaderTest, AFifoOrFolderInPlaceOfTheHeaderFileIsRefusedWithItsName) {
    TempDir dir;
    const std::string record = PutField(PutField(PutField("", "XXXCup", 1, 46), "GS", 47, 2), "M", 49, 17);
    ASSERT_EQ(record.size(), 65u);
    struct Case {
        std::string name, says;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"Fifo.HDR", "FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"Folder.HDR", "folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        c.make(path);
        RaceHeaderFileInfo info;
        info.HdrDiscipline = "SX";
        info.HdrGender = "F";
        try {
            ReadRaceHeaderFile(path, info);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(path), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
        EXPECT_EQ(info.HdrDiscipline, "SX") << c.name;
        EXPECT_EQ(info.HdrGender, "F") << c.name;
    }
    // Whole records are taken.
    TempDir::writeFile(dir.file("Whole.HDR"), record + record);
    RaceHeaderFileInfo info;
    EXPECT_EQ(ReadRaceHeaderFile(dir.file("Whole.HDR"), info), -1);
    EXPECT_EQ(info.HdrDiscipline, "GS");
}

#endif

// A quoted field that is never closed: the line was cut (a file truncated,
// or a field's closing quote lost). It is left out and said with its line
// number; the lines around it load.
TEST_F(ImportTest, ACommaLineCutInsideAQuotedFieldIsSaidByItsLine) {
    const std::string text =
        "5,\"Lee, Ann\",SKI\r\n"
        "3,\"Ann, Lee,SKI\r\n"
        "4,Bo\r\n"
        "12,O\"Neil Pat,ABC\r\n";
    ASSERT_EQ(load(file("cut.csv", text), 1, 3, {"2", "1", "3"}), 3);
    EXPECT_EQ(TrimStr(racer(5).Name), "Lee  Ann");
    EXPECT_EQ(TrimStr(racer(4).Name), "Bo");
    EXPECT_EQ(TrimStr(racer(12).Name), "O\"Neil Pat");
    EXPECT_EQ(TrimStr(racer(3).Name), "");
    Lines said = ui.messages();
    ASSERT_EQ(said.size(), 2u);
    std::replace(said[0].begin(), said[0].end(), '\n', ' ');
    EXPECT_EQ(said[0], "1 lines end inside a quoted field (the line was cut) and were not loaded - the lines: 2");
    EXPECT_EQ(said[1], "3 Racers Names were Loaded");
}

TEST(CsvLineCutTest, OnlyAFieldOpenedByAQuoteAndNeverClosedIsCut) {
    struct Case {
        const char* line;
        bool cut;
    } cases[] = {
        {"3,\"Ann, Lee,SKI", true},
        {"\"Ann", true},
        {"3, \"Ann", true},
        {"3,\"Ann\",\"Lee", true},
        {"3,\"Ann, Lee\",SKI", false},
        {"12,O\"Neil Pat,ABC", false},
        {"4,Bo", false},
        {"3,\"Ann\",O\"Neil", false},
        // A doubled quote inside a quoted field neither closes nor opens it.
        {"3,\"Lee \"\"Al\"\" Ann\",SKI", false},
        {"3,\"Lee \"\"Al\"\" Ann,SKI", true},
        {"3,\"\"\"Al\"\"\"", false},
        {"3,\"\"\"Al\"\"", true},
        {"3,\"\",SKI", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvLineCut(c.line), c.cut) << c.line;
}

}  // namespace
}  // namespace vexal::test
