/*
 * Builds a session report as lines and writes them through QSaveFile, so the target changes only
 * once the text is fully written. ReportText gives the lines, and SaveReport encodes and writes
 * them, throwing on failure. AutoSaveLogs tries the path from AutoLogFile, then the one from
 * FallbackLogFile, and swallows both failures.
 */
#include "logs/Report.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <stdexcept>

#include "platform/UserLocale.h"

namespace kalvo {

QStringList ReportText(const ReportInputs& in) {
    QStringList lines;
    // The three-argument arg fills %1, %2 and %3 in order, e.g. "Running 4 Cores at 3600 MHz (8
    // Threads).".
    lines << in.caption + QStringLiteral(": ") + in.version
          << QStringLiteral("Report generated: ") + platform::FormatDateTime(in.generated)
          << QString() << in.processorName << in.featureSummary
          << QStringLiteral("Running %1 Cores at %2 MHz (%3 Threads).")
                 .arg(in.cores, in.clockMHz, in.threads)
          << QString() << QStringLiteral("*** Execute Log ***");
    lines += in.runLog;
    lines << QString() << QStringLiteral("*** Results Log ***");
    lines += in.resultsLog;
    lines << QString() << QStringLiteral("*** End of File ***");
    return lines;
}

void SaveReport(const QString& fileName, const QStringList& lines) {
    QSaveFile file(fileName);
    // Unbuffered, so that a short write shows in write()'s result: a buffered QSaveFile can
    // commit a file cut short by a full disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw std::runtime_error(
            QStringLiteral("Cannot create file %1").arg(fileName).toStdString());
    }
    QStringEncoder encode(QStringEncoder::System);
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encode(line);
        // Every line, the last included, ends in CR LF; an empty list writes an empty file.
        bytes += "\r\n";
    }
    // On a short write commit() is never reached, and the QSaveFile is dropped as the exception
    // leaves, so the old file stays.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        throw std::runtime_error(QStringLiteral("Cannot write file %1: %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    }
}

QString AutoLogFile(const QString& programPath) {
    const QFileInfo program(programPath);
    // completeBaseName drops only the last suffix: "/opt/k/kalvo.bin" gives "/opt/k/kalvo.log".
    return program.dir().filePath(program.completeBaseName() + QStringLiteral(".log"));
}

QString FallbackLogFile(const QString& programPath) {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the XDG base-directory rules require, so "state"
    // falls back to ~/.local/state.
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/kalvo/") + QFileInfo(programPath).completeBaseName() +
           QStringLiteral(".log");
}

QString AutoSaveLogs(const QStringList& lines, const QString& autoLogFile,
                     const QString& fallbackLogFile) {
    // Failures are expected here (a read-only program folder) and deliberately silent: the
    // run goes on whether or not the log could be written.
    try {
        SaveReport(autoLogFile, lines);
        return autoLogFile;
    } catch (const std::exception&) {
    }
    try {
        // mkpath's result is not checked; a folder that could not be made shows up as SaveReport
        // throwing.
        QDir().mkpath(QFileInfo(fallbackLogFile).absolutePath());
        SaveReport(fallbackLogFile, lines);
        return fallbackLogFile;
    } catch (const std::exception&) {
    }
    return QString();
}

}  // namespace kalvo
