#pragma once
// The operator's boxes of a ladder test: scripted answers, recorded boxes,
// the English texts with the button captions and the message table.

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"

namespace vexal::test {

struct OperatorBoxes {
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};

    OperatorBoxes() {
        texts.LoadButtonTexts();
        texts.LoadMsgTable();
    }
};

}  // namespace vexal::test
