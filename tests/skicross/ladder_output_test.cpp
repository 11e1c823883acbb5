// The completed ladder copied out for the sibling product: never onto the
// ladder file itself, and the operator's folder remembered.

#include "skicross/ladder_output.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "skicross/operator_boxes.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

TEST(SaveLadderOutput, CopiesTheLadderButNeverOntoItself) {
    TempDir dir;
    OperatorBoxes op;
    ScriptedUi& ui = op.ui;
    MemorySettings& settings = op.settings;
    Boxes& boxes = op.boxes;
    const std::string ladder = dir.file("CupM16.MLD");
    // 96 records of 56 bytes reach the last record of heat 16, (16 - 1) * 6 + 6 = 96; the copy is
    // compared byte for byte, so the filler need not be real slots.
    const std::string content(56 * 96, 'x');
    TempDir::writeFile(ladder, content);
    // The folder must exist before the loop, since the path through "out/.." resolves only then;
    // it is also the later destination.
    std::filesystem::create_directories(dir.path() / "out");

    // The dialog captures this by reference, so each assignment below scripts the next call;
    // nullopt stands for a cancelled dialog.
    std::optional<std::string> answer;
    std::string proposed;
    LadderSaveDialog dialog = [&](const std::string&, const std::string&, const std::string&, const std::string& name) {
        proposed = name;
        return answer;
    };
    // The ladder file itself, also named another way, is refused and stays whole.
    for (const std::string& same : {ladder, dir.file("out/../CupM16.MLD")}) {
        // The second spelling differs as text but names the same file, so comparing the strings
        // alone would miss it.
        answer = same;
        EXPECT_FALSE(SaveLadderOutput(boxes, settings, dialog, ladder, false)) << same;
        EXPECT_EQ(TempDir::readFile(ladder), content);
    }
    EXPECT_EQ(proposed, "CupM16.MdL");
    EXPECT_NE(ui.lastBoxText().find("cannot take its own copy"), std::string::npos);

    answer = std::nullopt;
    EXPECT_FALSE(SaveLadderOutput(boxes, settings, dialog, ladder, false));

    answer = dir.file("out/CupM16.MdL");
    // A file already at the destination is replaced whole: 10 bytes before, 56 * 96 = 5376 after.
    TempDir::writeFile(*answer, "older copy");
    ASSERT_TRUE(SaveLadderOutput(boxes, settings, dialog, ladder, false));
    EXPECT_EQ(TempDir::readFile(*answer), content);
    EXPECT_EQ(ui.lastBoxText(), "Ladder file has been successfully saved to indicated location");
    // Only the folder is remembered, with a closing slash and without the file name.
    EXPECT_EQ(settings.getSetting("Paths", "Out Path"), dir.file("out") + "/");
}

}  // namespace
}  // namespace vexal::test
