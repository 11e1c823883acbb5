#include "common/page_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "common/written_names.h"
#include "support/fixed_header.h"
#include "support/memory_settings.h"
#include "support/plants.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace vexal {
namespace {

// 80 columns, the width that most calls here pass to the writer; centre() and the footer texts
// reckon with the same 80.
const std::string kRule(80, '-');
const std::string kBlank80(80, ' ');

// The expected file, built line by line: every line ends in CR LF.
class Golden {
public:
    // Returns the object so that calls chain in the order of the file. A form feed belongs at the
    // end of the text given: it then stands before the CR LF, as in the last footer line of a
    // page.
    Golden& line(const std::string& text) {
        bytes_ += text + "\r\n";
        return *this;
    }
    // n is worked out by the callers as page length + 1 - lines counted so far, for example 57 + 1
    // - 14 = 44; with 0 nothing is added.
    Golden& empty(int n = 1) {
        for (int k = 0; k < n; ++k) bytes_ += "\r\n";
        return *this;
    }
    // Both ends are included: body(1, 48) adds 48 lines, and body(49, 60) goes on with the next
    // 12. The numbers match those writeReport puts into its lines, so a line lost or doubled at a
    // page break shows.
    Golden& body(int from, int to) {
        for (int k = from; k <= to; ++k) line("Body line " + std::to_string(k));
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Half the free columns, rounded down, go in front and none behind: 10 characters get 35 blanks,
// 23 get 28. The text must not be longer than 80, as the subtraction is unsigned and would wrap
// round to a huge count.
std::string centre(const std::string& text) {
    return std::string((80 - text.size()) / 2, ' ') + text;
}

// The order of the members matters: writer is built from settings, the question and raceHeader and
// goes on using them, so they come before it, and being destroyed in reverse order they outlive
// it.
struct PageWriterTest : ::testing::Test {
    test::TempDir dir;
    test::MemorySettings settings;
    bool printerLeavesSpace = true;
    int questions = 0;
    test::FixedHeader raceHeader;  // a race header file with empty lines
    ReportWriter writer{settings,
                        [this] {
                            // Runs when the writer asks, not when it is built, so a test may still
                            // change printerLeavesSpace before its first line. The counter shows
                            // how often a report asks.
                            ++questions;
                            return printerLeavesSpace;
                        },
                        raceHeader};

    // Writes n body lines and the last footer as a report does, then closes.
    std::string writeReport(const ReportHeading& h, int n, int margin, const std::string& path, int* pageOut = nullptr,
                            int* countOut = nullptr) {
        // Both start at 0 for each report and are then changed only by the writer, which takes
        // them by reference. ReportLine finds from them when a page is full, so the same two
        // variables have to go through the whole loop and into the footer.
        int page = 0, count = 0;
        for (int k = 1; k <= n; ++k)
            writer.ReportLine(h, "Body line " + std::to_string(k), page, margin, 80, count, path);
        writer.ReportFooter(h.subtitle, page, margin, 80, count);
        // Closed before the file is read: until then the stream may still hold the last bytes.
        writer.close();
        if (pageOut) *pageOut = page;
        if (countOut) *countOut = count;
        return test::TempDir::readFile(path);
    }
};

// Only two of the five titles are set. With the empty line, subtitle, rule and empty line after
// them they make a head of 6 lines, which the page lengths worked out in the tests rest on.
ReportHeading twoTitles() {
    ReportHeading h;
    h.titles = {"SPRING CUP", "Giant Slalom", "", "", ""};
    h.subtitle = "Analysis of Competitors";
    return h;
}

TEST_F(PageWriterTest, SixtyLinesFillTheFirstPageAtFiftySevenAndTheNextAtSixtyThree) {
    writer.ProgramName = "Vexal";
    writer.VersionText = " 2.2.13";
    const ReportHeading h = twoTitles();
    const std::string path = dir.file("report.RPT");
    int page = 0, count = 0;
    const std::string written = writeReport(h, 60, 0, path, &page, &count);

    // The writer puts one blank between name and version, and the version text brings its own,
    // hence two blanks. The joined text has 13 characters and ends at column 80, so 67 blanks go
    // before it.
    const std::string footerA = kBlank80.substr(0, 80 - 13) + "Vexal  2.2.13";
    Golden g;
    // Page 1: titles, empty, subtitle, rule, empty (count 9), 48 lines (57).
    g.line(centre("SPRING CUP")).line(centre("Giant Slalom")).empty().line(centre(h.subtitle)).line(kRule).empty();
    // 48 lines bring the count from 9 to 57, the first page's length, so one fill line (57 + 1 -
    // 57) comes before the footer's five.
    g.body(1, 48);
    g.empty(1).line(h.subtitle).line(kRule).line(footerA).line(kBlank80).line(kBlank80 + "\f");
    // Page 2: empty, rule, empty (count 6), 12 lines, 46 fill lines.
    g.empty().line(kRule).empty().body(49, 60);
    // The count stands at 6 + 12 = 18 after the body, so 63 + 1 - 18 = 46 fill lines bring the
    // footer to the same place as on a full page.
    g.empty(46).line(h.subtitle).line(kRule).line(footerA).line(kBlank80).line(kBlank80 + "\f");

    const std::string goldenPath = dir.file("golden.RPT");
    test::TempDir::writeFile(goldenPath, g.bytes());
    EXPECT_EQ(written, test::TempDir::readFile(goldenPath));
    // Two pages are written, yet the page number ends one beyond the last of them. The line count
    // is left as the last footer leaves it: 18 + 46 fill lines + 5 footer lines = 69.
    EXPECT_EQ(page, 3);
    EXPECT_EQ(count, 69);
    EXPECT_EQ(writer.ReportPageLen, 63);
    EXPECT_EQ(questions, 1);  // asked once, when the file is opened

    // The next report through the same writer counts its first page at 57 again.
    EXPECT_EQ(writeReport(h, 60, 0, dir.file("next.RPT")), written);
}

TEST_F(PageWriterTest, EveryPageHoldsItsCountedLinesWhateverTheBody) {
    // Line counts between the form feeds: 57 + 6 on page 1 (titles and
    // footer included), 63 + 6 on later pages: the footer's 5 lines follow
    // the fill line, and the three uncounted lines are the page's top.
    const ReportHeading h = twoTitles();
    // Page 1 takes 48 of the 200 lines and a later page 63 - 6 = 57, so they fall as 48 + 57 + 57
    // + 38: four pages, with two full ones in the middle and a partly filled one at the end.
    const std::string text = writeReport(h, 200, 0, dir.file("long.RPT"));
    std::vector<int> linesPerPage;
    int lines = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') ++lines;
        // The form feed stands before the line end of its own line. That line is therefore added
        // here by hand, and the count starts again at -1 so that the line feed right after it
        // brings it to 0 and is not counted for the next page.
        if (text[i] == '\f') {
            linesPerPage.push_back(lines + 1);  // the footer line C ends after the form feed
            lines = -1;
        }
    }
    ASSERT_GE(linesPerPage.size(), 4u);
    EXPECT_EQ(linesPerPage[0], 57 - 3 + 6);
    for (size_t p = 1; p < linesPerPage.size(); ++p) EXPECT_EQ(linesPerPage[p], 63 - 3 + 6) << "page " << p + 1;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.substr(text.size() - 3), "\f\r\n");
}

// A margin names the column the text starts in: 5 puts four blanks in front, while 0 and 1 both
// put none. Empty lines and fill lines stay bare CR LF whatever the margin, but footer lines made
// of blanks are indented like text.
TEST_F(PageWriterTest, MarginIndentsTextLinesOnly) {
    ReportHeading h = twoTitles();
    h.columns = "Bib  Name";
    const std::string five = writeReport(h, 3, 5, dir.file("m5.RPT"));
    Golden g;
    const std::string in = "    ";
    g.line(in + centre("SPRING CUP")).line(in + centre("Giant Slalom")).empty().line(in + centre(h.subtitle));
    g.line(in + kRule).empty().line(in + "Bib  Name").empty();
    for (int k = 1; k <= 3; ++k) g.line(in + "Body line " + std::to_string(k));
    // 14 is the count after the body: 3 for the page's top, 8 head lines (the column line and the
    // empty line after it make two more than usual) and 3 body lines.
    g.empty(57 + 1 - 14).line(in + h.subtitle).line(in + kRule);
    // Name and version are not set in this test, so the first footer line holds nothing but
    // blanks: 79 of the line and the one that otherwise parts name and version.
    g.line(in + kBlank80.substr(0, 79) + " ").line(in + kBlank80).line(in + kBlank80 + "\f");
    EXPECT_EQ(five, g.bytes());

    for (int margin : {0, 1}) {
        const std::string text = writeReport(h, 1, margin, dir.file("m" + std::to_string(margin) + ".RPT"));
        EXPECT_EQ(text.substr(0, centre("SPRING CUP").size()), centre("SPRING CUP")) << margin;
        EXPECT_NE(text.find("\r\nBody line 1\r\n"), std::string::npos) << margin;
    }
}

TEST_F(PageWriterTest, AnsweringNoToThePrinterQuestionPutsThreeLinesOnTopOfEveryPage) {
    printerLeavesSpace = false;
    ReportHeading h;
    h.titles = {"T1", "", "", "", ""};
    h.subtitle = "Sub";
    const std::string text = writeReport(h, 60, 0, dir.file("top.RPT"));
    EXPECT_EQ(writer.ReportTopLines, 3);
    EXPECT_EQ(text.substr(0, 6), "\r\n\r\n\r\n");
    const size_t ff = text.find('\f');
    // Stops the test here when there is no form feed: npos + 3 would wrap round to 2, and the
    // checks below would look at the top of page 1.
    ASSERT_NE(ff, std::string::npos);
    // ff + 3 steps over the form feed and its CR LF to the first byte of page 2. Four empty lines
    // take 8 bytes, so the rule starts at ff + 11.
    EXPECT_EQ(text.substr(ff + 3, 6 + 2), "\r\n\r\n\r\n\r\n");  // 3 top lines, then the empty header line
    EXPECT_EQ(text.substr(ff + 3 + 8, 80), kRule);
    // Still one question although the report has a second page: the answer is kept for the whole
    // report.
    EXPECT_EQ(questions, 1);
}

// An empty title counts as a line only when a filled one follows it. Here the second title gives
// an empty line, while the fourth and fifth give none: after "Third" comes just the one empty line
// that parts titles and subtitle.
TEST_F(PageWriterTest, AnEmptyMiddleTitleStaysAnEmptyLine) {
    ReportHeading h;
    h.titles = {"First", "", "Third", "", ""};
    h.subtitle = "S";
    const std::string text = writeReport(h, 1, 0, dir.file("titles.RPT"));
    const std::string head = centre("First") + "\r\n\r\n" + centre("Third") + "\r\n\r\n" + centre("S") + "\r\n" + kRule;
    EXPECT_EQ(text.substr(0, head.size()), head);
}

TEST_F(PageWriterTest, FooterCarriesTheFooterLinesTitleVersionAndBaseName) {
    writer.ProgramName = "Vexal";
    writer.VersionText = " 2.2.13";
    writer.ReportBaseName = "Spring";
    // The writer prints the first three entries, each at the left of its own footer line, and the
    // fourth nowhere. The blanks in front of the first are there to be dropped: the expected line
    // has the text at column 1.
    writer.PageLines.footer = {"  Chief of Timing: A. Berg", "Referee: C. Dahl", "Weather: sunny", "not printed"};
    ReportHeading h;
    h.subtitle = "Finish Order";
    const std::string text = writeReport(h, 1, 0, dir.file("footer.RPT"));

    std::string a = PutRight("", "Vexal  2.2.13", 80);
    a = PutField(a, "Chief of Timing: A. Berg", 1, 24);
    std::string b = PutField(PutRight("", "Spring", 80), "Referee: C. Dahl", 1, 16);
    std::string c = PutField(kBlank80, "Weather: sunny", 1, 14);
    const std::string footer = "Finish Order\r\n" + kRule + "\r\n" + a + "\r\n" + b + "\r\n" + c + "\f\r\n";
    // substr throws when its start lies beyond the end, and a text shorter than the footer would
    // make the unsigned difference below just such a start.
    ASSERT_GE(text.size(), footer.size());
    EXPECT_EQ(text.substr(text.size() - footer.size()), footer);
    EXPECT_EQ(text.find("not printed"), std::string::npos);
    EXPECT_EQ(a.size(), 80u);

    // Names with accents take one column each and one byte each in the file.
    writer.PageLines.footer[2] = "Chronométreur: Zoë Müller";
    // The text has 25 characters, three of them accented. Padding reckons in characters, so 55
    // blanks follow; reckoned in UTF-8 bytes, with two for each accented letter, there would be 52
    // and the line would come out short.
    const std::string accented = writeReport(h, 1, 0, dir.file("accent.RPT"));
    const std::string lineC = "Chronom\xE9treur: Zo\xEB M\xFCller" + std::string(80 - 25, ' ') + "\f\r\n";
    EXPECT_EQ(accented.substr(accented.size() - lineC.size()), lineC);

    // A footer text longer than the page still leaves a line of the page's width.
    writer.PageLines.footer[2] = std::string(90, 'x');
    const std::string wide = writeReport(h, 1, 0, dir.file("wide.RPT"));
    EXPECT_NE(wide.find(std::string(80, 'x') + "\f\r\n"), std::string::npos);
    EXPECT_EQ(wide.find(std::string(81, 'x')), std::string::npos);
}

// Even with nothing in them the five race header lines are written and counted, so the title
// stands at the same height as in a report with a filled header. The count is 3 + 5 + 1 + 1 + 1 =
// 11.
TEST_F(PageWriterTest, AnEmptyRaceHeaderFileLeavesTheRaceHeaderLinesEmpty) {
    writer.ReportBaseName = (dir.path() / "Spring").string();
    writer.ReportKind = "RACECALC";
    int count = 0;
    EXPECT_EQ(writer.OpenReportKind("EET Calculation", 1, 0, 80, count), 0);
    writer.close();
    const std::string text = test::TempDir::readFile(dir.file("Spring.CLC"));
    EXPECT_EQ(text.find("TEST"), std::string::npos);
    EXPECT_EQ(text.find("Footer"), std::string::npos);
    // Five header lines (empty), an empty line, the title and the rule.
    EXPECT_EQ(count, 3 + 5 + 1 + 1 + 1);
    EXPECT_NE(text.find(centre("EET Calculation") + "\r\n" + kRule + "\r\n"), std::string::npos);
}

ReportHeaderLines springCupLines() {
    ReportHeaderLines lines;
    // The blanks around "Ladies" show that a line is trimmed before it is centred, and the empty
    // fourth entry that a gap between filled lines is kept.
    lines.header = {"Alpine Federation", "Spring Cup", " Ladies ", "", "12 March"};
    lines.footer = {"TD: Ruiz", "", "", ""};
    return lines;
}

TEST(ReportKinds, NameTheFileAndWriteTheRaceHeader) {
    test::TempDir dir;
    test::MemorySettings settings;
    test::FixedHeader source;
    source.lines = springCupLines();
    ReportWriter writer(
        settings, [] { return true; }, source);
    // The folder's name has a dot and the base name has none. A writer that took the last dot of
    // the path for the start of an extension would cut it at "My" and write outside this folder.
    fs::create_directory(dir.path() / "My.Races");
    writer.ReportBaseName = (dir.path() / "My.Races" / "Spring").string();
    writer.ReportKind = "RACERSMF-x";
    int count = 0;
    ASSERT_EQ(writer.OpenReportKind("Start List", 1, 0, 80, count), 0);
    writer.close();
    EXPECT_EQ(writer.ReportPath, (dir.path() / "My.Races" / "Spring.SMF").string());
    EXPECT_EQ(source.askedFor, (dir.path() / "My.Races" / "Spring.HDR").string());
    // "Alpine Federation" has 17 characters and leaves 63 columns free: 32 go in front here, where
    // centre() would put 31. Even lengths come out the same both ways, as with 37 blanks before
    // the 6 of "Ladies".
    const std::string text = test::TempDir::readFile(writer.ReportPath);
    // Odd lengths get one more blank in front than the centred titles; an
    // empty header line carries nothing.
    const std::string expected = std::string(32, ' ') + "Alpine Federation\r\n" + std::string(35, ' ') +
                                 "Spring Cup\r\n" + std::string(37, ' ') + "Ladies\r\n" + "\r\n" +
                                 std::string(36, ' ') + "12 March\r\n\r\n" + centre("Start List") + "\r\n" + kRule +
                                 "\r\n";
    EXPECT_EQ(text, expected);
    // Opening the first page also takes the footer lines from the race header into PageLines,
    // where the footers written later find them.
    EXPECT_EQ(writer.PageLines.footer[0], "TD: Ruiz");
}

// Only the first page's header (mode 1) reads the race header and carries the
// title; mode 0 opens the file by kind with the empty line and the rule, and
// mode 2 writes that same short header onto the file already open.
TEST(ReportKinds, OnlyTheFirstPagesHeaderReadsTheRaceHeaderAndCarriesTheTitle) {
    test::TempDir dir;
    test::MemorySettings settings;
    // With all five keys stored for RN2, the top margin comes from TopPge: two lines, although the
    // printer question would be answered with yes.
    for (const char* key : {"SzeFnt", "TopPge", "LftMrg", "PgeOrn", "FntBld"})
        settings.saveSetting("Settings", std::string("RN2") + key, key == std::string("TopPge") ? "2" : "1");
    const std::string twoTop = "\r\n\r\n";
    const std::string shortHead = "\r\n" + kRule + "\r\n";
    const std::string raceHead = std::string(32, ' ') + "Alpine Federation\r\n" + std::string(35, ' ') +
                                 "Spring Cup\r\n" + std::string(37, ' ') + "Ladies\r\n\r\n" + std::string(36, ' ') +
                                 "12 March\r\n";
    struct Case {
        std::vector<int> modes;
        std::string bytes;
        int count;  // after the last call
        bool headerAsked;
    };
    // The count starts anew at 3 with each header, whatever the number of top lines: after modes 0
    // and 2 it is 3 + 1 + 1 = 5 and not 10, although the file holds both headers.
    const Case cases[] = {
        {{0}, twoTop + shortHead, 3 + 1 + 1, false},
        {{1}, twoTop + raceHead + "\r\n" + centre("Start List Run 2") + "\r\n" + kRule + "\r\n", 3 + 5 + 3, true},
        {{0, 2}, twoTop + shortHead + twoTop + shortHead, 3 + 1 + 1, false},
    };
    for (const Case& c : cases) {
        test::FixedHeader source;
        source.lines = springCupLines();
        ReportWriter writer(
            settings, [] { return true; }, source);
        writer.ReportBaseName = dir.file("Spring");
        writer.ReportKind = "RACESTR2";
        int count = 0;
        for (int mode : c.modes) ASSERT_EQ(writer.OpenReportKind("Start List Run 2", mode, 0, 80, count), 0);
        writer.close();
        const std::string label = "mode " + std::to_string(c.modes.back());
        EXPECT_EQ(test::TempDir::readFile(dir.file("Spring.RN2")), c.bytes) << label;
        EXPECT_EQ(count, c.count) << label;
        EXPECT_EQ(!source.askedFor.empty(), c.headerAsked) << label;
    }
}

TEST(ReportKinds, AnUnreadableRaceHeaderRemovesTheReportFile) {
    test::TempDir dir;
    test::MemorySettings settings;
    test::FixedHeader source;
    source.ok = false;
    ReportWriter writer(
        settings, [] { return true; }, source);
    writer.ReportBaseName = dir.file("Spring");
    writer.ReportKind = "RACERLST";
    int count = 0;
    // Failure comes back as 1 and not as an exception, and the file already begun is taken away,
    // so no half-written report is left to be printed.
    EXPECT_EQ(writer.OpenReportKind("List", 1, 0, 80, count), 1);
    EXPECT_FALSE(fs::exists(dir.file("Spring.LST")));

    // A report begun without a path goes by kind and stops with a message.
    int page = 0;
    count = 0;
    // A path of blanks counts as no path. The race header still cannot be read, and as ReportLine
    // returns no result to check, the failure reaches the caller as an exception.
    EXPECT_THROW(writer.ReportLine(ReportHeading{}, "x", page, 0, 80, count, "  "), std::runtime_error);
    EXPECT_FALSE(fs::exists(dir.file("Spring.LST")));
}

TEST(ReportKinds, KindsWithoutHeaderWriteOnlyTheTopLines) {
    test::TempDir dir;
    test::MemorySettings settings;
    test::FixedHeader raceHeader;
    for (const char* key : {"LBLSzeFnt", "LBLTopPge", "LBLLftMrg", "LBLPgeOrn", "LBLFntBld"})
        settings.saveSetting("Settings", key, "2");
    ReportWriter writer(
        settings, [] { return true; }, raceHeader);
    writer.ReportBaseName = dir.file("Spring");
    writer.ReportKind = "RACERLBL";
    int count = 0;
    EXPECT_EQ(writer.OpenReportKind("Labels", 1, 0, 80, count), 0);
    writer.close();
    EXPECT_EQ(writer.ReportNoHeader, -1);
    // Neither title nor rule is written, although mode 1 asks for the first page's header. The two
    // empty lines come from LBLTopPge.
    EXPECT_EQ(test::TempDir::readFile(dir.file("Spring.LBL")), "\r\n\r\n");
}

TEST(ReportKinds, ExtensionTable) {
    struct Case {
        const char* kind;
        const char* liveCat;
        const char* ext;
        bool noHeader;
    };
    const Case cases[] = {
        {"RACECALC", "", "CLC", false},     {"RACESTR1", "", "RN1", false},     {"RACESTR2", "", "RN2", false},
        {"RACERSLT", "", "OFC", false},     {"RACERUFC", "FIS1", "UFC", false}, {"RACERUFC", "rec7", "OFC", false},
        {"RACERUFC", " ZEL", "OFC", false}, {"RACERLST", "", "LST", false},     {"RACERPTS", "", "PTS", false},
        {"RACERLBL", "", "LBL", true},      {"RACERSDW", "", "SDW", true},      {"RACERSMF", "", "SMF", false},
        {"RACERCRD", "", "CRD", true},      {"LADDER", "", "TMP", false},       {"", "", "TMP", false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a kind for which the function left the
        // flag alone would fail.
        bool noHeader = !c.noHeader;
        EXPECT_EQ(ReportWriter::extensionOfKind(c.kind, c.liveCat, &noHeader), c.ext) << c.kind;
        EXPECT_EQ(noHeader, c.noHeader) << c.kind;
    }
    test::TempDir dir;
    test::MemorySettings settings;
    test::FixedHeader raceHeader;
    ReportWriter writer(
        settings, [] { return true; }, raceHeader);
    writer.ReportBaseName = dir.file("Spring");
    writer.ReportKind = "RACERSLT(T)";
    int count = 0;
    writer.OpenReportKind("", 0, 0, 120, count);
    writer.close();
    // The "(T)" after the kind matters: RACERSLT alone gives OFC in the table above.
    EXPECT_EQ(writer.ReportExt, "TRN");
    EXPECT_TRUE(fs::exists(dir.file("Spring.TRN")));
    EXPECT_FLOAT_EQ(writer.ReportFontSize, 8);  // wider than 104 columns
}

// A report wider than 104 columns is printed in 8 points; up to 104 the
// kind's own font size stands.
TEST(ReportKinds, OnlyAReportWiderThan104ColumnsTakesTheSmallFont) {
    test::TempDir dir;
    test::MemorySettings settings;
    test::FixedHeader raceHeader;
    for (const char* key : {"SzeFnt", "TopPge", "LftMrg", "PgeOrn", "FntBld"})
        settings.saveSetting("Settings", std::string("CLC") + key, key == std::string("SzeFnt") ? "11" : "0");
    // 104 and 105 stand on either side of the limit. The stored size is 11, so a result of 8 can
    // only come from the width.
    for (const auto& [width, font] : {std::pair{104, 11.0f}, {105, 8.0f}, {80, 11.0f}}) {
        ReportWriter writer(
            settings, [] { return true; }, raceHeader);
        writer.ReportBaseName = dir.file("Spring");
        writer.ReportKind = "RACECALC";
        writer.LiveCatId = "";
        int count = 0;
        writer.OpenReportKind("", 0, 0, width, count);
        writer.close();
        EXPECT_FLOAT_EQ(writer.ReportFontSize, font) << width;
    }
}

TEST(PageSettings, ReadsAllFiveKeysOrNothing) {
    test::MemorySettings settings;
    test::FixedHeader raceHeader;
    ReportWriter writer(
        settings, [] { return true; }, raceHeader);
    settings.saveSetting("Settings", "CLCSzeFnt", "9.5");
    settings.saveSetting("Settings", "CLCTopPge", "2.6");
    settings.saveSetting("Settings", "CLCLftMrg", "0.75");
    settings.saveSetting("Settings", "CLCPgeOrn", "1");
    float font = -1, left = -1;
    int top = -1, orient = -1, bold = -1;
    // PgeOrn is there but FntBld is missing. One missing key is enough for false, and the values
    // already found are not handed out: font and top keep the -1 they had.
    EXPECT_FALSE(writer.PageSettings("CLC", font, left, top, orient, bold));
    EXPECT_FLOAT_EQ(font, -1);
    EXPECT_EQ(top, -1);

    // A key stored with an empty value counts as missing.
    settings.saveSetting("Settings", "CLCFntBld", "");
    EXPECT_FALSE(writer.PageSettings("CLC", font, left, top, orient, bold));

    settings.saveSetting("Settings", "CLCFntBld", "-1");
    EXPECT_TRUE(writer.PageSettings("CLC", font, left, top, orient, bold));
    EXPECT_FLOAT_EQ(font, 9.5f);
    EXPECT_FLOAT_EQ(left, 0.75f);
    // The top margin is a whole number of lines and is rounded to the nearest: 2.6 gives 3, and
    // 0.4 further down gives 0.
    EXPECT_EQ(top, 3);
    EXPECT_EQ(orient, 1);
    EXPECT_EQ(bold, -1);
    EXPECT_TRUE(settings.values.size() == 5u);  // read, never written

    // Each key is read anew: another page setting of the kind changes every value.
    settings.saveSetting("Settings", "CLCSzeFnt", "12");
    settings.saveSetting("Settings", "CLCTopPge", "0.4");
    settings.saveSetting("Settings", "CLCLftMrg", "1.25");
    settings.saveSetting("Settings", "CLCPgeOrn", "2");
    settings.saveSetting("Settings", "CLCFntBld", "0");
    EXPECT_TRUE(writer.PageSettings("CLC", font, left, top, orient, bold));
    EXPECT_FLOAT_EQ(font, 12.0f);
    EXPECT_FLOAT_EQ(left, 1.25f);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(orient, 2);
    EXPECT_EQ(bold, 0);
}

TEST(ReportFile, AFolderThatDoesNotExistIsReported) {
    test::TempDir dir;
    test::MemorySettings settings;
    test::FixedHeader raceHeader;
    ReportWriter writer(
        settings, [] { return true; }, raceHeader);
    int page = 0, count = 0;
    // ReportLine opens the file with the first line, so a missing folder shows here and not at
    // close(). The folder is not made for the report.
    EXPECT_THROW(writer.ReportLine(ReportHeading{}, "x", page, 0, 80, count, dir.file("none/r.RPT")),
                 std::runtime_error);
}

TEST(ReportFile, ThePrinterQuestionGoesThroughTheBoxes) {
    test::TempDir dir;
    test::ScriptedUi ui;
    test::MemorySettings settings;
    test::FixedHeader raceHeader;
    Texts texts(ui, settings);
    texts.LoadButtonTexts();
    ErrorState errors;
    Boxes boxes(ui, texts, errors);
    ReportWriter writer(settings, printerMarginQuestion(boxes), raceHeader);
    // Queued before the first line is written, since the question comes up while the file is being
    // opened. The answer means that the printer leaves no space, which gives the 3 top lines
    // checked below.
    ui.buttonAnswers.push_back(1);  // the lone "&No" button
    int page = 0, count = 0;
    writer.ReportLine(ReportHeading{}, "x", page, 0, 80, count, dir.file("r.RPT"));
    writer.close();
    ASSERT_EQ(ui.ofKind("button").size(), 1u);
    EXPECT_NE(ui.ofKind("button")[0].text.find("Does your printer automatically leave space"), std::string::npos);
    EXPECT_EQ(writer.ReportTopLines, 3);
}

#if defined(__linux__)
// A report file that is a link out of the race folder: the report is not
// written through it, and the refusal names it.
TEST_F(PageWriterTest, AReportFileThatIsALinkOutOfTheFolderIsRefused) {
    test::TempDir elsewhere;
    const std::string victim = elsewhere.file(".bashrc");
    test::TempDir::writeFile(victim, "export PATH=/usr/bin\n");
    std::filesystem::create_symlink(victim, dir.file("Spring.CLC"));
    writer.ReportBaseName = (dir.path() / "Spring").string();
    writer.ReportKind = "RACECALC";
    int count = 0;
    try {
        writer.OpenReportKind("EET Calculation", 1, 0, 80, count);
        ADD_FAILURE() << "written through the link";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(dir.file("Spring.CLC")), std::string::npos) << e.what();
    }
    // Closing comes before the comparison, so bytes still waiting in the writer would have reached
    // the link's target by then and would show.
    writer.close();
    EXPECT_EQ(test::TempDir::readFile(victim), "export PATH=/usr/bin\n");
}

// The report file emptied and written in place: a link to the race's own
// file beside it, a second name of a file elsewhere, a FIFO or a folder at
// its name is refused with the name, and no file's bytes change (a report
// once emptied the file under its other name).
TEST_F(PageWriterTest, AReportNeverEmptiesOrWritesAFileUnderAnotherName) {
    namespace fs = std::filesystem;
    const std::string report = dir.file("Spring.CLC");
    const std::string kept = "V010 race file bytes";
    test::TempDir elsewhere;
    struct Case {
        const char* name;
        // Puts the obstacle at the report's name and returns the path of the file whose bytes must
        // not change. It runs inside the loop, after the place has been cleared, because the four
        // cases share one report name.
        std::function<std::string()> plant;  // the victim ("" none)
    };
    const std::vector<Case> cases = {
        {"link to a file beside it",
         [&] {
             test::TempDir::writeFile(dir.file("Spring.cfg"), kept);
             fs::create_symlink("Spring.cfg", report);
             return dir.file("Spring.cfg");
         }},
        {"hard link",
         [&] {
             test::TempDir::writeFile(elsewhere.file("results.txt"), kept);
             fs::create_hard_link(elsewhere.file("results.txt"), report);
             return elsewhere.file("results.txt");
         }},
        {"FIFO",
         [&] {
             EXPECT_EQ(::mkfifo(report.c_str(), 0600), 0);
             return std::string();
         }},
        {"folder",
         [&] {
             fs::create_directory(report);
             return std::string();
         }},
    };
    writer.ReportBaseName = (dir.path() / "Spring").string();
    for (const Case& c : cases) {
        // Takes away what the case before planted. A symbolic link is removed itself and not
        // followed, and a name that is not there is no error, as in the first round.
        fs::remove_all(report);
        const std::string victim = c.plant();
        writer.ReportKind = "RACECALC";
        int count = 0;
        try {
            writer.OpenReportKind("EET Calculation", 1, 0, 80, count);
            ADD_FAILURE() << c.name << ": written";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(report), std::string::npos) << c.name << ": " << e.what();
        }
        writer.close();
        if (!victim.empty()) {
            EXPECT_EQ(test::TempDir::readFile(victim), kept) << c.name;
        }
    }
}
#endif

}  // namespace
}  // namespace vexal

