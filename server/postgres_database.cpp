#include <libpq-fe.h>

#include <charconv>
#include <mutex>
#include <vector>

#include "server/database.h"
#include "server/database_url.h"

namespace zol::server {
namespace {

// The types the values are sent as (PostgreSQL's own numbers, pg_type.oid): text is left for
// the server to fit to its column (TEXT or CITEXT), integers are 64 bits, bytes are bytes.
constexpr Oid unknown_type = 0;
constexpr Oid bigint_type = 20;
constexpr Oid bytea_type = 17;
constexpr int text_format = 0;
constexpr int binary_format = 1;

// A database server that does not answer is given up on after this, so a request waits no
// longer than that before it is answered 503 (libpq's own default waits for ever).
constexpr const char* connect_timeout_seconds = "5";

// SQLSTATE unique_violation: a row a UNIQUE rule refused. Every other error is a fault.
constexpr std::string_view unique_violation = "23505";

// Every process that changes the layout takes this lock first (pg_advisory_xact_lock's key;
// any number no other program on the database uses).
constexpr std::int64_t layout_lock_key = 0x7a6f6c6d617468;  // "zolmath"

// One connection, its place for messages, and whether it is inside a transaction.
struct Connection {
    PGconn* conn = nullptr;
    std::string where;
    bool in_transaction = false;
    // The store may be reached from more than one thread; a connection runs one query at once.
    std::mutex lock;
};

std::string one_line(std::string message) {
    for (char& c : message)
        if (c == '\n' || c == '\t')
            c = ' ';
    while (!message.empty() && message.back() == ' ')
        message.pop_back();
    for (auto twice = message.find("  "); twice != std::string::npos; twice = message.find("  "))
        message.erase(twice, 1);
    return message;
}

// libpq's message about the connection, on one line.
std::string message_of(PGconn* conn) {
    return one_line(conn != nullptr ? PQerrorMessage(conn) : "out of memory");
}

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The connection is lost: said with libpq's words, told apart from other faults by where alone,
// since those words change while the database stays out of reach.
StoreError unreachable(const Connection& db) {
    const std::string lost = "cannot reach the database " + db.where;
    return StoreError(lost + ": " + message_of(db.conn), lost);
}

// Sends a query with `send` and returns its result; after a lost connection (the server
// restarted) the connection is made again and the query sent once more, outside a transaction
// only, since a transaction's earlier statements were lost with it.
template <typename Send>
Result run(Connection& db, Send&& send) {
    for (int attempt = 0;; ++attempt) {
        if (PQstatus(db.conn) == CONNECTION_BAD) {
            if (db.in_transaction)
                throw unreachable(db);
            PQreset(db.conn);
            if (PQstatus(db.conn) == CONNECTION_BAD)
                throw unreachable(db);
        }
        Result result(send());
        if (PQstatus(db.conn) != CONNECTION_BAD)
            return result;
        if (attempt > 0 || db.in_transaction)
            throw unreachable(db);
    }
}

// The server's message of a failed query, without its "ERROR:" and on one line.
std::string failure_of(Connection& db, const PGresult* result) {
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    return primary != nullptr ? one_line(primary) : message_of(db.conn);
}

// Runs statements that take no values (one or several), throwing on any failure.
void run_plain(Connection& db, const std::string& statements) {
    Result result = run(db, [&] { return PQexec(db.conn, statements.c_str()); });
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw StoreError("database error: " + failure_of(db, result.get()));
}

class PostgresQuery final : public Query {
  public:
    PostgresQuery(Connection& db, std::string_view sql) : db_(db), sql_(numbered_values(sql)) {}

    Query& bind(int index, const std::string& text) override {
        return set(index, text, unknown_type, text_format);
    }
    Query& bind(int index, std::int64_t value) override {
        return set(index, std::to_string(value), bigint_type, text_format);
    }
    Query& bind(int index, std::optional<std::int64_t> value) override {
        if (!value)
            return set(index, std::nullopt, bigint_type, text_format);
        return bind(index, *value);
    }
    Query& bind_bytes(int index, std::string_view bytes) override {
        return set(index, std::string(bytes), bytea_type, binary_format);
    }
    Query& bind_code_page_text(int index, std::string_view text) override {
        return bind_bytes(index, text);
    }

