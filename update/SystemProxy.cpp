/*
 * Finds the user's proxy in environment variables read through a replaceable ProxyEnvironment. The
 * first variable with a non-blank value decides: a value with "://" is read as a URL, and any
 * other value goes to ParseProxyServer. Ports outside 0..65535 throw ConversionError.
 */
#include "update/SystemProxy.h"

#include <QStringList>
#include <QUrl>

#include "update/ConversionError.h"

namespace kalvo::update {

std::optional<QString> ProcessProxyEnvironment::Value(const char* name) const {
    if (!qEnvironmentVariableIsSet(name)) {
        return std::nullopt;
    }
    return qEnvironmentVariable(name);
}

namespace {

// Variables in the order they are consulted.
constexpr const char* kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"};

// Protocols of a "ProxyServer" text in the order they are preferred.
constexpr const char16_t* kPreferredProtocols[] = {u"http", u"socks", u"https"};

// The address of the first entry "protocol=address" for `protocol` (names regardless of case);
// empty when there is none.
QString EntryFor(const QStringList& entries, QStringView protocol) {
    for (const QString& entry : entries) {
        const qsizetype equals = entry.indexOf(u'=');
        // An entry without "=" never matches, so a bare "proxy:3128" is left to the caller's
        // fallback.
        if (equals >= 0 &&
            QStringView(entry).left(equals).compare(protocol, Qt::CaseInsensitive) == 0) {
            return entry.mid(equals + 1);
        }
    }
    return {};
}

int PortOf(const QString& text) {
    const std::int32_t port = StrToInt(text);
    if (port < 0 || port > 65535) {
        throw ConversionError(text);
    }
    return port;
}

}  // namespace

SystemProxy ParseProxyServer(const QString& setting) {
    QString text = setting;
    // Example: "http=proxy:8080;https=proxy:8443" becomes the entries "http=proxy:8080" and
    // "https=proxy:8443"; the http entry gives the address "proxy:8080", which yields host "proxy"
    // and port 8080.
    text.replace(u';', u',');
    const QStringList entries = text.split(u',');
    QString address;
    for (const char16_t* protocol : kPreferredProtocols) {
        address = EntryFor(entries, QStringView(protocol));
        if (!address.isEmpty()) {
            break;
        }
    }
    if (address.isEmpty()) {
        address = text;
    }
    address.replace(u':', u',');
    const QStringList pieces = address.split(u',');
    SystemProxy proxy;
    // value() gives an empty text for a missing piece, so "proxy" alone reaches PortOf with an
    // empty port.
    proxy.host = pieces.value(0);
    proxy.port = PortOf(pieces.value(1));
    proxy.found = true;
    return proxy;
}

SystemProxy ReadSystemProxy(const ProxyEnvironment& environment) {
    for (const char* name : kProxyVariables) {
        const QString value = environment.Value(name).value_or(QString()).trimmed();
        // A variable that is set but blank is skipped like an unset one; an invalid non-blank one
        // throws instead of falling through to the next variable.
        if (value.isEmpty()) {
            continue;
        }
        if (!value.contains(u"://")) {
            return ParseProxyServer(value);
        }
        const QUrl url(value, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty()) {
            throw std::runtime_error(QStringLiteral("The proxy setting %1 is not a valid address")
                                         .arg(QString::fromLatin1(name))
                                         .toStdString());
        }
        SystemProxy proxy;
        proxy.host = url.host();
        // A URL without an explicit port gets an empty port text, which is handled as in a
        // ProxyServer text without one.
        proxy.port = url.port() < 0 ? PortOf(QString()) : url.port();
        proxy.found = true;
        return proxy;
    }
    return {};
}

SystemProxy ReadSystemProxy() {
    return ReadSystemProxy(ProcessProxyEnvironment());
}

}  // namespace kalvo::update
