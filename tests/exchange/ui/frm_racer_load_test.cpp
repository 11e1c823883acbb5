// The racer load wizard as the operator meets it: the dialog's pages, its
// entries and buttons, down to a loaded racer.

#include "exchange/ui/frm_racer_load.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <functional>

#include "exchange/import_fixture.h"
#include "exchange/ui/racer_load_window.h"
#include "platform/qt_ui_entry_field.h"
#include "racefiles/race_file.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

using FrmRacerLoadTest = RacerLoadWindow;

TEST_F(FrmRacerLoadTest, FixedColumnPagesDownToALoadedRacer) {
    frmRacerLoad form(race, boxes, settings, import, texts);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Racer Name Load");
    EXPECT_EQ(form.dspFrame(0)->title(), "Select File Format");
    EXPECT_TRUE(form.OptFileFormat(0)->isChecked());
    EXPECT_EQ(form.OptFileFormat(2)->text(), "Special Olympics GMS File Format");

    form.OptFileFormat(1)->click();
    form.cmdOkay()->click();
    EXPECT_EQ(form.dspFrame(0)->title(), "Select Ascii File Format");
    EXPECT_EQ(form.OptFileFormat(0)->text(), "Fixed Length Fields");
    EXPECT_FALSE(form.OptFileFormat(2)->isVisible());
    EXPECT_TRUE(form.OptFileFormat(1)->isChecked());

    form.OptFileFormat(0)->click();
    form.cmdOkay()->click();
    ASSERT_TRUE(form.dspFrame(1)->isVisible());
    EXPECT_FALSE(form.dspFrame(0)->isVisible());
    EXPECT_EQ(form.dspFrame(1)->title(), "Fixed Length Fields");
    EXPECT_EQ(form.lblTitle(1)->text(), "Start Column");
    std::vector<std::string> shown;
    for (int k = 1; k <= 6; ++k) shown.push_back(form.txtFLD(k)->fieldText());
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "60", "48", "40", "3", "5"}));
    EXPECT_FALSE(form.txtFLD(5)->isEnabled());
    EXPECT_FALSE(form.txtFLD(6)->isEnabled());

    // Enter in the last entry of the page goes back to the first.
    form.txtFLD(4)->setFocus();
    pressKey(form.txtFLD(4), Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(form.focusWidget(), form.txtFLD(1));

    form.txtFLD(1)->setText("");
    form.cmdOkay()->click();
    EXPECT_EQ(ui.messages().back(), "< Racers Name > Field can not be zero length");
    EXPECT_TRUE(form.isVisible());
    // A club column left empty is taken as 0, shown so while the page stays
    // up for a length refused.
    form.txtFLD(1)->setText("1");
    form.txtFLD(3)->setText("");
    form.txtFLD(4)->setText("");
    form.cmdOkay()->click();
    EXPECT_EQ(ui.messages().back(), "< Field Length > Field can not be zero length");
    EXPECT_EQ(form.txtFLD(3)->fieldText(), "0");
    EXPECT_TRUE(form.isVisible());

    // Name in columns 3-22, bib at 60.
    form.txtFLD(1)->setText("3");
    form.txtFLD(4)->setText("20");
    std::string line = PutField(std::string(62, ' '), "Lee Ann", 3, 20);
    chosenFile = file("racers.txt", PutField(line, "  7", 60, 3) + "\r\n");
    ui.inputAnswers.push_back(InputBoxAnswer{1, "1", -1});
    form.cmdOkay()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.wizard().unloaded());
    EXPECT_EQ(TrimStr(racer(7).Name), "Lee Ann");
    EXPECT_EQ(race.RacerLoadCols.NameStart, 3);
}