    Step next() override {
        if (!result_)
            return execute();
        if (row_ + 1 < PQntuples(result_.get())) {
            ++row_;
            return Step::row;
        }
        row_ = PQntuples(result_.get());
        return Step::done;
    }
    std::int64_t integer(int column) override {
        const char* value = PQgetvalue(result_.get(), row_, column);
        std::int64_t number = 0;
        std::from_chars(value, value + PQgetlength(result_.get(), row_, column), number);
        return number;
    }
    bool is_null(int column) override { return PQgetisnull(result_.get(), row_, column) != 0; }
    std::string text(int column) override {
        return std::string(PQgetvalue(result_.get(), row_, column),
                           static_cast<std::size_t>(PQgetlength(result_.get(), row_, column)));
    }
    std::string bytes(int column) override {
        if (PQftype(result_.get(), column) != bytea_type)
            return text(column);
        // Text results give bytea as "\x" and hex digits.
        std::size_t length = 0;
        unsigned char* raw = PQunescapeBytea(
            reinterpret_cast<const unsigned char*>(PQgetvalue(result_.get(), row_, column)),
            &length);
        if (raw == nullptr)
            throw StoreError("database error: cannot read bytes from " + db_.where);
        std::string decoded(reinterpret_cast<const char*>(raw), length);
        PQfreemem(raw);
        return decoded;
    }
    std::int64_t changes() override { return changes_; }

  private:
    // `?` and `?N` become PostgreSQL's `$N`: a bare `?` is one past the highest number so far,
    // as in SQLite. Quoted literals and names are left as they are.
    static std::string numbered_values(std::string_view sql) {
        std::string out;
        int highest = 0;
        char quote = 0;
        for (std::size_t i = 0; i < sql.size(); ++i) {
            const char c = sql[i];
            if (quote != 0) {
                out += c;
                if (c == quote)
                    quote = 0;  // a doubled quote closes and opens again
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
                out += c;
                continue;
            }
            if (c != '?') {
                out += c;
                continue;
            }
            std::size_t end = i + 1;
            while (end < sql.size() && sql[end] >= '0' && sql[end] <= '9')
                ++end;
            int number = highest + 1;
            if (end > i + 1)
                std::from_chars(sql.data() + i + 1, sql.data() + end, number);
            highest = std::max(highest, number);
            out += '$' + std::to_string(number);
            i = end - 1;
        }
        return out;
    }

    Query& set(int index, std::optional<std::string> value, Oid type, int format) {
        if (index < 1)
            throw StoreError("database error: no value " + std::to_string(index));
        const auto at = static_cast<std::size_t>(index - 1);
        if (values_.size() <= at) {
            values_.resize(at + 1);
            types_.resize(at + 1, unknown_type);
            formats_.resize(at + 1, text_format);
        }
        values_[at] = std::move(value);
        types_[at] = type;
        formats_[at] = format;
        return *this;
    }

    Step execute() {
        const std::lock_guard<std::mutex> one_at_a_time(db_.lock);
        // A refused row ends a PostgreSQL transaction's every later statement unless the
        // statement stands on a savepoint of its own, as a SQLite statement does anyway.
        const bool may_refuse = db_.in_transaction && writes();
        if (may_refuse)
            run_plain(db_, "SAVEPOINT zol_statement");
        std::vector<const char*> pointers;
        std::vector<int> lengths;
        for (const auto& value : values_) {
            pointers.push_back(value ? value->data() : nullptr);
            lengths.push_back(value ? static_cast<int>(value->size()) : 0);
        }
        result_ = run(db_, [&] {
            return PQexecParams(db_.conn, sql_.c_str(), static_cast<int>(values_.size()),
                                types_.data(), pointers.data(), lengths.data(), formats_.data(),
                                text_format);
        });
        switch (PQresultStatus(result_.get())) {
            case PGRES_TUPLES_OK:
                changes_ = count_of(PQcmdTuples(result_.get()));
                row_ = 0;
                return PQntuples(result_.get()) > 0 ? Step::row : Step::done;
            case PGRES_COMMAND_OK:
                changes_ = count_of(PQcmdTuples(result_.get()));
                return Step::done;
            default:
                break;
        }
        const char* field = PQresultErrorField(result_.get(), PG_DIAG_SQLSTATE);
        const std::string state = field != nullptr ? field : "";
        const std::string message = failure_of(db_, result_.get());
        result_.reset();
        if (state == unique_violation) {
            if (may_refuse)
                run_plain(db_, "ROLLBACK TO SAVEPOINT zol_statement");
            return Step::conflict;
        }
        throw StoreError("database error: " + message);
    }

    bool writes() const {
        const auto first = sql_.find_first_not_of(" \n\t");
        if (first == std::string::npos)
            return false;
        const std::string_view head = std::string_view(sql_).substr(first, 6);
        return head == "INSERT" || head == "UPDATE" || head == "insert" || head == "update";
    }

