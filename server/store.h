// The server's store: the school's accounts, classes, sign-ins and history, in SQLite (one file in
// the data folder) or PostgreSQL. Every query binds its values; no outside text becomes SQL.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/database.h"

namespace zol::server {

// The students' folders, beside the database in the data folder.
inline constexpr const char* students_folder = "students";

// The school's administrator: the first account the server makes. It sees every class.
inline constexpr std::string_view teacher_name = "teacher";

// What an account may do: the administrator adds teachers and sees every class, a teacher has
// classes, a student belongs to one class and runs the suite.
enum class Role { student, teacher, administrator };

// The timed test's minutes a student's fresh score file gets unless extra time is set.
constexpr int standard_test_minutes = 60;

struct Account {
    std::int64_t id = 0;
    std::string name;
    std::string password_hash;
    // A one-time password: the next sign-in must choose a new one.
    bool must_change = false;
    Role role = Role::student;
    std::optional<std::int64_t> class_id;  // a student's class
    int test_minutes = standard_test_minutes;
    // The administrator, who reaches every page of every class.
    bool is_teacher() const { return role == Role::administrator; }
    bool is_student() const { return role == Role::student; }
};

// A teacher's class: students belong to one each.
struct SchoolClass {
    std::int64_t id = 0;
    std::int64_t teacher_id = 0;
    std::string name;
};

// The class today's students joined when the database gained classes, and the one a student
// added without a class joins.
inline constexpr std::string_view first_class_name = "First class";

// A finished test or tutorial as the server kept it: what the score file held then and its
// percents as Score & Analysis showed them.
struct Attempt {
    std::int64_t id = 0;
    std::int64_t account_id = 0;
    std::int64_t finished_at = 0;  // seconds since the epoch, when the server saw it
    int mode_status = 0;           // 4 a test, 8 a tutorial
    std::string student_name;      // the name in the score file
    std::string answers;           // the sixty answer digits
    int correct = 0;
    // The whole, the three groups and the six topics, blank-separated ("43.3 50.0 ...").
    std::string percents;
    int test = 1;  // the practice test, 1-3
};

// The clock the tokens' ends are measured on: seconds since the epoch.
std::int64_t now_seconds();

// A password-change token's account and end, in seconds since the epoch.
struct ChangeToken {
    std::int64_t account_id = 0;
    std::int64_t expires = 0;
};

// How long the page that asks for a new password stays usable.
constexpr std::int64_t change_token_lifetime_seconds = 5 * 60;

// Why a name cannot be an account's; empty when it can. Names are what the teacher types: 1 to
// 64 bytes of printable text, no control characters (C0, DEL or C1), no leading or trailing space.
std::string name_problem(const std::string& name);

class Store {
  public:
    // Opens (and makes) the SQLite database file; throws StoreError when it cannot. The
    // students' folders are beside it.
    explicit Store(const std::string& path);
    // The store in `db`, brought up to this layout; `students_folder` is where this machine
    // keeps the students' folders.
    Store(std::unique_ptr<Database> db, std::string students_home);
    // Throws StoreError when the database can no longer be reached: its file deleted or
    // replaced since it was opened, where writing on would only reach a file no one will read.
    void check_file() const;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Adds an account; nullopt when the name is taken (names compare without case). Its id is
    // past every id given before and past every student's folder beside the database, so a
    // new student never inherits a folder, even after the database was lost. The account
    // named `teacher` is always the administrator.
    std::optional<std::int64_t> add_account(const std::string& name,
                                            const std::string& password_hash, bool must_change,
                                            Role role = Role::student,
                                            std::optional<std::int64_t> class_id = std::nullopt);
    std::optional<Account> find_account(const std::string& name);
    std::optional<Account> find_account(std::int64_t id);
    std::vector<Account> accounts();
    // Removes the account; a teacher's classes go to the administrator, so no student is left
    // without a teacher.
    bool remove_account(std::int64_t id);
    bool rename_account(std::int64_t id, const std::string& name);
    void set_class(std::int64_t student_id, std::int64_t class_id);
    void set_test_minutes(std::int64_t student_id, int minutes);

    // Classes: nullopt when the teacher has one of that name already (without case).
    std::optional<std::int64_t> add_class(std::int64_t teacher_id, const std::string& name);
    std::optional<SchoolClass> find_class(std::int64_t id);
    // A class by its name; with several teachers' classes of that name, the lowest id.
    std::optional<SchoolClass> find_class(const std::string& name);
    std::vector<SchoolClass> classes();
    std::vector<SchoolClass> classes_of(std::int64_t teacher_id);
    // The administrator's first class, made when there is none, with every student who has no
    // class put in it; nullopt while there is no administrator yet.
    std::optional<std::int64_t> first_class();
    void set_password(std::int64_t id, const std::string& password_hash, bool must_change);

    // Session tokens, stored by their hash, valid until `expires` (seconds since the epoch).
    void add_token(const std::string& hash, std::int64_t account_id, std::int64_t expires);
    std::optional<std::int64_t> token_account(const std::string& hash, std::int64_t now);
    // Every unexpired token's hash with its account.
    std::map<std::string, std::int64_t> live_tokens(std::int64_t now);
    void remove_token(const std::string& hash);
    void remove_tokens_of(std::int64_t account_id);
    // A new sign-in's token in place of every older one of the account, at once: another
    // server sharing the store never sees the account without a sign-in in between, which it
    // would take for a revoked one.
    void replace_tokens_of(std::int64_t account_id, const std::string& hash, std::int64_t expires,
                           std::int64_t now);
    void remove_expired_tokens(std::int64_t now);

    // The history: the finished runs kept, oldest first. `run` names the finished run the
    // score file holds, so one is kept once however often the file is read; it is forgotten
    // (nullopt) when the file shows a run under way or none. Each practice test has its own
    // score file, so its own history and finished run.
    // add_attempt keeps nothing (false) when `run` is the finished run noted already.
    bool add_attempt(const Attempt& attempt, const std::string& run);
    std::vector<Attempt> attempts(std::int64_t account_id, int test = 1);
    std::optional<std::string> finished_run(std::int64_t account_id, int test = 1);
    void set_finished_run(std::int64_t account_id, const std::optional<std::string>& run,
                          int test = 1);

    // The token that lets the page after a one-time sign-in set the new password, stored by
    // its hash. An account has at most one; adding one drops the older and the expired ones.
    void add_change_token(const std::string& hash, std::int64_t account_id, std::int64_t expires,
                          std::int64_t now);
    // Removes the token and returns it when it was there and unexpired: each works once.
    std::optional<ChangeToken> spend_change_token(const std::string& hash, std::int64_t now);

    Database& database() { return *db_; }

  private:
    std::int64_t lowest_free_id() const;
    // Makes the next account's number at least `floor` + 1.
    void lift_account_numbers(std::int64_t floor);

    std::unique_ptr<Database> db_;
    std::string students_folder_;
};

}  // namespace zol::server
