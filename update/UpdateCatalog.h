#pragma once

// The per-user update catalog: one group per program of the maker, named after the program's
// GUID, that tells other programs of the maker which of them are installed, where, in which
// version, whether they run and when they last looked for updates. It lives in
// QSettings("HARLAN", "Omburo") under Apps/{GUID}.

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace kalvo::update {

// The values of one program's entry.
struct CatalogEntry {
    QString program;  // full path of the running program ("Default")
    QString title;
    QString version;
    QString updateUrl;
    QString runParams;
    QString webIndex;
    QString tempFile;
    QString mutex;
    double lastCheck = 0;  // days since 30 December 1899, local time; 0 = never
    qint64 pid = 0;        // the running process; 0 once it has ended
};

class UpdateCatalog {
  public:
    // `settingsFile` empty: the user's catalog; otherwise an INI file (tests).
    explicit UpdateCatalog(QString settingsFile = QString());

    bool Exists(const QString& guid) const;
    // The program path of the entry, if it has one.
    std::optional<QString> Program(const QString& guid) const;
    // The "LastCheck" of the entry, if it has one.
    std::optional<double> LastCheck(const QString& guid) const;

    // Writes every value of the entry. Throws std::runtime_error when the catalog cannot be
    // written.
    void Write(const QString& guid, const CatalogEntry& entry);
    // Deletes the entry. Throws std::runtime_error when the catalog cannot be written.
    void Remove(const QString& guid);

  private:
    std::unique_ptr<QSettings> Open() const;
    void Commit(QSettings& settings) const;

    QString settingsFile_;
};

// Date and time as a count of days since 30 December 1899 in local time, the fraction being
// the time of day: the form "LastCheck" is kept in.
double DateTimeToDays(const QDateTime& when);
QDateTime DaysToDateTime(double days);

}  // namespace kalvo::update
