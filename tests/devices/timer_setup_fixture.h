#pragma once
// The timer set-up as its core tests build it: a race file in a temporary
// folder, scripted links, a scripted port list and network address, and the
// TimerSetup holding every form of the set-up over them.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "devices/timer_choice.h"
#include "racefiles/race_file.h"
#include "scripted_devices.h"
#include "scripted_setup_hooks.h"
#include "support/memory_settings.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {

// The serial ports the PC lists: none until a test names some.
struct ScriptedPorts : PortScanner {
    std::vector<std::string> ports;
    // What a name opens, as its list line shows it: the device's path, and
    // after two blanks what the system says of it. None: the name alone.
    std::map<std::string, std::string> devices;
    std::vector<std::string> kept;
    std::vector<std::string> scanPorts() override { return ports; }
    std::string describePort(const std::string& name) override {
        const auto it = devices.find(name);
        return it == devices.end() ? name : name + "  " + it->second;
    }
    void keepPort(const std::string& name) override { kept.push_back(name); }
    // Devices named by their paths: each opens under the next name from COM20
    // (a path holding "missing" does not open).
    std::map<std::string, std::string> named;
    std::string nameForDevice(const std::string& path, std::string& why) override {
        if (path.find("missing") != std::string::npos) {
            why = "No such file or directory";
            return {};
        }
        for (const auto& [name, device] : named)
            if (device == path) return name;
        const std::string name = "COM" + std::to_string(20 + named.size());
        named[name] = path;
        return name;
    }
    std::string deviceOf(const std::string& name) override {
        if (const auto it = named.find(name); it != named.end()) return it->second;
        const auto it = devices.find(name);
        return it == devices.end() ? name : it->second.substr(0, it->second.find("  "));
    }
};

// The PC's own network address: none until a test gives one.
struct ScriptedNetwork : NetworkInfo {
    std::string address;
    std::string localAddress() override { return address; }
};

class TimerSetupTest : public ::testing::Test {
protected:
    // The race file as it stands on disk.
    std::string fileBytes() { return TempDir::readFile(race.RaceFilePath); }

    // Messages shown, without sounds.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& b : ui.ofKind("button")) out.push_back(b.text);
        return out;
    }

    TempDir dir;
    ScriptedUi ui;
    MemorySettings settings;
    ScriptedClock clock;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    RaceSettings race;
    BoardSettings boards{race};
    ScriptedLink serial{clock}, socket{clock}, display{clock}, matrix{clock}, formSocket{clock};
    RecordingNotices notices;
    Devices devices{DeviceLinks{serial, socket, display, matrix}, race, boards, clock, clock, notices};
    ScriptedPorts ports;
    ScriptedNetwork network;
    // The program's side of the set-up, as each test scripts it (see
    // ScriptedSetupHooks for what it does unless a test says otherwise).
    ScriptedSetupHooks hooks{race, boxes};
    std::vector<int>& boardMenus = hooks.boardMenus;
    TimerSetup setup{race, boards, devices, notices, boxes, clock, ports, network, formSocket, hooks};
    // The windows of the synchronisation and of the pulse test, each calling
    // its rules as the real window does.
    ScriptedPulseWindow syncWindow, pulseWindow;

    // A receive event of the timer's port, passed on to the routine waiting
    // for lines as the synchronisation or pulse test window does.
    void timerReceive() {
        if (setup.clockSync.SyncPulseMode) setup.clockSync.ReceiveSyncPulse(syncWindow);
        if (setup.pulseTest.PulseTestMode) setup.pulseTest.TestTimerPulse(pulseWindow);
    }
};

}  // namespace vexal::test
