// The set-up's texts: a text the operator's set lists is that set's wording;
// the few the sets may not list yet have the set-up's own wording, with no
// missing-text box; any other missing text is told as missing.

#include "setup/setup_texts.h"

#include <gtest/gtest.h>

#include "support/memory_settings.h"
#include "support/scripted_ui.h"

namespace vexal {
namespace {

TEST(SetupTextsTest, TheSetsWordingFirstThenTheSetUpsOwnThenTheMissingTextBox) {
    test::ScriptedUi ui;
    test::MemorySettings settings;
    Texts texts{ui, settings, {{0, TextSet{{setupText::ForerunnerNote, "Forerunners stay off the boards"}}}}};
    struct Case {
        int id;
        std::string wording;
        bool told;  // the missing-text box
    } cases[] = {
        {setupText::ForerunnerNote, "Forerunners stay off the boards", false},
        {setupText::ForerunnerRaceNote,
         "FORERUNNER Races are NOT sent to the Display Boards or to the Live Timing Manager PC", false},
        {setupText::LiveLink, "Are Results Sent to the Federation's Live Timing Manager PC", false},
        {setupText::CodexFis, "FIS = nnnn ( Must be the same as in the Federation's Race Software )", false},
        {setupText::SureForerunner, "", true},
    };
    for (const auto& c : cases) {
        ui.shown.clear();
        EXPECT_EQ(setupResText(texts, c.id), c.wording) << c.id;
        EXPECT_EQ(ui.shown.empty(), !c.told) << c.id;
        if (c.told && !ui.shown.empty()) {
            EXPECT_EQ(ui.shown.back().text, "Resource File Missing Res # " + std::to_string(c.id) + " Please Add!!");
        }
    }
}

}  // namespace
}  // namespace vexal
