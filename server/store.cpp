/*
 * Turns the server's typed calls into SQL on SQLite or PostgreSQL and turns the rows back into
 * structs. The constructor brings the database layout up to date before another method can run;
 * after that the methods prepare, bind and step statements on the shared db_. Work that must land
 * as a whole, such as adding or removing an account, replacing sign-ins or keeping an attempt,
 * goes through in_transaction. New account numbers depend on the students' folder names on disk as
 * well as on the database. Token methods take the time from their caller and do not read the clock
 * themselves.
 */
#include "server/store.h"

#include <chrono>
#include <filesystem>
#include <utility>

#include "server/http_text.h"
#include "server/schema.h"

namespace zol::server {
namespace {

// Counted in bytes, not letters: 64 ASCII letters fit, but 33 two-byte letters make 66 bytes and
// are refused.
constexpr std::size_t max_name_length = 64;

// read_account picks these columns by position, so a change of order here needs the same change
// there. The trailing space lets callers append WHERE or ORDER BY directly.
constexpr const char* account_columns =
    "SELECT id, name, password_hash, must_change, role, class_id, test_minutes FROM accounts ";

// Indexed by the numeric value of Role, both when add_account writes a role and when role_named
// reads one, so the order must match the enum. The words are stored in the rows and spelled out in
// the SQL below; changing one would orphan the rows that hold it.
constexpr const char* role_names[] = {"student", "teacher", "administrator"};

Role role_named(const std::string& name) {
    for (std::size_t r = 0; r < std::size(role_names); ++r)
        if (name == role_names[r])
            return static_cast<Role>(r);
    // A word that is not in the table gives the role with the fewest rights instead of an error.
    return Role::student;
}

Account read_account(Query& row) {
    Account account;
    account.id = row.integer(0);
    account.name = row.text(1);
    account.password_hash = row.text(2);
    account.must_change = row.integer(3) != 0;
    account.role = role_named(row.text(4));
    // A NULL class stays nullopt, so it cannot be mistaken for a class with a number.
    if (!row.is_null(5))
        account.class_id = row.integer(5);
    account.test_minutes = static_cast<int>(row.integer(6));
    return account;
}

// Expects id, teacher_id and name in that order, as the class queries below select them; the
// braces fill SchoolClass by position.
SchoolClass read_class(Query& row) {
    return SchoolClass{row.integer(0), row.integer(1), row.text(2)};
}

}  // namespace

std::int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Returns the first rule the name breaks. The order matters: front() and back() need a name that
// is not empty, and the byte loop relies on the text being valid UTF-8 already.
std::string name_problem(const std::string& name) {
    if (name.empty())
        return "a name cannot be empty";
    if (name.size() > max_name_length)
        return "a name can be at most 64 bytes long";
    if (name.front() == ' ' || name.back() == ' ')
        return "a name cannot begin or end with a space";
    // The pages show names as UTF-8, and PostgreSQL keeps no other text.
    if (!valid_utf8(name))
        return "a name must be UTF-8 text";
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Where char is signed, a byte from 0x80 up would be negative without the cast and count
        // as below 0x20. With it, U+0085 (C2 85) is refused as a C1 control, while U+00A9 (C2 A9)
        // passes.
        const auto c = static_cast<unsigned char>(name[i]);
        // The C1 controls U+0080-U+009F are what a Windows spreadsheet's bytes become as Latin-1.
        const bool c1 =
            c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0;
        if (c < 0x20 || c == 0x7f || c1)
            return "a name cannot hold control characters";
    }
    return {};
}

// For a database at data/school.db the students' folders are looked for in data/students.
Store::Store(const std::string& path)
    : Store(open_sqlite(path),
            (std::filesystem::path(path).parent_path() / students_folder).string()) {}

Store::Store(std::unique_ptr<Database> db, std::string students_home)
    : db_(std::move(db)), students_folder_(std::move(students_home)) {
    // Rethrown as the same type, so callers still catch StoreError, now with the database's
    // location in the message.
    try {
        bring_up_to_date(*db_);
    } catch (const StoreError& failure) {
        throw StoreError("cannot bring the database " + db_->where() +
                         " up to date: " + failure.what());
    }
}

