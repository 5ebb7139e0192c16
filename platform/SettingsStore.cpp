#include "platform/SettingsStore.h"

#include <stdexcept>

namespace kalvo::platform {

QSettingsStore::QSettingsStore(const QString& organization, const QString& application)
    : settings_(QSettings::NativeFormat, QSettings::UserScope, organization, application) {}

QVariant QSettingsStore::Value(const QString& key) const {
    // Another program of the same user may have changed the file since it was last read.
    settings_.sync();
    return settings_.value(key);
}

void QSettingsStore::SetValue(const QString& key, const QVariant& value) {
    settings_.setValue(key, value);
    settings_.sync();
    // Once a file with garbage in it was read, QSettings reports FormatError for good, even after
    // it has written the file anew; so a write counts as failed when it reports AccessError or
    // its value cannot be read back from the file.
    const QSettings written(settings_.fileName(), QSettings::IniFormat);
    if (settings_.status() == QSettings::AccessError ||
        written.value(key).toString() != value.toString()) {
        throw std::runtime_error(QStringLiteral("Cannot write the settings file %1")
                                     .arg(settings_.fileName())
                                     .toStdString());
    }
}

QVariant MemorySettingsStore::Value(const QString& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? QVariant() : found->second;
}

}  // namespace kalvo::platform
