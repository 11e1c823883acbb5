// The ladder held for printing and its print-out: colours by rank, empty
// slots and statuses moved down, the template filled with escaped texts, the
// files it makes, and the PDF reported only when the converter made it.

#include "skicross/ladder_print.h"

#include <gtest/gtest.h>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "skicross/ladder_file.h"
#include "skicross/ladder_seeding.h"
#include "skicross/operator_boxes.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

const std::string kProgramFolder = std::string(VEXAL_FIXTURE_DIR) + "/../../resources";

TEST(SXHeat, ColoursByRankAndEmptySlotsAndStatusesAtTheBottom) {
    SXHeat h;
    h.SetHeatNumber(15);
    h.AddRacer(1, "Twelve", "12", "", "12", "", "SUI", 0);
    h.AddRacer(2, "Five", "5", "", " 5", "", "AUT", 0);
    h.AddRacer(4, "Twenty", "20", "", "20", "", "FRA", 0);
    EXPECT_EQ(h.returnracername(1), "");  // the empty slot's rank sorts first
    EXPECT_EQ(h.returnracername(2), "Five");
    EXPECT_EQ(h.returnracername(4), "Twenty");
    h.MoveEmptyToBottom();
    EXPECT_EQ(h.returnracername(1), "Five");
    EXPECT_EQ(h.returnracername(3), "Twenty");
    EXPECT_EQ(h.returnracerrank(4), "????");

    SXHeat d;
    d.AddRacer(1, "A", "1", "", " 1", "", "", 0);
    d.AddRacer(2, "B", "2", "DNS", " 2", "", "", 0);
    d.AddRacer(3, "C", "3", "", " 3", "", "", 0);
    d.AddRacer(4, "D", "4", "", " 4", "", "", 7);
    d.MoveEmptyToBottom();
    EXPECT_EQ(d.returnracername(2), "C");
    EXPECT_EQ(d.returnracername(3), "D");
    EXPECT_EQ(d.returnracername(4), "B");
    EXPECT_EQ(d.returnracerplace(3), "3");  // place 7 is kept as 3
    d.SetHeatNumber(15);
    EXPECT_EQ(d.returnFinishPlace(3), "7");  // the small final's places read 5-8

    SXHeat q;
    q.AddRacer(1, "Q", "9", "DNS", "??", "", "", 0);
    EXPECT_EQ(q.returnracerrank(q.slot(1).colour), " ");
    EXPECT_EQ(q.returnracerplace(q.slot(1).colour), "DNS");

    SXLadder l;
    l.AddRacer("1_15_2", "S", "1", "", " 1", "", "", 0);
    l.AddRacer("1_16_1", "F", "2", "", " 2", "", "", 0);
    l.AddRacer("3_05_1", "X", "3", "", " 3", "", "", 0);
    l.AddRacer("4_09_1", "N", "4", "", " 4", "", "", 0);
    EXPECT_EQ(l.heat(15)->slot(2).name, "S");
    EXPECT_EQ(l.heat(16)->slot(1).name, "F");
    EXPECT_TRUE(l.heat(5)->IsEmpty());
    EXPECT_EQ(l.heat(9)->slot(1).name, "N");
    EXPECT_EQ(l.heat(9)->getDisplayNumber(), 9);
}

class FakeConverter : public PdfConverter {
public:
    FileStatus result;
    std::vector<std::pair<std::string, std::string>> calls;
    FileStatus convert(const std::string& html, const std::string& pdf) override {
        calls.emplace_back(html, pdf);
        if (result) TempDir::writeFile(pdf, "%PDF-1.4");
        return result;
    }
};

struct PrintFixture : OperatorBoxes {
    TempDir dir;
    FakeConverter converter;
    LadderPrint print{boxes, converter, kProgramFolder};
    std::vector<std::string> opened;
    std::string path = dir.file("Cup.2027M16.MLD");

