// Results export from a timed two-run race: the run file and files of chosen
// fields, byte for byte, and run times written into a sibling race file.

#include "exchange/results_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>

#include "common/cp1252.h"
#include "common/written_names.h"
#include "exchange/results_output.h"
#include "exchange/skel_file.h"
#include "import_fixture.h"
#include "skel_records.h"
#include "support/fixture_pass.h"
#include "support/plants.h"
#include "support/scripted_clock.h"

namespace vexal::test {
namespace {

using Lines = std::vector<std::string>;

// A racer as timing leaves him: times of day, stored run times and statuses.
struct Timed {
    int bib;
    std::string name;
    double s1, f1;
    std::string e1, stat1;
    double s2, f2;
    std::string e2, stat2;
    std::string hand1 = " ";
};

class ExportTest : public ImportTest {
protected:
    std::string savedAs;
    std::vector<int> standings;
    std::map<int, RacerRec> postedLive;  // what the live standings were given as decided
    std::vector<std::string> dialogs;    // each save dialog: title, filter and proposed name
    std::string outputFields;            // the field list the operator types ("" cancels)
    RaceHeaderFileInfo lastHeader;

    // The program around the results export: the save dialog answers with
    // savedAs, the open dialog with chosenFile, the field list with
    // outputFields; the live standings record what they were given.
    struct ExportSide final : ExportServices {
        ExportTest& t;
        explicit ExportSide(ExportTest& test) : t(test) {}
        std::optional<std::string> saveFile(const std::string& title, const std::string& filter,
                                            const std::string& proposed) override {
            t.dialogs.push_back(title + "|" + filter + "|" + proposed);
            return t.savedAs.empty() ? std::nullopt : std::optional<std::string>(t.savedAs);
        }
        std::optional<std::string> openFile(const std::string&, const std::string&, const std::string&) override {
            return t.chosenFile.empty() ? std::nullopt : std::optional<std::string>(t.chosenFile);
        }
        std::string askOutputFields() override { return t.outputFields; }
        void updateStandings(int cat, const std::map<int, RacerRec>& decided) override {
            t.standings.push_back(cat);
            t.postedLive = decided;
        }
    };
    ExportSide side{*this};
    ResultsExport exporter{race, boxes, lastHeader, side};

    void SetUp() override {
        ImportTest::SetUp();
        race.cat(1).CatRacers = 5;
        race.cat(1).CatBibList = "1-5";
        race.cat(2).CatRacers = 2;
        race.cat(2).CatBibList = "101-102";
        race.CurRun = 2;
        const std::vector<Timed> racers = {
            {1, "Lee Ann", 36000, 36065.10, "00065.10", "", 40000, 40066.25, "00066.25", ""},
            {2, "Bo Lind", 36010, -1, "", "DNF", -1, -1, "", ""},
            // Run 1 timed by hand: no finish time of day, the hand mark set.
            {3, "Smith, Jo", 36100, -1, "00070.55", "", 40100, 40167.00, "00067.00", "", "H"},
            // An equivalent time: no times of day at all.
            {4, "Cy \"Ace\" Dee", -1, -1, "00068.00", "", 40200, -1, "", "DSQ"},
            {5, "Di Eck", 36200, 36265.00, "00065.00", "", -1, -1, "", ""},
        };
        for (const auto& t : racers) {
            RacerRec r;
            r.Start1 = PutRight("", std::to_string(t.bib), 3);
            r.Bib = PutRight("", std::to_string(t.bib), 4);
            r.Name = PutField("", t.name, 1, 30);
            r.S1Tod = t.s1;
            r.F1Tod = t.f1;
            r.E1Sec = PutField("", t.e1, 1, 9);
            r.Stat1 = PutField("", t.stat1, 1, 3);
            r.H1Calc = t.hand1;
            r.S2Tod = t.s2;
            r.F2Tod = t.f2;
            r.E2Sec = PutField("", t.e2, 1, 9);
            r.Stat2 = PutField("", t.stat2, 1, 3);
            r.Total = "999999999";
            ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, t.bib, r); }).ok());
        }
    }
    void category(const std::string& cat) { ui.inputAnswers.push_back(InputBoxAnswer{1, cat, -1}); }
    Lines fileLines(const std::string& path) const {
        Lines out;
        std::string bytes = TempDir::readFile(path);
        for (size_t at = 0; at < bytes.size();) {
            size_t end = bytes.find("\r\n", at);
            out.push_back(cp1252ToUtf8(bytes.substr(at, end - at)));
            at = end + 2;
        }
        return out;
    }
};

TEST_F(ExportTest, RunFileOfRunTwoWithStatusesHandTimesAndEquivalentTimes) {
    savedAs = dir.file("Spring  M Run2.dat");
    category("1");
    ui.buttonAnswers = {3, 1};  // run-2 racers without a result: DNS; no further category
    std::string name = dir.file("Spring  M Run2.dat");
    ASSERT_TRUE(exporter.WriteResultsFile(name, "1,5,6,8,10,11,13", ",", "MS 2,12-10-2026,"));
    EXPECT_EQ(name, savedAs);
    EXPECT_EQ(fileLines(savedAs), (Lines{
                                      "MS 2,12-10-2026,   1,65.10,,,66.25,,",
                                      "MS 2,12-10-2026,   2,,DNF,,,,",
                                      "MS 2,12-10-2026,   3,70.55,,,67.00,,",
                                      "MS 2,12-10-2026,   4,68.00,,,,DSQ,",
                                      "MS 2,12-10-2026,   5,65.00,,,,DNS,",
                                  }));
    // The status chosen for the racer without a run-2 result is his now.
    RacerRec five = racer(5);
    EXPECT_EQ(five.Stat2, "DNS");
    EXPECT_EQ(five.Total, std::string(9, ' '));
    EXPECT_EQ(ui.questions().size(), 3u);  // the category, the run-2 question once, no further category
    EXPECT_EQ(standings, (std::vector<int>{1}));
    EXPECT_TRUE(ui.messages().empty());  // the run file never warns
}

TEST_F(ExportTest, ChosenFieldsQuoteNamesAndKeepParaRunsOfAThousandSeconds) {
    race.CurRun = 1;
    race.ParaEvent = "1";
    RacerRec para;
    para.Name = PutField("", "Long Run", 1, 30);
    para.NatClb = "CAN  ";
    para.Factor = "00.9000000";
    para.S1Tod = 36000;
    para.F1Tod = 37000.50;
    para.E1Sec = "01000.50 ";
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 102, para); }).ok());
    savedAs = dir.file("VexalOut.csv");
    category("1");
    category("2");
    ui.buttonAnswers = {0, 1};  // another category, then no more
    std::string name = "VexalOut";
    ASSERT_TRUE(exporter.WriteResultsFile(name, "1,2,3,7,14", ",", ""));
    EXPECT_EQ(fileLines(savedAs), (Lines{
                                      "   1,Lee Ann,,65.10,131.35",  // the total of both runs held
                                      "   2,Bo Lind,,DNF,",
                                      "   3,\"Smith, Jo\",,70.55,137.55",
                                      "   4,\"Cy \"\"Ace\"\" Dee\",,68.00,68.00",
                                      "   5,Di Eck,,65.00,65.00",
                                      "   2,Long Run,CAN,1000.50,1000.50",
                                  }));
    EXPECT_EQ(standings, (std::vector<int>{1, 2}));
}

// Only fields 1 to 14 are written: a number outside them, or an item that
// is no number, is left out of every line.
// Each discipline the operator may type, in full or short, is confirmed by
// its two-letter code and gives the result its two characters, after the
// gender and before the run; anything else is refused and asked again.
TEST_F(ExportTest, EachDisciplineTypedGivesItsCodeWithTheGenderAndTheRun) {
    const struct {
        const char* typed;
        int gender;  // 1 Both, 2 Female, 3 Male
        int run;
        const char* code;
        const char* result;
    } cases[] = {
        {"DH", 3, 1, "DH", "MD 1"}, {"D", 2, 2, "DH", "FD 2"},  {"SL", 1, 1, "SL", "BS 1"}, {"S", 3, 2, "SL", "MS 2"},
        {"GS", 2, 1, "GS", "FG 1"}, {"G", 1, 2, "GS", "BG 2"},  {"SG", 2, 2, "SG", "FSG2"}, {"AC", 3, 1, "AC", "MAC1"},
        {"SC", 1, 2, "SC", "BSC2"}, {"KK", 2, 1, "KK", "FKK1"}, {"SX", 3, 2, "SX", "MSX2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.shown.clear();
        race.CurRun = c.run;
        ui.inputAnswers = {InputBoxAnswer{1, c.typed, -1}};
        ui.buttonAnswers = {c.gender, 2};  // the gender, then Yes
        EXPECT_EQ(exporter.AskDiscGender(), c.result);
        EXPECT_TRUE(ui.messages().empty());
        const auto asked = ui.ofKind("button");
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[1].text.substr(0, asked[1].text.find('\n')), std::string("Race Discipline is ") + c.code);
    }
    // Typed otherwise: said, and asked again.
    for (const char* typed : {"sx", "SY", "X", "DS", "S "}) {
        SCOPED_TRACE(typed);
        ui.shown.clear();
        race.CurRun = 1;
        ui.inputAnswers = {InputBoxAnswer{1, typed, -1}, InputBoxAnswer{1, "SX", -1}};
        ui.buttonAnswers = {2, 2};
        EXPECT_EQ(exporter.AskDiscGender(), "FSX1");
        EXPECT_EQ(ui.messages(), (Lines{"Race Discipline is Invalid - Please Re-Enter"}));
        EXPECT_EQ(ui.ofKind("input").size(), 2u);
    }
}

