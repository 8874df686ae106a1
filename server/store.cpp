#include "server/store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <utility>

#include "server/http_text.h"

namespace zol::server {
namespace {

constexpr std::size_t max_name_length = 64;
// Another process (the class commands beside a running server) may hold the lock this long.
constexpr int busy_timeout_ms = 5000;

constexpr const char* schema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    must_change INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS tokens (
    hash TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    expires INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS attempts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    finished_at INTEGER NOT NULL,
    mode_status INTEGER NOT NULL,
    student_name TEXT NOT NULL,
    answers TEXT NOT NULL,
    correct INTEGER NOT NULL,
    percents TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS attempts_by_account ON attempts (account_id, finished_at);
CREATE TABLE IF NOT EXISTS change_tokens (
    hash TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    expires INTEGER NOT NULL
);
)sql";

// The database's layout version (PRAGMA user_version) this build writes; older ones are brought
// up to it when the database is opened.
constexpr int schema_version = 2;

// Version 1: roles, classes and extra time. The account named teacher is the administrator;
// the students there already form a first class of it.
constexpr const char* roles_and_classes = R"sql(
CREATE TABLE classes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    teacher_id INTEGER NOT NULL REFERENCES accounts(id),
    name TEXT NOT NULL COLLATE NOCASE,
    UNIQUE (teacher_id, name)
);
ALTER TABLE accounts ADD COLUMN role TEXT NOT NULL DEFAULT 'student';
ALTER TABLE accounts ADD COLUMN class_id INTEGER REFERENCES classes(id) ON DELETE SET NULL;
ALTER TABLE accounts ADD COLUMN test_minutes INTEGER NOT NULL DEFAULT 60;
UPDATE accounts SET role = 'administrator' WHERE name = 'teacher';
INSERT INTO classes (teacher_id, name)
    SELECT id, 'First class' FROM accounts WHERE role = 'administrator'
    AND EXISTS (SELECT 1 FROM accounts WHERE role = 'student');
UPDATE accounts SET class_id = (SELECT min(id) FROM classes) WHERE role = 'student';
PRAGMA user_version = 1;
)sql";

// Version 2: the history of each practice test on its own. The runs kept so far were test 1's;
// the finished run the score file shows is remembered per test.
constexpr const char* runs_per_test = R"sql(
CREATE TABLE IF NOT EXISTS finished_runs (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
    run TEXT NOT NULL
);
CREATE TABLE test_runs (
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    test INTEGER NOT NULL,
    run TEXT NOT NULL,
    PRIMARY KEY (account_id, test)
);
INSERT INTO test_runs (account_id, test, run) SELECT account_id, 1, run FROM finished_runs;
DROP TABLE finished_runs;
ALTER TABLE attempts ADD COLUMN test INTEGER NOT NULL DEFAULT 1;
PRAGMA user_version = 2;
)sql";

constexpr const char* account_columns =
    "SELECT id, name, password_hash, must_change, role, class_id, test_minutes FROM accounts ";

constexpr const char* role_names[] = {"student", "teacher", "administrator"};

