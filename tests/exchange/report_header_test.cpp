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
    ReportWriter writer(settings, {}, &source);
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
}

}  // namespace
}  // namespace vexal::test