TEST_F(ExportTest, FieldNumbersOutsideOneToFourteenAreLeftOut) {
    race.CurRun = 1;
    savedAs = dir.file("bibs.csv");
    category("1");
    ui.buttonAnswers = {1};
    std::string name = "VexalOut";
    ASSERT_TRUE(exporter.WriteResultsFile(name, "0,1,x,6,15", ",", ""));
    EXPECT_EQ(fileLines(savedAs), (Lines{"   1,", "   2,DNF", "   3,", "   4,", "   5,"}));
}

TEST_F(ExportTest, LinesWithoutTimesWarnAndCancellingTheFirstCategoryLeavesAnEmptyFile) {
    race.CurRun = 1;
    savedAs = dir.file("bibs.csv");
    category("1");
    ui.buttonAnswers = {1};
    std::string name = "VexalOut";
    ASSERT_TRUE(exporter.WriteResultsFile(name, "1,6", ",", ""));
    EXPECT_EQ(fileLines(savedAs), (Lines{"   1,", "   2,DNF", "   3,", "   4,", "   5,"}));
    EXPECT_EQ(ui.messages(), (Lines{"WARNING - There were Racers Output with No Times or Status"}));

    savedAs = dir.file("nothing.csv");
    name = "VexalOut";
    EXPECT_FALSE(exporter.WriteResultsFile(name, "1,6", ",", ""));
    EXPECT_EQ(TempDir::readFile(savedAs), "");
    savedAs.clear();
    EXPECT_FALSE(exporter.WriteResultsFile(name, "1,6", ",", ""));
}

// The file chosen in the save dialog is emptied and written through the one
// descriptor opened for it: a link at its name (out of the folder or to the
// race's own racer file beside it), a second name of a file elsewhere, a
// FIFO or a folder is refused, named in the box, and nothing it leads to
// changes.
TEST_F(ExportTest, TheChosenFileIsNeverWrittenThroughALinkOrASecondName) {
    namespace fs = std::filesystem;
    race.CurRun = 1;
    TempDir elsewhere;
    const std::string kept = "export PATH=/usr/bin\n";
    struct Case {
        const char* name;
        std::function<std::string(const std::string& at)> plant;  // the victim ("" none)
    };
    const std::vector<Case> cases = {
        {"link out",
         [&](const std::string& at) {
             TempDir::writeFile(elsewhere.file(".bashrc"), kept);
             fs::create_symlink(elsewhere.file(".bashrc"), at);
             return elsewhere.file(".bashrc");
         }},
        {"link to a file beside it",
         [&](const std::string& at) {
             TempDir::writeFile(dir.file("beside.VXL"), kept);
             fs::create_symlink("beside.VXL", at);
             return dir.file("beside.VXL");
         }},
        {"hard link",
         [&](const std::string& at) {
             TempDir::writeFile(elsewhere.file("second"), kept);
             fs::create_hard_link(elsewhere.file("second"), at);
             return elsewhere.file("second");
         }},
        {"FIFO",
         [&](const std::string& at) {
             EXPECT_EQ(::mkfifo(at.c_str(), 0600), 0);
             return std::string();
         }},
        {"folder",
         [&](const std::string& at) {
             fs::create_directory(at);
             return std::string();
         }},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        // The results files the export writes, by the names' own extensions.
        const written::Name& kind = k % 2 ? written::RunOutput : written::ResultsText;
        savedAs = dir.file("planted" + std::to_string(k) + "." + std::string(kind.ext));
        const std::string victim = cases[k].plant(savedAs);
        ui.shown.clear();
        category("1");
        std::string name = "VexalOut";
        EXPECT_FALSE(exporter.WriteResultsFile(name, "1,6", ",", "")) << cases[k].name;
        bool named = false;
        for (const auto& m : ui.messages()) named = named || m.find(savedAs) != std::string::npos;
        EXPECT_TRUE(named) << cases[k].name;
        if (!victim.empty()) {
            EXPECT_EQ(TempDir::readFile(victim), kept) << cases[k].name;
        }
        ui.inputAnswers.clear();
    }
}

// The warning counts a line as it is built, with the delimiter after its
// last value: one field 8 holding "H" is a value, an empty one is not.
TEST_F(ExportTest, TheNoTimesWarningComesOnlyForALineWithNoValueBeyondTheBib) {
    struct Case {
        const char* edit1;
        const char* line;
        bool warns;
    } cases[] = {{"H", "H", false}, {" ", "", true}};
    for (const auto& c : cases) {
        race.CurRun = 1;
        race.cat(2).CatRacers = 1;
        race.cat(2).CatBibList = "101";
        RacerRec r;
        r.Bib = " 101";
        r.Name = PutField("", "Ed It", 1, 30);
        r.S1Tod = 36000;
        r.F1Tod = 36050;
        r.E1Sec = "00050.00 ";
        r.Edit1 = c.edit1;
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 101, r); }).ok());
        ui.shown.clear();
        savedAs = dir.file("edit.csv");
        category("2");
        ui.buttonAnswers = {1};
        std::string name = "VexalOut";
        ASSERT_TRUE(exporter.WriteResultsFile(name, "8", ",", "")) << c.edit1;
        EXPECT_EQ(fileLines(savedAs), (Lines{c.line})) << c.edit1;
        EXPECT_EQ(ui.messages().size(), c.warns ? 1u : 0u) << c.edit1;
    }
}

// Cancel at a later category question ends the export with what was
// written and no warning, though a line without times went out.
TEST_F(ExportTest, CancelAtALaterCategoryQuestionReturnsWithoutTheWarning) {
    race.CurRun = 1;
    savedAs = dir.file("bibs.csv");
    category("1");
    ui.buttonAnswers = {0};  // another category; then the question is cancelled
    std::string name = "VexalOut";
    EXPECT_TRUE(exporter.WriteResultsFile(name, "1,6", ",", ""));
    EXPECT_EQ(fileLines(savedAs), (Lines{"   1,", "   2,DNF", "   3,", "   4,", "   5,"}));
    EXPECT_TRUE(ui.messages().empty());
}

// A racer timed by hand or given an equivalent time has no times of day to
// work a run from: his stored run time is written, and for a para racer
// that time holds his factor; an electronically timed racer's run is worked
// from his times of day without it. In run 1 and in run 2 alike (run 2 after
// an electronic run 1 of 50.00, which its total adds).
TEST_F(ExportTest, HandAndEquivalentRunsAreWrittenAsStoredWithTheirFactor) {
    race.ParaEvent = "1";
    race.cat(2).CatBibList = "101-106";
    race.cat(2).CatRacers = 6;
    // A hand time may also replace an electronic run whose times of day
    // are both there: the hand mark or the status "HND" says so. A run
    // missing a time of day without either mark still has its stored time
    // written: an empty time and total would drop a result the racer holds.
    struct Case {
        int bib;
        double start, finish;
        const char* stored;
        const char* hand;
        const char* status;
        const char* time;    // the run time written
        const char* total2;  // the total written in run 2
    } cases[] = {{101, 36000, 36100, "00090.00", " ", "", "100.00", "150.00"},
                 {102, 36000, -1, "00090.00", "H", "", "90.00", "140.00"},
                 {103, 36000, 36100, "00090.00", "H", "", "90.00", "140.00"},
                 {104, 36000, 36100, "00090.00", " ", "HND", "90.00", "140.00"},
                 {105, 36000, -1, "00090.00", " ", "", "90.00", "140.00"},
                 {106, -1, 36100, "00090.00", " ", "", "90.00", "140.00"}};
    for (int run : {1, 2}) {
        SCOPED_TRACE(run);
        race.CurRun = static_cast<std::int16_t>(run);
        Lines expected;
        for (const auto& c : cases) {
            RacerRec r;
            r.Bib = PutRight("", std::to_string(c.bib), 4);
            r.Factor = "00.9000000";
            if (run == 1) {
                r.S1Tod = c.start;
                r.F1Tod = c.finish;
                r.E1Sec = PutField("", c.stored, 1, 9);
                r.H1Calc = c.hand;
                r.Stat1 = PutField("", c.status, 1, 3);
            } else {
                r.S1Tod = 30000;
                r.F1Tod = 30050;
                r.E1Sec = "00045.00 ";  // factored
                r.S2Tod = c.start;
                r.F2Tod = c.finish;
                r.E2Sec = PutField("", c.stored, 1, 9);
                r.H2Calc = c.hand;
                r.Stat2 = PutField("", c.status, 1, 3);
            }
            ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, c.bib, r); }).ok());
            const std::string bib = "   " + std::to_string(c.bib - 100);
            expected.push_back(run == 1 ? bib + "," + c.time + "," + c.time
                                        : bib + ",50.00," + c.time + "," + c.total2);
        }
        savedAs = dir.file("para" + std::to_string(run) + ".csv");
        category("2");
        ui.buttonAnswers = {1};
        std::string name = "VexalOut";
        ASSERT_TRUE(exporter.WriteResultsFile(name, run == 1 ? "1,5,14" : "1,5,10,14", ",", ""));
        EXPECT_EQ(fileLines(savedAs), expected);
    }
}

