/*
 * Keeps the settings in one INI file through QSettings, or in a map in memory once that file is
 * refused. Whether settings_ is null decides which of the two a read or a save uses. The path is
 * checked before the file is first opened and again before each save. A refusal lasts as long as
 * the object, since nothing here opens the file again.
 */
#include "qt_settings_store.h"

#include <sys/stat.h>

#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vexal {

namespace {
// The part before the slash becomes the INI group: "Ports" and "COM3" give "Ports/COM3". The map
// uses the same joined form, so both stores find a setting under one key.
QString keyOf(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + "/" + QString::fromStdString(key);
}

// Where QSettings keeps the user's settings of an organisation and program.
std::string settingsPath(const QString& title) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) folder = QDir::homePath() + "/.config";
    return (folder + "/" + title + "/" + title + ".conf").toStdString();
}
}  // namespace

QtSettingsStore::QtSettingsStore(const QString& title, UiPort& ui)
    : ui_(ui), title_(title.toStdString()), path_(settingsPath(title)) {
    if (const std::string why = whyRefused(); !why.empty()) {
        refuse(why);
        return;
    }
    settings_ = std::make_unique<QSettings>(QString::fromStdString(path_), QSettings::IniFormat);
}

std::string QtSettingsStore::whyRefused() const {
    struct stat st {};
    // lstat looks at the name itself; stat would follow a link and report its target, and the link
    // test below could never match.
    if (::lstat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT) return "";  // made anew at the first setting saved
        return std::string("it cannot be looked at: ") + std::strerror(errno);
    }
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        // With an error code the call does not throw; an unreadable link gives an empty target,
        // which the message leaves out.
        const std::string target = std::filesystem::read_symlink(path_, ec).string();
        return "it is a symbolic link" + (target.empty() ? std::string() : " to " + target);
    }
    if (!S_ISREG(st.st_mode)) return "it is not an ordinary file";
    if (st.st_nlink > 1) return "it has a second name (a hard link) elsewhere";
    return "";
}

void QtSettingsStore::refuse(const std::string& why) {
    // What was saved through the file so far is what the program runs on.
    if (settings_) {
        // Copied before the reset, while the values can still be read. A refusal from the
        // constructor has no settings_ yet, so the map starts empty and reads give the defaults.
        for (const QString& key : settings_->allKeys())
            kept_[key.toStdString()] = settings_->value(key).toString().toStdString();
        settings_.reset();
    }
    refusal_ = why;
    ui_.showPlainMessage(title_, "The settings file " + path_ + " is not used: " + why +
                                     ". Nothing is written to it. The program goes on with the default settings "
                                     "and keeps what is changed until it ends.");
}

std::string QtSettingsStore::getSetting(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) const {
    if (!settings_) {
        const auto it = kept_.find(keyOf(section, key).toStdString());
        return it == kept_.end() ? defaultValue : it->second;
    }
    QVariant v = settings_->value(keyOf(section, key));
    // Only a missing key gives the default; one saved as empty text comes back empty.
    if (!v.isValid()) return defaultValue;
    return v.toString().toStdString();
}

void QtSettingsStore::saveSetting(const std::string& section, const std::string& key, const std::string& value) {
    // A link may have been planted since the file was read.
    if (settings_) {
        // refuse() clears settings_, so this same value then goes into the map below.
        if (const std::string why = whyRefused(); !why.empty()) refuse(why);
    }
    if (!settings_) {
        kept_[keyOf(section, key).toStdString()] = value;
        return;
    }
    settings_->setValue(keyOf(section, key), QString::fromStdString(value));
    // Written out now, so that the status below tells of this save.
    settings_->sync();
    if (settings_->status() != QSettings::NoError && !failTold_) {
        failTold_ = true;
        ui_.showPlainMessage(title_, "The settings file " + path_ +
                                         " cannot be written: the settings changed are kept until the program ends.");
    }
}

}  // namespace vexal
