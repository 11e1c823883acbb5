#pragma once
// The set-up's and the timer set-up's forms a parallel race goes through, and
// the round robin's layout form, for tests whose program is built without
// them: none of these tests takes a parallel race there, and one that did
// fails here instead of going on without the operator's entries.

#include <gtest/gtest.h>

#include <string>

#include "parallel/parallel_races.h"
#include "parallel/rr_layout.h"
#include "setup/setup_ports.h"

namespace vexal::test {

class ParallelFormsAlone final : public ParallelForms {
public:
    void showCategoryEntry(int cat, const std::string&) override {
        ADD_FAILURE() << "the category form of parallel race category " << cat << " was asked for";
    }
    void askCategoryParms(int cat) override {
        ADD_FAILURE() << "the category settings of parallel race category " << cat << " were asked for";
    }
    void viewCategoryBibs() override { ADD_FAILURE() << "the category bibs were asked for"; }
    bool configTimer() override {
        ADD_FAILURE() << "the timer configuration was asked for";
        return false;
    }
};

class LayoutFormAlone final : public LayoutView {
public:
    void showLayout(RRLayout& layout) override {
        ADD_FAILURE() << "the round robin's layout form was asked for";
        layout.Cancel();
    }
};

// The set-up's forms shown in no window: the race parameters are not shown
// and a category form closes at once, as by Esc.
class SetupWindowsAlone final : public SetupView {
public:
    void showRaceParms(RaceParmsForm&) override {}
    void raceParmsChanged() override {}
    void closeRaceParms() override {}
    void showCategoryForm(CategoryForm&) override {}
    void categoryFormChanged() override {}
};

// One for every test: it keeps nothing.
inline ParallelForms& parallelFormsAlone() {
    static ParallelFormsAlone forms;
    return forms;
}
inline LayoutView& layoutFormAlone() {
    static LayoutFormAlone form;
    return form;
}
inline SetupView& setupWindowsAlone() {
    static SetupWindowsAlone windows;
    return windows;
}

}  // namespace vexal::test