// The exports as the operator makes them: the results output form's choices,
// a file of chosen fields with the fields he typed, and the run file.
class ExportPathTest : public ExportTest {
protected:
    ScriptedClock clock;
    ResultsOutput output{race, boxes, exporter, clock};

    void SetUp() override {
        ExportTest::SetUp();
        clock.current = {2026, 12, 10, 15, 30, 0, 0};
        race.cat(2).CatRacers = 1;
        race.cat(2).CatBibList = "101";
    }
    // The racer of bib 101 (category 2, pad 100) as timing left him.
    void racer101(const std::function<void(RacerRec&)>& fill) {
        RacerRec r;
        r.Bib = " 101";
        r.Start1 = "  1";
        r.Name = PutField("", "Ann Bee", 1, 30);
        fill(r);
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 101, r); }).ok());
    }
    // "Other Ascii File Formats" with the fields typed; the lines written, or
    // none when no "Output Complete" came.
    Lines chosenFields(const std::string& list) {
        savedAs = dir.file("fields.csv");
        std::filesystem::remove(savedAs);
        outputFields = list;
        const size_t before = ui.messages().size();
        output.Okay(outputoption::ChosenFields);
        const Lines m = ui.messages();
        if (m.size() == before || m.back() != "Output Complete") return {};
        return fileLines(savedAs);
    }
};

// Every result field comes from its own source, in the order the operator
// typed: the run times worked from the times of day, the bib without the
// category's pad, the nation cut to five characters, both start positions,
// both edit marks and the time-or-status fields of both runs.
TEST_F(ExportPathTest, EachResultFieldIsWrittenFromItsSourceInTheOrderTyped) {
    race.CurRun = 2;
    race.Run2IncludeDnx = 1;
    race.cat(2).CatRacers = 2;
    race.cat(2).CatBibList = "101-102";
    racer101([](RacerRec& r) {
        r.Start1 = "  3";
        r.Start2 = " 14";
        r.NatClb = "CAN-QC";
        r.S1Tod = 36000;
        r.F1Tod = 36061.5;
        r.E1Sec = "00061.49 ";  // the times of day say 61.50
        r.Edit1 = "*";
        r.S2Tod = 40000;
        r.F2Tod = 40059.25;
        r.E2Sec = "00059.25 ";
        r.Edit2 = "H";
        r.Total = "00120.74 ";
    });
    RacerRec b;
    b.Bib = " 102";
    b.Start1 = " 12";
    b.Start2 = "  2";
    b.Name = PutField("", "Cy Dee", 1, 30);
    b.NatClb = "USA  ";
    b.S1Tod = 36100;
    b.Stat1 = "DSQ";
    b.E1Sec = "03600.00 ";
    b.Stat2 = "DNF";
    b.Edit2 = "*";
    b.Total = std::string(9, ' ');
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 102, b); }).ok());
    category("2");
    ui.buttonAnswers = {1};
    EXPECT_EQ(chosenFields("14,13,12,11,10,9,8,7,6,5,4,3,2,1"),
              (Lines{"120.75,H,59.25,,59.25, 14,*,61.50,,61.50,  3,CAN-Q,Ann Bee,   1",
                     ",*,DNF,DNF,,  2,,DSQ,DSQ,, 12,USA,Cy Dee,   2"}));
    EXPECT_TRUE(ui.ofKind("button").size() == 1u) << "no run-2 question: both racers have a run-2 result";
}

