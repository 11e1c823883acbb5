#pragma once
// The settings store over QSettings, under the program's title.
//
// The settings file is the user's own, in the user's configuration folder.
// It is written only while it is an ordinary file with no other name: a
// symbolic link or a second hard link planted at its name would have the
// store write the user's settings into whatever it leads to. Such a file is
// refused (before it is read, and again before every write), the operator is
// told which file and why, and the program goes on with the default settings,
// keeping what is changed until it ends.

#include <QSettings>
#include <QString>
#include <map>
#include <memory>
#include <string>

#include "common/settings_store.h"
#include "common/ui_port.h"

namespace vexal {

class QtSettingsStore : public SettingsStore {
public:
    // organisation and application are the program's title; ui tells the
    // operator when the settings file is refused or cannot be written.
    QtSettingsStore(const QString& title, UiPort& ui);
    std::string getSetting(const std::string& section, const std::string& key,
                           const std::string& defaultValue = {}) const override;
    void saveSetting(const std::string& section, const std::string& key, const std::string& value) override;

    // The settings file's path, and why it was refused ("" while it is used).
    const std::string& path() const { return path_; }
    const std::string& refusal() const { return refusal_; }

private:
    // Why the settings file may not be read or written ("" when it may).
    std::string whyRefused() const;
    void refuse(const std::string& why);

    UiPort& ui_;
    std::string title_, path_, refusal_;
    std::unique_ptr<QSettings> settings_;      // null once the file is refused
    std::map<std::string, std::string> kept_;  // what is changed after a refusal
    bool failTold_ = false;
};

}  // namespace vexal
