// Loading the racers of one category from each kind of racer file: the
// identity fields of the racer records exactly, the times they already held
// untouched, and the messages of bad lines and files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>

#include "common/cp1252.h"
#include "exchange/gms_table.h"
#include "import_fixture.h"
#include "skel_records.h"
#include "support/fixture_pass.h"

namespace vexal::test {
namespace {

using Lines = std::vector<std::string>;

std::string fields(const std::string& name, const std::string& card, const std::string& team, const std::string& club,
                   const std::string& birth, const std::string& cat, const std::string& cls = "",
                   const std::string& factor = "01.0000000") {
    return PutField("", name, 1, 30) + "|" + PutField("", card, 1, 7) + "|" + PutField("", team, 1, 5) + "|" +
           PutField("", club, 1, 5) + "|" + PutField("", birth, 1, 4) + "|" + PutField("", cat, 1, 3) + "|" +
           PutField("", cls, 1, 10) + "|" + PutField("", factor, 1, 10);
}

// A line of a fixed-column file: name in columns 1-40, bib right-aligned in
// 45-47, club from column 50.
std::string flat(const std::string& name, const std::string& bib, const std::string& club) {
    std::string line = PutField(std::string(54, ' '), name, 1, 40);
    line = PutField(line, std::string(3 - std::min<size_t>(3, bib.size()), ' ') + bib, 45, 3);
    return PutField(line, club, 50, 5) + "\r\n";
}

// The rows of a GMS file's table, counted by SQLite itself (-1 when it
// cannot be read).
int gmsRowCount(const std::string& path) {
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM \"OLYMPICS_GMS\"", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

TEST_F(ImportTest, FixedColumnFileByTheRacerLoadLayout) {
    race.RacerLoadCols = {1, 40, 45, 3, 63, 3, 50, 5};
    std::string flat = ::vexal::test::flat("Lee Ann", "7", "SKI") +
                       ::vexal::test::flat("Ngata-Müller Wiremu Christopherson", "9", "") + "\r\n" +
                       "ab\r\n" +  // shorter than the bib: not a racer
                       ::vexal::test::flat("deleted record", "8", "SKI") +
                       ::vexal::test::flat("Bo Lind", "45", "ABC") +  // in no category
                       ::vexal::test::flat("Cy Dee", "105", "ABC");   // another category's racer
    // Racer files are Windows-1252.
    ASSERT_EQ(load(file("racers.txt", singleByteText(flat)), 1, 2), 2);
    EXPECT_EQ(identity(racer(7)), fields("Lee Ann", "", "", "SKI", "", ""));
    EXPECT_EQ(identity(racer(9)), fields("Ngata-Müller Wiremu Christophe", "", "", "", "", ""));
    EXPECT_EQ(identity(racer(8)), identity(RacerRec()));
    EXPECT_EQ(identity(racer(105)), identity(timed(105)));
    // The times already recorded stay, the start position stays right-aligned.
    RacerRec seven = racer(7);
    EXPECT_EQ(seven.S1Tod, 36000.5);
    EXPECT_EQ(seven.E1Sec, "00085.34 ");
    EXPECT_EQ(seven.Stat2, "DNF");
    EXPECT_EQ(seven.Start1, "  7");
    EXPECT_EQ(ui.messages(), (Lines{"45 is in No Category", "2 Racers Names were Loaded"}));
    EXPECT_EQ(dialogTitles, (Lines{"Indicate FLAT File to Read"}));
    EXPECT_EQ(settings.getSetting("Paths", "Out Path"), dir.path().string() + "/");
}

TEST_F(ImportTest, CommaFileByFieldNumbersKeepsQuotedCommasInTheirField) {
    std::string text =
        "7,\"Lee, Ann\",SKI\r\n"
        "9,\"Club, Ski, Alpine\",\"Ski, Club\"\r\n"  // two commas: later fields keep their place
        "12,O\"Neil Pat,ABC\r\n";
    ASSERT_EQ(load(file("racers.csv", text), 1, 3, {"2", "1", "3"}), 3);
    EXPECT_EQ(identity(racer(7)), fields("Lee  Ann", "", "", "SKI", "", ""));
    EXPECT_EQ(identity(racer(9)), fields("Club  Ski  Alpine", "", "", "Ski  ", "", ""));
    EXPECT_EQ(identity(racer(12)), fields("O\"Neil Pat", "", "", "ABC", "", ""));
    EXPECT_EQ(ui.messages(), (Lines{"3 Racers Names were Loaded"}));
}

// After a load the operator is offered the category's names for the live
// results, only while the race's live link is on, with the wizard out of
// sight during the question; a roster the link did not take is said.
TEST_F(ImportTest, TheLoadedCategoryIsOfferedToTheLiveResultsWhileTheLinkIsOn) {
    const struct {
        const char* name;
        bool linkOn;
        int answer;  // 1 Yes, 2 No; 0 no question
        bool taken;
        std::vector<int> sent;
        std::vector<bool> wizard;
        Lines messages;
    } cases[] = {
        {"link off", false, 0, true, {}, {}, {"1 Racers Names were Loaded"}},
        {"yes, taken", true, 1, true, {1}, {false, true}, {"1 Racers Names were Loaded"}},
        {"no", true, 2, true, {}, {false, true}, {"1 Racers Names were Loaded"}},
        {"yes, not taken",
         true,
         1,
         false,
         {1},
         {false, true},
         // The message box wraps the long line.
         {"1 Racers Names were Loaded",
          "The racers' names were NOT loaded into the Live Timing manager - use Load "
          "Racers\nagain to retry"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        rosterSent.clear();
        wizardShown.clear();
        race.LiveLinkOn = c.linkOn;
        rosterAnswer = c.taken;
        if (c.answer > 0) ui.buttonAnswers = {c.answer};
        ASSERT_EQ(load(file("one.csv", "7,Lee Ann,SKI\r\n"), 1, 3, {"2", "1", "3"}), 3);
        EXPECT_EQ(rosterSent, c.sent);
        EXPECT_EQ(wizardShown, c.wizard);
        EXPECT_EQ(ui.messages(), c.messages);
        const Lines asked = ui.questions();
        EXPECT_EQ(asked.size(), c.answer > 0 ? 1u : 0u);
        if (!asked.empty()) {
            EXPECT_EQ(asked[0], "Load the names of these racers into the Live Timing manager now?");
        }
    }
}

TEST_F(ImportTest, StandardHeadingFileWithPadAndTeamAsClubOutsideNatCategories) {
    std::string text = "Pos,Bib,Card,Cat,Name,Birth,Team,Club,Time1,Time2,Total,Points,Class,Factor\r\n" +
                       csv({"1", "5", "123456", "U16", "Lee Ann", "1990", "CAN", "SKI", "", "", "", "", "", ""}) +
                       "\r\n" + csv({"", "Bib", "Card", "", "Name"}) + "\r\n" +  // a heading repeated: skipped
                       csv({"2", "7", "", "U18", "\"Smith, Jo\"", "1991", "USA", "RMR"}) + "\r\n";
    ASSERT_EQ(load(file("results.CSV", text), 2, 3), 3);
    EXPECT_EQ(identity(racer(105)), fields("Lee Ann", "123456", "CAN", "CAN", "1990", "U16"));
    EXPECT_EQ(identity(racer(107)), fields("Smith  Jo", "", "USA", "USA", "1991", "U18"));
    EXPECT_EQ(racer(105).S1Tod, 36000.5);

    // The same file into a NAT or a REC category keeps the club.
    std::string nat = "Pos,Bib,Card,Cat,Name,Birth,Team,Club\r\n" +
                      csv({"1", "5", "1", "U16", "Lee Ann", "1990", "CAN", "SKI"}) + "\r\n";
    for (const char* codex : {"NAT", "REC21.1234"}) {
        SCOPED_TRACE(codex);
        race.cat(1).CatCodex = codex;
        ASSERT_EQ(load(file("nat.txt", nat), 1, 3), 3);
        EXPECT_EQ(identity(racer(5)), fields("Lee Ann", "1", "CAN", "SKI", "1990", "U16"));
    }
    // Any other codex takes the team.
    race.cat(1).CatCodex = "ZEL21.1234";
    ASSERT_EQ(load(file("nat.txt", nat), 1, 3), 3);
    EXPECT_EQ(identity(racer(5)), fields("Lee Ann", "1", "CAN", "CAN", "1990", "U16"));
}

TEST_F(ImportTest, AMissingOrGarbledBibStopsTheLoadWhateverThePad) {
    // Category 2 adds 100 to its bibs; bib 100 is one of its racers.
    struct Case {
        std::string bibField;
    };
    for (Case c : {Case{""}, Case{"  "}, Case{"x7"}, Case{"7b"}}) {
        std::string text = "1,Ann Ok,AAA\r\n" + csv({c.bibField, "Wrong Racer", "BBB"}) + "\r\n3,Never Read,CCC\r\n";
        ASSERT_EQ(load(file("pad.csv", text), 2, 3, {"2", "1", "3"}), 3);
        EXPECT_EQ(identity(racer(100)), identity(timed(100))) << "'" << c.bibField << "'";
        EXPECT_EQ(TrimStr(racer(101).Name), "Ann Ok");
        EXPECT_EQ(TrimStr(racer(103).Name), "");
        EXPECT_EQ(ui.messages().at(ui.messages().size() - 2), "File Format Not Correct and/or Bib numbers missing");
        EXPECT_EQ(ui.messages().back(), "1 Racers Names were Loaded");
    }
}

TEST_F(ImportTest, SiblingRaceFileOfTheCurrentVersion) {
    std::string bytes = currentRecord({"Lee Ann", "12345", "SKI", "7", "U16", "85", "1985", "CAN", "", 1.0f}) +
                        currentRecord({"Deleted Record", "", "", "8"}) +
                        currentRecord({"Ngata-Müller Wiremu Christopherson", "7", "ABC", "9", "U18", "", "1990", "NZL",
                                       "LW2", 0.875f}) +
                        currentRecord({"Other Cat", "", "", "5"}).substr(0, 200);  // a short last record
    ASSERT_EQ(load(file("Cup.Rcr", bytes), 1, 1), 6);
    EXPECT_EQ(identity(racer(7)), fields("Lee Ann", "  12345", "CAN", "  SKI", "1985", "U16"));
    // Not a para event: class and factor are not taken.
    EXPECT_EQ(identity(racer(9)), fields("Ngata-Müller Wiremu Christophe", "      7", "NZL", "  ABC", "1990", "U18"));
    EXPECT_EQ(identity(racer(8)), identity(RacerRec()));
    EXPECT_EQ(ui.messages(), (Lines{"2 Racers Names were Loaded"}));
    EXPECT_EQ(dialogTitles, (Lines{"Indicate Skelvane File to Read"}));
}

// In a para category the current version's class and its factor (a single
// at offset 199) are taken, the factor with two integer digits and seven
// decimals.
TEST_F(ImportTest, SiblingRaceFileOfTheCurrentVersionGivesAParaCategoryItsClassesAndFactors) {
    race.ParaEvent = "1";
    std::string bytes = currentRecord({"Lee Ann", "12345", "SKI", "7", "U16", "85", "1985", "CAN", "LW4", 0.8f}) +
                        currentRecord({"Mia Gruber", "7", "ABC", "9", "U18", "", "1990", "NZL", "LW2", 0.875f});
    ui.buttonAnswers = {1};  // a para category
    ASSERT_EQ(load(file("Para.Rcr", bytes), 1, 1), 6);
    EXPECT_EQ(ui.messages(), (Lines{"2 Racers Names were Loaded"}));
    EXPECT_EQ(racer(7).ParaClass, PutField("", "LW4", 1, 10));
    EXPECT_EQ(racer(7).Factor, "00.8000000");
    EXPECT_EQ(racer(9).ParaClass, PutField("", "LW2", 1, 10));
    EXPECT_EQ(racer(9).Factor, "00.8750000");
}

TEST_F(ImportTest, SiblingRaceFilesOfVersion67AndOlder) {
    // Two records and more make a file longer than one record of today's
    // version: the record's end, not the file's length, tells the version.
    std::string v67 = oldRecord({"Bo Lind", "55", "XYZ", "3", "U1", "", "1977", "SWE"}) +
                      oldRecord({"Al Ek", "56", "ABC", "5", "U2", "", "1978", "NOR"});
    ASSERT_EQ(load(file("old.RCR", v67), 1, 1), 5);
    EXPECT_EQ(identity(racer(3)), fields("Bo Lind", "     55", "SWE", "  XYZ", "1977", "U1"));
    EXPECT_EQ(identity(racer(5)), fields("Al Ek", "     56", "NOR", "  ABC", "1978", "U2"));
    // Without the version mark: only name, club and bib, through the layout.
    std::string oldest = oldRecord({"Cy Dee", "55", "XYZ", "4", "U1", "", "1977", "SWE"}, 0) +
                         oldRecord({"Di Eck", "56", "ABC", "6", "U2", "", "1978", "NOR"}, 0);
    ASSERT_EQ(load(file("oldest.rcr", oldest), 1, 1), 1);
    EXPECT_EQ(identity(racer(4)), fields("Cy Dee", "", "", "  XYZ", "", ""));
    EXPECT_EQ(identity(racer(6)), fields("Di Eck", "", "", "  ABC", "", ""));
}

TEST_F(ImportTest, RefusedFilesLoadNothing) {
    ASSERT_EQ(load(file("racers.doc", "7,Lee\r\n"), 1, 1), 0);
    EXPECT_EQ(ui.messages(), (Lines{"File is not a Skelvane Race File"}));
    // A cancelled dialog: a message in the operator's language, nothing
    // loaded, the format kept.
    texts.setLanguageNo(1);
    ASSERT_EQ(load("", 1, 3), 3);
    EXPECT_EQ(ui.messages(), (Lines{"File is not a Skelvane Race File", texts.ResText(7670)}));
    EXPECT_EQ(texts.ResText(7670), "Aucun fichier de coureurs choisi : rien n'a été chargé.");
    EXPECT_EQ(identity(racer(7)), identity(timed(7)));
    // A dialog that gives an empty name ends the load without a word.
    ui.shown.clear();
    dialogGivesEmptyName = true;
    ASSERT_EQ(load("", 1, 3), 3);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(identity(racer(7)), identity(timed(7)));
}

// The file dialog of each kind of racer file: its title and the files it
// lists first (the operator's Cancel or empty name loads nothing).
TEST_F(ImportTest, EachKindOfFileIsAskedForWithItsOwnTitleAndFilter) {
    struct Case {
        int format;
        const char* title;
        const char* filter;
    } cases[] = {
        {1, "Indicate Skelvane File to Read", "Skelvane Race File (*.Rcr,*.csv)|*.rcr;*.csv"},
        {2, "Indicate FLAT File to Read", "Racer Flat File (*.txt)|*.txt|Any Flat File (*.*)|*.*"},
        {3, "Indicate CSV File to Read", "Racer CSV File (*.csv)|*.csv|Racer Text CSV File (*.txt)|*.TXT"},
        {4, "Indicate Skelvane File to Read", "Names File (*.*)|*.*"},
    };
    dialogGivesEmptyName = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        dialogTitles.clear();
        dialogFilters.clear();
        ASSERT_EQ(load("", 1, c.format), c.format);
        EXPECT_EQ(dialogTitles, (Lines{c.title}));
        EXPECT_EQ(dialogFilters, (Lines{c.filter}));
    }
}

TEST_F(ImportTest, ParaCategoryWithARacerWithoutClassLosesEveryFactor) {
    race.ParaEvent = "1";
    ASSERT_TRUE(test::inPass([&] {
                    return WriteRacerRec(race, 2, [] {
                        RacerRec r;
                        r.ParaClass = PutField("", "LW9", 1, 10);
                        r.Factor = "00.9000000";
                        return r;
                    }());
                }).ok());
    std::string head = "Pos,Bib,Card,Cat,Name,Birth,Team,Club,Time1,Time2,Total,Points,Class,Factor\r\n";
    std::string text = head + csv({"1", "7", "", "", "Lee Ann", "", "", "", "", "", "", "", "LW2", "0.875"}) + "\r\n" +
                       csv({"2", "9", "", "", "Bo Lind", "", "", "", "", "", "", "", "", "0.9"}) + "\r\n" +
                       csv({"3", "11", "", "", "Cy Dee", "", "", "", "", "", "", "", "LW4", "0.8"}) + "\r\n";
    ui.buttonAnswers = {1};  // a para category
    ASSERT_EQ(load(file("para.csv", text), 1, 3), 3);
    EXPECT_EQ(ui.questions().front(), "Is Category < 1 > a Para Event Category");
    Lines m = ui.messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0],
              "Racer < Bo Lind >  has Para Event Error\nClass = \nFactor = 0.9\nClass or Factor missing - Para "
              "Event Factors will be removed from Category\n\nPlease correct and then  Reload Racers");
    EXPECT_EQ(m[1],
              "3 Racers Names were Loaded\n\nRacer Para Event Factors have been REMOVED due to missing information");
    for (int bib : {2, 7, 9, 11}) {
        EXPECT_EQ(racer(bib).ParaClass, std::string(10, ' ')) << bib;
        EXPECT_EQ(racer(bib).Factor, "01.0000000") << bib;
    }

    // All present: kept as given. A forerunner category is never asked.
    std::string good = head + csv({"1", "7", "", "", "Lee Ann", "", "", "", "", "", "", "", "LW2", "0.875"}) + "\r\n";
    ui.buttonAnswers = {1};
    ASSERT_EQ(load(file("good.csv", good), 1, 3), 3);
    EXPECT_EQ(racer(7).ParaClass, PutField("", "LW2", 1, 10));
    EXPECT_EQ(racer(7).Factor, PutField("", "0.875", 1, 10));
    size_t asked = ui.questions().size();
    ASSERT_EQ(load(file("fore.csv", head + csv({"1", "21", "", "", "Fore Runner"}) + "\r\n"), 3, 3), 3);
    EXPECT_EQ(ui.questions().size(), asked);
}

// A GMS line of 27 columns: entrant, delegation abbreviation, name and bib set.
std::string gmsLine(const std::string& name, const std::string& bib, const std::string& deleg = "CAN") {
    std::vector<std::string> f(27);
    f[0] = "Giant Slalom";
    f[1] = "Alpine";
    f[4] = deleg;
    f[8] = name;
    f[12] = bib;
    f[26] = "1";
    return csv(f);
}

TEST_F(ImportTest, GmsFileGoesIntoTheRacersAndTheCategorysTable) {
    std::vector<std::string> heading = {"EventName", "Sport"};
    heading.resize(27);
    heading[8] = "Name";
    heading[12] = "Bib";
    std::string text = csv(heading) + "\r\n" + gmsLine("\"Smith, mary-ann\"", "7") + "\r\n" +
                       gmsLine("Plainname", "9", "USA") + "\r\n" + gmsLine("\"Other, cat\"", "105") + "\r\n" +
                       csv(heading) + "\r\n" +                                 // asked once only
                       gmsLine("\"Smith, mary-ann\"", "  7", "GBR") + "\r\n";  // the same racer again
    TempDir::writeFile(dir.file("Spring-C1.GMS"), "left from an earlier load");
    ui.buttonAnswers = {1};  // a GMS file
    ASSERT_EQ(load(file("gms.csv", text), 1, 3, {"9", "13", "5"}), 3);
    EXPECT_EQ(ui.questions(), (Lines{"Is this a Special Olympics GMS File"}));
    EXPECT_EQ(identity(racer(7)), fields("SMITH Mary-Ann", "", "", "GBR", "", ""));
    EXPECT_EQ(identity(racer(9)), fields("Plainname", "", "", "USA", "", ""));
    EXPECT_EQ(ui.messages(), (Lines{"3 Racers Names were Loaded"}));  // racer 7's two lines both count
    EXPECT_EQ(import.GmsDbPath, dir.file("Spring-C1.GMS"));

    ASSERT_EQ(gmsRowCount(dir.file("Spring-C1.GMS")), 2);
    GmsTable table;
    ASSERT_TRUE(table.open(dir.file("Spring-C1.GMS")).ok());
    auto seven = table.rowOfBib("7");
    ASSERT_TRUE(seven.ok() && seven->has_value());
    const auto& row = **seven;
    EXPECT_EQ(row[8], "Smith  mary-ann");  // the column keeps the line's text
    EXPECT_EQ(row[4], "GBR");              // the later line replaced the row
    EXPECT_EQ(row[12], "  7");
    EXPECT_EQ(row[2], " ");  // an empty column holds one blank
    EXPECT_EQ(row[26], "1");
}

// Only a heading with the name in field 9 and the bib in field 13 marks a
// GMS file: the same headings in other fields are a heading line and no
// more, and the racers are loaded with their names as written.
TEST_F(ImportTest, OnlyTheGmsPlacesOfNameAndBibAskForAGmsFile) {
    const struct { int name, bib; } cases[] = {{8, 13}, {9, 12}, {10, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE("name " + std::to_string(c.name) + ", bib " + std::to_string(c.bib));
        auto line = [&](const std::string& name, const std::string& bib) {
            std::vector<std::string> f(27);
            f[0] = "Giant Slalom";
            f[static_cast<std::size_t>(c.name - 1)] = name;
            f[static_cast<std::size_t>(c.bib - 1)] = bib;
            return csv(f) + "\r\n";
        };
        ui.shown.clear();
        const std::string text = line("Name", "Bib") + line("Lee Ann", "7") + line("Bo Lind", "9");
        ASSERT_EQ(load(file("heading.csv", text), 1, 3, {std::to_string(c.name), std::to_string(c.bib), "5"}), 3);
        EXPECT_TRUE(ui.questions().empty());
        EXPECT_EQ(TrimStr(racer(7).Name), "Lee Ann");
        EXPECT_EQ(TrimStr(racer(9).Name), "Bo Lind");
        EXPECT_EQ(ui.messages(), (Lines{"2 Racers Names were Loaded"}));
    }
}

// A racer record that cannot be read (the racer file gone since the race was
// opened) ends the load with the reason said: no racer is written, and no
// racer file is made anew of the file's racers alone.
TEST_F(ImportTest, ARacerFileThatCannotBeReadEndsTheLoadWithItsReason) {
    const std::string racers = racerFilePath(race.RaceFilePath);
    ASSERT_TRUE(std::filesystem::remove(racers));
    ASSERT_EQ(load(file("racers.csv", "7,Lee Ann,SKI\r\n9,Bo Lind,ABC\r\n"), 1, 3, {"2", "1", "3"}), 3);
    EXPECT_EQ(ui.messages(), (Lines{"The racer file \"" + racers + "\" does not exist."}));
    EXPECT_FALSE(std::filesystem::exists(racers));
    EXPECT_EQ(import.loadedCount(), 0);
}

// A GMS load cancelled part-way leaves the category no table: the earlier
// load's table went when this one began, and this one's is not whole.
TEST_F(ImportTest, ACancelledGmsLoadLeavesTheCategoryNoTable) {
    std::vector<std::string> heading = {"EventName", "Sport"};
    heading.resize(27);
    heading[8] = "Name";
    heading[12] = "Bib";
    std::string text = csv(heading) + "\r\n";
    for (int i = 0; i < ProgressFromLines; ++i)
        text += gmsLine("Racer " + std::to_string(i), std::to_string(1 + i % 20)) + "\r\n";
    const std::string path = file("gms.csv", text);
    const std::string racers = racerFilePath(race.RaceFilePath);
    const std::string before = TempDir::readFile(racers);
    TempDir::writeFile(dir.file("Spring-C1.GMS"), "left from an earlier load");
    ui.buttonAnswers = {1};  // a GMS file
    progress.cancelAt = 400;
    ASSERT_EQ(load(path, 1, 3, {"9", "13", "5"}), 3);
    EXPECT_EQ(ui.questions(), (Lines{"Is this a Special Olympics GMS File"}));
    EXPECT_EQ(progress.shown.back(), 400);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Spring-C1.GMS")));
    EXPECT_EQ(TempDir::readFile(racers), before);
    EXPECT_EQ(import.loadedCount(), 0);
}

// A NUL in a line of a racer file (a damaged file) is no character of any
// field: the line is left out and said with its line number, whichever field
// the NUL stands in, and every other racer keeps his own fields. Quotes are
// read as CSV writes them: a doubled quote inside a quoted field is one
// quote of the name, a comma inside it stays in the field.
TEST_F(ImportTest, ALineHoldingANulIsSaidByItsLineAndDoubledQuotesAreOneQuote) {
    const std::string heading = "Pos,Bib,Card,Cat,Name,Birth,Team,Club,Time1,Time2,Total,Points,Class,Factor";
    std::string text = heading + "\r\n";
    text += "1,1,,,Ann Lee,1991,CAN,SKI\r\n";
    text += std::string("2,2,,,Bo") + '\0' + "Ng,1990,USA,ALP\r\n";    // in the name
    text += std::string("3,3,") + '\0' + ",,Cy Dee,1989,GBR,RUN\r\n";  // in the card
    text += std::string("4,4,,,Di Eck,1988,FRA,") + '\0' + "\r\n";     // in the club, at the end
    text += "5,5,,,\"Lee \"\"Al\"\" Ann\",1987,ITA,SNO\r\n";
    text += "6,6,,,\"\"\"Ed\"\", Fay\",1986,AUT,ICE\r\n";
    text += "7,7,,,Gus O\"Hara,1985,SUI,WIN\r\n";
    ASSERT_EQ(load(file("nul.csv", text), 1, 3), 3);
    EXPECT_EQ(identity(racer(1)), fields("Ann Lee", "", "CAN", "SKI", "1991", ""));
    for (int bib : {2, 3, 4}) EXPECT_EQ(TrimStr(racer(bib).Name), "") << bib;
    EXPECT_EQ(identity(racer(5)), fields("Lee \"Al\" Ann", "", "ITA", "SNO", "1987", ""));
    EXPECT_EQ(identity(racer(6)), fields("\"Ed\"  Fay", "", "AUT", "ICE", "1986", ""));
    EXPECT_EQ(identity(racer(7)), fields("Gus O\"Hara", "", "SUI", "WIN", "1985", ""));
    Lines said = ui.messages();
    ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
    std::replace(said[0].begin(), said[0].end(), '\n', ' ');
    EXPECT_EQ(said[0], "3 lines hold a NUL character (the file is damaged) and were not loaded - the lines: 3, 4, 5");
    EXPECT_EQ(said[1], "4 Racers Names were Loaded");
}

// What SQLite itself says of a GMS database: rows of the first query column
// joined by "|" for each row.
std::vector<std::string> gmsQuery(const std::string& path, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::string row;
                for (int k = 0; k < sqlite3_column_count(st); ++k) {
                    const unsigned char* t = sqlite3_column_text(st, k);
                    row += (k ? "|" : "") + (t ? std::string(reinterpret_cast<const char*>(t)) : "NULL");
                }
                out.push_back(row);
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// The table the GMS result file is written from: 27 text columns in the
// file's order with their sizes, a unique and required Bib under the index
// PrimaryKey, and the indexes Name and Final Score. Another table name makes
// nothing.
TEST(GmsTableTest, TheTableHoldsTheTwentySevenColumnsAndItsThreeIndexes) {
    TempDir dir;
    const std::string path = gmsDbPath(dir.file("Spring.cfg"), 3);
    EXPECT_EQ(path, dir.file("Spring-C3.GMS"));
    GmsTable table;
    ASSERT_TRUE(table.create(path).ok());
    ASSERT_TRUE(table.close().ok());
    const std::vector<std::string> expected = {
        "EventName|VARCHAR(60)|0",
        "Sport|VARCHAR(20)|0",
        "Entrant|VARCHAR(20)|0",
        "Event Shortcut|VARCHAR(10)|0",
        "DelegationAbbrev|VARCHAR(10)|0",
        "Scratched|VARCHAR(5)|0",
        "Wheelchair|VARCHAR(5)|0",
        "NonPlayer|VARCHAR(5)|0",
        "Name|VARCHAR(40)|0",
        "Gender|VARCHAR(1)|0",
        "DOB|VARCHAR(10)|0",
        "Type|VARCHAR(20)|0",
        "Bib|VARCHAR(3)|1",
        "Alternate|VARCHAR(5)|0",
        "Delegation|VARCHAR(30)|0",
        "Age|VARCHAR(3)|0",
        "Age Group|VARCHAR(7)|0",
        "Qualifying Score|VARCHAR(8)|0",
        "Prel Div|VARCHAR(8)|0",
        "Prel Run #1|VARCHAR(8)|0",
        "Prel Run #2|VARCHAR(8)|0",
        "Preliminary Score|VARCHAR(8)|0",
        "Fin Div|VARCHAR(8)|0",
        "Fin Run #1|VARCHAR(8)|0",
        "Fin Run #2|VARCHAR(8)|0",
        "Final Score|VARCHAR(8)|0",
        "Place|VARCHAR(3)|0",
    };
    EXPECT_EQ(gmsQuery(path, "SELECT name, type, \"notnull\" FROM pragma_table_info('OLYMPICS_GMS') ORDER BY cid"),
              expected);
    EXPECT_EQ(gmsQuery(path,
                       "SELECT il.name, il.\"unique\", ii.name FROM pragma_index_list('OLYMPICS_GMS') il,"
                       " pragma_index_info(il.name) ii ORDER BY il.name"),
              (std::vector<std::string>{"Final Score|0|Final Score", "Name|0|Name", "PrimaryKey|1|Bib"}));

    GmsTable other;
    ASSERT_TRUE(other.create(dir.file("Other.GMS")).ok());
    EXPECT_FALSE(CreateGmsTable(other, "RESULTS"));
    ASSERT_TRUE(other.close().ok());
    EXPECT_EQ(gmsQuery(dir.file("Other.GMS"), "SELECT name FROM sqlite_master WHERE name = 'RESULTS'"),
              std::vector<std::string>{});
}

// The table's own file planted with a FIFO, a symbolic link or a second name
// of a file elsewhere: opening the table is refused with the planted file's
// name, nothing waits on the FIFO and the file elsewhere keeps its bytes; a
// new table (the racer load) replaces the planted name itself. The same
// planted at the names of SQLite's journals beside the table refuses
// nothing and is left as it is: SQLite never opens a name beside the race.
TEST(GmsTableTest, APlantedTableFileRefusesTheTableAndPlantedJournalNamesAreNeverOpened) {
    // A FIFO waited on would hold the test for ever: it ends it instead.
    ::alarm(60);
    TempDir dir, elsewhere;
    const std::string path = dir.file("Spring-C1.GMS");
    const std::string victim = elsewhere.file("victim");
    const std::string kept = "export PATH=/usr/bin\n";
    enum class Kind { Fifo, Symlink, HardLink };
    for (const char* beside : {"", "-journal", "-wal", "-shm"}) {
        for (Kind kind : {Kind::Fifo, Kind::Symlink, Kind::HardLink}) {
            const std::string planted = path + beside;
            const bool tableFile = std::string(beside).empty();
            SCOPED_TRACE(planted + " kind " + std::to_string(int(kind)));
            TempDir::writeFile(victim, kept);
            {
                GmsTable table;
                ASSERT_TRUE(table.create(path).ok());
                std::vector<std::string> line(13);
                line[12] = "7";
                ASSERT_TRUE(table.storeRow(line).ok());
                ASSERT_TRUE(table.close().ok());
            }
            std::error_code ec;
            std::filesystem::remove(planted, ec);
            switch (kind) {
                case Kind::Fifo:
                    ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
                    break;
                case Kind::Symlink:
                    std::filesystem::create_symlink(victim, planted);
                    break;
                case Kind::HardLink:
                    std::filesystem::create_hard_link(victim, planted);
                    break;
            }
            GmsTable table;
            const FileStatus opened = table.open(path);
            if (tableFile) {
                EXPECT_FALSE(opened.ok());
                EXPECT_FALSE(table.isOpen());
                EXPECT_NE(opened.message().find("\"" + planted + "\""), std::string::npos) << opened.message();
                EXPECT_FALSE(table.rowOfBib("7").ok());
            } else {
                ASSERT_TRUE(opened.ok()) << opened.message();
                auto seven = table.rowOfBib("7");
                ASSERT_TRUE(seven.ok()) << seven.message();
                EXPECT_TRUE(seven->has_value());
            }

            const FileStatus created = table.create(path);
            EXPECT_TRUE(created.ok()) << created.message();
            std::vector<std::string> line(13);
            line[12] = "8";
            EXPECT_TRUE(table.storeRow(line).ok());
            EXPECT_TRUE(table.close().ok());
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
            EXPECT_EQ(std::filesystem::hard_link_count(path), 1u);
            EXPECT_EQ(TempDir::readFile(victim), kept);
            if (!tableFile) {
                // Left as planted.
                const auto st = std::filesystem::symlink_status(planted);
                EXPECT_EQ(st.type(), kind == Kind::Fifo      ? std::filesystem::file_type::fifo
                                     : kind == Kind::Symlink ? std::filesystem::file_type::symlink
                                                             : std::filesystem::file_type::regular);
            }
            std::filesystem::remove(planted, ec);
        }
    }
    ::alarm(0);
}

// The racer load and the results output keep a table open over many rows:
// a FIFO, a symbolic link or a second name of a file elsewhere put at each
// name of SQLite's journals beside the table while it is open is never
// written through or waited on, and the table reaches its file whole. The
// working folder goes with the table.
TEST(GmsTableTest, ThingsPlantedAtTheJournalNamesWhileTheTableIsOpenAreNeverUsed) {
    TempDir dir, elsewhere, temporary;
    // The table's working folder is made under the system's temporary folder.
    const char* tmpdirBefore = std::getenv("TMPDIR");
    const std::string keptTmpdir = tmpdirBefore ? tmpdirBefore : "";
    ::setenv("TMPDIR", temporary.path().c_str(), 1);
    const std::string path = dir.file("Spring-C1.GMS");
    const std::string victim = elsewhere.file("victim");
    const std::string kept(4096, 'v');
    enum class Kind { Fifo, Symlink, HardLink };
    const std::vector<std::string> journals = {path + "-journal", path + "-wal", path + "-shm"};
    for (Kind kind : {Kind::Fifo, Kind::Symlink, Kind::HardLink}) {
        SCOPED_TRACE("kind " + std::to_string(int(kind)));
        TempDir::writeFile(victim, kept);
        auto plant = [&] {
            for (const std::string& name : journals) {
                std::error_code ec;
                std::filesystem::remove(name, ec);
                if (kind == Kind::Fifo)
                    ::mkfifo(name.c_str(), 0600);
                else if (kind == Kind::Symlink)
                    std::filesystem::create_symlink(victim, name, ec);
                else
                    std::filesystem::create_hard_link(victim, name, ec);
            }
        };
        // The table's work, apart, so that a FIFO waited on is seen and
        // ended instead of holding the test.
        auto work = std::async(std::launch::async, [&]() -> std::string {
            GmsTable table;
            if (FileStatus st = table.create(path); !st) return st.message();
            plant();
            std::vector<std::string> line(27);
            for (int bib = 1; bib <= 200; ++bib) {
                line[8] = "Racer  " + std::to_string(bib);
                line[12] = std::to_string(bib);
                if (FileStatus st = table.storeRow(line); !st) return st.message();
            }
            if (FileStatus st = table.close(); !st) return st.message();
            // Opened again for the results output, the plants still there.
            GmsTable output;
            if (FileStatus st = output.open(path); !st) return st.message();
            plant();
            auto row = output.rowOfBib("150");
            if (!row.ok() || !row->has_value() || (**row)[8] != "Racer  150") return "racer 150 is not in the table";
            if (FileStatus st = output.close(); !st) return st.message();
            return {};
        });
        if (work.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the table waited on a planted FIFO";
            // A writer at each FIFO lets a reader waiting on it go on.
            for (const std::string& name : journals) ::close(::open(name.c_str(), O_RDWR | O_NONBLOCK));
        }
        EXPECT_EQ(work.get(), "");
        EXPECT_EQ(TempDir::readFile(victim), kept);
        EXPECT_EQ(std::filesystem::hard_link_count(victim), kind == Kind::HardLink ? 4u : 1u);
        for (const std::string& name : journals) {
            const auto st = std::filesystem::symlink_status(name);
            EXPECT_EQ(st.type(), kind == Kind::Fifo      ? std::filesystem::file_type::fifo
                                 : kind == Kind::Symlink ? std::filesystem::file_type::symlink
                                                         : std::filesystem::file_type::regular)
                << name;
            // SQLite itself, counting the rows below, would wait on a FIFO there.
            std::error_code ec;
            std::filesystem::remove(name, ec);
        }
        EXPECT_EQ(gmsRowCount(path), 200);
        EXPECT_TRUE(std::filesystem::is_empty(temporary.path())) << "a working folder was left";
    }
    if (tmpdirBefore)
        ::setenv("TMPDIR", keptTmpdir.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

// A line shorter than the table leaves the columns past its last field
// without a value; its empty fields hold one blank.
TEST(GmsTableTest, AShortLineLeavesTheLaterColumnsWithoutValue) {
    TempDir dir;
    GmsTable table;
    ASSERT_TRUE(table.create(dir.file("Spring-C1.GMS")).ok());
    std::vector<std::string> line(20);
    line[0] = "Giant Slalom";
    line[8] = "Smith  ann";
    line[12] = "7";
    line[19] = "1:02.3";
    ASSERT_TRUE(table.storeRow(line).ok());
    ASSERT_TRUE(table.close().ok());
    EXPECT_EQ(gmsQuery(dir.file("Spring-C1.GMS"),
                       "SELECT EventName, Sport, Name, Bib, \"Prel Run #1\", \"Prel Run #2\", Place FROM OLYMPICS_GMS"),
              (std::vector<std::string>{"Giant Slalom| |Smith  ann|7|1:02.3|NULL|NULL"}));
}

// A table closed is no longer open, and a table opened and closed without a
// row stored leaves the race's file as it was: it is only replaced when
// something was written to it.
TEST(GmsTableTest, ATableOpenedWithoutAChangeIsNeverWrittenBack) {
    TempDir dir;
    const std::string path = dir.file("Spring-C2.GMS");
    GmsTable table;
    ASSERT_TRUE(table.create(path).ok());
    std::vector<std::string> line(27);
    line[12] = "12";
    ASSERT_TRUE(table.storeRow(line).ok());
    ASSERT_TRUE(table.close().ok());
    EXPECT_FALSE(table.isOpen());
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    ASSERT_TRUE(table.open(path).ok());
    EXPECT_TRUE(table.isOpen());
    ASSERT_TRUE(table.close().ok());
    EXPECT_FALSE(table.isOpen());
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(gmsRowCount(path), 1);
}

TEST_F(ImportTest, GmsLinesThatDoNotFitEndTheLoadThroughTheErrorBox) {
    std::vector<std::string> heading(27);
    heading[8] = "Name";
    heading[12] = "Bib";
    std::string longName(41, 'x');
    std::string text = csv(heading) + "\r\n" + gmsLine("Ann  Ok", "3") + "\r\n" + gmsLine(longName, "4") + "\r\n" +
                       gmsLine("Never  Read", "5") + "\r\n";
    // A GMS file; Retry in the error box, which asks again while the line
    // still does not fit; then Ignore (the cancel button).
    ui.buttonAnswers = {1, 1, 0};
    ASSERT_EQ(load(file("gms.csv", text), 1, 3, {"9", "13", "5"}), 3);
    EXPECT_EQ(TrimStr(racer(3).Name), "ANN Ok");
    EXPECT_EQ(TrimStr(racer(5).Name), "");
    EXPECT_TRUE(ui.messages().empty());  // no summary
    EXPECT_NE(errors.ErrDesc.find("Name"), std::string::npos);
    const auto errorBoxes = ui.ofKind("button");
    ASSERT_EQ(errorBoxes.size(), 3u);  // the GMS question, the error box twice
    EXPECT_EQ(errorBoxes[1].title, "Error Message");
    EXPECT_EQ(errorBoxes[2].text, errorBoxes[1].text);
    EXPECT_EQ(gmsRowCount(dir.file("Spring-C1.GMS")), 1);  // Ann's row only
    ui.shown.clear();

    // Answering No loads a plain comma-separated file and leaves no database.
    ui.buttonAnswers = {0};
    ASSERT_EQ(load(file("gms2.csv", csv(heading) + "\r\n" + gmsLine("Bo  Lind", "6") + "\r\n"), 1, 3, {"9", "13", "5"}),
              3);
    EXPECT_EQ(TrimStr(racer(6).Name), "Bo  Lind");
    EXPECT_FALSE(std::filesystem::exists(dir.file("Spring-C1.GMS")));
}

// ---- Encodings and damaged files ----

// The boxes' texts as one line each (a box breaks long lines at a blank).
Lines flat(Lines lines) {
    for (auto& l : lines)
        for (char& c : l)
            if (c == '\n') c = ' ';
    return lines;
}

// A GMS table that cannot be made is said in the error box; the operator
// mends the cause while the box stands and answers Retry: the table is made
// then, and the load goes on as if nothing had failed.
TEST_F(ImportTest, AGmsTableMadeOnRetryAfterItsCauseIsMendedTakesTheWholeLoad) {
    std::vector<std::string> heading(27);
    heading[8] = "Name";
    heading[12] = "Bib";
    const std::string text =
        csv(heading) + "\r\n" + gmsLine("Ann  Ok", "3") + "\r\n" + gmsLine("Bo  Lind", "6") + "\r\n";
    // The table's working folder is made under the system's temporary folder:
    // no folder can be made under /proc, until the operator mends it.
    const char* tmpdirBefore = std::getenv("TMPDIR");
    const std::string keptTmpdir = tmpdirBefore ? tmpdirBefore : "";
    auto restoreTmpdir = [tmpdirBefore, keptTmpdir] {
        if (tmpdirBefore)
            ::setenv("TMPDIR", keptTmpdir.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    };
    struct Restored {
        std::function<void()> restore;
        ~Restored() { restore(); }
    } restoredAtTheEnd{restoreTmpdir};  // also when an assertion ends the test
    ::setenv("TMPDIR", "/proc", 1);
    std::vector<std::string> errorsShown;
    ui.whileBoxStands = [&](const ButtonBoxRequest& box) {
        if (box.title != "Error Message") return;
        errorsShown.push_back(flat({box.prompt})[0]);
        restoreTmpdir();
    };
    ui.buttonAnswers = {1, 1};  // a GMS file; Retry
    ASSERT_EQ(load(file("gms.csv", text), 1, 3, {"9", "13", "5"}), 3);
    ui.whileBoxStands = nullptr;
    ASSERT_EQ(errorsShown.size(), 1u);
    EXPECT_NE(errorsShown[0].find("no working folder can be made in \"/proc\""), std::string::npos) << errorsShown[0];
    EXPECT_EQ(TrimStr(racer(3).Name), "ANN Ok");
    EXPECT_EQ(TrimStr(racer(6).Name), "BO Lind");
    EXPECT_EQ(ui.messages(), (Lines{"2 Racers Names were Loaded"}));
    EXPECT_EQ(gmsRowCount(dir.file("Spring-C1.GMS")), 2);
}

// "CSV UTF-8" as a spreadsheet saves it (with the byte-order mark), UTF-8
// without the mark and the racer file's own Windows-1252 give the same racer;
// a character Windows-1252 cannot hold becomes "?" and the load says how many
// names lost one.
TEST_F(ImportTest, Utf8FilesWithAndWithoutTheirMarkAreConverted) {
    const std::string heading = "Pos,Bib,Card,Cat,Name,Birth,Team,Club\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + heading + "1,5,1,U16,M\xC3\xBCller Zo\xC3\xAB,1990,CAN,SKI\r\n"},
        {"UTF-8", heading + "1,5,1,U16,M\xC3\xBCller Zo\xC3\xAB,1990,CAN,SKI\r\n"},
        {"Windows-1252", heading + "1,5,1,U16,M\xFCller Zo\xEB,1990,CAN,SKI\r\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 5, RacerRec()); }).ok());
        ui.shown.clear();
        ASSERT_EQ(load(file("racers.csv", c.bytes), 1, 3), 3) << c.name;
        EXPECT_EQ(identity(racer(5)), fields("Müller Zoë", "1", "CAN", "SKI", "1990", "U16")) << c.name;
        EXPECT_EQ(ui.messages(), (Lines{"1 Racers Names were Loaded"})) << c.name;
        // In the racer file: one byte a character.
        EXPECT_NE(TempDir::readFile(racerFilePath(race.RaceFilePath)).find("M\xFCller Zo\xEB"), std::string::npos)
            << c.name;
    }

    // Polish and Czech letters beyond Windows-1252: "?" in their place, and said.
    std::string text = "\xEF\xBB\xBF" + heading + "1,5,1,U16,\xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82w,1990,POL,AZS\r\n" +
                       "2,6,2,U16,Ji\xC5\x99\xC3\xAD Nov\xC3\xA1k,1991,CZE,DUK\r\n3,7,3,U16,Ann Lee,1992,CAN,SKI\r\n";
    ui.shown.clear();
    ASSERT_EQ(load(file("racers.csv", text), 1, 3), 3);
    EXPECT_EQ(TrimStr(racer(5).Name), "?ukasz ?ó?w");
    EXPECT_EQ(TrimStr(racer(6).Name), "Ji?í Novák");
    EXPECT_EQ(flat(ui.messages()), (Lines{"3 Racers Names were Loaded  2 names held characters the racer file cannot "
                                          "store - each such character was stored as \"?\""}));
    EXPECT_EQ(racer(7).S1Tod, 36000.5) << "the times stay";
}

// A file's lines end as the program that saved it ends them: CR LF, LF, or
// a CR alone (old Mac programs). Every racer is loaded whichever it is, and
// the summary counts racers, not lines.
TEST_F(ImportTest, EveryLineEndLoadsEveryRacer) {
    const std::vector<std::string> lines = {"Pos,Bib,Card,Cat,Name,Birth,Team,Club", "1,5,1,U16,Ann Lee,1990,CAN,SKI",
                                            "2,6,2,U16,Bo Lind,1991,SWE,ARE", "3,8,3,U16,Cy Dee,1992,USA,SUN"};
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        for (int bib : {5, 6, 8}) ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, bib, RacerRec()); }).ok());
        std::string bytes;
        for (const auto& l : lines) bytes += l + end;
        ui.shown.clear();
        ASSERT_EQ(load(file("racers.csv", bytes), 1, 3), 3) << int(end.size());
        EXPECT_EQ(TrimStr(racer(5).Name), "Ann Lee");
        EXPECT_EQ(TrimStr(racer(6).Name), "Bo Lind");
        EXPECT_EQ(TrimStr(racer(8).Name), "Cy Dee");
        EXPECT_EQ(ui.messages(), (Lines{"3 Racers Names were Loaded"})) << int(end.size());
    }
    // The same racers over and over: the last line of each is the one kept,
    // and every line given to a racer counts in the summary.
    std::string bytes = lines[0] + "\r\n";
    for (int round = 1; round <= 500; ++round)
        for (const auto& l : {lines[1], lines[2], lines[3]})
            bytes += (round == 500 ? l : l.substr(0, l.rfind(',')) + ",OLD") + "\r\n";
    ui.shown.clear();
    ASSERT_EQ(load(file("racers.csv", bytes), 1, 3), 3);
    EXPECT_EQ(ui.messages(), (Lines{"1500 Racers Names were Loaded"}));
    EXPECT_EQ(import.loadedCount(), 1500);
    EXPECT_EQ(racer(8).Club, "SUN  ");
}

// A file saved as UTF-16 (a spreadsheet's "Unicode text"): the operator is
// told what it is and how to save it, and nothing is loaded.
TEST_F(ImportTest, AUtf16FileIsNamedAsSuchAndNothingIsLoaded) {
    const std::string text = "Pos,Bib,Card,Cat,Name,Birth,Team,Club\r\n1,5,1,U16,Ann Lee,1990,CAN,SKI\r\n";
    auto utf16 = [&](bool little, bool mark) {
        std::string out = mark ? (little ? std::string("\xFF\xFE") : std::string("\xFE\xFF")) : std::string();
        for (char c : text) out += little ? std::string{c, '\0'} : std::string{'\0', c};
        return out;
    };
    const std::string racers = racerFilePath(race.RaceFilePath);
    const std::string before = TempDir::readFile(racers);
    for (bool little : {true, false}) {
        for (bool mark : {true, false}) {
            ui.shown.clear();
            const std::string path = file("racers.csv", utf16(little, mark));
            load(path, 1, 3);
            ASSERT_EQ(ui.messages().size(), 1u) << little << mark;
            const std::string said = ui.messages()[0];
            EXPECT_NE(said.find(path), std::string::npos) << said;
            EXPECT_NE(said.find("UTF-16"), std::string::npos) << said;
            EXPECT_NE(said.find("CSV UTF-8"), std::string::npos) << said;
            EXPECT_EQ(TempDir::readFile(racers), before);
        }
    }
}

// Files that hold no racer, and lines that cannot be loaded: each is said,
// many bad lines in one box, and the racer file keeps what it held.
TEST_F(ImportTest, EmptyFilesAndBadLinesAreSaidOnce) {
    const std::string racers = racerFilePath(race.RaceFilePath);
    const std::string before = TempDir::readFile(racers);
    struct Empty {
        const char* name;
        std::string file, bytes;
        int format;
    } empties[] = {
        {"an empty CSV", "empty.csv", "", 3},
        {"a CSV of blank lines", "blank.csv", "\r\n  \r\n", 3},
        {"a CSV of only its mark", "mark.csv", "\xEF\xBB\xBF", 3},
        {"a sibling file shorter than one record", "short.rcr",
         currentRecord({"Lee Ann", "1", "SKI", "7"}).substr(0, 100), 1},
        {"an empty fixed-column file", "empty.txt", "", 2},
    };
    for (const auto& e : empties) {
        ui.shown.clear();
        const std::string path = file(e.file, e.bytes);
        load(path, 1, e.format, {"2", "1", "3"});
        EXPECT_EQ(flat(ui.messages()), (Lines{"The racer file " + path + " holds no racers - nothing was loaded"}))
            << e.name;
        EXPECT_EQ(import.loadedCount(), 0) << e.name;
        EXPECT_EQ(TempDir::readFile(racers), before) << e.name;
    }

    // 2,000 lines of bibs in no category and two names with NUL characters:
    // one box for each kind (the bibs of the first, the lines of the second:
    // a line holding a NUL is damaged whichever field the NUL is in), then
    // the racers loaded.
    std::string text = "3,Ann Lee,SKI\r\n";
    for (int i = 0; i < 2000; ++i) text += std::to_string(200 + i) + ",Nobody,XXX\r\n";
    text += std::string("4,Bo\0b,SKI\r\n", 12) + std::string("9,\0\0\0,SKI\r\n", 11) + "8,Cy Dee,SKI\r\n";
    ui.shown.clear();
    ASSERT_EQ(load(file("bad.csv", text), 1, 3, {"2", "1", "3"}), 3);
    EXPECT_EQ(flat(ui.messages()),
              (Lines{"2000 lines have bibs in No Category - the first bibs: 200, 201, 202, 203, 204 ...",
                     "2 lines hold a NUL character (the file is damaged) and were not loaded - the lines: 2002, 2003",
                     "2 Racers Names were Loaded"}));
    EXPECT_EQ(TrimStr(racer(3).Name), "Ann Lee");
    EXPECT_EQ(TrimStr(racer(8).Name), "Cy Dee");
    EXPECT_EQ(TrimStr(racer(4).Name), "");
    EXPECT_EQ(TrimStr(racer(9).Name), "");

    // A single bib in no category keeps its own message.
    ui.shown.clear();
    ASSERT_EQ(load(file("one.csv", "3,Ann Lee,SKI\r\n250,Nobody,XXX\r\n"), 1, 3, {"2", "1", "3"}), 3);
    EXPECT_EQ(ui.messages(), (Lines{"250 is in No Category", "1 Racers Names were Loaded"}));
}

// A file of many lines shows its progress; Cancel leaves every racer record
// as it was, however far the load had come.
TEST_F(ImportTest, ALongFileShowsProgressAndCancelLeavesTheRacerFileAsItWas) {
    std::string text;
    const int lines = 25000;
    for (int i = 0; i < lines; ++i) text += std::to_string(1 + i % 20) + ",Racer " + std::to_string(i) + ",SKI\r\n";
    const std::string path = file("long.csv", text);
    const std::string racers = racerFilePath(race.RaceFilePath);
    const std::string before = TempDir::readFile(racers);

    progress.cancelAt = 12000;
    ASSERT_EQ(load(path, 1, 3, {"2", "1", "3"}), 3);
    EXPECT_EQ(TempDir::readFile(racers), before);
    EXPECT_EQ(import.loadedCount(), 0);
    EXPECT_FALSE(progress.open);
    EXPECT_EQ(progress.total, lines);
    EXPECT_EQ(progress.shown.back(), 12000);
    EXPECT_EQ(flat(ui.messages()),
              (Lines{"Loading from " + path + " was cancelled - the racer file was left as it was"}));

    // Not cancelled: the bar runs to the end, the window closes, the racers are loaded.
    progress = ScriptedProgress();
    ui.shown.clear();
    ASSERT_EQ(load(path, 1, 3, {"2", "1", "3"}), 3);
    EXPECT_FALSE(progress.open);
    ASSERT_GE(progress.shown.size(), 100u);
    EXPECT_EQ(progress.shown.front(), 0);
    EXPECT_EQ(progress.shown.back(), lines);
    // The bar moves at each hundredth of the file, not at each line.
    EXPECT_EQ(progress.shown.size(), 101u);
    EXPECT_EQ(progress.shown[1], lines / 100);
    EXPECT_EQ(TrimStr(racer(20).Name), "Racer 24999");
    EXPECT_EQ(racer(7).S1Tod, 36000.5);
    EXPECT_EQ(ui.messages(), (Lines{"25000 Racers Names were Loaded"}));  // every line given to a racer

    // A short file shows none.
    progress = ScriptedProgress();
    ASSERT_EQ(load(file("short.csv", "3,Ann Lee,SKI\r\n"), 1, 3, {"2", "1", "3"}), 3);
    EXPECT_TRUE(progress.shown.empty());
}

}  // namespace
}  // namespace vexal::test