// A run-1 time field of 3600 s or more is no run-1 time: nothing is written
// for run 1, and run 2 goes only when non-finishers take part in run 2; a
// run-1 status beginning with "D" or "N" takes run 2 away the same way.
TEST_F(ExportPathTest, NoRunOneTimeOrARunOneStatusTakesRunTwoAwayUnlessNonFinishersRunIt) {
    struct Case {
        const char* what;
        const char *e1, *stat1;
        double f1;
        int include;
        const char* line;  // fields 5, 6, 10, 11, 14
    } cases[] = {
        {"3599.99 s is a run", "03599.99", "", 39599.99, 0, "3599.99,,60.00,,3659.99"},
        {"3600 s is none", "03600.00", "DNF", -1, 0, ",DNF,,,"},
        {"3600 s is none, non-finishers run", "03600.00", "DNF", -1, 1, ",DNF,60.00,,"},
        {"no gate passed", "", "NPS", -1, 0, ",NPS,,,60.00"},
        {"no gate passed, non-finishers run", "", "NPS", -1, 1, ",NPS,60.00,,60.00"},
        {"did not finish", "", "DNF", -1, 0, ",DNF,,,60.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        race.CurRun = 2;
        race.Run2IncludeDnx = static_cast<std::int16_t>(c.include);
        racer101([&](RacerRec& r) {
            r.S1Tod = 36000;
            r.F1Tod = c.f1;
            r.E1Sec = PutField("", c.e1, 1, 9);
            r.Stat1 = PutField("", c.stat1, 1, 3);
            r.S2Tod = 40000;
            r.F2Tod = 40060;
            r.E2Sec = "00060.00 ";
            r.Total = std::string(9, ' ');
        });
        category("2");
        ui.buttonAnswers = {1};
        EXPECT_EQ(chosenFields("5,6,10,11,14"), (Lines{c.line}));
    }
}

// Racers of run 2 with neither a run-2 time nor a run-2 status bring one
// question per export; its answer serves every later racer and category.
// "NONE" gives nobody a status; "DNQ" and "DNS" are written and stored with
// the total cleared. A racer out of run 1 or with a run-2 status, and any
// racer during run 1, is not asked about.
TEST_F(ExportPathTest, TheRunTwoStatusQuestionComesOnceAndItsAnswerIsWrittenAndStored) {
    struct Case {
        const char* what;
        int run;
        const char *stat1, *stat2;
        int answer;  // 0: no question expected
        const char *line, *stored2;
    } cases[] = {
        {"NONE", 2, "", "", 1, "   1,65.00,,,65.00", ""},
        {"DNQ", 2, "", "", 2, "   1,65.00,,DNQ,65.00", "DNQ"},
        {"DNS", 2, "", "", 3, "   1,65.00,,DNS,65.00", "DNS"},
        {"run 1", 1, "", "", 0, "   1,65.00,,,65.00", ""},
        {"a run-1 status", 2, "DSQ", "", 0, "   1,65.00,DSQ,,65.00", ""},
        {"a run-2 status", 2, "", "DNF", 0, "   1,65.00,,DNF,65.00", "DNF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        race.CurRun = c.run;
        race.Run2IncludeDnx = 1;
        racer101([&](RacerRec& r) {
            r.S1Tod = 36000;
            r.F1Tod = 36065;
            r.E1Sec = "00065.00 ";
            r.Stat1 = PutField("", c.stat1, 1, 3);
            r.Stat2 = PutField("", c.stat2, 1, 3);
            r.Total = "00065.00 ";
        });
        const size_t asked = ui.questions().size();
        category("2");
        ui.buttonAnswers.clear();
        if (c.answer) ui.buttonAnswers.push_back(c.answer);
        ui.buttonAnswers.push_back(1);  // no further category
        EXPECT_EQ(chosenFields("1,5,6,11,14"), (Lines{c.line}));
        const Lines all = ui.questions();
        const Lines q(all.begin() + static_cast<std::ptrdiff_t>(asked), all.end());
        ASSERT_EQ(q.size(), c.answer ? 3u : 2u);
        if (c.answer) {
            EXPECT_EQ(q[1],
                      "RACERS have been encountered WITHOUT Run 2 Times or No Run 2 Status\n\n"
                      "Please indicate what Status they should be given.");
        }
        const RacerRec r = racer(101);
        EXPECT_EQ(TrimStr(r.Stat2), c.stored2);
        EXPECT_EQ(r.Total, c.answer >= 2 ? std::string(9, ' ') : std::string("00065.00 "));
    }

    // One answer for the whole export: category 1 is asked about (bib 5),
    // category 2 is given the same status without a question.
    race.CurRun = 2;
    race.Run2IncludeDnx = 0;
    racer101([](RacerRec& r) {
        r.S1Tod = 36000;
        r.F1Tod = 36065;
        r.E1Sec = "00065.00 ";
        r.Total = "00065.00 ";
    });
    const size_t asked = ui.questions().size();
    category("1");
    category("2");
    ui.buttonAnswers = {2, 0, 1};  // DNQ; another category; no more
    const Lines lines = chosenFields("1,11");
    EXPECT_EQ(lines, (Lines{"   1,", "   2,", "   3,", "   4,DSQ", "   5,DNQ", "   1,DNQ"}));
    EXPECT_EQ(ui.questions().size() - asked, 5u);  // category, status, another, category, another
    EXPECT_EQ(TrimStr(racer(101).Stat2), "DNQ");
}

// Cancel at the run-2 status question deletes the file, also when a category
// was written into it before, and the export is not complete.
TEST_F(ExportPathTest, CancelAtTheRunTwoQuestionDeletesTheFileEvenAfterACategory) {
    race.CurRun = 2;
    racer101([](RacerRec& r) {
        r.S1Tod = 36000;
        r.F1Tod = 36065;
        r.E1Sec = "00065.00 ";
        r.S2Tod = 40000;
        r.F2Tod = 40060;
        r.E2Sec = "00060.00 ";
    });
    category("2");
    category("1");
    ui.buttonAnswers = {0, 0};  // another category; the run-2 question cancelled at bib 5
    EXPECT_EQ(chosenFields("1,5"), Lines{});
    EXPECT_FALSE(std::filesystem::exists(savedAs));
    EXPECT_FALSE(ui.flashVisible);
    EXPECT_EQ(TrimStr(racer(5).Stat2), "");
    // The run file likewise: nothing is left and nothing is said complete.
    ui.shown.clear();
    savedAs = dir.file("Spring  M Run2.dat");
    ui.inputAnswers.push_back(InputBoxAnswer{1, "S", -1});
    category("1");
    ui.buttonAnswers = {3, 2, 0};  // Male, confirmed; the run-2 question cancelled
    output.Okay(outputoption::RunFile);
    EXPECT_FALSE(std::filesystem::exists(savedAs));
    EXPECT_TRUE(ui.messages().empty());
}

// Which racers get a line: in run 1 one with a run-1 time, total or status;
// in run 2 also one with only a run-2 status; with no run started, everybody.
TEST_F(ExportPathTest, ARacerWithNothingToShowForTheRunIsLeftOut) {
    struct Case {
        const char* what;
        int run;
        const char *e1, *stat1, *stat2;
        bool written;
        const char* total = "";  // stored: kept when there is no run-1 time
    } cases[] = {
        {"run 1, nothing", 1, "", "", "", false},
        {"run 1, a run-1 status", 1, "", "DNS", "", true},
        {"run 1, a run-2 status only", 1, "", "", "DNS", false},
        {"run 1, a stored total only", 1, "03600.00", "", "", true, "00130.25"},
        {"run 2, nothing", 2, "03600.00", "", "", false},
        {"run 2, a run-2 status only", 2, "03600.00", "", "DNS", true},
        {"run 2, a stored total only", 2, "03600.00", "", "", true, "00130.25"},
        {"no run started", 0, "", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        race.CurRun = c.run;
        race.Run2IncludeDnx = 1;
        racer101([&](RacerRec& r) {
            r.E1Sec = PutField("", c.e1, 1, 9);
            r.Stat1 = PutField("", c.stat1, 1, 3);
            r.Stat2 = PutField("", c.stat2, 1, 3);
            r.Total = PutField("", c.total, 1, 9);
        });
        category("2");
        ui.buttonAnswers = {1};
        const size_t before = ui.messages().size();
        outputFields = "1,2,6,11,14";
        savedAs = dir.file("who.csv");
        output.Okay(outputoption::ChosenFields);
        const std::string line = "   1,Ann Bee," + std::string(c.stat1) + "," + c.stat2 + "," +
                                 (*c.total ? std::string(c.total).substr(2) : std::string());
        EXPECT_EQ(fileLines(savedAs), c.written ? Lines{line} : Lines{});
        // A file without lines is no output.
        EXPECT_EQ(ui.messages().size() > before && ui.messages().back() == "Output Complete", c.written);
    }
}

// The save dialog, the category question and its limits, the flash message
// naming the file, and the categories appended into one file in the order
// asked, each followed by its live standings.
TEST_F(ExportPathTest, TheDialogTheCategoryQuestionAndAppendedCategories) {
    race.CurRun = 1;
    racer101([](RacerRec& r) {
        r.S1Tod = 36000;
        r.F1Tod = 36070;
        r.E1Sec = "00070.00 ";
    });
    for (const char* typed : {"0", "", "4", "2", "3", "1"}) category(typed);
    ui.buttonAnswers = {0, 0, 1};  // another category twice, then no more
    EXPECT_EQ(chosenFields("1,5"),
              (Lines{"   1,70.00", "   1,65.10", "   2,", "   3,70.55", "   4,68.00", "   5,65.00"}));
    const Lines q = ui.questions();
    EXPECT_EQ(std::count(q.begin(), q.end(), "Please Enter Category Number to Dump Out"), 6);
    EXPECT_EQ(std::count(q.begin(), q.end(), "CATEGORY OUTPUT! -- APPEND ANOTHER CATEGORY"), 3);
    const Lines m = ui.messages();
    EXPECT_EQ(std::count(m.begin(), m.end(), "No Such Category"), 3);  // 0, nothing, 4
    EXPECT_EQ(standings, (std::vector<int>{2, 3, 1}));
    const auto flashes = ui.ofKind("flash");
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_EQ(flashes[0].text,
              "DO NOT OUTPUT  M A L E  and  F E M A L E  CATEGORIES TOGETHER\n"
              "OUTPUT FILE NAME WILL BE  < fields.csv >");
    EXPECT_FALSE(ui.flashVisible);
    EXPECT_EQ(dialogs.back(),
              "Save Vexal Output File|CSV File (*.csv)|*.csv|Vexal Output File (*.dat)|*.dat|"
              "Text File (*.txt)|*.txt|Any File (*.*)|*.*|VexalOut");

    // Cancel at the first category question: an empty file, no output, the
    // flash message gone.
    EXPECT_EQ(chosenFields("1,5"), Lines{});
    EXPECT_EQ(TempDir::readFile(savedAs), "");
    EXPECT_FALSE(ui.flashVisible);
    // Cancel in the save dialog: no file and no question.
    const size_t asked = ui.questions().size();
    savedAs.clear();
    outputFields = "1,5";
    output.Okay(outputoption::ChosenFields);
    EXPECT_EQ(ui.questions().size(), asked);
    // The run file is proposed as a ".dat" file first.
    savedAs = dir.file("Spring  M Run1.dat");
    ui.inputAnswers.push_back(InputBoxAnswer{1, "S", -1});
    category("2");
    ui.buttonAnswers = {3, 2, 1};
    output.Okay(outputoption::RunFile);
    EXPECT_EQ(dialogs.back(),
              "Save Vexal Output File|Vexal Output File (*.dat)|*.dat|Text File (*.txt)|*.txt|"
              "CSV File (*.csv)|*.csv|Any File (*.*)|*.*|" +
                  dir.file("Spring  M Run1.dat"));
    EXPECT_EQ(fileLines(savedAs), (Lines{"MS 1,12-10-2026,   1,70.00,,,,,"}));
    // A file that cannot be written is said, with its name, and nothing is asked.
    savedAs = dir.file("no such folder/out.csv");
    const size_t askedBefore = ui.questions().size();
    output.Okay(outputoption::ChosenFields);
    EXPECT_EQ(ui.questions().size(), askedBefore);
    EXPECT_NE(ui.messages().back().find("no such folder"), std::string::npos) << ui.messages().back();
    // A name chosen without its extension gets the one of its kind.
    savedAs = dir.file("plain");
    category("2");
    ui.buttonAnswers = {1};
    output.Okay(outputoption::ChosenFields);
    EXPECT_EQ(fileLines(dir.file("plain.csv")), (Lines{"   1,70.00"}));
}

TEST(SkelBestRunFieldTest, TheBetterRunOrTheOnlyOne) {
    struct Case {
        std::string run1, run2, time;
        int code;
        std::string best;
    };
    const std::vector<Case> cases = {
        {"045.10", "044.95", "44.95", 16, "044.95"},
        {"045.10", "000.00", "0", 16, "045.10"},
        {"045.10", "", "45.1", 15, "045.10"},
        {"", "", "", 15, ""},
        {"045.10", "044.95", "", 99, ""},
    };
    for (const auto& c : cases) {
        SkelFields f;
        f[15] = c.run1;
        f[16] = c.run2;
        SkelBestRunField(f, c.time, c.code);
        EXPECT_EQ(f[22], c.best) << c.run1 << " " << c.run2;
    }
}

class SiblingUpdateTest : public ExportTest {
protected:
    std::string rcr, original;

    void SetUp() override {
        ExportTest::SetUp();
        race.CurRun = 1;
        race.Discipline = "SL";
        rcr = dir.file("Cup.rcr");
        original = currentRecord({"Lee Ann", "", "", "1"}) + currentRecord({"Bo Lind", "", "", "2"}) +
                   currentRecord({"DELETED RECORD", "", "", "7"}) + currentRecord({"Smith Jo", "", "", "3"}) +
                   currentRecord({"Cy Dee", "", "", "4"}) + currentRecord({"Di Eck", "", "", "5"}) +
                   currentRecord({"Not Here", "", "", "9"});
        TempDir::writeFile(rcr, original);
        std::string header = PutField("", "SPRING CUP", 1, 65) +
                             PutField(PutField(PutField("", "XXXSpring Cup", 1, 46), " S", 47, 2), "m", 49, 17) +
                             PutField("", "Timing: Vexal", 1, 65);
        TempDir::writeFile(dir.file("Cup.HDR"), header);
        chosenFile = rcr;
        ASSERT_TRUE(test::inPass([&] {
                        return WriteRacerRec(race, 4, [&] {
                            RacerRec r = racer(4);
                            r.Stat1 = "DSQ";
                            r.E1Sec = std::string(9, ' ');
                            return r;
                        }());
                    }).ok());
    }
    // Continue with Upload, discipline S, Male, confirmed.
    void confirm() {
        ui.buttonAnswers = {1, 3, 2};
        ui.inputAnswers.push_back(InputBoxAnswer{1, "S", -1});
    }
    SkelFields record(int n) const {
        return SkelRacerToFields(TempDir::readFile(rcr).substr(static_cast<size_t>(n - 1) * 243, 243));
    }
    // Updates category 1 of the file holding these records, the racers
    // without a run-2 result given no status.
    int updateWithoutStatuses(const std::string& records) {
        original = records;
        TempDir::writeFile(rcr, original);
        confirm();
        ui.buttonAnswers.push_back(1);
        category("1");
        return exporter.UpdateSkelFile();
    }
};

TEST_F(SiblingUpdateTest, RunOneTimesAndStatusesGoIntoTheRecordsAfterABackup) {
    confirm();
    category("1");
    for (const char* gate : {"", "0", "12"}) ui.inputAnswers.push_back(InputBoxAnswer{1, gate, -1});
    EXPECT_EQ(exporter.UpdateSkelFile(), 0);  // bib 9 still lacks a time: a last list was shown

    EXPECT_EQ(TempDir::readFile(dir.file("Cup.RBK")), original);
    EXPECT_EQ(exporter.header.lines.header[0], PutField("", "SPRING CUP", 1, 65));
    EXPECT_EQ(exporter.header.lines.footer[0], PutField("", "Timing: Vexal", 1, 65));
    struct Expect {
        int record;
        std::string stat1, run1, gate;
    };
    for (Expect e :
         {Expect{1, "   ", "065.10", "   "}, Expect{2, "DNF", "000.00", "   "}, Expect{4, "   ", "070.55", "   "},
          Expect{5, "DSQ", "000.00", " 12"}, Expect{6, "   ", "065.00", "   "}}) {
        SkelFields f = record(e.record);
        EXPECT_EQ(f[12], e.stat1) << e.record;
        EXPECT_EQ(f[15], e.run1) << e.record;
        EXPECT_EQ(f[17], e.run1) << e.record;
        EXPECT_EQ(f[22], e.run1 == "000.00" ? "999.99" : e.run1) << e.record;
        EXPECT_EQ(f[14], e.gate) << e.record;
    }
    Lines m = ui.messages();
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m.front(), "FILE HAS BEEN BACKED UP AS < Cup.RBK >");
    EXPECT_EQ(m.back(), "List of Racers with missing times !\n\nRacer Bib #   9\n");
    EXPECT_EQ(ui.ofKind("input").size(), 5u);  // discipline, category, the gate three times
}

// Whatever stands at the backup's name when the sibling product's race file is
// updated (a link, a second name of a file elsewhere, a FIFO, a folder) is
// never written through and never waited on: the backup takes the name, or
// the update is refused with the backup named and the race file untouched.
TEST_F(SiblingUpdateTest, NothingIsWrittenThroughWhatStandsAtTheBackupsName) {
    ::alarm(60);  // a FIFO waited on ends the test instead of holding it
    const std::string backup = dir.file("Cup." + std::string(written::SkelRaceBackup.ext));
    for (Plant plant : kEveryPlant) {
        SCOPED_TRACE(plantName(plant));
        TempDir::writeFile(rcr, original);
        TempDir elsewhere;
        const Planted planted(plant, backup, dir.file("Cup.HDR"), elsewhere);
        ui.shown.clear();
        confirm();
        category("1");
        for (const char* gate : {"", "0", "12"}) ui.inputAnswers.push_back(InputBoxAnswer{1, gate, -1});
        exporter.UpdateSkelFile();
        const Lines said = ui.messages();
        const bool backedUp = !said.empty() && said.front() == "FILE HAS BEEN BACKED UP AS < Cup.RBK >";
        planted.victimsKept();
        const std::string verdict = planted.verdict(!backedUp, said);
        EXPECT_NE(verdict, "NEITHER") << ::testing::PrintToString(said);
        if (backedUp) {
            EXPECT_EQ(TempDir::readFile(backup), original);
        } else {
            EXPECT_EQ(TempDir::readFile(rcr), original);
        }
        std::cout << "sibling race file backup (" << written::SkelRaceBackup.ext << ") | " << plantName(plant) << " | "
                  << verdict << "\n";
        ui.inputAnswers.clear();
        ui.buttonAnswers.clear();
        std::error_code ec;
        std::filesystem::remove_all(backup, ec);
    }
    ::alarm(0);
}

TEST_F(SiblingUpdateTest, RefusalsLeaveTheFileAsItWas) {
    // Another discipline in the header file.
    ui.buttonAnswers = {1, 3, 2};
    ui.inputAnswers.push_back(InputBoxAnswer{1, "GS", -1});
    EXPECT_EQ(exporter.UpdateSkelFile(), 0);
    EXPECT_EQ(ui.messages().back(), "Race File DISCIPLINE Does Not Match\nUPDATE ABORTING");
    // Another gender than the header file's (Male): the question names the
    // gender chosen, and the update is refused.
    const std::string before = TempDir::readFile(rcr);
    for (const auto& [button, gender] : std::vector<std::pair<int, std::string>>{{1, "Both"}, {2, "Female"}}) {
        SCOPED_TRACE(gender);
        ui.shown.clear();
        ui.buttonAnswers = {1, button, 2};
        ui.inputAnswers.push_back(InputBoxAnswer{1, "S", -1});
        EXPECT_EQ(exporter.UpdateSkelFile(), 0);
        const auto asked = ui.ofKind("button");
        EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const ShownBox& b) {
            return b.text.find("Racer Gender is " + gender + "\n") != std::string::npos;
        }));
        EXPECT_EQ(ui.messages().back(), "Race File GENDER Does Not Match\nUPDATE ABORTING");
        EXPECT_EQ(TempDir::readFile(rcr), before);
    }
    // No header file: nothing is created.
    std::filesystem::remove(dir.file("Cup.HDR"));
    confirm();
    EXPECT_EQ(exporter.UpdateSkelFile(), 0);
    EXPECT_EQ(ui.messages().back(), "UPDATE ABORTING");
    EXPECT_FALSE(std::filesystem::exists(dir.file("Cup.HDR")));
    // Run 1 not started.
    race.CurRun = 0;
    EXPECT_EQ(exporter.UpdateSkelFile(), 0);
    EXPECT_EQ(ui.messages().back(), "RUN 1 Has not started - Update Aborted");
    EXPECT_EQ(TempDir::readFile(rcr), original);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Cup.RBK")));
}