    static std::int64_t count_of(const char* text) {
        std::int64_t count = 0;
        std::from_chars(text, text + std::char_traits<char>::length(text), count);
        return count;
    }

    Connection& db_;
    std::string sql_;
    std::vector<std::optional<std::string>> values_;
    std::vector<Oid> types_;
    std::vector<int> formats_;
    Result result_;
    int row_ = 0;
    std::int64_t changes_ = 0;
};

class PostgresDatabase final : public Database {
  public:
    explicit PostgresDatabase(const std::string& uri) {
        db_.where = without_password(uri);
        // The URI's own settings win over these, which come before it.
        const char* const keys[] = {"connect_timeout", "fallback_application_name", "dbname",
                                    nullptr};
        const char* const values[] = {connect_timeout_seconds, "zolmath-server", uri.c_str(),
                                      nullptr};
        db_.conn = PQconnectdbParams(keys, values, 1);
        if (PQstatus(db_.conn) != CONNECTION_OK) {
            const std::string message = message_of(db_.conn);
            PQfinish(db_.conn);
            throw StoreError("cannot reach the database " + db_.where + ": " + message);
        }
        // Notices (a table that exists already) are not the server's log's business.
        PQsetNoticeProcessor(
            db_.conn, [](void*, const char*) {}, nullptr);
    }
    ~PostgresDatabase() override { PQfinish(db_.conn); }
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    Engine engine() const override { return Engine::postgresql; }
    std::unique_ptr<Query> prepare(std::string_view sql) override {
        return std::make_unique<PostgresQuery>(db_, sql);
    }
    void execute(std::string_view statements) override {
        const std::lock_guard<std::mutex> one_at_a_time(db_.lock);
        run_plain(db_, std::string(statements));
    }
    void begin() override {
        const std::lock_guard<std::mutex> one_at_a_time(db_.lock);
        run_plain(db_, "BEGIN");
        db_.in_transaction = true;
    }
    // Never sent again after a lost connection: the transaction went with it, and a COMMIT
    // outside one would say it succeeded. A transaction PostgreSQL had already undone (a
    // statement in it failed) ends as ROLLBACK, which is no success either.
    void commit() override {
        const std::lock_guard<std::mutex> one_at_a_time(db_.lock);
        Result result = run(db_, [&] { return PQexec(db_.conn, "COMMIT"); });
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            throw StoreError("database error: " + failure_of(db_, result.get()));
        if (std::string_view(PQcmdStatus(result.get())) != "COMMIT")
            throw StoreError("database error: the transaction was undone");
        db_.in_transaction = false;
    }
    void rollback() noexcept override {
        const std::lock_guard<std::mutex> one_at_a_time(db_.lock);
        db_.in_transaction = false;
        if (PQstatus(db_.conn) == CONNECTION_OK)
            PQclear(PQexec(db_.conn, "ROLLBACK"));
    }
    // The lock is the transaction's, let go when it ends. Case-blind names come from the citext
    // extension, made here under the lock so two servers starting at once do not both make it.
    void lock_layout() override {
        auto lock = prepare("SELECT pg_advisory_xact_lock(?)");
        lock->bind(1, layout_lock_key);
        while (lock->step()) {
        }
        execute("CREATE EXTENSION IF NOT EXISTS citext");
    }
    int schema_version() override {
        execute(
            "CREATE TABLE IF NOT EXISTS schema_version (only_row BOOLEAN PRIMARY KEY DEFAULT TRUE "
            "CHECK (only_row), version INTEGER NOT NULL)");
        auto version = prepare("SELECT version FROM schema_version");
        return version->step() ? static_cast<int>(version->integer(0)) : 0;
    }
    void set_schema_version(int version) override {
        prepare(
            "INSERT INTO schema_version (version) VALUES (?) "
            "ON CONFLICT (only_row) DO UPDATE SET version = excluded.version")
            ->bind(1, std::int64_t{version})
            .step();
    }
    // A connection found lost is made again here, so a server that lost its database for a
    // while goes on once it is back.
    void check() const override {
        const std::lock_guard<std::mutex> one_at_a_time(db_.lock);
        if (PQstatus(db_.conn) == CONNECTION_OK || db_.in_transaction)
            return;
        PQreset(db_.conn);
        if (PQstatus(db_.conn) != CONNECTION_OK)
            throw unreachable(db_);
    }
    std::string where() const override { return db_.where; }

  private:
    mutable Connection db_;
};

}  // namespace

std::unique_ptr<Database> open_postgresql(const std::string& uri) {
    return std::make_unique<PostgresDatabase>(uri);
}

}  // namespace zol::server
