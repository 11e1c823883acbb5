#include "common/texts.h"

#include <gtest/gtest.h>

#include "support/memory_settings.h"
#include "support/scripted_ui.h"

namespace vexal {
namespace {

TEST(TextsTest, BuiltInSetZeroHoldsTheCommonCaptions) {
    test::ScriptedUi ui;
    test::MemorySettings settings;
    Texts texts(ui, settings);
    EXPECT_EQ(texts.ResText(1101), "Vexal Message");
}

}  // namespace
}  // namespace vexal
