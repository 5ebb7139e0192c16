/*
 * Locates files that ship with the program by deriving folders from the program's own path;
 * FindProgramDataFile checks them in the order ProgramDataFolders gives.
 */
#include "platform/ProgramFiles.h"

#include <QDir>
#include <QFileInfo>

namespace kalvo::platform {

QStringList ProgramDataFolders(const QString& programPath) {
    const QDir programDir = QFileInfo(programPath).absoluteDir();
    // For "/usr/bin/kalvo" this gives "/usr/bin" and "/usr/share/kalvo".
    return {programDir.absolutePath(),
            QDir::cleanPath(programDir.absoluteFilePath(QStringLiteral("../share/kalvo")))};
}

QString FindProgramDataFile(const QString& programPath, const QString& fileName) {
    for (const QString& folder : ProgramDataFolders(programPath)) {
        const QFileInfo candidate(QDir(folder), fileName);
        if (candidate.isFile()) {
            return candidate.absoluteFilePath();
        }
    }
    return QString();
}

QString ProgramFileWithExtension(const QString& programPath, const QString& extension) {
    // Only a file name is returned, with no folder; completeBaseName drops just the last suffix.
    return QFileInfo(programPath).completeBaseName() + extension;
}

}  // namespace kalvo::platform
