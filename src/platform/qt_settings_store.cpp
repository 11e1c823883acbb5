#include "qt_settings_store.h"

namespace vexal {

namespace {
QString keyOf(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + "/" + QString::fromStdString(key);
}
}  // namespace

QtSettingsStore::QtSettingsStore(const QString& title) : settings_(title, title) {}

std::string QtSettingsStore::getSetting(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) const {
    QVariant v = settings_.value(keyOf(section, key));
    if (!v.isValid()) return defaultValue;
    return v.toString().toStdString();
}

void QtSettingsStore::saveSetting(const std::string& section, const std::string& key, const std::string& value) {
    settings_.setValue(keyOf(section, key), QString::fromStdString(value));
    settings_.sync();
}

}  // namespace vexal