// GMS chosen on the first page: no layout page, straight to the category
// question; the racer's name reshaped and his line kept in the category's table.
TEST_F(FrmRacerLoadTest, GmsFromTheFirstPageDownToALoadedRacer) {
    frmRacerLoad form(race, boxes, settings, import, texts);
    form.show();
    std::vector<std::string> heading(27), line(27);
    heading[8] = "Name";
    heading[12] = "Bib";
    line[8] = "\"Lee, ann\"";
    line[12] = "7";
    line[4] = "CAN";
    chosenFile = file("gms.csv", csv(heading) + "\r\n" + csv(line) + "\r\n");
    ui.inputAnswers.push_back(InputBoxAnswer{1, "1", -1});
    ui.buttonAnswers = {1};  // yes, a GMS file
    // The wizard makes way for the load's questions.
    std::optional<bool> formInSightAtQuestion;
    ui.whileBoxStands = [&](const ButtonBoxRequest&) { formInSightAtQuestion = form.isVisible(); };
    form.OptFileFormat(2)->click();
    form.cmdOkay()->click();
    EXPECT_EQ(formInSightAtQuestion, std::optional<bool>(false));
    EXPECT_FALSE(form.dspFrame(1)->isVisible());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.wizard().unloaded());
    // Category 1, the GMS question, then Exit.
    EXPECT_EQ(ui.questions(),
              (std::vector<std::string>{"Load Racers for Category ( 0 = Exit )", "Is this a Special Olympics GMS File",
                                        "Load Racers for Category ( 0 = Exit )"}));
    EXPECT_EQ(TrimStr(racer(7).Name), "LEE Ann");
    EXPECT_EQ(import.GmsDbPath, dir.file("Spring-C1.GMS"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("Spring-C1.GMS")));
}

// Cancel, Esc and the window's close button each end the wizard, on the
// first page and on a layout page, and load nothing.
TEST_F(FrmRacerLoadTest, CancelClosesTheWizard) {
    struct Case {
        const char* how;
        bool onLayoutPage;
        std::function<void(frmRacerLoad&)> leave;
    } cases[] = {
        {"Cancel", false, [](frmRacerLoad& f) { f.cmdCancel()->click(); }},
        {"Esc", false, [](frmRacerLoad& f) { pressKey(&f, Qt::Key_Escape); }},
        {"close button", false, [](frmRacerLoad& f) { f.close(); }},
        {"Esc on the field numbers", true, [](frmRacerLoad& f) { pressKey(f.txtFLD(1), Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        frmRacerLoad form(race, boxes, settings, import, texts);
        form.show();
        if (c.onLayoutPage) {
            form.OptFileFormat(1)->click();
            form.cmdOkay()->click();
            form.cmdOkay()->click();  // "Field Numbers", chosen at first
            ASSERT_TRUE(form.dspFrame(1)->isVisible());
        }
        c.leave(form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(form.wizard().unloaded());
    }
    EXPECT_TRUE(ui.ofKind("input").empty());
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

// The wizard's pages as pictures, for a person to look at.
TEST_F(FrmRacerLoadTest, Screenshot) {
    QByteArray folder = qgetenv("VEXAL_SHOTS_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "VEXAL_SHOTS_DIR not set";
    QDir().mkpath(QString::fromUtf8(folder));
    frmRacerLoad form(race, boxes, settings, import, texts);
    form.show();
    EXPECT_TRUE(form.grab().save(QString::fromUtf8(folder) + "/racer-load-format.png"));
    form.OptFileFormat(1)->click();
    form.cmdOkay()->click();
    form.cmdOkay()->click();
    EXPECT_TRUE(form.grab().save(QString::fromUtf8(folder) + "/racer-load-fields.png"));
    frmRacerLoad fixed(race, boxes, settings, import, texts);
    fixed.show();
    fixed.OptFileFormat(1)->click();
    fixed.cmdOkay()->click();
    fixed.OptFileFormat(0)->click();
    fixed.cmdOkay()->click();
    EXPECT_TRUE(fixed.grab().save(QString::fromUtf8(folder) + "/racer-load-columns.png"));
}

}  // namespace
}  // namespace vexal::test
