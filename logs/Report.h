#pragma once

// The plain-text report of a session: a header naming the program and the processor, the run
// log and the results log. Export writes it where the user chooses; the automatic save writes
// it beside the program, or in the user's state folder when the program's folder is not
// writable.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kalvo {

struct ReportInputs {
    QString caption;         // the window caption, with the score when there is one
    QString version;         // the program's four-part version
    QDateTime generated;     // when the report is made
    QString processorName;   // as shown on the Processor tab
    QString featureSummary;  // as shown on the Processor tab
    QString cores, clockMHz, threads;
    QStringList runLog;      // the run log, line by line
    QStringList resultsLog;  // the results log, line by line
};

// The report's lines, in order.
QStringList ReportText(const ReportInputs& inputs);

// Writes every line followed by CR LF, in the system's 8-bit encoding without byte-order mark,
// replacing the file. The text goes to a temporary file beside the target that is renamed over
// it only once complete, so a crash or a full disk never leaves a half-written report over a
// good one. Throws std::runtime_error ("Cannot create file <path>", or a write error naming
// the path) and leaves an existing file as it was.
void SaveReport(const QString& fileName, const QStringList& lines);

// Where the automatic save writes: the program's path with ".log" for its extension, and the
// fallback in the user's state folder (~/.local/state/kalvo/<program>.log).
QString AutoLogFile(const QString& programPath);
QString FallbackLogFile(const QString& programPath);

// Saves to `autoLogFile`, else to `fallbackLogFile` (creating its folder). Never throws: an
// automatic save that fails must not disturb the run. Returns the file written, or an empty
// text when neither could be.
QString AutoSaveLogs(const QStringList& lines, const QString& autoLogFile,
                     const QString& fallbackLogFile);

}  // namespace kalvo
