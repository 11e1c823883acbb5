#pragma once
// What the core asks of the program's windows: the splash, the main window
// with its status bars, the main menu and the mode switch between menu and
// timing. The Qt main window implements it; tests record the calls.

#include <string>
#include <vector>

#include "shell/menu_steps.h"

namespace vexal {

// What the splash window shows.
struct SplashInfo {
    std::string productName;  // the program's title
    std::string company;      // the maker
    std::string platform;     // the operating system the program runs on
    std::string version;      // "Version 2.2.13"
    std::string description;  // the product's one-line description
};

class ShellView {
public:
    virtual ~ShellView() = default;

    virtual void showSplash(const SplashInfo& info) = 0;
    // A fixed pause while the splash is up; runs no events.
    virtual void pauseMs(int ms) = 0;
    // Loads and shows the main window: captions, status bars, size and
    // place; unloads the splash and loads the main menu.
    virtual void showMainWindow() = 0;

    virtual void applyMenuState(const MenuSteps& steps) = 0;
    virtual void setMainCaption(const std::string& caption) = 0;

    virtual void loadMainMenu() = 0;
    virtual void unloadMainMenu() = 0;
    // The function-key bars of menu mode and the timing-key bars of timing mode.
    virtual void showMenuBars(bool visible) = 0;
    virtual void showTimingBars(bool visible) = 0;
    virtual void focusMainWindow() = 0;
    // Takes down the choice panel standing in the main window, if one is up.
    virtual void closePanel() = 0;
    // Asks the main window to close; its closing questions decide (App::QueryUnload).
    virtual void closeMainWindow() = 0;
    // The main menu's plan list (one line each), shown while the operator
    // confirms a plan such as run 2's start order, and hidden again.
    virtual void showPlanList(const std::vector<std::string>& lines) = 0;
    virtual void hidePlanList() = 0;
};

}  // namespace vexal
