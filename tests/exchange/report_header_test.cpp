// Report pages headed by the lines of the race's header file.

#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/race_header_file.h"
#include "import_fixture.h"

namespace vexal::test {
namespace {

TEST_F(ImportTest, ReportPagesTakeTheirHeaderAndFooterLinesFromTheRaceHeaderFile) {
    RaceHeaderFileInfo lastHeader;
    RaceHeaderLinesSource source(boxes, lastHeader);
    ReportWriter writer(
        settings, [] { return true; }, source);
    writer.ReportBaseName = dir.file("Spring");
    writer.ReportKind = "RACERLST";
    // Written by the sibling product on Windows: the extension in small letters.
    auto line = [](const std::string& t) { return PutField("", t, 1, 65); };
    TempDir::writeFile(dir.file("Spring.hdr"), line("SPRING CUP") + line("XXXSpring Cup") + line("TD: Ruiz"));
    int count = 0;
    ASSERT_EQ(writer.OpenReportKind("List", 1, 0, 80, count), 0);
    writer.close();
    const std::string text = TempDir::readFile(writer.ReportPath);
    EXPECT_EQ(text.substr(0, 37 + 10), std::string(35, ' ') + "SPRING CUP\r\n");
    EXPECT_EQ(TrimStr(writer.PageLines.footer[0]), "TD: Ruiz");

    // No header file: the operator is told and the report is not begun.
    std::filesystem::remove(dir.file("Spring.hdr"));
    EXPECT_EQ(writer.OpenReportKind("List", 1, 0, 80, count), 1);
    EXPECT_EQ(ui.messages().back(), "RACE HEADER INFO. MISSING");
    EXPECT_FALSE(std::filesystem::exists(writer.ReportPath));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Spring.HDR")));

    // An empty header file holds no header lines either.
    TempDir::writeFile(dir.file("Spring.hdr"), "");
    ui.shown.clear();
    EXPECT_EQ(writer.OpenReportKind("List", 1, 0, 80, count), 1);
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"RACE HEADER INFO. MISSING"}));
    EXPECT_FALSE(std::filesystem::exists(writer.ReportPath));
    // A damaged one (written as lines: a line end inside a record) is said
    // as damaged, and the report is not begun.
    TempDir::writeFile(dir.file("Spring.hdr"), line("SPRING CUP\r\nXXXSpring Cup"));
    ui.shown.clear();
    EXPECT_EQ(writer.OpenReportKind("List", 1, 0, 80, count), 1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].find("is damaged"), std::string::npos) << ui.messages()[0];
    EXPECT_FALSE(std::filesystem::exists(writer.ReportPath));
}

