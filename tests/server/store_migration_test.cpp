// A database of the one-class layout (one `teacher`, its students, their history and
// sign-ins) opened by this server: everything is still there, and the students form the
// teacher's first class.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "server/store.h"
#include "tests/common/scratch_folder.h"
#include "tests/server/test_database.h"

using namespace zol::server;

namespace {

// The layout the server wrote before classes, as it was, with a class's worth of data in it.
constexpr const char* one_class_database = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    must_change INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE tokens (
    hash TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    expires INTEGER NOT NULL
);
CREATE TABLE attempts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    finished_at INTEGER NOT NULL,
    mode_status INTEGER NOT NULL,
    student_name TEXT NOT NULL,
    answers TEXT NOT NULL,
    correct INTEGER NOT NULL,
    percents TEXT NOT NULL
);
CREATE INDEX attempts_by_account ON attempts (account_id, finished_at);
CREATE TABLE finished_runs (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
    run TEXT NOT NULL
);
CREATE TABLE change_tokens (
    hash TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    expires INTEGER NOT NULL
);
INSERT INTO accounts VALUES (1, 'teacher', 'teacher-hash', 0);
INSERT INTO accounts VALUES (2, 'Pat Lee', 'pat-hash', 0);
INSERT INTO accounts VALUES (4, 'Zoë Ruiz', 'zoe-hash', 1);
INSERT INTO tokens VALUES ('pat-token', 2, 4000000000);
INSERT INTO attempts VALUES (7, 2, 1700000000, 4, 'Pat', '1234512345', 43, '71.7 75.0');
INSERT INTO finished_runs VALUES (2, '4:1234:Pat');
)sql";

void make_one_class_database(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, one_class_database, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(StoreUpgrade, TheOneClassLayoutOpensWithEverythingKept) {
    ScratchFolder folder;
    const std::string path = (folder.path() / "server.sqlite").string();
    make_one_class_database(path);
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        Store store(path);
        const std::vector<Account> accounts = store.accounts();
        ASSERT_EQ(accounts.size(), static_cast<std::size_t>(opening + 2));
        // The teacher keeps its name and password and is the administrator.
        EXPECT_EQ(accounts[0].name, "teacher");
        EXPECT_EQ(accounts[0].password_hash, "teacher-hash");
        EXPECT_EQ(accounts[0].role, Role::administrator);
        EXPECT_TRUE(accounts[0].is_teacher());
        // Its students are its first class, the only one, made once.
        const std::vector<SchoolClass> classes = store.classes();
        ASSERT_EQ(classes.size(), 1u);
        EXPECT_EQ(classes[0].teacher_id, 1);
        EXPECT_EQ(classes[0].name, first_class_name);
        for (std::size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(accounts[i].role, Role::student);
            EXPECT_EQ(accounts[i].class_id, classes[0].id);
            EXPECT_EQ(accounts[i].test_minutes, standard_test_minutes);
        }
        EXPECT_EQ(accounts[1].id, 2);
        EXPECT_EQ(accounts[1].password_hash, "pat-hash");
        EXPECT_FALSE(accounts[1].must_change);
        EXPECT_EQ(accounts[2].name, "Zoë Ruiz");
        EXPECT_TRUE(accounts[2].must_change);
        // Sign-ins, history and the run last seen are untouched.
        EXPECT_EQ(store.token_account("pat-token", 1800000000), 2);
        const std::vector<Attempt> attempts = store.attempts(2);
        ASSERT_EQ(attempts.size(), 1u);
        EXPECT_EQ(attempts[0].id, 7);
        EXPECT_EQ(attempts[0].finished_at, 1700000000);
        EXPECT_EQ(attempts[0].answers, "1234512345");
        EXPECT_EQ(attempts[0].percents, "71.7 75.0");
        EXPECT_EQ(store.finished_run(2), "4:1234:Pat");
        // What was kept before each test had its own history was test 1's.
        EXPECT_EQ(attempts[0].test, 1);
        EXPECT_TRUE(store.attempts(2, 2).empty());
        EXPECT_FALSE(store.finished_run(2, 2));
        // A new account never takes an old id.
        EXPECT_EQ(store.add_account("Al Ito " + std::to_string(opening), "h", true), 4 + opening);
    }
}

TEST(StoreUpgrade, ADatabaseOfANewerServerIsRefusedUntouched) {
    ScratchFolder folder;
    const std::string path = (folder.path() / "server.sqlite").string();
    make_one_class_database(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    try {
        Store store(path);
        FAIL() << "a newer layout was opened";
    } catch (const StoreError& error) {
        EXPECT_NE(std::string(error.what()).find("newer zolmath-server"), std::string::npos)
            << error.what();
    }
}

TEST(StoreClasses, ATeachersClassesGoToTheAdministratorWhenTheTeacherGoes) {
    ScratchFolder folder;
    TestDatabase database;
    ZOL_SKIP_WITHOUT(database);
    Store store = database.open(folder.path());
    // Students added before the administrator have no class until there is one.
    const auto early = *store.add_account("Early Bird", "h", true);
    EXPECT_FALSE(store.first_class());
    const auto admin = *store.add_account(std::string(teacher_name), "h", true);
    const auto first = store.first_class();
    ASSERT_TRUE(first);
    EXPECT_EQ(store.find_account(early)->class_id, first);
    EXPECT_EQ(store.first_class(), first);  // made once

    const auto kim = *store.add_account("Kim Teacher", "h", true, Role::teacher);
    const auto period3 = *store.add_class(kim, "Algebra II, period 3");
    EXPECT_FALSE(store.add_class(kim, "algebra ii, PERIOD 3"));  // names compare without case
    const auto admins = *store.add_class(admin, "Algebra II, period 3");  // another's may match
    const auto pat = *store.add_account("Pat Lee", "h", true, Role::student, period3);
    EXPECT_EQ(store.classes_of(kim).size(), 1u);
    store.set_test_minutes(pat, 90);
    EXPECT_EQ(store.find_account(pat)->test_minutes, 90);

    EXPECT_FALSE(store.remove_account(admin));  // the administrator stays
    EXPECT_TRUE(store.remove_account(kim));
    EXPECT_EQ(store.find_class(period3)->teacher_id, admin);
    // Named like the administrator's own, it takes its teacher's name along.
    EXPECT_EQ(store.find_class(period3)->name, "Algebra II, period 3 (Kim Teacher)");
    EXPECT_EQ(store.find_class(admins)->name, "Algebra II, period 3");
    EXPECT_EQ(store.find_account(pat)->class_id, period3);
    EXPECT_FALSE(store.rename_account(admin, "boss"));
    EXPECT_TRUE(store.rename_account(pat, "Pat Lee-Ruiz"));
    EXPECT_FALSE(store.rename_account(pat, "early bird"));  // taken
}

}  // namespace