// The update reads the header file as its records are: without an "XXX"
// record the last record gives the discipline and gender (the update goes on
// when they are the operator's, and stops on the discipline when that record
// holds other text there), and three records followed by a line end are
// three records.
TEST_F(SiblingUpdateTest, TheHeaderFileIsReadAsItsRecordsAre) {
    auto rec = [](const std::string& t) { return PutField("", t, 1, 65); };
    const std::string title = rec("SPRING CUP");
    const std::string dataLine = PutField(PutField(PutField("", "XXXSpring Cup", 1, 46), " S", 47, 2), "m", 49, 17);
    struct Case {
        const char* what;
        std::string header;
        std::string said;  // the first message
        std::string footer1;
    } cases[] = {
        {"no data line, the last record holding S and m",
         title + PutField(PutField(rec("Technical Delegate: J. Ruiz"), " S", 47, 2), "m", 49, 17),
         "FILE HAS BEEN BACKED UP AS < Cup.RBK >", "old"},
        {"three records and a line end", title + dataLine + rec("Timing: Vexal") + "\r\n",
         "FILE HAS BEEN BACKED UP AS < Cup.RBK >", rec("Timing: Vexal")},
        {"no data line, the last record holding text there",
         title + rec("Technical Delegate: Juan Ruiz Fernandez de la Vega (ESP)"),
         "Race File DISCIPLINE Does Not Match\nUPDATE ABORTING", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir::writeFile(rcr, original);
        std::filesystem::remove(dir.file("Cup.RBK"));
        TempDir::writeFile(dir.file("Cup.HDR"), c.header);
        exporter.header.lines.footer.fill("old");
        ui.shown.clear();
        ui.inputAnswers.clear();
        ui.buttonAnswers.clear();
        confirm();
        category("1");
        for (const char* gate : {"", "0", "12"}) ui.inputAnswers.push_back(InputBoxAnswer{1, gate, -1});
        exporter.UpdateSkelFile();
        const Lines said = ui.messages();
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.front(), c.said);
        const bool updated = c.said.starts_with("FILE HAS BEEN BACKED UP");
        EXPECT_EQ(TempDir::readFile(rcr) != original, updated);
        if (updated) {
            EXPECT_EQ(record(1)[15], "065.10");
            EXPECT_EQ(exporter.header.lines.header[0], title);
            EXPECT_EQ(exporter.header.lines.footer[0], c.footer1);
        }
    }
}

