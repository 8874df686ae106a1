// The teacher's class commands, as a school's script would use them.
#include "server/class_commands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "server/secrets.h"
#include "server/server.h"
#include "tests/common/scratch_folder.h"
#include "tests/server/test_database.h"

using namespace zol::server;

namespace {

// The status follows a pattern the tests below pin down: 0 when the command did its work, 1 when
// it was understood but refused, 2 when the arguments form no command. The two streams stay apart
// so that a password can be read from `out` while a failed check prints `err`.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Drops the final newlines, then takes what follows the last one left: "a\nb\n" gives "b". With no
// newline left, rfind returns npos, and npos + 1 wraps to 0, so the whole text comes back.
std::string last_line(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n')
        trimmed.pop_back();
    return trimmed.substr(trimmed.rfind('\n') + 1);
}

class ClassCommands : public ::testing::Test {
  protected:
    // The fixture's members are built before this runs. A fatal failure here keeps the test body
    // from running.
    void SetUp() override {
        ZOL_SKIP_WITHOUT(database_);
        ASSERT_TRUE(secrets_ready());
    }

    // Runs the command in this process on the same `store_` the tests query, so a check sees its
    // effect at once.
    Outcome run(const std::vector<std::string>& arguments) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = run_class_command(store_, folder_.path().string(), arguments, out, err);
        return {status, out.str(), err.str()};
    }

    // The order matters: `store_` is opened from the two members above it, and is destroyed before
    // them.
    ScratchFolder folder_;
    TestDatabase database_;
    Store store_{database_.open(folder_.path())};
};

}  // namespace

TEST_F(ClassCommands, AddPrintsTheOneTimePasswordAloneOnTheLastLine) {
    const Outcome added = run({"add", "Pat Lee"});
    ASSERT_EQ(added.status, 0) << added.err;
    const std::string password = last_line(added.out);
    const auto account = store_.find_account("Pat Lee");
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->must_change);
    EXPECT_TRUE(verify_password(account->password_hash, password)) << added.out;

    // Names match without regard to case, so this is a duplicate. "teacher" is refused although
    // this test has made no such account. An empty name is refused with 1, a missing one with 2.
    EXPECT_EQ(run({"add", "pat lee"}).status, 1);
    EXPECT_EQ(run({"add", "teacher"}).status, 1);
    EXPECT_EQ(run({"add", ""}).status, 1);
    EXPECT_EQ(run({"add"}).status, 2);
    EXPECT_EQ(run({"enrol", "Kim"}).status, 2);
    EXPECT_EQ(run({}).status, 2);
}

TEST_F(ClassCommands, ResetPasswordSignsTheStudentOutAndNeedsANewChoice) {
    run({"add", "Kim"});
    const auto kim = *store_.find_account("Kim");
    store_.set_password(kim.id, hash_password("chosen by kim"), false);
    // The latest possible expiry, looked up below at time 0, so only the reset can explain the
    // token's absence.
    store_.add_token("signed-in", kim.id, INT64_MAX);

    const Outcome reset = run({"reset-password", "kim"});
    ASSERT_EQ(reset.status, 0) << reset.err;
    const auto after = *store_.find_account(kim.id);
    EXPECT_TRUE(after.must_change);
    EXPECT_TRUE(verify_password(after.password_hash, last_line(reset.out)));
    EXPECT_FALSE(verify_password(after.password_hash, "chosen by kim"));
    EXPECT_FALSE(store_.token_account("signed-in", 0));
    EXPECT_EQ(run({"reset-password", "nobody"}).status, 1);
}

TEST_F(ClassCommands, TeacherPasswordMakesTheTeacherWhenThereIsNone) {
    const Outcome made = run({"teacher-password"});
    ASSERT_EQ(made.status, 0) << made.err;
    const auto teacher = store_.find_account(std::string(teacher_name));
    ASSERT_TRUE(teacher);
    EXPECT_TRUE(verify_password(teacher->password_hash, last_line(made.out)));
    EXPECT_EQ(run({"remove", "teacher"}).status, 1);  // the teacher is not a student
}

