#pragma once

// The twelve data lines of a published benchmark score and their checksum.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace kalvo::online {

// What the lines are made of: the Processor tab and the finished benchmark.
struct SubmissionInput {
    int vendor = 0;          // CpuVendor of the processor shown, 0 to 9
    QString cores;           // the Processor tab's cores field as shown
    QString threads;         // the Processor tab's threads field as shown
    QString version;         // ProgramVersion
    QString host;            // the computer's network name (see ComputerName)
    QString cpu;             // the Processor tab's processor name field as shown
    std::int32_t score = 0;  // HighestScore
    bool hyperThreadingCapable = false;
    std::int32_t applThreadCount = 0;  // FApplThreadCnt
    std::int32_t coreCount = 0;        // FCoreCount
    std::int32_t maxMHz = 0;           // MaxMHz
    QDateTime now;                     // local time of building the lines
};

// "vendor=", "cores=", "threads=", "kalvo=", "host=", "cpu=", "score=", "ht=", "ghz=",
// "speed=", "time=", "id=", each followed by its value. Numbers use "." as decimal separator
// whatever the locale; "id=" is the checksum of the first ten lines.
QStringList BuildSubmission(const SubmissionInput& input);

// CRC-32 (polynomial 0xEDB88320 reflected, initial value and final complement 0xFFFFFFFF) of
// the UTF-8 bytes of `lines`, each followed by a carriage return and a line feed; read as a
// signed 32-bit integer and made positive (-2147483648 stays as it is), in decimal.
QString SubmissionChecksum(const QStringList& lines);

// The computer's network name, at most 255 characters; empty when the system cannot tell.
QString ComputerName();

}  // namespace kalvo::online
