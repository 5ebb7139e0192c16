#include "platform/UserLocale.h"

#include <QLocale>
#include <QRegularExpression>

namespace kalvo::platform {

QString FormatNumber(double value, int decimals) {
    return QLocale().toString(value, 'f', decimals);
}

QString FormatGeneral(long double value, int digits) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(value), 'g', digits);
}

QString FormatDateTime(const QDateTime& when) {
    const QLocale locale;
    // The long time format of some locales ends with the time zone; a log line shows the
    // local wall-clock time only.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return locale.toString(when, locale.dateFormat(QLocale::ShortFormat) + u' ' + timeFormat);
}

}  // namespace kalvo::platform
