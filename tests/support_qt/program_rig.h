#pragma once
// The program built as main() builds it, over the Qt ports and scripted
// outside services, in a temporary home: what the window tests that go
// through the whole program share. Only test programs that link the
// program's wiring include it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "app/program.h"
#include "platform/cups_printer.h"
#include "platform/qt_clock.h"
#include "platform/qt_ui_port.h"
#include "platform/sound_player.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "shell/shell_fixture.h"
#include "support/memory_settings.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"

namespace vexal::test {

// The program's own link, with the line errors of a serial port that a test
// cannot make on a virtual serial pair given by the test.
class TappedLink : public Link {
public:
    explicit TappedLink(std::unique_ptr<Link> link) : link_(std::move(link)) {}
    // The port sees this line error (a LineEvent code) next time it is asked.
    int lineError = LineEvent::None;

    bool openSerial(const SerialSettings& settings) override { return link_->openSerial(settings); }
    void connectTcp(const std::string& host, int port) override { link_->connectTcp(host, port); }
    LinkState state() const override { return link_->state(); }
    bool write(std::string_view bytes) override { return link_->write(bytes); }
    std::string read() override { return link_->read(); }
    bool waitForBytes(int timeoutMs) override { return link_->waitForBytes(timeoutMs); }
    void close() override { link_->close(); }
    std::string errorText() const override { return link_->errorText(); }
    std::string deviceName() const override { return link_->deviceName(); }
    int takeLineError() override {
        const int real = link_->takeLineError();
        return real != LineEvent::None ? real : std::exchange(lineError, LineEvent::None);
    }

private:
    std::unique_ptr<Link> link_;
};

class TappedLinks : public LinkMaker {
public:
    std::unique_ptr<Link> serialLink(const SerialPortMap& ports) override {
        return std::make_unique<TappedLink>(qt_.serialLink(ports));
    }
    std::unique_ptr<Link> tcpLink() override { return qt_.tcpLink(); }
    std::unique_ptr<Link> liveLink() override { return qt_.liveLink(); }

private:
    QtLinkMaker qt_;
};

struct ProgramRig {
    // The test program's one QApplication, made before any port.
    explicit ProgramRig(const char* testProgram) : qt(testQtApp(testProgram)) {}

    QApplication& qt;
    TempDir dir;
    MemorySettings settings;
    SoundPlayer sound;
    QtUiPort ui{sound};
    QtClock clock;
    ScriptedHttp http;
    RecordingShell shell;
    TappedLinks links;
    // The PC's printers: those CUPS lists, as the program's, unless a test
    // gives its own before build().
    CupsPrinter cups;
    Printer* printers = &cups;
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
        program =
            std::make_unique<Program>(ProgramPorts{ui, settings, clock, http, shell, environment(), links, *printers});
        return *program;
    }
    // The open race becomes one live category (codex XY7100) whose bibs 101
    // and 102, counted from 100, are its racers 1 and 2: saved, with an empty
    // racer file. Racers are written with liveRacer.
    void openLiveCategory(int curRun) {
        RaceSettings& s = program->app.race;
        s.RaceFilePath = dir.file("race.cfg");
        s.LiveLinkOn = true;
        s.LivePcAddress = "127.0.0.1";
        s.NumCats = 1;
        s.CurRun = static_cast<std::int16_t>(curRun);
        s.Cats.assign(2, CategorySettings{});
        CategorySettings& c = s.cat(1);
        c.CatCodex = "XY7100";
        c.CatBibPad = 100;
        c.CatBibList = "101-102";
        c.CatRacers = 2;
        s.CurCat[0] = 1;
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        ASSERT_TRUE(RacerFile::open(racerFilePath(s.RaceFilePath), 1, true).ok());
    }
    // Racer k (1 or 2) of that category, bib 100 + k, starting k-th in run 1:
    // his record with the times as stored.
    static RacerRec liveRacer(int k, const std::string& name, const char* e1Sec, const char* total) {
        RacerRec r;
        r.Bib = " " + std::to_string(100 + k);
        r.Start1 = "  " + std::to_string(k);
        r.Cat = "  1";
        r.Name = name;
        r.Name.resize(30, ' ');
        r.E1Sec = e1Sec;
        r.Total = total;
        return r;
    }

    // The timer's serial port as the program holds it.
    TappedLink& timerPort() { return static_cast<TappedLink&>(*program->app.links.TComm); }
};

}  // namespace vexal::test
