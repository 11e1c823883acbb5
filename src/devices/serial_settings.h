#pragma once
// The serial settings text of a port: name, ":", then speed, parity, data
// bits and stop bits separated by commas ("COM1: 9600,N,8,1"); further
// fields (",DS0,CS0,CD0,RB8992") are read but not used. Blanks around any
// field are ignored and every field is taken in upper case.

#include <optional>
#include <string>
#include <string_view>

namespace vexal {

struct SerialSettings {
    std::string port;    // "COM3"
    int portNumber = 0;  // 3
    int baud = 0;
    char parity = 'N';  // N, E, O, M or S
    int dataBits = 8;
    std::string stopBits = "1";  // "1", "1.5" or "2"

    bool operator==(const SerialSettings&) const = default;
};

enum class SerialSettingsError {
    None,
    Empty,    // no settings at all
    Unknown,  // not a settings text, or a value no port takes
};

struct ParsedSerialSettings {
    std::optional<SerialSettings> settings;
    SerialSettingsError error = SerialSettingsError::None;
};

ParsedSerialSettings parseSerialSettings(std::string_view text);

// Whether two settings texts open the same port in the same way. Texts are
// compared by what they set, so "COM1: 9600 ,N,8,1" and "com1:9600,n,8,1"
// agree; texts that do not parse are compared trimmed and in upper case.
bool sameSerialSettings(std::string_view a, std::string_view b);

// Whether two settings texts name the same port (trimmed, upper case).
bool samePort(std::string_view a, std::string_view b);

}  // namespace vexal
