// One connection to the engine that keeps the store: SQLite in a file of the data folder (one
// machine) or PostgreSQL (a district's nodes sharing it). The store's queries are written once,
// in plain SQL with `?` or `?N` for their values, and every value is bound, never spliced in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace zol::server {

class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    // `lasting`: what stays the same while this fault lasts (the database out of reach), where
    // the engine's own words change from one try to the next.
    StoreError(const std::string& what, std::string lasting)
        : std::runtime_error(what), lasting_(std::move(lasting)) {}
    // Tells one fault from another, so a lasting one is logged once.
    std::string lasting() const { return lasting_.empty() ? std::string(what()) : lasting_; }

  private:
    std::string lasting_;
};

enum class Engine { sqlite, postgresql };

// What one step of a query found: a row to read, the end, or a row a UNIQUE rule refused.
enum class Step { row, done, conflict };

// A prepared query with its values bound. Columns are read while `step` has found a row.
class Query {
  public:
    virtual ~Query() = default;
    virtual Query& bind(int index, const std::string& text) = 0;
    virtual Query& bind(int index, std::int64_t value) = 0;
    // NULL when empty.
    virtual Query& bind(int index, std::optional<std::int64_t> value) = 0;
    // Bytes as they are (a score file in code page 437, which is no text encoding).
    virtual Query& bind_bytes(int index, std::string_view bytes) = 0;
    // Text in code page 437 for a {code page text} column (schema.h): text to SQLite, which
    // keeps any bytes and compares it with the text already there, bytes to PostgreSQL.
    virtual Query& bind_code_page_text(int index, std::string_view text) = 0;
    // Runs the query the first time, then moves to its next row; throws StoreError on a fault.
    virtual Step next() = 0;
    virtual std::int64_t integer(int column) = 0;
    virtual bool is_null(int column) = 0;
    virtual std::string text(int column) = 0;
    virtual std::string bytes(int column) = 0;
    // How many rows the finished query inserted, changed or deleted.
    virtual std::int64_t changes() = 0;

    // True while a row is there; a refused row is an error here.
    bool step();
};

class Database {
  public:
    virtual ~Database() = default;
    virtual Engine engine() const = 0;
    virtual std::unique_ptr<Query> prepare(std::string_view sql) = 0;
    // Runs statements that take no values (the schema's).
    virtual void execute(std::string_view statements) = 0;
    // A transaction that will write: on SQLite it takes the write lock at once, so two
    // processes never both read then write; on PostgreSQL a plain one.
    virtual void begin() = 0;
    virtual void commit() = 0;
    // Never throws: called while another error is on its way out.
    virtual void rollback() noexcept = 0;
    // Inside a write transaction: keeps every other process from changing the layout until it
    // ends, so two starting at once never both bring it up to date.
    virtual void lock_layout() = 0;
    // The layout's version this database holds (0 for a new one) and its record.
    virtual int schema_version() = 0;
    virtual void set_schema_version(int version) = 0;
    // Throws StoreError when the database can no longer be reached, so writing on would be lost:
    // the SQLite file deleted or replaced since it was opened.
    virtual void check() const = 0;
    // Where the database is, for messages: a path, or the server's address without a password.
    virtual std::string where() const = 0;
};

// Runs `work` inside a write transaction, rolled back when it throws.
template <typename Work>
auto in_transaction(Database& db, Work&& work) {
    db.begin();
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            db.commit();
        } else {
            auto result = work();
            db.commit();
            return result;
        }
    } catch (...) {
        db.rollback();
        throw;
    }
}

// Opens (and makes) the SQLite database file; throws StoreError when it cannot.
std::unique_ptr<Database> open_sqlite(const std::string& path);

}  // namespace zol::server
