#pragma once
// The per-user settings store: sections ("Paths", "Settings", ...) of keyed
// text values, kept under the program's title. QSettings in the program, an
// in-memory map in tests.

#include <string>

namespace vexal {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored value, or defaultValue when the key is missing.
    virtual std::string getSetting(const std::string& section, const std::string& key,
                                   const std::string& defaultValue = {}) const = 0;
    virtual void saveSetting(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
};

}  // namespace vexal