// The records before the first "XXX" record are the page header lines, the
// ones after it the footer lines; without one the last record is the data
// line and a header line as well. The data line gives the discipline
// (characters 47-48, as written) and the gender (49). Lines a file does not
// supply keep what they held; lines beyond five header and four footer lines
// are left out.
TEST(RaceHeaderFileTest, RecordsBeforeAndAfterTheDataLineAreHeaderAndFooterLines) {
    auto rec = [](const std::string& t) { return PutField("", t, 1, 65); };
    auto data = [](const std::string& disc, const std::string& gender) {
        return "XXX" + PutField("", "Spring Cup", 1, 43) + disc + gender + "NAT" + "1000.00" + std::string(6, ' ');
    };
    struct Case {
        const char* name;
        std::string file;
        std::array<std::string, 5> header;
        std::array<std::string, 4> footer;
        std::string disc, gender;
    };
    const std::string o = "old";
    const Case cases[] = {
        {"title, data, footer",
         rec("SPRING CUP") + data("GS", "M") + rec("TD: Ruiz"),
         {rec("SPRING CUP"), o, o, o, o},
         {rec("TD: Ruiz"), o, o, o},
         "GS",
         "M"},
        {"a title beginning XX",
         rec("XX-LARGE CUP") + data("SL", "F"),
         {rec("XX-LARGE CUP"), o, o, o, o},
         {o, o, o, o},
         "SL",
         "F"},
        {"the data line first",
         data(" S", "F") + rec("Jury") + rec("Timing"),
         {o, o, o, o, o},
         {rec("Jury"), rec("Timing"), o, o},
         " S",
         "F"},
        {"no data line",
         rec("CUP") + rec("Ladies") + rec(std::string(46, ' ') + "ACb"),
         {rec("CUP"), rec("Ladies"), rec(std::string(46, ' ') + "ACb"), o, o},
         {o, o, o, o},
         "AC",
         "b"},
        {"more lines than the pages hold",
         rec("h1") + rec("h2") + rec("h3") + rec("h4") + rec("h5") + rec("h6") + data("SX", "B") + rec("f1") +
             rec("f2") + rec("f3") + rec("f4") + rec("f5"),
         {rec("h1"), rec("h2"), rec("h3"), rec("h4"), rec("h5")},
         {rec("f1"), rec("f2"), rec("f3"), rec("f4")},
         "SX",
         "B"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TempDir::writeFile(dir.file("Cup.HDR"), c.file);
        RaceHeaderFileInfo info;
        info.lines.header.fill(o);
        info.lines.footer.fill(o);
        info.HdrDiscipline = "??";
        EXPECT_EQ(ReadRaceHeaderFile(dir.file("Cup.HDR"), info), -1) << c.name;
        EXPECT_EQ(info.lines.header, c.header) << c.name;
        EXPECT_EQ(info.lines.footer, c.footer) << c.name;
        EXPECT_EQ(info.HdrDiscipline, c.disc) << c.name;
        EXPECT_EQ(info.HdrGender, c.gender) << c.name;
    }

    // A missing or empty file changes nothing and gives 0.
    TempDir dir;
    RaceHeaderFileInfo info;
    info.HdrDiscipline = "SX";
    EXPECT_EQ(ReadRaceHeaderFile(dir.file("None.HDR"), info), 0);
    TempDir::writeFile(dir.file("Empty.HDR"), "");
    EXPECT_EQ(ReadRaceHeaderFile(dir.file("Empty.HDR"), info), 0);
    EXPECT_EQ(info.HdrDiscipline, "SX");
}

// The number of records is the file's length in 65-byte records rounded to
// the nearest whole one: bytes after the last whole record are not read
// while they make less than half a record (a line end an editor added), and
// a last record cut short by less than half is read with its missing
// columns blank. A file without an "XXX" record takes its discipline and
// gender from whatever its last record holds at characters 47-49.
TEST(RaceHeaderFileTest, ItsRecordsAreItsLengthRoundedToWholeRecords) {
    auto rec = [](const std::string& t) { return PutField("", t, 1, 65); };
    const std::string data = "XXX" + PutField("", "Spring Cup", 1, 43) + "GS" + "M" + "NAT" + "1000.00" + "      ";
    const std::string td = rec("Technical Delegate: Juan Ruiz Fernandez de la Vega (ESP)");  // "Ve", "g" at 47-49
    const std::string o = "old";
    struct Case {
        const char* name;
        std::string file;
        int result;
        std::array<std::string, 5> header;
        std::array<std::string, 4> footer;
        std::string disc, gender;
    };
    const Case cases[] = {
        {"two records without a data line",
         rec("SPRING CUP") + td,
         -1,
         {rec("SPRING CUP"), td, o, o, o},
         {o, o, o, o},
         td.substr(46, 2),
         td.substr(48, 1)},
        {"the last record's codes stand at 47-49",
         rec("SPRING CUP") + rec(std::string(46, ' ') + "SLf"),
         -1,
         {rec("SPRING CUP"), rec(std::string(46, ' ') + "SLf"), o, o, o},
         {o, o, o, o},
         "SL",
         "f"},
        {"three records and a line end (197 bytes)",
         rec("SPRING CUP") + data + rec("TD: Ruiz") + "\r\n",
         -1,
         {rec("SPRING CUP"), o, o, o, o},
         {rec("TD: Ruiz"), o, o, o},
         "GS",
         "M"},
        {"one record and 32 bytes: one record",
         rec("SPRING CUP") + data.substr(0, 32),
         -1,
         {rec("SPRING CUP"), o, o, o, o},
         {o, o, o, o},
         "  ",
         " "},
        {"one record and 33 bytes: two, the second blank beyond its end",
         rec("SPRING CUP") + data.substr(0, 33),
         -1,
         {rec("SPRING CUP"), o, o, o, o},
         {o, o, o, o},
         "  ",
         " "},
        {"the data line one byte short",
         rec("SPRING CUP") + data.substr(0, 64),
         -1,
         {rec("SPRING CUP"), o, o, o, o},
         {o, o, o, o},
         "GS",
         "M"},
        {"32 bytes: no record", data.substr(0, 32), 0, {o, o, o, o, o}, {o, o, o, o}, "??", "?"},
        {"33 bytes: one record", data.substr(0, 33), -1, {o, o, o, o, o}, {o, o, o, o}, "  ", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TempDir::writeFile(dir.file("Cup.HDR"), c.file);
        RaceHeaderFileInfo info;
        info.lines.header.fill(o);
        info.lines.footer.fill(o);
        info.HdrDiscipline = "??";
        info.HdrGender = "?";
        EXPECT_EQ(ReadRaceHeaderFile(dir.file("Cup.HDR"), info), c.result);
        EXPECT_EQ(info.lines.header, c.header);
        EXPECT_EQ(info.lines.footer, c.footer);
        EXPECT_EQ(info.HdrDiscipline, c.disc);
        EXPECT_EQ(info.HdrGender, c.gender);
        EXPECT_EQ(TempDir::readFile(dir.file("Cup.HDR")), c.file) << "the file is only read";
    }
}

}  // namespace
}  // namespace vexal::test
