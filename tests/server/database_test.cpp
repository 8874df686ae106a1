// What the store asks of its engine, held by SQLite and PostgreSQL alike: values bound and read
// back byte for byte, a UNIQUE rule's refusal told apart from a fault without spoiling the
// transaction, and servers opening a new database at once making one layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <limits>
#include <string>
#include <vector>

#include "server/schema.h"
#include "server/store.h"
#include "tests/common/scratch_folder.h"
#include "tests/server/test_database.h"

using namespace zol::server;

namespace {

constexpr const char* table = R"sql(
CREATE TABLE probe (
    id {id},
    number {int},
    words TEXT,
    name {nocase} UNIQUE,
    raw {bytes},
    owner {int} REFERENCES accounts(id)
);
)sql";

void make_probe(Database& db) {
    db.execute(schema_statements(db.engine(), table));
}

std::string every_byte() {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

}  // namespace

TEST(Database, ValuesAreBoundAndReadBackAsTheyWere) {
    ScratchFolder folder;
    TestDatabase database;
    ZOL_SKIP_WITHOUT(database);
    Store store = database.open(folder.path());
    Database& db = store.database();
    make_probe(db);
    struct Case {
        std::int64_t number;
        std::string words;
        std::string raw;
    } cases[] = {
        {0, "", ""},
        {std::numeric_limits<std::int64_t>::max(), "it's a '?' and a \"?1\"", every_byte()},
        {std::numeric_limits<std::int64_t>::min(), "José, ß, 日本", std::string("\0\0\\x00", 6)},
        {-1, "'); DROP TABLE probe; --", "\\x41"},
    };
    for (const Case& c : cases) {
        // ?2 twice and a bare ? after it: numbered as SQLite numbers them. The '?' in quotes
        // stays a question mark.
        auto insert = db.prepare(
            "INSERT INTO probe (number, words, name, raw) VALUES (?1, ?2, ?2 || '?', ?) "
            "RETURNING id");
        insert->bind(1, c.number).bind(2, c.words).bind_bytes(3, c.raw);
        ASSERT_TRUE(insert->step()) << c.words;
        const std::int64_t id = insert->integer(0);
        while (insert->step()) {
        }
        auto read = db.prepare("SELECT number, words, name, raw, owner FROM probe WHERE id = ?");
        read->bind(1, id);
        ASSERT_TRUE(read->step()) << c.words;
        EXPECT_EQ(read->integer(0), c.number);
        EXPECT_EQ(read->text(1), c.words);
        EXPECT_EQ(read->text(2), c.words + "?");
        EXPECT_EQ(read->bytes(3), c.raw) << c.words;
        EXPECT_TRUE(read->is_null(4));
        EXPECT_FALSE(read->step());
    }
    auto nulls = db.prepare("SELECT count(*) FROM probe WHERE owner IS NULL AND ? IS NULL");
    nulls->bind(1, std::optional<std::int64_t>());
    ASSERT_TRUE(nulls->step());
    EXPECT_EQ(nulls->integer(0), static_cast<std::int64_t>(std::size(cases)));
    // Names compare without case, in the engine's own comparison.
    auto found = db.prepare("SELECT count(*) FROM probe WHERE name = ?");
    found->bind(1, std::string("JOSÉ, SS, 日本?"));
    ASSERT_TRUE(found->step());
    auto plain = db.prepare("SELECT count(*) FROM probe WHERE name = ?");
    plain->bind(1, std::string("IT'S A '?' AND A \"?1\"?"));
    ASSERT_TRUE(plain->step());
    EXPECT_EQ(plain->integer(0), 1);
}

TEST(Database, AUniqueRuleRefusesARowWithoutSpoilingTheTransaction) {
    ScratchFolder folder;
    TestDatabase database;
    ZOL_SKIP_WITHOUT(database);
    Store store = database.open(folder.path());
    Database& db = store.database();
    make_probe(db);
    const auto insert = [&](const std::string& name) {
        auto query = db.prepare("INSERT INTO probe (name, number) VALUES (?, 1)");
        query->bind(1, name);
        return query->next();
    };
    in_transaction(db, [&] {
        EXPECT_EQ(insert("Pat"), Step::done);
        EXPECT_EQ(insert("PAT"), Step::conflict);
        // What the transaction did before and does after the refused row stands.
        EXPECT_EQ(insert("Kim"), Step::done);
    });
    EXPECT_EQ(insert("kim"), Step::conflict);
    auto update = db.prepare("UPDATE probe SET number = ? WHERE number = 1");
    update->bind(1, std::int64_t{2});
    EXPECT_EQ(update->next(), Step::done);
    EXPECT_EQ(update->changes(), 2);

    // Any other broken rule is a fault, not a refused row, and the transaction is undone.
    EXPECT_THROW(in_transaction(db,
                                [&] {
                                    insert("Lou");
                                    auto orphan = db.prepare(
                                        "INSERT INTO probe (name, owner) VALUES ('Orphan', ?)");
                                    orphan->bind(1, std::int64_t{999});
                                    orphan->next();
                                }),
                 StoreError);
    auto count = db.prepare("SELECT count(*) FROM probe");
    ASSERT_TRUE(count->step());
    EXPECT_EQ(count->integer(0), 2);
    // The connection goes on after the fault.
    EXPECT_EQ(insert("Lou"), Step::done);
}

TEST(Database, ServersOpeningANewDatabaseAtOnceMakeOneLayout) {
    ScratchFolder folder;
    TestDatabase database;
    ZOL_SKIP_WITHOUT(database);
    constexpr int servers = 4;
    std::vector<std::future<std::string>> opened;
    for (int i = 0; i < servers; ++i)
        opened.push_back(std::async(std::launch::async, [&] {
            try {
                Store store = database.open(folder.path());
                return std::to_string(store.database().schema_version());
            } catch (const std::exception& error) {
                return std::string(error.what());
            }
        }));
    for (auto& each : opened)
        EXPECT_EQ(each.get(), std::to_string(schema_version));
    Store store = database.open(folder.path());
    EXPECT_TRUE(store.add_account("Pat", "h", true));
    EXPECT_EQ(store.accounts().size(), 1u);
}
