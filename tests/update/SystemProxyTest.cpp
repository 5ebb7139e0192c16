#include <gtest/gtest.h>

#include <map>
#include <string>

#include "update/ConversionError.h"
#include "update/SystemProxy.h"

namespace kalvo::update {
namespace {

class FakeEnvironment final : public ProxyEnvironment {
  public:
    explicit FakeEnvironment(std::map<std::string, QString> values) : values_(std::move(values)) {}
    std::optional<QString> Value(const char* name) const override {
        const auto found = values_.find(name);
        if (found == values_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

  private:
    std::map<std::string, QString> values_;
};

FakeEnvironment HttpProxy(const char* value) {
    return FakeEnvironment({{"http_proxy", QString::fromLatin1(value)}});
}

TEST(ParseProxyServer, PrefersHttpThenSocksThenHttpsThenTheWholeText) {
    const struct {
        const char* setting;
        const char* host;
        int port;
    } cases[] = {
        {"http=host:8080;https=host:8443", "host", 8080},
        {"https=secure:8443;http=plain:8080", "plain", 8080},
        {"socks=host:1080", "host", 1080},
        {"https=secure:8443,socks=sock:1080", "sock", 1080},
        {"https=secure:8443", "secure", 8443},
        {"HTTP=upper:81", "upper", 81},
        {"host:3128", "host", 3128},
        {"10.0.0.1:8080", "10.0.0.1", 8080},
    };
    for (const auto& c : cases) {
        const SystemProxy proxy = ParseProxyServer(QString::fromLatin1(c.setting));
        EXPECT_TRUE(proxy.found) << c.setting;
        EXPECT_EQ(proxy.host.toStdString(), c.host) << c.setting;
        EXPECT_EQ(proxy.port, c.port) << c.setting;
    }
}

TEST(ParseProxyServer, RejectsAMissingOrNonNumericPort) {
    const struct {
        const char* setting;
        const char* message;
    } cases[] = {
        {"host", "'' is not a valid integer value"},
        {"http=host", "'' is not a valid integer value"},
        {"host:port", "'port' is not a valid integer value"},
        {"host:99999", "'99999' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        try {
            ParseProxyServer(QString::fromLatin1(c.setting));
            ADD_FAILURE() << c.setting << " was accepted";
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.setting;
        }
    }
}

TEST(ReadSystemProxy, ReadsTheProxyEnvironmentInOrder) {
    const struct {
        std::map<std::string, QString> environment;
        bool found;
        const char* host;
        int port;
    } cases[] = {
        {{}, false, "", 0},
        {{{"http_proxy", QString()}}, false, "", 0},  // set but empty: no proxy
        {{{"http_proxy", "http://proxy.lan:3128/"}}, true, "proxy.lan", 3128},
        {{{"HTTP_PROXY", "http://user:secret@proxy.lan:8080"}}, true, "proxy.lan", 8080},
        {{{"http_proxy", "http://a:1"}, {"HTTP_PROXY", "http://b:2"}}, true, "a", 1},
        {{{"all_proxy", "socks5://sock:1080"}}, true, "sock", 1080},
        {{{"ALL_PROXY", "host:3128"}}, true, "host", 3128},
        {{{"http_proxy", "http=host:8080;https=host:8443"}}, true, "host", 8080},
        {{{"http_proxy", "  http://[::1]:3128  "}}, true, "::1", 3128},
    };
    for (const auto& c : cases) {
        const SystemProxy proxy = ReadSystemProxy(FakeEnvironment(c.environment));
        EXPECT_EQ(proxy.found, c.found) << c.host;
        EXPECT_EQ(proxy.host.toStdString(), c.host);
        EXPECT_EQ(proxy.port, c.port) << c.host;
    }
}

TEST(ReadSystemProxy, FailsWithoutAPortAndKeepsPasswordsOutOfTheMessage) {
    EXPECT_THROW(ReadSystemProxy(HttpProxy("http://proxy.lan/")), ConversionError);
    EXPECT_THROW(ReadSystemProxy(HttpProxy("proxy.lan")), ConversionError);
    try {
        ReadSystemProxy(HttpProxy("http://user:secret@:80 80"));
        ADD_FAILURE() << "an invalid proxy address was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace kalvo::update
