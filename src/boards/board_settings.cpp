#include "boards/board_settings.h"

#include <charconv>
#include <cstdlib>

#include "common/settings_store.h"
#include "common/text_routines.h"
#include "racefiles/race_settings.h"

namespace vexal {

namespace {

void clearToNoBoard(BoardCfg& b) {
    b.Model = "NONE ";
    b.Width = 0;
    for (auto& c : b.Codes) c.clear();
    b.Template.clear();
    b.Settings.clear();
    b.ComPort.clear();
    b.Option = "NO";
}

void setDefaults(BoardCfg& b, const std::string& baud) {
    b.Model = "NONE ";
    b.Baud = baud;
    b.Link.clear();
    b.IpAddress.clear();
    b.IpPort.clear();
    b.Parity = "N";
    b.DataBits = "8";
    b.StopBits = "1";
    b.ComPort = "COM2";
    b.Settings = joinSerialSettings(b.ComPort, b.Baud, b.Parity, b.DataBits, b.StopBits);
    b.Option = "NO";
    b.Width = 0;
    b.Template.clear();
    b.Codes = {};
    b.CourseBoards = 0;
    b.BoardAddr = {};
}

}  // namespace

bool boardInUse(const BoardCfg& board) {
    const std::string model = TrimStr(board.Model);
    return !model.empty() && model != "NONE";
}

std::string displayNumberText(double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

void BoardSettings::SetDeviceDefaults(SettingsStore& store) {
    setDefaults(DspBoard, "2400 ");
    BoardsOn = 0;
    setDefaults(MtxBoard, "9600 ");

    DspDelay = LeadingNumber(store.getSetting("Settings", "DisplayDelay", "15.0"));
    DspIncrement = LeadingNumber(store.getSetting("Settings", "DisplayIncrement", "0.1"));
    DspRun1andRun2 = store.getSetting("Settings", "DisplayRun1andRun2", "N");
    DspBestOf = store.getSetting("Settings", "DisplayBestOf", "N");
    if (DspRun1andRun2 == "Y") DspBestOf = "N";

    store.saveSetting("Settings", "DisplayDelay", displayNumberText(DspDelay));
    store.saveSetting("Settings", "DisplayIncrement", displayNumberText(DspIncrement));
    store.saveSetting("Settings", "DisplayRun1andRun2", DspRun1andRun2);
    store.saveSetting("Settings", "DisplayBestOf", DspBestOf);
}

void BoardSettings::ClearDisplay1(const std::function<void()>& saveRaceHdr) {
    clearToNoBoard(DspBoard);
    if (saveRaceHdr) saveRaceHdr();
}

void BoardSettings::ClearDisplay2(const std::function<void()>& saveRaceHdr) {
    clearToNoBoard(MtxBoard);
    if (saveRaceHdr) saveRaceHdr();
}

}  // namespace vexal
