/*
 * SetUp builds a ScoreStore, a mailer, a ScoreService and a ScoreHttpServer in that order, each
 * taking the one before it by reference. It then serves on a background thread and opens an
 * httplib client. TearDown stops the server, joins the thread and deletes the folder. Tests reach
 * the server only through Get and its wrappers, and read mail from the outbox folder. The
 * service's clock reads now_, so a test moves time by assigning to it.
 */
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
#include "tests/server/SubmissionQuery.h"

namespace kalvo::server::testing {

class ServerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kalvo-scored-test-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so pattern holds the created folder's name
        // afterwards. A failed ASSERT returns from SetUp, leaving the later members unset.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        store_ = std::make_unique<ScoreStore>(folder_ + "/scores.sqlite");
        outbox_ = std::make_unique<OutboxMailer>(folder_ + "/outbox");
        // The clock captures this, so every call reads the current now_.
        service_ = std::make_unique<ScoreService>(*store_, MailerInUse(), ServiceOptions{},
                                                  [this] { return now_; });
        http_ = std::make_unique<ScoreHttpServer>(*service_);
        // Port 0 lets the system choose a free port, and Bind returns the port it chose.
        port_ = http_->Bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { http_->Serve(); });
        // Stopping before the loop runs would not stop it.
        for (int i = 0; i < 500 && !http_->IsRunning(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        // A ten-second read timeout keeps a hung server from blocking a test forever.
        client_->set_read_timeout(10, 0);
    }

    void TearDown() override {
        // These checks let TearDown run even after SetUp stopped early at a failed assertion.
        if (http_) {
            http_->Stop();
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        std::filesystem::remove_all(folder_);
    }

    // Derived fixtures override this. SetUp calls it after construction, so the override is the
    // one that takes effect.
    virtual Mailer& MailerInUse() { return *outbox_; }

    // GET /db/?<query>: status and body.
    std::pair<int, std::string> Get(const std::string& query) {
        const httplib::Result result = client_->Get(("/db/?" + query).c_str());
        if (!result) {
            ADD_FAILURE() << "no answer to " << query;
            // Status 0 with an empty body marks a request that got no answer.
            return {0, {}};
        }
        return {result->status, result->body};
    }

    // extra is appended as given, so it must start with '&' and already be escaped.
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
        // The marker "is:", a blank line and four spaces is 11 characters long. The 32 characters
        // after it are the password.
        const std::size_t start = body.find("is:\r\n\r\n    ");
        return start == std::string::npos ? std::string() : body.substr(start + 11, 32);
    }

    std::size_t OutboxCount() {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(outbox_->Folder()), {}));
    }

    std::string folder_;
    // A fixed start time, to which tests add seconds.
    std::int64_t now_ = 1'000'000;
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<OutboxMailer> outbox_;
    std::unique_ptr<ScoreService> service_;
    std::unique_ptr<ScoreHttpServer> http_;
    // Runs Serve until TearDown calls Stop.
    std::thread thread_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace kalvo::server::testing
