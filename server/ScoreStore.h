#pragma once

// The score server's database: one SQLite file, created with its table on first start. Every
// statement binds its values; no text from a request becomes part of SQL.

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace kalvo::server {

class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One published result. The texts are the query values as received after one URL decoding.
struct StoredItem {
    std::int64_t id = 0;
    std::string user, mail, vendor, cores, threads, kalvo, host, cpu, score, ht, ghz, speed, time;
    std::string checksum;         // the "id" line of the submission
    std::string passwordHash;     // "salt:hash" in hexadecimal; empty without a password
    std::int64_t mailSentAt = 0;  // when the last password e-mail went out (Unix seconds)
};

// The text fields above with their column names, in the order of the database document.
struct ItemField {
    const char* name;
    std::string StoredItem::*member;
};
extern const ItemField kItemFields[13];

class ScoreStore {
  public:
    // Opens or creates the database file. Throws StoreError.
    explicit ScoreStore(const std::string& path);
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    // Stores `item` (its id is ignored) and returns the new id.
    std::int64_t Insert(const StoredItem& item);
    // Every item, or those whose user is exactly `user`, oldest first.
    std::vector<StoredItem> List(const std::optional<std::string>& user);
    std::optional<StoredItem> Find(std::int64_t id);
    void SetPassword(std::int64_t id, const std::string& passwordHash, std::int64_t mailSentAt);
    // False when there was no such item.
    bool Remove(std::int64_t id);

  private:
    void Execute(const char* sql);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace kalvo::server
