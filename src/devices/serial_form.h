#pragma once
// The rules of frmComSettings: the serial port, speed, parity, data bits and
// stop bits of a device the program cannot preset (an unlisted timer or
// board), picked from five lists. Okay writes the five values and the joined
// settings text into the device's settings; Exit writes nothing.

#include <array>
#include <string>
#include <vector>

#include "racefiles/race_settings.h"

namespace vexal {

class LinkChoice;
class Texts;

namespace devicetext {
inline constexpr int CommSettingsFor = 6301;  // "Comm Settings for XdddX"
}

class ComSettingsForm {
public:
    enum List { Port = 0, Speed, Parity, DataBits, StopBits, ListCount };

    ComSettingsForm(RaceSettings& race, LinkChoice& links, const Texts& texts);

    // Which device the form edits: "Timer", "Display" or "Matrix".
    std::string ComSettingsDevice = "Timer";
    // Set by Okay; false after Load and after Exit.
    bool ComSettingsOk = false;

    // The values being edited (the speed with the list's padding until Okay).
    std::array<std::string, ListCount> Cur{};
    // What each list shows; a port's line names the device it opens.
    std::array<std::vector<std::string>, ListCount> items{};
    // The COMn name of each line of the port list.
    std::vector<std::string> portNames;
    // The selected entry of each list; -1 none.
    std::array<int, ListCount> selected{-1, -1, -1, -1, -1};
    std::string caption;

    // Fills the lists from the device's settings and the ports found. False
    // when the PC has no serial port (the operator was told): the form closes
    // without accepting. A board not in use whose port is the timer's has no
    // port of its own yet: none is picked for it.
    bool Load();
    // The operator picked entry index (-1 none) of a list.
    void select(int list, int index);
    // Leaving a list takes its selection as the current value.
    void leaveList(int list);
    // The operator typed (or browsed to) a port: a name of the list, or the
    // path of a device, listed by the system or not, which gets a COMn name
    // of its own and joins the list. True when the port list's selection
    // now holds it; a device that does not open is refused (the operator is
    // told) and the selection stays.
    bool typePort(const std::string& text);
    // Writes the values and the joined text into the device's settings.
    void Okay();
    void Exit() {}

    static const std::vector<std::string>& speedItems();

private:
    std::array<std::string*, ListCount> fields();
    std::string* joinedField();

    RaceSettings& race_;
    LinkChoice& links_;
    const Texts& texts_;
};

}  // namespace vexal
