/*
 * Edits the serial settings of the timer or of one of the two boards on working copies. Load
 * copies the device's values into Cur and finds each one in its list, select and leaveList carry
 * the operator's picks back into Cur, and typePort adds a port the lists did not offer. Okay alone
 * writes to the race settings, so leaving the form any other way changes nothing there.
 * ComSettingsDevice picks the target in both Load and Okay and must not change in between.
 */
#include "devices/serial_form.h"

#include <algorithm>

#include "common/text_routines.h"
#include "boards/board_settings.h"
#include "common/texts.h"
#include "devices/link_choice.h"
#include "devices/serial_settings.h"

namespace vexal {

namespace {

std::string upperField(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Lets the padded list entry "  9600" match a stored "9600".
std::string withoutBlanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

ComSettingsForm::ComSettingsForm(RaceSettings& race, LinkChoice& links, const Texts& texts)
    : race_(race), links_(links), texts_(texts) {}

const std::vector<std::string>& ComSettingsForm::speedItems() {
    static const std::vector<std::string> items = {"   110", "   300", "   600", "  1200", "  2400", "  4800",
                                                   "  9600", " 14400", " 28800", " 38400", " 57600", "115200"};
    return items;
}

// Pointers into the race settings, in the order of the List enum, because Load and Okay walk them
// by that index. A device name other than DISPLAY or MATRIX, in whatever case, means the timer.
std::array<std::string*, ComSettingsForm::ListCount> ComSettingsForm::fields() {
    const std::string dev = upperField(ComSettingsDevice);
    if (dev == "DISPLAY" || dev == "MATRIX") {
        BoardCfg& b = dev == "DISPLAY" ? race_.DspBoard : race_.MtxBoard;
        return {&b.ComPort, &b.Baud, &b.Parity, &b.DataBits, &b.StopBits};
    }
    return {&race_.TimerComPort, &race_.TimerBaud, &race_.TimerParity, &race_.TimerDataBits, &race_.TimerStopBits};
}

std::string* ComSettingsForm::joinedField() {
    const std::string dev = upperField(ComSettingsDevice);
    if (dev == "DISPLAY") return &race_.DspBoard.Settings;
    if (dev == "MATRIX") return &race_.MtxBoard.Settings;
    return &race_.TimerCommSettings;
}

bool ComSettingsForm::Load() {
    caption = replacePlaceholder(texts_.ResText(devicetext::CommSettingsFor), "XdddX", ComSettingsDevice);
    ComSettingsOk = false;
    const auto f = fields();
    for (int k = 0; k < ListCount; ++k) Cur[k] = *f[k];

    std::vector<std::string> ports;
    if (!links_.ListComPorts(ports)) return false;
    // The first entry is not offered as a port; this needs a successful ListComPorts to leave at
    // least one entry in the vector.
    portNames.assign(ports.begin() + 1, ports.end());
    items[Port].clear();
    // items[Port] holds the lines shown and portNames the plain names. Both must keep the same
    // order and length, as one index serves both.
    for (const auto& name : portNames) items[Port].push_back(links_.describePort(name));
    const std::string dev = upperField(ComSettingsDevice);
    if (dev == "DISPLAY" || dev == "MATRIX") {
        // The port a new race gives a board that is not set up is no choice
        // of the operator's; on the timer's port it would be taken for the
        // board unseen.
        const BoardCfg& board = dev == "DISPLAY" ? race_.DspBoard : race_.MtxBoard;
        if (!boardInUse(board) && TrimStr(race_.TimerLink) == "RS232" && samePort(Cur[Port], race_.TimerComPort))
            Cur[Port].clear();
    }
    items[Speed] = speedItems();
    items[Parity] = {"E", "M", "N", "O", "S"};
    items[DataBits] = {"7", "8"};
    items[StopBits] = {"1", "2"};
    // A value that matches no entry leaves the selection at -1 but stays in Cur, so Okay writes it
    // back unless the operator leaves that list.
    for (int k = 0; k < ListCount; ++k) {
        selected[k] = -1;
        const std::string want = withoutBlanks(Cur[k]);
        if (want.empty()) continue;
        const std::vector<std::string>& values = k == Port ? portNames : items[k];
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (withoutBlanks(values[i]) == want) {
                selected[k] = static_cast<int>(i);
                break;
            }
        }
    }
    return true;
}

void ComSettingsForm::select(int list, int index) {
    if (list < 0 || list >= ListCount) return;
    // An index outside the list counts as no selection, which keeps the lookup in leaveList within
    // bounds.
    selected[list] = index >= 0 && index < static_cast<int>(items[list].size()) ? index : -1;
}

void ComSettingsForm::leaveList(int list) {
    if (list < 0 || list >= ListCount) return;
    const int i = selected[list];
    const std::vector<std::string>& values = list == Port ? portNames : items[list];
    // The port is taken from portNames, not from the descriptive line shown. Leaving a list with
    // nothing selected empties the value.
    Cur[list] = i >= 0 ? values[static_cast<std::size_t>(i)] : std::string();
}

bool ComSettingsForm::typePort(const std::string& text) {
    const std::string typed = TrimStr(text);
    if (typed.empty()) return false;
    // A typed "com 3" is looked up as "COM3"; a device path is instead replaced by the name the
    // link choice gives it.
    std::string name = upperField(withoutBlanks(typed));
    if (LinkChoice::isDevicePath(typed)) {
        name = links_.portForDevicePath(typed);
        if (name.empty()) return false;
    }
    auto at = std::find(portNames.begin(), portNames.end(), name);
    if (at == portNames.end()) {
        // Only a device by its path joins the list; an unknown name does not.
        if (!LinkChoice::isDevicePath(typed)) return false;
        // Both lists grow together to stay in step. The insertion can move the vector's storage,
        // so the iterator is taken anew afterwards.
        portNames.push_back(name);
        items[Port].push_back(name + "  " + typed);
        at = portNames.end() - 1;
    }
    selected[Port] = static_cast<int>(at - portNames.begin());
    Cur[Port] = name;
    return true;
}

void ComSettingsForm::Okay() {
    ComSettingsOk = true;
    const auto f = fields();
    // Trimming removes the list's padding from the speed. The joined text is built from the fields
    // after this loop, so it has to come second.
    for (int k = 0; k < ListCount; ++k) *f[k] = TrimStr(Cur[k]);
    *joinedField() = joinSerialSettings(*f[Port], *f[Speed], *f[Parity], *f[DataBits], *f[StopBits]);
}

}  // namespace vexal