// One prepared statement, finalised however the caller leaves.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("cannot prepare a query: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    Statement& bind(int index, std::optional<std::int64_t> value) {
        if (!value)
            sqlite3_bind_null(statement_, index);
        else
            sqlite3_bind_int64(statement_, index, *value);
        return *this;
    }
    // True while a row is there; throws on an error.
    bool step() {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW)
            return true;
        if (result == SQLITE_DONE)
            return false;
        throw StoreError(std::string("database error: ") + sqlite3_errmsg(db_));
    }
    int step_result() { return sqlite3_step(statement_); }
    std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
    bool is_null(int column) { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::string text(int column) {
        const auto* bytes = sqlite3_column_text(statement_, column);
        return bytes == nullptr
                   ? std::string()
                   : std::string(
                         reinterpret_cast<const char*>(bytes),
                         static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

Role role_named(const std::string& name) {
    for (std::size_t r = 0; r < std::size(role_names); ++r)
        if (name == role_names[r])
            return static_cast<Role>(r);
    return Role::student;
}

Account read_account(Statement& row) {
    Account account;
    account.id = row.integer(0);
    account.name = row.text(1);
    account.password_hash = row.text(2);
    account.must_change = row.integer(3) != 0;
    account.role = role_named(row.text(4));
    if (!row.is_null(5))
        account.class_id = row.integer(5);
    account.test_minutes = static_cast<int>(row.integer(6));
    return account;
}

SchoolClass read_class(Statement& row) {
    return SchoolClass{row.integer(0), row.integer(1), row.text(2)};
}

void execute(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError("database error: " + message);
    }
}

}  // namespace

std::int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string name_problem(const std::string& name) {
    if (name.empty())
        return "a name cannot be empty";
    if (name.size() > max_name_length)
        return "a name can be at most 64 bytes long";
    if (name.front() == ' ' || name.back() == ' ')
        return "a name cannot begin or end with a space";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // The C1 controls U+0080-U+009F are what a Windows spreadsheet's bytes become as Latin-1.
        const bool c1 =
            c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0;
        if (c < 0x20 || c == 0x7f || c1)
            return "a name cannot hold control characters";
    }
    return {};
}

Store::Store(const std::string& path) : path_(path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("cannot open the database " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, busy_timeout_ms);
    char* error = nullptr;
    if (sqlite3_exec(db_, schema, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db_);
        throw StoreError("cannot set up the database " + path + ": " + message);
    }
    try {
        migrate();
    } catch (const StoreError& failure) {
        sqlite3_close(db_);
        throw StoreError("cannot bring the database " + path + " up to date: " + failure.what());
    }
    struct stat file {};
    if (stat(path.c_str(), &file) == 0) {
        device_ = file.st_dev;
        inode_ = file.st_ino;
    }
}

void Store::check_file() const {
    struct stat file {};
    if (stat(path_.c_str(), &file) != 0)
        throw StoreError("the database " + path_ + " has been deleted");
    if (file.st_dev != device_ || file.st_ino != inode_)
        throw StoreError("the database " + path_ + " has been replaced by another file");
}

