/*
 * Holds at most one QTemporaryFile, created on first need by EnsureName, which Replace calls
 * before writing. Replace empties the file and writes the new body. Read rewinds and returns
 * everything. Each failure becomes a std::runtime_error naming the action, the file and Qt's error
 * text.
 */
#include "online/DatabaseCopyFile.h"

#include <QDir>
#include <stdexcept>

namespace kalvo::online {

namespace {

[[noreturn]] void ThrowFileError(const QString& what, const QFileDevice& file) {
    throw std::runtime_error(
        QStringLiteral("%1 %2: %3").arg(what, file.fileName(), file.errorString()).toStdString());
}

}  // namespace

// An empty folder selects the system's temporary folder.
DatabaseCopyFile::DatabaseCopyFile(QString folder)
    : folder_(folder.isEmpty() ? QDir::tempPath() : std::move(folder)) {}

QString DatabaseCopyFile::FileName() const {
    return file_ ? file_->fileName() : QString();
}

void DatabaseCopyFile::EnsureName() {
    if (file_) {
        return;
    }
    // QTemporaryFile fills the trailing X's with a unique part.
    auto file =
        std::make_unique<QTemporaryFile>(QDir(folder_).filePath(QStringLiteral("~~RXXXXXX")));
    // On failure file_ stays null, so a later call tries again.
    if (!file->open()) {
        ThrowFileError(QStringLiteral("Cannot create"), *file);
    }
    file_ = std::move(file);
}

void DatabaseCopyFile::Replace(const QByteArray& body) {
    EnsureName();
    // Truncating after the seek drops any tail of a longer earlier body; the first failing step
    // stops the chain.
    if (!file_->seek(0) || !file_->resize(0) || file_->write(body) != body.size() ||
        !file_->flush()) {
        ThrowFileError(QStringLiteral("Cannot write"), *file_);
    }
}

QByteArray DatabaseCopyFile::Read() {
    if (!file_) {
        return {};
    }
    // Writing leaves the position at the end, so reading must rewind first.
    if (!file_->seek(0)) {
        ThrowFileError(QStringLiteral("Cannot read"), *file_);
    }
    return file_->readAll();
}

}  // namespace kalvo::online
