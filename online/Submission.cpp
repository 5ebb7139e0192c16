/*
 * Builds the lines of a score upload in a fixed order and adds a checksum computed over the first
 * ten lines. The time line and then the id line are appended after the checksum is computed, so
 * they are not covered by it. ComputerName supplies the host name, cut to length.
 */
#include "online/Submission.h"

#include <QLocale>
#include <QSysInfo>
#include <array>
#include <cstdlib>

#include "platform/UserLocale.h"
#include "update/UpdateCatalog.h"

namespace kalvo::online {

namespace {

constexpr qsizetype kMaxHostNameLength = 255;

const std::array<std::uint32_t, 256>& CrcTable() {
    // The static local is built once, on the first call; each entry is n shifted right eight
    // times, with the constant XORed in whenever the low bit was set.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            entries[n] = c;
        }
        return entries;
    }();
    return table;
}

// A number the user's locale wrote, with its decimal separator made a ".".
QString WithDot(QString localText) {
    // Every decimal separator of the user's locale becomes ".", so the server always gets "3.40"
    // and never "3,40".
    return localText.replace(QLocale().decimalPoint(), QStringLiteral("."));
}

QString Line(const char* name, const QString& value) {
    return QString::fromLatin1(name) + u'=' + value;
}

}  // namespace

QStringList BuildSubmission(const SubmissionInput& input) {
    // coreCount is checked first, so the division never divides by zero.
    const bool ht = input.hyperThreadingCapable && input.coreCount > 0 &&
                    input.applThreadCount / input.coreCount > 1;
    QStringList lines{
        Line("vendor", QString::number(input.vendor)),
        Line("cores", input.cores),
        Line("threads", input.threads),
        Line("kalvo", input.version),
        Line("host", input.host),
        Line("cpu", input.cpu),
        Line("score", QString::number(input.score)),
        Line("ht", ht ? QStringLiteral("1") : QStringLiteral("0")),
        Line("ghz", WithDot(platform::FormatNumber(input.maxMHz / 1000.0, 2))),
        Line("speed", QString::number(input.maxMHz)),
    };
    // The checksum covers the ten lines above, the time does not.
    const QString id = SubmissionChecksum(lines);
    // The day number is written with up to 15 significant digits and a "." decimal, the form
    // DayNumberText reads back.
    lines << Line("time", WithDot(platform::FormatGeneral(update::DateTimeToDays(input.now), 15)));
    lines << Line("id", id);
    return lines;
}

QString SubmissionChecksum(const QStringList& lines) {
    const auto& table = CrcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const QString& line : lines) {
        // Each line counts as its UTF-8 bytes followed by CR LF, so changing the line order or the
        // encoding changes the id.
        const QByteArray bytes = line.toUtf8() + "\r\n";
        for (const char byte : bytes) {
            crc = table[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFFu] ^ (crc >> 8);
        }
    }
    // The register starts all ones and is inverted at the end; the result is then read as a signed
    // 32-bit number.
    crc = ~crc;
    const auto asSigned = static_cast<std::int32_t>(crc);
    // std::abs of INT32_MIN overflows, so that one value is sent negative, as "-2147483648"; every
    // other value is sent as its absolute value, so a register of all ones, read as -1, is sent as
    // "1".
    if (asSigned == INT32_MIN) {
        return QString::number(asSigned);
    }
    return QString::number(std::abs(asSigned));
}

QString ComputerName() {
    // Names longer than 255 characters are cut to their first 255.
    return QSysInfo::machineHostName().left(kMaxHostNameLength);
}

}  // namespace kalvo::online