// The category asked is one of the race's, 1 to its last: the last one is
// taken, one past it and 0 are not.
TEST_F(SiblingUpdateTest, TheLastCategoryIsTakenAndNoneBeyondIt) {
    race.NumCats = 1;
    confirm();
    for (const char* typed : {"2", "0", "1"}) category(typed);
    ui.inputAnswers.push_back(InputBoxAnswer{1, "12", -1});  // the gate of bib 4's DSQ
    EXPECT_EQ(exporter.UpdateSkelFile(), 0);
    const Lines m = ui.messages();
    EXPECT_EQ(std::count(m.begin(), m.end(), "No Such Category"), 2);
    EXPECT_EQ(record(1)[15], "065.10");
    EXPECT_EQ(record(5)[14], " 12");
}

// The gate of a disqualification is asked until one is given: a cancelled
// question is asked again, and the update goes on with the gate.
TEST_F(SiblingUpdateTest, ACancelledGateQuestionIsAskedAgain) {
    confirm();
    category("1");
    ui.inputAnswers.push_back(InputBoxAnswer{0, "", -1});
    ui.inputAnswers.push_back(InputBoxAnswer{0, "7", -1});
    ui.inputAnswers.push_back(InputBoxAnswer{1, "12", -1});
    EXPECT_EQ(exporter.UpdateSkelFile(), 0);  // bib 9 still lacks a time: a last list was shown
    EXPECT_EQ(record(1)[15], "065.10");
    EXPECT_EQ(record(5)[12], "DSQ");
    EXPECT_EQ(record(5)[14], " 12");
    EXPECT_EQ(record(6)[15], "065.00");
    int gateAsked = 0;
    for (const auto& b : ui.ofKind("input")) gateAsked += b.text.find("has DSQ'd") != std::string::npos;
    EXPECT_EQ(gateAsked, 3);
}

TEST_F(SiblingUpdateTest, RunTwoTimesWithRunOneStatusesAlreadyInTheFile) {
    race.CurRun = 2;
    original = currentRecord({"Lee Ann", "", "", "1", "", "", "", "", "", 1, "", "", 65.10f}) +
               currentRecord({"Bo Lind", "", "", "2", "", "", "", "", "", 1, "DNF", ""}) +
               currentRecord({"DELETED RECORD", "", "", "7"}) +
               currentRecord({"Smith Jo", "", "", "3", "", "", "", "", "", 1, "", "", 70.55f}) +
               currentRecord({"Cy Dee", "", "", "4", "", "", "", "", "", 1, "DSQ", ""}) +
               currentRecord({"Di Eck", "", "", "5", "", "", "", "", "", 1, "", "", 65.00f}) +
               currentRecord({"Not Here", "", "", "9"});
    TempDir::writeFile(rcr, original);
    confirm();
    ui.buttonAnswers.push_back(1);  // racers without a run-2 result: no status
    category("1");
    EXPECT_EQ(exporter.UpdateSkelFile(), 0);
    struct Expect {
        int record;
        std::string run2, best;
    };
    // Runs stored as 0 without a status read as blank: bib 5 still lacks a run-2 time.
    for (Expect e : {Expect{1, "066.25", "065.10"}, Expect{2, "000.00", "000.00"}, Expect{4, "067.00", "067.00"},
                     Expect{5, "000.00", "000.00"}, Expect{6, "      ", "065.00"}}) {
        SkelFields f = record(e.record);
        EXPECT_EQ(f[16], e.run2) << e.record;
        EXPECT_EQ(f[18], e.run2) << e.record;
        EXPECT_EQ(f[13], "   ") << e.record;
        EXPECT_EQ(f[22], e.best) << e.record;
    }
    // Racers whose run 1 ended in a status are left as they were.
    EXPECT_EQ(record(2)[12], "DNF");
    EXPECT_EQ(record(5)[12], "DSQ");
    int asked = 0;
    for (const auto& q : ui.questions())
        if (q.find("WITHOUT Run 2 Times") != std::string::npos) ++asked;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ui.messages().back(), "List of Racers with missing times !\n\nRacer Bib #   5\nRacer Bib #   9\n");
}

// A run-1 time of 3600 s or more is no run-1 time: the file gets a run of 0
// for run 1 (read back blank, as no status goes with it), and in run 2 the
// racer's run 2 goes only when non-finishers run it; a run-2 time of 3600 s
// or more goes as 999.99.
TEST_F(SiblingUpdateTest, ARunOfAnHourOrMoreIsNoTime) {
    const struct {
        const char* what;
        int run, withNonFinishers;
        const char *e1, *e2, *stored;
    } cases[] = {
        {"run 1 of an hour, in run 1", 1, 0, "03600.00", "00061.25", "      "},
        {"run 1 of an hour, in run 2", 2, 0, "03600.00", "00061.25", "      "},
        {"run 1 of an hour, in run 2 with non-finishers", 2, 1, "03600.00", "00061.25", "061.25"},
        {"run 2 of an hour", 2, 0, "00065.00", "03600.00", "999.99"},
        {"run 2 just short of an hour", 2, 0, "00065.00", "03599.99", "3599.99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir::writeFile(rcr, original);
        ui.shown.clear();
        ui.inputAnswers.clear();
        race.CurRun = static_cast<std::int16_t>(c.run);
        race.Run2IncludeDnx = c.withNonFinishers;
        RacerRec r = racer(5);  // Di Eck, record 6 of the file
        r.S1Tod = 36200;
        r.F1Tod = -1;
        r.E1Sec = PutField("", c.e1, 1, 9);
        r.S2Tod = -1;
        r.F2Tod = -1;
        r.E2Sec = PutField("", c.e2, 1, 9);
        ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 5, r); }).ok());
        confirm();
        category("1");
        ui.inputAnswers.push_back(InputBoxAnswer{1, "12", -1});  // the gate of Cy Dee's DSQ
        exporter.UpdateSkelFile();
        const SkelFields f = record(6);
        EXPECT_EQ(f[c.run == 1 ? 17 : 18], c.stored);
        EXPECT_EQ(f[c.run == 1 ? 15 : 16], c.stored);
    }
}

// Run times of 1000 s and more go into the sibling file with every digit,
// and the better run is the smaller number, not the smaller text.
TEST_F(SiblingUpdateTest, RunTimesOfAThousandSecondsAndMoreKeepEveryDigit) {
    race.CurRun = 2;
    RacerRec lee = racer(1);
    lee.F2Tod = 40000 + 1234.5;
    lee.E2Sec = "01234.50 ";
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 1, lee); }).ok());
    updateWithoutStatuses(currentRecord({"Lee Ann", "", "", "1", "", "", "", "", "", 1, "", "", 999.5f}) +
                          currentRecord({"Bo Lind", "", "", "2", "", "", "", "", "", 1, "", "", 1500.25f}));
    const SkelFields lees = record(1);
    EXPECT_EQ(lees[16], "1234.50");
    EXPECT_EQ(lees[18], "1234.50");
    EXPECT_EQ(lees[15], "999.50");
    EXPECT_EQ(lees[22], "999.50");
    // A record the update does not change keeps its digits through the index.
    EXPECT_EQ(record(2)[15], "1500.25");
}

