#pragma once

// The score server's HTTP side: GET "/db/?<query>" goes to ScoreService; everything else is
// "404 Not Found".

#include <httplib.h>

#include <functional>
#include <string>

#include "server/ScoreService.h"

namespace kalvo::server {

class ScoreHttpServer {
  public:
    // `log` receives one line per request (never a query value); none by default.
    explicit ScoreHttpServer(ScoreService& service,
                             std::function<void(const std::string&)> log = {});

    // Binds to `host`:`port`, or with port 0 to a free port; returns the port, or -1.
    int Bind(const std::string& host, int port);
    // Serves requests until Stop(); false when it could not listen.
    bool Serve();
    void Stop();
    bool IsRunning() const { return server_.is_running(); }

  private:
    httplib::Server server_;
};

}  // namespace kalvo::server
