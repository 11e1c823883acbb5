#pragma once
// An App over scripted ports on a temporary folder, with a view that records
// what the windows were asked to do.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reports/scripted_printer.h"
#include "shell/app.h"
#include "shell/headless_timing.h"
#include "shell/scripted_services.h"
#include "support/memory_settings.h"
#include "support/menu_steps_text.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {

// Answers every GET with a scripted reply and records the requests.
class ScriptedHttp : public HttpClient {
public:
    HttpReply reply;
    std::vector<std::string> urls;
    std::vector<Headers> headers;
    std::vector<int> timeouts;
    HttpReply get(const std::string& url, const Headers& h, int timeoutMs) override {
        urls.push_back(url);
        headers.push_back(h);
        timeouts.push_back(timeoutMs);
        return reply;
    }
};

class RecordingShell : public Shell {
public:
    std::vector<std::string> opened;
    bool accept = true;
    bool openUrl(const std::string& url) override {
        opened.push_back(url);
        return accept;
    }
    bool openFile(const std::string& path) override {
        opened.push_back(path);
        return accept;
    }
};

// Records each call as a word ("splash", "main-window", "steps:1100000001" ...).
class RecordingView : public ShellView {
public:
    std::vector<std::string> calls;
    SplashInfo splash;
    MenuSteps steps;
    std::string caption;
    std::function<bool()> onClose;  // the main window's closing questions
    bool closed = false;
    // The run-2 plans shown on the main menu, and how often one was taken down.
    std::vector<std::vector<std::string>> plans;
    int plansHidden = 0;

    void showSplash(const SplashInfo& info) override {
        splash = info;
        calls.push_back("splash");
    }
    void pauseMs(int ms) override { calls.push_back("pause:" + std::to_string(ms)); }
    void showMainWindow() override { calls.push_back("main-window"); }
    void applyMenuState(const MenuSteps& s) override {
        steps = s;
        calls.push_back("steps:" + menuStepsText(s));
    }
    void setMainCaption(const std::string& c) override {
        caption = c;
        calls.push_back("caption");
    }
    void loadMainMenu() override { calls.push_back("load-menu"); }
    void unloadMainMenu() override { calls.push_back("unload-menu"); }
    void showMenuBars(bool v) override { calls.push_back(v ? "menu-bars" : "no-menu-bars"); }
    void showTimingBars(bool v) override { calls.push_back(v ? "timing-bars" : "no-timing-bars"); }
    void focusMainWindow() override { calls.push_back("focus"); }
    void closePanel() override { calls.push_back("close-panel"); }
    void showPlanList(const std::vector<std::string>& lines) override {
        plans.push_back(lines);
        calls.push_back("plan");
    }
    void hidePlanList() override {
        ++plansHidden;
        calls.push_back("no-plan");
    }
    void closeMainWindow() override {
        calls.push_back("close");
        if (onClose) closed = onClose();
    }
    bool called(const std::string& word) const {
        for (const auto& c : calls)
            if (c == word) return true;
        return false;
    }
    int indexOf(const std::string& word) const {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == word) return static_cast<int>(i);
        return -1;
    }
};

struct ShellFixture {
    TempDir dir;
    ScriptedUi ui;
    MemorySettings settings;
    ScriptedClock clock;
    ScriptedHttp http;
    RecordingShell shell;
    RecordingView view;
    ScriptedServices services;
    // The PC's printers: none until a test lists some.
    ScriptedPrinter printers;
    // The timing workflow's surroundings without windows.
    HeadlessTimingScreen screen;
    MovingPause<ScriptedClock> pause{clock};
    std::unique_ptr<App> app;

    ShellFixture() { rebuild(); }
    // A fresh App over the same ports and settings (a second start).
    void rebuild() {
        AppEnvironment env;
        env.programFolder = (dir.path() / "bin").string();
        env.documentsFolder = (dir.path() / "Documents").string();
        env.platformName = "Test OS 1.0";
        app = std::make_unique<App>(ui, settings, clock, clock, http, shell, printers, services, view, env);
        screen.boxes = &app->boxes;
        view.onClose = [this] { return app->QueryUnload(); };
    }
    // Settings of a language already chosen, so start-up asks nothing.
    void englishChosen() {
        settings.saveSetting("Settings", "Languages", "0");
        settings.saveSetting("Settings", "Language", "0");
    }
    std::vector<ShownBox> boxesWith(const std::string& text) const {
        std::vector<ShownBox> out;
        for (const auto& b : ui.shown)
            if (b.text.find(text) != std::string::npos) out.push_back(b);
        return out;
    }
};

}  // namespace vexal::test
