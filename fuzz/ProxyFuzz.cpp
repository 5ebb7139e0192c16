// The proxy setting: the "ProxyServer" text form and the URL form of the environment.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "update/ConversionError.h"
#include "update/SystemProxy.h"

namespace {

// An environment that holds only http_proxy, set to the fuzz input; every other name reads as
// unset, so ReadSystemProxy sees the input through that one variable alone.
class OneVariable final : public kalvo::update::ProxyEnvironment {
  public:
    explicit OneVariable(QString value) : value_(std::move(value)) {}
    std::optional<QString> Value(const char* name) const override {
        if (QByteArrayView(name) == "http_proxy") {
            return value_;
        }
        return std::nullopt;
    }

  private:
    QString value_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const kalvo::update::SystemProxy proxy = kalvo::update::ParseProxyServer(text);
        // A parsed proxy must carry a port that fits in 16 bits; any other value traps, so the
        // fuzzer keeps the input.
        if (proxy.port < 0 || proxy.port > 65535) {
            __builtin_trap();
        }
    } catch (const kalvo::update::ConversionError&) {
    }
    try {
        const kalvo::update::SystemProxy proxy = kalvo::update::ReadSystemProxy(OneVariable(text));
        // Here the range is checked only for a found proxy; an absent one carries no port to
        // check.
        if (proxy.found && (proxy.port < 0 || proxy.port > 65535)) {
            __builtin_trap();
        }
    } catch (const std::runtime_error&) {
        // ConversionError or an address that is not one.
    }
    return 0;
}
