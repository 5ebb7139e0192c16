/*
 * Stores published results in one SQLite table behind a single connection. The constructor opens
 * or creates the file, switches it to write-ahead logging and creates the table and its user
 * index. Each public method then takes the store's mutex, prepares one statement, binds every
 * value and steps it, and the Statement handle finalizes it on every return or throw. Rows come
 * back through ReadItem, so kColumns, kItemFields and the INSERT built in Insert must keep one
 * column order. Any SQLite failure becomes a StoreError carrying SQLite's own message.
 */
#include "server/ScoreStore.h"

#include <sqlite3.h>

#include <memory>

namespace kalvo::server {

// This order fixes the column list Insert builds and the positions ReadItem reads after the id, so
// it must match kColumns, where the same thirteen names follow id in the same order.
const ItemField kItemFields[13] = {
    {"kalvo", &StoredItem::kalvo},   {"score", &StoredItem::score},
    {"cores", &StoredItem::cores},   {"threads", &StoredItem::threads},
    {"speed", &StoredItem::speed},   {"cpu", &StoredItem::cpu},
    {"user", &StoredItem::user},     {"mail", &StoredItem::mail},
    {"time", &StoredItem::time},     {"host", &StoredItem::host},
    {"vendor", &StoredItem::vendor}, {"ht", &StoredItem::ht},
    {"ghz", &StoredItem::ghz},
};

namespace {

// Every data column is TEXT, so values are kept exactly as given. A new row starts with an empty
// password_hash and a mail_sent_at of 0. AUTOINCREMENT keeps SQLite from reusing the id of a
// deleted row, and the user index serves List's filter.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS items ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " kalvo TEXT NOT NULL, score TEXT NOT NULL, cores TEXT NOT NULL, threads TEXT NOT NULL,"
    " speed TEXT NOT NULL, cpu TEXT NOT NULL, user TEXT NOT NULL, mail TEXT NOT NULL,"
    " time TEXT NOT NULL, host TEXT NOT NULL, vendor TEXT NOT NULL, ht TEXT NOT NULL,"
    " ghz TEXT NOT NULL, checksum TEXT NOT NULL,"
    " password_hash TEXT NOT NULL DEFAULT '', mail_sent_at INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS items_user ON items(user);";

// ReadItem reads these by position: id at 0, the thirteen text fields at 1 to 13, then checksum at
// 14, password_hash at 15 and mail_sent_at at 16.
constexpr const char* kColumns =
    "id, kalvo, score, cores, threads, speed, cpu, user, mail, time, host, vendor, ht, ghz,"
    " checksum, password_hash, mail_sent_at";

// Finalizing in the deleter releases the statement on every path out of a method, including when
// Fail throws after Prepare.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// sqlite3_errmsg describes the most recent failed call on db, so this must run right after that
// call.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw StoreError(what + ": " + sqlite3_errmsg(db));
}

// A length of -1 makes SQLite read sql up to its terminating NUL.
Statement Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        Fail(db, "Cannot prepare a database statement");
    }
    return Statement(statement);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so text may go away before the statement is
// stepped. Passing the size instead of -1 keeps any embedded NUL.
void BindText(sqlite3* db, sqlite3_stmt* statement, int index, const std::string& text) {
    if (sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        Fail(db, "Cannot bind a database value");
    }
}

// A NULL column yields an empty string. The text is fetched before the byte count, so the count is
// that of the UTF-8 text just returned.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text == nullptr
               ? std::string()
               : std::string(text,
                             static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Expects a row selected with kColumns, whose positions this walk follows.
StoredItem ReadItem(sqlite3_stmt* statement) {
    StoredItem item;
    item.id = sqlite3_column_int64(statement, 0);
    int column = 1;
    for (const ItemField& field : kItemFields) {
        item.*field.member = ColumnText(statement, column++);
    }
    item.checksum = ColumnText(statement, column++);
    item.passwordHash = ColumnText(statement, column++);
    item.mailSentAt = sqlite3_column_int64(statement, column);
    return item;
}

}  // namespace

