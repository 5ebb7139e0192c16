#include "online/ScoreDatabase.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/BenchmarkScore.h"
#include "engine/ProcessorName.h"
#include "online/QueryEscaping.h"
#include "platform/UserLocale.h"
#include "update/ConversionError.h"
#include "update/VersionCompare.h"

namespace kalvo::online {

namespace {

// Beyond this a number has no integer form to round to.
constexpr double kLargestRoundable = 9.0e18;

// A "Count" beyond this is read as this many: each missing item section still gives a record,
// so a wild count would otherwise keep the window busy for hours.
constexpr int kMaxItemCount = 100000;

QString Rounded(double value) {
    return QString::number(RoundHalfEven(value));
}

// "Count" is a decimal integer; anything else counts as 0.
int ItemCount(const IniDocument& document) {
    try {
        const int count = update::StrToInt(
            document.Value(QStringLiteral("Main"), QStringLiteral("Count"), QStringLiteral("0")));
        return std::clamp(count, 0, kMaxItemCount);
    } catch (const update::ConversionError&) {
        return 0;
    }
}

}  // namespace

double ParseDatabaseNumber(const QString& text) {
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    QString localText = text;
    const qsizetype dot = localText.indexOf(u'.');
    if (dot >= 0) {
        localText.replace(dot, 1, locale.decimalPoint());
    }
    bool ok = false;
    const double value = locale.toDouble(localText, &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > kLargestRoundable) {
        throw std::runtime_error(
            QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString());
    }
    return value;
}

void LoadScoreDatabase(const IniDocument& document, bool showObsolete, const QString& ownVersion,
                       const std::function<void(OnlineResultItem)>& add) {
    const int count = ItemCount(document);
    for (int n = 0; n < count; ++n) {
        const QString section = QStringLiteral("Item_") + QString::number(n);
        const auto value = [&](const char16_t* key, const QString& fallback) {
            return document.Value(section, QString::fromUtf16(key), fallback);
        };
        const QString version = value(u"kalvo", ownVersion);
        // The numbers are read before the version filter, so a bad one stops the loading
        // even in an item that would be skipped.
        const double score = ParseDatabaseNumber(value(u"score", QStringLiteral("0")));
        const double cores = ParseDatabaseNumber(value(u"cores", QStringLiteral("1")));
        const double threads = ParseDatabaseNumber(value(u"threads", QStringLiteral("1")));
        const double speed = ParseDatabaseNumber(value(u"speed", QStringLiteral("0")));
        const QString name = CleanProcessorName(DecodeQueryText(value(u"cpu", section)));
        if (!showObsolete &&
            update::CompareVersions(version, QString::fromUtf16(kMinimumListedVersion)) < 0) {
            continue;
        }
        OnlineResultItem item;
        item.name = name;
        item.shownValue = QStringLiteral("0");
        item.score = Rounded(score);
        item.cores = Rounded(cores);
        item.ghz = platform::FormatNumber(speed / 1000, 2);
        item.user = DecodeQueryText(value(u"user", {}));
        item.mail = DecodeQueryText(value(u"mail", {}));
        item.time = DecodeQueryText(value(u"time", {}));
        item.version = version;
        item.host = DecodeQueryText(value(u"host", {}));
        item.threads = Rounded(threads);
        item.vendor = DecodeQueryText(value(u"vendor", {}));
        item.id = DecodeQueryText(value(u"id", {}));
        item.mhz = Rounded(speed);
        add(std::move(item));
    }
}

}  // namespace kalvo::online
