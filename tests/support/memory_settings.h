#pragma once
// The settings store of a test: a map, empty at the start.

#include <map>
#include <string>
#include <utility>

#include "common/settings_store.h"

namespace vexal::test {

class MemorySettings : public SettingsStore {
public:
    std::map<std::pair<std::string, std::string>, std::string> values;

    std::string getSetting(const std::string& section, const std::string& key,
                           const std::string& defaultValue = {}) const override {
        auto it = values.find({section, key});
        return it == values.end() ? defaultValue : it->second;
    }
    void saveSetting(const std::string& section, const std::string& key, const std::string& value) override {
        values[{section, key}] = value;
    }
};

}  // namespace vexal::test
