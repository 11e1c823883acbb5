#pragma once
// The program's side of the board menus as the tests script it. Each answer
// is what a test sets in `on`; unset, it is what the program does without
// its windows: no port is chosen, the unlisted board's forms are cancelled,
// and the port check, the frame caption, the board test and leaving the
// menu are only noted.
//
// The race header is kept on the race's file; every save and reload must
// succeed.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "boards/board_setup.h"
#include "racefiles/race_file.h"
#include "racefiles/race_header_store.h"

namespace vexal::test {

struct ScriptedBoardHooks : BoardSetupHooks {
    struct Answers {
        std::function<std::string(const std::string&)> chooseComPort = [](const std::string&) { return std::string(); };
        std::function<void()> checkPortConflicts = [] {};
        std::function<void(const std::string&)> setFrameCaption = [](const std::string&) {};
        std::function<bool(int)> otherBoardSerial = [](int) { return false; };
        std::function<void(int)> otherBoardTemplate = [](int) {};
        std::function<void(int, bool)> testBoard = [](int, bool) {};
        std::function<void()> leaveMenu = [] {};
    } on;
    int portChecks = 0;

    std::string chooseComPort(const std::string& deviceName) override { return on.chooseComPort(deviceName); }
    void checkPortConflicts() override {
        ++portChecks;
        on.checkPortConflicts();
    }
    void setFrameCaption(const std::string& caption) override { on.setFrameCaption(caption); }
    bool otherBoardSerial(int board) override { return on.otherBoardSerial(board); }
    void otherBoardTemplate(int board) override { on.otherBoardTemplate(board); }
    void testBoard(int board, bool fromChoiceForm) override { on.testBoard(board, fromChoiceForm); }
    void leaveMenu() override { on.leaveMenu(); }
};

struct CheckedRaceHeader : RaceHeaderStore {
    explicit CheckedRaceHeader(RaceSettings& race) : race(race) {}
    bool saveRaceHdr() override {
        ++saves;
        const bool ok = SaveRaceHdr(race, Course::Blue).ok();
        EXPECT_TRUE(ok);
        return ok;
    }
    void reloadRaceHdr() override {
        ++reloads;
        EXPECT_TRUE(LoadRaceHdr(race, 0, Course::Blue, 0).ok());
    }
    RaceSettings& race;
    int saves = 0;
    int reloads = 0;
};

// The header of a race that has no file in the test: saving and reading it
// back change nothing on disk, as for the program with no race open; each is
// counted, and a reload runs what the test set.
struct ScriptedRaceHeader : RaceHeaderStore {
    bool saveRaceHdr() override {
        ++saves;
        return true;
    }
    void reloadRaceHdr() override {
        ++reloads;
        onReload();
    }
    std::function<void()> onReload = [] {};
    int saves = 0;
    int reloads = 0;
};

}  // namespace vexal::test
