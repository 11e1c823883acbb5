// The ladder print-out through the real converter: wkhtmltopdf run as its
// own process makes a PDF from a ladder of 16 after its final. With
// VEXAL_SHOTS_DIR set, the PDF and its pages as PNG (pdftoppm) are saved there.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "skicross/ladder_file.h"
#include "skicross/ladder_print.h"
#include "skicross/ladder_seeding.h"
#include "skicross/operator_boxes.h"
#include "skicross/ui/process_pdf_converter.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

// Builds a 16-racer ladder file record by record, prints it with wkhtmltopdf, then prints the same
// file again with a converter path that does not exist.
TEST(ProcessPdfConverter, ALadderOfSixteenBecomesAPdf) {
    testQtApp("test_skicross_ui");
    // The skip ends the whole test, so the missing-converter half at the end does not run either.
    if (QStandardPaths::findExecutable("wkhtmltopdf").isEmpty()) GTEST_SKIP() << "wkhtmltopdf is not installed";
    TempDir dir;
    OperatorBoxes op;
    ScriptedUi& ui = op.ui;
    Boxes& boxes = op.boxes;
    ProcessPdfConverter converter;
    LadderPrint print(boxes, converter, std::string(VEXAL_FIXTURE_DIR) + "/../../resources");
    std::string opened;
    // Stands in for a viewer: the path is only kept, and an empty string later means nothing was
    // opened.
    print.openPdf = [&](const std::string& pdf) { opened = pdf; };

    const std::string path = dir.file("CupM16.MLD");
    std::vector<std::string> seeds;
    SeedLadderSlots(seeds, 16, "M16");
    for (int r = 1; r <= 16; ++r) {
        // Ranks count from 1, so element 0 is not used here.
        const std::string id = seeds[static_cast<std::size_t>(r)];
        LadderRecord rec;
        rec.Rank = std::to_string(r);
        rec.Bib = std::to_string(r + 10);
        rec.Place = std::to_string(id[5] - '0');
        rec.StartSlot = id;
        // The slot id gives the record's place: with "05" at positions 2 and 3 and '2' at position
        // 5, the record goes to 13, 2.
        ASSERT_TRUE(WriteLadderRecord(path, std::stoi(id.substr(2, 2)) + 8, id[5] - '0', rec).ok());
        LadderRecord info;
        info.Name = "Racer Nummer " + std::to_string(r) + (r == 2 ? " Müller <i>" : "");
        info.Nation = r % 2 ? "SUI" : "AUT";
        // Names are filed under the bib, not the rank: rank 1 wears bib 11, so its name goes to
        // 100, 11.
        ASSERT_TRUE(WriteLadderRecord(path, 100, r + 10, info).ok());
    }
    const char* header[] = {"Swiss Ski Cross Cup", "Men's Ladder", "Veysonnaz", "", "12 December 2026"};
    for (int i = 0; i < 5; ++i) {
        LadderRecord t;
        t.Text = header[i];
        ASSERT_TRUE(WriteLadderRecord(path, 200, i + 1, t).ok());
    }

    ASSERT_TRUE(print.PrintLadder(path)) << ui.lastBoxText();
    EXPECT_EQ(opened, dir.file("CupM16-LDRRPT.pdf"));
    EXPECT_EQ(TempDir::readFile(opened).substr(0, 5), "%PDF-");
    EXPECT_EQ(ui.lastBoxText(), "PDF Report Complete Click Okay to view it.");

    const QString shots = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (!shots.isEmpty() && !QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
        QDir().mkpath(shots);
        // QFile::copy does not overwrite, so a PDF left by an earlier run has to go first.
        QFile::remove(shots + "/ladder-print.pdf");
        QFile::copy(QString::fromStdString(opened), shots + "/ladder-print.pdf");
        // pdftoppm takes the last argument as a prefix and adds the page number and ".png" to it.
        EXPECT_EQ(QProcess::execute("pdftoppm",
                                    {"-png", "-r", "60", QString::fromStdString(opened), shots + "/ladder-print"}),
                  0);
    }

    // A converter that is not there: the failure is told, nothing is opened.
    ProcessPdfConverter missing("/nonexistent/wkhtmltopdf");
    LadderPrint failing(boxes, missing, std::string(VEXAL_FIXTURE_DIR) + "/../../resources");
    // Still holds the first print's path, which would make the emptiness check below fail.
    opened.clear();
    failing.openPdf = [&](const std::string& pdf) { opened = pdf; };
    EXPECT_FALSE(failing.PrintLadder(path));
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(ui.lastBoxText().find("cannot be started"), std::string::npos);
}

}  // namespace
}  // namespace vexal::test