namespace vexal {
namespace {

// Every report file a report kind is written to, its name taken from the list
// of written names, with something planted at it: a link out of the folder, a
// second name (hard link) of a file elsewhere, a FIFO, a folder. The report
// is refused with its file's name, nothing waits on the FIFO, and the file
// the plant leads to keeps its bytes.
TEST(ReportKinds, NoReportIsWrittenThroughWhatStandsAtItsName) {
    struct Kind {
        const char* kind;
        written::Name name;
    };
    // The file names come from the list of written names and not from the writer. If the two
    // disagreed about a kind, the obstacle would stand at another name, the report would be
    // written, and the test would fail.
    const Kind kinds[] = {
        {"RACECALC", written::CalculationReport}, {"RACESTR1", written::StartListRun1},
        {"RACESTR2", written::StartListRun2},     {"RACERSLT", written::OfficialResults},
        {"RACERUFC", written::UnofficialResults}, {"RACERLST", written::RacerList},
        {"RACERPTS", written::PointsReport},      {"RACERLBL", written::Labels},
        {"RACERSDW", written::ShadowList},        {"RACERSMF", written::SummaryReport},
        {"RACERCRD", written::RacerCards},        {"RACERSLT(T)", written::TeamResults},
        {"LADDER", written::OtherReport},
    };
    using test::Plant;
    for (const Kind& k : kinds) {
        for (Plant plant : {Plant::LinkOut, Plant::HardLink, Plant::Fifo, Plant::Folder}) {
            SCOPED_TRACE(std::string(k.kind) + " " + test::plantName(plant));
            // Each of the 52 pairs (13 kinds, 4 obstacles) gets its own folders and writer, so
            // nothing planted or opened for one pair can decide the next.
            test::TempDir dir, elsewhere;
            test::MemorySettings settings;
            test::FixedHeader raceHeader;
            ReportWriter writer(
                settings, [] { return true; }, raceHeader);
            writer.ReportBaseName = dir.file("Spring");
            writer.ReportKind = k.kind;
            const std::string at = dir.file("Spring." + std::string(k.name.ext));
            const test::Planted planted(plant, at, at, elsewhere);
            int count = 0;
            try {
                // Mode 0 reads no race header, so the refusal has to come from opening the report
                // file. A plain open of the FIFO for writing would wait for a reader, and there is
                // none: the test would hang instead of failing.
                writer.OpenReportKind("Report", 0, 0, 80, count);
                ADD_FAILURE() << "written at " << at;
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(at), std::string::npos) << e.what();
            }
            EXPECT_TRUE(planted.victimsKept());
        }
    }
}

}  // namespace
}  // namespace vexal
