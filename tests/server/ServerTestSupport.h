#pragma once

// A score server on a free loopback port with its database and outbox in a fresh temporary
// folder, and the program's way of writing an upload.

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/Mailer.h"
#include "server/ScoreHttpServer.h"
#include "server/ScoreService.h"
#include "server/ScoreStore.h"
#include "server/UploadCheck.h"

namespace kalvo::server::testing {

// The program's query escaping: the bytes of its escape set replaced in ascending order, so
// the escapes of the bytes below "%" are escaped once more.
inline std::string ProgramEscape(std::string value) {
    const auto escaped = [](int b) {
        return b <= 32 || (b >= 35 && b <= 38) || b == 43 || b == 44 || b == 47 ||
               (b >= 58 && b <= 64) || (b >= 91 && b <= 94) || b == 96 || b >= 123;
    };
    for (int b = 0; b < 256; ++b) {
        if (!escaped(b)) {
            continue;
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", b);
        std::string out;
        for (const char c : value) {
            out += static_cast<unsigned char>(c) == b ? std::string(hex) : std::string(1, c);
        }
        value = out;
    }
    return value;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// A valid submission as the program sends it; `change` edits fields before the id is made.
inline Fields SubmissionFields() {
    return {{"user", "Ann Lee"}, {"mail", "ann@example.org"},
            {"vendor", "1"},     {"cores", "4"},
            {"threads", "8"},    {"kalvo", "1.2.0.7"},
            {"host", "lab-pc"},  {"cpu", "AMD Ryzen 7 1700 Eight-Core Processor"},
            {"score", "42000"},  {"ht", "1"},
            {"ghz", "3.70"},     {"speed", "3700"},
            {"time", "46000.25"}};
}

// The query of `fields` plus the id the program computes (over the ten lines from "vendor"
// to "speed", with `checksumHost` for the host line when given).
inline std::string UploadQuery(const Fields& fields, const std::string* checksumHost = nullptr) {
    std::string lines;
    std::string query;
    for (const auto& [name, value] : fields) {
        if (name != "user" && name != "mail" && name != "time") {
            lines += name + "=" + (name == "host" && checksumHost ? *checksumHost : value) + "\r\n";
        }
        query += (query.empty() ? "" : "&") + name + "=" + ProgramEscape(value);
    }
    return query + "&id=" + std::to_string(SubmissionChecksum(lines));
}

class ServerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kalvo-scored-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        store_ = std::make_unique<ScoreStore>(folder_ + "/scores.sqlite");
        outbox_ = std::make_unique<OutboxMailer>(folder_ + "/outbox");
        service_ = std::make_unique<ScoreService>(*store_, MailerInUse(), ServiceOptions{},
                                                  [this] { return now_; });
        http_ = std::make_unique<ScoreHttpServer>(*service_);
        port_ = http_->Bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { http_->Serve(); });
        // Stopping before the loop runs would not stop it.
        for (int i = 0; i < 500 && !http_->IsRunning(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client_->set_read_timeout(10, 0);
    }

    void TearDown() override {
        if (http_) {
            http_->Stop();
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        std::filesystem::remove_all(folder_);
    }

    virtual Mailer& MailerInUse() { return *outbox_; }

    // GET /db/?<query>: status and body.
    std::pair<int, std::string> Get(const std::string& query) {
        const httplib::Result result = client_->Get(("/db/?" + query).c_str());
        if (!result) {
            ADD_FAILURE() << "no answer to " << query;
            return {0, {}};
        }
        return {result->status, result->body};
    }

    std::string Database(const std::string& extra = {}) { return Get("oper=getdb" + extra).second; }

    // The password of the one message in the outbox, which is emptied; empty when there is not
    // exactly one message.
    std::string TakeMailedPassword() {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(outbox_->Folder())) {
            files.push_back(entry.path());
        }
        if (files.size() != 1) {
            ADD_FAILURE() << files.size() << " messages in the outbox";
            return {};
        }
        std::ifstream in(files[0]);
        std::stringstream text;
        text << in.rdbuf();
        std::filesystem::remove(files[0]);
        const std::string body = text.str();
        const std::size_t start = body.find("is:\r\n\r\n    ");
        return start == std::string::npos ? std::string() : body.substr(start + 11, 32);
    }

    std::size_t OutboxCount() {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(outbox_->Folder()), {}));
    }

    std::string folder_;
    std::int64_t now_ = 1'000'000;
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<OutboxMailer> outbox_;
    std::unique_ptr<ScoreService> service_;
    std::unique_ptr<ScoreHttpServer> http_;
    std::thread thread_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace kalvo::server::testing