std::int64_t Store::lowest_free_id() const {
    std::int64_t lowest = 1;
    std::error_code error;
    const auto folder = std::filesystem::path(path_).parent_path() / students_folder;
    for (auto entry = std::filesystem::directory_iterator(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (const auto id = parse_account_id(entry->path().filename().string()))
            lowest = std::max(lowest, *id + 1);
    }
    return lowest;
}

void Store::migrate() {
    // Inside one write transaction, so a class command opening the database beside the server
    // never migrates it twice; the version is read again once the lock is held.
    execute(db_, "BEGIN IMMEDIATE");
    try {
        // The statement is finished before the layout changes: a table cannot be dropped while
        // one is still reading.
        const int found = [&] {
            Statement version(db_, "PRAGMA user_version");
            return version.step() ? static_cast<int>(version.integer(0)) : 0;
        }();
        if (found > schema_version)
            throw StoreError("it was written by a newer zolmath-server");
        if (found < 1)
            execute(db_, roles_and_classes);
        if (found < 2)
            execute(db_, runs_per_test);
        execute(db_, "COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

Store::~Store() {
    sqlite3_close(db_);
}

std::optional<std::int64_t> Store::add_account(const std::string& name,
                                               const std::string& password_hash, bool must_change,
                                               Role role, std::optional<std::int64_t> class_id) {
    if (name == teacher_name)
        role = Role::administrator;
    Statement begin(db_, "BEGIN IMMEDIATE");
    begin.step();
    try {
        // AUTOINCREMENT numbers past the sequence: lift it over the folders that exist.
        const std::int64_t floor = lowest_free_id() - 1;
        Statement seed(db_,
                       "INSERT INTO sqlite_sequence (name, seq) SELECT 'accounts', 0 "
                       "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'accounts')");
        seed.step();
        Statement lift(db_, "UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = 'accounts'");
        lift.bind(1, floor).step();
        Statement insert(db_,
                         "INSERT INTO accounts (name, password_hash, must_change, role, class_id) "
                         "VALUES (?, ?, ?, ?, ?)");
        insert.bind(1, name)
            .bind(2, password_hash)
            .bind(3, std::int64_t{must_change ? 1 : 0})
            .bind(4, std::string(role_names[static_cast<int>(role)]))
            .bind(5, role == Role::student ? class_id : std::nullopt);
        const int result = insert.step_result();
        std::optional<std::int64_t> id;
        if (result == SQLITE_DONE)
            id = sqlite3_last_insert_rowid(db_);
        else if (result != SQLITE_CONSTRAINT)
            throw StoreError(std::string("cannot add the account: ") + sqlite3_errmsg(db_));
        Statement commit(db_, "COMMIT");
        commit.step();
        return id;
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::optional<Account> Store::find_account(const std::string& name) {
    Statement query(db_, (std::string(account_columns) + "WHERE name = ?").c_str());
    query.bind(1, name);
    if (!query.step())
        return std::nullopt;
    return read_account(query);
}

std::optional<Account> Store::find_account(std::int64_t id) {
    Statement query(db_, (std::string(account_columns) + "WHERE id = ?").c_str());
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return read_account(query);
}

std::vector<Account> Store::accounts() {
    Statement query(db_, (std::string(account_columns) + "ORDER BY id").c_str());
    std::vector<Account> all;
    while (query.step())
        all.push_back(read_account(query));
    return all;
}

bool Store::remove_account(std::int64_t id) {
    const auto account = find_account(id);
    if (!account || account->role == Role::administrator)
        return false;
    execute(db_, "BEGIN IMMEDIATE");
    try {
        // A class named like one of the administrator's takes its teacher's name along.
        Statement rename(db_,
                         "UPDATE classes SET name = name || ' (' || (SELECT name FROM accounts "
                         "WHERE id = ?1) || ')' WHERE teacher_id = ?1 AND name IN (SELECT "
                         "classes.name FROM classes JOIN accounts ON accounts.id = "
                         "classes.teacher_id WHERE accounts.role = 'administrator')");
        rename.bind(1, id).step();
        Statement hand_over(db_,
                            "UPDATE classes SET teacher_id = (SELECT min(id) FROM accounts "
                            "WHERE role = 'administrator') WHERE teacher_id = ?");
        hand_over.bind(1, id).step();
        Statement remove(db_, "DELETE FROM accounts WHERE id = ? AND role != 'administrator'");
        remove.bind(1, id).step();
        const bool removed = sqlite3_changes(db_) > 0;
        execute(db_, "COMMIT");
        return removed;
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool Store::rename_account(std::int64_t id, const std::string& name) {
    // The administrator's name is the one it signs in with, kept as it is.
    Statement update(db_, "UPDATE accounts SET name = ? WHERE id = ? AND role != 'administrator'");
    update.bind(1, name).bind(2, id);
    const int result = update.step_result();
    if (result == SQLITE_CONSTRAINT)
        return false;
    if (result != SQLITE_DONE)
        throw StoreError(std::string("cannot rename the account: ") + sqlite3_errmsg(db_));
    return sqlite3_changes(db_) > 0;
}

void Store::set_class(std::int64_t student_id, std::int64_t class_id) {
    Statement update(db_, "UPDATE accounts SET class_id = ? WHERE id = ? AND role = 'student'");
    update.bind(1, class_id).bind(2, student_id).step();
}

void Store::set_test_minutes(std::int64_t student_id, int minutes) {
    Statement update(db_, "UPDATE accounts SET test_minutes = ? WHERE id = ?");
    update.bind(1, std::int64_t{minutes}).bind(2, student_id).step();
}

std::optional<std::int64_t> Store::add_class(std::int64_t teacher_id, const std::string& name) {
    Statement insert(db_, "INSERT INTO classes (teacher_id, name) VALUES (?, ?)");
    insert.bind(1, teacher_id).bind(2, name);
    const int result = insert.step_result();
    if (result == SQLITE_CONSTRAINT)
        return std::nullopt;
    if (result != SQLITE_DONE)
        throw StoreError(std::string("cannot add the class: ") + sqlite3_errmsg(db_));
    return sqlite3_last_insert_rowid(db_);
}

std::optional<SchoolClass> Store::find_class(std::int64_t id) {
    Statement query(db_, "SELECT id, teacher_id, name FROM classes WHERE id = ?");
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return read_class(query);
}

std::optional<SchoolClass> Store::find_class(const std::string& name) {
    Statement query(db_, "SELECT id, teacher_id, name FROM classes WHERE name = ? ORDER BY id");
    query.bind(1, name);
    if (!query.step())
        return std::nullopt;
    return read_class(query);
}

std::vector<SchoolClass> Store::classes() {
    Statement query(db_, "SELECT id, teacher_id, name FROM classes ORDER BY id");
    std::vector<SchoolClass> all;
    while (query.step())
        all.push_back(read_class(query));
    return all;
}

std::vector<SchoolClass> Store::classes_of(std::int64_t teacher_id) {
    Statement query(db_,
                    "SELECT id, teacher_id, name FROM classes WHERE teacher_id = ? ORDER BY id");
    query.bind(1, teacher_id);
    std::vector<SchoolClass> all;
    while (query.step())
        all.push_back(read_class(query));
    return all;
}

std::optional<std::int64_t> Store::first_class() {
    const auto administrator = find_account(std::string(teacher_name));
    if (!administrator)
        return std::nullopt;
    std::optional<std::int64_t> id;
    Statement query(db_, "SELECT min(id) FROM classes WHERE teacher_id = ?");
    query.bind(1, administrator->id);
    if (query.step() && !query.is_null(0))
        id = query.integer(0);
    else
        id = add_class(administrator->id, std::string(first_class_name));
    if (!id)
        throw StoreError("cannot make the first class");
    // Students added before there was an administrator had no class to join.
    Statement adopt(db_,
                    "UPDATE accounts SET class_id = ? WHERE role = 'student' AND class_id IS NULL");
    adopt.bind(1, *id).step();
    return id;
}

void Store::set_password(std::int64_t id, const std::string& password_hash, bool must_change) {
    Statement update(db_, "UPDATE accounts SET password_hash = ?, must_change = ? WHERE id = ?");
    update.bind(1, password_hash).bind(2, std::int64_t{must_change ? 1 : 0}).bind(3, id).step();
}

void Store::add_token(const std::string& hash, std::int64_t account_id, std::int64_t expires) {
    Statement insert(db_, "INSERT INTO tokens (hash, account_id, expires) VALUES (?, ?, ?)");
    insert.bind(1, hash).bind(2, account_id).bind(3, expires).step();
}

std::optional<std::int64_t> Store::token_account(const std::string& hash, std::int64_t now) {
    Statement query(db_, "SELECT account_id FROM tokens WHERE hash = ? AND expires > ?");
    query.bind(1, hash).bind(2, now);
    if (!query.step())
        return std::nullopt;
    return query.integer(0);
}

std::map<std::string, std::int64_t> Store::live_tokens(std::int64_t now) {
    Statement query(db_, "SELECT hash, account_id FROM tokens WHERE expires > ?");
    query.bind(1, now);
    std::map<std::string, std::int64_t> live;
    while (query.step())
        live.emplace(query.text(0), query.integer(1));
    return live;
}

void Store::remove_token(const std::string& hash) {
    Statement remove(db_, "DELETE FROM tokens WHERE hash = ?");
    remove.bind(1, hash).step();
}

void Store::remove_tokens_of(std::int64_t account_id) {
    Statement remove(db_, "DELETE FROM tokens WHERE account_id = ?");
    remove.bind(1, account_id).step();
}

void Store::remove_expired_tokens(std::int64_t now) {
    Statement remove(db_, "DELETE FROM tokens WHERE expires <= ?");
    remove.bind(1, now).step();
}

std::optional<std::string> Store::finished_run(std::int64_t account_id, int test) {
    Statement query(db_, "SELECT run FROM test_runs WHERE account_id = ? AND test = ?");
    query.bind(1, account_id).bind(2, std::int64_t{test});
    if (!query.step())
        return std::nullopt;
    return query.text(0);
}

void Store::set_finished_run(std::int64_t account_id, const std::optional<std::string>& run,
                             int test) {
    if (!run) {
        Statement remove(db_, "DELETE FROM test_runs WHERE account_id = ? AND test = ?");
        remove.bind(1, account_id).bind(2, std::int64_t{test}).step();
        return;
    }
    Statement upsert(db_,
                     "INSERT INTO test_runs (account_id, test, run) VALUES (?, ?, ?) "
                     "ON CONFLICT (account_id, test) DO UPDATE SET run = excluded.run");
    upsert.bind(1, account_id).bind(2, std::int64_t{test}).bind(3, *run).step();
}

void Store::add_attempt(const Attempt& attempt, const std::string& run) {
    Statement begin(db_, "BEGIN IMMEDIATE");
    begin.step();
    try {
        Statement insert(
            db_,
            "INSERT INTO attempts (account_id, finished_at, mode_status, student_name, "
            "answers, correct, percents, test) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, attempt.account_id)
            .bind(2, attempt.finished_at)
            .bind(3, std::int64_t{attempt.mode_status})
            .bind(4, attempt.student_name)
            .bind(5, attempt.answers)
            .bind(6, std::int64_t{attempt.correct})
            .bind(7, attempt.percents)
            .bind(8, std::int64_t{attempt.test})
            .step();
        set_finished_run(attempt.account_id, run, attempt.test);
        Statement commit(db_, "COMMIT");
        commit.step();
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<Attempt> Store::attempts(std::int64_t account_id, int test) {
    Statement query(db_,
                    "SELECT id, account_id, finished_at, mode_status, student_name, answers, "
                    "correct, percents, test FROM attempts WHERE account_id = ? AND test = ? "
                    "ORDER BY finished_at, id");
    query.bind(1, account_id).bind(2, std::int64_t{test});
    std::vector<Attempt> all;
    while (query.step())
        all.push_back(Attempt{query.integer(0), query.integer(1), query.integer(2),
                              static_cast<int>(query.integer(3)), query.text(4), query.text(5),
                              static_cast<int>(query.integer(6)), query.text(7),
                              static_cast<int>(query.integer(8))});
    return all;
}

void Store::add_change_token(const std::string& hash, std::int64_t account_id, std::int64_t expires,
                             std::int64_t now) {
    Statement remove(db_, "DELETE FROM change_tokens WHERE account_id = ? OR expires <= ?");
    remove.bind(1, account_id).bind(2, now).step();
    Statement insert(db_, "INSERT INTO change_tokens (hash, account_id, expires) VALUES (?, ?, ?)");
    insert.bind(1, hash).bind(2, account_id).bind(3, expires).step();
}

std::optional<ChangeToken> Store::spend_change_token(const std::string& hash, std::int64_t now) {
    // Deleted as it is read, so two requests racing with one token cannot both use it.
    Statement take(db_, "DELETE FROM change_tokens WHERE hash = ? RETURNING account_id, expires");
    take.bind(1, hash);
    if (!take.step())
        return std::nullopt;
    const ChangeToken token{take.integer(0), take.integer(1)};
    while (take.step()) {
    }
    if (token.expires <= now)
        return std::nullopt;
    return token;
}

}  // namespace zol::server
