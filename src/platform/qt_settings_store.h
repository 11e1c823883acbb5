#pragma once
// The settings store over QSettings, under the program's title.

#include <QSettings>

#include "common/settings_store.h"

namespace vexal {

class QtSettingsStore : public SettingsStore {
public:
    // organisation and application are the program's title.
    explicit QtSettingsStore(const QString& title);
    std::string getSetting(const std::string& section, const std::string& key,
                           const std::string& defaultValue = {}) const override;
    void saveSetting(const std::string& section, const std::string& key, const std::string& value) override;

private:
    mutable QSettings settings_;
};

}  // namespace vexal
