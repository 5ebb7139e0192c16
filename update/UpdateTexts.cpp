/*
 * Builds the human-readable size text and the mark-up of the confirmation question shown by the
 * update check.
 */
#include "update/UpdateTexts.h"

#include "platform/UserLocale.h"

namespace kalvo::update {

namespace {

struct SizeUnit {
    qint64 bytes;
    int decimals;
    const char* name;
};

// From the largest unit down; a size takes the first unit it exceeds.
constexpr SizeUnit kSizeUnits[] = {
    // bytes        decimals  name
    {1073741824, 2, "GB"},
    {1048576, 1, "MB"},
    {1024, 0, "KB"},
};

}  // namespace

QString FormatByteSize(qint64 bytes) {
    for (const SizeUnit& unit : kSizeUnits) {
        // The comparison is strict. For example, 1048576 is not above 1048576, so it falls to KB
        // and shows as 1,024 KB. Likewise, 1024 bytes falls through every unit and shows as "1,024
        // bytes", as do zero and negative sizes.
        if (bytes > unit.bytes) {
            return platform::FormatNumber(static_cast<double>(bytes) / unit.bytes, unit.decimals) +
                   u' ' + QLatin1String(unit.name);
        }
    }
    return platform::FormatNumber(static_cast<double>(bytes), 0) + QStringLiteral(" bytes");
}

QString ConfirmationMessage(const ConfirmationFacts& facts) {
    // With no home page the sentence simply says the version is available; otherwise "announced"
    // links to it.
    const QString announcement =
        facts.homePage.isEmpty()
            ? QStringLiteral("is available. ")
            : QStringLiteral("has been <a href=\"%1\">announced</a>. ").arg(facts.homePage);
    QString text = QStringLiteral("A new version %1 of <b>%2</b> (%3) %4")
                       .arg(facts.foundVersion, facts.applicationTitle,
                            FormatByteSize(facts.foundSize), announcement);
    // The restart notice ends in two line breaks, so the closing question stands as its own
    // paragraph.
    if (facts.autoRestart) {
        text += QStringLiteral(
            "If you proceed, the application will be restarted "
            "automatically.<br><br>");
    }
    text += QStringLiteral("Would you like to download and install this update now?");
    return text;
}

}  // namespace kalvo::update
