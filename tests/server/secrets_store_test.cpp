// Passwords, tokens and the database that keeps them.
#include <gtest/gtest.h>

#include <set>

#include "server/secrets.h"
#include "server/store.h"
#include "tests/common/scratch_folder.h"
#include "tests/server/test_database.h"

using namespace zol::server;

TEST(Secrets, PasswordHashesAreArgon2idAndVerifyOnlyTheirPassword) {
    ASSERT_TRUE(secrets_ready());
    const std::string hash = hash_password("correct horse");
    // rfind with position 0 looks only at the start, so this checks the prefix.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("correct horse"), std::string::npos);
    EXPECT_NE(hash_password("correct horse"), hash);  // salted
    EXPECT_TRUE(verify_password(hash, "correct horse"));
    EXPECT_FALSE(verify_password(hash, "correct horsf"));
    EXPECT_FALSE(verify_password(hash, ""));
    // An empty or malformed stored hash is a plain mismatch.
    EXPECT_FALSE(verify_password("", "correct horse"));
    EXPECT_FALSE(verify_password("not a hash", "correct horse"));
    // Over-long passwords are refused before any work is spent on them.
    const std::string long_password(max_password_length + 1, 'x');
    // Both sides get the same text, one byte over the limit, so only its length can make this
    // fail.
    EXPECT_FALSE(verify_password(hash_password(long_password), long_password));
}

TEST(Secrets, TokensAreRandom256BitHexAndStoredOnlyAsTheirHash) {
    ASSERT_TRUE(secrets_ready());
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string token = new_token();
        EXPECT_TRUE(token_well_formed(token)) << token;
        // insert gives false for a token seen before, so a repeat among the hundred fails here.
        EXPECT_TRUE(seen.insert(token).second);
        EXPECT_EQ(token_hash(token).size(), 64u);
        EXPECT_NE(token_hash(token), token);
        // Unlike a password's hash this one has no salt: the same token must give the same hash,
        // or a stored one could not be found again.
        EXPECT_EQ(token_hash(token), token_hash(token));
    }
    // In turn: empty, too short, 64 digits with some in upper case, and a letter that is no hex
    // digit.
    for (const char* bad :
         {"", "abc", "ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef0123456789",
          "g000000000000000000000000000000000000000000000000000000000000000"})
        EXPECT_FALSE(token_well_formed(bad)) << bad;
}

TEST(Secrets, OneTimePasswordsAvoidLookAlikes) {
    ASSERT_TRUE(secrets_ready());
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string password = one_time_password();
        // Four groups of four characters and three dashes. Fatal, as the loop below relies on the
        // places of the dashes.
        ASSERT_EQ(password.size(), 19u) << password;
        for (std::size_t k = 0; k < password.size(); ++k) {
            // Dashes stand at 4, 9 and 14. The '-' in the other branch's list keeps them out of
            // the groups.
            if (k % 5 == 4)
                EXPECT_EQ(password[k], '-') << password;
            else
                EXPECT_EQ(std::string("01lIoO-").find(password[k]), std::string::npos) << password;
        }
        EXPECT_TRUE(seen.insert(password).second);
    }
}

TEST(Store, NamesAreUniqueWithoutCaseAndChecked) {
    ScratchFolder folder;
    TestDatabase database;
    ZOL_SKIP_WITHOUT(database);
    Store store = database.open(folder.path());
    const auto id = store.add_account("Pat Lee", "hash1", true);
    ASSERT_TRUE(id);
    // The same name in other letters gives no id and leaves the first account as it was, which the
    // lookups below confirm.
    EXPECT_FALSE(store.add_account("pat lee", "hash2", true));
    const auto found = store.find_account("PAT LEE");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, *id);
    EXPECT_EQ(found->name, "Pat Lee");
    EXPECT_TRUE(found->must_change);
    // Hash and must_change are set together, so the flag is cleared by the same call that stores
    // the new password.
    store.set_password(*id, "hash3", false);
    EXPECT_EQ(store.find_account(*id)->password_hash, "hash3");
    EXPECT_FALSE(store.find_account(*id)->must_change);
    // A name is bound as a value, never read as SQL.
    EXPECT_TRUE(store.add_account("x'); DROP TABLE accounts; --", "h", true));
    // Pat Lee and the odd name: the refused duplicate added no row, and the table is still there.
    EXPECT_EQ(store.accounts().size(), 2u);

    // The limit counts bytes: 64 pass and 65 don't. An accented name is good as UTF-8 and refused
    // as Latin-1.
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {{"Pat Lee", true},
                 {"José", true},
                 {"", false},
                 {" Pat", false},
                 {"Pat ", false},
                 {"Pat\nLee", false},
                 {"Pat\xC2\x85Lee", false},  // NEL, a C1 control
                 {"Pat\xC2\xA0Lee", true},   // a no-break space is text
                 {"Jos\xE9", false},         // Latin-1, not UTF-8
                 {std::string(64, 'a'), true},
                 {std::string(65, 'a'), false}};
    for (const Case& c : cases)
        EXPECT_EQ(name_problem(c.name).empty(), c.ok) << c.name;
}

TEST(Store, TokensExpireAndGoWithTheirAccount) {
    ScratchFolder folder;
    TestDatabase database;
    ZOL_SKIP_WITHOUT(database);
    Store store = database.open(folder.path());
    const std::int64_t pat = *store.add_account("pat", "h", false);
    const std::int64_t kim = *store.add_account("kim", "h", false);
    store.add_token("t-pat", pat, 1000);
    store.add_token("t-kim", kim, 1000);
    // The last argument is the time to judge by. A token that expires at 1000 is good up to 999.
    EXPECT_EQ(store.token_account("t-pat", 999), pat);
    EXPECT_FALSE(store.token_account("t-pat", 1000));  // expired at that second
    EXPECT_FALSE(store.token_account("t-none", 0));
    // Asked at time 0, long before the expiry, so only the removal can explain a missing token;
    // Kim's stays.
    store.remove_tokens_of(pat);
    EXPECT_FALSE(store.token_account("t-pat", 0));
    EXPECT_EQ(store.token_account("t-kim", 0), kim);
    // Removing the account takes its tokens along, with no call to remove_tokens_of.
    store.remove_account(kim);
    EXPECT_FALSE(store.token_account("t-kim", 0));
    // Ids are never handed out again, so a new student never gets an old one's folder.
    EXPECT_GT(*store.add_account("kim", "h", false), kim);
}

TEST(Store, KeepsWhatItHoldsAcrossOpenings) {
    ScratchFolder folder;
    TestDatabase database;
    ZOL_SKIP_WITHOUT(database);
    {
        // The inner block ends this Store before the second one opens, so what the second finds
        // was kept by the database and not in memory.
        Store store = database.open(folder.path());
        store.add_token("t", *store.add_account("pat", "h", false), 50);
    }
    Store again = database.open(folder.path());
    ASSERT_TRUE(again.find_account("pat"));
    EXPECT_TRUE(again.token_account("t", 10));
    // The token expires at 50, so clearing at 60 deletes it. The check after it asks at 10, when
    // the token would still be good, which tells a deleted token from an expired one.
    again.remove_expired_tokens(60);
    EXPECT_FALSE(again.token_account("t", 10));
}
