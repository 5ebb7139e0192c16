/*
 * Turns one online result into the texts the details view shows, escaping user-supplied text
 * before it goes into mark-up. DescribeResult combines the helpers: TextOrDefault for missing
 * fields, MarkupText and OwnerMarkup for the owner line, and DayNumberText for the submission
 * time.
 */
#include "online/ResultDetails.h"

#include <QDateTime>
#include <QLocale>
#include <QUrl>
#include <cmath>

#include "platform/UserLocale.h"

namespace kalvo::online {

namespace {

constexpr double kMsPerDay = 86400000.0;
// Day numbers far outside the calendar a date can show are no dates.
constexpr double kMaxDayNumber = 2958465.0;  // 31 December 9999

}  // namespace

QString TextOrDefault(const QString& value, const QString& fallback) {
    return value.isEmpty() ? fallback : value;
}

// Replaces the four characters special to mark-up, so that a name such as "a<b" shows as written
// and cannot open a tag.
QString MarkupText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'&':
                out += QStringLiteral("&amp;");
                break;
            case u'<':
                out += QStringLiteral("&lt;");
                break;
            case u'>':
                out += QStringLiteral("&gt;");
                break;
            case u'"':
                out += QStringLiteral("&quot;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

QString OwnerMarkup(const QString& user, const QString& mail) {
    const QString owner = MarkupText(TextOrDefault(user, QStringLiteral("Anonymous")));
    if (mail.isEmpty()) {
        return owner;
    }
    // Example: an empty user with mail "x" gives <a href="mailto:x">Anonymous</a>.
    return QStringLiteral("<a href=\"mailto:%1\">%2</a>").arg(MarkupText(mail), owner);
}

// The time is a day count from 30 December 1899, with the fraction giving the time of day. "2.5"
// gives noon on 1 January 1900. A negative count uses the absolute fraction: "-1.25" gives 29
// December 1899, 06:00.
QString DayNumberText(const QString& time) {
    if (time.isEmpty()) {
        return QStringLiteral("Unknown");
    }
    QString local = time;
    const qsizetype dot = local.indexOf(u'.');
    // The server writes a dot; swapping it for the locale's decimal point lets "2.5" parse where
    // the decimal point is a comma.
    if (dot >= 0) {
        local.replace(dot, 1, QLocale().decimalPoint());
    }
    bool ok = false;
    const double days = QLocale().toDouble(local, &ok);
    if (!ok || !std::isfinite(days) || std::fabs(days) > kMaxDayNumber) {
        return QStringLiteral("Unknown");
    }
    const double whole = std::trunc(days);
    const auto ms = static_cast<int>(std::lround(std::fabs(days - whole) * kMsPerDay));
    const QDateTime when(QDate(1899, 12, 30).addDays(static_cast<qint64>(whole)),
                         QTime(0, 0).addMSecs(std::min(ms, static_cast<int>(kMsPerDay) - 1)));
    // A whole day number shows only the date, in the locale's short format.
    if (when.time() == QTime(0, 0)) {
        return QLocale().toString(when.date(), QLocale::ShortFormat);
    }
    return platform::FormatDateTime(when);
}

bool IsSafeExternalLink(const QString& uri) {
    // The scheme is compared in lower case; a text with no scheme gives false.
    const QString scheme = QUrl(uri).scheme().toLower();
    return scheme == u"mailto" || scheme == u"http" || scheme == u"https";
}

ResultDetails DescribeResult(const OnlineResultItem* item, bool mySubmissions) {
    ResultDetails details;
    if (item == nullptr) {
        details.name = QStringLiteral("(select an item to see its details)");
        return details;
    }
    details.name = item->name;
    details.date = DayNumberText(item->time);
    // Example: "3.2" and "3200" give "3.2GHz or 3200MHz".
    details.speed = item->ghz + QStringLiteral("GHz or ") + item->mhz + QStringLiteral("MHz");
    details.index = u'#' + TextOrDefault(item->id, QStringLiteral("0"));
    details.cores = TextOrDefault(item->cores, QStringLiteral("1"));
    details.version = TextOrDefault(item->version, QStringLiteral("Unknown"));
    details.threads = TextOrDefault(item->threads, QStringLiteral("1"));
    details.owner = OwnerMarkup(item->user, item->mail) + QStringLiteral(" @ ") +
                    MarkupText(TextOrDefault(item->host, QStringLiteral("Unknown")));
    details.ownerHint = item->mail;
    details.buttonsVisible = true;
    // Delete is offered only in the user's own submissions, and only for an item that carries a
    // mail address.
    details.deleteEnabled = mySubmissions && !item->mail.isEmpty();
    return details;
}

}  // namespace kalvo::online
