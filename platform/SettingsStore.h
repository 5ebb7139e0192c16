#pragma once

// The program's few settings, kept per user in place of the registry: QSettings in INI form
// under the user's configuration folder (~/.config/HARLAN/Kalvo.conf). Values are read without
// creating anything; a writer creates the file and its folder when they are missing.

#include <QSettings>
#include <QString>
#include <QVariant>
#include <map>

namespace kalvo::platform {

// The organisation and program the settings are filed under.
inline constexpr const char* kSettingsOrganization = "HARLAN";
inline constexpr const char* kSettingsApplication = "Kalvo";
// The score upload's user name and e-mail address.
inline constexpr const char* kUserKey = "User";
inline constexpr const char* kMailKey = "Mail";

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // The value of `key`, or an invalid QVariant when it is absent.
    virtual QVariant Value(const QString& key) const = 0;
    // Writes `value` and makes it durable before returning; throws std::runtime_error when
    // the settings cannot be written.
    virtual void SetValue(const QString& key, const QVariant& value) = 0;
};

// The settings of `organization`/`application` in the user's configuration folder.
class QSettingsStore final : public SettingsStore {
  public:
    QSettingsStore(const QString& organization = QString::fromLatin1(kSettingsOrganization),
                   const QString& application = QString::fromLatin1(kSettingsApplication));
    QVariant Value(const QString& key) const override;
    void SetValue(const QString& key, const QVariant& value) override;
    QString FileName() const { return settings_.fileName(); }

  private:
    mutable QSettings settings_;
};

// Settings held in memory only, for tests and for a program told to leave the user's
// settings alone.
class MemorySettingsStore final : public SettingsStore {
  public:
    QVariant Value(const QString& key) const override;
    void SetValue(const QString& key, const QVariant& value) override { values_[key] = value; }

  private:
    std::map<QString, QVariant> values_;
};

}  // namespace kalvo::platform
