/*
 * Reports the build-time version and answers version-string queries only for the running
 * executable.
 */
#include "update/ProgramVersion.h"

#include <QFileInfo>

namespace kalvo::update {

QString ProgramVersion() {
    return QStringLiteral(KALVO_FILE_VERSION);
}

QString ReadVersionString(const QString& file, const QString& name) {
    if (name != u"FileVersion" && name != u"ProductVersion") {
        return {};
    }
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString asked = QFileInfo(file).canonicalFilePath();
    // An unresolvable path gives an empty canonical path; the self.isEmpty() test keeps two empty
    // paths from matching.
    if (self.isEmpty() || asked != self) {
        return {};
    }
    return ProgramVersion();
}

}  // namespace kalvo::update