TEST_F(ClassCommands, RemoveKeepsTheStudentsFolderAndListShowsNoSecrets) {
    run({"add", "Kim"});
    run({"add", "Lee"});
    // A copy, because the id is still needed for the folder's path once the account is gone.
    const auto kim = *store_.find_account("Kim");
    const Outcome listed = run({"list"});
    EXPECT_NE(listed.out.find("Kim\tone-time"), std::string::npos) << listed.out;
    // An encoded Argon2id hash begins with this marker, so finding it would mean the list prints
    // password hashes.
    EXPECT_EQ(listed.out.find("$argon2id"), std::string::npos);

    std::filesystem::create_directories(student_home(folder_.path().string(), kim.id));
    const Outcome removed = run({"remove", "Kim"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_FALSE(store_.find_account("Kim"));
    EXPECT_TRUE(std::filesystem::exists(student_home(folder_.path().string(), kim.id)));
    EXPECT_EQ(run({"remove", "Kim"}).status, 1);
    EXPECT_EQ(run({"list"}).out.find("Kim"), std::string::npos);
}

TEST_F(ClassCommands, TeachersClassesAndExtraTimeForScripts) {
    // Before the server's first start a student joins no class, then the first one.
    ASSERT_EQ(run({"add", "Early Bird"}).status, 0);
    EXPECT_FALSE(store_.find_account("Early Bird")->class_id);
    ASSERT_EQ(run({"teacher-password"}).status, 0);
    ASSERT_EQ(run({"add", "Ana Ruiz"}).status, 0);
    const auto first = store_.find_account("Ana Ruiz")->class_id;
    ASSERT_TRUE(first);
    EXPECT_EQ(store_.find_account("Early Bird")->class_id, first);

    const Outcome teacher = run({"teacher", "add", "Kim Teacher"});
    ASSERT_EQ(teacher.status, 0) << teacher.err;
    const auto kim = *store_.find_account("Kim Teacher");
    EXPECT_EQ(kim.role, Role::teacher);
    EXPECT_TRUE(verify_password(kim.password_hash, last_line(teacher.out)));
    ASSERT_EQ(run({"new", "Algebra II, period 3", "--teacher", "Kim Teacher"}).status, 0);
    // The class is found despite the different case, and the comma is part of its name.
    const Outcome pat = run({"add", "Pat Lee", "--class", "algebra ii, period 3"});
    ASSERT_EQ(pat.status, 0) << pat.err;
    EXPECT_EQ(store_.find_class(*store_.find_account("Pat Lee")->class_id)->teacher_id, kim.id);
    ASSERT_EQ(run({"move", "Ana Ruiz", "--class", "Algebra II, period 3"}).status, 0);
    // Pat's class was dereferenced above, so this cannot pass by comparing two empty values.
    EXPECT_EQ(store_.find_account("Ana Ruiz")->class_id, store_.find_account("Pat Lee")->class_id);

    ASSERT_EQ(run({"time", "Pat Lee", "90"}).status, 0);
    EXPECT_EQ(store_.find_account("Pat Lee")->test_minutes, 90);
    // Leaves 60 as the known value that the refused commands below must not change.
    ASSERT_EQ(run({"time", "Pat Lee", "60"}).status, 0);
    EXPECT_EQ(store_.find_account("Pat Lee")->test_minutes, 60);

    struct Refused {
        std::vector<std::string> arguments;
        int status;
    };
    // These rows rely on the accounts and the class made above. Those with 1 are well formed but
    // name a wrong value, person or class; those with 2 lack the class after "--class" or use an
    // unknown verb.
    const Refused refused[] = {
        {{"time", "Pat Lee", "29"}, 1},
        {{"time", "Pat Lee", "ninety"}, 1},
        {{"time", "Kim Teacher", "90"}, 1},  // a teacher takes no test
        {{"add", "Jo", "--class", "Chemistry"}, 1},
        {{"add", "Jo", "--class"}, 2},
        {{"new", "Algebra II, period 3", "--teacher", "Kim Teacher"}, 1},
        {{"new", "Geometry", "--teacher", "Pat Lee"}, 1},  // a student has no classes
        {{"move", "Kim Teacher", "--class", "First class"}, 1},
        {{"teacher", "add", "pat lee"}, 1},
        {{"teacher", "add", "teacher"}, 1},
        {{"teacher", "remove", "Pat Lee"}, 1},
        {{"teacher", "fire", "Kim Teacher"}, 2},
        {{"remove", "Kim Teacher"}, 1},  // not a student
    };
    // The failure message reads two arguments, so each row needs at least two.
    for (const Refused& r : refused)
        EXPECT_EQ(run(r.arguments).status, r.status) << r.arguments[0] << " " << r.arguments[1];
    EXPECT_EQ(store_.find_account("Pat Lee")->test_minutes, 60);

    // The teacher's classes stay, now the administrator's.
    ASSERT_EQ(run({"teacher", "remove", "Kim Teacher"}).status, 0);
    EXPECT_FALSE(store_.find_account("Kim Teacher"));
    EXPECT_EQ(store_.find_class(*store_.find_account("Pat Lee")->class_id)->teacher_id,
              store_.find_account(std::string(teacher_name))->id);
}