// On failure the handle may still be allocated and carry the error message, so it is read and then
// closed. A null handle means SQLite could not allocate one.
ScoreStore::ScoreStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("Cannot open the score database " + path + ": " + message);
    }
    // A statement that meets a lock held by another connection waits up to 5000 ms before failing
    // as busy.
    sqlite3_busy_timeout(db_, 5000);
    // A throwing constructor gets no destructor call, so the handle is closed here before the
    // error goes on.
    try {
        // Write-ahead logging: a server killed in the middle of a write leaves the database as
        // it was before that statement, and a commit needs one sync instead of several.
        Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
        Execute(kSchema);
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

ScoreStore::~ScoreStore() {
    sqlite3_close(db_);
}

// sqlite3_exec runs every semicolon-separated statement in sql. Its error text is allocated by
// SQLite and must be freed with sqlite3_free.
void ScoreStore::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message != nullptr ? message : "unknown error";
        sqlite3_free(message);
        throw StoreError("Database error: " + text);
    }
}

// The statement lists the thirteen field names, then checksum, password_hash and mail_sent_at,
// with sixteen placeholders. item.id is never bound, so SQLite assigns the new id.
std::int64_t ScoreStore::Insert(const StoredItem& item) {
    const std::lock_guard lock(mutex_);
    std::string names;
    std::string places;
    for (const ItemField& field : kItemFields) {
        names += std::string(field.name) + ", ";
        places += "?, ";
    }
    const Statement statement =
        Prepare(db_, "INSERT INTO items (" + names + "checksum, password_hash, mail_sent_at)" +
                         " VALUES (" + places + "?, ?, ?)");
    // Placeholders count from 1, so after the thirteen fields the checksum binds at 14, the hash
    // at 15 and the mail time at 16.
    int index = 1;
    for (const ItemField& field : kItemFields) {
        BindText(db_, statement.get(), index++, item.*field.member);
    }
    BindText(db_, statement.get(), index++, item.checksum);
    BindText(db_, statement.get(), index++, item.passwordHash);
    sqlite3_bind_int64(statement.get(), index, item.mailSentAt);
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        Fail(db_, "Cannot store the result");
    }
    // This is read while the mutex is still held, so no other call on this store can insert in
    // between and change the last inserted rowid.
    return sqlite3_last_insert_rowid(db_);
}

// Only the presence of a WHERE clause depends on user; the name itself is bound. ORDER BY id
// returns items oldest first.
std::vector<StoredItem> ScoreStore::List(const std::optional<std::string>& user) {
    const std::lock_guard lock(mutex_);
    const Statement statement = Prepare(db_, std::string("SELECT ") + kColumns + " FROM items" +
                                                 (user ? " WHERE user = ?" : "") + " ORDER BY id");
    if (user) {
        BindText(db_, statement.get(), 1, *user);
    }
    std::vector<StoredItem> items;
    // Steps until no more rows come. SQLITE_DONE means everything was read; any other code throws,
    // and the partly filled list is dropped.
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        items.push_back(ReadItem(statement.get()));
    }
    if (step != SQLITE_DONE) {
        Fail(db_, "Cannot read the results");
    }
    return items;
}

// id is the primary key, so at most one row can match.
std::optional<StoredItem> ScoreStore::Find(std::int64_t id) {
    const std::lock_guard lock(mutex_);
    const Statement statement =
        Prepare(db_, std::string("SELECT ") + kColumns + " FROM items WHERE id = ?");
    sqlite3_bind_int64(statement.get(), 1, id);
    const int step = sqlite3_step(statement.get());
    if (step == SQLITE_ROW) {
        return ReadItem(statement.get());
    }
    if (step != SQLITE_DONE) {
        Fail(db_, "Cannot read the result");
    }
    return std::nullopt;
}

// An id with no row makes the UPDATE change nothing, and no error is raised.
void ScoreStore::SetPassword(std::int64_t id, const std::string& passwordHash,
                             std::int64_t mailSentAt) {
    const std::lock_guard lock(mutex_);
    const Statement statement =
        Prepare(db_, "UPDATE items SET password_hash = ?, mail_sent_at = ? WHERE id = ?");
    BindText(db_, statement.get(), 1, passwordHash);
    sqlite3_bind_int64(statement.get(), 2, mailSentAt);
    sqlite3_bind_int64(statement.get(), 3, id);
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        Fail(db_, "Cannot store the password");
    }
}

// sqlite3_changes counts the rows changed by the latest statement on this connection, which is
// this DELETE while the mutex is held; 0 means no item had this id.
bool ScoreStore::Remove(std::int64_t id) {
    const std::lock_guard lock(mutex_);
    const Statement statement = Prepare(db_, "DELETE FROM items WHERE id = ?");
    sqlite3_bind_int64(statement.get(), 1, id);
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        Fail(db_, "Cannot delete the result");
    }
    return sqlite3_changes(db_) > 0;
}

}  // namespace kalvo::server
