// The progress window of a long racer load as the operator meets it: the bar
// moves, and its Cancel button ends the load with the racer file as it was.

#include "exchange/ui/import_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "exchange/import_fixture.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

class ImportProgressTest : public ImportTest {
protected:
    void SetUp() override {
        testQtApp("test_exchange_ui");
        ImportTest::SetUp();
    }
    ImportProgressWindow window{texts, errors, nullptr};
    RacerImport withWindow{race, boxes, settings, services(), window};

    std::string longFile() {
        std::string text;
        for (int i = 0; i < 30000; ++i) text += std::to_string(1 + i % 20) + ",Racer " + std::to_string(i) + ",SKI\r\n";
        return file("long.csv", text);
    }
};

TEST_F(ImportProgressTest, CancelInTheWindowLeavesTheRacerFileAsItWas) {
    const std::string racers = racerFilePath(race.RaceFilePath);
    const std::string before = TempDir::readFile(racers);
    chosenFile = longFile();
    bool sawCancel = false;
    int barAtClick = -1, barMaximum = -1;
    QString labelAtClick;
    // The operator clicks Cancel once the window is up and has moved.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        frmProgress* w = window.window().window();
        if (!w || w->bar()->value() < 3000) return;
        sawCancel = w->cancelButton()->isVisible() && w->cancelButton()->text() == "&Cancel";
        barAtClick = w->bar()->value();
        labelAtClick = w->label()->text();
        barMaximum = w->bar()->maximum();
        w->cancelButton()->click();
        poll.stop();
    });
    poll.start(0);
    std::string folder;
    int format = 3;
    withWindow.LoadRacers(folder, 1, format, {"2", "1", "3"}, wizardWindow());
    EXPECT_TRUE(sawCancel);
    EXPECT_GE(barAtClick, 3000);
    // The window says what it loads and how far it is, as the bar shows it.
    EXPECT_EQ(labelAtClick, QString("Loading racers %1 / %2").arg(barAtClick).arg(barMaximum));
    EXPECT_EQ(window.window().window(), nullptr) << "the window closes";
    EXPECT_EQ(TempDir::readFile(racers), before);
    EXPECT_EQ(withWindow.loadedCount(), 0);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_NE(ui.messages().back().find("was cancelled"), std::string::npos);

    // Without a click the load runs through.
    withWindow.LoadRacers(folder, 1, format, {"2", "1", "3"}, wizardWindow());
    EXPECT_EQ(withWindow.loadedCount(), 30000);  // every line given to a racer
    EXPECT_EQ(TrimStr(racer(20).Name), "Racer 29999");
}

}  // namespace
}  // namespace vexal::test