// The racers the update worked out go to the live standings with the
// values it decided: the "DNQ" or "DNS" answer for a racer without a run-2
// result, which the racer file never holds, and which the sibling file
// holds as his run-2 status with a run of 0.
TEST_F(SiblingUpdateTest, TheLiveStandingsGetTheValuesTheUpdateDecided) {
    race.CurRun = 2;
    original = currentRecord({"Lee Ann", "", "", "1", "", "", "", "", "", 1, "", "", 65.10f}) +
               currentRecord({"Di Eck", "", "", "5", "", "", "", "", "", 1, "", "", 65.00f});
    for (const auto& [answer, status] : std::vector<std::pair<int, std::string>>{{2, "DNQ"}, {3, "DNS"}}) {
        SCOPED_TRACE(status);
        TempDir::writeFile(rcr, original);
        standings.clear();
        postedLive.clear();
        confirm();
        ui.buttonAnswers.push_back(answer);  // racers without a run-2 result
        category("1");
        exporter.UpdateSkelFile();
        EXPECT_EQ(record(2)[13], status);
        EXPECT_EQ(record(2)[18], "000.00");
        EXPECT_EQ(record(2)[16], "000.00");
        ASSERT_EQ(standings, std::vector<int>{1});
        ASSERT_EQ(postedLive.count(5), 1u);
        EXPECT_EQ(TrimStr(postedLive[5].Stat2), status);
        EXPECT_EQ(TrimStr(postedLive[5].Stat1), "");  // his run 1 is a time
        EXPECT_EQ(TrimStr(postedLive[5].E1Sec), "65.00");
        EXPECT_EQ(TrimStr(racer(5).Stat2), "");  // the racer file is not changed
        EXPECT_EQ(TrimStr(postedLive[1].E2Sec), "66.25");
        EXPECT_EQ(TrimStr(postedLive[1].E1Sec), "65.10");
        EXPECT_EQ(postedLive.count(2), 0u);  // not in the sibling file: posted as on file
    }
}

// A racer record that cannot be read (the racer file gone since the race was
// opened) is said and passed; with no racer read, no record of the sibling
// file gets a run or a status.
TEST_F(SiblingUpdateTest, RacersThatCannotBeReadAreSaidAndLeaveTheFileAsItWas) {
    const std::string racers = racerFilePath(race.RaceFilePath);
    ASSERT_TRUE(std::filesystem::remove(racers));
    confirm();
    category("1");
    EXPECT_EQ(exporter.UpdateSkelFile(), 0);
    const Lines said = ui.messages();
    const std::string gone = "The racer file \"" + racers + "\" does not exist.";
    EXPECT_EQ(std::count(said.begin(), said.end(), gone), 5);  // each racer of category 1
    EXPECT_EQ(said.back(), "No Racers times were updated in Skelvane");
    // No record holds a status, a gate or a run it did not hold before.
    for (int n = 1; n <= 7; ++n) {
        const SkelFields before = SkelRacerToFields(original.substr(static_cast<size_t>(n - 1) * 243, 243));
        const SkelFields after = record(n);
        for (int c : {12, 13, 14, 15, 16, 22}) EXPECT_EQ(after[c], before[c]) << "record " << n << ", field " << c;
    }
    EXPECT_FALSE(std::filesystem::exists(racers));
}

TEST_F(SiblingUpdateTest, AFileOfDeletedRecordsOnlyIsEmpty) {
    TempDir::writeFile(rcr, currentRecord({"DELETED RECORD", "", "", "1"}));
    confirm();
    category("1");
    EXPECT_EQ(exporter.UpdateSkelFile(), 0);
    EXPECT_EQ(ui.messages().back(), "Skelvane RACER FILE IS EMPTY");
}

// The update is complete (-1) only when no racer of the whole file is left
// without a time for the run; the racers still lacking one are listed ten to
// a box. A category none of whose racers the file holds updates nothing,
// which is said.
TEST_F(SiblingUpdateTest, TheUpdateIsCompleteOnlyWhenNoRacerOfTheFileLacksATime) {
    struct Case {
        const char* what;
        int untimed;            // racers of the file outside the category, without a run-1 time
        bool holdsTheCategory;  // the file holds the category's racers
        int result;
        Lines lists;                // the boxes of missing times
        bool writeBlocked = false;  // a folder stands at the name the file is written through
    };
    auto listOf = [](int first, int last) {
        std::string list = "List of Racers with missing times !\n\n";
        for (int bib = first; bib <= last; ++bib) list += "Racer Bib # " + PutRight("", std::to_string(bib), 3) + "\n";
        return list;
    };
    const std::vector<Case> cases = {
        {"every racer timed", 0, true, -1, {}},
        {"eleven untimed: a full box and a last one", 11, true, 0, {listOf(11, 20), listOf(21, 21)}},
        {"no racer of the category in the file", 2, false, 0, {}},
        // Complete, but the file cannot take the records: said, and no success.
        {"every racer timed, the file not written back", 0, true, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file;
        if (c.holdsTheCategory)
            for (const char* bib : {"1", "2", "3", "4", "5"}) file += currentRecord({"Racer", "", "", bib});
        for (int bib = 11; bib < 11 + c.untimed; ++bib) file += currentRecord({"Other", "", "", std::to_string(bib)});
        TempDir::writeFile(rcr, file);
        const std::string inTheWay = rcr + std::string(written::SkelUpdateTemp.ext);
        if (c.writeBlocked) {
            // A file indexed before (its counted runs already beside its
            // timed ones) is not written when it is read in.
            ASSERT_TRUE(LoadSkelRaceFile(rcr).ok());
            file = TempDir::readFile(rcr);
            std::filesystem::create_directories(inTheWay + "/kept");
        }
        ui.shown.clear();
        ui.inputAnswers.clear();
        ui.buttonAnswers.clear();
        confirm();
        category("1");
        ui.inputAnswers.push_back(InputBoxAnswer{1, "12", -1});  // the gate of bib 4's DSQ
        EXPECT_EQ(exporter.UpdateSkelFile(), c.result);
        if (c.writeBlocked) {
            const auto& last = ui.shown.back();
            EXPECT_EQ(last.title, "Error Message");
            std::string said = last.text;
            std::replace(said.begin(), said.end(), '\n', ' ');
            EXPECT_NE(said.find("a folder of that name is in the way"), std::string::npos) << last.text;
            EXPECT_EQ(TempDir::readFile(rcr), file);
            EXPECT_EQ(TempDir::readFile(dir.file("Cup.RBK")), file);
            std::filesystem::remove_all(inTheWay);
            continue;
        }
        Lines lists;
        for (const std::string& m : ui.messages())
            if (m.rfind("List of Racers with missing times", 0) == 0) lists.push_back(m);
        EXPECT_EQ(lists, c.lists);
        if (!c.holdsTheCategory) {
            EXPECT_EQ(ui.messages().back(), "No Racers times were updated in Skelvane");
            for (int n : {1, 2}) EXPECT_EQ(record(n)[15], "      ") << n;
        } else {
            EXPECT_EQ(record(1)[15], "065.10");
        }
    }
}

// Run 2 in a file that already holds some of it: a racer the file holds as
// DNQ keeps it and gets no time; a racer of the file out in run 1 is not
// listed as lacking a run-2 time. A run goes in as timed, from
// its times of day (a para racer's stored time holds his factor, the file
// applies its own), and the answer "NONE" gives a racer without a run-2
// result no status.
TEST_F(SiblingUpdateTest, RunTwoKeepsTheFilesDnqAndClosesTheRunOfARacerOutInRunOne) {
    race.CurRun = 2;
    RacerRec smith = racer(3);
    smith.E2Sec = "00060.30 ";  // his 67.00 with his factor of 0.9
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 3, smith); }).ok());
    original = currentRecord({"Lee Ann", "", "", "1", "", "", "", "", "", 1, "", "DNQ", 65.10f}) +
               currentRecord({"Smith Jo", "", "", "3", "", "", "", "", "", 1, "", "", 70.55f}) +
               currentRecord({"Di Eck", "", "", "5", "", "", "", "", "", 1, "", "", 65.00f}) +
               currentRecord({"Not Here", "", "", "9", "", "", "", "", "", 1, "DNF", ""});
    TempDir::writeFile(rcr, original);
    confirm();
    ui.buttonAnswers.push_back(1);  // racers without a run-2 result: no status
    category("1");
    EXPECT_EQ(exporter.UpdateSkelFile(), 0);  // bib 5 still lacks a run-2 time
    const SkelFields lee = record(1);
    EXPECT_EQ(lee[13], "DNQ");
    EXPECT_EQ(lee[18], "000.00");
    EXPECT_EQ(lee[16], "000.00");
    EXPECT_EQ(record(2)[18], "067.00");
    EXPECT_EQ(TrimStr(postedLive[3].E2Sec), "67.00");
    EXPECT_EQ(record(4)[16], "000.00");
    EXPECT_EQ(TrimStr(postedLive[5].Stat2), "");
    EXPECT_EQ(ui.messages().back(), "List of Racers with missing times !\n\nRacer Bib #   5\n");
}

