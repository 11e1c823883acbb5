#pragma once
// What a ski cross test writes straight to a ladder file or a control file
// (heats as the heat entry would have left them), or a rule that writes them
// (a heat pair processed, the finish order placed), is made as the step it
// belongs to makes it: in a pass, ended before the outcome is looked at.

#include "timing/fixture_pass.h"

namespace vexal::test {

template <class Write>
auto inFixturePass(Write&& write) {
    FixturePass pass;
    return write();
}

}  // namespace vexal::test
