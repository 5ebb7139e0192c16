#pragma once

// The maker's update server in miniature: cpp-httplib on 127.0.0.1 at a free port, serving the
// files it was given under /downloads/ and 404 for everything else.

#include <httplib.h>

#include <QString>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace kalvo::update::test {

class TestUpdateServer {
  public:
    TestUpdateServer() {
        server_.Get(R"(/downloads/(.+))",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        Serve(request.matches[1].str(), response);
                    });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~TestUpdateServer() {
        server_.stop();
        thread_.join();
    }
    TestUpdateServer(const TestUpdateServer&) = delete;
    TestUpdateServer& operator=(const TestUpdateServer&) = delete;

    // Serves `body` as downloads/`name`; with `chunkDelayMs` it comes in pieces of 64 KB with
    // that pause between them.
    void Put(const std::string& name, std::string body, int chunkDelayMs = 0) {
        const std::lock_guard lock(mutex_);
        files_[name] = {std::move(body), chunkDelayMs};
    }

    // The update folder: "http://127.0.0.1:port/downloads/".
    QString Root() const { return QStringLiteral("http://127.0.0.1:%1/downloads/").arg(port_); }

  private:
    struct File {
        std::string body;
        int chunkDelayMs = 0;
    };

    void Serve(const std::string& name, httplib::Response& response) {
        File file;
        {
            const std::lock_guard lock(mutex_);
            const auto found = files_.find(name);
            if (found == files_.end()) {
                response.status = 404;
                return;
            }
            file = found->second;
        }
        if (file.chunkDelayMs == 0) {
            response.set_content(file.body, "application/octet-stream");
            return;
        }
        const auto body = std::make_shared<std::string>(std::move(file.body));
        const int delay = file.chunkDelayMs;
        response.set_content_provider(
            body->size(), "application/octet-stream",
            [body, delay](size_t offset, size_t length, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                const size_t piece = std::min<size_t>(length, 64 * 1024);
                return sink.write(body->data() + offset, piece);
            });
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, File> files_;
};

}  // namespace kalvo::update::test