    PrintFixture() {
        print.openPdf = [this](const std::string& pdf) { opened.push_back(pdf); };
        // A field of 16 seeded into heats 9-12; names and nations from the sibling product.
        std::vector<std::string> slots;
        SeedLadderSlots(slots, 16, "M16");
        for (int r = 1; r <= 16; ++r) {
            const std::string id = slots[static_cast<std::size_t>(r)];
            LadderRecord rec;
            rec.Rank = std::to_string(r);
            rec.Bib = std::to_string(r + 10);
            rec.Place = "0";
            rec.StartSlot = id;
            EXPECT_TRUE(WriteLadderRecord(path, std::stoi(id.substr(2, 2)) + 8, id[5] - '0', rec).ok());
            LadderRecord info;
            info.Name = r == 1 ? "<script>alert(1)</script> & Co" : "Racer " + std::to_string(r);
            info.Nation = "SUI";
            EXPECT_TRUE(WriteLadderRecord(path, 100, r + 10, info).ok());
        }
        LadderRecord t;
        t.Text = "Cup \"Final\" <b>";
        EXPECT_TRUE(WriteLadderRecord(path, 200, 1, t).ok());
        // Display numbers of the set-4 heats from 21 on: a line the sibling
        // product writes (this program writes lines 1-10 only).
        std::string bytes = TempDir::readFile(path);
        bytes.resize(212 * 56, '\0');
        bytes.replace(211 * 56, 56, "21" + std::string(54, ' '));
        TempDir::writeFile(path, bytes);
    }
};

TEST(LadderPrint, FillsTheTemplateOfTheLaddersRoundsWithEscapedTexts) {
    PrintFixture f;
    ASSERT_TRUE(f.print.PrintLadder(f.path));
    // The base ends at the file name's first ".".
    EXPECT_EQ(ladderHtmlPath(f.path), f.dir.file("Cup-TMPLDRRPT.HTML"));
    ASSERT_EQ(f.converter.calls.size(), 1u);
    EXPECT_EQ(f.converter.calls[0].second, f.dir.file("Cup-LDRRPT.pdf"));
    EXPECT_EQ(f.print.templatePath(), kProgramFolder + "/SXRpt/16-4.html");
    const std::string html = TempDir::readFile(f.dir.file("Cup-TMPLDRRPT.HTML"));
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; Co"), std::string::npos);
    EXPECT_NE(html.find("Cup &quot;Final&quot; &lt;b&gt;"), std::string::npos);
    EXPECT_NE(html.find("Heat 21"), std::string::npos);  // display numbers from line 12
    EXPECT_NE(html.find("Heat 24"), std::string::npos);
    EXPECT_NE(html.find("Racer 8"), std::string::npos);
    EXPECT_EQ(html.find("{Racer"), std::string::npos);
    EXPECT_EQ(html.find("{HEAT"), std::string::npos);
    EXPECT_NE(html.find("class=\"Red\""), std::string::npos);
    // Reported, then shown, only once the PDF is there.
    EXPECT_EQ(f.ui.lastBoxText(), "PDF Report Complete Click Okay to view it.");
    EXPECT_EQ(f.opened, (std::vector<std::string>{f.dir.file("Cup-LDRRPT.pdf")}));
}

TEST(LadderPrint, AFailedConversionIsReportedAndNothingIsOpened) {
    PrintFixture f;
    f.converter.result = FileStatus::failure("The PDF converter ended with code 1.");
    EXPECT_FALSE(f.print.PrintLadder(f.path));
    EXPECT_NE(f.ui.lastBoxText().find("ended with code 1"), std::string::npos);
    EXPECT_EQ(f.ui.lastButtonBox.title, "Error Message");
    EXPECT_TRUE(f.opened.empty());
    for (const auto& b : f.ui.shown) EXPECT_EQ(b.text.find("PDF Report Complete"), std::string::npos);
}

}  // namespace
}  // namespace vexal::test