Store::~Store() = default;

void Store::check_file() const {
    db_->check();
}

// Gives one more than the highest account number among the folder names: folders 3 and 7 give 8,
// and the gaps are not filled. Names that are no account number are passed over. A missing or
// empty folder gives 1, because the error_code overloads end the loop instead of throwing.
std::int64_t Store::lowest_free_id() const {
    std::int64_t lowest = 1;
    std::error_code error;
    for (auto entry = std::filesystem::directory_iterator(students_folder_, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (const auto id = parse_account_id(entry->path().filename().string()))
            lowest = std::max(lowest, *id + 1);
    }
    return lowest;
}

// With folders up to 7 the floor is 7 and the next account gets at least 8. Taking the maximum
// with the current sequence means a low floor never moves the numbering back onto numbers already
// given.
void Store::lift_account_numbers(std::int64_t floor) {
    if (db_->engine() == Engine::sqlite) {
        // AUTOINCREMENT numbers past the sequence: lift it over the folders that exist.
        db_->prepare(
               "INSERT INTO sqlite_sequence (name, seq) SELECT 'accounts', 0 "
               "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'accounts')")
            ->step();
        db_->prepare("UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = 'accounts'")
            ->bind(1, floor)
            .step();
        return;
    }
    // Floor 0 means no folder has to be stepped over, and setval refuses a value below the
    // sequence's minimum, which is 1 by default.
    if (floor < 1)
        return;
    // The identity's next number is past `floor` and past every number it gave.
    db_->prepare(
           "SELECT setval(pg_get_serial_sequence('accounts', 'id'), GREATEST(?::bigint, "
           "(SELECT last_value FROM accounts_id_seq)))")
        ->bind(1, floor)
        .step();
}

std::optional<std::int64_t> Store::add_account(const std::string& name,
                                               const std::string& password_hash, bool must_change,
                                               Role role, std::optional<std::int64_t> class_id) {
    // Overrules the role passed in. It has to come before the insert, which uses the role twice:
    // for the stored word and to decide whether the class is kept.
    if (name == teacher_name)
        role = Role::administrator;
    return in_transaction(*db_, [&]() -> std::optional<std::int64_t> {
        // The sequence must be lifted before the insert, which draws its id from it.
        lift_account_numbers(lowest_free_id() - 1);
        auto insert = db_->prepare(
            "INSERT INTO accounts (name, password_hash, must_change, role, class_id) "
            "VALUES (?, ?, ?, ?, ?) RETURNING id");
        // A class passed for a teacher or an administrator is dropped and stored as NULL.
        insert->bind(1, name)
            .bind(2, password_hash)
            .bind(3, std::int64_t{must_change ? 1 : 0})
            .bind(4, std::string(role_names[static_cast<int>(role)]))
            .bind(5, role == Role::student ? class_id : std::nullopt);
        // A taken name gives no row, which becomes nullopt for the caller to handle as an ordinary
        // answer.
        if (insert->next() != Step::row)
            return std::nullopt;
        const std::int64_t id = insert->integer(0);
        // Steps the RETURNING statement to its end. The id is copied out first, since stepping on
        // leaves its row behind.
        while (insert->step()) {
        }
        return id;
    });
}

std::optional<Account> Store::find_account(const std::string& name) {
    // No account has such a name, and PostgreSQL would refuse it as a value.
    if (!valid_utf8(name))
        return std::nullopt;
    auto query = db_->prepare(std::string(account_columns) + "WHERE name = ?");
    query->bind(1, name);
    if (!query->step())
        return std::nullopt;
    return read_account(*query);
}

std::optional<Account> Store::find_account(std::int64_t id) {
    auto query = db_->prepare(std::string(account_columns) + "WHERE id = ?");
    query->bind(1, id);
    if (!query->step())
        return std::nullopt;
    return read_account(*query);
}

std::vector<Account> Store::accounts() {
    auto query = db_->prepare(std::string(account_columns) + "ORDER BY id");
    std::vector<Account> all;
    while (query->step())
        all.push_back(read_account(*query));
    return all;
}

bool Store::remove_account(std::int64_t id) {
    const auto account = find_account(id);
    // An unknown id and an administrator's both end here, before any class is touched.
    if (!account || account->role == Role::administrator)
        return false;
    // The order of the three statements matters. The rename finds the classes by their old
    // teacher_id and reads the teacher's name, so it precedes both the move and the delete. If Ann
    // and the administrator both have a class "Maths", hers becomes "Maths (Ann)" and does not
    // clash once it is the administrator's.
    return in_transaction(*db_, [&] {
        // A class named like one of the administrator's takes its teacher's name along.
        db_->prepare(
               "UPDATE classes SET name = name || ' (' || (SELECT name FROM accounts "
               "WHERE id = ?1) || ')' WHERE teacher_id = ?1 AND name IN (SELECT "
               "classes.name FROM classes JOIN accounts ON accounts.id = "
               "classes.teacher_id WHERE accounts.role = 'administrator')")
            ->bind(1, id)
            .step();
        // Moves the classes while the account still exists, so none is left pointing at a deleted
        // teacher. Should there be several administrators, the one with the lowest id gets them.
        db_->prepare(
               "UPDATE classes SET teacher_id = (SELECT min(id) FROM accounts "
               "WHERE role = 'administrator') WHERE teacher_id = ?")
            ->bind(1, id)
            .step();
        auto remove = db_->prepare("DELETE FROM accounts WHERE id = ? AND role != 'administrator'");
        remove->bind(1, id).step();
        return remove->changes() > 0;
    });
}

bool Store::rename_account(std::int64_t id, const std::string& name) {
    // The administrator's name is the one it signs in with, kept as it is.
    auto update =
        db_->prepare("UPDATE accounts SET name = ? WHERE id = ? AND role != 'administrator'");
    update->bind(1, name).bind(2, id);
    if (update->next() == Step::conflict)
        return false;
    // No row changes when the id is unknown or belongs to an administrator, so false covers those
    // cases as well as a taken name.
    return update->changes() > 0;
}

// The role test makes this do nothing for teachers and administrators, in line with add_account,
// which stores a class for students alone.
void Store::set_class(std::int64_t student_id, std::int64_t class_id) {
    db_->prepare("UPDATE accounts SET class_id = ? WHERE id = ? AND role = 'student'")
        ->bind(1, class_id)
        .bind(2, student_id)
        .step();
}

void Store::set_test_minutes(std::int64_t student_id, int minutes) {
    db_->prepare("UPDATE accounts SET test_minutes = ? WHERE id = ?")
        ->bind(1, std::int64_t{minutes})
        .bind(2, student_id)
        .step();
}

std::optional<std::int64_t> Store::add_class(std::int64_t teacher_id, const std::string& name) {
    auto insert = db_->prepare("INSERT INTO classes (teacher_id, name) VALUES (?, ?) RETURNING id");
    insert->bind(1, teacher_id).bind(2, name);
    if (insert->next() != Step::row)
        return std::nullopt;
    const std::int64_t id = insert->integer(0);
    while (insert->step()) {
    }
    return id;
}

std::optional<SchoolClass> Store::find_class(std::int64_t id) {
    auto query = db_->prepare("SELECT id, teacher_id, name FROM classes WHERE id = ?");
    query->bind(1, id);
    if (!query->step())
        return std::nullopt;
    return read_class(*query);
}

std::optional<SchoolClass> Store::find_class(const std::string& name) {
    auto query =
        db_->prepare("SELECT id, teacher_id, name FROM classes WHERE name = ? ORDER BY id");
    query->bind(1, name);
    if (!query->step())
        return std::nullopt;
    return read_class(*query);
}

std::vector<SchoolClass> Store::classes() {
    auto query = db_->prepare("SELECT id, teacher_id, name FROM classes ORDER BY id");
    std::vector<SchoolClass> all;
    while (query->step())
        all.push_back(read_class(*query));
    return all;
}

std::vector<SchoolClass> Store::classes_of(std::int64_t teacher_id) {
    auto query =
        db_->prepare("SELECT id, teacher_id, name FROM classes WHERE teacher_id = ? ORDER BY id");
    query->bind(1, teacher_id);
    std::vector<SchoolClass> all;
    while (query->step())
        all.push_back(read_class(*query));
    return all;
}

std::optional<std::int64_t> Store::first_class() {
    // Found by its fixed name rather than by role; add_account makes the account of that name an
    // administrator.
    const auto administrator = find_account(std::string(teacher_name));
    if (!administrator)
        return std::nullopt;
    std::optional<std::int64_t> id;
    {
        // min() over no classes still returns one row, holding NULL, hence the is_null test. The
        // inner block closes this query before add_class writes.
        auto query = db_->prepare("SELECT min(id) FROM classes WHERE teacher_id = ?");
        query->bind(1, administrator->id);
        if (query->step() && !query->is_null(0))
            id = query->integer(0);
    }
    // Once the administrator has a class, later calls return the lowest id and make nothing new,
    // but they still take in students who have no class.
    if (!id)
        id = add_class(administrator->id, std::string(first_class_name));
    if (!id)
        throw StoreError("cannot make the first class");
    // Students added before there was an administrator had no class to join.
    db_->prepare("UPDATE accounts SET class_id = ? WHERE role = 'student' AND class_id IS NULL")
        ->bind(1, *id)
        .step();
    return id;
}

void Store::set_password(std::int64_t id, const std::string& password_hash, bool must_change) {
    db_->prepare("UPDATE accounts SET password_hash = ?, must_change = ? WHERE id = ?")
        ->bind(1, password_hash)
        .bind(2, std::int64_t{must_change ? 1 : 0})
        .bind(3, id)
        .step();
}

void Store::add_token(const std::string& hash, std::int64_t account_id, std::int64_t expires) {
    db_->prepare("INSERT INTO tokens (hash, account_id, expires) VALUES (?, ?, ?)")
        ->bind(1, hash)
        .bind(2, account_id)
        .bind(3, expires)
        .step();
}

// A token is dead from the second it expires: with expires 1000 it is found at 999 and not at
// 1000. remove_expired_tokens draws the line at the same place with <=.
std::optional<std::int64_t> Store::token_account(const std::string& hash, std::int64_t now) {
    auto query = db_->prepare("SELECT account_id FROM tokens WHERE hash = ? AND expires > ?");
    query->bind(1, hash).bind(2, now);
    if (!query->step())
        return std::nullopt;
    return query->integer(0);
}

std::map<std::string, std::int64_t> Store::live_tokens(std::int64_t now) {
    auto query = db_->prepare("SELECT hash, account_id FROM tokens WHERE expires > ?");
    query->bind(1, now);
    std::map<std::string, std::int64_t> live;
    while (query->step())
        live.emplace(query->text(0), query->integer(1));
    return live;
}

void Store::remove_token(const std::string& hash) {
    db_->prepare("DELETE FROM tokens WHERE hash = ?")->bind(1, hash).step();
}

void Store::remove_tokens_of(std::int64_t account_id) {
    db_->prepare("DELETE FROM tokens WHERE account_id = ?")->bind(1, account_id).step();
}

void Store::replace_tokens_of(std::int64_t account_id, const std::string& hash,
                              std::int64_t expires, std::int64_t now) {
    in_transaction(*db_, [&] {
        // The old tokens must go before the new one is added, because this delete takes every
        // token of the account.
        remove_tokens_of(account_id);
        remove_expired_tokens(now);
        add_token(hash, account_id, expires);
    });
}

void Store::remove_expired_tokens(std::int64_t now) {
    db_->prepare("DELETE FROM tokens WHERE expires <= ?")->bind(1, now).step();
}

std::optional<std::string> Store::finished_run(std::int64_t account_id, int test) {
    auto query = db_->prepare("SELECT run FROM test_runs WHERE account_id = ? AND test = ?");
    query->bind(1, account_id).bind(2, std::int64_t{test});
    if (!query->step())
        return std::nullopt;
    return query->bytes(0);
}

void Store::set_finished_run(std::int64_t account_id, const std::optional<std::string>& run,
                             int test) {
    // Without a run the row is deleted, so finished_run gives nullopt again and add_attempt will
    // take the next run as new, even one it has kept before.
    if (!run) {
        db_->prepare("DELETE FROM test_runs WHERE account_id = ? AND test = ?")
            ->bind(1, account_id)
            .bind(2, std::int64_t{test})
            .step();
        return;
    }
    db_->prepare(
           "INSERT INTO test_runs (account_id, test, run) VALUES (?, ?, ?) "
           "ON CONFLICT (account_id, test) DO UPDATE SET run = excluded.run")
        ->bind(1, account_id)
        .bind(2, std::int64_t{test})
        .bind_code_page_text(3, *run)
        .step();
}

// Only the latest run per account and test is remembered. After run A, a second A changes no row
// and returns false, while B replaces A and its attempt is kept. Sharing one transaction ties the
// noted run to its attempt.
bool Store::add_attempt(const Attempt& attempt, const std::string& run) {
    return in_transaction(*db_, [&] {
        // The run is noted first, and only when it is new: two nodes that read the same
        // finished file at once keep it once.
        auto noted = db_->prepare(
            "INSERT INTO test_runs (account_id, test, run) VALUES (?, ?, ?) "
            "ON CONFLICT (account_id, test) DO UPDATE SET run = excluded.run "
            "WHERE test_runs.run != excluded.run");
        noted->bind(1, attempt.account_id)
            .bind(2, std::int64_t{attempt.test})
            .bind_code_page_text(3, run)
            .step();
        // Zero changes means the row already held this very run, since the WHERE on the update let
        // nothing through.
        if (noted->changes() == 0)
            return false;
        db_->prepare(
               "INSERT INTO attempts (account_id, finished_at, mode_status, student_name, "
               "answers, correct, percents, test) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
            ->bind(1, attempt.account_id)
            .bind(2, attempt.finished_at)
            .bind(3, std::int64_t{attempt.mode_status})
            .bind(4, attempt.student_name)
            .bind(5, attempt.answers)
            .bind(6, std::int64_t{attempt.correct})
            .bind(7, attempt.percents)
            .bind(8, std::int64_t{attempt.test})
            .step();
        return true;
    });
}

std::vector<Attempt> Store::attempts(std::int64_t account_id, int test) {
    auto query = db_->prepare(
        "SELECT id, account_id, finished_at, mode_status, student_name, "
        "answers, correct, percents, test FROM attempts "
        "WHERE account_id = ? AND test = ? ORDER BY finished_at, id");
    query->bind(1, account_id).bind(2, std::int64_t{test});
    std::vector<Attempt> all;
    // The braces fill Attempt by position, so the SELECT list must follow the order of the
    // struct's fields. Runs finished in the same second come in the order of their ids.
    while (query->step())
        all.push_back(Attempt{query->integer(0), query->integer(1), query->integer(2),
                              static_cast<int>(query->integer(3)), query->text(4), query->text(5),
                              static_cast<int>(query->integer(6)), query->text(7),
                              static_cast<int>(query->integer(8))});
    return all;
}

void Store::add_change_token(const std::string& hash, std::int64_t account_id, std::int64_t expires,
                             std::int64_t now) {
    // Clears the account's older token first, which is how an account keeps at most one; expired
    // tokens of other accounts go along with it.
    db_->prepare("DELETE FROM change_tokens WHERE account_id = ? OR expires <= ?")
        ->bind(1, account_id)
        .bind(2, now)
        .step();
    db_->prepare("INSERT INTO change_tokens (hash, account_id, expires) VALUES (?, ?, ?)")
        ->bind(1, hash)
        .bind(2, account_id)
        .bind(3, expires)
        .step();
}

std::optional<ChangeToken> Store::spend_change_token(const std::string& hash, std::int64_t now) {
    // Deleted as it is read, so two requests racing with one token cannot both use it.
    auto take =
        db_->prepare("DELETE FROM change_tokens WHERE hash = ? RETURNING account_id, expires");
    take->bind(1, hash);
    if (!take->step())
        return std::nullopt;
    // Both values are copied out before the loop steps past the row.
    const ChangeToken token{take->integer(0), take->integer(1)};
    while (take->step()) {
    }
    // An expired token has been deleted by now too, but the caller gets nullopt as if it had never
    // been there.
    if (token.expires <= now)
        return std::nullopt;
    return token;
}

}  // namespace zol::server
