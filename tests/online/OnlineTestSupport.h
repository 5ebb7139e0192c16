#pragma once

// Servers for the protocol tests: the real score server (from the server tests) and small stub
// servers that misbehave on purpose, each on a free loopback port.

#include <httplib.h>

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "online/HttpClient.h"
#include "online/ScoreEndpoint.h"
#include "tests/server/ServerTestSupport.h"
#include "update/SystemProxy.h"

namespace kalvo::online::testing {

// A server whose "/db/" answers are written by the test.
class StubServer {
  public:
    explicit StubServer(httplib::Server::Handler handler) {
        server_.Get("/db/", std::move(handler));
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping before the loop runs would not stop it.
        for (int i = 0; i < 500 && !server_.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~StubServer() {
        server_.stop();
        thread_.join();
    }
    StubServer(const StubServer&) = delete;
    StubServer& operator=(const StubServer&) = delete;

    ScoreEndpoint Endpoint() const { return {QStringLiteral("127.0.0.1"), port_}; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// No proxy, whatever the environment of the test says.
inline update::SystemProxy NoProxy() {
    return {};
}

}  // namespace kalvo::online::testing
