/*
 * Keeps each program's update entry in a settings group "Apps/<GUID>", either in a given INI file
 * or in the platform's native settings store, and converts times to and from day counts. Every
 * operation opens its own QSettings through Open. Writes and removals are flushed by Commit, which
 * throws when the store could not be written.
 */
#include "update/UpdateCatalog.h"

#include <QSettings>
#include <cmath>
#include <stdexcept>

namespace kalvo::update {

namespace {

// 86,400,000 ms.
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;

// Values of an entry, in the order they are written.
constexpr const char* kDefaultKey = "Default";
constexpr const char* kLastCheckKey = "LastCheck";

QString GroupOf(const QString& guid) {
    return QStringLiteral("Apps/") + guid;
}

// Day 0 as a wall-clock time: the day counts carry no time zone.
QDateTime DayZero() {
    // Built in UTC so that differences from it contain no daylight-saving shifts.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
}

}  // namespace

UpdateCatalog::UpdateCatalog(QString settingsFile) : settingsFile_(std::move(settingsFile)) {}

std::unique_ptr<QSettings> UpdateCatalog::Open() const {
    // An empty file name selects the native store under fixed organization and application names.
    if (settingsFile_.isEmpty()) {
        return std::make_unique<QSettings>(QStringLiteral("HARLAN"), QStringLiteral("Omburo"));
    }
    return std::make_unique<QSettings>(settingsFile_, QSettings::IniFormat);
}

void UpdateCatalog::Commit(QSettings& settings) const {
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        throw std::runtime_error(QStringLiteral("The update catalog %1 could not be written")
                                     .arg(settings.fileName())
                                     .toStdString());
    }
}

bool UpdateCatalog::Exists(const QString& guid) const {
    const auto settings = Open();
    settings->beginGroup(GroupOf(guid));
    // An entry exists when its group holds any key, whatever the keys are.
    return !settings->childKeys().isEmpty();
}

std::optional<QString> UpdateCatalog::Program(const QString& guid) const {
    const auto settings = Open();
    settings->beginGroup(GroupOf(guid));
    // The contains test tells a missing entry apart from one whose program is an empty text.
    if (!settings->contains(QLatin1String(kDefaultKey))) {
        return std::nullopt;
    }
    return settings->value(QLatin1String(kDefaultKey)).toString();
}

std::optional<double> UpdateCatalog::LastCheck(const QString& guid) const {
    const auto settings = Open();
    settings->beginGroup(GroupOf(guid));
    bool ok = false;
    // ok is false both for a missing value and for text that is not a number, and both give
    // nothing.
    const double days = settings->value(QLatin1String(kLastCheckKey)).toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return days;
}

void UpdateCatalog::Write(const QString& guid, const CatalogEntry& entry) {
    const auto settings = Open();
    settings->beginGroup(GroupOf(guid));
    settings->setValue(QLatin1String(kDefaultKey), entry.program);
    settings->setValue(QStringLiteral("Title"), entry.title);
    settings->setValue(QStringLiteral("Version"), entry.version);
    settings->setValue(QStringLiteral("UpdateURL"), entry.updateUrl);
    settings->setValue(QStringLiteral("RunParams"), entry.runParams);
    settings->setValue(QStringLiteral("WebIndex"), entry.webIndex);
    settings->setValue(QStringLiteral("TempFile"), entry.tempFile);
    settings->setValue(QStringLiteral("Mutex"), entry.mutex);
    settings->setValue(QLatin1String(kLastCheckKey), entry.lastCheck);
    settings->setValue(QStringLiteral("PID"), entry.pid);
    settings->endGroup();
    Commit(*settings);
}

void UpdateCatalog::Remove(const QString& guid) {
    const auto settings = Open();
    settings->remove(GroupOf(guid));
    Commit(*settings);
}

double DateTimeToDays(const QDateTime& when) {
    // Local wall-clock time, so that the whole part is the local date.
    const QDateTime local = when.toLocalTime();
    // The local time is reinterpreted as UTC before subtracting. Example: local 31 December 1899
    // at 12:00 gives 1.5.
    const QDateTime wallClock(local.date(), local.time(), Qt::UTC);
    return static_cast<double>(DayZero().msecsTo(wallClock)) / kMsPerDay;
}

QDateTime DaysToDateTime(double days) {
    // Rounded to whole milliseconds, then read as local wall-clock time, reversing DateTimeToDays.
    const QDateTime wallClock =
        DayZero().addMSecs(static_cast<qint64>(std::llround(days * kMsPerDay)));
    return QDateTime(wallClock.date(), wallClock.time(), Qt::LocalTime);
}

}  // namespace kalvo::update
