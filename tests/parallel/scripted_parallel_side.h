#pragma once
// The program around the parallel races, scripted by each test: what a test
// leaves unscripted shows nothing, and a race copy, a timer configuration or
// a layout file is refused, as an operator who cancels them.

#include <functional>
#include <optional>
#include <string>

#include "parallel/parallel_races.h"

namespace vexal::test {

class ScriptedParallelSide final : public ParallelHooks, public ParallelForms {
public:
    std::function<void(int cat, const std::string& raceName)> categoryEntry;
    std::function<void(int cat)> categoryParms;
    std::function<void()> categoryBibs;
    std::function<void()> refresh;
    std::function<void()> focus;
    std::function<bool()> copy;
    std::function<bool()> timerConfig;
    std::function<std::optional<std::string>(const std::string& title)> layoutFile;

    void showCategoryEntry(int cat, const std::string& raceName) override {
        if (categoryEntry) categoryEntry(cat, raceName);
    }
    void askCategoryParms(int cat) override {
        if (categoryParms) categoryParms(cat);
    }
    void viewCategoryBibs() override {
        if (categoryBibs) categoryBibs();
    }
    bool configTimer() override { return timerConfig && timerConfig(); }
    void refreshMenuState() override {
        if (refresh) refresh();
    }
    void focusMainWindow() override {
        if (focus) focus();
    }
    bool copyRace() override { return copy && copy(); }
    std::optional<std::string> chooseLayoutFile(const std::string& title) override {
        return layoutFile ? layoutFile(title) : std::nullopt;
    }
};

}  // namespace vexal::test
