// Who sees whom: a teacher their own classes' students, the administrator everyone.
#include "server/viewer_scope.h"

#include <gtest/gtest.h>

#include "tests/common/scratch_folder.h"
#include "tests/server/test_database.h"

using namespace zol::server;

namespace {

// Keeps the order given, so the comparisons below check the order of the accounts too.
std::vector<std::string> names(const std::vector<Account>& accounts) {
    std::vector<std::string> out;
    for (const Account& account : accounts)
        out.push_back(account.name);
    return out;
}

TEST(ViewerScope, ATeacherSeesOnlyTheirOwnClassesAndTheAdministratorAll) {
    ScratchFolder folder;
    TestDatabase database;
    // Must come before open: without a PostgreSQL database setting() is empty, and the test would
    // run on the SQLite file instead of being skipped.
    ZOL_SKIP_WITHOUT(database);
    Store store = database.open(folder.path());
    const auto loose = *store.add_account("No Class", "h", true);  // before any administrator
    // Made with the same arguments as the account before it except the name, yet expected below to
    // be the administrator.
    const auto admin = *store.add_account(std::string(teacher_name), "h", true);
    const auto kim = *store.add_account("Kim", "h", true, Role::teacher);
    const auto lee = *store.add_account("Lee", "h", true, Role::teacher);
    const auto algebra = *store.add_class(kim, "Algebra");
    const auto geometry = *store.add_class(kim, "Geometry");
    const auto biology = *store.add_class(lee, "Biology");
    const auto ann = *store.add_account("Ann", "h", true, Role::student, algebra);
    store.add_account("Bo", "h", true, Role::student, geometry);
    const auto cy = *store.add_account("Cy", "h", true, Role::student, biology);

    const ViewerScope kims(store, *store.find_account(kim));
    EXPECT_FALSE(kims.is_administrator());
    EXPECT_EQ(kims.classes().size(), 2u);
    EXPECT_EQ(names(kims.students()), (std::vector<std::string>{"Ann", "Bo"}));
    EXPECT_EQ(names(kims.students(algebra)), (std::vector<std::string>{"Ann"}));
    // Asking for another teacher's class gives an empty list, not an error.
    EXPECT_TRUE(names(kims.students(biology)).empty());
    EXPECT_TRUE(kims.student(ann));
    EXPECT_FALSE(kims.student(cy));     // Lee's
    EXPECT_FALSE(kims.student(loose));  // in no class
    EXPECT_FALSE(kims.student(lee));    // a teacher, not a student
    EXPECT_FALSE(kims.find_class(biology));

    const ViewerScope admins(store, *store.find_account(admin));
    EXPECT_TRUE(admins.is_administrator());
    EXPECT_EQ(admins.classes().size(), 3u);
    // Kim, Lee and the administrator are not in the list. The order is the one the students were
    // added in, not the alphabet's: No Class comes first.
    EXPECT_EQ(names(admins.students()), (std::vector<std::string>{"No Class", "Ann", "Bo", "Cy"}));
    EXPECT_TRUE(admins.student(cy));
    EXPECT_TRUE(admins.student(loose));
    EXPECT_FALSE(admins.student(kim));

    // A student moved away leaves the teacher's scope at once.
    store.set_class(ann, biology);
    // Ann is now in Biology, which is Lee's. The question goes to a scope built after the move,
    // not to kims from before it.
    EXPECT_FALSE(ViewerScope(store, *store.find_account(kim)).student(ann));
}

}  // namespace
