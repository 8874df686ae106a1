/*
 * Implements the Database and Query interfaces on SQLite. open_sqlite returns a database that owns
 * one connection, and prepare makes queries that borrow it: bind the values, call next for each
 * row, then read its columns. Failures are thrown as StoreError, except that a broken constraint
 * other than a foreign key is returned as a conflict. Queries must be destroyed before their
 * database, because sqlite3_close refuses to close a connection with statements left.
 */
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "server/database.h"

namespace zol::server {
namespace {

// Another process (the class commands beside a running server) may hold the lock this long.
constexpr int busy_timeout_ms = 5000;
constexpr int settings_retry_ms = 10;

// Set on every connection: the journal that lets readers go on while one writes, and the
// references between tables kept.
constexpr const char* connection_settings = "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON;";

class SqliteQuery final : public Query {
  public:
    SqliteQuery(sqlite3* db, std::string_view sql) : db_(db) {
        // The length is passed along, so the view needs no terminating zero. SQLite compiles only
        // the first statement in it. On failure it leaves the statement null, so nothing is lost
        // when the constructor throws and the destructor does not run.
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_,
                               nullptr) != SQLITE_OK)
            throw StoreError(std::string("cannot prepare a query: ") + sqlite3_errmsg(db));
    }
    ~SqliteQuery() override { sqlite3_finalize(statement_); }
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    // Indexes start at 1. SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text
    // need not outlive the call.
    Query& bind(int index, const std::string& text) override {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Query& bind(int index, std::int64_t value) override {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    Query& bind(int index, std::optional<std::int64_t> value) override {
        if (!value)
            sqlite3_bind_null(statement_, index);
        else
            sqlite3_bind_int64(statement_, index, *value);
        return *this;
    }
    // The bytes are handed over as they are and labelled UTF-8; SQLite does not check that they
    // are valid.
    Query& bind_code_page_text(int index, std::string_view text) override {
        sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
        return *this;
    }
    Query& bind_bytes(int index, std::string_view bytes) override {
        sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Step next() override {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW)
            return Step::row;
        if (result == SQLITE_DONE) {
            // The count belongs to the connection and the next writing statement replaces it, so
            // it is saved now. After a SELECT it is still the number from an earlier write.
            changes_ = sqlite3_changes64(db_);
            return Step::done;
        }
        // sqlite3_step gives only the general constraint code here, so the extended one is asked
        // for to tell a foreign key apart. That one falls through to the throw, while a duplicate
        // key, for example, is a conflict the caller can handle.
        if (result == SQLITE_CONSTRAINT &&
            sqlite3_extended_errcode(db_) != SQLITE_CONSTRAINT_FOREIGNKEY)
            return Step::conflict;
        throw StoreError(std::string("database error: ") + sqlite3_errmsg(db_));
    }
    // A NULL column reads as 0, so is_null is needed to tell the two apart.
    std::int64_t integer(int column) override { return sqlite3_column_int64(statement_, column); }
    bool is_null(int column) override {
        return sqlite3_column_type(statement_, column) == SQLITE_NULL;
    }
    std::string text(int column) override { return bytes(column); }
    std::string bytes(int column) override {
        // The pointer is null for NULL and for an empty blob; both come back as an empty string.
        // It is fetched before the length, the order SQLite asks for, and the bytes are copied
        // because the next step invalidates it. Zero bytes inside are kept.
        const auto* data = sqlite3_column_blob(statement_, column);
        return data == nullptr
                   ? std::string()
                   : std::string(
                         static_cast<const char*>(data),
                         static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    }
    std::int64_t changes() override { return changes_; }

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    std::int64_t changes_ = 0;
};

class SqliteDatabase final : public Database {
  public:
    explicit SqliteDatabase(const std::string& path) : path_(path) {
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite usually provides a handle even when opening fails, and it must still be
            // closed. The message is copied first because it belongs to the handle.
            const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open the database " + path + ": " + message);
        }
        sqlite3_busy_timeout(db_, busy_timeout_ms);
        try {
            // Processes opening a new file at once: the switch to WAL can find the file locked
            // without the busy wait, so it is tried again for as long as that wait would.
            for (int waited_ms = 0;; waited_ms += settings_retry_ms) {
                if (sqlite3_exec(db_, connection_settings, nullptr, nullptr, nullptr) !=
                        SQLITE_BUSY ||
                    waited_ms >= busy_timeout_ms)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(settings_retry_ms));
            }
            // The loop stops at any result but busy and drops it, so the settings are run once
            // more here to turn a lasting error into a StoreError. Repeating them changes nothing.
            execute(connection_settings);
        } catch (const StoreError& failure) {
            // The destructor does not run for an object whose constructor throws, so the
            // connection is closed here.
            sqlite3_close(db_);
            throw StoreError("cannot set up the database " + path + ": " + failure.what());
        }
        struct stat file {};
        // Remembers which file was opened, for check to compare with later.
        if (stat(path.c_str(), &file) == 0) {
            device_ = file.st_dev;
            inode_ = file.st_ino;
        }
    }
    ~SqliteDatabase() override { sqlite3_close(db_); }
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    Engine engine() const override { return Engine::sqlite; }
    std::unique_ptr<Query> prepare(std::string_view sql) override {
        return std::make_unique<SqliteQuery>(db_, sql);
    }
    void execute(std::string_view statements) override {
        char* error = nullptr;
        // sqlite3_exec needs a terminated string, which a view does not promise. It stops at the
        // first statement that fails; those before it stay done unless a transaction is rolled
        // back.
        const std::string text(statements);
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error != nullptr ? error : "unknown error";
            sqlite3_free(error);
            throw StoreError("database error: " + message);
        }
    }
    // Takes the write lock at the start, waiting up to the busy timeout. A plain BEGIN would ask
    // for it at the first write, where a transaction that has already read can fail without
    // waiting.
    void begin() override { execute("BEGIN IMMEDIATE"); }
    void commit() override { execute("COMMIT"); }
    // The result is ignored because SQLite may already have rolled back by itself after an error,
    // and then ROLLBACK only reports that no transaction is open.
    void rollback() noexcept override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    // BEGIN IMMEDIATE has taken the one write lock already.
    void lock_layout() override {}
    int schema_version() override {
        // The statement is finished before the layout changes: a table cannot be dropped while
        // one is still reading.
        SqliteQuery version(db_, "PRAGMA user_version");
        // A new database file has version 0.
        return version.step() ? static_cast<int>(version.integer(0)) : 0;
    }
    void set_schema_version(int version) override {
        execute("PRAGMA user_version = " + std::to_string(version));
    }
    // An open file lives on after its name is deleted or given to another file, so the connection
    // would go on writing where nobody looks. Comparing device and inode with those from the
    // opening shows this.
    void check() const override {
        struct stat file {};
        if (stat(path_.c_str(), &file) != 0)
            throw StoreError("the database " + path_ + " has been deleted");
        if (file.st_dev != device_ || file.st_ino != inode_)
            throw StoreError("the database " + path_ + " has been replaced by another file");
    }
    std::string where() const override { return path_; }

  private:
    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<Database> open_sqlite(const std::string& path) {
    return std::make_unique<SqliteDatabase>(path);
}

}  // namespace zol::server
