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
    // A damaged one (a record cut short) is said as damaged, and the report
    // is not begun.
    TempDir::writeFile(dir.file("Spring.hdr"), line("SPRING CUP") + "XXXSpring");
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

}  // namespace
}  // namespace vexal::test
