#pragma once

// The private file the downloaded score database is kept in between the download and its
// reading: named at the first download, created exclusively and readable by its owner only,
// deleted with this object.

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>
#include <memory>

namespace kalvo::online {

class DatabaseCopyFile {
  public:
    // The file goes into `folder`, by default the system's temporary folder.
    explicit DatabaseCopyFile(QString folder = {});

    bool HasName() const { return file_ != nullptr; }
    QString FileName() const;

    // Creates the file ("~~R" and a unique part) unless it exists; throws std::runtime_error
    // when it cannot be created.
    void EnsureName();
    // Replaces the file's contents by `body`; throws std::runtime_error when that fails.
    void Replace(const QByteArray& body);
    // The file's contents; empty without a name yet.
    QByteArray Read();

  private:
    QString folder_;
    std::unique_ptr<QTemporaryFile> file_;
};

}  // namespace kalvo::online
