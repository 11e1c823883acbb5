#pragma once
// The racer editor's window as the editor opens it over the main window, for
// the window tests that work in it: the form loaded for the racer asked for,
// shown and active for the operator's keys, and the test's step run while it
// stands.

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <utility>

#include "editing/editor_race.h"
#include "editing/ui/frm_edit_racer.h"
#include "support_qt/wait_until.h"

namespace vexal::test {

using EditorFormStep = std::function<void(RacerEditor&, frmEditRacer&)>;

// Every opening of the editor in the race shows the form and runs the step;
// `shown`, when given, is set once the form is up.
inline void onEditorForm(EditorRace& race, EditorFormStep step, bool* shown = nullptr) {
    race.formWindow = [&race, step = std::move(step), shown](RacerEditor& e) {
        ASSERT_TRUE(e.FormLoad());
        frmEditRacer form(e, race.rig.texts, race.rig.boxes);
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        waitUntil([&] { return readyForKeys(&form); });
        if (shown) *shown = true;
        step(e, form);
    };
}

}  // namespace vexal::test