// A racer whose run 1 ended in a status in the file, and who ran run 2
// (non-finishers run it), gets his run-2 time there all the same; his
// run-1 status stays.
TEST_F(SiblingUpdateTest, ARacerOutInRunOneWhoRanRunTwoGetsHisRunTwoTime) {
    race.CurRun = 2;
    race.Run2IncludeDnx = 1;
    RacerRec bo = racer(2);
    bo.S2Tod = 40010;
    bo.F2Tod = 40071.2;
    bo.E2Sec = "00061.20 ";
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 2, bo); }).ok());
    updateWithoutStatuses(currentRecord({"Lee Ann", "", "", "1", "", "", "", "", "", 1, "", "", 65.10f}) +
                          currentRecord({"Bo Lind", "", "", "2", "", "", "", "", "", 1, "DNF", ""}));
    const SkelFields f = record(2);
    EXPECT_EQ(f[12], "DNF");
    EXPECT_EQ(f[18], "061.20");
    EXPECT_EQ(f[16], "061.20");
    EXPECT_EQ(record(1)[18], "066.25");
}

TEST(RaceHeaderFileTest, HeaderDataAndFooterLines) {
    TempDir dir;
    auto line = [](const std::string& t) { return PutField("", t, 1, 65); };
    struct Case {
        std::string bytes;
        std::string header1, footer1, discipline, gender, header2 = "old";
    };
    const std::string data = PutField(PutField(PutField("", "XXXCup", 1, 46), "AC", 47, 2), "F", 49, 17);
    const std::vector<Case> cases = {
        {line("Title") + data + line("Foot"), line("Title"), line("Foot"), "AC", "F"},
        {data + line("Foot"), "old", line("Foot"), "AC", "F"},
        // No data line: the last record serves, and no footer is read.
        {line("Title") + PutField(PutField("", "Last", 1, 46), " G", 47, 19), line("Title"), "old", " G", " ",
         PutField(PutField("", "Last", 1, 46), " G", 47, 19)},
    };
    for (const auto& c : cases) {
        TempDir::writeFile(dir.file("Cup.hdr"), c.bytes);
        RaceHeaderFileInfo info;
        info.lines.header.fill("old");
        info.lines.footer.fill("old");
        ASSERT_EQ(ReadRaceHeaderFile(dir.file("Cup.HDR"), info), -1);
        EXPECT_EQ(info.lines.header[0], c.header1);
        EXPECT_EQ(info.lines.header[1], c.header2);
        EXPECT_EQ(info.lines.footer[0], c.footer1);
        EXPECT_EQ(info.HdrDiscipline, c.discipline);
        EXPECT_EQ(info.HdrGender, c.gender);
    }
    // Seven header records: the sixth and seventh are left out.
    std::string many;
    for (int i = 1; i <= 7; ++i) many += line("H" + std::to_string(i));
    TempDir::writeFile(dir.file("Many.HDR"), many + data);
    RaceHeaderFileInfo info;
    info.lines.footer.fill("old");
    ASSERT_EQ(ReadRaceHeaderFile(dir.file("Many.HDR"), info), -1);
    EXPECT_EQ(info.lines.header[4], line("H5"));
    // The header lines left out go nowhere else: the file has no footer.
    EXPECT_EQ(info.lines.footer, (std::array<std::string, 4>{"old", "old", "old", "old"}));
    RaceHeaderFileInfo none;
    EXPECT_EQ(ReadRaceHeaderFile(dir.file("None.HDR"), none), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("None.HDR")));
}

// A damaged header file gives the race no discipline or gender: random
// bytes, text with control characters, an unknown code or a file far too long
// are refused with the file's name, and nothing is taken from them.
TEST(RaceHeaderFileTest, DamagedFilesAreRefusedWithTheirName) {
    TempDir dir;
    auto line = [](const std::string& t) { return PutField("", t, 1, 65); };
    auto dataLine = [](const std::string& disc, const std::string& gender) {
        return PutField(PutField(PutField("", "XXXCup", 1, 46), disc, 47, 2), gender, 49, 17);
    };
    std::mt19937 random(41);
    std::string noise(65 * 4, ' ');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    std::string manyRecords;
    for (int i = 0; i < 120; ++i) manyRecords += line("Line " + std::to_string(i));
    // Records around the most a race header file holds (100): the first file
    // too long is read and refused, a longer one refused by its length.
    auto records = [&](int n) {
        std::string bytes;
        for (int i = 1; i < n; ++i) bytes += line("Line " + std::to_string(i));
        return bytes + dataLine("GS", "M");
    };
    struct Case {
        const char* name;
        std::string bytes, says;
    } cases[] = {
        {"random bytes", noise, "is no text"},
        {"a line end in a record", line("Title\r\nmore") + dataLine("GS", "M"), "record 1 holds a character"},
        {"an unknown discipline", line("Title") + dataLine("ZQ", "M"), "no known discipline (\"ZQ\")"},
        {"an unknown gender", line("Title") + dataLine("GS", "X"), "no known gender (\"X\")"},
        {"far too many records", manyRecords + dataLine("GS", "M"), "121 records"},
        {"one record too many", records(101), "it holds 101 records"},
        {"two records too many", records(102), "it holds 102 records"},
        // The checks of the codes hold for a data line marked "XXX" only.
        {"an unknown discipline on a marked line after a footer", dataLine("ZQ", "M") + line("Foot"),
         "no known discipline (\"ZQ\")"},
        {"a line end in the last whole record", line("Title") + dataLine("GS", "M").substr(0, 63) + "\r\n",
         "record 2 holds a character"},
    };
    for (const auto& c : cases) {
        TempDir::writeFile(dir.file("Cup.HDR"), c.bytes);
        RaceHeaderFileInfo info;
        info.lines.header.fill("old");
        info.lines.footer.fill("old");
        info.HdrDiscipline = "SX";
        try {
            ReadRaceHeaderFile(dir.file("Cup.HDR"), info);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(dir.file("Cup.HDR")), std::string::npos) << c.name << ": " << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << c.name << ": " << what;
        }
        EXPECT_EQ(info.lines.header[0], "old") << c.name;
        EXPECT_EQ(info.lines.footer[0], "old") << c.name;
        EXPECT_EQ(info.HdrDiscipline, "SX") << c.name;
    }
    // The codes the sibling product writes are taken.
    for (const char* disc : {" S", "SL", "GS", "DH", "SG", "AC", "SC", "KK", "SX", "G ", "D ", "  "}) {
        TempDir::writeFile(dir.file("Cup.HDR"), line("Title") + dataLine(disc, "f"));
        RaceHeaderFileInfo info;
        EXPECT_EQ(ReadRaceHeaderFile(dir.file("Cup.HDR"), info), -1) << disc;
    }
    // As many records as a race header file holds is one.
    TempDir::writeFile(dir.file("Cup.HDR"), records(100));
    RaceHeaderFileInfo full;
    EXPECT_EQ(ReadRaceHeaderFile(dir.file("Cup.HDR"), full), -1);
    EXPECT_EQ(full.HdrDiscipline, "GS");
}

// The run-results update reads the header file of the chosen race: random
// bytes there stop it with the file's name, and the race file is not touched.
TEST_F(SiblingUpdateTest, TheUpdateStopsAtARandomHeaderFile) {
    std::mt19937 random(5);
    std::string noise(65 * 3, ' ');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    TempDir::writeFile(dir.file("Cup.HDR"), noise);
    confirm();
    EXPECT_EQ(exporter.UpdateSkelFile(), 0);
    const std::string said = ui.messages().back();
    EXPECT_NE(said.find(dir.file("Cup.HDR")), std::string::npos) << said;
    EXPECT_NE(said.find("is damaged"), std::string::npos) << said;
    EXPECT_EQ(TempDir::readFile(rcr), original);
    EXPECT_EQ(TempDir::readFile(dir.file("Cup.HDR")), noise);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Cup.RBK")));
}
}  // namespace
}  // namespace vexal::test
