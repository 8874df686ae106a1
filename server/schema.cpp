#include "server/schema.h"

#include <array>
#include <utility>

namespace zol::server {
namespace {

// The first layout, made whenever a table is missing.
constexpr const char* base_layout = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id {id},
    name {nocase} NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    must_change {int} NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS tokens (
    hash TEXT PRIMARY KEY,
    account_id {int} NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    expires {int} NOT NULL
);
CREATE TABLE IF NOT EXISTS attempts (
    id {id},
    account_id {int} NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    finished_at {int} NOT NULL,
    mode_status {int} NOT NULL,
    student_name TEXT NOT NULL,
    answers TEXT NOT NULL,
    correct {int} NOT NULL,
    percents TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS attempts_by_account ON attempts (account_id, finished_at);
CREATE TABLE IF NOT EXISTS change_tokens (
    hash TEXT PRIMARY KEY,
    account_id {int} NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    expires {int} NOT NULL
);
)sql";

// Version 1: roles, classes and extra time. The account named teacher is the administrator;
// the students there already form a first class of it.
constexpr const char* roles_and_classes = R"sql(
CREATE TABLE classes (
    id {id},
    teacher_id {int} NOT NULL REFERENCES accounts(id),
    name {nocase} NOT NULL,
    UNIQUE (teacher_id, name)
);
ALTER TABLE accounts ADD COLUMN role TEXT NOT NULL DEFAULT 'student';
ALTER TABLE accounts ADD COLUMN class_id {int} REFERENCES classes(id) ON DELETE SET NULL;
ALTER TABLE accounts ADD COLUMN test_minutes {int} NOT NULL DEFAULT 60;
UPDATE accounts SET role = 'administrator' WHERE name = 'teacher';
INSERT INTO classes (teacher_id, name)
    SELECT id, 'First class' FROM accounts WHERE role = 'administrator'
    AND EXISTS (SELECT 1 FROM accounts WHERE role = 'student');
UPDATE accounts SET class_id = (SELECT min(id) FROM classes) WHERE role = 'student';
)sql";

// Version 2: the history of each practice test on its own. The runs kept so far were test 1's;
// the finished run the score file shows is remembered per test. A run is named with the score
// file's own name bytes (code page 437).
constexpr const char* runs_per_test = R"sql(
CREATE TABLE IF NOT EXISTS finished_runs (
    account_id {int} PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
    run {code page text} NOT NULL
);
CREATE TABLE test_runs (
    account_id {int} NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    test {int} NOT NULL,
    run {code page text} NOT NULL,
    PRIMARY KEY (account_id, test)
);
INSERT INTO test_runs (account_id, test, run) SELECT account_id, 1, run FROM finished_runs;
DROP TABLE finished_runs;
ALTER TABLE attempts ADD COLUMN test {int} NOT NULL DEFAULT 1;
)sql";

// Version 3: the sign-in throttle's counts, so that every server sharing the store counts the
// same failures. A subject is the SHA-256 of what is counted (a name, an address or both), so
// no text typed at sign-in is kept; a window starts in milliseconds since the epoch.
constexpr const char* sign_in_failures = R"sql(
CREATE TABLE sign_in_failures (
    kind TEXT NOT NULL,
    subject TEXT NOT NULL,
    window_start {int} NOT NULL,
    failures {int} NOT NULL,
    PRIMARY KEY (kind, subject)
);
CREATE INDEX sign_in_failures_by_age ON sign_in_failures (kind, window_start);
)sql";

// Version 4: the district's shared state. The nodes with their last heartbeat (milliseconds
// since the epoch), the files of each student's folder that the next run needs (kept when the
// account goes, as the folder is), and which node runs each student's suite: `leaving` holds
// the word the holder ends it with ("taken-over", "ended") once another node or a teacher
// asked for it.
constexpr const char* district = R"sql(
CREATE TABLE nodes (
    name TEXT PRIMARY KEY,
    seen_at {int} NOT NULL
);
CREATE TABLE student_files (
    account_id {int} NOT NULL,
    path TEXT NOT NULL,
    content {bytes} NOT NULL,
    PRIMARY KEY (account_id, path)
);
CREATE TABLE live_sessions (
    account_id {int} PRIMARY KEY,
    node TEXT NOT NULL,
    since {int} NOT NULL,
    leaving TEXT,
    attached {int} NOT NULL DEFAULT 1,
    program TEXT NOT NULL DEFAULT ''
);
)sql";

// The steps in order: step i brings version i to version i + 1.
constexpr std::array<const char*, schema_version> migrations = {roles_and_classes, runs_per_test,
                                                                sign_in_failures, district};

struct Word {
    std::string_view token;
    std::string_view sqlite;
    std::string_view postgresql;
};

// SQLite's own numbering never gives a number twice, even after the highest row is deleted;
// PostgreSQL's identity column does the same. Names compare without case as the teacher
// typed them (citext, an extension PostgreSQL ships). Text in the score file's code page
// stays text in SQLite, which keeps any bytes, but is bytes in PostgreSQL, whose text is
// UTF-8 only.
constexpr Word words[] = {
    {"{id}", "INTEGER PRIMARY KEY AUTOINCREMENT",
     "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
    {"{int}", "INTEGER", "BIGINT"},
    {"{nocase}", "TEXT COLLATE NOCASE", "CITEXT"},
    {"{bytes}", "BLOB", "BYTEA"},
    {"{code page text}", "TEXT", "BYTEA"},
};

}  // namespace

std::string schema_statements(Engine engine, std::string_view statements) {
    std::string filled(statements);
    for (const Word& word : words) {
        const std::string_view with = engine == Engine::sqlite ? word.sqlite : word.postgresql;
        for (auto at = filled.find(word.token); at != std::string::npos;
             at = filled.find(word.token, at + with.size()))
            filled.replace(at, word.token.size(), with);
    }
    return filled;
}

void bring_up_to_date(Database& db) {
    in_transaction(db, [&] {
        db.lock_layout();
        db.execute(schema_statements(db.engine(), base_layout));
        // Read again under the write lock: another process may have migrated meanwhile.
        const int found = db.schema_version();
        if (found > schema_version)
            throw StoreError("it was written by a newer zolmath-server");
        for (int version = found; version < schema_version; ++version)
            db.execute(
                schema_statements(db.engine(), migrations[static_cast<std::size_t>(version)]));
        if (found != schema_version)
            db.set_schema_version(schema_version);
    });
}

}  // namespace zol::server
