// Where the store is: `sqlite:PATH`, a file on this machine, or a PostgreSQL connection URI
// (`postgresql://user@host:port/database`, `postgres://...`) that a district's nodes share.
#pragma once

#include <memory>
#include <string>

#include "server/database.h"

namespace zol::server {

struct DatabaseUrl {
    Engine engine = Engine::sqlite;
    // The file's path, or the whole URI as libpq takes it.
    std::string target;
};

// Reads a --database value; throws std::invalid_argument with a message for the user. A URI
// that carries a password is refused: a command line is visible to every user of the machine
// and a config file is copied around, so the password belongs in PGPASSFILE or ~/.pgpass.
DatabaseUrl parse_database_url(const std::string& text);

// The URI with any password in it left out, for messages and the log.
std::string without_password(const std::string& uri);

// Opens the store's database; throws StoreError when it cannot.
std::unique_ptr<Database> open_database(const DatabaseUrl& url);

// Opens (and makes) a PostgreSQL database connection; throws StoreError when it cannot.
std::unique_ptr<Database> open_postgresql(const std::string& uri);

}  // namespace zol::server
