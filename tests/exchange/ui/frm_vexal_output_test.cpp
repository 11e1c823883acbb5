// "Output Race Results" as the operator meets it: its options and a file of
// chosen fields written from it.

#include "exchange/ui/frm_vexal_output.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>

#include "exchange/import_fixture.h"
#include "exchange/results_output.h"
#include "support/scripted_clock.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

// Works the output form by clicking its own buttons and checks the window state, the written file
// and the message boxes. A click on Okay leads through ResultsOutput and ResultsExport to
// OutputSide, which stands in for the dialogs with fixed answers. The fixture, the form and these
// services share one race, so a test sets up race, savedAs and the queued answers first and clicks
// afterwards.
class FrmVexalOutputTest : public ImportTest {
protected:
    ScriptedClock clock;
    std::string savedAs;
    RaceHeaderFileInfo lastHeader;
    // The program around the output form: the save dialog answers with
    // savedAs, the operator's field list is "1,2"; no sibling file is opened.
    struct OutputSide final : ExportServices {
        FrmVexalOutputTest& t;
        explicit OutputSide(FrmVexalOutputTest& test) : t(test) {}
        std::optional<std::string> saveFile(const std::string&, const std::string&, const std::string&) override {
            // Read at the moment of the call, so a test may set savedAs after the fixture is
            // built, as long as it does so before Okay.
            return t.savedAs;
        }
        std::optional<std::string> openFile(const std::string&, const std::string&, const std::string&) override {
            return std::nullopt;
        }
        std::string askOutputFields() override { return "1,2"; }
        void updateStandings(int, const std::map<int, RacerRec>&) override {}
    };
    // The order of these three members matters: members are built in the order declared, and each
    // one here is handed to the next.
    OutputSide side{*this};
    ResultsExport exporter{race, boxes, lastHeader, side};
    ResultsOutput output{race, boxes, exporter, clock};
    void SetUp() override {
        testQtApp("test_exchange_ui");
        ImportTest::SetUp();
    }
};

TEST_F(FrmVexalOutputTest, ChosenFieldsFromTheForm) {
    frmVexalOutput form(output, texts);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Output Race Results");
    EXPECT_TRUE(form.optOutput(0)->isChecked());
    EXPECT_FALSE(form.optOutput(3)->isVisible());  // no GMS database beside the race
    EXPECT_EQ(form.optOutput(2)->text(), "Other Ascii File Formats");

    race.cat(1).CatBibList = "7";
    race.cat(1).CatRacers = 1;
    race.CurRun = 0;
    savedAs = dir.file("out.csv");
    // Both answers have to be queued before Okay: click() runs its handlers before it returns, so
    // the boxes are answered within that call.
    ui.inputAnswers.push_back(InputBoxAnswer{1, "1", -1});
    ui.buttonAnswers = {1};  // no further category
    form.optOutput(2)->click();
    form.cmdOkay()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The field list "1,2" gives two columns: bib 7 right-aligned to four characters, then the
    // name.
    EXPECT_EQ(TempDir::readFile(savedAs), "   7,Keep Me 7\r\n");
    EXPECT_EQ(ui.messages().back(), "Output Complete");
}

TEST_F(FrmVexalOutputTest, AGmsDatabaseBesideTheRaceOffersAndChoosesTheGmsOption) {
    // The content is a mere "x", so the option depends on the file being there, not on a readable
    // database.
    TempDir::writeFile(dir.file("Spring-C1.GMS"), "x");
    frmVexalOutput form(output, texts);
    form.show();
    EXPECT_TRUE(form.optOutput(3)->isVisible());
    EXPECT_TRUE(form.optOutput(3)->isChecked());
    form.cmdCancel()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(ui.shown.empty());
}

// The buttons stand inside the form under the options it shows, apart, with
// and without the GMS option.
TEST_F(FrmVexalOutputTest, TheButtonsStandUnderTheOptionsShown) {
    // The pass without GMS must come first, since the file written in the second pass stays in the
    // folder.
    for (bool gms : {false, true}) {
        SCOPED_TRACE(gms ? "GMS" : "no GMS");
        if (gms) TempDir::writeFile(dir.file("Spring-C1.GMS"), "x");
        frmVexalOutput form(output, texts);
        form.show();
        int lowest = 0;
        for (int k = 0; k < 4; ++k)
            if (form.optOutput(k)->isVisible()) lowest = std::max(lowest, form.optOutput(k)->geometry().bottom());
        const QRect ok = form.cmdOkay()->geometry(), cancel = form.cmdCancel()->geometry();
        // QRect::bottom() is the last row inside, top + height - 1: an option at 10 with height 20
        // ends at 29, so a button from 30 on passes.
        EXPECT_GT(ok.top(), lowest);
        EXPECT_GT(cancel.top(), lowest);
        EXPECT_FALSE(ok.intersects(cancel));
        EXPECT_TRUE(form.rect().contains(ok));
        EXPECT_TRUE(form.rect().contains(cancel));
        form.cmdCancel()->click();
    }
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

TEST_F(FrmVexalOutputTest, Screenshot) {
    QByteArray folder = qgetenv("VEXAL_SHOTS_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "VEXAL_SHOTS_DIR not set";
    // Saving a picture does not create folders, so the whole path is made first.
    QDir().mkpath(QString::fromUtf8(folder));
    TempDir::writeFile(dir.file("Spring-C1.GMS"), "x");
    frmVexalOutput form(output, texts);
    form.show();
    EXPECT_TRUE(form.grab().save(QString::fromUtf8(folder) + "/results-output.png"));
}

}  // namespace
}  // namespace vexal::test
