// The score server's request handling: any query string after "/db/?", against one database in
// memory that the inputs fill and empty.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "server/Mailer.h"
#include "server/ScoreService.h"
#include "server/ScoreStore.h"

namespace {

class DroppingMailer final : public kalvo::server::Mailer {
  public:
    void Send(const kalvo::server::MailMessage& message) override { (void)message.Text(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fresh database every few thousand requests keeps the listing small and the runs fast.
    static DroppingMailer mailer;
    static std::unique_ptr<kalvo::server::ScoreStore> store;
    static std::unique_ptr<kalvo::server::ScoreService> service;
    static int requests = 0;
    if (requests++ % 4096 == 0) {
        service.reset();
        store = std::make_unique<kalvo::server::ScoreStore>(":memory:");
        service = std::make_unique<kalvo::server::ScoreService>(
            *store, mailer, kalvo::server::ServiceOptions{}, [] { return 1700000000; });
    }
    const std::string_view query(reinterpret_cast<const char*>(data), size);
    (void)kalvo::server::ScoreService::Describe(query);
    const kalvo::server::ServiceResponse response = service->Handle(query);
    // A request is answered or refused, never a server failure.
    if (response.status >= 500 || response.status < 200) {
        __builtin_trap();
    }
    return 0;
}
