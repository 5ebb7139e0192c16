#pragma once

// The proxy the user has set for Internet access. On Linux that is the proxy environment of
// the session: http_proxy / HTTP_PROXY, then all_proxy / ALL_PROXY, either as a URL
// ("http://proxy:3128/") or in the "ProxyServer" text form ("http=proxy:8080;https=proxy:8443").

#include <QString>
#include <optional>

namespace kalvo::update {

struct SystemProxy {
    bool found = false;
    QString host;
    int port = 0;
};

// Where the proxy settings are read from; tests replace it.
class ProxyEnvironment {
  public:
    virtual ~ProxyEnvironment() = default;
    // The value of the environment variable `name`, or nothing when it is not set.
    virtual std::optional<QString> Value(const char* name) const = 0;
};

// The environment of this process.
class ProcessProxyEnvironment final : public ProxyEnvironment {
  public:
    std::optional<QString> Value(const char* name) const override;
};

// Host and port of a "ProxyServer" text: ";" counts as ","; the entry "http=" wins, then
// "socks=", then "https=", else the whole text is the address; the address is host:port.
// Throws ConversionError when the port is missing or not a number, and for a port above 65535.
SystemProxy ParseProxyServer(const QString& setting);

// The user's proxy; found = false when none is set. A proxy without a usable port throws
// ConversionError. User names and passwords in a proxy URL are not part of the result.
SystemProxy ReadSystemProxy(const ProxyEnvironment& environment);
SystemProxy ReadSystemProxy();

}  // namespace kalvo::update
