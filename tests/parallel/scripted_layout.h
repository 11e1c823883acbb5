#pragma once
// The round robin's layout form as an operator fills it, for tests without
// the program's window.

#include <functional>

#include "parallel/parallel_races.h"
#include "parallel/rr_layout.h"

namespace vexal::test {

class ScriptedLayout : public LayoutView {
public:
    // The rows the operator enters before Process. None given: the standard
    // layout is processed as it comes up, any other is cancelled.
    std::function<void(RRLayout&)> fill;
    int shown = 0;
    void showLayout(RRLayout& layout) override {
        ++shown;
        if (!fill) {
            if (!layout.FISLayout) {
                layout.Cancel();
                return;
            }
            layout.Activate();
            layout.Process();
            return;
        }
        layout.Activate();
        fill(layout);
        layout.Process();
        if (!layout.hidden) layout.Cancel();
    }
};

}  // namespace vexal::test
