/*
 * Asks the operator how a device is connected and returns the answer as text the settings can
 * hold. ChooseLink settles serial or TCP; its serial side goes through ChooseComPort, which offers
 * the scanned ports plus an entry for a typed path. Typed paths are turned into port names by
 * portForDevicePath. An empty string means that nothing was chosen, all the way up through these
 * calls.
 */
#include "devices/link_choice.h"

#include "common/text_routines.h"
#include "common/texts.h"

namespace vexal {

std::string networkPrefix(const std::string& pcAddress) {
    const auto dot = pcAddress.rfind('.');
    if (dot == std::string::npos) return {};
    return pcAddress.substr(0, dot + 1);
}

bool deviceAddressAllowed(const std::string& address, const std::string& pcAddress) {
    const std::string prefix = networkPrefix(pcAddress);
    // The prefix alone, such as "192.168.1.", is refused here. With an empty prefix this refuses
    // just the empty address, and the next test passes for any text.
    if (address.size() <= prefix.size()) return false;
    if (address.compare(0, prefix.size(), prefix) != 0) return false;
    return address != pcAddress;
}

LinkChoice::LinkChoice(Boxes& boxes, PortScanner& ports, NetworkInfo& network, RaceHeaderStore& header)
    : boxes_(boxes), ports_(ports), network_(network), header_(header) {}

std::vector<std::string> LinkChoice::scan() {
    // The empty first element makes the ports count from 1, so a list of size 1 means that no port
    // was found.
    std::vector<std::string> list{std::string()};
    for (auto& name : ports_.scanPorts()) list.push_back(std::move(name));
    return list;
}

bool LinkChoice::ListComPorts(std::vector<std::string>& portList) {
    portList = scan();
    if (portList.size() > 1) return true;
    boxes_.ButtonBox(text(devicetext::NoCommPorts), text(textid::QueryTitle), text(textid::Okay));
    return false;
}

std::string LinkChoice::ChooseComPort(const std::string& deviceName) {
    std::vector<std::string> list = scan();
    std::string prompt = text(devicetext::SelectCommPort);
    if (!deviceName.empty()) prompt += "\r\n" + deviceName;
    // The list box counts its entries from the first port on; each shows
    // the device its name opens.
    std::vector<std::string> choices;
    for (std::size_t i = 1; i < list.size(); ++i) choices.push_back(ports_.describePort(list[i]));
    // A device the system does not list is reached by its path.
    const std::string other = text(devicetext::OtherDevice);
    choices.push_back(other);
    const std::string picked = TrimStr(boxes_.PickFromList(prompt, choices, -1));
    std::string choice;
    // The bound leaves out the last entry, which is the typed path. choices[i] belongs to list[i +
    // 1]: with three ports i runs from 0 to 2, and the second line shown gives list[2].
    for (std::size_t i = 0; i + 1 < choices.size() && choice.empty(); ++i)
        if (!picked.empty() && TrimStr(choices[i]) == picked) choice = list[i + 1];
    if (choice.empty() && !picked.empty()) {
        if (picked == TrimStr(other))
            choice = askDevicePath();
        else if (isDevicePath(picked))
            choice = portForDevicePath(picked);
        else
            // An entry that is not one of the lines read is taken by its name.
            choice = picked.substr(0, picked.find(' '));
    }
    // Reached with an empty choice after a cancelled list, and also after a path that was left
    // blank or refused.
    if (choice.empty()) header_.reloadRaceHdr();
    if (!choice.empty()) ports_.keepPort(choice);
    return choice;
}

std::string LinkChoice::describePort(const std::string& comName) {
    const std::string name = TrimStr(comName);
    std::string line = ports_.describePort(name);
    // A device the operator typed the path of is not in the last scan.
    if (TrimStr(line) == name) {
        const std::string device = TrimStr(ports_.deviceOf(name));
        if (!device.empty() && device != name) line = name + "  " + device;
    }
    return line;
}

std::string settingsAsGiven(PortScanner& ports, const std::string& settings) {
    const std::size_t colon = settings.find(':');
    if (colon == std::string::npos) return settings;
    // Only the part before the first colon is exchanged; the colon and the settings after it are
    // kept unchanged. Text without a colon comes back as it is.
    return portAsGiven(ports, settings.substr(0, colon)) + settings.substr(colon);
}

bool LinkChoice::isDevicePath(const std::string& text) {
    const std::string t = TrimStr(text);
    // A colon at index 1 marks a drive letter, as in "C:". In "COM3:" it is at index 4, so a port
    // name is not taken for a path.
    return !t.empty() && (t[0] == '/' || t[0] == '\\' || t.find(':') == 1);
}

std::string LinkChoice::portForDevicePath(const std::string& path) {
    const std::string device = TrimStr(path);
    std::string why;
    const std::string name = ports_.nameForDevice(device, why);
    if (name.empty()) {
        boxes_.ShowMsg(0, fillPlaceholders(text(devicetext::DeviceRefused), {{"XfffX", device}}) + "\r\n" + why);
    }
    return name;
}

std::string LinkChoice::askDevicePath() {
    std::string path;
    if (boxes_.InputQuery(text(devicetext::TypeDevicePath), "/dev/", 1.0, 255, 0, path, text(textid::QueryTitle),
                          text(textid::Okay)) == 0)
        return {};
    // A blank entry counts as cancelled and ends here, before portForDevicePath could show a
    // refusal.
    if (TrimStr(path).empty()) return {};
    return portForDevicePath(path);
}

std::string LinkChoice::ChooseLink(const std::string& deviceName, std::string& comPort, std::string& ipAddress,
                                   std::string& tcpPort, int ask) {
    bool tcp = false;
    if (ask != 0) {
        const int answer =
            boxes_.ButtonBox(text(devicetext::SelectProtocol), text(textid::QueryTitle), "TCPIP", "RS232");
        if (answer == 0) return {};
        // Buttons are numbered from 1 in the order given, so 1 is TCPIP and 2 is RS232; 0 has
        // already left as no choice.
        tcp = answer == 1;
    }
    if (!tcp) {
        comPort = ChooseComPort(deviceName);
        // Cleared so that the serial choice leaves no TCP port behind; this happens before the
        // check for a cancelled port.
        tcpPort.clear();
        if (comPort.empty()) {
            boxes_.ShowMsg(MsgChooseComPort);
            return {};
        }
        return "RS232";
    }

    const std::string pcAddress = network_.localAddress();
    const std::string prefix = networkPrefix(pcAddress);
    // The questions work on copies. ipAddress, tcpPort and comPort are written only at the end, so
    // a cancelled or refused answer leaves the caller's values as they were.
    std::string address = prefix;
    std::string port = tcpPort;
    bool linked = boxes_.InputQuery(text(devicetext::EnterIpAddress), prefix, 2.0, 15, 0, address,
                                    text(textid::QueryTitle), text(textid::Okay)) != 0;
    address = TrimStr(address);
    if (linked && !deviceAddressAllowed(address, pcAddress)) {
        boxes_.ShowMsg(0,
                       fillPlaceholders(text(devicetext::IpAddressRefused), {{"XpppX", prefix}, {"XaaaX", pcAddress}}));
        linked = false;
    }
    if (linked) {
        linked = boxes_.InputQuery(text(devicetext::EnterIpPort), tcpPort, 4.0, 5, 0, port, text(textid::QueryTitle),
                                   text(textid::Okay)) != 0;
        port = TrimStr(port);
        // A port of no digits is no port: the device could not be reached.
        if (linked && port.empty()) linked = false;
    }
    // A cancelled question, a refused address and an empty port all end here. After a refused
    // address the operator therefore sees this message as the second one.
    if (!linked) {
        boxes_.ShowMsg(MsgIpAddressAndPort);
        return {};
    }
    ipAddress = address;
    tcpPort = port;
    comPort.clear();
    return "TCPIP";
}

}  // namespace vexal
