// The store the server's and teacher's tests run against, chosen in this one place: the SQLite
// file of the test's data folder, or, where ZOL_TEST_DATABASE=postgresql (the tests CMake
// registers a second time, named .PostgreSQL), a fresh database of the run's PostgreSQL cluster.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "server/database_url.h"
#include "server/server.h"
#include "server/store.h"
#include "tests/common/postgres_cluster.h"
#include "tests/common/scratch_folder.h"

// Skips the test where the store it was registered for cannot be had, saying why.
#define ZOL_SKIP_WITHOUT(database)         \
    if (!(database).unavailable().empty()) \
    GTEST_SKIP() << (database).unavailable()

class TestDatabase {
  public:
    TestDatabase() {
        const char* chosen = std::getenv("ZOL_TEST_DATABASE");
        if (chosen == nullptr || std::string(chosen) != "postgresql")
            return;
        PostgresCluster& cluster = PostgresCluster::shared();
        if (!cluster.available()) {
            unavailable_ = "no PostgreSQL for the tests: " + cluster.why_not();
            return;
        }
        postgres_ = std::make_unique<PostgresDatabase>(cluster);
    }

    // Why the test cannot run here (PostgreSQL asked for but not installed); else empty.
    const std::string& unavailable() const { return unavailable_; }
    bool postgresql() const { return postgres_ != nullptr; }
    // The server's `database` setting: empty for the SQLite file in the data folder.
    std::string setting() const { return postgres_ ? postgres_->url() : std::string(); }

    // The store a server with the data folder `data` and this database opens (the folder
    // made, as the server makes it).
    zol::server::Store open(const std::filesystem::path& data) const {
        zol::server::Settings settings;
        settings.data_folder = data.string();
        settings.database = setting();
        return zol::server::open_store(settings);
    }

    // A connection of its own to that store's database, as another server sharing it has.
    std::unique_ptr<zol::server::Database> connect(const std::filesystem::path& data) const {
        if (postgres_)
            return zol::server::open_postgresql(postgres_->url());
        return zol::server::open_sqlite((data / zol::server::database_file).string());
    }

    // Every byte the store keeps, to look for what it must never keep in the clear.
    std::string every_byte(const std::filesystem::path& data) const {
        if (postgres_)
            return PostgresCluster::shared().dump(postgres_->name());
        const std::string file = (data / zol::server::database_file).string();
        return read_whole_file(file) + read_whole_file(file + "-wal");
    }

  private:
    std::string unavailable_;
    std::unique_ptr<PostgresDatabase> postgres_;
};
