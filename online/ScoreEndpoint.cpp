/*
 * Turns "host" or "host:port" texts into an endpoint and builds the URL prefix of every request
 * from it. The environment variable is tried first, then the settings value, then the build's
 * default. A non-empty text that does not parse throws and does not fall back to the next source.
 */
#include "online/ScoreEndpoint.h"

#include <QRegularExpression>
#include <stdexcept>

#ifndef KALVO_SCORE_SERVER_DEFAULT
#error "KALVO_SCORE_SERVER_DEFAULT must name the default score server (host:port)"
#endif

namespace kalvo::online {

namespace {

constexpr int kDefaultHttpPort = 80;

// [[noreturn]] lets the callers go on without an else after the throw.
[[noreturn]] void ThrowBadEndpoint(const QString& text) {
    throw std::runtime_error(
        QStringLiteral("'%1' is not a valid score server address (host or host:port)")
            .arg(text)
            .toStdString());
}

}  // namespace

QString ScoreEndpoint::Authority() const {
    return port == kDefaultHttpPort ? host : host + u':' + QString::number(port);
}

QString ScoreEndpoint::QueryBase() const {
    return QStringLiteral("http://") + Authority() + QStringLiteral("/db/?");
}

ScoreEndpoint ParseScoreEndpoint(const QString& text) {
    // A DNS name or IPv4 address, or an IPv6 address in brackets; then an optional port.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9](?:[A-Za-z0-9.-]{0,252}[A-Za-z0-9])?)(?::([0-9]{1,5}))?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        ThrowBadEndpoint(text);
    }
    ScoreEndpoint endpoint;
    endpoint.host = match.captured(1);
    if (match.hasCaptured(2)) {
        endpoint.port = match.captured(2).toInt();
        // Five digits can still exceed 65535, and ":0" also matches the pattern, so the range is
        // checked here.
        if (endpoint.port < 1 || endpoint.port > 65535) {
            ThrowBadEndpoint(text);
        }
    }
    return endpoint;
}

ScoreEndpoint ResolveScoreEndpoint(const std::optional<QString>& setting,
                                   const std::optional<QString>& environment) {
    // An environment value that is only blanks counts as unset and falls through to the setting.
    if (environment && !environment->trimmed().isEmpty()) {
        return ParseScoreEndpoint(environment->trimmed());
    }
    if (setting && !setting->trimmed().isEmpty()) {
        return ParseScoreEndpoint(setting->trimmed());
    }
    return ParseScoreEndpoint(DefaultScoreServer());
}

ScoreEndpoint ConfiguredScoreEndpoint(const platform::SettingsStore& settings) {
    std::optional<QString> environment;
    if (qEnvironmentVariableIsSet("KALVO_SCORE_SERVER")) {
        environment = qEnvironmentVariable("KALVO_SCORE_SERVER");
    }
    std::optional<QString> setting;
    const QVariant value = settings.Value(QStringLiteral("Server"));
    // An invalid QVariant counts as no setting.
    if (value.isValid()) {
        setting = value.toString();
    }
    return ResolveScoreEndpoint(setting, environment);
}

QString DefaultScoreServer() {
    // The default also goes through ParseScoreEndpoint, so a malformed build default throws at run
    // time.
    return QStringLiteral(KALVO_SCORE_SERVER_DEFAULT);
}

}  // namespace kalvo::online
