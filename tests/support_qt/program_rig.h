#pragma once
// The program built as main() builds it, over the Qt ports and scripted
// outside services, in a temporary home: what the window tests that go
// through the whole program share. Only test programs that link the
// program's wiring include it.

#include <memory>

#include "app/program.h"
#include "platform/qt_clock.h"
#include "platform/qt_ui_port.h"
#include "shell/shell_fixture.h"
#include "support/memory_settings.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"

namespace vexal::test {

struct ProgramRig {
    // The test program's one QApplication, made before any port.
    explicit ProgramRig(const char* testProgram) : qt(testQtApp(testProgram)) {}

    QApplication& qt;
    TempDir dir;
    MemorySettings settings;
    QtUiPort ui;
    QtClock clock;
    ScriptedHttp http;
    RecordingShell shell;
    std::unique_ptr<Program> program;

    // The language chosen, so start-up asks none.
    void chooseLanguage() {
        settings.saveSetting("Settings", "Languages", "0");
        settings.saveSetting("Settings", "Language", "0");
    }
    // The program's and the operator's folders inside the temporary home.
    AppEnvironment environment() const {
        AppEnvironment env;
        env.programFolder = (dir.path() / "bin").string();
        env.documentsFolder = (dir.path() / "Documents").string();
        env.platformName = "Test OS 1.0";
        return env;
    }
    Program& build() {
        program = std::make_unique<Program>(ProgramPorts{ui, settings, clock, http, shell, environment()});
        return *program;
    }
};

}  // namespace vexal::test
